/*
 * Converts between the QVariant a field stores and the form a caller asks for, looking at the
 * variant's own type first and at the field type only where it changes the result. Reads go
 * through the valueTo functions; writes go through coerceToType, which turns empty input into null
 * and then relies on those same functions. Nothing is kept between calls, so they may come in any
 * order.
 */
#include "platform/dataset/Values.h"

#include "platform/formats/DateTime.h"
#include "platform/formats/Numbers.h"
#include "platform/formats/Rounding.h"

#include <cmath>

namespace korva::dataset {

using namespace korva::formats;

// Only the type id is examined, so a typed null still gives its type. A QDate gives ftDateTime,
// not ftDate.
TFieldType fieldTypeOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
        return ftInteger;
    case QMetaType::LongLong: case QMetaType::ULongLong:
        return ftLargeint;
    case QMetaType::Double: case QMetaType::Float:
        return ftFloat;
    case QMetaType::QDate: case QMetaType::QDateTime:
        return ftDateTime;
    case QMetaType::QTime:
        return ftTime;
    case QMetaType::Bool:
        return ftBoolean;
    case QMetaType::QByteArray:
        return ftBlob;
    case QMetaType::QString:
        return ftString;
    default:
        return ftUnknown;
    }
}

namespace {
bool isNumberVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
    // A Bool counts as a number: true reads as 1 in valueToFloat and equals an integer 1 in
    // sameValue.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Double and Float are left out so that valueToInteger sends them through its rounding and range
// check.
bool isIntegerVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

QDateTime asDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    // A bare time needs a day to become a QDateTime; this one is day zero of the usual desktop
    // date serial, in which noon alone is 0.5.
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

// `ok` tells a recognised false from a text that is neither value. Case and outer blanks don't
// matter: " sim " is true.
bool textToBool(const QString &text, bool &ok)
{
    const QString t = text.trimmed().toUpper();
    ok = true;
    if (t == QLatin1String("TRUE") || t == QLatin1String("T") || t == QLatin1String("S") || t == QLatin1String("SIM") ||
        t == QLatin1String("Y") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("FALSE") || t == QLatin1String("F") || t == QLatin1String("N") || t == QLatin1String("NAO") ||
        t == u"NÃO" || t == QLatin1String("0"))
        return false;
    ok = false;
    return false;
}
} // namespace

QString valueToString(const QVariant &v, TFieldType type)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Double: case QMetaType::Float:
        return FloatToStr(v.toDouble());
    case QMetaType::QDateTime: case QMetaType::QDate:
        // The field type matters here alone: a time field shows no date even when its value
        // carries one.
        if (type == ftTime)
            return TimeToStr(asDateTime(v).time());
        return DateTimeToStr(asDateTime(v));
    case QMetaType::QTime:
        return TimeToStr(v.toTime());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

double valueToFloat(const QVariant &v, TFieldType)
{
    if (v.isNull())
        return 0;
    if (isNumberVariant(v))
        return v.toDouble();
    switch (v.typeId()) {
    case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QTime:
        return DateTimeToSerial(asDateTime(v));
    default: {
        const QString t = v.toString();
        // Blank text reads as 0 instead of reaching the parser; coerceToType tests for it
        // beforehand, because a field must then hold null.
        if (t.trimmed().isEmpty())
            return 0;
        return StrToFloat(t);
    }
    }
}

qint64 valueToInteger(const QVariant &v, TFieldType type)
{
    if (v.isNull())
        return 0;
    if (isIntegerVariant(v))
        return v.toLongLong();
    // Whole numbers in text are parsed directly because a double is exact only up to 2^53:
    // "9007199254740993" would come back ending in 2. Other text, such as "2,5", falls through to
    // the rounding below.
    if (v.typeId() == QMetaType::QString) {
        qint64 i = 0;
        if (TryStrToInt(v.toString(), i))
            return i;
    }
    // A double converts to a 64-bit integer only below 2^63 in magnitude (exact in a double); anything
    // beyond, or no number at all, is refused rather than wrapped.
    const double arredondado = RoundHalfEven(valueToFloat(v, type), 0);
    // The two bounds differ because -2^63 fits a qint64 and 2^63 does not. The finite test comes
    // first in the condition since NaN would pass both comparisons.
    if (!std::isfinite(arredondado) || arredondado >= 9223372036854775808.0 || arredondado < -9223372036854775808.0)
        throw ConvertError(QStringLiteral("'%1' está fora do limite dos números inteiros").arg(v.toString()));
    return qint64(arredondado);
}

