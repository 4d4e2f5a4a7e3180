#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "edoc_native/core/ConsoleCTeNativo.h"

#include "edoc/core/EdocComponentes.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/ConsultasEdoc.h"
#include "edoc_manager/core/NotasDestinadas.h"
#include "edoc_manager/core/ParametrosEdoc.h"
#include "edoc_manager/core/PreferenciaImpressao.h"
#include "edoc_manager/core/TemporizadorConsole.h"
#include "edoc_manager/core/VencimentoCertificado.h"
#include "fiscal_services/windows/U_eDocContingenciaEPEC.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "globals/U_Datamodule_Library.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinterInfo>
#include <QSizePolicy>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace korva::edoc_native {

using namespace korva;
using korva::core::MessageDlg;
using korva::core::mbNo;
using korva::core::mbOK;
using korva::core::mbYes;
using korva::core::mrYes;
using korva::core::mtConfirmation;
using korva::core::mtError;
using korva::core::mtInformation;
using korva::core::mtWarning;
using korva::edoc_manager::FamiliaDocumento;

QPointer<TF_eDoc_Nativo> F_eDoc_Nativo;

db::Connection &conexao()
{
    return globals::DataModule_Library->Database1->connection();
}

namespace {

const char *const kIdentificadorEntrada = "Ex_F_Nota_Entrada_Novo";
const char *const kNaoEncontrado = "Não foi encontrado nenhum documento eletrônico a ser gerenciado";
const char *const kFSDA = "FS-DA";

constexpr int kAlturaJanela = 605;
constexpr int kAlturaDFe = 531;
// Where the print buttons stand on the operation panel's second row.
constexpr int kEsquerdaDanfe = 273;
constexpr int kLarguraBotao = 75;

// The FS-DA item drawn grey (white when selected), the others white on the selection and black otherwise,
// while the company may not issue in FS-DA.
class ModoEmissaoDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selecionado = option.state & QStyle::State_Selected;
        const bool fsda = index.data(Qt::DisplayRole).toString() == QLatin1String(kFSDA);
        painter->save();
        painter->fillRect(option.rect, selecionado ? (fsda ? QColor(Qt::white) : option.palette.highlight().color()) : option.palette.base().color());
        painter->setPen(fsda ? QColor(Qt::gray) : selecionado ? QColor(Qt::white) : QColor(Qt::black));
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

QToolButton *botao(QWidget *pai, const char *nome, const QString &texto, const QString &dica = QString())
{
    auto *b = forms::control<QToolButton>(pai, nome, ui::ControlKind::None);
    b->setText(texto);
    b->setToolTip(dica.isEmpty() ? texto : dica);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFixedSize(kLarguraBotao, 28);
    return b;
}

// A button at least as wide as the print buttons, wider when its text needs it.
void ajustaLargura(QToolButton *b)
{
    b->setFixedWidth(std::max(kLarguraBotao, b->sizeHint().width() + 8));
}

// Buttons side by side from (x, y), each as wide as its text needs.
void enfileira(std::initializer_list<QToolButton *> botoes, int x, int y)
{
    for (QToolButton *b : botoes) {
        ajustaLargura(b);
        b->move(x, y);
        x += b->width() + 4;
    }
}

QLabel *rotulo(QWidget *pai, const char *nome, const QString &texto)
{
    auto *l = forms::control<QLabel>(pai, nome, ui::ControlKind::None);
    l->setText(texto);
    return l;
}

QVariant valor(const dataset::Query *q, const char *campo)
{
    if (!q->Active() || q->IsEmpty())
        return {};
    const dataset::Field *f = q->FindField(QLatin1String(campo));
    return f ? f->Value() : QVariant();
}

} // namespace

TF_eDoc_Nativo::TF_eDoc_Nativo(double codigoEmpresa, QWidget *parent)
    : ConsoleEdocBase(korva::edoc::ModoGerenciadorEdoc::Nativo, codigoEmpresa, parent)
{
    setObjectName(QStringLiteral("F_eDoc_Nativo"));
    spdNFe = new korva::fiscal::TspdNFe(this);
    spdNFe->setObjectName(QStringLiteral("spdNFe"));
    spdCTe = new korva::fiscal::TspdCTe(this);
    spdCTe->setObjectName(QStringLiteral("spdCTe"));
    spdMDFe = new korva::fiscal::TspdMDFe(this);
    spdMDFe->setObjectName(QStringLiteral("spdMDFe"));

    Q_NotasDestinadas = new dataset::Query(this);
    Q_NotasDestinadas->setObjectName(QStringLiteral("Q_NotasDestinadas"));
    Q_NotasDestinadas->SQL().SetText(edoc_manager::SQLNotasDestinadas());
    // The company's e-doc parameters; the document-manager server's password is not among them (its client
    // reads it itself and keeps it to itself).
    Q_Parametros = new dataset::Query(this);
    Q_Parametros->setObjectName(QStringLiteral("Q_Parametros"));
    Q_Parametros->SQL().SetText(edoc_manager::SQLParametrosEdoc());
    Q_ParametrosVendas = new dataset::Query(this);
    Q_ParametrosVendas->setObjectName(QStringLiteral("Q_ParametrosVendas"));
    Q_ParametrosVendas->SQL().SetText(edoc_manager::SQLParametrosVendasEdoc());

    criaCabecalho();
    criaAbaDFe();
    criaBotoes();
    conectaOperacoesNFe();
    conectaImpressaoFormulario();
    conectaOperacoesMDFe();
    criaAbasCTe();
    criaAbaNFSe();
    conectaEmailImpressao();
    criaControlesFaturamentoNativo();
    conectaComprovantes();
    criaControlesViagemNativo();
    connect(BtnCertificados, &QToolButton::clicked, this, [this] { forms::guarded([this] { BtnCertificadosClick(); }); });
    conectaDocumentos();

    // The window's creation: the printers of the workstation, the receipt timing, the remembered printer.
    const QStringList impressoras = QPrinterInfo::availablePrinterNames();
    cmbImpressoras->addItems(impressoras);
    if (!impressoras.isEmpty())
        cmbImpressoras->addItem(QString());
    const ConfiguracaoConsultaNFe config =
        LerConfiguracaoConsultaNFe(QDir(core::ModuleSettings::hostFolder()).filePath(QStringLiteral("nfeConfig.ini")));
    FIntervaloConsultaSefaz = config.IntervaloConsulta;
    FNumeroTentativas = config.NumeroTentativas;
    FNomeImpressora = LerImpressoraEdoc(GetNomeDiretorioTemp());
    selecionarImpressoraPadrao();
    restauraQuadro();
}

