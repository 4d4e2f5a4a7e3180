#include "platform/soap/Envelope.h"
#include "platform/soap/HttpExchange.h"
#include "platform/soap/SoapClient.h"
#include "platform/soap/SoapErrors.h"
#include "platform/soap/TypeRegistry.h"
#include "soap_interfaces/SoapDeclarations.h"
#include "standins/kit/HttpStandin.h"
#include "tests/platform/soap/SoapTestTypes.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>

using namespace korva::soap;
using namespace korva::soap_interfaces;
using korva::standins::CannedResponse;
using korva::standins::RecordedRequest;
using korva::standins::HttpStandin;

namespace {

// Registers the declarations itself, so it can be called at any point. The lookup result is
// dereferenced unchecked, so the name must exist in the module. What comes back is the registry's
// own object, which lets the checks below compare types by address.
const ContractType &contractOf(const char *module, const char *name)
{
    registerSoapDeclarations();
    return *TypeRegistry::instance().contract(QString::fromLatin1(module), QString::fromLatin1(name));
}

// byName looks among the module's named types and the result is followed to its array, so the name
// has to belong to an array type.
const ArrayType &arrayOf(const char *module, const char *name)
{
    registerSoapDeclarations();
    return *TypeRegistry::instance().byName(QString::fromLatin1(module), QString::fromLatin1(name))->type.array;
}

// A call of a registered port type, what the stand-in answers and what the caller reads.
struct PortCall
{
    // It becomes part of the test name as well, so it must be unique and made of letters, digits
    // and underscores.
    const char *name; // also the golden file of the request
    const char *module;
    const char *iface;
    const char *operation;
    // Includes the double quotes, because the recorded SOAPAction header is compared byte for
    // byte.
    const char *action;
    // Functions rather than ready values: contracts are created while the test runs, not while
    // Google Test is collecting its parameters.
    std::function<std::vector<Value>()> args;
    std::function<Value()> result;
    // Receives the answer after the client has decoded it, so it tests the reading side; the
    // sending side is covered by the golden file.
    std::function<void(const CallResult &)> check;
};

// Fills the two fields that the wrapper contracts here share. The caller adds Objeto, whose type
// differs from one wrapper to the next.
ContractPtr retorno(const char *module, const char *wrapper)
{
    ContractPtr r = Contract::create(contractOf(module, wrapper));
    r->setBool(QStringLiteral("Status"), true);
    r->setInt(QStringLiteral("CodigoMensagem"), 200);
    return r;
}

std::vector<PortCall> portCalls()
{
    std::vector<PortCall> calls;
    calls.push_back({"nfe_integrar_nota_fiscal", "WSNFe", "INFe", "IntegrarNotaFiscal",
        "\"http://tempuri.org/INFe/IntegrarNotaFiscal\"",
        [] {
            ContractPtr token = Contract::create(contractOf("WSNFe", "TokenNF2"));
            token->setString(QStringLiteral("Token"), QStringLiteral("tk-1"));
            token->setEnum(QStringLiteral("TipoNotaFiscalIntegrada"), QStringLiteral("RemessaPallet"));
            std::vector<Value> args;
            args.push_back(Value::contract(std::move(token)));
            return args;
        },
        [] {
            ContractPtr r = retorno("WSNFe", "RetornoOfint2");
            r->setInt(QStringLiteral("Objeto"), 42);
            return Value::contract(std::move(r));
        },
        [](const CallResult &r) { EXPECT_EQ(r.result.toContract()->intValue(QStringLiteral("Objeto")), 42); }});
    calls.push_back({"cte_buscar_ctes", "WSCTe", "ICTe", "BuscarCTes", "\"http://tempuri.org/ICTe/BuscarCTes\"",
        [] {
            ContractPtr protocolo = Contract::create(contractOf("WSCTe", "Protocolos2"));
            protocolo->setInt(QStringLiteral("protocoloIntegracaoCarga"), 10);
            std::vector<Value> args;
            args.push_back(Value::contract(std::move(protocolo)));
            // An enumeration given as a number, where setEnum on a contract takes the member's
            // name.
            args.push_back(Value::enumeration(2));
            args.push_back(Value::int32(0));
            args.push_back(Value::int32(50));
            return args;
        },
        [] {
            ContractPtr r = retorno("WSCTe", "RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2");
            // child gives a writable nested contract although Objeto was not set before. Reading
            // goes through contract instead, which returns a pointer that the check tests for
            // null.
            Contract &page = r->child(QStringLiteral("Objeto"));
            page.setInt(QStringLiteral("NumeroTotalDeRegistro"), 1);
            Contract &cte = page.list(QStringLiteral("Itens")).appendContract();
            cte.setString(QStringLiteral("Chave"), QStringLiteral("3524"));
            cte.setEnum(QStringLiteral("TipoModal"), QStringLiteral("Rodoviario"));
            return Value::contract(std::move(r));
        },
        [](const CallResult &r) {
            const Contract *page = r.result.toContract()->contract(QStringLiteral("Objeto"));
            // A failed ASSERT returns from this lambda only, which is enough to protect the lines
            // below it; the test body carries on after check.
            ASSERT_NE(page, nullptr);
            const Array &itens = page->array(QStringLiteral("Itens"));
            ASSERT_EQ(itens.size(), 1);
            // Comparing addresses proves that the item was decoded with the registered CTe4 type
            // itself and not with another of equal shape.
            EXPECT_EQ(&itens.at(0).toContract()->type(), &contractOf("WSCTe", "CTe4"));
            EXPECT_EQ(itens.at(0).toContract()->enumName(QStringLiteral("TipoModal")), QStringLiteral("Rodoviario"));
        }});
    calls.push_back({"mdfe_solicitar_emissao", "WSMDFe", "IMDFe", "SolicitarEmissaoMDFe",
        "\"http://tempuri.org/IMDFe/SolicitarEmissaoMDFe\"",
        [] {
            std::vector<Value> args;
            // No field is set, so the golden file records how a contract without values is sent.
            args.push_back(Value::contract(Contract::create(contractOf("WSMDFe", "MDFeManual2"))));
            return args;
        },
        [] {
            ContractPtr r = retorno("WSMDFe", "RetornoOfProtocoloMDFeManualUBGeyIFJ2");
            r->child(QStringLiteral("Objeto")).setInt(QStringLiteral("protocoloMDFeManual"), 77);
            return Value::contract(std::move(r));
        },
        [](const CallResult &r) {
            EXPECT_EQ(r.result.toContract()
                          ->contract(QStringLiteral("Objeto"))
                          ->intValue(QStringLiteral("protocoloMDFeManual")),
                77);
        }});
    calls.push_back({"cep_consulta_cep", "WS_CEP", "ITVQCep", "ConsultaCep", "\"urn:U_TVQ-ITVQCep#ConsultaCep\"",
        [] {
            std::vector<Value> args;
            args.push_back(Value::string(QStringLiteral("hash")));
            args.push_back(Value::string(QStringLiteral("01310-100")));
            args.push_back(Value::string(QString()));
            return args;
        },
        [] {
            // This operation answers with a bare array instead of a status wrapper, so the result
            // is read through toArray.
            Array ceps(arrayOf("WS_CEP", "CepStructArray"));
            Contract &cep = ceps.appendContract();
            for (const char *name : {"cod_munic", "cep", "endereco", "uf", "nome_munic", "bairro"})
                cep.setString(QString::fromLatin1(name), QString());
            cep.setString(QStringLiteral("uf"), QStringLiteral("SP"));
            // The accented letter has to survive encoding in the answer and decoding in the
            // client.
            cep.setString(QStringLiteral("nome_munic"), QStringLiteral("São Paulo"));
            return Value::array(std::move(ceps));
        },
        [](const CallResult &r) {
            ASSERT_EQ(r.result.toArray().size(), 1);
            EXPECT_EQ(r.result.toArray().at(0).toContract()->string(QStringLiteral("nome_munic")),
                QStringLiteral("São Paulo"));
        }});
    calls.push_back({"download_obter_dados_nfe", "DizererAzizServices1", "DizererAzizServicesSoap", "ObterDadosNFe",
        "\"http://tempuri.org/ObterDadosNFe\"",
        [] {
            std::vector<Value> args;
            args.push_back(Value::string(QStringLiteral("usuario")));
            args.push_back(Value::string(QStringLiteral("segredo")));
            args.push_back(Value::string(QStringLiteral("35240101234567000189550010000000011000000019")));
            return args;
        },
        [] { return Value::string(QStringLiteral("<nfeProc/>")); },
        [](const CallResult &r) { EXPECT_EQ(r.result.toString(), QStringLiteral("<nfeProc/>")); }});
    calls.push_back(
        {"cargas_averbar_carga", "WSCargas", "ICargas", "AverbarCarga", "\"http://tempuri.org/ICargas/AverbarCarga\"",
            [] {
                std::vector<Value> args;
                args.push_back(Value::int32(123));
                args.push_back(Value::int32(0));
                args.push_back(Value::string(QStringLiteral("BK-9")));
                args.push_back(Value::int32(5));
                // Arguments are matched by position, so a parameter without a value still takes
                // its place in the list.
                args.push_back(Value());
                args.push_back(Value::enumeration(1));
                // 150050 units with 2 decimal places are 1500.50, held without any binary
                // rounding.
                args.push_back(Value::decimal(Decimal::fromUnits(150050, 2)));
                return args;
            },
            [] {
                ContractPtr r = retorno("WSCargas", "RetornoOfboolean2");
                r->setBool(QStringLiteral("Objeto"), false);
                return Value::contract(std::move(r));
            },
            [](const CallResult &r) {
                // False is also what an absent boolean could look like, so the check first makes
                // sure that the element was really in the answer.
                EXPECT_TRUE(r.result.toContract()->isSpecified(QStringLiteral("Objeto")));
                EXPECT_FALSE(r.result.toContract()->boolValue(QStringLiteral("Objeto")));
            }});
    calls.push_back({"cargas_adicionar_carga", "WSCargas", "ICargas", "AdicionarCarga",
        "\"http://tempuri.org/ICargas/AdicionarCarga\"",
        [] {
            ContractPtr carga = Contract::create(contractOf("WSCargas", "CargaIntegracao2"));
            carga->setInt(QStringLiteral("CFOP"), 0);
            // Larger than 2147483647, the highest 32-bit value, so a field cut to an int would
            // show in the golden file.
            carga->setLong(QStringLiteral("ProtocoloCotacao"), 5000000000LL);
            carga->setString(QStringLiteral("NumeroCarga"), QStringLiteral("C-1"));
            // list returns a reference to the array inside carga, so the two values appended below
            // go straight into the contract.
            Array &lacres = carga->list(QStringLiteral("Lacres"));
            lacres.append(Value::string(QStringLiteral("L1")));
            lacres.append(Value::string(QStringLiteral("L2")));
            carga->child(QStringLiteral("Remetente")).setEnum(QStringLiteral("TipoPessoa"), QStringLiteral("Juridica"));
            std::vector<Value> args;
            args.push_back(Value::contract(std::move(carga)));
            return args;
        },
        [] {
            ContractPtr r = retorno("WSCargas", "RetornoOfProtocolosVQbIXuKl2");
            r->child(QStringLiteral("Objeto")).setInt(QStringLiteral("protocoloIntegracaoCarga"), 9001);
            return Value::contract(std::move(r));
        },
        [](const CallResult &r) {
            EXPECT_EQ(r.result.toContract()
                          ->contract(QStringLiteral("Objeto"))
                          ->intValue(QStringLiteral("protocoloIntegracaoCarga")),
                9001);
        }});
    calls.push_back({"cargas_buscar_pendentes", "WSCargas", "ICargas", "BuscarCargasPendentesIntegracao",
        "\"http://tempuri.org/ICargas/BuscarCargasPendentesIntegracao\"",
        [] {
            std::vector<Value> args;
            args.push_back(Value::int32(0));
            args.push_back(Value::int32(100));
            args.push_back(Value::string(QStringLiteral("OP-1")));
            args.push_back(Value());
            return args;
        },
        [] {
            ContractPtr r = retorno("WSCargas", "RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU2");
            Contract &page = r->child(QStringLiteral("Objeto"));
            // The total is deliberately unlike the three items on the page: 250 must be read from
            // its own element and not taken from the length of the list.
            page.setInt(QStringLiteral("NumeroTotalDeRegistro"), 250);
            Array &itens = page.list(QStringLiteral("Itens"));
            for (int i = 1; i <= 3; ++i)
                itens.appendContract().setInt(QStringLiteral("protocoloIntegracaoCarga"), i);
            return Value::contract(std::move(r));
        },
        [](const CallResult &r) {
            const Contract *page = r.result.toContract()->contract(QStringLiteral("Objeto"));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->intValue(QStringLiteral("NumeroTotalDeRegistro")), 250);
            const Array &itens = page->array(QStringLiteral("Itens"));
            ASSERT_EQ(itens.size(), 3);
            EXPECT_EQ(&itens.at(2).toContract()->type(), &contractOf("WSCargas", "Protocolos4"));
            // Index 2 is the third item appended, with the value 3, so this also confirms that the
            // order of the list is kept.
            EXPECT_EQ(itens.at(2).toContract()->intValue(QStringLiteral("protocoloIntegracaoCarga")), 3);
        }});
    return calls;
}

