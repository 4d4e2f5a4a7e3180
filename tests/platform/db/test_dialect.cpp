/*
 * Runs each SQL text of a table through a SQLite and a PostgreSQL `Dialect` and compares the text,
 * parameter names and placeholder positions that come back with those the table expects. A second
 * test checks which texts count as anonymous blocks. The SQL itself is not executed; only the
 * translated text is judged.
 */
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Routines.h"
#include "standins/Schema.h"

#include <gtest/gtest.h>

using namespace korva::db;

namespace {

// Both backends share `params`: the names in order of occurrence, repeats and case kept, one for
// each `?`. `:EMP`, `:emp` and `:X` therefore expect three entries, not two.
struct Row
{
    const char *name;
    const char *in;
    const char *sqlite;
    const char *postgres;
    QStringList params;
};

class DialectTest : public ::testing::Test
{
protected:
    // Runs before each test, so within one process the registration is repeated and has to bear
    // that.
    void SetUp() override { korva::standins::registerRoutines(); }
};

TEST_F(DialectTest, TranslatesTheModulesSqlForEachBackend)
{
    // Rows whose output equals their input guard against translating too much: `T.NVL` is a
    // column, `::TEXT` is no parameter, and quoted or commented text stays. PostgreSQL folds
    // unquoted names to lower case, so a quoted `"NOME"` must become `"nome"` there to name the
    // same column, while the mixed-case `"Descrição"` is kept.
    const Row rows[] = {
        {"sequence", "SELECT KORVA_MAT.SQ_NOTA_ENTRADA.NEXTVAL SEQUENCIAL FROM DUAL",
         "SELECT KORVA__NEXTVAL('KORVA_MAT.SQ_NOTA_ENTRADA') SEQUENCIAL FROM DUAL",
         "SELECT nextval('korva_mat.sq_nota_entrada') SEQUENCIAL FROM DUAL", {}},
        {"sysdate", "SELECT SYSDATE FROM DUAL", "SELECT KORVA__SYSDATE() FROM DUAL", "SELECT korva.korva_sysdate() FROM DUAL", {}},
        {"function without parentheses", "WHERE P.CODIGO_EMPRESA = korva.pkg_korva.get_empresa",
         "WHERE P.CODIGO_EMPRESA = KORVA__PKG_KORVA__GET_EMPRESA()", "WHERE P.CODIGO_EMPRESA = korva.pkg_korva__get_empresa()", {}},
        {"function with parentheses", "SELECT KORVA.PKG_KORVA.GET_NO_UPDATE() X FROM DUAL",
         "SELECT KORVA__PKG_KORVA__GET_NO_UPDATE() X FROM DUAL", "SELECT korva.pkg_korva__get_no_update() X FROM DUAL", {}},
        {"repeated parameter", "SELECT * FROM T WHERE A = :EMP OR B = :emp AND C = :X",
         "SELECT * FROM T WHERE A = ? OR B = ? AND C = ?", "SELECT * FROM T WHERE A = ? OR B = ? AND C = ?",
         {"EMP", "emp", "X"}},
        {"strings and comments untouched", "SELECT ':NAO', 'SYSDATE' /* Clausula WHERE */ -- :Y SYSDATE\nFROM DUAL",
         "SELECT ':NAO', 'SYSDATE' /* Clausula WHERE */ -- :Y SYSDATE\nFROM DUAL",
         "SELECT ':NAO', 'SYSDATE' /* Clausula WHERE */ -- :Y SYSDATE\nFROM DUAL", {}},
        {"postgres cast kept", "SELECT X::TEXT FROM T", "SELECT X::TEXT FROM T", "SELECT X::TEXT FROM T", {}},
        {"delete without from", "delete korva.korva_session where name like '*BDE*%'",
         "delete FROM korva.korva_session where name like '*BDE*%'", "delete FROM korva.korva_session where name like '*BDE*%'", {}},
        {"delete with from", "DELETE FROM KORVA.LOG_KORVA", "DELETE FROM KORVA.LOG_KORVA", "DELETE FROM KORVA.LOG_KORVA", {}},
        {"nvl", "SELECT NVL(A, 0) FROM T", "SELECT COALESCE(A, 0) FROM T", "SELECT COALESCE(A, 0) FROM T", {}},
        {"column named like a keyword is kept", "SELECT NE.USUARIO, T.NVL FROM T", "SELECT NE.USUARIO, T.NVL FROM T",
         "SELECT NE.USUARIO, T.NVL FROM T", {}},
        {"schema beyond the attach limit", "SELECT * FROM KORVA_PCP.ORDEM_PRODUCAO OP",
         "SELECT * FROM KORVA_PCP__ORDEM_PRODUCAO OP", "SELECT * FROM KORVA_PCP.ORDEM_PRODUCAO OP", {}},
        {"quoted upper-case names are the unquoted names", "SELECT \"NOME\", X \"Descrição\", N.\"COD_1\" FROM T ORDER BY \"NOME\"",
         "SELECT \"NOME\", X \"Descrição\", N.\"COD_1\" FROM T ORDER BY \"NOME\"",
         "SELECT \"nome\", X \"Descrição\", N.\"cod_1\" FROM T ORDER BY \"nome\"", {}},
        {"user", "SELECT USER FROM DUAL", "SELECT KORVA__SESSION_USER() FROM DUAL", "SELECT UPPER(CURRENT_USER) FROM DUAL", {}},
    };
    const Dialect sqlite(Backend::SQLite);
    const Dialect postgres(Backend::PostgreSQL);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // The literals hold accented letters, which must be decoded as UTF-8 to match the result,
        // itself turned back into UTF-8 below.
        const auto &s = sqlite.translate(QString::fromUtf8(r.in));
        const auto &p = postgres.translate(QString::fromUtf8(r.in));
        EXPECT_EQ(s.sql.toStdString(), r.sqlite);
        EXPECT_EQ(p.sql.toStdString(), r.postgres);
        EXPECT_EQ(s.parameters, r.params);
        EXPECT_EQ(p.parameters, r.params);
        // A wrong count ends the whole test here, leaving later rows unchecked, whereas the
        // expectations above let it go on.
        ASSERT_EQ(s.placeholderPositions.size(), r.params.size());
        // Positions index the translated text: in the repeated-parameter row they are 26, 35 and
        // 45, though `:emp` stands at 38 in the input.
        for (int pos : s.placeholderPositions)
            EXPECT_EQ(s.sql[pos], QLatin1Char('?'));
    }
}

TEST_F(DialectTest, RecognisesAnonymousBlocks)
{
    EXPECT_TRUE(Dialect::isBlock(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;")));
    // Leading blanks, a comment and lower case must not hide the block.
    EXPECT_TRUE(Dialect::isBlock(QStringLiteral("  /*PRG #1754*/\n begin\n null;\n end;")));
    EXPECT_FALSE(Dialect::isBlock(QStringLiteral("SELECT BEGIN_DATE FROM T")));
    // Starting with the letters BEGIN is not enough; it must be a whole word.
    EXPECT_FALSE(Dialect::isBlock(QStringLiteral("BEGINNING")));
}

} // namespace
