/*
 * Builds the dialog in code and leaves rules, data and log lines to the MonitoramentoViagens
 * object it owns. FormShow loads that object and copies its texts into the labels; the first show
 * event runs it unless a caller already has. The visible buttons' slots put ocupado around the
 * matching operation of the object. Progress comes back through the log callback installed in the
 * constructor, which appends to memoRetorno while the operation is still running. Company and
 * shipping list are references into the owned object, so a value set on the window is at once the
 * value the operations see.
 */
#include "integrations/windows/U_IntegracaoMonitoramentoViagens.h"

#include "platform/core/Errors.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korva::integrations {

// The references bind to fields of *m_monitoramento, which works because that pointer is declared
// ahead of them in the class: members are initialised in declaration order, whatever the order of
// this list.
TF_IntegracaoMonitoramentoViagens::TF_IntegracaoMonitoramentoViagens(QWidget *owner)
    : QDialog(owner), m_monitoramento(std::make_unique<MonitoramentoViagens>()), vCodigoEmpresa(m_monitoramento->vCodigoEmpresa),
      vSequencialRomaneio(m_monitoramento->vSequencialRomaneio)
{
    setObjectName(QStringLiteral("F_IntegracaoMonitoramentoViagens"));
    setWindowTitle(m_monitoramento->caption());

    auto *romaneio = new QGroupBox(QStringLiteral(" Romaneio "), this);
    auto *painel = new QFormLayout(romaneio);
    lblRomaneio = new QLabel(romaneio);
    lblRomaneio->setObjectName(QStringLiteral("lblRomaneio"));
    lblPlaca = new QLabel(romaneio);
    lblPlaca->setObjectName(QStringLiteral("lblPlaca"));
    lblIdMotorista = new QLabel(romaneio);
    lblIdMotorista->setObjectName(QStringLiteral("lblIdMotorista"));
    lblNomeMotorista = new QLabel(romaneio);
    lblNomeMotorista->setObjectName(QStringLiteral("lblNomeMotorista"));
    auto *motorista = new QHBoxLayout;
    motorista->addWidget(lblIdMotorista);
    motorista->addWidget(lblNomeMotorista, 1);
    painel->addRow(QStringLiteral("Romaneio:"), lblRomaneio);
    painel->addRow(QStringLiteral("Placa:"), lblPlaca);
    painel->addRow(QStringLiteral("Transportador:"), motorista);

    auto *operacoes = new QGroupBox(QStringLiteral("Operações"), this);
    auto *botoes = new QHBoxLayout(operacoes);
    btn_Envia = new QPushButton(QStringLiteral("Envia"), operacoes);
    btn_Envia->setObjectName(QStringLiteral("btn_Envia"));
    btnCorrige = new QPushButton(QStringLiteral("Resolve"), operacoes);
    btnCorrige->setObjectName(QStringLiteral("btnCorrige"));
    btnCancela = new QPushButton(QStringLiteral("Cancela"), operacoes);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    botoes->addWidget(btn_Envia);
    botoes->addWidget(btnCorrige);
    botoes->addWidget(btnCancela);
    botoes->addStretch(1);

    auto *progresso = new QGroupBox(QStringLiteral(" Progresso "), this);
    auto *caixa = new QVBoxLayout(progresso);
    memoRetorno = new QTextEdit(progresso);
    memoRetorno->setObjectName(QStringLiteral("memoRetorno"));
    memoRetorno->setReadOnly(true);
    caixa->addWidget(memoRetorno);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(romaneio);
    layout->addWidget(operacoes);
    layout->addWidget(progresso, 1);
    resize(720, 520);

    // Each line in its colour, bold unless black; the screen repaints during long operations.
    m_monitoramento->setSaidaLog([this](const MonitoramentoViagens::LinhaLog &linha) {
        QTextCharFormat formato;
        formato.setForeground(linha.cor);
        formato.setFontWeight(linha.cor == MonitoramentoViagens::corPasso() ? QFont::Normal : QFont::Bold);
        // A cursor of its own on the document, so appending does not move the cursor or the
        // selection of someone copying text from the log.
        QTextCursor cursor(memoRetorno->document());
        cursor.movePosition(QTextCursor::End);
        // The first line goes into the block an empty document already has; a new block there
        // would leave a blank line on top.
        if (!memoRetorno->document()->isEmpty())
            cursor.insertBlock();
        cursor.insertText(linha.texto, formato);
        memoRetorno->ensureCursorVisible();
        // The operation runs on the interface thread and keeps the event loop from turning, so the
        // line is painted at once instead of on return.
        memoRetorno->repaint();
        // Other pending events are handled here, but mouse and key input is held back, so a click
        // cannot start an operation from inside the running one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    connect(btn_Envia, &QPushButton::clicked, this, &TF_IntegracaoMonitoramentoViagens::btn_EnviaClick);
    connect(btnCorrige, &QPushButton::clicked, this, &TF_IntegracaoMonitoramentoViagens::btnCorrigeClick);
    connect(btnCancela, &QPushButton::clicked, this, &TF_IntegracaoMonitoramentoViagens::btnCancelaClick);
    // Makes a button that is in no layout and stays hidden; its click() still runs the given
    // member function of the monitoring object.
    const auto oculto = [this, operacoes](const QString &texto, const QString &nome, void (MonitoramentoViagens::*clique)()) {
        auto *b = new QPushButton(texto, operacoes);
        b->setObjectName(nome);
        b->hide();
        // The member pointer is captured by value because the parameter is gone once the helper
        // returns.
        connect(b, &QPushButton::clicked, this, [this, clique] {
            ocupado(true);
            // Catching here lets ocupado(false) run after a failure too; otherwise the buttons
            // would stay disabled and the wait cursor on.
            try {
                (m_monitoramento.get()->*clique)();
            } catch (...) {
                // What the exchange has not written itself (a step that ended in silence has).
                const std::exception_ptr erro = std::current_exception();
                if (!core::isSilentAbort(erro))
                    m_monitoramento->exibirLog(core::exceptionMessage(erro), MonitoramentoViagens::corErro());
            }
            ocupado(false);
        });
        return b;
    };
    btnApisulEnvia = oculto(QStringLiteral("Envia Apisul"), QStringLiteral("btnApisulEnvia"), &MonitoramentoViagens::btnApisulEnviaClick);
    btnApisulCancela = oculto(QStringLiteral("Cancela Apisul"), QStringLiteral("btnApisulCancela"), &MonitoramentoViagens::btnApisulCancelaClick);
    btnApisulBusca = oculto(QStringLiteral("Busca Apisul"), QStringLiteral("btnApisulBusca"), &MonitoramentoViagens::btnApisulBuscaClick);
}

// The members go first, with the monitoring object and its log callback; the child widgets are
// deleted afterwards by the base class.
TF_IntegracaoMonitoramentoViagens::~TF_IntegracaoMonitoramentoViagens() = default;

void TF_IntegracaoMonitoramentoViagens::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Showing the window again after hiding it, or after a caller ran FormShow itself, does not
    // load a second time.
    if (!m_mostrado)
        FormShow();
}

void TF_IntegracaoMonitoramentoViagens::FormShow()
{
    // Set before the load, so a show event that arrives during it, or after it has thrown, does
    // not start another. A direct call of FormShow loads again each time.
    m_mostrado = true;
    m_monitoramento->FormShow();
    setWindowTitle(m_monitoramento->caption());
    atualizaPainel();
}

// The labels are a copy taken at this moment. Only FormShow calls this, so a shipping list set
// later appears after the next FormShow.
void TF_IntegracaoMonitoramentoViagens::atualizaPainel()
{
    lblRomaneio->setText(m_monitoramento->romaneioTexto());
    lblPlaca->setText(m_monitoramento->placaVeiculo());
    lblIdMotorista->setText(m_monitoramento->idMotoristaTexto());
    lblNomeMotorista->setText(m_monitoramento->nomeMotorista());
}

void TF_IntegracaoMonitoramentoViagens::ocupado(bool sim)
{
    // A second press while an operation runs would start it again.
    btn_Envia->setEnabled(!sim);
    btnCorrige->setEnabled(!sim);
    btnCancela->setEnabled(!sim);
    // Override cursors form an application-wide stack, so each call with true needs exactly one
    // with false.
    if (sim)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TF_IntegracaoMonitoramentoViagens::btn_EnviaClick()
{
    ocupado(true);
    m_monitoramento->btn_EnviaClick();
    ocupado(false);
}

void TF_IntegracaoMonitoramentoViagens::btnCorrigeClick()
{
    ocupado(true);
    m_monitoramento->btnCorrigeClick();
    ocupado(false);
}

void TF_IntegracaoMonitoramentoViagens::btnCancelaClick()
{
    ocupado(true);
    m_monitoramento->btnCancelaClick();
    ocupado(false);
}

} // namespace korva::integrations
