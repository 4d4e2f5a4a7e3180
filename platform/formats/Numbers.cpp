/*
 * Turns doubles into text, by picture or in general form, and reads text back into numbers.
 * FormatFloat splits the picture into sections and picks one by sign; formatSection measures it
 * with analyse, rounds the decimal digits to the places found, and render walks the section again
 * to write them. The value takes that path without its sign, and the minus is added only once it
 * is known that the number did not round to zero. analyse and render must agree on what is a
 * quote, a point or an exponent, so they have to change together.
 */
#include "platform/formats/Numbers.h"

#include "platform/formats/DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <string>

namespace korva::formats {

using internal::DecimalDigits;
using internal::toDecimal;

using internal::isQuote;

namespace {

// Splits a picture at the ';' that are not inside quotes.
QStringList sections(const QString &format)
{
    QStringList out;
    QString current;
    QChar quote;
    // The quotes stay in the section because analyse and render still need them to recognize
    // literal text. A quote that is never closed runs to the end of the picture, so a later ';'
    // does not split. "0;" gives two sections, the second one empty.
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (isQuote(c)) {
            quote = c;
            current += c;
        } else if (c == QLatin1Char(';')) {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    out << current;
    return out;
}

// What a section has room for. "#,##0.0#" yields intPlaces 4, firstIntZero 3, fracPlaces 2 and
// lastFracZero 0, with hasPoint and thousands set; -1 means that no '0' stands on that side.
struct SectionInfo
{
    int intPlaces = 0;
    int firstIntZero = -1; // among the integer placeholders
    int fracPlaces = 0;
    int lastFracZero = -1; // among the fraction placeholders
    bool hasPoint = false;
    bool thousands = false;
    bool scientific = false;
};

// An E without a sign right behind it is a plain letter of the picture.
bool isExponentAt(const QString &s, int i)
{
    return (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e')) && i + 1 < s.size() &&
           (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'));
}

SectionInfo analyse(const QString &s)
{
    SectionInfo info;
    QChar quote;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (isQuote(c)) {
            quote = c;
        } else if (info.scientific) {
            // Zeros behind the exponent set its width and must not count as digit places.
            continue;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!info.hasPoint) {
                if (c == QLatin1Char('0') && info.firstIntZero < 0)
                    info.firstIntZero = info.intPlaces;
                ++info.intPlaces;
            } else {
                if (c == QLatin1Char('0'))
                    info.lastFracZero = info.fracPlaces;
                ++info.fracPlaces;
            }
        } else if (c == QLatin1Char('.')) {
            info.hasPoint = true;
        } else if (c == QLatin1Char(',')) {
            info.thousands = true;
        } else if (isExponentAt(s, i) && (info.intPlaces + info.fracPlaces) > 0) {
            info.scientific = true;
        }
    }
    return info;
}

bool hasDigitPlaceholders(const QString &s)
{
    const SectionInfo i = analyse(s);
    return i.intPlaces + i.fracPlaces > 0;
}

// Integer and fraction digits of a number already rounded.
void split(const DecimalDigits &d, std::string &intDigits, std::string &fracDigits)
{
    intDigits.clear();
    fracDigits.clear();
    if (d.isZero())
        return;
    const int n = int(d.digits.size());
    // The exponent tells where the point falls among the digits: "1234" with 2 splits into "12"
    // and "34", "12" with 4 becomes "1200" without a fraction, and "5" with -2 gives the fraction
    // "005".
    if (d.exponent > 0) {
        intDigits = d.digits.substr(0, std::size_t(std::min(n, d.exponent)));
        if (d.exponent > n)
            intDigits.append(std::size_t(d.exponent - n), '0');
        if (n > d.exponent)
            fracDigits = d.digits.substr(std::size_t(d.exponent));
    } else {
        fracDigits = std::string(std::size_t(-d.exponent), '0') + d.digits;
    }
}

// Writes one section for the digits given (integer part without leading zeros, fraction without
// trailing zeros) and, for scientific sections, the exponent.
QString render(const QString &s, const SectionInfo &info, std::string intDigits, std::string frac, int exponent,
               const FormatSettings &fs)
{
    // "#,##0" has 4 places and its first zero at 3, so at least one digit is written and zero
    // shows as "0"; "#" alone leaves it empty.
    const int minInt = info.firstIntZero >= 0 ? info.intPlaces - info.firstIntZero : 0;
    if (int(intDigits.size()) < minInt)
        intDigits.insert(0, std::size_t(minInt - int(intDigits.size())), '0');
    // Without a '0' in the fraction lastFracZero is -1 and the minimum is 0. "0.0#" pads 5 to
    // "5,0".
    const int minFrac = info.lastFracZero + 1;
    if (int(frac.size()) < minFrac)
        frac.append(std::size_t(minFrac - int(frac.size())), '0');
    const int n = int(intDigits.size());

    QString out;
    int emitted = 0;
    auto emitInt = [&](int pos) {
        out += QLatin1Char(intDigits[std::size_t(pos)]);
        // Grouping depends on the digits still to come, not on the picture: in 1234567 a separator
        // follows the 1 and the 4, where 6 and 3 digits remain.
        const int rest = n - 1 - pos;
        if (info.thousands && rest > 0 && rest % 3 == 0)
            out += fs.ThousandSeparator;
    };
    int intIndex = 0;
    int fracIndex = 0;
    bool afterPoint = false;
    QChar quote;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (isQuote(c)) {
            quote = c;
            continue;
        }
        if (info.scientific && isExponentAt(s, i)) {
            const QChar letter = c;
            const bool plus = s[i + 1] == QLatin1Char('+');
            int j = i + 2;
            int expDigits = 0;
            // The zeros give only a minimum width: "E+00" writes 3 as "03" and 100 in full.
            while (j < s.size() && s[j] == QLatin1Char('0')) {
                ++expDigits;
                ++j;
            }
            i = j - 1;
            if (!afterPoint)
                while (emitted < n)
                    emitInt(emitted++);
            out += letter;
            if (exponent < 0)
                out += QLatin1Char('-');
            else if (plus)
                out += QLatin1Char('+');
            out += QString::number(std::abs(exponent)).rightJustified(expDigits, QLatin1Char('0'));
            afterPoint = true; // placeholders after the exponent are not digits
            fracIndex = info.fracPlaces;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!afterPoint) {
                // The first place also takes the digits the picture has no room for; the rest are
                // aligned to the right end of the places. "00-00" writes 12345 as "123-45", and
                // "####" leaves its first two places empty for 12.
                const int k = intIndex++;
                if (k == 0)
                    while (n - emitted > info.intPlaces)
                        emitInt(emitted++);
                const int pos = n - (info.intPlaces - k);
                if (pos >= emitted && pos >= 0) {
                    emitInt(pos);
                    emitted = pos + 1;
                }
            } else if (fracIndex < int(frac.size()) && fracIndex < info.fracPlaces) {
                out += QLatin1Char(frac[std::size_t(fracIndex++)]);
            } else {
                ++fracIndex;
            }
        } else if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            // Integer digits not yet written must go out before the separator: ".00" has no
            // integer place, yet 12.5 shows as "12,50".
            while (emitted < n)
                emitInt(emitted++);
            // The fraction carries no trailing zeros beyond the required ones, so "0.##" writes 5
            // without a separator.
            if (!frac.empty() && info.fracPlaces > 0)
                out += fs.DecimalSeparator;
        } else if (c == QLatin1Char(',')) {
            // grouping only
        } else if (c == QLatin1Char('.')) {
            // a second point is ignored
        } else {
            out += c;
        }
    }
    if (!afterPoint && info.intPlaces > 0)
        while (emitted < n)
            emitInt(emitted++);
    return out;
}

