#pragma once

#include "platform/db/Errors.h"
#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Session.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>

#include <map>
#include <memory>
#include <optional>
#include <vector>

struct pg_result; // libpq's PGresult

namespace korva::db {

enum class Backend { SQLite, PostgreSQL };

// Where to connect. `target` is a file path (SQLite, the default) or a PostgreSQL connection string,
// either "postgresql://user:password@host:port/dbname" or "host=... port=... dbname=... user=...".
struct ConnectionSettings
{
    QString target;
    QString user;     // SQLite: a user of the stand-in's user table; empty opens without login
    QString password; // never logged

    Backend backend() const;
};

class Dialect;
struct TranslatedStatement;
struct BlockStatement;

// One open connection to the ERP database (the host's session). Not thread-safe: the module works on the
// user-interface thread only.
class Connection
{
public:
    // Opens (and on SQLite creates) the database; throws ConnectionError naming what failed.
    static std::unique_ptr<Connection> open(const ConnectionSettings &settings);
    ~Connection();

    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    Backend backend() const { return m_backend; }
    const ConnectionSettings &settings() const { return m_settings; }

    // Runs a statement and returns its rows (none for data-changing statements). Named parameters
    // ":NAME" are bound from `params`; an anonymous block "BEGIN ... END;" runs the registered routine
    // stand-ins it calls and writes output parameters back into `params`. Throws DatabaseError.
    ResultSet query(const QString &sql, Params &params);
    ResultSet query(const QString &sql, const Params &params = {});
    // Same as query(), returning the number of rows changed.
    int execute(const QString &sql, Params &params);
    int execute(const QString &sql, const Params &params = {});
    // First column of the first row (null when no row).
    QVariant scalar(const QString &sql, const Params &params = {});
    // Forward-only reading: runs a statement and hands its rows to `each` one at a time, in order, without
    // keeping them (the row passed is refilled for the next one: copy what you keep). Values are those
    // query() gives. For large reads whose rows are turned into something else at once. Not for anonymous
    // blocks (DatabaseError). An exception thrown by `each` stops the reading and goes to the caller.
    using RowVisitor = std::function<void(const ResultSet::Row &)>;
    void forEachRow(const QString &sql, const Params &params, const RowVisitor &each);
    // The same, telling `columns` the statement's columns once before its first row (also when it has none).
    // A column whose type the backend only tells by its values (an expression's on SQLite) is Unknown there.
    using ColumnsVisitor = std::function<void(const QVector<Column> &)>;
    void forEachRow(const QString &sql, const Params &params, const ColumnsVisitor &columns, const RowVisitor &each);
    // Runs several statements separated by ';' (schema scripts). No parameters.
    void executeScript(const QString &script);

    // Calls a registered routine stand-in by its database name, in the current transaction.
    void call(const QString &routine, Params &params);
    // Calls a registered procedure stand-in once per entry of `calls` (each the parameters of one call), in
    // the order given, as an anonymous block bound to many rows runs it in one round trip; a stand-in that
    // takes many calls at once gets them together. All or nothing: behind a savepoint inside the open
    // transaction, else in a transaction of its own. Output parameters are written back into `calls`.
    void callMany(const QString &routine, std::vector<Params> &calls);

    // Runs `work` all or nothing: behind a savepoint inside the open transaction (a failure undoes only what
    // `work` wrote and is raised again, the transaction still usable), else in a transaction of its own.
    void allOrNothing(const std::function<void()> &work);

    // Transactions. startTransaction() when one is open throws; commit()/rollback() without one do nothing.
    bool inTransaction() const { return m_inTransaction; }
    void startTransaction();
    void commit();
    void rollback();

    // Work that must not take part in the open transaction and must outlive its rollback (the call log of
    // the outside services): run at once when no transaction is open (its failure goes to the caller), else
    // as soon as the transaction ends, committed or rolled back, in the order given. A failure of deferred
    // work is reported as a warning of the application's log and does not undo the commit.
    void afterTransaction(std::function<void()> work);

