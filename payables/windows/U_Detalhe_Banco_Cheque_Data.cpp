#include "payables/windows/U_Detalhe_Banco_Cheque_Data.h"

namespace korva::payables {

TF_Detalhe_Banco_Cheque_Data::TF_Detalhe_Banco_Cheque_Data(QWidget *parent, dataset::DataSource *dsBanco)
    : DialogoPosicaoCheque(parent, dsBanco, "F_Detalhe_Banco_Cheque_Data", QStringLiteral("Detalhes da Cidade e Data..."), "LINHA_DATA", "COLUNA_DATA")
{
}

} // namespace korva::payables
