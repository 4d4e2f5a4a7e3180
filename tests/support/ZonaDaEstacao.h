#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace korva::test {

// The workstation's time zone (an IANA name, "America/Campo_Grande") for a scope: the C library and Qt read the
// local time in it until the scope ends, when the previous zone comes back.
class ZonaDaEstacao
{
public:
    explicit ZonaDaEstacao(const char *zona) : m_tinha(qEnvironmentVariableIsSet("TZ")), m_antes(qgetenv("TZ"))
    {
        qputenv("TZ", zona);
        tzset();
    }
    ~ZonaDaEstacao()
    {
        if (m_tinha)
            qputenv("TZ", m_antes);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZonaDaEstacao(const ZonaDaEstacao &) = delete;
    ZonaDaEstacao &operator=(const ZonaDaEstacao &) = delete;

private:
    bool m_tinha;
    QByteArray m_antes;
};

} // namespace korva::test
