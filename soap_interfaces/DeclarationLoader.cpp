/*
 * Turns a module's descriptor text into a ModuleDeclaration and replays that declaration into the
 * SOAP registries. Parsing has two passes: the first creates types and operations and sets aside
 * the type names used by lists, elements, parameters and results; the second looks those names up,
 * so they may be declared further down. References between types are pointers into the
 * ModuleDeclaration, which has to outlive their use. Registration pairs operations with their
 * result and parameter records by index, then replays the type steps in file order.
 */
#include "soap_interfaces/DeclarationLoader.h"

#include "platform/soap/ExtraInfo.h"
#include "platform/soap/Namespaces.h"
#include "platform/soap/SoapErrors.h"
#include "platform/soap/TypeRegistry.h"

#include <QStringList>

namespace korva::soap_interfaces {

using soap::SoapError;
using soap::TypeRef;
using soap::ValueKind;

// Gives null both for a name that is not declared and for one declared as another kind, such as a
// list; the parser turns either into an error for bases and element classes.
const soap::ContractType *ModuleDeclaration::contract(const QString &name) const
{
    const auto it = types.constFind(name);
    return it != types.cend() && it->kind == ValueKind::Contract ? it->contract : nullptr;
}

// Words are tried in order: "-" for no namespace, the @ words, then a literal URI returned
// unchanged. What is left is taken as the tail of a data contract namespace, so "A.B" becomes
// dataContract("A.B").
QString namespaceUri(const QString &word, const NamespaceWords &words)
{
    if (word == u"-")
        return {};
    if (word == u"@service")
        return soap::ns::DotNetDefault;
    if (word == u"@arrays")
        return soap::ns::SerializationArrays;
    if (word == u"@message")
        return soap::ns::Message;
    // The shipper segment completes the name: with the segment "X" the argument is
    // "Dominio.ObjetosDeValor.WebService.Rest.X".
    if (word == u"@rest")
        return soap::ns::dataContract(QStringLiteral("Dominio.ObjetosDeValor.WebService.Rest.") + words.shipperSegment);
    if (word == u"@trip")
        return words.tripServiceNs;
    if (word.startsWith(u"urn:") || word.startsWith(u"http:") || word.startsWith(u"https:"))
        return word;
    return soap::ns::dataContract(word);
}

namespace {

// An element line whose type name is still unresolved. The contract pointer has to stay valid
// until resolve(), while further contracts are added; the line is kept so that a late error can
// still point at its source.
struct PendingMember
{
    soap::ContractType *contract;
    QString name;
    QString type;
    int flags;
    QString item;
    qsizetype line;
};

struct PendingParam
{
    // An index rather than a pointer, so it holds while more operations are appended.
    size_t operation;
    QString name;
    QString type;
    soap::ParamDirection direction;
    qsizetype line;
};

// Serves one text: run() moves the module out at the end, so a parser cannot be run twice.
class Parser
{
public:
    Parser(const QString &text, const NamespaceWords &words)
        : m_lines(text.split(u'\n'))
        , m_words(words)
        , m_module(std::make_unique<ModuleDeclaration>())
    {}

    std::unique_ptr<ModuleDeclaration> run()
    {
        for (m_line = 0; m_line < m_lines.size(); ++m_line) {
            const QString &raw = m_lines.at(m_line);
            // A # marks a comment only in the first column; after a leading space it is read as
            // the first field of a nested line.
            if (raw.trimmed().isEmpty() || raw.startsWith(u'#'))
                continue;
            // Only a leading space makes a line nested. Fields are split at spaces too, so a tab
            // does not separate them and stays part of the field.
            const bool indented = raw.startsWith(u' ');
            const QStringList f = raw.split(u' ', Qt::SkipEmptyParts);
            if (indented)
                nested(f);
            else
                top(f);
        }
        resolve();
        return std::move(m_module);
    }

private:
    // Reports the current m_line, counted from 1. Code that runs after the reading loop has to set
    // m_line back first, or the message names a line past the end of the text.
    [[noreturn]] void fail(const QString &what) const
    {
        throw SoapError(QStringLiteral("Declaração SOAP inválida (%1, linha %2): %3")
                            .arg(m_module->name.isEmpty() ? QStringLiteral("?") : m_module->name)
                            .arg(m_line + 1)
                            .arg(what));
    }

    // The limits include the keyword itself: "module X" has two fields.
    void need(const QStringList &f, qsizetype least, qsizetype most) const
    {
        if (f.size() < least || f.size() > most)
            fail(QStringLiteral("número de campos inesperado em \"%1\"").arg(f.join(u' ')));
    }

