/*
 * Checks the database layer through its public interface on the backend the test support opens,
 * SQLite or PostgreSQL, with one set of expectations for both. The fixture supplies a fresh
 * database to each of its tests, which write with execute, read back with query, scalar or
 * forEachRow, and branch on backend() only where the two engines differ. Further sessions are
 * opened from the same settings when a test needs to see committed data or to draw sequence values
 * concurrently. Three suites do without the fixture: they check the translation of error texts,
 * the errors for bad settings, and the permissions of SQLite files.
 */
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "standins/DemoData.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <optional>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>

using namespace korva;
using namespace korva::db;

namespace {

// GoogleTest builds a new fixture object and runs SetUp for each TEST_F. The tests count on tables
// that start empty: they insert fixed keys such as 1, 7 or 10 and expect absolute counts such as 0
// or 3.
class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The assignment to db comes first, because c is taken from the connection that db holds.
        db = test::freshDatabase();
        c = db.connection.get();
    }
    // Holds the connection for the length of the test, and also the settings from which some tests
    // open further sessions to the same database.
    test::FreshDatabase db;
    // Borrowed from db.connection: never deleted here, and valid only while db keeps that
    // connection.
    Connection *c = nullptr;
};

TEST_F(ConnectionTest, RepeatedParameterNameTakesOneValue)
{
    // Parameter names match without regard to case, so :A and :a both take the 20 bound as A: 20 +
    // 1 = 21 and 20 * 2 = 40. Two entries in Params serve three places in the statement.
    const ResultSet r = c->query(QStringLiteral("SELECT :A + 1 X, :a * 2 Y, :B Z FROM DUAL"), Params{{QStringLiteral("A"), 20}, {QStringLiteral("B"), QStringLiteral("ok")}});
    // ASSERT rather than EXPECT, since the lines below read row 0 and must not run without it.
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, QStringLiteral("X")).toInt(), 21);
    EXPECT_EQ(r.value(0, QStringLiteral("Y")).toInt(), 40);
    EXPECT_EQ(r.value(0, QStringLiteral("Z")).toString(), QStringLiteral("ok"));
}

// A document's text of many items (hundreds of kilobytes) is stored whole and read back as written; on
// PostgreSQL the session has the server compress it with its fast method (lz4), the default method costing
// the server milliseconds per document.
TEST_F(ConnectionTest, ALargeTextIsStoredWholeAndOnPostgresCompressedByTheFastMethod)
{
    QString texto;
    // Each line has 14 fixed characters plus the digits of i, so the text comes to 280000 + 88894
    // = 368894 characters, well above the 200000 checked next.
    for (int i = 1; i <= 20000; ++i)
        texto += QStringLiteral("vProd_I11=%1.00\n").arg(i);
    ASSERT_GT(texto.size(), 200000);
    c->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, ARQUIVO_TX2) VALUES (7, 1, :T)"),
               Params{{QStringLiteral("T"), texto}});
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7")).toString(), texto);
    // On SQLite the test ends here, with the round trip checked; compression is a matter for
    // PostgreSQL alone.
    if (c->backend() != Backend::PostgreSQL)
        return;
    // enumvals lists the values a server accepts for the setting, and lz4 is among them only if
    // the server was built with it. The count is therefore 1 or 0.
    const bool servidorTemLz4 =
        c->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_settings WHERE name = 'default_toast_compression' AND 'lz4' = ANY(enumvals)")).toInt() == 1;
    if (!servidorTemLz4)
        GTEST_SKIP() << "servidor sem compressão lz4";
    // pg_column_compression names the method used for the stored value and gives NULL for one
    // stored uncompressed, so this also fails if the text was not compressed at all.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT pg_column_compression(ARQUIVO_TX2) FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7")).toString(),
              QStringLiteral("lz4"));
}

TEST_F(ConnectionTest, OraclePaddingOnBothBackends)
{
    // The padding character defaults to a blank, and a text longer than the width is cut from the
    // right even by LPAD: 'abcdef' to width 3 gives 'abc', while '42' to width 5 gets three zeros
    // in front.
    const ResultSet r = c->query(QStringLiteral("SELECT LPAD('42', 5, '0') A, RPAD('ab', 4) B, LPAD('abcdef', 3) C, RPAD(' ', 3) D FROM DUAL"));
    EXPECT_EQ(r.value(0, QStringLiteral("A")).toString(), QStringLiteral("00042"));
    EXPECT_EQ(r.value(0, QStringLiteral("B")).toString(), QStringLiteral("ab  "));
    EXPECT_EQ(r.value(0, QStringLiteral("C")).toString(), QStringLiteral("abc"));
    EXPECT_EQ(r.value(0, QStringLiteral("D")).toString(), QStringLiteral("   "));
}

TEST_F(ConnectionTest, EmptyTextIsStoredAsNull)
{
    // FORM gets a null QString and ACTION an empty one. Both must arrive as NULL, as in Oracle,
    // where an empty text is NULL.
    c->execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO, FORM, ACTION) VALUES (:U, :F, :A)"),
               Params{{QStringLiteral("U"), QStringLiteral("X")}, {QStringLiteral("F"), QString()}, {QStringLiteral("A"), QStringLiteral("")}});
    // Both conditions must hold for the same row, so a count of 1 proves the rule for the two
    // kinds of empty text at once.
    const ResultSet r = c->query(QStringLiteral("SELECT COUNT(*) N FROM KORVA.LOG_KORVA WHERE FORM IS NULL AND ACTION IS NULL"));
    EXPECT_EQ(r.value(0, 0).toInt(), 1);
}

