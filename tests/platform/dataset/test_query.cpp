/*
 * Runs Query against a real table of three products and checks both what the dataset shows and
 * what the table holds afterwards. A change travels from a field through Post into the record,
 * then through the UpdateSQL statements to the database: at once without cached updates, or at
 * ApplyUpdates with them. With the cache, the caller starts the transaction, applies, commits the
 * connection and then calls CommitUpdates, while a failure is followed by a rollback with the
 * changes still pending. The fixture gives each test a fresh database, and the tests reach it a
 * second way, straight through the connection, to see the stored rows without the cache in
 * between.
 */
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/core/Errors.h"
#include "tests/platform/dataset/EventOrder.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <functional>

using namespace korva;
using namespace korva::dataset;

namespace {

// A database with a small product table, reached by the queries under the name "Data_Base".
class QueryTest : public ::testing::Test
{
protected:
    // The connection is attached to the named Database before any test opens a query, because a
    // query finds its connection through that object and not through the fixture.
    void SetUp() override
    {
        m_db = test::freshDatabase();
        m_database = std::make_unique<db::Database>();
        m_database->setDatabaseName(QStringLiteral("Data_Base"));
        m_database->attach(m_db.connection.get());
        conn().executeScript(QStringLiteral(
            "CREATE TABLE DS_PRODUTO (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), VALOR NUMERIC(15,2), DATA_CADASTRO DATE)"));
        // Gives VALOR 10.5, 21 and 31.5 and the dates 1, 2 and 3 January 2026 for the IDs 1 to 3.
        // Many expected values in the tests come from these numbers, so a change here moves them
        // too.
        for (int i = 1; i <= 3; ++i)
            conn().execute(QStringLiteral("INSERT INTO DS_PRODUTO (ID, NOME, VALOR, DATA_CADASTRO) VALUES (:ID, :NOME, :VALOR, :DATA)"),
                           db::Params{{QStringLiteral("ID"), i},
                                      {QStringLiteral("NOME"), QStringLiteral("PRODUTO %1").arg(i)},
                                      {QStringLiteral("VALOR"), i * 10.5},
                                      {QStringLiteral("DATA"), QDateTime(QDate(2026, 1, i), QTime(0, 0))}});
    }
    void TearDown() override
    {
        // The Database was given a bare pointer to the connection, so it goes first; the other
        // order would leave it pointing at a connection already destroyed.
        m_database.reset();
        m_db = {};
    }

    db::Connection &conn() { return *m_db.connection; }

    // The product query with cached updates and its update object.
    std::unique_ptr<Query> products(UpdateSQL *upd, const QString &order = QStringLiteral("ID"))
    {
        // No database name is set, so the query works on the one attached in SetUp. The SQL, the
        // cache mode and the update object are set before Open, and the query is returned open on
        // its first record. The update object stays the property of the test that passes it.
        auto q = std::make_unique<Query>();
        q->setObjectName(QStringLiteral("Q_Produto"));
        q->SQL().Add(QStringLiteral("SELECT ID, NOME, VALOR, DATA_CADASTRO FROM DS_PRODUTO"));
        q->SQL().Add(QStringLiteral("ORDER BY ") + order);
        q->SetCachedUpdates(true);
        q->SetUpdateObject(upd);
        q->Open();
        return q;
    }

    // The plain parameters take the field's present value and OLD_ID the key as it was before the
    // change, which is what lets a test renumber a row: with ID going from 1 to 10 the statement
    // reads SET ID = 10 WHERE ID = 1. The modify statement leaves DATA_CADASTRO out, so an edited
    // date would not reach the table through it.
    static void fill(UpdateSQL &upd)
    {
        upd.InsertSQL().Add(QStringLiteral("INSERT INTO DS_PRODUTO (ID, NOME, VALOR, DATA_CADASTRO) VALUES (:ID, :NOME, :VALOR, :DATA_CADASTRO)"));
        upd.ModifySQL().Add(QStringLiteral("UPDATE DS_PRODUTO SET ID = :ID, NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID"));
        upd.DeleteSQL().Add(QStringLiteral("DELETE FROM DS_PRODUTO WHERE ID = :OLD_ID"));
    }

    // Reads through the connection, so changes that are still only in a query's cache do not show.
    // The order by ID makes a changed key visible too: a row renumbered from 1 to 10 moves to the
    // end of the list.
    QStringList storedNames()
    {
        QStringList out;
        const db::ResultSet r = conn().query(QStringLiteral("SELECT NOME FROM DS_PRODUTO ORDER BY ID"));
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, 0).toString();
        return out;
    }

    // Owns the connection that m_database borrows; declared before it, so it is also destroyed
    // after it.
    test::FreshDatabase m_db;
    std::unique_ptr<db::Database> m_database;
};