    QString uri(const QString &word) const { return namespaceUri(word, m_words); }

    void top(const QStringList &f)
    {
        // A result line belongs to the operation whose op line (or parameters) it follows.
        const QString previous = m_lastTop;
        m_lastTop = f.at(0);
        // Each unindented line closes the open operation or contract, and the op, result and
        // contract branches open one again. An indented line after an enum is therefore refused.
        m_context = Context::None;
        const QString &kind = f.at(0);
        ModuleDeclaration &m = *m_module;
        if (kind == u"module") {
            need(f, 2, 2);
            // The name is copied into each type as that type is declared, so the module line has
            // to stand before them; resolve() checks only that a name was given at some point.
            m.name = f[1];
            m.interface.module = f[1];
        } else if (kind == u"interface") {
            need(f, 5, 5);
            m.interface.name = f[1];
            m.interface.guid = QUuid::fromString(f[2]);
            if (m.interface.guid.isNull())
                fail(QStringLiteral("identificador de interface inválido"));
            m.interfaceNs = uri(f[3]);
            if (f[4] != u"document" && f[4] != u"rpc")
                fail(QStringLiteral("estilo desconhecido %1").arg(f[4]));
            m.document = f[4] == u"document";
        } else if (kind == u"action") {
            need(f, 2, 3);
            m.actionPattern = f.size() > 2 ? uri(f[1]) + f[2] : uri(f[1]);
        } else if (kind == u"opinfo") {
            need(f, 2, 2);
            // Applies to the op lines that follow, since each copies the value when it is read.
            // "opinfo -" yields an empty namespace and so ends the default registration for later
            // operations.
            m.resultNs = uri(f[1]);
        } else if (kind == u"op") {
            need(f, 3, 4);
            soap::OperationDecl op;
            op.name = f[1];
            op.hasResult = f[2] != u"-";
            // Appended even for "-", because resolve() finds the result type by the operation's
            // index.
            m_results.append(f[2]);
            if (f.size() > 3 && m.resultNs.isEmpty())
                fail(QStringLiteral("espaço de nomes de resultado sem opinfo"));
            // Defaults that a result line may replace. After an opinfo line, operation "Foo" gets
            // the return name "FooResult", method flags 1 + 4 = 5 and result flags 4. Without
            // opinfo the record is still stored, marked as not registered, to keep m.results in
            // step with the operations.
            ModuleDeclaration::ResultRegistration result;
            result.registered = !m.resultNs.isEmpty();
            result.returnName = op.name + QStringLiteral("Result");
            result.methodFlags = soap::Optional | soap::Nillable;
            result.resultFlags = soap::Nillable;
            result.ns = f.size() > 3 ? uri(f[3]) : m.resultNs;
            m.results.push_back(result);
            m.interface.operations.push_back(op);
            // Opens the operation's own parameter list, empty if no parameters follow;
            // registerDeclaration() indexes it as params[operation][parameter].
            m.params.emplace_back();
            m_context = Context::Operation;
        } else if (kind == u"result") {
            need(f, 5, 6);
            if (previous != u"op")
                fail(QStringLiteral("result fora de uma operação"));
            ModuleDeclaration::ResultRegistration &result = m.results.back();
            // Set here as well, so a single operation can be registered in a descriptor that has
            // no opinfo.
            result.registered = true;
            result.returnName = f[1];
            result.methodFlags = number(f[2]);
            result.resultFlags = number(f[3]);
            result.ns = uri(f[4]);
            result.itemName = f.size() > 5 ? f[5] : QString();
            // Restoring "op" and the operation context lets parameters follow the result line too.
            // Another result line would also be accepted and would overwrite this one.
            m_lastTop = QStringLiteral("op");
            m_context = Context::Operation;
        } else if (kind == u"enum") {
            need(f, 5, 5);
            soap::EnumType &e = m.enums.emplace_back();
            e.module = m.name;
            e.name = f[1];
            e.ns = uri(f[2]);
            e.xmlName = f[3];
            for (QString member : f[4].split(u',')) {
                // Replaced after the split, so a comma inside the segment would not create a
                // further member.
                member.replace(QStringLiteral("${shipper}"), m_words.shipperSegment);
                e.members.append(member);
            }
            TypeRef t;
            t.kind = ValueKind::Enum;
            // The address ends up in types and steps, so the container must not move its elements
            // as it grows. The same holds for arrays, named types and contracts.
            t.enumeration = &e;
            declare(e.name, t, e.ns, e.xmlName);
        } else if (kind == u"array") {
            need(f, 5, 5);
            soap::ArrayType &a = m.arrays.emplace_back();
            a.module = m.name;
            a.name = f[1];
            a.ns = uri(f[2]);
            a.xmlName = f[3];
            // The item type is looked up in resolve(). References to the list made before then
            // stay correct because they hold a pointer to it, not a copy.
            m_arrayItems.append({&a, f[4], m_line});
            TypeRef t;
            t.kind = ValueKind::Array;
            t.array = &a;
            declare(a.name, t, a.ns, a.xmlName);
        } else if (kind == u"bytes" || kind == u"simple") {
            need(f, kind == u"bytes" ? 3 : 4, kind == u"bytes" ? 3 : 4);
            soap::NamedType &n = m.named.emplace_back();
            n.module = m.name;
            n.name = f[1];
            n.ns = uri(f[2]);
            // These types have no separate XML name, so registerDeclaration() passes an empty
            // external name for them.
            n.xmlName = f[1];
            n.kind = kind == u"bytes" ? ValueKind::Bytes : builtin(f[3]);
            TypeRef t;
            t.kind = n.kind;
            t.named = &n;
            declare(n.name, t, n.ns, n.xmlName);
        } else if (kind == u"contract") {
            need(f, 4, 5);
            soap::ContractType &c = m.contracts.emplace_back();
            c.module = m.name;
            c.name = f[1];
            c.ns = uri(f[2]);
            c.xmlName = f[3];
            if (f.size() > 4) {
                // Looked up before this contract is entered in types, so a contract cannot name
                // itself as its base. resolve() also relies on bases standing first.
                const soap::ContractType *base = m.contract(f[4]);
                if (base == nullptr)
                    fail(QStringLiteral("o contrato %1 deriva de um contrato não declarado antes dele (%2)").arg(f[1], f[4]));
                c.base = base;
            }
            m_contract = &c;
            TypeRef t;
            t.kind = ValueKind::Contract;
            t.contract = &c;
            declare(c.name, t, c.ns, c.xmlName, RegistrationStep::Class);
            m_context = Context::Contract;
        } else if (kind == u"element") {
            need(f, 3, 3);
            const soap::ContractType *c = m.contract(f[2]);
            if (c == nullptr)
                fail(QStringLiteral("elemento %1 de um contrato não declarado (%2)").arg(f[1], f[2]));
            // An element class is kept apart from types, so declaring it does not make its name
            // usable as the type of an element or parameter.
            m.elementClasses.insert(f[1], c);
            RegistrationStep step;
            step.kind = RegistrationStep::ElementClass;
            step.name = f[1];
            step.contract = c;
            step.ns = c->ns;
            step.xmlName = c->xmlName;
            m.steps.push_back(step);
        } else {
            fail(QStringLiteral("declaração desconhecida \"%1\"").arg(kind));
        }
    }

