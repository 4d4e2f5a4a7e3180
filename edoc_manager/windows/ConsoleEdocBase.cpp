#include "edoc_manager/windows/ConsoleEdocBase.h"

#include "edoc_manager/core/ContingenciaEpec.h"
#include "edoc_manager/core/TemporizadorConsole.h"
#include "forms/kit/FormKit.h"
#include "globals/U_Datamodule_Library.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::edoc_manager {

using namespace korva;
using korva::core::MessageDlg;
using korva::core::mbOK;
using korva::core::mtWarning;

namespace {

const char *const kNenhumProprio = "Nenhum documento eletrônico (Próprio) a ser gerenciado";

constexpr int IntervaloAtualizaStatusMs = 180000;
constexpr int IntervaloStandByInicialMs = 60000;

} // namespace

QString MensagemNenhumDocumentoProprio()
{
    return QString::fromUtf8(kNenhumProprio);
}

ConsoleEdocBase::ConsoleEdocBase(edoc::ModoGerenciadorEdoc modo, double codigoEmpresa, QWidget *parent)
    : TF_Single_Form5(parent), m_modo(modo), m_codigoEmpresa(codigoEmpresa)
{
    setWindowTitle(QStringLiteral("Gerenciador e-Doc"));
    setModal(true);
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
    DBGridNFe = criaAba(FamiliaDocumento::NFe, TabSheetNFe, Q_NFe, QStringLiteral("TabSheetNFe"), QStringLiteral("NFe"));
    DBGridCTe = criaAba(FamiliaDocumento::CTe, TabSheetCTe, Q_Cte, QStringLiteral("TabSheetCTe"), QStringLiteral("CTe"));
    DBGridMDFe = criaAba(FamiliaDocumento::MDFe, TabSheetMDFe, Q_MDFe, QStringLiteral("TabSheetMDFe"), QStringLiteral("MDFe"));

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
    edoc::DefineConsoleEdocAtual(m_modo, this);
}

ConsoleEdocBase::~ConsoleEdocBase()
{
    edoc::LiberaConsoleEdocAtual(m_modo, this);
}

ui::DBGrid *ConsoleEdocBase::criaAba(FamiliaDocumento familia, QWidget *&tab, dataset::Query *&query, const QString &nomeAba,
                                     const QString &titulo)
{
    tab = new QWidget(PageControl1);
    tab->setObjectName(nomeAba);
    PageControl1->addTab(tab, titulo);
    query = new dataset::Query(this);
    query->setObjectName(familia == FamiliaDocumento::NFe ? QStringLiteral("Q_NFe")
                         : familia == FamiliaDocumento::CTe ? QStringLiteral("Q_Cte")
                                                            : QStringLiteral("Q_MDFe"));
    query->SQL().SetText(SQLDocumentosEmpresa(familia));
    // The selection column is edited in the cache only; nothing is written back.
    query->SetCachedUpdates(true);
    auto *source = new dataset::DataSource(query, this);
    const QByteArray nomeGrade = QByteArray("DBGrid") + titulo.toLatin1();
    auto *grid = forms::control<ui::DBGrid>(tab, nomeGrade.constData(), ui::ControlKind::None);
    grid->SetDataSource(source);
    struct Coluna
    {
        QString campo, titulo;
        int largura;
        bool somenteLeitura;
    };
    QList<Coluna> colunas = {{QStringLiteral("SEL"), QStringLiteral("Sel."), 45, false},
                             {QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("Documento"), 90, true},
                             {QStringLiteral("SERIE"), QStringLiteral("Série"), 50, true},
                             {QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 150, true},
                             {QStringLiteral("CHAVE_ACESSO"), QStringLiteral("Chave de Acesso"), 330, true},
                             {QStringLiteral("SITUACAO_DOCUMENTO"), QStringLiteral("Situação"), 140, true}};
    if (familia == FamiliaDocumento::NFe)
        colunas.append({QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 110, true});
    for (const Coluna &c : colunas) {
        ui::GridColumn g;
        g.FieldName = c.campo;
        g.Title = c.titulo;
        g.Width = c.largura;
        g.ReadOnly = c.somenteLeitura;
        if (c.campo == QLatin1String("SEL"))
            g.PickList = {{1, QStringLiteral("Sim")}, {0, QStringLiteral("Não")}};
        grid->AddColumn(g);
    }
    auto *tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(2, 2, 2, 2);
    tabLayout->addWidget(grid);
    return grid;
}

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

bool ConsoleEdocBase::abreLista(FamiliaDocumento familia)
{
    dataset::Query *q = lista(familia);
    q->Close();
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(m_codigoEmpresa);
    q->Open();
    if (dataset::Field *valor = q->FindField(QStringLiteral("VALOR_TOTAL")))
        valor->SetDisplayFormat(QStringLiteral("#,0.00"));
    return !q->IsEmpty();
}