// Google Test finds this by argument lookup, so it must stay in the namespace of PortCall.
// Failures then show the row's name in place of a dump of the object's bytes.
void PrintTo(const PortCall &c, std::ostream *out)
{
    *out << c.name;
}

class soap_client_port : public ::testing::TestWithParam<PortCall>
{};

TEST_P(soap_client_port, sends_the_envelope_with_its_soap_action_and_reads_the_answer)
{
    const PortCall &call = GetParam();
    registerSoapDeclarations();
    HttpStandin recorder;
    ASSERT_TRUE(recorder.listen());
    const auto iface
        = InvocationRegistry::instance().find(QString::fromLatin1(call.module), QString::fromLatin1(call.iface));
    ASSERT_TRUE(iface);
    // The pointer from operation is dereferenced at once, so a row must name an operation that its
    // port type declares.
    const OperationInfo &op = *iface->operation(QString::fromLatin1(call.operation));
    CannedResponse answer;
    // The answer is built by the same Envelope code from the same declaration, so this covers the
    // round trip and not an answer recorded from a real service.
    answer.body = Envelope::buildResponse(*iface, op, call.result());
    recorder.respondWith(answer);

    SoapClient client(iface, recorder.url(QStringLiteral("/ws/servico.svc")));
    const CallResult result = client.call(QString::fromLatin1(call.operation), call.args());

    // Has to be an ASSERT: constFirst on an empty list is undefined. The exact count also rules
    // out a silent second attempt.
    ASSERT_EQ(recorder.requests().size(), 1);
    const RecordedRequest request = recorder.requests().constFirst();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/ws/servico.svc");
    EXPECT_EQ(request.header("SOAPAction"), QByteArray(call.action));
    EXPECT_EQ(request.header("Content-Type"), "text/xml; charset=utf-8");
    // The request is passed to golden too, so that a run with the update flag can store it. Both
    // sides are laid out by pretty, which makes a difference show up line by line.
    EXPECT_EQ(korva::soap::testing::pretty(request.body).toStdString(),
        korva::soap::testing::golden(
            QString::fromLatin1(call.name) + QStringLiteral(".xml"), korva::soap::testing::pretty(request.body))
            .toStdString());
    // The stand-in reads what was sent as the service would.
    const DecodedRequest decoded = Envelope::readRequest(*iface, request.body);
    // Equal addresses mean that the body led back to the very operation that was called, and an
    // empty unknown list means that it held nothing the declaration lacks.
    EXPECT_EQ(decoded.operation, &op);
    EXPECT_TRUE(decoded.report.unknown.isEmpty());
    call.check(result);
    EXPECT_TRUE(result.report.unknown.isEmpty()) << result.report.unknown.join(u',').toStdString();
}

