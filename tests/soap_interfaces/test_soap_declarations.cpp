/*
 * Checks the SOAP declarations once they are loaded into two process-wide registries, TypeRegistry
 * for contracts, lists and enumerations and InvocationRegistry for port types and their
 * operations. Helpers register on demand, then look an entry up by module and name, and the tests
 * compare it with literal tables or write it as XML and read it back. The registries are shared by
 * the tests, and whatever options the first registration used stay in force until
 * unregisterSoapDeclarations runs. A test that needs other options therefore unregisters first,
 * and leaves the registries either empty or with the defaults, so the tests do not depend on their
 * order.
 */
#include "platform/soap/Envelope.h"
#include "platform/soap/InvocationRegistry.h"
#include "platform/soap/Namespaces.h"
#include "platform/soap/SoapErrors.h"
#include "platform/soap/TypeRegistry.h"
#include "soap_interfaces/SoapDeclarations.h"
#include "tests/platform/soap/SoapTestTypes.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace korva::soap;
using namespace korva::soap_interfaces;

namespace {

// Asks for the default options, but does not impose them: when a set is registered already, the
// call leaves it as it is. The settings tests depend on this, because they register special
// options and then go through port or contractOf, which both come here.
void ensureRegistered()
{
    registerSoapDeclarations();
}

// Finds a port type by module and interface name. The table-driven tests assert the pointer before
// they read it; the one-line uses dereference it directly and so need a name that exists.
std::shared_ptr<const InterfaceInfo> port(const char *module, const char *name)
{
    // Lets a test start with this helper, even when it runs alone or after one that left the
    // registries empty.
    ensureRegistered();
    return InvocationRegistry::instance().find(QString::fromLatin1(module), QString::fromLatin1(name));
}

// Gives the registered contract itself, not a copy. Several tests compare addresses of results,
// such as &contractOf("WSCTe", "CTe4"), to prove that two paths lead to the same type, so
// returning by value would break them.
const ContractType &contractOf(const char *module, const char *name)
{
    ensureRegistered();
    const ContractType *c = TypeRegistry::instance().contract(QString::fromLatin1(module), QString::fromLatin1(name));
    // Turns an unknown name into an exception, which the test framework reports as a failure with
    // the contract's name in it, where a null reference would end the run.
    if (c == nullptr)
        throw SoapError(QStringLiteral("sem contrato %1").arg(QLatin1String(name)));
    return *c;
}

// Compares the registries with two sources: the verification done by the declarations module
// itself and a table of literal totals, so a mistake shared by the loader and its own verification
// can still show.
TEST(soap_declarations, counts_match_the_description_and_every_reached_type_is_registered)
{
    // The time means a full registration when this is the first test of the process to register.
    // After another test has done so, it measures just the repeated call.
    QElapsedTimer timer;
    timer.start();
    ensureRegistered();
    // Goes into the test report as information; no limit is asserted, so a slow machine does not
    // fail the test.
    RecordProperty("registration_ms", int(timer.elapsed()));
    // One string per problem. Joining them below shows the whole list in a single failure instead
    // of the first entry.
    const QStringList problems = verifySoapDeclarations();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    // And the registries hold what the counts say, module by module.
    const struct
    {
        const char *module;
        // Total over the kinds of type registration. For WSMDFe, 47 contracts, 47 element classes,
        // 17 lists, 32 enumerations and 21 item names give 164.
        int typeRegs;
        // Methods that register something, not operations declared: WS_CEP has nine operations and
        // still 0 here. Where a module does register its methods, the number equals its
        // operations, 34 for WSNFe.
        int methods;
        // Registrations of parameters and results together. WSNFe has 48 registered parameters and
        // one registered result for each of its 34 operations, hence 82, although it declares 76
        // parameters.
        int params;
    } rows[] = {{"WS_CEP", 2, 0, 0}, {"DizererAzizServices1", 2, 0, 0}, {"WSCargas", 765, 101, 187},
        {"WSNFe", 286, 34, 82}, {"WSCTe", 402, 42, 110}, {"WSMDFe", 164, 11, 28},
        {"WSIntegracaoRavex", 60, 0, 0}, {"ApisulLogProd", 162, 12, 23}, {"WS_PamCard", 4, 1, 2}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.module);
        const QString module = QString::fromLatin1(row.module);
        EXPECT_EQ(TypeRegistry::instance().counts(module).total(), row.typeRegs);
        EXPECT_EQ(InvocationRegistry::instance().counts(module).methods, row.methods);
        EXPECT_EQ(InvocationRegistry::instance().counts(module).params, row.params);
        // One port type per module; a second one would also make the per-module method and
        // parameter totals above ambiguous.
        EXPECT_EQ(InvocationRegistry::instance().counts(module).interfaces, 1);
    }
}

// Walks the whole life cycle: register, repeat, remove, register anew. Counts are used as evidence
// because a doubled set would still answer lookups correctly.
TEST(soap_declarations, registering_twice_unregistering_and_registering_again_leave_one_set)
{
    ensureRegistered();
    // Certain to be a repeated call, whatever ran before. Were it to add a second set, the total
    // below would be 804 instead of 402.
    registerSoapDeclarations();
    EXPECT_EQ(TypeRegistry::instance().counts(QStringLiteral("WSCTe")).total(), 402);
    unregisterSoapDeclarations();
    EXPECT_FALSE(soapDeclarationsRegistered());
    // Both registries are checked for each module, since clearing one and not the other would
    // leave port types whose types are gone, or the reverse.
    for (const QString &module : soapDeclarationModules()) {
        SCOPED_TRACE(module.toStdString());
        EXPECT_EQ(TypeRegistry::instance().counts(module).total(), 0);
        EXPECT_TRUE(InvocationRegistry::instance().interfaces(module).isEmpty());
    }
    // Proves that removal leaves nothing behind that blocks or distorts a later registration; the
    // settings tests rely on exactly this sequence.
    registerSoapDeclarations();
    EXPECT_EQ(TypeRegistry::instance().counts(QStringLiteral("WSCTe")).total(), 402);
    EXPECT_EQ(InvocationRegistry::instance().counts(QStringLiteral("WSCargas")).params, 187);
    EXPECT_TRUE(verifySoapDeclarations().isEmpty());
}

