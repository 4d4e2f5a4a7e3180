// The kit's SOAP helpers: calls of both versions and both styles read, answers and faults written, and an
// RPC/encoded call of the project's own client answered through them.
#include "platform/soap/SoapErrors.h"
#include "soap_interfaces/U_TVQ.h"
#include "standins/kit/SoapMessage.h"
#include "tests/standins/kit/KitClient.h"

#include <gtest/gtest.h>

using namespace korva;
using korva::standins::CannedResponse;
using korva::standins::HttpStandin;
using korva::standins::RecordedRequest;
using korva::standins::SoapCall;
using korva::standins::SoapParameter;
using korva::standins::SoapVersion;

namespace {

// Builds the request in memory, so that reading is tested without a server. Header names are
// stored in lower case, and the cases can write them as they look on the wire.
RecordedRequest soapRequest(const QByteArray &body, QList<std::pair<QByteArray, QByteArray>> headers = {})
{
    RecordedRequest r;
    r.method = "POST";
    r.path = "/servico";
    r.body = body;
    for (const auto &[name, value] : headers)
        r.headers.insert(name.toLower(), value);
    return r;
}

TEST(StandinSoap, CallsOfBothVersionsAndStylesAreRead)
{
    // names and texts are parallel lists in message order, and the action is expected without its
    // quotes. In the SOAP 1.2 row the header block is passed over, and the text of consStatServ is
    // that of the cUF nested in it, 35. In the RPC row xmlCTe has only an href: its text comes
    // from the item with id r1, which must not appear as a parameter itself, and the byte E7 is
    // read as ç.
    const struct
    {
        const char *name;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        SoapVersion version;
        bool rpc;
        const char *operation;
        const char *ns;
        const char *action;
        QStringList names;
        QStringList texts;
    } cases[] = {
        {"SOAP 1.1 document-literal (ASMX)",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
         "<CancelarViagem xmlns=\"http://h/sivirafull/Service.asmx\"><Login>u</Login><Senha>s</Senha><IdViagem>17</IdViagem>"
         "<Identificador>ROM 5 &amp; 6</Identificador></CancelarViagem></soap:Body></soap:Envelope>",
         {{"SOAPAction", "\"http://h/sivirafull/Service.asmx/CancelarViagem\""}},
         SoapVersion::Soap11, false, "CancelarViagem", "http://h/sivirafull/Service.asmx", "http://h/sivirafull/Service.asmx/CancelarViagem",
         {"Login", "Senha", "IdViagem", "Identificador"}, {"u", "s", "17", "ROM 5 & 6"}},
        {"SOAP 1.2 document-literal, action in the content type, a header block",
         "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Header><h:x xmlns:h=\"urn:h\">1</h:x></env:Header>"
         "<env:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\"><consStatServ versao=\"4.00\">"
         "<cUF>35</cUF></consStatServ></nfeDadosMsg></env:Body></env:Envelope>",
         {{"Content-Type", "application/soap+xml; charset=utf-8; action=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF\""}},
         SoapVersion::Soap12, false, "nfeDadosMsg", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4",
         "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF", {"consStatServ"}, {"35"}},
        {"SOAP 1.1 RPC/encoded in ISO-8859-1, a multi-reference parameter",
         QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                    "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body>"
                    "<ns1:averbaCTe20 xmlns:ns1=\"urn:ATMWebSvr\"><usuario xsi:type=\"xsd:string\">frigo</usuario>"
                    "<senha xsi:type=\"xsd:string\">s</senha><codatm xsi:type=\"xsd:string\">0001</codatm><xmlCTe href=\"#r1\"/>"
                    "</ns1:averbaCTe20><item id=\"r1\" xsi:type=\"xsd:string\">&lt;CTe&gt;A\xe7o&lt;/CTe&gt;</item></SOAP-ENV:Body></SOAP-ENV:Envelope>"),
         {{"SOAPAction", "\"urn:ATMWebSvr#averbaCTe20\""}},
         SoapVersion::Soap11, true, "averbaCTe20", "urn:ATMWebSvr", "urn:ATMWebSvr#averbaCTe20", {"usuario", "senha", "codatm", "xmlCTe"},
         {"frigo", "s", "0001", QStringLiteral("<CTe>Aço</CTe>")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const std::optional<SoapCall> call = standins::readSoapCall(soapRequest(c.body, c.headers), &error);
        // The checks below dereference the optional, so a refused call has to end the test here,
        // with the reader's reason.
        ASSERT_TRUE(call) << error.toStdString();
        EXPECT_EQ(call->version, c.version);
        EXPECT_EQ(call->rpcEncoded, c.rpc);
        EXPECT_EQ(call->operation, QLatin1String(c.operation));
        EXPECT_EQ(call->operationNamespace, QLatin1String(c.ns));
        EXPECT_EQ(call->soapAction, QLatin1String(c.action));
        QStringList names, texts;
        // Collecting both lists lets one comparison each cover the number, the order and the
        // content of the parameters.
        for (const SoapParameter &p : call->parameters) {
            names << p.name;
            texts << p.text;
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(StandinSoap, BodiesThatAreNoCallAreRefusedWithAReason)
{
    // Well-formed XML is not enough: an Envelope without the SOAP namespace is refused, and a body
    // holding just a blank counts as empty. The reason is a fragment of the message, not its whole
    // text.
    const struct
    {
        const char *name;
        QByteArray body;
        const char *reason;
    } cases[] = {
        {"not XML", "<html><body>erro", "não é XML"},
        {"another root", "<Envelope/>", "não é um envelope SOAP"},
        {"no body", "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Header/></s:Envelope>", "não tem corpo"},
        {"empty body", "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body> </s:Body></s:Envelope>", "está vazio"},
        {"an entity is not expanded into a call",
         "<!DOCTYPE s [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>&x;</s:Body></s:Envelope>",
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(standins::readSoapCall(soapRequest(c.body), &error));
        // The reasons have accented letters, so they must be read as UTF-8; read as Latin-1, ã
        // would become two characters and not match.
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
}

TEST(StandinSoap, AnswersAndFaultsAreWrittenInTheCallsVersionAndStyle)
{
    // rpcEncoded keeps its default here, and the answer is expected in document-literal style.
    SoapCall literal;
    literal.version = SoapVersion::Soap11;
    literal.operation = QStringLiteral("ImportarViagem");
    literal.operationNamespace = QStringLiteral("http://h/sivirafull/Service.asmx");
    SoapParameter result;
    result.name = QStringLiteral("ImportarViagemResult");
    // A value given as xml goes into the answer as markup, while one given as text, as in the RPC
    // answer below, is escaped.
    result.xml = "<Id>42</Id><Mensagem>ok</Mensagem>";
    const CannedResponse a = standins::soapAnswer(literal, {result});
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.contentType, "text/xml; charset=utf-8");
    // The whole body is compared, so prefixes, attribute order and the lack of blanks between
    // elements are all fixed by this check. The wrapper is named after the operation with Response
    // added and carries its namespace.
    EXPECT_EQ(a.body, "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>"
                      "<ImportarViagemResponse xmlns=\"http://h/sivirafull/Service.asmx\"><ImportarViagemResult><Id>42</Id><Mensagem>ok</Mensagem>"
                      "</ImportarViagemResult></ImportarViagemResponse></soap:Body></soap:Envelope>");

    SoapCall rpc;
    rpc.rpcEncoded = true;
    rpc.operation = QStringLiteral("averbaCTe20");
    rpc.operationNamespace = QStringLiteral("urn:ATMWebSvr");
    SoapParameter ret;
    ret.name = QStringLiteral("return");
    ret.text = QStringLiteral("<AVERBADO>Aço</AVERBADO>");
    // The last argument selects ISO-8859-1, which has to show in three places that must agree: the
    // content type, the XML declaration and the bytes, where ç is the single byte E7.
    const CannedResponse b = standins::soapAnswer(rpc, {ret}, QString(), true);
    EXPECT_EQ(b.contentType, "text/xml; charset=ISO-8859-1");
    // The wrapper has the ns1 prefix while the return element is unqualified. Its type is
    // xsd:string because ret sets none.
    EXPECT_EQ(b.body, QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                 "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>"
                                 "<ns1:averbaCTe20Response xmlns:ns1=\"urn:ATMWebSvr\" soap:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                                 "<return xsi:type=\"xsd:string\">&lt;AVERBADO&gt;A\xe7o&lt;/AVERBADO&gt;</return></ns1:averbaCTe20Response>"
                                 "</soap:Body></soap:Envelope>"));

    // The second argument says whose fault it is: true gives Client, and false gives Receiver
    // below, SOAP 1.2's name for the server's side. The message is plain text and gets escaped.
    const CannedResponse f11 = standins::soapFault(SoapVersion::Soap11, true, QStringLiteral("Usuário <inválido>"));
    EXPECT_EQ(f11.status, 500);
    EXPECT_TRUE(f11.body.contains("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>Usuário &lt;inválido&gt;</faultstring></soap:Fault>"));
    const CannedResponse f12 = standins::soapFault(SoapVersion::Soap12, false, QStringLiteral("Fora do ar"));
    EXPECT_EQ(f12.contentType, "application/soap+xml; charset=utf-8");
    EXPECT_TRUE(f12.body.contains("<soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"pt\">Fora do ar</soap:Text>"));
}

// The project's client of the XML database service speaks RPC/encoded SOAP 1.1: a route of a few lines
// reads its call and answers it, and the client reads the answer and the fault.
TEST(StandinSoap, AnRpcEncodedCallOfTheProjectsClientIsReadAndAnswered)
{
    soap_interfaces::registerTvqDeclarations();
    HttpStandin http;
    ASSERT_TRUE(http.listen());
    // The route fills this while the client waits for its answer, and the test reads it after the
    // call has returned. A later request replaces the earlier one.
    std::optional<SoapCall> seen;
    bool fault = false;
    http.route("POST", soap_interfaces::TvqSoapPath, [&](const RecordedRequest &r) {
        seen = standins::readSoapCall(r);
        // A request that could not be read gives no version to answer in, so SOAP 1.1 is named
        // outright; the answers below take the version from the call.
        if (!seen)
            return standins::soapFault(SoapVersion::Soap11, true, QStringLiteral("não é SOAP"));
        if (fault)
            return standins::soapFault(seen->version, true, QStringLiteral("Grupo desconhecido: %1").arg(seen->parameter(QStringLiteral("grupo"))));
        SoapParameter ret;
        ret.name = QStringLiteral("return");
        // The result depends on the last digit of chave, which shows that the parameter arrived:
        // the first key ends in 12345 and gives 1, while 352603 gives 0.
        ret.text = seen->parameter(QStringLiteral("chave")).endsWith(u'5') ? QStringLiteral("1") : QStringLiteral("0");
        // Takes the place of the default xsd:string, since the client reads a number.
        ret.xsdType = QStringLiteral("xsd:unsignedByte");
        return standins::soapAnswer(*seen, {ret});
    });
    const auto proxy = soap_interfaces::OpenTvqProxy(false, http.url(soap_interfaces::TvqSoapPath).toString());
    EXPECT_EQ(proxy->XmlArmazenado(QStringLiteral("FRIGO"), QStringLiteral("35260311222333000181550010000012341000012345")), 1);
    // Still empty if the route did not run or could not read the call, and the checks below
    // dereference it.
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->rpcEncoded);
    EXPECT_EQ(seen->version, SoapVersion::Soap11);
    EXPECT_EQ(seen->operation, QStringLiteral("XmlArmazenado"));
    EXPECT_EQ(seen->operationNamespace, QStringLiteral("urn:U_TVQ-ITVQ"));
    EXPECT_EQ(seen->parameter(QStringLiteral("grupo")), QStringLiteral("FRIGO"));
    // The prefix before the colon is the client's own choice, so the type is checked by its local
    // name.
    EXPECT_TRUE(seen->find(QStringLiteral("chave"))->xsdType.endsWith(u":string"));
    EXPECT_EQ(proxy->XmlArmazenado(QStringLiteral("FRIGO"), QStringLiteral("352603")), 0);

    // From here the route answers with a fault that echoes grupo, so OUTRO in the caught text ties
    // the fault to this request.
    fault = true;
    try {
        proxy->XmlArmazenado(QStringLiteral("OUTRO"), QStringLiteral("1"));
        // Reached only when the call returns normally. An exception of another type passes the
        // handler below, and GoogleTest reports it as a failure.
        FAIL() << "a falha não chegou ao cliente";
    } catch (const soap::SoapFault &e) {
        EXPECT_EQ(e.faultString(), QStringLiteral("Grupo desconhecido: OUTRO"));
        // The client must read the body of an error response and not stop at its status, since the
        // fault text and the 500 are both expected.
        EXPECT_EQ(e.httpStatus(), 500);
    }
}

} // namespace
