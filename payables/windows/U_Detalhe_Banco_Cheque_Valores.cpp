#include "payables/windows/U_Detalhe_Banco_Cheque_Valores.h"

namespace korva::payables {

TF_Detalhe_Banco_Cheque_Valores::TF_Detalhe_Banco_Cheque_Valores(QWidget *parent, dataset::DataSource *dsBanco)
    : DialogoPosicaoCheque(parent, dsBanco, "F_Detalhe_Banco_Cheque_Valores", QStringLiteral("Detalhes do Valor..."), "LINHA_VALOR", "COLUNA_VALOR")
{
}

} // namespace korva::payables
