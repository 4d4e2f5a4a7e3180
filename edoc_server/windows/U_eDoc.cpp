/*
 * Builds and runs the console window through which a clerk sends, resolves and consults fiscal
 * documents on the document-manager server. A factory registered at the end creates the window;
 * gerenciarNFe opens an invoice in it, and once the window shows, preparaExibicao asks the server
 * for its mode and certificate. A button click passes through operacaoNoServidor, which checks and
 * locks the console, and then through a selection written to the database and read back by
 * Q_NFeSelecionada. Two states steer much of this: FSemControle blocks operations after the server
 * failed to answer, and the index of comboModo stands for the emission mode. Parameters must be
 * loaded for the active company before the client, the reasons or the certificate are used.
 */
#include "edoc_server/windows/U_eDoc.h"

#include "edoc_manager/core/EnvioNFSe.h"

#include "edoc_manager/core/CamposTx2.h"
#include "edoc_manager/core/ContingenciaEpec.h"
#include "edoc_manager/core/NotasDestinadas.h"
#include "edoc_manager/core/ParametrosEdoc.h"
#include "edoc_manager/core/TemporizadorConsole.h"
#include "edoc_server/core/ConsoleServidor.h"
#include "edoc_server/core/Tx2NFeServidor.h"
#include "edoc_manager/core/MensagemManager.h"
#include "fiscal_services/windows/U_eDocContingenciaEPEC.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "globals/U_KORVA.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace korva::edoc_server {

using namespace korva;
using edoc_manager::FamiliaDocumento;

// A QPointer, so it turns null by itself when the window is destroyed, for example after the
// received-document view closes and deletes it.
QPointer<TF_eDoc> F_eDoc;

db::Connection &conexao()
{
    return globals::DataModule_Library->Database1->connection();
}

namespace {

QPushButton *botao(QWidget *pai, const char *nome, const QString &titulo)
{
    auto *b = forms::control<QPushButton>(pai, nome, ui::ControlKind::None);
    b->setText(titulo);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter could then press
    // one of them and start an operation.
    b->setAutoDefault(false);
    return b;
}

// The default "-" marks a value not yet known; envioNFe compares the environment label with it to
// tell whether the status has been read.
QLabel *rotulo(QWidget *pai, const char *nome, const QString &texto = QStringLiteral("-"))
{
    auto *l = forms::control<QLabel>(pai, nome, ui::ControlKind::None);
    l->setText(texto);
    return l;
}

} // namespace

TF_eDoc::TF_eDoc(double codigoEmpresa, QWidget *parent)
    : ConsoleEdocBase(korva::edoc::ModoGerenciadorEdoc::Servidor, codigoEmpresa, parent)
{
    setObjectName(QStringLiteral("F_eDoc"));
    criaControles();
    criaControlesMDFe();
    criaAbaNFSe();
    criaControlesEventosMDFe();
    criaControlesViagem();
}

TF_eDoc::~TF_eDoc() = default;

