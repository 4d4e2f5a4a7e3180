#include "forms/bases/U_Global_Form5.h"

TF_Global_Form5::TF_Global_Form5(QWidget *parent) : GlobalWindow(Generation::Five, parent) {}
