/*
 * Supplies the SOAP suites with two small declaration modules and with the means to compare XML
 * against golden files. Each module is kept as text, then parsed and registered the first time a
 * test asks for it. For a comparison, a test passes its XML through pretty and hands the result to
 * golden, which gives back what the file on disk holds. Files are rewritten only when the
 * command-line flag is present and the environment variable is not set; that variable also makes
 * the run fail through a global test environment.
 */
#include "tests/platform/soap/SoapTestTypes.h"

#include "platform/soap/Namespaces.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <iostream>
#include <memory>

namespace korva::soap::testing {

namespace {

// A test run never rewrites the golden files. The variable that once made every golden comparison
// rewrite its file fails the whole run instead. (A non-fatal failure: a fatal one would skip the tests, and
// ctest counts a skipped test as passed.)
class RefuseGoldenUpdateVariable : public ::testing::Environment
{
public:
    // Google Test runs this once per run of the tests, before the first of them, so the failure
    // appears even if no test calls golden.
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet(GoldenUpdateVariable)) {
            ADD_FAILURE() << GoldenUpdateVariable << " está definida: uma execução dos testes nunca regrava os "
                          << "arquivos de " << KORVA_SOAP_GOLDEN_DIR << ". Para regravá-los de propósito, construa "
                          << "o alvo soap_update_golden (ou rode soap_tests " << GoldenUpdateFlag.toStdString()
                          << ") e revise a diferença; retire a variável do ambiente.";
        }
    }
};

// Registration happens during static initialisation, ahead of the test run. Google Test takes
// ownership of the object, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment *const refusal
    = ::testing::AddGlobalTestEnvironment(new RefuseGoldenUpdateVariable);

// Types are named before the lines that declare them, as in the first operation's result, and
// Pedido2 contains itself through Subpedido. The text has non-ASCII letters in Poupança, so it has
// to be read as UTF-8.
const char *const ToyDocument = R"(module SoapTeste
interface IPedidos {0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0} @service document
action @service IPedidos/%operationName%
opinfo RUD.WebService
op EnviarPedido RetornoOfboolean2
  pedido Pedido2 in reg 4 Teste.Pedidos
  observacao string in reg 4 -
  prioridade int in
  chaves ArrayOfstring in reg 4 @arrays string
  anexo StreamBody in reg 0 @message
op BuscarPedidos RetornoOfPaginacaoOfPedido2
  inicio int in
  limite int in
op ContarPedidos RetornoOfint2
enum Conta Teste.Enumeradores Conta Nenhum,Corrente,Poupança,Salario
array ArrayOfstring @arrays ArrayOfstring string
array ArrayOfItem Teste.Itens ArrayOfItem Item2
array ArrayOfPedido Teste.Pedidos ArrayOfPedido Pedido2
bytes StreamBody @message
contract Item2 Teste.Itens Item
  Codigo string 5
  Quantidade decimal 1
element Item Item2
contract Pedido2 Teste.Pedidos Pedido
  Ativo boolean 1
  Codigo int 1
  Conta Conta 1
  Data dateTime 5
  Itens ArrayOfItem 5 Item
  Numero long 1
  Observacao string 5
  Principal Item2 5
  Subpedido Pedido2 5
  Tags ArrayOfstring 5 string
  Taxa double 1
  Valor decimal 1
element Pedido Pedido2
contract Reserva2 Teste.Pedidos Reserva
  Referencia string 4
  Quando dateTime 0
  Tipo int 0
element Reserva Reserva2
contract RetornoOfboolean2 RUD.WebService RetornoOfboolean
  CodigoMensagem int 1
  DataRetorno string 5
  Mensagem string 5
  Objeto boolean 1
  Status boolean 1
element RetornoOfboolean RetornoOfboolean2
contract RetornoOfint2 RUD.WebService RetornoOfint
  CodigoMensagem int 1
  DataRetorno string 5
  Mensagem string 5
  Objeto int 1
  Status boolean 1
element RetornoOfint RetornoOfint2
contract PaginacaoOfPedido2 RUD.WebService PaginacaoOfPedido
  Itens ArrayOfPedido 5 Pedido
  NumeroTotalDeRegistro int 1
element PaginacaoOfPedido PaginacaoOfPedido2
contract RetornoOfPaginacaoOfPedido2 RUD.WebService RetornoOfPaginacaoOfPedido
  CodigoMensagem int 1
  DataRetorno string 5
  Mensagem string 5
  Objeto PaginacaoOfPedido2 5
  Status boolean 1
element RetornoOfPaginacaoOfPedido RetornoOfPaginacaoOfPedido2
)";

// Contar has both a return value and an out parameter, so its answer carries two values; Consulta
// returns a bare array with no wrapper contract around it.
const char *const ToyRpc = R"(module SoapTesteRpc
interface ICep {1A2B3C4D-5E6F-7081-92A3-B4C5D6E7F809} urn:Teste-ICep rpc
action - urn:Teste-ICep#%operationName%
op Consulta CepArray
  chave string in
  cep string in
  limite int in