TEST_F(QueryTest, OpensWithFieldsOfTheColumnsClasses)
{
    UpdateSQL upd;
    auto q = products(&upd);
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->FieldNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("VALOR"), QStringLiteral("DATA_CADASTRO")}));
    // Asked for in lower case on purpose: the column is ID, and field names are found whatever
    // their case.
    EXPECT_EQ(q->FieldByName(QStringLiteral("id")).ClassName(), QStringLiteral("TIntegerField"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOME")).ClassName(), QStringLiteral("TStringField"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR")).ClassName(), QStringLiteral("TFloatField"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("DATA_CADASTRO")).ClassName(), QStringLiteral("TDateTimeField"));
    q->Last();
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("VALOR")).AsFloat(), 31.5);
    // The third row's date, 3 January 2026, written day first; its midnight time is not shown.
    EXPECT_EQ(q->FieldByName(QStringLiteral("DATA_CADASTRO")).AsString(), QStringLiteral("03/01/2026"));
    // Field settings survive a reopening.
    q->FieldByName(QStringLiteral("VALOR")).SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    // The address is compared after the reopening, so a Field pointer or reference taken earlier
    // still leads to the same object. Open puts the query back on the first row, hence 10.5 shown
    // as 10,50 with two decimals and a decimal comma.
    Field *valor = &q->FieldByName(QStringLiteral("VALOR"));
    q->Close();
    q->Open();
    EXPECT_EQ(&q->FieldByName(QStringLiteral("VALOR")), valor);
    EXPECT_EQ(q->FieldByName(QStringLiteral("VALOR")).DisplayText(), QStringLiteral("10,50"));
}

// Not a number or an infinite one in a numeric field is refused naming the field, and the value it had stays.
TEST_F(QueryTest, ANumberThatIsNotFiniteIsRefusedInANumericField)
{
    UpdateSQL upd;
    fill(upd);
    auto q = products(&upd);
    q->Edit();
    Field &valor = q->FieldByName(QStringLiteral("VALOR"));
    // The refusal comes from SetValue itself, before any Post. Just the end of the message is
    // compared, as its beginning is left open here. Each pass finds 10.5 again because the refused
    // value never replaced it.
    for (const double d : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(d);
        try {
            valor.SetValue(d);
            ADD_FAILURE() << "accepted: " << valor.AsString().toStdString();
        } catch (const core::Error &e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("não é um número válido (campo VALOR)"))) << e.what();
        }
        EXPECT_DOUBLE_EQ(valor.AsFloat(), 10.5);
    }
    // The largest finite number is a number.
    valor.SetValue(std::numeric_limits<double>::max());
    EXPECT_DOUBLE_EQ(valor.AsFloat(), std::numeric_limits<double>::max());
    // Nothing was posted, so the huge number is dropped with the edit.
    q->Cancel();
}

