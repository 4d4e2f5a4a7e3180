#include "edoc_manager/core/TemporizadorConsole.h"

#include "platform/core/Clock.h"

#include <algorithm>

namespace korva::edoc_manager {

namespace {

// The longest real wait between two looks at the clock: a clock moved by a test, or a workstation clock
// that jumps, is noticed within it.
constexpr qint64 SondagemMaximaMs = 1000;

} // namespace

TemporizadorConsole::TemporizadorConsole(int intervaloMs, bool ativo, QObject *parent) : QObject(parent), m_intervaloMs(intervaloMs)
{
    m_sondagem.setSingleShot(true);
    connect(&m_sondagem, &QTimer::timeout, this, &TemporizadorConsole::verifica);
    setAtivo(ativo);
}

void TemporizadorConsole::setIntervalo(int ms)
{
    m_intervaloMs = ms;
    if (m_ativo)
        reinicia();
}

void TemporizadorConsole::setAtivo(bool ativo)
{
    m_ativo = ativo;
    if (ativo) {
        reinicia();
    } else {
        m_sondagem.stop();
        m_vencimento = QDateTime();
    }
}

void TemporizadorConsole::reinicia()
{
    m_vencimento = core::Clock::now().addMSecs(std::max(m_intervaloMs, 1));
    agenda();
}

void TemporizadorConsole::agenda()
{
    const qint64 falta = core::Clock::now().msecsTo(m_vencimento);
    m_sondagem.start(int(std::clamp<qint64>(falta, 1, SondagemMaximaMs)));
}

void TemporizadorConsole::verifica()
{
    if (!m_ativo)
        return;
    const QDateTime agora = core::Clock::now();
    if (agora < m_vencimento) {
        agenda();
        return;
    }
    m_vencimento = agora.addMSecs(std::max(m_intervaloMs, 1));
    agenda();
    // Last: the handler may disable the timer or change its interval.
    Q_EMIT disparou();
}

} // namespace korva::edoc_manager
