#include "edoc_manager/core/ClienteManager.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "standins/kit/HttpStandin.h"
#include "tests/support/Pkcs12.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace korva;
using korva::edoc_manager::ClienteManager;
using korva::edoc_manager::ParametrosClienteManager;
using korva::standins::DesfechoGerenciador;
using korva::standins::GerenciadorDocumentosStandin;

namespace {

// The message a call raised, or an empty text when it raised nothing.
template <typename F>
QString erroDe(F &&f)
{
    // Only core::Error is turned into text; another exception type leaves the helper and fails the
    // test. An error with an empty message would look the same as no error, so the tests compare
    // whole messages where they can.
    try {
        f();
    } catch (const core::Error &e) {
        return e.message();
    }
    return {};
}

ParametrosClienteManager parametros(const QString &porta, const QString &senha = QStringLiteral("s"))
{
    ParametrosClienteManager p;
    p.host = QStringLiteral("127.0.0.1");
    p.porta = porta;
    p.grupo = QStringLiteral("G1");
    p.usuario = QStringLiteral("u");
    p.senha = senha;
    p.delimitador = QStringLiteral("|");
    p.cnpj = QStringLiteral("12345678000199");
    return p;
}

// A port on loopback that nothing listens on.
quint16 portaFechada()
{
    // Listening without a port number lets the system pick a free one, and closing gives it back.
    // Nothing reserves the number afterwards, so use it right away.
    QTcpServer s;
    EXPECT_TRUE(s.listen(QHostAddress::LocalHost));
    const quint16 porta = s.serverPort();
    s.close();
    return porta;
}

// The server's error convention, read as the console reads every answer.
TEST(ValidaException, ReadsTheServersErrorConvention)
{
    // The expected text also decides the yes/no check in the loop: a row with an error text must
    // be reported as an exception, an empty one must not. In "EXCEPTION|EspdManTx2Exception|TX2
    // ...campo|desconhecido" the marker goes, the delimiter after the class becomes a space and
    // the one inside the message stays. Where the word does not open the answer, as in "falhou:
    // exception no servidor", there is no class to split off and the whole answer is the message.
    const struct
    {
        const char *caso;
        QString resposta;
        QString erro; // empty: the answer passes
    } casos[] = {
        {"class and message", QStringLiteral("EXCEPTION|EspdManNFeHandleNotFoundException|Nota não localizada"),
         QStringLiteral("EspdManNFeHandleNotFoundException Nota não localizada")},
        {"message with the delimiter and line breaks kept",
         QStringLiteral("EXCEPTION|EspdManTx2Exception|TX2 inválido na linha 3:\r\ncampo|desconhecido"),
         QStringLiteral("EspdManTx2Exception TX2 inválido na linha 3:\r\ncampo|desconhecido")},
        {"lower case anywhere", QStringLiteral("falhou: exception no servidor"), QStringLiteral("falhou: exception no servidor")},
        {"mixed case first", QStringLiteral("Exception|EspdManException|Filtro inválido"), QStringLiteral("EspdManException Filtro inválido")},
        {"a document line", QStringLiteral("123|35261211222333000181550010000001231123456780|AUTORIZADA|100|Autorizado o uso da NF-e"), QString()},
        {"empty", QString(), QString()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // The two readers must agree on what an error is. One raises it and needs the delimiter to
        // cut the answer; the other only answers yes or no and takes no delimiter.
        EXPECT_EQ(erroDe([&] { edoc_manager::validaException(c.resposta, QStringLiteral("|")); }), c.erro);
        EXPECT_EQ(edoc_manager::validaExceptionSemRetornarExcecao(c.resposta), !c.erro.isEmpty());
    }
}

// The set-up checks the parameters in their order; a failed set-up leaves no server behind.
TEST(ClienteManagerConfiguracao, RefusesTheFirstMissingParameterAndForgetsTheLastServer)
{
    // The rows follow the order in which the set-up checks the parameters; keep them in step with
    // it when a parameter is added.
    const struct
    {
        // A pointer to a member, so that each row can blank its own field through p.*c.campo and
        // one loop serves all the parameters.
        QVariant ParametrosClienteManager::*campo;
        const char *mensagem;
    } casos[] = {
        {&ParametrosClienteManager::host, "Atenção! Host não configurado!"},
        {&ParametrosClienteManager::porta, "Atenção! Porta não configurada!"},
        {&ParametrosClienteManager::grupo, "Atenção! Grupo não configurado!"},
        {&ParametrosClienteManager::usuario, "Atenção! Usuario não configurado!"},
        {&ParametrosClienteManager::senha, "Atenção! Senha não configurada!"},
        {&ParametrosClienteManager::delimitador, "Atenção! Delimitador não configurado!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        ClienteManager cliente;
        // A good set-up comes first, so that the failed one below has an address and a cookie to
        // forget. On a fresh client the checks for empty values would pass without proving
        // anything.
        cliente.configura(parametros(QStringLiteral("18080")));
        ASSERT_TRUE(cliente.configurado());
        ParametrosClienteManager p = parametros(QStringLiteral("18080"));
        p.*c.campo = QVariant();
        // Every later parameter missing too: only the first one is named.
        EXPECT_EQ(erroDe([&] { cliente.configura(p); }), QString::fromUtf8(c.mensagem));
        // If the old values survived a failed set-up, the next request would go to the previous
        // server with the previous login. The client therefore ends up unconfigured, and get
        // raises its own message.
        EXPECT_FALSE(cliente.configurado());
        EXPECT_TRUE(cliente.serverUrl().isEmpty());
        EXPECT_TRUE(cliente.linhaCookie().isEmpty());
        EXPECT_TRUE(erroDe([&] { cliente.get(QStringLiteral("nfe/status")); }).contains(QStringLiteral("não estão configurados")));
    }
    // With all the parameters missing at once the host is named, being the first one checked.
    ParametrosClienteManager vazio;
    EXPECT_EQ(erroDe([&] { ClienteManager().configura(vazio); }), QStringLiteral("Atenção! Host não configurado!"));
}

TEST(ClienteManagerConfiguracao, BuildsTheAddressAndTheOneCookieLine)
{
    ClienteManager cliente;
    cliente.configura(parametros(QStringLiteral("18080")));
    EXPECT_EQ(cliente.serverUrl(), QStringLiteral("http://127.0.0.1:18080"));
    EXPECT_EQ(cliente.delimitador(), QStringLiteral("|"));
    // One cookie, ManagerAPIWeb, carries the whole login: its value is a list of fields joined by
    // "&", and ";" closes the line.
    EXPECT_EQ(cliente.linhaCookie(), QByteArray("ManagerAPIWeb=cnpj=12345678000199&grupo=G1&usuario=u&senha=s;"));
    // The address is the server, then /ManagerAPIWeb/, then the path as given. The second "=" of
    // "Filtro=chave=1" belongs to the filter's value and stays as written.
    EXPECT_EQ(cliente.endereco(QStringLiteral("nfe/consulta?Filtro=chave=1")).toString(),
              QStringLiteral("http://127.0.0.1:18080/ManagerAPIWeb/nfe/consulta?Filtro=chave=1"));

    // A caller's tax number (a CT-e's issuer) replaces the company's in the cookie only.
    cliente.configura(parametros(QStringLiteral("18080")), QStringLiteral("99.888.777/0001-66"));
    // The mask is taken off on the way: 99.888.777/0001-66 travels as 99888777000166.
    EXPECT_EQ(cliente.linhaCookie(), QByteArray("ManagerAPIWeb=cnpj=99888777000166&grupo=G1&usuario=u&senha=s;"));
    EXPECT_EQ(cliente.serverUrl(), QStringLiteral("http://127.0.0.1:18080"));

    // A password that would end the line or add a field travels encoded.
    cliente.configura(parametros(QStringLiteral("18080"), QStringLiteral("a&b;c d=%")));
    // In "a&b;c d=%" the "&" would start a new field and the ";" would end the line. They become
    // %26 and %3B, the space %20, "=" %3D, and "%" itself %25, so that the server can decode the
    // value back without doubt.
    EXPECT_EQ(cliente.linhaCookie(), QByteArray("ManagerAPIWeb=cnpj=12345678000199&grupo=G1&usuario=u&senha=a%26b%3Bc%20d%3D%25;"));

    // A port that is present but not a number passes the check for missing parameters and fails
    // when the address is built. The client was configured just before, so this failure too has to
    // clear it.
    EXPECT_EQ(erroDe([&] { cliente.configura(parametros(QStringLiteral("porta"))); }),
              QStringLiteral("Atenção! O endereço 127.0.0.1:porta do Manager eDoc não é válido!"));
    EXPECT_FALSE(cliente.configurado());
}

// The scheme comes from the configured host; plain http, which carries the password in every request's
// cookie, goes only to this machine (127.0.0.0/8, ::1, localhost); another address is refused naming the setting.
TEST(ClienteManagerConfiguracao, PlainHttpOnlyToThisMachineAndHttpsWhereTheHostSaysSo)
{
    const auto recusa = [](const char *host) {
        return QStringLiteral("Atenção! O Manager eDoc em %1:18080 seria acessado por http, sem criptografia, e a senha vai em cada pedido: "
                              "informe no Host do eDoc (EDOC_HOST, nos parâmetros da NF-e) o endereço com https:// ou use um Manager eDoc "
                              "desta máquina.")
            .arg(QLatin1String(host));
    };
    const struct
    {
        const char *host;
        QString endereco; // empty: refused
        QString mensagem;
    } casos[] = {
        {"127.0.0.1", QStringLiteral("http://127.0.0.1:18080"), {}},
        {"127.255.0.9", QStringLiteral("http://127.255.0.9:18080"), {}},
        {"localhost", QStringLiteral("http://localhost:18080"), {}},
        {"LOCALHOST", QStringLiteral("http://LOCALHOST:18080"), {}},
        {"::1", QStringLiteral("http://[::1]:18080"), {}},
        {"http://127.0.0.1", QStringLiteral("http://127.0.0.1:18080"), {}},
        {"HTTP://127.0.0.1/", QStringLiteral("http://127.0.0.1:18080"), {}},
        {"https://manager.empresa.com.br", QStringLiteral("https://manager.empresa.com.br:18080"), {}},
        {"HTTPS://10.0.0.5", QStringLiteral("https://10.0.0.5:18080"), {}},
        {"https://[2001:db8::1]", QStringLiteral("https://[2001:db8::1]:18080"), {}},
        {"10.0.0.5", {}, recusa("10.0.0.5")},
        {"http://manager.empresa.com.br", {}, recusa("manager.empresa.com.br")},
        {"128.0.0.1", {}, recusa("128.0.0.1")},
        {"localhost.empresa.com.br", {}, recusa("localhost.empresa.com.br")},
        {"2001:db8::1", {}, recusa("2001:db8::1")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.host);
        ClienteManager cliente;
        ParametrosClienteManager p = parametros(QStringLiteral("18080"));
        p.host = QString::fromLatin1(c.host);
        EXPECT_EQ(erroDe([&] { cliente.configura(p); }), c.mensagem);
        EXPECT_EQ(cliente.configurado(), !c.endereco.isEmpty());
        EXPECT_EQ(cliente.serverUrl(), c.endereco);
        EXPECT_FALSE(c.mensagem.contains(QStringLiteral("senha=")));
    }
}

// While it lives, the clients of this process trust the given authority and nothing else.
class ConfiancaDoTeste
{
public:
    // The default TLS configuration is shared by the whole process, so it is saved here and put
    // back by the destructor, also when an ASSERT leaves the test early. The list of authorities
    // is replaced, not extended: the system's own are not trusted meanwhile.
    explicit ConfiancaDoTeste(const QString &acPem) : m_salva(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration c = m_salva;
        c.setCaCertificates(QSslCertificate::fromPath(acPem));
        QSslConfiguration::setDefaultConfiguration(c);
    }
    ~ConfiancaDoTeste() { QSslConfiguration::setDefaultConfiguration(m_salva); }

private:
    QSslConfiguration m_salva;
};

// Gives empty bytes for a file that cannot be opened, the same as for an empty one; the failure is
// not reported here.
QByteArray leArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An https manager is reached over TLS with its certificate checked: the trusted one gets the request and its
// cookie; one whose certificate is of no trusted authority gets nothing, and the clerk is told so in Portuguese.
TEST(ClienteManagerTls, AnHttpsManagerIsReachedOnlyWithATrustedCertificate)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend in this Qt";
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // Each authority writes its files into its own folder, so the two sets cannot overwrite each
    // other.
    ASSERT_TRUE(QDir().mkpath(pasta.filePath(QStringLiteral("a"))) && QDir().mkpath(pasta.filePath(QStringLiteral("b"))));
    test::TestPki pki, estranha;
    ASSERT_TRUE(test::writeTestPki(pasta.filePath(QStringLiteral("a")), QStringLiteral("x"), pki));
    ASSERT_TRUE(test::writeTestPki(pasta.filePath(QStringLiteral("b")), QStringLiteral("x"), estranha));
    // Only the first authority is trusted. The object needs a name and must outlive the requests:
    // a temporary would restore the old configuration at the end of this statement.
    const ConfiancaDoTeste confianca(pki.caPem);
    // Both servers give the same answer and differ only in the authority behind their certificate,
    // so a different outcome can come only from the certificate check.
    const auto servidor = [](const test::TestPki &de, standins::HttpStandin &s) {
        s.respondWith(standins::CannedResponse::text(200, "AMBIENTE=2"));
        return s.listen(standins::serverTls(leArquivo(de.serverCertPem), leArquivo(de.serverKeyPem)));
    };
    standins::HttpStandin confiavel, estranho;
    ASSERT_TRUE(servidor(pki, confiavel));
    ASSERT_TRUE(servidor(estranha, estranho));

    ClienteManager cliente;
    ParametrosClienteManager p = parametros(QString::number(confiavel.port()), QStringLiteral("s3gr3d0"));
    p.host = QStringLiteral("https://127.0.0.1");
    cliente.configura(p);
    EXPECT_EQ(cliente.get(QStringLiteral("nfe/status")), QStringLiteral("AMBIENTE=2"));
    ASSERT_EQ(confiavel.requests().size(), 1);
    EXPECT_EQ(confiavel.requests().at(0).header("Cookie"), QByteArray("ManagerAPIWeb=cnpj=12345678000199&grupo=G1&usuario=u&senha=s3gr3d0;"));

    // Only the port changes; host, login and trusted authority stay the same.
    p.porta = QString::number(estranho.port());
    cliente.configura(p);
    const QString erro = erroDe([&] { cliente.get(QStringLiteral("nfe/status")); });
    EXPECT_EQ(erro, QStringLiteral("Atenção! A conexão segura com o Manager eDoc em 127.0.0.1:%1 foi recusada: o certificado do servidor não é "
                                   "de uma autoridade confiável ou não é desse endereço. Nenhum dado foi enviado.")
                        .arg(estranho.port()));
    // The TLS handshake comes before the HTTP request, so a refused certificate means that the
    // cookie with the password never left the client. The empty list of requests proves it.
    EXPECT_TRUE(estranho.requests().isEmpty());
}

// The client against the document-manager stand-in.
class ClienteManagerServidor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin.listen());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
        cliente.configura(parametros(QString::number(standin.porta())));
    }

    // Members are destroyed in reverse order, so the client goes before the server it talks to.
    GerenciadorDocumentosStandin standin;
    ClienteManager cliente;
};

