#include "payables/windows/U_Detalhe_Banco_Cheque_Extenso.h"

namespace korva::payables {

TF_Detalhe_Banco_Cheque_Extenso::TF_Detalhe_Banco_Cheque_Extenso(QWidget *parent, dataset::DataSource *dsBanco)
    : DialogoPosicaoCheque(parent, dsBanco, "F_Detalhe_Banco_Cheque_Extenso", QStringLiteral("Detalhes do Extenso 1..."), "LINHA_EXTENSO1", "COLUNA_EXTENSO1")
{
}

} // namespace korva::payables