TEST_F(ConnectionTest, ColumnNamesComeInUpperCase)
{
    // Quoted aliases that no unquoted name could spell keep their spelling, and can be named again.
    // A quoted alias any unquoted name could spell but for its case ("Fantasia") keeps it too: it is a
    // caption of a look-up's grid.
    const ResultSet r = c->query(QStringLiteral("select dummy, dummy as Outro_Nome, dummy \"Descrição\", dummy \"VALOR_X\", dummy \"Fantasia\", "
                                                "dummy Fantasia2 from dual order by \"Descrição\", \"VALOR_X\""));
    // Guards the indexes 0 to 5 used on columns() below.
    ASSERT_EQ(r.columnCount(), 6);
    EXPECT_EQ(r.columns()[0].name, QStringLiteral("DUMMY"));
    EXPECT_EQ(r.columns()[1].name, QStringLiteral("OUTRO_NOME"));
    EXPECT_EQ(r.columns()[2].name, QStringLiteral("Descrição"));
    EXPECT_EQ(r.columns()[3].name, QStringLiteral("VALOR_X"));
    EXPECT_EQ(r.columns()[4].name, QStringLiteral("Fantasia"));
    EXPECT_EQ(r.columns()[5].name, QStringLiteral("FANTASIA2"));
    EXPECT_EQ(r.value(0, QStringLiteral("Fantasia")).toString(), QStringLiteral("X"));
    // The column is called OUTRO_NOME, so the name given to value() need not match its case.
    EXPECT_EQ(r.value(0, QStringLiteral("outro_nome")).toString(), QStringLiteral("X"));
    EXPECT_EQ(r.value(0, QStringLiteral("Descrição")).toString(), QStringLiteral("X"));
}

TEST_F(ConnectionTest, QuotedNamesAreNamesOnBothBackends)
{
    // "DUMMY" is the column; a mistyped quoted name is an error, never a text constant.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT \"DUMMY\" FROM DUAL")).toString(), QStringLiteral("X"));
    // SQLite by default takes a double-quoted name it cannot resolve for a text constant. Without
    // the layer's stricter handling this query would return the text DUMMI instead of failing.
    EXPECT_THROW(c->query(QStringLiteral("SELECT \"DUMMI\" FROM DUAL")), DatabaseError);
    // The same rule in a condition: read as a constant, "X" would equal the value in DUMMY and the
    // query would quietly return the row.
    EXPECT_THROW(c->query(QStringLiteral("SELECT * FROM DUAL WHERE DUMMY = \"X\"")), DatabaseError);
}

// Dates come back as local date-times equal to those written, also when many rows share a day (values
// handed out again) and when they differ by a second (the columns keep whole seconds on both backends);
// a text that only looks like a date, in an expression column, stays a text.
TEST_F(ConnectionTest, DatesReadBackAsTheLocalDateTimesWritten)
{
    // The first two entries are equal, the third is one second later and the fourth is the last
    // second of the same day; the fifth falls on a leap day.
    const QDateTime written[] = {
        QDateTime(QDate(2026, 1, 5), QTime(0, 0)),          QDateTime(QDate(2026, 1, 5), QTime(0, 0)),
        QDateTime(QDate(2026, 1, 5), QTime(0, 0, 1)),       QDateTime(QDate(2026, 1, 5), QTime(23, 59, 59)),
        QDateTime(QDate(2024, 2, 29), QTime(12, 30, 7)), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)),
    };
    // Incremented inside the parameters below, so the ids run from 1 to 6 and ORDER BY
    // ID_NOTIFICACAO returns the rows in the order of written.
    int i = 0;
    for (const QDateTime &when : written)
        c->execute(QStringLiteral("INSERT INTO KORVA.NOTIFICACAO (ID_NOTIFICACAO, DATA_CRIACAO) VALUES (:I, :D)"),
                   Params{{QStringLiteral("I"), ++i}, {QStringLiteral("D"), when}});
    const ResultSet r = c->query(QStringLiteral("SELECT DATA_CRIACAO FROM KORVA.NOTIFICACAO ORDER BY ID_NOTIFICACAO"));
    ASSERT_EQ(r.rowCount(), 6);
    for (int row = 0; row < 6; ++row) {
        const QVariant v = r.value(row, 0);
        ASSERT_EQ(v.typeId(), QMetaType::QDateTime) << row;
        // QDateTime compares instants, so a value in UTC could be equal to a local one. The next
        // two checks therefore look at the time specification and the clock time separately.
        EXPECT_EQ(v.toDateTime(), written[row]) << row;
        EXPECT_EQ(v.toDateTime().timeSpec(), Qt::LocalTime) << row;
        EXPECT_EQ(v.toDateTime().time(), written[row].time()) << row;
    }
    // A has a T between date and time, and B has a month 13, so neither is a date in the layer's
    // format and both stay texts. C has exactly that format.
    const ResultSet t = c->query(QStringLiteral("SELECT '2026-01-05T10:00:00' A, '2026-13-05' B, '2026-01-05 10:00:00' C FROM DUAL"));
    EXPECT_EQ(t.value(0, 0).typeId(), QMetaType::QString);
    EXPECT_EQ(t.value(0, 1).typeId(), QMetaType::QString);
    if (c->backend() == Backend::SQLite) { // SQLite gives dates of expressions as text in the layer's format
        EXPECT_EQ(t.value(0, 2).toDateTime(), QDateTime(QDate(2026, 1, 5), QTime(10, 0)));
    }
}

