#pragma once

#include "forms/kit/GlobalWindow.h"

namespace korva::forms {

// Root of the "5" windows: the tool-bar strip at the top with its separator strip.
class TF_Global_Form5 : public korva::forms::GlobalWindow
{
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);
};

} // namespace korva::forms