QString formatSection(const QString &s, double absValue, bool &roundsToZero, const FormatSettings &fs)
{
    const SectionInfo info = analyse(s);
    // Rounding works on these decimal digits and not on the binary value: 1.005 is stored slightly
    // below that, yet "0.00" gives "1,01".
    DecimalDigits d = toDecimal(absValue);
    d.negative = false;
    std::string intDigits;
    std::string frac;
    int exponent = 0;
    if (info.scientific) {
        const int significant = std::max(1, info.intPlaces + info.fracPlaces);
        // Rounding has to come before the exponent is taken because it can carry: 9.999 in
        // "0.00E+00" becomes 10 and gives "1,00E+01". The integer places are then subtracted, so
        // 1234, with exponent 4, gives "1,23E+03".
        d.roundToSignificant(significant);
        if (!d.isZero()) {
            const int intCount = std::max(1, info.intPlaces);
            exponent = d.exponent - intCount;
            DecimalDigits m = d;
            m.exponent = intCount;
            split(m, intDigits, frac);
        }
    } else {
        d.roundToDecimals(info.fracPlaces);
        split(d, intDigits, frac);
    }
    roundsToZero = d.isZero();
    return render(s, info, intDigits, frac, exponent, fs);
}

QString generalText(double value, int precision, const FormatSettings &fs)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    DecimalDigits d = toDecimal(value, std::clamp(precision, 1, 17));
    if (d.isZero())
        return QStringLiteral("0");
    QString out;
    if (d.negative)
        out += QLatin1Char('-');
    const int n = int(d.digits.size());
    // With 15 digits, 123456789012345 stays plain while 1e15, which needs a sixteenth, becomes
    // "1E15". On the small side 0.0001 is still written out and 0.00001 becomes "1E-5".
    if (d.exponent > precision || d.exponent < -3) {
        out += QLatin1Char(d.digits[0]);
        if (n > 1) {
            out += fs.DecimalSeparator;
            out += QString::fromLatin1(d.digits.c_str() + 1);
        }
        // DecimalDigits puts the point before the first digit and this text puts it after, so the
        // exponent is one less.
        out += QLatin1Char('E') + QString::number(d.exponent - 1);
        return out;
    }
    std::string intDigits;
    std::string frac;
    split(d, intDigits, frac);
    out += intDigits.empty() ? QStringLiteral("0") : QString::fromLatin1(intDigits.c_str());
    if (!frac.empty())
        out += fs.DecimalSeparator + QString::fromLatin1(frac.c_str());
    return out;
}

} // namespace

