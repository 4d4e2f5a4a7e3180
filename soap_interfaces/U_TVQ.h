#pragma once

#include "platform/soap/InvocationRegistry.h"
#include "platform/soap/SoapTypes.h"
#include "platform/soap/SoapValue.h"

#include <QString>

#include <memory>
#include <vector>

namespace korva::soap_interfaces {

class HttpRio;

// The XML database service: the port type ITVQ, its result row NFeStruct and the proxy factory.

// Name of the declaration module in the SOAP registries.
inline const QString TvqModule = QStringLiteral("U_TVQ");
// Namespace of the port type and of the types.
inline const QString TvqInterfaceNs = QStringLiteral("urn:U_TVQ-ITVQ");
inline const QString TvqTypesNs = QStringLiteral("urn:U_TVQ");
// Paths of the service below its endpoint.
inline const QString TvqSoapPath = QStringLiteral("/XmlDbWS.dll/soap/ITVQ");
inline const QString TvqWsdlPath = QStringLiteral("/XmlDbWS.dll/wsdl/ITVQ");
// Service and port names in the WSDL description.
inline const QString TvqWsdlService = QStringLiteral("ITVQservice");
inline const QString TvqWsdlPort = QStringLiteral("ITVQPort");

// One document of the service's answer.
struct NFeStruct
{
    QString chave;
    QString situacao; // in capitals; "AUTORIZADA" for an authorized document
    QString serie;
    QString dtautorizacao;
    QString dtemissao;
    QString dtcancelamento;
    QString docdestinatario;
    QString nomedestinatario;
    QString cnpj;
    qint32 nnf = 0;
    qint32 codnf = 0;
    QString xmldestinatario;
    qint32 eventos = 0;
    QString email;

    // From and to the generic contract of the registered type.
    static NFeStruct fromContract(const soap::Contract &contract);
    soap::ContractPtr toContract() const;

    bool operator==(const NFeStruct &) const = default;
};
// The caller owns the rows it receives.
using NFeStructArray = std::vector<NFeStruct>;

// The declared types and port type (valid for the life of the process, registered or not).
const soap::ContractType &nfeStructType();
const soap::ArrayType &nfeStructArrayType();
const soap::InterfaceDecl &itvqDecl();
// A list of the registered array type holding the rows (what the service answers).
soap::Array toNFeStructArray(const NFeStructArray &rows);

// Registers ITVQ with the invocation registry (namespace, "utf-8", default SOAP action) and NFeStruct and
// NFeStructArray with the type registry; a further call while registered does nothing. Part of the
// registrations made when the module loads.
void registerTvqDeclarations();
// Removes them (when the module unloads).
void unregisterTvqDeclarations();
// The registered port type; null while it is not registered.
std::shared_ptr<const soap::InterfaceInfo> itvqInfo();

// The port type of the XML database service. The seven generic data-provider calls it inherits are
// declared and registered, never sent. Errors of a call (transport, SOAP fault, unusable answer) come as
// the SOAP runtime's exceptions, with Portuguese messages.
class ITVQ
{
public:
    virtual ~ITVQ() = default;

    // Whether the service holds the XML of the key for the group.
    virtual quint8 XmlArmazenado(const QString &grupo, const QString &chave) = 0;
    // The documents addressed to the company with tax number cnpj in the customer group grupo, issued
    // between the two dates ("dd/mm/yyyy"), at most limit rows, restricted by the condition customwhere
    // (in the service's own query language).
    virtual NFeStructArray ConsultaNotasDestinadas(const QString &grupo, const QString &cnpj,
        const QString &datainicial, const QString &datafinal, qint32 limit, const QString &customwhere)
        = 0;

    // The HTTP caller object the calls go through.
    virtual HttpRio &rio() const = 0;
};

// Deployment settings of the service: section [ServicoXml] of "korva.ini" in the host folder.
struct TvqSettings
{
    // Scheme, host and port of the service ("https://xmldb.empresa.com.br:8443"); key Endereco.
    QString endereco = QStringLiteral("http://localhost");
    // Time-out of each request in milliseconds; key TempoLimite.
    int tempoLimiteMs = 30000;

    // The settings as the file holds them, with the defaults above for what it lacks or holds unusable.
    static TvqSettings read();
    // The endpoint followed by the SOAP or WSDL path.
    QString soapAddress() const;
    QString wsdlAddress() const;
};

// A proxy of ITVQ. An empty address becomes the configured endpoint followed by the WSDL path (useWsdl)
// or the SOAP path. With useWsdl the caller object's WSDL location becomes the address, its service
// "ITVQservice" and its port "ITVQPort"; without, its URL becomes the address. Without a caller object a
// new one is made (with the configured time-out) and lives as long as the proxy; a given one stays its
// owner's and has to outlive the proxy.
std::shared_ptr<ITVQ> OpenTvqProxy(bool useWsdl = false, const QString &address = {}, HttpRio *rio = nullptr);

} // namespace korva::soap_interfaces
