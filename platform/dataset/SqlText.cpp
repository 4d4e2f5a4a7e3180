#include "platform/dataset/SqlText.h"

#include <QSet>

namespace korva::dataset {

namespace {
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}
} // namespace

QStringList sqlParameterNames(const QString &sql)
{
    QStringList names;
    QSet<QString> seen;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar q = c;
            for (++i; i < n && sql[i] != q; ++i) {
            }
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const auto end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : int(end) + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const auto end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : int(end);
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && (sql[i + 1] == QLatin1Char(':') || sql[i + 1] == QLatin1Char('='))) {
                ++i;
                continue;
            }
            int j = i + 1;
            QString name;
            if (j < n && sql[j] == QLatin1Char('"')) {
                const auto end = sql.indexOf(QLatin1Char('"'), j + 1);
                if (end < 0)
                    break;
                name = sql.mid(j + 1, end - j - 1);
                j = int(end) + 1;
            } else {
                while (j < n && isNameChar(sql[j]))
                    ++j;
                name = sql.mid(i + 1, j - i - 1);
            }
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
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c.isSpace() || c == QLatin1Char(';'))
            continue;
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const auto end = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                return true;
            i = int(end) + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const auto end = sql.indexOf(QLatin1Char('\n'), i);
            if (end < 0)
                return true;
            i = int(end);
            continue;
        }
        return false;
    }
    return true;
}

} // namespace korva::dataset
