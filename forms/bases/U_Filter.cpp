/*
 * Binds the two-button dialog to Generation::Two; its default handlers close it as OK or cancel.
 */
#include "forms/bases/U_Filter.h"

namespace korva::forms {

TFilter::TFilter(QWidget *parent) : FilterWindow(Generation::Two, parent), B_OK(okButton()), B_Cancela(cancelButton()) {}

void TFilter::B_OKClick()
{
    closeAsOk();
}

void TFilter::B_CancelaClick()
{
    closeAsCancel();
}

} // namespace korva::forms
