/*
 * Runs BEGIN ... END blocks through a Connection and checks what they leave behind: session
 * values, output parameters, log rows and the state of the transaction. Two routines written in
 * C++ go into a shared registry before the tests, and the blocks call them by qualified name. Each
 * test then works on a fresh database, so the log counts depend only on what that test wrote.
 */
#include "platform/db/Connection.h"
#include "platform/db/Routines.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::db;

namespace {

class BlockTest : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, when no connection exists yet. The routines
    // therefore capture nothing and work on the connection and parameters handed to them at each
    // call.
    static void SetUpTestSuite()
    {
        // A routine with an output parameter and a function result, as the ERP packages have.
        RoutineRegistry::instance().addRoutine(Routine{
            QStringLiteral("KORVA_TESTE.PKG_TESTE.DOBRA"), {QStringLiteral("P_VALOR"), QStringLiteral("P_RESULTADO")},
            [](Connection &, Params &p) { p.set(QStringLiteral("P_RESULTADO"), p.value(QStringLiteral("P_VALOR")).toInt() * 2); }, {}});
        RoutineRegistry::instance().addRoutine(Routine{
            QStringLiteral("KORVA_TESTE.PKG_TESTE.GRAVA_LOG"), {QStringLiteral("P_ACAO")},
            [](Connection &c, Params &p) {
                // The row is written before the check for FALHA, so a failing call always has
                // something to undo. With the throw first, the counts after a failure would hold
                // even if nothing were rolled back.
                c.execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO, ACTION) VALUES ('T', :A)"),
                          Params{{QStringLiteral("A"), p.value(QStringLiteral("P_ACAO"))}});
                if (p.value(QStringLiteral("P_ACAO")).toString() == QLatin1String("FALHA"))
                    throw DatabaseError(QStringLiteral("ORA-20001: falha pedida"));
            },
            {}});
    }
    void SetUp() override
    {
        db = test::freshDatabase();
        c = db.connection.get();
    }
    // Counts through the test's own connection, so rows of a transaction still open are included.
    int logRows() { return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA")).toInt(); }

    test::FreshDatabase db;
    // Borrowed from db, which owns the connection; SetUp must assign db first.
    Connection *c = nullptr;
};

TEST_F(BlockTest, SetEmpresaIsSeenByTheInlineFunction)
{
    c->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"), Params{{QStringLiteral("empresa"), 2.0}});
    EXPECT_DOUBLE_EQ(c->session().empresa(), 2.0);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL")).toInt(), 2);
    // Literal arguments in lower case this time, in the order insert, update, delete: 1, 0, 1 is
    // read back below as I = 1, U = 0, D = 1.
    c->execute(QStringLiteral("begin korva.pkg_korva.set_permissoes(1, 0, 1); end;"));
    const ResultSet r = c->query(QStringLiteral("SELECT KORVA.PKG_KORVA.get_NO_INSERT I, KORVA.PKG_KORVA.get_NO_UPDATE U, "
                                                "KORVA.PKG_KORVA.get_NO_DELETE D FROM DUAL"));
    EXPECT_EQ(r.value(0, QStringLiteral("I")).toInt(), 1);
    EXPECT_EQ(r.value(0, QStringLiteral("U")).toInt(), 0);
    EXPECT_EQ(r.value(0, QStringLiteral("D")).toInt(), 1);
}

TEST_F(BlockTest, SessionSettingsSurviveARollback)
{
    c->startTransaction();
    c->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(3); END;"));
    c->rollback();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL")).toInt(), 3);
}

