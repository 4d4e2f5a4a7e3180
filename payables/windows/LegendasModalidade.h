#pragma once

#include <QString>

namespace korva::payables::internal {

// The captions the clerk reads on the bank pages of the payment-modality editor, taken from the controls'
// names (the names stay what the page rules refer to).

// A sheet of a bank page ("Crédito em Conta Corrente", "Liquidação de Títulos em Carteira de Cobrança",
// "Tributo", ...); empty for a name that is not a sheet of the pages.
QString legendaFolha(const QString &nome);

// The caption of a control the page rules arrange: a label's text, a group's title, a radio item's text, the
// caption shown beside an edit, a look-up button's tool tip. Empty when the control shows a value read at run
// time (a bank's or a type's name) or has no caption of its own (a panel).
QString legendaControle(const QString &nome);

// Whether the label shows a value read at run time (the name of a bank, of a bar-code type, of a payment code).
bool rotuloDeValor(const QString &nome);

} // namespace korva::payables::internal
