/*
 * Edits an invoice's history notes on equipment, each tying one asset to some remarks. `abre`
 * takes the invoice from the m_leNota callback, opens the query and hands it to the base class for
 * the insert or edit. The user enters CODIGO_BEM, while the row stores ID_BEM, so a typed or
 * picked code goes through DBEdit1Exit, which accepts only assets that bemDaNota finds for this
 * invoice. The search borrows the shared F_PesquisaGlobal window and ends in that same exit.
 */
#include "items/windows/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataControls.h"

#include <QFormLayout>
#include <QToolButton>

namespace korva::items {

using ui::ControlKind;

TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo(std::function<NotaDialogo()> nota, QWidget *parent)
    : TF_DetailGrid2(parent), m_leNota(std::move(nota))
{
    setWindowTitle(QStringLiteral("Detalhes Histórico do Equipamento"));
    Q_HistoricoEquip = new dataset::Query(this);
    Q_HistoricoEquip->setObjectName(QStringLiteral("Q_HistoricoEquip"));
    // A negative ID_HISTORICO selects every history row of the invoice. The LEFT JOIN keeps a row
    // whose asset is missing, with an empty code and description.
    Q_HistoricoEquip->SQL().SetText(QStringLiteral(
        "SELECT H.ID_HISTORICO_NOTA_EQUIPAMENTO, H.ID_BEM, H.SEQUENCIAL_NOTA_ENTRADA, H.OBSERVACOES, B.CODIGO_BEM, B.DESCRICAO "
        "FROM KORVA_MAT.HISTORICO_NOTA_EQUIPAMENTO H LEFT JOIN KORVA_FIS.BEM B ON B.ID_BEM = H.ID_BEM "
        "WHERE H.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND (:ID_HISTORICO < 0 OR H.ID_HISTORICO_NOTA_EQUIPAMENTO = :ID_HISTORICO)"));
    m_upd = new dataset::UpdateSQL(this);
    m_upd->InsertSQL().SetText(QStringLiteral("INSERT INTO KORVA_MAT.HISTORICO_NOTA_EQUIPAMENTO (ID_HISTORICO_NOTA_EQUIPAMENTO, ID_BEM, "
                                              "SEQUENCIAL_NOTA_ENTRADA, OBSERVACOES) VALUES (:ID_HISTORICO_NOTA_EQUIPAMENTO, :ID_BEM, "
                                              ":SEQUENCIAL_NOTA_ENTRADA, :OBSERVACOES)"));
    // The invoice key stays as inserted. CODIGO_BEM and DESCRICAO belong to the joined asset, so
    // ID_BEM alone carries the choice.
    m_upd->ModifySQL().SetText(QStringLiteral("UPDATE KORVA_MAT.HISTORICO_NOTA_EQUIPAMENTO SET ID_BEM = :ID_BEM, OBSERVACOES = :OBSERVACOES "
                                              "WHERE ID_HISTORICO_NOTA_EQUIPAMENTO = :OLD_ID_HISTORICO_NOTA_EQUIPAMENTO"));
    m_upd->DeleteSQL().SetText(QStringLiteral(
        "DELETE FROM KORVA_MAT.HISTORICO_NOTA_EQUIPAMENTO WHERE ID_HISTORICO_NOTA_EQUIPAMENTO = :OLD_ID_HISTORICO_NOTA_EQUIPAMENTO"));
    Q_HistoricoEquip->SetUpdateObject(m_upd);
    Q_HistoricoEquip->SetCachedUpdates(true);
    // Relies on m_nota, which `abre` fills before NovoRegistro starts the new row.
    Q_HistoricoEquip->OnNewRecord = [this](dataset::DataSet &d) {
        d.FieldByName(QStringLiteral("ID_HISTORICO_NOTA_EQUIPAMENTO"))
            .SetValue(globals::ProximoSequencial(QStringLiteral("KORVA_MAT.SQ_HISTORICO_NOTA_EQUIPAMENTO")));
        d.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(m_nota.sequencial);
    };
    DS_HistoricoEquip = new dataset::DataSource(Q_HistoricoEquip, this);

    auto *form = new QFormLayout(Client);
    DBEdit1 = forms::control<ui::DBEdit>(Client, "DBEdit1", ControlKind::TDBEdit);
    DBEdit1->SetDataSource(DS_HistoricoEquip);
    DBEdit1->SetDataField(QStringLiteral("CODIGO_BEM"));
    b_bem = forms::control<QToolButton>(Client, "b_bem", ControlKind::TSpeedButton);
    DBEdit1->SetLookupButton(b_bem);
    DBText1 = forms::control<ui::DBEdit>(Client, "DBText1", ControlKind::None);
    DBText1->SetDataSource(DS_HistoricoEquip);
    DBText1->SetDataField(QStringLiteral("DESCRICAO"));
    DBText1->SetReadOnly(true);
    DBText1->setFocusPolicy(Qt::NoFocus);
    DBMemo1 = forms::control<ui::DBMemo>(Client, "DBMemo1", ControlKind::TDBMemo);
    DBMemo1->SetDataSource(DS_HistoricoEquip);
    DBMemo1->SetDataField(QStringLiteral("OBSERVACOES"));
    // Tab puts a tab character in the remarks instead of moving to the next control.
    DBMemo1->setTabChangesFocus(false);
    DBEdit1->setFixedWidth(110);
    DBText1->setMinimumWidth(320);
    forms::addLookupField(form, QStringLiteral("Bem"), DBEdit1, b_bem, DBText1);
    forms::addField(form, QStringLiteral("Observações"), DBMemo1);
    FirstTabField = DBEdit1;
    DBEdit1->OnExit = [this](QObject *) { DBEdit1Exit(); };
    connect(b_bem, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_bemClick(); }); });
}

