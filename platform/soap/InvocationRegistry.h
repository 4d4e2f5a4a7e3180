#pragma once

#include "platform/soap/SoapTypes.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <vector>

namespace korva::soap {

enum class ParamDirection { In, Out, InOut };

// One parameter of an operation, as the port type declares it.
struct ParamDecl
{
    QString name;
    TypeRef type;
    ParamDirection direction = ParamDirection::In;
};

// One operation of a port type, as declared.
struct OperationDecl
{
    QString name;
    bool hasResult = true;
    TypeRef result;
    std::vector<ParamDecl> params;
    // False for operations that are declared but that this system never sends.
    bool sendable = true;
};

// A port type (invokable interface) with its operations in slot order.
struct InterfaceDecl
{
    QString module;
    QString name;
    QUuid guid;
    std::vector<OperationDecl> operations;
    // True when calls carry credentials: the client then refuses plain HTTP to hosts other than loopback.
    bool carriesCredentials = false;
};

// The registered information of a parameter (or of an operation's result element).
struct ParamInfo
{
    QString name;
    QString externalName;
    QString ns;       // namespace of the parameter's content; empty when none
    QString itemName; // item element name of an array parameter; empty when none
    int flags = 0;
    bool registered = false;

    QString wireName() const { return externalName.isEmpty() ? name : externalName; }
};

// The registered information of an operation.
struct OperationInfo
{
    const OperationDecl *decl = nullptr;
    QString externalName;
    QString returnName; // from the method information's ReturnName; empty when not registered
    int resultFlags = 0;
    bool methodRegistered = false;
    std::vector<ParamInfo> params; // one per declared parameter, in order
    ParamInfo result;              // the result element's registration

    const QString &name() const { return decl->name; }
    QString wireName() const { return externalName.isEmpty() ? decl->name : externalName; }
    // The result element's name: the registered return name, else the runtime's default for the style.
    QString resultElementName(bool document) const;
};

// The registered information of a port type.
struct InterfaceInfo
{
    const InterfaceDecl *decl = nullptr;
    QString ns;
    QString encoding;
    QString documentation;
    QString externalName;
    QString soapActionPattern; // "%operationName%" stands for the operation's wire name
    bool document = false;     // ioDocument: document/literal; otherwise rpc/encoded (the runtime's default)
    std::vector<OperationInfo> operations;

    const QString &module() const { return decl->module; }
    const QString &name() const { return decl->name; }
    // The operation with that name; null when the port type has none.
    const OperationInfo *operation(const QString &name) const;
    // The SOAPAction of the operation: the pattern with the operation's wire name in place.
    QString soapAction(const OperationInfo &operation) const;
};

// Registration counts of one module.
struct InvocationRegistrationCounts
{
    int interfaces = 0;
    int methods = 0; // RegisterMethodInfo calls
    int params = 0;  // RegisterParamInfo calls (parameters and result elements)
};

// The process-wide registry of invokable port types and the information of their operations and
// parameters. Registering keeps a snapshot per port type: what find() returned stays valid and unchanged
// after later registrations or after the module is unregistered. Safe to call from any thread.
class InvocationRegistry
{
public:
    static InvocationRegistry &instance();

    // RegisterInterface: the port type with its namespace, WSDL encoding, documentation and external name.
    // A repeated registration of the same port type is ignored.
    void registerInterface(const InterfaceDecl &decl, const QString &ns, const QString &encoding,
        const QString &documentation = {}, const QString &externalName = {});
    // RegisterDefaultSOAPAction.
    void registerDefaultSoapAction(const InterfaceDecl &decl, const QString &pattern);
    // RegisterInvokeOptions with ioDocument (the only option used).
    void registerDocumentStyle(const InterfaceDecl &decl);
    // RegisterMethodInfo: extraInfo holds [ReturnName="..."]. Throws SoapError for an unknown operation.
    void registerMethodInfo(const InterfaceDecl &decl, const QString &operation, const QString &externalName,
        const QString &extraInfo, int resultFlags);
    // RegisterParamInfo: a parameter, or the result under its return name; extraInfo holds
    // [Namespace="...", ArrayItemName="..."] or is empty. Throws SoapError for an unknown operation or name.
    void registerParamInfo(const InterfaceDecl &decl, const QString &operation, const QString &param,
        const QString &externalName, const QString &extraInfo, int flags);
    // Removes every port type of the module.
    void unregisterModule(const QString &module);

    // The port type registered under that name by the module; null when none.
    std::shared_ptr<const InterfaceInfo> find(const QString &module, const QString &name) const;
    // The port type with that interface identifier; null when none.
    std::shared_ptr<const InterfaceInfo> find(const QUuid &guid) const;
    // Names of the port types of a module, in registration order.
    QStringList interfaces(const QString &module) const;
    InvocationRegistrationCounts counts(const QString &module) const;

private:
    InvocationRegistry() = default;
    struct Data;
    Data &data() const;
};

} // namespace korva::soap
