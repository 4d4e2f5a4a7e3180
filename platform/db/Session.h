#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korva::db {

// State the host keeps per database session: current company, rights flags and the connection's
// parameter list. SQL reaches it through the registered session functions of the backend.
class Session
{
public:
    // Current company (0 until set).
    double empresa() const { return m_empresa; }
    void setEmpresa(double codigo);

    // Rights flags set by the host: true = forbidden.
    bool noInsert() const { return m_noInsert; }
    bool noUpdate() const { return m_noUpdate; }
    bool noDelete() const { return m_noDelete; }
    void setRights(bool noInsert, bool noUpdate, bool noDelete);

    // The connection's parameter list, "NAME=value" lines, replaced as a whole.
    const QStringList &parameters() const { return m_parameters; }
    void setParameters(const QStringList &lines) { m_parameters = lines; }
    // Value of the first line whose name equals `name` without regard to case; empty when none.
    QString parameter(const QString &name) const;
    bool hasParameter(const QString &name) const;

    // A fixed server clock for tests; unset means the database's own clock.
    std::optional<QDateTime> serverClockOverride() const { return m_serverClock; }
    void setServerClockOverride(std::optional<QDateTime> when);

    // Called after each change so that the backend can mirror the state (set by the connection).
    using ChangeHook = std::function<void(const Session &)>;
    void setChangeHook(ChangeHook hook) { m_hook = std::move(hook); }

private:
    void changed();

    double m_empresa = 0;
    bool m_noInsert = false;
    bool m_noUpdate = false;
    bool m_noDelete = false;
    QStringList m_parameters;
    std::optional<QDateTime> m_serverClock;
    ChangeHook m_hook;
};

} // namespace korva::db