TF_eDoc_Nativo::~TF_eDoc_Nativo()
{
    delete spdNFCe;
}

void TF_eDoc_Nativo::criaCabecalho()
{
    auto *layout = static_cast<QVBoxLayout *>(Client->layout());

    pnlVerificaCertificado = criaPainelCertificado(lblInfoDataCertificado, lblInfoCertificado);

    // The follow-up of the EPEC documents, on the frame's alert panel.
    btnContingencia = forms::control<QToolButton>(pnlAlerta, "btnContingencia", ui::ControlKind::None);
    btnContingencia->setText(QStringLiteral("Transmitir"));
    btnContingencia->setToolTip(QString::fromUtf8("Visualizar e Transmitir Documentos EPEC não Autorizados"));
    connect(btnContingencia, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnContingenciaClick(); }); });
    pnlAlerta->layout()->addWidget(btnContingencia);

    auto *cabecalho = new QWidget(Client);
    cabecalho->setObjectName(QStringLiteral("PanelCabecalho"));
    auto *linha = new QHBoxLayout(cabecalho);
    linha->setContentsMargins(0, 0, 0, 0);
    GroupBoxEdoc = forms::control<QGroupBox>(cabecalho, "GroupBoxEdoc", ui::ControlKind::None);
    GroupBoxEdoc->setTitle(QStringLiteral("Gerenciador e-Doc"));
    auto *edoc = new QHBoxLayout(GroupBoxEdoc);
    edoc->setContentsMargins(6, 2, 6, 4);
    edoc->addWidget(rotulo(GroupBoxEdoc, "Label_lblAmbiente", QStringLiteral("Ambiente:")));
    lblAmbiente = rotulo(GroupBoxEdoc, "lblAmbiente", QString());
    lblAmbiente->setMinimumWidth(80);
    edoc->addWidget(lblAmbiente);
    auto *situacoes = new QFormLayout;
    situacoes->setContentsMargins(0, 0, 0, 0);
    lblSefaz = rotulo(GroupBoxEdoc, "lblSefaz", QString());
    Label22 = rotulo(GroupBoxEdoc, "Label22", QString::fromUtf8("Situação SVC-AN"));
    lblScan = rotulo(GroupBoxEdoc, "lblScan", QString());
    // The services' situations are the authority's own texts, of any length: they wrap rather than widen the
    // window past the screen.
    for (QLabel *l : {lblSefaz, lblScan}) {
        l->setWordWrap(true);
        l->setMinimumWidth(150);
    }
    situacoes->addRow(rotulo(GroupBoxEdoc, "Label_lblSefaz", QString::fromUtf8("Situação SEFAZ")), lblSefaz);
    situacoes->addRow(Label22, lblScan);
    edoc->addLayout(situacoes);
    auto *rotuloModo = rotulo(GroupBoxEdoc, "Label_comboModo", QStringLiteral("Modo:"));
    edoc->addWidget(rotuloModo);
    comboModo = forms::control<QComboBox>(GroupBoxEdoc, "comboModo", ui::ControlKind::None);
    comboModo->addItems({QStringLiteral("Normal"), QString::fromLatin1(kFSDA), QStringLiteral("SCAN"), QStringLiteral("EPEC")});
    comboModo->setMinimumWidth(100);
    rotuloModo->setBuddy(comboModo);
    edoc->addWidget(comboModo);
    connect(comboModo, &QComboBox::activated, this, [this] { forms::guarded([this] { comboModoCloseUp(); }); });
    connect(comboModo, &QComboBox::currentIndexChanged, this, [this](int i) { comboModoChange(i); });
    // The frame's status button stands in this group.
    btnAtualizaStatus->setToolTip(QString::fromUtf8("Consulta e Atualiza Status Serviço"));
    edoc->addWidget(btnAtualizaStatus);
    connect(btnAtualizaStatus, &QToolButton::clicked, this, [this] { forms::guarded([this] { atualizarStatusServico(); }); });
    GroupBoxMotivoContingencia = forms::control<QGroupBox>(GroupBoxEdoc, "GroupBoxMotivoContingencia", ui::ControlKind::None);
    GroupBoxMotivoContingencia->setTitle(QString::fromUtf8("Motivo Contingência"));
    auto *motivo = new QHBoxLayout(GroupBoxMotivoContingencia);
    motivo->setContentsMargins(4, 0, 4, 2);
    ComboBoxMotivoContingencia = forms::control<QComboBox>(GroupBoxMotivoContingencia, "ComboBoxMotivoContingencia", ui::ControlKind::None);
    // The reasons are as long as the authority asks of a justification: the box shows the start of the chosen one
    // and its list the whole of each.
    ComboBoxMotivoContingencia->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBoxMotivoContingencia->setMinimumContentsLength(20);
    ComboBoxMotivoContingencia->setMinimumWidth(200);
    motivo->addWidget(ComboBoxMotivoContingencia);
    edoc->addWidget(GroupBoxMotivoContingencia, 1);
    auto *rotuloImpressora = rotulo(GroupBoxEdoc, "Label_cmbImpressoras", QStringLiteral("Impressora:"));
    edoc->addWidget(rotuloImpressora);
    cmbImpressoras = forms::control<QComboBox>(GroupBoxEdoc, "cmbImpressoras", ui::ControlKind::None);
    cmbImpressoras->setMinimumWidth(160);
    rotuloImpressora->setBuddy(cmbImpressoras);
    edoc->addWidget(cmbImpressoras);
    edoc->addStretch(1);
    connect(cmbImpressoras, &QComboBox::activated, this, [this] { forms::guarded([this] { gravarImpressoraEdoc(); }); });
    linha->addWidget(GroupBoxEdoc, 1);

    GroupCancelamento = forms::control<QGroupBox>(cabecalho, "GroupCancelamento", ui::ControlKind::None);
    GroupCancelamento->setTitle(QStringLiteral("Cancelamento"));
    auto *cancelamento = new QHBoxLayout(GroupCancelamento);
    cancelamento->setContentsMargins(6, 2, 6, 4);
    lblProtocoloCancelamento = rotulo(GroupCancelamento, "lblProtocoloCancelamento", QString());
    lblProtocoloCancelamento->setWordWrap(true);
    cancelamento->addWidget(lblProtocoloCancelamento);
    linha->addWidget(GroupCancelamento);
    // The contingency reason and the cancellation come and go with the mode and the document: their room is kept
    // while they are hidden, so that showing them never widens the window (nor pushes the printer off a screen).
    for (QWidget *grupo : {static_cast<QWidget *>(GroupBoxMotivoContingencia), static_cast<QWidget *>(GroupCancelamento)}) {
        QSizePolicy politica = grupo->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        grupo->setSizePolicy(politica);
    }

    layout->insertWidget(0, pnlVerificaCertificado);
    layout->insertWidget(1, cabecalho);
}

