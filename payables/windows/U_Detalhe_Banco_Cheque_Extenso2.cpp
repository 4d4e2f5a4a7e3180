#include "payables/windows/U_Detalhe_Banco_Cheque_Extenso2.h"

namespace korva::payables {

TF_Detalhe_Banco_Cheque_Extenso2::TF_Detalhe_Banco_Cheque_Extenso2(QWidget *parent, dataset::DataSource *dsBanco)
    : DialogoPosicaoCheque(parent, dsBanco, "F_Detalhe_Banco_Cheque_Extenso2", QStringLiteral("Detalhes do Extenso 2..."), "LINHA_EXTENSO2", "COLUNA_EXTENSO2")
{
}

} // namespace korva::payables