TEST_F(ClienteManagerServidor, EveryRequestCarriesExactlyTheOneCookieLine)
{
    const QString status = cliente.get(QStringLiteral("nfe/status"));
    EXPECT_TRUE(status.startsWith(QStringLiteral("AMBIENTE="))) << status.toStdString();
    const QString resposta = cliente.post(QStringLiteral("nfe/descarta"), {QStringLiteral("chaveNota=35261211222333000181550010000001231123456780")});
    const auto pedidos = standin.requisicoes();
    ASSERT_EQ(pedidos.size(), 2);
    for (const auto &r : pedidos) {
        // A header sent twice would come joined by ", ": the value is the one line, whole.
        EXPECT_EQ(r.header("Cookie"), QByteArray("ManagerAPIWeb=cnpj=12345678000199&grupo=G1&usuario=u&senha=s;"));
        EXPECT_EQ(r.header("Accept"), QByteArray("*/*"));
        EXPECT_EQ(r.header("Content-Language"), QByteArray("pt-br"));
        EXPECT_TRUE(r.header("Authorization").isEmpty());
    }
    EXPECT_EQ(pedidos.at(0).method, QByteArray("GET"));
    EXPECT_EQ(pedidos.at(0).urlPath(), QStringLiteral("/ManagerAPIWeb/nfe/status"));
    EXPECT_EQ(pedidos.at(1).method, QByteArray("POST"));
    EXPECT_EQ(pedidos.at(1).body, QByteArray("chaveNota=35261211222333000181550010000001231123456780"));
    // The server does not hold that key: its error text comes back to be read.
    EXPECT_EQ(erroDe([&] { edoc_manager::validaException(resposta, cliente.delimitador()); }).section(QLatin1Char(' '), 0, 0),
              QStringLiteral("EspdManNFeHandleNotFoundException"));
}

