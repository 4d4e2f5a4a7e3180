#pragma once

#include "platform/soap/InvocationRegistry.h"
#include "platform/soap/SoapTypes.h"
#include "platform/soap/SoapValue.h"

#include <QString>

#include <memory>

namespace korva::soap_interfaces {

class HttpRio;

// The cargo risk-management service (monitoring requests of loaded trips, "SMP"): its port type ISMP and
// its data contracts, declared in data/ApisulLogProd.decl and registered with the others at load
// (SoapDeclarations.h). The contract classes are the XML names followed by "2" ("SMPModeloIntegracao2");
// the operations take and give them.

inline const QString ApisulModule = QStringLiteral("ApisulLogProd");
inline const QString ApisulPortType = QStringLiteral("ISMP");
// Path of the endpoint below the service's address, and its description's query.
inline const QString ApisulEndpointPath = QStringLiteral("/ApisulLog.Integracao.SMP.svc");
inline const QString ApisulWsdlQuery = QStringLiteral("?singleWsdl");
// Service and port names in the service's description.
inline const QString ApisulWsdlService = QStringLiteral("SMP");
inline const QString ApisulWsdlPort = QStringLiteral("BasicHttpBinding_ISMP");

// A contract or list type of the registered module, by its declared name ("SMPModeloIntegracao2",
// "ArrayOfSMPPontoModeloIntegracao"). Throws soap::SoapError while the declarations are not registered or
// when the module declares no such type.
const soap::ContractType &apisulRecordType(const QString &name);
const soap::ArrayType &apisulListType(const QString &name);
// A new record of that type, with no element assigned.
soap::ContractPtr newApisulRecord(const QString &name);
// The registered port type; null while it is not registered.
std::shared_ptr<const soap::InterfaceInfo> ismpInfo();

// The port type. Every operation takes the client's access code at the service first, then its argument
// (which stays the caller's), and gives the reply record, which is the caller's. A reply whose TransacaoOk
// is false is no failure of the call. Errors of a call (transport, time-out, HTTP status, SOAP fault,
// unusable answer) come as the SOAP runtime's exceptions, with Portuguese messages.
class ISMP
{
public:
    virtual ~ISMP() = default;

    virtual soap::ContractPtr InsereSMP(qint32 token, const soap::Contract &smp) = 0;
    virtual soap::ContractPtr BuscaSMP(qint32 token, const soap::Contract &buscaSMPModeloIntegracao) = 0;
    virtual soap::ContractPtr BuscaListaSMP(qint32 token) = 0;
    virtual soap::ContractPtr CancelaSMP(qint32 token, const soap::Contract &cancelaSMPModeloIntegracao) = 0;
    // The points (items of ArrayOfSMPPontoModeloIntegracao) go before the SMP's id.
    virtual soap::ContractPtr InserePontoSMP(qint32 token, const soap::Array &listPontoSMP, qint64 idSMP) = 0;
    virtual soap::ContractPtr FinalizaSMP(qint32 token, const soap::Contract &finalizaSMPModeloIntegracao) = 0;
    virtual soap::ContractPtr BuscaTiposCarga(qint32 token, const soap::Contract &buscaTiposCargaModeloIntegracao) = 0;
    virtual soap::ContractPtr BuscaTipoCarga(qint32 token, const soap::Contract &buscaTipoCargaModeloIntegracao) = 0;
    virtual soap::ContractPtr BuscaSMPPlanoViagem(qint32 token, const soap::Contract &buscaSMPPlanoViagem) = 0;
    virtual soap::ContractPtr AtualizaPreSMPCarregamento(qint32 token, const soap::Contract &preSMPModeloIntegracao) = 0;
    virtual soap::ContractPtr ReprogramaSMP(qint32 token, const soap::Contract &reprogramacaoModeloIntegracao) = 0;
    virtual soap::ContractPtr InserePreSMP(qint32 token, const soap::Contract &preSMP) = 0;

    virtual HttpRio &rio() const = 0;
};

// A proxy of ISMP. Addr empty: the service's address (apisulServiceAddress()) followed by the endpoint's
// path, or with UseWSDL by the path and "?singleWsdl", service "SMP" and port "BasicHttpBinding_ISMP".
// Without a caller object a new one is made with timeoutMs per call and lives as long as the proxy; a given
// one stays its owner's and has to outlive the proxy. Throws soap::SoapError when the port type is not
// registered.
std::shared_ptr<ISMP> GetISMP(
    bool UseWSDL = false, const QString &Addr = {}, HttpRio *HTTPRIO = nullptr, int timeoutMs = 30000);

// The service's address (scheme, host and port, no trailing slash): key Endereco of [ApisulLog] in
// "korva.ini" in the host folder when it is an http(s) address, else ApisulDefaultAddress.
QString apisulServiceAddress();
inline constexpr QLatin1String ApisulDefaultAddress{"https://localhost"};

} // namespace korva::soap_interfaces