// A text longer than its column is refused before the write on both backends alike (one would keep it, the other
// refuse it without the field's name), naming the field by its label; exactly the column's length is written, and
// characters are counted as the database counts them (an accented letter or one outside the basic plane is one).
TEST_F(QueryTest, ATextLongerThanItsColumnIsRefusedNamingTheField)
{
    conn().executeScript(QStringLiteral("CREATE TABLE DS_CURTO (ID INTEGER NOT NULL PRIMARY KEY, SIGLA CHAR(2), NOME VARCHAR(6))"));
    UpdateSQL upd;
    upd.InsertSQL().Add(QStringLiteral("INSERT INTO DS_CURTO (ID, SIGLA, NOME) VALUES (:ID, :SIGLA, :NOME)"));
    upd.ModifySQL().Add(QStringLiteral("UPDATE DS_CURTO SET SIGLA = :SIGLA, NOME = :NOME WHERE ID = :OLD_ID"));
    Query q;
    q.setObjectName(QStringLiteral("Q_Curto"));
    // Cached updates are left off, so each Post below writes at once and its row can be looked up
    // straight away. NOME_CALCULADO is there as a column that comes from an expression and not
    // from the table.
    q.SQL().Add(QStringLiteral("SELECT ID, SIGLA, NOME, NOME || 'x' NOME_CALCULADO FROM DS_CURTO"));
    q.SetUpdateObject(&upd);
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("SIGLA")).MaxLength(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).MaxLength(), 6);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME_CALCULADO")).MaxLength(), 0) << "an expression has no declared length";
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).MaxLength(), 0);
    // NOME gets a label and SIGLA none, so the messages expected below show both forms: the label
    // where there is one, otherwise the field's name.
    q.FieldByName(QStringLiteral("NOME")).SetDisplayLabel(QStringLiteral("Nome curto"));
    struct Caso
    {
        const char *sigla;
        QString nome;
        QString recusa; // empty: written
    };
    // The limits are met exactly and passed by one: 6 and 7 characters for NOME, 2 and 3 for
    // SIGLA. The name given in bytes is six groups of four UTF-8 bytes, which a QString holds as
    // twelve units; a check by QString's size would count 12 against 6 and refuse it.
    const Caso casos[] = {
        {"SP", QStringLiteral("ABCDEF"), {}},
        {"SP", QStringLiteral("ABCDEFG"), QStringLiteral("O texto é longo demais para o campo 'Nome curto' (no máximo 6 caracteres, tem 7).")},
        {"SP", QStringLiteral("Ação É"), {}},
        {"SP", QString::fromUtf8("\xF0\x9F\x90\x82\xF0\x9F\x90\x82\xF0\x9F\x90\x82\xF0\x9F\x90\x82\xF0\x9F\x90\x82\xF0\x9F\x90\x82"), {}},
        {"SPX", QStringLiteral("A"), QStringLiteral("O texto é longo demais para o campo 'SIGLA' (no máximo 2 caracteres, tem 3).")},
        {"", QString(), {}},
    };
    int id = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome.toStdString() + " / " + c.sigla);
        // Counts refused cases too, so each case looks for a key of its own and a row left by an
        // earlier one cannot be taken for it. The first case gets ID 1, which the change further
        // down relies on.
        ++id;
        q.Append();
        q.FieldByName(QStringLiteral("ID")).SetValue(id);
        q.FieldByName(QStringLiteral("SIGLA")).SetValue(QString::fromUtf8(c.sigla));
        q.FieldByName(QStringLiteral("NOME")).SetValue(c.nome);
        if (c.recusa.isEmpty()) {
            EXPECT_NO_THROW(q.Post());
        } else {
            try {
                q.Post();
                ADD_FAILURE() << "written";
            } catch (const DatasetError &e) {
                EXPECT_EQ(e.message(), c.recusa);
            }
            // The refused record is dropped here, so the next case appends a new one without the
            // rejected text.
            q.Cancel();
        }
        const db::ResultSet r = conn().query(QStringLiteral("SELECT NOME FROM DS_CURTO WHERE ID = :ID"), db::Params{{QStringLiteral("ID"), id}});
        EXPECT_EQ(r.rowCount(), c.recusa.isEmpty() ? 1 : 0);
        // For the empty name the row's presence is checked above but not its text, so the test
        // does not settle how an empty text is stored.
        if (c.recusa.isEmpty() && !c.nome.isEmpty()) {
            EXPECT_EQ(r.value(0, 0).toString(), c.nome);
        }
    }
    // A change is checked as an insert is, and the row keeps what it had.
    q.First();
    // This is the row of the first case, holding ABCDEF; the new text has 7 characters against the
    // 6 allowed.
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).SetValue(QStringLiteral("1234567"));
    EXPECT_THROW(q.Post(), DatasetError);
    q.Cancel();
    EXPECT_EQ(conn().query(QStringLiteral("SELECT NOME FROM DS_CURTO WHERE ID = 1")).value(0, 0).toString(), QStringLiteral("ABCDEF"));
    // Only what the save changes is measured: a row that holds a text longer than its column declares (SQLite
    // keeps what it is given) is saved when another of its fields changes, its text kept.
    if (conn().backend() == db::Backend::SQLite) {
        // Inserted through the connection, past the query's own check, to get ten characters into
        // a column of six. The query is then closed and opened to read the row.
        conn().execute(QStringLiteral("INSERT INTO DS_CURTO (ID, SIGLA, NOME) VALUES (50, 'SP', 'ABCDEFGHIJ')"));
        q.Close();
        q.Open();
        ASSERT_TRUE(q.Locate(QStringLiteral("ID"), QVariant(50)));
        q.Edit();
        q.FieldByName(QStringLiteral("SIGLA")).SetValue(QStringLiteral("RJ"));
        // The modify statement writes NOME as well as SIGLA, so the ten characters are sent again,
        // yet they are not measured because the edit did not touch that field.
        EXPECT_NO_THROW(q.Post());
        const db::ResultSet r = conn().query(QStringLiteral("SELECT SIGLA, NOME FROM DS_CURTO WHERE ID = 50"));
        EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("RJ"));
        EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("ABCDEFGHIJ"));
    }
}

TEST_F(QueryTest, AnIntegerBeyondSixtyFourBitsIsRefusedInsteadOfWrapped)
{
    UpdateSQL upd;
    fill(upd);
    auto q = products(&upd);
    q->Edit();
    Field &id = q->FieldByName(QStringLiteral("ID"));
    // The signed 64-bit range ends at 2^63 - 1, so 2^63 is the first number past it, and -1e19
    // lies below its lower end of about -9.22e18. A plain cast of these doubles would have no
    // defined result, so the range has to be checked before converting.
    const struct
    {
        const char *titulo;
        QVariant valor;
    } casos[] = {
        {"twenty digits typed", QStringLiteral("99999999999999999999")},
        {"2^63 as a number", QVariant(9223372036854775808.0)},
        {"below -2^63", QVariant(-1e19)},
        {"not a number at all", QVariant(std::nan(""))},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        try {
            id.SetValue(c.valor);
            ADD_FAILURE() << "accepted: " << id.AsString().toStdString();
        } catch (const core::Error &e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("está fora do limite dos números inteiros (campo ID)"))) << e.what();
        }
        EXPECT_EQ(id.AsInteger(), 1);
    }
    // The largest 64-bit integer itself is one.
    id.SetValue(QStringLiteral("9223372036854775807"));
    // Also shows that typed digits do not pass through a double on the way: the nearest double to
    // this number is 2^63, which would be out of range.
    EXPECT_EQ(id.Value().toLongLong(), Q_INT64_C(9223372036854775807));
    q->Cancel();
    // The edit was cancelled before any Post, so the table still has its key 1.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT MIN(ID) FROM DS_PRODUTO")).toInt(), 1);
}

