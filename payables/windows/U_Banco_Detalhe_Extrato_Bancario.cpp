/*
 * Builds the dialog for one statement-history row and keeps its two history descriptions in step
 * with their codes. The controls are bound to the bank window's DS_HistConcBanco, so typing edits
 * that dataset's current row and this window keeps no copy of the values. Credit and debit share
 * one path: leaving a code edit runs saidaHistorico, which checks the code for its kind ('C' or
 * 'D') and writes the description. The look-up buttons run pesquisaHistorico, which writes the
 * chosen code and then runs that same exit. Both write through MainTable, and only while it is in
 * edit or insert.
 */
#include "payables/windows/U_Banco_Detalhe_Extrato_Bancario.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "payables/core/BancoCadastro.h"
#include "payables/core/Recusa.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QToolButton>

namespace korva::payables {

using namespace korva;

namespace {

// True while the row accepts field writes. A null dataset counts as not editing, so callers can
// pass MainTable without testing it first.
bool editando(const dataset::Query *q)
{
    return q && (q->State() == dataset::dsEdit || q->State() == dataset::dsInsert);
}

} // namespace

// Construction has two steps: the constructor parents the window to the bank window, then
// FormCreate builds the controls. The bank window's DS_HistConcBanco must already exist, because
// FormCreate binds the controls to it.
TF_Banco_Detalhe_Extrato_Bancario *TF_Banco_Detalhe_Extrato_Bancario::create(TF_Banco_Detalhe *banco)
{
    auto *w = new TF_Banco_Detalhe_Extrato_Bancario(banco);
    w->FormCreate();
    return w;
}

TF_Banco_Detalhe_Extrato_Bancario::TF_Banco_Detalhe_Extrato_Bancario(TF_Banco_Detalhe *banco) : TF_DetailGrid2(banco), m_banco(banco)
{
    setObjectName(QStringLiteral("F_Banco_Detalhe_Extrato_Bancario"));
}

void TF_Banco_Detalhe_Extrato_Bancario::FormCreate()
{
    setWindowTitle(QStringLiteral("Banco Extrato Bancário"));
    auto *form = new QFormLayout(Client);
    const auto edit = [this](const char *nome, const char *campo) {
        auto *e = forms::control<ui::DBEdit>(Client, nome, ui::ControlKind::None);
        e->SetDataSource(m_banco->DS_HistConcBanco);
        e->SetDataField(QString::fromLatin1(campo));
        return e;
    };
    form->addRow(QStringLiteral("Descrição"), edtDescricao = edit("edtDescricao", "HISTORICO_CORRESPONDENTE"));
    internal::digitacao(edtDescricao, internal::Digitacao::Maiusculas);
    // Builds one history row: code edit, "..." button and description side by side. The control
    // pointers come in by reference, so the same code fills either the credit or the debit
    // members.
    const auto historico = [&](const char *nomeEdit, const char *campo, const char *nomeDescricao, const char *campoDescricao, const char *nomeBotao,
                               ui::DBEdit *&codigo, ui::DBEdit *&descricao, QToolButton *&botao, const QString &rotulo) {
        auto *linha = new QHBoxLayout;
        linha->addWidget(codigo = edit(nomeEdit, campo));
        // Nine nines is the longest run of nines that fits the validator's int limits (2147483647
        // at most).
        codigo->setValidator(new QIntValidator(0, 999999999, codigo));
        botao = forms::control<QToolButton>(Client, nomeBotao, ui::ControlKind::TSpeedButton);
        botao->setText(QStringLiteral("..."));
        linha->addWidget(botao);
        linha->addWidget(descricao = edit(nomeDescricao, campoDescricao));
        // The description is derived from the code by saidaHistorico, so it is not open to typing.
        descricao->SetReadOnly(true);
        codigo->SetLookupButton(botao);
        form->addRow(rotulo, linha);
    };
    historico("edtHistCredito", "CODIGO_HISTORICO_BANCARIO", "edtDescCredito", "DESC_HIST_CRE", "btnPesquisaCredito", edtHistCredito, edtDescCredito,
              btnPesquisaCredito, QStringLiteral("Histórico Bancário Crédito"));
    historico("edtHistDebito", "CODIGO_HISTORICO_BANCARIO_DEB", "edtDescDebito", "DESC_HIST_DEB", "btnPesquisaDebito", edtHistDebito, edtDescDebito,
              btnPesquisaDebito, QStringLiteral("Histórico Bancário Débito"));
    cbAtualizaExtrato = forms::control<ui::DBCheckBox>(Client, "cbAtualizaExtrato", ui::ControlKind::None);
    cbAtualizaExtrato->setText(QStringLiteral("Atualiza Extrato"));
    cbAtualizaExtrato->SetDataSource(m_banco->DS_HistConcBanco);
    cbAtualizaExtrato->SetDataField(QStringLiteral("ATUALIZA_EXTRATO"));
    cbAtualizaExtrato->SetValueChecked(QStringLiteral("1"));
    cbAtualizaExtrato->SetValueUnchecked(QStringLiteral("0"));
    form->addRow(cbAtualizaExtrato);
    rgFormaBusca = forms::control<ui::DBRadioGroup>(Client, "rgFormaBusca", ui::ControlKind::None);
    rgFormaBusca->setTitle(QStringLiteral("Forma Busca"));
    rgFormaBusca->SetItems({QStringLiteral("Texto Exato"), QStringLiteral("Texto Iniciado Por")});
    // Values pair with the items by position: choosing "Texto Iniciado Por", the second item,
    // stores "1".
    rgFormaBusca->SetValues({QStringLiteral("0"), QStringLiteral("1")});
    rgFormaBusca->SetDataSource(m_banco->DS_HistConcBanco);
    rgFormaBusca->SetDataField(QStringLiteral("FORMA_BUSCA_HIST_BANCARIO"));
    form->addRow(rgFormaBusca);
    FirstTabField = edtDescricao;
    edtHistCredito->OnExit = [this](QObject *) { edtHistCreditoExit(); };
    edtHistDebito->OnExit = [this](QObject *) { edtHistDebitoExit(); };
    connect(btnPesquisaCredito, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnPesquisaCreditoClick(); }); });
    connect(btnPesquisaDebito, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnPesquisaDebitoClick(); }); });
}

