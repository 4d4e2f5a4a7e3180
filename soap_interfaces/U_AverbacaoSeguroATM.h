#pragma once

#include "platform/soap/InvocationRegistry.h"
#include "soap_interfaces/HttpRio.h"

#include <QString>

#include <memory>

namespace korva::soap_interfaces {

// The insurer's cargo-insurance endorsement service: the port type ATMWebSvrPortType (rpc/encoded,
// ISO-8859-1) and its proxy factory.

// Name of the declaration module in the SOAP registries.
inline const QString AverbacaoModule = QStringLiteral("U_AverbacaoSeguroATM");
// Namespace of the port type.
inline const QString AtmNamespace = QStringLiteral("urn:ATMWebSvr");
// Paths of the service on its host.
inline const QString AtmSoapPath = QStringLiteral("/index.soap");
inline const QString AtmWsdlPath = QStringLiteral("/index.soap?wsdl/averbaCTeRequest");
// Service and port names in the WSDL description.
inline const QString AtmWsdlService = QStringLiteral("ATMWebSvr");
inline const QString AtmWsdlPort = QStringLiteral("ATMWebSvrPort");

// The declared port type (valid for the life of the process, registered or not). Its seven operations take
// input strings and return a string; only averbaCTe20 is called. Its calls carry the insurer's user and
// password: not sent over plain HTTP except on loopback.
const soap::InterfaceDecl &atmWebSvrDecl();

// Registers ATMWebSvrPortType with the invocation registry (namespace "urn:ATMWebSvr", encoding
// "ISO-8859-1", default SOAP action "urn:ATMWebSvr#%operationName%", rpc style); a further call while
// registered does nothing. Part of the registrations made when the module loads.
void registerAverbacaoDeclarations();
void unregisterAverbacaoDeclarations();
// The registered port type; null while it is not registered.
std::shared_ptr<const soap::InterfaceInfo> atmWebSvrInfo();

// The port type. Errors of a call (transport, time-out, SOAP fault, unusable answer) come as the SOAP
// runtime's exceptions, with Portuguese messages that never carry the user or the password.
class ATMWebSvrPortType
{
public:
    virtual ~ATMWebSvrPortType() = default;

    // Endorses the cargo insurance of the CT-e (or of its cancellation) whose XML is xmlCTe; the answer is
    // the service's XML text.
    virtual QString averbaCTe20(const QString &usuario, const QString &senha, const QString &codatm, const QString &xmlCTe) = 0;

    // The HTTP caller object the calls go through.
    virtual HttpRio &rio() const = 0;
};

// Deployment settings of the service: section [AverbacaoSeguro] of "korva.ini" in the host folder. Key
// Endereco: scheme, host and port of the service ("https://averbacao.seguradora.com.br"), empty when not
// configured; key TempoLimite: the time-out of each request in milliseconds.
struct AverbacaoSettings : ConfiguracaoServico
{
    static AverbacaoSettings read();
    QString soapAddress() const;
    QString wsdlAddress() const;
};

// GetATMWebSvrPortType: a proxy of the port type. An empty address becomes the configured host followed
// by the WSDL path (useWsdl, with service "ATMWebSvr" and port "ATMWebSvrPort") or by "/index.soap"; with
// no host configured it raises SoapError. Without a caller object a new one is made (with the configured
// time-out) and lives as long as the proxy, and goes when no proxy comes of it; a given one stays its
// owner's and has to outlive the proxy.
std::shared_ptr<ATMWebSvrPortType> GetATMWebSvrPortType(bool useWsdl = false, const QString &address = {}, HttpRio *rio = nullptr);

} // namespace korva::soap_interfaces
