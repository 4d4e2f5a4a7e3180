/*
 * Holds the data that SOAP calls carry, checked against the declared types. A Value is null or
 * holds one kind of content, an Array is a list of Values, and a Contract keeps one Value per
 * member of its ContractType together with a mark telling whether it was set. Arrays and contracts
 * pass new content through fits() before storing it, and clone() copies the whole tree. Arrays and
 * contracts keep only pointers to their types, so the type objects must outlive them.
 */
#include "platform/soap/SoapValue.h"

#include "platform/soap/SoapErrors.h"

#include <cmath>

namespace korva::soap {

// ---------------------------------------------------------------------------------------------------------
// Decimal

Decimal::Decimal()
    : m_text(QStringLiteral("0"))
{}

// Reads plain decimal notation into one canonical text, so that equal numbers have equal texts. "
// -007.500 " becomes "-7.5", ".5" becomes "0.5" and "5." becomes "5". Exponents, commas, a second
// point and text without digits give nullopt.
std::optional<Decimal> Decimal::fromString(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    QString whole;
    QString fraction;
    bool point = false;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            (point ? fraction : whole).append(c);
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    qsizetype lead = 0;
    // Stops before the last digit, so "000" keeps one zero.
    while (lead < whole.size() - 1 && whole[lead] == u'0')
        ++lead;
    whole = whole.mid(lead);
    // Reached for input such as ".5", which has no digits before the point.
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (!fraction.isEmpty() && fraction.back() == u'0')
        fraction.chop(1);
    QString canonical = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    // Zero carries no sign: "-0.00" ends as "0".
    if (negative && canonical != u"0")
        canonical.prepend(u'-');
    return Decimal(canonical);
}

// Places the point by editing text, so no binary rounding occurs: 1234 with scale 2 gives 12.34.
Decimal Decimal::fromUnits(qint64 units, int scale)
{
    if (scale < 0 || scale > 18)
        throw SoapError(QStringLiteral("Escala decimal inválida: %1.").arg(scale));
    const bool negative = units < 0;
    // The magnitude as unsigned text, so that the smallest qint64 has one too.
    const quint64 magnitude = negative ? quint64(0) - quint64(units) : quint64(units);
    QString digits = QString::number(magnitude);
    // Pads so that one digit stays before the point: 5 with scale 2 becomes "005" and then "0.05".
    if (digits.size() <= scale)
        digits.prepend(QString(scale - digits.size() + 1, u'0'));
    if (scale > 0)
        digits.insert(digits.size() - scale, u'.');
    if (negative)
        digits.prepend(u'-');
    // The text holds only digits, one point at most and a sign, so parsing succeeds; it also drops
    // trailing zeros, and 1500 with scale 2 ends as "15".
    return *fromString(digits);
}

// Rounds to the given number of decimals, held between 0 and 18: 2.5 with 2 decimals passes
// through "2.50" and ends as "2.5".
Decimal Decimal::fromDouble(double value, int decimals)
{
    if (!std::isfinite(value))
        throw SoapError(QStringLiteral("O número %1 não pode ser enviado como decimal.").arg(value));
    // Format 'f' writes no exponent, which fromString() would refuse; infinities and NaN were
    // turned away above, so the result can be dereferenced.
    return *fromString(QString::number(value, 'f', qBound(0, decimals, 18)));
}

// Gives the nearest double, so digits beyond its precision are lost.
double Decimal::toDouble() const
{
    return m_text.toDouble();
}

// ---------------------------------------------------------------------------------------------------------
// Array

namespace {

// Declared kinds have no XML Schema word, so they get a Portuguese one for the messages.
QString kindWord(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Enum:
        return QStringLiteral("enumeração");
    case ValueKind::Contract:
        return QStringLiteral("contrato");
    case ValueKind::Array:
        return QStringLiteral("lista");
    default:
        return TypeRef::xsdName(kind);
    }
}

// True when a value of that kind may stand where the declared type is expected.
bool fits(const TypeRef &type, const Value &value)
{
    const std::optional<ValueKind> kind = value.kind();
    // Null stands for an unset object, list or variant; numbers, strings, booleans, enumerations
    // and bytes must have a value.
    if (!kind)
        return type.isObject() || type.kind == ValueKind::Array || type.kind == ValueKind::Variant;
    // Kinds must match exactly, without widening: an Int does not fit a Long element.
    if (*kind != type.kind)
        return false;
    switch (type.kind) {
    case ValueKind::Enum:
        return type.enumeration == nullptr
            || (value.toEnumOrdinal() >= 0 && value.toEnumOrdinal() < type.enumeration->members.size());
    case ValueKind::Contract:
        // Contracts are compared by the address of their type, so a contract of a derived type
        // does not fit an element declared with its base type.
        return type.contract == nullptr || &value.toContract()->type() == type.contract;
    case ValueKind::Array:
        // A list without a type passes here whatever it holds; Contract::set() then checks its
        // items through adoptType().
        return value.toArray().type() == nullptr || value.toArray().type() == type.array;
    default:
        return true;
    }
}

} // namespace

