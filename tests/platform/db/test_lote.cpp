// Many rows of one insert written without a round trip per row (`Lote`), the rows of an update found by
// their keys (`atualizaEmLote`), and many values of a sequence at once: every row as its single-row
// statement writes it, in order, across the round trips (a thousand rows each on PostgreSQL); a row that
// fails leaves none of the batch written, with the database's own error, and the caller's transaction
// goes on.

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/Lote.h"
#include "tests/platform/db/DbFixture.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <vector>

using namespace korva;
using namespace korva::db;

namespace {

class LoteTest : public test::FreshConnectionTest
{
protected:
    void SetUp() override
    {
        test::FreshConnectionTest::SetUp();
        c->execute(QStringLiteral("CREATE TABLE KORVA.LOTE_TESTE (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60) NOT NULL, "
                                  "VALOR NUMERIC(15,2), REFERENCIA INTEGER, FIXO VARCHAR(10))"));
        c->execute(QStringLiteral("CREATE TABLE KORVA.LOTE_REFERENCIA (ID INTEGER NOT NULL PRIMARY KEY, PESO INTEGER)"));
        c->execute(QStringLiteral("INSERT INTO KORVA.LOTE_REFERENCIA (ID, PESO) VALUES (2, 20)"));
        c->execute(QStringLiteral("INSERT INTO KORVA.LOTE_REFERENCIA (ID, PESO) VALUES (5, 50)"));
    }
    static QString insercao()
    {
        return QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME, VALOR, REFERENCIA, FIXO) "
                              "VALUES (:ID, :NOME, :VALOR, (SELECT MAX(R.PESO) FROM KORVA.LOTE_REFERENCIA R WHERE R.ID = :ID), 'fixo')");
    }
    static Params linha(int id)
    {
        return Params{}
            .set(QStringLiteral("ID"), id, ParamType::Integer)
            .set(QStringLiteral("NOME"), QStringLiteral("n%1").arg(id))
            .set(QStringLiteral("VALOR"), id + 0.25, ParamType::Float);
    }
    int linhas() { return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOTE_TESTE")).toInt(); }
    // The rows `de` to `ate` written through one batch of `comando`.
    int escreve(const QString &comando, int de, int ate)
    {
        Lote lote(*c, comando);
        for (int id = de; id <= ate; ++id)
            lote.adiciona(linha(id));
        return lote.executa();
    }
    // The batch update fails, inside a transaction that goes on, with the error (and statement) the single-row
    // `atualizacao` raises for `falha`, and leaves `intactas` rows as the fixture wrote them ('antes', 5, REFERENCIA 7 or 8).
    void esperaErroDaLinha(const QString &atualizacao, const Params &falha, const QStringList &chaves, const QStringList &colunas,
                           const std::vector<Params> &mudancas, int intactas)
    {
        QString esperado, comandoDoErro;
        c->startTransaction();
        try {
            c->execute(atualizacao, falha);
            ADD_FAILURE() << "the null name was accepted";
        } catch (const DatabaseError &e) {
            esperado = e.databaseText();
            comandoDoErro = e.sql();
        }
        c->rollback();
        c->startTransaction();
        try {
            atualizaEmLote(*c, QStringLiteral("KORVA.LOTE_TESTE"), chaves, colunas, mudancas);
            ADD_FAILURE() << "the batch did not fail";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.databaseText(), esperado);
            EXPECT_EQ(e.sql(), comandoDoErro);
        }
        // Nothing of the batch, and the transaction goes on.
        EXPECT_TRUE(c->inTransaction());
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOTE_TESTE WHERE NOME = 'antes' AND VALOR = 5 AND REFERENCIA IN (7, 8)")).toInt(), intactas);
        c->rollback();
    }
};

TEST_F(LoteTest, EveryRowIsWrittenWithItsOwnValuesAcrossTheStatementsBoundaries)
{
    // One row (the single-row statement itself), a few, one round trip full and one row more.
    for (const int quantos : {1, 3, 1000, 1001}) {
        SCOPED_TRACE(quantos);
        c->execute(QStringLiteral("DELETE FROM KORVA.LOTE_TESTE"));
        Lote lote(*c, insercao());
        for (int id = 1; id <= quantos; ++id)
            lote.adiciona(linha(id));
        EXPECT_EQ(lote.linhas(), quantos);
        EXPECT_EQ(lote.executa(), quantos);
        EXPECT_EQ(lote.linhas(), 0);
        const ResultSet r = c->query(QStringLiteral("SELECT ID, NOME, VALOR, REFERENCIA, FIXO FROM KORVA.LOTE_TESTE ORDER BY ID"));
        ASSERT_EQ(r.rowCount(), quantos);
        for (int i = 0; i < quantos; ++i) {
            const int id = i + 1;
            ASSERT_EQ(r.value(i, 0).toInt(), id);
            EXPECT_EQ(r.value(i, 1).toString(), QStringLiteral("n%1").arg(id));
            // NUMERIC(15,2) keeps 0.25 whole: 1.25, 2.25, ...
            EXPECT_DOUBLE_EQ(r.value(i, 2).toDouble(), id + 0.25);
            // Each row's subquery sees its own :ID: weights only for 2 and 5.
            if (id == 2 || id == 5)
                EXPECT_EQ(r.value(i, 3).toInt(), id * 10);
            else
                EXPECT_TRUE(r.value(i, 3).isNull()) << id;
            EXPECT_EQ(r.value(i, 4).toString(), QStringLiteral("fixo"));
        }
    }
}

