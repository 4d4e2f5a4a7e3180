#pragma once

#include "forms/kit/FilterWindow.h"

namespace korva::forms {

// Small modal dialog with OK and Cancela. The base buttons only close: a subclass that accepts sets
// the OK result in its own B_OKClick.
class TFilter : public korva::forms::FilterWindow
{
    Q_OBJECT
public:
    explicit TFilter(QWidget *parent = nullptr);

    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;

    virtual void B_OKClick();
    virtual void B_CancelaClick();

protected:
    void okClicked() override { B_OKClick(); }
    void cancelClicked() override { B_CancelaClick(); }
};

} // namespace korva::forms
