/*
 * Loads the SOAP declarations of a fixed list of modules from embedded descriptor files, puts them
 * into the SOAP registries and answers lookups on them. Registration validates the options, finds
 * or reads the set for that shipper segment and trip namespace, and registers the whole set or
 * rolls back. The lookups work on the registered set, so they find nothing before registration or
 * after removal. One mutex guards this shared state. A separate check compares the registries with
 * expected counts and walks the types that the operations reach.
 */
#include "soap_interfaces/SoapDeclarations.h"

#include "soap_interfaces/U_AverbacaoSeguroATM.h"
#include "soap_interfaces/U_TVQ.h"

#include "platform/core/ModuleSettings.h"
#include "platform/soap/InvocationRegistry.h"
#include "platform/soap/SoapErrors.h"
#include "platform/soap/TypeRegistry.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QDir>
#include <QSet>
#include <QSettings>
#include <QUrl>

#include <memory>

// The descriptor files are compiled into this library as resources.
static void initialiseDeclarationResources()
{
    // The macro declares an external function and therefore must not be expanded inside a
    // namespace, which is why this wrapper sits in the global one. In a static library the
    // explicit call also keeps the linker from leaving the resources out.
    Q_INIT_RESOURCE(soap_declarations);
}

namespace korva::soap_interfaces {

namespace {

// The order here is the order of registration. Each name serves three times: as the resource file
// name, as the module name the descriptor must declare, and as the key for removal.
const QStringList &modules()
{
    static const QStringList names = {QStringLiteral("WS_CEP"), QStringLiteral("DizererAzizServices1"),
        QStringLiteral("WSCargas"), QStringLiteral("WSNFe"), QStringLiteral("WSCTe"), QStringLiteral("WSMDFe"),
        QStringLiteral("WSIntegracaoRavex"), QStringLiteral("ApisulLogProd"), QStringLiteral("WS_PamCard")};
    return names;
}

// The segment and the namespace are the key under which a set is found again, because the parsed
// URIs and enumeration members depend on them. The modules are held by pointer, so their addresses
// stay fixed when the vector grows.
struct DeclarationSet
{
    QString shipperSegment;
    QString tripNs;
    std::vector<std::unique_ptr<ModuleDeclaration>> modules;
};

struct State
{
    QMutex mutex;
    // Every set ever read stays alive: contracts created from its types keep pointing into it.
    std::vector<std::unique_ptr<DeclarationSet>> sets;
    // Points into one of the sets above; null while nothing is registered. Read and written under
    // the mutex.
    const DeclarationSet *registered = nullptr;
};

State &state()
{
    static State s;
    return s;
}

// Decisions of this system on top of the service's declarations.
void applyLocalRules(ModuleDeclaration &m)
{
    // The postal-code server's generic data-provider calls carry command texts (SQL) and opaque data
    // packets for the remote provider, and the lookups carry an authentication hash; the invoice
    // download carries a user name and password. The first are declared and registered but never sent;
    // the credentials never travel without encryption to a remote host.
    if (m.name == u"WS_CEP") {
        m.interface.carriesCredentials = true;
        // Matching operations stay in the list, so the operation count that
        // verifySoapDeclarations() checks includes them.
        for (soap::OperationDecl &op : m.interface.operations) {
            if (op.name.startsWith(u"AS_"))
                op.sendable = false;
        }
    } else if (m.name == u"DizererAzizServices1" || m.name == u"WSIntegracaoRavex" || m.name == u"ApisulLogProd") {
        m.interface.carriesCredentials = true;
    }
}

std::unique_ptr<DeclarationSet> readSet(const QString &shipperSegment, const QString &tripNs)
{
    initialiseDeclarationResources();
    auto set = std::make_unique<DeclarationSet>();
    set->shipperSegment = shipperSegment;
    set->tripNs = tripNs;
    NamespaceWords words;
    words.shipperSegment = shipperSegment;
    words.tripServiceNs = tripNs;
    for (const QString &name : modules()) {
        QFile file(QStringLiteral(":/soap_interfaces/data/%1.decl").arg(name));
        if (!file.open(QIODevice::ReadOnly))
            throw soap::SoapError(QStringLiteral("As declarações SOAP do módulo %1 não foram encontradas.").arg(name));
        std::unique_ptr<ModuleDeclaration> m = parseDeclaration(QString::fromUtf8(file.readAll()), words);
        // Removal goes by the names in modules(), so a module registered under another name would
        // stay behind in the registries.
        if (m->name != name)
            throw soap::SoapError(QStringLiteral("O arquivo de declarações de %1 declara %2.").arg(name, m->name));
        applyLocalRules(*m);
        set->modules.push_back(std::move(m));
    }
    return set;
}

} // namespace

// QUrl lower-cases the scheme, so "HTTP" passes too. "srv:8080" fails because "srv" is read as the
// scheme, and "urn:x" fails for its scheme.
bool isHttpAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

DeclarationOptions DeclarationOptions::read()
{
    DeclarationOptions o;
    const QSettings ini(QDir(core::ModuleSettings::hostFolder()).filePath(QStringLiteral("korva.ini")), QSettings::IniFormat);
    const QString ns = ini.value(QStringLiteral("MonitoramentoViagem/Namespace")).toString().trimmed();
    // An unusable address in the file is ignored here and the default stays, whereas
    // registerSoapDeclarations() throws for a bad address in options built by hand.
    if (isHttpAddress(ns))
        o.tripServiceNamespace = ns;
    return o;
}

QString tripServiceNamespace(const DeclarationOptions &options)
{
    QString ns = options.tripServiceNamespace.trimmed();
    if (ns.isEmpty())
        ns = TripServiceDefaultAddress;
    // Spellings that differ only in trailing slashes give one namespace, and so one cached set:
    // "srv/ws//" becomes "srv/ws". A text of slashes alone ends up empty, which
    // registerSoapDeclarations() refuses.
    while (ns.endsWith(u'/'))
        ns.chop(1);
    return ns;
}

// Bad options throw even when the declarations are already registered. With valid options a second
// call does nothing, even if they differ from the first ones; to switch, call
// unregisterSoapDeclarations() first.
void registerSoapDeclarations(const DeclarationOptions &options)
{
    // The segment ends a namespace URI and names two enumeration members: letters, digits and "_" only.
    static const QRegularExpression segment(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!segment.match(options.shipperSegment).hasMatch()) {
        throw soap::SoapError(QStringLiteral("O segmento de embarcador \"%1\" das declarações SOAP é inválido: use só "
                                             "letras, dígitos e \"_\", começando por uma letra.")
                                  .arg(options.shipperSegment));
    }
    const QString tripNs = tripServiceNamespace(options);
    if (!isHttpAddress(tripNs)) {
        throw soap::SoapError(QStringLiteral("O espaço de nomes \"%1\" do serviço de monitoramento de viagens é inválido: "
                                             "informe o endereço do serviço (http:// ou https://).")
                                  .arg(tripNs));
    }
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    if (s.registered != nullptr)
        return;
    const DeclarationSet *set = nullptr;
    for (const auto &existing : s.sets) {
        if (existing->shipperSegment == options.shipperSegment && existing->tripNs == tripNs)
            set = existing.get();
    }
    if (set == nullptr) {
        // readSet() may throw, in which case nothing is added. A set that was read is kept even if
        // its registration fails below, so a retry with the same options does not parse again.
        s.sets.push_back(readSet(options.shipperSegment, tripNs));
        set = s.sets.back().get();
    }
    try {
        for (const auto &m : set->modules)
            registerDeclaration(*m);
        // The mutex is still held and is not recursive, so code run from this block would deadlock
        // if it called soapDeclaration() or soapDeclarationsRegistered().
        registerTvqDeclarations();
        registerAverbacaoDeclarations();
    } catch (...) {
        // How far the registration got is not tracked, so removal is requested for every module,
        // including those never reached.
        for (const QString &name : modules())
            unregisterDeclaration(name);
        unregisterTvqDeclarations();
        unregisterAverbacaoDeclarations();
        throw;
    }
    s.registered = set;
}

// The parsed set stays in the state, so a later registration with the same options reuses it and
// pointers handed out earlier remain valid.
void unregisterSoapDeclarations()
{
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    if (s.registered == nullptr)
        return;
    for (const QString &name : modules())
        unregisterDeclaration(name);
    unregisterTvqDeclarations();
    unregisterAverbacaoDeclarations();
    s.registered = nullptr;
}

bool soapDeclarationsRegistered()
{
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    return s.registered != nullptr;
}

QStringList soapDeclarationModules()
{
    return modules();
}

// The pointer may be used after the lock is released because sets are never erased. Null stands
// both for "not registered" and for an unknown name; the modules registered by
// registerTvqDeclarations() and registerAverbacaoDeclarations() are not searched.
const ModuleDeclaration *soapDeclaration(const QString &module)
{
    State &s = state();
    const QMutexLocker lock(&s.mutex);
    if (s.registered == nullptr)
        return nullptr;
    for (const auto &m : s.registered->modules) {
        if (m->name == module)
            return m.get();
    }
    return nullptr;
}

namespace {

const ModuleDeclaration &registeredModule(const QString &module, const QString &service)
{
    const ModuleDeclaration *m = soapDeclaration(module);
    if (m == nullptr)
        throw soap::SoapError(QStringLiteral("As declarações do %1 não estão registradas.").arg(service));
    return *m;
}

} // namespace

const soap::ContractType &declaredRecord(const QString &module, const QString &name, const QString &service)
{
    const soap::ContractType *type = registeredModule(module, service).contract(name);
    if (type == nullptr)
        throw soap::SoapError(QStringLiteral("O %1 não declara o registro %2.").arg(service, name));
    return *type;
}

const soap::ArrayType &declaredList(const QString &module, const QString &name, const QString &service)
{
    const ModuleDeclaration &m = registeredModule(module, service);
    const auto it = m.types.constFind(name);
    // The type table mixes contracts, arrays, enumerations and named types, so a known name of
    // another kind is refused just like an unknown one.
    if (it == m.types.constEnd() || it->kind != soap::ValueKind::Array || it->array == nullptr)
        throw soap::SoapError(QStringLiteral("O %1 não declara a lista %2.").arg(service, name));
    return *it->array;
}

std::vector<DeclarationCounts> expectedDeclarationCounts()
{
    // As the interface description states them; the transport-management modules register an element
    // class per contract and, for every operation, its method and its result element.
    const auto module = [](const char *name, int contracts, int elements, int arrays, int enums, int items,
                            int typeRegs, int ops, int params, int registered, bool opInfo) {
        DeclarationCounts c;
        c.module = QString::fromLatin1(name);
        c.contracts = contracts;
        c.elementClasses = elements;
        c.arrays = arrays;
        c.enums = enums;
        c.itemNames = items;
        c.typeRegistrations = typeRegs;
        c.operations = ops;
        c.parameters = params;
        c.registeredParameters = registered;
        // With opInfo each operation adds its result element to the registered parameters:
        // WSCargas has 86 + 101 = 187 parameter registrations and 101 method registrations.
        c.paramRegistrations = registered + (opInfo ? ops : 0);
        c.methodRegistrations = opInfo ? ops : 0;
        return c;
    };
    // A count of -1 is not checked. The type total is the sum of the five columns before it, as in
    // WSNFe with 87 + 87 + 30 + 50 + 32 = 286. DizererAzizServices1 differs: its 2 registrations
    // fall outside those columns.
    std::vector<DeclarationCounts> all = {
        module("WS_CEP", 1, 0, 1, 0, 0, 2, 9, -1, 0, false),
        module("DizererAzizServices1", 0, 0, 0, 0, 0, 2, 2, -1, 0, false),
        module("WSCargas", 234, 234, 89, 91, 117, 765, 101, 157, 86, true),
        module("WSNFe", 87, 87, 30, 50, 32, 286, 34, 76, 48, true),
        module("WSCTe", 119, 119, 49, 62, 53, 402, 42, 115, 68, true),
        module("WSMDFe", 47, 47, 17, 32, 21, 164, 11, 30, 17, true),
        module("WSIntegracaoRavex", 31, 4, 16, 0, 9, 60, 27, 112, 0, false),
        module("ApisulLogProd", 44, 44, 19, 0, 55, 162, 12, 24, 11, true),
        module("WS_PamCard", 2, 0, 1, 0, 1, 4, 1, 1, 1, false),
    };
    // The freight-card port type registers the method and the result of its one operation by itself.
    all.back().methodRegistrations = 1;
    // One registered parameter plus the result element make 2, where the helper without opInfo
    // counted 1 + 0. Using all.back() requires WS_PamCard to stay the last row.
    all.back().paramRegistrations = 2;
    return all;
}

namespace {

// A negative expected value switches the comparison off, as for the parameter count of WS_CEP.
void compare(QStringList &problems, const QString &module, const char *what, int expected, int actual)
{
    if (expected >= 0 && expected != actual)
        problems.append(
            QStringLiteral("%1: %2 = %3, esperado %4").arg(module, QLatin1String(what)).arg(actual).arg(expected));
}

// Walks every type that a port type's operations reach and checks each one's registration in the module.
class Closure
{
public:
    Closure(const QString &module, QStringList &problems)
        : m_module(module)
        , m_problems(problems)
    {}

