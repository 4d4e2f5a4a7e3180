/*
 * Gives typed and textual access to one column while the values stay in the dataset: Value,
 * SetValue and OldValue pass through it, and the As... readers convert what it returns according
 * to m_type. Text for people takes two routes, displayTextOf for showing and editTextOf for
 * typing, and both accept a value from outside the current record. SetText is the way back from
 * typed text to SetValue.
 */
#include "platform/dataset/Field.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Values.h"
#include "platform/formats/DateTime.h"
#include "platform/formats/EditMask.h"
#include "platform/formats/Numbers.h"

namespace korva::dataset {

using namespace korva::formats;

Field::Field(dataset::DataSet *owner, const QString &name, TFieldType type, TFieldKind kind, int size)
    : m_dataSet(owner), m_name(name), m_type(type), m_kind(kind), m_size(size)
{
}

QString Field::ClassName() const
{
    // Types without a class of their own leave the switch and get the base name TField. With no
    // default case, compilers can warn when a new field type is not listed.
    switch (m_type) {
    case ftString: case ftUnknown: return QStringLiteral("TStringField");
    case ftFixedChar: return QStringLiteral("TStringField");
    case ftWideString: return QStringLiteral("TWideStringField");
    case ftSmallint: return QStringLiteral("TSmallintField");
    case ftInteger: return QStringLiteral("TIntegerField");
    case ftWord: return QStringLiteral("TWordField");
    case ftAutoInc: return QStringLiteral("TAutoIncField");
    case ftLargeint: return QStringLiteral("TLargeintField");
    case ftBoolean: return QStringLiteral("TBooleanField");
    case ftFloat: return QStringLiteral("TFloatField");
    case ftCurrency: return QStringLiteral("TCurrencyField");
    case ftBCD: return QStringLiteral("TBCDField");
    case ftDate: return QStringLiteral("TDateField");
    case ftTime: return QStringLiteral("TTimeField");
    case ftDateTime: return QStringLiteral("TDateTimeField");
    case ftBytes: return QStringLiteral("TBytesField");
    case ftVarBytes: return QStringLiteral("TVarBytesField");
    case ftMemo: case ftFmtMemo: return QStringLiteral("TMemoField");
    case ftGraphic: return QStringLiteral("TGraphicField");
    case ftBlob: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary: return QStringLiteral("TBlobField");
    case ftCursor: break;
    }
    return QStringLiteral("TField");
}

int Field::DisplayWidth() const
{
    // Zero means no width was set, so the type decides: a text column of size 60 gives 60, one of
    // size 0 gives 20, a date with time gives 18.
    if (m_displayWidth > 0)
        return m_displayWidth;
    if (isStringType(m_type))
        return m_size > 0 ? m_size : 20;
    if (isDateTimeType(m_type))
        return m_type == ftDateTime ? 18 : 10;
    return 10;
}

Qt::Alignment Field::Alignment() const
{
    // Empty flags stand for "not set", so storing an empty alignment brings back the default by
    // type.
    if (m_alignment)
        return m_alignment;
    return isNumericType(m_type) ? Qt::AlignRight : Qt::AlignLeft;
}

QVariant Field::Value() const
{
    return m_dataSet->readValue(*this);
}

void Field::SetValue(const QVariant &value)
{
    m_dataSet->writeValue(*this, value);
}

QString Field::AsString() const
{
    return valueToString(Value(), m_type);
}

double Field::AsFloat() const
{
    // The conversion error does not know which column it came from, so it is rethrown as a
    // DatasetError with the field's label added. The other typed readers below do the same.
    try {
        return valueToFloat(Value(), m_type);
    } catch (const ConvertError &e) {
        throw DatasetError(QStringLiteral("%1 (campo %2)").arg(e.message(), DisplayName()));
    }
}

qint64 Field::AsInteger() const
{
    try {
        return valueToInteger(Value(), m_type);
    } catch (const ConvertError &e) {
        throw DatasetError(QStringLiteral("%1 (campo %2)").arg(e.message(), DisplayName()));
    }
}

QDateTime Field::AsDateTime() const
{
    try {
        return valueToDateTime(Value(), m_type);
    } catch (const ConvertError &e) {
        throw DatasetError(QStringLiteral("%1 (campo %2)").arg(e.message(), DisplayName()));
    }
}

bool Field::AsBoolean() const
{
    try {
        return valueToBoolean(Value(), m_type);
    } catch (const ConvertError &e) {
        throw DatasetError(QStringLiteral("%1 (campo %2)").arg(e.message(), DisplayName()));
    }
}

QVariant Field::OldValue() const
{
    return m_dataSet->readOldValue(*this);
}

QString Field::displayTextOf(const QVariant &v) const
{
    if (v.isNull())
        return QString();
    if (isNumericType(m_type)) {
        const double d = valueToFloat(v, m_type);
        // An explicit display format wins over the currency setting, which in turn wins over the
        // plain conversion.
        if (!m_displayFormat.isEmpty())
            return FormatFloat(m_displayFormat, d);
        if (m_currency || m_type == ftCurrency)
            return FloatToStrF(d, FloatFormat::Currency, 15, ModuleFormatSettings().CurrencyDecimals);
        return valueToString(v, m_type);
    }
    if (isDateTimeType(m_type)) {
        const QDateTime d = valueToDateTime(v, m_type);
        if (!m_displayFormat.isEmpty())
            return FormatDateTime(m_displayFormat, d);
        if (m_type == ftDate)
            return DateToStr(d.date());
        if (m_type == ftTime)
            return TimeToStr(d.time());
        return DateTimeToStr(d);
    }
    if (m_type == ftBoolean && !m_displayFormat.isEmpty()) {
        // "True text;False text"
        const QStringList parts = m_displayFormat.split(QLatin1Char(';'));
        // With "Sim;Não", true gives "Sim" and false gives "Não". QStringList::value returns an
        // empty string for a missing part, so a format without a semicolon shows false as blank.
        return valueToBoolean(v, m_type) ? parts.value(0) : parts.value(1);
    }
    // Memo types go on to be shown as their text; other blobs get a fixed placeholder, so their
    // bytes are not converted.
    if (isBlobType(m_type) && m_type != ftMemo && m_type != ftFmtMemo)
        return QStringLiteral("(BLOB)");
    const QString s = valueToString(v, m_type);
    // The mask is applied to text columns only; numbers and dates have returned by now.
    if (!m_editMask.isEmpty() && isStringType(m_type))
        return FormatMaskText(m_editMask, s);
    return s;
}

QString Field::editTextOf(const QVariant &v) const
{
    if (v.isNull())
        return QString();
    if (isNumericType(m_type)) {
        const double d = valueToFloat(v, m_type);
        // The display format and the currency setting are ignored here, so a currency symbol they
        // add does not end up in the text being edited.
        if (!m_editFormat.isEmpty())
            return FormatFloat(m_editFormat, d);
        return FloatToStr(d);
    }
    // Dates are edited in the same form in which they are shown, so m_editFormat has no effect on
    // them.
    if (isDateTimeType(m_type))
        return displayTextOf(v);
    return valueToString(v, m_type);
}

QString Field::Text() const
{
    return editTextOf(Value());
}

QString Field::DisplayText() const
{
    return displayTextOf(Value());
}

void Field::SetText(const QString &text)
{
    if (isNumericType(m_type)) {
        // A typed number may carry thousands separators.
        QString t = text.trimmed();
        double d = 0;
        // Separators are removed only when the text does not parse as it stands and does parse
        // without them. With '.' for thousands and ',' for decimals, a refused "1.234,50" is
        // retried as "1234,50".
        if (!t.isEmpty() && !TryStrToFloat(t, d)) {
            QString plain = t;
            plain.remove(ModuleFormatSettings().ThousandSeparator);
            if (TryStrToFloat(plain, d))
                t = plain;
        }
        // The text is passed on, not d, which only served the test. Text that failed both attempts
        // goes through trimmed but otherwise unchanged, leaving the dataset's writeValue to deal
        // with it.
        SetValue(t);
        return;
    }
    SetValue(text);
}

} // namespace korva::dataset
