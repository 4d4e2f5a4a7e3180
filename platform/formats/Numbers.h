#pragma once

#include "platform/core/Errors.h"
#include "platform/formats/FormatSettings.h"

#include <QString>

#include <stdexcept>

namespace korva::formats {

namespace internal {

// A quote of a picture: the text between two of them is written as it stands.
inline bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

} // namespace internal

// A text that does not convert to the number or date asked for. what() is the Portuguese message.
class ConvertError : public core::Error
{
public:
    using core::Error::Error;
};

// Formats a number with a picture in the classic desktop syntax: up to three sections separated by ';'
// (positive; negative; zero), '0' a digit always shown, '#' a digit shown when significant (every
// position from the leftmost '0' before the decimal point on is filled), the first '.' the decimal
// position, any ',' asks for thousands grouping, "E+00"/"E-00" scientific notation, text between quotes
// or any other character copied as it stands. Without a negative section a negative number gets a
// leading '-'. Digits are rounded half away from zero on the number's 15 significant decimal digits; a
// number that rounds to zero never shows a minus sign. An empty picture gives FloatToStr.
QString FormatFloat(const QString &format, double value, const FormatSettings &settings = ModuleFormatSettings());

// Shortest general form with up to 15 significant digits ("1234,5", "1E20", "1,5E-5").
QString FloatToStr(double value, const FormatSettings &settings = ModuleFormatSettings());

enum class FloatFormat { General, Fixed, Number, Currency };
// General: FloatToStr with `precision` digits; Fixed: `digits` decimals, no grouping; Number: with
// grouping; Currency: grouped, with the currency symbol placed as the settings say.
QString FloatToStrF(double value, FloatFormat format, int precision, int digits,
                    const FormatSettings &settings = ModuleFormatSettings());

// Reads a number written with the settings' decimal separator: optional blanks, an optional sign, digits
// with at most one decimal separator, an optional exponent. Thousands separators are refused.
bool TryStrToFloat(const QString &text, double &value, const FormatSettings &settings = ModuleFormatSettings());
// Same, throwing ConvertError ("'x' não é um valor numérico válido").
double StrToFloat(const QString &text, const FormatSettings &settings = ModuleFormatSettings());
// An integer, optional blanks and sign.
bool TryStrToInt(const QString &text, qint64 &value);
qint64 StrToInt(const QString &text);

} // namespace korva::formats