TEST_F(QueryTest, EventOrderOfTheRecordProtocol)
{
    UpdateSQL upd;
    fill(upd);
    // The shared check takes a function that makes a query, not a query, so it can get a fresh
    // one, already open, whenever it needs it.
    checkEventOrder([&]() -> std::unique_ptr<DataSet> { return products(&upd); });
    // Opening.
    auto q = products(&upd);
    // Closed before the log is attached, so the entries start with the opening under test and not
    // with the one done by products().
    q->Close();
    DataSource source(q.get());
    EventLog log(*q, source);
    q->Open();
    // The state and data notices come between BeforeOpen and AfterOpen, and AfterScroll comes
    // last, when the query is already open.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"BeforeOpen", "StateChange", "DataChange", "AfterOpen", "AfterScroll"}));
}

TEST_F(QueryTest, SilentAbortInBeforePostKeepsTheRecordInEditWithItsValues)
{
    UpdateSQL upd;
    fill(upd);
    auto q = products(&upd);
    // Abort leaves Post by throwing EAbort before the record is taken, so the handler works as a
    // veto: -1 is stopped here and 5 goes through on the second try.
    q->BeforePost = [](DataSet &d) {
        if (d.FieldByName(QStringLiteral("VALOR")).AsFloat() < 0)
            korva::core::Abort();
    };
    q->Edit();
    q->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("DIGITADO"));
    q->FieldByName(QStringLiteral("VALOR")).SetAsFloat(-1);
    EXPECT_THROW(q->Post(), korva::core::EAbort);
    EXPECT_EQ(q->State(), dsEdit);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("DIGITADO"));
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("VALOR")).AsFloat(), -1);
    // The stopped Post put nothing in the cache, so there is nothing to apply until the second one
    // succeeds.
    EXPECT_FALSE(q->UpdatesPending());
    q->FieldByName(QStringLiteral("VALOR")).SetAsFloat(5);
    q->Post();
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_TRUE(q->UpdatesPending());
}

TEST_F(QueryTest, ApplyUpdatesThenRollbackThenApplyAgain)
{
    UpdateSQL upd;
    fill(upd);
    auto q = products(&upd);
    // Modify the first (with a new key), delete the second, insert a fourth.
    q->Edit();
    q->FieldByName(QStringLiteral("ID")).SetAsInteger(10);
    q->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("ALTERADO"));
    q->Post();
    // The renumbered record keeps its place in the open query although its key is now 10, so the
    // next one is the record with ID 2.
    q->Next();
    q->Delete();
    q->Append();
    q->FieldByName(QStringLiteral("ID")).SetAsInteger(4);
    q->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("INCLUIDO"));
    // Set as text with a decimal comma, to be stored as the number 1234.56.
    q->FieldByName(QStringLiteral("VALOR")).SetAsString(QStringLiteral("1234,56"));
    q->Post();

    conn().startTransaction();
    q->ApplyUpdates();
    // By ID the rows are now 3, 4 and 10; row 2 is gone.
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("PRODUTO 3"), QStringLiteral("INCLUIDO"), QStringLiteral("ALTERADO")}));
    EXPECT_TRUE(q->UpdatesPending()) << "applying keeps the cache";
    // Undoes the table but not the cache, which is why the same three changes can be sent a second
    // time below.
    conn().rollback();
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("PRODUTO 1"), QStringLiteral("PRODUTO 2"), QStringLiteral("PRODUTO 3")}));

    conn().startTransaction();
    q->ApplyUpdates();
    conn().commit();
    // Called after the connection's commit because it gives up the pending changes; done earlier,
    // a commit that failed would leave nothing to apply again.
    q->CommitUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("PRODUTO 3"), QStringLiteral("INCLUIDO"), QStringLiteral("ALTERADO")}));
    EXPECT_DOUBLE_EQ(conn().scalar(QStringLiteral("SELECT VALOR FROM DS_PRODUTO WHERE ID = 4")).toDouble(), 1234.56);
    // After the commit the old values are the stored ones.
    q->First();
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 10));
    // The next update finds its row by OLD_ID. Had the old value stayed at 1, WHERE ID = 1 would
    // match no row after this save.
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID")).OldValue().toLongLong(), 10);
}

