/*
 * Checks the XML side of the SOAP layer by writing contracts, requests, responses and faults and
 * reading XML back. The fixture functions are shared between suites, so changing one of them can
 * affect golden files, round trips and single tests at once. Golden cases compare pretty-printed
 * output with stored files, round trips compare marks and rewritten bytes, and refusal cases feed
 * in bad XML and look for part of the error text. Further tests cover rpc answers, faults,
 * mismatched answers and the text forms of dates and doubles. Interfaces are looked up in a common
 * registry, after the toy module that provides them has been called.
 */
#include "platform/soap/Envelope.h"
#include "platform/soap/InvocationRegistry.h"
#include "platform/soap/Namespaces.h"
#include "platform/soap/SoapErrors.h"
#include "tests/platform/soap/SoapTestTypes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>

using namespace korva::soap;
using namespace korva::soap::testing;

namespace {

const ContractType &type(const char *name)
{
    return *toyModule().contract(QString::fromLatin1(name));
}

// The hand-written XML and the writer calls both take the namespace from here, so they cannot
// drift apart.
QString pedidosNs()
{
    return toyNs(QStringLiteral("Teste.Pedidos"));
}

// The values equal those of a new contract; what differs is the marks, and the round trip has to
// carry that difference through the XML.
ContractPtr zeros()
{
    ContractPtr p = Contract::create(type("Pedido2"));
    p->setInt(QStringLiteral("Codigo"), 0);
    p->setBool(QStringLiteral("Ativo"), false);
    p->setString(QStringLiteral("Observacao"), QString());
    p->setNull(QStringLiteral("Principal"));
    p->setArray(QStringLiteral("Tags"), Array());
    p->setArray(QStringLiteral("Itens"), Array());
    return p;
}

// Fills the contract with edge values: integer limits, text that needs XML escapes, a null list
// slot and a leap day with an offset. The expected values in read_values_keep_their_exact_form are
// tied to the ones here, so both must change together.
ContractPtr complete()
{
    ContractPtr p = Contract::create(type("Pedido2"));
    p->setBool(QStringLiteral("Ativo"), true);
    // The lowest int is written as a subtraction because the literal 2147483648 does not fit an
    // int. The 64-bit minimum further down is built the same way.
    p->setInt(QStringLiteral("Codigo"), -2147483647 - 1);
    p->setEnum(QStringLiteral("Conta"), QStringLiteral("Poupança"));
    p->setDateTime(
        QStringLiteral("Data"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 120), Qt::OffsetFromUTC, -3 * 3600));
    Array &itens = p->list(QStringLiteral("Itens"));
    Contract &item = itens.appendContract();
    item.setString(QStringLiteral("Codigo"), QStringLiteral("Açúcar & <Cia> \"1\""));
    // The two final zeros are not kept: after reading, the amount prints as 1234567890123.45.
    item.setDecimal(QStringLiteral("Quantidade"), *Decimal::fromString(u"1234567890123.4500"));
    itens.append(Value());
    p->setLong(QStringLiteral("Numero"), 5000000000LL);
    // An XML parser turns a raw CR LF into a single LF, so this text survives a round trip only if
    // the writer escapes the carriage return.
    p->setString(QStringLiteral("Observacao"), QStringLiteral("linha 1\r\nlinha 2\tfim"));
    p->child(QStringLiteral("Principal")).setString(QStringLiteral("Codigo"), QStringLiteral("P"));
    p->child(QStringLiteral("Subpedido")).setLong(QStringLiteral("Numero"), -9223372036854775807LL - 1);
    Array &tags = p->list(QStringLiteral("Tags"));
    tags.append(Value::string(QStringLiteral("a")));
    tags.append(Value::string(QStringLiteral("ção")));
    p->setDouble(QStringLiteral("Taxa"), 0.1);
    p->setDecimal(QStringLiteral("Valor"), Decimal::fromUnits(-123456, 2));
    return p;
}

// Holds a function instead of the finished bytes, so the message is built inside the running test
// and not while the suite is being registered.
struct GoldenCase
{
    const char *file;
    std::function<QByteArray()> write;
};

