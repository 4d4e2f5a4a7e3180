#include "platform/core/ModuleSettings.h"
#include "platform/soap/Envelope.h"
#include "platform/soap/SoapErrors.h"
#include "platform/soap/TypeRegistry.h"
#include "soap_interfaces/HttpRio.h"
#include "soap_interfaces/SoapDeclarations.h"
#include "soap_interfaces/U_TVQ.h"
#include "standins/kit/HttpStandin.h"
#include "standins/soap/TvqStandin.h"
#include "tests/platform/soap/SoapTestTypes.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace korva::soap;
using namespace korva::soap_interfaces;
using korva::core::ModuleSettings;
using korva::standins::CannedResponse;
using korva::standins::HttpStandin;
using korva::standins::TvqStandin;

namespace {

// The port type registered as at load, and a host folder of the test's own for "korva.ini".
class tvq : public ::testing::Test
{
protected:
    // Runs before each test, parameterised ones included, since their fixtures derive from this
    // one. A failed assertion here makes GoogleTest skip the test body, so no test runs without
    // its own folder.
    void SetUp() override
    {
        // Nothing in TearDown undoes this, so when several tests share a process it runs again on
        // top of an existing registration and has to tolerate that.
        registerSoapDeclarations();
        ASSERT_TRUE(folder.isValid());
        ModuleSettings::setHostFolder(folder.path());
    }
    // GoogleTest calls this before it destroys the fixture, so the setting stops naming the folder
    // before the folder is deleted.
    void TearDown() override { ModuleSettings::setHostFolder(QString()); }

    void writeSettings(const QString &endereco, int tempoLimiteMs = 0)
    {
        QFile ini(folder.filePath(QStringLiteral("korva.ini")));
        // A fatal assertion returns from this helper only; the calling test is marked as failed
        // but carries on.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray text = "[ServicoXml]\n";
        if (!endereco.isNull())
            text += "Endereco=" + endereco.toUtf8() + '\n';
        if (tempoLimiteMs > 0)
            text += "TempoLimite=" + QByteArray::number(tempoLimiteMs) + '\n';
        // The text reaches the disk when the QFile is destroyed at the end of the function, so a
        // proxy opened after the call reads the complete file.
        ini.write(text);
    }

    // Deletes itself with the fixture, along with the settings, key and certificate files written
    // into it.
    QTemporaryDir folder;
};

// Builds the same row for the same n on every call, which lets tests call it again for the
// expected value instead of keeping a copy. Rows 1 and 2 differ in status, cancellation date and
// all the numbers, so swapped rows would be noticed.
NFeStruct sampleRow(int n)
{
    NFeStruct r;
    // A 33-digit prefix, n padded with zeros to ten digits and a fixed final 9 make 44 characters.
    // For n = 1 the tail is "00000000019". The last digit is constant, not calculated from the
    // others.
    r.chave = QStringLiteral("352612123456780001955500100000000%1").arg(n, 10, 10, QLatin1Char('0')) + u'9';
    r.situacao = n == 1 ? QStringLiteral("AUTORIZADA") : QStringLiteral("CANCELADA");
    r.serie = QString::number(n);
    r.dtautorizacao = QStringLiteral("02/12/2026 10:15:00");
    r.dtemissao = QStringLiteral("01/12/2026");
    // Row 1 carries a null string. QString treats null and empty as equal, so an empty element
    // read back still matches it.
    r.dtcancelamento = n == 1 ? QString() : QStringLiteral("03/12/2026");
    r.docdestinatario = QStringLiteral("12345678000195");
    // Accented letters, an ampersand, quotes and angle brackets together: a slip in either the
    // UTF-8 encoding or the XML escaping changes this value on its way.
    r.nomedestinatario = QStringLiteral("Frigorífico São João & Cia \"Matriz\" <filial>");
    r.cnpj = QStringLiteral("98765432000110");
    r.nnf = 123456789 + n;
    // Negative on purpose of coverage: row 2 has nnf 123456791, codnf -2 and eventos 4, so a sign
    // lost in transit shows up.
    r.codnf = -n;
    // An XML document carried as plain text. It already contains "&amp;", so it has to be escaped
    // once more for sending and unescaped exactly once on reading; a second unescaping would turn
    // the entity into a bare ampersand.
    r.xmldestinatario = QStringLiteral("<?xml version=\"1.0\"?><nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe%1\">"
                                       "<xNome>Açougue D'Ávila &amp; Filhos</xNome></infNFe></NFe></nfeProc>")
                            .arg(r.chave);
    r.eventos = n * 2;
    r.email = QStringLiteral("fiscal+%1@frigorifico.com.br").arg(n);
    return r;
}

// ---------------------------------------------------------------------------------------------------------
// Registration

TEST_F(tvq, the_port_type_and_its_types_are_registered_with_the_declarations_and_removed_with_them)
{
    // Holding the shared pointer keeps this description valid for the checks below, independent of
    // the registry.
    const std::shared_ptr<const InterfaceInfo> info = itvqInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->ns, QStringLiteral("urn:U_TVQ-ITVQ"));
    EXPECT_EQ(info->encoding, QStringLiteral("utf-8"));
    EXPECT_FALSE(info->document);
    QStringList operations;
    // Joins the names in declaration order and marks those whose declaration is not sendable, so a
    // single comparison covers the set, the order and the flag.
    for (const OperationInfo &op : info->operations)
        operations << op.name() + (op.decl->sendable ? QString() : QStringLiteral("(não enviada)"));
    EXPECT_EQ(operations.join(u' '),
        QStringLiteral("AS_ApplyUpdates(não enviada) AS_GetRecords(não enviada) AS_DataRequest(não enviada) "
                       "AS_GetProviderNames(não enviada) AS_GetParams(não enviada) AS_RowRequest(não enviada) "
                       "AS_Execute(não enviada) XmlArmazenado ConsultaNotasDestinadas"));
    EXPECT_EQ(info->soapAction(*info->operation(QStringLiteral("ConsultaNotasDestinadas"))),
        QStringLiteral("urn:U_TVQ-ITVQ#ConsultaNotasDestinadas"));
    EXPECT_EQ(info->soapAction(*info->operation(QStringLiteral("XmlArmazenado"))),
        QStringLiteral("urn:U_TVQ-ITVQ#XmlArmazenado"));