TEST_F(ClienteManagerServidor, FormLinesAreJoinedAsTheCallerWroteThem)
{
    // The client puts "&" between the lines and changes nothing inside them: "%20" stays "%20" and
    // is not encoded again as "%2520". Encoding the values is therefore the caller's job.
    cliente.post(QStringLiteral("nfe/cancela"), {QStringLiteral("ChaveNota=1&Justificativa=erro%20de%20digitacao"), QStringLiteral("CNPJ=12345678000199"),
                                                 QStringLiteral("Grupo=G1")});
    ASSERT_EQ(standin.requisicoes().size(), 1);
    EXPECT_EQ(standin.requisicoes().at(0).body, QByteArray("ChaveNota=1&Justificativa=erro%20de%20digitacao&CNPJ=12345678000199&Grupo=G1"));
}

TEST_F(ClienteManagerServidor, AnEncodedPasswordIsAcceptedAndAWrongOneIsTheServersError)
{
    standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("especial"), QStringLiteral("a&b;c d"));
    ParametrosClienteManager p = parametros(QString::number(standin.porta()), QStringLiteral("a&b;c d"));
    p.usuario = QStringLiteral("especial");
    cliente.configura(p);
    EXPECT_FALSE(edoc_manager::validaExceptionSemRetornarExcecao(cliente.get(QStringLiteral("nfe/status"))));

    // A wrong password is no transport failure: get returns normally and the refusal is in the
    // text. A caller that skips validaException would take the error for an answer.
    cliente.configura(parametros(QString::number(standin.porta()), QStringLiteral("errada")));
    EXPECT_EQ(erroDe([&] { edoc_manager::validaException(cliente.get(QStringLiteral("nfe/status")), cliente.delimitador()); }),
              QStringLiteral("EspdAPIWebAuthenticationException Usuário ou senha inválidos."));
}

