/*
 * Gives callers a typed proxy for the risk-management service on top of the shared SOAP runtime.
 * GetISMP finds the registered port type, settles the address, aims an HttpRio at it and wraps
 * both in the proxy. Each operation then packs its arguments as SOAP values, the access code
 * first, and passes them on under the operation's name to get the reply record. The declarations
 * have to be registered before a proxy or a record can be made.
 */
#include "soap_interfaces/ApisulLogProd.h"

#include "soap_interfaces/HttpRio.h"
#include "soap_interfaces/SoapDeclarations.h"

#include "platform/core/ModuleSettings.h"
#include "platform/soap/SoapErrors.h"

#include <QDir>
#include <QSettings>
#include <QUrl>

namespace korva::soap_interfaces {

namespace {

const QString SmpService = QStringLiteral("serviço de gerenciamento de risco");

// PortProxy is a private base, so users of the proxy reach its call helpers only through the ISMP
// operations.
class SmpProxy final : public ISMP, private PortProxy
{
public:
    // rio is the object the calls go through; owned is filled only when GetISMP had it made, and
    // then ties its life to the proxy's.
    SmpProxy(std::shared_ptr<const soap::InterfaceInfo> info, HttpRio *rio, std::unique_ptr<HttpRio> owned)
        : PortProxy(std::move(info), rio, std::move(owned), SmpService)
    {}

    soap::ContractPtr InsereSMP(qint32 token, const soap::Contract &smp) override
    {
        return withRecord(QStringLiteral("InsereSMP"), token, smp);
    }
    soap::ContractPtr BuscaSMP(qint32 token, const soap::Contract &arg) override
    {
        return withRecord(QStringLiteral("BuscaSMP"), token, arg);
    }
    soap::ContractPtr BuscaListaSMP(qint32 token) override
    {
        std::vector<soap::Value> args;
        args.push_back(soap::Value::int32(token));
        return callForRecord(QStringLiteral("BuscaListaSMP"), std::move(args));
    }
    soap::ContractPtr CancelaSMP(qint32 token, const soap::Contract &arg) override
    {
        return withRecord(QStringLiteral("CancelaSMP"), token, arg);
    }
    soap::ContractPtr InserePontoSMP(qint32 token, const soap::Array &listPontoSMP, qint64 idSMP) override
    {
        std::vector<soap::Value> args;
        args.push_back(soap::Value::int32(token));
        // The points are cloned, so the list passed in stays the caller's.
        args.push_back(soap::Value::array(listPontoSMP.clone()));
        args.push_back(soap::Value::int64(idSMP));
        return callForRecord(QStringLiteral("InserePontoSMP"), std::move(args));
    }
    soap::ContractPtr FinalizaSMP(qint32 token, const soap::Contract &arg) override
    {
        return withRecord(QStringLiteral("FinalizaSMP"), token, arg);
    }
    soap::ContractPtr BuscaTiposCarga(qint32 token, const soap::Contract &arg) override
    {
        return withRecord(QStringLiteral("BuscaTiposCarga"), token, arg);
    }
    soap::ContractPtr BuscaTipoCarga(qint32 token, const soap::Contract &arg) override
    {
        return withRecord(QStringLiteral("BuscaTipoCarga"), token, arg);
    }
    soap::ContractPtr BuscaSMPPlanoViagem(qint32 token, const soap::Contract &arg) override
    {
        return withRecord(QStringLiteral("BuscaSMPPlanoViagem"), token, arg);
    }
    soap::ContractPtr AtualizaPreSMPCarregamento(qint32 token, const soap::Contract &arg) override
    {
        return withRecord(QStringLiteral("AtualizaPreSMPCarregamento"), token, arg);
    }
    soap::ContractPtr ReprogramaSMP(qint32 token, const soap::Contract &arg) override
    {
        return withRecord(QStringLiteral("ReprogramaSMP"), token, arg);
    }
    soap::ContractPtr InserePreSMP(qint32 token, const soap::Contract &arg) override
    {
        return withRecord(QStringLiteral("InserePreSMP"), token, arg);
    }

    HttpRio &rio() const override { return caller(); }

private:
    soap::ContractPtr withRecord(const QString &operation, qint32 token, const soap::Contract &arg)
    {
        std::vector<soap::Value> args;
        args.push_back(soap::Value::int32(token));
        // The argument list gets its own copy of the record, and the caller may change or free arg
        // after the call.
        args.push_back(soap::Value::contract(arg.clone()));
        return callForRecord(operation, std::move(args));
    }
};

} // namespace

const soap::ContractType &apisulRecordType(const QString &name)
{
    return declaredRecord(ApisulModule, name, SmpService);
}

const soap::ArrayType &apisulListType(const QString &name)
{
    return declaredList(ApisulModule, name, SmpService);
}

soap::ContractPtr newApisulRecord(const QString &name)
{
    return soap::Contract::create(apisulRecordType(name));
}

std::shared_ptr<const soap::InterfaceInfo> ismpInfo()
{
    return soap::InvocationRegistry::instance().find(ApisulModule, ApisulPortType);
}

QString apisulServiceAddress()
{
    const QSettings ini(QDir(core::ModuleSettings::hostFolder()).filePath(QStringLiteral("korva.ini")), QSettings::IniFormat);
    QString address = ini.value(QStringLiteral("ApisulLog/Endereco")).toString().trimmed();
    // The endpoint path begins with a slash, so all trailing ones are cut: an address ending in
    // "/api//" ends in "/api". An entry of slashes alone becomes empty, which also ends the loop.
    while (address.endsWith(u'/'))
        address.chop(1);
    return isHttpAddress(address) ? address : QString(ApisulDefaultAddress);
}

std::shared_ptr<ISMP> GetISMP(bool UseWSDL, const QString &Addr, HttpRio *HTTPRIO, int timeoutMs)
{
    std::shared_ptr<const soap::InterfaceInfo> info = ismpInfo();
    if (!info)
        throw soap::SoapError(QStringLiteral("A interface ISMP do serviço de gerenciamento de risco não está registrada."));
    QString target = Addr;
    // Only an empty Addr is completed, and with UseWSDL it ends in
    // "/ApisulLog.Integracao.SMP.svc?singleWsdl". A given Addr is used as it stands, so with
    // UseWSDL it has to be the description's full address.
    if (target.isEmpty())
        target = apisulServiceAddress() + ApisulEndpointPath + (UseWSDL ? ApisulWsdlQuery : QString());
    // HTTPRIO is null by default and the next line dereferences it, so this step comes first:
    // without a caller's object it supplies one, which created holds until the proxy takes it
    // over.
    std::unique_ptr<HttpRio> created = HttpRio::unlessGiven(HTTPRIO, timeoutMs);
    HTTPRIO->aim(UseWSDL, target, ApisulWsdlService, ApisulWsdlPort);
    return std::make_shared<SmpProxy>(std::move(info), HTTPRIO, std::move(created));
}

} // namespace korva::soap_interfaces