// The setting replaces one word inside names, so it is checked in both places where it shows:
// enumeration members and a contract's namespace.
TEST(soap_declarations, the_shipper_segment_is_a_setting)
{
    // Needed before registering with other options: over an existing set the call would change
    // nothing and the default word would remain.
    unregisterSoapDeclarations();
    DeclarationOptions options;
    options.shipperSegment = QStringLiteral("Frigorifico");
    registerSoapDeclarations(options);
    // Refers to the enumeration that the registration points to, so it is read before the set is
    // unregistered further down.
    const EnumType &integracao = *TypeRegistry::instance()
                                      .byName(QStringLiteral("WSCargas"), QStringLiteral("TipoIntegracao"))
                                      ->type.enumeration;
    // With the default word this member is EmbarcadorFourKites, and the word is replaced inside
    // the longer name. Reading with value() yields an empty string past the end of the list, so a
    // shortened enumeration fails the comparison instead of stopping the program.
    EXPECT_EQ(integracao.members.value(40), QStringLiteral("FrigorificoFourKites"));
    EXPECT_EQ(integracao.members.value(112), QStringLiteral("Frigorifico"));
    // By default this namespace ends in Rest.Embarcador. contractOf asks for the default
    // registration on its way, and the expected value shows that the special one survives that.
    EXPECT_EQ(contractOf("WSCargas", "Pedido5").ns,
        ns::dataContract(QStringLiteral("Dominio.ObjetosDeValor.WebService.Rest.Frigorifico")));
    // The verification has to accept a set built with another word, so it may not compare against
    // the default names.
    EXPECT_TRUE(verifySoapDeclarations().isEmpty());
    // Starts the refusals from empty registries; otherwise the check that nothing is registered
    // could not hold.
    unregisterSoapDeclarations();
    // The word becomes part of identifiers and of a namespace, so text with a space, a slash or a
    // leading digit is refused.
    for (const char *bad : {"", "Com espaço", "a/b", "9Inicio"}) {
        SCOPED_TRACE(bad);
        options.shipperSegment = QString::fromUtf8(bad);
        EXPECT_THROW(registerSoapDeclarations(options), SoapError);
        // A refused registration must not leave a partial set. The test also ends in this empty
        // state, and later tests register the defaults through the helpers.
        EXPECT_FALSE(soapDeclarationsRegistered());
    }
}

// The trip-monitoring service's namespace is the installation's service address (trailing slashes
// dropped), the service's own address when not set; it must be an http(s) address.
TEST(soap_declarations, the_trip_service_namespace_is_a_setting)
{
    // As with the shipper segment, the new address takes effect only on empty registries.
    unregisterSoapDeclarations();
    DeclarationOptions options;
    // Has a space at both ends and a slash before the last one. Both must go, and the space first:
    // while it is there, the text does not end in a slash and the slash would stay.
    options.tripServiceNamespace = QStringLiteral(" https://ravex.exemplo/sivirafull/Service.asmx/ ");
    registerSoapDeclarations(options);
    const QString ns = QStringLiteral("https://ravex.exemplo/sivirafull/Service.asmx");
    const auto info = port("WSIntegracaoRavex", "SiviraFullWebServiceSoap");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->ns, ns);
    // The action is the namespace, a slash and the operation name, so a slash left on the address
    // would show up here doubled.
    EXPECT_EQ(info->soapAction(*info->operation(QStringLiteral("CancelarViagem"))), ns + QStringLiteral("/CancelarViagem"));
    // The address is also the namespace of the contracts, not just of the port type; requests
    // would otherwise mix two namespaces.
    EXPECT_EQ(contractOf("WSIntegracaoRavex", "Viagem").ns, ns);
    EXPECT_TRUE(verifySoapDeclarations().isEmpty());
    unregisterSoapDeclarations();
    // Three different refusals: another scheme, no scheme, and a scheme with no host after it.
    for (const char *bad : {"ftp://ravex.exemplo/x", "ravex.exemplo/sivirafull", "http://"}) {
        SCOPED_TRACE(bad);
        options.tripServiceNamespace = QString::fromUtf8(bad);
        EXPECT_THROW(registerSoapDeclarations(options), SoapError);
        EXPECT_FALSE(soapDeclarationsRegistered());
    }
    // Restores the defaults and shows that the special address was not remembered after
    // unregistering.
    registerSoapDeclarations();
    EXPECT_EQ(port("WSIntegracaoRavex", "SiviraFullWebServiceSoap")->ns, TripServiceDefaultAddress);
}

// Expected facts of one port type, with one of its operations as a sample for the SOAP action.
struct PortRow
{
    const char *module;
    const char *iface;
    const char *guid;
    const char *ns;
    // True for document style. ITVQCep is the one row with false; the flag is also what
    // resultElementName receives when the name of an operation's result is worked out.
    bool document;
    const char *operation;
    // The complete action, because services build it differently: ICargas puts the interface name
    // between namespace and operation, the trip-monitoring port type leaves it out, and ITVQCep
    // joins namespace and operation with a number sign.
    const char *action;
};

