/*
 * Collects parameter names in one pass over the SQL text, relying on the scanner to tell code from
 * other pieces, and forwards the comment-only test to it.
 */
#include "platform/dataset/SqlText.h"

#include "platform/db/Identifiers.h"
#include "platform/db/SqlScanner.h"

#include <QSet>

namespace korva::dataset {

QStringList sqlParameterNames(const QString &sql)
{
    QStringList names;
    QSet<QString> seen;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (const db::SqlPiece piece = db::sqlPieceAt(sql, i); piece.kind != db::SqlPieceKind::Code) {
            // piece.end is one past the piece, and the loop's own increment makes up for the
            // subtraction.
            i = piece.end - 1;
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && (sql[i + 1] == QLatin1Char(':') || sql[i + 1] == QLatin1Char('='))) {
                // Without this step the second colon of a::date would start a parameter named
                // date.
                ++i;
                continue;
            }
            int j = i + 1;
            QString name;
            if (j < n && sql[j] == QLatin1Char('"')) {
                const auto end = sql.indexOf(QLatin1Char('"'), j + 1);
                // An unclosed quoted name ends the scan; names found so far are still returned.
                if (end < 0)
                    break;
                name = sql.mid(j + 1, end - j - 1);
                j = int(end) + 1;
            } else {
                while (j < n && db::isSqlNameChar(sql[j]))
                    ++j;
                name = sql.mid(i + 1, j - i - 1);
            }
            // The digit test keeps 12:30 from yielding a parameter named 30.
            if (!name.isEmpty() && !name[0].isDigit()) {
                const QString key = name.toUpper();
                if (!seen.contains(key)) {
                    seen.insert(key);
                    names << name;
                }
            }
            i = j - 1;
        }
    }
    return names;
}

bool isCommentOnly(const QString &sql)
{
    return db::isSqlCommentOnly(sql);
}

} // namespace korva::dataset
