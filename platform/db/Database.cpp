/*
 * Gives a named database its connection: the host's handle while one is attached, otherwise one
 * opened on first use from the parameter list. A process-wide map leads from the upper-case name
 * to the live object, so lookups ignore case. The parameter list goes to the session with the
 * connection and is copied back on detach. close() shuts the registered clients before it drops
 * the connection they work on.
 */
#include "platform/db/Database.h"

#include <QHash>

#include <algorithm>

namespace korva::db {

namespace {
QHash<QString, Database *> &registry()
{
    static QHash<QString, Database *> map;
    return map;
}

QString lineName(const QString &line)
{
    const auto eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}
} // namespace

Database::Database(QObject *parent) : QObject(parent) {}

Database::~Database()
{
    closeClients();
    // A later database may have taken the same name and replaced the entry; its entry must survive
    // this one's end.
    if (!m_name.isEmpty() && registry().value(m_name.toUpper()) == this)
        registry().remove(m_name.toUpper());
}

void Database::setDatabaseName(const QString &name)
{
    if (!m_name.isEmpty() && registry().value(m_name.toUpper()) == this)
        registry().remove(m_name.toUpper());
    m_name = name;
    if (!m_name.isEmpty())
        registry().insert(m_name.toUpper(), this);
}

Database *Database::byName(const QString &name)
{
    return registry().value(name.toUpper(), nullptr);
}

QStringList Database::params() const
{
    if (m_attached)
        return m_attached->session().parameters();
    return m_designParams;
}

void Database::setParams(const QStringList &lines)
{
    if (m_attached)
        throw DatabaseError(QStringLiteral("Não é possível alterar os parâmetros de um banco de dados conectado."));
    m_designParams = lines;
}

QString Database::param(const QString &name) const
{
    for (const QString &line : params())
        if (lineName(line).compare(name, Qt::CaseInsensitive) == 0) {
            const auto eq = line.indexOf(QLatin1Char('='));
            // Only the first '=' splits the line: "SERVER NAME=a=b" gives "a=b".
            return eq < 0 ? QString() : line.mid(eq + 1);
        }
    return {};
}

void Database::attach(Connection *handle)
{
    m_own.reset();
    m_attached = handle;
    if (m_attached)
        m_attached->session().setParameters(m_designParams);
}

void Database::detach()
{
    // Copied back while the handle is still set, so changes made in the session outlive the
    // attachment.
    if (m_attached)
        m_designParams = m_attached->session().parameters();
    m_attached = nullptr;
}

Connection &Database::connection()
{
    if (m_attached)
        return *m_attached;
    if (!m_own) {
        if (connector) {
            m_own = connector(m_designParams);
        } else {
            ConnectionSettings s;
            s.target = param(QStringLiteral("SERVER NAME"));
            s.user = param(QStringLiteral("USER NAME"));
            s.password = param(QStringLiteral("PASSWORD"));
            m_own = Connection::open(s);
        }
        m_own->session().setParameters(m_designParams);
        // m_own is already set here, so the step may call connection() without opening a second
        // one. If it throws, the connection is dropped and the next call connects and runs the
        // step again.
        if (afterConnect) {
            try {
                afterConnect(*this);
            } catch (...) {
                m_own.reset();
                throw;
            }
        }
    }
    return *m_own;
}

void Database::close()
{
    closeClients();
    m_own.reset();
}

void Database::registerClient(DatabaseClient *client)
{
    if (std::find(m_clients.begin(), m_clients.end(), client) == m_clients.end())
        m_clients.push_back(client);
}

void Database::unregisterClient(DatabaseClient *client)
{
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
}

void Database::closeClients()
{
    const auto clients = m_clients; // a client unregisters itself while closing
    for (DatabaseClient *c : clients)
        c->closeForDatabase();
}

} // namespace korva::db