// gtest finds this overload by argument-dependent lookup and uses it to show the parameter.
// Without it the struct would be printed as raw bytes.
void PrintTo(const GoldenCase &c, std::ostream *out)
{
    *out << c.file;
}

class soap_envelope_golden : public ::testing::TestWithParam<GoldenCase>
{};

TEST_P(soap_envelope_golden, writes_the_expected_message)
{
    // Numbers and dates never follow the process locale.
    const QLocale before;
    // Brazilian Portuguese writes a decimal comma, so formatting that followed the default locale
    // would change the output and fail the comparison.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QByteArray actual = GetParam().write();
    // Put back before the comparison, so later tests in the process run with the earlier default
    // whatever its outcome.
    QLocale::setDefault(before);
    EXPECT_EQ(pretty(actual).toStdString(), golden(QString::fromLatin1(GetParam().file), pretty(actual)).toStdString());
}

std::shared_ptr<const InterfaceInfo> toyInterface()
{
    // Called for its effect alone: the interface has to be registered before the registry can find
    // it.
    toyModule();
    return InvocationRegistry::instance().find(QStringLiteral("SoapTeste"), QStringLiteral("IPedidos"));
}

std::shared_ptr<const InterfaceInfo> toyRpcInterface()
{
    // The rpc interface belongs to a module of its own, which needs the same call before the
    // lookup.
    toyRpcModule();
    return InvocationRegistry::instance().find(QStringLiteral("SoapTesteRpc"), QStringLiteral("ICep"));
}

// The values follow the operation's parameter order, with the second one left null. The tests of
// refused arguments start from this valid list and spoil one entry at a time.
std::vector<Value> enviarPedidoArgs()
{
    std::vector<Value> args;
    args.push_back(Value::contract(complete()));
    args.push_back(Value());
    args.push_back(Value::int32(3));
    Array chaves;
    chaves.append(Value::string(QStringLiteral("3524")));
    args.push_back(Value::array(std::move(chaves)));
    // The explicit length of 6 keeps the zero byte and the 0xFF after it; without a length the
    // array would end after "%PDF".
    args.push_back(Value::bytes(QByteArray("%PDF\x00\xff", 6)));
    return args;
}

// Builds a result wrapper around a page wrapper around a list, whose first item has one member set
// and whose second is the full contract. child() and list() return references into the result, so
// the later calls fill it in place. Mensagem stays unset, and the reading test relies on that.
ContractPtr page()
{
    ContractPtr result = Contract::create(type("RetornoOfPaginacaoOfPedido2"));
    result->setBool(QStringLiteral("Status"), true);
    Contract &pagina = result->child(QStringLiteral("Objeto"));
    pagina.setInt(QStringLiteral("NumeroTotalDeRegistro"), 2);
    Array &itens = pagina.list(QStringLiteral("Itens"));
    itens.appendContract().setInt(QStringLiteral("Codigo"), 1);
    itens.append(Value::contract(complete()));
    return result;
}

INSTANTIATE_TEST_SUITE_P(cases, soap_envelope_golden,
    ::testing::Values(
        GoldenCase{"contract_new.xml",
            [] { return writeContract(*Contract::create(type("Pedido2")), QStringLiteral("Pedido"), pedidosNs()); }},
        GoldenCase{"contract_zeros.xml", [] { return writeContract(*zeros(), QStringLiteral("Pedido"), pedidosNs()); }},
        GoldenCase{
            "contract_complete.xml", [] { return writeContract(*complete(), QStringLiteral("Pedido"), pedidosNs()); }},
        GoldenCase{"request_document.xml",
            [] {
                const auto iface = toyInterface();
                return Envelope::buildRequest(
                    *iface, *iface->operation(QStringLiteral("EnviarPedido")), enviarPedidoArgs());
            }},
        GoldenCase{"request_rpc.xml",
            [] {
                const auto iface = toyRpcInterface();
                std::vector<Value> args;
                args.push_back(Value::string(QStringLiteral("hash")));
                args.push_back(Value::string(QStringLiteral("01001-000")));
                args.push_back(Value::int32(10));
                return Envelope::buildRequest(*iface, *iface->operation(QStringLiteral("Consulta")), args);
            }},
        GoldenCase{"response_page.xml",
            [] {
                const auto iface = toyInterface();
                return Envelope::buildResponse(
                    *iface, *iface->operation(QStringLiteral("BuscarPedidos")), Value::contract(page()));
            }},
        GoldenCase{"fault.xml",
            [] { return Envelope::buildFault(QStringLiteral("soap:Server"), QStringLiteral("Falhou & parou")); }}),
    [](const ::testing::TestParamInfo<GoldenCase> &info) {
        // gtest accepts letters, digits and underscores in these names, so the extension is cut:
        // "contract_new.xml" becomes "contract_new". The child process test below filters by that
        // name, so a renamed file or another scheme here has to be followed there.
        return QString::fromLatin1(info.param.file).section(u'.', 0, 0).toStdString();
    });

