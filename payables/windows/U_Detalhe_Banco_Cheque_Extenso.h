#pragma once

#include "payables/windows/DialogoPosicaoCheque.h"

namespace korva::payables {

// Where the first line of the amount in words is printed on the bank's cheque.
class TF_Detalhe_Banco_Cheque_Extenso : public DialogoPosicaoCheque
{
    Q_OBJECT
public:
    TF_Detalhe_Banco_Cheque_Extenso(QWidget *parent, korva::dataset::DataSource *dsBanco);
};

} // namespace korva::payables