    const std::optional<TypeRegistration> row = TypeRegistry::instance().find(TvqTypesNs, QStringLiteral("NFeStruct"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->module, TvqModule);
    // Fatal, because the loop below dereferences the contract, which is meaningful for this kind
    // of registration.
    ASSERT_EQ(row->kind, RegisteredKind::Contract);
    QStringList members;
    for (const Member &m : row->type.contract->members)
        members << m.name + u':' + TypeRef::xsdName(m.type.kind);
    EXPECT_EQ(members.join(u' '),
        QStringLiteral("chave:string situacao:string serie:string dtautorizacao:string dtemissao:string "
                       "dtcancelamento:string docdestinatario:string nomedestinatario:string cnpj:string nnf:int "
                       "codnf:int xmldestinatario:string eventos:int email:string"));
    const std::optional<TypeRegistration> rows
        = TypeRegistry::instance().find(TvqTypesNs, QStringLiteral("NFeStructArray"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->kind, RegisteredKind::Array);
    // Compares the contract pointers themselves: the array must refer to the registered row type,
    // and a separate contract with equal members would not pass.
    EXPECT_EQ(rows->type.array->item.contract, row->type.contract);

    // From here the test checks the removal: the port type and both types disappear, and opening a
    // proxy throws at once, before any call is attempted.
    unregisterSoapDeclarations();
    EXPECT_FALSE(itvqInfo());
    EXPECT_FALSE(TypeRegistry::instance().find(TvqTypesNs, QStringLiteral("NFeStruct")));
    EXPECT_FALSE(TypeRegistry::instance().find(TvqTypesNs, QStringLiteral("NFeStructArray")));
    EXPECT_THROW(OpenTvqProxy(false, QStringLiteral("http://127.0.0.1:9/")), SoapError);
    // Registers again so that later tests in the process find the declarations. The total of 2,
    // the row and its array, shows that the repeated registration left no duplicates.
    registerSoapDeclarations();
    EXPECT_TRUE(itvqInfo());
    EXPECT_EQ(TypeRegistry::instance().counts(TvqModule).total(), 2);
}

TEST_F(tvq, the_data_provider_calls_are_never_sent)
{
    TvqStandin standin;
    ASSERT_TRUE(standin.listen());
    const std::shared_ptr<ITVQ> proxy = OpenTvqProxy(false, standin.soapUrl());
    // Filled one by one and then moved into the call, which takes the vector over. The last two
    // arguments are default-constructed values.
    std::vector<Value> args;
    args.push_back(Value::string(QStringLiteral("provedor")));
    args.push_back(Value::string(QStringLiteral("DELETE FROM NOTAS")));
    args.push_back(Value());
    args.push_back(Value());
    try {
        // Goes to the caller object by operation name, below the typed methods of the proxy, so
        // the refusal being tested is the one made by HttpRio itself.
        proxy->rio().call(itvqInfo(), QStringLiteral("AS_Execute"), std::move(args));
        FAIL() << "enviou";
    } catch (const SoapError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("não a envia"))) << e.what();
    }
    // The exception alone could also stem from a server's answer; an empty request list proves
    // that the refusal came before anything was sent.
    EXPECT_TRUE(standin.requests().isEmpty());
}