// Rows of one batch need not give their names in one order nor in one case: each row's values go to its own
// columns whatever the row before gave at that place.
TEST_F(LoteTest, RowsGivingTheirNamesInOtherOrdersOrCasesKeepTheirOwnValues)
{
    Lote lote(*c, insercao());
    for (int id = 1; id <= 40; ++id) {
        const QString nome = QStringLiteral("n%1").arg(id);
        switch (id % 3) {
        case 0:
            lote.adiciona(linha(id));
            break;
        case 1:
            lote.adiciona(Params{}
                              .add(QStringLiteral("VALOR"), id + 0.25, ParamType::Float)
                              .add(QStringLiteral("ID"), id, ParamType::Integer)
                              .add(QStringLiteral("NOME"), nome));
            break;
        default: // names built at run time, in lower case
            lote.adiciona(Params{}
                              .add(QString::fromLatin1("nome"), nome)
                              .add(QString::fromLatin1("valor"), id + 0.25, ParamType::Float)
                              .add(QString::fromLatin1("id"), id, ParamType::Integer));
        }
    }
    EXPECT_EQ(lote.executa(), 40);
    const ResultSet r = c->query(QStringLiteral("SELECT ID, NOME, VALOR FROM KORVA.LOTE_TESTE ORDER BY ID"));
    ASSERT_EQ(r.rowCount(), 40);
    for (int i = 0; i < 40; ++i) {
        const int id = i + 1;
        ASSERT_EQ(r.value(i, 0).toInt(), id);
        EXPECT_EQ(r.value(i, 1).toString(), QStringLiteral("n%1").arg(id));
        EXPECT_DOUBLE_EQ(r.value(i, 2).toDouble(), id + 0.25);
    }
}

TEST_F(LoteTest, ValuesStayBoundAndTextsThatLookLikeParametersAreNotRenamed)
{
    Lote lote(*c, QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME, FIXO) VALUES (:ID, :NOME, ':ID') -- fim :ID"));
    lote.adiciona(Params{}.set(QStringLiteral("ID"), 1).set(QStringLiteral("NOME"), QStringLiteral("x'); DELETE FROM KORVA.LOTE_REFERENCIA; --")));
    // A parameter the row does not give is written null, as the single-row statement binds it.
    lote.adiciona(Params{}.set(QStringLiteral("id"), 2).set(QStringLiteral("nome"), QStringLiteral(":NOME__0")));
    lote.executa();
    const ResultSet r = c->query(QStringLiteral("SELECT NOME, FIXO FROM KORVA.LOTE_TESTE ORDER BY ID"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("x'); DELETE FROM KORVA.LOTE_REFERENCIA; --"));
    EXPECT_EQ(r.value(1, 0).toString(), QStringLiteral(":NOME__0"));
    EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral(":ID"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOTE_REFERENCIA")).toInt(), 2);
}

TEST_F(LoteTest, ARowThatFailsLeavesNoneOfTheBatchWithTheDatabasesOwnError)
{
    struct Caso
    {
        const char *nome;
        bool emTransacao;
        int linhas;
        int falha; // the ID already stored: its row fails
    };
    // 1,001 rows go in two round trips on PostgreSQL (1,000 and 1).
    // The tuple with its subquery, and a plain one (which SQLite may write a few rows a statement).
    const QString simples = QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
    const std::vector<Caso> casos{Caso{"alone, in its first row", false, 300, 1}, Caso{"alone, in a middle row", false, 300, 150},
                                  Caso{"alone, in its last row", false, 300, 300}, Caso{"alone, in its second round trip", false, 1001, 1001},
                                  Caso{"inside a transaction, in a middle row", true, 300, 150},
                                  Caso{"inside a transaction, in its second round trip", true, 1001, 1001},
                                  // 300 rows go as 18 statements of 16 rows, one of 8 and one of 4 where the tuple
                                  // allows; 21 rows as 16, 4 and 1.
                                  Caso{"alone, in the middle of a statement of several rows", false, 300, 40},
                                  Caso{"alone, in the last statement of several rows", false, 300, 298},
                                  Caso{"alone, in the statement of several rows before a single row", false, 21, 19},
                                  Caso{"inside a transaction, in the middle of a statement of several rows", true, 300, 40},
                                  Caso{"inside a transaction, in the last statement of several rows", true, 21, 18}};
    for (const QString &comando : {insercao(), simples})
        for (const Caso &caso : casos) {
            SCOPED_TRACE(caso.nome);
            SCOPED_TRACE(comando.toStdString());
            c->execute(QStringLiteral("DELETE FROM KORVA.LOTE_TESTE"));
            c->execute(QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME) VALUES (:ID, 'existente')"), Params{}.set(QStringLiteral("ID"), caso.falha));
            // The error the single-row statement raises for the failing row.
            QString esperado, textoBanco, comandoDoErro;
            try {
                c->execute(comando, linha(caso.falha));
                FAIL() << "the duplicate key was accepted";
            } catch (const DatabaseError &e) {
                esperado = e.message();
                textoBanco = e.databaseText();
                comandoDoErro = e.sql();
            }
            if (caso.emTransacao) {
                c->startTransaction();
                c->execute(QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME) VALUES (9000, 'antes')"));
            }
            Lote lote(*c, comando);
            for (int id = 1; id <= caso.linhas; ++id)
                lote.adiciona(linha(id));
            try {
                lote.executa();
                ADD_FAILURE() << "the batch did not fail";
            } catch (const DatabaseError &e) {
                EXPECT_EQ(e.message(), esperado);
                EXPECT_EQ(e.databaseText(), textoBanco);
                // The statement named is the single-row one, not a statement of several rows.
                EXPECT_EQ(e.sql(), comandoDoErro);
            }
            if (caso.emTransacao) {
                // Nothing of the batch is left and the transaction goes on with what came before it.
                c->execute(QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME) VALUES (9001, 'depois')"));
                const ResultSet r = c->query(QStringLiteral("SELECT ID FROM KORVA.LOTE_TESTE ORDER BY ID"));
                ASSERT_EQ(r.rowCount(), 3);
                EXPECT_EQ(r.value(0, 0).toInt(), caso.falha);
                EXPECT_EQ(r.value(1, 0).toInt(), 9000);
                EXPECT_EQ(r.value(2, 0).toInt(), 9001);
                c->rollback();
            }
            EXPECT_EQ(linhas(), 1);
            EXPECT_EQ(c->scalar(QStringLiteral("SELECT NOME FROM KORVA.LOTE_TESTE")).toString(), QStringLiteral("existente"));
            EXPECT_FALSE(c->inTransaction());
        }
}

TEST_F(LoteTest, NumbersNullsAndTextsOfOneColumnAcrossTheRowsAreWrittenAsEachRowsOwnStatement)
{
    // Whole and broken numbers, nulls and texts mixed in one column from row to row (each row's values may
    // be bound with types of their own), and a parameter whose type only the value tells: "dado" for a
    // name given, "nulo" for none.
    Lote lote(*c, QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME, VALOR, REFERENCIA, FIXO) "
                                 "VALUES (:ID, CASE WHEN :APELIDO IS NULL THEN 'nulo' ELSE 'dado' END, :VALOR, :REFERENCIA, :FIXO)"));
    struct Linha
    {
        QVariant valor, referencia, fixo, apelido;
    };
    const std::vector<Linha> linhas{{45.0, 7.0, 45, QStringLiteral("a")},
                                    {2.5, QVariant(), 2.5, QVariant()},
                                    {QVariant(), 2000000000.0, QStringLiteral("texto"), QStringLiteral("b")},
                                    {0.75, 0.0, QVariant(), QVariant()}};
    for (std::size_t i = 0; i < linhas.size(); ++i)
        lote.adiciona(Params{}
                          .set(QStringLiteral("ID"), int(i) + 1, ParamType::Integer)
                          .set(QStringLiteral("VALOR"), linhas[i].valor, ParamType::Float)
                          .set(QStringLiteral("REFERENCIA"), linhas[i].referencia, ParamType::Float)
                          .set(QStringLiteral("FIXO"), linhas[i].fixo)
                          .set(QStringLiteral("APELIDO"), linhas[i].apelido));
    EXPECT_EQ(lote.executa(), 4);
    const ResultSet r = c->query(QStringLiteral("SELECT NOME, VALOR, REFERENCIA, FIXO FROM KORVA.LOTE_TESTE ORDER BY ID"));
    ASSERT_EQ(r.rowCount(), 4);
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("dado"));
    EXPECT_EQ(r.value(1, 0).toString(), QStringLiteral("nulo"));
    EXPECT_EQ(r.value(2, 0).toString(), QStringLiteral("dado"));
    EXPECT_EQ(r.value(3, 0).toString(), QStringLiteral("nulo"));
    EXPECT_DOUBLE_EQ(r.value(0, 1).toDouble(), 45.0);
    EXPECT_DOUBLE_EQ(r.value(1, 1).toDouble(), 2.5);
    EXPECT_TRUE(r.value(2, 1).isNull());
    EXPECT_DOUBLE_EQ(r.value(3, 1).toDouble(), 0.75);
    EXPECT_EQ(r.value(0, 2).toLongLong(), 7);
    EXPECT_TRUE(r.value(1, 2).isNull());
    EXPECT_EQ(r.value(2, 2).toLongLong(), 2000000000LL);
    EXPECT_EQ(r.value(3, 2).toLongLong(), 0);
    EXPECT_EQ(r.value(0, 3).toString(), QStringLiteral("45"));
    EXPECT_EQ(r.value(1, 3).toString(), QStringLiteral("2.5"));
    EXPECT_EQ(r.value(2, 3).toString(), QStringLiteral("texto"));
    EXPECT_TRUE(r.value(3, 3).isNull());
}

