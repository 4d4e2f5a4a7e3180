#pragma once

#include "platform/fiscal_print/FolhaDocumento.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QString>

#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The papers both managers' documents button shows after the trade bills and boletos of the selected invoices:
// the return voucher, the pending delivery stubs of the shipping lists' customers and the pallet voucher. Each
// report loads the company logo on its first preparation only (a company without a logo prints without it).

// The company logo of one report, loaded once: `tag` becomes 1 at the first load of a visible image.
struct LogotipoRelatorio
{
    int tag = 0;
    bool visivel = true;
    QImage imagem;
    const QImage &carrega();
};

// --- the return voucher (QVoucher): the returned-goods occurrences settled by credit ('C') whose entry invoice,
// its voucher not used yet, is the NF-e; one row per occurrence, by occurrence.
struct LinhaVoucher
{
    qint64 idOcorrencia = 0;
    QString notaEntrada, serieEntrada, notaSaida, serieSaida;
    QString valorEntrada; // pt-BR, two decimals
    QString chaveEntrada;
    QString empresa, cliente, documentoCliente, emissaoEntrada;
};
std::vector<LinhaVoucher> voucherDevolucao(korva::db::Connection &c, double idNotaFiscal);

class RelatorioVoucher
{
public:
    LogotipoRelatorio ppImage7;
    // One page with the occurrences of the NF-e; none without one.
    fiscalprint::FolhaDocumento prepara(korva::db::Connection &c, double idNotaFiscal);
};

// --- the pending delivery stubs (Q_Relatorio): the output invoices, not cancelled, of the companies the user may
// see whose sales parameters print the report (IMPRIME_CANHOTO_PENDENTE_FAT 1), issued to the customers of the
// invoices of the shipping lists of key list 14, whose stub has no number yet and that left at least the
// company's CANHOTO_PENDENTE_DIAS days before `hoje`; the invoices with an order carry its representative, those
// without one only when their NF-e's origin is other than 'A'. By customer name, issue date and number.
struct CanhotoPendente
{
    QString documentoCliente, cliente, nota, serie, emissao, valor, placa, romaneio, situacao, chaveAcesso, empresa;
    QString representante; // code and trade name, empty without an order
    QString usuario;
};
std::vector<CanhotoPendente> canhotosPendentes(korva::db::Connection &c, const QDate &hoje);

class RelatorioCanhotosPendentes
{
public:
    LogotipoRelatorio ppImage3;
    // The list over as many A4 landscape pages as it takes; none without a pending stub.
    fiscalprint::FolhaDocumento prepara(korva::db::Connection &c, const QDate &hoje);
};

// --- the pallet voucher (Q_ValePallet): for the NF-e, not cancelled, whose order lent pallets, four copies by
// document number and copy: "1º Via: Cliente", "2º Via: Cliente", "1º Via: Transportadora", "2º Via:
// Transportadora".
struct ViaValePallet
{
    QString via;
    int ordem = 0;
    QString documentoCliente, cliente, cidadeCliente, foneCliente, romaneio, empresa, cidadeEmpresa, transportadora;
    QString dataEmbarque; // DD/MM/YYYY
    QString documento;
    int quantidadePallet = 0;
    QString textoCliente, textoTransportadora, usuario;
    int codigoEmpresa = 0;
};
std::vector<ViaValePallet> valePallet(korva::db::Connection &c, double idNotaFiscal);
// The declarations: the customer's opens with "Declaro que recebi do fornecedor " and the first word of the
// company's name; the carrier's names the customer.
QString textoClienteValePallet(const QString &empresa, int quantidade, const QString &documento);
QString textoTransportadoraValePallet(const QString &cliente, int quantidade, const QString &documento);

class RelatorioValePallet
{
public:
    LogotipoRelatorio ppImage9;
    // Two copies a page; none when the NF-e lent no pallet.
    fiscalprint::FolhaDocumento prepara(korva::db::Connection &c, double idNotaFiscal);
};

} // namespace korva::edoc_manager
