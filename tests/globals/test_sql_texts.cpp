/*
 * Checks the helpers that rewrite SQL and plain text, along with a few small lookups. The block
 * tests run AlternaBlocosSQL in both directions over texts with marked optional parts, using one
 * table for the switched-off and switched-on forms. The remaining tests call each helper with
 * short inputs chosen for their edge cases. No database is involved: the SQL is only compared as
 * text.
 */
#include "globals/ErroRotina.h"
#include "globals/U_KORVA.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

using namespace korva::globals;

using korva::test::u;

namespace {

// Off and on must be exact counterparts, because the test goes from one to the other and back on
// the same string.
struct BlockRow
{
    const char *name;
    const char *off; // the text with the blocks switched off
    const char *on;  // the same text with the blocks switched on
    // Names of the blocks to switch; blocks with other names in the text have to stay as they are.
    QStringList blocks;
};

const BlockRow blockRows[] = {
    {"one block with a parameter", "SELECT * FROM T WHERE 1 = 1 /*EMP(R) AND E = ::EMP EMP(R)*/",
     "SELECT * FROM T WHERE 1 = 1 /*EMP(I)*/ AND E = :EMP /*EMP(F)*/", {"EMP"}},
    {"every block of the name", "/*A(R) x = ::X A(R)*/ and /*A(R) y = ::Y A(R)*/",
     "/*A(I)*/ x = :X /*A(F)*/ and /*A(I)*/ y = :Y /*A(F)*/", {"A"}},
    {"two names", "/*A(R) ::X A(R)*/ /*B(R) ::Y B(R)*/", "/*A(I)*/ :X /*A(F)*/ /*B(I)*/ :Y /*B(F)*/", {"A", "B"}},
    {"other names and outside colons untouched", ":P /*A(R) ::X A(R)*/ /*B(R) ::Y B(R)*/",
     ":P /*A(I)*/ :X /*A(F)*/ /*B(R) ::Y B(R)*/", {"A"}},
    {"lines of a statement", "SELECT *\nFROM T\n/*CHAVE(R)\nWHERE K = ::CHAVE\nCHAVE(R)*/\nORDER BY 1",
     "SELECT *\nFROM T\n/*CHAVE(I)*/\nWHERE K = :CHAVE\n/*CHAVE(F)*/\nORDER BY 1", {"CHAVE"}},
};

TEST(AlternaBlocosSQL, SwitchesOnAndBackOff)
{
    for (const BlockRow &r : blockRows) {
        SCOPED_TRACE(r.name);
        QString sql = u(r.off);
        AlternaBlocosSQL(sql, r.blocks, true);
        EXPECT_EQ(sql, u(r.on));
        // Works on the result of the first switch, so spaces, line breaks and colons must all
        // survive the round trip.
        AlternaBlocosSQL(sql, r.blocks, false);
        EXPECT_EQ(sql, u(r.off));
    }
}

TEST(AlternaBlocosSQL, SwitchingTwiceTheSameWayChangesNothingMore)
{
    // Starts from the form already switched on, so a repeated request must neither take the
    // remaining colon from :EMP nor wrap the markers again.
    QString sql = u(blockRows[0].on);
    AlternaBlocosSQL(sql, {QStringLiteral("EMP")}, true);
    EXPECT_EQ(sql, u(blockRows[0].on));
    sql = u(blockRows[0].off);
    AlternaBlocosSQL(sql, {QStringLiteral("EMP")}, false);
    EXPECT_EQ(sql, u(blockRows[0].off));
}

TEST(AlternaBlocosSQL, IncompleteBlocksAreLeftAlone)
{
    // A block counts only when its start marker has the matching end marker after it. Without the
    // pair nothing may change, not even the double colon.
    const char *texts[] = {
        "SELECT 1 /*A(R) x = ::X",          // no end
        "SELECT 1 A(R)*/ x = ::X /*A(R) y", // end before the start, no end after it
        "SELECT 1 /*A(I)*/ x = :X",         // switched on without its end
    };
    for (const char *t : texts) {
        SCOPED_TRACE(t);
        QString sql = u(t);
        AlternaBlocosSQL(sql, {QStringLiteral("A")}, true);
        AlternaBlocosSQL(sql, {QStringLiteral("A")}, false);
        EXPECT_EQ(sql, u(t));
    }
}

TEST(AlternaBlocosSQL, OnTheLinesOfAQuery)
{
    // The block begins on one line and ends on another, so the list has to be treated as one text.
    // The number of lines stays at three.
    QStringList lines = {QStringLiteral("SELECT * FROM T"), QStringLiteral("/*A(R) WHERE K = ::K"), QStringLiteral("A(R)*/")};
    AlternaBlocosSQL(lines, {QStringLiteral("A")}, true);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("SELECT * FROM T"), QStringLiteral("/*A(I)*/ WHERE K = :K"), QStringLiteral("/*A(F)*/")}));
}