    // While at least one guard is alive, "COMMIT;" inside anonymous blocks does not commit: the
    // operation that holds the guard commits once at its end.
    class DeferCommits
    {
    public:
        explicit DeferCommits(Connection &c) : m_c(c) { ++m_c.m_deferCommits; }
        ~DeferCommits() { --m_c.m_deferCommits; }
        DeferCommits(const DeferCommits &) = delete;
        DeferCommits &operator=(const DeferCommits &) = delete;

    private:
        Connection &m_c;
    };
    bool commitsDeferred() const { return m_deferCommits > 0; }

    // Statement savepoints (PostgreSQL). Inside a transaction each statement runs behind a savepoint of its
    // own, so that a failed one is undone alone and the transaction goes on, as on SQLite: what a caller
    // needs that catches a failed statement and carries on in the same transaction. An operation whose
    // every failure leaves it, its transaction rolled back, runs its statements without (two commands less
    // for the server each) while a guard `FailuresAbort` lives; a caller inside it that goes on after a
    // failed statement gives its statements their savepoints back with `FailuresSurvived`. After a failure
    // without a savepoint the transaction has failed: every later statement in it and its commit are refused
    // (the commit rolls it back) until it is rolled back. Blocks, batches and callMany undo their own failure
    // behind a savepoint of theirs in either case.
    // PostgreSQL: while a guard lives, each statement is planned with its values at every run instead of kept
    // prepared, whose plan for any value the server comes to reuse after a few runs: a window's read over a
    // period or a search (a few thousand rows of a hundred thousand) is then planned as its literal text
    // would be, instead of with a plan made for no value in particular. For reads run once per action, where
    // the planning costs little beside the rows; SQLite plans each statement alike either way.
    class PlannedWithValues
    {
    public:
        explicit PlannedWithValues(Connection &c) : m_c(c), m_before(c.m_planWithValues) { m_c.m_planWithValues = true; }
        ~PlannedWithValues() { m_c.m_planWithValues = m_before; }
        PlannedWithValues(const PlannedWithValues &) = delete;
        PlannedWithValues &operator=(const PlannedWithValues &) = delete;

    private:
        Connection &m_c;
        bool m_before;
    };
    class StatementSavepoints
    {
    public:
        enum Mode { FailuresAbort, FailuresSurvived };
        StatementSavepoints(Connection &c, Mode mode) : m_c(c), m_before(c.m_statementSavepoints)
        {
            m_c.m_statementSavepoints = mode == FailuresSurvived;
        }
        ~StatementSavepoints() { m_c.m_statementSavepoints = m_before; }
        StatementSavepoints(const StatementSavepoints &) = delete;
        StatementSavepoints &operator=(const StatementSavepoints &) = delete;

    private:
        Connection &m_c;
        bool m_before;
    };

    // Next value of a sequence such as "KORVA_MAT.SQ_NOTA_ENTRADA"; throws SequenceNotFound for an
    // unknown one. On SQLite it runs in the caller's transaction.
    qint64 nextSequenceValue(const QString &sequence);
    // SQLite: the next `n` values of the sequence in the order drawn, as `n` calls of nextSequenceValue give
    // them, in one statement. (PostgreSQL: see valoresSequencia.)
    std::vector<qint64> nextSqliteSequenceValues(const QString &sequence, int n);
    // Whether the sequence exists.
    bool sequenceExists(const QString &sequence);

    // The database server's date and time (seconds precision).
    QDateTime serverDateTime();
    // The database user of this session, upper case, and its numeric id.
    QString user() const { return m_user; }
    qint64 userId() const { return m_userId; }

    Session &session() { return m_session; }
    const Session &session() const { return m_session; }

    const Dialect &dialect() const { return *m_dialect; }
    // Translates a statement written in the module's SQL into this backend's SQL (cached).
    QString translate(const QString &sql) const;