TEST(soap_declarations, port_types_with_their_namespaces_styles_and_soap_actions)
{
    const PortRow rows[] = {
        {"WSCargas", "ICargas", "{84AE44A1-D31A-3469-0250-07F89224BC94}", "http://tempuri.org/", true,
            "AtualizarPLPeObejtoPostalCorreios", "http://tempuri.org/ICargas/AtualizarPLPeObejtoPostalCorreios"},
        {"WSNFe", "INFe", "{962A44B6-80C1-3A54-84D7-09A893F36BCC}", "http://tempuri.org/", true,
            "ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario",
            "http://tempuri.org/INFe/ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario"},
        {"WSCTe", "ICTe", "{34419398-8DEB-8BCA-3692-08ABF2F5E622}", "http://tempuri.org/", true,
            "BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta",
            "http://tempuri.org/ICTe/BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta"},
        {"WSMDFe", "IMDFe", "{5C66A51F-2581-396D-29FE-2EF0CA825275}", "http://tempuri.org/", true, "BuscarMDFes",
            "http://tempuri.org/IMDFe/BuscarMDFes"},
        {"WS_CEP", "ITVQCep", "{FBC15975-7967-BAC4-3087-4AD43087F34B}", "urn:U_TVQ-ITVQCep", false, "ConsultaCep",
            "urn:U_TVQ-ITVQCep#ConsultaCep"},
        {"DizererAzizServices1", "DizererAzizServicesSoap", "{FD8528D2-28B5-6B58-DB7B-2B480F856475}",
            "http://tempuri.org/", true, "ObterDadosNFe", "http://tempuri.org/ObterDadosNFe"},
        {"WSIntegracaoRavex", "SiviraFullWebServiceSoap", "{E24CA0A5-92F0-51BF-1AA6-0E95E3A55D99}",
            "http://localhost/sivirafull/Service.asmx", true, "ImportarViagem",
            "http://localhost/sivirafull/Service.asmx/ImportarViagem"},
        {"ApisulLogProd", "ISMP", "{5B2B023F-CFF0-626F-907F-6461A5C8AB92}", "http://tempuri.org/", true, "InsereSMP",
            "http://tempuri.org/ISMP/InsereSMP"},
        {"WS_PamCard", "WSTransacional", "{A6A849BF-5D18-B19D-674A-39B261FB9539}", "urn:WSTransacional", true, "execute", ""},
    };
    for (const PortRow &row : rows) {
        SCOPED_TRACE(row.iface);
        const auto info = port(row.module, row.iface);
        // An assertion of this kind leaves the whole test, so the rows after a missing port type
        // are not checked in that run.
        ASSERT_TRUE(info);
        EXPECT_EQ(info->decl->guid, QUuid::fromString(QLatin1String(row.guid)));
        // Looking up by identifier must lead to the same object as looking up by name; shared
        // pointers compare by address, so an equal copy would fail.
        EXPECT_EQ(InvocationRegistry::instance().find(info->decl->guid), info);
        EXPECT_EQ(info->ns, QString::fromLatin1(row.ns));
        EXPECT_EQ(info->encoding, QStringLiteral("utf-8"));
        EXPECT_EQ(info->document, row.document);
        const OperationInfo *op = info->operation(QString::fromLatin1(row.operation));
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(info->soapAction(*op), QString::fromLatin1(row.action));
    }
    // Catches operations that were lost or added, which the single sample per port type above
    // cannot see.
    EXPECT_EQ(port("WSCargas", "ICargas")->operations.size(), 101u);
    EXPECT_EQ(port("WSNFe", "INFe")->operations.size(), 34u);
    EXPECT_EQ(port("WSCTe", "ICTe")->operations.size(), 42u);
    EXPECT_EQ(port("WSMDFe", "IMDFe")->operations.size(), 11u);
    EXPECT_EQ(port("WSIntegracaoRavex", "SiviraFullWebServiceSoap")->operations.size(), 27u);
    EXPECT_EQ(port("ApisulLogProd", "ISMP")->operations.size(), 12u);
}

// The registrations of an operation as one text: return name and flags, result namespace and flags, then
// each parameter as name=flags|namespace|item, or name=- when it is not registered.
QString registrations(const InterfaceInfo &info, const OperationInfo &op)
{
    QStringList parts;
    // Gives, for example, "BuscarCTesResult/5", or "return/9" for execute. The port type's style
    // is passed because the element name of the result can depend on it.
    parts.append(QStringLiteral("%1/%2").arg(op.resultElementName(info.document)).arg(op.resultFlags));
    // Cuts the common root by its length, without testing for it as is done for parameters below.
    // A namespace shorter than the root comes out as empty text, since mid() past the end returns
    // an empty string.
    parts.append(op.result.registered
            ? QStringLiteral("%1|%2").arg(op.result.ns.mid(ns::DataContractRoot.size())).arg(op.result.flags)
            : QStringLiteral("-"));
    // Keeps the declared order, so the comparison also catches parameters that have changed
    // places.
    for (const ParamInfo &p : op.params) {
        if (!p.registered) {
            parts.append(p.name + QStringLiteral("=-"));
            continue;
        }
        // Shortens the known namespaces to keep the expected texts readable. One that matches none
        // of the three cases stays whole and is then plainly visible in a failed comparison.
        QString space = p.ns;
        if (space.startsWith(ns::DataContractRoot))
            space = space.mid(ns::DataContractRoot.size());
        else if (space == ns::SerializationArrays)
            space = QStringLiteral("arrays");
        else if (space == ns::Message)
            space = QStringLiteral("message");
        // Empty parts keep their separators: latitude gives "latitude=4||", while the list
        // listaLacres gives "listaLacres=4|arrays|string". Namespace and item name go in through
        // one arg() call, so a percent sign in the first cannot be taken for the place of the
        // second.
        parts.append(QStringLiteral("%1=%2|%3|%4").arg(p.name).arg(p.flags).arg(space, p.itemName));
    }
    return parts.join(QStringLiteral("; "));
}

