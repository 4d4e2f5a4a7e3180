/*
 * Converts registration text to an ordered list of key-value pairs and back. Parsing walks the
 * text once with a single index and throws at the first break in the form, so a caller gets the
 * complete list or none.
 */
#include "platform/soap/ExtraInfo.h"

#include "platform/soap/SoapErrors.h"

namespace korva::soap {

ExtraInfo ExtraInfo::parse(const QString &text)
{
    ExtraInfo info;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return info;
    const auto bad = [&text] { return SoapError(QStringLiteral("Informação de registro inválida: %1").arg(text)); };
    if (!t.startsWith(u'[') || !t.endsWith(u']'))
        throw bad();
    qsizetype i = 1;
    // Index of the closing bracket, which bounds the scan; for "[]" it is 1, so the loop never
    // runs and no pairs result.
    const qsizetype end = t.size() - 1;
    while (i < end) {
        while (i < end && t[i].isSpace())
            ++i;
        const qsizetype eq = t.indexOf(u'=', i);
        if (eq < 0 || eq >= end)
            throw bad();
        const QString key = t.mid(i, eq - i).trimmed();
        if (key.isEmpty() || eq + 1 >= end || t[eq + 1] != u'"')
            throw bad();
        // The value runs to the next double quote, so it may contain commas or equals signs. For
        // [A="b"], eq is 2, close is 5, and mid(4, 1) yields b.
        const qsizetype close = t.indexOf(u'"', eq + 2);
        if (close < 0 || close >= end + 1)
            throw bad();
        info.m_pairs.append({key, t.mid(eq + 2, close - eq - 2)});
        i = close + 1;
        while (i < end && t[i].isSpace())
            ++i;
        if (i < end) {
            if (t[i] != u',')
                throw bad();
            ++i;
        }
    }
    return info;
}

ExtraInfo &ExtraInfo::add(const QString &key, const QString &value)
{
    // Lookups don't notice the omission, since value() answers an absent key with an empty string
    // too.
    if (!value.isEmpty())
        m_pairs.append({key, value});
    return *this;
}

QString ExtraInfo::value(const QString &key) const
{
    // With duplicate keys the first pair wins.
    for (const auto &pair : m_pairs) {
        if (pair.first == key)
            return pair.second;
    }
    return {};
}

QString ExtraInfo::toString() const
{
    if (m_pairs.isEmpty())
        return {};
    QStringList parts;
    for (const auto &pair : m_pairs)
        parts.append(pair.first + QStringLiteral("=\"") + pair.second + u'"');
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

} // namespace korva::soap
