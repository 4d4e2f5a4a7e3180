#pragma once

#include "platform/soap/InvocationRegistry.h"
#include "platform/soap/SoapTypes.h"
#include "platform/soap/SoapValue.h"

#include <QString>

#include <memory>

namespace korva::soap_interfaces {

class HttpRio;

// The trip-monitoring service: its port type SiviraFullWebServiceSoap and its records, declared in
// data/WSIntegracaoRavex.decl and registered with the others at load (SoapDeclarations.h).

inline const QString TripServiceModule = QStringLiteral("WSIntegracaoRavex");
inline const QString TripServicePortType = QStringLiteral("SiviraFullWebServiceSoap");
// Service and port names in the service's description.
inline const QString TripServiceWsdlService = QStringLiteral("SiviraFullWebService");
inline const QString TripServiceWsdlPort = QStringLiteral("SiviraFullWebServiceSoap12");

// A record or list type of the registered module, by its declared name ("Viagem", "Retorno2",
// "ArrayOfEntrega"). Throws soap::SoapError while the declarations are not registered or when the module
// declares no such type.
const soap::ContractType &tripRecordType(const QString &name);
const soap::ArrayType &tripListType(const QString &name);
// A new, empty record of that type.
soap::ContractPtr newTripRecord(const QString &name);
// The registered port type; null while it is not registered.
std::shared_ptr<const soap::InterfaceInfo> siviraFullWebServiceSoapInfo();

// The two operations of the port type that the module sends. Errors of a call (transport, time-out, HTTP
// status, SOAP fault, unusable answer) come as the SOAP runtime's exceptions, with Portuguese messages.
class SiviraFullWebServiceSoap
{
public:
    virtual ~SiviraFullWebServiceSoap() = default;

    // Imports a trip; the answer (a Retorno2: Id > 0 when accepted, Mensagem, Identificador) is the
    // caller's. The trip stays the caller's.
    virtual soap::ContractPtr ImportarViagem(const QString &Login, const QString &Senha, const soap::Contract &Viagem) = 0;
    // Cancels the trip that the service knows by IdViagem (and the sender by Identificador).
    virtual soap::ContractPtr CancelarViagem(const QString &Login, const QString &Senha, qint32 IdViagem,
        const QString &Identificador, const QString &Cnpj, const QString &Anomalia)
        = 0;

    virtual HttpRio &rio() const = 0;
};

// A proxy posting to address (an empty one: the service's default address, or its description address
// with useWsdl, service "SiviraFullWebService" and port "SiviraFullWebServiceSoap12"). Without a caller
// object a new one is made with timeoutMs per call and lives as long as the proxy; a given one stays its
// owner's and has to outlive the proxy. Throws soap::SoapError when the port type is not registered.
std::shared_ptr<SiviraFullWebServiceSoap> GetSiviraFullWebServiceSoap(
    bool useWsdl = false, const QString &address = {}, HttpRio *rio = nullptr, int timeoutMs = 30000);

} // namespace korva::soap_interfaces
