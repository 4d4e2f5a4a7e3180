#pragma once

#include "platform/formats/FormatSettings.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace korva::formats {

// Formats a date and time with a picture in the classic desktop syntax, letters in any case:
// c (short date, and the long time when the time is not midnight), d dd ddd dddd ddddd dddddd,
// m mm mmm mmmm (minutes right after an hour), yy yyyy, h hh, n nn, s ss, z zzz, t tt, am/pm a/p ampm,
// '/' and ':' (the settings' separators) and quoted text. An invalid date and time gives "".
QString FormatDateTime(const QString &format, const QDateTime &value,
                       const FormatSettings &settings = ModuleFormatSettings());

// "dd/mm/yyyy".
QString DateToStr(const QDate &date, const FormatSettings &settings = ModuleFormatSettings());
// "hh:nn:ss".
QString TimeToStr(const QTime &time, const FormatSettings &settings = ModuleFormatSettings());
// The date, followed by the time when it is not midnight.
QString DateTimeToStr(const QDateTime &value, const FormatSettings &settings = ModuleFormatSettings());

// Reads a date in the order of the short date format (day, month, year), separated by the date
// separator; a missing year is the current one, a two-digit year lies within the century window of the
// current year.
bool TryStrToDate(const QString &text, QDate &date, const FormatSettings &settings = ModuleFormatSettings());
bool TryStrToTime(const QString &text, QTime &time, const FormatSettings &settings = ModuleFormatSettings());
// A date optionally followed by a time.
bool TryStrToDateTime(const QString &text, QDateTime &value, const FormatSettings &settings = ModuleFormatSettings());
// Same, throwing ConvertError ("'x' não é uma data válida").
QDate StrToDate(const QString &text, const FormatSettings &settings = ModuleFormatSettings());
QDateTime StrToDateTime(const QString &text, const FormatSettings &settings = ModuleFormatSettings());

// The desktop run time's numeric date: days since 30/12/1899, the time as the fraction of a day.
double DateTimeToSerial(const QDateTime &value);
QDateTime SerialToDateTime(double serial);

} // namespace korva::formats
