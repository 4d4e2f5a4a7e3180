// The item window's remaining steps: the retention check before a save, the stock quantity typed instead
// of derived, and the values an occurrence report of the invoice locks.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "items/core/PesquisasItem.h"
#include "items/windows/ControlesItem.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DataControls.h"

#include <QFont>

namespace korva::items {

using namespace cores;

// An item with a retention is saved only with its tax type and its service type, whichever button saves it.
bool TF_Nota_Entrada_Detalhe_Item_Novo::retencaoCompletaParaGravar()
{
    const std::optional<QString> aviso =
        RetencaoSemTipos(chkPrevPossui->isChecked(), Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).Value(),
                         Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_TIPO_SERVICO")).Value());
    if (!aviso)
        return true;
    core::MessageDlg(*aviso, core::mtWarning, core::mbOK);
    return false;
}

// Typed: an ordinary edit and no box quantity; derived: shown like a label.
void TF_Nota_Entrada_Detalhe_Item_Novo::ajustaQuantidadeEstoque()
{
    const bool digitada = QuantidadeEstoqueDigitada(m_nota.informarQtdeAuxMovEstoque, m_nota.possuiItensPedidoBoletim);
    DBEdit_QtdeEstoque->SetReadOnly(!digitada);
    DBEdit_QtdeEstoque->setFocusPolicy(digitada ? Qt::StrongFocus : Qt::NoFocus);
    pinta(DBEdit_QtdeEstoque, digitada ? kCorJanela : kCorFace, digitada ? QColor(Qt::black) : QColor(Qt::darkBlue));
    QFont f = DBEdit_QtdeEstoque->font();
    f.setBold(!digitada);
    DBEdit_QtdeEstoque->setFont(f);
    if (digitada && (Q_Item_Entrada->State() == dataset::dsEdit || Q_Item_Entrada->State() == dataset::dsInsert))
        Q_Item_Entrada->FieldByName(QStringLiteral("QUANTIDADE_CAIXA")).Clear();
    vCalculaQtdeEstoque = !digitada;
}

// An occurrence report of the invoice fixes the quantity, the unit value and the goods value.
void TF_Nota_Entrada_Detalhe_Item_Novo::verificaBoletimNotaEntrada()
{
    if (m_nota.solicitaBoletimOcorrencia != 1)
        return;
    const bool trava = ValoresTravadosPorBoletim(m_nota.solicitaBoletimOcorrencia, m_nota.possuiBoletim);
    if (trava)
        core::MessageDlg(AvisoValoresTravadosPorBoletim(), core::mtWarning, core::mbOK);
    for (ui::DBEdit *e : {DBEdit13, DBEdit14, DBEdit15}) {
        e->setEnabled(!trava);
        pinta(e, trava ? kCorFace : kCorJanela);
    }
}

} // namespace korva::items
