/*
 * Turns a Document into one of three outputs: a flat listing of placements, a character grid to
 * read, or the ESC/P byte job for the printer. The functions keep no state and count lines,
 * columns and pages from 1. renderEscP builds the bytes of the chosen pages once, in the order
 * byLine gives because the paper only moves forward, and then repeats them per copy between set-up
 * and reset commands. The other two walk the texts in placing order and leave accents as they are.
 */
#include "platform/dotmatrix/PageRenderers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace korva::dotmatrix {

namespace {

constexpr char ESC = 0x1b;

// Texts of a page by line, keeping the placing order within a line.
std::vector<const PlacedText *> byLine(const Page &page)
{
    // The pointers lead into page.textos, so the page must outlive this list and stay unchanged
    // while it is in use.
    std::vector<const PlacedText *> out;
    for (const PlacedText &t : page.textos)
        out.push_back(&t);
    // Sorts by line, then by column. Only texts that share both keep their placing order, which
    // the stable sort preserves for overprinting.
    std::stable_sort(out.begin(), out.end(), [](const PlacedText *a, const PlacedText *b) {
        return a->linha != b->linha ? a->linha < b->linha : a->coluna < b->coluna;
    });
    return out;
}

void appendPitch(QByteArray &out, double cpi)
{
    // Cancels condensed mode first, then selects the pitch closest to what is asked.
    out += '\x12';
    // Tested from the highest pitch down, so each branch needs only its lower bound: 17 lands on
    // condensed 10 cpi, 20 on condensed 12 cpi.
    if (cpi >= 19) {
        out += ESC; out += 'M'; out += '\x0f'; // 12 cpi condensed: 20 cpi
    } else if (cpi >= 16) {
        out += ESC; out += 'P'; out += '\x0f'; // 10 cpi condensed: 17.14 cpi
    } else if (cpi >= 14) {
        out += ESC; out += 'g';                // 15 cpi
    } else if (cpi >= 11) {
        out += ESC; out += 'M';                // 12 cpi
    } else {
        out += ESC; out += 'P';                // 10 cpi (5 cpi is 10 cpi expanded)
    }
}

void appendAttributes(QByteArray &out, const TFonte &f, bool on)
{
    // Only members of the set send a command. The on and off calls must get the same style, or an
    // attribute runs on into the next text.
    if (f.contains(TTipoFonte::negrito)) { out += ESC; out += on ? 'E' : 'F'; }
    if (f.contains(TTipoFonte::italico)) { out += ESC; out += on ? '4' : '5'; }
    if (f.contains(TTipoFonte::sublinhado)) { out += ESC; out += '-'; out += on ? '\x01' : '\x00'; }
}

QByteArray encode(const QString &text, bool asciiOnly)
{
    // In both modes transliterate leaves nothing above 0xFF, so toLatin1 loses nothing and gives
    // one byte per character.
    return transliterate(text, asciiOnly).toLatin1();
}

} // namespace

QString renderPlacements(const Document &document)
{
    QString out;
    int number = 0;
    for (const Page &page : document.pages) {
        // Counts pages without texts too: they give no row, but the numbers of later pages still
        // reflect them.
        ++number;
        for (const PlacedText &t : page.textos) {
            out += QStringLiteral("%1 %2 %3 ").arg(number).arg(t.linha, 3, 10, QLatin1Char('0')).arg(t.coluna, 3, 10, QLatin1Char('0'));
            if (!t.fonte.isEmpty())
                out += QLatin1Char('[') + t.fonte.names() + QStringLiteral("] ");
            // The text is joined with + and not passed through arg, so a percent sign in it cannot
            // be taken for a place marker.
            out += t.texto + QLatin1Char('\n');
        }
    }
    return out;
}

