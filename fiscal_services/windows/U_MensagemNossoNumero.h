#pragma once

#include "forms/bases/U_Single_Form5.h"

#include <QVariant>

class QLabel;

namespace korva::fiscal_services {

// The warning that a collection account's nosso-número range has run out or is about to.
class TF_MensagemNossoNumero : public korva::forms::TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_MensagemNossoNumero(QWidget *parent = nullptr);

    QLabel *lblMensagem = nullptr;
    QLabel *Label1 = nullptr;
    QVariant SeqNumeroConta;
};

extern TF_MensagemNossoNumero *F_MensagemNossoNumero;

// Checks the account's range (bank code, account): shows the warning when the range has run out (always)
// or is about to (when the account asks for the warning); true when the next number lies past the range.
// The check only informs: a missing account or any error gives false.
bool VerificaFaixaNossoNumero(QWidget *owner, const QVariant &CodigoBanco, const QVariant &SeqNumeroConta);

} // namespace korva::fiscal_services
