#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The TX2 text of a point-of-sale coupon (KORVA_PDV.CUPOM with its items, receipts and customer), as the
// document-manager server takes an NFC-e, or an NF-e issued from the point of sale: the header, totals,
// items, payments (YA) and intermediary (YB) blocks, the printer and e-mail lines. Every table is read on
// the point-of-sale connection the caller gives; each query runs once per coupon (the items and receipts
// whole), and every rule of a field is in this unit, so that both managers write the same text.

// What a coupon is sent as: NFC-e (model 65), NF-e issued from the point of sale, or CF-e SAT.
enum class TTipoEnvioNFCe { teNFCE, TeNFE, TeCFE };
// "NFCE" or "NFE", as the header's ID_A03 begins.
QString textoTipoEnvio(TTipoEnvioNFCe tipo);

// One coupon as the builders and the senders carry it.
struct TNFCe
{
    double id_NFCe = 0;
    QStringList NFCe; // the TX2 lines while a batch is built
    QString chave_acesso;
    QString situacao;
    QString descricao_situacao;
    TTipoEnvioNFCe TipoEnvio = TTipoEnvioNFCe::teNFCE;
};

// The point of sale's parameters of a company (KORVA_PDV.PARAMETROS with its company, sales parameters and
// registers): Null values where a column is.
struct ParametrosNFCe
{
    bool encontrado = false;
    QVariant host, porta, grupo, usuario, senha, delimitador;
    QString cnpj; // the company's CNPJ without its mask, letters kept
    QString serieScan, motivosContingencia, versaoXmlNfce, versaoXml, impressorasEdoc, impressora, formaImpressao;
    QString serieNota, serieNfe, contingenciaForma, contingenciaMotivo;
    int tipoEmissaoContingencia = 9;
    int ambienteNfce = 0; // IDENTIFICACAO_AMBIENTE_NFCE: 1 production, 2 homologation
};
// The parameters of the company for a point of sale (0: any point of sale of the company). Without a row,
// `encontrado` is false. TIPO_EMISSAO_CONTINGENCIA is 9 and CONTINGENCIA_MOTIVO "Contingência OFFLINE
// configurada automaticamente pelo sistema" when they are not set.
ParametrosNFCe leParametrosNFCe(korva::db::Connection &pdv, double empresa, double sequencialPdv);

// What the console gives the builder for one coupon.
struct ContextoTx2NFCe
{
    QString ambiente = QStringLiteral("P"); // the environment letter (LetraAmbiente of the console's label)
    QString descricaoAmbiente;               // the environment as the console shows it, for messages
    ParametrosNFCe parametros;
    // Progress-log lines (`erro`: red).
    std::function<void(const QString &texto, bool erro)> log;
};

// The coupon's text into `cupom.NFCe` ("INCLUIR" ... "SALVAR", and for layout 3.10 the change after it).
// A payment of code 16 to 19 before technical note 2020.006 is in force (by the database server's date)
// logs the message in red and raises PagamentoForaDeVigencia (Tx2NFe.h); database errors as they come.
void montarTx2NFCe(korva::db::Connection &pdv, TNFCe &cupom, const ContextoTx2NFCe &contexto);
// Stores `texto` in the coupon's TXT2; a failure is ignored (the send goes on).
void gravarTx2NFCe(korva::db::Connection &pdv, double idCupom, const QString &texto);

// The layout's card-brand code of a card operator's description (or the card administrator's name): the
// first of the brands it contains (VISA 01 ... TICKET 27, ALELO tried before ELO; "AMERICAN" and "EXPRESS",
// "DINERS" and "CLUB" with anything between), else "99".
QString codigoBandeiraCartaoNFCe(const QString &descricao);

// A value of the coupon's amounts as the TX2 writes it: "." and `casas` decimals; Null stays Null.
QVariant valorNFCe(const QVariant &valor, int casas = 2);

} // namespace korva::edoc_manager