// ---------------------------------------------------------------------------------------------------------
// Calls against the stand-in

TEST_F(tvq, consulta_notas_destinadas_sends_every_parameter_and_reads_every_member_back)
{
    TvqStandin standin;
    ASSERT_TRUE(standin.listen());
    const NFeStructArray expected = {sampleRow(1), sampleRow(2)};
    standin.setNotas(expected);
    const std::shared_ptr<ITVQ> proxy = OpenTvqProxy(false, standin.soapUrl());
    // The leading space and the single quotes matter: the filter must arrive character for
    // character, as the argument comparison further down checks.
    const QString where = QStringLiteral(" chave like '%1'").arg(expected[0].chave);

    const NFeStructArray rows = proxy->ConsultaNotasDestinadas(QStringLiteral("GRUPO-Ção"),
        QStringLiteral("12345678000195"), QStringLiteral("01/12/2026"), QStringLiteral("15/12/2026"), 50, where);

    // Fatal so that the indexing below cannot run past the end of a shorter answer.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], expected[0]);
    EXPECT_EQ(rows[1], expected[1]);
    EXPECT_EQ(rows[0].xmldestinatario, expected[0].xmldestinatario);
    ASSERT_EQ(standin.calls().size(), 1);
    // The request as the service reads it (rpc/encoded, parameters unqualified and typed).
    const QByteArray request = korva::soap::testing::pretty(standin.requests().at(0).body);
    // Compared as std::string so that GoogleTest prints readable text when the two differ.
    EXPECT_EQ(request.toStdString(),
        korva::soap::testing::golden(QStringLiteral("tvq_consulta_notas_destinadas.xml"), request).toStdString());
    const korva::standins::TvqCall call = standin.calls().at(0);
    EXPECT_EQ(call.path, TvqSoapPath.toUtf8());
    // The quotation marks are part of the recorded header value, since SOAP 1.1 sends the action
    // as a quoted string.
    EXPECT_EQ(call.soapAction, QByteArray("\"urn:U_TVQ-ITVQ#ConsultaNotasDestinadas\""));
    EXPECT_EQ(call.operation, QStringLiteral("ConsultaNotasDestinadas"));
    // Streams the names of the absent parameters, so a failure says which ones were not sent.
    EXPECT_TRUE(call.missing.isEmpty()) << call.missing.join(u',').toStdString();
    QStringList sent;
    for (const auto &[name, value] : call.args)
        sent << name + u'=' + value.toString();
    // Comparing whole lists makes the parameter order part of the check, not just the names and
    // values. The integer limit appears as the text "50".
    EXPECT_EQ(sent,
        QStringList({QStringLiteral("grupo=GRUPO-Ção"), QStringLiteral("cnpj=12345678000195"),
            QStringLiteral("datainicial=01/12/2026"), QStringLiteral("datafinal=15/12/2026"), QStringLiteral("limit=50"),
            QStringLiteral("customwhere=") + where}));

    standin.setXmlArmazenado(1);
    EXPECT_EQ(proxy->XmlArmazenado(QStringLiteral("GRUPO"), expected[0].chave), 1);
    ASSERT_EQ(standin.calls().size(), 2);
    EXPECT_EQ(standin.calls().at(1).soapAction, QByteArray("\"urn:U_TVQ-ITVQ#XmlArmazenado\""));
    EXPECT_EQ(standin.calls().at(1).arg(QStringLiteral("chave")).toString(), expected[0].chave);
}

