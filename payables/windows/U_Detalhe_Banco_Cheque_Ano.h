#pragma once

#include "payables/windows/DialogoPosicaoCheque.h"

class QComboBox;

namespace korva::payables {

// Where the year is printed on the bank's cheque, and with how many digits ("Qtd. Caracteres": 4 or 2).
class TF_Detalhe_Banco_Cheque_Ano : public DialogoPosicaoCheque
{
    Q_OBJECT
public:
    TF_Detalhe_Banco_Cheque_Ano(QWidget *parent, korva::dataset::DataSource *dsBanco);

    QComboBox *cbQtdCaracteres = nullptr; // ANO_QUANTIDADE_CASAS

    // A choice of the list goes into the record.
    void cbQtdCaracteresChange();

protected:
    // The two-row list is built on each show, on the record's value.
    void FormShow() override;
};

} // namespace korva::payables
