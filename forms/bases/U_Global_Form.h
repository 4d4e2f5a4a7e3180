#pragma once

#include "forms/kit/GlobalWindow.h"

namespace korva::forms {

// Root of the "2" windows: the tool-bar strip at the top.
class TF_Global_Form : public korva::forms::GlobalWindow
{
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget *parent = nullptr);
};

} // namespace korva::forms