TEST_F(ConnectionTest, TypedValuesRoundTrip)
{
    const QDateTime when(QDate(2026, 3, 31), QTime(23, 59, 58));
    // The length is given because the first byte is zero: taken as a C string, the literal would
    // end there and the array would be empty. The quote and the backslash are bytes that careless
    // quoting would spoil.
    const QByteArray blob("\x00\x01\xff'\\", 5);
    // The subject mixes accented letters, an apostrophe and a backslash, which must all come back
    // unchanged.
    c->execute(QStringLiteral("INSERT INTO KORVA.NOTIFICACAO (ID_NOTIFICACAO, DATA_CRIACAO, ASSUNTO, ENVIADO) VALUES (1, :D, :S, :N)"),
               Params{{QStringLiteral("D"), when}, {QStringLiteral("S"), QStringLiteral("Ação d'água \\ ção")}, {QStringLiteral("N"), 7}});
    c->execute(QStringLiteral("INSERT INTO KORVA.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO) VALUES (1, 1, :B)"),
               Params{{QStringLiteral("B"), blob}});
    c->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL) VALUES (1, :V)"),
               Params{{QStringLiteral("V"), 1234.56}});
    // The date serves as a search condition too, so a bound date-time must compare equal to the
    // stored one, not merely read back alike.
    const ResultSet n = c->query(QStringLiteral("SELECT DATA_CRIACAO, ASSUNTO, ENVIADO FROM KORVA.NOTIFICACAO WHERE DATA_CRIACAO = :D"),
                                 Params{{QStringLiteral("D"), when}});
    ASSERT_EQ(n.rowCount(), 1);
    EXPECT_EQ(n.columns()[0].type, ColumnType::DateTime);
    EXPECT_EQ(n.value(0, 0).toDateTime(), when);
    EXPECT_EQ(n.value(0, 1).toString(), QStringLiteral("Ação d'água \\ ção"));
    EXPECT_EQ(n.columns()[2].type, ColumnType::Integer);
    EXPECT_EQ(n.value(0, 2).toLongLong(), 7);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ANEXO FROM KORVA.NOTIFICACAO_ANEXO")).toByteArray(), blob);
    const ResultSet v = c->query(QStringLiteral("SELECT VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA"));
    EXPECT_EQ(v.columns()[0].type, ColumnType::Float);
    // Compares within a few units in the last place, since 1234.56 has no exact binary form.
    EXPECT_DOUBLE_EQ(v.value(0, 0).toDouble(), 1234.56);
}

TEST_F(ConnectionTest, ForwardReadingGivesEachRowOnceWithTheValuesOfAQuery)
{
    const QDateTime d1(QDate(2026, 3, 1), QTime(8, 0)), d2(QDate(2026, 3, 2), QTime(9, 30));
    const QString sql = QStringLiteral("INSERT INTO KORVA.NOTIFICACAO (ID_NOTIFICACAO, DATA_CRIACAO, ASSUNTO, ENVIADO) VALUES (:I, :D, :S, :N)");
    c->execute(sql, Params{{QStringLiteral("I"), 1}, {QStringLiteral("D"), d1}, {QStringLiteral("S"), QStringLiteral("primeira")}, {QStringLiteral("N"), 0}});
    c->execute(sql, Params{{QStringLiteral("I"), 2}, {QStringLiteral("D"), d2}, {QStringLiteral("S"), QString()}, {QStringLiteral("N"), 1}});
    c->execute(sql, Params{{QStringLiteral("I"), 3}, {QStringLiteral("D"), d2}, {QStringLiteral("S"), QStringLiteral("terceira")}, {QStringLiteral("N"), 1}});
    const QString leitura = QStringLiteral("SELECT ID_NOTIFICACAO, DATA_CRIACAO, ASSUNTO, ENVIADO + 10 MAIS FROM KORVA.NOTIFICACAO WHERE ID_NOTIFICACAO >= :DE ORDER BY ID_NOTIFICACAO");
    // Starts the reading at id 2, so of the three rows written above the second and third are
    // expected.
    const Params de{{QStringLiteral("DE"), 2}};

    std::vector<ResultSet::Row> lidas;
    // Copies each row into lidas, so the values can be examined after the reading has ended.
    c->forEachRow(leitura, de, [&](const ResultSet::Row &r) { lidas.push_back(r); });
    ASSERT_EQ(lidas.size(), 2u);
    EXPECT_EQ(lidas[0].at(0).toInt(), 2);
    EXPECT_EQ(lidas[0].at(1).toDateTime(), d2);
    // Row 2 was written with a null QString as its subject, which reads back as null.
    EXPECT_TRUE(lidas[0].at(2).isNull());
    // An expression column: ENVIADO is 1 in row 2, and 1 + 10 = 11.
    EXPECT_EQ(lidas[0].at(3).toInt(), 11);
    EXPECT_EQ(lidas[1].at(0).toInt(), 3);
    EXPECT_EQ(lidas[1].at(2).toString(), QStringLiteral("terceira"));
    // The same values as the cached reading.
    const ResultSet r = c->query(leitura, de);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(lidas[std::size_t(i)], r.row(i)) << i;

    // A reader that stops with an exception leaves the statement usable, in and out of a transaction.
    for (const bool transacao : {false, true}) {
        // The guard is made in both passes. In the first it is committed at once, so the readings
        // run outside a transaction; in the second it stays open and rolls back at the end of the
        // pass, which loses nothing because the pass only reads.
        Transaction t(*c);
        if (!transacao)
            t.commit();
        int vistas = 0;
        // The callback's own exception must reach the caller with its type intact, not turned into
        // a DatabaseError.
        EXPECT_THROW(c->forEachRow(leitura, de, [&](const ResultSet::Row &) { throw std::runtime_error("parou"); }), std::runtime_error);
        // The same statement and parameters again: 2 rows seen means that the reading starts from
        // the first row and does not resume where the exception stopped it.
        c->forEachRow(leitura, de, [&](const ResultSet::Row &) { ++vistas; });
        EXPECT_EQ(vistas, 2) << transacao;
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")).toInt(), 3);
    }

    // Errors: an unknown table, an anonymous block.
    EXPECT_THROW(c->forEachRow(QStringLiteral("SELECT * FROM KORVA.TABELA_QUE_NAO_EXISTE"), {}, [](const ResultSet::Row &) {}), DatabaseError);
    // An anonymous block gives no rows to read, so it is refused with an error instead of passing
    // for an empty result.
    EXPECT_THROW(c->forEachRow(QStringLiteral("BEGIN NULL; END;"), {}, [](const ResultSet::Row &) {}), DatabaseError);
}

