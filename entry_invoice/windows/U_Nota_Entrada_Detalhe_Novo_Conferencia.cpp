// The detail window's "Conferência" tab: the invoice's divergences, those handed to the purchase-divergence
// console and those it resolved, the physical-reception comparison, discharging divergences (directly with
// a justification or through the approval workflow), reopening them, the lock the workflow puts on the
// window, sending the invoice for analysis, the payment protocol and the item selection buttons. The rules
// and statements are the core's (ConferenciaNota.h); this file reads the controls and shows the answers.
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"

#include "edoc/core/EdocComponentes.h"
#include "entry_invoice/core/ConferenciaNota.h"
#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "entry_invoice/windows/RelatorioProtocolo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo_Internal.h"
#include "forms/dialogs/U_Login_Confirmacao.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/reports/U_Preview.h"
#include "globals/U_KORVA.h"
#include "items/windows/U_Consulta_Divergencia_Baixar.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

using namespace korva::core;
using namespace korva::globals;
using namespace korva::entry_invoice::internal;

namespace korva::entry_invoice {

namespace {

// A control locked by the workflow takes the menu colour; unlocked, the window's.
void corDeMenu(QWidget *w, bool menu)
{
    // An empty QPalette clears the widget's own colours, so it goes back to inheriting them from
    // its parent or the application. That undoes an earlier locked colour without having to
    // remember it.
    if (!menu) {
        w->setPalette(QPalette());
        return;
    }
    // Starting from the widget's current palette keeps its other roles. Only Base, the background
    // of text entry controls, takes the button colour.
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    w->setPalette(p);
}

// Tested before q.Edit() wherever the invoice may already be open for editing or be a new record,
// so that a running edit or insert is not started again.
bool editando(const dataset::Query &q)
{
    return q.State() == dataset::dsEdit || q.State() == dataset::dsInsert;
}

// The divergence grids: a mandatory divergence in red.
void corDivergencia(ui::DBGrid *g)
{
    // The row and column arguments are ignored: the colour comes from TIPO in the record the
    // grid's dataset stands on when the callback runs. "O" gives red, any other value black.
    g->OnCellColor = [g](int, int, dataset::Field *, ui::CellStyle &s) {
        s.foreground = texto(*g->DataSet(), "TIPO") == QLatin1String("O") ? QColor(Qt::red) : QColor(Qt::black);
    };
}

} // namespace

// --- Building ----------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::montaAbaConferencia()
{
    // Turns a member method into a slot that runs through forms::guarded. The handlers leave by
    // Abort(), which does not return to them, and Qt does not support exceptions passing out of a
    // slot, so new handlers of this tab should be connected through it too.
    auto guard = [this](void (TF_Nota_Entrada_Detalhe_Novo::*f)()) { return [this, f] { forms::guarded([this, f] { (this->*f)(); }); }; };
    b_baixar->setText(QStringLiteral("&Baixar Divergências da Nota"));
    b_reabrir->setText(QStringLiteral("Rea&brir Divergências da Nota"));
    // The justification of a write-off, direct or through the workflow: its own dialog, which refuses an
    // empty text and keeps at most 250 characters.
    pedeJustificativa = [this]() -> std::optional<QString> {
        items::TF_Consulta_Divergencia_Baixar dialogo(this);
        // A cancelled dialog gives nullopt, which is not the same as a text: both discharge paths
        // take it as "nothing to do" and leave the invoice's fields alone.
        if (dialogo.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialogo.Memo1->toPlainText();
    };

    auto *aba = new QVBoxLayout(TabSheetConferencia);
    pgcConferencia = forms::control<QTabWidget>(TabSheetConferencia, "pgcConferencia", ControlKind::TPageControl);
    aba->addWidget(pgcConferencia);
    auto pagina = [&](const char *nome, const char *legenda) {
        auto *w = forms::control<QWidget>(pgcConferencia, nome, ControlKind::TTabSheet);
        pgcConferencia->addTab(w, QString::fromUtf8(legenda));
        return w;
    };
    tbsDivergenciaNota = pagina("tbsDivergenciaNota", "Divergências Nota");
    tbsDivergenciaCompra = pagina("tbsDivergenciaCompra", "Divergências Ordem Compra x Nota");
    tbsDivergenciaResolvida = pagina("tbsDivergenciaResolvida", "Divergências Resolvidas pelo Console");

    Q_Compra = consultaDe(this, "Q_Compra", SQLDivergenciasNota());
    Q_DivergenciaCompra = consultaDe(this, "Q_DivergenciaCompra", SQLDivergenciasCompra());
    Q_ItensOcorencias = consultaDe(this, "Q_ItensOcorencias", SQLItensOcorrencias());
    // Only the presence of a row counts here: b_baixarClick opens the query for the invoice and
    // turns a non-empty result into the physical-reception fact of the discharge rules.
    Q_Divergencias = consultaDe(this, "Q_Divergencias",
                                         QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA "
                                                        "WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND TIPO_DIVERGENCIA = 'RF'"));
    qryWorkflow = consultaDe(this, "qryWorkflow", SQLWorkflow());
    Q_Protocolo = consultaDe(this, "Q_Protocolo", SQLProtocolo());

    // "Divergências Nota": the divergences, the discharge data or the workflow, the physical reception.
    auto *notaLayout = new QVBoxLayout(tbsDivergenciaNota);
    view_Conferencia = gradeSobre(tbsDivergenciaNota, "view_Conferencia", Q_Compra,
                                        {{"OCORRENCIA", "Ocorrência"}, {"VALOR_A", "Valor A"}, {"VALOR_B", "Valor B"}, {"TIPO", "Tipo"}});
    corDivergencia(view_Conferencia);
    notaLayout->addWidget(view_Conferencia, 1);
    // The three discharge edits borrow the data source of DBEdit1, so they follow the same invoice
    // record as the rest of the window. DBEdit1 must already have its data source when this method
    // runs.
    dataset::DataSource *fonteNota = DBEdit1->DataSource();
    pnlBaixaDivergencia = linhaDe(tbsDivergenciaNota, "pnlBaixaDivergencia", "Baixa",
                                  {editDe(tbsDivergenciaNota, "DBEditDataBaixa", "DATA_BAIXA_DIVERGENCIA", fonteNota, true),
                                   editDe(tbsDivergenciaNota, "DBEditUsuarioBaixa", "USUARIO_BAIXA_DIVERGENCIA", fonteNota, true),
                                   editDe(tbsDivergenciaNota, "DBEditJustificativaBaixa", "JUSTIFICATIVA_BAIXA_DIVERGEN", fonteNota, true)});
    notaLayout->addWidget(pnlBaixaDivergencia);
    pnlWorkflow = forms::control<QWidget>(tbsDivergenciaNota, "pnlWorkflow", ControlKind::TPanel);
    auto *workflow = new QVBoxLayout(pnlWorkflow);
    view_Workflow = gradeSobre(pnlWorkflow, "view_Workflow", qryWorkflow,
                                     {{"DATA", "Data"}, {"USUARIO", "Usuário"}, {"SITUACAO", "Situação"}, {"JUSTIFICATIVA", "Justificativa"}});
    workflow->addWidget(view_Workflow);
    notaLayout->addWidget(pnlWorkflow);
    // This panel and pnlBaixaDivergencia are alternatives. The direct one shows at first, and
    // verificaWorkflow swaps them once the company's form of discharge is known.
    pnlWorkflow->setVisible(false);

    montaRecepcaoFisica(notaLayout);

    // "Divergências Ordem Compra x Nota".
    auto *compra = new QVBoxLayout(tbsDivergenciaCompra);
    view_DivergenciaCompra = gradeSobre(tbsDivergenciaCompra, "view_DivergenciaCompra", Q_DivergenciaCompra,
                                              {{"OCORRENCIA", "Ocorrência"}, {"VALOR_A", "Valor A"}, {"VALOR_B", "Valor B"}, {"TIPO", "Tipo"},
                                               {"SITUACAO_OCORRENCIA", "Situação"}});
    corDivergencia(view_DivergenciaCompra);
    compra->addWidget(view_DivergenciaCompra, 1);
    b_EnviarAnalise->setParent(tbsDivergenciaCompra);
    compra->addWidget(b_EnviarAnalise, 0, Qt::AlignLeft);
    // Both captions are passed because the button changes between them while the window is open.
    larguraPelasLegendas(b_EnviarAnalise, {QStringLiteral("Enviar para Análise"), QStringLiteral("Desfazer Envio")});

    // "Divergências Resolvidas pelo Console", grouped by occurrence.
    auto *resolvidas = new QVBoxLayout(tbsDivergenciaResolvida);
    view_ItensOcorencias = gradeSobre(tbsDivergenciaResolvida, "view_ItensOcorencias", Q_ItensOcorencias,
                                            {{"ID_NOTA_ENTRADA_OCORRENCIA", "Ocorrência"}, {"DESCRICAO", "Divergência"},
                                             {"DESCRICAO_TIPO_DIVERGENCIA", "Tipo"}, {"DESCRICAO_OCORRENCIA", "Ação"},
                                             {"DESCRICAO_SITUACAO", "Situação"}, {"JUSTIFICATIVA", "Justificativa"}});
    resolvidas->addWidget(view_ItensOcorencias, 1);

    // The item selection buttons under the item grid.
    if (auto *itens = qobject_cast<QBoxLayout *>(TabSheetItens->layout())) {
        // The buttons are created only when the item tab has a box layout to hold them. That is
        // why their connections further down first test b_MarcarTodos.
        auto *linha = new QHBoxLayout;
        // Each tuple carries the address of the member pointer, so the loop stores the created
        // button in the window's own field and not in a copy.
        for (auto [b, nome, legenda] : {std::tuple{&b_MarcarTodos, "b_MarcarTodos", "Selecionar Todos"},
                                        std::tuple{&b_DesmarcarTodos, "b_DesmarcarTodos", "Desmarcar Todos"}}) {
            *b = forms::control<QToolButton>(TabSheetItens, nome, ControlKind::TSpeedButton);
            (*b)->setText(QString::fromUtf8(legenda));
            linha->addWidget(*b);
        }
        itens->addLayout(linha);
    }

    connect(b_baixar, &QToolButton::clicked, this, guard(&TF_Nota_Entrada_Detalhe_Novo::b_baixarClick));
    connect(BaixarDivergncias1, &QAction::triggered, this, guard(&TF_Nota_Entrada_Detalhe_Novo::b_baixarClick));
    connect(b_reabrir, &QToolButton::clicked, this, guard(&TF_Nota_Entrada_Detalhe_Novo::b_reabrirClick));
    connect(ReabrirDivergncias1, &QAction::triggered, this, guard(&TF_Nota_Entrada_Detalhe_Novo::b_reabrirClick));
    connect(b_EnviarAnalise, &QToolButton::clicked, this, guard(&TF_Nota_Entrada_Detalhe_Novo::b_EnviarAnaliseClick));
    connect(btnProtocolo, &QToolButton::clicked, this, guard(&TF_Nota_Entrada_Detalhe_Novo::btnProtocoloClick));
    connect(Protocolo1, &QAction::triggered, this, guard(&TF_Nota_Entrada_Detalhe_Novo::btnProtocoloClick));
    if (b_MarcarTodos) {
        connect(b_MarcarTodos, &QToolButton::clicked, this, guard(&TF_Nota_Entrada_Detalhe_Novo::b_MarcarTodosClick));
        connect(b_DesmarcarTodos, &QToolButton::clicked, this, guard(&TF_Nota_Entrada_Detalhe_Novo::b_DesmarcarTodosClick));
    }
    // The tab can also become current while the window is still being prepared. The divergences
    // are loaded only when this tab is the current one, the invoice table exists and the window is
    // visible.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabSheetConferencia && MainTable && isVisible())
            forms::guarded([this] { TabSheetConferenciaShow(); });
    });
    // Connected after the pages and queries exist: adding the first page to a QTabWidget makes it
    // current and emits currentChanged, and the handler works with Q_Compra and the page pointers.
    connect(pgcConferencia, &QTabWidget::currentChanged, this, guard(&TF_Nota_Entrada_Detalhe_Novo::pgcConferenciaChange));
}

