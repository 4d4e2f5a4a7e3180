#pragma once

#include "forms/kit/FilterWindow.h"

namespace korva::forms {

// Small modal "5" dialog: SpeedButton2 is OK, SpeedButton1 Cancela. Both first take the focus away
// from the focused control, so that its exit handler runs and its text reaches the data.
class TFilter5 : public korva::forms::FilterWindow
{
    Q_OBJECT
public:
    explicit TFilter5(QWidget *parent = nullptr);

    QToolButton *SpeedButton2 = nullptr; // OK
    QToolButton *SpeedButton1 = nullptr; // Cancela

    virtual void SpeedButton2Click();
    virtual void SpeedButton1Click();

protected:
    void okClicked() override { SpeedButton2Click(); }
    void cancelClicked() override { SpeedButton1Click(); }
};

} // namespace korva::forms