// Every row of a result with its own values, from the first to the last, each of its class: the first row, a
// null among texts, an empty result with its columns; a statement that fails on a later row is an error, not
// the rows before it.
TEST_F(ConnectionTest, EveryRowIsReadWithItsOwnValuesAndAFailureOnALaterRowIsAnError)
{
    const QString grava = QStringLiteral("INSERT INTO KORVA.NOTIFICACAO (ID_NOTIFICACAO, ASSUNTO, ENVIADO, MENSAGEM) VALUES (:I, :S, :N, :M)");
    constexpr int kLinhas = 250;
    // Row 2 binds an invalid QVariant, which stores NULL between two texts, so a value carried
    // over from a neighbouring row would show. The message of each row contains a line break and
    // the row's number.
    for (int i = 1; i <= kLinhas; ++i)
        c->execute(grava, Params{{QStringLiteral("I"), i},
                                 {QStringLiteral("S"), i == 2 ? QVariant() : QVariant(QStringLiteral("Aviso nº %1 — ação").arg(i))},
                                 {QStringLiteral("N"), i % 3},
                                 {QStringLiteral("M"), QStringLiteral("linha\n%1").arg(i)}});
    const QString leitura = QStringLiteral("SELECT ID_NOTIFICACAO, ASSUNTO, ENVIADO, MENSAGEM, ID_NOTIFICACAO * 2 DOBRO FROM KORVA.NOTIFICACAO "
                                           "WHERE ID_NOTIFICACAO >= :DE ORDER BY ID_NOTIFICACAO");
    const ResultSet r = c->query(leitura, Params{{QStringLiteral("DE"), 1}});
    ASSERT_EQ(r.rowCount(), kLinhas);
    ASSERT_EQ(r.columnCount(), 5);
    std::vector<ResultSet::Row> lidas;
    c->forEachRow(leitura, Params{{QStringLiteral("DE"), 1}}, [&](const ResultSet::Row &l) { lidas.push_back(l); });
    ASSERT_EQ(lidas.size(), std::size_t(kLinhas));
    // Ids start at 1 and row indexes at 0, hence i - 1 throughout: id 250 is row 249.
    for (int i = 1; i <= kLinhas; ++i) {
        SCOPED_TRACE(i);
        const ResultSet::Row &l = r.row(i - 1);
        EXPECT_EQ(l.at(0).typeId(), QMetaType::LongLong);
        EXPECT_EQ(l.at(0).toInt(), i);
        if (i == 2) {
            // A NULL comes back as an invalid QVariant, not as an empty string.
            EXPECT_FALSE(l.at(1).isValid());
        } else {
            EXPECT_EQ(l.at(1).typeId(), QMetaType::QString);
            EXPECT_EQ(l.at(1).toString(), QStringLiteral("Aviso nº %1 — ação").arg(i));
        }
        EXPECT_EQ(l.at(2).toInt(), i % 3);
        EXPECT_EQ(l.at(3).toString(), QStringLiteral("linha\n%1").arg(i));
        EXPECT_EQ(l.at(4).toInt(), 2 * i);
        // The row-by-row reading must give the same values as query, row for row.
        EXPECT_EQ(lidas[std::size_t(i - 1)], l);
    }
    EXPECT_EQ(r.columns()[0].type, ColumnType::Integer);
    EXPECT_EQ(r.columns()[1].type, ColumnType::String);
    // The column's length is part of the description of the result, with the same value expected
    // on both backends.
    EXPECT_EQ(r.columns()[1].length, 500);

    // 251 lies beyond the last id, so no row matches, yet the five columns must still be
    // described.
    const ResultSet vazio = c->query(leitura, Params{{QStringLiteral("DE"), kLinhas + 1}});
    EXPECT_EQ(vazio.rowCount(), 0);
    ASSERT_EQ(vazio.columnCount(), 5);
    EXPECT_EQ(vazio.columns()[3].name, QStringLiteral("MENSAGEM"));

    // The row-by-row reading tells the columns once, before the first row, and also for no row at all.
    for (const int de : {kLinhas, kLinhas + 1}) {
        SCOPED_TRACE(de);
        QStringList visto;
        // This form takes two callbacks, one for the columns and one for the rows. Both append to
        // visto, so the list records how often each ran and in which order.
        c->forEachRow(
            leitura, Params{{QStringLiteral("DE"), de}},
            [&](const QVector<Column> &colunas) {
                QStringList nomes;
                for (const Column &col : colunas)
                    nomes << col.name;
                visto << nomes.join(QLatin1Char(','));
            },
            [&](const ResultSet::Row &l) { visto << l.at(0).toString(); });
        // For 250 the expected list is the line of names followed by "250"; for 251 it is the line
        // of names alone.
        QStringList esperado{QStringLiteral("ID_NOTIFICACAO,ASSUNTO,ENVIADO,MENSAGEM,DOBRO")};
        if (de == kLinhas)
            esperado << QString::number(kLinhas);
        EXPECT_EQ(visto, esperado);
    }

    // The absolute value of the least 64-bit integer overflows on both backends, on the second row only.
    const QString falha = QStringLiteral("SELECT ABS(V) A FROM (SELECT CAST(1 AS BIGINT) V FROM DUAL UNION ALL "
                                         "SELECT CAST(-9223372036854775808 AS BIGINT) V FROM DUAL) X");
    // The first row gives ABS(1) = 1, but the second would be 9223372036854775808, one more than a
    // signed 64-bit integer can hold. query must throw and not return the one good row.
    EXPECT_THROW(c->query(falha), DatabaseError);
    int vistas = 0;
    EXPECT_THROW(c->forEachRow(falha, {}, [&](const ResultSet::Row &) { ++vistas; }), DatabaseError);
    // Either 0 or 1 is right: the first row may be handed over before the second fails, or the
    // error may come before any row.
    EXPECT_LE(vistas, 1);
    // The statement and the connection serve again.
    EXPECT_EQ(c->query(leitura, Params{{QStringLiteral("DE"), kLinhas}}).rowCount(), 1);
}