// The invoice is read again on each call, so the window can serve one invoice after another. With
// no id, -1 loads all its rows and a new one is added; with an id, the row must belong to this
// invoice or the call throws.
void TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::abre(std::optional<double> id)
{
    m_nota = m_leNota ? m_leNota() : NotaDialogo{};
    Q_HistoricoEquip->Close();
    Q_HistoricoEquip->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(m_nota.sequencial);
    Q_HistoricoEquip->ParamByName(QStringLiteral("ID_HISTORICO")).SetValue(id ? *id : -1.0);
    Q_HistoricoEquip->Open();
    if (!id) {
        NovoRegistro(*Q_HistoricoEquip);
        return;
    }
    if (Q_HistoricoEquip->IsEmpty())
        throw core::Exception(QStringLiteral("Histórico do equipamento não encontrado."));
    AlteraRegistro(*Q_HistoricoEquip);
}

// Checks the code against the invoice and fills in the asset. A blank code gets no early way out:
// it is looked up like any other, and no match brings the message.
void TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::DBEdit1Exit()
{
    dataset::Query &q = *Q_HistoricoEquip;
    const auto bem = bemDaNota(q.connection(), m_nota.sequencial, q.FieldByName(QStringLiteral("CODIGO_BEM")).Value());
    if (!bem) {
        core::MessageDlg(QStringLiteral("Bem Inválido! Não existe lançamento para o mesmo nesta nota !"), core::mtInformation, core::mbOK);
        // The focus goes back only if the edit can take it, and before Abort, which leaves by
        // exception. That exception also keeps the code below from reading an empty `bem`.
        if (DBEdit1->isVisible() && DBEdit1->isEnabled())
            DBEdit1->setFocus();
        core::Abort();
    }
    // Code, id and description all come from the same result, so the stored ID_BEM always matches
    // what the screen shows.
    q.FieldByName(QStringLiteral("CODIGO_BEM")).SetValue(bem->codigoBem);
    q.FieldByName(QStringLiteral("ID_BEM")).SetValue(bem->idBem);
    q.FieldByName(QStringLiteral("DESCRICAO")).SetValue(bem->descricao);
}

void TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo::b_bemClick()
{
    // Without the shared search window the button does nothing.
    if (!forms::F_PesquisaGlobal)
        return;
    forms::TF_PesquisaGlobal &p = *forms::F_PesquisaGlobal;
    // The window is shared, so its query, result column and search mode are all set on each use
    // rather than taken as another caller left them.
    p.Query->Close();
    // EXISTS lists an asset once even when several cost rows of the invoice refer to it.
    // :WordSearch is not set here; it is left to the search window.
    p.Query->SQL().SetText(QStringLiteral("SELECT B.CODIGO_BEM \"Código\", B.DESCRICAO \"Descrição\", B.CODIGO_IDENTIFICADOR \"Código Identificador\" "
                                          "FROM KORVA_FIS.BEM B WHERE EXISTS (SELECT 1 FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O WHERE O.ID_BEM = B.ID_BEM "
                                          "AND O.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) AND B.DESCRICAO LIKE :WordSearch ORDER BY 2"));
    p.Query->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(m_nota.sequencial);
    p.ResultField = 1;
    p.WordSearch = true;
    const QVariant v = p.Open();
    // Nothing was picked, so the record keeps its present asset.
    if (v.isNull())
        return;
    Q_HistoricoEquip->FieldByName(QStringLiteral("CODIGO_BEM")).SetValue(v);
    // Setting the field fires no exit, so the handler is called to fill ID_BEM and the
    // description; without it the old ID_BEM would be saved under the new code.
    DBEdit1Exit();
}

} // namespace korva::items