TEST_F(ClienteManagerServidor, ASilentServerIsGivenUpWithinTheTimeout)
{
    standin.programaCaminho(QStringLiteral("nfe/status"), DesfechoGerenciador::lento());
    cliente.setTempoLimiteMs(400);
    QElapsedTimer relogio;
    relogio.start();
    const QString erro = erroDe([&] { cliente.get(QStringLiteral("nfe/status")); });
    // The bound is far above the 400 ms limit, to leave room for a slow machine; the limit itself
    // is checked through the message below.
    EXPECT_LT(relogio.elapsed(), 5000);
    EXPECT_EQ(erro, QStringLiteral("Atenção! O Manager eDoc em 127.0.0.1:%1 não respondeu em 400 milissegundos. Verifique se ele está ativo.")
                        .arg(standin.porta()));
    EXPECT_FALSE(erro.contains(QStringLiteral("senha=")));
    // The client is still usable afterwards.
    standin.limpaProgramacao();
    // No new set-up is needed: a failed request keeps the configuration, while a failed set-up
    // clears it.
    EXPECT_TRUE(cliente.get(QStringLiteral("nfe/status")).startsWith(QStringLiteral("AMBIENTE=")));
}

TEST_F(ClienteManagerServidor, TransportFailuresHaveTheirOwnMessages)
{
    standin.programaCaminho(QStringLiteral("nfe/status"), DesfechoGerenciador::indisponivel());
    EXPECT_EQ(erroDe([&] { cliente.get(QStringLiteral("nfe/status")); }),
              QStringLiteral("Atenção! O Manager eDoc em 127.0.0.1:%1 recusou o pedido (HTTP 503).").arg(standin.porta()));

    const quint16 fechada = portaFechada();
    // The set-up succeeds with a closed port, because it opens no connection; the refusal appears
    // at the first request.
    cliente.configura(parametros(QString::number(fechada)));
    EXPECT_EQ(erroDe([&] { cliente.get(QStringLiteral("nfe/status")); }),
              QStringLiteral("Atenção! O Manager eDoc em 127.0.0.1:%1 recusou a conexão. Verifique se ele está ativo.").arg(fechada));
}