TEST_F(ConnectionTest, DatabaseErrorsCarryTheBackendsMessage)
{
    try {
        c->query(QStringLiteral("SELECT * FROM KORVA.TABELA_QUE_NAO_EXISTE"));
        // Reached only if the query did not throw; without it a missing error would pass
        // unnoticed.
        FAIL() << "no error";
    } catch (const DatabaseError &e) {
        // Compared without case because PostgreSQL folds unquoted names to lower case, while the
        // statement spells the table in capitals.
        EXPECT_TRUE(e.message().contains(QStringLiteral("tabela_que_nao_existe"), Qt::CaseInsensitive)) << e.what();
        EXPECT_FALSE(e.sql().isEmpty());
    }
}

// A statement with nothing to run (a text of comments only): PostgreSQL answers it with no message at all;
// the clerk is still told what failed.
TEST_F(ConnectionTest, AStatementWithNothingToRunIsNeverAFailureWithoutText)
{
    try {
        c->execute(QStringLiteral("/* nada */"));
        // Reached only if execute accepted the comment. That is allowed on SQLite; PostgreSQL must
        // go through the catch below.
        EXPECT_EQ(c->backend(), Backend::SQLite) << "o PostgreSQL aceitou um comando vazio";
    } catch (const DatabaseError &e) {
        EXPECT_FALSE(e.message().trimmed().isEmpty());
        if (c->backend() == Backend::PostgreSQL) {
            EXPECT_EQ(e.message(), QStringLiteral("Comando SQL vazio enviado ao PostgreSQL."));
        }
    }
}

