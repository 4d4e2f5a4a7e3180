#pragma once

#include "platform/fiscal_print/FolhaDocumento.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// A service invoice of the conference (Q_DanfeConferenciaNFSe) with its instalments above zero
// (Q_DanfeConferenciaFatura, due dates read as YYYY-MM-DD) and its service items (Q_DanfeConferenciaItem).
struct NFSeConferencia
{
    struct Parcela
    {
        QString numero, vencimento, valor; // "001", dd/MM/yyyy, pt-BR amount
    };
    struct Servico
    {
        QString descricao, quantidade, unitario, aliquota, total;
    };
    qint64 idNotaFiscal = 0;
    QString numero, serie, emissao;
    QString prestadorNome, prestadorCnpj, prestadorInscricao, prestadorCidade;
    QString tomadorNome, tomadorDocumento, tomadorEndereco, tomadorCidade, tomadorInscricao;
    QString valorTotal, observacoes;
    std::vector<Parcela> parcelas;
    std::vector<Servico> servicos;
};

// The service invoices of a key list (`KORVA.CLAUSULA_IN`, key 5 for the conference), in the order of their ids:
// three statements for the whole list, each detail following its invoice.
std::vector<NFSeConferencia> notasConferenciaNFSe(korva::db::Connection &c, int chave = 5);

// The NFS-e conference report (RelatorioNFSe) both managers show for a service invoice the server cannot print:
// each invoice of key list 5 on its own A4 pages, with the provider, the recipient, the instalments, the services
// and the stamp "Documento para Conferência".
class RelatorioConferenciaNFSe
{
public:
    // Tag of the logo image (ppImage5): 1 once the company logo has been loaded. The logo is loaded on the first
    // preparation only, however often the report is printed; a company without a logo prints without it.
    int ppImage5Tag() const { return m_tagLogotipo; }

    // The pages of the invoices of key list 5; with no invoice there, no page.
    fiscalprint::FolhaDocumento prepara(korva::db::Connection &c);
    // Their PDF; raises fiscal::DocumentoAuxiliarError when there is no page or it cannot be made.
    QByteArray pdf(korva::db::Connection &c);

private:
    int m_tagLogotipo = 0;
    QImage m_logotipo;
};

} // namespace korva::edoc_manager
