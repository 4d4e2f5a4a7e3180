// The item window's purchase-unit look-up, the format combo of the ICMS ST retained earlier, the copy of
// the delivered orders' grade rows onto the item, and the closing steps of the asset and lot tabs.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Messages.h"
#include "globals/U_KORVA.h"
#include "forms/kit/RegistroMostrado.h"
#include "items/windows/LinhaEditada.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "items/core/RestantesItem.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QToolButton>

namespace korva::items {

namespace {

// Keeps the format combo locked and unlocked with the typed format edit it stands for, so that the field
// states of the situation and the rule-driven lock reach the combo as they reach the edit.
class SegueHabilitacao : public QObject
{
public:
    SegueHabilitacao(QWidget *origem, QWidget *destino) : QObject(destino), m_destino(destino)
    {
        origem->installEventFilter(this);
        destino->setEnabled(origem->isEnabled());
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::EnabledChange)
            m_destino->setEnabled(static_cast<QWidget *>(o)->isEnabled());
        return false;
    }

private:
    QWidget *m_destino;
};

} // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::montaRestantes()
{
    b_unidade = forms::control<QToolButton>(DBEdit_Unidade->parentWidget(), "b_unidade", ui::ControlKind::TSpeedButton);
    DBEdit_Unidade->SetLookupButton(b_unidade);
    connect(b_unidade, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_unidadeClick(); }); });

    Q_FormatoICMSSTRetido = new dataset::Query(this);
    Q_FormatoICMSSTRetido->setObjectName(QStringLiteral("Q_FormatoICMSSTRetido"));
    Q_FormatoICMSSTRetido->SQL().SetText(SqlFormatosIcmsStRetido());
    DS_FormatoICMSSTRetido = new dataset::DataSource(this);
    DS_FormatoICMSSTRetido->SetDataSet(Q_FormatoICMSSTRetido);
    cbFormatoST = forms::control<ui::DBLookupComboBox>(gbStSemCredito, "cbFormatoST", ui::ControlKind::TDBLookupComboBox);
    cbFormatoST->SetDataSource(DS_Item_Entrada);
    cbFormatoST->SetDataField(QStringLiteral("FORMATO_ICMS_ST_RETIDO"));
    cbFormatoST->SetListSource(DS_FormatoICMSSTRetido);
    cbFormatoST->SetKeyField(QStringLiteral("CODIGO"));
    cbFormatoST->SetListField(QStringLiteral("DESCRICAO"));
    if (auto *f = qobject_cast<QFormLayout *>(gbStSemCredito->layout()))
        delete f->replaceWidget(DBEdit_FormatoST, cbFormatoST);
    DBEdit_FormatoST->hide();
    new SegueHabilitacao(DBEdit_FormatoST, cbFormatoST);
    // Closing up the list (a choice, even of the same format): the field states again, then the copy
    // of a retained value into the item's ST value.
    connect(cbFormatoST, &QComboBox::activated, this, [this] { forms::guarded([this] { cbFormatoSTCloseUp(); }); });
}

void TF_Nota_Entrada_Detalhe_Item_Novo::mostraRestantes()
{
    // The unit's button goes with its edit (an imported invoice keeps the unit editable).
    b_unidade->setEnabled(DBEdit_Unidade->isEnabled() && !DBEdit_Unidade->isReadOnly());
    Q_FormatoICMSSTRetido->Close();
    Q_FormatoICMSSTRetido->SetDatabase(Q_Item_Entrada->Database());
    Q_FormatoICMSSTRetido->Open();
}