QString FloatToStr(double value, const FormatSettings &settings)
{
    // Fifteen digits hide binary noise: 0.1 + 0.2 shows as "0,3".
    return generalText(value, 15, settings);
}

QString FormatFloat(const QString &format, double value, const FormatSettings &fs)
{
    if (format.isEmpty())
        return FloatToStr(value, fs);
    if (std::isnan(value) || std::isinf(value))
        return FloatToStr(value, fs);
    const QStringList parts = sections(format);
    const bool negative = value < 0;
    const double a = std::fabs(value);
    // Magnitudes from 1e18 up ignore the picture: 1e20 with "0.00" gives "1E20".
    if (a >= 1e18)
        return FloatToStr(value, fs);
    auto part = [&](int i) -> QString { return i < parts.size() ? parts[i] : QString(); };

    int index = 0;
    // An empty section counts as absent and leaves the first one in force: "0.00;;-" writes -5 as
    // "-5,00" and an exact zero as "-".
    if (value == 0 && !part(2).isEmpty())
        index = 2;
    else if (negative && !part(1).isEmpty())
        index = 1;
    bool zero = false;
    QString text = formatSection(part(index), a, zero, fs);
    // The section was chosen before rounding, so a number that vanished is formatted again as
    // zero. "0.00;(0.00)" would otherwise show -0.001 as "(0,00)" instead of "0,00".
    if (zero && index != 2) {
        if (!part(2).isEmpty())
            return formatSection(part(2), 0, zero, fs);
        if (index == 1)
            return formatSection(part(0), 0, zero, fs);
        return text;
    }
    // Only the first section gets a minus, as a negative section shows the sign its own way. It
    // goes before leading text, so -5 with '"R$ "0.00' gives "-R$ 5,00"; a section without digit
    // places gets none.
    if (negative && index == 0 && hasDigitPlaceholders(part(0)))
        text.prepend(QLatin1Char('-'));
    return text;
}

