/*
 * Answers lookups on the declared SOAP types: names for messages and XML, ordinals of enumeration
 * members and positions of contract members. The types refer to each other by plain pointers, and
 * a missing one gives an empty name rather than a failure.
 */
#include "platform/soap/SoapTypes.h"

namespace korva::soap {

QString TypeRef::xsdName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::String:
        return QStringLiteral("string");
    case ValueKind::Int:
        return QStringLiteral("int");
    case ValueKind::Long:
        return QStringLiteral("long");
    case ValueKind::Double:
        return QStringLiteral("double");
    case ValueKind::Boolean:
        return QStringLiteral("boolean");
    case ValueKind::Variant:
        return QStringLiteral("anyType");
    case ValueKind::DateTime:
        return QStringLiteral("dateTime");
    case ValueKind::Decimal:
        return QStringLiteral("decimal");
    case ValueKind::Bytes:
        return QStringLiteral("base64Binary");
    case ValueKind::Enum:
    case ValueKind::Contract:
    case ValueKind::Array:
        break;
    }
    return {};
}

// A string type declared by name gives that name; without one the result is "string".
QString TypeRef::name() const
{
    switch (kind) {
    case ValueKind::Contract:
        return contract != nullptr ? contract->name : QString();
    case ValueKind::Array:
        return array != nullptr ? array->name : QString();
    case ValueKind::Enum:
        return enumeration != nullptr ? enumeration->name : QString();
    default:
        return named != nullptr ? named->name : xsdName(kind);
    }
}

// Letter case counts: with the members "Ativo" and "Inativo", "Inativo" gives 1 and "inativo"
// gives -1.
int EnumType::ordinalOf(QStringView member) const
{
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (members.at(i) == member)
            return int(i);
    }
    return -1;
}

// Items that are themselves arrays get an empty name.
QString ArrayType::defaultItemName() const
{
    switch (item.kind) {
    case ValueKind::Contract:
        return item.contract != nullptr ? item.contract->xmlName : QString();
    case ValueKind::Enum:
        return item.enumeration != nullptr ? item.enumeration->xmlName : QString();
    default:
        return TypeRef::xsdName(item.kind);
    }
}

// Before indexMembers() has run, every name gives -1.
int ContractType::indexOf(const QString &name) const
{
    return m_index.value(name, -1);
}

// Starts from empty, so it can run again after members change; of two equal names the later
// position wins.
void ContractType::indexMembers()
{
    m_index.clear();
    m_index.reserve(qsizetype(members.size()));
    for (size_t i = 0; i < members.size(); ++i)
        m_index.insert(members[i].name, int(i));
}

} // namespace korva::soap
