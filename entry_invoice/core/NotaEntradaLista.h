#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace korva::dataset {
class DataSet;
class Query;
}

namespace korva::entry_invoice {

// The entry-invoice list: the record query as the list window opens it, its parameters and how its
// columns are shown.
//
// This is the core half of the list window. It knows nothing of widgets: the statement is the record's
// (NotaEntradaRegistro), with the "/*FILTRO*/" marker where the window's search and the conditions below
// go; the parameters are bound, never pasted; the display formats are the fields'. Everything here is
// tested without a window.

// Puts the record statement into `query` (closing it), for every invoice (SEQUENCIAL_NOTA_ENTRADA null);
// done once, when the window is created. The search rewrites the text from the saved original.
void PreparaNotaEntradaLista(korva::dataset::Query &query);

// The list's company and entry period again, written so that the database can go through the indexes
// of company and entry date (the record statement's own conditions on them also take "all companies" and
// "no period", which no index serves): the company for a code above 0, the period unless `semPeriodo`.
// Goes with the search condition in place of "/*FILTRO*/".
QString CondicoesFaixaNotaEntrada(double codigoEmpresa, bool semPeriodo);

// Binds the company to the list, closing it so that the next opening reads that company's invoices.
// A company that is not known (NULL) lists nothing.
void EmpresaNotaEntradaLista(korva::dataset::Query &query, const QVariant &codigoEmpresa);

// Binds the entry period of the list (dates without time) and CHAVE = 0; with `semPeriodo`
// ELIMINAR_FILTRO_DATA = 1 (a search by access key ignores the period), else 0.
void PeriodoNotaEntradaLista(korva::dataset::Query &query, const QDate &inicial, const QDate &final, bool semPeriodo);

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