void TF_eDoc_Nativo::criaAbaDFe()
{
    TabSheetDFe = new QWidget(PageControl1);
    TabSheetDFe->setObjectName(QStringLiteral("TabSheetDFe"));
    PageControl1->addTab(TabSheetDFe, QStringLiteral(" DFe "));
    auto *fonte = new dataset::DataSource(Q_NotasDestinadas, this);
    DBGridDFe = forms::control<ui::DBGrid>(TabSheetDFe, "DBGridDFe", ui::ControlKind::None);
    DBGridDFe->SetDataSource(fonte);
    const struct
    {
        const char *campo, *titulo;
        int largura;
    } colunas[] = {{"NOTA_ENTRADA", "Nota", 80},        {"ESPECIE", "Espécie", 60},       {"CHAVE_ACESSO_NFE", "Chave de Acesso", 320},
                   {"PARCEIRO", "Emitente", 220}, {"DATA_EMISSAO", "Emissão", 90},  {"VALOR_TOTAL", "Valor Total", 100},
                   {"SITUACAO_NOTA", "Situação", 100},       {"MODO", "Modo", 110}};
    for (const auto &c : colunas) {
        ui::GridColumn g;
        g.FieldName = QLatin1String(c.campo);
        g.Title = QString::fromUtf8(c.titulo);
        g.Width = c.largura;
        g.ReadOnly = true;
        DBGridDFe->AddColumn(g);
    }
    auto *l = new QVBoxLayout(TabSheetDFe);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(DBGridDFe);
}

void TF_eDoc_Nativo::criaBotoes()
{
    auto *layout = static_cast<QVBoxLayout *>(Client->layout());
    const int posicaoProgresso = layout->indexOf(GroupBoxProgresso);

    Panel4 = forms::control<QFrame>(Client, "Panel4", ui::ControlKind::None);
    auto *selecao = new QHBoxLayout(Panel4);
    selecao->setContentsMargins(2, 0, 2, 0);
    btnExportaRomaneioExcel = forms::control<QToolButton>(Panel4, "btnExportaRomaneioExcel", ui::ControlKind::None);
    btnExportaRomaneioExcel->setText(QStringLiteral("Exportar para Excel"));
    connect(btnExportaRomaneioExcel, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnExportaRomaneioExcelClick(); }); });
    selecao->addWidget(btnExportaRomaneioExcel);
    selecao->addStretch(1);

    // Two rows: the operations above, the printed document and the extras below; the print buttons are
    // placed by position, as the tabs move them.
    Panel1 = forms::control<QFrame>(Client, "Panel1", ui::ControlKind::None);
    Panel1->setFixedHeight(96);
    QFont fonte = Panel1->font();
    fonte.setPointSizeF(fonte.pointSizeF() * 0.85);
    Panel1->setFont(fonte);
    Label15 = rotulo(Panel1, "Label15", QString::fromUtf8("Operações"));
    Label15->move(11, 2);
    btnEnvia = botao(Panel1, "btnEnvia", QStringLiteral("Envia"));
    btnResolve = botao(Panel1, "btnResolve", QStringLiteral("Resolve"));
    btnCancela = botao(Panel1, "btnCancela", QStringLiteral("Cancela"));
    btnReenvia = botao(Panel1, "btnReenvia", QStringLiteral("Reenvia Email"));
    btnInutiliza = botao(Panel1, "btnInutiliza", QStringLiteral("Inutiliza"));
    btnEncerra = botao(Panel1, "btnEncerra", QStringLiteral("Encerra"));
    enfileira({btnEnvia, btnResolve, btnCancela, btnReenvia, btnInutiliza, btnEncerra}, 11, 18);
    LblDanfeDacte = rotulo(Panel1, "LblDanfeDacte", QStringLiteral("DANFE"));
    btnPreview = botao(Panel1, "btnPreview", QStringLiteral("Preview"));
    btnImprime = botao(Panel1, "btnImprime", QStringLiteral("Imprime"));
    btnExporta = botao(Panel1, "btnExporta", QStringLiteral("Exporta XML"));
    Label17 = rotulo(Panel1, "Label17", QStringLiteral("Extras"));
    Label17->move(520, 50);
    Label22->setText(QString::fromUtf8("Situação SVC-AN"));
    btnDocumentos = botao(Panel1, "btnDocumentos", QStringLiteral("Documentos"));
    BtnCertificados = botao(Panel1, "BtnCertificados", QStringLiteral("Certificados"));
    btnComprovante = botao(Panel1, "btnComprovante", QStringLiteral("Comprovantes"));
    BtnMonitoramento = botao(Panel1, "BtnMonitoramento", QStringLiteral("Monitoramento"));
    btnTermoCompromisso = botao(Panel1, "btnTermoCompromisso", QStringLiteral("Termo Compromisso"));
    enfileira({btnDocumentos, BtnCertificados, btnComprovante, BtnMonitoramento, btnTermoCompromisso}, 520, 66);
    // The observation buttons of the shipping-list and order tabs.
    btnObservacoesRomaneio = botao(Panel4, "btnObservacoesRomaneio", QString::fromUtf8("Observações"));
    btnObservacoesCompraGado = botao(Panel4, "btnObservacoesCompraGado", QString::fromUtf8("Observações"));
    ajustaLargura(btnObservacoesRomaneio);
    ajustaLargura(btnObservacoesCompraGado);
    selecao->insertWidget(1, btnObservacoesRomaneio);
    selecao->insertWidget(2, btnObservacoesCompraGado);

    criaPainelImpressao();

    layout->insertWidget(posicaoProgresso, Panel4);
    layout->insertWidget(posicaoProgresso + 1, Panel1);
    layout->insertWidget(posicaoProgresso + 2, Pnl_Impressao);
}

