#pragma once

#include "forms/kit/GlobalWindow.h"

namespace korva::forms {

// A simple "5" window with a close button; Esc closes it through that button.
class TF_Single_Form5 : public korva::forms::SingleWindow
{
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);
};

} // namespace korva::forms
