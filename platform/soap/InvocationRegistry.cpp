/*
 * Keeps one entry per port type in a process-wide list guarded by a single mutex, and answers
 * lookups with shared, read-only snapshots. A port type has to be registered first; each later
 * registration copies its snapshot, edits the copy and swaps it in, so readers holding an older
 * one need no lock. Snapshots point into the caller's declarations instead of copying them, so a
 * declaration must stay in place and unchanged while the registry or any reader still uses it.
 */
#include "platform/soap/InvocationRegistry.h"

#include "platform/soap/ExtraInfo.h"
#include "platform/soap/SoapErrors.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace korva::soap {

QString OperationInfo::resultElementName(bool document) const
{
    if (!returnName.isEmpty())
        return returnName;
    // Without a registration the result element takes the runtime's default: the .NET name of a
    // document-style result, "return" in rpc style.
    return document ? wireName() + QStringLiteral("Result") : QStringLiteral("return");
}

// Matches the declared name, not the wire name. The returned pointer leads into this object's own
// list, so it is valid only while the caller keeps the snapshot alive.
const OperationInfo *InterfaceInfo::operation(const QString &name) const
{
    for (const OperationInfo &op : operations) {
        if (op.name() == name)
            return &op;
    }
    return nullptr;
}

// Every occurrence of the placeholder is replaced: with the pattern "x/%operationName%" and the
// wire name "Get" the action is "x/Get". A pattern without the placeholder gives all operations
// the same action, and an unset one gives an empty action.
QString InterfaceInfo::soapAction(const OperationInfo &operation) const
{
    QString action = soapActionPattern;
    action.replace(QStringLiteral("%operationName%"), operation.wireName());
    return action;
}

namespace {

// The counts sit beside the snapshot because they are edited in place, while the information is
// replaced as a whole.
struct Entry
{
    std::shared_ptr<const InterfaceInfo> info;
    InvocationRegistrationCounts counts;
};

} // namespace

// Neither helper locks. The caller must already hold the mutex, which is not recursive, so locking
// again inside them would deadlock.
struct InvocationRegistry::Data
{
    mutable QMutex mutex;
    std::vector<Entry> entries;

    // Identity is the declaration's address, not its name or identifier: an equal copy of a
    // declaration counts as another port type. The pointer returned is good only until the list
    // changes.
    Entry *entry(const InterfaceDecl &decl)
    {
        for (Entry &e : entries) {
            if (e.info->decl == &decl)
                return &e;
        }
        return nullptr;
    }

    // A private copy of the port type's information to change; the snapshot replaces the old one.
    template <class Change> void change(const InterfaceDecl &decl, Change &&apply)
    {
        Entry *e = entry(decl);
        if (e == nullptr)
            throw SoapError(QStringLiteral("A interface %1 não está registrada.").arg(decl.name));
        // If the change throws, the swap below is not reached and the old snapshot stays. The
        // counts have no such copy, so a change has to make its checks before it touches them.
        auto copy = std::make_shared<InterfaceInfo>(*e->info);
        apply(*copy, e->counts);
        e->info = std::move(copy);
    }
};

InvocationRegistry &InvocationRegistry::instance()
{
    static InvocationRegistry registry;
    return registry;
}

InvocationRegistry::Data &InvocationRegistry::data() const
{
    // Created on first use, which C++ makes thread-safe, so registrations that run during static
    // initialisation find it ready.
    static Data d;
    return d;
}

void InvocationRegistry::registerInterface(const InterfaceDecl &decl, const QString &ns, const QString &encoding,
    const QString &documentation, const QString &externalName)
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    if (d.entry(decl) != nullptr)
        return;
    auto info = std::make_shared<InterfaceInfo>();
    info->decl = &decl;
    info->ns = ns;
    info->encoding = encoding;
    info->documentation = documentation;
    info->externalName = externalName;
    info->operations.reserve(decl.operations.size());
    for (const OperationDecl &op : decl.operations) {
        OperationInfo o;
        // Points into the declaration's own vector; adding or removing operations there later
        // would leave this pointer dangling.
        o.decl = &op;
        // Parameters are created here in declaration order, and later registrations only fill them
        // in, so positions keep matching the declaration.
        for (const ParamDecl &p : op.params) {
            ParamInfo pi;
            pi.name = p.name;
            o.params.push_back(pi);
        }
        info->operations.push_back(std::move(o));
    }
    Entry e;
    e.info = std::move(info);
    e.counts.interfaces = 1;
    d.entries.push_back(std::move(e));
}

void InvocationRegistry::registerDefaultSoapAction(const InterfaceDecl &decl, const QString &pattern)
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    d.change(decl, [&](InterfaceInfo &info, InvocationRegistrationCounts &) { info.soapActionPattern = pattern; });
}

