// Values reach the database as bound parameters on both backends: a text that looks like SQL is stored as
// that text, the server keeps each statement prepared once and gets the values apart from it, and values
// keep the types a literal of them would have.

#include "platform/db/Connection.h"
#include "tests/platform/db/DbFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace korva;
using namespace korva::db;

namespace {

class BoundParameters : public test::FreshConnectionTest
{
};

// Texts that would change a statement if they were written into it.
const QStringList &hostileTexts()
{
    static const QStringList texts = {
        QStringLiteral("x'); DROP TABLE KORVA.LOG_KORVA; --"),
        QStringLiteral("a'; DELETE FROM KORVA.LOG_KORVA; SELECT '1"),
        QStringLiteral("' OR '1'='1"),
        QStringLiteral("$1 $2 ? :USUARIO"),
        QStringLiteral("\\x41 \\' E'\\n'"),
        QStringLiteral("fim; COMMIT; INSERT INTO KORVA.LOG_KORVA (USUARIO) VALUES ('INTRUSO')"),
        QStringLiteral("aspas \"DUPLAS\" e /* comentário */ -- linha"),
    };
    return texts;
}

TEST_F(BoundParameters, TextsThatLookLikeSqlAreStoredAsText)
{
    c->execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO, OBSERVACAO) VALUES ('PRIMEIRO', 'linha que fica')"));
    for (const QString &text : hostileTexts()) {
        SCOPED_TRACE(text.toStdString());
        c->execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO, OBSERVACAO) VALUES (:USUARIO, :OBS)"),
                   Params{{QStringLiteral("USUARIO"), QStringLiteral("H")}, {QStringLiteral("OBS"), text}});
        // Read back through a parameter too: the text is compared, never run.
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA WHERE OBSERVACAO = :OBS"), Params{{QStringLiteral("OBS"), text}}).toInt(), 1);
    }
    // Nothing was dropped, deleted or added besides the rows written.
    EXPECT_EQ(logRows(), 1 + int(hostileTexts().size()));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA WHERE USUARIO = 'INTRUSO'")).toInt(), 0);
    const ResultSet r = c->query(QStringLiteral("SELECT OBSERVACAO FROM KORVA.LOG_KORVA WHERE USUARIO = 'H'"));
    QStringList stored;
    for (int i = 0; i < r.rowCount(); ++i)
        stored << r.value(i, 0).toString();
    stored.sort();
    QStringList expected = hostileTexts();
    expected.sort();
    EXPECT_EQ(stored, expected);
}

TEST_F(BoundParameters, ValuesKeepTheTypeALiteralOfThemWouldHave)
{
    struct Case
    {
        const char *name;
        const char *sql;
        QVariant value;
        QVariant expected;
    };
    const QByteArray bytes("\x00\x01\xff'\\", 5);
    const QDateTime when(QDate(2026, 3, 10), QTime(14, 5, 9));
    const std::vector<Case> cases = {
        {"integer arithmetic", "SELECT :V + 1 FROM DUAL", 41, 42},
        {"beyond 32 bits", "SELECT :V + 1 FROM DUAL", qlonglong(5000000000LL), qlonglong(5000000001LL)},
        {"decimal arithmetic", "SELECT :V * 2 FROM DUAL", 1.25, 2.5},
        {"text concatenated", "SELECT :V || '!' FROM DUAL", QStringLiteral("ok"), QStringLiteral("ok!")},
        {"null tested alone", "SELECT CASE WHEN :V IS NULL THEN 1 ELSE 0 END FROM DUAL", QVariant(), 1},
        {"text tested alone", "SELECT CASE WHEN :V IS NULL THEN 1 ELSE 0 END FROM DUAL", QStringLiteral("x"), 0},
        {"boolean as a number", "SELECT :V + 0 FROM DUAL", true, 1},
        {"date and time", "SELECT :V FROM DUAL", when, when},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QVariant v = c->scalar(QString::fromLatin1(k.sql), Params{{QStringLiteral("V"), k.value}});
        if (k.expected.typeId() == QMetaType::QDateTime)
            EXPECT_EQ(v.toDateTime(), k.expected.toDateTime());
        else if (k.expected.typeId() == QMetaType::QString)
            EXPECT_EQ(v.toString(), k.expected.toString());
        else
            EXPECT_DOUBLE_EQ(v.toDouble(), k.expected.toDouble());
    }
    // Bytes with a NUL, a quote and a backslash come back whole.
    c->execute(c->backend() == Backend::PostgreSQL ? QStringLiteral("CREATE TABLE KORVA.BYTES_TESTE (B BYTEA)")
                                                   : QStringLiteral("CREATE TABLE KORVA.BYTES_TESTE (B BLOB)"));
    c->execute(QStringLiteral("INSERT INTO KORVA.BYTES_TESTE (B) VALUES (:B)"), Params{{QStringLiteral("B"), bytes}});
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT B FROM KORVA.BYTES_TESTE")).toByteArray(), bytes);
    // PostgreSQL keeps no NUL in a text: a clear message, nothing written.
    if (c->backend() == Backend::PostgreSQL) {
        EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (OBSERVACAO) VALUES (:O)"),
                            Params{{QStringLiteral("O"), QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))}}),
                 DatabaseError);
    }
}