// The units the material converts into; a chosen one runs the quantity's exit, which derives the stock
// quantity by the new unit's factor.
void TF_Nota_Entrada_Detalhe_Item_Novo::b_unidadeClick()
{
    if (!b_unidade->isEnabled())
        return;
    if (DBEdit_Unidade->isEnabled() && DBEdit_Unidade->isVisible())
        DBEdit_Unidade->setFocus();
    EntraCampoValor(CampoValor::Quantidade);
    const PesquisaItem p = PesquisaUnidadeCompra(texto("CODIGO_MATERIAL"));
    const QVariant escolhido = internal::escolhePesquisa(this, p);
    dataset::Field &unidade = Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
    if (escolhido.isNull() || !editando() || unidade.ReadOnly())
        return;
    unidade.SetValue(escolhido);
    SaiCampoValor(CampoValor::Quantidade);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::cbFormatoSTCloseUp()
{
    if (DBEdit_FormatoST->OnExit)
        DBEdit_FormatoST->OnExit(cbFormatoST);
}

int TF_Nota_Entrada_Detalhe_Item_Novo::Verifica_Insercao_Automatica()
{
    return InsereGradeItemEntrada(conexao(), m_nota.sequencialNota, numero("SEQUENCIAL_ITEM_ENTRADA"), texto("CODIGO_MATERIAL"));
}

// The closing steps of the lower tabs, while the item may still be saved (a record still being edited or
// with pending updates): the CIAP instalments must match, the lots must add up to the stock quantity. A
// record already discarded (a window that cannot save, "&Sair" of a view-only invoice) closes freely.
bool TF_Nota_Entrada_Detalhe_Item_Novo::fechamentoAbasInferiores()
{
    if (!Q_Item_Entrada || !Q_Item_Entrada->Active() || m_somenteLeitura || !B_Grava->isEnabled())
        return true;
    if (!editando() && !Q_Item_Entrada->UpdatesPending())
        return true;
    if (!validaSomaParcelaCIAPBem())
        return false;
    if (!fechamentoLocalizacao())
        return false;
    return verificaLotesItem();
}

// A changed item the clerk leaves unsaved ("No" to "Dados alterados"): a distribution the category asks for,
// or that the direct application makes, must still hold for the item as stored; refused, the window stays
// open with what was typed. Answered here, the base close finds nothing left to ask.
bool TF_Nota_Entrada_Detalhe_Item_Novo::fechamentoSemGravar()
{
    if (!Q_Item_Entrada || NO_Update || m_somenteLeitura || !B_Grava->isEnabled())
        return true;
    const bool pendente = Q_Item_Entrada->CachedUpdates() && Q_Item_Entrada->UpdatesPending();
    if (!pendente && !(globals::DadosAlterados(Q_Item_Entrada) && !forms::registroComoMostrado(*this)))
        return true;
    switch (core::MessageDlg(textGravar(), core::mtConfirmation, core::mbYes | core::mbNo | core::mbCancel)) {
    case core::mrYes:
        Grava();
        return true;
    case core::mrNo:
        break;
    default:
        return false;
    }
    if (pendente || Q_Item_Entrada->State() == dataset::dsEdit) {
        const int objetoCusto = globals::BuscaValorCampo(QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("OBJETO_CUSTO_ITEM_NOTA_ENTRADA"),
                                                         QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QString(), m_nota.categoria)
                                    .toInt();
        if ((objetoCusto == 1 || numero("APLICACAO_DIRETA") == 1) && VerificaRateioItemNota && !VerificaRateioItemNota(*Q_Item_Entrada))
            return false;
    } else if (Q_Item_Entrada->State() == dataset::dsInsert) {
        Q_Item_Entrada->FieldByName(QStringLiteral("CODIGO_MATERIAL")).Clear();
    }
    Q_Item_Entrada->CancelUpdates();
    if (editando())
        Q_Item_Entrada->Cancel();
    return true;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::closeEvent(QCloseEvent *event)
{
    bool pode = false;
    forms::guarded([&] { pode = fechamentoAbasInferiores() && fechamentoSemGravar(); });
    if (!pode) {
        event->ignore();
        return;
    }
    TF_DetailGrid2::closeEvent(event);
    if (event->isAccepted())
        Q_FormatoICMSSTRetido->Close();
}

} // namespace korva::items
