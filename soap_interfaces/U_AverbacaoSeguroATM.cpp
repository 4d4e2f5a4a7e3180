#include "soap_interfaces/U_AverbacaoSeguroATM.h"

#include "platform/soap/SoapErrors.h"
#include "platform/soap/SoapValue.h"
#include "soap_interfaces/HttpRio.h"


#include <optional>

namespace korva::soap_interfaces {

namespace {
namespace atm {

struct Declarations
{
    soap::InterfaceDecl iface;

    Declarations()
    {
        iface.module = AverbacaoModule;
        iface.name = QStringLiteral("ATMWebSvrPortType");
        iface.guid = QUuid(QStringLiteral("{7B838219-78E4-EEC2-9CDB-E58C0CBE8435}"));
        iface.carriesCredentials = true;
        soap::TypeRef text;
        text.kind = soap::ValueKind::String;
        const auto op = [&](const char *name, std::initializer_list<const char *> params) {
            soap::OperationDecl o;
            o.name = QString::fromLatin1(name);
            o.hasResult = true;
            o.result = text;
            for (const char *p : params)
                o.params.push_back({QString::fromLatin1(p), text, soap::ParamDirection::In});
            iface.operations.push_back(o);
        };
        op("averbaCTe", {"usuario", "senha", "codatm", "xmlCTe"});
        op("averbaCTe20", {"usuario", "senha", "codatm", "xmlCTe"});
        op("averbaNFe", {"usuario", "senha", "codatm", "xmlNFe"});
        op("averbaNFe20", {"usuario", "senha", "codatm", "xmlNFe"});
        op("averbaATM",
            {"usuario", "senha", "codatm", "Serie", "Numero", "UFOrigem", "UFDestino", "Urbano", "TipoMercadoria",
                "ValorMercadoria", "Placa", "CodigoLiberacao", "CPFMotorista", "CNPJEmissor", "OCD", "IC", "RI",
                "TranspProprio", "DataEmissao", "TipoDocto", "TipoTransporte", "TipoMovimento", "TaxaRCFDC",
                "PercursoComplementar", "PercursoComplementarTransporte", "PercursoComplementarUFOrigem",
                "PercursoComplementarUFDestino", "RGMotorista", "Ramo", "Filial", "Rastreado", "Escolta",
                "Observacoes", "ValorContainner", "ValorAcessorios", "MeiosProprios", "DataEmbarque", "ValorFrete",
                "ValorDespesas", "ValorImpostos", "ValorLucrosEsperados", "ValorAvarias", "CodigoDaMercadoria",
                "HoraEmbarque", "CEPOrigem", "CEPDestino", "CNPJDDR", "MercadoriaNova", "TipoDeViagem"});
        op("listaErros", {"usuario", "senha", "codatm"});
        op("AddBackMail",
            {"usuario", "senha", "codatm", "aplicacao", "assunto", "remetentes", "destinatarios", "corpo", "chave",
                "chaveresp"});
        // Only the CT-e endorsement of layout 2.00 on is sent from here.
        for (soap::OperationDecl &o : iface.operations)
            o.sendable = o.name == u"averbaCTe20";
    }
};

const Declarations &declarations()
{
    static const Declarations d;
    return d;
}

// Constant-initialised (QMutex and a flag), so usable from any static initialiser.
RegistroModulo registro;

class AtmProxy final : public ProxyRio<ATMWebSvrPortType>
{
public:
    using ProxyRio::ProxyRio;

    QString averbaCTe20(const QString &usuario, const QString &senha, const QString &codatm, const QString &xmlCTe) override
    {
        std::vector<soap::Value> args;
        args.push_back(soap::Value::string(usuario));
        args.push_back(soap::Value::string(senha));
        args.push_back(soap::Value::string(codatm));
        args.push_back(soap::Value::string(xmlCTe));
        const soap::CallResult r = chama(QStringLiteral("averbaCTe20"), std::move(args));
        return r.result.isNull() ? QString() : r.result.toString();
    }
};

} // namespace atm
} // namespace

const soap::InterfaceDecl &atmWebSvrDecl()
{
    return atm::declarations().iface;
}

namespace {
void retiraAverbacao()
{
    soap::InvocationRegistry::instance().unregisterModule(AverbacaoModule);
}
} // namespace

void registerAverbacaoDeclarations()
{
    atm::registro.registra(
        [] {
            const atm::Declarations &d = atm::declarations();
            soap::InvocationRegistry &invocation = soap::InvocationRegistry::instance();
            invocation.registerInterface(d.iface, AtmNamespace, QStringLiteral("ISO-8859-1"));
            invocation.registerDefaultSoapAction(d.iface, AtmNamespace + QStringLiteral("#%operationName%"));
        },
        retiraAverbacao);
}

void unregisterAverbacaoDeclarations()
{
    atm::registro.desfaz(retiraAverbacao);
}

std::shared_ptr<const soap::InterfaceInfo> atmWebSvrInfo()
{
    return soap::InvocationRegistry::instance().find(AverbacaoModule, atmWebSvrDecl().name);
}

AverbacaoSettings AverbacaoSettings::read()
{
    return {ConfiguracaoServico::le(QStringLiteral("AverbacaoSeguro"), QString())};
}

QString AverbacaoSettings::soapAddress() const
{
    return com(AtmSoapPath);
}

QString AverbacaoSettings::wsdlAddress() const
{
    return com(AtmWsdlPath);
}

std::shared_ptr<ATMWebSvrPortType> GetATMWebSvrPortType(bool useWsdl, const QString &address, HttpRio *rio)
{
    std::optional<AverbacaoSettings> settings;
    QString target = address;
    if (target.isEmpty()) {
        settings = AverbacaoSettings::read();
        if (settings->endereco.isEmpty()) {
            throw soap::SoapError(QStringLiteral("O endereço do serviço de averbação do seguro não está configurado "
                                                 "(chave Endereco da seção [AverbacaoSeguro] de korva.ini)."));
        }
        target = useWsdl ? settings->wsdlAddress() : settings->soapAddress();
    }
    std::shared_ptr<const soap::InterfaceInfo> info = atmWebSvrInfo();
    if (!info)
        throw soap::SoapError(QStringLiteral("A interface ATMWebSvrPortType do serviço de averbação não está registrada."));
    if (rio == nullptr && !settings)
        settings = AverbacaoSettings::read();
    std::unique_ptr<HttpRio> created = HttpRio::unlessGiven(rio, settings ? settings->tempoLimiteMs : 0);
    rio->aim(useWsdl, target, AtmWsdlService, AtmWsdlPort);
    return std::make_shared<atm::AtmProxy>(std::move(info), rio, std::move(created));
}

} // namespace korva::soap_interfaces