    void nested(const QStringList &f)
    {
        if (m_context == Context::Operation) {
            // NAME TYPE DIR [reg FLAGS NS [ITEM]]
            if (f.size() != 3 && f.size() != 6 && f.size() != 7)
                fail(QStringLiteral("parâmetro mal formado"));
            soap::ParamDirection direction = soap::ParamDirection::In;
            if (f[2] == u"out")
                direction = soap::ParamDirection::Out;
            else if (f[2] == u"inout")
                direction = soap::ParamDirection::InOut;
            else if (f[2] != u"in")
                fail(QStringLiteral("direção desconhecida %1").arg(f[2]));
            const size_t op = m_module->interface.operations.size() - 1;
            m_params.append({op, f[0], f[1], direction, m_line});
            ParamRegistration reg;
            if (f.size() > 3) {
                if (f[3] != u"reg")
                    fail(QStringLiteral("registro de parâmetro mal formado"));
                reg.registered = true;
                reg.flags = number(f[4]);
                reg.ns = uri(f[5]);
                reg.itemName = f.size() > 6 ? f[6] : QString();
            }
            // Pushed for unregistered parameters too, so that positions match the operation's
            // parameter list.
            m_module->params.back().push_back(reg);
        } else if (m_context == Context::Contract) {
            if (f.size() != 3 && f.size() != 4)
                fail(QStringLiteral("elemento de contrato mal formado"));
            m_members.append({m_contract, f[0], f[1], number(f[2]), f.size() > 3 ? f[3] : QString(), m_line});
        } else {
            fail(QStringLiteral("linha recuada fora de uma operação ou de um contrato"));
        }
    }