QString FloatToStrF(double value, FloatFormat format, int precision, int digits, const FormatSettings &fs)
{
    // Zero or negative digits leave out the point as well. General ignores this and is the only
    // format that reads precision.
    const QString decimals = digits > 0 ? QStringLiteral(".") + QString(digits, QLatin1Char('0')) : QString();
    switch (format) {
    case FloatFormat::General:
        return generalText(value, precision, fs);
    case FloatFormat::Fixed:
        return FormatFloat(QStringLiteral("0") + decimals, value, fs);
    case FloatFormat::Number:
        return FormatFloat(QStringLiteral(",0") + decimals, value, fs);
    case FloatFormat::Currency: {
        bool zero = false;
        const QString picture = QStringLiteral(",0") + decimals;
        // FormatFloat is bypassed because the settings place the minus. The zero flag sends a
        // negative amount that rounds away to the positive layouts, so -0.001 gives "R$ 0,00".
        const QString n = formatSection(picture, std::fabs(value), zero, fs);
        const QString c = fs.CurrencyString;
        if (value >= 0 || zero) {
            switch (fs.CurrencyFormat) {
            case 0: return c + n;
            case 1: return n + c;
            case 3: return n + QLatin1Char(' ') + c;
            // The module's CurrencyFormat 2 is written here, and its NegCurrFormat 9 by the
            // default of the next switch: "R$ 1.234,50" and "-R$ 1.234,50".
            default: return c + QLatin1Char(' ') + n;
            }
        }
        switch (fs.NegCurrFormat) {
        case 0: return QLatin1Char('(') + c + n + QLatin1Char(')');
        case 1: return QLatin1Char('-') + c + n;
        case 2: return c + QLatin1Char('-') + n;
        case 3: return c + n + QLatin1Char('-');
        case 4: return QLatin1Char('(') + n + c + QLatin1Char(')');
        case 5: return QLatin1Char('-') + n + c;
        case 6: return n + QLatin1Char('-') + c;
        case 7: return n + c + QLatin1Char('-');
        case 8: return QLatin1Char('-') + n + QLatin1Char(' ') + c;
        case 10: return n + QLatin1Char(' ') + c + QLatin1Char('-');
        case 11: return c + QLatin1Char(' ') + n + QLatin1Char('-');
        case 12: return c + QStringLiteral(" -") + n;
        case 13: return n + QStringLiteral("- ") + c;
        case 14: return QLatin1Char('(') + c + QLatin1Char(' ') + n + QLatin1Char(')');
        case 15: return QLatin1Char('(') + n + QLatin1Char(' ') + c + QLatin1Char(')');
        default: return QLatin1Char('-') + c + QLatin1Char(' ') + n;
        }
    }
    }
    return FloatToStr(value, fs);
}

bool TryStrToFloat(const QString &text, double &value, const FormatSettings &fs)
{
    const QString t = text.trimmed();
    // The text is rebuilt in ASCII with '.' as the point because std::from_chars knows no locale.
    // value is written only on success, so a caller's default survives a failure.
    std::string ascii;
    ascii.reserve(std::size_t(t.size()));
    int i = 0;
    const int n = int(t.size());
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ascii.push_back(char(t[i++].unicode()));
    int digits = 0;
    // isDigit also accepts digits of other scripts, which the cast to char would mangle.
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        ascii.push_back(char(t[i++].unicode()));
        ++digits;
    }
    if (i < n && t[i] == fs.DecimalSeparator) {
        ascii.push_back('.');
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            ascii.push_back(char(t[i++].unicode()));
            ++digits;
        }
    }
    // One digit on either side is enough: ",5" and "5," pass, a lone "," or an empty text does
    // not. From here on ascii is never empty.
    if (digits == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ascii.push_back('e');
        ++i;
        if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
            ascii.push_back(char(t[i++].unicode()));
        int expDigits = 0;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            ascii.push_back(char(t[i++].unicode()));
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    // Anything left over refuses the whole text: in "1.234,5" reading stops at the '.'.
    if (i != n)
        return false;
    const char *begin = ascii.data();
    // std::from_chars does not accept a leading '+'.
    if (*begin == '+')
        ++begin;
    double v = 0;
    const auto r = std::from_chars(begin, ascii.data() + ascii.size(), v);
    // Numbers out of range, such as "1e999", are refused here.
    if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloat(const QString &text, const FormatSettings &settings)
{
    double v = 0;
    if (!TryStrToFloat(text, v, settings))
        throw ConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
    return v;
}

bool TryStrToInt(const QString &text, qint64 &value)
{
    bool ok = false;
    const QString t = text.trimmed();
    // Text with a fraction or a value beyond 64 bits clears ok, and value then stays as it was.
    const qint64 v = t.startsWith(QLatin1Char('+')) ? t.mid(1).toLongLong(&ok) : t.toLongLong(&ok);
    if (ok)
        value = v;
    return ok;
}

qint64 StrToInt(const QString &text)
{
    qint64 v = 0;
    if (!TryStrToInt(text, v))
        throw ConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    return v;
}

} // namespace korva::formats
