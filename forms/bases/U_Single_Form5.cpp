/*
 * Fixes the window generation at Five; the rest comes from SingleWindow.
 */
#include "forms/bases/U_Single_Form5.h"

namespace korva::forms {

TF_Single_Form5::TF_Single_Form5(QWidget *parent) : SingleWindow(Generation::Five, parent) {}

} // namespace korva::forms
