/*
 * Fixes the shared DetailWindow to Generation::Two and names the object.
 */
#include "forms/bases/U_DetailGrid2.h"

namespace korva::forms {

TF_DetailGrid2::TF_DetailGrid2(QWidget *parent) : DetailWindow(Generation::Two, parent)
{
    setObjectName(QStringLiteral("F_DetailGrid2"));
}

} // namespace korva::forms