void TF_eDoc_Nativo::posicionaBotoesImpressao()
{
    // The preview first, at the label; the print button after it when the preview is shown.
    btnPreview->move(LblDanfeDacte->x(), 66);
    btnImprime->move(btnPreview->isVisibleTo(Panel1) ? btnPreview->x() + btnPreview->width() + 5 : btnPreview->x(), 66);
    btnExporta->move(btnImprime->x() + btnImprime->width() + 5, 66);
}

void TF_eDoc_Nativo::restauraQuadro()
{
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabVisible(i, PageControl1->widget(i) == TabSheetNFe);
    PageControl1->setTabText(PageControl1->indexOf(TabSheetDFe), QStringLiteral(" DFe "));
    PageControl1->setCurrentWidget(TabSheetNFe);
    for (dataset::Query *q : {Q_NFe, Q_Cte, Q_MDFe, Q_NotasDestinadas, Q_OrdemCompra, Q_Romaneio, Q_Viagem})
        q->Close();
    restauraViagem();
    if (Q_NFSe)
        Q_NFSe->Close();
    // A failure of the document manager shown at the last opening is put away with the actions it held off.
    if (!pnlStatusComunicacaoManager->isHidden())
        exibirFalhaComunicacaoManager(false, QString());
    pnlStatusComunicacaoManager->setVisible(false);
    GroupBoxProgresso->setVisible(true);
    for (QWidget *w : Panel1->findChildren<QWidget *>())
        w->setVisible(true);
    // The MDF-e's own button shows on its tab only.
    if (btnInserirCondutor)
        btnInserirCondutor->setVisible(false);
    LblDanfeDacte->setText(QStringLiteral("DANFE"));
    LblDanfeDacte->move(kEsquerdaDanfe, 50);
    Label17->move(520, 50);
    btnExporta->setFixedWidth(kLarguraBotao);
    posicionaBotoesImpressao();
    Panel1->setVisible(true);
    btnObservacaoMDFe->setVisible(false);
    Panel4->setVisible(false);
    btnExportaRomaneioExcel->setVisible(false);
    Pnl_Impressao->setVisible(false);
    BtnCancelaFormulario->setEnabled(true);
    pnlVerificaCertificado->setVisible(true);
    lblInfoCertificado->clear();
    lblInfoDataCertificado->clear();
    lblInfoDataCertificado->setStyleSheet(QString());
    lblSefaz->clear();
    lblScan->clear();
    pnlAlerta->setVisible(false);
    GroupBoxEdoc->setVisible(true);
    GroupBoxMotivoContingencia->setVisible(false);
    comboModo->setEnabled(true);
    GroupCancelamento->setVisible(false);
    lblProtocoloCancelamento->clear();
    delete spdNFCe;
    spdNFCe = nullptr;
    FIs_NFCe = false;
    V_ValidaSigSifApuracaoFechamentoAbate = false;
    V_ExistGuiaRecolhimento = false;
    resize(width(), kAlturaJanela);
}

bool TF_eDoc_Nativo::notaImportadaDFe() const
{
    return vIdentificador == QLatin1String(kIdentificadorEntrada) && valor(Q_NotasDestinadas, "IMPORTADA").toInt() == 1;
}

dataset::Query *TF_eDoc_Nativo::queryDocumentoAtivo() const
{
    for (dataset::Query *q : {Q_NFe, Q_Romaneio, Q_OrdemCompra, Q_Cte, Q_MDFe, Q_Viagem})
        if (q->Active() && !q->IsEmpty())
            return q;
    if (Q_NFSe && Q_NFSe->Active() && !Q_NFSe->IsEmpty())
        return Q_NFSe;
    if (vIdentificador == QLatin1String(kIdentificadorEntrada) && Q_NotasDestinadas->Active() && !Q_NotasDestinadas->IsEmpty())
        return Q_NotasDestinadas;
    return nullptr;
}

double TF_eDoc_Nativo::empresaAtiva() const
{
    const dataset::Query *q = queryDocumentoAtivo();
    if (q && q->FindField(QStringLiteral("CODIGO_EMPRESA")))
        return q->FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat();
    // The lists of the company's own documents are the factory's company's.
    return q ? codigoEmpresa() : 0;
}