// Samples the different shapes of registration: plain values, enumerations, contracts, lists with
// item names, message streams and operations without parameters. Parameters of one name can differ
// between operations: faixaInicial is unregistered in CriarFaixaTemperatura and registered in
// AtualizarFaixaTemperatura, so a rule by name alone would be wrong for this port type.
TEST(soap_declarations, operation_registrations)
{
    const struct
    {
        const char *module;
        const char *iface;
        const char *operation;
        // Text in the form that registrations() builds, so changing that format means changing
        // these rows too.
        const char *expected;
    } rows[] = {
        {"WSNFe", "INFe", "EnviarImagemCanhoto",
            "EnviarImagemCanhotoResult/5; RUD.WebService|4; latitude=4||; longitude=4||; usuario=-; canhoto=-; "
            "tokenImagem=4||; dataEntregaNotaCliente=4||; chaveNFe=4||; numeroNota=-; serieNota=-; cnpjCpfEmissor=4||"},
        {"WSNFe", "INFe", "EnvioNFeColeta",
            "EnvioNFeColetaResult/5; RUD.WebService|4; numeroOS=4||; numeroContainer=4||; taraContainer=-; "
            "listaLacres=4|arrays|string; listaChaves=4|arrays|string"},
        {"WSNFe", "INFe", "IntegrarNotasFiscaisComAverbacaoeValePedagio",
            "IntegrarNotasFiscaisComAverbacaoeValePedagioResult/5; RUD.WebService|4; "
            "protocolo=4|Dominio.ObjetosDeValor.WebService.Carga|; "
            "TokensXMLNotasFiscais=4|Dominio.ObjetosDeValor.Embarcador.NFe|TokenNF; "
            "Averbacao=4|Dominio.ObjetosDeValor.Embarcador.Carga|; ValePedagio=4|Dominio.ObjetosDeValor.MDFe|"},
        {"WSNFe", "INFe", "EnviarStreamImagemCanhoto",
            "EnviarStreamImagemCanhotoResult/5; RUD.WebService|4; imagem=0|message|"},
        {"WSNFe", "INFe", "SolicitarNotasFiscais", "SolicitarNotasFiscaisResult/5; RUD.WebService|4; protocoloCarga=-"},
        {"WSCTe", "ICTe", "BuscarCTes",
            "BuscarCTesResult/5; RUD.WebService|4; protocolo=4|Dominio.ObjetosDeValor.WebService.Carga|; "
            "tipoDocumentoRetorno=0|Dominio.ObjetosDeValor.Embarcador.Enumeradores|; inicio=-; limite=-"},
        {"WSCTe", "ICTe", "VerificarSituacaoCTe",
            "VerificarSituacaoCTeResult/5; RUD.WebService|4; chavesCTe=4|arrays|string"},
        {"WSCTe", "ICTe", "IntegrarDadosCTesAnteriores",
            "IntegrarDadosCTesAnterioresResult/5; RUD.WebService|4; "
            "protocolo=4|Dominio.ObjetosDeValor.WebService.Carga|; "
            "Ctes=4|Dominio.ObjetosDeValor.Embarcador.CTe|CTe"},
        {"WSCTe", "ICTe", "QuitarTituloCTe",
            "QuitarTituloCTeResult/5; RUD.WebService|4; codigoTitulo=-; dataPagamento=4||; observacao=4||; "
            "valorAcrescimo=-; valorDesconto=-"},
        {"WSCTe", "ICTe", "EnviarArquivoXMLCTe", "EnviarArquivoXMLCTeResult/5; RUD.WebService|4; arquivo=0|message|"},
        {"WSMDFe", "IMDFe", "AtualizarSituacaoMDFeAquaviario",
            "AtualizarSituacaoMDFeAquaviarioResult/5; RUD.WebService|4; chaveMDFe=4||; "
            "statusMDFe=0|Dominio.Enumeradores|; protocolo=4||; dataEvento=-; mensagemRetornoSefaz=4||; motivo=4||"},
        {"WSMDFe", "IMDFe", "SolicitarEmissaoMDFe",
            "SolicitarEmissaoMDFeResult/5; RUD.WebService|4; mdfeManual=4|Dominio.ObjetosDeValor.WebService.MDFe|"},
        {"WSCargas", "ICargas", "AverbarCarga",
            "AverbarCargaResult/5; RUD.WebService|4; protocoloIntegracaoCarga=-; codigoBooking=-; numeroBooking=4||; "
            "codigoOrdemServico=-; numeroOrgemServico=4||; forma=0|Dominio.Enumeradores|; novoValorMercadoria=-"},
        {"WSCargas", "ICargas", "CriarFaixaTemperatura",
            "CriarFaixaTemperaturaResult/5; RUD.WebService|4; codigoIntegracao=4||; descricao=4||; faixaInicial=-; "
            "faixaFinal=-"},
        {"WSCargas", "ICargas", "AtualizarFaixaTemperatura",
            "AtualizarFaixaTemperaturaResult/5; RUD.WebService|4; codigoIntegracao=4||; descricao=4||; "
            "faixaInicial=4||; "
            "faixaFinal=4||"},
        {"WSCargas", "ICargas", "BuscarCargasPorTransportadorV2",
            "BuscarCargasPorTransportadorV2Result/5; RUD.WebService|4; naoRetornarCargasComplementares=4||"},
        {"WSCargas", "ICargas", "InformarSeparacaoMercadoria",
            "InformarSeparacaoMercadoriaResult/5; RUD.WebService|4; protocolo=-; percentualSeparacao=-; "
            "separacaoMercadoriaConfirmada=-"},
        {"WSCargas", "ICargas", "AgruparCargas",
            "AgruparCargasResult/5; RUD.WebService|4; ProtocoloCargas=4|arrays|int"},
        {"WSCargas", "ICargas", "BuscarCargasPorTransportador",
            "BuscarCargasPorTransportadorResult/5; RUD.WebService|4"},
        {"WSCargas", "ICargas", "SalvarDocumentoTransporte",
            "SalvarDocumentoTransporteResult/5; RUD.WebService|4; "
            "documentoTransporte=4|Dominio.ObjetosDeValor.WebService.Rest|"},
        {"ApisulLogProd", "ISMP", "InsereSMP",
            "InsereSMPResult/5; ApisulLog.Integracao.Modelo.Retorno|4; token=-; smp=4|ApisulLog.Integracao.Modelo|"},
        {"ApisulLogProd", "ISMP", "BuscaListaSMP", "BuscaListaSMPResult/5; ApisulLog.Integracao.Modelo.Retorno|4; token=-"},
        {"ApisulLogProd", "ISMP", "InserePontoSMP",
            "InserePontoSMPResult/5; ApisulLog.Integracao.Modelo.Retorno|4; token=-; "
            "listPontoSMP=4|ApisulLog.Integracao.Modelo|SMPPontoModeloIntegracao; idSMP=-"},
        {"ApisulLogProd", "ISMP", "BuscaSMPPlanoViagem",
            "BuscaSMPPlanoViagemResult/5; ApisulLog.Integracao.Modelo.Retorno|4; token=-; "
            "buscaSMPPlanoViagem=4|ApisulLog.Integracao.Modelo.Chamada|"},
        {"ApisulLogProd", "ISMP", "InserePreSMP",
            "InserePreSMPResult/5; ApisulLog.Negocio.Integracao.Modelo.Retorno|4; token=-; "
            "preSMP=4|ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP|"},
        {"WS_PamCard", "WSTransacional", "execute", "return/9; |8; arg0=8||"},
        {"WS_CEP", "ITVQCep", "ConsultaCep", "return/0; -; pHashAut=-; cep=-; pInfo=-"},
        {"DizererAzizServices1", "DizererAzizServicesSoap", "ObterListagemNFe",
            "ObterListagemNFeResult/0; -; userName=-; Password=-; tipoNfe=-; PeriodoMesAno=-"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.operation);
        const auto info = port(row.module, row.iface);
        ASSERT_TRUE(info);
        const OperationInfo *op = info->operation(QString::fromLatin1(row.operation));
        ASSERT_NE(op, nullptr);
        // Converted to std::string so that the comparison is by content and a failure prints both
        // texts in readable form.
        EXPECT_EQ(registrations(*info, *op).toStdString(), row.expected);
    }
}

