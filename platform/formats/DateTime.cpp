/*
 * Turns dates and times into text by a format picture, reads them back from text, and converts
 * them to and from a day-count serial. The ToStr functions go through FormatDateTime, whose work
 * is done by the recursive append. On the reading side, TryStrToDateTime splits the text and hands
 * the halves to TryStrToDate and TryStrToTime, while the StrTo functions wrap the Try ones and
 * throw instead of returning false. The Try functions write their output argument only on success.
 * Separators, names and nested pictures come from the FormatSettings passed in.
 */
#include "platform/formats/DateTime.h"

#include "platform/core/Clock.h"
#include "platform/formats/Numbers.h"
#include "platform/formats/Rounding.h"

#include <cmath>

namespace korva::formats {

using internal::isQuote;

namespace {

const QDate kSerialBase(1899, 12, 30);

QString pad(int v, int width)
{
    return QString::number(v).rightJustified(width, QLatin1Char('0'));
}

int runLength(const QString &f, int i, QChar lower)
{
    int n = 0;
    while (i + n < f.size() && f[i + n].toLower() == lower)
        ++n;
    return n;
}

bool startsWithCi(const QString &f, int i, const QString &what)
{
    return f.mid(i, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// The marker may come after the hour, as in "hh:nn am/pm", so append asks this about the whole
// picture before it writes anything. Text in quotes doesn't count.
bool usesTwelveHours(const QString &f)
{
    QChar quote;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (isQuote(c))
            quote = c;
        else if (startsWithCi(f, i, QStringLiteral("am/pm")) || startsWithCi(f, i, QStringLiteral("a/p")) ||
                 startsWithCi(f, i, QStringLiteral("ampm")))
            return true;
    }
    return false;
}

// Walks the picture once, left to right, adding to `out`. Letters that stand for another picture,
// such as c or t, call it again with that picture from the settings, and the nested call decides
// on its own about twelve hours and minutes.
void append(QString &out, const QString &f, const QDateTime &v, const FormatSettings &fs, int depth)
{
    // Ends the recursion when a settings picture refers to itself, for instance a ShortDateFormat
    // containing "c" or "ddddd". The caller's picture is depth 0, and two nested levels are still
    // written.
    if (depth > 2)
        return;
    const QDate d = v.date();
    const QTime t = v.time();
    const bool twelve = usesTwelveHours(f);
    // Makes m mean minutes after an hour. Separators, other literals and quoted text leave it set,
    // so in "hh:mm" the m is still minutes; the next date or time letter clears it.
    bool lastWasHour = false;
    QChar quote;
    for (int i = 0; i < f.size();) {
        const QChar c = f[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            ++i;
            continue;
        }
        if (isQuote(c)) {
            quote = c;
            ++i;
            continue;
        }
        const QChar l = c.toLower();
        if (l == QLatin1Char('c')) {
            append(out, fs.ShortDateFormat, v, fs, depth + 1);
            if (t.msecsSinceStartOfDay() != 0) {
                out += QLatin1Char(' ');
                append(out, fs.LongTimeFormat, v, fs, depth + 1);
            }
            ++i;
            lastWasHour = false;
        } else if (l == QLatin1Char('d')) {
            const int n = runLength(f, i, l);
            // Qt numbers Monday 1 to Sunday 7, so Sunday becomes 0 and the name lists must start
            // with it.
            const int dow = d.dayOfWeek() % 7; // Sunday first
            switch (n) {
            case 1: out += QString::number(d.day()); break;
            case 2: out += pad(d.day(), 2); break;
            case 3: out += fs.ShortDayNames.value(dow); break;
            case 4: out += fs.LongDayNames.value(dow); break;
            case 5: append(out, fs.ShortDateFormat, v, fs, depth + 1); break;
            default: append(out, fs.LongDateFormat, v, fs, depth + 1); break;
            }
            i += n;
            lastWasHour = false;
        } else if (l == QLatin1Char('y')) {
            const int n = runLength(f, i, l);
            out += n <= 2 ? pad(d.year() % 100, 2) : pad(d.year(), 4);
            i += n;
            lastWasHour = false;
        } else if (l == QLatin1Char('m')) {
            const int n = runLength(f, i, l);
            if (lastWasHour) {
                out += n == 1 ? QString::number(t.minute()) : pad(t.minute(), 2);
            } else {
                switch (n) {
                case 1: out += QString::number(d.month()); break;
                case 2: out += pad(d.month(), 2); break;
                case 3: out += fs.ShortMonthNames.value(d.month() - 1); break;
                default: out += fs.LongMonthNames.value(d.month() - 1); break;
                }
            }
            i += n;
            lastWasHour = false;
        } else if (l == QLatin1Char('h')) {
            const int n = runLength(f, i, l);
            int h = t.hour();
            if (twelve) {
                // Hour 0 becomes 12, 12 stays 12 and 15 becomes 3.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += n == 1 ? QString::number(h) : pad(h, 2);
            i += n;
            lastWasHour = true;
        } else if (l == QLatin1Char('n')) {
            const int n = runLength(f, i, l);
            out += n == 1 ? QString::number(t.minute()) : pad(t.minute(), 2);
            i += n;
            lastWasHour = false;
        } else if (l == QLatin1Char('s')) {
            const int n = runLength(f, i, l);
            out += n == 1 ? QString::number(t.second()) : pad(t.second(), 2);
            i += n;
            lastWasHour = false;
        } else if (l == QLatin1Char('z')) {
            const int n = runLength(f, i, l);
            out += n < 3 ? QString::number(t.msec()) : pad(t.msec(), 3);
            i += n;
            lastWasHour = false;
        } else if (l == QLatin1Char('t')) {
            const int n = runLength(f, i, l);
            append(out, n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, v, fs, depth + 1);
            i += n;
            lastWasHour = false;
        } else if (l == QLatin1Char('a') && startsWithCi(f, i, QStringLiteral("am/pm"))) {
            const bool pm = t.hour() >= 12;
            const QString s = pm ? QStringLiteral("pm") : QStringLiteral("am");
            // The case of the marker's first letter decides for the whole of it: in the afternoon
            // "AM/PM" gives "PM" and "am/pm" gives "pm".
            out += f[i].isUpper() ? s.toUpper() : s;
            i += 5;
        } else if (l == QLatin1Char('a') && startsWithCi(f, i, QStringLiteral("a/p"))) {
            const bool pm = t.hour() >= 12;
            const QString s = pm ? QStringLiteral("p") : QStringLiteral("a");
            out += f[i].isUpper() ? s.toUpper() : s;
            i += 3;
        } else if (l == QLatin1Char('a') && startsWithCi(f, i, QStringLiteral("ampm"))) {
            // Unlike the two forms above, this one takes its text from the settings and ignores
            // the picture's case.
            out += t.hour() >= 12 ? fs.TimePMString : fs.TimeAMString;
            i += 4;
        } else if (c == QLatin1Char('/')) {
            out += fs.DateSeparator;
            ++i;
        } else if (c == QLatin1Char(':')) {
            out += fs.TimeSeparator;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
}

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Positions of day, month and year in the short date format.
void dateOrder(const QString &format, int &dayPos, int &monthPos, int &yearPos)
{
    const QString f = format.toLower();
    QList<QPair<int, QChar>> order;
    for (QChar k : {QLatin1Char('d'), QLatin1Char('m'), QLatin1Char('y')})
        order.append({int(f.indexOf(k)), k});
    // "yyyy-mm-dd" finds y at 0, m at 5 and d at 8, giving year 0, month 1, day 2. The three
    // results are always distinct, so they can index the parts of a date.
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (int i = 0; i < 3; ++i) {
        if (order[i].second == QLatin1Char('d'))
            dayPos = i;
        else if (order[i].second == QLatin1Char('m'))
            monthPos = i;
        else
            yearPos = i;
    }
}

} // namespace

QString FormatDateTime(const QString &format, const QDateTime &value, const FormatSettings &settings)
{
    if (!value.isValid())
        return QString();
    QString out;
    append(out, format.isEmpty() ? QStringLiteral("c") : format, value, settings, 0);
    return out;
}

QString DateToStr(const QDate &date, const FormatSettings &settings)
{
    // Goes by the short date picture rather than "c", so the start of the day isn't printed as a
    // time even in a time zone where it isn't midnight.
    return FormatDateTime(settings.ShortDateFormat, date.startOfDay(), settings);
}

QString TimeToStr(const QTime &time, const FormatSettings &settings)
{
    // Checked here because QDateTime turns an invalid time on a valid date into midnight, which
    // would print as a real time.
    if (!time.isValid())
        return QString();
    return FormatDateTime(settings.LongTimeFormat, QDateTime(kSerialBase, time), settings);
}

QString DateTimeToStr(const QDateTime &value, const FormatSettings &settings)
{
    return FormatDateTime(QStringLiteral("c"), value, settings);
}

bool TryStrToDate(const QString &text, QDate &date, const FormatSettings &fs)
{
    const QStringList parts = text.trimmed().split(fs.DateSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    for (const QString &p : parts)
        if (!allDigits(p.trimmed()))
            return false;
    int dayPos = 0, monthPos = 1, yearPos = 2;
    dateOrder(fs.ShortDateFormat, dayPos, monthPos, yearPos);
    const int currentYear = core::Clock::now().date().year();
    int values[3] = {0, 0, 0};
    // Stays 4 for a date without a year, so the current year skips the century step below.
    int yearDigits = 4;
    if (parts.size() == 2) {
        // Day and month in their order; the year is the current one.
        const bool dayFirst = dayPos < monthPos;
        values[dayPos] = parts[dayFirst ? 0 : 1].trimmed().toInt();
        values[monthPos] = parts[dayFirst ? 1 : 0].trimmed().toInt();
        values[yearPos] = currentYear;
    } else {
        for (int i = 0; i < 3; ++i)
            values[i] = parts[i].trimmed().toInt();
        yearDigits = int(parts[yearPos].trimmed().size());
    }
    int year = values[yearPos];
    if (yearDigits <= 2) {
        // With a window of 50 in 2026 the base is 1976: "80" becomes 1980, while "30" becomes
        // 1930, lies before the base and moves on to 2030. With a window of 0 the year stays in
        // the current century.
        const int base = currentYear - fs.TwoDigitYearCenturyWindow;
        year += base / 100 * 100;
        if (fs.TwoDigitYearCenturyWindow > 0 && year < base)
            year += 100;
    }
    const QDate d(year, values[monthPos], values[dayPos]);
    // Rejects what the digit test lets through, such as 31/02.
    if (!d.isValid())
        return false;
    date = d;
    return true;
}

bool TryStrToTime(const QString &text, QTime &time, const FormatSettings &fs)
{
    QString t = text.trimmed();
    bool pm = false;
    bool am = false;
    if (t.endsWith(QStringLiteral("pm"), Qt::CaseInsensitive)) {
        pm = true;
        t.chop(2);
    } else if (t.endsWith(QStringLiteral("am"), Qt::CaseInsensitive)) {
        am = true;
        t.chop(2);
    }
    const QStringList parts = t.trimmed().split(fs.TimeSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int v[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        if (!allDigits(parts[i].trimmed()))
            return false;
        v[i] = parts[i].trimmed().toInt();
    }
    // 1 pm becomes 13 and 12 pm stays 12; below, 12 am becomes 0.
    if (pm && v[0] < 12)
        v[0] += 12;
    if (am && v[0] == 12)
        v[0] = 0;
    const QTime r(v[0], v[1], v[2]);
    if (!r.isValid())
        return false;
    time = r;
    return true;
}

bool TryStrToDateTime(const QString &text, QDateTime &value, const FormatSettings &fs)
{
    const QString t = text.trimmed();
    // Only the first space divides, so "15/01/2026 10:30 pm" keeps its marker with the time.
    // Without a space the time is midnight.
    const auto space = t.indexOf(QLatin1Char(' '));
    QDate d;
    if (!TryStrToDate(space < 0 ? t : t.left(space), d, fs))
        return false;
    QTime time(0, 0);
    if (space >= 0 && !TryStrToTime(t.mid(space + 1), time, fs))
        return false;
    value = QDateTime(d, time);
    return true;
}

QDate StrToDate(const QString &text, const FormatSettings &settings)
{
    QDate d;
    if (!TryStrToDate(text, d, settings))
        throw ConvertError(QStringLiteral("'%1' não é uma data válida").arg(text));
    return d;
}

QDateTime StrToDateTime(const QString &text, const FormatSettings &settings)
{
    QDateTime d;
    if (!TryStrToDateTime(text, d, settings))
        throw ConvertError(QStringLiteral("'%1' não é uma data e hora válida").arg(text));
    return d;
}

double DateTimeToSerial(const QDateTime &value)
{
    if (!value.isValid())
        return 0;
    const double days = double(kSerialBase.daysTo(value.date()));
    const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the base date the fraction grows away from zero: 29/12/1899 06:00 is -1.25, not
    // -0.75.
    return days < 0 ? days - fraction : days + fraction;
}

QDateTime SerialToDateTime(double serial)
{
    // The whole part is the signed day and the size of the rest is the time, so -1.25 gives day -1
    // and 06:00 again.
    const double days = std::trunc(serial);
    qint64 ms = qint64(RoundHalfAwayFromZero(std::fabs(serial - days) * 86400000.0, 0));
    QDate d = kSerialBase.addDays(qint64(days));
    // Rounding can reach a full 24 hours, which QTime can't hold. The day moves forward for
    // negative serials too, since the time counts forward within its day.
    if (ms >= 86400000) {
        d = d.addDays(1);
        ms -= 86400000;
    }
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace korva::formats