TEST_F(ClienteManagerServidor, DownloadsOnlyFromTheConfiguredServer)
{
    const QString chave = GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), QStringLiteral("2612"), QStringLiteral("12345678000199"),
                                                                   QStringLiteral("55"), 1, 123, 1, 12345678);
    standin.adicionaDocumento(chave);
    const QString endereco = cliente.get(QStringLiteral("nfe/imprime?ChaveNota=") + chave + QStringLiteral("&url=1")).trimmed();
    EXPECT_TRUE(cliente.baixa(endereco).startsWith("%PDF-"));

    const qsizetype antes = standin.requisicoes().size();
    const QUrl proprio(endereco);
    // The addresses depart from the configured server one part at a time, in host, port, scheme or
    // an added user name, so a check that skipped one of these parts would let a row through.
    for (const QString &outro : {QStringLiteral("http://127.0.0.2:%1%2").arg(proprio.port()).arg(proprio.path()),
                                 QStringLiteral("http://127.0.0.1:%1%2").arg(proprio.port() + 1).arg(proprio.path()),
                                 QStringLiteral("file:///etc/passwd"), QStringLiteral("ftp://127.0.0.1/x.pdf"),
                                 QStringLiteral("http://x@127.0.0.1:%1%2").arg(proprio.port()).arg(proprio.path())}) {
        SCOPED_TRACE(outro.toStdString());
        EXPECT_EQ(erroDe([&] { cliente.baixa(outro); }),
                  QStringLiteral("O Manager eDoc devolveu um endereço de outro servidor; o arquivo não foi baixado."));
    }
    EXPECT_EQ(standin.requisicoes().size(), antes);
}