Array::Array(const ArrayType &type)
    : m_type(&type)
{}

// The source keeps its type and is emptied explicitly, so it remains usable as an empty list.
Array::Array(Array &&other) noexcept
    : m_type(other.m_type)
    , m_items(std::move(other.m_items))
{
    other.m_items.clear();
}

Array &Array::operator=(Array &&other) noexcept
{
    // Without this test, moving a list onto itself would clear its own items.
    if (this != &other) {
        clear();
        m_type = other.m_type;
        m_items = std::move(other.m_items);
        other.m_items.clear();
    }
    return *this;
}

Array::~Array()
{
    clear();
}

const Value &Array::at(qsizetype index) const
{
    if (index < 0 || index >= size())
        throw SoapError(QStringLiteral("Índice %1 fora da lista (%2 itens).").arg(index).arg(size()));
    return m_items[size_t(index)];
}

// A list without a type accepts any item.
void Array::checkItem(const Value &item) const
{
    if (m_type != nullptr && !fits(m_type->item, item)) {
        // Null slots are allowed in lists of contracts.
        if (item.isNull() && m_type->item.kind == ValueKind::Contract)
            return;
        throw SoapError(
            QStringLiteral("O item não é do tipo dos itens da lista %1 (%2).").arg(m_type->name, m_type->item.name()));
    }
}

void Array::append(Value item)
{
    checkItem(item);
    m_items.push_back(std::move(item));
}

// A bad index or item throws before anything changes.
void Array::set(qsizetype index, Value item)
{
    at(index);
    checkItem(item);
    // The old item is moved out first and destroyed on return, when the new one is already in its
    // slot.
    Value old = std::move(m_items[size_t(index)]);
    m_items[size_t(index)] = std::move(item);
}

// Needs a typed list of contracts. The contract lives behind a pointer, so the returned reference
// survives later growth of the list and ends when the item is replaced or removed.
Contract &Array::appendContract()
{
    if (m_type == nullptr || m_type->item.kind != ValueKind::Contract || m_type->item.contract == nullptr)
        throw SoapError(QStringLiteral("A lista não é uma lista de contratos."));
    m_items.push_back(Value::contract(Contract::create(*m_type->item.contract)));
    return *m_items.back().toContract();
}

// Frees the items one by one from the front. Each slot is made null before its item is destroyed
// at the end of the pass, so the order does not depend on how the vector destroys its elements.
void Array::clear()
{
    for (Value &slot : m_items) {
        Value item = std::move(slot);
        slot = Value();
    }
    m_items.clear();
}

Array Array::clone() const
{
    Array copy;
    copy.m_type = m_type;
    copy.m_items.reserve(m_items.size());
    for (const Value &item : m_items)
        copy.m_items.push_back(item.clone());
    return copy;
}