QDateTime valueToDateTime(const QVariant &v, TFieldType)
{
    if (v.isNull())
        return QDateTime();
    switch (v.typeId()) {
    case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QTime:
        return asDateTime(v);
    default:
        if (isNumberVariant(v))
            return SerialToDateTime(v.toDouble());
        // The invalid date returned for blank text is what coerceToType turns into null.
        if (v.toString().trimmed().isEmpty())
            return QDateTime();
        return StrToDateTime(v.toString());
    }
}

bool valueToBoolean(const QVariant &v, TFieldType)
{
    if (v.isNull())
        return false;
    if (isNumberVariant(v))
        return v.toDouble() != 0;
    bool ok = false;
    const bool b = textToBool(v.toString(), ok);
    // Blank text is refused here, not read as false. coerceToType stores an empty text as null
    // before it gets this far, but one made of blanks does throw.
    if (!ok)
        throw ConvertError(QStringLiteral("'%1' não é um valor lógico válido").arg(v.toString()));
    return b;
}

// Whether `v` already is what coerceToType gives for `type` (the common case of values built in code).
static bool alreadyOfType(const QVariant &v, TFieldType type)
{
    switch (type) {
    case ftString: case ftWideString: case ftMemo:
        // An empty text is excluded because it still has to become null. Reading through constData
        // avoids copying the string just to test it.
        return v.typeId() == QMetaType::QString && !static_cast<const QString *>(v.constData())->isEmpty();
    case ftFloat:
        return v.typeId() == QMetaType::Double;
    case ftInteger: case ftLargeint:
        return v.typeId() == QMetaType::LongLong;
    default:
        return false;
    }
}

QVariant coerceToType(const QVariant &v, TFieldType type)
{
    // Not a number, or an infinite one, is no value of a numeric field: refused as a text that is no number is,
    // never stored as a null.
    if ((type == ftFloat || type == ftCurrency || type == ftBCD) && isNumberVariant(v) && !std::isfinite(v.toDouble()))
        throw ConvertError(QStringLiteral("'%1' não é um número válido").arg(v.toString()));
    // This must follow the finite check: an infinite double already has the stored type of ftFloat
    // and would be let through here.
    if (alreadyOfType(v, type))
        return v;
    if (v.isNull() || !v.isValid())
        return QVariant();
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        return QVariant();
    switch (type) {
    case ftString: case ftFixedChar: case ftWideString: case ftMemo: case ftFmtMemo: case ftUnknown: {
        const QString s = valueToString(v, type);
        // A value that yields no text, such as an empty byte array, is stored as null too. With
        // ftUnknown an integer 5 is stored as the text "5".
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            return QVariant();
        // The result is a qint64 for each of these types, whatever width the field type suggests.
        return QVariant(valueToInteger(v, type));
    case ftFloat: case ftCurrency: case ftBCD:
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            return QVariant();
        return QVariant(valueToFloat(v, type));
    case ftDate: case ftTime: case ftDateTime: {
        const QDateTime d = valueToDateTime(v, type);
        if (!d.isValid())
            return QVariant();
        // A date field loses its time of day, so 14:30 on a day becomes the start of that day. A
        // time field keeps the date part it came with.
        return QVariant(type == ftDate ? d.date().startOfDay() : d);
    }
    case ftBoolean:
        return QVariant(valueToBoolean(v, type));
    case ftBlob: case ftGraphic: case ftBytes: case ftVarBytes: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary:
        if (v.typeId() == QMetaType::QByteArray)
            return v;
        // Text is stored as UTF-8, the encoding valueToString uses to read bytes back.
        return QVariant(v.toString().toUtf8());
    case ftCursor:
        break;
    }
    return v;
}

void coerceNonEmptyInPlace(QVariant &v, TFieldType type)
{
    if (alreadyOfType(v, type))
        return;
    // The assignment happens after the conversion succeeds, so `v` keeps its old value when
    // coerceToType throws.
    v = coerceToType(v, type);
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Numbers of different types compare by value: an integer 5 equals a double 5.0.
    if (isNumberVariant(a) && isNumberVariant(b))
        return a.toDouble() == b.toDouble();
    // Mixed types compare by their text, so the string "5" equals the integer 5.
    if (a.typeId() != b.typeId())
        return valueToString(a, ftUnknown) == valueToString(b, ftUnknown);
    return a == b;
}

} // namespace korva::dataset
