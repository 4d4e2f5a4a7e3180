/*
 * Edits one line of a title's cost distribution through controls bound to the detail window's
 * dataset, so what is typed goes to the line shared with that window. Leaving the commitment or
 * cost object edit checks its code and stores its description. The look-up buttons write a chosen
 * code into the line and then call the same exit handlers, so both routes end in the same checks.
 * FormShow must read the chart-of-accounts setting before those handlers run, because it decides
 * which rules and texts apply. Closing the window re-reads the title's distribution totals.
 */
#include "payables/windows/U_Titulo_Pagar_Detalhe_Custo.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "globals/U_KORVA.h"
#include "payables/core/CustoTituloPagar.h"
#include "payables/core/TituloPagarValores.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace korva::globals;
using namespace korva::forms;

namespace korva::payables {

using namespace korva;

// The constructor is private, so windows are made here and FormCreate has built the controls
// before the caller gets the pointer. The base receives a null parent; detalhe is kept as a bare
// pointer and must outlive the window, since closeEvent still reads through it.
TF_Titulo_Pagar_Detalhe_Custo *TF_Titulo_Pagar_Detalhe_Custo::create(TF_Titulo_Pagar_Detalhe *detalhe)
{
    auto *w = new TF_Titulo_Pagar_Detalhe_Custo(detalhe);
    w->FormCreate();
    return w;
}

TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(TF_Titulo_Pagar_Detalhe *detalhe) : TF_DetailGrid2(nullptr), m_detalhe(detalhe)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"));
}

// DS_Custo_Titulo_Pagar of the detail window must exist before this runs, because the edits and
// the memo are bound to it here. The handlers are attached at the end, once the controls and
// buttons they use have been created.
void TF_Titulo_Pagar_Detalhe_Custo::FormCreate()
{
    setWindowTitle(QStringLiteral("Distribuição Financeira"));
    auto *form = new QFormLayout(Client);
    const auto edit = [this](const char *name, const char *field) {
        auto *e = forms::control<ui::DBEdit>(Client, name, ui::ControlKind::None);
        e->SetDataSource(m_detalhe->DS_Custo_Titulo_Pagar);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    };
    lblDistribuido = forms::control<QLabel>(Client, "lblDistribuido", ui::ControlKind::None);
    lblADistribuir = forms::control<QLabel>(Client, "lblADistribuir", ui::ControlKind::None);
    form->addRow(QStringLiteral("Distribuído"), lblDistribuido);
    form->addRow(QStringLiteral("A Distribuir"), lblADistribuir);
    form->addRow(QStringLiteral("Valor"), DBEdit1 = edit("DBEdit1", "VALOR"));
    // Puts a field and its "..." button in one row. The button comes back through the reference,
    // so the member is already set when the look-ups are connected further down.
    const auto comBotao = [this](QWidget *campo, QToolButton *&botao, const char *nome) {
        auto *linha = new QHBoxLayout;
        linha->addWidget(campo);
        botao = forms::control<QToolButton>(Client, nome, ui::ControlKind::TSpeedButton);
        botao->setText(QStringLiteral("..."));
        linha->addWidget(botao);
        return linha;
    };
    form->addRow(QStringLiteral("Objeto Custo"), comBotao(DBEdit2 = edit("DBEdit2", "CODIGO_OBJETO_CUSTO"), b_ObjetoCusto, "b_ObjetoCusto"));
    lblDestino = forms::control<QLabel>(Client, "lblDestino", ui::ControlKind::None, QStringLiteral("Empenho"));
    // The ledger account of the commitment stands beside it, in the same row.
    QHBoxLayout *linhaConta = comBotao(DBEdit3 = edit("DBEdit3", "CODIGO_EMPENHO"), b_Empenho, "b_Empenho");
    lblContaContabil = forms::control<QLabel>(Client, "lblContaContabil", ui::ControlKind::None);
    linhaConta->addWidget(lblContaContabil);
    form->addRow(lblDestino, linhaConta);
    DBMemo1 = forms::control<ui::DBMemo>(Client, "DBMemo1", ui::ControlKind::None);
    DBMemo1->SetDataSource(m_detalhe->DS_Custo_Titulo_Pagar);
    DBMemo1->SetDataField(QStringLiteral("OBSERVACAO"));
    form->addRow(QStringLiteral("Observação"), DBMemo1);
    pnlHistorico = forms::control<QGroupBox>(Client, "pnlHistorico", ui::ControlKind::None, QStringLiteral("Histórico Contábil"));
    auto *historico = new QHBoxLayout(pnlHistorico);
    DBEdit4 = forms::control<ui::DBEdit>(pnlHistorico, "DBEdit4", ui::ControlKind::None);
    DBEdit4->SetDataSource(m_detalhe->DS_Custo_Titulo_Pagar);
    DBEdit4->SetDataField(QStringLiteral("CODIGO_HISTORICO"));
    historico->addWidget(DBEdit4);
    b_Historico = forms::control<QToolButton>(pnlHistorico, "b_Historico", ui::ControlKind::TSpeedButton);
    b_Historico->setText(QStringLiteral("..."));
    historico->addWidget(b_Historico);
    lblDescricaoHistorico = forms::control<QLabel>(pnlHistorico, "lblDescricaoHistorico", ui::ControlKind::None);
    historico->addWidget(lblDescricaoHistorico, 1);
    form->addRow(pnlHistorico);
    FirstTabField = DBEdit1;
    DBEdit3->OnExit = [this](QObject *) { DBEdit3Exit(); };
    DBEdit2->OnExit = [this](QObject *) { DBEdit2Exit(); };
    DBEdit4->OnExit = [this](QObject *) { DBEdit4Exit(); };
    // Ties one look-up method to both the button's click and the search key of its edit. With
    // soHabilitado true the key does nothing while the button is disabled; with false the key
    // handler does not consult the button.
    const auto pesquisa = [this](QToolButton *botao, ui::DBEdit *campo, void (TF_Titulo_Pagar_Detalhe_Custo::*acao)(), bool soHabilitado) {
        connect(botao, &QToolButton::clicked, this, [this, acao] { forms::guarded([this, acao] { (this->*acao)(); }); });
        m_detalhe->instalaTeclaPesquisa(campo, [this, botao, acao, soHabilitado] {
            if (!soHabilitado || botao->isEnabled())
                (this->*acao)();
        });
    };
    pesquisa(b_Empenho, DBEdit3, &TF_Titulo_Pagar_Detalhe_Custo::b_EmpenhoClick, false);
    pesquisa(b_ObjetoCusto, DBEdit2, &TF_Titulo_Pagar_Detalhe_Custo::b_ObjetoCustoClick, true);
    pesquisa(b_Historico, DBEdit4, &TF_Titulo_Pagar_Detalhe_Custo::b_HistoricoClick, true);
}

