/*
 * Base window of the electronic-document consoles: it builds the tabs, lists, log and EPEC strip,
 * and offers an entry method for each kind of work. An entry method opens its list, stops when the
 * list is empty, and otherwise leaves one tab visible and blocks in a modal loop. Ticks live in
 * the SEL column of cached lists; their ids are stored in a database key list and the selection
 * queries are then reopened. The window schedules its own deletion when it closes, so a console
 * serves one showing.
 */
#include "edoc_manager/windows/ConsoleEdocBase.h"

#include "edoc_manager/core/ConsultasEdoc.h"
#include "edoc_manager/core/ContingenciaEpec.h"
#include "edoc_manager/core/ControleDataFaturamento.h"
#include "edoc_manager/core/MensagemManager.h"
#include "edoc_manager/core/SituacaoMDFe.h"
#include "edoc_manager/core/TemporizadorConsole.h"
#include "edoc_manager/core/VerificacoesConsole.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/U_Controles.h"
#include "edoc_manager/core/RotinasConsole.h"
#include "globals/U_Controles.h"
#include "globals/U_Datamodule_Library.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/reports/Report.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QFileInfo>
#include <QVBoxLayout>

namespace korva::edoc_manager {

using namespace korva;
using korva::core::MessageDlg;
using korva::core::mbOK;
using korva::core::mtWarning;

namespace {

const char *const kNenhumProprio = "Nenhum documento eletrônico (Próprio) a ser gerenciado";

// Three minutes, the time the service-status button stays disabled after aguardaAtualizaStatus.
constexpr int IntervaloAtualizaStatusMs = 180000;
// One minute, a starting value: HabilitarControleContingenciaEPEC sets the company's own interval
// before it turns the timer on.
constexpr int IntervaloStandByInicialMs = 60000;

using Coluna = ConsoleEdocBase::ColunaGrade;

// A list's grid: the selection column as a Yes/No pick list, every other column read-only.
ui::DBGrid *criaGrade(QWidget *aba, dataset::Query *lista, const char *nome, const QList<Coluna> &colunas, QObject *dono)
{
    auto *source = new dataset::DataSource(lista, dono);
    auto *grid = forms::control<ui::DBGrid>(aba, nome, ui::ControlKind::None);
    grid->SetDataSource(source);
    for (const Coluna &c : colunas) {
        ui::GridColumn g;
        g.FieldName = QLatin1String(c.campo);
        g.Title = QString::fromUtf8(c.titulo);
        g.Width = c.largura;
        // Compared as text, since the column names are C strings and == on them would compare
        // addresses. The 1 of "Sim" is the value idsMarcados looks for.
        g.ReadOnly = QLatin1String(c.campo) != QLatin1String("SEL");
        if (!g.ReadOnly)
            g.PickList = {{1, QStringLiteral("Sim")}, {0, QStringLiteral("Não")}};
        grid->AddColumn(g);
    }
    auto *tabLayout = new QVBoxLayout(aba);
    tabLayout->setContentsMargins(2, 2, 2, 2);
    tabLayout->addWidget(grid);
    return grid;
}

dataset::Query *criaLista(const char *nome, const QString &sql, QObject *dono)
{
    auto *q = new dataset::Query(dono);
    q->setObjectName(QLatin1String(nome));
    q->SQL().SetText(sql);
    // The selection column is edited in the cache only; nothing is written back.
    q->SetCachedUpdates(true);
    return q;
}

db::Connection &conexao()
{
    return globals::DataModule_Library->Database1->connection();
}

} // namespace

ui::DBGrid *ConsoleEdocBase::criaGradeLista(QWidget *aba, dataset::Query *lista, const char *nome, const QList<ColunaGrade> &colunas, QObject *dono)
{
    return criaGrade(aba, lista, nome, colunas, dono);
}

dataset::Query *ConsoleEdocBase::criaListaSelecao(const char *nome, const QString &sql, QObject *dono)
{
    return criaLista(nome, sql, dono);
}

QString MensagemNenhumDocumentoProprio()
{
    return QString::fromUtf8(kNenhumProprio);
}

ConsoleEdocBase::ConsoleEdocBase(edoc::ModoGerenciadorEdoc modo, double codigoEmpresa, QWidget *parent)
    : TF_Single_Form5(parent), m_modo(modo), m_codigoEmpresa(codigoEmpresa)
{
    setWindowTitle(QStringLiteral("Gerenciador e-Doc"));
    setModal(true);
    // A replaceable output step: abrePdfs calls it with the merged file, and skips it when the
    // function is empty.
    saidaArquivo = [](const QString &arquivo, bool imprimir) { return imprimir ? globals::ImprimeArquivo(arquivo) : globals::AbreArquivo(arquivo); };
    auto *layout = new QVBoxLayout(Client);
    layout->setContentsMargins(6, 6, 6, 6);

    // The strip above the tabs: the EPEC indicator and the service-status button.
    auto *faixa = new QHBoxLayout;
    pnlAlerta = forms::control<QFrame>(Client, "pnlAlerta", ui::ControlKind::None);
    pnlAlerta->setFrameShape(QFrame::StyledPanel);
    pnlAlerta->setStyleSheet(QStringLiteral("QFrame#pnlAlerta { background: #fff3c4; }"));
    auto *alerta = new QHBoxLayout(pnlAlerta);
    alerta->setContentsMargins(6, 2, 6, 2);
    lblTextoDocumentosPendentes = forms::control<QLabel>(pnlAlerta, "lblTextoDocumentosPendentes", ui::ControlKind::None);
    lblTextoDocumentosPendentes->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    alerta->addWidget(lblTextoDocumentosPendentes, 1);
    // Visibility and enabling go together here and in TrataIndicadoresContingencia, which turns
    // both on when EPEC invoices are pending.
    pnlAlerta->hide();
    pnlAlerta->setEnabled(false);
    faixa->addWidget(pnlAlerta, 1);
    faixa->addStretch();
    btnAtualizaStatus = forms::control<QToolButton>(Client, "btnAtualizaStatus", ui::ControlKind::None);
    btnAtualizaStatus->setText(QStringLiteral("Atualiza"));
    btnAtualizaStatus->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnAtualizaStatus->setMinimumWidth(75);
    faixa->addWidget(btnAtualizaStatus);
    layout->addLayout(faixa);

    TimerAtualizaStatus = new TemporizadorConsole(IntervaloAtualizaStatusMs, true, this);
    TimerAtualizaStatus->setObjectName(QStringLiteral("TimerAtualizaStatus"));
    connect(TimerAtualizaStatus, &TemporizadorConsole::disparou, this, &ConsoleEdocBase::TimerAtualizaStatusTimer);
    TimerStandBy = new TemporizadorConsole(IntervaloStandByInicialMs, false, this);
    TimerStandBy->setObjectName(QStringLiteral("TimerStandBy"));
    connect(TimerStandBy, &TemporizadorConsole::disparou, this, &ConsoleEdocBase::TimerStandByTimer);

    PageControl1 = forms::control<QTabWidget>(Client, "PageControl1", ui::ControlKind::None);
    layout->addWidget(PageControl1, 1);
    criaAbaNFe();
    DBGridCTe = criaAba(FamiliaDocumento::CTe, TabSheetCTe, Q_Cte, QStringLiteral("TabSheetCTe"), QStringLiteral("CTe"));
    DBGridMDFe = criaAba(FamiliaDocumento::MDFe, TabSheetMDFe, Q_MDFe, QStringLiteral("TabSheetMDFe"), QStringLiteral("MDFe"));
    TabSheetOrdemCompra = new QWidget(PageControl1);
    TabSheetOrdemCompra->setObjectName(QStringLiteral("TabSheetOrdemCompra"));
    PageControl1->addTab(TabSheetOrdemCompra, QStringLiteral("Ordem de Compra"));
    Q_OrdemCompra = criaLista("Q_OrdemCompra", SQLOrdemCompra(), this);
    DBGridOrdemCompra = criaGrade(TabSheetOrdemCompra, Q_OrdemCompra, "DBGridOrdemCompra",
                                  {{"SEL", "Sel.", 45},
                                   {"TIPO", "Tipo", 45},
                                   {"NUMERO_DOCUMENTO", "Documento", 90},
                                   {"SERIE", "Série", 50},
                                   {"DATA_EMISSAO", "Emissão", 95},
                                   {"CHAVE_ACESSO", "Chave de Acesso", 330},
                                   {"SITUACAO_DOCUMENTO", "Situação", 140},
                                   {"VALOR_TOTAL", "Valor Total", 110}},
                                  this);
    TabSheetRomaneio = new QWidget(PageControl1);
    TabSheetRomaneio->setObjectName(QStringLiteral("TabSheetRomaneio"));
    PageControl1->addTab(TabSheetRomaneio, QStringLiteral("Romaneio"));
    Q_Romaneio = criaLista("Q_Romaneio", SQLRomaneio(), this);
    cxGrid2 = criaGrade(TabSheetRomaneio, Q_Romaneio, "cxGrid2",
                        {{"SEL", "Sel.", 45},
                         {"SEQUENCIAL_ROMANEIO", "Romaneio", 80},
                         {"NUMERO_DOCUMENTO", "Documento", 90},
                         {"SERIE", "Série", 50},
                         {"DATA_EMISSAO", "Emissão", 95},
                         {"CHAVE_ACESSO", "Chave de Acesso", 330},
                         {"SITUACAO_DOCUMENTO", "Situação", 140},
                         {"VALOR_TOTAL", "Valor Total", 110},
                         {"PESO_BRUTO", "Peso Bruto", 100},
                         {"ESPECIE_COBRANCA", "Espécie Cobrança", 130},
                         {"BANCO", "Banco", 120},
                         {"DUPLICATA", "Duplicata", 75},
                         {"REENTREGA", "Reentrega", 75}},
                        this);
    // These two start hidden: exibeSomente shows such a tab when its entry method has found rows.
    for (QWidget *aba : {TabSheetOrdemCompra, TabSheetRomaneio})
        PageControl1->setTabVisible(PageControl1->indexOf(aba), false);

    GroupBoxProgresso = forms::control<QGroupBox>(Client, "GroupBoxProgresso", ui::ControlKind::None);
    GroupBoxProgresso->setTitle(QStringLiteral("Progresso"));
    auto *progresso = new QVBoxLayout(GroupBoxProgresso);
    RichProgresso = forms::control<QTextEdit>(GroupBoxProgresso, "RichProgresso", ui::ControlKind::None);
    RichProgresso->setReadOnly(true);
    progresso->addWidget(RichProgresso);
    GroupBoxProgresso->setFixedHeight(140);
    layout->addWidget(GroupBoxProgresso);

    Q_NFeSelecionada = new dataset::Query(this);
    Q_NFeSelecionada->setObjectName(QStringLiteral("Q_NFeSelecionada"));
    Q_NFeSelecionada->SQL().SetText(SQLDocumentosSelecionados(FamiliaDocumento::NFe));
    Q_CTeSelecionado = new dataset::Query(this);
    Q_CTeSelecionado->setObjectName(QStringLiteral("Q_CTeSelecionado"));
    Q_CTeSelecionado->SQL().SetText(SQLDocumentosSelecionados(FamiliaDocumento::CTe));

    resize(980, 605);
    // Registered last, so that whoever gets the console through its mode finds the controls and
    // queries above already built.
    edoc::DefineConsoleEdocAtual(m_modo, this);
}

ConsoleEdocBase::~ConsoleEdocBase()
{
    // Passes the same mode and pointer as the constructor, so that the registration does not
    // outlive the window.
    edoc::LiberaConsoleEdocAtual(m_modo, this);
}

namespace {

// The NF-e tab's labels: object name, caption, field.
struct CampoNFe
{
    // `campo` names a column of Q_NFe, except PROTOCOLO and PROTOCOLO_CANCELAMENTO, which
    // mostraNFe composes from a number and a date.
    const char *nome, *titulo, *campo;
};
// The order sets the place on the grid, two per row. The access key comes last because it has a
// fixed row of its own: earlier in the list it would still use up a position and leave a gap.
const CampoNFe kCamposNFe[] = {{"DBText1", "Documento", "NUMERO_DOCUMENTO"},  {"DBText2", "Série", "SERIE"},
                               {"DBText3", "Emissão", "DATA_EMISSAO"},        {"DBText5", "Tipo", "TIPO"},
                               {"DBText6", "Situação", "SITUACAO_NOTA"},       {"DBText7", "Modo", "MODO"},
                               {"DBText8", "Valor Total", "VALOR_TOTAL"},      {"DBText9", "Protocolo", "PROTOCOLO"},
                               {"DBText10", "Protocolo Cancelamento", "PROTOCOLO_CANCELAMENTO"},
                               {"DBText4", "Chave de Acesso", "CHAVE_ACESSO"}};

} // namespace

void ConsoleEdocBase::criaAbaNFe()
{
    TabSheetNFe = new QWidget(PageControl1);
    TabSheetNFe->setObjectName(QStringLiteral("TabSheetNFe"));
    PageControl1->addTab(TabSheetNFe, QStringLiteral("NFe"));
    Q_NFe = criaLista("Q_NFe", SQLNFe(globals::LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860), this);
    // Two columns of captioned labels, the access key on a line of its own; in a scroll area, so that the
    // tab never makes the window taller than the layouts that need less.
    auto *rolagem = new QScrollArea(TabSheetNFe);
    rolagem->setObjectName(QStringLiteral("ScrollNFe"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    auto *painel = new QWidget(rolagem);
    painel->setObjectName(QStringLiteral("PanelNFe"));
    auto *campos = new QGridLayout(painel);
    campos->setContentsMargins(12, 8, 12, 8);
    campos->setHorizontalSpacing(12);
    int i = 0;
    for (const CampoNFe &c : kCamposNFe) {
        auto *l = forms::control<QLabel>(painel, c.nome, ui::ControlKind::None);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *titulo = new QLabel(QString::fromUtf8(c.titulo) + QLatin1Char(':'), painel);
        titulo->setObjectName(QStringLiteral("Label_") + QLatin1String(c.nome));
        titulo->setBuddy(l);
        const bool chave = QLatin1String(c.nome) == QLatin1String("DBText4");
        // A caption and its value take two grid columns. DBText7 is at i = 5: row 2, caption in
        // column 2, value in column 3. The nine ordinary pairs fill rows 0 to 4, so row 5 is free
        // for the key, whose value spans columns 1 to 3.
        const int linha = chave ? 5 : i / 2, coluna = chave ? 0 : (i % 2) * 2;
        campos->addWidget(titulo, linha, coluna);
        campos->addWidget(l, linha, coluna + 1, 1, chave ? 3 : 1);
        ++i;
    }
    // The value columns share the spare width and the empty row 6 takes the spare height, which
    // keeps the fields at the top.
    campos->setColumnStretch(1, 1);
    campos->setColumnStretch(3, 1);
    campos->setRowStretch(6, 1);
    rolagem->setWidget(painel);
    auto *abaLayout = new QVBoxLayout(TabSheetNFe);
    abaLayout->setContentsMargins(0, 0, 0, 0);
    abaLayout->addWidget(rolagem);
    DBText4 = painel->findChild<QLabel *>(QStringLiteral("DBText4"));
    DBText4->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // The labels follow the list: an operation that reads the NF-e again (a send, a cancellation, a
    // resolution) shows its new situation, protocol and mode at once.
    connect(Q_NFe, &dataset::DataSet::dataEventRaised, this, [this](dataset::TDataEvent evento, dataset::Field *) {
        if (evento == dataset::deLayoutChange || evento == dataset::deDataSetChange || evento == dataset::deDataSetScroll)
            mostraNFe();
    });
}

// Fills each label from the current row; without a row each one is emptied, so a closed list
// leaves no values of the former invoice on show.
void ConsoleEdocBase::mostraNFe()
{
    const bool linha = Q_NFe->Active() && !Q_NFe->IsEmpty();
    for (const CampoNFe &c : kCamposNFe) {
        QString texto;
        const QString campo = QLatin1String(c.campo);
        if (!linha) {
        } else if (campo == QLatin1String("PROTOCOLO")) {
            texto = TextoProtocolo(Q_NFe->FieldByName(QStringLiteral("NUMERO_PROTOCOLO")).AsString(),
                                   Q_NFe->FieldByName(QStringLiteral("DATA_AUTORIZACAO")).AsDateTime());
        } else if (campo == QLatin1String("PROTOCOLO_CANCELAMENTO")) {
            texto = TextoProtocolo(Q_NFe->FieldByName(QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO")).AsString(),
                                   Q_NFe->FieldByName(QStringLiteral("DATA_CANCELAMENTO")).AsDateTime());
        } else if (campo == QLatin1String("DATA_EMISSAO")) {
            const dataset::Field &f = Q_NFe->FieldByName(campo);
            texto = f.IsNull() ? QString() : f.AsDateTime().toString(QStringLiteral("dd/MM/yyyy"));
        } else {
            // DisplayText applies the field's display format, such as the two decimals abreNFe
            // gives VALOR_TOTAL.
            texto = Q_NFe->FieldByName(campo).DisplayText();
        }
        TabSheetNFe->findChild<QLabel *>(QLatin1String(c.nome))->setText(texto);
    }
}

bool ConsoleEdocBase::abreNFe(int id_nota_fiscal)
{
    Q_NFe->Close();
    Q_NFe->ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetValue(id_nota_fiscal);
    Q_NFe->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(m_codigoEmpresa);
    Q_NFe->Open();
    if (dataset::Field *valor = Q_NFe->FindField(QStringLiteral("VALOR_TOTAL")))
        valor->SetDisplayFormat(QStringLiteral("#,0.00"));
    // The display format is set after Open, so the labels are filled again here to show the total
    // with it.
    mostraNFe();
    return !Q_NFe->IsEmpty();
}

// Sets the caller's `tab` and `query` through the references and returns the grid. The list stays
// closed until a method such as abreLista opens it.
ui::DBGrid *ConsoleEdocBase::criaAba(FamiliaDocumento familia, QWidget *&tab, dataset::Query *&query, const QString &nomeAba,
                                     const QString &titulo)
{
    tab = new QWidget(PageControl1);
    tab->setObjectName(nomeAba);
    PageControl1->addTab(tab, titulo);
    query = criaLista(familia == FamiliaDocumento::NFe ? "Q_NFe" : familia == FamiliaDocumento::CTe ? "Q_Cte" : "Q_MDFe",
                      SQLDocumentosEmpresa(familia, globals::LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860), this);
    QList<Coluna> colunas = {{"SEL", "Sel.", 45},
                             {"NUMERO_DOCUMENTO", "Documento", 90},
                             {"SERIE", "Série", 50},
                             {"DATA_EMISSAO", "Emissão", 150},
                             {"CHAVE_ACESSO", "Chave de Acesso", 330},
                             {"SITUACAO_DOCUMENTO", "Situação", 140}};
    if (familia == FamiliaDocumento::NFe)
        colunas.append({"VALOR_TOTAL", "Valor Total", 110});
    // "DBGrid" and the caption make the object name: CTe gives DBGridCTe. The local QByteArray
    // keeps the characters alive during the call that takes their pointer.
    const QByteArray nomeGrade = QByteArray("DBGrid") + titulo.toLatin1();
    return criaGrade(tab, query, nomeGrade.constData(), colunas, this);
}

// The panel is not put in a layout here: the caller places what it gets back and fills the two
// labels, which are given no text.
QFrame *ConsoleEdocBase::criaPainelCertificado(QLabel *&lblInfoDataCertificado, QLabel *&lblInfoCertificado)
{
    auto *painel = forms::control<QFrame>(Client, "pnlVerificaCertificado", ui::ControlKind::None);
    auto *linha = new QHBoxLayout(painel);
    linha->setContentsMargins(4, 0, 4, 0);
    auto *titulo = forms::control<QLabel>(painel, "Label_ValidadeCertificado", ui::ControlKind::None);
    titulo->setText(QStringLiteral("Validade do Certificado Digital:"));
    linha->addWidget(titulo);
    lblInfoDataCertificado = forms::control<QLabel>(painel, "lblInfoDataCertificado", ui::ControlKind::None);
    linha->addWidget(lblInfoDataCertificado);
    lblInfoCertificado = forms::control<QLabel>(painel, "lblInfoCertificado", ui::ControlKind::None);
    lblInfoCertificado->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    linha->addWidget(lblInfoCertificado, 1);
    return painel;
}

QFrame *ConsoleEdocBase::criaPainelImpressao()
{
    Pnl_Impressao = forms::control<QFrame>(Client, "Pnl_Impressao", ui::ControlKind::None);
    auto *linha = new QHBoxLayout(Pnl_Impressao);
    linha->setContentsMargins(6, 2, 6, 2);
    const auto grupo = [this, linha](const char *nome, const QString &titulo) {
        auto *g = forms::control<QGroupBox>(Pnl_Impressao, nome, ui::ControlKind::None);
        g->setTitle(titulo);
        // botao adds its buttons through g->layout(), so the box needs its layout now;
        // constructing it with the box as parent installs it there.
        new QHBoxLayout(g);
        linha->addWidget(g);
        return g;
    };
    const auto botao = [](QGroupBox *g, const char *nome, const QString &texto) {
        auto *b = forms::control<QToolButton>(g, nome, ui::ControlKind::None);
        b->setText(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumSize(90, 28);
        g->layout()->addWidget(b);
        return b;
    };
    QGroupBox *operacoes = grupo("GroupBoxOperacoesImpressao", QString::fromUtf8("Operações"));
    btnImprimeNota = botao(operacoes, "btnImprimeNota", QStringLiteral("Imprime"));
    QGroupBox *cancelamento = grupo("GroupBoxCancelamentoImpressao", QStringLiteral("Cancelamento"));
    BtnCancelaIntegral = botao(cancelamento, "BtnCancelaIntegral", QStringLiteral("Integral"));
    BtnCancelaFormulario = botao(cancelamento, "BtnCancelaFormulario", QString::fromUtf8("Formulário"));
    QGroupBox *extras = grupo("GroupBoxExtrasImpressao", QStringLiteral("Extras"));
    btnComprovantePy = botao(extras, "btnComprovantePy", QStringLiteral("Comprovante"));
    btnDocumentosPy = botao(extras, "btnDocumentosPy", QStringLiteral("Documentos"));
    linha->addStretch(1);
    Pnl_Impressao->hide();
    return Pnl_Impressao;
}

// Swaps the operations strip for the printing panel or back. criaPainelImpressao must have run
// before, as its panel and button are used without a test for null.
void ConsoleEdocBase::aplicaLayoutFormulario(bool formulario, QWidget *operacoes, QWidget *certificado, int altura)
{
    operacoes->setVisible(!formulario);
    Pnl_Impressao->setVisible(formulario);
    // Starts disabled in the form layout; habilitaControlesImpressao turns it on when the shipping
    // list is in front.
    BtnCancelaFormulario->setEnabled(!formulario);
    if (formulario) {
        certificado->setVisible(false);
        // The height given up is the preferred height of the hidden strip: a strip of 60 gives a
        // window of 547.
        resize(width(), 607 - operacoes->sizeHint().height());
    } else {
        resize(width(), altura);
    }
}

// The second flag keeps the receipt and document buttons usable while the cancellations are off:
// (false, true) disables both cancellations and enables the other two. btnImprimeNota is not
// touched.
void ConsoleEdocBase::habilitaControlesImpressao(bool habilitar, bool habilitarCasoException)
{
    BtnCancelaIntegral->setEnabled(habilitar);
    // A new form only from the shipping list.
    BtnCancelaFormulario->setEnabled(habilitar && PageControl1->currentWidget() == TabSheetRomaneio);
    btnComprovantePy->setEnabled(habilitar || habilitarCasoException);
    btnDocumentosPy->setEnabled(habilitar || habilitarCasoException);
}

dataset::Query *ConsoleEdocBase::lista(FamiliaDocumento familia) const
{
    switch (familia) {
    case FamiliaDocumento::CTe:
        return Q_Cte;
    case FamiliaDocumento::MDFe:
        return Q_MDFe;
    case FamiliaDocumento::NFe:
        break;
    }
    return Q_NFe;
}

QWidget *ConsoleEdocBase::aba(FamiliaDocumento familia) const
{
    switch (familia) {
    case FamiliaDocumento::CTe:
        return TabSheetCTe;
    case FamiliaDocumento::MDFe:
        return TabSheetMDFe;
    case FamiliaDocumento::NFe:
        break;
    }
    return TabSheetNFe;
}

// Opens a family's list for the console's company and tells whether it has rows. abreDocumento
// sends an invoice through abreNFe instead, which also binds the invoice's id.
bool ConsoleEdocBase::abreLista(FamiliaDocumento familia)
{
    dataset::Query *q = lista(familia);
    q->Close();
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(m_codigoEmpresa);
    q->Open();
    if (dataset::Field *valor = q->FindField(QStringLiteral("VALOR_TOTAL")))
        valor->SetDisplayFormat(QStringLiteral("#,0.00"));
    if (familia == FamiliaDocumento::CTe)
        formatarValoresListaCTe(*q);
    return !q->IsEmpty();
}

void ConsoleEdocBase::exibeAba(FamiliaDocumento familia)
{
    exibeSomente(aba(familia));
}

// The tab must be chosen before mostraModal, which returns when the window has been closed;
// whatever a caller does after this call happens with the window gone from view.
void ConsoleEdocBase::exibeSomente(QWidget *frente)
{
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, PageControl1->widget(i) == frente);
    PageControl1->setCurrentWidget(frente);
    mostraModal();
}

void ConsoleEdocBase::mostraModal()
{
    // The window is done with once the user closes it; the deletion waits for the caller to return.
    struct Libera
    {
        ConsoleEdocBase *w;
        ~Libera() { w->deleteLater(); }
    } libera{this};
    // The guard schedules the deletion even when exec ends by an exception. deleteLater acts once
    // control is back in the event loop, so callers such as gerenciarNFe can still read the
    // queries after the window closes.
    exec();
}

// An invoice needs no tick here, as its tab shows one record; for the other families the document
// is found by its key and ticked, as if the user had chosen it. A list with rows but without this
// id also answers false.
bool ConsoleEdocBase::abreDocumento(FamiliaDocumento familia, int id)
{
    if (familia == FamiliaDocumento::NFe)
        return abreNFe(id);
    if (!abreLista(familia))
        return false;
    dataset::Query *q = lista(familia);
    if (!q->Locate(ColunaChave(familia), id))
        return false;
    // Post stores the tick in the list's cache, where idsMarcados finds it.
    q->Edit();
    q->FieldByName(QStringLiteral("SEL")).SetValue(1);
    q->Post();
    return true;
}

QList<qint64> ConsoleEdocBase::idsMarcados(FamiliaDocumento familia)
{
    return idsMarcados(lista(familia), ColunaChave(familia));
}

// Gathers the keys of the rows with SEL = 1, in list order. A null or closed query gives an empty
// list, and the user's position is put back at the end.
QList<qint64> ConsoleEdocBase::idsMarcados(dataset::Query *q, const QString &chave)
{
    QList<qint64> ids;
    if (q && q->Active()) {
        // A tick still in edit is stored before the walk leaves its row.
        if (q->State() != dataset::dsBrowse)
            q->Post();
        // Keeps the grid from following the walk row by row. The controls come back after the
        // position is restored, so the grid does not show the end of the list in between.
        q->DisableControls();
        const int posicao = q->RecNo();
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("SEL")).AsInteger() == 1)
                ids << q->FieldByName(chave).AsInteger();
        q->SetRecNo(posicao);
        q->EnableControls();
    }
    return ids;
}

dataset::Query *ConsoleEdocBase::selecionar(FamiliaDocumento familia, dataset::Query *selecionados)
{
    // The ids must be stored before the query is reopened, and Close is needed because an open
    // query would keep the rows of the former selection.
    GravaSelecao(ChaveSelecao, idsMarcados(familia));
    selecionados->Close();
    selecionados->Open();
    return selecionados;
}

// Kept for validarDataFaturamentoRomaneio, which does its check when the first value is 1.
void ConsoleEdocBase::parametroControleDataFaturamento(int pParametroDataFaturamento, const QString &pDataFaturamento, int pCodigoEmpresa)
{
    vParametroDataFaturamento = pParametroDataFaturamento;
    vDataFaturamento = pDataFaturamento;
    vCodigoEmpresa = pCodigoEmpresa;
}

// The shipping lists' keys must already be in ChaveRomaneios when this is called: abreRomaneio
// binds no parameter that could name them.
void ConsoleEdocBase::gerenciarRomaneio()
{
    restauraQuadro();
    // The key list is the caller's for this call only, and the lists are closed whatever happens.
    const auto limpa = qScopeGuard([this] {
        GravaSelecao(ChaveRomaneios, {});
        for (dataset::Query *q : {Q_NFe, Q_Cte, Q_MDFe, Q_OrdemCompra, Q_Romaneio})
            q->Close();
    });
    preparaAbaLista(TabSheetRomaneio);
    // Without documents nothing is shown.
    if (!abreRomaneio())
        return;
    // Needs the list open: the company is that of its current row, not m_codigoEmpresa.
    preparaListaNFe(TabSheetRomaneio, Q_Romaneio->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    exibeSomente(TabSheetRomaneio);
    // Runs after the window has closed but before the guard empties the key list and closes the
    // queries, so it can still read them.
    aposListaNFe();
}

void ConsoleEdocBase::gerenciarCTe()
{
    restauraQuadro();
    if (!abreLista(FamiliaDocumento::CTe)) {
        MessageDlg(MensagemNenhumDocumentoProprio(), mtWarning, mbOK);
        return;
    }
    exibeAba(FamiliaDocumento::CTe);
}

void ConsoleEdocBase::gerenciarMDFe()
{
    restauraQuadro();
    if (!abreLista(FamiliaDocumento::MDFe)) {
        MessageDlg(MensagemNenhumDocumentoProprio(), mtWarning, mbOK);
        return;
    }
    exibeAba(FamiliaDocumento::MDFe);
}

// The same list and tab as gerenciarCTe; the difference is the warning, which leaves out
// "(Próprio)".
void ConsoleEdocBase::gerenciarViagem()
{
    restauraQuadro();
    if (!abreLista(FamiliaDocumento::CTe)) {
        MessageDlg(QStringLiteral("Nenhum documento eletrônico a ser gerenciado"), mtWarning, mbOK);
        return;
    }
    exibeAba(FamiliaDocumento::CTe);
}

// The service invoice is read with the NF-e query and shown in the NF-e tab, whose labels abreNFe
// has filled by then.
void ConsoleEdocBase::gerenciarNFSe(int id_nota_fiscal)
{
    restauraQuadro();
    if (!abreDocumento(FamiliaDocumento::NFe, id_nota_fiscal)) {
        MessageDlg(MensagemNenhumDocumentoProprio(), mtWarning, mbOK);
        return;
    }
    exibeAba(FamiliaDocumento::NFe);
}

void ConsoleEdocBase::gerenciarOrdemCompra(int id_ordem_compra)
{
    restauraQuadro();
    // The order's flags hold only while the window shows it.
    const auto reinicia = qScopeGuard([this] {
        V_ValidaSigSifApuracaoFechamentoAbate = false;
        V_ExistGuiaRecolhimento = false;
    });
    // Cleared on entry as well, so that preparaAbaLista and the opening of the order do not run
    // with values set earlier.
    V_ValidaSigSifApuracaoFechamentoAbate = false;
    V_ExistGuiaRecolhimento = false;
    preparaAbaLista(TabSheetOrdemCompra);
    if (!abreOrdemCompra(id_ordem_compra)) {
        MessageDlg(MensagemNenhumDocumentoProprio(), mtWarning, mbOK);
        return;
    }
    const double empresa = Q_OrdemCompra->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    preparaListaNFe(TabSheetOrdemCompra, empresa);
    // Both flags must be set before exibeSomente, which blocks: they have to be in place while the
    // window is open, and the guard clears them afterwards.
    V_ValidaSigSifApuracaoFechamentoAbate = existeApuracaoAbateFechada(id_ordem_compra);
    V_ExistGuiaRecolhimento = verificaGuiaRecolhimento(conexao(), id_ordem_compra, empresa);
    exibeSomente(TabSheetOrdemCompra);
    aposListaNFe();
}

bool ConsoleEdocBase::abreOrdemCompra(int id_ordem_compra)
{
    Q_OrdemCompra->Close();
    Q_OrdemCompra->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).SetValue(id_ordem_compra);
    Q_OrdemCompra->Open();
    if (dataset::Field *valor = Q_OrdemCompra->FindField(QStringLiteral("VALOR_TOTAL")))
        valor->SetDisplayFormat(QStringLiteral("#,0.00"));
    return !Q_OrdemCompra->IsEmpty();
}

bool ConsoleEdocBase::abreRomaneio()
{
    Q_Romaneio->Close();
    Q_Romaneio->Open();
    if (dataset::Field *valor = Q_Romaneio->FindField(QStringLiteral("VALOR_TOTAL")))
        valor->SetDisplayFormat(QStringLiteral("#,0.00"));
    if (dataset::Field *peso = Q_Romaneio->FindField(QStringLiteral("PESO_BRUTO")))
        peso->SetDisplayFormat(QStringLiteral("#,0.000"));
    return !Q_Romaneio->IsEmpty();
}

// This and the wrappers below tie the checks to the console's connection. The namespace has to be
// written out: inside the class the bare name finds the member, which hides the free function.
bool ConsoleEdocBase::cteComTituloRecebido(double idCte)
{
    return edoc_manager::cteComTituloRecebido(conexao(), idCte);
}

bool ConsoleEdocBase::VerificaBO(int AID_NFe)
{
    return edoc_manager::VerificaBO(conexao(), AID_NFe);
}

bool ConsoleEdocBase::titulosReceberBaixados()
{
    return edoc_manager::titulosReceberBaixados(conexao());
}

bool ConsoleEdocBase::romaneioComReclassificacao(double sequencialRomaneio)
{
    return edoc_manager::romaneioComReclassificacao(conexao(), sequencialRomaneio);
}

bool ConsoleEdocBase::consultarModeloMDFe(double idMdfe, double &empresa, QString &modelo)
{
    return edoc_manager::buscarEmpresaModeloMDFe(conexao(), idMdfe, empresa, modelo);
}

bool ConsoleEdocBase::existeApuracaoAbateFechada(int id_ordem_compra)
{
    return edoc_manager::existeApuracaoAbateFechada(conexao(), id_ordem_compra);
}

// Collects the issue form and the exit date of each invoice in the shipping list and has them
// checked together. It does nothing unless parametroControleDataFaturamento has given 1 and the
// list is open.
void ConsoleEdocBase::validarDataFaturamentoRomaneio()
{
    if (vParametroDataFaturamento != 1 || !Q_Romaneio->Active())
        return;
    QList<DocumentoFaturamento> documentos;
    Q_Romaneio->DisableControls();
    const int posicao = Q_Romaneio->RecNo();
    for (Q_Romaneio->First(); !Q_Romaneio->Eof(); Q_Romaneio->Next()) {
        const dataset::Field &data = Q_Romaneio->FieldByName(QStringLiteral("DATA_SAIDA_ENTRADA"));
        // A document without a date is passed on with an empty text, not left out, so the check
        // sees the whole list.
        documentos.append({int(Q_Romaneio->FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger()),
                           data.IsNull() ? QString() : data.AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy"))});
    }
    // The position and the controls are restored before the check, since a refusal leaves the
    // method through Abort.
    Q_Romaneio->SetRecNo(posicao);
    Q_Romaneio->EnableControls();
    try {
        validarDataFaturamentoDocumentos(conexao(), vParametroDataFaturamento, vDataFaturamento, vCodigoEmpresa, documentos);
    } catch (const core::Error &e) {
        // The refusal is the clerk's to read; the action that asked stops without another word.
        MessageDlg(e.message(), core::mtError, mbOK);
        core::Abort();
    }
}

// The tag of the first image marks the whole group: 0 means not loaded, 1 loaded. With an empty
// group, or a null or disabled first image, nothing happens, and once the tag is set the logo is
// not fetched again. The other pointers must not be null.
void ConsoleEdocBase::carregarLogotipoUmaVez(std::initializer_list<reports::ImageElement *> imagens)
{
    reports::ImageElement *primeira = imagens.size() ? *imagens.begin() : nullptr;
    if (!primeira || !primeira->Enabled() || primeira->Tag() != 0)
        return;
    const QImage logotipo = globals::LogotipoEmpresa();
    for (reports::ImageElement *imagem : imagens) {
        imagem->SetTag(1);
        imagem->SetPicture(logotipo);
    }
}

void ConsoleEdocBase::btnExportaRomaneioExcelClick()
{
    if (Q_Romaneio->Active() && !Q_Romaneio->IsEmpty())
        forms::ExportaGridPlanilha(cxGrid2);
}

// Shows the invoice and answers with its state after the window closes; an invoice not found gives
// a default TNFe after the warning.
edoc::TNFe ConsoleEdocBase::gerenciarNFe(int id_nota_fiscal)
{
    restauraQuadro();
    if (!abreDocumento(FamiliaDocumento::NFe, id_nota_fiscal)) {
        MessageDlg(MensagemNenhumDocumentoProprio(), mtWarning, mbOK);
        return {};
    }
    exibeAba(FamiliaDocumento::NFe);
    return nfeAtual(id_nota_fiscal);
}

edoc::TNFe ConsoleEdocBase::nfeAtual(int id_nota_fiscal)
{
    // The NF-e as it stands now: what the window did to it is in the database.
    edoc::TNFe nfe;
    // Three fields are filled and the others keep their defaults; when the invoice is no longer
    // found, so do these three.
    if (abreNFe(id_nota_fiscal)) {
        nfe.id_nota = int(Q_NFe->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger());
        nfe.situacao = Q_NFe->FieldByName(QStringLiteral("SITUACAO")).AsString();
        nfe.descricao_situacao = Q_NFe->FieldByName(QStringLiteral("SITUACAO_DOCUMENTO")).AsString();
    }
    return nfe;
}

void ConsoleEdocBase::fncSetIdentificador(const QString &pIdentificador)
{
    vIdentificador = pIdentificador;
}

void ConsoleEdocBase::fncSetEmitenteCTe(double) {}

dataset::Query *ConsoleEdocBase::selecionarNFe()
{
    return selecionar(FamiliaDocumento::NFe, Q_NFeSelecionada);
}

dataset::Query *ConsoleEdocBase::selecionarCTe()
{
    // The ticked rows of the CT-e list in front: the trip tab's or the CT-e tab's.
    GravaSelecao(ChaveSelecao, idsMarcados(listaCTeNaFrente(), ColunaChave(FamiliaDocumento::CTe)));
    Q_CTeSelecionado->Close();
    Q_CTeSelecionado->Open();
    return Q_CTeSelecionado;
}

// Appends a line at the end of the log, in bold unless it is black, and lets the window repaint.
// logConsole reads the text and the last line's look back from the same control.
void ConsoleEdocBase::exibirLog(const QString &texto, const QColor &cor)
{
    // The setting is read once and kept; the test further down relies on a value being here.
    if (!m_codigoPais)
        m_codigoPais = globals::LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt();
    QTextCharFormat formato;
    formato.setForeground(cor);
    formato.setFontWeight(cor == QColor(Qt::black) ? QFont::Normal : QFont::Bold);
    // textCursor() is a copy, moved to the end so that the line goes there wherever the user has
    // clicked. Setting it back below moves the widget's own cursor too, which scrolls to the new
    // line and gives logConsole its format.
    QTextCursor cursor = RichProgresso->textCursor();
    cursor.movePosition(QTextCursor::End);
    // No new block for the first line, which would otherwise follow a blank one.
    if (!RichProgresso->document()->isEmpty())
        cursor.insertBlock();
    // The document manager's refusals in words, never its exception's name.
    cursor.insertText(mensagemDoManager(texto), formato);
    RichProgresso->setTextCursor(cursor);
    if (RichProgresso->isVisible())
        RichProgresso->setFocus();
    // The log repaints during long operations.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (*m_codigoPais == 5860 && !texto.trimmed().isEmpty())
        MessageDlg(QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro retornado.\r") + texto, mtWarning,
                   mbOK);
}

// TimerStandByTimer passes this form on: with the normal one the EPEC indicator is kept up to
// date, with another it is left alone.
int ConsoleEdocBase::codigoFormaEmissaoAtual() const
{
    return FormaEmissaoNormal;
}

// Disables the button and starts the timer, whose event enables it again and stops the timer, so
// one call gives one pause.
void ConsoleEdocBase::aguardaAtualizaStatus()
{
    btnAtualizaStatus->setEnabled(false);
    TimerAtualizaStatus->setAtivo(true);
}

void ConsoleEdocBase::TimerAtualizaStatusTimer()
{
    btnAtualizaStatus->setEnabled(true);
    TimerAtualizaStatus->setAtivo(false);
}

// Starts or stops the periodic EPEC count by the company's parameters, read at each call. Without
// the control the timer just stops. A control with interval 0 is refused: the timer stops, the
// user is told and Abort ends the caller's action as well.
void ConsoleEdocBase::HabilitarControleContingenciaEPEC(bool Habilitar)
{
    const ControleEpec controle = leControleEpec(globals::DataModule_Library->Database1->connection(), m_codigoEmpresa);
    if (!controle.ativo) {
        TimerStandBy->setAtivo(false);
        return;
    }
    if (controle.intervaloMinutos == 0) {
        TimerStandBy->setAtivo(false);
        MessageDlg(mensagemIntervaloEpecNaoConfigurado(), mtWarning, mbOK);
        core::Abort();
    }
    // The interval comes before the activation, so the first wait already has the company's
    // length.
    TimerStandBy->setIntervalo(controle.intervaloMs());
    TimerStandBy->setAtivo(Habilitar);
}

void ConsoleEdocBase::TimerStandByTimer()
{
    TrataIndicadoresContingencia(codigoFormaEmissaoAtual());
}

// Counts the company's pending EPEC invoices and shows the strip when there are some; 0 hides and
// disables it. The parameter is read again at each tick, so a control turned off while the window
// is open stops the counting.
void ConsoleEdocBase::TrataIndicadoresContingencia(int Forma_Emissao)
{
    if (Forma_Emissao != FormaEmissaoNormal)
        return;
    db::Connection &conexao = globals::DataModule_Library->Database1->connection();
    if (!leControleEpec(conexao, m_codigoEmpresa).ativo)
        return;
    const int pendentes = contaNFeContingenciaEpec(conexao, m_codigoEmpresa);
    lblTextoDocumentosPendentes->setText(textoDocumentosPendentes(pendentes));
    pnlAlerta->setVisible(pendentes > 0);
    pnlAlerta->setEnabled(pendentes > 0);
}

bool ConsoleEdocBase::exibindo() const
{
    return isVisible();
}

// A snapshot: the whole text, with colour and weight taken at the cursor, which exibirLog leaves
// at the end of its last line.
edoc::LogConsoleEdoc ConsoleEdocBase::logConsole() const
{
    const QTextCharFormat selecao = RichProgresso->textCursor().charFormat();
    edoc::LogConsoleEdoc log;
    log.texto = RichProgresso->toPlainText();
    if (selecao.hasProperty(QTextFormat::ForegroundBrush))
        log.cor = selecao.foreground().color();
    log.negrito = selecao.fontWeight() > QFont::Normal;
    return log;
}

// Asks first and touches the MDF-e tab when there is something to offer, so a false answer leaves
// the present list as it was.
bool ConsoleEdocBase::ofereceMDFeRomaneioViagem(int sequencial_romaneio, int id_cte_viagem)
{
    if (!existeMDFeRomaneioViagem(conexao(), sequencial_romaneio, id_cte_viagem))
        return false;
    habilitaEdocViagem(sequencial_romaneio, id_cte_viagem);
    return true;
}

void ConsoleEdocBase::acompanhaViagemMDFe(int id_cte_viagem, int &viagem_mostrada)
{
    // With the shipping list on show, or the same trip again, nothing happens. `viagem_mostrada`
    // is the caller's memory and is set before the search, so a trip without an MDF-e is not
    // searched for twice in a row.
    if (PageControl1->isTabVisible(PageControl1->indexOf(TabSheetRomaneio)) || id_cte_viagem == viagem_mostrada)
        return;
    viagem_mostrada = id_cte_viagem;
    ofereceMDFeRomaneioViagem(0, id_cte_viagem);
}

void ConsoleEdocBase::habilitaEdocViagem(int sequencial_romaneio, int id_cte_viagem)
{
    Q_MDFe->Close();
    Q_MDFe->SQL().SetText(SQLMDFeRomaneioViagem());
    Q_MDFe->ParamByName(QStringLiteral("sequencial_romaneio")).SetValue(sequencial_romaneio);
    Q_MDFe->ParamByName(QStringLiteral("id_cte_viagem")).SetValue(id_cte_viagem);
    Q_MDFe->Open();
    // The tab is shown when there are rows, but not hidden here when there are none.
    if (!Q_MDFe->IsEmpty())
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheetMDFe), true);
}

// Merges the files into one PDF and hands it to saidaArquivo, for printing or opening. The merged
// path is kept in m_ultimoPdf even if no such file is there; a call without files leaves the
// former path.
void ConsoleEdocBase::abrePdfs(const QStringList &arquivos, const QString &prefixo, bool imprimir)
{
    if (arquivos.isEmpty())
        return;
    m_ultimoPdf = juntaPdfsConsole(arquivos, prefixo);
    if (QFileInfo(m_ultimoPdf).isFile() && saidaArquivo)
        saidaArquivo(m_ultimoPdf, imprimir);
}

} // namespace korva::edoc_manager