    // Accepts a decimal sum of the known flags: 5 is optional and nillable, 0 sets none, while 2,
    // 6 and 32 each contain a bit outside the mask and are refused.
    int number(const QString &text) const
    {
        bool ok = false;
        const int n = text.toInt(&ok);
        // Optional 1, nillable 4, unqualified 8, inline 16; 2 means nothing.
        if (!ok || n < 0 || (n & ~(soap::Optional | soap::Nillable | soap::Unqualified | soap::Inline)) != 0)
            fail(QStringLiteral("indicadores inválidos %1").arg(text));
        return n;
    }

    ValueKind builtin(const QString &word) const
    {
        static const QHash<QString, ValueKind> words = {
            {QStringLiteral("string"), ValueKind::String},
            {QStringLiteral("int"), ValueKind::Int},
            // 16-bit and unsigned 8-bit numbers travel as any whole number does; the range is the service's.
            {QStringLiteral("short"), ValueKind::Int},
            {QStringLiteral("unsignedByte"), ValueKind::Int},
            {QStringLiteral("long"), ValueKind::Long},
            {QStringLiteral("double"), ValueKind::Double},
            {QStringLiteral("boolean"), ValueKind::Boolean},
            {QStringLiteral("dateTime"), ValueKind::DateTime},
            {QStringLiteral("decimal"), ValueKind::Decimal},
            {QStringLiteral("variant"), ValueKind::Variant},
            {QStringLiteral("byte"), ValueKind::Bytes},
        };
        const auto it = words.constFind(word);
        if (it == words.cend())
            fail(QStringLiteral("tipo simples desconhecido %1").arg(word));
        return *it;
    }

    // Declared types are looked up first, so a module's own type wins over a simple type word of
    // the same name. The line is used only for the error about an unknown word.
    TypeRef typeOf(const QString &name, qsizetype line)
    {
        if (const auto it = m_module->types.constFind(name); it != m_module->types.cend())
            return *it;
        m_line = line;
        TypeRef t;
        t.kind = builtin(name);
        return t;
    }

    // Names are unique across all kinds, so an enumeration and a contract cannot share one. The
    // step recorded here fixes the type's place in the registration order.
    void declare(const QString &name, const TypeRef &type, const QString &ns, const QString &xmlName,
        RegistrationStep::Kind kind = RegistrationStep::Info)
    {
        if (m_module->types.contains(name))
            fail(QStringLiteral("o tipo %1 é declarado duas vezes").arg(name));
        m_module->types.insert(name, type);
        RegistrationStep step;
        step.kind = kind;
        step.name = name;
        step.contract = type.contract;
        step.info = type;
        step.ns = ns;
        step.xmlName = xmlName;
        m_module->steps.push_back(step);
    }

    void resolve()
    {
        ModuleDeclaration &m = *m_module;
        for (const auto &[array, item, line] : m_arrayItems)
            array->item = typeOf(item, line);
        for (const PendingMember &p : m_members) {
            soap::Member member;
            member.name = p.name;
            member.type = typeOf(p.type, p.line);
            member.flags = p.flags;
            member.itemName = p.item;
            // True when exactly one side holds: a list without an item name, or an item name on
            // something that is not a list.
            if ((member.type.kind == ValueKind::Array) != !member.itemName.isEmpty()) {
                m_line = p.line;
                fail(QStringLiteral("o elemento %1 de %2 precisa de nome de item só quando é uma lista")
                         .arg(p.name, p.contract->name));
            }
            p.contract->members.push_back(member);
        }
        // A derived contract holds its base's elements first, each in the namespace of the type that
        // declares it; bases are declared before the contracts that derive from them.
        for (soap::ContractType &c : m.contracts) {
            if (c.base != nullptr) {
                // Own elements are set aside so the base's can go first. With C deriving from B
                // and B from A, B already holds A's elements when C copies it, because contracts
                // are processed in declaration order.
                std::vector<soap::Member> own = std::move(c.members);
                c.members = c.base->members;
                for (soap::Member &inherited : c.members)
                    inherited.ns = c.base->memberNs(inherited);
                c.members.insert(c.members.end(), own.begin(), own.end());
            }
            // Has to follow the merge, so that the inherited elements are present and in their
            // final positions.
            c.indexMembers();
        }
        for (const PendingParam &p : m_params) {
            soap::ParamDecl param;
            param.name = p.name;
            param.type = typeOf(p.type, p.line);
            param.direction = p.direction;
            m.interface.operations[p.operation].params.push_back(param);
        }
        for (size_t i = 0; i < m.interface.operations.size(); ++i) {
            soap::OperationDecl &op = m.interface.operations[i];
            if (op.hasResult)
                op.result = typeOf(m_results.at(qsizetype(i)), -1);
        }
        if (m.name.isEmpty() || m.interface.name.isEmpty())
            fail(QStringLiteral("módulo ou interface sem nome"));
    }