QString renderText(const Document &document)
{
    QStringList pages;
    for (const Page &page : document.pages) {
        int lines = document.geometry.linhas;
        for (const PlacedText &t : page.textos)
            lines = std::max(lines, t.linha);
        QStringList grid(lines);
        for (const PlacedText &t : page.textos) {
            // Relies on linha and coluna being at least 1, which ImpF enforces when it places a
            // text.
            QString &row = grid[t.linha - 1];
            const int start = t.coluna - 1;
            // A text of 3 characters at column 5 starts at index 4, so a shorter row is first
            // filled with blanks to 7 cells. The replace below then swaps equal lengths and shifts
            // nothing to its right.
            if (row.size() < start + t.texto.size())
                row = row.leftJustified(start + t.texto.size(), QLatin1Char(' '));
            row.replace(start, t.texto.size(), t.texto);
        }
        for (QString &row : grid)
            while (row.endsWith(QLatin1Char(' ')))
                row.chop(1);
        pages << grid.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return pages.join(QLatin1Char('\f'));
}

QByteArray renderEscP(const Document &document, const EscPOptions &options)
{
    const Geometry &g = document.geometry;
    const double defaultCpi = charactersPerInch(g.pitch);
    QByteArray pageBytes;
    const int count = static_cast<int>(document.pages.size());
    const int first = std::max(1, options.firstPage);
    // With 5 pages, firstPage 2 and lastPage 0 give pages 2 to 5; a lastPage of 9 is cut to 5.
    const int last = options.lastPage <= 0 ? count : std::min(count, options.lastPage);
    for (int p = first; p <= last; ++p) {
        const Page &page = document.pages[p - 1];
        int line = 1;
        for (const PlacedText *t : byLine(page)) {
            while (line < t->linha) {
                pageBytes += "\r\n";
                ++line;
            }
            // Absolute position from the left margin in 1/60 inch: the grid column in the default pitch.
            const int units = static_cast<int>(std::lround((t->coluna - 1) * 60.0 / defaultCpi));
            pageBytes += ESC; pageBytes += '$';
            // Low byte first. At a default pitch of 10 cpi, column 61 is 60 * 60 / 10 = 360 units,
            // sent as 104 and 1.
            pageBytes += static_cast<char>(units % 256);
            pageBytes += static_cast<char>(units / 256);
            // The style's pitch is already halved for expandido, and the doubling undoes that
            // because ESC W widens the characters itself: comp12 with expandido gives 6, back to
            // 12 here, and prints at 6 cpi.
            appendPitch(pageBytes, t->fonte.charactersPerInch(g.pitch) * (t->fonte.contains(TTipoFonte::expandido) ? 2 : 1));
            if (t->fonte.contains(TTipoFonte::expandido)) { pageBytes += ESC; pageBytes += 'W'; pageBytes += '\x01'; }
            appendAttributes(pageBytes, t->fonte, true);
            pageBytes += encode(t->texto, options.transliterate);
            appendAttributes(pageBytes, t->fonte, false);
            if (t->fonte.contains(TTipoFonte::expandido)) { pageBytes += ESC; pageBytes += 'W'; pageBytes += '\x00'; }
        }
        pageBytes += "\r\f";
    }

    QByteArray out;
    out += ESC; out += '@';
    out += ESC; out += g.lpp == TLinha::Oito ? '0' : '2';
    // Must follow the line spacing, since the printer measures this form length in lines of the
    // current spacing. A zero byte would select the variant in inches, hence the lower bound of 1.
    out += ESC; out += 'C'; out += static_cast<char>(std::clamp(g.linhas, 1, 127));
    appendPitch(out, defaultCpi);
    // Copies come out collated: two copies of pages 1 and 2 print as 1, 2, 1, 2. Zero or less
    // still prints one.
    for (int c = 0; c < std::max(1, options.copies); ++c)
        out += pageBytes;
    out += ESC; out += '@';
    return out;
}

QString transliterate(const QString &text, bool asciiOnly)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80 || (!asciiOnly && c.unicode() <= 0xff)) {
            out += c;
            continue;
        }
        // The letter without its marks (decomposition), a few letters by hand.
        const QString base = QString(c).normalized(QString::NormalizationForm_D);
        // Decomposition puts the base letter first, so "ç" becomes "c" followed by its cedilla,
        // and only the "c" is kept.
        QChar plain = base.isEmpty() ? c : base.at(0);
        switch (c.unicode()) {
        case 0x00AA: plain = QLatin1Char('a'); break; // ª
        case 0x00BA: plain = QLatin1Char('o'); break; // º
        case 0x00B0: plain = QLatin1Char('o'); break; // °
        // These three become two letters, so the result can be longer than the input. The continue
        // goes to the next character and skips the check and append below.
        case 0x00C6: out += QStringLiteral("AE"); continue;
        case 0x00E6: out += QStringLiteral("ae"); continue;
        case 0x00DF: out += QStringLiteral("ss"); continue;
        case 0x00D8: plain = QLatin1Char('O'); break;
        case 0x00F8: plain = QLatin1Char('o'); break;
        case 0x2013: case 0x2014: plain = QLatin1Char('-'); break;
        case 0x2018: case 0x2019: plain = QLatin1Char('\''); break;
        case 0x201C: case 0x201D: plain = QLatin1Char('"'); break;
        default: break;
        }
        // Catches what has no plain form within the allowed range, such as a Greek letter.
        if (plain.unicode() >= 0x80 && (asciiOnly || plain.unicode() > 0xff))
            plain = QLatin1Char('?');
        out += plain;
    }
    return out;
}

} // namespace korva::dotmatrix
