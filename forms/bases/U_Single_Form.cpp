#include "forms/bases/U_Single_Form.h"

TF_Single_Form::TF_Single_Form(QWidget *parent) : SingleWindow(Generation::Two, parent) {}
