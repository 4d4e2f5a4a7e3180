#pragma once

// What the units of the payable-title detail window share and nothing else uses: the colour of an edit by
// whether it may be typed in, and enabling a set of controls at once.

#include <QWidget>

#include <initializer_list>

namespace korva::payables::internal {

// The window colour for an edit that may be typed in, the button face for one that may not.
void colore(QWidget *w, bool editavel);

// Enables (or disables) every control of the list; a missing one is skipped.
void habilita(std::initializer_list<QWidget *> controles, bool sim);

} // namespace korva::payables::internal
