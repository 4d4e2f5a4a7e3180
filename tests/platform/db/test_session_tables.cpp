// The scratch key lists of KORVA.CLAUSULA_IN belong to the session that writes them: two clerks filling,
// reading and clearing the same key at once never see nor remove each other's rows.

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/ResultSet.h"
#include "tests/platform/db/DbFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <atomic>
#include <thread>

using namespace korva;
using namespace korva::db;

namespace {

class SessionTables : public test::FreshConnectionTest
{
};

void fill(Connection &s, int key, const QList<int> &numbers)
{
    for (int n : numbers)
        s.execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :NUMERO)"),
                  Params{{QStringLiteral("CHAVE"), key}, {QStringLiteral("NUMERO"), n}});
}

QList<int> list(Connection &s, int key)
{
    QList<int> numbers;
    s.forEachRow(QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = :CHAVE ORDER BY NUMERO"), Params{{QStringLiteral("CHAVE"), key}},
                 [&](const ResultSet::Row &row) { numbers << row[0].toInt(); });
    return numbers;
}

void clear(Connection &s, int key)
{
    // Written as the module's routine writes it (Oracle's DELETE without FROM).
    s.execute(QStringLiteral("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave"), Params{{QStringLiteral("Chave"), key}});
}

TEST_F(SessionTables, TwoSessionsFillReadAndClearTheSameKey)
{
    std::unique_ptr<Connection> other = test::openAgain(db.settings);
    fill(*c, 1, {10, 20});
    fill(*other, 1, {30});
    EXPECT_EQ(list(*c, 1), (QList<int>{10, 20}));
    EXPECT_EQ(list(*other, 1), (QList<int>{30}));
    // A list read inside another statement, as the module's queries read them.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM DUAL WHERE 30 IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1)")).toInt(), 0);
    clear(*c, 1);
    EXPECT_EQ(list(*c, 1), QList<int>{});
    EXPECT_EQ(list(*other, 1), (QList<int>{30}));
    // An update of the key touches the session's own rows only.
    EXPECT_EQ(other->execute(QStringLiteral("UPDATE KORVA.CLAUSULA_IN SET NUMERO = NUMERO + 1 WHERE CHAVE = 1")), 1);
    EXPECT_EQ(list(*other, 1), (QList<int>{31}));
    // Rows written in an open transaction stay the session's too (on PostgreSQL, where two sessions may
    // write at once).
    if (c->backend() != Backend::PostgreSQL)
        return;
    c->startTransaction();
    other->startTransaction();
    fill(*c, 1, {1});
    fill(*other, 1, {2});
    EXPECT_EQ(list(*c, 1), (QList<int>{1}));
    EXPECT_EQ(list(*other, 1), (QList<int>{2, 31}));
    c->commit();
    other->commit();
}

TEST_F(SessionTables, TwoSessionsWorkingTheSameKeyAtOnce)
{
    // Each thread opens its own session and, round after round, clears key 1, fills it with its own
    // numbers and reads it back: any row of the other session in between is a failure.
    std::atomic<int> mixed{0};
    std::atomic<int> failures{0};
    auto work = [&](int base) {
        try {
            std::unique_ptr<Connection> s = test::openAgain(db.settings);
            for (int round = 0; round < 25; ++round) {
                clear(*s, 1);
                const QList<int> mine = {base + round, base + 100 + round};
                fill(*s, 1, mine);
                if (list(*s, 1) != mine)
                    ++mixed;
            }
        } catch (const std::exception &) {
            ++failures;
        }
    };
    std::thread first(work, 1000);
    std::thread second(work, 2000);
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(mixed.load(), 0);
}

TEST_F(SessionTables, ListsEndWithTheirSession)
{
    {
        std::unique_ptr<Connection> gone = test::openAgain(db.settings);
        fill(*gone, 5, {1, 2, 3});
    }
    std::unique_ptr<Connection> next = test::openAgain(db.settings);
    EXPECT_EQ(list(*next, 5), QList<int>{});
}