void TF_eDoc::criaControles()
{
    // Client, PageControl1 and btnAtualizaStatus are used here without being created, so the base
    // constructor must have made them, and Client must carry a QVBoxLayout. The first three blocks
    // go in at positions 0, 1 and 2, above the tabs; the later ones are placed relative to
    // PageControl1 and Panel1.
    auto *principal = qobject_cast<QVBoxLayout *>(Client->layout());

    // The manager's state: environment, mode, the authority's service and the status button.
    GroupBoxEdoc = forms::control<QGroupBox>(Client, "GroupBoxEdoc", ui::ControlKind::None);
    GroupBoxEdoc->setTitle(QStringLiteral("Gerenciador e-Doc"));
    auto *estado = new QHBoxLayout(GroupBoxEdoc);
    estado->setContentsMargins(8, 4, 8, 4);
    auto *rotulos = new QFormLayout;
    lblAmbiente = rotulo(GroupBoxEdoc, "lblAmbiente");
    lblScan = rotulo(GroupBoxEdoc, "lblScan");
    lblSefaz = rotulo(GroupBoxEdoc, "lblSefaz");
    rotulos->addRow(QStringLiteral("Ambiente:"), lblAmbiente);
    rotulos->addRow(QString::fromUtf8("Situação SEFAZ"), lblSefaz);
    estado->addLayout(rotulos, 1);
    auto *modo = new QFormLayout;
    comboModo = forms::control<QComboBox>(GroupBoxEdoc, "comboModo", ui::ControlKind::None);
    // Fills the list without an SVC, as the company's parameters are not open yet;
    // carregarModosNFe fills it again once they are.
    preencheModos(QString());
    comboModo->setMinimumWidth(120);
    modo->addRow(QStringLiteral("Modo:"), comboModo);
    modo->addRow(QString::fromUtf8("Situação SCAN"), lblScan);
    estado->addLayout(modo, 1);
    GroupBoxMotivoContingencia = forms::control<QGroupBox>(GroupBoxEdoc, "GroupBoxMotivoContingencia", ui::ControlKind::None);
    GroupBoxMotivoContingencia->setTitle(QString::fromUtf8("Motivo Contingência"));
    auto *motivo = new QHBoxLayout(GroupBoxMotivoContingencia);
    motivo->setContentsMargins(6, 2, 6, 2);
    ComboBoxMotivoContingencia = forms::control<QComboBox>(GroupBoxMotivoContingencia, "ComboBoxMotivoContingencia", ui::ControlKind::None);
    ComboBoxMotivoContingencia->setMinimumWidth(200);
    motivo->addWidget(ComboBoxMotivoContingencia);
    GroupBoxMotivoContingencia->hide();
    estado->addWidget(GroupBoxMotivoContingencia, 1);
    // Index 0 is the normal mode, so any later entry shows the reason box. currentIndexChanged
    // also fires when code moves the combo, which keeps the box right after a mode read from the
    // server; the confirmation further down listens to activated, which only the user triggers.
    connect(comboModo, QOverload<int>::of(&QComboBox::currentIndexChanged), GroupBoxMotivoContingencia,
            [this](int i) { GroupBoxMotivoContingencia->setVisible(i > 0); });
    LBLSituacao = rotulo(GroupBoxEdoc, "LBLSituacao", QString());
    estado->addWidget(LBLSituacao, 1);
    estado->addWidget(btnAtualizaStatus);
    principal->insertWidget(0, GroupBoxEdoc);

    pnlVerificaCertificado = criaPainelCertificado(lblInfoDataCertificado, lblInfoCertificado);
    principal->insertWidget(1, pnlVerificaCertificado);

    pnlStatusComunicacaoManager = forms::control<QWidget>(Client, "pnlStatusComunicacaoManager", ui::ControlKind::None);
    auto *falha = new QVBoxLayout(pnlStatusComunicacaoManager);
    falha->setContentsMargins(0, 0, 0, 0);
    MemoMensagemFalhaComunicacao = forms::control<QPlainTextEdit>(pnlStatusComunicacaoManager, "MemoMensagemFalhaComunicacao", ui::ControlKind::None);
    MemoMensagemFalhaComunicacao->setReadOnly(true);
    MemoMensagemFalhaComunicacao->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    MemoMensagemFalhaComunicacao->setFixedHeight(44);
    falha->addWidget(MemoMensagemFalhaComunicacao);
    pnlStatusComunicacaoManager->hide();
    principal->insertWidget(2, pnlStatusComunicacaoManager);

    // The received document's read-only view.
    TabSheetDFe = new QWidget(PageControl1);
    TabSheetDFe->setObjectName(QStringLiteral("TabSheetDFe"));
    PageControl1->addTab(TabSheetDFe, QStringLiteral(" DFe "));
    // Added but hidden; exibeAbaDfe shows it and restauraQuadro hides it again.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetDFe), false);
    auto *dfe = new QFormLayout(TabSheetDFe);
    // The object names are the link between these labels and the data: aplicaVisaoDfe finds each
    // label by name and fills it from the field paired with it there. Renaming one needs the same
    // change in that table.
    const struct
    {
        const char *nome, *titulo;
    } camposDfe[] = {{"DBText11", "Nota"}, {"DBText12", "Série"}, {"DBText13", "Emitente"}, {"DBText14", "Emissão"},
                     {"DBText15", "Situação"}, {"DBText16", "Modo"}, {"DBText17", "Protocolo"}, {"DBText18", "Chave de Acesso"}};
    for (const auto &c : camposDfe) {
        QLabel *l = rotulo(TabSheetDFe, c.nome, QString());
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        dfe->addRow(QString::fromUtf8(c.titulo) + QLatin1Char(':'), l);
    }
    DBText18 = TabSheetDFe->findChild<QLabel *>(QStringLiteral("DBText18"));

    // The operations.
    Panel1 = forms::control<QWidget>(Client, "Panel1", ui::ControlKind::None);
    // The operations and the printed document on the first line, the extras on the second, so that every
    // button a tab shows fits a clerk's screen.
    auto *linhas = new QVBoxLayout(Panel1);
    linhas->setContentsMargins(0, 0, 0, 0);
    linhas->setSpacing(4);
    auto *operacoes = new QHBoxLayout;
    auto *extras = new QHBoxLayout;
    linhas->addLayout(operacoes);
    linhas->addLayout(extras);
    // Three groups, each under its caption: the operations, the printed document, the extras.
    const struct
    {
        QLabel *TF_eDoc::*rotulo;
        const char *nomeRotulo, *textoRotulo;
        std::vector<std::pair<QPushButton *TF_eDoc::*, std::pair<const char *, const char *>>> botoes;
    } grupos[] = {
        {&TF_eDoc::lblOperacoes, "lblOperacoes", "Operações",
         {{&TF_eDoc::btnEnvia, {"btnEnvia", "Envia"}},
          {&TF_eDoc::btnResolve, {"btnResolve", "Resolve"}},
          {&TF_eDoc::btnCancela, {"btnCancela", "Cancela"}},
          {&TF_eDoc::btnInutiliza, {"btnInutiliza", "Inutiliza"}},
          {&TF_eDoc::btnEncerra, {"btnEncerra", "Encerra"}}}},
        {&TF_eDoc::lblImpressao, "lblImpressao", "DANFE",
         {{&TF_eDoc::btnImprime, {"btnImprime", "Imprime"}},
          {&TF_eDoc::btnPreview, {"btnPreview", "Preview"}},
          {&TF_eDoc::btnReenviaEmail, {"btnReenviaEmail", "Reenvia Email"}},
          {&TF_eDoc::btnExportaXml, {"btnExportaXml", "Exporta XML"}}}},
        {&TF_eDoc::lblExtras, "lblExtras", "Extras",
         {{&TF_eDoc::btnDocumentos, {"btnDocumentos", "Documentos"}},
          {&TF_eDoc::btnCertificados, {"btnCertificados", "Certificados"}},
          {&TF_eDoc::btnComprovantes, {"btnComprovantes", "Comprovantes"}},
          {&TF_eDoc::btnMonitoramento, {"btnMonitoramento", "Monitoramento"}},
          {&TF_eDoc::btnTermoCompromisso, {"btnTermoCompromisso", "Termo Compromisso"}}}},
    };
    for (const auto &g : grupos) {
        QHBoxLayout *linha = g.rotulo == &TF_eDoc::lblExtras ? extras : operacoes;
        if (g.rotulo == &TF_eDoc::lblImpressao)
            linha->addSpacing(8);
        this->*g.rotulo = rotulo(Panel1, g.nomeRotulo, QString::fromUtf8(g.textoRotulo));
        linha->addWidget(this->*g.rotulo);
        for (const auto &[membro, nomeTexto] : g.botoes) {
            this->*membro = botao(Panel1, nomeTexto.first, QString::fromUtf8(nomeTexto.second));
            linha->addWidget(this->*membro);
        }
    }
    operacoes->addStretch();
    extras->addStretch();
    // The operations on the server come with the later work on this console; until then their buttons
    // are shown where the clerk expects them, but do nothing.
    for (QPushButton *b : {btnCancela, btnInutiliza, btnEncerra, btnImprime, btnPreview, btnReenviaEmail, btnExportaXml,
                           btnCertificados, btnMonitoramento, btnTermoCompromisso}) {
        b->setEnabled(false);
        b->setToolTip(QStringLiteral("Operação ainda não disponível neste gerenciador."));
    }
    // Hidden from the start because they depend on the company and on the tab in front;
    // preparaExibicao decides when they appear.
    btnMonitoramento->hide();
    btnTermoCompromisso->hide();
    principal->insertWidget(principal->indexOf(PageControl1) + 1, Panel1);
    principal->insertWidget(principal->indexOf(Panel1) + 1, criaPainelImpressao());

    // The selection bar and the user's printer.
    Panel4 = forms::control<QWidget>(Client, "Panel4", ui::ControlKind::None);
    auto *selecao = new QHBoxLayout(Panel4);
    selecao->setContentsMargins(0, 0, 0, 0);
    btnSelecionarTodos = botao(Panel4, "btnSelecionarTodos", QStringLiteral("Selecionar Todos"));
    btnDesmarcarTodos = botao(Panel4, "btnDesmarcarTodos", QStringLiteral("Desmarcar Todos"));
    btnInverterSelecao = botao(Panel4, "btnInverterSelecao", QStringLiteral("Inverter Seleção"));
    btnExportaRomaneioExcel = botao(Panel4, "btnExportaRomaneioExcel", QStringLiteral("Exportar para Excel"));
    for (QPushButton *b : {btnSelecionarTodos, btnDesmarcarTodos, btnInverterSelecao, btnExportaRomaneioExcel})
        selecao->addWidget(b);
    selecao->addStretch();
    auto *impressoras = new QWidget(Client);
    impressoras->setObjectName(QStringLiteral("PanelImpressoras"));
    auto *linhaImpressora = new QHBoxLayout(impressoras);
    linhaImpressora->setContentsMargins(0, 0, 0, 0);
    linhaImpressora->addStretch();
    CheckUtilizaImpressaoEdoc = forms::control<QCheckBox>(impressoras, "CheckUtilizaImpressaoEdoc", ui::ControlKind::None);
    CheckUtilizaImpressaoEdoc->setText(QStringLiteral("Utilizar Gerenciador eDoc"));
    linhaImpressora->addWidget(CheckUtilizaImpressaoEdoc);
    ComboBoxImpressoras = forms::control<QComboBox>(impressoras, "ComboBoxImpressoras", ui::ControlKind::None);
    ComboBoxImpressoras->setMinimumWidth(220);
    // Stays hidden until the check box asks for the manager's printing, when
    // CheckUtilizaImpressaoEdocClick fills and shows it.
    ComboBoxImpressoras->hide();
    linhaImpressora->addWidget(ComboBoxImpressoras);
    auto *barra = new QHBoxLayout;
    barra->addWidget(Panel4, 1);
    barra->addWidget(impressoras);
    // Uses the position just after Panel1, already taken by the print panel, and so pushes that
    // panel down: the order becomes operations, selection bar, print panel.
    principal->insertLayout(principal->indexOf(Panel1) + 1, barra);
    Panel4->hide();

    ppChaveAcesso = new QMenu(this);
    ppChaveAcesso->setObjectName(QStringLiteral("ppChaveAcesso"));
    CopiarChaveAcesso1 = ppChaveAcesso->addAction(QStringLiteral("Copiar Chave Acesso"));
    CopiarChaveAcesso1->setObjectName(QStringLiteral("CopiarChaveAcesso1"));
    // The menu request gives a point in the label's own coordinates; it is mapped to the screen
    // before the menu pops up there.
    for (QWidget *w : {static_cast<QWidget *>(DBText4), static_cast<QWidget *>(DBText18)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint &p) { ppChaveAcesso->popup(w->mapToGlobal(p)); });
    }

    // These queries only receive their SQL here. They are opened later, when the company or
    // invoice for their parameter is known.
    Q_Parametros = new dataset::Query(this);
    Q_Parametros->setObjectName(QStringLiteral("Q_Parametros"));
    Q_Parametros->SQL().SetText(edoc_manager::SQLParametrosEdoc());
    Q_ParametrosVendas = new dataset::Query(this);
    Q_ParametrosVendas->setObjectName(QStringLiteral("Q_ParametrosVendas"));
    Q_ParametrosVendas->SQL().SetText(SQLParametrosVendas());
    Q_NotasDestinadas = new dataset::Query(this);
    Q_NotasDestinadas->setObjectName(QStringLiteral("Q_NotasDestinadas"));
    Q_NotasDestinadas->SQL().SetText(edoc_manager::SQLNotasDestinadas());

    // Turns a member function into a slot that runs inside core::Guarded, like the slots spelled
    // out as lambdas. Handlers may therefore raise or call core::Abort to stop.
    const auto guardado = [this](void (TF_eDoc::*f)()) { return [this, f] { core::Guarded([this, f] { (this->*f)(); }); }; };
    connect(CheckUtilizaImpressaoEdoc, &QCheckBox::clicked, this, guardado(&TF_eDoc::CheckUtilizaImpressaoEdocClick));
    connect(ComboBoxImpressoras, QOverload<int>::of(&QComboBox::activated), this, guardado(&TF_eDoc::ComboBoxImpressorasCloseUp));
    connect(CopiarChaveAcesso1, &QAction::triggered, this, guardado(&TF_eDoc::CopiarChaveAcesso1Click));
    connect(btnSelecionarTodos, &QPushButton::clicked, this, [this] { core::Guarded([this] { marcaTodos(1); }); });
    connect(btnDesmarcarTodos, &QPushButton::clicked, this, [this] { core::Guarded([this] { marcaTodos(0); }); });
    connect(btnInverterSelecao, &QPushButton::clicked, this, guardado(&TF_eDoc::inverteSelecao));
    connect(btnExportaRomaneioExcel, &QPushButton::clicked, this, [this] { core::Guarded([this] { btnExportaRomaneioExcelClick(); }); });
    // comboModoChange runs first and may put the combo back from a disabled entry, so
    // comboModoCloseUp receives the index the user picked, not the one now showing. The
    // contingency indicators are refreshed last, from the mode that remains.
    connect(comboModo, QOverload<int>::of(&QComboBox::activated), this, [this](int escolhido) {
        core::Guarded([this, escolhido] {
            comboModoChange();
            comboModoCloseUp(escolhido);
        });
        core::Guarded([this] { TrataIndicadoresContingencia(codigoFormaEmissaoAtual()); });
    });
    connect(btnEnvia, &QPushButton::clicked, this, guardado(&TF_eDoc::btnEnviaClick));
    conectaEmbarque();
    connect(btnResolve, &QPushButton::clicked, this, guardado(&TF_eDoc::btnResolveClick));
    connect(btnAtualizaStatus, &QToolButton::clicked, this, guardado(&TF_eDoc::btnAtualizaStatusClick));
    Q_NFeSelecionada->SQL().SetText(edoc_manager::SQLNFeSelecionada());

    // The indicator's button opens the EPEC follow-up, in the normal emission form only.
    auto *btnContingencia = forms::control<QToolButton>(pnlAlerta, "btnContingencia", ui::ControlKind::None);
    btnContingencia->setText(QStringLiteral("Transmitir"));
    btnContingencia->setToolTip(QString::fromUtf8("Visualizar e Transmitir Documentos EPEC não Autorizados"));
    pnlAlerta->layout()->addWidget(btnContingencia);
    connect(btnContingencia, &QToolButton::clicked, this, [this] { core::Guarded([this] { btnContingenciaClick(); }); });

    criaControlesFaturamento();
    criaControlesObservacoes();
    criaAcoes();
    resize(980, 605);
}