// The set-up from the company's row, with the window's box when a parameter is missing.
class ConfiguracaoEmpresa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        banco = test::freshDatabase();
        // The CNPJ is stored with its mask, so the tests also cover its removal:
        // 12.345.678/0001-99 must reach the cookie as 12345678000199.
        c().execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Frigorífico', '12.345.678/0001-99')"));
        c().execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA, "
                                   "EDOC_DELIMITADOR) VALUES (1, '127.0.0.1', 18080, 'G1', 'u', 's', '|')"));
    }
    db::Connection &c() { return *banco.connection; }

    test::FreshDatabase banco;
    // A dialog the test did not announce is recorded as a failure with its text.
    core::DialogScript dialogos{[](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); }};
};

TEST_F(ConfiguracaoEmpresa, ReadsTheCompanysLogin)
{
    ClienteManager cliente;
    EXPECT_TRUE(edoc_manager::configurarClienteManager(cliente, c(), 1, QVariant(), QStringLiteral("Gerenciador e-Doc")));
    EXPECT_EQ(cliente.serverUrl(), QStringLiteral("http://127.0.0.1:18080"));
    EXPECT_EQ(cliente.linhaCookie(), QByteArray("ManagerAPIWeb=cnpj=12345678000199&grupo=G1&usuario=u&senha=s;"));
    EXPECT_TRUE(dialogos.shown().empty());
}

