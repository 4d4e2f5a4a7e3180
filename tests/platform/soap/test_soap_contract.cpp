/*
 * Exercises the in-memory side of the SOAP layer: contracts, whose members each carry a value and
 * a "specified" mark, and the exact decimal type. Contracts are created from types registered in a
 * toy module, changed through typed setters and read back by member name. The tests pin down what
 * sets a mark, which values a member refuses and how nested contracts and lists are held. A table
 * of texts then goes through decimal parsing and printing, followed by the numeric constructors.
 */
#include "platform/soap/SoapErrors.h"
#include "platform/soap/SoapValue.h"
#include "tests/platform/soap/SoapTestTypes.h"

#include <gtest/gtest.h>

using namespace korva::soap;
using korva::soap::testing::toyModule;

namespace {

const ContractType &pedidoType()
{
    return *toyModule().contract(QStringLiteral("Pedido2"));
}

const ContractType &itemType()
{
    return *toyModule().contract(QStringLiteral("Item2"));
}

TEST(soap_contract, new_contract_holds_zero_values_and_no_marks)
{
    const ContractPtr p = Contract::create(pedidoType());
    for (int i = 0; i < int(pedidoType().members.size()); ++i)
        EXPECT_FALSE(p->isSpecified(i)) << pedidoType().members[size_t(i)].name.toStdString();
    // Getters on an unset member answer with a zero value instead of throwing. Date-times and
    // decimals come back as empty optionals, so for them absence differs from a stored zero.
    EXPECT_EQ(p->string(QStringLiteral("Observacao")), QString());
    EXPECT_EQ(p->intValue(QStringLiteral("Codigo")), 0);
    EXPECT_EQ(p->longValue(QStringLiteral("Numero")), 0);
    EXPECT_FALSE(p->boolValue(QStringLiteral("Ativo")));
    EXPECT_EQ(p->enumName(QStringLiteral("Conta")), QStringLiteral("Nenhum"));
    EXPECT_FALSE(p->dateTime(QStringLiteral("Data")).has_value());
    EXPECT_FALSE(p->decimal(QStringLiteral("Valor")).has_value());
    EXPECT_EQ(p->contract(QStringLiteral("Principal")), nullptr);
    EXPECT_TRUE(p->array(QStringLiteral("Itens")).isEmpty());
}

TEST(soap_contract, every_set_marks_the_element_even_with_zero_values)
{
    const ContractPtr p = Contract::create(pedidoType());
    p->setInt(QStringLiteral("Codigo"), 0);
    p->setBool(QStringLiteral("Ativo"), false);
    p->setString(QStringLiteral("Observacao"), QString());
    p->setNull(QStringLiteral("Principal"));
    p->setArray(QStringLiteral("Tags"), Array());
    // The mark records that a setter ran, not that the value differs from the default: the null
    // string and the null contract count too.
    for (const char *name : {"Codigo", "Ativo", "Observacao", "Principal", "Tags"})
        EXPECT_TRUE(p->isSpecified(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(p->isSpecified(QStringLiteral("Numero")));
    // An untyped empty list takes the element's type.
    EXPECT_EQ(p->array(QStringLiteral("Tags")).type(),
        pedidoType().members[size_t(pedidoType().indexOf(QStringLiteral("Tags")))].type.array);
}

TEST(soap_contract, required_elements_count_as_specified)
{
    // Nothing is set here: a required member reports itself as specified from creation.
    const ContractPtr r = Contract::create(*toyModule().contract(QStringLiteral("Reserva2")));
    EXPECT_TRUE(r->isSpecified(QStringLiteral("Tipo")));
    EXPECT_TRUE(r->isSpecified(QStringLiteral("Quando")));
}

TEST(soap_contract, refuses_values_of_another_type)
{
    const ContractPtr p = Contract::create(pedidoType());
    struct Case
    {
        const char *member;
        std::function<Value()> value;
    };
    // No conversion is attempted, not even a lossless one: the 64-bit Numero refuses an int32. For
    // Conta, 4 and -1 are ordinals outside the enumeration.
    const Case cases[] = {
        {"Codigo", [] { return Value::string(QStringLiteral("1")); }},
        {"Numero", [] { return Value::int32(1); }},
        {"Conta", [] { return Value::enumeration(4); }},
        {"Conta", [] { return Value::enumeration(-1); }},
        {"Principal", [] { return Value::contract(Contract::create(pedidoType())); }},
        {"Observacao", [] { return Value(); }},
        {"Valor", [] { return Value::real(1.5); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_THROW(p->set(QString::fromLatin1(c.member), c.value()), SoapError);
        // The refusal must come before the mark is set, or a failed call would still change the
        // contract.
        EXPECT_FALSE(p->isSpecified(QString::fromLatin1(c.member)));
    }
    EXPECT_THROW(p->setString(QStringLiteral("NaoExiste"), QString()), SoapError);
}

TEST(soap_contract, enumerations_by_member_name_with_their_accents)
{
    const ContractPtr p = Contract::create(pedidoType());
    p->setEnum(QStringLiteral("Conta"), QStringLiteral("Poupança"));
    EXPECT_EQ(p->value(QStringLiteral("Conta")).toEnumOrdinal(), 2);
    EXPECT_EQ(p->enumName(QStringLiteral("Conta")), QStringLiteral("Poupança"));
    // Names match exactly: neither a missing cedilla nor a lower-case initial is forgiven.
    EXPECT_THROW(p->setEnum(QStringLiteral("Conta"), QStringLiteral("Poupanca")), SoapError);
    EXPECT_THROW(p->setEnum(QStringLiteral("Conta"), QStringLiteral("poupança")), SoapError);
}

TEST(soap_contract, lists_of_contracts_take_items_of_their_type_and_null_slots)
{
    const ContractPtr p = Contract::create(pedidoType());
    // list() returns a reference to the contract's own array, so the appends change p itself and
    // no setArray call is needed.
    Array &itens = p->list(QStringLiteral("Itens"));
    itens.appendContract().setString(QStringLiteral("Codigo"), QStringLiteral("A"));
    itens.append(Value());
    EXPECT_THROW(itens.append(Value::contract(Contract::create(pedidoType()))), SoapError);
    EXPECT_THROW(itens.append(Value::string(QStringLiteral("x"))), SoapError);
    // Refused appends leave no slot behind: one item plus one null gives 2.
    EXPECT_EQ(itens.size(), 2);
    EXPECT_TRUE(p->isSpecified(QStringLiteral("Itens")));
    EXPECT_TRUE(itens.at(1).isNull());
    EXPECT_THROW(itens.at(2), SoapError);

    Array &tags = p->list(QStringLiteral("Tags"));
    tags.append(Value::string(QStringLiteral("x")));
    // Unlike a list of contracts, a list of strings takes no null slot.
    EXPECT_THROW(tags.append(Value()), SoapError);
}

TEST(soap_contract, clone_is_deep_and_keeps_the_marks)
{
    const ContractPtr p = Contract::create(pedidoType());
    p->child(QStringLiteral("Principal")).setString(QStringLiteral("Codigo"), QStringLiteral("P1"));
    p->list(QStringLiteral("Itens"))
        .appendContract()
        .setDecimal(QStringLiteral("Quantidade"), *Decimal::fromString(u"2.5"));
    const ContractPtr copy = p->clone();
    // The original changes after the copy is taken; a shared nested contract would show "mudou" in
    // the copy.
    p->contract(QStringLiteral("Principal"))->setString(QStringLiteral("Codigo"), QStringLiteral("mudou"));
    EXPECT_EQ(copy->contract(QStringLiteral("Principal"))->string(QStringLiteral("Codigo")), QStringLiteral("P1"));
    EXPECT_TRUE(copy->isSpecified(QStringLiteral("Principal")));
    EXPECT_FALSE(copy->isSpecified(QStringLiteral("Codigo")));
    EXPECT_EQ(
        copy->array(QStringLiteral("Itens")).at(0).toContract()->decimal(QStringLiteral("Quantidade"))->toString(),
        QStringLiteral("2.5"));
}

TEST(soap_contract, replacing_a_nested_contract_puts_the_new_one_in_place)
{
    const ContractPtr p = Contract::create(pedidoType());
    p->child(QStringLiteral("Principal")).setString(QStringLiteral("Codigo"), QStringLiteral("velho"));
    ContractPtr novo = Contract::create(itemType());
    novo->setString(QStringLiteral("Codigo"), QStringLiteral("novo"));
    // Taken before the move, since novo gives up the contract there. Finding the same address
    // afterwards shows that the object itself was adopted, not copied.
    const Contract *address = novo.get();
    p->setContract(QStringLiteral("Principal"), std::move(novo));
    EXPECT_EQ(p->contract(QStringLiteral("Principal")), address);
    EXPECT_EQ(p->contract(QStringLiteral("Principal"))->string(QStringLiteral("Codigo")), QStringLiteral("novo"));
}

TEST(soap_decimal, lexical_forms)
{
    struct Row
    {
        const char *text;
        const char *canonical; // null: refused
    };
    // Canonical text has no plus sign, no needless zeros and no negative zero. Outer spaces are
    // trimmed, inner ones refused. The last row has 20 integer and 18 fractional digits, more than
    // a qint64 or a double can hold exactly.
    const Row rows[] = {
        {"10.50", "10.5"},
        {"-0.0", "0"},
        {"+.5", "0.5"},
        {"007", "7"},
        {" 3.14 ", "3.14"},
        {"-12.340", "-12.34"},
        {"5.", "5"},
        {"0", "0"},
        {"1,5", nullptr},
        {"1e3", nullptr},
        {"", nullptr},
        {".", nullptr},
        {"--1", nullptr},
        {"1.2.3", nullptr},
        {"1 000", nullptr},
        {"99999999999999999999.000000000000000001", "99999999999999999999.000000000000000001"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<Decimal> d = Decimal::fromString(QString::fromLatin1(row.text));
        if (row.canonical == nullptr) {
            EXPECT_FALSE(d.has_value());
        } else {
            // value_or turns a wrongly refused text into a failed comparison instead of an access
            // to an empty optional.
            EXPECT_EQ(d.value_or(Decimal()).toString(), QString::fromLatin1(row.canonical));
        }
    }
    // The second argument is the number of decimal places, so 5 with 3 places has to be padded to
    // 0.005.
    EXPECT_EQ(Decimal::fromUnits(-12345, 2).toString(), QStringLiteral("-123.45"));
    EXPECT_EQ(Decimal::fromUnits(5, 3).toString(), QStringLiteral("0.005"));
    // The lowest qint64 has no positive counterpart in that type, so printing cannot simply negate
    // it.
    EXPECT_EQ(
        Decimal::fromUnits(std::numeric_limits<qint64>::min(), 0).toString(), QStringLiteral("-9223372036854775808"));
    // The binary sum lies slightly above 0.3; rounding to 2 places gives 0.30, printed without the
    // trailing zero.
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2, 2).toString(), QStringLiteral("0.3"));
}

} // namespace
