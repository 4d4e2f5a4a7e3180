#include "platform/dataset/SqlText.h"
#include "platform/db/Block.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Identifiers.h"
#include "platform/db/SqlScanner.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace korva;
using namespace korva::db;

namespace {

// The pieces that are not plain code, each as "kind:text" (kind S string, N quoted name, L line comment,
// B block comment; a trailing '!' marks one left open).
QStringList describe(const QString &sql)
{
    QStringList out;
    for (int i = 0; i < sql.size();) {
        const SqlPiece p = sqlPieceAt(sql, i);
        const char *kind = nullptr;
        switch (p.kind) {
        case SqlPieceKind::Code: break;
        case SqlPieceKind::String: kind = "S"; break;
        case SqlPieceKind::QuotedName: kind = "N"; break;
        case SqlPieceKind::LineComment: kind = "L"; break;
        case SqlPieceKind::BlockComment: kind = "B"; break;
        }
        if (kind)
            out << QString::fromLatin1(kind) + QLatin1Char(':') + sql.mid(p.begin, p.end - p.begin) + (p.closed ? QString() : QStringLiteral("!"));
        EXPECT_GT(p.end, i);
        i = p.end;
    }
    return out;
}

struct PieceCase
{
    const char *sql;
    QStringList pieces;
};

TEST(SqlScanner, PiecesOfATextAreWhereSqlSaysTheyAre)
{
    const PieceCase cases[] = {
        {"SELECT 'it''s' FROM DUAL", {"S:'it''s'"}},
        {"SELECT '' || 'a' FROM DUAL", {"S:''", "S:'a'"}},
        {"SELECT \"A\"\"B\" FROM T", {"N:\"A\"\"B\""}},
        {"SELECT 'don''t -- stop' X -- the rest 'here\nFROM T", {"S:'don''t -- stop'", "L:-- the rest 'here"}},
        {"SELECT * FROM T\n/* Clausula WHERE */\nWHERE 1 = 1", {"B:/* Clausula WHERE */"}},
        {"/* a 'quote */ ':b' \"/* c */\"", {"B:/* a 'quote */", "S:':b'", "N:\"/* c */\""}},
        {"SELECT 'open", {"S:'open!"}},
        {"SELECT 'x'''", {"S:'x'''"}},
        {"SELECT 'x''", {"S:'x''!"}},
        {"SELECT 1 /* open", {"B:/* open!"}},
        {"SELECT 4 - 2 / 1, a-b FROM T", {}},
        {"SELECT 1 /*/ still */ FROM T--", {"B:/*/ still */", "L:--"}},
    };
    for (const PieceCase &k : cases) {
        SCOPED_TRACE(k.sql);
        EXPECT_EQ(describe(QString::fromUtf8(k.sql)), k.pieces);
    }
}

TEST(SqlScanner, BlanksAndCommentsOnly)
{
    const struct
    {
        const char *sql;
        bool commentOnly;
        int firstSignificant; // skipSqlBlanks from 0
    } cases[] = {
        {"", true, 0},
        {"  ;\n", true, 2},
        {"-- nada\n/* nada */ ;", true, 19},
        {"/* aberto", true, 9},
        {"-- x\n SELECT", false, 6},
        {"/* x */'a'", false, 7},
        {"\"--\"", false, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.sql);
        const QString sql = QString::fromUtf8(k.sql);
        EXPECT_EQ(isSqlCommentOnly(sql), k.commentOnly);
        EXPECT_EQ(dataset::isCommentOnly(sql), k.commentOnly);
        EXPECT_EQ(skipSqlBlanks(sql, 0), k.firstSignificant);
    }
}

struct ParameterCase
{
    const char *sql;
    QStringList dialect; // every occurrence, as the statement binds them
    QStringList names;   // each name once, as a dataset lists them
};

TEST(SqlScanner, ParametersOutsideQuotesAndComments)
{
    const ParameterCase cases[] = {
        {"SELECT * FROM T WHERE A = :A AND B = ':B' AND \"C:D\" = :c -- :E\n/* :F */ AND G = :a",
         {"A", "c", "a"}, {"A", "c"}},
        {"SELECT 'it''s :X' FROM T WHERE Y = :Y", {"Y"}, {"Y"}},
        {"SELECT * FROM T /* Clausula WHERE */ WHERE D = :DATA_INI", {"DATA_INI"}, {"DATA_INI"}},
        {"SELECT :P$1, :P#2 FROM DUAL", {"P$1", "P#2"}, {"P$1", "P#2"}},
        {"SELECT * FROM T WHERE A = 'open :X", {}, {}},
    };
    const Dialect dialect(Backend::SQLite);
    for (const ParameterCase &k : cases) {
        SCOPED_TRACE(k.sql);
        const QString sql = QString::fromUtf8(k.sql);
        EXPECT_EQ(dialect.translate(sql).parameters, k.dialect);
        EXPECT_EQ(dataset::sqlParameterNames(sql), k.names);
    }
}

TEST(SqlScanner, SplittingABlockKeepsQuotesAndCommentsWhole)
{
    const struct
    {
        const char *text;
        QStringList parts;
    } cases[] = {
        {"A(1, 2), 'x,y', \"P,Q\"", {"A(1, 2)", " 'x,y'", " \"P,Q\""}},
        {"'it''s, here', B", {"'it''s, here'", " B"}},
        {"X /* a, b */, Y", {"X /* a, b */", " Y"}},
        {"X -- a, b\n, Y", {"X  ", " Y"}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(splitTopLevel(QString::fromUtf8(k.text), QLatin1Char(',')), k.parts);
    }
}

struct NameCase
{
    const char *name;
    bool plain;     // isSqlName
    bool qualified; // isQualifiedSqlName, up to SCHEMA.TABLE.COLUMN
};

TEST(SqlIdentifiers, LegalAndHostileNames)
{
    const NameCase cases[] = {
        {"NOTA_ENTRADA", true, true},
        {"_x$#9", true, true},
        {"KORVA_MAT.NOTA_ENTRADA", false, true},
        {"KORVA_MAT.NOTA_ENTRADA.VALOR", false, true},
        {"A.B.C.D", false, false},
        {"", false, false},
        {"1ABC", false, false},
        {"KORVA.1ABC", false, false},
        {"X; DROP TABLE T", false, false},
        {"X;DROP", false, false},
        {"\"A\"\"B\"", false, false},
        {"A..B", false, false},
        {"A.", false, false},
        {".A", false, false},
        {"NOTA ENTRADA", false, false},
        {"A-B", false, false},
        {"A'B", false, false},
        {"A--", false, false},
        {"A/*", false, false},
        {"$A", false, false},
        {"Ação", false, false},
        // No caller limits the length: a 40-character name is a name.
        {"ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ", true, true},
    };
    for (const NameCase &k : cases) {
        SCOPED_TRACE(k.name);
        const QString name = QString::fromUtf8(k.name);
        EXPECT_EQ(isSqlName(name), k.plain);
        EXPECT_EQ(isQualifiedSqlName(name), k.qualified);
    }
    EXPECT_TRUE(isQualifiedSqlName(u"A.B", 2));
    EXPECT_FALSE(isQualifiedSqlName(u"A.B.C", 2));
}

} // namespace