// A test run never rewrites the golden files: a run of this executable that finds the old update variable
// set fails before any test runs, and the files stay as they are.
TEST(soap_golden, a_run_with_the_update_variable_set_fails_and_rewrites_nothing)
{
    // The macro has to expand to a string literal, since it is joined to the file name at compile
    // time.
    const QString file = QStringLiteral(KORVA_SOAP_GOLDEN_DIR "/contract_new.xml");
    const QDateTime before = QFileInfo(file).lastModified();
    // The refusal ends the whole test program, so it is observed from outside, in a second process
    // running the same executable.
    QProcess child;
    // Starting from the parent's full environment leaves the child the variables it may need in
    // order to start, such as library search paths.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(GoldenUpdateVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // With both output streams merged, the search below works whichever one carries the message.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter selects a single golden case. It also keeps the child from running this very test
    // and starting a child of its own.
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=cases/soap_envelope_golden.writes_the_expected_message/contract_new")});
    // The wait also returns false when the program could not start. The exit code would mean
    // nothing then, so the test stops here.
    ASSERT_TRUE(child.waitForFinished(60000));
    const std::string output = child.readAll().toStdString();
    // A crash can give a non-zero code as well; this check tells it apart from an orderly exit.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_NE(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("KORVA_SOAP_UPDATE_GOLDEN está definida"), std::string::npos) << output;
    EXPECT_EQ(QFileInfo(file).lastModified(), before);
}

// ---------------------------------------------------------------------------------------------------------
// Reading back what was written

struct RoundTrip
{
    const char *name;
    std::function<ContractPtr()> make;
};

void PrintTo(const RoundTrip &c, std::ostream *out)
{
    *out << c.name;
}

class soap_envelope_roundtrip : public ::testing::TestWithParam<RoundTrip>
{};

TEST_P(soap_envelope_roundtrip, reads_back_the_same_values_and_marks)
{
    const ContractPtr original = GetParam().make();
    const QByteArray written = writeContract(*original, QStringLiteral("Pedido"), pedidosNs());
    // An optional member that was never set must not be reported as missing, which the "new" case
    // shows.
    ReadReport report;
    const ContractPtr read = readContract(written, type("Pedido2"), {}, &report);
    ASSERT_TRUE(read);
    EXPECT_TRUE(report.missing.isEmpty()) << report.missing.join(u',').toStdString();
    EXPECT_TRUE(report.unknown.isEmpty()) << report.unknown.join(u',').toStdString();
    // One index serves both contracts because both have the type Pedido2.
    for (int i = 0; i < int(original->type().members.size()); ++i) {
        SCOPED_TRACE(original->type().members[size_t(i)].name.toStdString());
        EXPECT_EQ(read->isSpecified(i), original->isSpecified(i));
    }
    // Writing the contract again must give identical bytes. That compares the written values
    // without a separate check for each member type: a value altered in reading would change the
    // second text.
    EXPECT_EQ(writeContract(*read, QStringLiteral("Pedido"), pedidosNs()), written);
}

INSTANTIATE_TEST_SUITE_P(contracts, soap_envelope_roundtrip,
    ::testing::Values(RoundTrip{"new", [] { return Contract::create(type("Pedido2")); }}, RoundTrip{"zeros", zeros},
        RoundTrip{"complete", complete}),
    [](const ::testing::TestParamInfo<RoundTrip> &info) { return std::string(info.param.name); });