TEST_F(BlockTest, OutputParametersAndAssignments)
{
    // R goes in as null and the block fills it in p itself, which is why p is a named variable and
    // not a temporary: 21 * 2 = 42.
    Params p{{QStringLiteral("V"), 21}, {QStringLiteral("R"), QVariant()}};
    c->execute(QStringLiteral("BEGIN KORVA_TESTE.PKG_TESTE.DOBRA(:V, :R); END;"), p);
    EXPECT_EQ(p.value(QStringLiteral("R")).toInt(), 42);
    Params named{{QStringLiteral("R"), QVariant()}};
    // The arguments come in the reverse of the declared order, so only matching by name gives
    // P_VALOR the 5 and R the 10.
    c->execute(QStringLiteral("BEGIN KORVA_TESTE.PKG_TESTE.DOBRA(P_RESULTADO => :R, P_VALOR => 5); END;"), named);
    EXPECT_EQ(named.value(QStringLiteral("R")).toInt(), 10);
    Params a;
    c->execute(QStringLiteral("BEGIN :X := KORVA.PKG_KORVA.GET_EMPRESA; END;"), a);
    EXPECT_EQ(a.value(QStringLiteral("X")).toInt(), 0);
    EXPECT_THROW(c->execute(QStringLiteral("BEGIN KORVA.PKG_NAO.EXISTE(1); END;")), RoutineNotFound);
}

TEST_F(BlockTest, CommitInsideABlockCommitsTheOpenTransaction)
{
    c->startTransaction();
    c->execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO) VALUES ('ANTES')"));
    c->execute(QStringLiteral("BEGIN KORVA_TESTE.PKG_TESTE.GRAVA_LOG('X'); COMMIT; END;"));
    EXPECT_FALSE(c->inTransaction());
    auto other = test::openAgain(db.settings);
    // The second connection sees committed rows only: ANTES from before the block and X from
    // inside it make 2.
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA")).toInt(), 2);
}

TEST_F(BlockTest, DeferredCommitsLeaveTheOperationOneTransaction)
{
    c->startTransaction();
    {
        Connection::DeferCommits defer(*c);
        c->execute(QStringLiteral("BEGIN KORVA_TESTE.PKG_TESTE.GRAVA_LOG('X'); COMMIT; END;"));
        EXPECT_TRUE(c->inTransaction());
    }
    // The guard's scope has ended, yet the transaction it protected is still open, so this
    // rollback takes back the row the block meant to commit.
    c->rollback();
    EXPECT_EQ(logRows(), 0);
}

TEST_F(BlockTest, AFailingBlockUndoesOnlyItself)
{
    // Outside a transaction: nothing of the block stays.
    EXPECT_THROW(c->execute(QStringLiteral("BEGIN KORVA_TESTE.PKG_TESTE.GRAVA_LOG('A'); KORVA_TESTE.PKG_TESTE.GRAVA_LOG('FALHA'); END;")),
                 DatabaseError);
    // Both calls had inserted a row by the time of the throw, the successful A included.
    EXPECT_EQ(logRows(), 0);
    EXPECT_FALSE(c->inTransaction());
    // Inside one: the caller's earlier work stays, the transaction goes on.
    c->startTransaction();
    c->execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO) VALUES ('ANTES')"));
    EXPECT_THROW(c->execute(QStringLiteral("BEGIN KORVA_TESTE.PKG_TESTE.GRAVA_LOG('FALHA'); END;")), DatabaseError);
    EXPECT_TRUE(c->inTransaction());
    c->commit();
    // ANTES is the one row left; the row of the failed block is gone although the commit came
    // after it.
    EXPECT_EQ(logRows(), 1);
}

TEST_F(BlockTest, BlockWithStatementsAndSetRole)
{
    Params p{{QStringLiteral("U"), QStringLiteral("BLOCO")}};
    // One entry for U serves both places it appears, and the update must find the row inserted
    // just before it in the same block.
    c->execute(QStringLiteral("begin\n insert into korva.log_korva (usuario) values (:U);\n update korva.log_korva set action = 'Z' where usuario = :U;\n end;"), p);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ACTION FROM KORVA.LOG_KORVA WHERE USUARIO = 'BLOCO'")).toString(), QStringLiteral("Z"));
    EXPECT_NO_THROW(c->execute(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY ABC123")));
}

} // namespace
