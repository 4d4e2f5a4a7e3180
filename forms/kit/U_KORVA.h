#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace korva::dataset {
class Query;
}

namespace korva::forms {

// The widget routines of the global unit; its other routines, free of widgets, are in globals/U_KORVA.h.

// Enables the deferral edit for flag 1 (white) and otherwise disables it, sets its field to 0 through
// `zeraCampo` (the caller has the record in edit) and gives it the locked colour. With flag -1 and a code,
// the flag is first read as DIFERIMENTO of the tax-situation code (a code that is not registered fails).
void HabilitaCampoDiferimento(const QString &situacaoTributaria, QWidget *edit, int flag,
                              const std::function<void()> &zeraCampo);

// Makes `form` the owner of a query that is not among its children (a member of the window, a query kept
// without parent), so that FechaConsultasForm closes it with the window's own. Nothing is kept once either
// is destroyed.
void RegistraConsultaForm(QObject *form, korva::dataset::Query *query);
// Closes every open query the window owns: its children at any depth (those of another window inside it
// belong to that window) and the queries registered with it.
void FechaConsultasForm(QObject *form);

} // namespace korva::forms