TEST_F(tvq, an_empty_answer_is_an_empty_list)
{
    // The stand-in's empty array, and the nil array some servers send for no rows.
    TvqStandin standin;
    ASSERT_TRUE(standin.listen());
    const std::shared_ptr<ITVQ> proxy = OpenTvqProxy(false, standin.soapUrl());
    EXPECT_TRUE(proxy->ConsultaNotasDestinadas({}, {}, {}, {}, 50, {}).empty());

    // HttpStandin returns fixed bytes, which allows an answer that TvqStandin does not produce: a
    // return element with xsi:nil and neither a type nor items.
    HttpStandin recorder;
    ASSERT_TRUE(recorder.listen());
    CannedResponse nil;
    nil.body = "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>"
               "<NS1:ConsultaNotasDestinadasResponse xmlns:NS1=\"urn:U_TVQ-ITVQ\">"
               "<return xsi:nil=\"true\"/></NS1:ConsultaNotasDestinadasResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    recorder.respondWith(nil);
    const std::shared_ptr<ITVQ> other = OpenTvqProxy(false, recorder.url(TvqSoapPath).toString());
    EXPECT_TRUE(other->ConsultaNotasDestinadas({}, {}, {}, {}, 50, {}).empty());
}

// The answer as an rpc/encoded server writes it with multi-reference values: each row a separate element
// of the body with an id, the array's items pointing at them.
QByteArray multiRefAnswer(const QByteArray &items, const QByteArray &rows)
{
    // The declared array size is fixed at 2, whatever the items are. It fits the good answer; the
    // refused ones carry one item or 200, and there the test expects the complaint to be about the
    // references.
    return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body "
           "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
           "<NS1:ConsultaNotasDestinadasResponse xmlns:NS1=\"urn:U_TVQ-ITVQ\" xmlns:NS2=\"urn:U_TVQ\">"
           "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:NFeStruct[2]\">"
        + items + "</return></NS1:ConsultaNotasDestinadasResponse>" + rows + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// Writes one row as an independent element whose id is the target of an item's href: id 1 is
// reached by "#1". The members follow the order of the registered contract.
QByteArray multiRefRow(int id, const NFeStruct &r)
{
    // toHtmlEscaped replaces the ampersand, angle brackets and double quotes, which is enough for
    // XML element text.
    const auto text = [](const char *name, const QString &value) -> QByteArray {
        return QByteArray("<") + name + " xsi:type=\"xsd:string\">" + value.toHtmlEscaped().toUtf8() + "</" + name
            + '>';
    };
    const auto number = [](const char *name, int value) -> QByteArray {
        return QByteArray("<") + name + " xsi:type=\"xsd:int\">" + QByteArray::number(value) + "</" + name + '>';
    };
    // NS2 is declared again here because the row is a sibling of the response element and lies
    // outside the scope of the declaration made there.
    return "<NS2:NFeStruct id=\"" + QByteArray::number(id) + "\" xsi:type=\"NS2:NFeStruct\" xmlns:NS2=\"urn:U_TVQ\">"
        + text("chave", r.chave) + text("situacao", r.situacao) + text("serie", r.serie)
        + text("dtautorizacao", r.dtautorizacao) + text("dtemissao", r.dtemissao)
        + text("dtcancelamento", r.dtcancelamento) + text("docdestinatario", r.docdestinatario)
        + text("nomedestinatario", r.nomedestinatario) + text("cnpj", r.cnpj) + number("nnf", r.nnf)
        + number("codnf", r.codnf) + text("xmldestinatario", r.xmldestinatario) + number("eventos", r.eventos)
        + text("email", r.email) + "</NS2:NFeStruct>";
}

TEST_F(tvq, rows_sent_as_multi_reference_values_are_read_and_bad_references_refused)
{
    HttpStandin recorder;
    ASSERT_TRUE(recorder.listen());
    const std::shared_ptr<ITVQ> proxy = OpenTvqProxy(false, recorder.url(TvqSoapPath).toString());
    CannedResponse answer;
    // The references come before the elements they name, so the reader has to resolve ids that
    // appear later in the body.
    answer.body = multiRefAnswer("<item href=\"#1\"/><item href=\"#2\"/>",
        multiRefRow(1, sampleRow(1)) + multiRefRow(2, sampleRow(2)));
    recorder.respondWith(answer);
    const NFeStructArray rows = proxy->ConsultaNotasDestinadas({}, {}, {}, {}, 50, {});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], sampleRow(1));
    EXPECT_EQ(rows[1], sampleRow(2));

    // All 200 items point at the same row, so a short message would unfold into 200 full copies.
    // This is the repetition that the second refused case expects to be stopped.
    QByteArray many;
    for (int i = 0; i < 200; ++i)
        many += "<item href=\"#1\"/>";
    const struct
    {
        const char *name;
        QByteArray body;
        const char *message;
    } bad[] = {
        {"dangling", multiRefAnswer("<item href=\"#9\"/>", multiRefRow(1, sampleRow(1))), "\"#9\" do elemento"},
        {"one row repeated without end", multiRefAnswer(many, multiRefRow(1, sampleRow(1))),
            "repetem conteúdo demais"},
    };
    // A FAIL in the loop ends the whole test, so the remaining cases then do not run; SCOPED_TRACE
    // adds the name of the current case to any failure.
    for (const auto &row : bad) {
        SCOPED_TRACE(row.name);
        answer.body = row.body;
        recorder.respondWith(answer);
        try {
            proxy->ConsultaNotasDestinadas({}, {}, {}, {}, 50, {});
            FAIL() << "a resposta passou";
        } catch (const SoapError &e) {
            // The expected fragment is stored as UTF-8 bytes because of its accents, hence the
            // explicit conversion.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(row.message))) << e.what();
        }
    }
}