// An operation may be kept in the interface for completeness and still be marked as not to be
// sent. Removing the blocked ones would change the operation count, so the mark is tested instead.
TEST(soap_declarations, the_postal_code_data_provider_calls_are_declared_but_never_sendable)
{
    const auto info = port("WS_CEP", "ITVQCep");
    // Filled in declaration order, so the comparison below fixes the order of the names as well as
    // the set.
    QStringList blocked;
    for (const OperationInfo &op : info->operations) {
        if (!op.decl->sendable)
            blocked.append(op.name());
    }
    // Seven of the nine operations; ConsultaCep is among those left. The extra parentheses are
    // required, because the macro would otherwise split the braced list at its commas.
    EXPECT_EQ(blocked,
        (QStringList{"AS_ApplyUpdates", "AS_GetRecords", "AS_DataRequest", "AS_GetProviderNames", "AS_GetParams",
            "AS_RowRequest", "AS_Execute"}));
    EXPECT_FALSE(info->operation(QStringLiteral("AS_Execute"))->decl->hasResult);
    // The flag belongs to the port type as a whole. Operations of the three flagged ones take
    // values such as pHashAut, Password or token, and INFe serves as the negative case.
    EXPECT_TRUE(info->decl->carriesCredentials);
    EXPECT_TRUE(port("DizererAzizServices1", "DizererAzizServicesSoap")->decl->carriesCredentials);
    EXPECT_TRUE(port("ApisulLogProd", "ISMP")->decl->carriesCredentials);
    EXPECT_FALSE(port("WSNFe", "INFe")->decl->carriesCredentials);
}

