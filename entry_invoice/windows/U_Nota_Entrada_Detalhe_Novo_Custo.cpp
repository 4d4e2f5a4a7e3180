#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/core/FormatosNota.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo_Internal.h"
#include "forms/kit/FieldRows.h"

#include "entry_invoice/core/DistribuicaoCustoNota.h"
#include "entry_invoice/core/ParcelasNota.h"
#include "entry_invoice/core/TributacaoNota.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "globals/U_KORVA.h"
#include "entry_invoice/windows/NotaEntradaServicos.h"
#include "items/windows/DialogosNota.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Custo_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"
#include "payables/core/TituloPagarLista.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The "Financeiro" tab: the invoice's financial distribution and its payable titles. The rules live in
// the core (DistribuicaoCustoNota, ParcelasNota); the tab reads its controls, calls them and shows what
// they answer through the message service.

namespace korva::entry_invoice {

using namespace internal;
using namespace korva::core;
using namespace korva::globals;

namespace {

void mostra(const RecusaCusto &r)
{
    MessageDlg(r.texto, r.tipo, mbOK);
}

// The read-only columns of a grid: field and title.
void colunas(ui::DBGrid *grade, std::initializer_list<std::pair<const char *, const char *>> lista)
{
    for (auto [field, title] : lista) {
        ui::GridColumn c;
        c.FieldName = QString::fromLatin1(field);
        c.Title = QString::fromUtf8(title);
        c.ReadOnly = true;
        grade->AddColumn(c);
    }
}

QString moeda(double v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

// The invoice as the items subsystem's dialogs read it.
items::NotaDialogo notaDosDialogos(const dataset::Query &q, const NotaParcelas &n)
{
    items::NotaDialogo d;
    d.sequencial = n.sequencial;
    d.codigoEmpresa = n.codigoEmpresa.toDouble();
    d.situacao = n.situacao;
    const db::ResultSet f = q.connection().query(QStringLiteral("SELECT CGC, CGC_MATRIZ FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F"),
                                                 db::Params{}.set(QStringLiteral("F"), n.codigoFornecedor.toDouble(), db::ParamType::Float));
    if (!f.isEmpty()) {
        d.cgcFornecedor = f.value(0, 0).toString();
        d.cgcMatriz = f.value(0, 1).toString();
    }
    d.dataEmissao = QDateTime(n.dataEmissao, QTime(0, 0));
    d.valorTotal = n.valorTotal;
    return d;
}

// The windows of one title action; a refusal when the module has none.
std::unique_ptr<JanelaTituloNota> janelasDoTitulo(TF_Nota_Entrada_Detalhe_Novo &detalhe, double chave)
{
    if (!janelaTituloNota()) {
        MessageDlg(kSemJanelasTitulo, mtWarning, mbOK);
        Abort();
    }
    return janelaTituloNota()(detalhe, chave);
}

} // namespace

FabricaJanelaTitulo &janelaTituloNota()
{
    static FabricaJanelaTitulo fabrica;
    return fabrica;
}

void TF_Nota_Entrada_Detalhe_Novo::montaAbaCusto()
{
    // The tab's row of title buttons goes on top, the distribution and the titles below it.
    if (auto *linha = qobject_cast<QBoxLayout *>(TabSheetCusto->layout()))
        linha->setDirection(QBoxLayout::TopToBottom);

    auto query = [this](const char *name, const QString &sql, dataset::DataSource **fonte) {
        auto *q = new dataset::Query(this);
        q->setObjectName(QString::fromLatin1(name));
        q->SQL().SetText(sql);
        *fonte = new dataset::DataSource(this);
        (*fonte)->SetDataSet(q);
        return q;
    };
    Q_DistribuicaoCusto = query("Q_DistribuicaoCusto", SQLDistribuicaoCusto(), &DS_DistribuicaoCusto);
    Q_Titulo_Pagar = query("Q_Titulo_Pagar", SQLTitulosPagarNota(), &DS_Titulo_Pagar);
    Q_DistribuicaoCusto->AfterOpen = [](dataset::DataSet &d) { FormataDistribuicaoCusto(d); };
    Q_Titulo_Pagar->AfterOpen = [](dataset::DataSet &d) { FormataTitulosPagar(d); };

    GrDistribuicao = forms::control<QGroupBox>(TabSheetCusto, "GrDistribuicao", ControlKind::TGroupBox);
    GrDistribuicao->setTitle(QStringLiteral(" Distribuição Financeira "));
    auto *dist = new QVBoxLayout(GrDistribuicao);
    Edit2 = forms::control<QLineEdit>(GrDistribuicao, "Edit2", ControlKind::TEdit);
    btnPesquisaTabela = forms::control<QToolButton>(GrDistribuicao, "btnPesquisaTabela", ControlKind::TSpeedButton);
    // The distribution table's look-up beside its edit; F3 in the edit presses it while it is enabled.
    forms::setLookupButton(Edit2, btnPesquisaTabela);
    Edit2->setFixedWidth(80);
    btnAplicaTabela = forms::control<QToolButton>(GrDistribuicao, "btnAplicaTabela", ControlKind::TSpeedButton);
    btnAplicaTabela->setText(QStringLiteral("Aplicar"));
    lblTabela = new QLabel(GrDistribuicao);
    QWidget *tabela = linhaDe(GrDistribuicao, "pnlTabela", "Tabela", {Edit2, btnPesquisaTabela, btnAplicaTabela, lblTabela});
    auto botao = [](QWidget *pai, const char *name, const char *hint) {
        auto *b = forms::control<QToolButton>(pai, name, ControlKind::TSpeedButton);
        b->setText(QString::fromUtf8(hint).trimmed().section(QLatin1Char(' '), 0, 0));
        b->setToolTip(QString::fromUtf8(hint));
        return b;
    };
    b_AdicionaCusto = botao(GrDistribuicao, "b_AdicionaCusto", "Adiciona registro ");
    b_ModificaCusto = botao(GrDistribuicao, "b_ModificaCusto", "Modifica registro ");
    b_ExcluiCusto = botao(GrDistribuicao, "b_ExcluiCusto", "Exclui registro ");
    // The row buttons and the distribution table share one line, over the grid.
    QWidget *botoesCusto = linhaDe(GrDistribuicao, "pnlBotoesCusto", nullptr, {b_AdicionaCusto, b_ModificaCusto, b_ExcluiCusto});
    auto *linhaCusto = new QHBoxLayout;
    linhaCusto->addWidget(botoesCusto);
    linhaCusto->addStretch();
    linhaCusto->addWidget(tabela);
    dist->addLayout(linhaCusto);
    view_DistribuicaoCusto = forms::control<ui::DBGrid>(GrDistribuicao, "view_DistribuicaoCusto", ControlKind::None);
    view_DistribuicaoCusto->SetDataSource(DS_DistribuicaoCusto);
    colunas(view_DistribuicaoCusto, {{"CODIGO_EMPENHO", "Cód."},
                                     {"DESCRICAO_EMPENHO", "Emprenho"},
                                     {"CODIGO_OBJETO_CUSTO", "Cód."},
                                     {"DESCRICAO_OBJETO_CUSTO", "Objeto Custo"},
                                     {"CONTA", "Cód."},
                                     {"DESCRICAO_CONTA_CONTABIL", "Conta Contábil"},
                                     {"VALOR", "Valor"}});
    dist->addWidget(view_DistribuicaoCusto);
    lblValorNota = new QLabel(GrDistribuicao);
    lblDistribuido = new QLabel(GrDistribuicao);
    lblADistribuir = new QLabel(GrDistribuicao);
    dist->addWidget(linhaDe(GrDistribuicao, "pnlTotaisCusto", nullptr, {lblValorNota, lblDistribuido, lblADistribuir}));
    TabSheetCusto->layout()->addWidget(GrDistribuicao);

    GrTitulo = forms::control<QGroupBox>(TabSheetCusto, "GrTitulo", ControlKind::TGroupBox);
    GrTitulo->setTitle(QStringLiteral(" Titulos a Pagar "));
    auto *tit = new QVBoxLayout(GrTitulo);
    // The title buttons over the titles' grid.
    QWidget *botoesTitulo = linhaDe(GrTitulo, "pnlBotoesTitulo", nullptr, {b_adiciona_titulo, b_modifica_titulo, b_exclui_titulo});
    qobject_cast<QHBoxLayout *>(botoesTitulo->layout())->addStretch();
    tit->addWidget(botoesTitulo);
    view_Titulo_Pagar = forms::control<ui::DBGrid>(GrTitulo, "view_Titulo_Pagar", ControlKind::None);
    view_Titulo_Pagar->SetDataSource(DS_Titulo_Pagar);
    colunas(view_Titulo_Pagar, {{"DATA_VENCIMENTO", "Vencimento"},
                                {"NUMERO_TITULO", "Título"},
                                {"CIFRA", "Moeda"},
                                {"MORA_DIARIA", "Mora Diária"},
                                {"MULTA", "Multa"},
                                {"VALOR_TITULO", "Valor"}});
    tit->addWidget(view_Titulo_Pagar);
    TabSheetCusto->layout()->addWidget(GrTitulo);
    // Each grid shows three rows at least, and an amount up to hundreds of millions whole.
    for (ui::DBGrid *grade : {view_DistribuicaoCusto, view_Titulo_Pagar}) {
        grade->SetMinimumRows(3);
        for (int c = 0; c < grade->ColumnCount(); ++c)
            if (grade->Columns(c).FieldName.startsWith(QLatin1String("VALOR")))
                grade->Columns(c).Width = grade->fontMetrics().horizontalAdvance(QStringLiteral("999.999.999,99")) + 12;
    }

    // The offset receivables beside the payable titles, in a page control shown only for a company that
    // offsets titles (mostraTitulosCompensados).
    Q_Titulo_Compensacao = query("Q_Titulo_Compensacao", SQLTitulosCompensadosNota(), &DS_Titulo_Compensacao);
    Q_Titulo_Compensacao->AfterOpen = [](dataset::DataSet &d) { FormataTitulosCompensados(d); };
    pgcTitulos = new QTabWidget(TabSheetCusto);
    pgcTitulos->setObjectName(QStringLiteral("pgcTitulos"));
    tbsTituloPagar = new QWidget(pgcTitulos);
    tbsTituloPagar->setObjectName(QStringLiteral("tbsTituloPagar"));
    new QVBoxLayout(tbsTituloPagar);
    pgcTitulos->addTab(tbsTituloPagar, QStringLiteral(" Títulos a Pagar "));
    tbsTituloReceber = new QWidget(pgcTitulos);
    tbsTituloReceber->setObjectName(QStringLiteral("tbsTituloReceber"));
    auto *receber = new QVBoxLayout(tbsTituloReceber);
    view_TitulosCompensados = forms::control<ui::DBGrid>(tbsTituloReceber, "view_TitulosCompensados", ControlKind::None);
    view_TitulosCompensados->SetDataSource(DS_Titulo_Compensacao);
    colunas(view_TitulosCompensados, {{"DATA_VENCIMENTO", "Vencimento"},
                                      {"SEQUENCIAL_TITULO_RECEBER", "Chave"},
                                      {"NUMERO_TITULO", "Título"},
                                      {"CIFRA", "Moeda"},
                                      {"MORA_DIARIA", "Mora Diária"},
                                      {"MULTA", "Multa"},
                                      {"VALOR", "Valor"},
                                      {"VALOR_ABERTO", "Valor Aberto"},
                                      {"VALOR_COMPENSADO", "Valor Compensado"}});
    // The amounts in ",0.00" whatever type the database gives them; the footer sums the values, the open
    // values and the offset values (the last three columns).
    for (int c = view_TitulosCompensados->ColumnCount() - 5; c < view_TitulosCompensados->ColumnCount(); ++c) {
        ui::GridColumn &coluna = view_TitulosCompensados->Columns(c);
        coluna.DisplayFormat = QStringLiteral(",0.00");
        if (c >= view_TitulosCompensados->ColumnCount() - 3)
            coluna.FooterKind = ui::GridColumn::Sum;
        if (c >= view_TitulosCompensados->ColumnCount() - 2)
            coluna.Width = 110; // room for "Valor Aberto" and "Valor Compensado"
    }
    receber->addWidget(view_TitulosCompensados);
    pgcTitulos->addTab(tbsTituloReceber, QStringLiteral(" Título a Receber Compensados "));
    pgcTitulos->setVisible(false);
    TabSheetCusto->layout()->addWidget(pgcTitulos);

    b_add_vencimento = b_adiciona_titulo;
    b_modifica_vencimento = b_modifica_titulo;
    b_exclui_vencimento = b_exclui_titulo;
    b_add_vencimento->setToolTip(QStringLiteral("Adiciona um novo registro"));
    b_modifica_vencimento->setToolTip(QStringLiteral("Edita o registro corrente"));
    b_exclui_vencimento->setToolTip(QStringLiteral("Exclui o registro corrente"));

    auto acao = [this](QToolButton *b, void (TF_Nota_Entrada_Detalhe_Novo::*f)()) {
        connect(b, &QToolButton::clicked, this, [this, f] { forms::guarded([this, f] { (this->*f)(); }); });
    };
    acao(b_AdicionaCusto, &TF_Nota_Entrada_Detalhe_Novo::b_AdicionaCustoClick);
    acao(b_ModificaCusto, &TF_Nota_Entrada_Detalhe_Novo::b_ModificaCustoClick);
    acao(b_ExcluiCusto, &TF_Nota_Entrada_Detalhe_Novo::b_ExcluiCustoClick);
    acao(btnPesquisaTabela, &TF_Nota_Entrada_Detalhe_Novo::btnPesquisaTabelaClick);
    acao(btnAplicaTabela, &TF_Nota_Entrada_Detalhe_Novo::btnAplicaTabelaClick);
    acao(b_add_vencimento, &TF_Nota_Entrada_Detalhe_Novo::b_add_vencimentoClick);
    acao(b_exclui_vencimento, &TF_Nota_Entrada_Detalhe_Novo::b_exclui_vencimentoClick);
    acao(b_modifica_vencimento, &TF_Nota_Entrada_Detalhe_Novo::b_modifica_vencimentoClick);
    // The grid's popup entries and a double click press the title buttons when they are enabled.
    view_Titulo_Pagar->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (auto [texto, atalho, botao] : {std::tuple{"Adiciona", QKeySequence(Qt::Key_Insert), b_add_vencimento},
                                        std::tuple{"Modifica", QKeySequence(Qt::Key_Return), b_modifica_vencimento},
                                        std::tuple{"Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), b_exclui_vencimento}}) {
        auto *a = new QAction(QString::fromLatin1(texto), view_Titulo_Pagar);
        a->setShortcut(atalho);
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, [b = botao] {
            if (b->isEnabled())
                b->click();
        });
        view_Titulo_Pagar->addAction(a);
    }
    connect(view_Titulo_Pagar, &QAbstractItemView::doubleClicked, this, [this] {
        if (b_modifica_vencimento->isEnabled())
            b_modifica_vencimento->click();
    });
    connect(Edit2, &QLineEdit::editingFinished, this, [this] { lblTabela->setText(DescricaoTabelaRateio(nota().connection(), Edit2->text())); });
    Q_DistribuicaoCusto->AfterScroll = [this](dataset::DataSet &) { Q_DistribuicaoCustoAfterScroll(); };
    Q_Titulo_Pagar->AfterScroll = [this](dataset::DataSet &) { Q_Titulo_PagarAfterScroll(); };
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl1->currentWidget() == TabSheetCusto)
            forms::guarded([this] {
                abreFinanceiro();
                controlaBotoesTitulosPagar();
            });
    });
}

