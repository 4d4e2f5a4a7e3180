// The access key's check at the tax authority in the detail window's header: when the key may be typed,
// the check panel of a new hand-keyed NF-e, the lookup and synchronisation run off the window's thread
// (the window stays usable while the services answer), the result label and its timer.
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo_Internal.h"

#include "entry_invoice/core/NotaEntradaRegistro.h"
#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include <memory>
#include <optional>
#include <QThread>
#include <QTimer>
#include <QToolButton>

namespace korva::entry_invoice {

using namespace korva;
using namespace internal;
using ui::ControlKind;

void TF_Nota_Entrada_Detalhe_Novo::montaConsultaChave()
{
    PnConsultaChaveAcesso = forms::control<QWidget>(Panel25, "PnConsultaChaveAcesso", ControlKind::TPanel);
    auto *linha = new QHBoxLayout(PnConsultaChaveAcesso);
    linha->setContentsMargins(0, 0, 0, 0);
    for (QToolButton *b : {SBConsultaSEFAZ, SBSinconizaSEFAZ, SBResultadoSefazOk, SBResultadoSefazErro}) {
        b->setParent(PnConsultaChaveAcesso);
        linha->addWidget(b);
    }
    SBResultadoSefazOk->setText(QStringLiteral("OK"));
    SBResultadoSefazErro->setText(QStringLiteral("X"));
    LblResultadoSefaz = forms::control<QLabel>(PnConsultaChaveAcesso, "LblResultadoSefaz", ControlKind::TLabel);
    LblResultadoSefaz->setAutoFillBackground(true);
    LblResultadoSefaz->clear();
    linha->addWidget(LblResultadoSefaz);
    Panel25->layout()->addWidget(PnConsultaChaveAcesso);
    imgChaveValidaSefaz = forms::control<QLabel>(Panel25, "imgChaveValidaSefaz", ControlKind::TLabel);
    imgChaveValidaSefaz->setText(QStringLiteral("Válida na SEFAZ"));
    imgChaveValidaSefaz->setToolTip(QStringLiteral("Nota Importada, válida no SEFAZ"));
    imgChaveValidaSefaz->setVisible(false);
    Panel25->layout()->addWidget(imgChaveValidaSefaz);
    SBResultadoSefazOk->setVisible(false);
    SBResultadoSefazErro->setVisible(false);
    TimerSefaz = new QTimer(this);
    TimerSefaz->setObjectName(QStringLiteral("TimerSefaz"));
    TimerSefaz->setInterval(6000);
    connect(TimerSefaz, &QTimer::timeout, this, [this] { TimerSefazTimer(); });
    connect(SBConsultaSEFAZ, &QToolButton::clicked, this, [this] { forms::guarded([this] { SBConsultaSEFAZClick(); }); });
    connect(SBSinconizaSEFAZ, &QToolButton::clicked, this, [this] { forms::guarded([this] { SBSinconizaSEFAZClick(); }); });
    DBEdit_ChaveAcessoNFe->OnExit = [this](QObject *) { DBEdit_ChaveAcessoNFeExit(); };
}

void TF_Nota_Entrada_Detalhe_Novo::iniciaChaveAcessoNaExibicao()
{
    ErroChaveAcessoSefaz = QStringLiteral("N");
    v_ChaveAcessoNfe.clear();
    SincronizaTecnoSpeed = 0;
    // The save reads the key's situation only once a check under way has answered: a key the check is about
    // to find cancelled is not saved meanwhile.
    if (m_contexto)
        m_contexto->erroChaveAcessoSefaz = [this] {
            esperaRespostaChave();
            return ErroChaveAcessoSefaz;
        };
    ExibeChaveAcesso();
    exibeConsultaChaveAcesso();
}

void TF_Nota_Entrada_Detalhe_Novo::ExibeChaveAcesso()
{
    if (!MainTable)
        return;
    dataset::Query &q = nota();
    const bool editavel = chaveAcessoEditavel(q.connection(), campo(q, "ID_MODELO_DOCUMENTO_EFD"), campo(q, "IMPRIME_NOTA"));
    DBEdit_ChaveAcessoNFe->setEnabled(editavel);
    QPalette p = DBEdit_ChaveAcessoNFe->palette();
    p.setColor(QPalette::Base, editavel ? palette().color(QPalette::Base) : palette().color(QPalette::Window));
    DBEdit_ChaveAcessoNFe->setPalette(p);
}

bool TF_Nota_Entrada_Detalhe_Novo::chaveAcessoHabilitada() const
{
    return !DBEdit_ChaveAcessoNFe->testAttribute(Qt::WA_ForceDisabled);
}

bool TF_Nota_Entrada_Detalhe_Novo::consultaChaveAcessoAtiva()
{
    dataset::Query &q = nota();
    return entry_invoice::consultaChaveAcessoAtiva(q.connection(), texto(q, "CODIGO_MODELO_DOCUMENTO"), campo(q, "CODIGO_EMPRESA"));
}

void TF_Nota_Entrada_Detalhe_Novo::exibeConsultaChaveAcesso()
{
    if (!MainTable)
        return;
    LblResultadoSefaz->setVisible(false);
    LblResultadoSefaz->clear();
    TimerSefaz->stop();
    const bool visivel = painelConsultaVisivel(consultaChaveAcessoAtiva(), DBEdit_ChaveAcessoNFe->isEnabled(), auxT == 0,
                                               texto(nota(), "IMPORTADA") == QLatin1String("1"));
    PnConsultaChaveAcesso->setVisible(visivel);
    if (visivel)
        TimerSefaz->start();
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit_ChaveAcessoNFeExit()
{
    dataset::Query &q = nota();
    const QString chave = texto(q, "CHAVE_ACESSO_NFE");
    if (chave.trimmed().isEmpty() || texto(q, "IMPORTADA") == QLatin1String("1")) {
        ErroChaveAcessoSefaz = QStringLiteral("N");
        return;
    }
    SBSinconizaSEFAZ->setEnabled(true);
    SBConsultaSEFAZ->setEnabled(true);
    exibeConsultaChaveAcesso();
    if (!PnConsultaChaveAcesso->isVisible() || chave == v_ChaveAcessoNfe || consultaChaveEmAndamento()) {
        if (!PnConsultaChaveAcesso->isVisible())
            v_ChaveAcessoNfe = chave;
        return;
    }
    SincronizaTecnoSpeed = 0;
    iniciaConsultaChave(false, true);
}

void TF_Nota_Entrada_Detalhe_Novo::limpaResultadoSefaz()
{
    SBResultadoSefazErro->setVisible(false);
    SBResultadoSefazOk->setVisible(false);
    LblResultadoSefaz->clear();
    LblResultadoSefaz->setVisible(false);
}

void TF_Nota_Entrada_Detalhe_Novo::SBConsultaSEFAZClick()
{
    limpaResultadoSefaz();
    iniciaConsultaChave(true, false);
}

void TF_Nota_Entrada_Detalhe_Novo::SBSinconizaSEFAZClick()
{
    limpaResultadoSefaz();
    iniciaConsultaChave(false, false);
}

void TF_Nota_Entrada_Detalhe_Novo::TimerSefazTimer()
{
    if (!LblResultadoSefaz->isVisible())
        return;
    LblResultadoSefaz->clear();
    LblResultadoSefaz->setVisible(false);
    QPalette p = LblResultadoSefaz->palette();
    p.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    p.setColor(QPalette::Window, palette().color(QPalette::Window));
    LblResultadoSefaz->setPalette(p);
}

QString TF_Nota_Entrada_Detalhe_Novo::retornaSituacaoNfe(double sequencialNotaEntrada)
{
    return entry_invoice::retornaSituacaoNfe(nota().connection(), sequencialNotaEntrada);
}

void TF_Nota_Entrada_Detalhe_Novo::aplicaPassoConsulta(const PassoConsulta &p)
{
    if (p.tipo != PassoConsulta::Tipo::Rotulo)
        return;
    QPalette paleta = LblResultadoSefaz->palette();
    const QColor cor = p.cor == CorRotulo::Vermelho ? QColor(Qt::red)
                       : p.cor == CorRotulo::Azul   ? QColor(Qt::blue)
                       : p.cor == CorRotulo::Preto  ? QColor(Qt::black)
                                                    : palette().color(QPalette::WindowText);
    paleta.setColor(QPalette::WindowText, cor);
    LblResultadoSefaz->setPalette(paleta);
    LblResultadoSefaz->setText(p.texto);
    LblResultadoSefaz->setVisible(p.rotuloVisivel);
    if (p.iconeOk >= 0)
        SBResultadoSefazOk->setVisible(p.iconeOk == 1);
    if (p.iconeErro >= 0)
        SBResultadoSefazErro->setVisible(p.iconeErro == 1);
}

void TF_Nota_Entrada_Detalhe_Novo::iniciaConsultaChave(bool sincronizacao, bool pelaSaida)
{
    if (consultaChaveEmAndamento())
        return;
    dataset::Query &q = nota();
    const QString chave = texto(q, "CHAVE_ACESSO_NFE");
    if (!sincronizacao && !chaveConsultavel(chave)) {
        // Nothing but digits goes to the service; the check ends as a finished one does.
        TimerSefaz->start();
        if (pelaSaida)
            v_ChaveAcessoNfe = chave;
        return;
    }
    TimerSefaz->stop();
    EntradaConsultaChave e;
    e.chave = chave;
    e.dataEntrada = campo(q, "DATA_ENTRADA");
    e.dataEmissao = campo(q, "DATA_EMISSAO");
    e.parametros = carregaParametrosEDoc(q.connection(), campo(q, "CODIGO_EMPRESA"));
    e.sincronizaTecnoSpeed = SincronizaTecnoSpeed;
    const QString situacao = ErroChaveAcessoSefaz;
    const QString endereco = enderecoServicoXml;
    const int tempoLimite = tempoLimiteSefazMs;
    QPointer<TF_Nota_Entrada_Detalhe_Novo> janela(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The answer is kept where the window finds it: delivered through the event loop, or taken at once by a
    // save that waits for it (whichever comes first; the other finds it taken).
    auto resposta = std::make_shared<std::optional<ResultadoConsultaChave>>();
    m_respostaChave = resposta;
    m_consultaPelaSaida = pelaSaida;
    m_chaveConsultada = chave;
    m_consultaChave = QThread::create([=] {
        PortasConsultaChave portas = portasConsultaChave(tempoLimite, endereco);
        portas.progresso = [janela](const PassoConsulta &p) {
            QMetaObject::invokeMethod(qApp, [janela, p] {
                if (janela)
                    janela->aplicaPassoConsulta(p);
            }, Qt::QueuedConnection);
        };
        *resposta = sincronizacao ? sincronizaDocumentosSefaz(e, portas, situacao) : verificaChaveAcessoSefaz(e, portas, situacao);
        QMetaObject::invokeMethod(qApp, [janela, resposta] {
            if (janela)
                janela->concluiConsultaChave(resposta);
        }, Qt::QueuedConnection);
    });
    connect(m_consultaChave, &QThread::finished, m_consultaChave, &QObject::deleteLater);
    m_consultaChave->start();
}

bool TF_Nota_Entrada_Detalhe_Novo::consultaChaveEmAndamento() const
{
    return m_consultaChave != nullptr;
}

void TF_Nota_Entrada_Detalhe_Novo::concluiConsultaChave(const std::shared_ptr<std::optional<ResultadoConsultaChave>> &resposta)
{
    // Only the answer of the check under way, once.
    if (!resposta || resposta != m_respostaChave || !resposta->has_value())
        return;
    const ResultadoConsultaChave r = **resposta;
    m_respostaChave.reset();
    terminaConsultaChave(r, m_consultaPelaSaida, m_chaveConsultada);
}

void TF_Nota_Entrada_Detalhe_Novo::esperaRespostaChave()
{
    if (!m_consultaChave)
        return;
    const auto resposta = m_respostaChave;
    // The services may answer through this thread's events: they run, without the user's input, until the
    // check has answered (its own time-outs bound the wait).
    while (m_consultaChave && !m_consultaChave->isFinished())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    if (m_consultaChave)
        m_consultaChave->wait();
    concluiConsultaChave(resposta);
}

void TF_Nota_Entrada_Detalhe_Novo::aguardaConsultaChave()
{
    // Closing: the check is waited for and its answer dropped.
    m_respostaChave.reset();
    if (m_consultaChave) {
        m_consultaChave->wait();
        m_consultaChave = nullptr;
        QApplication::restoreOverrideCursor();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::terminaConsultaChave(const ResultadoConsultaChave &r, bool pelaSaida, const QString &chave)
{
    if (m_consultaChave) {
        m_consultaChave->wait();
        m_consultaChave = nullptr;
    }
    QApplication::restoreOverrideCursor();
    ErroChaveAcessoSefaz = r.erroChaveAcessoSefaz;
    SincronizaTecnoSpeed = r.sincronizaTecnoSpeed;
    if (isVisible())
        TimerSefaz->start();
    if (pelaSaida && r.falha.isEmpty())
        v_ChaveAcessoNfe = chave;
    for (const PassoConsulta &p : r.passos)
        if (p.tipo == PassoConsulta::Tipo::Mensagem)
            core::MessageDlg(p.texto, core::mtError, core::mbOK);
    // The check ran off the handler that started it: its failure is told here, as the error window would.
    if (!r.falha.isEmpty())
        core::MessageDlg(r.falha, core::mtError, core::mbOK);
}

void TF_Nota_Entrada_Detalhe_Novo::atualizaChaveNaSaida(bool pelaCategoria)
{
    // The showing sets the panel up by itself once the category has been applied.
    if (m_mostrando || !MainTable)
        return;
    if (pelaCategoria)
        ExibeChaveAcesso();
    exibeConsultaChaveAcesso();
}

} // namespace korva::entry_invoice
