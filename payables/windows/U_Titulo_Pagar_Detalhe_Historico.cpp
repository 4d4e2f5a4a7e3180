// The payable-title detail window's payment history: the tab with its rows and currency panels, the
// "Cotação Dia" of the header, the gross amount settled and the history report.

#include "payables/windows/U_Titulo_Pagar_Detalhe_Historico.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/reports/U_Preview.h"
#include "globals/U_KORVA.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/formats/DateTime.h"
#include "platform/formats/Numbers.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>
#include <memory>
#include <tuple>

using namespace korva::globals;

namespace korva::payables {

using namespace korva::reports;
using core::MessageDlg;

namespace {

// Two sections, positive and negative, with grouping and two decimals: 1234.5 reads 1.234,50 with
// Brazilian separators, and -1234.5 reads the same with a minus sign. Zero falls under the first
// section and prints its decimals.
const QString kValor = QStringLiteral("#,0.00;-#,0.00");
// Where the first foreign "Liquidado" line of the report's summary prints (0.8646 inch).
constexpr double kTopoLinhaEstrangeira = 21.96;
constexpr double kAlturaLinha = 5;

QString valor(double v)
{
    return formats::FormatFloat(kValor, v);
}

// The columns of the history, in the tab and in the report.
struct ColunaHistorico
{
    const char *campo;
    // Holds accented text and is converted with fromUtf8, whereas campo is plain ASCII and goes
    // through fromLatin1.
    const char *titulo;
    double largura; // mm, in the report; 0: only in the tab
    // Marks an amount: in the report it is right-aligned and printed with kValor. The tab does not
    // look at it; its amounts are formatted when Q_Baixa opens.
    bool valor;
};
// The order here is the order in both the tab and the report. The printed widths add up to 197 mm,
// and an A4 portrait page with the report's 6.35 mm side margins has 210 - 12.7 = 197.3 mm, so
// widening a column there means narrowing another.
const ColunaHistorico kColunas[] = {
    {"CONCILIADO", "Conc.", 8, false},       {"DATA", "Data", 17, false},          {"CODIGO_TIPO_BAIXA", "Tipo", 9, false},
    {"CIFRA", "Moeda", 10, false},           {"VALOR_BRUTO", "Bruto", 19, true},   {"ACRESCIMOS", "Acréscimos", 18, true},
    {"DESCONTOS", "Descontos", 18, true},    {"VALOR_LIQUIDO", "Líquido", 19, true}, {"CODIGO_BANCO", "Banco", 10, false},
    {"CODIGO_AGENCIA", "Agência", 12, false}, {"NUMERO_CONTA", "Conta", 15, false}, {"SITUACAO", "Situação", 0, false},
    {"DOCUMENTO", "Documento", 28, false},   {"OBSERVACAO", "Observações", 0, false}, {"USUARIO", "Usuário", 14, false},
    {"DATA_CRIACAO", "Data Criação", 0, false}, {"DESCRICAO_ORIGEM_LANCAMENTO", "Origem", 0, false},
};

} // namespace

// Lays out the whole report once. The header and summary texts are fixed here from cabecalho,
// while the payment rows come from baixas when the report is run, so that dataset must still be
// there at that time.
TRB_HistoricoPagamento::TRB_HistoricoPagamento(dataset::DataSet *baixas, const CabecalhoHistorico &cabecalho, QObject *parent)
    : TF_Relatorio_Default(parent)
{
    setObjectName(QStringLiteral("RB_Relatorio"));
    QuickRep->SetMargins(QMarginsF(6.35, 6.35, 6.35, 6.35));
    QuickRep->SetTitle(QStringLiteral("Histórico Pagamento"));
    QuickRep->SetDataSet(baixas);
    // Taken after SetMargins, because the printable width depends on the margins.
    const double largura = QuickRep->PrintableWidth();
    QRLabel1->SetCaption(QStringLiteral("Histórico Pagamento"));
    QRLabel4->SetCaption(QStringLiteral("KORVA - Sistemas Corporativos (RB)"));
    QRLabel5->SetCaption(QStringLiteral("Emissão :"));
    // Stretches the shapes inherited from the base report to this page's width; the cast leaves
    // labels and other elements as they are.
    for (Band *band : {QRBand2, QRBand4})
        for (const auto &e : band->Elements())
            if (dynamic_cast<Shape *>(e.get()))
                e->SetWidth(largura);

    // The title's header and the column heads.
    QRBand2->SetHeight(44);
    // The caption takes 22 mm and the text starts right after it. The supplier's caption at 104
    // puts its text at 126, and with a width of 70 it ends at 196, just inside the row of columns.
    const auto par = [this](const QString &rotulo, const QString &texto, double x, double y, double w) {
        QRBand2->AddLabel(rotulo, QRectF(x, y, 22, 5)).SetFontSize(8).SetBold(true);
        QRBand2->AddLabel(texto, QRectF(x + 22, y, w, 5)).SetFontSize(8);
    };
    par(QStringLiteral("Empresa:"), cabecalho.empresa, 0, 23, 80);
    par(QStringLiteral("Fornecedor:"), cabecalho.fornecedor, 104, 23, 70);
    par(QStringLiteral("N° Título:"), cabecalho.numeroTitulo, 0, 29, 40);
    par(QStringLiteral("Vencimento:"), formats::FormatDateTime(QStringLiteral("dd/mm/yyyy"), cabecalho.vencimento), 66, 29, 25);
    par(QStringLiteral("Valor:"), valor(cabecalho.valor), 130, 29, 30);
    auto &detalhe = QuickRep->AddBand(BandType::Detail, 5);
    detalhe.SetName(QStringLiteral("Detalhe"));
    double x = 0;
    for (const ColunaHistorico &c : kColunas) {
        if (c.largura <= 0)
            continue;
        const Qt::Alignment alinhamento = (c.valor ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        // A text column keeps a little room after the amount before it.
        const double recuo = c.valor ? 0 : 1.5;
        // Heading and data use the same left edge and width, so they stay aligned. "Banco", for
        // example, begins at x = 118 after the eight columns before it, prints from 119.5 and ends
        // at 128; x then advances by the full width, not by the indented one.
        QRBand2->AddLabel(QString::fromUtf8(c.titulo), QRectF(x + recuo, 37, c.largura - recuo, 5)).SetFontSize(7).SetBold(true).SetAlignment(alinhamento);
        auto &campo = detalhe.AddDataText(QString::fromLatin1(c.campo), QRectF(x + recuo, 0, c.largura - recuo, 5));
        campo.SetFontSize(7).SetAlignment(alinhamento);
        // DATA is the only printed date, so it alone needs a date format. strcmp compares the
        // text; == on two char pointers would compare addresses.
        if (c.valor)
            campo.SetDisplayFormat(kValor);
        else if (std::strcmp(c.campo, "DATA") == 0)
            campo.SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
        x += c.largura;
    }
    QRBand2->AddLine(QRectF(0, 43, largura, 1));

    // The summary: the national lines, the first foreign one, what is still open.
    Resumo = &QuickRep->AddBand(BandType::Summary, kTopoLinhaEstrangeira + 2 * kAlturaLinha + 2);
    Resumo->SetName(QStringLiteral("Resumo"));
    Resumo->AddLine(QRectF(0, 1, largura, 1));
    // Returns the caption and the amount as pointers, so that the lines which vary with the
    // currency can be changed after they are placed.
    const auto linha = [this](const QString &rotulo, double v, double y) {
        Label *r = &Resumo->AddLabel(rotulo, QRectF(100, y, 45, kAlturaLinha));
        r->SetFontSize(8).SetBold(true);
        Label *t = &Resumo->AddLabel(valor(v), QRectF(145, y, 35, kAlturaLinha));
        t->SetFontSize(8).SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return std::pair{r, t};
    };
    // The lines are placed relative to the foreign one, 5 mm apart: Original at 6.96, Atualizado
    // at 11.96, Liquidado at 16.96, the foreign line at 21.96 and Em Aberto at 26.96.
    linha(QStringLiteral("Original"), cabecalho.valor, kTopoLinhaEstrangeira - 3 * kAlturaLinha);
    linha(QStringLiteral("Atualizado"), cabecalho.atualizado, kTopoLinhaEstrangeira - 2 * kAlturaLinha);
    lblLiquidadoNacional = linha(QStringLiteral("Liquidado"), cabecalho.liquidadoNacional, kTopoLinhaEstrangeira - kAlturaLinha).first;
    std::tie(lblLiquidadoEstrangeira, txtLiquidadoEstrangeira) = linha(cabecalho.rotuloEstrangeira, cabecalho.liquidadoEstrangeira1, kTopoLinhaEstrangeira);
    std::tie(lblEmAberto, txtEmAberto) = linha(QStringLiteral("Em Aberto"), cabecalho.emAberto, kTopoLinhaEstrangeira + kAlturaLinha);
    // Without a foreign line its two labels are switched off and Em Aberto moves up from 26.96 to
    // 21.96 to close the gap. The national line then takes the caption passed in the header
    // instead of the plain "Liquidado".
    if (!cabecalho.linhaEstrangeira) {
        lblLiquidadoEstrangeira->SetEnabled(false);
        txtLiquidadoEstrangeira->SetEnabled(false);
        for (Label *l : {lblEmAberto, txtEmAberto}) {
            QRectF g = l->Geometry();
            // moveTop shifts the rectangle and keeps its height; setTop would move only the upper
            // edge and resize the label.
            g.moveTop(kTopoLinhaEstrangeira);
            l->SetGeometry(g);
        }
        lblLiquidadoNacional->SetCaption(cabecalho.rotuloNacional);
    }
}

// Builds the controls and the query but reads no payments; mostraHistoricoPagamento fills them for
// a title. tsDocumento, PageControl1 and the tab tsHistoricoCancelamentoPagFor have to be created
// earlier, because this code places its own parts relative to them.
void TF_Titulo_Pagar_Detalhe::criaHistoricoPagamento()
{
    // "Cotação Dia" among the title's values, for a title in a currency other than the national and the first
    // foreign one.
    lblCotacaoDia = forms::control<QLabel>(tsDocumento, "lblCotacaoDia", ui::ControlKind::None, QStringLiteral("Cotação Dia"));
    txtCotacaoDia = forms::control<QLabel>(tsDocumento, "txtCotacaoDia", ui::ControlKind::None);
    if (auto *form = tsDocumento->findChild<QFormLayout *>(QStringLiteral("formValores")))
        form->addRow(lblCotacaoDia, txtCotacaoDia);
    // Hidden until montaPaineisHistorico has decided for the title at hand whether a daily
    // quotation applies.
    lblCotacaoDia->setVisible(false);
    txtCotacaoDia->setVisible(false);

    tsHistoricoPagamento = forms::control<QWidget>(PageControl1, "tsHistoricoPagamento", ui::ControlKind::TTabSheet);
    // Goes in just before the cancellation tab. If that tab is not in the control, indexOf gives
    // -1 and Qt appends the new one at the end.
    PageControl1->insertTab(PageControl1->indexOf(tsHistoricoCancelamentoPagFor), tsHistoricoPagamento, QStringLiteral("Histórico Pagamento"));
    auto *layout = new QVBoxLayout(tsHistoricoPagamento);
    auto *botoes = new QHBoxLayout;
    b_imprimir = forms::control<QToolButton>(tsHistoricoPagamento, "b_imprimir", ui::ControlKind::TSpeedButton);
    b_imprimir->setText(QStringLiteral("Im&prime"));
    botoes->addWidget(b_imprimir);
    botoes->addStretch();
    layout->addLayout(botoes);

    Q_Baixa = new dataset::Query(this);
    Q_Baixa->setObjectName(QStringLiteral("Q_Baixa"));
    // The text is kept in a member because reabreBaixa replaces the query's SQL each time and
    // mostraHistoricoPagamento passes this one back in.
    sql_baixa = SQLBaixa();
    Q_Baixa->SQL().SetText(sql_baixa);
    // Runs after each opening, so the formats are set again whenever the SQL is replaced.
    // VALOR_ABERTO is not a column of the grid, but its format still matters:
    // mostraHistoricoPagamento shows its DisplayText under the rows.
    Q_Baixa->AfterOpen = [](dataset::DataSet &d) {
        for (const char *campo : {"VALOR_BRUTO", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_ABERTO", "VALOR_LIQUIDADO"})
            d.FieldByName(QString::fromLatin1(campo)).SetDisplayFormat(kValor);
    };
    auto *fonte = new dataset::DataSource(this);
    fonte->SetDataSet(Q_Baixa);
    DBGridBaixa = forms::control<ui::DBGrid>(tsHistoricoPagamento, "DBGridBaixa", ui::ControlKind::None);
    DBGridBaixa->SetDataSource(fonte);
    DBGridBaixa->SetReadOnly(true);
    // The tab takes the whole list, including the columns of width 0 that the report skips.
    for (const ColunaHistorico &c : kColunas) {
        ui::GridColumn coluna;
        coluna.FieldName = QString::fromLatin1(c.campo);
        coluna.Title = QString::fromUtf8(c.titulo);
        DBGridBaixa->AddColumn(coluna);
    }
    layout->addWidget(DBGridBaixa);
    PopupMenu5 = new QMenu(DBGridBaixa);
    PopupMenu5->setObjectName(QStringLiteral("PopupMenu5"));
    Imprime = PopupMenu5->addAction(QStringLiteral("Imprime"));
    Imprime->setObjectName(QStringLiteral("Imprime"));
    Imprime->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // Ctrl+P then answers only while the focus is on the history tab or something inside it.
    // Adding the action to the page as well as to the menu is what makes the page listen for it.
    Imprime->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    tsHistoricoPagamento->addAction(Imprime);
    DBGridBaixa->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridBaixa, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { PopupMenu5->popup(DBGridBaixa->mapToGlobal(p)); });
    connect(Imprime, &QAction::triggered, this, [this] { forms::guarded([this] { b_imprimirClick(); }); });
    connect(b_imprimir, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_imprimirClick(); }); });