TEST_F(QueryTest, FailedApplyKeepsEveryChangeAndCancelUpdatesBringsBackTheDeletedRow)
{
    UpdateSQL upd;
    fill(upd);
    auto q = products(&upd);
    // Deletes the first record, which makes the one with ID 2 current, so the edit that follows
    // tries to turn 2 into 3 while row 3 still exists.
    q->Delete();
    q->Edit();
    q->FieldByName(QStringLiteral("ID")).SetAsInteger(3); // key of the third: the update fails
    q->Post();
    conn().startTransaction();
    EXPECT_THROW(q->ApplyUpdates(), db::DatabaseError);
    // The delete had been sent before the update failed, so the rollback is what brings row 1 back
    // in the table.
    conn().rollback();
    EXPECT_TRUE(q->UpdatesPending());
    // The failed apply restores nothing in the dataset: of three records read, the deleted one is
    // still missing.
    EXPECT_EQ(q->RecordCount(), 2);
    // Undoes both changes in memory: the deleted record returns to its first place and the second
    // has its key 2 again, not 3.
    q->CancelUpdates();
    EXPECT_FALSE(q->UpdatesPending());
    EXPECT_EQ(q->RecordCount(), 3);
    q->First();
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("PRODUTO 1"));
    q->Next();
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID")).AsInteger(), 2);
}

TEST_F(QueryTest, ApplyUpdatesSendsTheChangesInTheOrderTheyWereMade)
{
    // The key is the table's primary key: any other order than the user's breaks it.
    const auto renumber = [](Query &q, int from, int to) {
        ASSERT_TRUE(q.Locate(QStringLiteral("ID"), from));
        q.Edit();
        q.FieldByName(QStringLiteral("ID")).SetAsInteger(to);
        q.Post();
    };
    struct Case
    {
        const char *name;
        std::function<void(Query &)> changes;
        QStringList stored; // ID:NOME by ID
    };
    // Each case fails if the changes are sent in the order of the rows. In the first, 1 to 2 would
    // go out while row 2 still has its key; in the others the new record stands first in the
    // dataset, so it would be inserted before its key was freed by the delete or by the change
    // from 3 to 7.
    const Case cases[] = {
        {"keys renumbered from the last row up",
         [&](Query &q) {
             renumber(q, 3, 4);
             renumber(q, 2, 3);
             renumber(q, 1, 2);
         },
         {QStringLiteral("2:PRODUTO 1"), QStringLiteral("3:PRODUTO 2"), QStringLiteral("4:PRODUTO 3")}},
        {"a key deleted and inserted again before its row",
         [](Query &q) {
             ASSERT_TRUE(q.Locate(QStringLiteral("ID"), 2));
             q.Delete();
             q.First();
             q.Insert(); // placed first, before the deleted row
             q.FieldByName(QStringLiteral("ID")).SetAsInteger(2);
             q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("NOVO 2"));
             q.Post();
         },
         {QStringLiteral("1:PRODUTO 1"), QStringLiteral("2:NOVO 2"), QStringLiteral("3:PRODUTO 3")}},
        {"a key freed by a renumbering and taken by an insert",
         [&](Query &q) {
             renumber(q, 3, 7);
             q.First();
             q.Insert();
             q.FieldByName(QStringLiteral("ID")).SetAsInteger(3);
             q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("NOVO 3"));
             q.Post();
         },
         {QStringLiteral("1:PRODUTO 1"), QStringLiteral("2:PRODUTO 2"), QStringLiteral("3:NOVO 3"), QStringLiteral("7:PRODUTO 3")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases commit, so each one starts by putting the three rows back. VALOR and the date
        // stay null, since the cases compare just ID and NOME.
        conn().execute(QStringLiteral("DELETE FROM DS_PRODUTO"));
        for (int i = 1; i <= 3; ++i)
            conn().execute(QStringLiteral("INSERT INTO DS_PRODUTO (ID, NOME) VALUES (:ID, :NOME)"),
                           db::Params{{QStringLiteral("ID"), i}, {QStringLiteral("NOME"), QStringLiteral("PRODUTO %1").arg(i)}});
        UpdateSQL upd;
        fill(upd);
        auto q = products(&upd);
        c.changes(*q);
        conn().startTransaction();
        try {
            q->ApplyUpdates();
            conn().commit();
            q->CommitUpdates();
        } catch (const std::exception &e) {
            conn().rollback();
            // Recorded without stopping, so the table is still compared and the remaining cases
            // run.
            ADD_FAILURE() << "apply failed: " << e.what();
        }
        QStringList stored;
        const db::ResultSet r = conn().query(QStringLiteral("SELECT ID, NOME FROM DS_PRODUTO ORDER BY ID"));
        for (int i = 0; i < r.rowCount(); ++i)
            stored << r.value(i, 0).toString() + QLatin1Char(':') + r.value(i, 1).toString();
        EXPECT_EQ(stored.join(QStringLiteral(", ")).toStdString(), c.stored.join(QStringLiteral(", ")).toStdString());
    }
}