    // Goes depth first through contract members and array items. enter() marks a type before its
    // members are visited, so types that refer to each other do not recurse forever. The from
    // text, such as "Contract.Member", just tells the message where the type was reached.
    void visit(const soap::TypeRef &type, const QString &from)
    {
        switch (type.kind) {
        case soap::ValueKind::Contract:
            if (type.contract == nullptr || !enter(type.contract->name, type, from))
                return;
            for (const soap::Member &m : type.contract->members) {
                visit(m.type, type.contract->name + u'.' + m.name);
                // Item names are registered per contract and member, so the check is made here and
                // not in enter(), which sees an array type once however many members use it.
                if (m.type.kind == soap::ValueKind::Array
                    && soap::TypeRegistry::instance().itemName(*type.contract, m.name).isEmpty())
                    m_problems.append(QStringLiteral("%1: %2.%3 sem nome de item registrado")
                                          .arg(m_module, type.contract->name, m.name));
            }
            return;
        case soap::ValueKind::Array:
            if (type.array != nullptr && enter(type.array->name, type, from))
                visit(type.array->item, type.array->name);
            return;
        case soap::ValueKind::Enum:
            if (type.enumeration != nullptr)
                enter(type.enumeration->name, type, from);
            return;
        default:
            // Plain simple types carry no named type and need no registration.
            if (type.named != nullptr)
                enter(type.named->name, type, from);
            return;
        }
    }