void TF_eDoc::fncSetEmitenteCTe(double) {}

// Finds the company from the data on screen: the service invoice when its tab is visible, then the
// first open and filled list among invoice, Q_Romaneio and Q_OrdemCompra, then the received
// document. With none of these, the company given to the constructor is used. The result depends
// on which queries are open, so opening or closing one can change it.
double TF_eDoc::empresaAtiva() const
{
    // The NFS-e tab shows alone.
    if (TabSheetNFSe && PageControl1->isTabVisible(PageControl1->indexOf(TabSheetNFSe)) && Q_NFSe->Active() && !Q_NFSe->IsEmpty())
        return Q_NFSe->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    for (dataset::Query *q : {Q_NFe, Q_Romaneio, Q_OrdemCompra})
        if (q->Active() && !q->IsEmpty())
            return q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    if (m_visaoDfe && Q_NotasDestinadas->Active() && !Q_NotasDestinadas->IsEmpty())
        return Q_NotasDestinadas->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    return codigoEmpresa();
}

void TF_eDoc::preencheModos(const QString &svc)
{
    comboModo->clear();
    // Each entry keeps its emission code as item data, so marcaFSDA and codigoFormaEmissaoAtual do
    // not depend on its text or position.
    for (const ModoEmissao &m : modosNFe(svc))
        comboModo->addItem(m.descricao, m.codigo);
    // New items start enabled, so the FS-DA entry must be marked again after each fill.
    marcaFSDA();
}

void TF_eDoc::marcaFSDA()
{
    const int fsda = comboModo->findData(edoc_manager::FormaEmissaoFSDA);
    auto *modelo = qobject_cast<QStandardItemModel *>(comboModo->model());
    // The list may have no FS-DA entry, in which case findData gives -1 and there is nothing to
    // mark.
    if (fsda < 0 || !modelo)
        return;
    QStandardItem *item = modelo->item(fsda);
    item->setText(vPermiteContigenciaFSDA ? QStringLiteral("FS-DA") : descricaoFSDADesabilitado());
    item->setEnabled(vPermiteContigenciaFSDA);
    // The combo must not rest on an entry that has just been disabled, so it falls back to the
    // first mode.
    if (!vPermiteContigenciaFSDA && comboModo->currentIndex() == fsda)
        comboModo->setCurrentIndex(0);
}

// Refilling clears the combo and leaves it on its first entry. Callers that need another mode,
// such as consultarStatusServicoNFe, must select it after this call.
void TF_eDoc::carregarModosNFe()
{
    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresaAtiva());
    Q_Parametros->Open();
    preencheModos(Q_Parametros->IsEmpty() ? QString() : Q_Parametros->FieldByName(QStringLiteral("SVC")).AsString());
}

void TF_eDoc::carregarMotivosContingencia(const QString &lista)
{
    ComboBoxMotivoContingencia->clear();
    ComboBoxMotivoContingencia->addItems(edoc_manager::MotivosContingencia(lista));
    // No reason is chosen in advance: with index -1 the current text is empty, so
    // formaEmissaoAtual passes on an empty reason until the clerk picks one.
    ComboBoxMotivoContingencia->setCurrentIndex(-1);
}

// Reads Q_Parametros without opening it, so carregaParametrosEmpresa must have run for the company
// first, as gerenciarNFe and preparaListaNFe see to.
void TF_eDoc::preparaEmissao()
{
    configurarClienteManager();
    carregarMotivosContingencia(Q_Parametros->IsEmpty() ? QString()
                                                        : Q_Parametros->FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString());
}

