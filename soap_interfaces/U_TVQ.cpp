#include "soap_interfaces/U_TVQ.h"

#include "platform/soap/Namespaces.h"
#include "platform/soap/SoapErrors.h"
#include "platform/soap/TypeRegistry.h"
#include "soap_interfaces/HttpRio.h"

#include <QUuid>

#include <optional>
#include <tuple>

namespace korva::soap_interfaces {

using soap::ParamDirection;
using soap::SoapError;
using soap::TypeRef;
using soap::ValueKind;

namespace {

TypeRef simple(ValueKind kind)
{
    TypeRef t;
    t.kind = kind;
    return t;
}

// The declarations, built once in place (the registries and contracts keep pointers into them).
struct Declarations
{
    soap::NamedType byteType; // the service's Byte result: xsd:unsignedByte, read as an integer
    soap::ContractType nfe;
    soap::ArrayType nfeArray;
    soap::InterfaceDecl iface;

    Declarations()
    {
        byteType.module = TvqModule;
        byteType.name = QStringLiteral("unsignedByte");
        byteType.ns = soap::ns::Xsd;
        byteType.xmlName = byteType.name;
        byteType.kind = ValueKind::Int;

        nfe.module = TvqModule;
        nfe.name = QStringLiteral("NFeStruct");
        nfe.ns = TvqTypesNs;
        nfe.xmlName = nfe.name;
        const struct
        {
            const char *name;
            ValueKind kind;
        } members[] = {{"chave", ValueKind::String}, {"situacao", ValueKind::String}, {"serie", ValueKind::String},
            {"dtautorizacao", ValueKind::String}, {"dtemissao", ValueKind::String},
            {"dtcancelamento", ValueKind::String}, {"docdestinatario", ValueKind::String},
            {"nomedestinatario", ValueKind::String}, {"cnpj", ValueKind::String}, {"nnf", ValueKind::Int},
            {"codnf", ValueKind::Int}, {"xmldestinatario", ValueKind::String}, {"eventos", ValueKind::Int},
            {"email", ValueKind::String}};
        for (const auto &m : members) {
            soap::Member member;
            member.name = QString::fromLatin1(m.name);
            member.type = simple(m.kind);
            member.flags = soap::Required;
            nfe.members.push_back(member);
        }
        nfe.indexMembers();

        nfeArray.module = TvqModule;
        nfeArray.name = QStringLiteral("NFeStructArray");
        nfeArray.ns = TvqTypesNs;
        nfeArray.xmlName = nfeArray.name;
        nfeArray.item.kind = ValueKind::Contract;
        nfeArray.item.contract = &nfe;

        iface.module = TvqModule;
        iface.name = QStringLiteral("ITVQ");
        iface.guid = QUuid::createUuidV5(QUuid(), TvqInterfaceNs);
        const auto op = [this](const char *name, std::optional<TypeRef> result,
                            std::initializer_list<std::tuple<const char *, TypeRef, ParamDirection>> params) {
            soap::OperationDecl o;
            o.name = QString::fromLatin1(name);
            o.hasResult = result.has_value();
            if (result)
                o.result = *result;
            for (const auto &[pname, type, direction] : params)
                o.params.push_back({QString::fromLatin1(pname), type, direction});
            iface.operations.push_back(o);
        };
        const TypeRef text = simple(ValueKind::String);
        const TypeRef integer = simple(ValueKind::Int);
        const TypeRef variant = simple(ValueKind::Variant);
        const ParamDirection in = ParamDirection::In;
        const ParamDirection inout = ParamDirection::InOut;
        const ParamDirection out = ParamDirection::Out;
        // The remote data-provider calls the port type inherits.
        op("AS_ApplyUpdates", variant,
            {{"ProviderName", text, in}, {"Delta", variant, in}, {"MaxErrors", integer, in},
                {"OwnerData", variant, inout}, {"ErrorCount", integer, out}});
        op("AS_GetRecords", variant,
            {{"ProviderName", text, in}, {"Count", integer, in}, {"Options", integer, in},
                {"CommandText", text, in}, {"Params", variant, inout}, {"OwnerData", variant, inout},
                {"RecsOut", integer, out}});
        op("AS_DataRequest", variant, {{"ProviderName", text, in}, {"Data", variant, in}});
        op("AS_GetProviderNames", variant, {});
        op("AS_GetParams", variant, {{"ProviderName", text, in}, {"OwnerData", variant, inout}});
        op("AS_RowRequest", variant,
            {{"ProviderName", text, in}, {"Row", variant, in}, {"RequestType", integer, in},
                {"OwnerData", variant, inout}});
        op("AS_Execute", std::nullopt,
            {{"ProviderName", text, in}, {"CommandText", text, in}, {"Params", variant, inout},
                {"OwnerData", variant, inout}});
        // They carry command texts and opaque data packets for the remote provider: never sent from here.
        for (soap::OperationDecl &o : iface.operations)
            o.sendable = false;
        TypeRef byteResult = simple(ValueKind::Int);
        byteResult.named = &byteType;
        op("XmlArmazenado", byteResult, {{"grupo", text, in}, {"chave", text, in}});
        TypeRef rows;
        rows.kind = ValueKind::Array;
        rows.array = &nfeArray;
        op("ConsultaNotasDestinadas", rows,
            {{"grupo", text, in}, {"cnpj", text, in}, {"datainicial", text, in}, {"datafinal", text, in},
                {"limit", integer, in}, {"customwhere", text, in}});
    }
};

const Declarations &declarations()
{
    static const Declarations d;
    return d;
}

RegistroModulo &registro()
{
    static RegistroModulo r;
    return r;
}

class TvqProxy final : public ProxyRio<ITVQ>
{
public:
    using ProxyRio::ProxyRio;