void TF_eDoc_Nativo::carregarParametros()
{
    Q_Parametros->Close();
    if (!queryDocumentoAtivo())
        return;
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresaAtiva());
    Q_Parametros->Open();
    Caminho_Logo = valor(Q_Parametros, "ARQUIVO_LOGO").toString();
    Caminho_RTM = valor(Q_Parametros, "ARQUIVO_RTM").toString();
    if (Caminho_RTM.isEmpty())
        Caminho_RTM = QDir(spdNFe->DiretorioTemplates).filePath(QStringLiteral("Danfe/retrato.rtm"));
    delimitador = valor(Q_Parametros, "EDOC_DELIMITADOR").toString();
}

int TF_eDoc_Nativo::utilizaNFe(double codigoEmpresa)
{
    db::Params p;
    p.set(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa, db::ParamType::Float);
    return conexao().scalar(QStringLiteral("SELECT UTILIZA_NFE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"), p).toInt();
}

QString TF_eDoc_Nativo::GetNomeDiretorioTemp()
{
    QString pasta = QDir::toNativeSeparators(QDir::tempPath());
    if (!pasta.endsWith(QDir::separator()))
        pasta += QDir::separator();
    return pasta;
}

void TF_eDoc_Nativo::selecionarImpressoraPadrao()
{
    int escolhida = -1;
    for (int i = 0; i < cmbImpressoras->count(); ++i)
        if (cmbImpressoras->itemText(i) == FNomeImpressora)
            escolhida = i;
    cmbImpressoras->setCurrentIndex(escolhida);
}

void TF_eDoc_Nativo::gravarImpressoraEdoc()
{
    FNomeImpressora = cmbImpressoras->currentText();
    GravarImpressoraEdoc(GetNomeDiretorioTemp(), FNomeImpressora);
}

void TF_eDoc_Nativo::carregarPreferenciasUsuario()
{
    preferenciaUsuario = edoc_manager::lePreferenciaImpressao(conexao());
}

QString TF_eDoc_Nativo::nomeAmbiente(int ambiente) const
{
    return ambiente == 0 ? QString::fromUtf8("Produção") : QString::fromUtf8("Homologação");
}

void TF_eDoc_Nativo::carregarModosNFe()
{
    comboModo->clear();
    comboModo->addItem(QStringLiteral("Normal"));
    const QString svc = ContingenciaSvcNFe(spdNFe->UF);
    if (!svc.isEmpty()) {
        comboModo->addItem(svc);
        Label22->setText(QString::fromUtf8("Situação ") + svc);
    }
    comboModo->addItem(QStringLiteral("EPEC"));
}

void TF_eDoc_Nativo::carregarModoNormal()
{
    comboModo->clear();
    comboModo->addItem(QStringLiteral("Normal"));
}

void TF_eDoc_Nativo::configuraModos(bool consumidor)
{
    if (consumidor) {
        carregarModoNormal();
        lblSefaz->setText(consultarStatusServicoNFCe(*spdNFCe));
        comboModo->setCurrentIndex(0);
        GroupBoxMotivoContingencia->setVisible(false);
        lblAmbiente->setText(nomeAmbiente(spdNFCe->Ambiente));
        return;
    }
    carregarModosNFe();
    consultarStatusServicoNFe();
    comboModo->setCurrentIndex(0);
    GroupBoxMotivoContingencia->setVisible(spdNFe->ModoOperacao != QLatin1String("moNormal"));
    lblAmbiente->setText(nomeAmbiente(spdNFe->Ambiente));
}

void TF_eDoc_Nativo::atualizarStatusServico()
{
    if (globals::LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt() == 5860)
        return;
    try {
        // The CT-e, MDF-e and NFS-e statuses belong to their own tabs.
        QWidget *frente = PageControl1->currentWidget();
        if (abaCTeAtiva())
            atualizarStatusCTe();
        else if (frente == TabSheetMDFe)
            consultarStatusMDFe();
        else if (frente == TabSheetNFe || frente == TabSheetRomaneio || frente == TabSheetOrdemCompra)
            atualizarStatusNFe();
        else if (abaNFSeAtiva())
            atualizarStatusNFSe();
    } catch (const std::exception &e) {
        exibirLog(QString::fromUtf8(e.what()), Qt::red);
    }
}

void TF_eDoc_Nativo::atualizarStatusNFe()
{
    const QString forma = formaEmissaoNFe().descricao;
    if (forma == QLatin1String(kFSDA) || forma == QLatin1String("EPEC") || !btnAtualizaStatus->isEnabled())
        return;
    btnAtualizaStatus->setEnabled(false);
    RichProgresso->clear();
    exibirLog(QString::fromUtf8("Consultando Status do Serviço..."), Qt::black);
    consultarStatusServicoNFe();
    const QDateTime vencimento = spdNFe->GetVencimentoCertificado();
    if (vencimento.isValid() && vencimento >= conexao().serverDateTime()) {
        if (spdNFe->ModoOperacao == QLatin1String("moEPEC"))
            TimerAtualizaStatus->setAtivo(false);
        else
            aguardaAtualizaStatus();
    }
}

void TF_eDoc_Nativo::consultarStatusServicoNFe()
{
    const StatusServicoNFe status = edoc_native::consultarStatusServicoNFe(*spdNFe);
    lblSefaz->setText(status.sefaz);
    lblScan->setText(status.scan);
}

void TF_eDoc_Nativo::exibeModal()
{
    // The guide flag holds only while the window is shown.
    struct Reinicia
    {
        TF_eDoc_Nativo *w;
        ~Reinicia() { w->V_ExistGuiaRecolhimento = false; }
    } reinicia{this};
    // The shipping list's trip and manifests beside its tab, for its first list.
    if (PageControl1->currentWidget() == TabSheetRomaneio && Q_Romaneio->Active() && !Q_Romaneio->IsEmpty()) {
        v_sequencial_romaneio_selecionado = 0;
        forms::guarded([this] { Q_RomaneioAfterScroll(); });
    }
    exec();
}

