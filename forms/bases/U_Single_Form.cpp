/*
 * Fixes the window generation at Two; the rest comes from SingleWindow.
 */
#include "forms/bases/U_Single_Form.h"

namespace korva::forms {

TF_Single_Form::TF_Single_Form(QWidget *parent) : SingleWindow(Generation::Two, parent) {}

} // namespace korva::forms