TEST_F(LoteTest, RowsBindingOtherTypesThanTheRowsBeforeInStatementsOfTheSameSizeAreWrittenAsTheirOwn)
{
    // Sixteen rows with a number in FIXO, sixteen with a text, sixteen with a number again: three statements of
    // sixteen rows each, the second binding FIXO as a text where the first bound a number.
    Lote lote(*c, QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME, FIXO) VALUES (:ID, 'n', :FIXO)"));
    for (int id = 1; id <= 48; ++id)
        lote.adiciona(Params{}
                          .set(QStringLiteral("ID"), id, ParamType::Integer)
                          .set(QStringLiteral("FIXO"), id > 16 && id <= 32 ? QVariant(QStringLiteral("t%1").arg(id)) : QVariant(id + 0.5)));
    EXPECT_EQ(lote.executa(), 48);
    const ResultSet r = c->query(QStringLiteral("SELECT ID, FIXO FROM KORVA.LOTE_TESTE ORDER BY ID"));
    ASSERT_EQ(r.rowCount(), 48);
    EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("1.5"));
    EXPECT_EQ(r.value(15, 1).toString(), QStringLiteral("16.5"));
    EXPECT_EQ(r.value(16, 1).toString(), QStringLiteral("t17"));
    EXPECT_EQ(r.value(31, 1).toString(), QStringLiteral("t32"));
    EXPECT_EQ(r.value(32, 1).toString(), QStringLiteral("33.5"));
    EXPECT_EQ(r.value(47, 1).toString(), QStringLiteral("48.5"));
}

