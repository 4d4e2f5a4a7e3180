#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace korva::dataset {
class Query;
}

namespace korva::entry_invoice {

// The dialogs and reports of the entry invoices that the list window's print actions open: the print
// options, the printer choice, the materials receipt and the single-invoice report. Each is a hook: the
// window that builds it puts itself here; tests put their own. A hook left empty refuses the action with
// a message naming what is missing, except the printer choice, which asks the platform's dialog.
struct DialogosNotaEntrada
{
    // TF_Nota_Entrada_Impressao shown modally: true when it closed with OK.
    std::function<bool(QWidget *owner)> opcoesImpressao;
    // PrintDialog1: the copy count chosen, nothing when cancelled.
    std::function<std::optional<int>(QWidget *owner)> escolheImpressora;
    // TF_Relatorio_Recibo_Nota: the receipt of the invoice printed directly, with the user who proved
    // the password and the copy count.
    std::function<void(QWidget *owner, int sequencialNota, const QString &usuario, int copias)> reciboNota;
    // TF_Rel_Nota_Entrada_Unica ("Nota de Entrada") shown modally over the list's record.
    std::function<void(QWidget *owner, korva::dataset::Query &nota)> relatorioNotaUnica;
};

// The hooks in place.
DialogosNotaEntrada &dialogosNotaEntrada();

} // namespace korva::entry_invoice
