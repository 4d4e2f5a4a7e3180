#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>

using namespace korva;
using namespace korva::db;

namespace {

// What is open when the guard under test starts.
enum class Outer { None, Raw, NestedGuard };
// How the guard under test is left.
enum class Exit { Commit, Rollback, Throw };
// What the caller does with whatever is still open afterwards.
enum class CallerEnd { Commit, Rollback };

struct GuardCase
{
    const char *name;
    Transaction::Mode mode;
    Outer outer;
    bool blockCommit; // the guard's row is written by a block that ends in "COMMIT;"
    Exit exit;
    CallerEnd callerEnd;
    bool openAfterGuard; // a transaction is still open once the guard is gone
    int rowsKept;        // rows in the table at the end (outer row 'FORA', guard's row 'DENTRO')
};

const GuardCase kGuardCases[] = {
    // Nested: owns only what it opened.
    {"nested own, commit", Transaction::Mode::Nested, Outer::None, false, Exit::Commit, CallerEnd::Rollback, false, 1},
    {"nested own, rollback", Transaction::Mode::Nested, Outer::None, false, Exit::Rollback, CallerEnd::Commit, false, 0},
    {"nested own, exception", Transaction::Mode::Nested, Outer::None, false, Exit::Throw, CallerEnd::Commit, false, 0},
    {"nested in caller's, commit leaves it", Transaction::Mode::Nested, Outer::Raw, false, Exit::Commit, CallerEnd::Rollback, true, 0},
    {"nested in caller's, exception leaves it", Transaction::Mode::Nested, Outer::Raw, false, Exit::Throw, CallerEnd::Commit, true, 2},
    {"nested in a guard, outer decides", Transaction::Mode::Nested, Outer::NestedGuard, false, Exit::Commit, CallerEnd::Rollback, true, 0},
    // Nested does not hold back a block's commit: the block commits what was open.
    {"nested own, block commits", Transaction::Mode::Nested, Outer::None, true, Exit::Throw, CallerEnd::Rollback, false, 1},
    // Adopt: decides for whatever is open.
    {"adopt own, commit", Transaction::Mode::Adopt, Outer::None, false, Exit::Commit, CallerEnd::Rollback, false, 1},
    {"adopt own, exception", Transaction::Mode::Adopt, Outer::None, false, Exit::Throw, CallerEnd::Commit, false, 0},
    {"adopt caller's, commit", Transaction::Mode::Adopt, Outer::Raw, false, Exit::Commit, CallerEnd::Rollback, false, 2},
    {"adopt caller's, rollback", Transaction::Mode::Adopt, Outer::Raw, false, Exit::Rollback, CallerEnd::Commit, false, 0},
    {"adopt caller's, exception", Transaction::Mode::Adopt, Outer::Raw, false, Exit::Throw, CallerEnd::Commit, false, 0},
    {"adopt inside a nested guard, commit", Transaction::Mode::Adopt, Outer::NestedGuard, false, Exit::Commit, CallerEnd::Rollback, false, 2},
    // Adopt holds back the block's "COMMIT;": an exception afterwards undoes the whole operation.
    {"adopt, block commit waits", Transaction::Mode::Adopt, Outer::Raw, true, Exit::Throw, CallerEnd::Commit, false, 0},
    {"adopt, block commit then commit", Transaction::Mode::Adopt, Outer::Raw, true, Exit::Commit, CallerEnd::Rollback, false, 2},
};

class TransactionModes : public ::testing::TestWithParam<GuardCase>
{
protected:
    void SetUp() override
    {
        db = test::freshDatabase();
        c = db.connection.get();
    }
    int rows() { return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA")).toInt(); }
    void insert(const char *user)
    {
        c->execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO) VALUES (:U)"), Params{{QStringLiteral("U"), QString::fromLatin1(user)}});
    }
    test::FreshDatabase db;
    Connection *c = nullptr;
};

TEST_P(TransactionModes, DatabaseHoldsWhatTheModeDecided)
{
    const GuardCase &k = GetParam();
    std::optional<Transaction> outerGuard;
    if (k.outer == Outer::Raw)
        c->startTransaction();
    else if (k.outer == Outer::NestedGuard)
        outerGuard.emplace(*c);
    if (k.outer != Outer::None)
        insert("FORA");

    try {
        Transaction tx(*c, k.mode);
        EXPECT_EQ(tx.ownsTransaction(), k.outer == Outer::None);
        if (k.blockCommit)
            c->execute(QStringLiteral("BEGIN INSERT INTO KORVA.LOG_KORVA (USUARIO) VALUES ('DENTRO'); COMMIT; END;"));
        else
            insert("DENTRO");
        switch (k.exit) {
        case Exit::Commit:
            tx.commit();
            break;
        case Exit::Rollback:
            tx.rollback();
            break;
        case Exit::Throw:
            throw std::runtime_error("falha");
        }
    } catch (const std::runtime_error &) {
        ASSERT_EQ(k.exit, Exit::Throw);
    }
    EXPECT_EQ(c->inTransaction(), k.openAfterGuard);

    if (outerGuard) {
        if (k.callerEnd == CallerEnd::Commit)
            outerGuard->commit();
        outerGuard.reset();
    } else if (k.callerEnd == CallerEnd::Commit) {
        c->commit();
    } else {
        c->rollback();
    }
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(rows(), k.rowsKept);
}

INSTANTIATE_TEST_SUITE_P(Guard, TransactionModes, ::testing::ValuesIn(kGuardCases),
                         [](const ::testing::TestParamInfo<GuardCase> &info) {
                             std::string n = info.param.name;
                             for (char &ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

} // namespace

namespace {

// A table whose key refuses a second row of one value, on both backends; the insert is prepared (run once,
// outside any transaction) before the cases run, as a statement of an operation usually is.
class StatementSavepointsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = test::freshDatabase();
        c = db.connection.get();
        c->execute(QStringLiteral("CREATE TABLE KORVA.PONTO_TESTE (K INTEGER PRIMARY KEY)"));
        insert(0);
    }
    void insert(int k) { c->execute(QStringLiteral("INSERT INTO KORVA.PONTO_TESTE (K) VALUES (:K)"), Params{{QStringLiteral("K"), k}}); }
    QString keys()
    {
        QStringList l;
        const ResultSet r = c->query(QStringLiteral("SELECT K FROM KORVA.PONTO_TESTE ORDER BY K"));
        for (int i = 0; i < r.rowCount(); ++i)
            l << r.value(i, 0).toString();
        return l.join(QLatin1Char(','));
    }
    // The savepoint commands the server is sent while `work` runs.
    int savepointsSent(const std::function<void()> &work)
    {
        int n = 0;
        c->observeCommands([&n](const QString &sql) { n += sql.contains(QLatin1String("korva_stmt")) ? 1 : 0; });
        try {
            work();
        } catch (...) {
            c->observeCommands({});
            throw;
        }
        c->observeCommands({});
        return n;
    }
    test::FreshDatabase db;
    Connection *c = nullptr;
};

} // namespace

TEST_F(StatementSavepointsTest, ACallerThatGoesOnAfterAFailedStatementKeepsItsTransaction)
{
    // Without a guard, and with FailuresSurvived inside an operation whose failures abort: the failed insert
    // is undone alone, the rows before and after it are committed.
    for (const bool inAbortingOperation : {false, true}) {
        SCOPED_TRACE(inAbortingOperation ? "FailuresSurvived inside FailuresAbort" : "no guard");
        Transaction tx(*c);
        std::optional<Connection::StatementSavepoints> operation;
        if (inAbortingOperation)
            operation.emplace(*c, Connection::StatementSavepoints::FailuresAbort);
        const int base = inAbortingOperation ? 10 : 20;
        insert(base + 1);
        {
            const Connection::StatementSavepoints survives(*c, Connection::StatementSavepoints::FailuresSurvived);
            EXPECT_THROW(insert(base + 1), DatabaseError);
        }
        insert(base + 2);
        tx.commit();
    }
    EXPECT_EQ(keys(), QStringLiteral("0,11,12,21,22"));
}

TEST_F(StatementSavepointsTest, AFailureNobodySurvivesUndoesTheOperationAsBefore)
{
    // The failure leaves the operation and its guard rolls everything back, with and without the savepoints.
    for (const bool aborting : {false, true}) {
        SCOPED_TRACE(aborting ? "FailuresAbort" : "savepoints");
        EXPECT_THROW(
            {
                Transaction tx(*c);
                std::optional<Connection::StatementSavepoints> operation;
                if (aborting)
                    operation.emplace(*c, Connection::StatementSavepoints::FailuresAbort);
                insert(1);
                insert(2);
                insert(1);
                tx.commit();
            },
            DatabaseError);
        EXPECT_FALSE(c->inTransaction());
        EXPECT_EQ(keys(), QStringLiteral("0"));
    }
    // And the connection works on: the next operation commits.
    Transaction tx(*c);
    insert(3);
    tx.commit();
    EXPECT_EQ(keys(), QStringLiteral("0,3"));
}

TEST_F(StatementSavepointsTest, WithoutSavepointsAFailedStatementFailsItsTransactionOnPostgres)
{
    if (c->backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "SQLite undoes a failed statement alone whatever the guard";
    // A caller that swallows a failure inside an operation that said its failures abort: the server has failed
    // the transaction, so the next statement is refused and the commit is refused and rolls back, never
    // reported as done.
    Transaction tx(*c);
    const Connection::StatementSavepoints operation(*c, Connection::StatementSavepoints::FailuresAbort);
    insert(1);
    EXPECT_THROW(insert(1), DatabaseError);
    try {
        insert(2);
        ADD_FAILURE() << "a statement ran in a failed transaction";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message().toStdString(), "Um comando desta transação falhou: a operação foi desfeita e nada dela foi gravado.");
    }
    EXPECT_THROW(tx.commit(), DatabaseError);
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(keys(), QStringLiteral("0"));
}

TEST_F(StatementSavepointsTest, OnlyTheStatementsThatMaySurviveAFailureGoBehindASavepoint)
{
    if (c->backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "the statement savepoints are PostgreSQL's";
    // Three prepared inserts in a transaction: each behind its savepoint (the first set, the next two each
    // releasing the one before and setting its own: 5 commands), none under FailuresAbort, and one again for
    // the statement under FailuresSurvived inside it.
    const auto three = [&](int base, bool aborting, bool survivingMiddle) {
        Transaction tx(*c);
        std::optional<Connection::StatementSavepoints> operation;
        if (aborting)
            operation.emplace(*c, Connection::StatementSavepoints::FailuresAbort);
        insert(base + 1);
        {
            std::optional<Connection::StatementSavepoints> survives;
            if (survivingMiddle)
                survives.emplace(*c, Connection::StatementSavepoints::FailuresSurvived);
            insert(base + 2);
        }
        insert(base + 3);
        tx.commit();
    };
    EXPECT_EQ(savepointsSent([&] { three(10, false, false); }), 5);
    EXPECT_EQ(savepointsSent([&] { three(20, true, false); }), 0);
    // The middle one's savepoint, and its release before the third statement.
    EXPECT_EQ(savepointsSent([&] { three(30, true, true); }), 2);
    EXPECT_EQ(keys(), QStringLiteral("0,11,12,13,21,22,23,31,32,33"));
}
