// The connection's transactions (begin, commit, rollback, the work run after them, all-or-nothing blocks
// behind a savepoint) and the calls of the registered routines, which run as such blocks.
#include "platform/db/Connection.h"

#include "platform/db/Errors.h"
#include "platform/db/PostgresInternal.h"
#include "platform/db/Routines.h"
#include "platform/db/SqliteInternal.h"
#include "platform/db/StatementCache.h"

#include <QtGlobal>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace korva::db {

void Connection::call(const QString &routine, Params &params)
{
    const Routine *r = RoutineRegistry::instance().routine(routine);
    if (!r)
        throw RoutineNotFound(routine);
    r->body(*this, params);
}

void Connection::callMany(const QString &routine, std::vector<Params> &calls)
{
    const RoutineRegistry &registry = RoutineRegistry::instance();
    const Routine *r = registry.routine(routine);
    if (!r)
        throw RoutineNotFound(routine);
    if (calls.empty())
        return;
    const RoutineBatchBody *batch = registry.batch(routine);
    allOrNothing([&] {
        if (batch) {
            (*batch)(*this, calls);
        } else {
            for (Params &p : calls)
                r->body(*this, p);
        }
    });
}

void Connection::allOrNothing(const std::function<void()> &work)
{
    const bool implicit = !m_inTransaction;
    if (implicit)
        startTransaction();
    else
        rawExec(QStringLiteral("SAVEPOINT korva_block"));
    try {
        work();
        if (implicit)
            commit();
        else
            rawExec(QStringLiteral("RELEASE SAVEPOINT korva_block"));
    } catch (...) {
        try {
            if (implicit) {
                rollback();
            } else {
                m_cache->sessionTablesReady = false; // made behind the savepoint, they went with it
                rawExec(QStringLiteral("ROLLBACK TO SAVEPOINT korva_block"));
                rawExec(QStringLiteral("RELEASE SAVEPOINT korva_block"));
            }
        } catch (...) {
        }
        throw;
    }
}

void Connection::startTransaction()
{
    if (m_inTransaction)
        throw DatabaseError(QStringLiteral("Já existe uma transação aberta nesta conexão."));
    rawExec(m_backend == Backend::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    m_inTransaction = true;
}

void Connection::commit()
{
    if (!m_inTransaction)
        return;
    // A statement not running now was reset when it ended and holds no lock past the commit: it stays
    // prepared for the next transaction; one still running is dropped.
    m_cache->dropBusy();
    // A failed statement without its savepoint failed the transaction: the server would answer the commit
    // with a rollback, and the caller must not take it for a commit.
    if (m_backend == Backend::PostgreSQL) {
        PGconn *pg = postgresHandle(qtDatabase());
        if (pg && PQtransactionStatus(pg) == PQTRANS_INERROR) {
            rollback();
            throw DatabaseError(failedTransactionMessage(), QStringLiteral("COMMIT"), QStringLiteral("25P02"));
        }
    }
    try {
        rawExec(QStringLiteral("COMMIT"));
    } catch (...) {
        if (m_backend == Backend::PostgreSQL || sqlite3_get_autocommit(sqliteHandle(qtDatabase())))
            m_inTransaction = false;
        throw;
    }
    m_inTransaction = false;
    runAfterTransaction();
}

void Connection::afterTransaction(std::function<void()> work)
{
    if (!m_inTransaction && m_afterTransaction.empty()) {
        work();
        return;
    }
    m_afterTransaction.push_back(std::move(work));
    if (!m_inTransaction)
        runAfterTransaction();
}

void Connection::runAfterTransaction()
{
    while (!m_afterTransaction.empty() && !m_inTransaction) {
        std::function<void()> work = std::move(m_afterTransaction.front());
        m_afterTransaction.erase(m_afterTransaction.begin());
        try {
            work();
        } catch (const std::exception &e) {
            qWarning("%s", e.what());
        }
    }
}

void Connection::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    m_cache->sessionTablesReady = false; // made inside the transaction, they went with it
    m_cache->clear();
    rawExec(QStringLiteral("ROLLBACK"));
    // PostgreSQL undoes session settings changed inside the transaction; the session object keeps them.
    mirrorSession(m_session);
    runAfterTransaction();
}

Transaction::Transaction(Connection &c, Mode mode) : m_c(c), m_mode(mode)
{
    if (m_mode == Mode::Adopt)
        m_defer.emplace(m_c);
    if (!m_c.inTransaction()) {
        m_c.startTransaction();
        m_started = true;
    }
}

Transaction::~Transaction()
{
    if (decides() && !m_done) {
        try {
            m_c.rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    // A commit that fails with the transaction still open is rolled back when the guard is left.
    if (decides())
        m_c.commit();
    m_done = true;
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    if (decides())
        m_c.rollback();
}

} // namespace korva::db