TEST(soap_envelope, read_values_keep_their_exact_form)
{
    const ContractPtr read
        = readContract(writeContract(*complete(), QStringLiteral("Pedido"), pedidosNs()), type("Pedido2"));
    // 5000000000 lies beyond the 32-bit range, so a reader that went through an int on the way
    // would fail here.
    EXPECT_EQ(read->longValue(QStringLiteral("Numero")), 5000000000LL);
    EXPECT_EQ(read->contract(QStringLiteral("Subpedido"))->longValue(QStringLiteral("Numero")),
        std::numeric_limits<qint64>::min());
    EXPECT_EQ(read->intValue(QStringLiteral("Codigo")), std::numeric_limits<qint32>::min());
    EXPECT_EQ(read->enumName(QStringLiteral("Conta")), QStringLiteral("Poupança"));
    EXPECT_EQ(read->decimal(QStringLiteral("Valor"))->toString(), QStringLiteral("-1234.56"));
    EXPECT_DOUBLE_EQ(read->doubleValue(QStringLiteral("Taxa")), 0.1);
    EXPECT_EQ(read->string(QStringLiteral("Observacao")), QStringLiteral("linha 1\r\nlinha 2\tfim"));
    // The offset itself has to survive, not just the instant. 23:59:58.120 on 29 February at
    // -03:00 is 02:59:58.120 UTC on 1 March, so a lost offset would move the value by three hours.
    const QDateTime data = *read->dateTime(QStringLiteral("Data"));
    EXPECT_EQ(data.offsetFromUtc(), -3 * 3600);
    EXPECT_EQ(data.toUTC(), QDateTime(QDate(2024, 3, 1), QTime(2, 59, 58, 120), Qt::UTC));
    const Array &itens = read->array(QStringLiteral("Itens"));
    // Stops on a wrong size, because at() throws for an index past the end.
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(itens.at(0).toContract()->string(QStringLiteral("Codigo")), QStringLiteral("Açúcar & <Cia> \"1\""));
    EXPECT_EQ(itens.at(0).toContract()->decimal(QStringLiteral("Quantidade"))->toString(),
        QStringLiteral("1234567890123.45"));
    EXPECT_TRUE(itens.at(1).isNull());
    EXPECT_EQ(read->array(QStringLiteral("Tags")).at(1).toString(), QStringLiteral("ção"));
}

TEST(soap_envelope, reading_reports_unknown_and_missing_elements_and_leaves_nil_values_unset)
{
    const QString ns = pedidosNs();
    // The unknown Novo stands between two known elements, so the reader has to pass over it and
    // still reach Referencia. Tipo is present but nil: it reads as 0 and does not count as
    // missing, while the absent Quando does.
    const QByteArray xml = "<p:Reserva xmlns:p=\"" + ns.toUtf8()
        + "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">"
          "<p:Tipo i:nil=\"true\"/><p:Novo>x</p:Novo><p:Referencia>R</p:Referencia></p:Reserva>";
    ReadReport report;
    const ContractPtr r = readContract(xml, type("Reserva2"), {}, &report);
    EXPECT_EQ(r->string(QStringLiteral("Referencia")), QStringLiteral("R"));
    EXPECT_EQ(r->intValue(QStringLiteral("Tipo")), 0);
    EXPECT_EQ(report.unknown, QStringList{QStringLiteral("Novo")});
    EXPECT_EQ(report.missing, QStringList{QStringLiteral("Quando")});

    // What nil leaves behind depends on the member's type: the int Codigo stays unmarked, while
    // the contract Principal is marked and holds null. "true" and "1" are both valid spellings of
    // an XML Schema boolean.
    const QByteArray nilCode = "<p:Pedido xmlns:p=\"" + ns.toUtf8()
        + "\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><p:Codigo i:nil=\"true\"/><p:Principal "
          "i:nil=\"1\"/></p:Pedido>";
    const ContractPtr p = readContract(nilCode, type("Pedido2"));
    EXPECT_FALSE(p->isSpecified(QStringLiteral("Codigo")));
    EXPECT_TRUE(p->isSpecified(QStringLiteral("Principal")));
    EXPECT_EQ(p->contract(QStringLiteral("Principal")), nullptr);
}

