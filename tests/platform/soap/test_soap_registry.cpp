/*
 * Follows SOAP metadata from text to lookup: bracketed attribute strings are read and written
 * back, and small module descriptors are parsed into declarations, entered in two process-wide
 * registries and queried. Those registries outlive a single test, so tests that register a module
 * also unregister it by name. The expected winners and counts follow from the contents of the two
 * descriptors and the order in which they are registered, so a changed descriptor line means
 * working them out again. The last test stops at parsing and recognises each refusal by a fragment
 * of its message.
 */
#include "platform/soap/ExtraInfo.h"
#include "platform/soap/InvocationRegistry.h"
#include "platform/soap/Namespaces.h"
#include "platform/soap/SoapErrors.h"
#include "platform/soap/TypeRegistry.h"
#include "soap_interfaces/DeclarationLoader.h"
#include "tests/platform/soap/SoapTestTypes.h"

#include <gtest/gtest.h>

using namespace korva::soap;
using korva::soap_interfaces::parseDeclaration;
using korva::soap_interfaces::registerDeclaration;
using korva::soap_interfaces::unregisterDeclaration;

namespace {

TEST(soap_extra_info, reads_and_writes_the_bracket_form)
{
    struct Row
    {
        const char *text;
        const char *ns;
        const char *item;
        bool valid;
    };
    // Valid rows are already in the form toString writes, so one text serves as both input and
    // expected output. A key that is absent reads as empty, and a comma inside quotes, as in
    // urn:a,b, does not split the value. The refused rows lack, in turn, the closing bracket, both
    // brackets, the quotes and the comma between pairs.
    const Row rows[] = {
        {"", "", "", true},
        {"[ArrayItemName=\"string\"]", "", "string", true},
        {"[Namespace=\"http://x/a\", ArrayItemName=\"Item\"]", "http://x/a", "Item", true},
        {"[Namespace=\"urn:a,b\"]", "urn:a,b", "", true},
        {"[ReturnName=\"X\"", "", "", false},
        {"Namespace=\"x\"", "", "", false},
        {"[Namespace=x]", "", "", false},
        {"[Namespace=\"x\" ArrayItemName=\"y\"]", "", "", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        if (!row.valid) {
            EXPECT_THROW(ExtraInfo::parse(QString::fromLatin1(row.text)), SoapError);
            continue;
        }
        const ExtraInfo info = ExtraInfo::parse(QString::fromLatin1(row.text));
        EXPECT_EQ(info.value(QStringLiteral("Namespace")), QString::fromLatin1(row.ns));
        EXPECT_EQ(info.value(QStringLiteral("ArrayItemName")), QString::fromLatin1(row.item));
        EXPECT_EQ(info.toString(), QString::fromLatin1(row.text));
    }
}

// Two small modules that register the same namespace and XML name for their own types.
const char *const First = R"(module RegistroA
interface IA {00000000-0000-0000-0000-00000000000A} @service document
action @service IA/%operationName%
op Op -
enum Lista Teste.Enumeradores Lista A,B
contract Nota3 Teste.Notas Nota
  Numero int 1
contract Nota4 Teste.Outras Nota
  Itens ArrayOfItem 5 Item
element Nota2 Nota4
element Nota Nota3
array ArrayOfItem Teste.Outras ArrayOfItem Nota3
)";
// Shares the XML name Nota in Teste.Notas with RegistroA, but reuses the name Nota2 for a contract
// where RegistroA has an element class over Nota4.
const char *const Second = R"(module RegistroB
interface IB {00000000-0000-0000-0000-00000000000B} @service document
action @service IB/%operationName%
op Op -
contract Nota2 Teste.Notas Nota
  Serie string 5
element Nota Nota2
)";

class soap_type_registry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a = parseDeclaration(QString::fromLatin1(First), {});
        b = parseDeclaration(QString::fromLatin1(Second), {});
        // The order matters: RegistroA goes first and so wins lookups that name no module.
        registerDeclaration(*a);
        registerDeclaration(*b);
    }
    void TearDown() override
    {
        // Runs after each test, including the one that has already removed RegistroA, so removing
        // a module twice has to be harmless.
        unregisterDeclaration(QStringLiteral("RegistroA"));
        unregisterDeclaration(QStringLiteral("RegistroB"));
    }

    // The registry returns the very contract objects held here, so both declarations must live
    // until TearDown has unregistered them; fixture members are destroyed only after it.
    std::unique_ptr<korva::soap_interfaces::ModuleDeclaration> a;
    std::unique_ptr<korva::soap_interfaces::ModuleDeclaration> b;
};