TEST(SqlTexts, SubstituiTexto)
{
    // Inserted text is not searched again: each of the three letters becomes two, giving six,
    // where a repeated search would never finish. The search respects case, and an empty search
    // text changes nothing.
    EXPECT_EQ(SubstituiTexto(QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa")), QStringLiteral("aaaaaa"));
    EXPECT_EQ(SubstituiTexto(QStringLiteral("Aa"), QStringLiteral("a"), QStringLiteral("x")), QStringLiteral("Ax"));
    EXPECT_EQ(SubstituiTexto(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
    QStringList sql = {QStringLiteral("WHERE 1 = 1 /*FILTRO*/"), QStringLiteral("/*FILTRO*/ ORDER BY 1")};
    SubstituiTextoSQL(sql, QStringLiteral("/*FILTRO*/"), QStringLiteral(" AND X = :X"));
    EXPECT_EQ(sql, (QStringList{QStringLiteral("WHERE 1 = 1  AND X = :X"), QStringLiteral(" AND X = :X ORDER BY 1")}));
}

TEST(SqlTexts, TextoEmUmaLinha)
{
    // Each line is trimmed and the lines are joined with one space. CRLF counts as one break,
    // while an empty line still adds its own space, hence two between a and b in the first row.
    const struct
    {
        const char *in;
        const char *out;
    } rows[] = {
        {"a\n\nb", "a  b"}, {" a \r\n b ", "a b"}, {"a\n", "a"}, {"", ""}, {"\tum\rdois\n três ", "um dois três"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(TextoEmUmaLinha(u(r.in)), u(r.out));
    }
}

TEST(SqlTexts, DivideTexto)
{
    // Each character of the second argument is a separator by itself, and two in a row yield an
    // empty part.
    EXPECT_EQ(DivideTexto(QStringLiteral("a;b,,c"), QStringLiteral(";,")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")}));
    // Line breaks are dropped before the split and do not separate, so a and b end up in one part.
    EXPECT_EQ(DivideTexto(QStringLiteral("a\r\nb;c"), QStringLiteral(";")), (QStringList{QStringLiteral("ab"), QStringLiteral("c")}));
}

TEST(SqlTexts, MonthNamesAndSmallHelpers)
{
    EXPECT_EQ(NomeMes(1), QStringLiteral("Janeiro"));
    EXPECT_EQ(NomeMes(3), u("Março"));
    EXPECT_EQ(NomeMes(12), QStringLiteral("Dezembro"));
    // 0 and 13 are the values just outside the valid months; they raise ErroRotina instead of
    // giving an empty name.
    EXPECT_THROW(NomeMes(0), ErroRotina);
    EXPECT_THROW(NomeMes(13), ErroRotina);
    EXPECT_EQ(SeVariant(true, 1, 2).toInt(), 1);
    EXPECT_EQ(SeVariant(false, 1, 2).toInt(), 2);
    EXPECT_TRUE(TemPermissao(QStringLiteral("print"), QStringLiteral("F_Relatorio")));
}

} // namespace