// Gives a null QVariant when the detail window has no title dataset, so callers pass a null
// company on instead of dereferencing a null pointer.
QVariant TF_Titulo_Pagar_Detalhe_Custo::empresaTitulo() const
{
    return m_detalhe->MainTable ? m_detalhe->MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value() : QVariant();
}

// Sets the window up for the current line: base behaviour first, then the setting, the locks, the
// labels and last the closed-invoice lock. MainTable must already be assigned, as it is
// dereferenced without a test.
void TF_Titulo_Pagar_Detalhe_Custo::FormShow()
{
    TF_DetailGrid2::FormShow();
    B_Grava->setEnabled(true);
    B_Novo->setEnabled(true);
    // A missing setting counts as 0. Only the value 1 makes unificado() true; a 2, for example,
    // would still follow the commitment rules.
    const QVariant unificado = LeConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO"));
    plano_contas_unificado = unificado.isNull() ? 0 : unificado.toInt();
    dataset::Query &linha = *MainTable;
    // A line whose ORIGEM is "A" has its commitment and cost object locked, while its value,
    // history code and note are left as they were.
    const bool automatica = linha.FieldByName(QStringLiteral("ORIGEM")).AsString() == QLatin1String("A");
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit2, DBEdit3, b_ObjetoCusto, b_Empenho})
        w->setEnabled(!automatica);
    // A line being inserted has nothing to look up yet, so the label is just emptied. For an
    // existing line DBEdit2Exit fills it; that handler can call Abort on a refused cost object,
    // hence the guarded call. On an "A" line the edit is already disabled, so the check is skipped
    // and only the label is refreshed.
    if (linha.State() == dataset::dsInsert)
        lblContaContabil->clear();
    else
        forms::guarded([this] { DBEdit2Exit(); });
    lblDescricaoHistorico->setText(DescricaoHistorico(linha.connection(), linha.FieldByName(QStringLiteral("CODIGO_HISTORICO")).Value()));
    pnlHistorico->setVisible(VisualizaHistoricoTituloPagar(linha.connection()));
    // verifica_conta_contabil calls Edit() on a line in any other state, so the dsEdit test keeps
    // this step from starting an edit by itself.
    if (linha.State() == dataset::dsEdit && this->unificado())
        verifica_conta_contabil(linha.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
    lblDestino->setText(this->unificado() ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    lblContaContabil->setVisible(!this->unificado());
    // The two labels are a snapshot taken when the window is shown; typing a new value does not
    // change them. With no open totals row they keep their present text.
    const dataset::DataSet *totais = m_detalhe->DS_Total_Custo->DataSet();
    if (totais && totais->Active() && !totais->IsEmpty()) {
        lblDistribuido->setText(FormataValorRateio(totais->FieldByName(QStringLiteral("VALOR_DISTRIBUIDO")).AsFloat()));
        lblADistribuir->setText(FormataValorRateio(totais->FieldByName(QStringLiteral("A_DISTRIBUIR")).AsFloat()));
    }
    // Has to stay last: it switches off again what the steps above enabled, including B_Novo and
    // B_Grava.
    if (m_detalhe->v_nota_entrada_fechado) {
        for (QWidget *w : std::initializer_list<QWidget *>{DBEdit1, DBEdit2, DBEdit3, b_ObjetoCusto, b_Empenho, DBEdit4, b_Historico, B_Novo, B_Grava})
            w->setEnabled(false);
    }
}

void TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(const QVariant &codigoEmpenho)
{
    dataset::Query &linha = *MainTable;
    const ContaContabil conta = LeContaContabil(linha.connection(), codigoEmpenho, empresaTitulo());
    // The cases below write to the line's fields, so it must be in edit or insert first. The edit
    // starts even when the outcome is Libera, which changes no field.
    if (linha.State() != dataset::dsEdit && linha.State() != dataset::dsInsert)
        linha.Edit();
    switch (DecideObjetoCusto(conta)) {
    case ObjetoCustoDaConta::Preenche:
        linha.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).SetValue(conta.codigoObjetoCusto);
        linha.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).SetValue(conta.descricaoObjetoCusto);
        // Read-only, not disabled: the user cannot type, yet isEnabled() stays true and
        // DBEdit2Exit still checks the code.
        DBEdit2->SetReadOnly(true);
        break;
    case ObjetoCustoDaConta::Libera:
        // An "A" line is not unlocked here. The cost object already in the line is kept in either
        // case.
        if (linha.FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("A"))
            DBEdit2->SetReadOnly(false);
        break;
    case ObjetoCustoDaConta::Limpa:
        // Code and description are cleared together, so no description is left standing without
        // its code.
        linha.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Clear();
        linha.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).Clear();
        DBEdit2->SetReadOnly(true);
        break;
    }
}