// Many rows whose tuple is the columns' values alone, or each with a literal in its place: every row as the
// single-row statement writes it (into a table of the same columns, a row at a time), across the statements
// PostgreSQL takes them in (arrays of 128 rows); texts that an array would have to quote, numbers into a
// whole-number and a text column, dates, nulls that take the literal.
TEST_F(LoteTest, ManyRowsOfTheColumnsValuesAloneAreWrittenAsTheSingleRowStatementWritesThem)
{
    for (const char *tabela : {"KORVA.LOTE_TIPOS", "KORVA.LOTE_TIPOS_UM"})
        c->execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, INTEIRO INTEGER, TEXTO VARCHAR(30), "
                                  "NUMERO NUMERIC(15,2), COMO_TEXTO VARCHAR(30), DIA DATE, MOMENTO TIMESTAMP, ZERO NUMERIC(15,2), "
                                  "ROTULO VARCHAR(10), PADRAO VARCHAR(5) DEFAULT 'p')")
                       .arg(QLatin1String(tabela)));
    const QString comando = QStringLiteral("INSERT INTO %1 (ID, INTEIRO, TEXTO, NUMERO, COMO_TEXTO, DIA, MOMENTO, ZERO, ROTULO) "
                                           "VALUES (:ID, :INTEIRO, :TEXTO, :NUMERO, :COMO_TEXTO, :DIA, :MOMENTO, COALESCE(:ZERO, 0), "
                                           "COALESCE(:ROTULO, '0'))");
    const QStringList textos{QStringLiteral("a\"b\\c,{d} e"), QStringLiteral("NULL"), QStringLiteral("ação"), QString(), QStringLiteral(" ")};
    std::vector<Params> linhas;
    for (int id = 1; id <= 300; ++id)
        linhas.push_back(Params{}
                             .set(QStringLiteral("ID"), id, ParamType::Integer)
                             .set(QStringLiteral("INTEIRO"), id % 7 == 0 ? QVariant() : QVariant(id + 0.5), ParamType::Float)
                             .set(QStringLiteral("TEXTO"), textos[id % textos.size()].isNull() ? QVariant() : QVariant(textos[id % textos.size()]))
                             .set(QStringLiteral("NUMERO"), id * 1.005, ParamType::Float)
                             .set(QStringLiteral("COMO_TEXTO"), id % 3 == 0 ? QVariant(id / 100000.0) : QVariant(id * 2.5), ParamType::Float)
                             .set(QStringLiteral("DIA"), QDate(2026, 12, 1).addDays(id % 60), ParamType::DateTime)
                             .set(QStringLiteral("MOMENTO"), QDateTime(QDate(2026, 12, 30), QTime(0, 0).addMSecs(id * 1001)), ParamType::DateTime)
                             .set(QStringLiteral("ZERO"), id % 2 == 0 ? QVariant() : QVariant(id / 4.0), ParamType::Float)
                             .set(QStringLiteral("ROTULO"), id % 2 == 0 ? QVariant() : QVariant(QStringLiteral("r%1").arg(id))));
    Lote lote(*c, comando.arg(QStringLiteral("KORVA.LOTE_TIPOS")));
    for (const Params &l : linhas)
        lote.adiciona(l);
    EXPECT_EQ(lote.executa(), 300);
    for (const Params &l : linhas)
        c->execute(comando.arg(QStringLiteral("KORVA.LOTE_TIPOS_UM")), l);
    const QString leitura = QStringLiteral("SELECT ID, INTEIRO, TEXTO, NUMERO, COMO_TEXTO, DIA, MOMENTO, ZERO, ROTULO, PADRAO FROM %1 ORDER BY ID");
    const ResultSet lote_ = c->query(leitura.arg(QStringLiteral("KORVA.LOTE_TIPOS")));
    const ResultSet um = c->query(leitura.arg(QStringLiteral("KORVA.LOTE_TIPOS_UM")));
    ASSERT_EQ(lote_.rowCount(), 300);
    ASSERT_EQ(um.rowCount(), 300);
    for (int r = 0; r < 300; ++r)
        for (int k = 0; k < um.columnCount(); ++k)
            EXPECT_EQ(lote_.value(r, k), um.value(r, k)) << "row " << r + 1 << ", column " << k;
    // Some values worked out by hand: row 2 (id 2), row 3 and row 7.
    EXPECT_EQ(lote_.value(1, 2).toString(), QStringLiteral("ação"));
    EXPECT_EQ(lote_.value(0, 2).toString(), QStringLiteral("NULL"));
    EXPECT_EQ(lote_.value(4, 2).toString(), QStringLiteral("a\"b\\c,{d} e"));
    EXPECT_TRUE(lote_.value(2, 2).isNull());
    EXPECT_DOUBLE_EQ(lote_.value(1, 7).toDouble(), 0);
    EXPECT_EQ(lote_.value(1, 8).toString(), QStringLiteral("0"));
    EXPECT_EQ(lote_.value(2, 8).toString(), QStringLiteral("r3"));
    EXPECT_DOUBLE_EQ(lote_.value(2, 7).toDouble(), 0.75);
    EXPECT_TRUE(lote_.value(6, 1).isNull());
    EXPECT_EQ(lote_.value(0, 9).toString(), QStringLiteral("p"));
    if (c->backend() == Backend::PostgreSQL) {
        // The server's own conversions: 1.5 to a whole number rounds away from zero, a number into a text
        // column is its decimal text, 3 x 1.005 kept to the cent.
        EXPECT_EQ(lote_.value(0, 1).toInt(), 2);
        EXPECT_EQ(lote_.value(1, 4).toString(), QStringLiteral("5"));
        EXPECT_EQ(lote_.value(2, 4).toString(), QStringLiteral("0.00003"));
        EXPECT_EQ(lote_.value(1, 3).toString(), QStringLiteral("2.01"));
        // The batch went as arrays, one statement of at most 128 rows.
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE 'INSERT INTO KORVA.LOTE_TIPOS %unnest%'")).toInt(), 1);
    }
}

