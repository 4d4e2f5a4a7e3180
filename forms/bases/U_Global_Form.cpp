#include "forms/bases/U_Global_Form.h"

TF_Global_Form::TF_Global_Form(QWidget *parent) : GlobalWindow(Generation::Two, parent) {}