TEST_F(QueryTest, AStatementThatChangesNoRowRefusesTheSave)
{
    UpdateSQL upd;
    fill(upd);
    auto q = products(&upd);
    // Removes the row behind the query's back after it was read, so the update for OLD_ID 1 runs
    // without an SQL error but matches nothing.
    conn().execute(QStringLiteral("DELETE FROM DS_PRODUTO WHERE ID = 1"));
    q->Edit();
    q->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("PERDIDO"));
    q->Post();
    conn().startTransaction();
    // A DatasetError, not the DatabaseError of a failed statement: the refusal comes from the
    // number of rows changed. Without it a lost change would pass for a saved one.
    EXPECT_THROW(q->ApplyUpdates(), DatasetError);
    conn().rollback();
    EXPECT_TRUE(q->UpdatesPending());
}

TEST_F(QueryTest, UpdateObjectCanBeSwappedAndReplaced)
{
    UpdateSQL upd;
    fill(upd);
    auto q = products(&upd);
    q->Edit();
    q->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("NAO GRAVA"));
    q->Post();
    // The modify statement replaced by one that changes nothing.
    const QString kept = upd.ModifySQL().Text();
    upd.ModifySQL().Clear();
    // Runs and leaves the product table alone. It still has to touch a row, since a statement that
    // changes none makes ApplyUpdates throw.
    upd.ModifySQL().Add(QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY"));
    conn().startTransaction();
    q->ApplyUpdates();
    conn().commit();
    q->CommitUpdates();
    EXPECT_EQ(storedNames().first(), QStringLiteral("PRODUTO 1"));
    upd.ModifySQL().SetText(kept);

    UpdateSQL other;
    // The factor of 2 tells the two objects apart: the 7 typed below is stored as 14 by this
    // statement and would be stored as 7 by the first object's.
    other.ModifySQL().Add(QStringLiteral("UPDATE DS_PRODUTO SET VALOR = :VALOR * 2 WHERE ID = :OLD_ID"));
    q->SetUpdateObject(&other);
    // Setting the update object links both ways: the object then also knows the query it serves.
    EXPECT_EQ(other.DataSet(), q.get());
    q->Edit();
    q->FieldByName(QStringLiteral("VALOR")).SetAsFloat(7);
    q->Post();
    conn().startTransaction();
    q->ApplyUpdates();
    conn().commit();
    EXPECT_DOUBLE_EQ(conn().scalar(QStringLiteral("SELECT VALOR FROM DS_PRODUTO WHERE ID = 1")).toDouble(), 14);
}

TEST_F(QueryTest, CommentOnlyUpdateStatementsMakeAnInMemoryTable)
{
    UpdateSQL upd;
    // With just a comment there is nothing to run, and ApplyUpdates accepts that instead of
    // refusing it as a statement that changed no row. The changes then live in the dataset alone.
    upd.ModifySQL().Add(QStringLiteral("/* inserido para permitir alterar */"));
    upd.InsertSQL().Add(QStringLiteral("/* inserido para permitir inserir */"));
    upd.DeleteSQL().Add(QStringLiteral("/* inserido para permitir excluir */"));
    Query q;
    // The condition is never true, so the statement brings the columns and no rows. As the columns
    // are expressions they have no declared length, and IGUAL fits although the literal is one
    // space.
    q.SQL().Add(QStringLiteral("SELECT ' ' conector, ' ' campo, ' ' operador FROM DUAL WHERE 1 = 0"));
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(q.FieldNames(), (QStringList{QStringLiteral("CONECTOR"), QStringLiteral("CAMPO"), QStringLiteral("OPERADOR")}));
    for (const char *campo : {"NOME", "VALOR"}) {
        q.Append();
        q.FieldByName(QStringLiteral("CONECTOR")).SetAsString(QStringLiteral("E"));
        q.FieldByName(QStringLiteral("CAMPO")).SetAsString(QString::fromUtf8(campo));
        q.Post();
    }
    q.First();
    q.Edit();
    q.FieldByName(QStringLiteral("OPERADOR")).SetAsString(QStringLiteral("IGUAL"));
    q.Post();
    q.Last();
    q.Delete();
    q.ApplyUpdates();
    q.CommitUpdates();
    // Two records were appended, the first edited and the last deleted; CommitUpdates keeps that
    // result and does not read the empty statement again.
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("OPERADOR")).AsString(), QStringLiteral("IGUAL"));
}