TEST_F(BoundParameters, DecimalsComeBackAsTheExactNumberTheyWere)
{
    // Each number with the text PostgreSQL keeps of it in a NUMERIC column: as many digits as tell the
    // number apart, neither a digit more nor one less, in the small, the large and the exponent forms.
    const struct
    {
        double value;
        const char *stored;
    } cases[] = {
        {0.1, "0.1"},
        {12345.678, "12345.678"},
        {123456789012.5, "123456789012.5"},
        {0.00001, "0.00001"},
        {0.000025, "0.000025"},
        {100000, "100000"},
        {50000, "50000"},
        {-3, "-3"},
        {0.0, "0"},
        {-0.0, "0"},
        {999999999999999.9, "999999999999999.9"},
        {1e15, "1000000000000000"},
        {1e17, "100000000000000000"},
        {0.30000000000000004, "0.30000000000000004"},
    };
    c->execute(QStringLiteral("CREATE TABLE KORVA.DECIMAIS_TESTE (I INTEGER, V NUMERIC(38,20))"));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        c->execute(QStringLiteral("INSERT INTO KORVA.DECIMAIS_TESTE (I, V) VALUES (:I, :V)"), Params{{QStringLiteral("I"), int(i)}, {QStringLiteral("V"), cases[i].value}});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].stored);
        const Params chave{{QStringLiteral("I"), int(i)}};
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT V FROM KORVA.DECIMAIS_TESTE WHERE I = :I"), chave).toDouble(), cases[i].value == 0 ? 0.0 : cases[i].value);
        if (c->backend() == Backend::PostgreSQL) {
            EXPECT_EQ(c->scalar(QStringLiteral("SELECT CAST(TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM CAST(V AS VARCHAR))) AS VARCHAR) FROM KORVA.DECIMAIS_TESTE WHERE I = :I"),
                                chave)
                          .toString(),
                      QString::fromLatin1(cases[i].stored));
        }
    }
}

