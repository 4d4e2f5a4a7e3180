#pragma once

#include "platform/soap/SoapTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace korva::soap {

class Contract;
using ContractPtr = std::unique_ptr<Contract>;

// An exact decimal number (xs:decimal), kept as its canonical text: no locale, no binary rounding.
class Decimal
{
public:
    // Zero.
    Decimal();

    // Parses the xs:decimal lexical form ("-12.340", "+.5", "7"); nullopt for anything else (no exponent,
    // no grouping, no comma).
    static std::optional<Decimal> fromString(QStringView text);
    // units / 10^scale: fromUnits(12345, 2) is 123.45; scale from 0 to 18.
    static Decimal fromUnits(qint64 units, int scale);
    // The value rounded to `decimals` places by the shortest round-trip text of the double.
    static Decimal fromDouble(double value, int decimals);

    // Canonical text: "-" for negatives, no leading zeros, no trailing fraction zeros, "0" for zero.
    const QString &toString() const { return m_text; }
    // The value as a double (for display only; exact work uses the text).
    double toDouble() const;

    bool operator==(const Decimal &other) const { return m_text == other.m_text; }
    bool operator!=(const Decimal &other) const { return !(*this == other); }

private:
    explicit Decimal(QString canonical)
        : m_text(std::move(canonical))
    {}
    QString m_text;
};

class Value;

// A list of items of one array type; items of contract type are owned, null slots allowed.
class Array
{
public:
    // An empty list without a type: it takes the type of the element it is given to.
    Array() = default;
    // An empty list of that type.
    explicit Array(const ArrayType &type);
    Array(Array &&other) noexcept;
    Array &operator=(Array &&other) noexcept;
    Array(const Array &) = delete;
    Array &operator=(const Array &) = delete;
    // Frees the items in index order.
    ~Array();

    // The array type; null for an untyped list.
    const ArrayType *type() const { return m_type; }
    qsizetype size() const;
    bool isEmpty() const;

    // Item at index (0-based); throws SoapError outside the list.
    const Value &at(qsizetype index) const;
    // Appends an item; throws SoapError when it does not fit the item type of a typed list.
    void append(Value item);
    // Replaces the item at index (the one held before is freed).
    void set(qsizetype index, Value item);
    // Appends a new contract of the item type and returns it (typed lists of contracts only).
    Contract &appendContract();
    // Frees every item, first to last, each slot cleared before its item is freed; the list ends empty.
    void clear();

    // A deep copy (contracts are copied, never shared).
    Array clone() const;

    // Gives an untyped list its type, checking every item; throws SoapError when an item does not fit.
    void adoptType(const ArrayType &type);

private:
    void checkItem(const Value &item) const;

    const ArrayType *m_type = nullptr;
    std::vector<Value> m_items;
};

// The value of one element, item, parameter or result. Move-only: nested contracts have one owner.
class Value
{
public:
    // The null value (a null object element, an empty variant, "no result").
    Value() = default;
    Value(Value &&other) noexcept;
    Value &operator=(Value &&other) noexcept;
    Value(const Value &) = delete;
    Value &operator=(const Value &) = delete;
    ~Value();

    static Value string(const QString &text);
    static Value int32(qint32 number);
    static Value int64(qint64 number);
    static Value real(double number);
    static Value boolean(bool flag);
    static Value enumeration(int ordinal);
    static Value dateTime(const QDateTime &moment);
    static Value decimal(const Decimal &number);
    static Value contract(ContractPtr contract);
    static Value array(Array list);
    static Value bytes(const QByteArray &data);
    static Value variant(const QVariant &any);

    // True for the null value (also a contract value whose pointer is null).
    bool isNull() const;
    // The kind held; nullopt for the null value. A string value answers String, also for named types.
    std::optional<ValueKind> kind() const;

    // Accessors; each throws SoapError when the value holds another kind.
    const QString &toString() const;
    qint32 toInt() const;
    qint64 toLong() const;
    double toDouble() const;
    bool toBool() const;
    int toEnumOrdinal() const;
    const QDateTime &toDateTime() const;
    const Decimal &toDecimal() const;
    const QByteArray &toBytes() const;
    const QVariant &toVariant() const;
    // The contract held; null for the null value.
    const Contract *toContract() const;
    Contract *toContract();
    // The list held; throws SoapError when the value is no list.
    const Array &toArray() const;
    Array &toArray();

    // Takes the contract out, leaving the null value.
    ContractPtr takeContract();