TEST_F(QueryTest, ParametersByNameAndPositionAndARepeatedName)
{
    Query q;
    // ALVO stands twice in the text but is one parameter, so setting it once fills both places.
    // With 1 and a step of 2 the query reads the IDs 1 and 3.
    q.SQL().Add(QStringLiteral("SELECT ID FROM DS_PRODUTO WHERE (ID = :ALVO OR ID = :ALVO + :PASSO)"));
    q.SQL().Add(QStringLiteral("ORDER BY ID"));
    ASSERT_EQ(q.ParamCount(), 2);
    EXPECT_EQ(q.Params()[0].Name(), QStringLiteral("ALVO"));
    q.ParamByName(QStringLiteral("alvo")).SetAsInteger(1);
    // Positions count from 0 by first appearance, so this is PASSO.
    q.Params()[1].SetAsInteger(2);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    q.Last();
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    // Changing the text closes the query and keeps the values of the names that remain.
    q.SQL().Put(1, QStringLiteral("AND ID > :MINIMO ORDER BY ID"));
    EXPECT_FALSE(q.Active());
    ASSERT_EQ(q.ParamCount(), 3);
    EXPECT_EQ(q.ParamByName(QStringLiteral("ALVO")).AsInteger(), 1);
    EXPECT_EQ(q.ParamByName(QStringLiteral("ALVO")).DataType(), ftInteger);
    EXPECT_TRUE(q.ParamByName(QStringLiteral("MINIMO")).IsNull());
    q.ParamByName(QStringLiteral("MINIMO")).SetAsInteger(1);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_THROW(q.ParamByName(QStringLiteral("NADA")), DatasetError);
    // A text parameter with an apostrophe is a value, never SQL.
    Query t;
    t.SQL().Add(QStringLiteral("SELECT COUNT(*) N FROM DS_PRODUTO WHERE NOME = :N"));
    // Pasted into the statement this would make the condition true for all three rows and the
    // count 3; sent as a value it is a name no product has, and the count is 0.
    t.ParamByName(QStringLiteral("N")).SetAsString(QStringLiteral("X' OR '1' = '1"));
    t.Open();
    EXPECT_EQ(t.FieldByName(QStringLiteral("N")).AsInteger(), 0);
}

TEST_F(QueryTest, LocateFilterAndBookmarksAfterReopen)
{
    UpdateSQL upd;
    auto q = products(&upd);
    EXPECT_TRUE(q->Locate(QStringLiteral("NOME"), QStringLiteral("produto 2"), loCaseInsensitive));
    EXPECT_EQ(q->RecNo(), 2);
    // The field names are separated by semicolons and the values listed in the same order. With
    // loPartialKey the beginning of a text is enough, so PROD finds PRODUTO 3.
    EXPECT_TRUE(q->Locate(QStringLiteral("ID;NOME"), QVariantList{3, QStringLiteral("PROD")}, loPartialKey));
    EXPECT_EQ(q->RecNo(), 3);
    // Leaves the rows with 21 and 31.5 and hides the one with 10.5.
    q->SetFilter(QStringLiteral("VALOR > 15"));
    q->SetFiltered(true);
    EXPECT_EQ(q->RecordCount(), 2);
    q->SetFiltered(false);

    q->SetRecNo(2);
    // The bookmark outlasts the closing: after the reopening it leads to the second record, with
    // the name read the second time.
    const Bookmark b = q->GetBookmark();
    conn().execute(QStringLiteral("UPDATE DS_PRODUTO SET NOME = 'RELIDO' WHERE ID = 2"));
    q->Close();
    q->Open();
    ASSERT_TRUE(q->BookmarkValid(b));
    q->GotoBookmark(b);
    EXPECT_EQ(q->RecNo(), 2);
    EXPECT_EQ(q->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("RELIDO"));
    // A bookmark past the rows read again is no longer valid.
    q->Last();
    const Bookmark last = q->GetBookmark();
    conn().execute(QStringLiteral("DELETE FROM DS_PRODUTO WHERE ID = 3"));
    q->Close();
    q->Open();
    EXPECT_FALSE(q->BookmarkValid(last));
    // GotoBookmark throws for a bookmark that is no longer valid and does not move to a nearby
    // record, so callers ask BookmarkValid first.
    EXPECT_THROW(q->GotoBookmark(last), DatasetError);
}

TEST_F(QueryTest, WritingWithoutCacheAndReadOnlyQueries)
{
    UpdateSQL upd;
    fill(upd);
    Query q;
    q.SQL().Add(QStringLiteral("SELECT ID, NOME FROM DS_PRODUTO ORDER BY ID"));
    q.Open();
    // Without an update object the query has no statement to write with, so it is read-only and
    // Edit already refuses, before anything can be typed.
    EXPECT_FALSE(q.CanModify());
    EXPECT_THROW(q.Edit(), DatasetError);
    q.Close();
    // Set while the query is closed. As cached updates stay off, Post and Delete below send their
    // statements immediately and leave nothing pending.
    q.SetUpdateObject(&upd);
    q.Open();
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("DIRETO"));
    q.Post();
    EXPECT_EQ(storedNames().first(), QStringLiteral("DIRETO")) << "written at once";
    EXPECT_FALSE(q.UpdatesPending());
    q.Delete();
    EXPECT_EQ(storedNames().size(), 2);
}