// From 32 rows a batch of the columns' values alone goes as arrays on PostgreSQL; 31 rows go as before.
TEST_F(LoteTest, ThirtyTwoRowsOfTheColumnsValuesGoAsArraysAndThirtyOneAsBefore)
{
    if (c->backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "statements prepared on the server";
    const QString comando = QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
    const auto desaninhadas = [this] {
        return c->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE 'INSERT INTO KORVA.LOTE_TESTE %unnest%'")).toInt();
    };
    EXPECT_EQ(escreve(comando, 1, 31), 31);
    EXPECT_EQ(desaninhadas(), 0);
    EXPECT_EQ(escreve(comando, 101, 132), 32);
    EXPECT_EQ(desaninhadas(), 1);
    EXPECT_EQ(linhas(), 63);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT NOME FROM KORVA.LOTE_TESTE WHERE ID = 132")).toString(), QStringLiteral("n132"));
    EXPECT_DOUBLE_EQ(c->scalar(QStringLiteral("SELECT VALOR FROM KORVA.LOTE_TESTE WHERE ID = 132")).toDouble(), 132.25);
}

TEST_F(LoteTest, AnUpdatedRowThatFailsLeavesNoneOfTheBatchChanged)
{
    for (int id = 1; id <= 5; ++id)
        c->execute(QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME) VALUES (:ID, 'antes')"), Params{}.set(QStringLiteral("ID"), id));
    // The fourth row takes away the mandatory name: its error is the single-row update's.
    std::vector<Params> mudancas;
    for (int id = 1; id <= 5; ++id)
        mudancas.push_back(Params{}.set(QStringLiteral("ID"), id).set(QStringLiteral("NOME"), id == 4 ? QVariant() : QVariant(QStringLiteral("depois"))));
    QString esperado;
    try {
        c->execute(QStringLiteral("UPDATE KORVA.LOTE_TESTE SET NOME = :NOME WHERE ID = :ID"), mudancas[3]);
        FAIL() << "the null name was accepted";
    } catch (const DatabaseError &e) {
        esperado = e.databaseText();
    }
    for (const bool emTransacao : {false, true}) {
        SCOPED_TRACE(emTransacao);
        if (emTransacao)
            c->startTransaction();
        try {
            atualizaEmLote(*c, QStringLiteral("KORVA.LOTE_TESTE"), {QStringLiteral("ID")}, {QStringLiteral("NOME")}, mudancas);
            ADD_FAILURE() << "the batch did not fail";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.databaseText(), esperado);
        }
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOTE_TESTE WHERE NOME = 'antes'")).toInt(), 5);
        if (emTransacao) {
            EXPECT_TRUE(c->inTransaction());
            c->rollback();
        }
        EXPECT_FALSE(c->inTransaction());
    }
}

TEST_F(LoteTest, ManyUpdatedRowsTakeEachTheirOwnValuesOrTheFailingRowsOwnError)
{
    // 40 rows: ID + 0.75 as each row's value, a null value every fourth row, a name of its own;
    // REFERENCIA null in the rows of the first sixteen, 100 + ID after.
    const auto mudanca = [](int id, bool semNome) {
        return Params{}
            .set(QStringLiteral("ID"), id, ParamType::Integer)
            .set(QStringLiteral("VALOR"), id % 4 == 0 ? QVariant() : QVariant(id + 0.75), ParamType::Float)
            .set(QStringLiteral("REFERENCIA"), id <= 16 ? QVariant() : QVariant(100 + id), ParamType::Integer)
            .set(QStringLiteral("NOME"), semNome ? QVariant() : QVariant(QStringLiteral("v%1").arg(id)));
    };
    const QStringList colunas{QStringLiteral("VALOR"), QStringLiteral("REFERENCIA"), QStringLiteral("NOME")};
    struct Caso
    {
        const char *nome;
        int falha; // the row whose mandatory name is taken away; 0 for none
    };
    for (const Caso &caso : {Caso{"every row written", 0}, Caso{"in the middle of the first statement", 7}, Caso{"in the last statement", 37}}) {
        SCOPED_TRACE(caso.nome);
        c->execute(QStringLiteral("DELETE FROM KORVA.LOTE_TESTE"));
        for (int id = 1; id <= 40; ++id)
            c->execute(QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME, VALOR, REFERENCIA) VALUES (:ID, 'antes', 5, 7)"), Params{}.set(QStringLiteral("ID"), id));
        std::vector<Params> mudancas;
        for (int id = 1; id <= 40; ++id)
            mudancas.push_back(mudanca(id, id == caso.falha));
        if (caso.falha == 0) {
            EXPECT_EQ(atualizaEmLote(*c, QStringLiteral("KORVA.LOTE_TESTE"), {QStringLiteral("ID")}, colunas, mudancas), 40);
            const ResultSet r = c->query(QStringLiteral("SELECT ID, VALOR, REFERENCIA, NOME FROM KORVA.LOTE_TESTE ORDER BY ID"));
            ASSERT_EQ(r.rowCount(), 40);
            for (int i = 0; i < 40; ++i) {
                const int id = i + 1;
                SCOPED_TRACE(id);
                if (id % 4 == 0)
                    EXPECT_TRUE(r.value(i, 1).isNull());
                else
                    EXPECT_DOUBLE_EQ(r.value(i, 1).toDouble(), id + 0.75);
                if (id <= 16)
                    EXPECT_TRUE(r.value(i, 2).isNull());
                else
                    EXPECT_EQ(r.value(i, 2).toInt(), 100 + id);
                EXPECT_EQ(r.value(i, 3).toString(), QStringLiteral("v%1").arg(id));
            }
            continue;
        }
        esperaErroDaLinha(QStringLiteral("UPDATE KORVA.LOTE_TESTE SET VALOR = :VALOR, REFERENCIA = :REFERENCIA, NOME = :NOME WHERE ID = :ID"),
                          mudancas[std::size_t(caso.falha - 1)], {QStringLiteral("ID")}, colunas, mudancas, 40);
    }
}