void TF_eDoc::aposListaNFe()
{
    carregarModosNFe();
}

bool TF_eDoc::configurarClienteManager(const QVariant &cnpj)
{
    return edoc_manager::configurarClienteManager(m_cliente, conexao(), empresaAtiva(), cnpj, windowTitle());
}

int TF_eDoc::codigoFormaEmissaoAtual() const
{
    // With no entry selected the data is invalid, and the normal emission form is assumed.
    return comboModo->currentData().isValid() ? comboModo->currentData().toInt() : edoc_manager::FormaEmissaoNormal;
}

// Undoes what an earlier document's view hid, disabled or resized, because the same window serves
// one document after another. It must run before a new document sets up its own view.
void TF_eDoc::restauraQuadro()
{
    m_visaoDfe = false;
    Panel4->hide();
    btnExportaRomaneioExcel->hide();
    btnComprovantes->show();
    resize(width(), 605);
    Pnl_Impressao->hide();
    BtnCancelaFormulario->setEnabled(true);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetDFe), false);
    Q_NotasDestinadas->Close();
    // What the received invoice's view hides or changes.
    GroupBoxEdoc->show();
    comboModo->setEnabled(true);
    lblOperacoes->show();
    lblExtras->show();
    lblImpressao->setText(QStringLiteral("DANFE"));
    // Shows every button of Panel1 but two, including those that belong to a single tab, which is
    // why the next loop has to come after it.
    for (QPushButton *b : Panel1->findChildren<QPushButton *>())
        b->setVisible(b != btnMonitoramento && b != btnTermoCompromisso);
    // The buttons of one tab only come back with their tab.
    for (QPushButton *b : {btnDesfazer, btnInserirCondutor})
        if (b)
            b->hide();
    restauraAbaNFSe();
    restauraViagem();
}

// Opens one invoice and chooses among three outcomes: the read-only view of a received document, a
// warning that there is no document of the company's own, or the normal invoice tab. The first two
// return an empty TNFe.
edoc::TNFe TF_eDoc::gerenciarNFe(int id_nota_fiscal)
{
    restauraQuadro();
    const bool propria = abreDocumento(FamiliaDocumento::NFe, id_nota_fiscal);
    if (vIdentificador == IdentificadorNotaEntrada) {
        Q_NotasDestinadas->Close();
        Q_NotasDestinadas->ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetValue(id_nota_fiscal);
        Q_NotasDestinadas->Open();
        // Must be settled before empresaAtiva() is called below, since that method looks at
        // Q_NotasDestinadas only when m_visaoDfe is set.
        m_visaoDfe = !Q_NotasDestinadas->IsEmpty() && visaoDocumentoTerceiro(vIdentificador, Q_NotasDestinadas->FieldByName(QStringLiteral("IMPORTADA")).Value());
    }
    const bool utilizaNfe = carregaParametrosEmpresa(empresaAtiva());

    if (m_visaoDfe) {
        aplicaVisaoDfe();
        if (utilizaNfe)
            configurarClienteManager();
        resize(width(), 531);
        exibeAbaDfe();
        return {};
    }
    if (!propria) {
        core::MessageDlg(edoc_manager::MensagemNenhumDocumentoProprio(), core::mtWarning, core::mbOK);
        return {};
    }
    // A company without NF-e prints its invoices on pre-printed forms: no server operations.
    aplicaLayoutFormulario(!utilizaNfe, Panel1, pnlVerificaCertificado, 605);
    // A company without NF-e needs neither the client nor the contingency reasons, so neither is
    // prepared for it.
    if (utilizaNfe)
        preparaEmissao();
    exibeAba(FamiliaDocumento::NFe);
    return nfeAtual(id_nota_fiscal);
}

// Reopens both parameter queries for the company, refreshes the two monitoring flags and returns
// whether the company uses NF-e. A company without a row in the sales parameters gets false for
// all three.
bool TF_eDoc::carregaParametrosEmpresa(double empresa)
{
    for (dataset::Query *q : {Q_Parametros, Q_ParametrosVendas}) {
        q->Close();
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
        q->Open();
    }
    const auto sinal = [this](const char *campo) {
        return !Q_ParametrosVendas->IsEmpty() && Q_ParametrosVendas->FieldByName(QLatin1String(campo)).AsInteger() == 1;
    };
    utilizaSistemaMonitoramento = sinal("UTILIZA_MONITORAMENTO_VIAGEM");
    utilizaIntegracaoSafeTrace = sinal("INTEGRA_SAFE_TRACE");
    return sinal("UTILIZA_NFE");
}

void TF_eDoc::preparaAbaLista(QWidget *aba)
{
    Panel4->show();
    btnExportaRomaneioExcel->setVisible(aba == TabSheetRomaneio);
    btnDesfazer->setVisible(aba == TabSheetRomaneio);
    btnComprovantes->show();
}

void TF_eDoc::preparaListaNFe(QWidget *aba, double empresa)
{
    // The purchase-order tab prepares the server operations whatever the NF-e flag says, so the
    // result of carregaParametrosEmpresa is not used here.
    if (aba == TabSheetOrdemCompra) {
        carregaParametrosEmpresa(empresa);
        preparaEmissao();
        return;
    }
    if (!carregaParametrosEmpresa(empresa)) {
        // A company without NF-e prints its invoices on pre-printed forms: no server operations.
        aplicaLayoutFormulario(true, Panel1, pnlVerificaCertificado, 600);
        return;
    }
    aplicaLayoutFormulario(false, Panel1, pnlVerificaCertificado, 600);
    preparaEmissao();
}

// Needs Q_NotasDestinadas open on a row. Fills the labels, names the tab after the kind of
// document and leaves only preview, print and XML export, as nothing can be sent for a document
// issued by someone else.
void TF_eDoc::aplicaVisaoDfe()
{
    const QString especie = Q_NotasDestinadas->FieldByName(QStringLiteral("ESPECIE")).AsString();
    const struct
    {
        const char *nome, *campo;
    } campos[] = {{"DBText11", "NOTA_ENTRADA"}, {"DBText12", "SERIE"},     {"DBText13", "PARCEIRO"},  {"DBText14", "DATA_EMISSAO"},
                  {"DBText15", "SITUACAO_NOTA"}, {"DBText16", "MODO"},      {"DBText17", "PROTOCOLO"}, {"DBText18", "CHAVE_ACESSO_NFE"}};
    for (const auto &c : campos) {
        dataset::Field &f = Q_NotasDestinadas->FieldByName(QString::fromLatin1(c.campo));
        QString texto = f.AsString();
        // The issue date is shown without its time; a null date keeps the text AsString gave.
        if (QLatin1String(c.campo) == QLatin1String("DATA_EMISSAO") && !f.IsNull())
            texto = f.AsDateTime().toString(QStringLiteral("dd/MM/yyyy"));
        TabSheetDFe->findChild<QLabel *>(QString::fromLatin1(c.nome))->setText(texto);
    }
    PageControl1->setTabText(PageControl1->indexOf(TabSheetDFe), tituloAbaDfe(especie));
    lblImpressao->setText(rotuloImpressaoDfe(especie));
    comboModo->setEnabled(false);
    GroupBoxEdoc->hide();
    lblOperacoes->hide();
    lblExtras->hide();
    for (QPushButton *b : Panel1->findChildren<QPushButton *>())
        b->setVisible(b == btnPreview || b == btnImprime || b == btnExportaXml);
    Panel1->show();
}

