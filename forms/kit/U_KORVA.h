#pragma once

#include <QString>

#include <functional>

class QWidget;

// The widget routines of the global unit; its other routines, free of widgets, are in globals/U_KORVA.h.

// Enables the deferral edit for flag 1 (white) and otherwise disables it, sets its field to 0 through
// `zeraCampo` (the caller has the record in edit) and gives it the locked colour. With flag -1 and a code,
// the flag is first read as DIFERIMENTO of the tax-situation code (a code that is not registered fails).
void HabilitaCampoDiferimento(const QString &situacaoTributaria, QWidget *edit, int flag,
                              const std::function<void()> &zeraCampo);