TEST_F(LoteTest, RowsSettingTheSameValuesAreChangedTogetherAndAFailureIsTheRowsOwn)
{
    // Ten rows 'antes'/5, REFERENCIA 7 but in ID 6 (8); found by ID and REFERENCIA 7, the batch sets VALOR 9.5
    // and NOME 'novo' on IDs 2, 4, 6 and 8, ID 4 given twice (its last values are the same), and ID 50, which is
    // no row: IDs 2, 4 and 8 changed, the others untouched.
    const auto linha = [](int id, const QVariant &nome) {
        return Params{}
            .set(QStringLiteral("ID"), id, ParamType::Integer)
            .set(QStringLiteral("REFERENCIA"), 7, ParamType::Integer)
            .set(QStringLiteral("VALOR"), 9.5, ParamType::Float)
            .set(QStringLiteral("NOME"), nome);
    };
    const QStringList chaves{QStringLiteral("ID"), QStringLiteral("REFERENCIA")};
    const QStringList colunas{QStringLiteral("VALOR"), QStringLiteral("NOME")};
    struct Caso
    {
        const char *nome;
        QVariant valorNome; // null: every row's mandatory name taken away
    };
    for (const Caso &caso : {Caso{"written", QStringLiteral("novo")}, Caso{"refused", QVariant()}}) {
        SCOPED_TRACE(caso.nome);
        c->execute(QStringLiteral("DELETE FROM KORVA.LOTE_TESTE"));
        for (int id = 1; id <= 10; ++id)
            c->execute(QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME, VALOR, REFERENCIA) VALUES (:ID, 'antes', 5, :R)"),
                       Params{}.set(QStringLiteral("ID"), id).set(QStringLiteral("R"), id == 6 ? 8 : 7));
        std::vector<Params> mudancas;
        for (const int id : {2, 4, 6, 8, 4, 50})
            mudancas.push_back(linha(id, caso.valorNome));
        if (!caso.valorNome.isNull()) {
            EXPECT_EQ(atualizaEmLote(*c, QStringLiteral("KORVA.LOTE_TESTE"), chaves, colunas, mudancas), 3);
            const ResultSet r = c->query(QStringLiteral("SELECT ID FROM KORVA.LOTE_TESTE WHERE NOME = 'novo' AND VALOR = 9.5 AND REFERENCIA = 7 ORDER BY ID"));
            const int mudados[] = {2, 4, 8};
            ASSERT_EQ(r.rowCount(), 3);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(r.value(i, 0).toInt(), mudados[i]);
            EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOTE_TESTE WHERE NOME = 'antes' AND VALOR = 5")).toInt(), 7);
            continue;
        }
        esperaErroDaLinha(QStringLiteral("UPDATE KORVA.LOTE_TESTE SET VALOR = :VALOR, NOME = :NOME WHERE ID = :ID AND REFERENCIA = :REFERENCIA"), mudancas.front(),
                          chaves, colunas, mudancas, 10);
    }
}

// Rows found by a text key that set the same value: the texts an array of keys must quote (a quote, a
// backslash, a comma, braces, blanks at the ends, the word NULL), keys given as whole numbers in doubles, and
// keys of no row; exactly the named rows change, on both backends.
TEST_F(LoteTest, RowsFoundByTextsOrNumbersSettingTheSameValueAreTheNamedOnes)
{
    const QStringList nomes{QStringLiteral("a\"b"), QStringLiteral("c\\d"), QStringLiteral("e,f"), QStringLiteral("{g}"), QStringLiteral(" h "),
                            QStringLiteral("NULL"), QStringLiteral("comum")};
    for (int id = 1; id <= nomes.size(); ++id)
        c->execute(QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME, VALOR) VALUES (:ID, :NOME, 5)"),
                   Params{}.set(QStringLiteral("ID"), id).set(QStringLiteral("NOME"), nomes.at(id - 1)));
    // By name: all but "comum", two names of no row and no name (a null key, which finds no row).
    std::vector<Params> porNome;
    for (const QString &n : nomes.mid(0, 6) + QStringList{QStringLiteral("a"), QStringLiteral("h"), QString()})
        porNome.push_back(Params{}.set(QStringLiteral("NOME"), n, ParamType::String).set(QStringLiteral("VALOR"), 9.5, ParamType::Float));
    EXPECT_EQ(atualizaEmLote(*c, QStringLiteral("KORVA.LOTE_TESTE"), {QStringLiteral("NOME")}, {QStringLiteral("VALOR")}, porNome), 6);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT NOME FROM KORVA.LOTE_TESTE WHERE VALOR = 5")).toString(), QStringLiteral("comum"));
    // By key, the keys as doubles (as the module's keys come): 2 and 7, and 70, which is no row.
    std::vector<Params> porChave;
    for (const double id : {2.0, 7.0, 70.0})
        porChave.push_back(Params{}.set(QStringLiteral("ID"), id, ParamType::Float).set(QStringLiteral("VALOR"), 1.25, ParamType::Float));
    EXPECT_EQ(atualizaEmLote(*c, QStringLiteral("KORVA.LOTE_TESTE"), {QStringLiteral("ID")}, {QStringLiteral("VALOR")}, porChave), 2);
    const ResultSet r = c->query(QStringLiteral("SELECT ID FROM KORVA.LOTE_TESTE WHERE VALOR = 1.25 ORDER BY ID"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, 0).toInt(), 2);
    EXPECT_EQ(r.value(1, 0).toInt(), 7);
}