void TF_eDoc::exibeAbaDfe()
{
    for (QWidget *aba : {TabSheetNFe, TabSheetCTe, TabSheetMDFe})
        PageControl1->setTabVisible(PageControl1->indexOf(aba), false);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetDFe), true);
    PageControl1->setCurrentWidget(TabSheetDFe);
    // Schedules the window's deletion when the modal loop ends, even through an exception.
    // deleteLater waits for the event loop, so the window still exists while gerenciarNFe returns
    // to its caller.
    struct Libera
    {
        TF_eDoc *w;
        ~Libera() { w->deleteLater(); }
    } libera{this};
    exec();
}

void TF_eDoc::FormShow()
{
    pnlAlerta->hide();
    pnlAlerta->setEnabled(false);
    // Stays false until preparaExibicao has ended, so other code can tell a window still waiting
    // for the server from one ready for use.
    m_preparado = false;
    // What asks the server runs once the window shows, so that the clerk sees it while it waits.
    QTimer::singleShot(0, this, [this] { core::Guarded([this] { preparaExibicao(); }); });
}

void TF_eDoc::preparaExibicao()
{
    // Sets the flag on every way out, including the early return of the received-document view and
    // an exception.
    const auto pronto = qScopeGuard([this] { m_preparado = true; });
    carregarPreferenciasImpressao();
    bool respondeu = false;
    // A client that was not configured is not asked. `respondeu` then stays false, which hides the
    // certificate panel, but FSemControle is not set here.
    if (m_cliente.configurado()) {
        try {
            if (abaCTeNaFrente()) {
                retornaModoCTe();
            } else {
                const QString modo = carregarModoOperacao(m_cliente);
                const int i = comboModo->findData(codigoModoOperacao(modo));
                // A mode the list does not hold gives -1, and the combo then shows the first
                // entry.
                comboModo->setCurrentIndex(i < 0 ? 0 : i);
            }
            respondeu = true;
        } catch (const core::Error &e) {
            // From here on recusaSemControle refuses the operations that ask it, because the mode
            // in force on the server is unknown.
            FSemControle = true;
            MemoMensagemFalhaComunicacao->setPlainText(mensagemFalhaComunicacao(e.message()));
            pnlStatusComunicacaoManager->show();
            exibirLog(e.message(), Qt::red);
        }
    }
    if (m_visaoDfe) {
        GroupBoxEdoc->hide();
        pnlVerificaCertificado->hide();
        return;
    }
    // A server that did not answer is not asked again for the certificate.
    pnlVerificaCertificado->setVisible(respondeu);
    if (respondeu) {
        // The certificate is asked for the family of the tab in front: "cte" for the CT-e and
        // Q_Viagem's tab, "mdfe" for the manifest, "nfe" for the others.
        QWidget *aba = PageControl1->currentWidget();
        VerificaVencimentoCertificado(aba == TabSheetCTe || aba == TabSheetViagem ? QStringLiteral("cte")
                                      : aba == TabSheetMDFe                        ? QStringLiteral("mdfe")
                                                                                   : QStringLiteral("nfe"));
    }
    QWidget *frente = PageControl1->currentWidget();
    btnDocumentos->setVisible(frente == TabSheetNFe || frente == TabSheetRomaneio || frente == TabSheetCTe || frente == TabSheetViagem);
    btnTermoCompromisso->setVisible(frente == TabSheetRomaneio);
    btnMonitoramento->setVisible(utilizaSistemaMonitoramento);
    HabilitarControleContingenciaEPEC(true);
    TrataIndicadoresContingencia(codigoFormaEmissaoAtual());
    // Read after the server's mode was applied. If that mode is FS-DA and the company does not
    // permit it, marcaFSDA moves the combo back to the first entry.
    vPermiteContigenciaFSDA = edoc_manager::permiteContingenciaFSDA(conexao(), empresaAtiva());
    marcaFSDA();
}

// Takes the group, CNPJ and town from Q_Parametros, which must already be open. An error is shown
// to the clerk and goes no further, so preparaExibicao can finish setting up the window.
void TF_eDoc::VerificaVencimentoCertificado(const QString &tipo)
{
    lblInfoCertificado->clear();
    try {
        const edoc_manager::AvisoCertificado aviso = edoc_server::VerificaVencimentoCertificado(
            conexao(), m_cliente, tipo, Q_Parametros->FieldByName(QStringLiteral("EDOC_GRUPO")).AsString(),
            Q_Parametros->FieldByName(QStringLiteral("CNPJ")).AsString(), Q_Parametros->FieldByName(QStringLiteral("CIDADE")).AsString(),
            edoc_manager::DiasNotificacaoCertificado(Q_Parametros->FieldByName(QStringLiteral("QTD_DIAS_NOTIFICACAO")).Value()));
        lblInfoDataCertificado->setText(aviso.dataValidade);
        lblInfoDataCertificado->setStyleSheet(aviso.destacado ? QStringLiteral("color: red;") : QString());
        lblInfoCertificado->setText(aviso.aviso);
    } catch (const core::Error &e) {
        core::MessageDlg(edoc_manager::mensagemDoManager(e.message()), core::mtError, core::mbOK);
    }
}

void TF_eDoc::done(int resultado)
{
    // Saved first, while the printer controls still hold the clerk's choice.
    try {
        gravarPreferenciasImpressao();
    } catch (const core::Error &e) {
        // The window closes all the same; the clerk learns the choice was not kept.
        core::MessageDlg(QStringLiteral("Não foi possível gravar a preferência de impressão do usuário.\r") + e.message(), core::mtWarning,
                         core::mbOK);
    }
    // The console's timer must not go on once the window is closed, as the object itself may live
    // on.
    TimerStandBy->setAtivo(false);
    RichProgresso->clear();
    ConsoleEdocBase::done(resultado);
}

void TF_eDoc::carregarPreferenciasImpressao()
{
    ComboBoxImpressoras->clear();
    m_preferencia = edoc_manager::lePreferenciaImpressao(conexao());
    if (!m_preferencia.utilizaImpressaoEdoc) {
        CheckUtilizaImpressaoEdoc->setChecked(false);
        ComboBoxImpressoras->hide();
        return;
    }
    CheckUtilizaImpressaoEdoc->setChecked(true);
    // Called by hand because setChecked() does not emit clicked(), the signal this handler is
    // connected to.
    CheckUtilizaImpressaoEdocClick();
}

void TF_eDoc::CheckUtilizaImpressaoEdocClick()
{
    if (CheckUtilizaImpressaoEdoc->isChecked()) {
        ComboBoxImpressoras->show();
        m_preferencia.utilizaImpressaoEdoc = true;
        // The printers come from the company's parameters; with the query closed or empty the list
        // is simply empty.
        const QString lista = Q_Parametros->Active() && !Q_Parametros->IsEmpty()
                                  ? Q_Parametros->FieldByName(QStringLiteral("IMPRESSORAS_EDOC")).AsString()
                                  : QString();
        carregarImpressorasEdoc(lista, m_preferencia.impressora);
    } else {
        ComboBoxImpressoras->clear();
        ComboBoxImpressoras->hide();
        m_preferencia.utilizaImpressaoEdoc = false;
    }
}

void TF_eDoc::carregarImpressorasEdoc(const QString &lista, const QString &impressora)
{
    ComboBoxImpressoras->clear();
    const QStringList nomes = edoc_manager::impressorasEdoc(lista);
    ComboBoxImpressoras->addItems(nomes);
    // Selects the saved printer's position only when there are entries to select.
    if (!nomes.isEmpty())
        ComboBoxImpressoras->setCurrentIndex(edoc_manager::posicaoImpressora(nomes, impressora));
}

void TF_eDoc::ComboBoxImpressorasCloseUp()
{
    m_preferencia.impressora = ComboBoxImpressoras->currentText();
}

