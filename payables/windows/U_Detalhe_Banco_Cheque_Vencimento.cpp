#include "payables/windows/U_Detalhe_Banco_Cheque_Vencimento.h"

#include "platform/ui/DataControls.h"

#include <QFormLayout>

namespace korva::payables {

TF_Detalhe_Banco_Cheque_Vencimento::TF_Detalhe_Banco_Cheque_Vencimento(QWidget *parent, dataset::DataSource *dsBanco)
    : DialogoPosicaoCheque(parent, dsBanco, "F_Detalhe_Banco_Cheque_Vencimento", QStringLiteral("Detalhes Vencimento"), "LINHA_VENCIMENTO",
                           "COLUNA_VENCIMENTO", false)
{
    edtDescricao = edicao("edtDescricao", "DESCRICAO_VENCIMENTO", false);
    m_form->addRow(QStringLiteral("Descrição"), edtDescricao);
}

} // namespace korva::payables