void TF_eDoc_Nativo::preparaAbaLista(QWidget *aba)
{
    const bool romaneio = aba == TabSheetRomaneio;
    btnExportaRomaneioExcel->setVisible(romaneio);
    btnComprovante->setVisible(romaneio);
    btnObservacoesRomaneio->setVisible(romaneio);
    btnObservacoesCompraGado->setVisible(!romaneio);
    btnDesfazer->setVisible(romaneio);
    Panel4->setVisible(true);
}

void TF_eDoc_Nativo::preparaListaNFe(QWidget *aba, double empresa)
{
    if (aba == TabSheetOrdemCompra) {
        carregarParametros();
        configuraModos(false);
        carregarMotivosContingencia(valor(Q_Parametros, "EDOC_MOTIVOS_CONTINGENCIA").toString());
        VerificaVencimentoCertificado(QStringLiteral("nfe"));
        return;
    }
    carregarParametros();
    Q_ParametrosVendas->Close();
    Q_ParametrosVendas->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
    Q_ParametrosVendas->Open();
    utilizaSistemaMonitoramento = valor(Q_ParametrosVendas, "UTILIZA_MONITORAMENTO_VIAGEM").toInt() == 1;
    utilizaIntegracaoSafeTrace = valor(Q_ParametrosVendas, "INTEGRA_SAFE_TRACE").toInt() == 1;
    if (preparaLayoutEmpresa(empresa, 600))
        configuraModos(false);
}

bool TF_eDoc_Nativo::preparaLayoutEmpresa(double empresa, int altura)
{
    if (utilizaNFe(empresa) != 1) {
        // The company prints its invoices on pre-printed forms.
        aplicaLayoutFormulario(true, Panel1, pnlVerificaCertificado, altura);
        return false;
    }
    carregarParametros();
    VerificaVencimentoCertificado(QStringLiteral("nfe"));
    pnlVerificaCertificado->setVisible(true);
    carregarMotivosContingencia(valor(Q_Parametros, "EDOC_MOTIVOS_CONTINGENCIA").toString());
    aplicaLayoutFormulario(false, Panel1, pnlVerificaCertificado, altura);
    return true;
}

void TF_eDoc_Nativo::aposListaNFe()
{
    carregarModosNFe();
}

edoc::TNFe TF_eDoc_Nativo::gerenciarNFe(int id_nota_fiscal)
{
    restauraQuadro();
    const bool propria = abreDocumento(FamiliaDocumento::NFe, id_nota_fiscal);
    // The list stays closed when the NF-e is not among the company's: nothing of it is managed.
    if (!propria)
        Q_NFe->Close();
    if (propria && edoc_manager::buscarModeloDocumentoNFe(conexao(), id_nota_fiscal) == QLatin1String("65")) {
        FIs_NFCe = true;
        spdNFCe = edoc::CriarComponenteNFCe(int(codigoEmpresa())).release();
    }
    if (vIdentificador == QLatin1String(kIdentificadorEntrada)) {
        Q_NotasDestinadas->ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetValue(id_nota_fiscal);
        Q_NotasDestinadas->Open();
    }
    // Neither an NF-e of the company nor the entry-invoice window's invoice: nothing to read the company from.
    if (!queryDocumentoAtivo()) {
        MessageDlg(QString::fromUtf8(kNaoEncontrado), mtWarning, mbOK);
        return {};
    }
    const double empresa = empresaAtiva();
    carregarParametros();
    Q_ParametrosVendas->Close();
    Q_ParametrosVendas->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
    Q_ParametrosVendas->Open();
    utilizaSistemaMonitoramento = valor(Q_ParametrosVendas, "UTILIZA_MONITORAMENTO_VIAGEM").toInt() == 1;
    utilizaIntegracaoSafeTrace = valor(Q_ParametrosVendas, "INTEGRA_SAFE_TRACE").toInt() == 1;

    if (notaImportadaDFe()) {
        // A supplier's invoice imported from its XML: it is only shown, printed and exported.
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheetNFe), false);
        PageControl1->setTabVisible(PageControl1->indexOf(TabSheetDFe), true);
        PageControl1->setCurrentWidget(TabSheetDFe);
        comboModo->setEnabled(false);
        Panel1->setVisible(true);
        pnlVerificaCertificado->setVisible(false);
        Pnl_Impressao->setVisible(false);
        GroupCancelamento->setVisible(false);
        GroupBoxEdoc->setVisible(false);
        for (QWidget *w : std::initializer_list<QWidget *>{Label15, Label17, btnEnvia, btnResolve, btnComprovante, btnDocumentos, btnTermoCompromisso,
                                                         btnEncerra, btnInutiliza, BtnCertificados, btnCancela, btnReenvia, BtnMonitoramento})
            w->setVisible(false);
        for (QWidget *w : {btnPreview, btnImprime, btnExporta})
            w->setVisible(true);
        const QString especie = valor(Q_NotasDestinadas, "ESPECIE").toString().trimmed().toUpper();
        if (especie == QLatin1String("NFE")) {
            LblDanfeDacte->setText(QStringLiteral("DANFE"));
            PageControl1->setTabText(PageControl1->indexOf(TabSheetDFe), QStringLiteral(" NFe "));
        } else if (especie == QLatin1String("CTE")) {
            LblDanfeDacte->setText(QStringLiteral("DACTE"));
            PageControl1->setTabText(PageControl1->indexOf(TabSheetDFe), QStringLiteral(" CTe "));
        }
        LblDanfeDacte->move(14, 50);
        btnImprime->move(11, 66);
        btnPreview->move(90, 66);
        btnExporta->setFixedWidth(75);
        btnExporta->move(169, 66);
        resize(width(), kAlturaDFe);
        if (utilizaNFe(empresa) == 1) {
            carregarParametros();
            VerificaVencimentoCertificado(QStringLiteral("nfe"));
            pnlVerificaCertificado->setVisible(true);
        }
        configuraModos(false);
        exibeModal();
        return {};
    }

    if (!propria) {
        MessageDlg(edoc_manager::MensagemNenhumDocumentoProprio(), mtWarning, mbOK);
        return {};
    }
    const db::ResultSet nota = conexao().query(
        QStringLiteral("SELECT SITUACAO, ORIGEM, SEQUENCIAL_NOTA FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
        db::Params{{QStringLiteral("ID"), id_nota_fiscal}});
    GroupCancelamento->setVisible(!nota.isEmpty() && nota.value(0, QStringLiteral("SITUACAO")).toString() == QLatin1String("C"));
    preparaLayoutEmpresa(empresa, kAlturaJanela);
    configuraModos(FIs_NFCe);
    exibeModal();
    return nfeAtual(id_nota_fiscal);
}