// Names each test after its row, so one call can be picked with a filter instead of by index.
INSTANTIATE_TEST_SUITE_P(ports, soap_client_port, ::testing::ValuesIn(portCalls()),
    [](const ::testing::TestParamInfo<PortCall> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// What goes wrong on the way

struct Failure
{
    const char *name;
    CannedResponse response;
    SoapTransportError::Reason reason;
    // A fragment in UTF-8 that the message must contain, not the full text.
    const char *message;
    // This and maxBytes come last and have defaults, so a row gives them only when the case
    // depends on them.
    int timeoutMs = 5000;
    qsizetype maxBytes = 16 * 1024 * 1024;
};

// The default content type is plain text, so a test that wants its body taken for SOAP has to pass
// an XML type.
CannedResponse canned(int status, const QByteArray &body,
    CannedResponse::Behaviour behaviour = CannedResponse::Behaviour::Respond,
    const QByteArray &type = "text/plain; charset=utf-8")
{
    CannedResponse r;
    r.status = status;
    r.body = body;
    r.behaviour = behaviour;
    r.contentType = type;
    return r;
}

void PrintTo(const Failure &c, std::ostream *out)
{
    *out << c.name;
}

class soap_client_failure : public ::testing::TestWithParam<Failure>
{};

// An exception of any other type leaves the try block and fails the test, so the row passes only
// with a SoapTransportError of the right reason and wording.
TEST_P(soap_client_failure, comes_as_a_transport_error_with_a_clear_message)
{
    const Failure &f = GetParam();
    korva::soap::testing::toyModule();
    HttpStandin recorder;
    ASSERT_TRUE(recorder.listen());
    recorder.respondWith(f.response);
    ClientOptions options;
    options.timeoutMs = f.timeoutMs;
    options.limits.maxBytes = f.maxBytes;
    SoapClient client(QStringLiteral("SoapTeste"), QStringLiteral("IPedidos"), recorder.url(), options);
    try {
        client.call(QStringLiteral("ContarPedidos"), {});
        FAIL() << "a chamada passou";
    } catch (const SoapTransportError &e) {
        EXPECT_EQ(e.reason(), f.reason);
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(f.message))) << e.what();
    }
}

