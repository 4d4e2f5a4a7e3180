#pragma once

#include <QString>
#include <QVariant>

namespace korva::dataset {
class DataSet;
class Query;
}

namespace korva::entry_invoice {

// The entry-invoice list: its statement, its parameters and how its columns are shown.
//
// This is the core half of a list window. It holds what the list is made of and knows nothing of
// widgets: the SQL text (with the "/* Clausula WHERE */" and "/* Clausula ORDER BY */" markers the
// filter and the title-click sort of the list bases work on), the parameters it is bound with, and the
// display formats of its fields. The window (entry_invoice/windows/U_Nota_Entrada_Novo) only creates the
// controls, reads them and calls these routines; everything here is tested without a window.

// The statement of the list: the invoices of the company in CODIGO_EMPRESA with their supplier's name,
// newest entry first. Values never enter the text; they are bound to the parameters.
QString SQLNotaEntradaLista();

// Puts the list statement into `query` (closing it); done once, when the window is created. The
// filter and the sort of the list bases rewrite the text afterwards.
void PreparaNotaEntradaLista(korva::dataset::Query &query);

// Binds the company to the list, closing it so that the next opening reads that company's invoices.
// A company that is not known (NULL) lists nothing.
void EmpresaNotaEntradaLista(korva::dataset::Query &query, const QVariant &codigoEmpresa);

// Binds the company and opens the list again.
void AbreNotaEntradaLista(korva::dataset::Query &query, const QVariant &codigoEmpresa);

// Display formats of the list's fields, in the system's patterns: money "#,##0.00", dates
// "dd/mm/yyyy", document numbers without thousands separator. Run after each opening (the fields of
// a query keep these settings when it opens again, but a new statement may bring new fields).
void FormataNotaEntradaLista(korva::dataset::DataSet &lista);

// Patterns shared by the entry-invoice windows.
inline const QString kFormatoValor = QStringLiteral("#,##0.00");
inline const QString kFormatoData = QStringLiteral("dd/mm/yyyy");
inline const QString kFormatoNumero = QStringLiteral("0");

} // namespace korva::entry_invoice
