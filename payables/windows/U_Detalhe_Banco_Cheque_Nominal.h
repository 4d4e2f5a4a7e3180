#pragma once

#include "payables/windows/DialogoPosicaoCheque.h"

namespace korva::payables {

// Where the payee is printed on the bank's cheque.
class TF_Detalhe_Banco_Cheque_Nominal : public DialogoPosicaoCheque
{
    Q_OBJECT
public:
    TF_Detalhe_Banco_Cheque_Nominal(QWidget *parent, korva::dataset::DataSource *dsBanco);
};

} // namespace korva::payables