void InvocationRegistry::registerDocumentStyle(const InterfaceDecl &decl)
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    d.change(decl, [&](InterfaceInfo &info, InvocationRegistrationCounts &) { info.document = true; });
}

namespace {

// Throws where InterfaceInfo::operation() returns null, which makes a registration for an unknown
// operation end before anything is counted or replaced.
OperationInfo &operationOf(InterfaceInfo &info, const QString &operation)
{
    for (OperationInfo &op : info.operations) {
        if (op.name() == operation)
            return op;
    }
    throw SoapError(QStringLiteral("A interface %1 não tem a operação %2.").arg(info.name(), operation));
}

} // namespace

void InvocationRegistry::registerMethodInfo(const InterfaceDecl &decl, const QString &operation,
    const QString &externalName, const QString &extraInfo, int resultFlags)
{
    // Parsed before the lock is taken, so malformed text throws with the registry untouched.
    const ExtraInfo extra = ExtraInfo::parse(extraInfo);
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    d.change(decl, [&](InterfaceInfo &info, InvocationRegistrationCounts &counts) {
        OperationInfo &op = operationOf(info, operation);
        // A repeat for the same operation overwrites its values but is not counted again.
        if (!op.methodRegistered)
            ++counts.methods;
        op.externalName = externalName;
        // Without a ReturnName this becomes empty, and resultElementName() falls back to the
        // default of the style.
        op.returnName = extra.value(QStringLiteral("ReturnName"));
        op.resultFlags = resultFlags;
        op.methodRegistered = true;
    });
}

void InvocationRegistry::registerParamInfo(const InterfaceDecl &decl, const QString &operation, const QString &param,
    const QString &externalName, const QString &extraInfo, int flags)
{
    const ExtraInfo extra = ExtraInfo::parse(extraInfo);
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    d.change(decl, [&](InterfaceInfo &info, InvocationRegistrationCounts &counts) {
        OperationInfo &op = operationOf(info, operation);
        ParamInfo *target = nullptr;
        for (ParamInfo &p : op.params) {
            if (p.name == param)
                target = &p;
        }
        // Declared parameters take precedence over the result. The name compared depends on the
        // return name, external name and style known so far, so registerMethodInfo() and
        // registerDocumentStyle() must come before the result's registration. For an operation
        // "Get" with none of these set, the result is found as "return"; in document style, as
        // "GetResult".
        if (target == nullptr && op.decl->hasResult && param == op.resultElementName(info.document))
            target = &op.result;
        if (target == nullptr) {
            throw SoapError(
                QStringLiteral("A operação %1 de %2 não tem o parâmetro %3.").arg(operation, info.name(), param));
        }
        if (!target->registered)
            ++counts.params;
        // For a parameter this changes nothing; the result has no name until this point.
        target->name = param;
        target->externalName = externalName;
        target->ns = extra.value(QStringLiteral("Namespace"));
        target->itemName = extra.value(QStringLiteral("ArrayItemName"));
        target->flags = flags;
        target->registered = true;
    });
}

void InvocationRegistry::unregisterModule(const QString &module)
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    // Drops only the registry's reference; snapshots already handed out live on with their
    // holders.
    std::erase_if(d.entries, [&](const Entry &e) { return e.info->module() == module; });
}

std::shared_ptr<const InterfaceInfo> InvocationRegistry::find(const QString &module, const QString &name) const
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    for (const Entry &e : d.entries) {
        if (e.info->module() == module && e.info->name() == name)
            return e.info;
    }
    return nullptr;
}

std::shared_ptr<const InterfaceInfo> InvocationRegistry::find(const QUuid &guid) const
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    // Entries are searched in registration order, so the first one wins if two share an
    // identifier.
    for (const Entry &e : d.entries) {
        if (e.info->decl->guid == guid)
            return e.info;
    }
    return nullptr;
}

QStringList InvocationRegistry::interfaces(const QString &module) const
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    QStringList names;
    for (const Entry &e : d.entries) {
        if (e.info->module() == module)
            names.append(e.info->name());
    }
    return names;
}

InvocationRegistrationCounts InvocationRegistry::counts(const QString &module) const
{
    Data &d = data();
    const QMutexLocker lock(&d.mutex);
    // Summed from the entries still present, so a module's counts return to zero once it is
    // unregistered.
    InvocationRegistrationCounts c;
    for (const Entry &e : d.entries) {
        if (e.info->module() != module)
            continue;
        c.interfaces += e.counts.interfaces;
        c.methods += e.counts.methods;
        c.params += e.counts.params;
    }
    return c;
}

} // namespace korva::soap
