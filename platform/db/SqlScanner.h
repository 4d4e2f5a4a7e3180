#pragma once

#include <QString>
#include <QStringView>

namespace korva::db {

// What a piece of an SQL text is.
enum class SqlPieceKind {
    Code,         // one character outside quotes and comments
    String,       // '...' with '' standing for one quote
    QuotedName,   // "..." with "" standing for one double quote
    LineComment,  // -- up to the end of the line (the line break is not part of it)
    BlockComment, // /* ... */
};

// A piece of an SQL text: [begin, end). A quote or a block comment left open runs to the end of the text
// (and is not `closed`).
struct SqlPiece
{
    SqlPieceKind kind = SqlPieceKind::Code;
    int begin = 0;
    int end = 0;
    bool closed = true; // false: a quote or a block comment that the text leaves open

    bool isComment() const { return kind == SqlPieceKind::LineComment || kind == SqlPieceKind::BlockComment; }
    bool isQuoted() const { return kind == SqlPieceKind::String || kind == SqlPieceKind::QuotedName; }
};

// The piece of `sql` that starts at `at` (0 <= at < sql.size()). Every walk over an SQL text that must
// step over quoted strings, quoted names and comments goes through here, so that all of them agree on
// where a quote or a comment ends.
SqlPiece sqlPieceAt(QStringView sql, int at);

// The index of the first character from `at` that is neither blank nor inside a comment.
int skipSqlBlanks(QStringView sql, int at);

// Whether the text holds nothing but comments, blanks and ';'.
bool isSqlCommentOnly(QStringView sql);

} // namespace korva::db