TEST_F(tvq, a_fault_of_the_service_reaches_the_caller_with_its_text)
{
    TvqStandin standin;
    ASSERT_TRUE(standin.listen());
    standin.setFault(QStringLiteral("SOAP-ENV:Server"), QStringLiteral("Grupo não cadastrado"));
    const std::shared_ptr<ITVQ> proxy = OpenTvqProxy(false, standin.soapUrl());
    try {
        proxy->ConsultaNotasDestinadas(QStringLiteral("X"), {}, {}, {}, 50, {});
        FAIL() << "a chamada passou";
    } catch (const SoapFault &f) {
        EXPECT_EQ(f.faultString(), QStringLiteral("Grupo não cadastrado"));
        // The message shown to the user wraps the service's own text and adds the fault code in
        // brackets, while faultString() gives the text alone.
        EXPECT_EQ(f.message(), QStringLiteral("O serviço recusou a chamada: Grupo não cadastrado (SOAP-ENV:Server)."));
    }
}

// A service that cannot be reached or does not answer: a transport error with a Portuguese message, within
// the configured time-out.
struct Unreachable
{
    const char *name;
    TvqStandin::Mode mode; // Answer: nothing listens at the port
    SoapTransportError::Reason reason;
    const char *message;
};

// GoogleTest finds this through argument-dependent lookup and uses it to print the parameter;
// without it the output would be a dump of the struct's bytes.
void PrintTo(const Unreachable &c, std::ostream *out)
{
    *out << c.name;
}

// Deriving from the fixture gives each parameter a fresh settings folder and its own SetUp and
// TearDown.
class tvq_unreachable : public tvq, public ::testing::WithParamInterface<Unreachable>
{};

TEST_P(tvq_unreachable, comes_as_a_clear_error_without_hanging)
{
    const Unreachable &c = GetParam();
    TvqStandin standin;
    QString endpoint;
    if (c.mode == TvqStandin::Mode::Answer) {
        // Binding to port 0 lets the system choose a free port. The probe closes at the end of
        // this block, so by the time of the call nothing listens there and the connection is
        // refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        endpoint = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    } else {
        ASSERT_TRUE(standin.listen());
        standin.setMode(c.mode);
        endpoint = standin.endpoint();
    }
    // The address and the time-out take the route of a real installation: OpenTvqProxy() without
    // arguments picks both up from the file. The 400 appears again in the message expected for the
    // hanging service.
    writeSettings(endpoint, 400);
    const std::shared_ptr<ITVQ> proxy = OpenTvqProxy();
    QElapsedTimer clock;
    clock.start();
    try {
        proxy->ConsultaNotasDestinadas(QStringLiteral("G"), QStringLiteral("1"), {}, {}, 50, {});
        FAIL() << "a chamada passou";
    } catch (const SoapTransportError &e) {
        EXPECT_EQ(e.reason(), c.reason);
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
    }
    // A loose bound, well above the 400 ms time-out to allow for slow machines, yet far below the
    // 30000 ms default that would apply if the setting were ignored.
    EXPECT_LT(clock.elapsed(), 3000);
}