void TF_eDoc::gravarPreferenciasImpressao()
{
    m_preferencia.utilizaImpressaoEdoc = CheckUtilizaImpressaoEdoc->isChecked();
    // Unticking the box forgets the printer. With the box ticked but no printer showing, for
    // example because the list came back empty, the name read earlier is kept and not overwritten
    // with a blank.
    if (!m_preferencia.utilizaImpressaoEdoc)
        m_preferencia.impressora.clear();
    else if (!ComboBoxImpressoras->currentText().isEmpty())
        m_preferencia.impressora = ComboBoxImpressoras->currentText();
    edoc_manager::gravaPreferenciaImpressao(conexao(), m_preferencia);
}

QString TF_eDoc::obterImpressoraEdoc() const
{
    return edoc_manager::obterImpressoraEdoc(CheckUtilizaImpressaoEdoc->isChecked(), ComboBoxImpressoras->currentIndex(),
                                             ComboBoxImpressoras->currentText());
}

void TF_eDoc::CopiarChaveAcesso1Click()
{
    if (!Q_NFe->Active() || Q_NFe->IsEmpty())
        return;
    QApplication::clipboard()->setText(Q_NFe->FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString());
}

void TF_eDoc::marcaTodos(int valor)
{
    if (abaMDFeAtiva()) {
        marcarSelecaoMDFe(valor);
        return;
    }
    // The marks not yet used are discarded first: the list is read again.
    dataset::Query *q = listaSelecao();
    if (!q->Active())
        return;
    q->Close();
    q->Open();
    // Only Q_Romaneio asks, and only above 50 rows: exactly 50 are all marked without a question.
    if (valor == 1 && q == Q_Romaneio && q->RecordCount() > 50 &&
        core::MessageBox(QString::fromUtf8("Deseja selecionar apenas as 50 primeiras NFe´s ?"), QString::fromUtf8("Atenção"),
                         core::MB_YESNO | core::MB_ICONQUESTION) == core::IDYES) {
        int linha = 0;
        // Ignores each row's present mark and counts rows instead. With 120 rows, the first 50 get
        // 1 and the other 70 get 0.
        alteraSelecao([&linha](int) { return ++linha <= 50 ? 1 : 0; });
        return;
    }
    alteraSelecao([valor](int) { return valor; });
}

void TF_eDoc::inverteSelecao()
{
    // Anything other than 1 becomes 1, so a row holding an unexpected value ends up marked.
    alteraSelecao([](int atual) { return atual == 1 ? 0 : 1; });
}

// Goes by the tab in front, whereas abaSelecao goes by the tabs that are visible. Q_NFe is the
// answer for a tab not named here, so the result is never null.
dataset::Query *TF_eDoc::listaSelecao() const
{
    QWidget *frente = PageControl1->currentWidget();
    if (frente == TabSheetOrdemCompra)
        return Q_OrdemCompra;
    if (frente == TabSheetRomaneio)
        return Q_Romaneio;
    if (frente == TabSheetCTe)
        return Q_Cte;
    if (frente == TabSheetViagem)
        return Q_Viagem;
    if (frente == TabSheetMDFe)
        return Q_MDFe;
    return Q_NFe;
}

// Applies `novoValor` to the SEL field of each row of the list in front, posting row by row. The
// grid is detached meanwhile, and the guard attaches it again even if a post raises. The cursor
// ends on the first row, not where it was.
void TF_eDoc::alteraSelecao(const std::function<int(int)> &novoValor)
{
    dataset::Query *q = listaSelecao();
    if (!q->Active())
        return;
    q->DisableControls();
    const auto volta = qScopeGuard([q] { q->EnableControls(); });
    for (q->First(); !q->Eof(); q->Next()) {
        q->Edit();
        q->FieldByName(QStringLiteral("SEL")).SetValue(novoValor(q->FieldByName(QStringLiteral("SEL")).AsInteger()));
        q->Post();
    }
    q->First();
}

// --- the NF-e on the server

edoc_manager::AbaSelecao TF_eDoc::abaSelecao() const
{
    // Several tabs may be visible at once; the invoice's wins over Q_OrdemCompra's, and that over
    // Q_Romaneio's.
    const auto visivel = [this](QWidget *aba) { return PageControl1->isTabVisible(PageControl1->indexOf(aba)); };
    if (visivel(TabSheetNFe))
        return edoc_manager::AbaSelecao::NFe;
    if (visivel(TabSheetOrdemCompra))
        return edoc_manager::AbaSelecao::OrdemCompra;
    if (visivel(TabSheetRomaneio))
        return edoc_manager::AbaSelecao::Romaneio;
    return edoc_manager::AbaSelecao::Outra;
}

// Copies the marks of the visible list, lets selecaoDaAba decide which documents they amount to,
// stores the result in the database and reopens Q_NFeSelecionada to read it back. The query
// returned is the window's own, so the next call replaces its content.
dataset::Query *TF_eDoc::selecionarNFe()
{
    using edoc_manager::AbaSelecao;
    const AbaSelecao aba = abaSelecao();
    dataset::Query *q = aba == AbaSelecao::OrdemCompra ? Q_OrdemCompra : aba == AbaSelecao::Romaneio ? Q_Romaneio : Q_NFe;
    QList<edoc_manager::LinhaSelecao> linhas;
    int atual = -1;
    if (aba != AbaSelecao::Outra && q->Active()) {
        // A mark just clicked may still be in an unposted edit; without the post it would not
        // count as stored.
        if (q->State() != dataset::dsBrowse)
            q->Post();
        q->DisableControls();
        const int posicao = q->RecNo();
        // FindField is used because not each list has this column; where it is absent the text
        // stays empty.
        dataset::Field *reentrega = q->FindField(QStringLiteral("REENTREGA"));
        for (q->First(); !q->Eof(); q->Next())
            linhas << edoc_manager::LinhaSelecao{q->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsString().toLongLong(),
                                                 q->FieldByName(QStringLiteral("SEL")).AsString(), reentrega ? reentrega->AsString() : QString(), 0};
        q->SetRecNo(posicao);
        q->EnableControls();
        // RecNo counts from 1 and `linhas` from 0: record 3 is index 2. An empty list has no
        // current row, hence -1.
        atual = q->IsEmpty() ? -1 : posicao - 1;
    }
    const edoc_manager::Selecao selecao = edoc_manager::selecaoDaAba(aba, linhas, atual);
    V_QtdeReentradaSelecionado = selecao.reentregasSelecionadas;
    edoc_manager::gravaSelecao(conexao(), selecao);
    // Must follow gravaSelecao, otherwise the query would still show the previous selection.
    Q_NFeSelecionada->Close();
    Q_NFeSelecionada->Open();
    return Q_NFeSelecionada;
}

FormaEmissaoAtual TF_eDoc::formaEmissaoAtual() const
{
    return formaEmissaoSelecionada(comboModo->currentIndex(), comboModo->currentText(), ComboBoxMotivoContingencia->currentText());
}

EnvioNFe TF_eDoc::envioNFe()
{
    edoc_manager::ContextoTx2NFe contexto;
    // "-" means the status was not read yet. It becomes an empty label, which makes
    // ambienteParaTx2 ask the server, so building this object can send a request and can raise.
    const QString ambiente = lblAmbiente->text() == QLatin1String("-") ? QString() : lblAmbiente->text();
    contexto.ambiente = ambienteParaTx2(ambiente, &m_cliente);
    contexto.descricaoAmbiente = ambiente;
    contexto.impressoraEdoc = obterImpressoraEdoc();
    contexto.codigoCsrt = edoc_manager::CodigoCSRTConfigurado();
    return EnvioNFe(conexao(), m_cliente, formaEmissaoAtual(), contexto, [this](const QString &texto, const QColor &cor) { exibirLog(texto, cor); });
}

