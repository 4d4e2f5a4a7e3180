/*
 * Binds the dialog to Generation::Five and closes it through closeAsOk or closeAsCancel unless a
 * subclass overrides the handlers.
 */
#include "forms/bases/U_Filter5.h"

namespace korva::forms {

TFilter5::TFilter5(QWidget *parent) : FilterWindow(Generation::Five, parent), SpeedButton2(okButton()), SpeedButton1(cancelButton()) {}

void TFilter5::SpeedButton2Click()
{
    closeAsOk();
}

void TFilter5::SpeedButton1Click()
{
    closeAsCancel();
}

} // namespace korva::forms