void TF_eDoc_Nativo::fncSetEmitenteCTe(double pEmitente)
{
    FEmitente_CTe = pEmitente;
}

void TF_eDoc_Nativo::FormShow()
{
    pnlAlerta->setVisible(false);
    pnlAlerta->setEnabled(false);
    carregarPreferenciasUsuario();
    if (notaImportadaDFe()) {
        GroupBoxEdoc->setVisible(false);
        return;
    }
    QWidget *frente = PageControl1->currentWidget();
    bool certificados = false;
    if (frente == TabSheetNFe && Q_NFe->Active() && !Q_NFe->IsEmpty()) {
        const db::ResultSet r = conexao().query(QStringLiteral("SELECT ORIGEM, SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
                                                db::Params{{QStringLiteral("ID"), Q_NFe->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger()}});
        certificados = !r.isEmpty() && r.value(0, QStringLiteral("ORIGEM")).toString() == QLatin1String("A") &&
                       r.value(0, QStringLiteral("SITUACAO")).toString() == QLatin1String("A");
    }
    BtnCertificados->setVisible(certificados);
    btnDocumentos->setVisible(frente == TabSheetNFe || frente == TabSheetRomaneio || frente == TabSheetCTe || frente == TabSheetViagem);
    btnTermoCompromisso->setVisible(frente == TabSheetRomaneio);
    btnImprimeNota->setEnabled(true);
    BtnMonitoramento->setVisible(utilizaSistemaMonitoramento);
    try {
        HabilitarControleContingenciaEPEC(true);
    } catch (const core::EAbort &) {
        // The control is on without an interval: the warning was shown, the rest of the showing is skipped.
        return;
    }
    TrataIndicadoresContingencia(formaEmissaoNFe().codigo);
    vPermiteContigenciaFSDA = permiteContingenciaFSDA(empresaAtiva());
    // While FS-DA is forbidden the box draws its items itself, the FS-DA item in grey.
    if (vPermiteContigenciaFSDA)
        comboModo->setItemDelegate(new QStyledItemDelegate(comboModo));
    else
        comboModo->setItemDelegate(new ModoEmissaoDelegate(comboModo));
    const int fsda = comboModo->findText(QString::fromLatin1(kFSDA));
    if (fsda >= 0)
        comboModo->setItemData(fsda, vPermiteContigenciaFSDA ? QVariant() : QVariant(QColor(Qt::gray)), Qt::ForegroundRole);
}

void TF_eDoc_Nativo::closeEvent(QCloseEvent *event)
{
    RichProgresso->clear();
    ConsoleEdocBase::closeEvent(event);
}

void TF_eDoc_Nativo::configurarAbaAtiva()
{
    if (PageControl1->currentWidget() != TabSheetMDFe)
        return;
    Q_MDFe->Close();
    Q_MDFe->Open();
    prepararAbaMDFe();
}

void TF_eDoc_Nativo::habilitaControles(bool habilitar, bool manterAuxiliares)
{
    // While the document manager's failure shows, the actions stay off: the end of an action does not bring them back.
    const bool falhaManagerExibida = pnlStatusComunicacaoManager && !pnlStatusComunicacaoManager->isHidden();
    for (QWidget *w : {static_cast<QWidget *>(btnEnvia), static_cast<QWidget *>(btnResolve), static_cast<QWidget *>(btnCancela),
                       static_cast<QWidget *>(btnImprime), static_cast<QWidget *>(btnPreview), static_cast<QWidget *>(btnReenvia),
                       static_cast<QWidget *>(btnExporta), static_cast<QWidget *>(btnInutiliza), static_cast<QWidget *>(btnEncerra),
                       static_cast<QWidget *>(btnAtualizaStatus), static_cast<QWidget *>(btnObservacoesRomaneio),
                       static_cast<QWidget *>(btnDocumentos), static_cast<QWidget *>(btnTermoCompromisso),
                       static_cast<QWidget *>(btnObservacoesCompraGado), static_cast<QWidget *>(btnComprovante)})
        w->setEnabled(habilitar && !falhaManagerExibida);
    if (manterAuxiliares)
        for (QWidget *w : {btnObservacoesRomaneio, btnDocumentos, btnTermoCompromisso, btnObservacoesCompraGado, btnComprovante})
            w->setEnabled(true);
}

TFormaEmissao TF_eDoc_Nativo::formaEmissaoNFe() const
{
    return FormaEmissaoNFe(comboModo->currentIndex() < 0 ? QString() : comboModo->currentText());
}

QString TF_eDoc_Nativo::motivoContingencia() const
{
    return ComboBoxMotivoContingencia->currentIndex() < 0 ? QString() : ComboBoxMotivoContingencia->currentText();
}

void TF_eDoc_Nativo::carregarMotivosContingencia(const QString &lista)
{
    ComboBoxMotivoContingencia->clear();
    ComboBoxMotivoContingencia->addItems(MotivosContingencia(lista));
    ComboBoxMotivoContingencia->view()->setMinimumWidth(ComboBoxMotivoContingencia->view()->sizeHintForColumn(0) + 8);
    ComboBoxMotivoContingencia->setCurrentIndex(-1);
}

void TF_eDoc_Nativo::setarFormaEmissaoNFe(int id_nota, int forma_emissao)
{
    edoc_native::setarFormaEmissaoNFe(conexao(), id_nota, forma_emissao, motivoContingencia());
}

void TF_eDoc_Nativo::alterarModoNFe(const QString &modo)
{
    aplicaModoComponente(spdNFe->ModoOperacao, ModoOperacaoNFe(modo), modo);
}

void TF_eDoc_Nativo::exibirRetornoNFe(const edoc::TRetornoManager &retorno, const QString &prefixo)
{
    const LinhaLog linha = LinhaRetornoNFe(retorno, prefixo);
    exibirLog(linha.texto, linha.cor);
}

bool TF_eDoc_Nativo::permiteContingenciaFSDA(double codigo_empresa)
{
    return edoc_native::permiteContingenciaFSDA(conexao(), codigo_empresa);
}

void TF_eDoc_Nativo::comboModoCloseUp()
{
    if (!vPermiteContigenciaFSDA && comboModo->currentText() == QLatin1String(kFSDA)) {
        comboModo->setCurrentIndex(0);
        MessageDlg(QString::fromUtf8("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais."), mtWarning, mbOK);
        return;
    }
    if (MessageDlg(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"), mtConfirmation, core::TMsgDlgButtons(mbYes) | mbNo) != mrYes)
        return;
    // The NF-e's mode, with the EPEC control switched on again; the other families' modes are their tabs'.
    if (abaCTeAtiva()) {
        alterarModoEmissao();
        return;
    }
    QWidget *frente = PageControl1->currentWidget();
    if (frente == TabSheetMDFe) {
        alterarModoMDFe(formaEmissaoMDFe().descricao);
        return;
    }
    if (frente == TabSheetCTe)
        return;
    alterarModoNFe(formaEmissaoNFe().descricao);
    HabilitarControleContingenciaEPEC(true);
    TrataIndicadoresContingencia(formaEmissaoNFe().codigo);
}

void TF_eDoc_Nativo::comboModoChange(int index)
{
    // An item marked as disabled cannot be chosen: the box goes back to the last accepted one.
    const int anterior = comboModo->property("Tag").isValid() ? comboModo->property("Tag").toInt() : 0;
    if (index >= 0 && comboModo->itemData(index).toInt() == 1) {
        const QSignalBlocker bloqueio(comboModo);
        comboModo->setCurrentIndex(anterior);
        return;
    }
    comboModo->setProperty("Tag", index);
}

int TF_eDoc_Nativo::codigoFormaEmissaoAtual() const
{
    return formaEmissaoNFe().codigo;
}

void TF_eDoc_Nativo::btnContingenciaClick()
{
    const TFormaEmissao forma = formaEmissaoNFe();
    fiscal_services::abreAcompanhamentoEpec({forma.descricao, forma.codigo, codigoEmpresa()}, this);
}

void TF_eDoc_Nativo::VerificaVencimentoCertificado(const QString &tipo)
{
    lblInfoCertificado->clear();
    try {
        QDateTime vencimento;
        // The NFS-e go out under the company's NF-e certificate.
        if (tipo == QLatin1String("nfe") || tipo == QLatin1String("nfse"))
            vencimento = spdNFe->GetVencimentoCertificado();
        else if (tipo == QLatin1String("cte"))
            vencimento = spdCTe->GetVencimentoCertificado();
        else if (tipo == QLatin1String("mdfe"))
            vencimento = spdMDFe->GetVencimentoCertificado();
        const edoc_manager::AvisoCertificado aviso = edoc_manager::AvisoVencimentoCertificado(
            conexao(), vencimento, edoc_manager::DiasNotificacaoCertificado(valor(Q_Parametros, "QTD_DIAS_NOTIFICACAO")));
        if (!aviso.dataValidade.isEmpty()) {
            lblInfoDataCertificado->setText(aviso.dataValidade);
            lblInfoDataCertificado->setStyleSheet(aviso.destacado ? QStringLiteral("color: red;") : QString());
        }
        lblInfoCertificado->setText(aviso.aviso);
    } catch (const std::exception &e) {
        MessageDlg(QString::fromUtf8("Não foi possível localizar o certificado digital. Favor verifique o parâmetro \"caminho do certificado\"!") +
                       QLatin1Char('\r') + QString::fromUtf8(e.what()),
                   mtError, mbOK);
    }
}

void TF_eDoc_Nativo::validaException(const QString &retorno) const
{
    edoc_manager::validaException(retorno, delimitador);
}

void registraGerenciadorNativo()
{
    korva::edoc::RegistraGerenciadorEdoc(korva::edoc::ModoGerenciadorEdoc::Nativo, [](double codigoEmpresa) {
        auto w = std::make_unique<TF_eDoc_Nativo>(codigoEmpresa, nullptr);
        // The factory loaded the company's parameters; a failure here frees the window and reaches the caller.
        korva::edoc::ConfigurarComponenteNFe(w->spdNFe);
        korva::edoc::ConfigurarComponenteCTe(w->spdCTe);
        korva::edoc::ConfigurarComponenteMDFe(w->spdMDFe);
        TF_eDoc_Nativo *janela = w.release();
        korva::forms::ModuleApplication::instance().own(janela);
        F_eDoc_Nativo = janela;
        return korva::edoc::RefGerenciadorEdoc(janela, janela);
    });
}

} // namespace korva::edoc_native
