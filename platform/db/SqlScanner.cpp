/*
 * Cuts an SQL text into quoted strings, quoted names, comments and single characters of code,
 * looking only at what starts at the given index. Each piece ends past its start, so a walk that
 * goes on from `end` always advances. The two helpers below use this to pass over comments.
 */
#include "platform/db/SqlScanner.h"

namespace korva::db {

namespace {

SqlPiece quoted(SqlPieceKind kind, QStringView sql, int at)
{
    const QChar q = sql[at];
    const int n = int(sql.size());
    int j = at + 1;
    while (j < n) {
        if (sql[j] == q) {
            // A doubled quote stands for one and does not close: in 'a''b' the pair at 2 and 3 is
            // skipped and the piece ends at 6.
            if (j + 1 < n && sql[j + 1] == q) {
                j += 2;
                continue;
            }
            return {kind, at, j + 1, true};
        }
        ++j;
    }
    return {kind, at, n, false};
}

} // namespace

SqlPiece sqlPieceAt(QStringView sql, int at)
{
    const int n = int(sql.size());
    const QChar c = sql[at];
    if (c == QLatin1Char('\''))
        return quoted(SqlPieceKind::String, sql, at);
    if (c == QLatin1Char('"'))
        return quoted(SqlPieceKind::QuotedName, sql, at);
    if (c == QLatin1Char('-') && at + 1 < n && sql[at + 1] == QLatin1Char('-')) {
        const int end = int(sql.indexOf(QLatin1Char('\n'), at + 2));
        return {SqlPieceKind::LineComment, at, end < 0 ? n : end};
    }
    if (c == QLatin1Char('/') && at + 1 < n && sql[at + 1] == QLatin1Char('*')) {
        const int end = int(sql.indexOf(QLatin1String("*/"), at + 2));
        if (end < 0)
            return {SqlPieceKind::BlockComment, at, n, false};
        return {SqlPieceKind::BlockComment, at, end + 2};
    }
    return {SqlPieceKind::Code, at, at + 1};
}

int skipSqlBlanks(QStringView sql, int at)
{
    const int n = int(sql.size());
    while (at < n) {
        if (sql[at].isSpace()) {
            ++at;
            continue;
        }
        const SqlPiece p = sqlPieceAt(sql, at);
        if (!p.isComment())
            break;
        at = p.end;
    }
    return at;
}

bool isSqlCommentOnly(QStringView sql)
{
    const int n = int(sql.size());
    // Each stop is a character outside blanks and comments, so anything but ';' settles the
    // answer; an empty text counts as comment only.
    for (int i = skipSqlBlanks(sql, 0); i < n; i = skipSqlBlanks(sql, i + 1))
        if (sql[i] != QLatin1Char(';'))
            return false;
    return true;
}

} // namespace korva::db