void TF_Banco_Detalhe_Extrato_Bancario::FormShow()
{
    TF_DetailGrid2::FormShow();
    edtDescricao->setFocus();
}

// The focus is set after the base handler has run, so a new row starts at the description whatever
// the base did with the focus.
void TF_Banco_Detalhe_Extrato_Bancario::B_NovoClick()
{
    TF_DetailGrid2::B_NovoClick();
    edtDescricao->setFocus();
}

// Common exit of both code edits. For the credit side with 12 typed, the value of
// CODIGO_HISTORICO_BANCARIO is checked as kind 'C', and if it is valid its description goes into
// DESC_HIST_CRE. Outside edit or insert it does nothing, so merely tabbing through a row being
// browsed neither checks nor changes it.
void TF_Banco_Detalhe_Extrato_Bancario::saidaHistorico(ui::DBEdit *edit, QChar tipo, const char *campoCodigo, const char *campoDescricao)
{
    if (!editando(MainTable))
        return;
    dataset::Field &descricao = MainTable->FieldByName(QString::fromLatin1(campoDescricao));
    // Emptiness is judged by the text on screen, while the check below takes the code from the
    // field. An emptied code clears the description without a look-up, so no description of an
    // earlier code stays behind.
    if (edit->text().trimmed().isEmpty()) {
        descricao.Clear();
        return;
    }
    const HistoricoBancario h = VerificaHistoricoBancario(MainTable->connection(), MainTable->FieldByName(QString::fromLatin1(campoCodigo)).Value(), tipo);
    if (!h.valido)
        internal::recusa(h.recusa, core::mtInformation, [edit] { edit->setFocus(); });
    descricao.SetValue(h.descricao);
}

void TF_Banco_Detalhe_Extrato_Bancario::edtHistCreditoExit()
{
    saidaHistorico(edtHistCredito, QLatin1Char('C'), "CODIGO_HISTORICO_BANCARIO", "DESC_HIST_CRE");
}

void TF_Banco_Detalhe_Extrato_Bancario::edtHistDebitoExit()
{
    saidaHistorico(edtHistDebito, QLatin1Char('D'), "CODIGO_HISTORICO_BANCARIO_DEB", "DESC_HIST_DEB");
}

// Common look-up of both sides. The kind given to the search is the one the exit checks, so the
// code field, kind and exit handler passed in must belong to the same side.
void TF_Banco_Detalhe_Extrato_Bancario::pesquisaHistorico(ui::DBEdit *edit, QChar tipo, const char *campoCodigo,
                                                          void (TF_Banco_Detalhe_Extrato_Bancario::*saida)())
{
    edit->setFocus();
    const QVariant escolhido = escolhePesquisa(this, abrePesquisa, PesquisaHistoricoBancario(tipo));
    // A cancelled look-up returns Null and leaves the row as it was. A choice made while the row
    // is not being edited is dropped.
    if (escolhido.isNull() || !editando(MainTable))
        return;
    // The code is written to the field and the exit is then called directly, since choosing a
    // value does not itself leave the edit. The exit tests the edit's text for emptiness, so the
    // bound edit must show the new code by then.
    MainTable->FieldByName(QString::fromLatin1(campoCodigo)).SetValue(escolhido);
    (this->*saida)();
}

void TF_Banco_Detalhe_Extrato_Bancario::btnPesquisaCreditoClick()
{
    pesquisaHistorico(edtHistCredito, QLatin1Char('C'), "CODIGO_HISTORICO_BANCARIO", &TF_Banco_Detalhe_Extrato_Bancario::edtHistCreditoExit);
}

void TF_Banco_Detalhe_Extrato_Bancario::btnPesquisaDebitoClick()
{
    pesquisaHistorico(edtHistDebito, QLatin1Char('D'), "CODIGO_HISTORICO_BANCARIO_DEB", &TF_Banco_Detalhe_Extrato_Bancario::edtHistDebitoExit);
}

} // namespace korva::payables