// Shows each warning in turn before aborting once, so the clerk learns of all the problems in one
// go. An empty list lets the operation continue.
void TF_eDoc::recusaSeHouver(const QStringList &avisos)
{
    for (const QString &aviso : avisos)
        core::MessageDlg(aviso, core::mtWarning, core::mbOK);
    if (!avisos.isEmpty())
        core::Abort();
}

void TF_eDoc::habilitarBotoes(bool habilitar, bool manterExtras)
{
    // Only the operations this console carries out; the others stay off until they come.
    for (QPushButton *b : {btnEnvia, btnResolve, btnEncerra, btnInserirCondutor, btnCancela, btnImprime, btnPreview, btnReenviaEmail,
                           btnExportaXml, btnInutiliza, btnComprovantes})
        if (b)
            b->setEnabled(habilitar);
    // The status button also waits for its own timer: ending an operation must not free it while
    // TimerAtualizaStatus is still counting.
    btnAtualizaStatus->setEnabled(habilitar && !TimerAtualizaStatus->ativo());
    // The extras stay at hand when asked for (the failure panel keeps them while the operations are off).
    if (manterExtras && btnComprovantes)
        btnComprovantes->setEnabled(true);
}

// Common frame of the send and resolve clicks. Both checks come before the buttons are locked, so
// a refusal leaves them as they were; after that the guard unlocks them however `acao` ends,
// including by an exception.
void TF_eDoc::operacaoNoServidor(const char *evento, const std::function<void()> &acao)
{
    validarDataFaturamentoRomaneio();
    recusaSemControle(evento);
    habilitarBotoes(false);
    const auto volta = qScopeGuard([this] { habilitarBotoes(true); });
    acao();
}

void TF_eDoc::recusaSemControle(const char *evento) const
{
    if (!FSemControle)
        return;
    core::MessageDlg(QString::fromUtf8("Atenção! \"Não poder ser efetuado o %1\"! Processo sem Controle.").arg(QString::fromUtf8(evento)),
                     core::mtWarning, core::mbOK);
    // Aborts after the message, so the caller's remaining steps do not run.
    core::Abort();
}

void TF_eDoc::btnEnviaClick()
{
    // The tabs are tested from manifest to service invoice, and the NF-e is what remains. Each
    // selection is taken inside the action, so it is read only after the checks of
    // operacaoNoServidor have passed.
    if (abaMDFeAtiva()) {
        operacaoNoServidor("Envio do Documento Fiscal", [this] { enviarMDFe(selecionarMDFe()); });
        return;
    }
    if (abaCTeNaFrente()) {
        operacaoNoServidor("Envio do Documento Fiscal", [this] { enviarCTe(cteSelecionados()); });
        return;
    }
    if (abaNFSeAtiva()) {
        operacaoNoServidor("Envio do Documento Fiscal", [this] { enviarNFSe(selecionarNFSe()); });
        return;
    }
    operacaoNoServidor("Envio do Documento Fiscal", [this] { enviarNFe(selecionarNFe()); });
    // Reached only by the NF-e branch, after the buttons are free again, and skipped when the
    // operation aborted.
    aposEnvioRomaneio();
}

QList<edoc_manager::NFeSelecionada> TF_eDoc::notasDaSelecao(dataset::Query *selecao)
{
    return edoc_manager::notasDaSelecao(selecao);
}