TEST(soap_envelope, writing_refuses_what_cannot_travel)
{
    // A required date-time left null would go out as nil on a non-nillable element.
    const ContractPtr reserva = Contract::create(type("Reserva2"));
    // Caught by hand because EXPECT_THROW would not show whether the message names the offending
    // element.
    try {
        writeContract(*reserva, QStringLiteral("Reserva"), pedidosNs());
        FAIL() << "escreveu um elemento obrigatório nulo";
    } catch (const SoapError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Quando"))) << e.what();
    }
    // The date was the one obstacle: the required Tipo, still at zero, does not stop the same
    // contract from being written.
    reserva->setDateTime(QStringLiteral("Quando"), QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC));
    EXPECT_NO_THROW(writeContract(*reserva, QStringLiteral("Reserva"), pedidosNs()));

    const ContractPtr p = Contract::create(type("Pedido2"));
    // U+0007 cannot appear in XML 1.0, not even as a character reference. The setter accepts it,
    // so the refusal has to come from the writer.
    p->setString(QStringLiteral("Observacao"), QStringLiteral("sino \x07"));
    EXPECT_THROW(writeContract(*p, QStringLiteral("Pedido"), pedidosNs()), SoapError);

    const auto iface = toyInterface();
    const OperationInfo &enviar = *iface->operation(QStringLiteral("EnviarPedido"));
    // Each block starts again from valid arguments and spoils one thing, so a throw points to that
    // change: four arguments instead of five, a string for the int, a contract of another type,
    // then a list of ints where strings belong.
    std::vector<Value> args = enviarPedidoArgs();
    args.pop_back();
    EXPECT_THROW(Envelope::buildRequest(*iface, enviar, args), SoapError);
    args = enviarPedidoArgs();
    args[2] = Value::string(QStringLiteral("3"));
    EXPECT_THROW(Envelope::buildRequest(*iface, enviar, args), SoapError);
    args = enviarPedidoArgs();
    args[0] = Value::contract(Contract::create(type("Item2")));
    EXPECT_THROW(Envelope::buildRequest(*iface, enviar, args), SoapError);
    args = enviarPedidoArgs();
    Array numbers;
    numbers.append(Value::int32(1));
    args[3] = Value::array(std::move(numbers));
    EXPECT_THROW(Envelope::buildRequest(*iface, enviar, args), SoapError);
    // The byte stream is registered required: it cannot be left out.
    args = enviarPedidoArgs();
    args[4] = Value();
    EXPECT_THROW(Envelope::buildRequest(*iface, enviar, args), SoapError);
}

// A row leaves out the limits to run with the defaults. The message is a fragment, so the rest of
// the wording can change without touching the table.
struct BadInput
{
    const char *name;
    QByteArray xml;
    const char *message; // part of the error's text
    ReadLimits limits = {};
};

// The root adds one level of its own: nested(2) gives a Pedido holding a Subpedido that holds
// another, so nested(70) is 71 elements deep.
QByteArray nested(int depth)
{
    QByteArray xml;
    for (int i = 0; i < depth; ++i)
        xml += "<p:Subpedido>";
    for (int i = 0; i < depth; ++i)
        xml += "</p:Subpedido>";
    return "<p:Pedido xmlns:p=\"" + pedidosNs().toUtf8() + "\">" + xml + "</p:Pedido>";
}

// Binds the prefix p on the root, so the inner text can use it without a declaration. The content
// is inserted unescaped, which lets a row pass in markup.
QByteArray pedidoWith(const QByteArray &inner)
{
    return "<p:Pedido xmlns:p=\"" + pedidosNs().toUtf8() + "\">" + inner + "</p:Pedido>";
}

void PrintTo(const BadInput &c, std::ostream *out)
{
    *out << c.name;
}

class soap_envelope_refusal : public ::testing::TestWithParam<BadInput>
{};

TEST_P(soap_envelope_refusal, refuses_with_a_clear_message)
{
    // Catching the error by hand lets the test check the reason as well: a row refused on other
    // grounds than the expected one fails.
    try {
        readContract(GetParam().xml, type("Pedido2"), GetParam().limits);
        FAIL() << "aceitou";
    } catch (const SoapError &e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().message))) << e.what();
    }
}