// One XML name can stand for several types of a module, told apart by namespace. In WSCTe, CTe is
// CTe4 in one namespace and CTe3 in another, so a lookup that ignored the namespace would return
// the wrong contract.
TEST(soap_declarations, lookup_by_namespace_and_xml_name_within_each_module)
{
    ensureRegistered();
    const QString rest = QStringLiteral("Dominio.ObjetosDeValor.WebService.Rest.Embarcador");
    const struct
    {
        const char *module;
        QString path; // CLR path, or a URI
        const char *xml;
        // The name inside the module. Its digit cannot be carried over between modules: Empresa of
        // Embarcador.Pessoas is Empresa3 in WSNFe but Empresa4 in WSMDFe.
        const char *name;
        // Checked as well because the kind can differ under one XML name: UnidadeMedida is an
        // enumeration in Dominio.Enumeradores and a contract in Embarcador.CTe.
        RegisteredKind kind;
    } rows[] = {
        {"WSNFe", QStringLiteral("Dominio.ObjetosDeValor.Embarcador.NFe"), "NotaFiscal", "NotaFiscal4",
            RegisteredKind::Contract},
        {"WSNFe", QStringLiteral("Dominio.ObjetosDeValor.WebService.Carga"), "NotaFiscal", "NotaFiscal3",
            RegisteredKind::Contract},
        {"WSNFe", QStringLiteral("Dominio.ObjetosDeValor.WebService.Carga"), "ArrayOfNotaFiscal", "ArrayOfNotaFiscal2",
            RegisteredKind::Array},
        {"WSNFe", QStringLiteral("Dominio.ObjetosDeValor.Embarcador.NFe"), "ArrayOfNotaFiscal", "ArrayOfNotaFiscal",
            RegisteredKind::Array},
        {"WSNFe", QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Pessoas"), "Empresa", "Empresa3",
            RegisteredKind::Contract},
        {"WSNFe", QStringLiteral("Dominio.ObjetosDeValor"), "Empresa", "Empresa4", RegisteredKind::Contract},
        {"WSNFe", ns::Message, "StreamBody", "StreamBody", RegisteredKind::Named},
        {"WSCTe", QStringLiteral("Dominio.ObjetosDeValor.WebService.CTe"), "CTe", "CTe4", RegisteredKind::Contract},
        {"WSCTe", QStringLiteral("Dominio.ObjetosDeValor.Embarcador.CTe"), "CTe", "CTe3", RegisteredKind::Contract},
        {"WSCTe", QStringLiteral("Dominio.ObjetosDeValor.Embarcador.CTe"), "ArrayOfCTe", "ArrayOfCTe2",
            RegisteredKind::Array},
        {"WSCTe", QStringLiteral("Dominio.Enumeradores"), "UnidadeMedida", "UnidadeMedida2",
            RegisteredKind::Enumeration},
        {"WSCTe", QStringLiteral("Dominio.ObjetosDeValor.Embarcador.CTe"), "UnidadeMedida", "UnidadeMedida3",
            RegisteredKind::Contract},
        {"WSCTe", QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Carga"), "Motorista", "Motorista4",
            RegisteredKind::Contract},
        {"WSCTe", QStringLiteral("Dominio.ObjetosDeValor"), "Motorista", "Motorista3", RegisteredKind::Contract},
        {"WSCTe", QStringLiteral("Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil"), "CentroResultado",
            "CentroResultado3", RegisteredKind::Contract},
        {"WSCTe", QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Financeiro"), "CentroResultado", "CentroResultado4",
            RegisteredKind::Contract},
        {"WSMDFe", QStringLiteral("Dominio.ObjetosDeValor"), "Empresa", "Empresa3", RegisteredKind::Contract},
        {"WSMDFe", QStringLiteral("Dominio.ObjetosDeValor.Embarcador.Pessoas"), "Empresa", "Empresa4",
            RegisteredKind::Contract},
        {"WSMDFe", QStringLiteral("Dominio.Enumeradores"), "UnidadeMedida", "UnidadeMedida",
            RegisteredKind::Enumeration},
        {"WSCargas", QStringLiteral("Dominio.Enumeradores"), "UnidadeMedida", "UnidadeMedida2",
            RegisteredKind::Enumeration},
        {"WSCargas", QStringLiteral("Dominio.ObjetosDeValor.Embarcador.CTe"), "UnidadeMedida", "UnidadeMedida3",
            RegisteredKind::Contract},
        {"WSCargas", QStringLiteral("Dominio.ObjetosDeValor.WebService.Carga"), "Pedido", "Pedido7",
            RegisteredKind::Contract},
        {"WSCargas", QStringLiteral("Dominio.ObjetosDeValor.WebService.Carga.Resumo"), "Pedido", "Pedido6",
            RegisteredKind::Contract},
        {"WSCargas", rest, "Pedido", "Pedido5", RegisteredKind::Contract},
        {"WSCargas", rest, "ArrayOfPedido", "ArrayOfPedido2", RegisteredKind::Array},
        {"WSCargas", ns::SerializationArrays, "ArrayOfanyType", "ArrayOfanyType", RegisteredKind::Array},
        {"WS_CEP", QStringLiteral("urn:ActionWebService"), "CepStruct", "CepStruct", RegisteredKind::Contract},
        {"WS_CEP", QStringLiteral("urn:ActionWebService"), "CepStructArray", "CepStructArray", RegisteredKind::Array},
        {"DizererAzizServices1", ns::DotNetDefault, "ObterDadosNFeResult", "ObterDadosNFeResult",
            RegisteredKind::Named},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.module) + " " + row.xml + " " + row.path.toStdString());
        // A colon tells the two forms of path apart. "urn:ActionWebService" is used as it stands,
        // while a dotted path such as Dominio.Enumeradores has none and is expanded to its data
        // contract namespace.
        const QString space = row.path.contains(u':') ? row.path : ns::dataContract(row.path);
        const std::optional<TypeRegistration> r
            = TypeRegistry::instance().find(QString::fromLatin1(row.module), space, QString::fromLatin1(row.xml));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->name, QString::fromLatin1(row.name));
        EXPECT_EQ(r->kind, row.kind);
    }
    // Across modules the earliest registration answers: the cargo module registers first.
    const std::optional<TypeRegistration> any = TypeRegistry::instance().find(
        ns::dataContract(QStringLiteral("Dominio.ObjetosDeValor.WebService.CTe")), QStringLiteral("CTe"));
    ASSERT_TRUE(any.has_value());
    EXPECT_EQ(any->module, QStringLiteral("WSCargas"));
    // The element class comes after its contract and resolves to it.
    const QList<TypeRegistration> cte = TypeRegistry::instance().registrations(QStringLiteral("WSCTe"));
    // Index of the first registration with this name, or -1 when there is none.
    const auto position = [&](const char *name) {
        for (qsizetype i = 0; i < cte.size(); ++i) {
            if (cte[i].name == QLatin1String(name))
                return i;
        }
        // Written as qsizetype because the lambda's return type is deduced, and both return
        // statements must agree on it.
        return qsizetype(-1);
    };
    // A missing CTe4 would give -1 and pass this line, but contractOf in the next one throws for
    // it.
    EXPECT_LT(position("CTe4"), position("CTe2"));
    // Compares addresses: the element class CTe2 has no contract of its own but points to the
    // registered CTe4.
    EXPECT_EQ(cte[position("CTe2")].type.contract, &contractOf("WSCTe", "CTe4"));
    EXPECT_EQ(cte[position("CTe2")].externalName, QStringLiteral("CTe"));
}