double TF_Nota_Entrada_Detalhe_Novo::empresaNota() const
{
    // The conversion gives 0 for a null company code, so the parameter lookups that use this value
    // then run with company 0.
    return campo(nota(), "CODIGO_EMPRESA").toDouble();
}

// --- The tab and its pages ---------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::TabSheetConferenciaShow()
{
    // Only the value 1 turns the console on. With any other value the two console pages are
    // hidden, and the invoice page is selected if one of them was current.
    const bool console = UtilizaConsoleDivergencia(empresaNota()) == 1;
    mostraAba(pgcConferencia, tbsDivergenciaCompra, console);
    mostraAba(pgcConferencia, tbsDivergenciaResolvida, console);
    if (!console && pgcConferencia->currentWidget() != tbsDivergenciaNota)
        pgcConferencia->setCurrentWidget(tbsDivergenciaNota);
    // Called directly because currentChanged comes only when the page really changes. Without this
    // call, coming back to the tab on the same page would show the rows of the earlier load.
    pgcConferenciaChange();
}

void TF_Nota_Entrada_Detalhe_Novo::pgcConferenciaChange()
{
    if (!MainTable)
        return;
    const double seq = sequencialNota();
    const bool console = UtilizaConsoleDivergencia(empresaNota()) == 1;
    // The filter is switched off before the page is looked at, so a filter left by the purchase
    // page does not carry over to the invoice page.
    Q_Compra->SetFiltered(false);
    QWidget *pagina = pgcConferencia->currentWidget();
    filtraDivergenciasPagina(pagina);
    if (pagina == tbsDivergenciaNota || !console) {
        // The query is closed first so that Open runs it again with the current invoice. It is not
        // opened through reabreCom because it takes a second parameter, CONSOLE, which is 1 or 0.
        Q_Compra->Close();
        Q_Compra->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(seq);
        Q_Compra->ParamByName(QStringLiteral("CONSOLE")).SetValue(console ? 1 : 0);
        Q_Compra->Open();
        abreRecepcaoFisica();
    } else if (pagina == tbsDivergenciaCompra) {
        reabreCom(Q_DivergenciaCompra, "SEQUENCIAL_NOTA_ENTRADA", seq);
        b_EnviarAnalise->setEnabled(!Q_DivergenciaCompra->IsEmpty());
        // The caption is more than a label: b_EnviarAnaliseClick reads it to decide between
        // sending and undoing. It is therefore set again from SITUACAO_NOTA each time this page is
        // loaded.
        b_EnviarAnalise->setText(legendaEnviarAnalise(texto(nota(), "SITUACAO_NOTA")));
    } else if (pagina == tbsDivergenciaResolvida) {
        reabreCom(Q_ItensOcorencias, "SEQUENCIAL_NOTA_ENTRADA", seq);
        view_ItensOcorencias->SetGroupField(QStringLiteral("ID_NOTA_ENTRADA_OCORRENCIA"));
        // The widths are measured from the rows just loaded, so this has to follow the reopening
        // of the query.
        view_ItensOcorencias->resizeColumnsToContents();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::filtraDivergenciasPagina(QWidget *pagina)
{
    // "Divergências Ordem Compra x Nota" lists only the pending divergences; "Divergências Nota" all of them
    // (the change has switched the filter off).
    if (pagina != tbsDivergenciaCompra)
        return;
    Q_Compra->SetFilter(QStringLiteral("Situacao = 'P' "));
    Q_Compra->SetFiltered(true);
}

// --- Discharging -------------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::b_baixarClick()
{
    dataset::Query &q = nota();
    db::Connection &c = q.connection();
    const double seq = sequencialNota();
    const double empresa = empresaNota();
    // The mark starts at "N", so a refusal or a cancelled dialog leaves it there. The direct
    // discharge changes it to "S" with "I" once the justification has been given, before saving.
    baixaMarcaWebHooks(QStringLiteral("N"), QString());

    FatosBaixa fatos;
    reabreCom(Q_Divergencias, "SEQUENCIAL_NOTA_ENTRADA", seq);
    fatos.recepcaoFisica = !Q_Divergencias->IsEmpty();
    fatos.versaoControleEstoque = LeConfiguracao(QStringLiteral("VERSAO_CONTROLE_ESTOQUE")).toInt();
    // The rules are asked twice. This first pass knows only the physical reception and the stock
    // control version, so an invoice that fails on those is refused before anyone is asked for a
    // password. An empty text means no refusal.
    QString recusa = recusaBaixa(fatos);
    if (!recusa.isEmpty()) {
        MessageDlg(recusa, mtWarning, mbOK);
        Abort();
    }
    const ParametrosBaixa parametros = parametrosBaixa(c, empresa);
    fatos.exigeUsuarioAutorizado = parametros.exigeUsuarioAutorizado;
    // A formaBaixar of 0 means direct discharge and any other value means the workflow, the same
    // reading as in verificaWorkflow.
    fatos.workflow = parametros.formaBaixar != 0;
    std::optional<QString> supervisor;
    if (parametros.exigeUsuarioAutorizado) {
        // The supervisor proves his password; only a listed supervisor may discharge.
        supervisor = forms::confirmaUsuario(this);
        if (!supervisor)
            Abort();
        // The list is checked for the user who has just confirmed, not for the one logged in to
        // the window. The check comes before the two paths part, so it holds for the workflow as
        // well as for the direct discharge.
        fatos.usuarioListado = usuarioPodeBaixar(c, empresa, *supervisor);
        recusa = recusaBaixa(fatos);
        if (!recusa.isEmpty()) {
            MessageDlg(recusa, mtWarning, mbOK);
            Abort();
        }
    }
    if (fatos.workflow) {
        // The request is recorded first, and verificaWorkflow then reads the rows back and locks
        // or unlocks the window by them. If a mandatory divergence is pending, the first call
        // aborts and the second never runs.
        verificaAdvertencia();
        verificaWorkflow();
        return;
    }
    // Checked before the justification is asked for, so the user does not type a text for a
    // discharge that will be refused.
    verificaAdvertenciaObrigatoria();
    const std::optional<QString> justificativa = pedeJustificativa ? pedeJustificativa() : std::nullopt;
    if (justificativa) {
        // Without a required supervisor the name goes in as an empty text. With one, it is the
        // user confirmed above.
        const BaixaDireta baixa = leBaixaDireta(c, empresa, *justificativa, supervisor.value_or(QString()));
        if (!editando(q))
            q.Edit();
        aplicaBaixaDireta(q, baixa);
        baixaMarcaWebHooks(QStringLiteral("S"), QStringLiteral("I"));
        baixaAtualizaRessarcimento();
        gravaBaixa();
        // The record goes back to the edit state after saving, so the window can go on changing
        // the invoice. verificaAdvertencia ends in the same way.
        q.Edit();
    }
    aplicaEstado();
}

void TF_Nota_Entrada_Detalhe_Novo::verificaAdvertencia()
{
    dataset::Query &q = nota();
    db::Connection &c = q.connection();
    const double seq = sequencialNota();
    validaNota(c, seq);
    if (temDivergenciaPendente(c, seq, QStringLiteral("O"))) {
        // These facts are built only to fetch the wording: with workflow and obrigatoria set,
        // recusaBaixa returns the text to show. The direct path sets obrigatoria alone.
        FatosBaixa f;
        f.workflow = true;
        f.obrigatoria = true;
        MessageDlg(recusaBaixa(f), mtInformation, mbOK);
        Abort();
    }
    // With no pending divergence of type "A" there is nothing to send for approval: no dialog
    // opens and no row is written, yet b_baixarClick still goes on to refresh the workflow state.
    if (!temDivergenciaPendente(c, seq, QStringLiteral("A")))
        return;
    const std::optional<QString> justificativa = pedeJustificativa ? pedeJustificativa() : std::nullopt;
    if (!justificativa)
        return;
    if (!editando(q))
        q.Edit();
    q.FieldByName(QStringLiteral("JUSTIFICATIVA_BAIXA_DIVERGEN")).SetValue(*justificativa);
    // The pending row and the invoice's justification are saved together.
    db::Transaction t(c);
    // The request's time as the approver reads it: the wall time of the plant's state.
    gravaWorkflowPendente(c, seq, UsuarioAtual(), edoc::DataHoraServidorNoEstado(c, empresaNota()), *justificativa);
    // Saving has to stay between writing the pending row and the commit. If it throws, the commit
    // is never reached, and no request is confirmed for an invoice whose justification was not
    // saved.
    Grava();
    t.commit();
    q.Edit();
}

void TF_Nota_Entrada_Detalhe_Novo::verificaAdvertenciaObrigatoria()
{
    db::Connection &c = nota().connection();
    const double seq = sequencialNota();
    validaNota(c, seq);
    // Only pending divergences of type "O" stop a direct discharge. Those of type "A" are not
    // looked at here, since the justification asked for next covers them.
    if (temDivergenciaPendente(c, seq, QStringLiteral("O"))) {
        FatosBaixa f;
        f.obrigatoria = true;
        MessageDlg(recusaBaixa(f), mtInformation, mbOK);
        Abort();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::b_reabrirClick()
{
    validaNota(nota().connection(), sequencialNota());
    verificaWorkflow();
}

// --- The workflow's state of the window --------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::verificaWorkflow()
{
    if (!MainTable)
        return;
    const ParametrosBaixa p = parametrosBaixa(nota().connection(), empresaNota());
    // The toolbar is arranged before the two forms part, because the position of btnProtocolo
    // depends on whether b_reabrir is going to be shown.
    posicionaProtocolo(p.formaBaixar != 0);
    if (p.formaBaixar == 0) {
        b_reabrir->setEnabled(false);
        b_reabrir->setVisible(false);
        ReabrirDivergncias1->setEnabled(false);
        pnlBaixaDivergencia->setVisible(true);
        pnlWorkflow->setVisible(false);
        return;
    }
    b_reabrir->setVisible(true);
    pnlBaixaDivergencia->setVisible(false);
    pnlWorkflow->setVisible(true);
    reabreCom(qryWorkflow, "SEQUENCIAL_NOTA_ENTRADA", sequencialNota());
    // The button's caption serves as the state, ampersand included. With any other caption the
    // controls are neither locked nor unlocked, and only b_reabrir is disabled. Changing this text
    // means changing it in b_EnviarAnaliseClick too.
    if (b_conferir_nota->text() != QLatin1String("&Fechar Nota")) {
        b_reabrir->setEnabled(false);
        return;
    }
    // The record the query stands on after opening decides, so the order of rows in SQLWorkflow
    // matters. An invoice with no workflow rows passes an empty situation.
    const QString situacao = qryWorkflow->IsEmpty() ? QString() : texto(*qryWorkflow, "SITUACAO");
    switch (efeitoWorkflow(situacao)) {
    case EfeitoWorkflow::Destrava:
        destravaPeloWorkflow();
        break;
    case EfeitoWorkflow::Trava:
        travaPeloWorkflow();
        break;
    case EfeitoWorkflow::Mantem:
        break;
    }
}

void TF_Nota_Entrada_Detalhe_Novo::posicionaProtocolo(bool depoisDoReabrir)
{
    // Direct discharge: "Protocolo" takes the place of the hidden "Reabrir"; the workflow's discharge shows
    // "Reabrir" and "Protocolo" comes after it.
    QToolBar *barra = m_layout.ToolBar1;
    QList<QAction *> acoes = barra->actions();
    const auto acaoDe = [&](QWidget *w) {
        // A widget placed on a QToolBar is handled through an action, so moving a button means
        // finding that action first. The result is null when the widget is not on this bar.
        for (QAction *a : acoes)
            if (barra->widgetForAction(a) == w)
                return a;
        return static_cast<QAction *>(nullptr);
    };
    QAction *protocolo = acaoDe(btnProtocolo), *reabrir = acaoDe(b_reabrir);
    if (!protocolo || !reabrir)
        return;
    const qsizetype r = acoes.indexOf(reabrir);
    // Nothing moves when the button is already next to b_reabrir on the wanted side. This matters
    // because verificaWorkflow can run many times for the same window.
    if (acoes.indexOf(protocolo) == (depoisDoReabrir ? r + 1 : r - 1))
        return;
    const bool habilitado = btnProtocolo->isEnabled();
    barra->removeAction(protocolo);
    // The list is read again because removing an action shifts the indexes. With btnProtocolo at 3
    // and b_reabrir at 4, removal puts b_reabrir at 3; for the workflow i is 4, and the button
    // lands right after it.
    acoes = barra->actions();
    const qsizetype i = acoes.indexOf(reabrir) + (depoisDoReabrir ? 1 : 0);
    // A null position makes insertAction append, which is the case when b_reabrir is the last
    // action left on the bar.
    barra->insertAction(i < acoes.size() ? acoes[i] : nullptr, protocolo);
    // The bar hides the widget of an item it gives up and does not show it again by itself.
    btnProtocolo->setVisible(protocolo->isVisible());
    btnProtocolo->setEnabled(habilitado);
}

void TF_Nota_Entrada_Detalhe_Novo::travaPeloWorkflow()
{
    FecharNota1->setEnabled(false);
    BaixarDivergncias1->setEnabled(false);
    ReabrirDivergncias1->setEnabled(true);
    // findChildren goes through the whole window, not just this tab, so the invoice's entry
    // controls on every page are locked. Grids are not among the kinds listed, so this loop leaves
    // them as they are.
    for (QWidget *w : findChildren<QWidget *>()) {
        const ControlKind k = ui::controlKind(w);
        if (k == ControlKind::TDBEdit || k == ControlKind::TDBLookupComboBox || k == ControlKind::TDBMemo || k == ControlKind::TDBComboBox ||
            k == ControlKind::TComboBox || k == ControlKind::TEdit || k == ControlKind::TDBRadioGroup || k == ControlKind::TDBDateEdit) {
            w->setEnabled(false);
            if (k != ControlKind::TDBRadioGroup)
                corDeMenu(w, true);
        }
    }
    // The lock leaves four buttons working. b_reabrir must stay among them, as it is the way out
    // of the locked state.
    for (QToolButton *b : findChildren<QToolButton *>())
        b->setEnabled(b == B_Novo || b == B_Grava || b == B_Sair || b == b_reabrir);
}

void TF_Nota_Entrada_Detalhe_Novo::destravaPeloWorkflow()
{
    // Works from the general to the particular: the menus, edits and buttons are enabled broadly
    // first, then the invoice's own situation takes back what it does not allow. Reversing the
    // order would reopen controls that the situation keeps closed.
    FecharNota1->setEnabled(true);
    BaixarDivergncias1->setEnabled(true);
    ReabrirDivergncias1->setEnabled(false);
    const dataset::Query &q = nota();
    const bool inserindo = q.State() == dataset::dsInsert;
    // The identifying edits keep their state; the document, complement, property and origin edits stay locked.
    const QStringList intocados{QStringLiteral("DBEdit5"),  QStringLiteral("DBEdit28"),        QStringLiteral("DBEdit6"), QStringLiteral("DBEdit31"),
                                QStringLiteral("DBEdtCNPJPessoa"), QStringLiteral("DBEdit1"), QStringLiteral("DBEdit26")};
    const QStringList desabilitados{QStringLiteral("DBEdit4"),  QStringLiteral("DBEdit25"), QStringLiteral("DBEdit30"),
                                    QStringLiteral("DBEdit32"), QStringLiteral("DBEdit2"),  QStringLiteral("DBEdit3")};
    for (QWidget *w : findChildren<QWidget *>()) {
        const ControlKind k = ui::controlKind(w);
        const QString n = w->objectName();
        if (k == ControlKind::TDBEdit) {
            // These two controls hold dates but are of the plain edit kind, so they are picked out
            // by name to follow the same rule as the TDBDateEdit branch: open only while
            // inserting.
            const bool data = n == QLatin1String("DBDateEdit1") || n == QLatin1String("dbDataEmissao");
            // This test must come before the one on intocados, because both names are in that list
            // too. On a new invoice they are opened; on an existing one they fall through and keep
            // their state.
            if ((n == QLatin1String("DBEdtCNPJPessoa") || n == QLatin1String("DBEdit1")) && inserindo) {
                w->setEnabled(true);
                corDeMenu(w, false);
            } else if (intocados.contains(n)) {
                continue;
            } else if (data) {
                w->setEnabled(inserindo);
                corDeMenu(w, !inserindo);
            } else {
                // An edit in desabilitados, such as DBEdit4, ends up disabled but with the
                // window's colour, unlike the date controls, which take the menu colour when
                // closed.
                w->setEnabled(!desabilitados.contains(n));
                corDeMenu(w, false);
            }
        } else if (k == ControlKind::TDBLookupComboBox || k == ControlKind::TDBMemo || k == ControlKind::TDBComboBox || k == ControlKind::TComboBox ||
                   k == ControlKind::TEdit || k == ControlKind::TDBRadioGroup) {
            w->setEnabled(true);
            corDeMenu(w, false);
        } else if (k == ControlKind::TDBDateEdit) {
            w->setEnabled(inserindo);
            corDeMenu(w, !inserindo);
        }
    }
    for (QToolButton *b : findChildren<QToolButton *>())
        b->setEnabled(b != b_reabrir);
    // The invoice's situation still decides what may change.
    ativaDesativaTela(estado.editavel);
    habilitaDesabilitaCampos();
    const QString situacao = texto(q, "SITUACAO");
    // Situation "D" allows the discharge in any state of the record, "V" only when it is not being
    // inserted, and any other situation forbids it. This comes last because the steps above have
    // already enabled the button and the menu item.
    const bool baixa = situacao == QLatin1String("D") || (situacao == QLatin1String("V") && !inserindo);
    b_baixar->setEnabled(baixa);
    BaixarDivergncias1->setEnabled(baixa);
    ExibeChaveAcesso();
}

// --- Sending for analysis ----------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::b_EnviarAnaliseClick()
{
    dataset::Query &q = nota();
    db::Connection &c = q.connection();
    const double seq = sequencialNota();
    // The caption decides the direction: exactly kLegendaEnviarAnalise sends, and anything else
    // undoes the sending.
    if (b_EnviarAnalise->text() == QString::fromUtf8(kLegendaEnviarAnalise)) {
        if (MessageDlg(QString::fromUtf8(kPerguntaEnviarAnalise), mtConfirmation, TMsgDlgButtons(mbYes) | mbNo) != mrYes)
            Abort();
        enviaParaAnalise(c, seq);
        b_EnviarAnalise->setText(QString::fromUtf8(kLegendaDesfazerEnvio));
        // The sending works on the connection with just the invoice's number, so the open record
        // still holds the old values. It is read again before aplicaEstado works out what the
        // window allows.
        recarregaNota();
        aplicaEstado();
    } else {
        if (MessageDlg(QString::fromUtf8(kPerguntaDesfazerEnvio), mtConfirmation, TMsgDlgButtons(mbYes) | mbNo) != mrYes)
            Abort();
        // An empty text means the sending was undone. Otherwise the reason is shown, and the
        // caption and the record stay as they were.
        const QString recusa = desfazEnvioAnalise(c, seq);
        if (!recusa.isEmpty()) {
            MessageDlg(recusa, mtError, mbOK);
            Abort();
        }
        b_EnviarAnalise->setText(QString::fromUtf8(kLegendaEnviarAnalise));
        recarregaNota();
        aplicaEstado();
    }
    // Both directions end with this caption. verificaWorkflow compares against this exact text
    // before it locks or unlocks anything.
    b_conferir_nota->setText(QStringLiteral("&Fechar Nota"));
    FecharNota1->setText(QStringLiteral("Fechar Nota"));
}

void TF_Nota_Entrada_Detalhe_Novo::recarregaNota()
{
    dataset::Query &q = nota();
    // The key is taken while the record is still open. After reopening, the cursor is no longer on
    // this invoice, and Locate needs the value to find it again.
    const QVariant chave = campo(q, "SEQUENCIAL_NOTA_ENTRADA");
    const bool editava = editando(q);
    // Cancelling throws away changes not yet saved. The edit state is restored at the end, but the
    // typed values are not, so anything worth keeping must be saved before this method is called.
    if (editava)
        q.Cancel();
    q.DisableControls();
    // The destructor turns the controls back on however the method ends. If reopening the query
    // throws, the window's controls are not left detached from the dataset.
    struct Libera
    {
        dataset::Query &q;
        ~Libera() { q.EnableControls(); }
    } libera{q};
    q.Close();
    q.Open();
    q.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), chave);
    if (editava)
        q.Edit();
}

// --- Payment protocol --------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::btnProtocoloClick()
{
    reabreCom(Q_Protocolo, "SEQUENCIAL_NOTA_ENTRADA", sequencialNota());
    if (Q_Protocolo->IsEmpty()) {
        MessageDlg(QString::fromUtf8(kSemProtocolo), mtWarning, mbOK);
        return;
    }
    RelatorioProtocolo relatorio(*Q_Protocolo, LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt());
    // When mostraProtocolo is set, it receives the report in place of the preview window. The
    // report is a local object, so the receiver must not keep a reference to it after returning.
    if (mostraProtocolo) {
        mostraProtocolo(relatorio);
        return;
    }
    forms::TF_Preview preview(this);
    preview.Execute(&relatorio);
}

// --- Item selection ----------------------------------------------------------------------------------------

void TF_Nota_Entrada_Detalhe_Novo::marcaItens(int valor)
{
    dataset::Query &itens = *Q_Item_Entrada;
    if (!itens.Active())
        return;
    // The position is remembered because the loop walks through the whole item set. The user finds
    // the same row current afterwards.
    const int linha = itens.RecNo();
    itens.DisableControls();
    vSelecao = true;
    // The window and the item context each hold a flag for the running selection, and both must be
    // raised before the first record is edited.
    contextoItens.vSelecao = true;
    struct Fim
    {
        TF_Nota_Entrada_Detalhe_Novo &w;
        dataset::Query &itens;
        int linha;
        ~Fim()
        {
            // The row is restored while the controls are still off and the flags still up, so the
            // move counts as part of the selection. An empty set has no row to return to. Being in
            // a destructor, this also runs when the loop throws.
            if (!itens.IsEmpty())
                itens.SetRecNo(linha);
            itens.EnableControls();
            w.vSelecao = false;
            w.contextoItens.vSelecao = false;
        }
    } fim{*this, itens, linha};
    // The selection is the window's own: it is not written to the stored items.
    for (itens.First(); !itens.Eof(); itens.Next()) {
        itens.Edit();
        itens.FieldByName(QStringLiteral("SELECIONADO")).SetValue(valor);
        itens.Post();
        // With cached updates, each mark is committed in the cache straight after its Post, so it
        // does not stay there as a pending change to the item.
        if (itens.CachedUpdates())
            itens.CommitUpdates();
    }
}

} // namespace korva::entry_invoice