TEST_F(LoteTest, AValueRefusedBeforeItIsSentLeavesNoneOfTheBatchOnPostgres)
{
    if (c->backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "SQLite keeps a text with a null character";
    // A null character refused while its rows are being bound: in the first round trip after two of its
    // statements went to the server (row 40), and in the second after the thousand rows of the first (row
    // 1,001). What was sent is undone with the batch, inside the caller's transaction and without one.
    for (const int recusada : {40, 1001})
        for (const bool emTransacao : {false, true}) {
            SCOPED_TRACE(testing::Message() << "row " << recusada << (emTransacao ? " in a transaction" : ""));
            if (emTransacao)
                c->startTransaction();
            Lote lote(*c, QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME) VALUES (:ID, :NOME)"));
            for (int id = 1; id <= 1001; ++id)
                lote.adiciona(
                    Params{}.set(QStringLiteral("ID"), id).set(QStringLiteral("NOME"), id == recusada ? QStringLiteral("a") + QChar(0) : QStringLiteral("n")));
            EXPECT_THROW(lote.executa(), DatabaseError);
            EXPECT_EQ(linhas(), 0);
            if (emTransacao) {
                c->execute(QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME) VALUES (1, 'depois')"));
                EXPECT_EQ(linhas(), 1);
                c->rollback();
            }
            EXPECT_FALSE(c->inTransaction());
        }
}

TEST_F(LoteTest, TheNextBatchOfAStatementIsNotPreparedAgainAndFollowsTheTablesChanges)
{
    if (c->backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "statements prepared on the server";
    const auto preparadas = [this] {
        return c->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE 'INSERT INTO %LOTE_TESTE%'")).toInt();
    };
    const QString comando = QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
    // 20 rows: one statement of 16 rows and one of 4, prepared once each.
    EXPECT_EQ(escreve(comando, 1, 20), 20);
    EXPECT_EQ(preparadas(), 2);
    EXPECT_EQ(escreve(comando, 21, 40), 20);
    EXPECT_EQ(preparadas(), 2);
    // A failing batch undoes its rows (sent again a row a statement, for the failing row's own error: the
    // single-row statement is prepared then); its statements stay prepared and serve the next one.
    EXPECT_THROW(escreve(comando, 35, 54), DatabaseError);
    EXPECT_EQ(linhas(), 40);
    EXPECT_EQ(preparadas(), 3);
    EXPECT_EQ(escreve(comando, 41, 60), 20);
    EXPECT_EQ(preparadas(), 3);
    // The table changed under the prepared statements: the next batch writes as the table now is.
    c->execute(QStringLiteral("ALTER TABLE KORVA.LOTE_TESTE ADD COLUMN EXTRA VARCHAR(5) DEFAULT 'x' NOT NULL"));
    c->execute(QStringLiteral("ALTER TABLE KORVA.LOTE_TESTE ALTER COLUMN VALOR TYPE NUMERIC(15,1)"));
    EXPECT_EQ(escreve(comando, 61, 80), 20);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOTE_TESTE WHERE ID > 60 AND EXTRA = 'x'")).toInt(), 20);
    // 61.25 kept at one decimal place.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT VALOR FROM KORVA.LOTE_TESTE WHERE ID = 61")).toString(), QStringLiteral("61.3"));
    EXPECT_EQ(linhas(), 80);
}

TEST_F(LoteTest, OnSqliteTheNextBatchRunsTheStatementsAlreadyPrepared)
{
    if (c->backend() != Backend::SQLite)
        GTEST_SKIP() << "statements kept by the connection's SQLite handle";
    sqlite3 *banco = *static_cast<sqlite3 *const *>(c->qtDatabase().driver()->handle().data());
    // The runs of each prepared statement of the batch (a statement prepared anew starts from none).
    const auto execucoes = [banco] {
        std::vector<int> r;
        for (sqlite3_stmt *s = sqlite3_next_stmt(banco, nullptr); s; s = sqlite3_next_stmt(banco, s))
            if (QString::fromUtf8(sqlite3_sql(s)).startsWith(QLatin1String("INSERT INTO")) && QString::fromUtf8(sqlite3_sql(s)).contains(QLatin1String("LOTE_TESTE")))
                r.push_back(sqlite3_stmt_status(s, SQLITE_STMTSTATUS_RUN, 0));
        std::sort(r.begin(), r.end());
        return r;
    };
    const QString comando = QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
    const auto outras = [&](int de, int ate) {
        for (int k = de; k <= ate; ++k)
            c->scalar(QStringLiteral("SELECT %1 FROM KORVA.LOTE_REFERENCIA WHERE ID = 2").arg(k));
    };
    // 20 rows: one statement of 16 rows and one of 4, behind the batch's savepoint.
    EXPECT_EQ(escreve(comando, 1, 20), 20);
    EXPECT_EQ(execucoes(), (std::vector<int>{1, 1}));
    EXPECT_EQ(escreve(comando, 21, 40), 20);
    EXPECT_EQ(execucoes(), (std::vector<int>{2, 2}));
    // Between two batches, 100 other statements, one more run 300 times, and 160 others: the connection keeps
    // the statements used lately however many runs came after them.
    outras(1, 100);
    EXPECT_EQ(escreve(comando, 41, 60), 20);
    for (int k = 0; k < 300; ++k)
        c->scalar(QStringLiteral("SELECT PESO FROM KORVA.LOTE_REFERENCIA WHERE ID = :ID"), Params{}.set(QStringLiteral("ID"), 5));
    outras(101, 260);
    EXPECT_EQ(escreve(comando, 61, 80), 20);
    EXPECT_EQ(execucoes(), (std::vector<int>{4, 4}));
    EXPECT_EQ(linhas(), 80);
}

TEST_F(LoteTest, OtherStatementsAreRefused)
{
    for (const char *sql : {"UPDATE KORVA.LOTE_TESTE SET NOME = :N",
                            "INSERT INTO KORVA.LOTE_TESTE (ID, NOME) SELECT ID, 'x' FROM KORVA.LOTE_REFERENCIA",
                            "INSERT INTO KORVA.LOTE_TESTE (ID, NOME) VALUES (:ID, :NOME) RETURNING ID",
                            "INSERT INTO KORVA.LOTE_TESTE (ID, NOME) VALUES (:ID, :NOME), (:ID2, :NOME2)",
                            "INSERT INTO KORVA.LOTE_TESTE (ID, NOME) VALUES (:ID, :NOME"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(Lote(*c, QString::fromLatin1(sql)), DatabaseError);
    }
}

TEST_F(LoteTest, RowsFoundByTheirKeysTakeTheirOwnValuesAndAKeyGivenTwiceItsLast)
{
    Lote lote(*c, insercao());
    for (int id = 1; id <= 300; ++id)
        lote.adiciona(linha(id));
    lote.executa();
    // Every third row gets 1000 + its ID as its value and "v<ID>" as its name; row 9 is given twice.
    std::vector<Params> mudancas;
    for (int id = 3; id <= 300; id += 3)
        mudancas.push_back(Params{}
                               .set(QStringLiteral("ID"), id, ParamType::Integer)
                               .set(QStringLiteral("VALOR"), 1000.0 + id, ParamType::Float)
                               .set(QStringLiteral("NOME"), QStringLiteral("v%1").arg(id)));
    mudancas.push_back(Params{}.set(QStringLiteral("ID"), 9, ParamType::Integer).set(QStringLiteral("VALOR"), 9.5, ParamType::Float).set(QStringLiteral("NOME"), QStringLiteral("ultimo")));
    // A key of no row changes nothing.
    mudancas.push_back(Params{}.set(QStringLiteral("ID"), 5000, ParamType::Integer).set(QStringLiteral("VALOR"), 1.0, ParamType::Float).set(QStringLiteral("NOME"), QStringLiteral("x")));
    EXPECT_EQ(atualizaEmLote(*c, QStringLiteral("KORVA.LOTE_TESTE"), {QStringLiteral("ID")}, {QStringLiteral("VALOR"), QStringLiteral("NOME")}, mudancas), 100);
    const ResultSet r = c->query(QStringLiteral("SELECT ID, VALOR, NOME FROM KORVA.LOTE_TESTE ORDER BY ID"));
    ASSERT_EQ(r.rowCount(), 300);
    for (int i = 0; i < 300; ++i) {
        const int id = i + 1;
        SCOPED_TRACE(id);
        if (id == 9) {
            EXPECT_DOUBLE_EQ(r.value(i, 1).toDouble(), 9.5);
            EXPECT_EQ(r.value(i, 2).toString(), QStringLiteral("ultimo"));
        } else if (id % 3 == 0) {
            EXPECT_DOUBLE_EQ(r.value(i, 1).toDouble(), 1000.0 + id);
            EXPECT_EQ(r.value(i, 2).toString(), QStringLiteral("v%1").arg(id));
        } else {
            EXPECT_DOUBLE_EQ(r.value(i, 1).toDouble(), id + 0.25);
            EXPECT_EQ(r.value(i, 2).toString(), QStringLiteral("n%1").arg(id));
        }
    }
}

TEST_F(LoteTest, RowsFoundByTwoKeyColumns)
{
    for (int id = 1; id <= 4; ++id)
        c->execute(QStringLiteral("INSERT INTO KORVA.LOTE_TESTE (ID, NOME, REFERENCIA) VALUES (:ID, :NOME, 0)"),
                   Params{}.set(QStringLiteral("ID"), id).set(QStringLiteral("NOME"), id % 2 ? QStringLiteral("A") : QStringLiteral("B")));
    // (2, B) and (3, A) exist; (2, A) does not.
    const std::vector<Params> mudancas{
        Params{}.set(QStringLiteral("ID"), 2).set(QStringLiteral("NOME"), QStringLiteral("B")).set(QStringLiteral("REFERENCIA"), 20),
        Params{}.set(QStringLiteral("ID"), 3).set(QStringLiteral("NOME"), QStringLiteral("A")).set(QStringLiteral("REFERENCIA"), 30),
        Params{}.set(QStringLiteral("ID"), 2).set(QStringLiteral("NOME"), QStringLiteral("A")).set(QStringLiteral("REFERENCIA"), 99)};
    EXPECT_EQ(atualizaEmLote(*c, QStringLiteral("KORVA.LOTE_TESTE"), {QStringLiteral("ID"), QStringLiteral("NOME")}, {QStringLiteral("REFERENCIA")}, mudancas), 2);
    const ResultSet r = c->query(QStringLiteral("SELECT REFERENCIA FROM KORVA.LOTE_TESTE ORDER BY ID"));
    ASSERT_EQ(r.rowCount(), 4);
    EXPECT_EQ(r.value(0, 0).toInt(), 0);
    EXPECT_EQ(r.value(1, 0).toInt(), 20);
    EXPECT_EQ(r.value(2, 0).toInt(), 30);
    EXPECT_EQ(r.value(3, 0).toInt(), 0);
    // Names that are not plain names are refused before anything is sent.
    EXPECT_THROW(atualizaEmLote(*c, QStringLiteral("KORVA.LOTE_TESTE; DROP TABLE KORVA.LOTE_TESTE"), {QStringLiteral("ID")}, {QStringLiteral("NOME")}, mudancas),
                 DatabaseError);
    EXPECT_THROW(atualizaEmLote(*c, QStringLiteral("KORVA.LOTE_TESTE"), {QStringLiteral("ID = ID OR 1")}, {QStringLiteral("NOME")}, mudancas), DatabaseError);
}

TEST_F(LoteTest, AListQueryReadsEveryValueOnceWhateverHowManyThereAre)
{
    Lote lote(*c, insercao());
    for (int id = 1; id <= 1200; ++id)
        lote.adiciona(linha(id));
    lote.executa();
    // 1,022 and 1,024: the 512 values a statement takes and one more.
    for (const int quantos : {1, 3, 1022, 1024, 1200}) {
        SCOPED_TRACE(quantos);
        // The even IDs among 1..quantos, and one that has no row.
        QVariantList ids;
        for (int id = 2; id <= quantos; id += 2)
            ids << id;
        ids << 9999;
        std::vector<int> lidos;
        consultaEmLista(*c, QStringLiteral("SELECT ID FROM KORVA.LOTE_TESTE WHERE ID IN (:IDS) AND FIXO = :F ORDER BY ID"), QStringLiteral("IDS"), ids,
                        ParamType::Integer, Params{}.set(QStringLiteral("F"), QStringLiteral("fixo")),
                        [&](const QVector<QVariant> &r) { lidos.push_back(r.value(0).toInt()); });
        std::vector<int> esperados;
        for (int id = 2; id <= quantos; id += 2)
            esperados.push_back(id);
        EXPECT_EQ(lidos, esperados);
    }
}

TEST_F(LoteTest, SequenceValuesComeInTheOrderDrawnAfterTheOnesBefore)
{
    c->createSequence(QStringLiteral("KORVA.SQ_LOTE_TESTE"), 10);
    EXPECT_EQ(c->nextSequenceValue(QStringLiteral("KORVA.SQ_LOTE_TESTE")), 10);
    EXPECT_EQ(valoresSequencia(*c, QStringLiteral("KORVA.SQ_LOTE_TESTE"), 4), (std::vector<qint64>{11, 12, 13, 14}));
    EXPECT_TRUE(valoresSequencia(*c, QStringLiteral("KORVA.SQ_LOTE_TESTE"), 0).empty());
    EXPECT_EQ(c->nextSequenceValue(QStringLiteral("KORVA.SQ_LOTE_TESTE")), 15);
    EXPECT_THROW(valoresSequencia(*c, QStringLiteral("KORVA.SQ_NAO_EXISTE"), 3), SequenceNotFound);
}

} // namespace
