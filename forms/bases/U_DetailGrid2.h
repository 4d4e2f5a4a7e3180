#pragma once

#include "forms/kit/DetailWindow.h"

namespace korva::forms {

// Detail window of the "2" generation: edits the current record of its caller's query and saves it
// through the record protocol.
class TF_DetailGrid2 : public korva::forms::DetailWindow
{
    Q_OBJECT
public:
    explicit TF_DetailGrid2(QWidget *parent = nullptr);
};

} // namespace korva::forms