// The refusals the clerk may meet, as each backend words them, in Portuguese; the backend's own text is kept.
TEST_F(ConnectionTest, CommonRefusalsOfBothBackendsReachTheClerkInPortuguese)
{
    // Runs a statement and returns its DatabaseError, or nullopt if it succeeded, so that the
    // checks below can look at the error as a value. An exception of another type passes through
    // and fails the test.
    const auto erro = [&](const QString &sql, const Params &p) -> std::optional<DatabaseError> {
        try {
            c->execute(sql, p);
        } catch (const DatabaseError &e) {
            return e;
        }
        return std::nullopt;
    };
    const QString insere = QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES (:C, 'QUILO')");
    // The first KG goes in; the same statement with the same code then breaks the unique key.
    c->execute(insere, Params{{QStringLiteral("C"), QStringLiteral("KG")}});

    const auto duplicado = erro(insere, Params{{QStringLiteral("C"), QStringLiteral("KG")}});
    ASSERT_TRUE(duplicado);
    // Only the beginning is compared, because the part in brackets is the backend's own:
    // PostgreSQL names the constraint, SQLite the table and column.
    EXPECT_TRUE(duplicado->message().startsWith(QStringLiteral("Já existe um registro com o mesmo valor ("))) << duplicado->what();
    EXPECT_NE(duplicado->databaseText(), duplicado->message());

    const auto nulo = erro(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES (NULL, 'X')"), {});
    ASSERT_TRUE(nulo);
    // One text for both backends: PostgreSQL reports the column in lower case, and the message
    // shows it in capitals.
    EXPECT_EQ(nulo->message(), QStringLiteral("O campo CODIGO_UNIDADE_MEDIDA precisa ser preenchido."));

    // PostgreSQL refuses a text longer than its column; SQLite keeps any length.
    const auto longo = erro(insere, Params{{QStringLiteral("C"), QStringLiteral("ABCDEFGH")}});
    // The code has 8 characters against a limit of 6. On SQLite the insert succeeds, so erro
    // returns nullopt.
    if (c->backend() == Backend::PostgreSQL) {
        ASSERT_TRUE(longo);
        EXPECT_EQ(longo->message(), QStringLiteral("O texto é longo demais para o campo (no máximo 6 caracteres)."));
    } else {
        EXPECT_FALSE(longo);
    }
}

TEST(DatabaseMessagesTest, EachBackendsWordingOfACommonRefusalHasItsPortugueseText)
{
    // Pairs a backend's wording with the message expected for it. Some details are carried over:
    // the 40 of varying(40), the name of a broken constraint, the column of a missing value in
    // capitals. DETAIL lines are dropped. No connection is needed, so both wordings are checked
    // whichever backend the tests run on.
    const struct
    {
        const char *backend;
        const char *texto;
    } casos[] = {
        {"ERROR:  value too long for type character varying(40)", "O texto é longo demais para o campo (no máximo 40 caracteres)."},
        {"ERROR:  value too long for type character(2)", "O texto é longo demais para o campo (no máximo 2 caracteres)."},
        {"ERROR:  numeric field overflow\nDETAIL:  A field with precision 15, scale 2 must round to an absolute value less than 10^13.",
         "O número é grande demais para o campo."},
        {"ERROR:  bigint out of range", "O número é grande demais para o campo."},
        {"ERROR:  value \"99999999999\" is out of range for type integer", "O número é grande demais para o campo."},
        {"ERROR:  duplicate key value violates unique constraint \"nota_entrada_pkey\"\nDETAIL:  Key (sequencial_nota_entrada)=(1) already exists.",
         "Já existe um registro com o mesmo valor (nota_entrada_pkey)."},
        {"UNIQUE constraint failed: NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA", "Já existe um registro com o mesmo valor (NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA)."},
        {"ERROR:  null value in column \"codigo_empresa\" of relation \"nota_entrada\" violates not-null constraint", "O campo CODIGO_EMPRESA precisa ser preenchido."},
        {"NOT NULL constraint failed: NOTA_ENTRADA.CODIGO_EMPRESA", "O campo CODIGO_EMPRESA precisa ser preenchido."},
        {"FOREIGN KEY constraint failed", "O registro se refere a outro que não existe, ou outros registros se referem a ele."},
        {"ERROR:  insert or update on table \"item_entrada\" violates foreign key constraint \"fk_item\"",
         "O registro se refere a outro que não existe, ou outros registros se referem a ele."},
        {"database is locked", "O registro está em uso por outra sessão; tente novamente."},
        {"ERROR:  deadlock detected", "O registro está em uso por outra sessão; tente novamente."},
        {"ERROR:  canceling statement due to statement timeout", "A operação no banco de dados passou do tempo limite."},
        {"ERROR:  invalid input syntax for type numeric: \"abc\"", "Valor inválido para um campo do tipo numeric."},
        // Texts of the module's own routines pass unchanged.
        {"ORA-20001: Nota já fechada", "ORA-20001: Nota já fechada"},
        {"Sequence KORVA_MAT.SQ_X não existe!", "Sequence KORVA_MAT.SQ_X não existe!"},
        // A failure is never shown without text.
        {"", "O banco de dados recusou a operação sem informar o motivo."},
        {" \n", "O banco de dados recusou a operação sem informar o motivo."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.backend);
        EXPECT_EQ(portugueseDatabaseMessage(QString::fromUtf8(c.backend)), QString::fromUtf8(c.texto));
        // Building the error from the raw text must translate it for message() and keep it
        // untouched in databaseText(). For the empty text, databaseText() stays empty although
        // message() does not.
        const DatabaseError e(QString::fromUtf8(c.backend));
        EXPECT_EQ(e.message(), QString::fromUtf8(c.texto));
        EXPECT_EQ(e.databaseText(), QString::fromUtf8(c.backend));
    }
}

TEST_F(ConnectionTest, SequencesGiveIncreasingValuesAndTellAMissingOne)
{
    const qint64 a = c->nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA"));
    // The name in lower case reaches the same sequence, so the value follows the first one
    // directly.
    const qint64 b = c->nextSequenceValue(QStringLiteral("korva_mat.sq_nota_entrada"));
    EXPECT_EQ(b, a + 1);
    // NEXTVAL inside a statement draws from the same counter as nextSequenceValue: if a is 1, b is
    // 2 and this gives 3.
    const qint64 viaSql = c->scalar(QStringLiteral("SELECT KORVA_MAT.SQ_NOTA_ENTRADA.NEXTVAL SEQUENCIAL FROM DUAL")).toLongLong();
    EXPECT_EQ(viaSql, b + 1);
    // CURRVAL repeats the session's last value without advancing the sequence.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT KORVA_MAT.SQ_NOTA_ENTRADA.CURRVAL FROM DUAL")).toLongLong(), viaSql);
    EXPECT_THROW(c->nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NAO_EXISTE")), SequenceNotFound);
    // A text that is no sequence name, with a quote and a further statement in it, must end in the
    // same error as a missing name.
    EXPECT_THROW(c->nextSequenceValue(QStringLiteral("X'); DROP TABLE T; --")), SequenceNotFound);
    EXPECT_FALSE(c->sequenceExists(QStringLiteral("KORVA_MAT.SQ_NAO_EXISTE")));
    EXPECT_TRUE(c->sequenceExists(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA")));
    // A missing sequence inside a transaction leaves the transaction usable.
    c->startTransaction();
    EXPECT_THROW(c->nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NAO_EXISTE")), SequenceNotFound);
    // On PostgreSQL a failed statement makes the server refuse the rest of the transaction, so a
    // successful draw here shows that the missing name did not leave it in that state.
    EXPECT_GT(c->nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA")), viaSql);
    c->commit();
}

TEST_F(ConnectionTest, SequencesAreUniqueUnderConcurrentSessions)
{
    constexpr int perSession = 300;
    // One list per thread: each worker appends only to values[k], so no lock is needed.
    std::vector<qint64> values[2];
    auto worker = [&](int k) {
        // Each thread opens its own session and keeps it to itself; the two meet only in the
        // database.
        auto session = test::openAgain(db.settings);
        for (int i = 0; i < perSession; ++i) {
            // Half of the reads inside short transactions, as the windows do.
            if (i % 2) {
                Transaction tx(*session);
                values[k].push_back(session->nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_ITEM_ENTRADA")));
                tx.commit();
            } else {
                values[k].push_back(session->nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_ITEM_ENTRADA")));
            }
        }
    };
    std::thread t0(worker, 0), t1(worker, 1);
    // Both threads must end before their lists are read, and before values and db, which the
    // worker holds by reference, go out of scope.
    t0.join();
    t1.join();
    QSet<qint64> all;
    for (const auto &v : values)
        for (qint64 x : v)
            all.insert(x);
    // The set drops duplicates, so 2 * 300 = 600 distinct values means that no number was given
    // twice, within a session or between the two.
    EXPECT_EQ(all.size(), 2 * perSession);
}

TEST_F(ConnectionTest, FailedTransactionAcrossSchemasLeavesBothUnchanged)
{
    // The table name is put into the text because SQL accepts parameters for values, not for table
    // names.
    auto count = [&](const char *table) { return c->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(); };
    c->startTransaction();
    c->execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO, ACTION) VALUES ('A', 'X')"));
    c->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA) VALUES (10)"));
    // The key 10 was inserted on the line before, so this one is refused as a duplicate.
    EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA) VALUES (10)")), DatabaseError);
    // A failed statement does not end the transaction; the caller still has to roll it back, as
    // the next line does.
    EXPECT_TRUE(c->inTransaction());
    c->rollback();
    EXPECT_EQ(count("KORVA.LOG_KORVA"), 0);
    EXPECT_EQ(count("KORVA_MAT.NOTA_ENTRADA"), 0);

    // And a committed one is seen whole by another session.
    {
        Transaction tx(*c);
        c->execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO, ACTION) VALUES ('A', 'X')"));
        c->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA) VALUES (10)"));
        tx.commit();
    }
    // A second session sees only what has been committed, so it shows that the rows of both
    // schemas went in together.
    auto other = test::openAgain(db.settings);
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA")).toInt(), 1);
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA")).toInt(), 1);
}

TEST_F(ConnectionTest, TransactionGuardRollsBackWhenLeftWithoutCommit)
{
    {
        Transaction tx(*c);
        EXPECT_TRUE(tx.ownsTransaction());
        c->execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO) VALUES ('A')"));
    }
    // The guard's destructor rolled the insert back, because the block ended without a commit.
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA")).toInt(), 0);
    // A guard inside an open transaction leaves it to its owner.
    c->startTransaction();
    {
        Transaction inner(*c);
        EXPECT_FALSE(inner.ownsTransaction());
        // The inner guard does not own the transaction, so its commit must not end it; the check
        // after the block finds it still open.
        inner.commit();
    }
    EXPECT_TRUE(c->inTransaction());
    c->rollback();
    // Transactions do not nest: the second start throws. The first remains open, which is why a
    // rollback follows.
    EXPECT_THROW({ c->startTransaction(); c->startTransaction(); }, DatabaseError);
    c->rollback();
}

TEST_F(ConnectionTest, ServerClockAndSessionUser)
{
    const QDateTime server = c->serverDateTime();
    // Allows two minutes either way, because the server's clock may differ from this machine's.
    EXPECT_LT(qAbs(server.secsTo(QDateTime::currentDateTime())), 120);
    const QDateTime fixed(QDate(2025, 1, 2), QTime(3, 4, 5));
    // The override must govern both serverDateTime() and SYSDATE within a statement, so that code
    // and SQL agree on the time.
    c->session().setServerClockOverride(fixed);
    EXPECT_EQ(c->serverDateTime(), fixed);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT SYSDATE FROM DUAL")).toDateTime(), fixed);
    c->session().setServerClockOverride(std::nullopt);
    EXPECT_FALSE(c->user().isEmpty());
    // The name comes in capitals whatever user the test database was opened with, and USER in a
    // statement gives the same spelling.
    EXPECT_EQ(c->user(), c->user().toUpper());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT USER FROM DUAL")).toString(), c->user());
}

TEST_F(ConnectionTest, LoginChecksThePassword)
{
    standins::createDatabaseUser(*c, QStringLiteral("compras_teste"), QStringLiteral("Senha.Com.Maiusculas1"));
    // Keeps the target of the test database and replaces only the user and password.
    ConnectionSettings s = db.settings;
    s.user = QStringLiteral("compras_teste");
    s.password = QStringLiteral("Senha.Com.Maiusculas1");
    auto ok = Connection::open(s);
    EXPECT_EQ(ok->user(), QStringLiteral("COMPRAS_TESTE"));
    EXPECT_GT(ok->userId(), 0);
    // Differs from the right password only in its capitals: the password is compared with regard
    // to case, while the user's name, given in lower case, was accepted and shown in capitals.
    s.password = QStringLiteral("senha.com.maiusculas1");
    EXPECT_THROW(Connection::open(s), ConnectionError);
}

TEST(ConnectionSettingsTest, WrongSettingsGiveAClearError)
{
    struct Case
    {
        const char *name;
        QString target;
        const char *mentions;
    };
    QTemporaryDir dir;
    QFile notADb(dir.filePath(QStringLiteral("texto.db")));
    ASSERT_TRUE(notADb.open(QIODevice::WriteOnly));
    // The file needs some content, since SQLite takes an empty file for a new database.
    notADb.write("isto não é um banco de dados, apenas texto comum para o teste............................");
    // Closing writes out the buffered text before the file is opened as a database.
    notADb.close();
    // Each case gives a target and a word its error message must contain. A path leads to SQLite
    // and a list of key=value pairs to PostgreSQL, where connect_timeout=2 limits the wait if
    // nothing answers on the port.
    const Case cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("nao/existe/korva.db")), "Pasta"},
        {"not a database", notADb.fileName(), "texto.db"},
        {"empty", QString(), "Nenhum"},
        {"unreachable postgres", QStringLiteral("host=127.0.0.1 port=1 dbname=x user=ninguem connect_timeout=2"), "PostgreSQL"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        try {
            Connection::open(ConnectionSettings{k.target, {}, QStringLiteral("segredo123")});
            // Records the failure and goes on, so the remaining cases are still tried.
            ADD_FAILURE() << "opened";
        } catch (const ConnectionError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(k.mentions))) << e.what();
            // The password is passed in every case and must not appear in a message that may be
            // shown or logged.
            EXPECT_FALSE(e.message().contains(QStringLiteral("segredo123")));
        }
    }
}

