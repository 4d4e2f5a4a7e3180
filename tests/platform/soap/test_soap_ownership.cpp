// Ownership of contract trees, built with AddressSanitizer (and its leak checker): a leak, a double free
// or a use after free in replacing, taking, copying or destroying fails the run.
#include "platform/soap/SoapErrors.h"
#include "platform/soap/SoapValue.h"

#include <gtest/gtest.h>

using namespace korva::soap;

namespace {

// A vehicle with an owner, trailers that are vehicles, a value and a date; the owner holds bank data
// whose holder is again an owner.
struct Types
{
    // References built in the constructor hold the addresses of these five fields, so an instance
    // must stay where it was built: a copy would still point into the first one.
    ContractType vehicle;
    ContractType owner;
    ContractType bank;
    ArrayType trailers;
    ArrayType plates;

    Types()
    {
        vehicle.name = QStringLiteral("Veiculo2");
        owner.name = QStringLiteral("Pessoa2");
        bank.name = QStringLiteral("DadosBancarios2");
        trailers.name = QStringLiteral("ArrayOfVeiculo");
        trailers.item = ref(vehicle);
        plates.name = QStringLiteral("ArrayOfstring");
        plates.item.kind = ValueKind::String;

        TypeRef list;
        list.kind = ValueKind::Array;
        list.array = &trailers;
        TypeRef strings;
        strings.kind = ValueKind::Array;
        strings.array = &plates;
        TypeRef decimal;
        decimal.kind = ValueKind::Decimal;
        TypeRef date;
        date.kind = ValueKind::DateTime;
        TypeRef text;

        vehicle.members = {member("Data", date), member("Placas", strings), member("Proprietario", ref(owner)),
            member("Reboques", list), member("Valor", decimal)};
        owner.members = {member("Banco", ref(bank)), member("Nome", text)};
        bank.members = {member("Conta", text), member("Titular", ref(owner))};
        for (ContractType *c : {&vehicle, &owner, &bank})
            c->indexMembers();
    }

    // Keeps the address and copies nothing, which is why the constructor can refer to a contract
    // before its members are filled in and can close the cycles vehicle to trailers to vehicle and
    // owner to bank to owner.
    static TypeRef ref(const ContractType &c)
    {
        TypeRef t;
        t.kind = ValueKind::Contract;
        t.contract = &c;
        return t;
    }
    static Member member(const char *name, const TypeRef &type)
    {
        Member m;
        m.name = QString::fromLatin1(name);
        m.type = type;
        m.flags = Optional | Nillable;
        return m;
    }
};

const Types &types()
{
    // Built in place on the first call and kept until the program ends, so the type addresses stay
    // valid for each tree made from it.
    static const Types t;
    return t;
}

// Each vehicle gets an owner, the owner's bank data and that bank's holder, and above depth 0 two
// trailers of the next lower depth. The vehicle count is therefore 2^(depth+1) - 1: depth 2 gives
// 1 + 2 + 4 = 7.
ContractPtr vehicleTree(int depth)
{
    ContractPtr v = Contract::create(types().vehicle);
    v->setDecimal(QStringLiteral("Valor"), Decimal::fromUnits(100 + depth, 2));
    v->setDateTime(QStringLiteral("Data"), QDateTime(QDate(2024, 1, 1), QTime(12, 0), Qt::UTC));
    Contract &owner = v->child(QStringLiteral("Proprietario"));
    owner.setString(QStringLiteral("Nome"), QStringLiteral("dono %1").arg(depth));
    owner.child(QStringLiteral("Banco"))
        .child(QStringLiteral("Titular"))
        .setString(QStringLiteral("Nome"), QStringLiteral("titular"));
    v->list(QStringLiteral("Placas")).append(Value::string(QStringLiteral("ABC1D23")));
    if (depth > 0) {
        Array &trailers = v->list(QStringLiteral("Reboques"));
        trailers.append(Value::contract(vehicleTree(depth - 1)));
        // A null slot between two full ones, so that destroying and cloning the list also pass
        // over an item without a contract.
        trailers.append(Value());
        trailers.append(Value::contract(vehicleTree(depth - 1)));
    }
    return v;
}

TEST(soap_ownership, destroying_a_tree_frees_every_object_once)
{
    // Depth 6 means 127 vehicles with three nested contracts each.
    ContractPtr tree = vehicleTree(6);
    EXPECT_EQ(tree->array(QStringLiteral("Reboques")).size(), 3);
    tree.reset();
}

TEST(soap_ownership, replacing_objects_and_lists_frees_what_was_held)
{
    ContractPtr v = vehicleTree(3);
    for (int i = 0; i < 5; ++i) {
        // The inner clone is a temporary that dies with this statement, and contract() only points
        // into it; the outer clone makes a separate object that v can keep.
        v->setContract(
            QStringLiteral("Proprietario"), vehicleTree(1)->clone()->contract(QStringLiteral("Proprietario"))->clone());
        v->setDecimal(QStringLiteral("Valor"), Decimal::fromUnits(i, 0));
        Array trailers(types().trailers);
        trailers.append(Value::contract(vehicleTree(2)));
        v->setArray(QStringLiteral("Reboques"), std::move(trailers));
        // Frees the owner set a few lines up. The first pass thus replaces an owner that was
        // there, while the later passes set one on a null member.
        v->setNull(QStringLiteral("Proprietario"));
        v->setNull(QStringLiteral("Data"));
    }
    // A trailer replaced inside the list and a slot emptied.
    Array &trailers = v->list(QStringLiteral("Reboques"));
    trailers.set(0, Value::contract(vehicleTree(1)));
    trailers.set(0, Value());
    trailers.clear();
    EXPECT_TRUE(v->array(QStringLiteral("Reboques")).isEmpty());
}

TEST(soap_ownership, taking_and_copying_leave_single_owners)
{
    ContractPtr v = vehicleTree(2);
    Value owner = Value::contract(v->contract(QStringLiteral("Proprietario"))->clone());
    ContractPtr taken = owner.takeContract();
    EXPECT_TRUE(owner.isNull());
    ASSERT_TRUE(taken);
    Value moved = Value::contract(std::move(taken));
    Value second = std::move(moved);
    EXPECT_FALSE(second.isNull());
    ContractPtr copy = v->clone();
    // The source goes first, so reading the copy afterwards would hit freed memory if the two
    // shared any object.
    v.reset();
    EXPECT_EQ(copy->contract(QStringLiteral("Proprietario"))->string(QStringLiteral("Nome")), QStringLiteral("dono 2"));
}

TEST(soap_ownership, a_refused_set_leaves_the_contract_as_it_was)
{
    ContractPtr v = vehicleTree(1);
    const Contract *owner = v->contract(QStringLiteral("Proprietario"));
    // Proprietario takes a Pessoa2 and is offered a Veiculo2. The refused tree must still be
    // freed, and the address compared next shows that the old owner was not rebuilt or replaced.
    EXPECT_THROW(v->set(QStringLiteral("Proprietario"), Value::contract(vehicleTree(0))), SoapError);
    EXPECT_EQ(v->contract(QStringLiteral("Proprietario")), owner);
    // A list of strings offered to a member whose items are vehicles: the array type itself has to
    // match, not just the kind.
    Array wrong(types().plates);
    wrong.append(Value::string(QStringLiteral("x")));
    EXPECT_THROW(v->setArray(QStringLiteral("Reboques"), std::move(wrong)), SoapError);
}

} // namespace
