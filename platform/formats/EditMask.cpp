/*
 * Parses a mask once into a flat list of positions, each a literal or a mask character with the
 * letter case in force there, and then works on that list. format leads from a stored value to the
 * shown text, valueFromText leads back, and isComplete checks the required positions. They pair
 * character i of the shown text with position i, so a text handed back must keep its blanks and
 * literals in place. The save flag decides in both directions whether the value carries the
 * literals.
 */
#include "platform/formats/EditMask.h"

#include <algorithm>

namespace korva::formats {

namespace {
bool isMaskChar(QChar c)
{
    switch (c.unicode()) {
    case '0': case '9': case '#': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c':
        return true;
    default:
        return false;
    }
}
} // namespace

EditMask::EditMask(const QString &mask, const FormatSettings &settings)
{
    // The trailing fields are cut off first so that the loop below sees only the body: "00/00;0;_"
    // loses ";_", then ";0", and leaves "00/00". A blank character is recognized only behind a
    // save field of 0 or 1.
    QString body = mask;
    // Fields from the end: ";blank" after a save field, then ";save".
    if (body.size() >= 4 && body[body.size() - 2] == QLatin1Char(';') &&
        (body[body.size() - 3] == QLatin1Char('0') || body[body.size() - 3] == QLatin1Char('1')) &&
        body[body.size() - 4] == QLatin1Char(';')) {
        m_blank = body.back();
        body.chop(2);
    } else if (body.endsWith(QLatin1Char(';')) && body.size() >= 3 && body[body.size() - 3] == QLatin1Char(';')) {
        body.chop(1); // an empty blank field keeps the default
    }
    if (body.size() >= 2 && body[body.size() - 2] == QLatin1Char(';') &&
        (body.back() == QLatin1Char('0') || body.back() == QLatin1Char('1'))) {
        m_saveLiterals = body.back() == QLatin1Char('1');
        body.chop(2);
    }
    Case current = Case::None;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        // This test comes first so that an escaped mask character becomes a literal. A backslash
        // at the very end has nothing to escape and is kept as a literal itself.
        if (c == QLatin1Char('\\') && i + 1 < body.size()) {
            m_positions.append({true, body[++i], current});
        } else if (c == QLatin1Char('<') && i + 1 < body.size() && body[i + 1] == QLatin1Char('>')) {
            // The pair has to be tested before the single markers, which would read it as lower
            // and then upper case.
            current = Case::None;
            ++i;
        } else if (c == QLatin1Char('>')) {
            current = Case::Upper;
        } else if (c == QLatin1Char('<')) {
            current = Case::Lower;
        } else if (c == QLatin1Char('!')) {
            m_rightAligned = true;
        } else if (c == QLatin1Char('_')) {
            m_positions.append({true, QLatin1Char(' '), current});
        } else if (c == QLatin1Char(':')) {
            // The separator is resolved while parsing, so a later change to the settings does not
            // reach an existing mask.
            m_positions.append({true, settings.TimeSeparator, current});
        } else if (c == QLatin1Char('/')) {
            m_positions.append({true, settings.DateSeparator, current});
        } else if (isMaskChar(c)) {
            m_positions.append({false, c, current});
        } else {
            m_positions.append({true, c, current});
        }
    }
}

bool EditMask::required(QChar maskChar)
{
    // An empty position of these kinds makes a partly typed text incomplete; 9, #, l, a and c may
    // stay blank.
    return maskChar == QLatin1Char('0') || maskChar == QLatin1Char('L') || maskChar == QLatin1Char('A') ||
           maskChar == QLatin1Char('C');
}

QChar EditMask::applyCase(const Position &p, QChar c) const
{
    switch (p.letterCase) {
    case Case::Upper: return c.toUpper();
    case Case::Lower: return c.toLower();
    case Case::None: break;
    }
    return c;
}