    enum class Context { None, Operation, Contract };

    QStringList m_lines;
    NamespaceWords m_words;
    std::unique_ptr<ModuleDeclaration> m_module;
    qsizetype m_line = 0;
    Context m_context = Context::None;
    QString m_lastTop;
    soap::ContractType *m_contract = nullptr;
    QStringList m_results;
    QList<PendingMember> m_members;
    QList<PendingParam> m_params;
    struct ArrayItem
    {
        soap::ArrayType *array;
        QString item;
        qsizetype line;
    };
    QList<ArrayItem> m_arrayItems;
};

} // namespace

// Throws SoapError on the first problem, so the caller gets either a complete declaration or none.
// Moving the returned pointer leaves the declaration in place, and the pointers inside it stay
// valid.
std::unique_ptr<ModuleDeclaration> parseDeclaration(const QString &text, const NamespaceWords &words)
{
    return Parser(text, words).run();
}

// Expects a declaration completed by parseDeclaration(): results and params must have one entry
// per operation, and each params entry one record per parameter, since they are indexed without a
// check.
void registerDeclaration(const ModuleDeclaration &m)
{
    soap::InvocationRegistry &invocation = soap::InvocationRegistry::instance();
    soap::TypeRegistry &types = soap::TypeRegistry::instance();
    const soap::InterfaceDecl &iface = m.interface;

    invocation.registerInterface(iface, m.interfaceNs, QStringLiteral("utf-8"));
    invocation.registerDefaultSoapAction(iface, m.actionPattern);
    if (m.document)
        invocation.registerDocumentStyle(iface);
    for (size_t i = 0; i < iface.operations.size(); ++i) {
        const soap::OperationDecl &op = iface.operations[i];
        const ModuleDeclaration::ResultRegistration &result = m.results[i];
        if (result.registered) {
            invocation.registerMethodInfo(iface, op.name, QString(),
                soap::ExtraInfo().add(QStringLiteral("ReturnName"), result.returnName).toString(), result.methodFlags);
        }
        for (size_t p = 0; p < op.params.size(); ++p) {
            const ParamRegistration &reg = m.params[i][p];
            if (!reg.registered)
                continue;
            invocation.registerParamInfo(iface, op.name, op.params[p].name, QString(),
                soap::ExtraInfo()
                    .add(QStringLiteral("Namespace"), reg.ns)
                    .add(QStringLiteral("ArrayItemName"), reg.itemName)
                    .toString(),
                reg.flags);
        }
        // An operation without a result can still have its method info registered above, but has
        // no result element to describe. The element is registered like a parameter, under the
        // return name.
        if (result.registered && op.hasResult) {
            invocation.registerParamInfo(iface, op.name, result.returnName, QString(),
                soap::ExtraInfo()
                    .add(QStringLiteral("Namespace"), result.ns)
                    .add(QStringLiteral("ArrayItemName"), result.itemName)
                    .toString(),
                result.resultFlags);
        }
    }
    for (const RegistrationStep &step : m.steps) {
        // The external name is passed only when it differs: type "Order2" with XML name "Order"
        // passes "Order", while type "Order" passes an empty string.
        const QString external = step.xmlName == step.name ? QString() : step.xmlName;
        switch (step.kind) {
        case RegistrationStep::Class:
            types.registerClass(m.name, *step.contract, step.name, step.ns, external);
            // By now the members include the inherited ones, so a base's list elements get an item
            // name registration for the derived contract as well.
            for (const soap::Member &member : step.contract->members) {
                if (!member.itemName.isEmpty()) {
                    types.registerItemName(*step.contract, member.name,
                        soap::ExtraInfo().add(QStringLiteral("ArrayItemName"), member.itemName).toString());
                }
            }
            break;
        case RegistrationStep::ElementClass:
            // Registers the same contract again under the element class's name, with the extra
            // true argument; the item names were handled in the contract's own step.
            types.registerClass(m.name, *step.contract, step.name, step.ns, external, true);
            break;
        case RegistrationStep::Info:
            types.registerInfo(m.name, step.info, step.name, step.ns, external);
            break;
        }
    }
}

// Takes the name from the module line, which the parser stores both as the interface's module and
// as the module of the types, so one name serves both registries.
void unregisterDeclaration(const QString &module)
{
    soap::InvocationRegistry::instance().unregisterModule(module);
    soap::TypeRegistry::instance().unregisterModule(module);
}

} // namespace korva::soap_interfaces
