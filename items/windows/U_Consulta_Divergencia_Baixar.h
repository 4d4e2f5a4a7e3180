#pragma once

#include "forms/bases/U_Single_Form.h"

class QPlainTextEdit;
class QToolButton;

namespace korva::items {

// "Informe uma Justificativa...": the write-off justification; OK with an empty memo is refused.
class TF_Consulta_Divergencia_Baixar : public korva::forms::TF_Single_Form
{
    Q_OBJECT
public:
    explicit TF_Consulta_Divergencia_Baixar(QWidget *parent = nullptr);
    QPlainTextEdit *Memo1 = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;
    void B_OKClick();
};

} // namespace korva::items