    int reached() const { return int(m_seen.size()); }

private:
    // The result tells whether the type is new, not whether it is registered, so the members of an
    // unregistered type are still walked. A missing type is reported once, for the first place
    // that reached it.
    bool enter(const QString &name, const soap::TypeRef &type, const QString &from)
    {
        if (m_seen.contains(name))
            return false;
        m_seen.insert(name);
        const std::optional<soap::TypeRegistration> r = soap::TypeRegistry::instance().byName(m_module, name);
        // Pointers are compared, so a type of the same name that comes from another parsed set
        // counts as not registered.
        const bool same = r && r->type.contract == type.contract && r->type.array == type.array
            && r->type.enumeration == type.enumeration && r->type.named == type.named;
        if (!same)
            m_problems.append(QStringLiteral("%1: %2 (de %3) não está registrado").arg(m_module, name, from));
        return true;
    }

    QString m_module;
    QStringList &m_problems;
    QSet<QString> m_seen;
};

} // namespace

// An empty list means that the checks passed. Differences are collected instead of thrown, so one
// run reports the problems of several modules.
QStringList verifySoapDeclarations()
{
    QStringList problems;
    if (!soapDeclarationsRegistered())
        return {QStringLiteral("as declarações SOAP não estão registradas")};
    for (const DeclarationCounts &expected : expectedDeclarationCounts()) {
        const QString &name = expected.module;
        const ModuleDeclaration *m = soapDeclaration(name);
        if (m == nullptr) {
            problems.append(QStringLiteral("%1: módulo não encontrado").arg(name));
            continue;
        }
        int contracts = 0;
        int elements = 0;
        int arrays = 0;
        int enums = 0;
        for (const soap::TypeRegistration &r : soap::TypeRegistry::instance().registrations(name)) {
            switch (r.kind) {
            case soap::RegisteredKind::Contract:
                ++contracts;
                break;
            case soap::RegisteredKind::ElementClass:
                ++elements;
                break;
            case soap::RegisteredKind::Array:
                ++arrays;
                break;
            case soap::RegisteredKind::Enumeration:
                ++enums;
                break;
            case soap::RegisteredKind::Named:
                // Named byte types count as lists; other named types show up just in the type
                // total.
                arrays += r.type.kind == soap::ValueKind::Bytes ? 1 : 0;
                break;
            }
        }
        const soap::TypeRegistrationCounts types = soap::TypeRegistry::instance().counts(name);
        const soap::InvocationRegistrationCounts invocation = soap::InvocationRegistry::instance().counts(name);
        int params = 0;
        int registered = 0;
        // params runs parallel to the operations, one entry for each, so both are read with the
        // same index.
        for (size_t i = 0; i < m->interface.operations.size(); ++i) {
            params += int(m->interface.operations[i].params.size());
            for (const ParamRegistration &p : m->params[i])
                registered += p.registered ? 1 : 0;
        }
        compare(problems, name, "contratos", expected.contracts, contracts);
        compare(problems, name, "classes de elemento", expected.elementClasses, elements);
        compare(problems, name, "listas", expected.arrays, arrays);
        compare(problems, name, "enumerações", expected.enums, enums);
        compare(problems, name, "nomes de item", expected.itemNames, types.itemNames);
        compare(problems, name, "registros de tipo", expected.typeRegistrations, types.total());
        compare(problems, name, "operações", expected.operations, int(m->interface.operations.size()));
        compare(problems, name, "parâmetros", expected.parameters, params);
        compare(problems, name, "parâmetros registrados", expected.registeredParameters, registered);
        compare(problems, name, "registros de parâmetro", expected.paramRegistrations, invocation.params);
        compare(problems, name, "registros de método", expected.methodRegistrations, invocation.methods);

        const std::shared_ptr<const soap::InterfaceInfo> info
            = soap::InvocationRegistry::instance().find(name, m->interface.name);
        if (!info) {
            problems.append(QStringLiteral("%1: interface %2 não registrada").arg(name, m->interface.name));
            continue;
        }
        // A fresh walk per module is needed because registration is looked up within the module,
        // and a type name seen in one says nothing about another.
        Closure closure(name, problems);
        for (const soap::OperationDecl &op : m->interface.operations) {
            if (op.hasResult)
                closure.visit(op.result, op.name);
            for (const soap::ParamDecl &p : op.params)
                closure.visit(p.type, op.name + u'.' + p.name);
        }
    }
    return problems;
}

} // namespace korva::soap_interfaces
