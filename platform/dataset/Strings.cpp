/*
 * Implements a list of text lines that reports changes through a single callback. Methods that
 * alter the lines call changed(), which runs OnChange at once or, during an update, only notes the
 * change for EndUpdate to report. The lines also convert to and from plain text and
 * comma-separated text, and can be read and set as name=value pairs.
 */
#include "platform/dataset/Strings.h"

namespace korva::dataset {

void Strings::changed()
{
    if (m_updating > 0) {
        m_pending = true;
        return;
    }
    if (OnChange)
        OnChange();
}

void Strings::EndUpdate()
{
    // With m_updating at 2, the first call only lowers it to 1 and the second sends one notice for
    // all the changes made. A surplus call does nothing. m_pending is cleared before the callback,
    // so an update begun inside it starts without a leftover note.
    if (m_updating > 0 && --m_updating == 0 && m_pending) {
        m_pending = false;
        changed();
    }
}

void Strings::Put(int index, const QString &line)
{
    // An index out of range is ignored, with no notice.
    if (index < 0 || index >= m_lines.size())
        return;
    m_lines[index] = line;
    changed();
}

int Strings::Add(const QString &line)
{
    m_lines.append(line);
    changed();
    return int(m_lines.size()) - 1;
}

void Strings::AddStrings(const QStringList &lines)
{
    m_lines.append(lines);
    changed();
}

void Strings::Insert(int index, const QString &line)
{
    // A negative index inserts at the front, one past the end appends.
    m_lines.insert(std::clamp<qsizetype>(index, 0, m_lines.size()), line);
    changed();
}

void Strings::Delete(int index)
{
    if (index < 0 || index >= m_lines.size())
        return;
    m_lines.removeAt(index);
    changed();
}

void Strings::Clear()
{
    if (m_lines.isEmpty())
        return;
    m_lines.clear();
    changed();
}

int Strings::IndexOf(const QString &line) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].compare(line, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Strings::Text() const
{
    QString out;
    for (const QString &l : m_lines) {
        out += l;
        // The last line gets a line break too, which SetText takes off again.
        out += QLatin1Char('\n');
    }
    return out;
}

void Strings::SetText(const QString &text)
{
    QString t = text;
    // The pairs go first; otherwise each would turn into two line breaks and add an empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    // Drops one empty piece after the final break: "a\n" gives one line, "a\n\n" gives "a" and an
    // empty line, and empty text gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    m_lines = lines;
    changed();
}

void Strings::Assign(const QStringList &lines)
{
    m_lines = lines;
    changed();
}

QString Strings::CommaText() const
{
    QStringList items;
    for (const QString &l : m_lines) {
        // An empty line is quoted because SetCommaText reads no item from empty text, so a lone
        // empty line would be lost.
        bool quote = l.isEmpty();
        for (QChar c : l)
            if (c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"'))
                quote = true;
        if (quote) {
            QString q = l;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            items << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            items << l;
        }
    }
    return items.join(QLatin1Char(','));
}

void Strings::SetCommaText(const QString &text)
{
    QStringList items;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        // Blanks separate items as commas do, so a b,"c d" gives a, b and c d. One comma is
        // consumed per item: a,,b has an empty item in the middle, while a comma at the very end
        // adds none.
        while (i < n && text[i].unicode() <= ' ')
            ++i;
        if (i >= n)
            break;
        QString item;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            // Text right after the closing quote belongs to the item up to the next separator.
            while (i < n && text[i] != QLatin1Char(',') && text[i].unicode() > ' ')
                item += text[i++];
        } else {
            while (i < n && text[i] != QLatin1Char(',') && text[i].unicode() > ' ')
                item += text[i++];
        }
        items << item;
        while (i < n && text[i].unicode() <= ' ')
            ++i;
        if (i < n && text[i] == QLatin1Char(','))
            ++i;
    }
    m_lines = items;
    changed();
}

QString Strings::Values(const QString &name) const
{
    for (const QString &l : m_lines) {
        const auto eq = l.indexOf(QLatin1Char('='));
        // Lines without an equals sign never match. A missing name and an empty value both give an
        // empty string.
        if (eq >= 0 && l.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return l.mid(eq + 1);
    }
    return QString();
}

void Strings::SetValues(const QString &name, const QString &value)
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const auto eq = m_lines[i].indexOf(QLatin1Char('='));
        if (eq >= 0 && m_lines[i].left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            // An empty value removes the line. Only the first match is touched, and it takes the
            // spelling of the name passed in.
            if (value.isEmpty())
                m_lines.removeAt(i);
            else
                m_lines[i] = name + QLatin1Char('=') + value;
            changed();
            return;
        }
    }
    // Add sends the notice itself; an empty value for an absent name changes nothing and sends
    // none.
    if (!value.isEmpty())
        Add(name + QLatin1Char('=') + value);
}

} // namespace korva::dataset