    // Every command the connection sends to its database, given to `observer` as it goes: each statement
    // (those of anonymous blocks and routine stand-ins too), each batch once, the transaction's commands and
    // the layer's savepoints; an empty observer stops it. For tests and measurements.
    using CommandObserver = std::function<void(const QString &command)>;
    void observeCommands(CommandObserver observer) { m_observer = std::move(observer); }
    void noteCommand(const QString &command) const
    {
        if (m_observer)
            m_observer(command);
    }

    // The underlying Qt connection (for the layer's own use and benchmarks).
    QSqlDatabase qtDatabase() const;
    QString qtConnectionName() const { return m_qtName; }

    // Whether a table exists ("SCHEMA.TABLE").
    bool tableExists(const QString &qualifiedName);

    // Schema objects the layer itself relies on (PostgreSQL: the schemas, DUAL, the clock and session
    // functions; SQLite creates them on open). Run by the stand-in installer before its own objects.
    void installBaseObjects();
    // Creates the registered inline functions in the database (PostgreSQL) or in this connection (SQLite).
    void installRegisteredFunctions();
    // Creates a sequence (nothing when it exists); its first value is `start`.
    void createSequence(const QString &sequence, qint64 start = 1);

private:
    explicit Connection(const ConnectionSettings &settings);
    void openSqlite();
    void openPostgres();
    void installSqliteFunctions();
    void login();
    void mirrorSession(const Session &session);
    ResultSet run(const QString &sql, Params &params);
    ResultSet runSqlite(const TranslatedStatement &t, Params &params);
    ResultSet runPostgres(const TranslatedStatement &t, Params &params);
    // Binds and executes on the server; the result is the caller's to clear. Throws DatabaseError.
    ::pg_result *execPostgres(const TranslatedStatement &t, Params &params);
    ResultSet runBlock(const QString &sql, Params &params);
    QVariant evaluateLiteral(const QString &text, Params &params);
    void rawExec(const QString &sql);

    ConnectionSettings m_settings;
    Backend m_backend;
    QString m_qtName;
    QString m_user;
    qint64 m_userId = 0;
    bool m_inTransaction = false;
    bool m_planWithValues = false;
    int m_deferCommits = 0;
    std::vector<std::function<void()>> m_afterTransaction;
    void runAfterTransaction();
    int m_functionsGeneration = -1;
    bool m_pgStatementSavepoint = false; // PostgreSQL: the last statement's savepoint is still set
    bool m_statementSavepoints = true;    // PostgreSQL: statements in a transaction go behind their savepoint
    CommandObserver m_observer;
    Session m_session;
    std::unique_ptr<Dialect> m_dialect;
    std::unique_ptr<class StatementCache> m_cache;
    std::map<QString, std::vector<BlockStatement>> m_blocks;
    std::map<QString, qint64> m_currval;
};

// Scope guard for one user operation: starts a transaction when none is open, commits on commit(),
// rolls back on rollback() or when left without either (an exception on the way out).
//
// Nested: a guard that found a transaction open leaves it to its owner (its commit and rollback do
// nothing; the outer guard decides).
// Adopt: the record protocol's rule: the guard takes whatever is open as its own, so its commit commits
// and its rollback rolls back a transaction the caller had opened too. While an adopting guard is alive,
// "COMMIT;" inside anonymous blocks waits for the guard's commit, so a block cannot commit half of the
// operation.
class Transaction
{
public:
    enum class Mode { Nested, Adopt };

    explicit Transaction(Connection &c, Mode mode = Mode::Nested);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    // Whether this guard started the transaction.
    bool ownsTransaction() const { return m_started; }
    Mode mode() const { return m_mode; }

private:
    // Whether commit and rollback act on the open transaction.
    bool decides() const { return m_started || m_mode == Mode::Adopt; }

    Connection &m_c;
    Mode m_mode;
    std::optional<Connection::DeferCommits> m_defer;
    bool m_started = false;
    bool m_done = false;
};

} // namespace korva::db
