#include "forms/bases/U_DetailGrid2.h"

TF_DetailGrid2::TF_DetailGrid2(QWidget *parent) : DetailWindow(Generation::Two, parent)
{
    setObjectName(QStringLiteral("F_DetailGrid2"));
}