    // The panels under the rows: legend, national figures, quotation, foreign figures (fixed places).
    auto *paineis = new QWidget(tsHistoricoPagamento);
    paineis->setFixedHeight(84);
    layout->addWidget(paineis);
    // The panels sit at fixed positions in the container, with no layout arranging them. Each one
    // gets a form layout here, and the linha helper relies on it when it casts the panel's layout
    // without a check.
    const auto painel = [paineis](const char *nome, int esquerda, int largura) {
        auto *p = forms::control<QGroupBox>(paineis, nome, ui::ControlKind::None);
        p->setGeometry(esquerda, 0, largura, 82);
        new QFormLayout(p);
        return p;
    };
    const auto rotulo = [](QWidget *p, const char *nome, const QString &texto = QString()) {
        return forms::control<QLabel>(p, nome, ui::ControlKind::None, texto);
    };
    const auto linha = [](QWidget *p, QLabel *r, QLabel *v) { static_cast<QFormLayout *>(p->layout())->addRow(r, v); };
    pnlLegenda = painel("pnlLegenda", 0, 185);
    linha(pnlLegenda, rotulo(pnlLegenda, "lbLegenda", QStringLiteral("*")), rotulo(pnlLegenda, "lbConciliado", QStringLiteral("Conciliado")));
    // The width is only a starting value: 185 + 608 = 793 runs across the quotation panel (602 to
    // 680) and into the foreign one (680 to 900). montaPaineisHistorico sets the width that suits
    // the title's currency.
    pnlMoedaNacional = painel("pnlMoedaNacional", 185, 608);
    lbMoedaNacional = rotulo(pnlMoedaNacional, "lbMoedaNacional", QStringLiteral("Moeda Nacional"));
    linha(pnlMoedaNacional, lbMoedaNacional, rotulo(pnlMoedaNacional, "lbVazioNacional"));
    linha(pnlMoedaNacional, LbNacional = rotulo(pnlMoedaNacional, "LbNacional", QStringLiteral("Liquidado")),
          txtLiquidadoNacional = rotulo(pnlMoedaNacional, "txtLiquidadoNacional"));
    linha(pnlMoedaNacional, rotulo(pnlMoedaNacional, "lbEmAberto", QStringLiteral("Em Aberto")), txtEmAberto = rotulo(pnlMoedaNacional, "txtEmAberto"));
    pnlCotacao = painel("pnlCotacao", 602, 78);
    linha(pnlCotacao, rotulo(pnlCotacao, "lbCotacao", QStringLiteral("Cotação")), rotulo(pnlCotacao, "txtCotacao"));
    pnlMoedaEstrangeira = painel("pnlMoedaEstrangeira", 680, 220);
    lbMoedaEstrangeira = rotulo(pnlMoedaEstrangeira, "lbMoedaEstrangeira");
    linha(pnlMoedaEstrangeira, lbMoedaEstrangeira, rotulo(pnlMoedaEstrangeira, "lbVazioEstrangeira"));
    linha(pnlMoedaEstrangeira, LbEstrangeira1 = rotulo(pnlMoedaEstrangeira, "LbEstrangeira1", QStringLiteral("Liquidado")),
          txtLiquidadoEstrangeira1 = rotulo(pnlMoedaEstrangeira, "txtLiquidadoEstrangeira1"));
    linha(pnlMoedaEstrangeira, LbEstrangeira2 = rotulo(pnlMoedaEstrangeira, "LbEstrangeira2", QStringLiteral("Liquidado")),
          txtLiquidadoEstrangeira2 = rotulo(pnlMoedaEstrangeira, "txtLiquidadoEstrangeira2"));
}

