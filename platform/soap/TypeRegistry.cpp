#include "platform/soap/TypeRegistry.h"

#include "platform/soap/ExtraInfo.h"
#include "platform/soap/SoapErrors.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <vector>

namespace korva::soap {

namespace {

QString key(const QString &a, const QString &b)
{
    return a + QChar(0x1f) + b;
}

QString key(const QString &a, const QString &b, const QString &c)
{
    return a + QChar(0x1f) + b + QChar(0x1f) + c;
}

struct ItemName
{
    QString module;
    QString item;
};

} // namespace

struct TypeRegistry::Data
{
    mutable QMutex mutex;
    std::vector<TypeRegistration> entries;
    QHash<QString, qsizetype> firstByXml;       // ns, xml name
    QHash<QString, qsizetype> firstByModuleXml; // module, ns, xml name
    QHash<QString, qsizetype> byName;           // module, name
    QHash<const ContractType *, int> contracts; // registered contract classes
    QHash<QPair<const ContractType *, QString>, ItemName> items;

    void rebuild()
    {
        firstByXml.clear();
        firstByModuleXml.clear();
        byName.clear();
        contracts.clear();
        for (qsizetype i = 0; i < qsizetype(entries.size()); ++i)
            add(i);
    }

    void add(qsizetype i)
    {
        const TypeRegistration &r = entries[size_t(i)];
        const QString xml = key(r.ns, r.xmlName());
        if (!firstByXml.contains(xml))
            firstByXml.insert(xml, i);
        const QString moduleXml = key(r.module, r.ns, r.xmlName());
        if (!firstByModuleXml.contains(moduleXml))
            firstByModuleXml.insert(moduleXml, i);
        byName.insert(key(r.module, r.name), i);
        if (r.kind == RegisteredKind::Contract)
            ++contracts[r.type.contract];
    }
};

TypeRegistry &TypeRegistry::instance()
{
    static TypeRegistry registry;
    return registry;
}

TypeRegistry::Data &TypeRegistry::data() const
{
    static Data d;
    return d;
}

void TypeRegistry::append(const QString &module, const QString &name, const QString &ns, const QString &externalName,
    RegisteredKind kind, const TypeRef &type)
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    if (d.byName.contains(key(module, name)))
        return;
    TypeRegistration r;
    r.module = module;
    r.name = name;
    r.ns = ns;
    r.externalName = externalName == name ? QString() : externalName;
    r.kind = kind;
    r.type = type;
    d.entries.push_back(r);
    d.add(qsizetype(d.entries.size()) - 1);
}

void TypeRegistry::registerClass(const QString &module, const ContractType &contract, const QString &name,
    const QString &ns, const QString &externalName, bool asElementClass)
{
    TypeRef type;
    type.kind = ValueKind::Contract;
    type.contract = &contract;
    append(
        module, name, ns, externalName, asElementClass ? RegisteredKind::ElementClass : RegisteredKind::Contract, type);
}

void TypeRegistry::registerInfo(
    const QString &module, const TypeRef &type, const QString &name, const QString &ns, const QString &externalName)
{
    const RegisteredKind kind = type.kind == ValueKind::Array ? RegisteredKind::Array
        : type.kind == ValueKind::Enum                        ? RegisteredKind::Enumeration
                                                              : RegisteredKind::Named;
    append(module, name, ns, externalName, kind, type);
}

void TypeRegistry::registerItemName(const ContractType &contract, const QString &member, const QString &externalInfo)
{
    const QString item = ExtraInfo::parse(externalInfo).value(QStringLiteral("ArrayItemName"));
    if (item.isEmpty())
        throw SoapError(QStringLiteral("O registro do item de \"%1\" em %2 não dá o nome dos itens: %3")
                            .arg(member, contract.name, externalInfo));
    const int index = contract.indexOf(member);
    if (index < 0 || contract.members[size_t(index)].type.kind != ValueKind::Array)
        throw SoapError(QStringLiteral("O contrato %1 não tem a lista \"%2\".").arg(contract.name, member));
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    // A name is attached only to a type the registry already holds.
    if (!d.contracts.contains(&contract))
        throw SoapError(QStringLiteral("O contrato %1 não está registrado; o nome dos itens de \"%2\" não pode "
                                       "ser registrado antes dele.")
                            .arg(contract.name, member));
    d.items.insert({&contract, member}, ItemName{contract.module, item});
}

void TypeRegistry::unregisterModule(const QString &module)
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    std::erase_if(d.entries, [&](const TypeRegistration &r) { return r.module == module; });
    for (auto it = d.items.begin(); it != d.items.end();) {
        if (it.value().module == module)
            it = d.items.erase(it);
        else
            ++it;
    }
    d.rebuild();
}

std::optional<TypeRegistration> TypeRegistry::find(const QString &ns, const QString &xmlName) const
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    const auto it = d.firstByXml.constFind(key(ns, xmlName));
    if (it == d.firstByXml.cend())
        return std::nullopt;
    return d.entries[size_t(*it)];
}

std::optional<TypeRegistration> TypeRegistry::find(
    const QString &module, const QString &ns, const QString &xmlName) const
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    const auto it = d.firstByModuleXml.constFind(key(module, ns, xmlName));
    if (it == d.firstByModuleXml.cend())
        return std::nullopt;
    return d.entries[size_t(*it)];
}

std::optional<TypeRegistration> TypeRegistry::byName(const QString &module, const QString &name) const
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    const auto it = d.byName.constFind(key(module, name));
    if (it == d.byName.cend())
        return std::nullopt;
    return d.entries[size_t(*it)];
}

const ContractType *TypeRegistry::contract(const QString &module, const QString &className) const
{
    const std::optional<TypeRegistration> r = byName(module, className);
    if (!r || (r->kind != RegisteredKind::Contract && r->kind != RegisteredKind::ElementClass))
        return nullptr;
    return r->type.contract;
}

bool TypeRegistry::isRegistered(const ContractType &contract) const
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    return d.contracts.contains(&contract);
}

QString TypeRegistry::itemName(const ContractType &contract, const QString &member) const
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    return d.items.value({&contract, member}).item;
}

QList<TypeRegistration> TypeRegistry::registrations(const QString &module) const
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    QList<TypeRegistration> result;
    for (const TypeRegistration &r : d.entries) {
        if (r.module == module)
            result.append(r);
    }
    return result;
}

TypeRegistrationCounts TypeRegistry::counts(const QString &module) const
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    TypeRegistrationCounts c;
    for (const TypeRegistration &r : d.entries) {
        if (r.module != module)
            continue;
        if (r.kind == RegisteredKind::Contract || r.kind == RegisteredKind::ElementClass)
            ++c.classes;
        else
            ++c.infos;
    }
    for (const ItemName &i : d.items) {
        if (i.module == module)
            ++c.itemNames;
    }
    return c;
}

} // namespace korva::soap