    // A deep copy.
    Value clone() const;

private:
    struct EnumOrdinal
    {
        int ordinal = 0;
    };
    using Data = std::variant<std::monostate, QString, qint32, qint64, double, bool, EnumOrdinal, QDateTime, Decimal,
        ContractPtr, Array, QByteArray, QVariant>;
    explicit Value(Data data)
        : m_data(std::move(data))
    {}
    [[noreturn]] void wrongKind(const char *wanted) const;

    Data m_data;
};

// Defined once the items' type is complete.
inline qsizetype Array::size() const
{
    return qsizetype(m_items.size());
}

inline bool Array::isEmpty() const
{
    return m_items.empty();
}

// An instance of a data contract: one value and one specified mark per element, in wire order.
//
// A new contract holds every element at its zero value ("" , 0, false, the enumeration's first member,
// null objects, empty lists) with every mark clear. Every set of an optional element marks it specified,
// whatever the value (also "", 0, false and null), and nothing clears a mark. The contract owns its nested
// contracts, date-time and decimal objects and the contract items of its lists: a set that replaces an
// object frees the one held before, and destroying the contract frees first the items of its lists of
// contracts (elements in declaration order, items in index order), then its objects in declaration order.
class Contract
{
public:
    explicit Contract(const ContractType &type);
    ~Contract();
    Contract(const Contract &) = delete;
    Contract &operator=(const Contract &) = delete;

    // A new contract of that type.
    static ContractPtr create(const ContractType &type) { return std::make_unique<Contract>(type); }
    // A deep copy, marks included.
    ContractPtr clone() const;

    const ContractType &type() const { return *m_type; }

    // Index of the element with that name; throws SoapError "Elemento ... não existe" when there is none.
    int indexOf(const QString &member) const;

    // True when the element is specified; always true for elements that are not optional.
    bool isSpecified(int index) const;
    bool isSpecified(const QString &member) const { return isSpecified(indexOf(member)); }
    // The element's value (its zero value while unset).
    const Value &value(int index) const;
    const Value &value(const QString &member) const { return value(indexOf(member)); }
    // Stores the value and marks the element specified; the value must fit the element's type (a null
    // value only for objects, lists and variants), else SoapError. An untyped list takes the element's type.
    void set(int index, Value value);
    void set(const QString &member, Value value) { set(indexOf(member), std::move(value)); }

    // Typed reads (each throws SoapError when the element is of another kind).
    QString string(const QString &member) const { return value(member).toString(); }
    qint32 intValue(const QString &member) const { return value(member).toInt(); }
    qint64 longValue(const QString &member) const { return value(member).toLong(); }
    double doubleValue(const QString &member) const { return value(member).toDouble(); }
    bool boolValue(const QString &member) const { return value(member).toBool(); }
    // The member name of an enumeration element.
    QString enumName(const QString &member) const;
    std::optional<QDateTime> dateTime(const QString &member) const;
    std::optional<Decimal> decimal(const QString &member) const;
    // The nested contract; null while unset or set to null.
    const Contract *contract(const QString &member) const { return value(member).toContract(); }
    Contract *contract(const QString &member);
    const Array &array(const QString &member) const { return value(member).toArray(); }

    // Typed sets; each marks the element specified.
    void setString(const QString &member, const QString &text) { set(member, Value::string(text)); }
    void setInt(const QString &member, qint32 number) { set(member, Value::int32(number)); }
    void setLong(const QString &member, qint64 number) { set(member, Value::int64(number)); }
    void setDouble(const QString &member, double number) { set(member, Value::real(number)); }
    void setBool(const QString &member, bool flag) { set(member, Value::boolean(flag)); }
    // Sets an enumeration element by member name; SoapError when the enumeration has no such member.
    void setEnum(const QString &member, const QString &name);
    void setDateTime(const QString &member, const QDateTime &moment) { set(member, Value::dateTime(moment)); }
    void setDecimal(const QString &member, const Decimal &number) { set(member, Value::decimal(number)); }
    void setContract(const QString &member, ContractPtr nested) { set(member, Value::contract(std::move(nested))); }
    void setArray(const QString &member, Array list) { set(member, Value::array(std::move(list))); }
    // Sets an object, list or variant element to null (marked specified, written as nil).
    void setNull(const QString &member) { set(member, Value()); }
    // The nested contract of the element, created (and the element marked) when it is null.
    Contract &child(const QString &member);
    // The list of the element, for appending; marks the element specified.
    Array &list(const QString &member);

private:
    void checkFits(int index, const Value &value) const;

    const ContractType *m_type;
    std::vector<Value> m_values;
    std::vector<bool> m_specified;
};

} // namespace korva::soap