// 2147483648 is one above the int maximum, "29/02/2024" is a real day in the wrong notation and
// "Poupanca" lacks its cedilla. The dtd row's entity would expand to just 50 characters, 5 times
// 10, so the declaration itself is the ground for refusal. The size row lowers the limit to 100
// bytes, which its 200 characters of text exceed; the depth row runs with the default limits.
INSTANTIATE_TEST_SUITE_P(inputs, soap_envelope_refusal,
    ::testing::Values(
        BadInput{"dtd",
            "<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
                + pedidoWith("<p:Observacao>&b;</p:Observacao>"),
            "DTD"},
        BadInput{"size", pedidoWith("<p:Observacao>" + QByteArray(200, 'x') + "</p:Observacao>"), "limite de 100 bytes",
            ReadLimits{100, 64}},
        BadInput{"depth", nested(70), "níveis"},
        BadInput{"not_xml", "<p:Pedido xmlns:p=\"x\"><p:Codigo>1</p:Pedido>", "não é um XML válido"},
        BadInput{"int", pedidoWith("<p:Codigo>abc</p:Codigo>"), "não é um int válido"},
        BadInput{"int_range", pedidoWith("<p:Codigo>2147483648</p:Codigo>"), "não é um int válido"},
        BadInput{"decimal_comma", pedidoWith("<p:Valor>1,5</p:Valor>"), "não é um decimal válido"},
        BadInput{"boolean", pedidoWith("<p:Ativo>sim</p:Ativo>"), "não é um boolean válido"},
        BadInput{"date", pedidoWith("<p:Data>29/02/2024</p:Data>"), "não é um dateTime válido"},
        BadInput{"enum", pedidoWith("<p:Conta>Poupanca</p:Conta>"), "não pertence à enumeração Conta"},
        BadInput{"mixed", pedidoWith("<p:Observacao>a<b/>c</p:Observacao>"), "apenas um texto"}),
    [](const ::testing::TestParamInfo<BadInput> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// Envelopes

TEST(soap_envelope, a_request_reads_back_as_the_service_sees_it)
{
    const auto iface = toyInterface();
    const QByteArray request
        = Envelope::buildRequest(*iface, *iface->operation(QStringLiteral("EnviarPedido")), enviarPedidoArgs());
    const DecodedRequest decoded = Envelope::readRequest(*iface, request);
    ASSERT_EQ(decoded.operation, iface->operation(QStringLiteral("EnviarPedido")));
    // Stops on a wrong count, since the checks below index into the list.
    ASSERT_EQ(decoded.args.size(), 5u);
    // Contracts are compared through their written form, which takes in the nested contracts and
    // lists as well.
    EXPECT_EQ(writeContract(*decoded.args[0].toContract(), QStringLiteral("Pedido"), pedidosNs()),
        writeContract(*complete(), QStringLiteral("Pedido"), pedidosNs()));
    // The argument sent as null arrives as an empty string.
    EXPECT_EQ(decoded.args[1].toString(), QString());
    EXPECT_EQ(decoded.args[2].toInt(), 3);
    EXPECT_EQ(decoded.args[3].toArray().at(0).toString(), QStringLiteral("3524"));
    EXPECT_EQ(decoded.args[4].toBytes(), QByteArray("%PDF\x00\xff", 6));
}

TEST(soap_envelope, a_paged_result_reads_into_its_wrappers)
{
    const auto iface = toyInterface();
    const OperationInfo &buscar = *iface->operation(QStringLiteral("BuscarPedidos"));
    const CallResult r
        = Envelope::readResponse(*iface, buscar, Envelope::buildResponse(*iface, buscar, Value::contract(page())));
    // The pointers taken from here on lead into r, so r has to outlive them.
    const Contract *result = r.result.toContract();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->boolValue(QStringLiteral("Status")));
    // page() never sets Mensagem, and reading must not mark it.
    EXPECT_FALSE(result->isSpecified(QStringLiteral("Mensagem")));
    const Contract *pagina = result->contract(QStringLiteral("Objeto"));
    ASSERT_NE(pagina, nullptr);
    EXPECT_EQ(pagina->intValue(QStringLiteral("NumeroTotalDeRegistro")), 2);
    const Array &itens = pagina->array(QStringLiteral("Itens"));
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(itens.at(0).toContract()->intValue(QStringLiteral("Codigo")), 1);
    EXPECT_EQ(itens.at(1).toContract()->enumName(QStringLiteral("Conta")), QStringLiteral("Poupança"));
}

TEST(soap_envelope, rpc_results_and_out_parameters)
{
    const auto iface = toyRpcInterface();
    // The first item types its fields with xsi:type and the second leaves that out. The check
    // below looks at the second, so the reader has to find the fields without that hint.
    const QByteArray answer
        = "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
          "xmlns:enc=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:t=\"urn:TesteTipos\"><soap:Body>"
          "<n:ConsultaResponse xmlns:n=\"urn:Teste-ICep\"><return xsi:type=\"enc:Array\" enc:arrayType=\"t:Cep[2]\">"
          "<item xsi:type=\"t:Cep\"><cod xsi:type=\"xsd:string\">3550308</cod><uf "
          "xsi:type=\"xsd:string\">SP</uf></item>"
          "<item "
          "xsi:type=\"t:Cep\"><cod>3304557</cod><uf>RJ</uf></item></return></n:ConsultaResponse></soap:Body></"
          "soap:Envelope>";
    const CallResult r = Envelope::readResponse(*iface, *iface->operation(QStringLiteral("Consulta")), answer);
    const Array &ceps = r.result.toArray();
    ASSERT_EQ(ceps.size(), 2);
    EXPECT_EQ(ceps.at(1).toContract()->string(QStringLiteral("uf")), QStringLiteral("RJ"));

    // The out parameter stands before the return element, so the result has to be found by name:
    // taking the first child would give 7 instead of 12.
    const QByteArray contar
        = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><n:ContarResponse "
          "xmlns:n=\"urn:Teste-ICep\"><total>7</total><return>12</return></n:ContarResponse></soap:Body></"
          "soap:Envelope>";
    const CallResult c = Envelope::readResponse(*iface, *iface->operation(QStringLiteral("Contar")), contar);
    EXPECT_EQ(c.result.toInt(), 12);
    ASSERT_EQ(c.outParams.size(), 1u);
    EXPECT_EQ(c.outParams[0].first, QStringLiteral("total"));
    EXPECT_EQ(c.outParams[0].second.toInt(), 7);
}

TEST(soap_envelope, faults_come_as_exceptions_with_the_service_text)
{
    const auto iface = toyInterface();
    const OperationInfo &contar = *iface->operation(QStringLiteral("ContarPedidos"));
    struct Row
    {
        const char *name;
        QByteArray body;
        const char *code;
        const char *text;
    };
    // The two SOAP versions carry the same facts in different elements: 1.1 uses faultcode and
    // faultstring, 1.2 nests Code/Value and Reason/Text. The code is expected with its prefix as
    // it stands in the message, such as "e:Receiver".
    const Row rows[] = {
        {"soap11", Envelope::buildFault(QStringLiteral("soap:Client"), QStringLiteral("Protocolo inválido")),
            "soap:Client", "Protocolo inválido"},
        {"soap12",
            "<e:Envelope "
            "xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><e:Fault><e:Code><e:Value>e:Receiver"
            "</e:Value></e:Code><e:Reason><e:Text xml:lang=\"pt\">Indisponível</e:Text></e:Reason><e:Detail><x>1</x>"
            "</e:Detail></e:Fault></e:Body></e:Envelope>",
            "e:Receiver", "Indisponível"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        try {
            // The HTTP status is not part of the body, so it is handed in here and has to come
            // back through the exception.
            Envelope::readResponse(*iface, contar, row.body, {}, 500);
            // ADD_FAILURE lets the loop go on to the next row, where FAIL would leave the test. An
            // exception that is not a SoapFault escapes the handler and fails the test.
            ADD_FAILURE() << "sem falha";
        } catch (const SoapFault &f) {
            EXPECT_EQ(f.faultCode(), QString::fromUtf8(row.code));
            EXPECT_EQ(f.faultString(), QString::fromUtf8(row.text));
            EXPECT_EQ(f.httpStatus(), 500);
            EXPECT_TRUE(f.message().contains(QString::fromUtf8(row.text)));
        }
    }
}

TEST(soap_envelope, answers_that_are_not_the_operation_are_refused)
{
    const auto iface = toyInterface();
    const OperationInfo &contar = *iface->operation(QStringLiteral("ContarPedidos"));
    const OperationInfo &buscar = *iface->operation(QStringLiteral("BuscarPedidos"));
    EXPECT_THROW(Envelope::readResponse(*iface, contar, "<a/>"), SoapError);
    // A complete envelope is not enough: the answer inside belongs to BuscarPedidos, so reading it
    // as ContarPedidos has to throw.
    EXPECT_THROW(Envelope::readResponse(*iface, contar, Envelope::buildResponse(*iface, buscar, Value())), SoapError);
    // The right operation without its result element: reported, not refused.
    const QByteArray empty = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                             "<ContarPedidosResponse xmlns=\"http://tempuri.org/\"/></s:Body></s:Envelope>";
    const CallResult r = Envelope::readResponse(*iface, contar, empty);
    EXPECT_TRUE(r.result.isNull());
    EXPECT_EQ(r.report.missing, QStringList{QStringLiteral("ContarPedidosResult")});
}

TEST(soap_envelope, lexical_forms_of_dates_and_doubles)
{
    struct DateRow
    {
        const char *text;
        bool valid;
        qint64 utcMs;
    };
    const qint64 base = QDateTime(QDate(2024, 1, 31), QTime(10, 20, 30), Qt::UTC).toMSecsSinceEpoch();
    // 07:20:30 at -03:00 is the same instant as 10:20:30Z. Digits beyond milliseconds are cut, so
    // .123456 adds 123, and 24:00:00 means midnight of the following day. Refused are a day that
    // does not exist, a space instead of the T, and +15:00, which exceeds the 14 hours XML Schema
    // allows.
    const DateRow dates[] = {
        {"2024-01-31T10:20:30Z", true, base},
        {"2024-01-31T07:20:30-03:00", true, base},
        {"2024-01-31T10:20:30.5Z", true, base + 500},
        {"2024-01-31T10:20:30.123456+00:00", true, base + 123},
        {"2024-01-30T24:00:00Z", true, QDateTime(QDate(2024, 1, 31), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch()},
        {"2024-02-30T10:00:00Z", false, 0},
        {"2024-01-31 10:20:30", false, 0},
        {"2024-01-31T10:20:30+15:00", false, 0},
    };
    for (const DateRow &row : dates) {
        SCOPED_TRACE(row.text);
        const std::optional<QDateTime> d = parseDateTime(QString::fromLatin1(row.text));
        // The refused rows have no value to compare, so this is their whole check.
        ASSERT_EQ(d.has_value(), row.valid);
        if (d) {
            EXPECT_EQ(d->toMSecsSinceEpoch(), row.utcMs);
        }
    }
    // With zero milliseconds the fraction is left out, and UTC is written as Z instead of +00:00.
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2024, 1, 31), QTime(10, 20, 30), Qt::UTC)),
        QStringLiteral("2024-01-31T10:20:30Z"));
    // 7 milliseconds must be padded to .007, since .7 would mean 700. The offset is 5 * 3600 +
    // 1800 = 19800 seconds, written as +05:30.
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2024, 1, 31), QTime(10, 20, 30, 7), Qt::OffsetFromUTC, 5 * 3600 + 1800)),
        QStringLiteral("2024-01-31T10:20:30.007+05:30"));
    // Under this default a locale-aware conversion would write 1234,5, so the checks below prove
    // that the formatter ignores it.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(formatDouble(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(formatDouble(-0.25), QStringLiteral("-0.25"));
    EXPECT_EQ(formatDouble(1e21), QStringLiteral("1e+21"));
    // XML Schema spells infinity INF, unlike the "inf" that C++ streams print.
    EXPECT_EQ(formatDouble(std::numeric_limits<double>::infinity()), QStringLiteral("INF"));
    QLocale::setDefault(QLocale::c());
}

} // namespace