TEST_F(soap_type_registry, the_earliest_registration_of_a_name_wins)
{
    TypeRegistry &r = TypeRegistry::instance();
    const QString notas = ns::dataContract(QStringLiteral("Teste.Notas"));
    const QString outras = ns::dataContract(QStringLiteral("Teste.Outras"));
    struct Row
    {
        const char *module;
        QString ns;
        const char *xml;
        const char *name;
        RegisteredKind kind;
    };
    // A null module searches across modules. Nota in Teste.Notas then gives Nota3 from RegistroA,
    // and Nota2 only when RegistroB is asked for by name.
    const Row rows[] = {
        {nullptr, notas, "Nota", "Nota3", RegisteredKind::Contract},
        {"RegistroA", notas, "Nota", "Nota3", RegisteredKind::Contract},
        {"RegistroB", notas, "Nota", "Nota2", RegisteredKind::Contract},
        {"RegistroA", outras, "Nota", "Nota4", RegisteredKind::Contract},
        {"RegistroA", outras, "ArrayOfItem", "ArrayOfItem", RegisteredKind::Array},
        {"RegistroA", ns::dataContract(QStringLiteral("Teste.Enumeradores")), "Lista", "Lista",
            RegisteredKind::Enumeration},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<TypeRegistration> found = row.module == nullptr
            ? r.find(row.ns, QString::fromLatin1(row.xml))
            : r.find(QString::fromLatin1(row.module), row.ns, QString::fromLatin1(row.xml));
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->name, QString::fromLatin1(row.name));
        EXPECT_EQ(found->kind, row.kind);
    }
    // Teste.Outras comes only from RegistroA, and a lookup that names a module does not fall back
    // to another one.
    EXPECT_FALSE(r.find(QStringLiteral("RegistroB"), outras, QStringLiteral("Nota")).has_value());
    // Element classes resolve to their contracts, under their own names.
    EXPECT_EQ(r.contract(QStringLiteral("RegistroA"), QStringLiteral("Nota2")), a->contract(QStringLiteral("Nota4")));
    // The external name is the XML name of the contract behind the element, kept only where it
    // differs from the class name: Nota2 stands for Nota4, whose XML name is Nota, while the
    // element Nota already has that name and leaves it empty.
    EXPECT_EQ(r.byName(QStringLiteral("RegistroA"), QStringLiteral("Nota2"))->externalName, QStringLiteral("Nota"));
    EXPECT_EQ(r.byName(QStringLiteral("RegistroA"), QStringLiteral("Nota"))->externalName, QString());
    // Item is the last field of the Itens line in the descriptor, not the XML name of the array's
    // item type, which is Nota.
    EXPECT_EQ(r.itemName(*a->contract(QStringLiteral("Nota4")), QStringLiteral("Itens")), QStringLiteral("Item"));
}

TEST_F(soap_type_registry, an_item_name_needs_its_contract_registered_first)
{
    // Same name and members as the registered Nota4 but a different object, which is not enough to
    // count as registered.
    ContractType loose = *a->contract(QStringLiteral("Nota4"));
    loose.indexMembers();
    EXPECT_THROW(TypeRegistry::instance().registerItemName(
                     loose, QStringLiteral("Itens"), QStringLiteral("[ArrayItemName=\"I\"]")),
        SoapError);
    // Nota3 is registered, but Numero is an int and has no items to name.
    EXPECT_THROW(TypeRegistry::instance().registerItemName(*a->contract(QStringLiteral("Nota3")),
                     QStringLiteral("Numero"), QStringLiteral("[ArrayItemName=\"I\"]")),
        SoapError);
}

TEST_F(soap_type_registry, unregistering_a_module_leaves_the_other_and_counts_follow)
{
    TypeRegistry &r = TypeRegistry::instance();
    // Four classes are the contracts Nota3 and Nota4 plus the elements Nota2 and Nota; the two
    // infos are the enumeration and the array, and the single item name belongs to Itens.
    EXPECT_EQ(r.counts(QStringLiteral("RegistroA")).classes, 4);
    EXPECT_EQ(r.counts(QStringLiteral("RegistroA")).infos, 2);
    EXPECT_EQ(r.counts(QStringLiteral("RegistroA")).itemNames, 1);
    unregisterDeclaration(QStringLiteral("RegistroA"));
    EXPECT_EQ(r.counts(QStringLiteral("RegistroA")).total(), 0);
    // With RegistroA gone, the same search without a module passes on to RegistroB, the next to
    // have registered the name.
    const std::optional<TypeRegistration> nota
        = r.find(ns::dataContract(QStringLiteral("Teste.Notas")), QStringLiteral("Nota"));
    ASSERT_TRUE(nota.has_value());
    EXPECT_EQ(nota->module, QStringLiteral("RegistroB"));
    EXPECT_TRUE(r.itemName(*a->contract(QStringLiteral("Nota4")), QStringLiteral("Itens")).isEmpty());
    // A second registration of what is registered is ignored.
    registerDeclaration(*b);
    // One contract and one element; a repeated entry would make it 4.
    EXPECT_EQ(r.counts(QStringLiteral("RegistroB")).classes, 2);
    EXPECT_EQ(InvocationRegistry::instance().counts(QStringLiteral("RegistroB")).interfaces, 1);
}

