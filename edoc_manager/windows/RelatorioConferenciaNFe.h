#pragma once

#include "platform/fiscal_print/FolhaDocumento.h"
#include "platform/fiscal_print/NotaImpressa.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

#include <vector>

namespace korva::db {
class Connection;
}
namespace korva::reports {
class Report;
}

namespace korva::edoc_manager {

// The NF-e of a key list (`KORVA.CLAUSULA_IN`, key 5 for the conference) read from the NF-e views the TX2
// builders read: the invoice (`VW_NFE2`), its items (`VW_ITEM_NFE2`, by item number) and its instalments with a
// value above zero (`VW_FATURA2`: NDUP, VDUP, DVENC as YYYY-MM-DD, by number and due date), in three statements for
// the whole list, the invoices in the order of their ids. Values are the views' texts.
std::vector<fiscalprint::NotaImpressa> notasConferenciaNFe(db::Connection &c, int chave = 5);

// The DANFE conference report both managers show for an NF-e that the server or the authority cannot print
// (never authorised, or cancelled when the company stamps its cancelled invoices): each invoice of key
// list 5 drawn as its DANFE, with the three title labels as the stamp over the items of every page.
class RelatorioConferenciaNFe
{
public:
    // The stamp: "Documento", "para", "Conferência" for a copy to be checked, "Documento", " ", "Cancelado"
    // for a cancelled invoice.
    QString ppLabel75 = QStringLiteral("Documento");
    QString ppLabel76 = QStringLiteral("para");
    QString ppLabel77 = QStringLiteral("Conferência");
    void carimboConferencia();
    void carimboCancelado();

    // Tag of the logo image: 1 once the company logo has been loaded. The logo is loaded on the first
    // preparation only, however often the report is printed; a failure leaves the report without it.
    int ppImage2Tag() const { return m_tagLogotipo; }

    // The pages of the invoices of key list 5; with no invoice there, no page.
    fiscalprint::FolhaDocumento prepara(db::Connection &c);
    // Their PDF; raises fiscal::DocumentoAuxiliarError when there is no page or it cannot be made.
    QByteArray pdf(db::Connection &c);

private:
    int m_tagLogotipo = 0;
    QImage m_logotipo;
};

// A conference report's pages handed to `mostra` as one report (the preview window, or a test's); nothing
// when the report has no page or there is no `mostra`.
void mostraFolhaConferencia(const fiscalprint::FolhaDocumento &folha, const std::function<void(reports::Report &)> &mostra);

} // namespace korva::edoc_manager
