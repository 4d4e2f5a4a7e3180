#pragma once

#include "platform/soap/SoapTypes.h"

#include <QList>
#include <QString>

#include <optional>

namespace korva::soap {

// What a registration of the type registry stands for.
enum class RegisteredKind {
    Contract,     // a data contract (RegisterXSClass of the contract class)
    ElementClass, // the element class of a contract: registered under the contract's XML name
    Array,        // RegisterXSInfo of an array type
    Enumeration,  // RegisterXSInfo of an enumeration
    Named         // RegisterXSInfo of the byte stream or a named simple type
};

// One registration, as made.
struct TypeRegistration
{
    QString module;       // the declaration module that made it
    QString name;         // the registered (class or type) name
    QString ns;           // namespace URI
    QString externalName; // the XML name where it differs from name, else empty
    RegisteredKind kind = RegisteredKind::Contract;
    TypeRef type; // what the name resolves to (an element class resolves to its contract)

    // The name on the wire: the external name, or the registered name when there is none.
    QString xmlName() const { return externalName.isEmpty() ? name : externalName; }
};

// Registration counts of one module.
struct TypeRegistrationCounts
{
    int classes = 0;   // contracts and element classes
    int infos = 0;     // arrays, enumerations, byte stream, named types
    int itemNames = 0; // item-name registrations of array-valued elements
    int total() const { return classes + infos + itemNames; }
};

// The process-wide registry of remotable types: contracts and their element classes, arrays, enumerations
// and named types, bound to namespaces and XML names, and the item names of the array-valued elements of
// contracts. Registrations of the same namespace and XML name by several modules stand side by side; a
// lookup by namespace and XML name yields the earliest registration (within a module when one is named).
// All functions are safe to call from any thread.
class TypeRegistry
{
public:
    static TypeRegistry &instance();

    // Registers a contract class (or, with asElementOf set, the element class of that contract) under name,
    // in ns, with externalName as XML name (empty: the XML name is the name). A repeated registration of
    // the same module and name is ignored.
    void registerClass(const QString &module, const ContractType &contract, const QString &name, const QString &ns,
        const QString &externalName, bool asElementClass = false);
    // Registers an array, enumeration, byte stream or named type.
    void registerInfo(const QString &module, const TypeRef &type, const QString &name, const QString &ns,
        const QString &externalName);
    // Registers the item name of an array-valued element of a contract, from an extra-information text
    // ([ArrayItemName="X"]). Throws SoapError when the contract is not registered yet, when it has no such
    // array-valued element, or when the text names no item.
    void registerItemName(const ContractType &contract, const QString &member, const QString &externalInfo);
    // Removes every registration of the module.
    void unregisterModule(const QString &module);

    // The earliest registration of that namespace and XML name, in any module.
    std::optional<TypeRegistration> find(const QString &ns, const QString &xmlName) const;
    // The earliest registration of that namespace and XML name made by the module.
    std::optional<TypeRegistration> find(const QString &module, const QString &ns, const QString &xmlName) const;
    // The registration of that name in the module.
    std::optional<TypeRegistration> byName(const QString &module, const QString &name) const;
    // The contract that a class name of the module stands for (contract or element class); null when none.
    const ContractType *contract(const QString &module, const QString &className) const;
    // True when the contract's class is registered.
    bool isRegistered(const ContractType &contract) const;
    // The registered item name of an array-valued element; empty when none was registered.
    QString itemName(const ContractType &contract, const QString &member) const;

    // The registrations of a module, in the order they were made.
    QList<TypeRegistration> registrations(const QString &module) const;
    TypeRegistrationCounts counts(const QString &module) const;

private:
    TypeRegistry() = default;
    struct Data;
    Data &data() const;
    void append(const QString &module, const QString &name, const QString &ns, const QString &externalName,
        RegisteredKind kind, const TypeRef &type);
};

} // namespace korva::soap