QString EditMask::format(const QString &value) const
{
    const int n = int(m_positions.size());
    QString out(n, QLatin1Char(' '));
    // Walks the positions and the value in the same direction: from the end when optional characters
    // lead, from the start otherwise.
    const bool reverse = m_rightAligned;
    // Value characters left over when the positions run out are dropped. "9999" shows "12" as
    // "12__", and "!9999" shows it as "__12".
    int vi = reverse ? int(value.size()) - 1 : 0;
    auto more = [&] { return reverse ? vi >= 0 : vi < value.size(); };
    auto take = [&] { const QChar c = value[vi]; vi += reverse ? -1 : 1; return c; };
    for (int k = 0; k < n; ++k) {
        const int i = reverse ? n - 1 - k : k;
        const Position &p = m_positions[i];
        if (p.literal) {
            out[i] = p.ch;
            // A literal carried by the value is consumed here, or it would land in the next
            // position. With "00/00", both "12/34" and "1234" show as "12/34".
            if (m_saveLiterals && more() && value[vi] == p.ch)
                take();
        } else {
            out[i] = more() ? applyCase(p, take()) : m_blank;
        }
    }
    return out;
}

QString EditMask::valueFromText(const QString &text) const
{
    QString out;
    bool typed = false;
    for (int i = 0; i < m_positions.size(); ++i) {
        const Position &p = m_positions[i];
        const QChar c = i < text.size() ? text[i] : m_blank;
        if (p.literal) {
            if (m_saveLiterals)
                out += p.ch;
        } else if (c != m_blank && c != QLatin1Char(' ')) {
            out += applyCase(p, c);
            typed = true;
        } else if (m_saveLiterals) {
            // The space holds the place of a skipped position, so that format puts the later
            // characters back where they were. In "00/00", "1_/34" is stored as "1 /34"; with save
            // 0 the gap closes and gives "134".
            out += QLatin1Char(' ');
        }
    }
    // An untouched mask would otherwise be stored as its literals and some spaces.
    if (!typed)
        return QString();
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

bool EditMask::isComplete(const QString &text) const
{
    bool typed = false;
    bool missing = false;
    for (int i = 0; i < m_positions.size(); ++i) {
        const Position &p = m_positions[i];
        if (p.literal)
            continue;
        const QChar c = i < text.size() ? text[i] : m_blank;
        const bool empty = c == m_blank || c == QLatin1Char(' ');
        if (!empty)
            typed = true;
        else if (required(p.ch))
            missing = true;
    }
    return !typed || !missing;
}

QString EditMask::qtInputMask() const
{
    if (m_positions.isEmpty())
        return QString();
    static const QString qtMeta = QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\");
    QString out;
    Case current = Case::None;
    for (const Position &p : m_positions) {
        // A Qt case marker holds until the next one, so it is written only where the case changes.
        // It takes up no position, which keeps Qt's text aligned with m_positions.
        if (p.letterCase != current) {
            out += p.letterCase == Case::Upper ? QStringLiteral(">")
                   : p.letterCase == Case::Lower ? QStringLiteral("<")
                                                  : QStringLiteral("!");
            current = p.letterCase;
        }
        if (p.literal) {
            if (qtMeta.contains(p.ch))
                out += QLatin1Char('\\');
            out += p.ch;
            continue;
        }
        // The digits swap roles, since Qt's '9' demands a digit and its '0' permits one. Among the
        // letters, upper case means required in both syntaxes.
        switch (p.ch.unicode()) {
        case '0': out += QLatin1Char('9'); break;
        case '9': out += QLatin1Char('0'); break;
        case '#': out += QLatin1Char('#'); break;
        case 'L': out += QLatin1Char('A'); break;
        case 'l': out += QLatin1Char('a'); break;
        case 'A': out += QLatin1Char('N'); break;
        case 'a': out += QLatin1Char('n'); break;
        case 'C': out += QLatin1Char('X'); break;
        default: out += QLatin1Char('x'); break;
        }
    }
    out += QLatin1Char(';');
    out += m_blank;
    return out;
}

QString FormatMaskText(const QString &mask, const QString &value, const FormatSettings &settings)
{
    const EditMask m(mask, settings);
    // A mask without positions would format to an empty text, so the value passes through
    // unchanged.
    if (m.isEmpty())
        return value;
    return m.format(value);
}

} // namespace korva::formats