double TF_Nota_Entrada_Detalhe_Novo::sequencialNota() const
{
    return campo(nota(), "SEQUENCIAL_NOTA_ENTRADA").toDouble();
}

void TF_Nota_Entrada_Detalhe_Novo::abreFinanceiro()
{
    for (dataset::Query *q : {Q_DistribuicaoCusto, Q_Titulo_Pagar}) {
        q->Close();
        q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(sequencialNota());
        q->Open();
    }
    mostraTitulosCompensados();
    atualizaTotalCusto();
}

void TF_Nota_Entrada_Detalhe_Novo::mostraTitulosCompensados()
{
    dataset::Query &q = nota();
    const bool visivel = AbaTitulosCompensadosVisivel(q.connection(), campo(q, "CODIGO_EMPRESA"), campo(q, "SEQUENCIAL_CATEGORIA_ENTRADA"));
    pgcTitulos->setTabVisible(pgcTitulos->indexOf(tbsTituloReceber), visivel);
    pgcTitulos->setVisible(visivel);
    if (visivel) {
        // The payable titles go into their own sheet, without a caption of their own.
        if (GrTitulo->parentWidget() != tbsTituloPagar) {
            tbsTituloPagar->layout()->addWidget(GrTitulo);
            GrTitulo->setTitle(QString());
        }
        Q_Titulo_Compensacao->Close();
        Q_Titulo_Compensacao->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(sequencialNota());
        Q_Titulo_Compensacao->Open();
    } else {
        // On the sheet, under the distribution in the sheet's own contents (which scroll inside the tab), not
        // beside them.
        QWidget *pagina = GrDistribuicao->parentWidget();
        if (GrTitulo->parentWidget() != pagina) {
            pagina->layout()->addWidget(GrTitulo);
            // Keep the titles above the (hidden) page control.
            if (auto *linha = qobject_cast<QBoxLayout *>(pagina->layout())) {
                linha->removeWidget(pgcTitulos);
                linha->addWidget(pgcTitulos);
            }
        }
        GrTitulo->setTitle(QStringLiteral(" Títulos a Pagar "));
    }
}