// The timeout row lowers the wait to 300 ms so that a hanging server costs little time. The last
// row keeps 5000 ms and lowers the size limit to 1000 instead, so its 5000-byte body can fail for
// size alone.
INSTANTIATE_TEST_SUITE_P(cases, soap_client_failure,
    ::testing::Values(Failure{"timeout", canned(200, {}, CannedResponse::Behaviour::Hang),
                          SoapTransportError::Reason::Timeout, "não respondeu em 300 milissegundos", 300},
        Failure{"closed", canned(200, {}, CannedResponse::Behaviour::Close), SoapTransportError::Reason::Connection,
            "encerrou a conexão"},
        Failure{"unavailable", canned(503, "manutenção"), SoapTransportError::Reason::Http, "erro HTTP 503"},
        Failure{"not_found", canned(404, "<html/>", CannedResponse::Behaviour::Respond, "text/html"),
            SoapTransportError::Reason::Http, "erro HTTP 404"},
        Failure{"redirect", canned(302, {}), SoapTransportError::Reason::Http, "redirecionou"},
        Failure{"too_large", canned(200, QByteArray(5000, 'x')), SoapTransportError::Reason::TooLarge,
            "passa do limite de 1000 bytes", 5000, 1000}),
    [](const ::testing::TestParamInfo<Failure> &info) { return std::string(info.param.name); });