// The last argument names the cases after their name field, so these strings must be unique and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(cases, tvq_unreachable,
    ::testing::Values(Unreachable{"refused", TvqStandin::Mode::Answer, SoapTransportError::Reason::Connection,
                          "a conexão foi recusada"},
        Unreachable{"never_answers", TvqStandin::Mode::Hang, SoapTransportError::Reason::Timeout,
            "não respondeu em 400 milissegundos"},
        Unreachable{"closes", TvqStandin::Mode::Close, SoapTransportError::Reason::Connection,
            "encerrou a conexão antes de responder"}),
    [](const ::testing::TestParamInfo<Unreachable> &info) { return std::string(info.param.name); });

// A configured https endpoint is called over TLS, with the certificate checked: a service whose
// certificate the machine trusts answers; one it does not trust is refused before anything is sent.
TEST_F(tvq, an_https_endpoint_is_called_over_tls_with_the_certificate_checked)
{
    const QString key = folder.filePath(QStringLiteral("servico.key"));
    const QString cert = folder.filePath(QStringLiteral("servico.crt"));
    QProcess openssl;
    // Creates a self-signed certificate valid for two days. "-nodes" leaves the key unencrypted,
    // so it loads without a passphrase, and the IP entry in subjectAltName matches the address the
    // client connects to.
    openssl.start(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
            QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
            QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
            QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // waitForFinished returns false both when the program cannot be started and when it takes
    // longer than 20 seconds. Either way the test is skipped rather than failed.
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
        GTEST_SKIP() << "openssl indisponível para gerar o certificado de teste";
    QFile keyFile(key);
    QFile certFile(cert);
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
    const QSslCertificate certificate(certFile.readAll(), QSsl::Pem);
    const QSslKey privateKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    // QSslCertificate and QSslKey report unreadable input by being null, not by an error, so both
    // are checked before use.
    ASSERT_FALSE(certificate.isNull());
    ASSERT_FALSE(privateKey.isNull());
    QSslConfiguration server = QSslConfiguration::defaultConfiguration();
    server.setLocalCertificate(certificate);
    server.setPrivateKey(privateKey);

    TvqStandin untrusted;
    ASSERT_TRUE(untrusted.listen(server));
    writeSettings(untrusted.endpoint(), 3000);
    // At this point nothing has made the client trust the self-signed certificate, so the
    // handshake must fail with the Tls reason and not as a general connection error.
    try {
        OpenTvqProxy()->ConsultaNotasDestinadas({}, {}, {}, {}, 50, {});
        FAIL() << "a chamada passou";
    } catch (const SoapTransportError &e) {
        EXPECT_EQ(e.reason(), SoapTransportError::Reason::Tls) << e.what();
    }
    // No call was recorded, so the refusal happened before the SOAP request went out.
    EXPECT_TRUE(untrusted.calls().isEmpty());

    // The default configuration is shared by the whole process, so it is kept here and put back
    // after the call; otherwise later tests would go on trusting this certificate.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = saved;
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);
    TvqStandin trusted;
    ASSERT_TRUE(trusted.listen(server));
    trusted.setNotas({sampleRow(1)});
    writeSettings(trusted.endpoint(), 3000);
    NFeStructArray rows;
    // Records an exception as a failure instead of letting it leave the test, so the line that
    // restores the configuration still runs. The fatal size check comes after it for the same
    // reason.
    EXPECT_NO_THROW(rows = OpenTvqProxy()->ConsultaNotasDestinadas(QStringLiteral("G"), {}, {}, {}, 50, {}));
    QSslConfiguration::setDefaultConfiguration(saved);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], sampleRow(1));
    ASSERT_EQ(trusted.calls().size(), 1);
    EXPECT_TRUE(trusted.soapUrl().startsWith(u"https://"));
}

// ---------------------------------------------------------------------------------------------------------
// The proxy factory

struct ProxyCase
{
    const char *name;
    // Chooses which location the proxy gets: true sets the address of the description, with
    // service and port names, false the SOAP address directly.
    bool useWsdl;
    // False leaves the address null, so the proxy falls back to the configured endpoint.
    bool explicitAddress;
    const char *path; // the address's path below the endpoint
};

void PrintTo(const ProxyCase &c, std::ostream *out)
{
    *out << c.name;
}

class tvq_proxy : public tvq, public ::testing::WithParamInterface<ProxyCase>
{};

