/*
 * Fixes the window generation at Two; the rest comes from GlobalWindow.
 */
#include "forms/bases/U_Global_Form.h"

namespace korva::forms {

TF_Global_Form::TF_Global_Form(QWidget *parent) : GlobalWindow(Generation::Two, parent) {}

} // namespace korva::forms