// The SQL given must have the parameters sequencial and HOJE. They are set after the text, since
// they belong to the new statement, and the query is closed first so that Open really runs it.
void TF_Titulo_Pagar_Detalhe::reabreBaixa(const QString &sql)
{
    Q_Baixa->Close();
    Q_Baixa->SQL().SetText(sql);
    Q_Baixa->ParamByName(QStringLiteral("sequencial")).SetValue(titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
    // The day comes from the server, not the workstation's clock, and the time is cut to midnight:
    // 14:35 becomes 00:00 of the same day.
    Q_Baixa->ParamByName(QStringLiteral("HOJE")).SetValue(QDateTime(DataHoraServidor().date(), QTime(0, 0)));
    Q_Baixa->Open();
}

// Applies to the controls what MontaPaineisHistorico decides from the title's currency.
// moedasHistorico must be loaded beforehand. The captions and visibility set here are also what
// b_imprimirClick reads back for the report.
void TF_Titulo_Pagar_Detalhe::montaPaineisHistorico()
{
    dataset::Query &t = titulo();
    const QVariant indice = t.FieldByName(QStringLiteral("CODIGO_INDICE")).Value();
    const PaineisHistorico p = MontaPaineisHistorico(moedasHistorico, indice, t.FieldByName(QStringLiteral("CIFRA")).AsString(),
                                                     CifraIndice(t.connection(), indice));
    lbMoedaNacional->setText(p.rotuloNacional);
    lbMoedaEstrangeira->setText(p.rotuloEstrangeira);
    pnlLegenda->setVisible(true);
    pnlMoedaNacional->setVisible(true);
    pnlMoedaNacional->setGeometry(185, 0, p.larguraNacional, pnlMoedaNacional->height());
    pnlCotacao->setVisible(p.estrangeiro);
    pnlMoedaEstrangeira->setVisible(p.estrangeiro);
    for (QWidget *w : std::initializer_list<QWidget *>{LbEstrangeira1, txtLiquidadoEstrangeira1})
        w->setVisible(p.linha1);
    // A hidden line gets the neutral caption again, so the text of a title shown earlier does not
    // linger in the label, which the report also reads.
    LbEstrangeira1->setText(p.linha1 ? p.rotuloLinha1 : QStringLiteral("Liquidado"));
    for (QWidget *w : std::initializer_list<QWidget *>{LbEstrangeira2, txtLiquidadoEstrangeira2})
        w->setVisible(p.linha2);
    LbEstrangeira2->setText(p.linha2 ? p.rotuloLinha2 : QStringLiteral("Liquidado"));
    lblCotacaoDia->setVisible(p.cotacaoDia);
    txtCotacaoDia->setVisible(p.cotacaoDia);
    // The quotation is looked up only when it will be shown, and for the server's date.
    if (p.cotacaoDia)
        txtCotacaoDia->setText(TextoCotacaoDia(t.connection(), indice, DataHoraServidor().date()));
}

// The order matters: the currencies are needed by the panels and by the settled totals, and the
// payments must be open before the open amount can be read from them.
void TF_Titulo_Pagar_Detalhe::mostraHistoricoPagamento()
{
    dataset::Query &t = titulo();
    const QVariant chave = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    moedasHistorico = LeMoedasHistorico(t.connection(), chave);
    montaPaineisHistorico();
    reabreBaixa(sql_baixa);
    // Kept in a member because the report prints these same totals later without reading them
    // again.
    resumoLiquidado = LeResumoLiquidado(t.connection(), chave, moedasHistorico);
    txtLiquidadoNacional->setText(valor(resumoLiquidado.nacional));
    txtLiquidadoEstrangeira1->setText(valor(resumoLiquidado.estrangeira1));
    txtLiquidadoEstrangeira2->setText(valor(resumoLiquidado.estrangeira2));
    // VALOR_ABERTO comes with the payment rows, so a title without payments shows a blank here and
    // not a zero.
    txtEmAberto->setText(Q_Baixa->IsEmpty() ? QString() : Q_Baixa->FieldByName(QStringLiteral("VALOR_ABERTO")).DisplayText());
    b_imprimir->setEnabled(!Q_Baixa->IsEmpty());
}

// Uses a local query with its own SQL and the same two parameters, so neither the text nor the
// position of Q_Baixa is disturbed. It reads the database on each call.
double TF_Titulo_Pagar_Detalhe::TotalBaixado()
{
    // Read apart from the tab's rows, which keep showing every payment.
    dataset::Query baixas;
    baixas.SQL().SetText(SQLBaixaSemModalidade());
    baixas.ParamByName(QStringLiteral("sequencial")).SetValue(titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value());
    baixas.ParamByName(QStringLiteral("HOJE")).SetValue(QDateTime(DataHoraServidor().date(), QTime(0, 0)));
    baixas.Open();
    // The namespace is required: inside this method the bare name would find the member itself,
    // which takes no dataset.
    return payables::TotalBaixado(baixas);
}

// Gathers the header from three places: the title's fields, the totals kept in resumoLiquidado and
// the captions on the tab. mostraHistoricoPagamento must therefore have run for this title first.
void TF_Titulo_Pagar_Detalhe::b_imprimirClick()
{
    // The button is disabled for an empty list, but the menu entry and Ctrl+P still lead here, so
    // the test is needed. Active is asked first because a closed query has no rows to count.
    if (!Q_Baixa->Active() || Q_Baixa->IsEmpty()) {
        MessageDlg(QStringLiteral("Não há Dados para Imprimir! "), core::mtInformation, core::mbOK);
        return;
    }
    dataset::Query &t = titulo();
    const auto texto = [&t](const char *campo) { return t.FieldByName(QString::fromLatin1(campo)).AsString(); };
    CabecalhoHistorico cabecalho;
    cabecalho.empresa = texto("RAZAO_SOCIAL_EMPRESA");
    cabecalho.fornecedor = texto("RAZAO_SOCIAL_FORNECEDOR");
    cabecalho.numeroTitulo = texto("NUMERO_TITULO");
    cabecalho.vencimento = t.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime();
    cabecalho.valor = t.FieldByName(QStringLiteral("VALOR")).AsFloat();
    cabecalho.atualizado = t.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat();
    cabecalho.liquidadoNacional = resumoLiquidado.nacional;
    cabecalho.liquidadoEstrangeira1 = resumoLiquidado.estrangeira1;
    cabecalho.emAberto = Q_Baixa->FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat();
    // isHidden reports only what was set on the label itself. isVisible would also be false
    // whenever the tab or the window is not on screen, and the foreign line would then drop out of
    // the report.
    cabecalho.linhaEstrangeira = !(LbEstrangeira1->isHidden() && txtLiquidadoEstrangeira1->isHidden());
    cabecalho.rotuloEstrangeira = LbEstrangeira1->text();
    cabecalho.rotuloNacional = LbNacional->text();
    // The previous report is deleted before a new one is made, so repeated printing does not pile
    // up reports under the window. The last one stays until the next print or until the window is
    // destroyed.
    delete RB_Relatorio;
    RB_Relatorio = new TRB_HistoricoPagamento(Q_Baixa, cabecalho, this);
    // A preview of its own, released afterwards.
    auto preview = std::make_unique<forms::TF_Preview>(this);
    // The preview works on the QuickRep that belongs to RB_Relatorio, so the report must not be
    // deleted while Execute is running.
    preview->Execute(RB_Relatorio->QuickRep);
}

} // namespace korva::payables
