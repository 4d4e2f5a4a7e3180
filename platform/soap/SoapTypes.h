#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace korva::soap {

// What an element, an array item or a parameter holds.
enum class ValueKind : unsigned char {
    String,   // text (xs:string); also the named string types of a service
    Int,      // 32-bit signed (xs:int)
    Long,     // 64-bit signed (xs:long)
    Double,   // xs:double
    Boolean,  // xs:boolean
    Enum,     // a member of an enumeration, by ordinal; written as the member's name
    Variant,  // any value (xs:anyType), written with its xsi:type
    DateTime, // an owned date-time object (xs:dateTime); null until set
    Decimal,  // an owned decimal object (xs:decimal); null until set
    Contract, // an owned nested contract; null until set
    Array,    // a list of items of one type
    Bytes     // raw bytes (the byte stream of file uploads), base64 on the wire
};

// Element flags, as the declarations give them.
enum ElementFlag : int {
    Required = 0,
    Optional = 1, // written only when its specified mark is set
    Nillable = 4,    // may travel as xsi:nil="true"
    Unqualified = 8, // written without a namespace (services that qualify only the operation's element)
    Inline = 16      // a list written as repeated elements named after the element, without a wrapper
};

struct ContractType;
struct ArrayType;
struct EnumType;
struct NamedType;

// The declared type of an element, item, parameter or result.
struct TypeRef
{
    ValueKind kind = ValueKind::String;
    const ContractType *contract = nullptr; // kind Contract
    const ArrayType *array = nullptr;       // kind Array
    const EnumType *enumeration = nullptr;  // kind Enum
    const NamedType *named = nullptr;       // kind Bytes or a named String type, when declared by name

    // The type's name for messages: the declared name, or the XML Schema word of a simple type.
    QString name() const;
    // True for kinds that are held as owned objects (null until set).
    bool isObject() const
    {
        return kind == ValueKind::Contract || kind == ValueKind::DateTime || kind == ValueKind::Decimal;
    }
    // The XML Schema built-in name of a simple kind ("string", "int", ...); empty for declared types.
    static QString xsdName(ValueKind kind);
};

// A type that is registered by name only: the byte stream, the named string types.
struct NamedType
{
    QString module;
    QString name;
    QString ns;
    QString xmlName;
    ValueKind kind = ValueKind::String;
};

// An enumeration: its members are its wire values, ordinal 0 first.
struct EnumType
{
    QString module;
    QString name;
    QString ns;
    QString xmlName;
    QStringList members;

    // Ordinal of the member spelled exactly so; -1 when there is none.
    int ordinalOf(QStringView member) const;
};

// An array type: a list of items of one type.
struct ArrayType
{
    QString module;
    QString name;
    QString ns;
    QString xmlName;
    TypeRef item;

    // The XML name that items of this type carry by default (the item type's XML name).
    QString defaultItemName() const;
};

// One element of a contract.
struct Member
{
    QString name;
    TypeRef type;
    int flags = Optional;
    // The name of the item elements, for arrays; as declared (the type registry holds the registered one).
    QString itemName;
    // The namespace of the element when it is not its contract's: an element inherited from a base type
    // travels in the namespace of the type that declares it.
    QString ns;

    bool optional() const { return (flags & Optional) != 0; }
    bool nillable() const { return (flags & Nillable) != 0; }
    bool unqualified() const { return (flags & Unqualified) != 0; }
    bool inlineList() const { return (flags & Inline) != 0 && type.kind == ValueKind::Array; }
};

// A data contract: a complex type with its elements in wire order.
struct ContractType
{
    QString module;
    QString name; // the contract class name (XML name and a digit, as a rule)
    QString ns;   // namespace of the type and of its elements
    QString xmlName;
    std::vector<Member> members;
    // The base type whose elements come first in members (they are its elements, in its order); null when
    // the contract derives from none.
    const ContractType *base = nullptr;

    // The namespace of a member's element: none when unqualified, its own when inherited, else the
    // contract's.
    QString memberNs(const Member &m) const { return m.unqualified() ? QString() : m.ns.isEmpty() ? ns : m.ns; }
    // How many of the members come from the base type.
    size_t inheritedCount() const { return base != nullptr ? base->members.size() : 0; }

    // Index of the member with that name; -1 when there is none.
    int indexOf(const QString &name) const;
    // Rebuilds the index of members by name; call after filling members.
    void indexMembers();

private:
    QHash<QString, int> m_index;
};

} // namespace korva::soap