op Contar int
  uf string in
  total int out
contract Cep urn:TesteTipos Cep
  cod string 0
  uf string 0
array CepArray urn:TesteTipos CepArray Cep
)";

// The parsed module is released from its smart pointer and never deleted, so references to it stay
// valid until the process ends. Each call parses and registers another copy, which is why the
// callers below keep the result in a static.
const soap_interfaces::ModuleDeclaration &load(const char *text)
{
    auto *m = soap_interfaces::parseDeclaration(QString::fromUtf8(text), {}).release();
    soap_interfaces::registerDeclaration(*m);
    return *m;
}

} // namespace

const soap_interfaces::ModuleDeclaration &toyModule()
{
    // The static is initialised once, so later calls return the same object without registering it
    // again.
    static const soap_interfaces::ModuleDeclaration &m = load(ToyDocument);
    return m;
}

const soap_interfaces::ModuleDeclaration &toyRpcModule()
{
    static const soap_interfaces::ModuleDeclaration &m = load(ToyRpc);
    return m;
}

QString toyNs(const QString &path)
{
    return ns::dataContract(path);
}

bool goldenUpdateRequested()
{
    // The arguments come from QCoreApplication, so an application object built from the command
    // line must exist by now.
    return QCoreApplication::arguments().contains(GoldenUpdateFlag);
}

QByteArray golden(const QString &name, const QByteArray &actual)
{
    const QString path = QStringLiteral(KORVA_SOAP_GOLDEN_DIR "/") + name;
    // The variable wins over the flag: with both present the test fails and the file stays as it
    // is.
    const bool refused = qEnvironmentVariableIsSet(GoldenUpdateVariable);
    if (refused)
        ADD_FAILURE() << GoldenUpdateVariable << " está definida: " << path.toStdString() << " não é regravado.";
    if (goldenUpdateRequested() && !refused) {
        QFile current(path);
        // A file that cannot be opened counts as different, which is how a new golden file gets
        // created. One with equal content is left untouched.
        if (!current.open(QIODevice::ReadOnly) || current.readAll() != actual) {
            current.close();
            QFile out(path);
            // Writing is buffered, so flush is part of the condition; without it a full disk could
            // go unnoticed here. A short write counts as a failure too.
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(actual) != actual.size()
                || !out.flush()) {
                ADD_FAILURE() << "não foi possível regravar " << path.toStdString() << ": "
                              << out.errorString().toStdString();
            } else {
                std::cerr << "regravado: " << path.toStdString() << std::endl;
            }
        }
    }
    // The file is read back even after a rewrite, so the caller compares against what was really
    // stored.
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return QByteArray("(sem arquivo ") + path.toUtf8() + ')';
    return in.readAll();
}

// Works in two passes: it cuts the XML into tags and texts, then writes them out by nesting depth.
// It is a plain scan for angle brackets, not a parser, so it expects complete tags with no closing
// bracket inside an attribute value.
QByteArray pretty(const QByteArray &xml)
{
    // Tokens: tags and the texts between them.
    QList<QByteArray> tokens;
    qsizetype i = 0;
    while (i < xml.size()) {
        if (xml[i] == '<') {
            const qsizetype end = xml.indexOf('>', i);
            tokens.append(xml.mid(i, end - i + 1));
            i = end + 1;
        } else {
            const qsizetype end = xml.indexOf('<', i);
            // Text after the last tag has no bracket to stop at; a length of -1 takes all that
            // remains.
            tokens.append(xml.mid(i, end < 0 ? -1 : end - i));
            i = end < 0 ? xml.size() : end;
        }
    }
    QByteArray out;
    int depth = 0;
    const auto line = [&](const QByteArray &text) { out += QByteArray(depth * 2, ' ') + text + '\n'; };
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        const QByteArray &tok = tokens[t];
        if (!tok.startsWith('<')) {
            line(tok);
            continue;
        }
        if (tok.startsWith("<?") || tok.endsWith("/>")) {
            line(tok);
        } else if (tok.startsWith("</")) {
            // Depth drops before the line is written, so a closing tag lines up with its opening
            // one.
            --depth;
            // An opening tag, one text and a closing tag go on a single line and leave the depth
            // alone. An element opened and closed with nothing between does not match, as the next
            // token is a tag, and takes two lines.
            line(tok);
        } else if (t + 2 < tokens.size() && !tokens[t + 1].startsWith('<') && tokens[t + 2].startsWith("</")) {
            line(tok + tokens[t + 1] + tokens[t + 2]);
            // Together with the loop's own step this passes over the text and the closing tag just
            // written.
            t += 2;
        } else {
            line(tok);
            ++depth;
        }
    }
    return out;
}

} // namespace korva::soap::testing