void TF_eDoc::enviarNFe(dataset::Query *selecao)
{
    QList<edoc_manager::NFeSelecionada> notas = notasDaSelecao(selecao);
    const FormaEmissaoAtual modo = formaEmissaoAtual();
    // Stands outside the try, so a refused selection aborts the click without being logged or
    // marked again as a failed send.
    recusaSeHouver(edoc_manager::verificaSelecaoEnvioNFe(conexao(), int(notas.size()), edoc_manager::OperacaoEnvio::Envio,
                                                         {modo.codigo, modo.motivo}));
    RichProgresso->clear();
    try {
        const std::set<int> recusadas = antesDoEnvioNFe();
        // Invoices turned down by the preliminary step leave the batch and the others still go.
        // The later re-marking covers only those that remained.
        notas.removeIf([&](const edoc_manager::NFeSelecionada &n) { return recusadas.count(int(n.idNotaFiscal)) > 0; });
        EnvioNFe envio = envioNFe();
        // An empty batch is not sent, but the steps after the send still run and refresh the
        // screen.
        if (!notas.isEmpty())
            envio.enviarLoteNFe(notas, PageControl1->currentWidget() == TabSheetOrdemCompra);
        aposEnvioNFe(selecao, true);
        exibirLog(QString(), Qt::black);
        remarcarSelecaoNFe(notas);
        aposEnvioMonitoramento();
    } catch (const RecusaOperacao &e) {
        core::MessageDlg(e.message(), e.erro() ? core::mtError : core::mtWarning, core::mbOK);
        // Thrown inside a handler, this Abort is not caught by the std::exception handler below
        // and leaves the method.
        core::Abort();
    } catch (const std::exception &e) {
        // The marks are restored after a failure too, so the clerk can repeat the operation on the
        // same invoices.
        remarcarSelecaoNFe(notas);
        exibirLog(QString(), Qt::red);
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

void TF_eDoc::btnResolveClick()
{
    if (abaMDFeAtiva()) {
        operacaoNoServidor("Evento de Resolver", [this] { resolverMDFeFacade(selecionarMDFe()); });
        return;
    }
    if (abaCTeNaFrente()) {
        operacaoNoServidor("Evento de Resolver", [this] { resolverCTeFacade(cteSelecionados()); });
        return;
    }
    if (abaNFSeAtiva()) {
        operacaoNoServidor("Evento de Resolver", [this] { resolverNFSe(selecionarNFSe()); });
        return;
    }
    operacaoNoServidor("Evento de Resolver", [this] { resolverNFeFacade(selecionarNFe()); });
}

// Entry for callers that bring their own list instead of the window's marks. It does not pass
// through operacaoNoServidor, so it makes the check for a server without control itself.
bool TF_eDoc::resolverNFeLista(dataset::Query *lista, const std::function<void()> &aoPassar)
{
    recusaSemControle("Evento de Resolver");
    // The selected-documents list follows key list 1, which the caller filled.
    Q_NFeSelecionada->Close();
    Q_NFeSelecionada->Open();
    resolverNFeFacade(lista, aoPassar);
    return true;
}

void TF_eDoc::resolverNFeFacade(dataset::Query *selecao, const std::function<void()> &aoPassar)
{
    RichProgresso->clear();
    const FormaEmissaoAtual modo = formaEmissaoAtual();
    // Resolve accepts emission codes 1 and 3; with another mode it warns and returns, without
    // raising to the caller.
    if (modo.codigo != 1 && modo.codigo != 3) {
        core::MessageDlg(QString::fromUtf8("Atenção! Somente é possível utilizar o Resolve no modo Normal!"), core::mtWarning, core::mbOK);
        return;
    }
    const QList<edoc_manager::NFeSelecionada> notas = notasDaSelecao(selecao);
    recusaSeHouver(
        edoc_manager::verificaSelecaoEnvioNFe(conexao(), int(notas.size()), edoc_manager::OperacaoEnvio::Resolve, {modo.codigo, modo.motivo, true}));
    try {
        EnvioNFe envio = envioNFe();
        envio.resolverNFes(notas, aoPassar);
        aposEnvioNFe(selecao, false);
        remarcarSelecaoNFe(notas);
    } catch (const std::exception &) {
        // A failure in the resolve ends here as a red line in the log. Callers are not told, and
        // resolverNFeLista still returns true.
        remarcarSelecaoNFe(notas);
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

// Reads the list again, so the new situations show, and puts back the marks that the reread would
// lose. It runs inside exception handlers as well, so its own failure is logged and not raised.
void TF_eDoc::remarcarSelecaoNFe(const QList<edoc_manager::NFeSelecionada> &processadas)
{
    try {
        const edoc_manager::AbaSelecao aba = abaSelecao();
        if (aba == edoc_manager::AbaSelecao::NFe) {
            if (Q_NFe->Active() && !Q_NFe->IsEmpty())
                abreNFe(Q_NFe->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger());
            return;
        }
        dataset::Query *q = aba == edoc_manager::AbaSelecao::OrdemCompra ? Q_OrdemCompra : Q_Romaneio;
        if (aba == edoc_manager::AbaSelecao::Outra || !q->Active())
            return;
        q->DisableControls();
        const auto volta = qScopeGuard([q] { q->EnableControls(); });
        q->Close();
        q->Open();
        for (const edoc_manager::NFeSelecionada &n : processadas) {
            // An invoice whose situation changed may no longer be in the list; it is skipped.
            if (!q->Locate(QStringLiteral("ID_NOTA_FISCAL"), QVariant(n.idNotaFiscal)))
                continue;
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).SetValue(1);
            q->Post();
        }
        q->First();
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::black);
    }
}

void TF_eDoc::btnAtualizaStatusClick()
{
    if (globals::LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860)
        return;
    try {
        if (abaMDFeAtiva())
            consultarStatusMDFe();
        else if (abaCTeNaFrente())
            consultarStatusCTe();
        else
            consultarStatusServicoNFe();
    } catch (const std::exception &) {
        exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
    }
}

void TF_eDoc::consultarStatusServicoNFe()
{
    const FormaEmissaoAtual modo = formaEmissaoAtual();
    // A disabled button means a status request is running or its wait is not over. In FS-DA and
    // EPEC the service is not consulted.
    if (!btnAtualizaStatus->isEnabled() || modo.nome == QLatin1String("FS-DA") || modo.nome == QLatin1String("EPEC"))
        return;
    btnAtualizaStatus->setEnabled(false);
    // A failed request brings the button back with the timer, as a finished one does.
    auto volta = qScopeGuard([this] { aguardaAtualizaStatus(); });
    exibirLog(QString::fromUtf8("Consultando Status do Serviço..."), Qt::black);
    const QString resposta = m_cliente.get(QStringLiteral("nfe/status"));
    // With an expired certificate the answer is not read further, and dismissing the guard leaves
    // the button off with no timer to bring it back.
    if (verificaCertificadoVencido(resposta)) {
        volta.dismiss();
        return;
    }
    // Comes before the mode is applied, because refilling the combo puts it back on the first
    // entry.
    carregarModosNFe();
    const StatusServico status = validarStatus(resposta);
    lblAmbiente->setText(status.ambiente);
    const int item = itemModoDaPalavra(status.modo);
    // The list just loaded may be shorter than the position the server's mode maps to, so the
    // index is checked at both ends.
    if (item >= 0 && item < comboModo->count())
        comboModo->setCurrentIndex(item);
    // Remembered as the place comboModoChange returns to if the clerk picks a disabled entry.
    m_modoAnterior = comboModo->currentIndex();
    GroupBoxMotivoContingencia->setVisible(comboModo->currentIndex() != 0);
    lblScan->setText(status.scan);
    lblSefaz->setText(status.sefaz);
    // Outside EPEC an error in the answer raises only now, after the labels have already taken
    // what it said.
    if (status.modo.toUpper() != QLatin1String("EPEC")) {
        edoc_manager::validaException(resposta, m_cliente.delimitador());
    } else {
        // In EPEC the button waits for the next showing.
        volta.dismiss();
        TimerAtualizaStatus->setAtivo(false);
    }
    RichProgresso->clear();
}

// Matters only while FS-DA is not permitted. Landing on a disabled entry restores the last
// accepted index; landing on another one records it.
void TF_eDoc::comboModoChange()
{
    if (vPermiteContigenciaFSDA)
        return;
    auto *modelo = qobject_cast<QStandardItemModel *>(comboModo->model());
    QStandardItem *item = modelo ? modelo->item(comboModo->currentIndex()) : nullptr;
    if (item && !item->isEnabled())
        comboModo->setCurrentIndex(m_modoAnterior);
    else
        m_modoAnterior = comboModo->currentIndex();
}

// A negative `escolhido` means that the combo's present entry is to be used.
void TF_eDoc::comboModoCloseUp(int escolhido)
{
    if (abaMDFeAtiva()) {
        if (core::MessageDlg(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), core::mtConfirmation, core::mbYes | core::mbNo) ==
            core::mrYes)
            alterarModoMDFe(lerFormaEmissaoMDFe(escolhido < 0 ? comboModo->currentIndex() : escolhido, QString()).descricao);
        return;
    }
    // Position 1 is the FS-DA entry. The clerk's own pick is tested because comboModoChange may
    // already have moved the combo away from it.
    if (!vPermiteContigenciaFSDA && (escolhido < 0 ? comboModo->currentIndex() : escolhido) == 1) {
        comboModo->setCurrentIndex(0);
        core::MessageDlg(QString::fromUtf8("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais."), core::mtWarning, core::mbOK);
        core::Abort();
    }
    if (core::MessageDlg(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), core::mtConfirmation, core::mbYes | core::mbNo) !=
        core::mrYes)
        return;
    if (abaCTeNaFrente()) {
        alterarModoCTe(formaEmissaoSelecionadaCTe().nome);
        return;
    }
    alterarModoNFe(formaEmissaoAtual().nome);
    HabilitarControleContingenciaEPEC(true);
}

void TF_eDoc::alterarModoNFe(const QString &nome)
{
    // The server knows the modes by its own words; the messages and the test for normal mode go on
    // using the name shown to the clerk.
    const QString palavra = palavraModoServidor(nome);
    RichProgresso->clear();
    exibirLog(QString::fromUtf8("Solicitando alteração de modo ..."), Qt::black);
    try {
        const QString resposta = m_cliente.get(QStringLiteral("nfe/modo?Modo=") + palavra);
        exibirLog(QStringLiteral("recuperando retorno ..."), Qt::black);
        edoc_manager::validaException(resposta, m_cliente.delimitador());
        exibirLog(validarModo(resposta, m_cliente.delimitador()), Qt::black);
        const bool contingencia = nome.toUpper() != QLatin1String("NORMAL");
        GroupBoxMotivoContingencia->setVisible(contingencia);
        core::MessageDlg(mensagemModoAlterado(nome), core::mtInformation, core::mbOK);
    } catch (const core::Error &e) {
        exibirLog(e.message(), Qt::red);
        core::MessageDlg(QStringLiteral("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\r") +
                             edoc_manager::mensagemDoManager(e.message()), core::mtError,
                         core::mbOK);
        // The combo already shows the refused choice, so the server's status is consulted to bring
        // back the mode really in force. A second failure is logged, so that it does not leave
        // this handler.
        try {
            consultarStatusServicoNFe();
        } catch (const std::exception &) {
            exibirLog(core::exceptionMessage(std::current_exception()), Qt::red);
        }
    }
}

// Must run before a server-mode console is requested, since it only registers the function that
// creates one. Each creation points F_eDoc at the newest window.
void registraGerenciadorServidor()
{
    korva::edoc::RegistraGerenciadorEdoc(korva::edoc::ModoGerenciadorEdoc::Servidor, [](double codigoEmpresa) {
        auto *w = new TF_eDoc(codigoEmpresa, nullptr);
        // The window has no parent widget, so the application object is made its owner.
        korva::forms::ModuleApplication::instance().own(w);
        F_eDoc = w;
        // No fiscal component is configured: this window reaches the server through its own client.
        return korva::edoc::RefGerenciadorEdoc(w, w);
    });
}

} // namespace korva::edoc_server