TEST(soap_client, a_fault_under_http_500_comes_as_a_soap_fault)
{
    korva::soap::testing::toyModule();
    HttpStandin recorder;
    ASSERT_TRUE(recorder.listen());
    // The same kind of status as the 503 row above, but the body is a fault in XML. The client has
    // to look at the body before settling for an HTTP error, or the service's own message would be
    // lost.
    recorder.respondWith(canned(500, Envelope::buildFault(QStringLiteral("s:Client"), QStringLiteral("Token expirado")),
        CannedResponse::Behaviour::Respond, "text/xml; charset=utf-8"));
    SoapClient client(QStringLiteral("SoapTeste"), QStringLiteral("IPedidos"), recorder.url());
    try {
        client.call(QStringLiteral("ContarPedidos"), {});
        FAIL() << "a chamada passou";
    } catch (const SoapFault &f) {
        EXPECT_EQ(f.faultString(), QStringLiteral("Token expirado"));
        // The status stays available on the fault, so a caller does not lose it by getting the
        // more specific exception.
        EXPECT_EQ(f.httpStatus(), 500);
    }
}

TEST(soap_client, an_answer_that_is_not_xml_is_refused)
{
    korva::soap::testing::toyModule();
    HttpStandin recorder;
    ASSERT_TRUE(recorder.listen());
    // Status 200 gets past the HTTP checks, so the refusal has to come from reading the body.
    recorder.respondWith(canned(200, "tudo certo"));
    SoapClient client(QStringLiteral("SoapTeste"), QStringLiteral("IPedidos"), recorder.url());
    EXPECT_THROW(client.call(QStringLiteral("ContarPedidos"), {}), SoapError);
}

