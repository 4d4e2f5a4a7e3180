#pragma once

#include "platform/dataset/Types.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace korva::dataset {

// One parameter of a query: a name, a data type and a value (a null QVariant is NULL). Writing a value
// through AsString / AsFloat / AsInteger / AsDateTime also sets the data type.
class Param
{
public:
    explicit Param(const QString &name = {}) : m_name(name) {}

    QString Name() const { return m_name; }
    TFieldType DataType() const { return m_dataType; }
    void SetDataType(TFieldType type) { m_dataType = type; }
    TParamType ParamType() const { return m_paramType; }
    void SetParamType(TParamType type) { m_paramType = type; }

    QVariant Value() const { return m_value; }
    // Sets the value; the data type follows the value's when it was not set.
    void SetValue(const QVariant &value);
    bool IsNull() const { return m_value.isNull(); }
    void Clear() { m_value = QVariant(); }

    QString AsString() const;
    void SetAsString(const QString &value);
    double AsFloat() const;
    void SetAsFloat(double value);
    qint64 AsInteger() const;
    void SetAsInteger(qint64 value);
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime &value);
    void SetAsDate(const QDate &value) { SetAsDateTime(value.startOfDay()); }
    bool AsBoolean() const;
    void SetAsBoolean(bool value);

    // Takes the type and value of another parameter.
    void Assign(const Param &other);

private:
    QString m_name;
    TFieldType m_dataType = ftUnknown;
    TParamType m_paramType = ptInput;
    QVariant m_value;
};

// The parameters of a statement, by position and by name (names compare without regard to case).
class ParamList
{
public:
    ParamList() = default;
    ParamList(const ParamList &other);
    ParamList &operator=(const ParamList &other);

    int Count() const { return int(m_items.size()); }
    Param &Items(int index);
    const Param &Items(int index) const;
    Param &operator[](int index) { return Items(index); }
    const Param &operator[](int index) const { return Items(index); }

    // The parameter of that name; throws DatasetError when there is none.
    Param &ParamByName(const QString &name);
    const Param &ParamByName(const QString &name) const;
    Param *FindParam(const QString &name);
    const Param *FindParam(const QString &name) const;

    // Adds a parameter (or returns the one of that name).
    Param &CreateParam(const QString &name, TFieldType type = ftUnknown, TParamType paramType = ptInput);
    void Clear() { m_items.clear(); }
    // Gives each parameter of this list the type and value of the one of the same name in `other`.
    void AssignValues(const ParamList &other);

private:
    std::vector<std::unique_ptr<Param>> m_items;
};

} // namespace korva::dataset