    quint8 XmlArmazenado(const QString &grupo, const QString &chave) override
    {
        std::vector<soap::Value> args;
        args.push_back(soap::Value::string(grupo));
        args.push_back(soap::Value::string(chave));
        const soap::CallResult r = chama(QStringLiteral("XmlArmazenado"), std::move(args));
        const int value = r.result.isNull() ? 0 : r.result.toInt();
        if (value < 0 || value > 255)
            throw SoapError(QStringLiteral("O serviço respondeu a XmlArmazenado com %1, fora de um byte.").arg(value));
        return quint8(value);
    }

    NFeStructArray ConsultaNotasDestinadas(const QString &grupo, const QString &cnpj, const QString &datainicial,
        const QString &datafinal, qint32 limit, const QString &customwhere) override
    {
        std::vector<soap::Value> args;
        args.push_back(soap::Value::string(grupo));
        args.push_back(soap::Value::string(cnpj));
        args.push_back(soap::Value::string(datainicial));
        args.push_back(soap::Value::string(datafinal));
        args.push_back(soap::Value::int32(limit));
        args.push_back(soap::Value::string(customwhere));
        const soap::CallResult r = chama(QStringLiteral("ConsultaNotasDestinadas"), std::move(args));
        NFeStructArray rows;
        // An empty answer may come as a nil array.
        if (r.result.isNull())
            return rows;
        const soap::Array &list = r.result.toArray();
        rows.reserve(size_t(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (const soap::Contract *row = list.at(i).toContract())
                rows.push_back(NFeStruct::fromContract(*row));
        }
        return rows;
    }
};

} // namespace

NFeStruct NFeStruct::fromContract(const soap::Contract &c)
{
    NFeStruct r;
    r.chave = c.string(QStringLiteral("chave"));
    r.situacao = c.string(QStringLiteral("situacao"));
    r.serie = c.string(QStringLiteral("serie"));
    r.dtautorizacao = c.string(QStringLiteral("dtautorizacao"));
    r.dtemissao = c.string(QStringLiteral("dtemissao"));
    r.dtcancelamento = c.string(QStringLiteral("dtcancelamento"));
    r.docdestinatario = c.string(QStringLiteral("docdestinatario"));
    r.nomedestinatario = c.string(QStringLiteral("nomedestinatario"));
    r.cnpj = c.string(QStringLiteral("cnpj"));
    r.nnf = c.intValue(QStringLiteral("nnf"));
    r.codnf = c.intValue(QStringLiteral("codnf"));
    r.xmldestinatario = c.string(QStringLiteral("xmldestinatario"));
    r.eventos = c.intValue(QStringLiteral("eventos"));
    r.email = c.string(QStringLiteral("email"));
    return r;
}

soap::ContractPtr NFeStruct::toContract() const
{
    soap::ContractPtr c = soap::Contract::create(nfeStructType());
    c->setString(QStringLiteral("chave"), chave);
    c->setString(QStringLiteral("situacao"), situacao);
    c->setString(QStringLiteral("serie"), serie);
    c->setString(QStringLiteral("dtautorizacao"), dtautorizacao);
    c->setString(QStringLiteral("dtemissao"), dtemissao);
    c->setString(QStringLiteral("dtcancelamento"), dtcancelamento);
    c->setString(QStringLiteral("docdestinatario"), docdestinatario);
    c->setString(QStringLiteral("nomedestinatario"), nomedestinatario);
    c->setString(QStringLiteral("cnpj"), cnpj);
    c->setInt(QStringLiteral("nnf"), nnf);
    c->setInt(QStringLiteral("codnf"), codnf);
    c->setString(QStringLiteral("xmldestinatario"), xmldestinatario);
    c->setInt(QStringLiteral("eventos"), eventos);
    c->setString(QStringLiteral("email"), email);
    return c;
}

const soap::ContractType &nfeStructType()
{
    return declarations().nfe;
}

const soap::ArrayType &nfeStructArrayType()
{
    return declarations().nfeArray;
}

const soap::InterfaceDecl &itvqDecl()
{
    return declarations().iface;
}

soap::Array toNFeStructArray(const NFeStructArray &rows)
{
    soap::Array list(nfeStructArrayType());
    for (const NFeStruct &row : rows)
        list.append(soap::Value::contract(row.toContract()));
    return list;
}

namespace {
void retiraTvq()
{
    soap::InvocationRegistry::instance().unregisterModule(TvqModule);
    soap::TypeRegistry::instance().unregisterModule(TvqModule);
}
} // namespace

void registerTvqDeclarations()
{
    registro().registra(
        [] {
            const Declarations &d = declarations();
            soap::InvocationRegistry &invocation = soap::InvocationRegistry::instance();
            soap::TypeRegistry &types = soap::TypeRegistry::instance();
            invocation.registerInterface(d.iface, TvqInterfaceNs, QStringLiteral("utf-8"));
            invocation.registerDefaultSoapAction(d.iface, TvqInterfaceNs + QStringLiteral("#%operationName%"));
            types.registerClass(TvqModule, d.nfe, d.nfe.name, TvqTypesNs, QString());
            TypeRef list;
            list.kind = ValueKind::Array;
            list.array = &d.nfeArray;
            types.registerInfo(TvqModule, list, d.nfeArray.name, TvqTypesNs, QString());
        },
        retiraTvq);
}

void unregisterTvqDeclarations()
{
    registro().desfaz(retiraTvq);
}

std::shared_ptr<const soap::InterfaceInfo> itvqInfo()
{
    return soap::InvocationRegistry::instance().find(TvqModule, itvqDecl().name);
}

TvqSettings TvqSettings::read()
{
    const ConfiguracaoServico c = ConfiguracaoServico::le(QStringLiteral("ServicoXml"), TvqSettings().endereco);
    TvqSettings s;
    s.endereco = c.endereco;
    s.tempoLimiteMs = c.tempoLimiteMs;
    return s;
}

QString TvqSettings::soapAddress() const
{
    return ConfiguracaoServico{endereco, tempoLimiteMs}.com(TvqSoapPath);
}

QString TvqSettings::wsdlAddress() const
{
    return ConfiguracaoServico{endereco, tempoLimiteMs}.com(TvqWsdlPath);
}

std::shared_ptr<ITVQ> OpenTvqProxy(bool useWsdl, const QString &address, HttpRio *rio)
{
    std::optional<TvqSettings> settings;
    QString target = address;
    if (target.isEmpty()) {
        settings = TvqSettings::read();
        target = useWsdl ? settings->wsdlAddress() : settings->soapAddress();
    }
    std::shared_ptr<const soap::InterfaceInfo> info = itvqInfo();
    if (!info)
        throw SoapError(QStringLiteral("A interface ITVQ do serviço de XML não está registrada."));
    // A caller object made here goes with the proxy, or right away when no proxy comes of it.
    if (rio == nullptr && !settings)
        settings = TvqSettings::read();
    std::unique_ptr<HttpRio> created = HttpRio::unlessGiven(rio, settings ? settings->tempoLimiteMs : 0);
    rio->aim(useWsdl, target, TvqWsdlService, TvqWsdlPort);
    return std::make_shared<TvqProxy>(std::move(info), rio, std::move(created));
}

} // namespace korva::soap_interfaces
