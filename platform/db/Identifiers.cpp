/*
 * Checks names by plain character tests, without a list of reserved words, so "SELECT" passes. The
 * two whole-name checks accept ASCII only, while the single-character ones follow Unicode and also
 * take accented letters.
 */
#include "platform/db/Identifiers.h"

namespace korva::db {

namespace {

bool asciiLetter(char16_t u)
{
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

} // namespace

bool isSqlName(QStringView name)
{
    if (name.isEmpty())
        return false;
    const char16_t first = name[0].unicode();
    if (!asciiLetter(first) && first != '_')
        return false;
    for (QChar ch : name) {
        const char16_t u = ch.unicode();
        if (!asciiLetter(u) && !(u >= '0' && u <= '9') && u != '_' && u != '$' && u != '#')
            return false;
    }
    return true;
}

bool isQualifiedSqlName(QStringView name, int maxParts)
{
    int parts = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype dot = name.indexOf(QLatin1Char('.'), from);
        const QStringView part = name.mid(from, dot < 0 ? -1 : dot - from);
        // Empty parts fail here, so "A..B", ".A" and "A." are refused. With maxParts 2, "A.B.C"
        // fails when its third part raises the count to 3.
        if (!isSqlName(part) || ++parts > maxParts)
            return false;
        if (dot < 0)
            return true;
        from = dot + 1;
    }
}

bool isSqlNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

bool isSqlNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

} // namespace korva::db