TEST(soap_invocation_registry, what_find_returned_outlives_later_changes)
{
    const auto m = parseDeclaration(QString::fromLatin1(Second), {});
    registerDeclaration(*m);
    // Holds the interface as it was at this moment. A later registration must not show through it,
    // and unregistering the module must not free it.
    const std::shared_ptr<const InterfaceInfo> before
        = InvocationRegistry::instance().find(QStringLiteral("RegistroB"), QStringLiteral("IB"));
    ASSERT_TRUE(before);
    InvocationRegistry::instance().registerMethodInfo(
        m->interface, QStringLiteral("Op"), QString(), QStringLiteral("[ReturnName=\"OpRet\"]"), 5);
    EXPECT_TRUE(before->operation(QStringLiteral("Op"))->returnName.isEmpty());
    unregisterDeclaration(QStringLiteral("RegistroB"));
    EXPECT_FALSE(InvocationRegistry::instance().find(QStringLiteral("RegistroB"), QStringLiteral("IB")));
    // Still worked out from the held object after removal: the template IB/%operationName% with Op
    // ends in IB/Op.
    EXPECT_EQ(before->soapAction(*before->operation(QStringLiteral("Op"))), QStringLiteral("http://tempuri.org/IB/Op"));
    // The interface has left the registry, so there is nothing to attach the method info to, even
    // though the declaration m still exists.
    EXPECT_THROW(
        InvocationRegistry::instance().registerMethodInfo(m->interface, QStringLiteral("Op"), QString(), QString(), 5),
        SoapError);
}

TEST(soap_declaration_loader, refuses_malformed_descriptors_with_the_line)
{
    struct Row
    {
        const char *name;
        const char *text;
        const char *message;
    };
    // Each text is valid up to the fault it is named for. In bad_flags the member is the fourth
    // line, hence linha 4. In base_declared_later D2 names B2 one line too early: a base must come
    // first, although First may use ArrayOfItem before declaring it. In twice the second
    // enumeration is refused even with other values.
    const Row rows[] = {
        {"unknown_type",
            "module M\ninterface I {00000000-0000-0000-0000-000000000001} @service document\ncontract C2 x C\n  A Nada "
            "1\n",
            "tipo simples desconhecido Nada"},
        {"bad_flags",
            "module M\ninterface I {00000000-0000-0000-0000-000000000001} @service document\ncontract C2 x C\n  A int "
            "2\n",
            "linha 4"},
        {"element_of_nothing",
            "module M\ninterface I {00000000-0000-0000-0000-000000000001} @service document\nelement C C2\n",
            "não declarado"},
        {"twice",
            "module M\ninterface I {00000000-0000-0000-0000-000000000001} @service document\nenum E x E A\nenum E x E "
            "B\n",
            "duas vezes"},
        {"array_without_item",
            "module M\ninterface I {00000000-0000-0000-0000-000000000001} @service document\n"
            "array L x L string\ncontract C2 x C\n  A L 5\n",
            "nome de item"},
        {"no_interface", "module M\n", "sem nome"},
        {"base_declared_later",
            "module M\ninterface I {00000000-0000-0000-0000-000000000001} @service document\ncontract D2 x D B2\n"
            "contract B2 x B\n",
            "deriva de um contrato não declarado antes dele (B2)"},
        {"result_outside_an_operation",
            "module M\ninterface I {00000000-0000-0000-0000-000000000001} @service document\nenum E x E A\n"
            "result return 9 8 -\n",
            "result fora de uma operação"},
        {"result_namespace_without_opinfo",
            "module M\ninterface I {00000000-0000-0000-0000-000000000001} @service document\nop O - x\n",
            "sem opinfo"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        try {
            parseDeclaration(QString::fromLatin1(row.text), {});
            // Reached only if parsing succeeded. It records the failure without leaving the loop,
            // so the remaining rows still run.
            ADD_FAILURE() << "aceitou";
        } catch (const SoapError &e) {
            // The fragments contain accented letters, hence UTF-8 here, while the descriptors are
            // plain ASCII and can be read as Latin-1.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(row.message))) << e.what();
        }
    }
}

} // namespace
