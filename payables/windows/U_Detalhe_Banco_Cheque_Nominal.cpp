#include "payables/windows/U_Detalhe_Banco_Cheque_Nominal.h"

namespace korva::payables {

TF_Detalhe_Banco_Cheque_Nominal::TF_Detalhe_Banco_Cheque_Nominal(QWidget *parent, dataset::DataSource *dsBanco)
    : DialogoPosicaoCheque(parent, dsBanco, "F_Detalhe_Banco_Cheque_Nominal", QStringLiteral("Detalhes do Nominal..."), "LINHA_NOMINAL", "COLUNA_NOMINAL")
{
}

} // namespace korva::payables
