/*
 * Examines the SOAP declaration files built into the library and reports what does not fit
 * together. A parsed module can be counted and its counts set against expected ones, checked by
 * itself, or compared with other modules that declare the same service types. The checks collect
 * Portuguese messages and return them all, so an empty list means that nothing was found; only
 * reading a file that cannot be opened throws. Within a module, params[i] and results[i] belong to
 * interface.operations[i], and the loops rely on these lists running in step.
 */
#include "soap_interfaces/DeclarationChecks.h"

#include "platform/soap/SoapErrors.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

// The descriptor files are compiled into this library as resources (registered again here, so that the
// checks read them without registering the declarations; a second registration is a no-op).
static void initialiseShippedDeclarations()
{
    // The macro declares a function of its own at this place, so it has to be used outside any
    // namespace; inside one the name would not link.
    Q_INIT_RESOURCE(soap_declarations);
}

namespace korva::soap_interfaces {

using soap::ValueKind;

namespace {

const QString DataFolder = QStringLiteral(":/soap_interfaces/data");

// The name of a declared type is its XML name, or that name followed by one digit where the module holds
// more than one type of that XML name.
bool namedByXmlName(const QString &name, const QString &xmlName)
{
    // For the XML name "Pedido", "Pedido" and "Pedido2" pass, while "Pedido12" and "PedidoB" do
    // not.
    if (name == xmlName)
        return true;
    return name.size() == xmlName.size() + 1 && name.startsWith(xmlName) && name.back() >= u'0'
        && name.back() <= u'9';
}

// The item name that a list element (or a registered list parameter) must give.
QString itemNameOf(const soap::ArrayType &array)
{
    const soap::TypeRef &item = array.item;
    switch (item.kind) {
    case ValueKind::Contract:
        return item.contract != nullptr ? item.contract->xmlName : QString();
    case ValueKind::Array:
        return item.array != nullptr ? item.array->xmlName : QString();
    case ValueKind::Enum:
        return item.enumeration != nullptr ? item.enumeration->xmlName : QString();
    default:
        // A simple type with a declared name gives that name, any other the XML Schema word of its
        // kind. Only one level is looked at: a list of lists gives the inner list's name.
        return item.named != nullptr ? item.named->xmlName : soap::TypeRef::xsdName(item.kind);
    }
}

// The namespace of a declared contract, list, enumeration or byte stream; null for the other types.
QString declaredNamespace(const soap::TypeRef &type)
{
    // Callers test the result with isNull(), so a null string means that there is no namespace to
    // compare with.
    switch (type.kind) {
    case ValueKind::Contract:
        return type.contract != nullptr ? type.contract->ns : QString();
    case ValueKind::Array:
        return type.array != nullptr ? type.array->ns : QString();
    case ValueKind::Enum:
        return type.enumeration != nullptr ? type.enumeration->ns : QString();
    case ValueKind::Bytes:
        return type.named != nullptr ? type.named->ns : QString();
    default:
        return {};
    }
}

// A type as the service knows it: the kind, namespace and XML name of a declared type, the XML Schema
// word of a simple one.
QString serviceType(const soap::TypeRef &type)
{
    // The text serves as the identity of a type across modules. It uses the XML name and not the
    // declared one, so "Pedido" and "Pedido2" with the same XML name and namespace count as one
    // type. The kind word keeps a contract and an enumeration of the same name apart.
    const auto declared = [](const char *kind, const QString &ns, const QString &xmlName) {
        return QStringLiteral("%1 {%2}%3").arg(QString::fromUtf8(kind), ns, xmlName);
    };
    switch (type.kind) {
    case ValueKind::Contract:
        if (type.contract != nullptr)
            return declared("contrato", type.contract->ns, type.contract->xmlName);
        break;
    case ValueKind::Array:
        if (type.array != nullptr)
            return declared("lista", type.array->ns, type.array->xmlName);
        break;
    case ValueKind::Enum:
        if (type.enumeration != nullptr)
            return declared("enumeração", type.enumeration->ns, type.enumeration->xmlName);
        break;
    default:
        if (type.named != nullptr)
            return declared("nomeado", type.named->ns, type.named->xmlName);
        break;
    }
    return soap::TypeRef::xsdName(type.kind);
}

QString describeRegistration(const ParamRegistration &reg)
{
    // checkDeclaration compares these texts to decide whether two registrations are equal, so a
    // property left out here would also go unchecked.
    if (!reg.registered)
        return QStringLiteral("sem registro");
    const QString none = QStringLiteral("-");
    return QStringLiteral("flags %1, espaço de nomes %2, item %3")
        .arg(reg.flags)
        .arg(reg.ns.isEmpty() ? none : reg.ns, reg.itemName.isEmpty() ? none : reg.itemName);
}

} // namespace

QStringList shippedDeclarationFiles()
{
    initialiseShippedDeclarations();
    // Sorted by name, so the order does not depend on how the resources are stored.
    return QDir(DataFolder).entryList(QDir::Files, QDir::Name);
}

QString shippedDeclarationText(const QString &module)
{
    initialiseShippedDeclarations();
    // The module name comes without its extension: "ApisulLogProd" opens "ApisulLogProd.decl" in
    // the data folder.
    QFile file(DataFolder + QStringLiteral("/%1.decl").arg(module));
    if (!file.open(QIODevice::ReadOnly))
        throw soap::SoapError(
            QStringLiteral("As declarações SOAP do módulo %1 não foram encontradas.").arg(module));
    return QString::fromUtf8(file.readAll());
}

DeclarationFileCounts countDeclaration(const ModuleDeclaration &m)
{
    DeclarationFileCounts c;
    c.contracts = int(m.contracts.size());
    c.arrays = int(m.arrays.size());
    // Named byte streams count as lists: two lists and one byte stream give 3.
    for (const soap::NamedType &n : m.named)
        c.arrays += n.kind == ValueKind::Bytes ? 1 : 0;
    c.enums = int(m.enums.size());
    for (const RegistrationStep &step : m.steps)
        c.elementClasses += step.kind == RegistrationStep::ElementClass ? 1 : 0;
    // This loop has to finish before typeRegistrations is worked out, since the item names counted
    // here are added to the steps: 10 steps and 3 item names give 13.
    for (const soap::ContractType &contract : m.contracts) {
        c.contractElements += int(contract.members.size());
        for (const soap::Member &member : contract.members)
            c.itemNames += member.itemName.isEmpty() ? 0 : 1;
    }
    for (const soap::EnumType &e : m.enums)
        c.enumMembers += int(e.members.size());
    // Every step registers one type; a contract's step also registers the item names of its lists.
    c.typeRegistrations = int(m.steps.size()) + c.itemNames;

    c.operations = int(m.interface.operations.size());
    for (size_t i = 0; i < m.interface.operations.size(); ++i) {
        const soap::OperationDecl &op = m.interface.operations[i];
        c.parameters += int(op.params.size());
        for (const ParamRegistration &reg : m.params[i])
            c.registeredParameters += reg.registered ? 1 : 0;
        // A registered operation without a result counts as a method registration but adds no
        // parameter registration for the result.
        c.paramRegistrations += m.results[i].registered && op.hasResult ? 1 : 0;
        c.methodRegistrations += m.results[i].registered ? 1 : 0;
    }
    // Added once after the loop, because registeredParameters is a running total. One operation
    // with a registered result and two of its three parameters registered gives 3 parameters, 2
    // registered ones and 3 parameter registrations.
    c.paramRegistrations += c.registeredParameters;
    return c;
}

QStringList compareDeclarationCounts(
    const QString &module, const DeclarationFileCounts &expected, const DeclarationFileCounts &actual)
{
    // Each row pairs a label with a pointer to the counter's field. A counter added to
    // DeclarationFileCounts is compared only once it has a row here.
    static const struct
    {
        const char *label;
        int DeclarationFileCounts::*count;
    } counts[] = {
        {"contratos", &DeclarationFileCounts::contracts},
        {"classes de elemento", &DeclarationFileCounts::elementClasses},
        {"listas", &DeclarationFileCounts::arrays},
        {"enumerações", &DeclarationFileCounts::enums},
        {"nomes de item", &DeclarationFileCounts::itemNames},
        {"registros de tipo", &DeclarationFileCounts::typeRegistrations},
        {"operações", &DeclarationFileCounts::operations},
        {"parâmetros", &DeclarationFileCounts::parameters},
        {"parâmetros registrados", &DeclarationFileCounts::registeredParameters},
        {"registros de parâmetro", &DeclarationFileCounts::paramRegistrations},
        {"registros de método", &DeclarationFileCounts::methodRegistrations},
        {"elementos de contrato", &DeclarationFileCounts::contractElements},
        {"membros de enumeração", &DeclarationFileCounts::enumMembers},
    };
    QStringList problems;
    for (const auto &c : counts) {
        if (expected.*c.count != actual.*c.count) {
            // The count found comes first and the expected one second, as in "X: listas = 3,
            // esperado 4".
            problems.append(QStringLiteral("%1: %2 = %3, esperado %4")
                                .arg(module, QString::fromUtf8(c.label))
                                .arg(actual.*c.count)
                                .arg(expected.*c.count));
        }
    }
    return problems;
}

// The rule decides only how parameter registrations are compared with each other: not at all with
// Free, among parameters of the same type with ByType, and otherwise among those of the same name.
// The other checks run under every rule.
QStringList checkDeclaration(const ModuleDeclaration &m, ParameterRule rule)
{
    QStringList problems;
    const auto problem = [&](const QString &text) { problems.append(m.name + QStringLiteral(": ") + text); };
    const auto naming = [&](const char *what, const QString &name, const QString &xmlName) {
        if (!namedByXmlName(name, xmlName)) {
            problem(QStringLiteral("o nome %1 da %2 não é o seu nome XML (%3), nem ele seguido de um dígito")
                        .arg(name, QString::fromUtf8(what), xmlName));
        }
    };

    for (const soap::ContractType &c : m.contracts) {
        naming("classe de contrato", c.name, c.xmlName);
        QSet<QString> seen;
        for (const soap::Member &member : c.members) {
            if (seen.contains(member.name))
                problem(QStringLiteral("o elemento %1 aparece mais de uma vez em %2").arg(member.name, c.name));
            seen.insert(member.name);
            // Only list elements are checked for item names; an item name on another kind of
            // element is not looked at here.
            if (member.type.kind == ValueKind::Array && member.type.array != nullptr) {
                // Items written without a wrapper carry the element's own name.
                const QString expected = member.inlineList() ? member.name : itemNameOf(*member.type.array);
                if (member.itemName != expected) {
                    problem(QStringLiteral("%1.%2 nomeia seus itens \"%3\", e não \"%4\"")
                                .arg(c.name, member.name, member.itemName, expected));
                }
            }
        }
        // Data contracts (the modules that register their operations' results) keep their elements in
        // ordinal order of name, those of a derived contract after its base's; other document-style
        // services in the order the service declares them.
        if (m.document && !m.resultNs.isEmpty() && !c.name.startsWith(u"Booking")) {
            // Starting one past the inherited count keeps both names of a pair among the
            // contract's own elements. With 2 inherited of 5 elements, the pairs are 2/3 and 3/4,
            // counted from 0, and the step from base to derived is not compared. An equal name
            // also breaks the order, and capitals sort before small letters.
            for (size_t i = c.inheritedCount() + 1; i < c.members.size(); ++i) {
                if (c.members[i - 1].name >= c.members[i].name) {
                    problem(QStringLiteral("os elementos de %1 não estão em ordem ordinal de nome: %2 antes de %3")
                                .arg(c.name, c.members[i - 1].name, c.members[i].name));
                    // One message per contract is enough, and the later pairs are left out.
                    break;
                }
            }
        }
    }
    for (const soap::ArrayType &a : m.arrays)
        naming("lista", a.name, a.xmlName);
    for (const soap::EnumType &e : m.enums)
        naming("enumeração", e.name, e.xmlName);

    // Keyed by the contract's address, so an element class step must point at its contract. The
    // first class found stays as the reference for later ones.
    QHash<const soap::ContractType *, QString> elementClassOf;
    QSet<QString> elementClasses;
    for (const RegistrationStep &step : m.steps) {
        if (step.kind != RegistrationStep::ElementClass)
            continue;
        if (const auto it = elementClassOf.constFind(step.contract); it != elementClassOf.cend()) {
            problem(QStringLiteral("o contrato %1 tem mais de uma classe de elemento: %2 e %3")
                        .arg(step.contract->name, *it, step.name));
        } else {
            elementClassOf.insert(step.contract, step.name);
        }
        // The name must be new both among the module's types and among the element classes of
        // earlier steps.
        if (elementClasses.contains(step.name) || m.types.contains(step.name))
            problem(QStringLiteral("a classe de elemento %1 repete um nome já registrado no módulo").arg(step.name));
        elementClasses.insert(step.name);
    }

    struct FirstRegistration
    {
        QString where;
        QString registration;
    };
    // Lives across the operations, so a parameter is also compared with those of earlier
    // operations, while the set of names further down starts anew for each operation.
    QHash<QString, FirstRegistration> byRule;
    for (size_t i = 0; i < m.interface.operations.size(); ++i) {
        const soap::OperationDecl &op = m.interface.operations[i];
        const ModuleDeclaration::ResultRegistration &result = m.results[i];
        if (result.registered && op.hasResult) {
            const QString typeNs = declaredNamespace(op.result);
            // An empty registered namespace passes, and so does a type without a declared one;
            // only two known namespaces can disagree.
            if (!result.ns.isEmpty() && !typeNs.isNull() && result.ns != typeNs) {
                problem(QStringLiteral("o resultado de %1 é registrado no espaço de nomes \"%2\", e o seu tipo %3 está em \"%4\"")
                            .arg(op.name, result.ns, op.result.name(), typeNs));
            }
        }
        QSet<QString> names;
        for (size_t p = 0; p < op.params.size(); ++p) {
            const soap::ParamDecl &param = op.params[p];
            const ParamRegistration &reg = m.params[i][p];
            const QString where = op.name + u'.' + param.name;
            if (names.contains(param.name))
                problem(QStringLiteral("o parâmetro %1 aparece mais de uma vez em %2").arg(param.name, op.name));
            names.insert(param.name);
            if (reg.registered) {
                const QString typeNs = declaredNamespace(param.type);
                if (!reg.ns.isEmpty() && !typeNs.isNull() && reg.ns != typeNs) {
                    problem(QStringLiteral("o parâmetro %1 é registrado no espaço de nomes \"%2\", e o seu tipo %3 "
                                           "está em \"%4\"")
                                .arg(where, reg.ns, param.type.name(), typeNs));
                }
                // For anything but a list the expected name is null, which compares equal to an
                // empty one, so a parameter that is not a list must be registered without an item
                // name.
                const QString expectedItem = param.type.kind == ValueKind::Array && param.type.array != nullptr
                    ? itemNameOf(*param.type.array)
                    : QString();
                if (reg.itemName != expectedItem) {
                    problem(QStringLiteral("o parâmetro %1 nomeia seus itens \"%2\", e não \"%3\"")
                                .arg(where, reg.itemName, expectedItem));
                }
            }
            // Free leaves out only the comparison between parameters; the namespace and item
            // checks above have already run.
            if (rule == ParameterRule::Free)
                continue;
            const QString key = rule == ParameterRule::ByType ? param.type.name() : param.name;
            const QString registration = describeRegistration(reg);
            // The first parameter seen for a key sets the pattern and is never replaced.
            // Registrations A, B, A give one message, for the second; A, B, B give two. An
            // unregistered parameter takes part too, so it disagrees with a registered one of the
            // same key.
            const auto it = byRule.constFind(key);
            if (it == byRule.cend()) {
                byRule.insert(key, {where, registration});
            } else if (it->registration != registration) {
                const QString same = rule == ParameterRule::ByType ? QString(QStringLiteral("tipo ") + key)
                                                                   : QStringLiteral("nome");
                problem(QStringLiteral("o parâmetro %1 é registrado como \"%2\", e %3, de mesmo %4, como \"%5\"")
                            .arg(where, registration, it->where, same, it->registration));
            }
        }
    }
    return problems;
}

// The first declaration of a service type becomes the reference for all later ones, those of the
// same module included. The order of the modules therefore decides which side a message treats as
// differing.
QStringList checkDeclarationsAgree(const std::vector<const ModuleDeclaration *> &modules)
{
    struct Declared
    {
        QString module;
        QString name;
        // One text per part of the type, in declared order, so the same parts in another order
        // count as a difference.
        QStringList shape;
    };
    QHash<QString, Declared> first;
    QStringList problems;
    const auto agree = [&](const ModuleDeclaration &m, const QString &name, const QString &type,
                           const QStringList &shape) {
        const auto it = first.constFind(type);
        if (it == first.cend()) {
            first.insert(type, {m.name, name, shape});
            return;
        }
        if (it->shape == shape)
            return;
        // Finds the first position where the two differ, stopping at the end of the shorter one.
        // For {A, B} against a reference {A, B, C} it stops at 2, and the message gives position 3
        // with "(nada)" / "C".
        qsizetype i = 0;
        while (i < shape.size() && i < it->shape.size() && shape[i] == it->shape[i])
            ++i;
        const QString nothing = QStringLiteral("(nada)");
        problems.append(QStringLiteral("%1: %2 difere de %3 de %4 (%5), na posição %6: \"%7\" / \"%8\"")
                            .arg(m.name, name, it->name, it->module, type)
                            .arg(i + 1)
                            .arg(i < shape.size() ? shape[i] : nothing,
                                i < it->shape.size() ? it->shape[i] : nothing));
    };
    for (const ModuleDeclaration *m : modules) {
        for (const soap::ContractType &c : m->contracts) {
            QStringList shape;
            for (const soap::Member &member : c.members) {
                // Flags and item name are part of the text, so a difference in them alone is
                // reported. A nested type appears only by its service name; its own content is
                // compared when its own declaration comes up.
                shape.append(QStringLiteral("%1 %2 %3 %4")
                                 .arg(member.name, serviceType(member.type))
                                 .arg(member.flags)
                                 .arg(member.itemName));
            }
            // Built only to obtain the type's identity text; it points into the module and is not
            // kept.
            soap::TypeRef type;
            type.kind = ValueKind::Contract;
            type.contract = &c;
            agree(*m, c.name, serviceType(type), shape);
        }
        for (const soap::ArrayType &a : m->arrays) {
            soap::TypeRef type;
            type.kind = ValueKind::Array;
            type.array = &a;
            // A list has a single part, its item type, so two lists can differ only at position 1.
            agree(*m, a.name, serviceType(type), {serviceType(a.item)});
        }
        for (const soap::EnumType &e : m->enums) {
            soap::TypeRef type;
            type.kind = ValueKind::Enum;
            type.enumeration = &e;
            // The member names themselves are the shape, so a renamed, added or moved member is
            // reported.
            agree(*m, e.name, serviceType(type), e.members);
        }
    }
    return problems;
}

} // namespace korva::soap_interfaces
