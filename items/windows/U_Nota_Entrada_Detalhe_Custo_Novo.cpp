/*
 * Edits one cost line of an invoice, checking the budget item, cost object and ledger account as
 * the focus leaves each edit. `abre` gets the invoice from the m_leNota callback, opens the query
 * and hands it to the base class; FormShow then reads the settings that the look-ups and exits
 * depend on. With plano_contas_unificado set, the account is derived from the budget item by
 * verifica_conta_contabil; otherwise it has its own edit and contaPadrao proposes a value.
 * old_conta and new_conta, taken on entering and leaving DBEdit2, tell whether the budget item
 * changed.
 */
#include "items/windows/U_Nota_Entrada_Detalhe_Custo_Novo.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "items/windows/LinhaEditada.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"
#include "platform/ui/DataControls.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::items {

using ui::ControlKind;

namespace {
// Null reads as 0, so a line without a budget item can be compared with one that has a code; null
// and a stored 0 look the same.
double numeroCampo(const dataset::Field &f)
{
    return f.IsNull() ? 0.0 : f.AsFloat();
}
// Blanks and letter case are ignored, so " f " counts as locked. An empty situation is not locked.
bool situacaoTravada(const QString &situacao)
{
    const QString s = situacao.trimmed().toUpper();
    return s == QLatin1String("C") || s == QLatin1String("F") || s == QLatin1String("R");
}
} // namespace