// Member names are compared as text, accents, capitals and unusual spellings included. Names such
// as EmAntamento or TAkePayCabotagem are part of the declaration, and tidying them up fails here.
TEST(soap_declarations, enumerations_keep_their_members_letter_for_letter)
{
    ensureRegistered();
    // The return type is spelled out because a deduced one would drop the reference and copy the
    // enumeration.
    const auto enumeration = [](const char *module, const char *name) -> const EnumType & {
        return *TypeRegistry::instance()
                    .byName(QString::fromLatin1(module), QString::fromLatin1(name))
                    ->type.enumeration;
    };
    const EnumType &embarcacao = enumeration("WSNFe", "TipoEmbarcacao");
    EXPECT_EQ(embarcacao.members.size(), 56);
    // Ordinals start at 0, so the last of the 56 members has ordinal 55.
    EXPECT_EQ(embarcacao.ordinalOf(u"Psv"), 55);
    EXPECT_EQ(embarcacao.ordinalOf(QStringLiteral("LançamentoDeLinhas")), 50);
    EXPECT_EQ(enumeration("WSCTe", "TipoContaBanco").members.value(2), QStringLiteral("Poupança"));
    EXPECT_EQ(enumeration("WSCTe", "StatusCCe").members.value(0), QStringLiteral("EmDigitacao"));
    EXPECT_EQ(enumeration("WSCTe", "SituacaoFatura").members.value(0), QStringLiteral("EmAntamento"));
    EXPECT_EQ(enumeration("WSNFe", "ParametroRateioFormula").members.mid(0, 2), (QStringList{"todos", "peso"}));
    EXPECT_EQ(enumeration("WSNFe", "TipoPropostaMultimodal").members.value(6), QStringLiteral("TAkePayCabotagem"));
    // Expects the default shipper segment at the same two positions, 40 and 112, where the
    // settings test finds its replacement. This holds because that test leaves the registries
    // empty, and ensureRegistered then loads the defaults.
    const EnumType &integracao = enumeration("WSCargas", "TipoIntegracao");
    EXPECT_EQ(integracao.members.size(), 117);
    EXPECT_EQ(integracao.members.value(40), QStringLiteral("EmbarcadorFourKites"));
    EXPECT_EQ(integracao.members.value(112), QStringLiteral("Embarcador"));
}

// The item name cannot be worked out from the name of the element: ProdutoLotes holds Lote,
// Filiais holds Filiais, and lists of plain values use the type's name, such as int. Hence it is
// registered per contract and member.
TEST(soap_declarations, item_names_of_array_elements)
{
    ensureRegistered();
    const struct
    {
        const char *module;
        const char *contract;
        const char *member;
        const char *item;
    } rows[] = {
        {"WSCTe", "CTe3", "ObservacoesContribuinte", "Observacao"},
        {"WSCTe", "CTe3", "ObservacoesFisco", "Observacao"},
        {"WSCTe", "PaginacaoOfint2", "Itens", "int"},
        {"WSCTe", "CTe4", "ProtocolosDePedidos", "int"},
        {"WSCargas", "Cliente2", "Cidades", "anyType"},
        {"WSCargas", "Pedido5", "Stage", "Stage"},
        {"WSNFe", "Produto2", "Filiais", "Filiais"},
        {"WSNFe", "Produto2", "ProdutoLotes", "Lote"},
        {"WSNFe", "Veiculo2", "Reboques", "Veiculo"},
        {"WSMDFe", "MDFeManual2", "ProtocolosDasCargas", "int"},
        {"WSMDFe", "MDFeAquaviario2", "TerminaisOrigem", "TerminalPorto"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.contract) + "." + row.member);
        EXPECT_EQ(
            TypeRegistry::instance().itemName(contractOf(row.module, row.contract), QString::fromLatin1(row.member)),
            QString::fromLatin1(row.item));
    }
}

// Modules repeat each other's contracts, and a member must point to the type of its own module.
// Address comparisons are used because a type of the same name from another module would look
// right by name.
TEST(soap_declarations, contracts_given_by_reference_take_this_modules_types)
{
    // CT-e 3 of the CT-e module has the cargo module's elements with its own types.
    const ContractType &cte3 = contractOf("WSCTe", "CTe3");
    // The member has to exist, as its index is used without a check. The result is a copy of the
    // type entry, whose pointers still lead to the registered objects.
    const auto typeOf = [](const ContractType &c, const char *member) {
        return c.members[size_t(c.indexOf(QString::fromLatin1(member)))].type;
    };
    EXPECT_EQ(typeOf(cte3, "NotasFiscais").array,
        TypeRegistry::instance().byName(QStringLiteral("WSCTe"), QStringLiteral("ArrayOfNotaFiscal"))->type.array);
    // Goes one step further, from the list to its items, since a list of this module could still
    // hold items of another.
    EXPECT_EQ(typeOf(cte3, "NotasFiscais").array->item.contract, &contractOf("WSCTe", "NotaFiscal2"));
    // Two members called CentroResultado lead to different contracts: CentroResultado3 from CTe4
    // and CentroResultado4 from Veiculo2. Resolving by member name or XML name alone would merge
    // them.
    EXPECT_EQ(
        typeOf(contractOf("WSCTe", "CTe4"), "CentroResultado").contract, &contractOf("WSCTe", "CentroResultado3"));
    EXPECT_EQ(
        typeOf(contractOf("WSCTe", "Veiculo2"), "CentroResultado").contract, &contractOf("WSCTe", "CentroResultado4"));
    EXPECT_EQ(typeOf(contractOf("WSMDFe", "Proprietario2"), "TransportadorTerceiro").contract,
        &contractOf("WSMDFe", "Empresa4"));
    // The contract contains a list of itself, so the reference must resolve to the contract that
    // is being declared, not to a second copy.
    EXPECT_EQ(
        typeOf(contractOf("WSMDFe", "Veiculo2"), "Reboques").array->item.contract, &contractOf("WSMDFe", "Veiculo2"));
    // Same elements, in the same order, as the cargo contract.
    const ContractType &cargo = contractOf("WSCargas", "Veiculo4");
    const ContractType &mdfe = contractOf("WSMDFe", "Veiculo2");
    // Must stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(cargo.members.size(), mdfe.members.size());
    EXPECT_EQ(cargo.members.size(), 54u);
    for (size_t i = 0; i < cargo.members.size(); ++i) {
        // Names and flags are compared, but not types: those belong to different modules and are
        // different objects by design.
        EXPECT_EQ(cargo.members[i].name, mdfe.members[i].name);
        EXPECT_EQ(cargo.members[i].flags, mdfe.members[i].flags);
    }
}