// Gives the list a type after checking the items it already holds.
void Array::adoptType(const ArrayType &type)
{
    const ArrayType *before = m_type;
    // The new type has to be in place first, because checkItem() reads it from m_type; if an item
    // does not fit, the former type is put back and the error goes on.
    m_type = &type;
    try {
        for (const Value &item : m_items)
            checkItem(item);
    } catch (...) {
        m_type = before;
        throw;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Value

Value::Value(Value &&other) noexcept = default;
Value &Value::operator=(Value &&other) noexcept = default;
Value::~Value() = default;

// The factories name the stored alternative outright, so no implicit conversion between number
// types can choose another one. An empty string is still a String value, not a null.
Value Value::string(const QString &text)
{
    return Value(Data(std::in_place_type<QString>, text));
}

Value Value::int32(qint32 number)
{
    return Value(Data(std::in_place_type<qint32>, number));
}

Value Value::int64(qint64 number)
{
    return Value(Data(std::in_place_type<qint64>, number));
}

Value Value::real(double number)
{
    return Value(Data(std::in_place_type<double>, number));
}

Value Value::boolean(bool flag)
{
    return Value(Data(std::in_place_type<bool>, flag));
}

Value Value::enumeration(int ordinal)
{
    return Value(Data(std::in_place_type<EnumOrdinal>, EnumOrdinal{ordinal}));
}

// An invalid moment becomes null, so a DateTime value holds a valid one.
Value Value::dateTime(const QDateTime &moment)
{
    if (!moment.isValid())
        return Value();
    return Value(Data(std::in_place_type<QDateTime>, moment));
}

Value Value::decimal(const Decimal &number)
{
    return Value(Data(std::in_place_type<Decimal>, number));
}

// A null pointer becomes a plain null value, which has no kind.
Value Value::contract(ContractPtr contract)
{
    if (!contract)
        return Value();
    return Value(Data(std::in_place_type<ContractPtr>, std::move(contract)));
}

Value Value::array(Array list)
{
    return Value(Data(std::in_place_type<Array>, std::move(list)));
}

Value Value::bytes(const QByteArray &data)
{
    return Value(Data(std::in_place_type<QByteArray>, data));
}

// An invalid or null QVariant becomes null as well.
Value Value::variant(const QVariant &any)
{
    if (!any.isValid() || any.isNull())
        return Value();
    return Value(Data(std::in_place_type<QVariant>, any));
}

bool Value::isNull() const
{
    if (std::holds_alternative<std::monostate>(m_data))
        return true;
    // A holder with an empty pointer also counts as null, in agreement with kind().
    if (const ContractPtr *p = std::get_if<ContractPtr>(&m_data))
        return !*p;
    return false;
}

// The numbers are the positions of the alternatives in Data, with null at 0. Reordering them there
// requires the same change here, since the compiler would not notice the mismatch.
std::optional<ValueKind> Value::kind() const
{
    switch (m_data.index()) {
    case 1:
        return ValueKind::String;
    case 2:
        return ValueKind::Int;
    case 3:
        return ValueKind::Long;
    case 4:
        return ValueKind::Double;
    case 5:
        return ValueKind::Boolean;
    case 6:
        return ValueKind::Enum;
    case 7:
        return ValueKind::DateTime;
    case 8:
        return ValueKind::Decimal;
    case 9:
        return isNull() ? std::nullopt : std::optional(ValueKind::Contract);
    case 10:
        return ValueKind::Array;
    case 11:
        return ValueKind::Bytes;
    case 12:
        return ValueKind::Variant;
    default:
        return std::nullopt;
    }
}

// Throws in every case, which is why the accessors below can end with this call instead of a
// return.
void Value::wrongKind(const char *wanted) const
{
    const std::optional<ValueKind> held = kind();
    throw SoapError(QStringLiteral("O valor não é do tipo %1 (é %2).")
                        .arg(QString::fromLatin1(wanted), held ? kindWord(*held) : QStringLiteral("nulo")));
}

const QString &Value::toString() const
{
    if (const QString *p = std::get_if<QString>(&m_data))
        return *p;
    wrongKind("string");
}

qint32 Value::toInt() const
{
    if (const qint32 *p = std::get_if<qint32>(&m_data))
        return *p;
    wrongKind("int");
}

// Reads are as strict as fits(): a value made by int32() throws here, although its number would
// fit.
qint64 Value::toLong() const
{
    if (const qint64 *p = std::get_if<qint64>(&m_data))
        return *p;
    wrongKind("long");
}

double Value::toDouble() const
{
    if (const double *p = std::get_if<double>(&m_data))
        return *p;
    wrongKind("double");
}

bool Value::toBool() const
{
    if (const bool *p = std::get_if<bool>(&m_data))
        return *p;
    wrongKind("boolean");
}

int Value::toEnumOrdinal() const
{
    if (const EnumOrdinal *p = std::get_if<EnumOrdinal>(&m_data))
        return p->ordinal;
    wrongKind("enumeração");
}

const QDateTime &Value::toDateTime() const
{
    if (const QDateTime *p = std::get_if<QDateTime>(&m_data))
        return *p;
    wrongKind("dateTime");
}

const Decimal &Value::toDecimal() const
{
    if (const Decimal *p = std::get_if<Decimal>(&m_data))
        return *p;
    wrongKind("decimal");
}

const QByteArray &Value::toBytes() const
{
    if (const QByteArray *p = std::get_if<QByteArray>(&m_data))
        return *p;
    wrongKind("base64Binary");
}

const QVariant &Value::toVariant() const
{
    if (const QVariant *p = std::get_if<QVariant>(&m_data))
        return *p;
    wrongKind("anyType");
}

// Unlike the other accessors, this one accepts null and answers nullptr; a value of another kind
// still throws.
const Contract *Value::toContract() const
{
    if (const ContractPtr *p = std::get_if<ContractPtr>(&m_data))
        return p->get();
    if (std::holds_alternative<std::monostate>(m_data))
        return nullptr;
    wrongKind("contrato");
}

Contract *Value::toContract()
{
    // Reuses the const lookup; removing const is valid because this object itself is not const.
    return const_cast<Contract *>(std::as_const(*this).toContract());
}

// A null value throws here, so callers that may hold one test isNull() first.
const Array &Value::toArray() const
{
    if (const Array *p = std::get_if<Array>(&m_data))
        return *p;
    wrongKind("lista");
}

Array &Value::toArray()
{
    return const_cast<Array &>(std::as_const(*this).toArray());
}

// Hands the contract over to the caller. The value is null afterwards, whatever it held, and the
// result is null if it held no contract.
ContractPtr Value::takeContract()
{
    ContractPtr taken;
    if (ContractPtr *p = std::get_if<ContractPtr>(&m_data))
        taken = std::move(*p);
    m_data = std::monostate();
    return taken;
}

Value Value::clone() const
{
    return std::visit(
        [](const auto &held) -> Value {
            using T = std::decay_t<decltype(held)>;
            // Contracts and lists are copied in depth, so changing the clone leaves the source
            // alone; other content is copied by its own copy constructor.
            if constexpr (std::is_same_v<T, ContractPtr>)
                return held ? Value::contract(held->clone()) : Value();
            else if constexpr (std::is_same_v<T, Array>)
                return Value::array(held.clone());
            else
                return Value(Data(std::in_place_type<T>, held));
        },
        m_data);
}

// ---------------------------------------------------------------------------------------------------------
// Contract

namespace {

// What a member holds before it is set. Simple kinds get a zero or empty value and lists start
// empty with their type, while variants, dates, decimals and contracts start as null. An
// enumeration starts at ordinal 0, its first member.
Value zeroValue(const TypeRef &type)
{
    switch (type.kind) {
    case ValueKind::String:
        return Value::string(QString());
    case ValueKind::Int:
        return Value::int32(0);
    case ValueKind::Long:
        return Value::int64(0);
    case ValueKind::Double:
        return Value::real(0);
    case ValueKind::Boolean:
        return Value::boolean(false);
    case ValueKind::Enum:
        return Value::enumeration(0);
    case ValueKind::Array:
        return type.array != nullptr ? Value::array(Array(*type.array)) : Value::array(Array());
    case ValueKind::Bytes:
        return Value::bytes(QByteArray());
    case ValueKind::Variant:
    case ValueKind::DateTime:
    case ValueKind::Decimal:
    case ValueKind::Contract:
        break;
    }
    return Value();
}

} // namespace

// Values and marks run parallel to type.members, and one index serves all three. The type's member
// list must therefore not change while a contract of that type exists.
Contract::Contract(const ContractType &type)
    : m_type(&type)
    , m_specified(type.members.size(), false)
{
    m_values.reserve(type.members.size());
    for (const Member &member : type.members)
        m_values.push_back(zeroValue(member.type));
}

Contract::~Contract()
{
    // The items of the lists of contracts first, element by element, then the single objects, each in
    // declaration order; strings, plain lists and numbers go with the contract's own storage.
    for (size_t i = 0; i < m_values.size(); ++i) {
        const TypeRef &type = m_type->members[i].type;
        // The constructor and set() keep a list in the slot of each array member, even when null
        // is assigned, so toArray() finds one here.
        if (type.kind == ValueKind::Array && type.array != nullptr && type.array->item.kind == ValueKind::Contract)
            m_values[i].toArray().clear();
    }
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (m_type->members[i].type.isObject()) {
            // As in Array::clear(), the slot is already null when the object is destroyed at the
            // end of the block.
            Value object = std::move(m_values[i]);
            m_values[i] = Value();
        }
    }
}

// Copies the marks along with the values, so a member that was not set in the source is not set in
// the copy.
ContractPtr Contract::clone() const
{
    ContractPtr copy = create(*m_type);
    for (size_t i = 0; i < m_values.size(); ++i) {
        copy->m_values[i] = m_values[i].clone();
        copy->m_specified[i] = m_specified[i];
    }
    return copy;
}

// Turns the -1 of the type's lookup into an error, so the methods that take a member name can use
// the result as an index directly.
int Contract::indexOf(const QString &member) const
{
    const int index = m_type->indexOf(member);
    if (index < 0)
        throw SoapError(QStringLiteral("O elemento \"%1\" não existe no contrato %2.").arg(member, m_type->name));
    return index;
}

// Members without the Optional flag count as specified from the start. One with the default flags
// answers false until set(), child() or list() marks it.
bool Contract::isSpecified(int index) const
{
    const Member &member = m_type->members.at(size_t(index));
    return !member.optional() || m_specified[size_t(index)];
}

// An index out of range, negative ones included, throws std::out_of_range rather than SoapError.
const Value &Contract::value(int index) const
{
    return m_values.at(size_t(index));
}

// The range check of at() happens here too, which lets set() use plain indexing afterwards.
void Contract::checkFits(int index, const Value &value) const
{
    const Member &member = m_type->members.at(size_t(index));
    if (!fits(member.type, value)) {
        throw SoapError(QStringLiteral("O valor dado ao elemento \"%1\" do contrato %2 não é do tipo %3.")
                            .arg(member.name, m_type->name, member.type.name()));
    }
}

void Contract::set(int index, Value value)
{
    // Everything that can refuse the value, adoptType() below included, comes before the slot is
    // touched, so a failed call leaves the old content and mark.
    checkFits(index, value);
    const Member &member = m_type->members[size_t(index)];
    // Null becomes an empty list of the declared type. A list without a type adopts the declared
    // one, which checks each of its items; a list that already has a type passed fits() only if it
    // is the same.
    if (member.type.kind == ValueKind::Array) {
        if (value.isNull())
            value = Value::array(member.type.array != nullptr ? Array(*member.type.array) : Array());
        else if (value.toArray().type() == nullptr && member.type.array != nullptr)
            value.toArray().adoptType(*member.type.array);
    }
    // What the element held before is freed here, after the new value is in place.
    Value old = std::move(m_values[size_t(index)]);
    m_values[size_t(index)] = std::move(value);
    // Assigning null counts as setting the member too, which keeps "set to null" apart from "not
    // set".
    m_specified[size_t(index)] = true;
}

// Throws when the member is not an enumeration. Without a declared enumeration the ordinal comes
// back as digits, and an ordinal beyond the members gives an empty string.
QString Contract::enumName(const QString &member) const
{
    const int index = indexOf(member);
    const EnumType *type = m_type->members[size_t(index)].type.enumeration;
    const int ordinal = m_values[size_t(index)].toEnumOrdinal();
    return type != nullptr ? type->members.value(ordinal) : QString::number(ordinal);
}

// nullopt means that the member is null; a member holding another kind throws.
std::optional<QDateTime> Contract::dateTime(const QString &member) const
{
    const Value &v = value(member);
    if (v.isNull())
        return std::nullopt;
    return v.toDateTime();
}

std::optional<Decimal> Contract::decimal(const QString &member) const
{
    const Value &v = value(member);
    if (v.isNull())
        return std::nullopt;
    return v.toDecimal();
}

// Answers nullptr while the nested contract is unset and leaves the mark as it is; child() is the
// variant that creates it.
Contract *Contract::contract(const QString &member)
{
    return m_values[size_t(indexOf(member))].toContract();
}

void Contract::setEnum(const QString &member, const QString &name)
{
    const int index = indexOf(member);
    const EnumType *type = m_type->members[size_t(index)].type.enumeration;
    // A member that is not an enumeration also gives -1, so it ends in the same error as an
    // unknown name.
    const int ordinal = type != nullptr ? type->ordinalOf(name) : -1;
    if (ordinal < 0) {
        throw SoapError(QStringLiteral("\"%1\" não é um valor da enumeração %2 do elemento \"%3\".")
                            .arg(name, m_type->members[size_t(index)].type.name(), member));
    }
    set(index, Value::enumeration(ordinal));
}

// Creates the nested contract on first use; later calls return the same object until the member is
// replaced.
Contract &Contract::child(const QString &member)
{
    const int index = indexOf(member);
    const TypeRef &type = m_type->members[size_t(index)].type;
    if (type.kind != ValueKind::Contract || type.contract == nullptr)
        throw SoapError(
            QStringLiteral("O elemento \"%1\" do contrato %2 não é um contrato.").arg(member, m_type->name));
    if (m_values[size_t(index)].isNull())
        set(index, Value::contract(create(*type.contract)));
    // Needed for a contract that was already there, since only the creation above goes through
    // set().
    m_specified[size_t(index)] = true;
    return *m_values[size_t(index)].toContract();
}

// Asking for the list marks the member as specified, even if nothing is added to it. Code that
// only wants to look should read the value instead.
Array &Contract::list(const QString &member)
{
    const int index = indexOf(member);
    if (m_type->members[size_t(index)].type.kind != ValueKind::Array)
        throw SoapError(QStringLiteral("O elemento \"%1\" do contrato %2 não é uma lista.").arg(member, m_type->name));
    m_specified[size_t(index)] = true;
    return m_values[size_t(index)].toArray();
}

} // namespace korva::soap
