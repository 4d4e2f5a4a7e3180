#pragma once

#include "platform/db/Connection.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace korva::db {

// Something open on a Database that must be closed when the database is re-attached (datasets).
class DatabaseClient
{
public:
    virtual ~DatabaseClient() = default;
    virtual void closeForDatabase() = 0;
};

// A named database the module's queries refer to by name ("Data_Base"): attached to the host's open
// connection, or, when used before that, connecting by itself from its parameter list.
class Database : public QObject
{
    Q_OBJECT
public:
    explicit Database(QObject *parent = nullptr);
    ~Database() override;

    // The name queries use to reach this database; registered while the object lives.
    QString databaseName() const { return m_name; }
    void setDatabaseName(const QString &name);
    // The live database of that name, or nullptr.
    static Database *byName(const QString &name);

    // The parameter list, "NAME=value" lines. While attached it is the session's list; replacing it then
    // throws (detach first).
    QStringList params() const;
    void setParams(const QStringList &lines);
    // Value of the first line of that name (case-insensitive), empty when none.
    QString param(const QString &name) const;

    // Attaches the host's open connection (not owned). Connection-time steps do not run.
    void attach(Connection *handle);
    void detach();
    bool isAttached() const { return m_attached != nullptr; }

    // The connection in use: the attached handle, or one this object opened itself from its parameters
    // ("SERVER NAME", "USER NAME", "PASSWORD"), running afterConnect once. Throws ConnectionError.
    Connection &connection();
    bool connected() const { return m_attached || m_own; }
    // Closes a connection of its own (the attached handle stays open).
    void close();

    // Runs once right after this object opened a connection by itself.
    std::function<void(Database &)> afterConnect;
    // Opens the connection of its own; replaceable for tests.
    std::function<std::unique_ptr<Connection>(const QStringList &params)> connector;

    // Clients (datasets) open on this database.
    void registerClient(DatabaseClient *client);
    void unregisterClient(DatabaseClient *client);
    // Closes every client open on this database.
    void closeClients();

    // Shortcuts on connection().
    bool inTransaction() { return connection().inTransaction(); }
    void startTransaction() { connection().startTransaction(); }
    void commit() { connection().commit(); }
    void rollback() { connection().rollback(); }

private:
    QString m_name;
    QStringList m_designParams;
    Connection *m_attached = nullptr;
    std::unique_ptr<Connection> m_own;
    std::vector<DatabaseClient *> m_clients;
};

} // namespace korva::db
