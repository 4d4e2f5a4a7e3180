#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

namespace korva::edoc_manager {

// A repeating timer of the manager consoles that measures its interval on the workstation clock
// (core::Clock), so that a test moves the clock instead of waiting minutes. Like a form's timer: it
// counts from the moment it is enabled (or its interval changes) and, once enabled, fires every interval
// until it is disabled. The event loop looks at the clock at least once a second; `verifica` looks at once.
class TemporizadorConsole : public QObject
{
    Q_OBJECT
public:
    TemporizadorConsole(int intervaloMs, bool ativo, QObject *parent = nullptr);

    int intervalo() const { return m_intervaloMs; }
    // A new interval restarts the count of an enabled timer.
    void setIntervalo(int ms);
    bool ativo() const { return m_ativo; }
    // Enabling (again) starts a new count; disabling forgets it.
    void setAtivo(bool ativo);

    // Fires once when the interval has run out on the clock; the next count starts at that moment.
    void verifica();

Q_SIGNALS:
    void disparou();

private:
    void reinicia();
    void agenda();

    int m_intervaloMs;
    bool m_ativo = false;
    QDateTime m_vencimento;
    QTimer m_sondagem;
};

} // namespace korva::edoc_manager