TEST(soap_client, a_closed_port_is_a_refused_connection)
{
    korva::soap::testing::toyModule();
    quint16 port = 0;
    {
        // Port 0 lets the system choose a free port. The inner block ends the probe's life, so its
        // number is known but nobody listens on it when the client connects.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    SoapClient client(QStringLiteral("SoapTeste"), QStringLiteral("IPedidos"),
        QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    try {
        client.call(QStringLiteral("ContarPedidos"), {});
        FAIL() << "a chamada passou";
    } catch (const SoapTransportError &e) {
        EXPECT_EQ(e.reason(), SoapTransportError::Reason::Connection);
        // The reason is the same as for a connection closed halfway, so the wording is what tells
        // a refusal from that case.
        EXPECT_TRUE(e.message().contains(QStringLiteral("recusada"))) << e.what();
    }
}

TEST(soap_client, nothing_is_sent_for_data_provider_calls_or_credentials_in_clear)
{
    registerSoapDeclarations();
    HttpStandin recorder;
    ASSERT_TRUE(recorder.listen());
    SoapClient cep(QStringLiteral("WS_CEP"), QStringLiteral("ITVQCep"), recorder.url());
    std::vector<Value> args;
    args.push_back(Value::string(QStringLiteral("provedor")));
    args.push_back(Value::int32(-1));
    args.push_back(Value::int32(0));
    // The call carries a database query, and the client is expected to reject the operation by
    // throwing before it opens a connection.
    args.push_back(Value::string(QStringLiteral("SELECT * FROM USUARIOS")));
    args.push_back(Value());
    args.push_back(Value());
    try {
        cep.call(QStringLiteral("AS_GetRecords"), std::move(args));
        FAIL() << "enviou";
    } catch (const SoapError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("não a envia"))) << e.what();
    }
    // The exception alone would not prove it: the empty list shows that nothing reached the server
    // before the refusal.
    EXPECT_TRUE(recorder.requests().isEmpty());

    const struct
    {
        const char *url;
        SoapTransportError::Reason reason;
    } rows[] = {{"http://cep.exemplo.com.br/ws", SoapTransportError::Reason::InsecureEndpoint},
        {"ftp://cep.exemplo.com.br/ws", SoapTransportError::Reason::BadEndpoint},
        {"cep.exemplo.com.br", SoapTransportError::Reason::BadEndpoint}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.url);
        SoapClient download(QStringLiteral("DizererAzizServices1"), QStringLiteral("DizererAzizServicesSoap"),
            QUrl(QString::fromLatin1(row.url)));
        std::vector<Value> a;
        a.push_back(Value::string(QStringLiteral("u")));
        a.push_back(Value::string(QStringLiteral("p")));
        a.push_back(Value::string(QStringLiteral("k")));
        try {
            download.call(QStringLiteral("ObterDadosNFe"), std::move(a));
            // Unlike FAIL this does not return, so the remaining addresses are still tried.
            ADD_FAILURE() << "enviou";
        } catch (const SoapTransportError &e) {
            // The reason matters, since a failed connection to one of these hosts would throw the
            // same exception type.
            EXPECT_EQ(e.reason(), row.reason);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// The plain HTTP exchange the module's own HTTP clients share

TEST(http_exchange, tells_each_outcome_apart)
{
    CannedResponse comCookie = canned(200, "ok");
    // Path is an attribute of the cookie and not part of its value, so the expected text is just
    // sessao=abc.
    comCookie.headers = {{"Set-Cookie", "sessao=abc; Path=/"}};
    const struct
    {
        const char *name;
        CannedResponse response;
        int timeoutMs;
        qsizetype maxBytes;
        // Zero stands for no usable answer. The oversized case expects it too, although the server
        // did send a 200.
        int status;
        bool timedOut, tooLarge;
        QByteArray body, cookie;
    } cases[] = {
        {"answered", comCookie, 5000, 1000, 200, false, false, "ok", "sessao=abc"},
        {"refusal as text", canned(500, "EXCEPTION|x|y"), 5000, 1000, 500, false, false, "EXCEPTION|x|y", {}},
        // A redirect is given back, never followed: the credentials stay with the configured server.
        {"redirect", canned(302, {}), 5000, 1000, 302, false, false, {}, {}},
        {"silent server", canned(200, {}, CannedResponse::Behaviour::Hang), 300, 1000, 0, true, false, {}, {}},
        // Cut off for its size: not a time-out, although the reply is aborted.
        {"too large", canned(200, QByteArray(5000, 'x')), 5000, 1000, 0, false, true, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HttpStandin servidor;
        ASSERT_TRUE(servidor.listen());
        servidor.respondWith(c.response);
        // A new manager for each case keeps cookies and open connections of one from reaching the
        // next.
        QNetworkAccessManager rede;
        // Outcomes come back as fields and not as exceptions, so the same checks serve success,
        // refusal, time-out and cut-off.
        const HttpExchange t = exchangeHttp(rede, "GET", QNetworkRequest(servidor.url(QStringLiteral("/a"))), {}, c.timeoutMs, c.maxBytes);
        EXPECT_EQ(t.status, c.status);
        EXPECT_EQ(t.timedOut, c.timedOut);
        EXPECT_EQ(t.tooLarge, c.tooLarge);
        EXPECT_EQ(t.body, c.body);
        QByteArray cookie;
        for (const QNetworkCookie &k : t.cookies)
            cookie = k.name() + '=' + k.value();
        EXPECT_EQ(cookie, c.cookie);
        // For the redirect this is the proof that it was not followed, and for the others that
        // nothing was sent twice.
        EXPECT_EQ(servidor.requests().size(), 1);
    }
}

TEST(http_exchange, a_refused_connection_carries_its_network_error)
{
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    const quint16 porta = livre.serverPort();
    // Closing frees the port after its number was read, so the request below meets a refusal and
    // not a silent server.
    livre.close();
    QNetworkAccessManager rede;
    const HttpExchange t =
        exchangeHttp(rede, "POST", QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/a").arg(porta))), "x=1", 5000, 1000);
    // A status of 0 is shared with the time-out case; timedOut and networkError are what tell the
    // two apart.
    EXPECT_EQ(t.status, 0);
    EXPECT_FALSE(t.timedOut);
    // The field holds a plain number, hence the cast of the Qt enumerator.
    EXPECT_EQ(t.networkError, int(QNetworkReply::ConnectionRefusedError));
}

} // namespace