// One declared contract written as an element of its own XML name, shown with its children only.
QStringList children(const Contract &c)
{
    // Uses the contract's own XML name and namespace, so the same type can read the result back.
    const QByteArray xml = writeContract(c, c.type().xmlName, c.type().ns);
    QStringList out;
    const ContractPtr back = readContract(xml, c.type());
    for (size_t i = 0; i < c.type().members.size(); ++i) {
        const Member &m = c.type().members[i];
        // An optional member counts once it has been specified. A required one is listed in any
        // case, even if nothing was set.
        if (m.optional() && !c.isSpecified(int(i)))
            continue;
        out.append(m.name);
    }
    // What the reader found present is what was written.
    QStringList read;
    // Presence is compared for optional members; required ones are in the expected list
    // regardless, so they are filtered out of both sides.
    for (size_t i = 0; i < back->type().members.size(); ++i) {
        if (back->type().members[i].optional() && back->isSpecified(int(i)))
            read.append(back->type().members[i].name);
    }
    QStringList optionalOut;
    for (const QString &name : out) {
        if (c.type().members[size_t(c.type().indexOf(name))].optional())
            optionalOut.append(name);
    }
    // A mismatch marks the calling test as failed but still returns the list, so the caller's own
    // comparison is reported too.
    EXPECT_EQ(read, optionalOut);
    return out;
}

// Fixes what reaches the XML from a new contract and from one with a few values, above all the
// difference between a member that was not set and one set to zero or false.
TEST(soap_declarations, writing_declared_contracts)
{
    {
        const ContractPtr produto = Contract::create(contractOf("WSNFe", "Produto2"));
        produto->setString(QStringLiteral("CodigoProduto"), QStringLiteral("123"));
        // The scale of the decimal is not kept in the XML: 2.000 is written as 2, as checked
        // below.
        produto->setDecimal(QStringLiteral("Quantidade"), *Decimal::fromString(u"2.000"));
        EXPECT_EQ(children(*produto), (QStringList{"CodigoProduto", "Quantidade"}));
        EXPECT_TRUE(writeContract(*produto, QStringLiteral("Produto"), produto->type().ns)
                        .contains("<ns1:Quantidade>2</ns1:Quantidade>"));
    }
    // Nothing set and no required members, so the element has no children.
    EXPECT_TRUE(children(*Contract::create(contractOf("WSMDFe", "MDFeManual2"))).isEmpty());
    {
        const ContractPtr booking = Contract::create(contractOf("WSCargas", "Booking2"));
        // These eight are the required members of a new, untouched contract; its optional members
        // do not appear.
        EXPECT_EQ(children(*booking),
            (QStringList{"ProtocolReferenceIntegration", "ClientReference", "Reference", "ModeOfTransport",
                "TypeOfTransport", "Status", "Portage", "Container"}));
        const QByteArray xml = writeContract(*booking, QStringLiteral("Booking"), booking->type().ns);
        // An unset required member is still written, in a form that depends on its type:
        // ModeOfTransport as 0, Status as an explicit nil.
        EXPECT_TRUE(xml.contains("<ns1:ModeOfTransport>0</ns1:ModeOfTransport>")) << xml.toStdString();
        EXPECT_TRUE(xml.contains("<ns1:Status xsi:nil=\"true\"/>")) << xml.toStdString();
    }
    {
        const ContractPtr details = Contract::create(contractOf("WSCargas", "BookingPortageCargoDetails2"));
        EXPECT_TRUE(writeContract(*details, QStringLiteral("BookingPortageCargoDetails"), details->type().ns)
                        .contains("<ns1:TotalNumberOfPackages>0</ns1:TotalNumberOfPackages>"));
    }
    {
        const ContractPtr retorno = Contract::create(contractOf("WSCargas", "RetornoOfboolean2"));
        EXPECT_TRUE(children(*retorno).isEmpty());
        // Setting false makes the optional member specified, so it is written; leaving out default
        // values would lose the answer.
        retorno->setBool(QStringLiteral("Objeto"), false);
        EXPECT_TRUE(writeContract(*retorno, QStringLiteral("RetornoOfboolean"), retorno->type().ns)
                        .contains("<ns1:Objeto>false</ns1:Objeto>"));
    }
    {
        const ContractPtr carga = Contract::create(contractOf("WSCargas", "CargaIntegracao2"));
        EXPECT_EQ(carga->type().members.size(), 269u);
        // The same for numbers: a 0 that was set is written, and it is the one child among 269
        // members.
        carga->setInt(QStringLiteral("CFOP"), 0);
        EXPECT_EQ(children(*carga), QStringList{QStringLiteral("CFOP")});
        // Larger than 2147483647, the highest 32-bit signed value, so the round trip fails if any
        // step narrows the number to int.
        carga->setLong(QStringLiteral("ProtocoloCotacao"), 5000000000LL);
        const ContractPtr back
            = readContract(writeContract(*carga, QStringLiteral("CargaIntegracao"), carga->type().ns), carga->type());
        EXPECT_EQ(back->longValue(QStringLiteral("ProtocoloCotacao")), 5000000000LL);
    }
    {
        const ContractPtr protocolos = Contract::create(contractOf("WSCargas", "Protocolos3"));
        protocolos->setLong(QStringLiteral("Protocolo"), 5000000000LL);
        const ContractPtr back = readContract(
            writeContract(*protocolos, QStringLiteral("Protocolos"), protocolos->type().ns), protocolos->type());
        EXPECT_EQ(back->longValue(QStringLiteral("Protocolo")), 5000000000LL);
    }
    {
        const ContractPtr tipo = Contract::create(contractOf("WSNFe", "TipoOperacao2"));
        // Must be a reference: the strings are appended to the list inside the contract, and a
        // copy would leave the contract without them.
        Array &cnpjs = tipo->list(QStringLiteral("CNPJsDestinatariosNaoAutorizados"));
        cnpjs.append(Value::string(QStringLiteral("11222333000181")));
        cnpjs.append(Value::string(QStringLiteral("44555666000172")));
        const QByteArray xml = writeContract(*tipo, QStringLiteral("TipoOperacao"), tipo->type().ns);
        // The items belong to the namespace for arrays, not to that of the contract, so they carry
        // a second prefix, and there must be one element for each appended string.
        EXPECT_EQ(xml.count("<ns2:string>"), 2) << xml.toStdString();
        EXPECT_TRUE(xml.contains("xmlns:ns2=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\""));
    }
}

} // namespace