TEST_F(SessionTables, ListsOutliveARollbackThatUndidTheirFirstUse)
{
    // The session's list is first used inside a transaction that is rolled back, then inside a block
    // that fails: it is there again for the next statement.
    c->startTransaction();
    fill(*c, 6, {1});
    c->rollback();
    fill(*c, 6, {2});
    EXPECT_EQ(list(*c, 6), (QList<int>{2}));

    std::unique_ptr<Connection> fresh = test::openAgain(db.settings);
    fresh->startTransaction();
    EXPECT_THROW(fresh->execute(QStringLiteral("BEGIN INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (7, 1); "
                                               "INSERT INTO KORVA.TABELA_QUE_NAO_EXISTE (A) VALUES (1); END;")),
                 DatabaseError);
    fill(*fresh, 7, {3});
    fresh->commit();
    EXPECT_EQ(list(*fresh, 7), (QList<int>{3}));
}

TEST_F(SessionTables, ValuesReadBackWithTheirTypes)
{
    const QDateTime day(QDate(2026, 4, 30), QTime(0, 0));
    c->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER, SESSAO) VALUES (:K, :N, :D, :C, :S)"),
               Params{{QStringLiteral("K"), 8}, {QStringLiteral("N"), 12.5}, {QStringLiteral("D"), day}, {QStringLiteral("C"), QStringLiteral("texto")},
                      {QStringLiteral("S"), QStringLiteral("sessão")}});
    const ResultSet r = c->query(QStringLiteral("SELECT CHAVE, NUMERO, DATA, CARACTER, SESSAO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 8"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 0).typeId(), QMetaType::LongLong);
    EXPECT_EQ(r.value(0, 1).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(r.value(0, 1).toDouble(), 12.5);
    EXPECT_EQ(r.value(0, 2).typeId(), QMetaType::QDateTime);
    EXPECT_EQ(r.value(0, 2).toDateTime(), day);
    EXPECT_EQ(r.value(0, 3).toString(), QStringLiteral("texto"));
    EXPECT_EQ(r.value(0, 4).toString(), QStringLiteral("sessão"));
    // The key may not be left out, as on the shared table.
    EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (NUMERO) VALUES (1)")), DatabaseError);
}

TEST_F(SessionTables, TheFirstUseOfAListAfterAnyNumberOfOtherStatements)
{
    // The session's lists are made on their first use, by statements of their own, while the statement
    // that uses them waits. Whatever the session translated before (so however full its store of
    // translations is when those statements add theirs), that statement then runs as written. Before, it
    // ran as an empty text at a few of these counts, on both backends, failing without a message.
    for (int before = 0; before <= 70; ++before) {
        SCOPED_TRACE(before);
        std::unique_ptr<Connection> s = test::openAgain(db.settings);
        for (int i = 0; i < before; ++i)
            s->dialect().translate(QStringLiteral("SELECT %1 FROM DUAL").arg(i));
        ASSERT_NO_THROW(fill(*s, 1, {before}));
        ASSERT_EQ(list(*s, 1), QList<int>{before});
    }
}

TEST_F(SessionTables, AListUsedBeforeItsTableGainedAColumnTakesTheColumn)
{
    // A schema brought up to date in the session that then works (the first session of a new database):
    // its copy of the list was made by a statement of the update, before the column came. Before, every
    // statement naming the new column failed with "column does not exist" until the session ended.
    std::unique_ptr<Connection> s = test::openAgain(db.settings);
    fill(*s, 1, {5});
    s->execute(QStringLiteral("ALTER TABLE KORVA.CLAUSULA_IN ADD COLUMN OBSERVACAO VARCHAR(20)"));
    ASSERT_NO_THROW(s->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, OBSERVACAO) VALUES (1, 6, 'nova')")));
    EXPECT_EQ(list(*s, 1), (QList<int>{5, 6})) << "the rows written before the column came are kept";
    EXPECT_EQ(s->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND OBSERVACAO IS NULL")).toInt(), 1);
    // Another session, whose copy is made after the change, has the column from the start and none of those rows.
    std::unique_ptr<Connection> outra = test::openAgain(db.settings);
    EXPECT_EQ(outra->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE OBSERVACAO IS NOT NULL")).toInt(), 0);
}

} // namespace