TEST_F(BoundParameters, AStatementKeptByTheServerFollowsATableThatChanged)
{
    c->execute(QStringLiteral("CREATE TABLE KORVA.MUDA_TESTE (A INTEGER)"));
    c->execute(QStringLiteral("INSERT INTO KORVA.MUDA_TESTE (A) VALUES (:A)"), Params{{QStringLiteral("A"), 1}});
    const QString all = QStringLiteral("SELECT * FROM KORVA.MUDA_TESTE WHERE A = :A");
    EXPECT_EQ(c->query(all, Params{{QStringLiteral("A"), 1}}).columnCount(), 1);
    c->execute(QStringLiteral("ALTER TABLE KORVA.MUDA_TESTE ADD COLUMN B VARCHAR(10)"));
    // Outside and inside a transaction.
    EXPECT_EQ(c->query(all, Params{{QStringLiteral("A"), 1}}).columnCount(), 2);
    c->execute(QStringLiteral("ALTER TABLE KORVA.MUDA_TESTE ADD COLUMN C VARCHAR(10)"));
    Transaction t(*c);
    EXPECT_EQ(c->query(all, Params{{QStringLiteral("A"), 1}}).columnCount(), 3);
    c->execute(QStringLiteral("INSERT INTO KORVA.MUDA_TESTE (A) VALUES (:A)"), Params{{QStringLiteral("A"), 2}});
    t.commit();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.MUDA_TESTE")).toInt(), 2);
}

TEST_F(BoundParameters, AFailedStatementInATransactionUndoesOnlyItself)
{
    Transaction t(*c);
    c->execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO) VALUES (:U)"), Params{{QStringLiteral("U"), QStringLiteral("A")}});
    // Twice, so that the second failure finds the statement the first one prepared.
    for (int i = 0; i < 2; ++i)
        EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO KORVA.PARAMETERS (NAME, VALUE) VALUES (:K, :V)"),
                                Params{{QStringLiteral("K"), QVariant()}, {QStringLiteral("V"), QStringLiteral("x")}}),
                     DatabaseError);
    c->execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO) VALUES (:U)"), Params{{QStringLiteral("U"), QStringLiteral("B")}});
    t.commit();
    EXPECT_EQ(logRows(), 2);
}

// PostgreSQL: what reaches the server. Its own views tell which statements the session keeps prepared
// (with their parameter types) and the text of the session's last statement.
class ServerSideParameters : public BoundParameters
{
protected:
    void SetUp() override
    {
        if (test::testBackend() != Backend::PostgreSQL)
            GTEST_SKIP() << "the server's view of a statement exists on PostgreSQL only";
        BoundParameters::SetUp();
    }
};

TEST_F(ServerSideParameters, EveryValueGoesApartFromTheStatementPreparedOnce)
{
    const QString insert = QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO, DATA, OBSERVACAO) VALUES (:USUARIO, :DATA, :OBS)");
    for (const QString &text : hostileTexts())
        c->execute(insert, Params{{QStringLiteral("USUARIO"), QStringLiteral("MARCADOR_USUARIO")},
                                  {QStringLiteral("DATA"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))},
                                  {QStringLiteral("OBS"), text}});
    c->execute(QStringLiteral("UPDATE KORVA.LOG_KORVA SET FORM = :F WHERE USUARIO = :U"),
               Params{{QStringLiteral("F"), QStringLiteral("MARCADOR_FORM")}, {QStringLiteral("U"), QStringLiteral("MARCADOR_USUARIO")}});

    // Another session sees the text of this session's last statement: placeholders, no value.
    std::unique_ptr<Connection> other = test::openAgain(db.settings);
    const qint64 pid = c->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    c->execute(QStringLiteral("UPDATE KORVA.LOG_KORVA SET ACTION = :A WHERE USUARIO = :U"),
               Params{{QStringLiteral("A"), QStringLiteral("MARCADOR_ACAO")}, {QStringLiteral("U"), QStringLiteral("MARCADOR_USUARIO")}});
    const QString last = other->scalar(QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid = :P"), Params{{QStringLiteral("P"), pid}}).toString();
    EXPECT_TRUE(last.contains(QLatin1String("$1")) && last.contains(QLatin1String("$2"))) << last.toStdString();
    EXPECT_FALSE(last.contains(QLatin1String("MARCADOR"))) << last.toStdString();

    // The session's prepared statements: the insert once for all its runs, typed, and no statement the
    // session keeps holds any of the values written.
    const ResultSet kept = c->query(QStringLiteral("SELECT statement, CAST(parameter_types AS VARCHAR) FROM pg_prepared_statements"));
    ASSERT_GT(kept.rowCount(), 0);
    int inserts = 0;
    for (int i = 0; i < kept.rowCount(); ++i) {
        const QString statement = kept.value(i, 0).toString();
        SCOPED_TRACE(statement.toStdString());
        EXPECT_FALSE(statement.contains(QLatin1String("MARCADOR")));
        for (const QString &text : hostileTexts())
            EXPECT_FALSE(statement.contains(text));
        if (statement.startsWith(QLatin1String("INSERT INTO KORVA.LOG_KORVA (USUARIO, DATA, OBSERVACAO)"))) {
            ++inserts;
            EXPECT_TRUE(statement.contains(QLatin1String("VALUES ($1, $2, $3)")));
            EXPECT_EQ(kept.value(i, 1).toString(), QStringLiteral("{\"character varying\",\"timestamp without time zone\",\"character varying\"}"));
        }
    }
    EXPECT_EQ(inserts, 1);
}

