// The item window's record: it edits the current record of the items dataset it is handed (the detail
// window's), and its save goes through the invoice's item rules the opener sets.

#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "items/windows/DisposicaoItem.h"

#include "items/core/AbasImpostoItem.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DataControls.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

namespace korva::items {

void TF_Nota_Entrada_Detalhe_Item_Novo::abre(dataset::Query &itens, const NotaItemEntrada &nota, bool novo, bool somenteLeitura)
{
    if (!itens.Active())
        throw core::Exception(QStringLiteral("Os itens da nota de entrada não estão abertos."));
    Q_Item_Entrada = &itens;
    disposicao::formataCamposItem(itens);
    DS_Item_Entrada->SetDataSet(&itens);
    m_nota = nota;
    m_somenteLeitura = somenteLeitura;
    m_chaveDistribuicao.reset();
    if (!m_nota.cteDifal)
        m_nota.cteDifal = VerificaDifalCte(itens.connection(), m_nota.modeloDocumento, m_nota.sequencialNota);
    dataset::Field *material = itens.FindField(QStringLiteral("CODIGO_MATERIAL"));
    if (novo) {
        if (material)
            material->SetReadOnly(false);
        DBEdit1->setEnabled(true);
        b_fornecedor->setEnabled(true);
        NovoRegistro(itens);
        return;
    }
    if (itens.IsEmpty())
        throw core::Exception(QStringLiteral("Item da nota de entrada não encontrado."));
    // The material of a saved item does not change.
    DBEdit11->setEnabled(true);
    b_almoxarifado->setEnabled(true);
    b_fornecedor->setEnabled(false);
    if (material)
        material->SetReadOnly(true);
    AlteraRegistro(itens);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Grava()
{
    if (!GravaItemNota) {
        TF_DetailGrid2::Grava();
        return;
    }
    ExecutaOnExit();
    // The serial-and-plate rows the save may have made are read again, also when it failed.
    try {
        GravaItemNota(*Q_Item_Entrada);
    } catch (...) {
        try {
            abreSeriePlaca();
        } catch (...) {
        }
        throw;
    }
    abreSeriePlaca();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::focaCampo(const QString &coluna)
{
    QWidget *w = controleDaColuna(coluna);
    if (!w)
        return;
    // Every tab page on the way up is made the current one, the outermost last.
    for (QWidget *p = w; p && p != this; p = p->parentWidget())
        if (auto *pilha = qobject_cast<QStackedWidget *>(p->parentWidget()))
            if (auto *abas = qobject_cast<QTabWidget *>(pilha->parentWidget()))
                abas->setCurrentWidget(p);
    if (w->isVisible() && w->isEnabled())
        w->setFocus();
}

} // namespace korva::items
