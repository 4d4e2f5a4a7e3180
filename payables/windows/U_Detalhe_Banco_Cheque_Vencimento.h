#pragma once

#include "payables/windows/DialogoPosicaoCheque.h"

namespace korva::payables {

// Where the due date is printed on the bank's cheque, and the text printed before it ("Descrição").
class TF_Detalhe_Banco_Cheque_Vencimento : public DialogoPosicaoCheque
{
    Q_OBJECT
public:
    TF_Detalhe_Banco_Cheque_Vencimento(QWidget *parent, korva::dataset::DataSource *dsBanco);

    korva::ui::DBEdit *edtDescricao = nullptr; // DESCRICAO_VENCIMENTO
};

} // namespace korva::payables