TEST_P(tvq_proxy, takes_the_address_given_or_the_configured_endpoint)
{
    const ProxyCase &c = GetParam();
    TvqStandin standin;
    ASSERT_TRUE(standin.listen());
    standin.setNotas({sampleRow(1)});
    QString address;
    QString expected;
    if (c.explicitAddress) {
        // Used unchanged, also when another endpoint is configured.
        writeSettings(QStringLiteral("http://127.0.0.1:9"));
        address = standin.endpoint() + QString::fromLatin1(c.path);
        expected = address;
    } else {
        // The endpoint is written with a trailing slash and the path starts with one, but the
        // expected address has a single slash: the two must be joined without doubling it.
        writeSettings(standin.endpoint() + u'/');
        expected = standin.endpoint() + QString::fromLatin1(c.path);
    }
    const std::shared_ptr<ITVQ> proxy = OpenTvqProxy(c.useWsdl, address);
    const HttpRio &rio = proxy->rio();
    // The two kinds of location exclude each other: whichever one is set, the other stays empty.
    // Service and port names are filled in only together with a WSDL location.
    if (c.useWsdl) {
        EXPECT_EQ(rio.wsdlLocation(), expected);
        EXPECT_EQ(rio.service(), QStringLiteral("ITVQservice"));
        EXPECT_EQ(rio.port(), QStringLiteral("ITVQPort"));
        EXPECT_TRUE(rio.url().isEmpty());
    } else {
        EXPECT_EQ(rio.url(), expected);
        EXPECT_TRUE(rio.wsdlLocation().isEmpty());
        EXPECT_TRUE(rio.service().isEmpty());
        EXPECT_TRUE(rio.port().isEmpty());
    }
    ASSERT_EQ(proxy->ConsultaNotasDestinadas({}, {}, {}, {}, 50, {}).size(), 1u);
    QStringList seen;
    // Records method and path of each request in order. With a WSDL there is first a GET for the
    // description and then the POST to the address found in it; without one there is just the
    // POST.
    for (const korva::standins::RecordedRequest &r : standin.requests())
        seen << QString::fromUtf8(QByteArray(r.method + ' ' + r.path));
    EXPECT_EQ(seen.join(u','),
        c.useWsdl ? QStringLiteral("GET /XmlDbWS.dll/wsdl/ITVQ,POST /XmlDbWS.dll/soap/ITVQ")
                  : QStringLiteral("POST /XmlDbWS.dll/soap/ITVQ"));
}

INSTANTIATE_TEST_SUITE_P(cases, tvq_proxy,
    ::testing::Values(ProxyCase{"default_soap", false, false, "/XmlDbWS.dll/soap/ITVQ"},
        ProxyCase{"default_wsdl", true, false, "/XmlDbWS.dll/wsdl/ITVQ"},
        ProxyCase{"explicit_soap", false, true, "/XmlDbWS.dll/soap/ITVQ"},
        ProxyCase{"explicit_wsdl", true, true, "/XmlDbWS.dll/wsdl/ITVQ"}),
    [](const ::testing::TestParamInfo<ProxyCase> &info) { return std::string(info.param.name); });

TEST_F(tvq, the_defaults_without_settings_are_plain_http_paths)
{
    // No settings file has been written yet, so these are the built-in values.
    const TvqSettings none = TvqSettings::read();
    EXPECT_EQ(none.soapAddress(), QStringLiteral("http://localhost/XmlDbWS.dll/soap/ITVQ"));
    EXPECT_EQ(none.wsdlAddress(), QStringLiteral("http://localhost/XmlDbWS.dll/wsdl/ITVQ"));
    EXPECT_EQ(none.tempoLimiteMs, 30000);
    // The same test writes the file and reads again, which shows that read() takes the current
    // contents and not values remembered from the first call.
    writeSettings(QStringLiteral("https://xmldb.frigorifico.com.br:8443"), 1500);
    const TvqSettings set = TvqSettings::read();
    EXPECT_EQ(set.soapAddress(), QStringLiteral("https://xmldb.frigorifico.com.br:8443/XmlDbWS.dll/soap/ITVQ"));
    EXPECT_EQ(set.tempoLimiteMs, 1500);
    // The configured time-out also has to reach the options of the caller object that a new proxy
    // creates.
    EXPECT_EQ(OpenTvqProxy()->rio().options().timeoutMs, 1500);
}

