/*
 * Stores the session state and passes it to the change hook, and looks parameters up by scanning
 * their lines in order. The setters here store first and notify last, so the hook reads the new
 * values.
 */
#include "platform/db/Session.h"

namespace korva::db {

void Session::setEmpresa(double codigo)
{
    m_empresa = codigo;
    changed();
}

void Session::setRights(bool noInsert, bool noUpdate, bool noDelete)
{
    m_noInsert = noInsert;
    m_noUpdate = noUpdate;
    m_noDelete = noDelete;
    changed();
}

static int nameEnd(const QString &line)
{
    return int(line.indexOf(QLatin1Char('=')));
}

QString Session::parameter(const QString &name) const
{
    for (const QString &line : m_parameters) {
        const int eq = nameEnd(line);
        // Only the first '=' splits: "A=b=c" gives "b=c". A line without '=' is a name with an
        // empty value, which hasParameter tells from an absent one.
        const QString n = eq < 0 ? line : line.left(eq);
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return {};
}

bool Session::hasParameter(const QString &name) const
{
    for (const QString &line : m_parameters) {
        const int eq = nameEnd(line);
        if ((eq < 0 ? line : line.left(eq)).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Session::setServerClockOverride(std::optional<QDateTime> when)
{
    m_serverClock = std::move(when);
    changed();
}

void Session::changed()
{
    if (m_hook)
        m_hook(*this);
}

} // namespace korva::db
