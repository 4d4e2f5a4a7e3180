#pragma once

#include "forms/kit/GlobalWindow.h"

namespace korva::forms {

// A simple "2" window with a close button; Esc closes it through that button.
class TF_Single_Form : public korva::forms::SingleWindow
{
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget *parent = nullptr);
};

} // namespace korva::forms