void ConsoleEdocBase::exibeAba(FamiliaDocumento familia)
{
    for (const FamiliaDocumento f : {FamiliaDocumento::NFe, FamiliaDocumento::CTe, FamiliaDocumento::MDFe})
        PageControl1->setTabVisible(PageControl1->indexOf(aba(f)), f == familia);
    PageControl1->setCurrentWidget(aba(familia));
    // The window is done with once the user closes it; the deletion waits for the caller to return.
    struct Libera
    {
        ConsoleEdocBase *w;
        ~Libera() { w->deleteLater(); }
    } libera{this};
    exec();
}

bool ConsoleEdocBase::abreDocumento(FamiliaDocumento familia, int id)
{
    if (!abreLista(familia))
        return false;
    dataset::Query *q = lista(familia);
    if (!q->Locate(ColunaChave(familia), id))
        return false;
    q->Edit();
    q->FieldByName(QStringLiteral("SEL")).SetValue(1);
    q->Post();
    return true;
}

dataset::Query *ConsoleEdocBase::selecionar(FamiliaDocumento familia, dataset::Query *selecionados)
{
    dataset::Query *q = lista(familia);
    QList<qint64> ids;
    if (q->Active()) {
        if (q->State() != dataset::dsBrowse)
            q->Post();
        const QString chave = ColunaChave(familia);
        q->DisableControls();
        const int posicao = q->RecNo();
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName(QStringLiteral("SEL")).AsInteger() == 1)
                ids << q->FieldByName(chave).AsInteger();
        q->SetRecNo(posicao);
        q->EnableControls();
    }
    GravaSelecao(ChaveSelecao, ids);
    selecionados->Close();
    selecionados->Open();
    return selecionados;
}

void ConsoleEdocBase::parametroControleDataFaturamento(int pParametroDataFaturamento, const QString &pDataFaturamento, int pCodigoEmpresa)
{
    vParametroDataFaturamento = pParametroDataFaturamento;
    vDataFaturamento = pDataFaturamento;
    vCodigoEmpresa = pCodigoEmpresa;
}

void ConsoleEdocBase::gerenciarRomaneio()
{
    restauraQuadro();
    // Without documents nothing is shown.
    if (abreLista(FamiliaDocumento::NFe))
        exibeAba(FamiliaDocumento::NFe);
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

void ConsoleEdocBase::gerenciarViagem()
{
    restauraQuadro();
    if (!abreLista(FamiliaDocumento::CTe)) {
        MessageDlg(QStringLiteral("Nenhum documento eletrônico a ser gerenciado"), mtWarning, mbOK);
        return;
    }
    exibeAba(FamiliaDocumento::CTe);
}

void ConsoleEdocBase::gerenciarNFSe(int id_nota_fiscal)
{
    restauraQuadro();
    if (!abreDocumento(FamiliaDocumento::NFe, id_nota_fiscal)) {
        MessageDlg(MensagemNenhumDocumentoProprio(), mtWarning, mbOK);
        return;
    }
    exibeAba(FamiliaDocumento::NFe);
}

void ConsoleEdocBase::gerenciarOrdemCompra(int)
{
    restauraQuadro();
    if (!abreLista(FamiliaDocumento::NFe)) {
        MessageDlg(MensagemNenhumDocumentoProprio(), mtWarning, mbOK);
        return;
    }
    exibeAba(FamiliaDocumento::NFe);
}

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
    if (abreLista(FamiliaDocumento::NFe) && Q_NFe->Locate(QStringLiteral("ID_NOTA_FISCAL"), id_nota_fiscal)) {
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
    return selecionar(FamiliaDocumento::CTe, Q_CTeSelecionado);
}

void ConsoleEdocBase::exibirLog(const QString &texto, const QColor &cor)
{
    if (!m_codigoPais)
        m_codigoPais = globals::LeConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt();
    QTextCharFormat formato;
    formato.setForeground(cor);
    formato.setFontWeight(cor == QColor(Qt::black) ? QFont::Normal : QFont::Bold);
    QTextCursor cursor = RichProgresso->textCursor();
    cursor.movePosition(QTextCursor::End);
    if (!RichProgresso->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(texto, formato);
    RichProgresso->setTextCursor(cursor);
    if (RichProgresso->isVisible())
        RichProgresso->setFocus();
    // The log repaints during long operations.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (*m_codigoPais == 5860 && !texto.trimmed().isEmpty())
        MessageDlg(QStringLiteral("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro retornado.\r") + texto, mtWarning,
                   mbOK);
}

int ConsoleEdocBase::codigoFormaEmissaoAtual() const
{
    return FormaEmissaoNormal;
}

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
    TimerStandBy->setIntervalo(controle.intervaloMs());
    TimerStandBy->setAtivo(Habilitar);
}

void ConsoleEdocBase::TimerStandByTimer()
{
    TrataIndicadoresContingencia(codigoFormaEmissaoAtual());
}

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

} // namespace korva::edoc_manager