TF_Nota_Entrada_Detalhe_Custo_Novo::TF_Nota_Entrada_Detalhe_Custo_Novo(std::function<NotaDialogo()> nota, QWidget *parent)
    : TF_DetailGrid2(parent), m_leNota(std::move(nota))
{
    setWindowTitle(QStringLiteral("Detalhes Distribuição Financeira"));
    Q_DistribuicaoCusto = new dataset::Query(this);
    Q_DistribuicaoCusto->setObjectName(QStringLiteral("Q_DistribuicaoCusto"));
    // A negative ID_LINHA returns all lines of the invoice, any other value just that line. MIN
    // keeps each account subquery to one value even if several accounts match, and the CAST is
    // there because the cost table holds the account code as text.
    Q_DistribuicaoCusto->SQL().SetText(QStringLiteral(
        "SELECT /*PRG# 7093*/ C.ID_NOTA_ENTRADA_CUSTO, C.SEQUENCIAL_NOTA_ENTRADA, C.VALOR, C.CODIGO_EMPENHO, E.DESCRICAO DESCRICAO_EMPENHO, "
        "C.CODIGO_OBJETO_CUSTO, O.DESCRICAO DESCRICAO_OBJETO_CUSTO, C.CODIGO_CONTA_CONTABIL, "
        "(SELECT MIN(CC.CONTA) FROM KORVA_FIS.CONTA_CONTABIL CC WHERE CAST(CC.CODIGO_CONTA_CONTABIL AS VARCHAR(30)) = C.CODIGO_CONTA_CONTABIL) CONTA, "
        "(SELECT MIN(CC.DESCRICAO) FROM KORVA_FIS.CONTA_CONTABIL CC WHERE CAST(CC.CODIGO_CONTA_CONTABIL AS VARCHAR(30)) = C.CODIGO_CONTA_CONTABIL) "
        "DESCRICAO_CONTA_CONTABIL FROM KORVA_MAT.NOTA_ENTRADA_CUSTO C "
        "LEFT JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO "
        "LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO "
        "WHERE C.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND (:ID_LINHA < 0 OR C.ID_NOTA_ENTRADA_CUSTO = :ID_LINHA)"));
    m_upd = new dataset::UpdateSQL(this);
    // Lines inserted here carry ORIGEM 'M'. The update below touches neither ORIGEM nor the
    // invoice key, and CONTA and the descriptions are for display, so no statement writes them.
    m_upd->InsertSQL().SetText(QStringLiteral("INSERT /*PRG# 7093*/ INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, "
                                              "CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, CODIGO_CONTA_CONTABIL, VALOR, ORIGEM) VALUES (:ID_NOTA_ENTRADA_CUSTO, "
                                              ":SEQUENCIAL_NOTA_ENTRADA, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, :CODIGO_CONTA_CONTABIL, :VALOR, 'M')"));
    m_upd->ModifySQL().SetText(QStringLiteral("UPDATE /*PRG# 7093*/ KORVA_MAT.NOTA_ENTRADA_CUSTO SET CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, "
                                              "CODIGO_EMPENHO = :CODIGO_EMPENHO, CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL, VALOR = :VALOR "
                                              "WHERE ID_NOTA_ENTRADA_CUSTO = :OLD_ID_NOTA_ENTRADA_CUSTO"));
    m_upd->DeleteSQL().SetText(
        QStringLiteral("DELETE /*PRG# 7093*/ FROM KORVA_MAT.NOTA_ENTRADA_CUSTO WHERE ID_NOTA_ENTRADA_CUSTO = :OLD_ID_NOTA_ENTRADA_CUSTO"));
    Q_DistribuicaoCusto->SetUpdateObject(m_upd);
    Q_DistribuicaoCusto->SetCachedUpdates(true);
    // Takes the invoice key from m_nota, which `abre` refreshes before it calls NovoRegistro.
    Q_DistribuicaoCusto->OnNewRecord = [this](dataset::DataSet &d) {
        d.FieldByName(QStringLiteral("ID_NOTA_ENTRADA_CUSTO")).SetValue(globals::ProximoSequencial(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA_CUSTO")));
        d.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(m_nota.sequencial);
    };
    DS_DistribuicaoCusto = new dataset::DataSource(Q_DistribuicaoCusto, this);

    // Builds an edit bound to the line; the read-only form shows a looked-up description and stays
    // out of the tab order.
    auto edit = [&](QWidget *pai, const char *name, const char *field, bool somenteLeitura = false) {
        auto *e = forms::control<ui::DBEdit>(pai, name, somenteLeitura ? ControlKind::None : ControlKind::TDBEdit);
        e->SetDataSource(DS_DistribuicaoCusto);
        e->SetDataField(QString::fromLatin1(field));
        if (somenteLeitura) {
            e->SetReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        return e;
    };
    auto *layout = new QVBoxLayout(Client);
    pnlValor = forms::control<QWidget>(Client, "pnlValor", ControlKind::TPanel);
    auto *valor = new QFormLayout(pnlValor);
    DBEdit1 = edit(pnlValor, "DBEdit1", "VALOR");
    LabelDistribuido = forms::control<QLabel>(pnlValor, "LabelDistribuido", ControlKind::TLabel);
    LabelADistribuir = forms::control<QLabel>(pnlValor, "LabelADistribuir", ControlKind::TLabel);
    DBEdit1->setFixedWidth(120);
    for (QLabel *l : {LabelDistribuido, LabelADistribuir}) {
        l->setMinimumWidth(100);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    forms::addField(valor, QStringLiteral("Valor"), DBEdit1);
    forms::addFieldRow(valor, {{QStringLiteral("Distribuído R$ "), LabelDistribuido}, {QStringLiteral("A Distribuir R$ "), LabelADistribuir}});
    layout->addWidget(pnlValor);
    GroupBox1 = forms::control<QGroupBox>(Client, "GroupBox1", ControlKind::TGroupBox);
    GroupBox1->setTitle(QStringLiteral("Destino"));
    auto *destino = new QFormLayout(GroupBox1);
    LabelEmpenho = forms::control<QLabel>(GroupBox1, "LabelEmpenho", ControlKind::TLabel);
    LabelEmpenho->setText(QStringLiteral("Empenho"));
    DBEdit2 = edit(GroupBox1, "DBEdit2", "CODIGO_EMPENHO");
    b_empenho = forms::control<QToolButton>(GroupBox1, "b_empenho", ControlKind::TSpeedButton);
    DBEdit2->SetLookupButton(static_cast<QToolButton *>(b_empenho));
    DBText2 = edit(GroupBox1, "DBText2", "DESCRICAO_EMPENHO", true);
    // The caption's text follows the chart of accounts (FormShow); it stays the edit's buddy.
    LabelEmpenho->setBuddy(DBEdit2);
    DBEdit2->setFixedWidth(110);
    DBText2->setMinimumWidth(300);
    destino->addRow(LabelEmpenho, forms::lookupRow(DBEdit2, static_cast<QToolButton *>(b_empenho), DBText2));
    DBEdit3 = edit(GroupBox1, "DBEdit3", "CODIGO_OBJETO_CUSTO");
    b_objeto = forms::control<QToolButton>(GroupBox1, "b_objeto", ControlKind::TSpeedButton);
    DBEdit3->SetLookupButton(static_cast<QToolButton *>(b_objeto));
    DBText3 = edit(GroupBox1, "DBText3", "DESCRICAO_OBJETO_CUSTO", true);
    DBEdit3->setFixedWidth(110);
    forms::addLookupField(destino, QStringLiteral("Objeto Custo"), DBEdit3, static_cast<QToolButton *>(b_objeto), DBText3);
    pnlConta = forms::control<QWidget>(GroupBox1, "pnlConta", ControlKind::TPanel);
    auto *conta = new QFormLayout(pnlConta);
    DBEdit4 = edit(pnlConta, "DBEdit4", "CONTA");
    DBText4 = edit(pnlConta, "DBText4", "DESCRICAO_CONTA_CONTABIL", true);
    b_conta = forms::control<QToolButton>(pnlConta, "b_conta", ControlKind::TSpeedButton);
    DBEdit4->SetLookupButton(static_cast<QToolButton *>(b_conta));
    conta->setContentsMargins(0, 0, 0, 0);
    DBEdit4->setFixedWidth(110);
    forms::addLookupField(conta, QStringLiteral("Conta Contábil"), DBEdit4, static_cast<QToolButton *>(b_conta), DBText4);
    destino->addRow(pnlConta);
    layout->addWidget(GroupBox1);
    FirstTabField = DBEdit1;
    DBEdit2->OnExit = [this](QObject *) { DBEdit2Exit(); };
    DBEdit3->OnExit = [this](QObject *) { DBEdit3Exit(); };
    DBEdit4->OnExit = [this](QObject *) { DBEdit4Exit(); };
    // The entry into DBEdit2 is seen through eventFilter; without it old_conta would keep the
    // value FormShow gave it, and later changes would be measured against the wrong code.
    DBEdit2->installEventFilter(this);
    // The buttons are declared as QWidget, and the casts hold because each was created above as a
    // QToolButton. `acao = acao` makes a copy, since a structured binding may not be captured
    // directly by a lambda before C++20.
    for (auto [botao, acao] : {std::pair{b_empenho, &TF_Nota_Entrada_Detalhe_Custo_Novo::b_empenhoClick},
                               {b_objeto, &TF_Nota_Entrada_Detalhe_Custo_Novo::b_objetoClick},
                               {b_conta, &TF_Nota_Entrada_Detalhe_Custo_Novo::b_contaClick}})
        connect(static_cast<QToolButton *>(botao), &QToolButton::clicked, this, [this, acao = acao] { forms::guarded([this, acao] { (this->*acao)(); }); });
}

// The search gets the same plan flag, company and reference that DBEdit2Exit later passes to
// empenhoValido, so change both together. The exit runs as the follow-up, giving a picked code the
// same check as a typed one.
void TF_Nota_Entrada_Detalhe_Custo_Novo::b_empenhoClick()
{
    dataset::Query &q = *Q_DistribuicaoCusto;
    internal::pesquisaCampo(this, DBEdit2, q, "CODIGO_EMPENHO",
                            pesquisaEmpenho(q.connection().user(), plano_contas_unificado, m_nota.codigoEmpresa, referencia), forms::pgWordSearch,
                            [this] { DBEdit2Exit(); });
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_objetoClick()
{
    dataset::Query &q = *Q_DistribuicaoCusto;
    const QVariant empenho = q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
    // Refreshes Q_ContaContabil for the current budget item before it is passed to the search
    // below; otherwise the list could follow the account of an earlier item. The classic plan
    // passes an empty account instead.
    if (plano_contas_unificado)
        verifica_conta_contabil(empenho);
    internal::pesquisaCampo(this, DBEdit3, q, "CODIGO_OBJETO_CUSTO",
                            pesquisaObjetoCusto(q.connection().user(), plano_contas_unificado, empenho, m_nota.codigoEmpresa,
                                                plano_contas_unificado ? Q_ContaContabil : ContaDoEmpenho{}),
                            forms::pgWordSearch, [this] { DBEdit3Exit(); });
}

// Used with the classic plan, since FormShow hides the account panel under the unified one. The
// search depends on the company and the reference, not on the chosen budget item.
void TF_Nota_Entrada_Detalhe_Custo_Novo::b_contaClick()
{
    internal::pesquisaCampo(this, DBEdit4, *Q_DistribuicaoCusto, "CONTA", pesquisaContaContabil(m_nota.codigoEmpresa, referencia), forms::pgWordSearch,
                            [this] { DBEdit4Exit(); }, 3);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::abre(std::optional<double> id)
{
    m_nota = m_leNota ? m_leNota() : NotaDialogo{};
    dataset::Query &q = *Q_DistribuicaoCusto;
    q.Close();
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(m_nota.sequencial);
    q.ParamByName(QStringLiteral("ID_LINHA")).SetValue(id ? *id : -1.0);
    q.Open();
    if (!id) {
        NovoRegistro(q);
        return;
    }
    // The filter uses both keys, so a line that belongs to another invoice is reported as not
    // found too.
    if (q.IsEmpty())
        throw core::Exception(QStringLiteral("Distribuição financeira não encontrada."));
    // Cleared before AlteraRegistro so that the exits stay idle while the line loads; the next
    // FormShow puts the focus on the value and sets the flag again.
    vchecaFormShow = false;
    AlteraRegistro(q);
}

// The totals are read by invoice over the connection, because the open query may hold a single
// line and could not give the sum. FormShow is the only caller, so the labels do not follow a
// value while it is being typed.
void TF_Nota_Entrada_Detalhe_Custo_Novo::atualizaTotais()
{
    // The detail window's totals: the invoice's amount to distribute (its credited ICMS on an ICMS transfer).
    const TotalCusto total = LeTotalCusto(Q_DistribuicaoCusto->connection(), m_nota.sequencial);
    LabelDistribuido->setText(formats::FormatFloat(forms::FormatMoney, total.valorDistribuido));
    LabelADistribuir->setText(formats::FormatFloat(forms::FormatMoney, total.aDistribuir));
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::FormShow()
{
    dataset::Query &q = *Q_DistribuicaoCusto;
    // Both start equal, so on an edited line mudou() is false until the budget item really
    // changes. This has to come before verifica_conta_contabil is called below.
    new_conta = old_conta = numeroCampo(q.FieldByName(QStringLiteral("CODIGO_EMPENHO")));
    const bool travada = situacaoTravada(m_nota.situacao);
    // Undoes what an earlier show may have disabled. The children are enabled one by one because
    // in Qt a widget disabled on its own stays disabled when its parent is enabled again.
    if (!travada)
        for (QWidget *pai : std::initializer_list<QWidget *>{pnlValor, GroupBox1}) {
            pai->setEnabled(true);
            for (QWidget *w : pai->findChildren<QWidget *>())
                w->setEnabled(true);
        }
    // The focus moves before the flag is set, so an exit caused by this move is ignored.
    if (!vchecaFormShow) {
        DBEdit1->setFocus();
        vchecaFormShow = true;
    }
    TF_DetailGrid2::FormShow();
    plano_contas_unificado = globals::LeConfiguracao(QStringLiteral("plano_contas_unificado")).toInt() == 1;
    referencia = referenciaDaNota(q.connection(), m_nota.sequencial);
    // Loads the account of a stored line into Q_ContaContabil. Since mudou() is still false here,
    // the stored account fields are not overwritten.
    if (q.State() == dataset::dsEdit && plano_contas_unificado)
        verifica_conta_contabil(q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value());
    // Under the unified plan the first edit plays the part of the account, so its caption changes
    // and the separate account panel is hidden.
    LabelEmpenho->setText(plano_contas_unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    pnlConta->setVisible(!plano_contas_unificado);
    // Narrower than situacaoTravada: only F disables the panels and the two buttons. The buttons
    // are set in both cases, so they come back when the next invoice is not closed.
    const bool fechada = m_nota.situacao.trimmed().toUpper() == QLatin1String("F");
    if (fechada) {
        pnlValor->setEnabled(false);
        GroupBox1->setEnabled(false);
    }
    B_Novo->setEnabled(!fechada);
    B_Grava->setEnabled(!fechada);
    atualizaTotais();
}

// An insert always counts as changed, an edit only when the code differs. With old_conta 120,
// leaving the edit at 120 gives false and leaving it at 135 gives true.
bool TF_Nota_Entrada_Detalhe_Custo_Novo::mudou() const
{
    const auto estado = Q_DistribuicaoCusto->State();
    return estado == dataset::dsInsert || (estado == dataset::dsEdit && new_conta != old_conta);
}

// Looks up the budget item's account and, if the item changed, copies it into the line.
// Q_ContaContabil is refreshed even for a locked invoice, because the cost-object search and check
// use it; the early return comes after that and protects just the record.
void TF_Nota_Entrada_Detalhe_Custo_Novo::verifica_conta_contabil(const QVariant &codigo_empenho)
{
    dataset::Query &q = *Q_DistribuicaoCusto;
    Q_ContaContabil = contaDoEmpenho(q.connection(), codigo_empenho, m_nota.codigoEmpresa);
    const ContaDoEmpenho &conta = Q_ContaContabil;
    if (situacaoTravada(m_nota.situacao))
        return;
    const bool alterou = mudou();
    if (alterou) {
        // The budget item's code itself becomes the account number: code 4110 puts "4110" in
        // CONTA. An account that was not found clears CODIGO_CONTA_CONTABIL, so the line does not
        // keep the code of the previous item.
        q.FieldByName(QStringLiteral("CONTA")).SetValue(codigo_empenho.isNull() ? QVariant() : QVariant(codigo_empenho.toString()));
        q.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).SetValue(conta.encontrada ? conta.codigoContaContabil.toString() : QVariant());
    }
    // Runs whether or not the item changed; `alterou` tells the helper which case it has.
    internal::aplicaObjetoCustoConta(q, conta, DBEdit3, b_objeto, alterou);
}

// The event is passed on to the base class after the handler, so the edit still receives its focus
// normally.
bool TF_Nota_Entrada_Detalhe_Custo_Novo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBEdit2 && event->type() == QEvent::FocusIn)
        DBEdit2Enter();
    return TF_DetailGrid2::eventFilter(watched, event);
}

// Each entry sets a new point of comparison: going from 120 to 135 is a change, but entering again
// and leaving at 135 is not.
void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit2Enter()
{
    old_conta = numeroCampo(Q_DistribuicaoCusto->FieldByName(QStringLiteral("CODIGO_EMPENHO")));
}

// Proposes the account for the current budget item and cost object, replacing one already typed.
// If there is no default, the account stays as it is. Both DBEdit2Exit and DBEdit3Exit call this,
// since either field can alter the answer.
void TF_Nota_Entrada_Detalhe_Custo_Novo::contaPadrao()
{
    dataset::Query &q = *Q_DistribuicaoCusto;
    const QString conta = contaPadraoEmpenho(q.connection(), q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value(), m_nota.codigoEmpresa,
                                             q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value(), referencia);
    if (conta.isEmpty())
        return;
    q.FieldByName(QStringLiteral("CONTA")).SetValue(conta);
    // Setting CONTA fires no exit, so the check is called here; it also fills the account's code
    // and description.
    DBEdit4Exit();
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit2Exit()
{
    if (!vchecaFormShow)
        return;
    dataset::Query &q = *Q_DistribuicaoCusto;
    dataset::Field &empenho = q.FieldByName(QStringLiteral("CODIGO_EMPENHO"));
    // Taken before the blank test below, so a cleared budget item is recorded as 0 and mudou()
    // sees the change.
    new_conta = numeroCampo(empenho);
    if (DBEdit2->text().trimmed().isEmpty() || !DBEdit3->isEnabled())
        return;
    if (plano_contas_unificado)
        verifica_conta_contabil(empenho.Value());
    else
        contaPadrao();
    const auto descricao = empenhoValido(q.connection(), plano_contas_unificado, empenho.Value(), m_nota.codigoEmpresa, referencia);
    // recusaSaida must not return: the next statement dereferences `descricao`, which is empty
    // here. The same holds for the refusals in the other two exits.
    if (!descricao)
        internal::recusaSaida(DBEdit2, QString::fromUtf8(plano_contas_unificado ? kEmpenhoInvalidoUnificado : kEmpenhoInvalidoClassico));
    q.FieldByName(QStringLiteral("DESCRICAO_EMPENHO")).SetValue(*descricao);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit3Exit()
{
    if (!vchecaFormShow || DBEdit3->text().trimmed().isEmpty() || !DBEdit3->isEnabled())
        return;
    dataset::Query &q = *Q_DistribuicaoCusto;
    const QVariant empenho = q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
    // Brings Q_ContaContabil up to date, since the check below judges the cost object against that
    // account under the unified plan.
    if (plano_contas_unificado)
        verifica_conta_contabil(empenho);
    const auto objeto = objetoCustoValido(q.connection(), plano_contas_unificado, q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value(), empenho,
                                          m_nota.codigoEmpresa, plano_contas_unificado ? Q_ContaContabil : ContaDoEmpenho{});
    if (!objeto)
        internal::recusaSaida(DBEdit3, QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!"));
    // An object that exists but is not active gets its own message; an empty result above covers
    // both unknown and not permitted.
    if (!objeto->ativo)
        internal::recusaSaida(DBEdit3, QStringLiteral("Objeto de Custo não esta Ativo!!"));
    q.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).SetValue(objeto->descricao);
    // The default account also depends on the cost object, so it is worked out again once the
    // object is accepted.
    if (!plano_contas_unificado)
        contaPadrao();
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit4Exit()
{
    if (!vchecaFormShow)
        return;
    dataset::Query &q = *Q_DistribuicaoCusto;
    // Reads the field rather than the edit's text, because contaPadrao calls this right after it
    // sets the field. A blank account is accepted and leaves the stored code untouched.
    const QString numero = q.FieldByName(QStringLiteral("CONTA")).AsString();
    if (numero.trimmed().isEmpty())
        return;
    const auto conta = contaContabilAtiva(q.connection(), numero, m_nota.codigoEmpresa);
    if (!conta)
        internal::recusaSaida(DBEdit4, QStringLiteral("Conta contábil não cadastrada ou inativa!"));
    // This is the column that is saved, written as text to match the CAST in the query; CONTA
    // merely shows the account.
    q.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).SetValue(conta->codigo.toString());
    q.FieldByName(QStringLiteral("DESCRICAO_CONTA_CONTABIL")).SetValue(conta->descricao);
}

} // namespace korva::items