TEST_F(tvq, a_proxy_owns_the_caller_object_it_made_and_leaves_a_given_one_to_its_owner)
{
    TvqStandin standin;
    ASSERT_TRUE(standin.listen());
    writeSettings(standin.endpoint(), 700);

    std::shared_ptr<ITVQ> own = OpenTvqProxy();
    // QPointer becomes null when the object is destroyed, so it shows the moment of deletion
    // without prolonging the object's life.
    const QPointer<HttpRio> made(&own->rio());
    EXPECT_EQ(made->parent(), nullptr);
    // Two owners of the same proxy: dropping the first must leave the caller object alive,
    // dropping the second must delete it.
    std::shared_ptr<ITVQ> copy = own;
    own.reset();
    EXPECT_FALSE(made.isNull());
    copy.reset();
    EXPECT_TRUE(made.isNull());

    // Declared before the proxies that use its child, so it is destroyed after them; it then
    // deletes the HttpRio it is the parent of.
    QObject owner;
    auto *given = new HttpRio(&owner);
    ClientOptions options;
    // Differs from the 700 in the settings file, so the check below can tell the owner's value
    // from the configured one.
    options.timeoutMs = 5000;
    given->setOptions(options);
    given->setService(QStringLiteral("outro"));
    std::shared_ptr<ITVQ> onGiven = OpenTvqProxy(false, {}, given);
    EXPECT_EQ(&onGiven->rio(), given);
    EXPECT_EQ(given->url(), standin.soapUrl());
    EXPECT_EQ(given->service(), QStringLiteral("outro")); // without WSDL the names are left alone
    EXPECT_EQ(given->options().timeoutMs, 5000);          // the owner's settings stay
    EXPECT_TRUE(onGiven->ConsultaNotasDestinadas({}, {}, {}, {}, 50, {}).empty());
    // A proxy that deleted the object it was given would null this pointer on the next line.
    const QPointer<HttpRio> watch(given);
    onGiven.reset();
    ASSERT_FALSE(watch.isNull());
    // Still the owner's, and usable for another proxy; the address set last is where calls go.
    const std::shared_ptr<ITVQ> again = OpenTvqProxy(true, {}, given);
    // Changing to a WSDL clears the SOAP address set by the earlier proxy, and this time the
    // service name "outro" is replaced.
    EXPECT_TRUE(given->url().isEmpty());
    EXPECT_EQ(given->wsdlLocation(), standin.wsdlUrl());
    EXPECT_EQ(given->service(), QStringLiteral("ITVQservice"));
    // Drops the requests recorded so far, so the count below covers just the use through the
    // second proxy.
    standin.clear();
    EXPECT_TRUE(again->ConsultaNotasDestinadas({}, {}, {}, {}, 50, {}).empty());
    EXPECT_EQ(standin.requests().size(), 2); // the description, then the call
}

TEST_F(tvq, a_wsdl_without_the_port_or_out_of_reach_is_a_clear_error)
{
    TvqStandin standin;
    ASSERT_TRUE(standin.listen());
    const struct
    {
        QString location;
        const char *message;
    } rows[] = {
        {standin.endpoint() + QStringLiteral("/XmlDbWS.dll/wsdl/IOutro"), "erro HTTP 404 ao pedido da descrição WSDL"},
        {standin.soapUrl(), "erro HTTP 404"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.location.toStdString());
        // Stands outside the try block: opening with an unusable location does not throw, the
        // error comes with the first call that needs the description.
        const std::shared_ptr<ITVQ> proxy = OpenTvqProxy(true, row.location);
        try {
            proxy->ConsultaNotasDestinadas({}, {}, {}, {}, 50, {});
            FAIL() << "a chamada passou";
        } catch (const SoapError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(row.message))) << e.what();
        }
    }
    // A description of another service: the port is not in it.
    HttpRio rio;
    // The proxy borrows the local HttpRio, which is declared first and so outlives it.
    const std::shared_ptr<ITVQ> proxy = OpenTvqProxy(true, standin.wsdlUrl(), &rio);
    // Must follow the opening, which sets the service name itself. The description is then fetched
    // successfully, but the lookup of the port under this other name finds nothing.
    rio.setService(QStringLiteral("OutroServico"));
    try {
        proxy->ConsultaNotasDestinadas({}, {}, {}, {}, 50, {});
        FAIL() << "a chamada passou";
    } catch (const SoapError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("não dá o endereço da porta ITVQPort do serviço OutroServico")))
            << e.what();
    }
    // Counts SOAP calls, not the GET requests for descriptions: in none of the three cases was the
    // operation itself sent.
    EXPECT_TRUE(standin.calls().isEmpty());
}

} // namespace
