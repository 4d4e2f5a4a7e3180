#include "forms/bases/U_Single_Form5.h"

TF_Single_Form5::TF_Single_Form5(QWidget *parent) : SingleWindow(Generation::Five, parent) {}
