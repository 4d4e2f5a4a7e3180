/*
 * Edits one row of ITEM_ENTRADA_ADICAO in a dialog, over a cached-update query opened on a single
 * key. `abre` loads the row and hands the query to the base class to insert or edit, while hooks
 * on the query fill the keys, check the row before the post and note that a post took place. The
 * user works with CODIGO_FORNECEDOR, but the row stores CODIGO_FABRICANTE, so each typed or
 * searched code passes through DBEdit_FabricanteExit to be translated. The hooks read and write
 * m_sequencialItem and m_gravou, so both must be set before the base class takes over.
 */
#include "items/windows/U_NotaEntradaDetalheItemAdicao_Novo.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_KORVA.h"
#include "items/core/ImportacaoItem.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "forms/kit/FieldRows.h"
#include "platform/ui/DataControls.h"

#include <QFormLayout>
#include <QToolButton>

namespace korva::items {

using ui::ControlKind;

TF_NotaEntradaDetalheItemAdicao_Novo::TF_NotaEntradaDetalheItemAdicao_Novo(QWidget *parent) : TF_DetailGrid5(parent)
{
    setWindowTitle(QStringLiteral("Adição"));
    Q_Adicao = new dataset::Query(this);
    Q_Adicao->setObjectName(QStringLiteral("Q_Adicao"));
    // RAZAO_SOCIAL_FABRICANTE and CODIGO_FORNECEDOR come from the joined supplier and serve the
    // screen alone; the insert and update statements leave them out.
    Q_Adicao->SQL().SetText(QStringLiteral(
        "SELECT A.ID_ITEM_ENTRADA_ADICAO, A.SEQUENCIAL_ITEM_ENTRADA, A.NUMERO_ADICAO, A.CODIGO_FABRICANTE, A.DESCONTO, "
        "F.RAZAO_SOCIAL RAZAO_SOCIAL_FABRICANTE, F.CODIGO_FORNECEDOR FROM KORVA_MAT.ITEM_ENTRADA_ADICAO A "
        "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = A.CODIGO_FABRICANTE WHERE A.ID_ITEM_ENTRADA_ADICAO = :ID"));
    m_upd = new dataset::UpdateSQL(this);
    m_upd->InsertSQL().SetText(QStringLiteral(
        "INSERT INTO KORVA_MAT.ITEM_ENTRADA_ADICAO (ID_ITEM_ENTRADA_ADICAO, SEQUENCIAL_ITEM_ENTRADA, NUMERO_ADICAO, CODIGO_FABRICANTE, DESCONTO) "
        "VALUES (:ID_ITEM_ENTRADA_ADICAO, :SEQUENCIAL_ITEM_ENTRADA, :NUMERO_ADICAO, :CODIGO_FABRICANTE, :DESCONTO)"));
    // The SET list rewrites the key too, so the row is found by the key's OLD_ value.
    m_upd->ModifySQL().SetText(QStringLiteral(
        "UPDATE KORVA_MAT.ITEM_ENTRADA_ADICAO SET ID_ITEM_ENTRADA_ADICAO = :ID_ITEM_ENTRADA_ADICAO, SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA, "
        "NUMERO_ADICAO = :NUMERO_ADICAO, CODIGO_FABRICANTE = :CODIGO_FABRICANTE, DESCONTO = :DESCONTO "
        "WHERE ID_ITEM_ENTRADA_ADICAO = :OLD_ID_ITEM_ENTRADA_ADICAO"));
    m_upd->DeleteSQL().SetText(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_ENTRADA_ADICAO WHERE ID_ITEM_ENTRADA_ADICAO = :OLD_ID_ITEM_ENTRADA_ADICAO"));
    Q_Adicao->SetUpdateObject(m_upd);
    Q_Adicao->SetCachedUpdates(true);
    // The item's key comes from m_sequencialItem, which `abre` sets before it calls NovoRegistro.
    Q_Adicao->OnNewRecord = [this](dataset::DataSet &d) {
        d.FieldByName(QStringLiteral("ID_ITEM_ENTRADA_ADICAO")).SetValue(globals::ProximoSequencial(QStringLiteral("KORVA_MAT.SQ_ITEM_ENTRADA_ADICAO")));
        d.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).SetValue(m_sequencialItem);
    };
    // The check receives the translated CODIGO_FABRICANTE, not the typed supplier code, so a code
    // the look-up did not find counts as a missing manufacturer. Abort leaves by exception: the
    // focus has to move first, and the post does not go on.
    Q_Adicao->BeforePost = [this](dataset::DataSet &d) {
        if (!VerificaAdicao(d.FieldByName(QStringLiteral("NUMERO_ADICAO")).Value(), d.FieldByName(QStringLiteral("CODIGO_FABRICANTE")).Value())) {
            DBEdit_NumeroAdicao->setFocus();
            core::Abort();
        }
    };
    // This is the one place that turns m_gravou on; a window left without a post makes `abre`
    // return false.
    Q_Adicao->AfterPost = [this](dataset::DataSet &) { m_gravou = true; };
    DS_Adicao = new dataset::DataSource(Q_Adicao, this);

    auto *layout = new QFormLayout(Client);
    // Builds an edit bound to DS_Adicao and gives it a form row of its own.
    auto edit = [&](const char *name, const char *field, const QString &caption, bool somenteLeitura = false) {
        auto *e = forms::control<ui::DBEdit>(Client, name, somenteLeitura ? ControlKind::None : ControlKind::TDBEdit);
        e->SetDataSource(DS_Adicao);
        e->SetDataField(QString::fromLatin1(field));
        if (somenteLeitura) {
            e->SetReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        layout->addRow(caption, e);
        return e;
    };
    DBEdit_NumeroAdicao = edit("DBEdit_NumeroAdicao", "NUMERO_ADICAO", QStringLiteral("Número Adição"));
    DBEdit_NumeroAdicao->setMaxLength(3);
    b_fabricante = forms::control<QToolButton>(Client, "b_fabricante", ControlKind::TSpeedButton);
    // The manufacturer's name beside its code and search button.
    DBText_Fabricante = forms::control<ui::DBEdit>(Client, "DBText_Fabricante", ControlKind::None);
    // Set up by hand because `edit` would add a separate row; addLookupField below takes the code,
    // the button and the name together.
    DBText_Fabricante->SetDataSource(DS_Adicao);
    DBText_Fabricante->SetDataField(QStringLiteral("RAZAO_SOCIAL_FABRICANTE"));
    DBText_Fabricante->SetReadOnly(true);
    DBText_Fabricante->setFocusPolicy(Qt::NoFocus);
    DBEdit_Fabricante = forms::control<ui::DBEdit>(Client, "DBEdit_Fabricante", ControlKind::TDBEdit);
    DBEdit_Fabricante->SetDataSource(DS_Adicao);
    DBEdit_Fabricante->SetDataField(QStringLiteral("CODIGO_FORNECEDOR"));
    forms::addLookupField(layout, QStringLiteral("Código Fabricante"), DBEdit_Fabricante, b_fabricante, DBText_Fabricante);
    DBEdit_Desconto = edit("DBEdit_Desconto", "DESCONTO", QStringLiteral("Desconto"));
    FirstTabField = DBEdit_NumeroAdicao;
    DBEdit_Fabricante->OnExit = [this](QObject *) { DBEdit_FabricanteExit(); };
    connect(b_fabricante, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_fabricanteClick(); }); });
}

