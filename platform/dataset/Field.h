#pragma once

#include "platform/dataset/Types.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

namespace korva::dataset {

class DataSet;

// One column of a dataset, read and written on the dataset's current record. Reading a field of a closed
// dataset gives NULL; writing needs the dataset in edit or insert state (calculated fields: inside
// OnCalcFields). Fields of a query keep their settings (display format, events...) when it is reopened.
class Field
{
public:
    Field(dataset::DataSet *owner, const QString &name, TFieldType type, TFieldKind kind, int size = 0);
    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    dataset::DataSet *DataSet() const { return m_dataSet; }
    QString FieldName() const { return m_name; }
    // Position among the dataset's fields.
    int Index() const { return m_index; }
    TFieldType DataType() const { return m_type; }
    TFieldKind FieldKind() const { return m_kind; }
    bool Calculated() const { return m_kind == fkCalculated; }
    int Size() const { return m_size; }
    // The most characters the text column this field was read from takes; 0 when none is known. A record's
    // write refuses a longer text naming the field, on every backend alike.
    int MaxLength() const { return m_maxLength; }
    // The desktop class name of a field of this type ("TStringField", "TFloatField", "TDateTimeField"...),
    // for rules that act on the exact class.
    QString ClassName() const;
    bool IsBlob() const { return isBlobType(m_type); }

    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void SetDisplayLabel(const QString &label) { m_displayLabel = label; }
    QString DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { m_displayWidth = width; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    // Right for numbers, left otherwise, unless set.
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &format) { m_displayFormat = format; }
    QString EditFormat() const { return m_editFormat; }
    void SetEditFormat(const QString &format) { m_editFormat = format; }
    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString &mask) { m_editMask = mask; }
    // Numbers shown as money ("R$ 1.234,50") when no display format is set.
    bool Currency() const { return m_currency; }
    void SetCurrency(bool currency) { m_currency = currency; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    QVariant Value() const;
    void SetValue(const QVariant &value);
    bool IsNull() const { return Value().isNull(); }
    void Clear() { SetValue(QVariant()); }
    QVariant AsVariant() const { return Value(); }

    QString AsString() const;
    void SetAsString(const QString &value) { SetValue(value); }
    double AsFloat() const;
    void SetAsFloat(double value) { SetValue(value); }
    qint64 AsInteger() const;
    void SetAsInteger(qint64 value) { SetValue(value); }
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime &value) { SetValue(value.isValid() ? QVariant(value) : QVariant()); }
    bool AsBoolean() const;
    void SetAsBoolean(bool value) { SetValue(value); }
    QByteArray AsBytes() const { return Value().toByteArray(); }

    // The value as the cache holds it before the change (the value read from the database, or NULL for
    // a record being inserted), and the value as it is now.
    QVariant OldValue() const;
    QVariant NewValue() const { return Value(); }

    // The text for editing (edit format, no thousands separators) and the text for display (display
    // format, edit mask).
    QString Text() const;
    void SetText(const QString &text);
    QString DisplayText() const;
    // The same texts for a value of this field that is not the current one (grids, footers).
    QString displayTextOf(const QVariant &value) const;
    QString editTextOf(const QVariant &value) const;

    // Called with the new value in place before it is accepted; an exception refuses the value.
    std::function<void(Field &)> OnValidate;
    // Called after the value changed.
    std::function<void(Field &)> OnChange;

private:
    friend class dataset::DataSet;

    dataset::DataSet *m_dataSet;
    QString m_name;
    TFieldType m_type;
    TFieldKind m_kind;
    int m_size;
    int m_maxLength = 0;
    int m_index = -1;
    int m_slot = -1; // position in the record's values (data) or calculated values
    QString m_displayLabel;
    int m_displayWidth = 0;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    Qt::Alignment m_alignment;
    QString m_displayFormat;
    QString m_editFormat;
    QString m_editMask;
    bool m_currency = false;
    int m_tag = 0;
};

} // namespace korva::dataset
