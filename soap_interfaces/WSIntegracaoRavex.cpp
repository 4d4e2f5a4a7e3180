#include "soap_interfaces/WSIntegracaoRavex.h"

#include "soap_interfaces/HttpRio.h"
#include "soap_interfaces/SoapDeclarations.h"

#include "platform/soap/SoapErrors.h"

namespace korva::soap_interfaces {

namespace {

const QString TripService = QStringLiteral("serviço de monitoramento de viagens");

class TripProxy final : public SiviraFullWebServiceSoap, private PortProxy
{
public:
    TripProxy(std::shared_ptr<const soap::InterfaceInfo> info, HttpRio *rio, std::unique_ptr<HttpRio> owned)
        : PortProxy(std::move(info), rio, std::move(owned), TripService)
    {}

    soap::ContractPtr ImportarViagem(const QString &Login, const QString &Senha, const soap::Contract &Viagem) override
    {
        std::vector<soap::Value> args;
        args.push_back(soap::Value::string(Login));
        args.push_back(soap::Value::string(Senha));
        args.push_back(soap::Value::contract(Viagem.clone()));
        return callForRecord(QStringLiteral("ImportarViagem"), std::move(args));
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
        return callForRecord(QStringLiteral("CancelarViagem"), std::move(args));
    }

    HttpRio &rio() const override { return caller(); }
};

} // namespace

const soap::ContractType &tripRecordType(const QString &name)
{
    return declaredRecord(TripServiceModule, name, TripService);
}

const soap::ArrayType &tripListType(const QString &name)
{
    return declaredList(TripServiceModule, name, TripService);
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
    std::unique_ptr<HttpRio> created = HttpRio::unlessGiven(rio, timeoutMs);
    rio->aim(useWsdl, target, TripServiceWsdlService, TripServiceWsdlPort);
    return std::make_shared<TripProxy>(std::move(info), rio, std::move(created));
}

} // namespace korva::soap_interfaces
