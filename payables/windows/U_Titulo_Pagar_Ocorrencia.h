#pragma once

#include "forms/bases/U_Single_Form5.h"

class QPlainTextEdit;

namespace korva::payables {

// The observation of an occurrence ("Observação"), read only.
class TF_Titulo_Pagar_Ocorrencia : public korva::forms::TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Ocorrencia(QWidget *parent = nullptr);

    QPlainTextEdit *mObservacao = nullptr;
};

} // namespace korva::payables