// The query is closed first so that the new key takes effect when it opens again.
void TF_NotaEntradaDetalheItemAdicao_Novo::abreLinha(double id)
{
    Q_Adicao->Close();
    Q_Adicao->ParamByName(QStringLiteral("ID")).SetValue(id);
    Q_Adicao->Open();
}

// Without an id the query opens on key -1, which gives an empty set as long as stored keys are not
// negative, and NovoRegistro then adds the row. The result relies on AfterPost having run by the
// time NovoRegistro or AlteraRegistro returns.
bool TF_NotaEntradaDetalheItemAdicao_Novo::abre(double sequencialItem, std::optional<double> id)
{
    m_sequencialItem = sequencialItem;
    m_gravou = false;
    abreLinha(id ? *id : -1.0);
    // The row may have gone since the caller read its id; without this test the edit would start
    // on an empty set.
    if (id && Q_Adicao->IsEmpty())
        throw core::Exception(QStringLiteral("Adição não encontrada."));
    if (id)
        AlteraRegistro(*Q_Adicao);
    else
        NovoRegistro(*Q_Adicao);
    return m_gravou;
}

// True needs both a row that was found and a set left empty afterwards, so a row that stays after
// ExcluiRegistro gives false, as does an unknown id.
bool TF_NotaEntradaDetalheItemAdicao_Novo::exclui(double id)
{
    abreLinha(id);
    if (Q_Adicao->IsEmpty())
        return false;
    ExcluiRegistro(*Q_Adicao);
    return Q_Adicao->IsEmpty();
}

// Translates the supplier code into the stored manufacturer and its name. It does nothing while
// the row is merely being browsed, because fields can be set only during an insert or an edit.
void TF_NotaEntradaDetalheItemAdicao_Novo::DBEdit_FabricanteExit()
{
    dataset::Query &q = *Q_Adicao;
    if (q.State() != dataset::dsEdit && q.State() != dataset::dsInsert)
        return;
    // Not found (or empty): the name and the manufacturer go, the typed code stays.
    const FornecedorAtivo f = LeFornecedorAtivo(q.connection(), q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Value());
    q.FieldByName(QStringLiteral("RAZAO_SOCIAL_FABRICANTE")).SetValue(f.razaoSocial);
    q.FieldByName(QStringLiteral("CODIGO_FABRICANTE")).SetValue(f.idEntidade);
}

void TF_NotaEntradaDetalheItemAdicao_Novo::b_fabricanteClick()
{
    if (DBEdit_Fabricante->isEnabled())
        DBEdit_Fabricante->setFocus();
    // The search offers suppliers with SITUACAO 'A' and its result goes into CODIGO_FORNECEDOR, so
    // the value returned has to be the supplier code.
    forms::TF_PesquisaGlobal5 dialogo(this);
    const QVariant escolhido =
        dialogo.Open(QStringLiteral("SELECT /*PRG #1754*/ CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\", CGC \"CGC\", NOME_FANTASIA \"Fantasia\" "
                                    "FROM KORVA_MAT.FORNECEDOR WHERE SITUACAO = :S ORDER BY RAZAO_SOCIAL"),
                     db::Params{}.set(QStringLiteral("S"), QStringLiteral("A"), db::ParamType::String), 1, 1, 1, forms::pgWordSearch);
    if (escolhido.isNull() || (Q_Adicao->State() != dataset::dsEdit && Q_Adicao->State() != dataset::dsInsert))
        return;
    Q_Adicao->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(escolhido);
    // Setting the field does not move the focus, so the exit handler is called directly; otherwise
    // CODIGO_FABRICANTE would keep the previous manufacturer.
    DBEdit_FabricanteExit();
}

} // namespace korva::items
