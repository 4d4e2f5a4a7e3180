/*
 * Stores a statement parameter as a QVariant beside a field type, and a list that owns such
 * parameters. The typed setters fix the type together with the value, and the typed getters pass
 * both to the conversion helpers. Lookups by name go through FindParam, and the const overloads
 * forward to the non-const ones.
 */
#include "platform/dataset/Param.h"

#include "platform/dataset/Values.h"

namespace korva::dataset {

void Param::SetValue(const QVariant &value)
{
    m_value = value;
    // A null leaves ftUnknown in place, so the first non-null value still decides the type; a type
    // already set stays, whatever the value.
    if (m_dataType == ftUnknown && !value.isNull())
        m_dataType = fieldTypeOf(value);
}

QString Param::AsString() const
{
    return valueToString(m_value, m_dataType);
}

void Param::SetAsString(const QString &value)
{
    m_dataType = ftString;
    m_value = value;
}

double Param::AsFloat() const
{
    return valueToFloat(m_value, m_dataType);
}

void Param::SetAsFloat(double value)
{
    m_dataType = ftFloat;
    m_value = value;
}

qint64 Param::AsInteger() const
{
    return valueToInteger(m_value, m_dataType);
}

void Param::SetAsInteger(qint64 value)
{
    m_dataType = ftInteger;
    m_value = value;
}

QDateTime Param::AsDateTime() const
{
    return valueToDateTime(m_value, m_dataType);
}

void Param::SetAsDateTime(const QDateTime &value)
{
    m_dataType = ftDateTime;
    // An invalid date becomes NULL, though the type is still ftDateTime.
    m_value = value.isValid() ? QVariant(value) : QVariant();
}

bool Param::AsBoolean() const
{
    return valueToBoolean(m_value, m_dataType);
}

void Param::SetAsBoolean(bool value)
{
    m_dataType = ftBoolean;
    m_value = value;
}

void Param::Assign(const Param &other)
{
    // The name is left alone, since AssignValues pairs parameters by it.
    m_dataType = other.m_dataType;
    m_paramType = other.m_paramType;
    m_value = other.m_value;
}

ParamList::ParamList(const ParamList &other)
{
    *this = other;
}

ParamList &ParamList::operator=(const ParamList &other)
{
    if (this == &other)
        return *this;
    m_items.clear();
    // Each Param is copied into a new object, so the two lists share none; references into the old
    // items end here.
    for (const auto &p : other.m_items)
        m_items.push_back(std::make_unique<Param>(*p));
    return *this;
}

Param &ParamList::Items(int index)
{
    if (index < 0 || index >= Count())
        throw DatasetError(QStringLiteral("Índice de parâmetro fora dos limites (%1)").arg(index));
    return *m_items[std::size_t(index)];
}

const Param &ParamList::Items(int index) const
{
    return const_cast<ParamList *>(this)->Items(index);
}

Param *ParamList::FindParam(const QString &name)
{
    for (auto &p : m_items)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

const Param *ParamList::FindParam(const QString &name) const
{
    return const_cast<ParamList *>(this)->FindParam(name);
}

Param &ParamList::ParamByName(const QString &name)
{
    if (Param *p = FindParam(name))
        return *p;
    throw DatasetError(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
}

const Param &ParamList::ParamByName(const QString &name) const
{
    return const_cast<ParamList *>(this)->ParamByName(name);
}

Param &ParamList::CreateParam(const QString &name, TFieldType type, TParamType paramType)
{
    // An existing parameter comes back unchanged, with the type and paramType arguments ignored.
    if (Param *p = FindParam(name))
        return *p;
    auto p = std::make_unique<Param>(name);
    p->SetDataType(type);
    p->SetParamType(paramType);
    m_items.push_back(std::move(p));
    return *m_items.back();
}

void ParamList::AssignValues(const ParamList &other)
{
    // Parameters without a namesake in the other list keep their type and value.
    for (auto &p : m_items)
        if (const Param *o = other.FindParam(p->Name()))
            p->Assign(*o);
}

} // namespace korva::dataset
