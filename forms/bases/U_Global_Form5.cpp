/*
 * Fixes the window generation at Five; the rest comes from GlobalWindow.
 */
#include "forms/bases/U_Global_Form5.h"

namespace korva::forms {

TF_Global_Form5::TF_Global_Form5(QWidget *parent) : GlobalWindow(Generation::Five, parent) {}

} // namespace korva::forms