// The login's CNPJ, the company's or the one given, without its mask: letters kept (in upper case), digits as always.
// "12ABC34501DE" gives check digits 3 and 5 (each character worth its code minus 48).
TEST_F(ConfiguracaoEmpresa, TheLoginsCnpjKeepsItsLetters)
{
    // A CNPJ given by the caller wins over the company's, as the last two rows show; a null one
    // falls back to the company's row. The set-up does not verify check digits: 12.345.678/0001
    // computes to 95, yet the row ending in 99 passes.
    const struct
    {
        const char *empresa;
        QVariant dado;
        QByteArray cnpj;
    } casos[] = {
        {"12.ABC.345/01DE-35", QVariant(), "12ABC34501DE35"},
        {"12.345.678/0001-99", QVariant(), "12345678000199"},
        {"12.345.678/0001-99", QVariant(QStringLiteral("12.abc.345/01de-35")), "12ABC34501DE35"},
        {"12.ABC.345/01DE-35", QVariant(QStringLiteral("99.888.777/0001-66")), "99888777000166"},
    };
    for (const auto &k : casos) {
        // The row changes on each turn, and the set-up has to read it again at each call.
        c().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CGC = :C WHERE CODIGO_EMPRESA = 1"), db::Params{{QStringLiteral("C"), QString::fromLatin1(k.empresa)}});
        ClienteManager cliente;
        EXPECT_TRUE(edoc_manager::configurarClienteManager(cliente, c(), 1, k.dado, QStringLiteral("Gerenciador e-Doc")));
        EXPECT_EQ(cliente.linhaCookie(), "ManagerAPIWeb=cnpj=" + k.cnpj + "&grupo=G1&usuario=u&senha=s;") << k.empresa;
    }
    EXPECT_TRUE(dialogos.shown().empty());
}

TEST_F(ConfiguracaoEmpresa, AMissingPortShowsTheBoxAndLeavesTheClientCleared)
{
    ClienteManager cliente;
    ASSERT_TRUE(edoc_manager::configurarClienteManager(cliente, c(), 1, QVariant(), QStringLiteral("Gerenciador e-Doc")));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET EDOC_PORTA = NULL WHERE CODIGO_EMPRESA = 1"));
    // The answer is queued before the call, because the box opens and is answered inside it.
    dialogos.answer(core::mrOk);
    EXPECT_FALSE(edoc_manager::configurarClienteManager(cliente, c(), 1, QVariant(), QStringLiteral("Gerenciador e-Doc")));
    ASSERT_EQ(dialogos.shown().size(), 1u);
    const core::DialogRecord &caixa = dialogos.shown().front();
    // The box holds a fixed introduction, a carriage return and then the message the set-up
    // raised, here the one for the port.
    EXPECT_EQ(caixa.text, QStringLiteral("Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro retornado.\r"
                                         "Atenção! Porta não configurada!"));
    EXPECT_EQ(caixa.caption, QStringLiteral("Gerenciador e-Doc"));
    EXPECT_EQ(caixa.type, core::mtError);
    EXPECT_FALSE(cliente.configurado());
    EXPECT_TRUE(cliente.serverUrl().isEmpty());

    // A company without a parameter row names the host first.
    dialogos.answer(core::mrOk, QStringLiteral("Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro retornado.\r"
                                               "Atenção! Host não configurado!"));
    // Company 7 has no row in either table, so every parameter is missing and the first check
    // decides the message.
    EXPECT_FALSE(edoc_manager::configurarClienteManager(cliente, c(), 7, QVariant(), QStringLiteral("Gerenciador e-Doc")));
    // Nothing pending means that the queued answer was used, so the second box did open.
    EXPECT_EQ(dialogos.pending(), 0);
}

} // namespace