// A disabled or empty edit passes without a check, so the user can leave the field blank;
// B_GravaClick is where a blank is refused.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit()
{
    if (!DBEdit3->isEnabled() || DBEdit3->text().isEmpty() || !MainTable)
        return;
    const QVariant codigo = MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
    if (unificado())
        verifica_conta_contabil(codigo);
    // Abort ends the handler before the description is written, and the focus goes back to the
    // edit so that the code can be corrected.
    if (!DestinoPermitido(MainTable->connection(), unificado(), codigo, empresaTitulo())) {
        core::MessageDlg(MensagemDestinoRecusado(unificado()), core::mtWarning, core::mbOK);
        DBEdit3->setFocus();
        core::Abort();
    }
    MainTable->FieldByName(QStringLiteral("DESCRICAO_EMPENHO")).SetValue(DescricaoEmpenho(MainTable->connection(), codigo));
}

// Checks the code only when the edit is enabled and filled, but refreshes the account label in
// either case. That lets FormShow use it to fill the label of a locked line.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit()
{
    if (!MainTable)
        return;
    const QVariant empenho = MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
    const QVariant objeto = MainTable->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value();
    if (DBEdit2->isEnabled() && !DBEdit2->text().isEmpty()) {
        if (unificado())
            verifica_conta_contabil(empenho);
        if (!ObjetoCustoPermitido(MainTable->connection(), unificado(), objeto, empenho, empresaTitulo())) {
            core::MessageDlg(MensagemObjetoCustoRecusado(unificado()), core::mtWarning, core::mbOK);
            DBEdit2->setFocus();
            core::Abort();
        }
        MainTable->FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO"))
            .SetValue(BuscaValorCampo(QStringLiteral("KORVA_GER.OBJETO_CUSTO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_OBJETO_CUSTO"),
                                      QString(), objeto));
    }
    lblContaContabil->setText(RotuloContaContabil(MainTable->connection(), empenho, empresaTitulo(), objeto));
}