TEST_F(QueryTest, ExecSqlAndTheDatabaseClosingItsQueries)
{
    Query exec;
    exec.SQL().Add(QStringLiteral("UPDATE DS_PRODUTO SET VALOR = VALOR + :D WHERE ID >= :DE"));
    exec.ParamByName(QStringLiteral("D")).SetAsFloat(1);
    exec.ParamByName(QStringLiteral("DE")).SetAsInteger(2);
    exec.ExecSQL();
    // IDs 2 and 3 meet the condition. The statement is run by ExecSQL and not Open, as it returns
    // no rows.
    EXPECT_EQ(exec.RowsAffected(), 2);

    UpdateSQL upd;
    auto q = products(&upd);
    // Closes the queries open on this database without destroying them: the object stays usable
    // and just reports itself inactive.
    m_database->closeClients();
    EXPECT_FALSE(q->Active());
    Query lost;
    // No database has been given this name, and that is noticed at Open, not when the name or the
    // SQL is set.
    lost.SetDatabaseName(QStringLiteral("OUTRO_BANCO"));
    lost.SQL().Add(QStringLiteral("SELECT 1 FROM DUAL"));
    EXPECT_THROW(lost.Open(), DatasetError);
}

} // namespace

namespace {

// Reading one record again through the query's own statement: the record takes the row read, or leaves the
// dataset when the statement no longer reads it; the other records keep what they were read with.
TEST_F(QueryTest, ARecordReadAgainTakesItsRowOrLeavesWhenTheStatementNoLongerReadsIt)
{
    Query q;
    // The key parameter works both ways: null, it lets all rows through; filled, it narrows the
    // statement to one row. RefreshRecord needs a statement of this shape.
    q.SQL().Add(QStringLiteral("SELECT ID, NOME, VALOR FROM DS_PRODUTO WHERE VALOR < 100 AND (:ID IS NULL OR ID = :ID) ORDER BY ID"));
    // The parameter is opened as null, so no value has given it a type and it is stated here.
    q.ParamByName(QStringLiteral("ID")).SetDataType(ftInteger);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 3);
    // 99.99 stays just below the limit of 100, so the row is still one the statement reads.
    conn().execute(QStringLiteral("UPDATE DS_PRODUTO SET NOME = 'NOVO 2', VALOR = 99.99 WHERE ID = 2"));
    conn().execute(QStringLiteral("UPDATE DS_PRODUTO SET NOME = 'NOVO 3' WHERE ID = 3"));
    ASSERT_TRUE(q.Locate(QStringLiteral("ID"), 2));
    // Runs the query's statement with the current record's key in :ID and replaces this one record
    // with the row found. True means the row was still there.
    EXPECT_TRUE(q.RefreshRecord(QStringLiteral("ID"), QStringLiteral("ID")));
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("NOVO 2"));
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR")).AsFloat(), 99.99);
    // The key parameter is the statement's again: the next opening reads every row.
    EXPECT_TRUE(q.ParamByName(QStringLiteral("ID")).IsNull());
    ASSERT_TRUE(q.Locate(QStringLiteral("ID"), 3));
    // The table already holds NOVO 3, but this record was not the one read again, so it shows what
    // the opening read.
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("PRODUTO 3"));

    // Exactly at the statement's limit the row is no longer read: the record leaves, its neighbour is current.
    conn().execute(QStringLiteral("UPDATE DS_PRODUTO SET VALOR = 100 WHERE ID = 2"));
    ASSERT_TRUE(q.Locate(QStringLiteral("ID"), 2));
    // 100 < 100 is false, so the statement finds no row for key 2. The result is false, and of the
    // records 1, 2 and 3 the last becomes the current one.
    EXPECT_FALSE(q.RefreshRecord(QStringLiteral("ID"), QStringLiteral("ID")));
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    EXPECT_FALSE(q.Locate(QStringLiteral("ID"), 2));

    // A record with changes not yet written is not read over.
    UpdateSQL upd;
    fill(upd);
    // The cache mode and the update object are changed while the query is closed. The reopening
    // reads IDs 1 and 3, as row 2 is still at 100.
    q.Close();
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    q.Open();
    ASSERT_TRUE(q.Locate(QStringLiteral("ID"), 1));
    q.Edit();
    q.FieldByName(QStringLiteral("NOME")).SetValue(QStringLiteral("DIGITADO"));
    q.Post();
    // Reading the row again would replace the text typed but not yet applied, so the call throws
    // and the record keeps DIGITADO.
    EXPECT_THROW(q.RefreshRecord(QStringLiteral("ID"), QStringLiteral("ID")), core::Error);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("DIGITADO"));
}

} // namespace
