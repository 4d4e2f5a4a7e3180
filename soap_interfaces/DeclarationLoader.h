#pragma once

#include "platform/soap/InvocationRegistry.h"
#include "platform/soap/SoapTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

namespace korva::soap_interfaces {

// How the namespace words of the descriptor files become URIs.
struct NamespaceWords
{
    // The further segment of the shipper-specific REST namespace (configuration of the installation).
    QString shipperSegment;
    // The namespace of the trip-monitoring service (its address, no trailing slash; an installation setting).
    QString tripServiceNs;
};

// The registration of one parameter, as the descriptor gives it.
struct ParamRegistration
{
    bool registered = false;
    int flags = 0;
    QString ns;
    QString itemName;
};

// One step of a module's type registration, in order.
struct RegistrationStep
{
    enum Kind { Class, ElementClass, Info } kind = Class;
    QString name;                                 // the registered name
    const soap::ContractType *contract = nullptr; // Class, ElementClass
    soap::TypeRef info;                           // Info
    QString ns;
    QString xmlName;
};

// One declaration module read from its descriptor file: the port type, the registrations of its operations
// and parameters, and its types with the order in which they are registered.
struct ModuleDeclaration
{
    QString name;
    soap::InterfaceDecl interface;
    QString interfaceNs;
    QString actionPattern;
    bool document = false;
    // Namespace of the result elements when every operation registers its method and result; empty when
    // the module registers no operation information.
    QString resultNs;
    // Per operation, how its method and result element are registered.
    struct ResultRegistration
    {
        bool registered = false;
        QString returnName;
        int methodFlags = 0;
        int resultFlags = 0;
        QString ns;
        QString itemName;
    };
    std::vector<ResultRegistration> results;
    // One entry per operation, one registration per parameter.
    std::vector<std::vector<ParamRegistration>> params;
    std::vector<RegistrationStep> steps;

    std::deque<soap::ContractType> contracts;
    std::deque<soap::ArrayType> arrays;
    std::deque<soap::EnumType> enums;
    std::deque<soap::NamedType> named;
    // Declared type by name (contracts, arrays, enumerations, named types).
    QHash<QString, soap::TypeRef> types;
    // Element class name -> its contract.
    QHash<QString, const soap::ContractType *> elementClasses;

    // The contract with that class name; null when none.
    const soap::ContractType *contract(const QString &name) const;
};

// Reads a descriptor file. Throws soap::SoapError (with the line) when the text is not of the format or
// names a type that the module does not declare.
//
// Format, one declaration per line; "#" starts a comment line; names never hold blanks:
//   module NAME
//   interface NAME {GUID} NAMESPACE document|rpc
//   action NAMESPACE|- [SUFFIX]        the SOAPAction pattern: the namespace followed by SUFFIX ("-"
//                                      alone: an empty SOAPAction)
//   opinfo NAMESPACE                   every operation registers its method ("<op>Result", flags 5) and
//                                      its result element (flags 4) in NAMESPACE
//   op NAME RESULT|- [NAMESPACE]       then one indented line per parameter; NAMESPACE (with opinfo
//                                      only) registers this operation's result element there instead;
//   result RETURNNAME MFLAGS RFLAGS NAMESPACE|- [ITEM]
//                                      right after an op line: its method (return name, flags MFLAGS)
//                                      and result element (RFLAGS, NAMESPACE, ITEM) registered so,
//                                      with or without opinfo:
//     NAME TYPE in|out|inout [reg FLAGS NAMESPACE|- [ITEM]]
//   enum NAME NAMESPACE XMLNAME M1,M2,...
//   array NAME NAMESPACE XMLNAME ITEMTYPE
//   bytes NAME NAMESPACE
//   simple NAME NAMESPACE BASETYPE
//   contract NAME NAMESPACE XMLNAME [BASE]
//                                      then one indented line per element, in wire order; a contract
//                                      derived from BASE (declared before it) holds BASE's elements
//                                      first, in BASE's namespace, then its own:
//     NAME TYPE FLAGS [ITEM]
//   element NAME CONTRACT              the element class of CONTRACT
// The type lines are in registration order; a contract's item names are registered right after it.
// Namespace words: a CLR path (the data-contract namespace of it), @service (.NET default service
// namespace), @arrays (WCF serialization arrays), @message (WCF message), @rest (the shipper-specific REST
// namespace), a URI (urn:..., http...) as it stands, or - for none. Simple types: string, int, long,
// double, boolean, dateTime, decimal, variant, byte, and short and unsignedByte (held and written as
// int). "${shipper}" in an enumeration member stands for the shipper segment.
std::unique_ptr<ModuleDeclaration> parseDeclaration(const QString &text, const NamespaceWords &words);

// The URI of a namespace word.
QString namespaceUri(const QString &word, const NamespaceWords &words);

// Makes every registration of the module with the two registries, in order: the port type, its SOAP
// action and style, each operation's method, parameter and result information, then the types.
void registerDeclaration(const ModuleDeclaration &module);
// Removes the module's registrations from both registries.
void unregisterDeclaration(const QString &module);

} // namespace korva::soap_interfaces