// The line is put in edit only after a choice has come back, so cancelling the search leaves both
// its state and its values untouched.
bool TF_Titulo_Pagar_Detalhe_Custo::escolheEmCampo(const DefinicaoPesquisa &definicao, const char *coluna)
{
    const QVariant escolhido = m_detalhe->escolhe(definicao);
    if (escolhido.isNull() || !MainTable)
        return false;
    if (MainTable->State() != dataset::dsEdit && MainTable->State() != dataset::dsInsert)
        MainTable->Edit();
    MainTable->FieldByName(QString::fromLatin1(coluna)).SetValue(escolhido);
    return true;
}

// Setting the field from code does not count as leaving the edit, so DBEdit3Exit is called
// explicitly to check the chosen commitment and store its description.
void TF_Titulo_Pagar_Detalhe_Custo::b_EmpenhoClick()
{
    DBEdit3->setFocus();
    if (escolheEmCampo(PesquisaDestino(unificado(), empresaTitulo()), "CODIGO_EMPENHO"))
        DBEdit3Exit();
}

void TF_Titulo_Pagar_Detalhe_Custo::b_ObjetoCustoClick()
{
    if (!MainTable)
        return;
    DBEdit2->setFocus();
    const QVariant empenho = MainTable->FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
    // The account's rule is applied before the search opens, so the cost object may already be
    // filled or cleared when the user gets to choose.
    if (unificado())
        verifica_conta_contabil(empenho);
    if (escolheEmCampo(PesquisaObjetoCusto(MainTable->connection(), unificado(), empenho, empresaTitulo()), "CODIGO_OBJETO_CUSTO"))
        DBEdit2Exit();
}

void TF_Titulo_Pagar_Detalhe_Custo::b_HistoricoClick()
{
    if (!MainTable)
        return;
    DBEdit4->setFocus();
    if (!escolheEmCampo(PesquisaHistoricoContabil(), "CODIGO_HISTORICO"))
        return;
    // The search returns the history code alone; the line also keeps the record's ID, which is
    // looked up here by that code.
    MainTable->FieldByName(QStringLiteral("ID_HISTORICO"))
        .SetValue(BuscaValorCampo(QStringLiteral("KORVA_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"), QStringLiteral("Codigo_Historico"), QString(),
                                  MainTable->FieldByName(QStringLiteral("CODIGO_HISTORICO")).Value()));
    DBEdit4Exit();
}

// The label follows the code in any state, while the description field is written only when the
// line is in edit or insert. An unknown code is not refused here.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4Exit()
{
    if (!MainTable)
        return;
    const QString descricao = DescricaoHistorico(MainTable->connection(), MainTable->FieldByName(QStringLiteral("CODIGO_HISTORICO")).Value());
    if (MainTable->State() == dataset::dsEdit || MainTable->State() == dataset::dsInsert)
        MainTable->FieldByName(QStringLiteral("DESCRICAO_HISTORICO")).SetValue(descricao);
    lblDescricaoHistorico->setText(descricao);
}

// The base decides first whether the window may close. If it refuses, or the title is no longer
// open, the totals are left alone.
void TF_Titulo_Pagar_Detalhe_Custo::closeEvent(QCloseEvent *event)
{
    TF_DetailGrid2::closeEvent(event);
    if (!event->isAccepted() || !m_detalhe->MainTable || !m_detalhe->MainTable->Active())
        return;
    forms::guarded([this] {
        dataset::Query *totais = m_detalhe->Q_Total_Custo;
        // A query takes a new parameter value only when it is run again, so it is closed, given
        // the title's key and reopened.
        totais->Close();
        totais->ParamByName(QStringLiteral("K")).SetValue(m_detalhe->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
        totais->Open();
    });
}

// Tests only that a commitment is present; blanks alone count as empty. Whether the code is
// permitted is decided in DBEdit3Exit. Abort keeps the base save from running.
void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick()
{
    if (DBEdit3->text().trimmed().isEmpty()) {
        core::MessageDlg(QStringLiteral("Cadastre um empenho válido!"), core::mtInformation, core::mbOK);
        DBEdit3->setFocus();
        core::Abort();
    }
    TF_DetailGrid2::B_GravaClick();
}

} // namespace korva::payables
