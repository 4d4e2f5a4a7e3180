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
