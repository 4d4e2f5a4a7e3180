#include "soap_interfaces/WSIntegracaoRavex.h"

#include "soap_interfaces/HttpRio.h"
#include "soap_interfaces/SoapDeclarations.h"

#include "platform/soap/SoapErrors.h"

namespace korva::soap_interfaces {

namespace {

const ModuleDeclaration &registeredModule()
{
    const ModuleDeclaration *m = soapDeclaration(TripServiceModule);
    if (m == nullptr)
        throw soap::SoapError(QStringLiteral("As declarações do serviço de monitoramento de viagens não estão registradas."));
    return *m;
}

soap::ContractPtr resultRecord(soap::CallResult &r, const QString &operation)
{
    if (r.result.isNull() || r.result.toContract() == nullptr)
        throw soap::SoapError(QStringLiteral("O serviço de monitoramento de viagens não devolveu o retorno de %1.").arg(operation));
    return r.result.takeContract();
}

class TripProxy final : public SiviraFullWebServiceSoap
{
public:
    TripProxy(std::shared_ptr<const soap::InterfaceInfo> info, HttpRio *rio, std::unique_ptr<HttpRio> owned)
        : m_info(std::move(info))
        , m_rio(rio)
        , m_owned(std::move(owned))
    {}

    soap::ContractPtr ImportarViagem(const QString &Login, const QString &Senha, const soap::Contract &Viagem) override
    {
        std::vector<soap::Value> args;
        args.push_back(soap::Value::string(Login));
        args.push_back(soap::Value::string(Senha));
        args.push_back(soap::Value::contract(Viagem.clone()));
        soap::CallResult r = m_rio->call(m_info, QStringLiteral("ImportarViagem"), std::move(args));
        return resultRecord(r, QStringLiteral("ImportarViagem"));
    }

    soap::ContractPtr CancelarViagem(const QString &Login, const QString &Senha, qint32 IdViagem,
        const QString &Identificador, const QString &Cnpj, const QString &Anomalia) override
    {
        std::vector<soap::Value> args;
        args.push_back(soap::Value::string(Login));
        args.push_back(soap::Value::string(Senha));
        args.push_back(soap::Value::int32(IdViagem));
        args.push_back(soap::Value::string(Identificador));
        args.push_back(soap::Value::string(Cnpj));
        args.push_back(soap::Value::string(Anomalia));
        soap::CallResult r = m_rio->call(m_info, QStringLiteral("CancelarViagem"), std::move(args));
        return resultRecord(r, QStringLiteral("CancelarViagem"));
    }

    HttpRio &rio() const override { return *m_rio; }

private:
    std::shared_ptr<const soap::InterfaceInfo> m_info;
    HttpRio *m_rio;
    std::unique_ptr<HttpRio> m_owned;
};

} // namespace

const soap::ContractType &tripRecordType(const QString &name)
{
    const soap::ContractType *type = registeredModule().contract(name);
    if (type == nullptr)
        throw soap::SoapError(QStringLiteral("O serviço de monitoramento de viagens não declara o registro %1.").arg(name));
    return *type;
}

const soap::ArrayType &tripListType(const QString &name)
{
    const ModuleDeclaration &m = registeredModule();
    const auto it = m.types.constFind(name);
    if (it == m.types.constEnd() || it->kind != soap::ValueKind::Array || it->array == nullptr)
        throw soap::SoapError(QStringLiteral("O serviço de monitoramento de viagens não declara a lista %1.").arg(name));
    return *it->array;
}

soap::ContractPtr newTripRecord(const QString &name)
{
    return soap::Contract::create(tripRecordType(name));
}

std::shared_ptr<const soap::InterfaceInfo> siviraFullWebServiceSoapInfo()
{
    return soap::InvocationRegistry::instance().find(TripServiceModule, TripServicePortType);
}

std::shared_ptr<SiviraFullWebServiceSoap> GetSiviraFullWebServiceSoap(
    bool useWsdl, const QString &address, HttpRio *rio, int timeoutMs)
{
    std::shared_ptr<const soap::InterfaceInfo> info = siviraFullWebServiceSoapInfo();
    if (!info)
        throw soap::SoapError(QStringLiteral("A interface SiviraFullWebServiceSoap do serviço de monitoramento de viagens não está registrada."));
    QString target = address;
    if (target.isEmpty())
        target = useWsdl ? info->ns + QStringLiteral("?WSDL") : info->ns;
    std::unique_ptr<HttpRio> created;
    if (rio == nullptr) {
        created = std::make_unique<HttpRio>();
        soap::ClientOptions options;
        options.timeoutMs = timeoutMs;
        created->setOptions(options);
        rio = created.get();
    }
    if (useWsdl) {
        rio->setWsdlLocation(target);
        rio->setService(TripServiceWsdlService);
        rio->setPort(TripServiceWsdlPort);
    } else {
        rio->setUrl(target);
    }
    return std::make_shared<TripProxy>(std::move(info), rio, std::move(created));
}

} // namespace korva::soap_interfaces
