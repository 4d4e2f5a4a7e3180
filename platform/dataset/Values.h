#pragma once

#include "platform/dataset/Types.h"

#include <QDateTime>
#include <QVariant>

namespace korva::dataset {

// Conversions between stored values and the As... forms, with the module's Brazilian format settings.
// A null value reads as "", 0, an invalid date or false.

TFieldType fieldTypeOf(const QVariant &value);
QString valueToString(const QVariant &value, TFieldType type);
double valueToFloat(const QVariant &value, TFieldType type);
qint64 valueToInteger(const QVariant &value, TFieldType type);
QDateTime valueToDateTime(const QVariant &value, TFieldType type);
bool valueToBoolean(const QVariant &value, TFieldType type);

// The value in the form a field of that type stores: texts of numbers and dates are read with the
// Brazilian settings, an empty text is NULL. Throws formats::ConvertError for a text that does not convert.
QVariant coerceToType(const QVariant &value, TFieldType type);
// The same in place: a value already in its stored form (or NULL) is left as it is, without a copy. The
// NULL test is inline (rows being built are mostly NULL); coerceNonEmptyInPlace is the rest.
void coerceNonEmptyInPlace(QVariant &value, TFieldType type);
inline void coerceInPlace(QVariant &value, TFieldType type)
{
    if (value.isValid())
        coerceNonEmptyInPlace(value, type);
}

// Whether two stored values are the same (NULL equals only NULL).
bool sameValue(const QVariant &a, const QVariant &b);

} // namespace korva::dataset