// A SQLite database the layer creates holds the plant's passwords: the main file and each schema's file beside
// it are their user's alone (0600), whatever the process's file mask; the journal written by a transaction
// takes its file's permissions. A file that exists keeps its own.
TEST(ConnectionFilesTest, ANewSqliteDatabaseIsReadableByItsUserAlone)
{
    QTemporaryDir dir;
    const QString alvo = dir.filePath(QStringLiteral("novo.db"));
    // With a mask of 022 a file created in the ordinary way would be 0644, readable by everyone,
    // so a result of 0600 can come only from the layer.
    const mode_t antes = ::umask(022);
    {
        // The connection closes with this block, before the files are listed; a journal left
        // beside the database would match novo.db* too and raise the count.
        auto c = Connection::open(ConnectionSettings{alvo, {}, {}});
        c->execute(QStringLiteral("CREATE TABLE KORVA_MAT.ARQUIVO_TESTE (ID INTEGER)"));
        c->execute(QStringLiteral("INSERT INTO KORVA_MAT.ARQUIVO_TESTE (ID) VALUES (1)"));
    }
    // An empty file made beforehand and also readable by its group, to show that opening it as a
    // database leaves its permissions alone.
    QFile existente(dir.filePath(QStringLiteral("existente.db")));
    ASSERT_TRUE(existente.open(QIODevice::WriteOnly));
    existente.close();
    existente.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    Connection::open(ConnectionSettings{existente.fileName(), {}, {}});
    ::umask(antes);
    const QStringList arquivos = QDir(dir.path()).entryList({QStringLiteral("novo.db*")}, QDir::Files);
    EXPECT_EQ(arquivos.size(), 11) << arquivos.join(QLatin1Char(' ')).toStdString(); // the main file and ten schemas
    for (const QString &a : arquivos) {
        SCOPED_TRACE(a.toStdString());
        // Besides the owner's bits, Qt reports User bits for whoever runs the process. They are
        // masked out so that only owner, group and others are compared, and any bit for group or
        // others fails the check.
        EXPECT_EQ(QFileInfo(dir.filePath(a)).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    EXPECT_TRUE(QFileInfo(existente.fileName()).permissions().testFlag(QFileDevice::ReadGroup));
}

} // namespace