void TF_Nota_Entrada_Detalhe_Novo::atualizaTotalCusto()
{
    dataset::Query &q = nota();
    const TotalCusto total = LeTotalCusto(q.connection(), sequencialNota());
    lblValorNota->setText(QStringLiteral("Valor Nota: ") + moeda(total.valorTotal));
    lblDistribuido->setText(QStringLiteral("Distribuído: ") + moeda(total.valorDistribuido));
    lblADistribuir->setText(QStringLiteral("A Distribuir: ") + moeda(total.aDistribuir));
    if (const auto b = BotoesTitulosPorCusto(LeConfiguracao(QStringLiteral("Data_Sistema_Custo_NE")), campo(q, "DATA_ENTRADA"), total,
                                             texto(q, "SITUACAO"), categoria.vObrigatorioTituloPagar, categoria.v_credito_icms_ativo_permanente ? 1 : 0)) {
        b_add_vencimento->setEnabled(b->adiciona);
        b_modifica_vencimento->setEnabled(b->modifica);
        b_exclui_vencimento->setEnabled(b->exclui);
    }
}

void TF_Nota_Entrada_Detalhe_Novo::gravaAntesDoCusto()
{
    dataset::Query &q = nota();
    if (q.State() == dataset::dsEdit || q.State() == dataset::dsInsert) {
        Grava();
        if (q.State() == dataset::dsBrowse)
            q.Edit();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::abreLinhaCusto(std::optional<double> id)
{
    if (auto *d = dynamic_cast<items::TF_Nota_Entrada_Detalhe_Custo_Novo *>(dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Custo_Novo")))) {
        d->plano_contas_unificado = plano_contas_unificado;
        // The line checks run before the dialog's line is stored; a refusal keeps the dialog open.
        d->Q_DistribuicaoCusto->BeforePost = [this, d](dataset::DataSet &linha) {
            dataset::Query &q = nota();
            // Under the unified chart the line first takes its account's settings through the dialog.
            if (plano_contas_unificado != 0)
                d->verifica_conta_contabil(campo(linha, "CODIGO_EMPENHO"));
            const VerificacaoLinhaCusto v = VerificaLinhaCusto(
                q.connection(), LinhaCusto{campo(linha, "CODIGO_EMPENHO"), campo(linha, "CODIGO_OBJETO_CUSTO"), campo(linha, "CONTA")},
                ContextoLinhaCusto{sequencialNota(), campo(q, "CODIGO_EMPRESA"), plano_contas_unificado != 0, d->referencia.tipo,
                                   VerificaContaContabil(q.connection(), campo(q, "CODIGO_EMPENHO"), campo(q, "CODIGO_EMPRESA"), texto(q, "SITUACAO"))
                                       .possuiObjetoCusto});
            if (v.recusa) {
                MessageDlg(v.recusa->texto, v.recusa->tipo, mbOK);
                QWidget *foco = v.recusa->campo == CampoCusto::ObjetoCusto     ? static_cast<QWidget *>(d->DBEdit3)
                                : v.recusa->campo == CampoCusto::ContaContabil ? static_cast<QWidget *>(d->DBEdit4)
                                                                               : nullptr;
                if (foco && foco->isEnabled())
                    foco->setFocus();
                Abort();
            }
            if (!v.codigoContaContabil.isNull())
                linha.FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).SetValue(v.codigoContaContabil);
        };
        d->abre(id);
    }
    abreFinanceiro();
}

void TF_Nota_Entrada_Detalhe_Novo::b_AdicionaCustoClick()
{
    if (!b_AdicionaCusto->isEnabled())
        return;
    dataset::Query &q = nota();
    if (const auto r = RecusaDataSistemaCusto(LeConfiguracao(QStringLiteral("Data_Sistema_Custo_NE")), campo(q, "DATA_ENTRADA"))) {
        mostra(*r);
        return;
    }
    gravaAntesDoCusto();
    if (const auto r = RecusaAdicaoCusto(LeTotalCusto(q.connection(), sequencialNota()))) {
        mostra(*r);
        return;
    }
    abreLinhaCusto(std::nullopt);
}

std::vector<TituloAprovacao> TF_Nota_Entrada_Detalhe_Novo::titulosAprovacao(bool soAtual) const
{
    std::vector<TituloAprovacao> titulos;
    dataset::Query &t = *Q_Titulo_Pagar;
    if (!t.Active() || t.IsEmpty())
        return titulos;
    const int atual = t.RecNo();
    for (int i = atual; i <= t.RecordCount(); ++i) {
        t.SetRecNo(i);
        titulos.push_back({texto(t, "SITUACAO_APROVACAO"), texto(t, "ORIGEM")});
        if (soAtual)
            break;
    }
    t.SetRecNo(atual);
    return titulos;
}

void TF_Nota_Entrada_Detalhe_Novo::b_ModificaCustoClick()
{
    dataset::Query &c = *Q_DistribuicaoCusto;
    if (!c.Active() || c.IsEmpty())
        return;
    dataset::Query &q = nota();
    const LinhaDistribuicao linha{sequencialNota(), campo(c, "CODIGO_EMPENHO"), texto(c, "ORIGEM")};
    const bool aprovacao = LeConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() == 1;
    if (!b_ModificaCusto->isEnabled() && linha.origem != QLatin1String("A"))
        return;
    if (const auto r = RecusaModificacaoCusto(q.connection(), linha, aprovacao, aprovacao ? titulosAprovacao(false) : std::vector<TituloAprovacao>{})) {
        mostra(*r);
        return;
    }
    // A save that fails keeps what the user typed: the error is shown and the change stops.
    if (texto(q, "SITUACAO") != QLatin1String("F")) {
        try {
            gravaAntesDoCusto();
        } catch (...) {
            const std::exception_ptr erro = std::current_exception();
            if (isSilentAbort(erro))
                throw;
            MessageBox(exceptionMessage(erro), QStringLiteral("Atenção"), MB_ICONWARNING);
            return;
        }
    }
    abreLinhaCusto(campo(c, "ID_NOTA_ENTRADA_CUSTO").toDouble());
}

void TF_Nota_Entrada_Detalhe_Novo::b_ExcluiCustoClick()
{
    dataset::Query &c = *Q_DistribuicaoCusto;
    if (!b_ExcluiCusto->isEnabled() || !c.Active() || c.IsEmpty())
        return;
    dataset::Query &q = nota();
    const bool aprovacao = LeConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() == 1;
    const std::vector<TituloAprovacao> atual = titulosAprovacao(true);
    if (const auto r = RecusaExclusaoCusto(q.connection(), aprovacao, atual.empty() ? std::nullopt : std::optional<TituloAprovacao>(atual.front()))) {
        mostra(*r);
        return;
    }
    if (MessageDlg(QStringLiteral("Deseja excluir registro?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    db::Transaction t(q.connection());
    q.connection().execute(SQLExcluiDistribuicaoCusto(),
                           db::Params{}.set(QStringLiteral("OLD_ID_NOTA_ENTRADA_CUSTO"), campo(c, "ID_NOTA_ENTRADA_CUSTO").toDouble(), db::ParamType::Float));
    t.commit();
    abreFinanceiro();
}

void TF_Nota_Entrada_Detalhe_Novo::Q_DistribuicaoCustoAfterScroll()
{
    if (texto(nota(), "SITUACAO") == QLatin1String("F"))
        return;
    b_ExcluiCusto->setEnabled(!Q_DistribuicaoCusto->IsEmpty() && texto(*Q_DistribuicaoCusto, "ORIGEM") != QLatin1String("A"));
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Titulo_PagarAfterScroll()
{
    dataset::Query &t = *Q_Titulo_Pagar;
    const auto b = BotoesRolagemTitulo(texto(nota(), "SITUACAO"), !t.IsEmpty(), !campo(t, "SEQUENCIAL_TRIBUTACAO_ENTRADA").isNull(),
                                       categoria.v_credito_icms_ativo_permanente ? 1 : 0, b_add_vencimento->isEnabled());
    if (!b)
        return;
    b_modifica_vencimento->setEnabled(b->modifica);
    b_exclui_vencimento->setEnabled(b->exclui);
}

void TF_Nota_Entrada_Detalhe_Novo::btnPesquisaTabelaClick()
{
    if (!btnPesquisaTabela->isEnabled())
        return;
    Edit2->setFocus();
    if (!forms::F_PesquisaGlobal5)
        return;
    const QVariant escolhido = forms::F_PesquisaGlobal5->Open(SQLPesquisaTabelaRateio(), db::Params{}, 1, 2, 1, forms::pgWordSearch);
    if (escolhido.isNull())
        return;
    Edit2->setText(escolhido.toString());
    lblTabela->setText(DescricaoTabelaRateio(nota().connection(), Edit2->text()));
}

void TF_Nota_Entrada_Detalhe_Novo::btnAplicaTabelaClick()
{
    dataset::Query &q = nota();
    if (const auto r = RecusaDataSistemaCusto(LeConfiguracao(QStringLiteral("Data_Sistema_Custo_NE")), campo(q, "DATA_ENTRADA"))) {
        mostra(*r);
        return;
    }
    gravaAntesDoCusto();
    bool numero = false;
    const double tabela = Edit2->text().trimmed().toDouble(&numero);
    if (!numero)
        return;
    if (MessageDlg(PerguntaTabelaRateio(DescricaoTabelaRateio(q.connection(), Edit2->text())), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    AplicaTabelaRateio(q.connection(), tabela, sequencialNota());
    abreFinanceiro();
}

void TF_Nota_Entrada_Detalhe_Novo::b_add_vencimentoClick()
{
    // No title while an item's cost distribution differs from its cost.
    verificaDivergenciaRateioItem();
    if (!b_add_vencimento->isEnabled())
        return;
    dataset::Query &q = nota();
    db::Connection &c = q.connection();
    const double sequencial = sequencialNota();
    if (!Valida_GeracaoTitPagar_ImpostosRetidos(c, sequencial))
        return;
    flag = QStringLiteral("Adiciona");
    gravaAntesDoCusto();
    const NotaParcelas n = LeNotaParcelas(c, sequencial);
    const double total = TotalTitulosNota(c, n, categoria.NFE_transferenciaICMS ? 1 : 0);
    if (ValorPagoNota(c, sequencial) < total)
        ofereceAdiantamentos(total);
    const BaseTitulos base = BaseDosTitulos(total, ValorPagoSemImpostos(c, sequencial));
    if (base.aviso) {
        MessageDlg(*base.aviso, mtWarning, mbOK);
        return;
    }
    const bool compensa = UtilizaCompensacao(c, EmpresaAtual());
    InseriuCompensacao = false;
    std::vector<double> recebiveis;
    if (n.devolucao == 0 && compensa)
        InseriuCompensacao = ofereceCompensacao(n, recebiveis);
    const double retido = ValorRetidoNota(c, sequencial);
    double chave = 0;
    if (GeraTitulos(base.base, retido)) {
        const FornecedorTitulo fornecedor = FornecedorDosTitulos(c, n);
        if (fornecedor.aviso) {
            MessageDlg(*fornecedor.aviso, mtWarning, mbOK);
            return;
        }
        const FreteNota frete = LeFreteNota(c, sequencial);
        const DadosTitulos dados{EmpresaLocalTitulo(c, EmpresaAtual(), n.codigoEmpresa), fornecedor.codigo};
        if (!frete.geraTituloFreteAuto) {
            chave = tituloPreparado(n, total, base.base, retido, dados);
        } else {
            if (!EspecieCategoriaPermitida(c, n)) {
                MessageDlg(QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"), mtWarning, mbOK);
                return;
            }
            const std::vector<double> chaves = GeraParcelasFrete(c, n, frete, base.base, retido, dados);
            if (!chaves.empty())
                chave = chaves.back();
        }
    }
    // The receivables offset against the invoice go with the new title (or, when none was made, the
    // current one): those the dialog has just recorded, or else every one already recorded.
    if (compensa) {
        if (chave == 0 && Q_Titulo_Pagar->Active() && !Q_Titulo_Pagar->IsEmpty())
            chave = campo(*Q_Titulo_Pagar, "SEQUENCIAL_TITULO_PAGAR").toDouble();
        if (chave != 0)
            RegistraCompensacaoTitulo(c, sequencial, chave, InseriuCompensacao, recebiveis);
    }
    abreFinanceiro();
    habilitaDesabilitaCampos();
}

void TF_Nota_Entrada_Detalhe_Novo::ofereceAdiantamentos(double total)
{
    dataset::Query &q = nota();
    db::Connection &c = q.connection();
    const NotaParcelas n = LeNotaParcelas(c, sequencialNota());
    const items::NotaDialogo dialogo = notaDosDialogos(q, n);
    VinculaAdiantamentosOrdens(c, n.sequencial, n.codigoEmpresa, items::chaveGrupoFornecedor(dialogo), n.valorTotal,
                               [](const QString &texto) { MessageDlg(texto, mtInformation, mbOK); });
    // The dialog shows itself only while the amounts counted do not cover the total and it has advances.
    items::TF_Nota_Entrada_Detalhe_Titulo_Adiantamento d([this] { abreFinanceiro(); }, QApplication::activeWindow());
    items::NotaDialogo aCobrir = dialogo;
    aCobrir.valorTotal = total;
    d.abre(aCobrir, ValorPagoNota(c, n.sequencial));
}

bool TF_Nota_Entrada_Detalhe_Novo::ofereceCompensacao(const NotaParcelas &n, std::vector<double> &recebiveis)
{
    dataset::Query &q = nota();
    db::Connection &c = q.connection();
    // The partner's receivables: those of the supplier, or of the client of an invoice without supplier.
    QVariant parceiro = campo(q, "CODIGO_CLIENTE_FORNECEDOR");
    if (parceiro.isNull())
        parceiro = n.codigoFornecedor.isNull() || n.codigoFornecedor.toDouble() == 0 ? n.codigoCliente : n.codigoFornecedor;
    if (ReceberAbertosParceiro(c, parceiro) <= 0)
        return false;
    if (MessageDlg(kPerguntaCompensacao, mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    items::TF_Nota_Entrada_Detalhe_Titulos_Compensacao d(c, QApplication::activeWindow());
    d.setWindowTitle(QStringLiteral("Adicionar Títulos a Receber"));
    d.vSequencialNotaEntrada = n.sequencial;
    if (!d.abre(parceiro.toDouble(), n.codigoIndice, n.codigoEmpresa))
        return false;
    d.exec();
    if (d.InseriuCompensacao == 0)
        return false;
    // The receivables chosen there, which it has just recorded.
    for (int i = 0; i < d.DBGrid1->rowCount() && i < int(d.titulos.size()); ++i)
        if (!d.DBGrid1->isRowHidden(i) && d.DBGrid1->item(i, 0) && d.DBGrid1->item(i, 0)->checkState() == Qt::Checked)
            recebiveis.push_back(d.titulos[std::size_t(i)].sequencialTituloReceber);
    return true;
}

double TF_Nota_Entrada_Detalhe_Novo::tituloPreparado(const NotaParcelas &n, double total, double base, double retido, const DadosTitulos &dados)
{
    dataset::Query &q = nota();
    db::Connection &c = q.connection();
    const EspecieTitulo especie = EspecieTituloPreparado(c, n);
    if (especie.erro) {
        MessageDlg(*especie.erro, mtError, mbOK);
        Abort();
    }
    const TituloPreparado preparado = PreparaTituloNota(c, PedidoTituloPreparado{n, total, base, retido, dados, VencimentoCondicaoPagamento(c, n), DataHoraServidor().date()});
    InsereDataVencimentoTitulo = preparado.vencimentoDoPedido ? QStringLiteral("S") : QString();

    const std::unique_ptr<JanelaTituloNota> janela = janelasDoTitulo(*this, 1);
    dataset::Query &t = janela->titulo();
    const double chave = janela->insere();
    for (auto it = preparado.valores.cbegin(); it != preparado.valores.cend(); ++it)
        if (dataset::Field *f = t.FindField(it.key()))
            f->SetValue(it.value());

    bool gravado = false;
    if (LeConfiguracao(QStringLiteral("insere_titulo_automatico_nf")).toInt() == 1) {
        if (t.FieldByName(QStringLiteral("VALOR")).AsFloat() <= 0) {
            t.Cancel();
        } else {
            // The title and its cost split are stored together.
            db::Transaction tr(c);
            t.Post();
            t.ApplyUpdates();
            GeraCustoTituloPreparado(c, n.sequencial, chave, total, LeConfiguracao(QStringLiteral("Data_Sistema_Custo_NE")));
            tr.commit();
            t.CommitUpdates();
            payables::PreparaTituloPagar(t, chave);
            t.Open();
            t.Edit();
            gravado = true;
        }
    }
    janela->mostra(flag, InsereDataVencimentoTitulo);
    // A title left unsaved in the payables window was not made.
    const bool existe = gravado || !c.scalar(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                                             db::Params{}.set(QStringLiteral("T"), chave, db::ParamType::Float))
                                        .isNull();
    return existe ? chave : 0;
}

void TF_Nota_Entrada_Detalhe_Novo::b_modifica_vencimentoClick()
{
    dataset::Query &t = *Q_Titulo_Pagar;
    if (!b_modifica_vencimento->isEnabled() || !t.Active() || t.IsEmpty())
        return;
    flag = QStringLiteral("Modifica");
    dataset::Query &q = nota();
    const double chave = campo(t, "SEQUENCIAL_TITULO_PAGAR").toDouble();
    {
        const std::unique_ptr<JanelaTituloNota> janela = janelasDoTitulo(*this, chave);
        if (!janela->temTitulo(chave)) {
            MessageDlg(QStringLiteral("Usuário não possui direitos para alterar este vencimento !"), mtInformation, mbOK);
        } else {
            const QString situacao = texto(q, "SITUACAO");
            const bool fechada = situacao == QLatin1String("C") || situacao == QLatin1String("F") || situacao == QLatin1String("R") ||
                                 LeFreteNota(q.connection(), sequencialNota()).geraTituloFreteAuto;
            janela->altera(flag, fechada);
        }
    }
    abreFinanceiro();
}

void TF_Nota_Entrada_Detalhe_Novo::b_exclui_vencimentoClick()
{
    dataset::Query &t = *Q_Titulo_Pagar;
    if (!b_exclui_vencimento->isEnabled() || !t.Active() || t.IsEmpty())
        return;
    db::Connection &c = nota().connection();
    const double sequencial = sequencialNota();
    const QString origem = texto(t, "ORIGEM");
    if (LeFreteNota(c, sequencial).geraTituloFreteAuto) {
        // The titles of a freight invoice go together: the user is told so before any of them goes.
        if (MessageDlg(kPerguntaExcluiTitulosFrete, mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        ExcluiTitulosNota(c, sequencial);
    } else if (origem == QLatin1String("A") || origem == QLatin1String("T")) {
        if (origem == QLatin1String("A") && MessageDlg(kPerguntaDesvinculaAdiantamento, mtConfirmation, mbYes | mbNo) != mrYes)
            return;
        DesvinculaTituloNota(c, sequencial, campo(t, "SEQUENCIAL_TITULO_PAGAR").toDouble(), campo(t, "CODIGO_FORNECEDOR"));
    } else {
        // The title goes through the payables windows (their question and rules), its cost split with it.
        const QVariant tributacao = campo(t, "SEQUENCIAL_TRIBUTACAO_ENTRADA");
        const QVariant empresa = campo(t, "CODIGO_EMPRESA");
        const double chave = campo(t, "SEQUENCIAL_TITULO_PAGAR").toDouble();
        {
            const std::unique_ptr<JanelaTituloNota> janela = janelasDoTitulo(*this, chave);
            if (!janela->temTitulo(chave)) {
                MessageDlg(QStringLiteral("Usuário não possui direitos para excluir este vencimento !"), mtInformation, mbOK);
                return;
            }
            // The removal commits the open transaction with the title, or rolls it back when it fails; one
            // the user declines leaves it open, and the cost split is put back.
            db::Transaction tr(c);
            c.execute(QStringLiteral("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                      db::Params{}.set(QStringLiteral("T"), chave, db::ParamType::Float));
            janela->exclui();
            if (tr.ownsTransaction() && c.inTransaction()) {
                tr.rollback();
                abreFinanceiro();
                return;
            }
        }
        AtualizaImpostosTitulo(c, sequencial, tributacao, empresa);
    }
    abreFinanceiro();
    habilitaDesabilitaCampos();
}

void TF_Nota_Entrada_Detalhe_Novo::controlaBotoesTitulosPagar()
{
    const bool temTitulos = Q_Titulo_Pagar->Active() && !Q_Titulo_Pagar->IsEmpty();
    if (const auto b = ControlaBotoesTitulosPagar(categoria.vObrigatorioTituloPagar, categoria.contrato_despesa, temTitulos,
                                                  categoria.v_credito_icms_ativo_permanente ? 1 : 0)) {
        b_add_vencimento->setEnabled(b->adiciona);
        b_modifica_vencimento->setEnabled(b->modifica);
        b_exclui_vencimento->setEnabled(b->exclui);
    }
}

// --- Expense-contract fields

void TF_Nota_Entrada_Detalhe_Novo::montaContratoDespesas(dataset::DataSource *fonte)
{
    QWidget *g = grbContratoDespesas;
    edtContrato = editDe(g, "edtContrato", "ID_CONTRATO", fonte);
    btnContrato = botaoDe(g, "btnContrato", edtContrato);
    txtContrato = editDe(g, "txtContrato", "DESCRICAO_CONTRATO", fonte, true);
    edtParcela = editDe(g, "edtParcela", "NUMERO_TITULO", fonte);
    btnParcela = botaoDe(g, "btnParcela", edtParcela);
    txtValor = editDe(g, "txtValor", "VALOR_TITULO", fonte, true);
    edtDataVencimento = forms::control<ui::DBDateEdit>(g, "edtDataVencimento", ControlKind::TDBDateEdit);
    edtDataVencimento->SetDataSource(fonte);
    edtDataVencimento->SetDataField(QStringLiteral("VENCIMENTO_PARCELA"));
    g->layout()->addWidget(linhaDe(g, "pnContrato", "Contrato", {edtContrato, btnContrato, txtContrato}));
    g->layout()->addWidget(linhaDe(g, "pnParcela", "Parcela", {edtParcela, btnParcela}));
    g->layout()->addWidget(linhaDe(g, "pnValorParcela", "Valor", {txtValor}));
    g->layout()->addWidget(linhaDe(g, "pnVencimentoParcela", "Vencimento", {edtDataVencimento}));
    connect(btnContrato, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnContratoClick(); }); });
    connect(btnParcela, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnParcelaClick(); }); });
    edtContrato->OnExit = [this](QObject *) { edtContratoExit(); };
    edtParcela->OnExit = [this](QObject *) { edtParcelaExit(); };
    edtDataVencimento->OnExit = [this](QObject *) { edtDataVencimentoExit(); };
}

namespace {

void editaNota(dataset::Query &q)
{
    if (q.State() != dataset::dsEdit && q.State() != dataset::dsInsert)
        q.Edit();
}
void limpa(dataset::Query &q, std::initializer_list<const char *> campos)
{
    editaNota(q);
    for (const char *c : campos)
        if (dataset::Field *f = q.FindField(QString::fromLatin1(c)))
            f->Clear();
}
bool editavel(const dataset::Query &q)
{
    const QString s = texto(q, "SITUACAO");
    return s == QLatin1String("A") || s == QLatin1String("D");
}

} // namespace

void TF_Nota_Entrada_Detalhe_Novo::btnContratoClick()
{
    edtContrato->setFocus();
    dataset::Query &q = nota();
    if (campo(q, "CODIGO_FORNECEDOR").isNull()) {
        limpa(q, {"ID_CONTRATO", "DESCRICAO_CONTRATO", "VALOR_TITULO", "NUMERO_TITULO", "VENCIMENTO_PARCELA"});
        MessageDlg(kAvisoSemFornecedor, mtWarning, mbOK);
        Abort();
    }
    if (!forms::F_PesquisaGlobal5)
        return;
    const QVariant escolhido = forms::F_PesquisaGlobal5->Open(SQLPesquisaContratos(),
                                                              db::Params{}
                                                                  .set(QStringLiteral("CODIGO_FORNECEDOR"), campo(q, "CODIGO_FORNECEDOR").toDouble(), db::ParamType::Float)
                                                                  .set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNota(), db::ParamType::Float),
                                                              1, 1, 1, forms::pgWordSearch);
    if (escolhido.isNull())
        return;
    editaNota(q);
    q.FieldByName(QStringLiteral("ID_CONTRATO")).SetValue(escolhido);
    edtContratoExit();
}

void TF_Nota_Entrada_Detalhe_Novo::edtContratoExit()
{
    dataset::Query &q = nota();
    if (!editavel(q))
        return;
    if (campo(q, "ID_CONTRATO").isNull() || texto(q, "ID_CONTRATO").isEmpty()) {
        limpa(q, {"DESCRICAO_CONTRATO", "VALOR_TITULO", "NUMERO_TITULO", "VENCIMENTO_PARCELA", "SEQUENCIAL_TITULO_PAGAR"});
        return;
    }
    if (campo(q, "CODIGO_FORNECEDOR").isNull()) {
        limpa(q, {"DESCRICAO_CONTRATO", "VALOR_TITULO", "NUMERO_TITULO", "VENCIMENTO_PARCELA", "SEQUENCIAL_TITULO_PAGAR"});
        MessageDlg(kAvisoSemFornecedor, mtWarning, mbOK);
        Abort();
    }
    const QString descricao = DescricaoContratoPendente(q.connection(), campo(q, "ID_CONTRATO"), campo(q, "CODIGO_FORNECEDOR"), sequencialNota());
    editaNota(q);
    if (descricao.isEmpty())
        q.FieldByName(QStringLiteral("DESCRICAO_CONTRATO")).Clear();
    else
        q.FieldByName(QStringLiteral("DESCRICAO_CONTRATO")).SetValue(descricao);
    if (edtParcela->isEnabled() && edtParcela->isVisible())
        edtParcela->setFocus();
}

void TF_Nota_Entrada_Detalhe_Novo::btnParcelaClick()
{
    edtParcela->setFocus();
    dataset::Query &q = nota();
    if (campo(q, "ID_CONTRATO").isNull()) {
        limpa(q, {"NUMERO_TITULO"});
        MessageDlg(kAvisoSemContratoPesquisa, mtWarning, mbOK);
        Abort();
    }
    if (!forms::F_PesquisaGlobal5)
        return;
    const QVariant escolhido = forms::F_PesquisaGlobal5->Open(SQLPesquisaParcelasContrato(),
                                                              db::Params{}
                                                                  .set(QStringLiteral("ID_CONTRATO"), campo(q, "ID_CONTRATO").toDouble(), db::ParamType::Float)
                                                                  .set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNota(), db::ParamType::Float),
                                                              1, 2, 1, forms::pgWordSearch);
    if (escolhido.isNull())
        return;
    editaNota(q);
    q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(escolhido);
    const auto parcela = LeParcelaContrato(q.connection(), campo(q, "ID_CONTRATO"), escolhido, QString(), sequencialNota());
    if (parcela && !parcela->numeroTitulo.isEmpty())
        q.FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(parcela->numeroTitulo);
    else
        q.FieldByName(QStringLiteral("NUMERO_TITULO")).Clear();
    edtParcelaExit();
}

void TF_Nota_Entrada_Detalhe_Novo::edtParcelaExit()
{
    dataset::Query &q = nota();
    if (!editavel(q))
        return;
    if (texto(q, "NUMERO_TITULO").isEmpty()) {
        limpa(q, {"SEQUENCIAL_TITULO_PAGAR", "NUMERO_TITULO", "VALOR_TITULO"});
        return;
    }
    if (campo(q, "ID_CONTRATO").isNull()) {
        limpa(q, {"SEQUENCIAL_TITULO_PAGAR", "NUMERO_TITULO", "VALOR_TITULO"});
        MessageDlg(kAvisoSemContrato, mtWarning, mbOK);
        Abort();
    }
    const auto parcela =
        LeParcelaContrato(q.connection(), campo(q, "ID_CONTRATO"), campo(q, "SEQUENCIAL_TITULO_PAGAR"), texto(q, "NUMERO_TITULO"), sequencialNota());
    if (!parcela)
        return;
    editaNota(q);
    q.FieldByName(QStringLiteral("VENCIMENTO_PARCELA")).SetValue(QDateTime(parcela->vencimento, QTime(0, 0)));
    q.FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(parcela->numeroTitulo);
    q.FieldByName(QStringLiteral("VALOR_TITULO")).SetValue(parcela->valor);
    q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(parcela->sequencialTitulo);
}

void TF_Nota_Entrada_Detalhe_Novo::edtDataVencimentoExit()
{
    dataset::Query &q = nota();
    if (const auto erro = RecusaVencimentoParcela(categoria.contrato_despesa, campo(q, "VENCIMENTO_PARCELA"), campo(q, "DATA_ENTRADA"))) {
        MessageDlg(*erro, mtError, mbOK);
        Abort();
    }
}

} // namespace korva::entry_invoice