TEST_F(ServerSideParameters, AWholeDecimalIsBoundAsTheIntegerALiteralOfItWouldBe)
{
    // The type the server would give each value written in: integer within 32 bits, bigint within 64,
    // numeric with a fraction, an exponent or beyond 64 bits.
    struct Case
    {
        double value;
        const char *type;
    };
    const Case cases[] = {
        {0.0, "integer"},
        {42.0, "integer"},
        {2147483647.0, "integer"},
        {-2147483648.0, "integer"},
        {2147483648.0, "bigint"},
        {-2147483649.0, "bigint"},
        {123456789012345.0, "bigint"},
        {1.5, "numeric"},
        {1e15, "numeric"},
        {1e20, "numeric"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.value);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT CAST(pg_typeof(:V) AS VARCHAR) FROM DUAL"), Params{{QStringLiteral("V"), k.value}}).toString(),
                  QString::fromLatin1(k.type));
    }
}

TEST_F(ServerSideParameters, ATextOfSeveralStatementsIsRefusedWhole)
{
    c->execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO) VALUES ('FICA')"));
    // One statement per call: a second one is never run, with or without parameters.
    EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO) VALUES ('A'); DELETE FROM KORVA.LOG_KORVA")), DatabaseError);
    EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO) VALUES (:U); DELETE FROM KORVA.LOG_KORVA"),
                            Params{{QStringLiteral("U"), QStringLiteral("B")}}),
                 DatabaseError);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA")).toInt(), 1);
}

// A read planned with its values is not kept prepared by the session (each run is planned for the values it
// has, as its literal text would be) and still gets its values apart from the text; the guard's end gives the
// next runs of the same text back to the statement kept prepared, also when guards nest.
TEST_F(ServerSideParameters, AReadPlannedWithItsValuesIsNotKeptPrepared)
{
    const QString leitura = QStringLiteral("SELECT COUNT(*) FROM generate_series(1, 100) AS s(g) WHERE g BETWEEN :DE AND :ATE");
    // (the count's own text, which the session keeps too, does not match its pattern)
    const auto guardadas = [&] {
        return c->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE '%generate_series(1, 1' || '00)%'")).toInt();
    };
    {
        const Connection::PlannedWithValues fora(*c);
        {
            const Connection::PlannedWithValues dentro(*c);
            EXPECT_EQ(c->scalar(leitura, Params{{QStringLiteral("DE"), 10}, {QStringLiteral("ATE"), 19}}).toInt(), 10);
        }
        for (int ate : {1, 100})
            EXPECT_EQ(c->scalar(leitura, Params{{QStringLiteral("DE"), 1}, {QStringLiteral("ATE"), ate}}).toInt(), ate);
        EXPECT_EQ(guardadas(), 0);
    }
    EXPECT_EQ(c->scalar(leitura, Params{{QStringLiteral("DE"), 100}, {QStringLiteral("ATE"), 100}}).toInt(), 1);
    EXPECT_EQ(guardadas(), 1);
}

} // namespace
