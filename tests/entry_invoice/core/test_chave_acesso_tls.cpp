// The access key's check against a document manager and an XML database service configured with https:
// both over TLS with certificates the test makes at run time, the client trusting exactly the test's
// authority; the cookie's password reaches only the trusted server and is in no message.
#include "entry_invoice/core/ChaveAcessoNota.h"
#include "standins/docmanager/SincronizacaoDfeStandin.h"
#include "standins/soap/TvqStandin.h"
#include "tests/support/Pkcs12.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>

#include <mutex>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

const QString kTlsChave = QStringLiteral("35260311222333000181550010000012341000012345");
const QString kTlsSenha = QStringLiteral("s3gr3d0-tls");

QStringList &tlsMensagens()
{
    static QStringList m;
    return m;
}

std::mutex &tlsMensagensTrava()
{
    static std::mutex m;
    return m;
}

// The stand-ins run on threads of their own: their messages come from there too.
void tlsGuardaMensagem(QtMsgType, const QMessageLogContext &, const QString &texto)
{
    const std::lock_guard guarda(tlsMensagensTrava());
    tlsMensagens() << texto;
}

QByteArray tlsLe(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A server's TLS configuration with the certificate and key of a test infrastructure.
QSslConfiguration tlsServidor(const test::TestPki &pki)
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificate(QSslCertificate(tlsLe(pki.serverCertPem), QSsl::Pem));
    c.setPrivateKey(QSslKey(tlsLe(pki.serverKeyPem), QSsl::Rsa, QSsl::Pem));
    return c;
}

// While it lives, the clients of this process trust the test's authority and nothing else, and every Qt
// message is kept.
class TlsConfiancaDoTeste
{
public:
    explicit TlsConfiancaDoTeste(const test::TestPki &pki) : m_salva(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration c = m_salva;
        c.setCaCertificates({QSslCertificate(tlsLe(pki.caPem), QSsl::Pem)});
        QSslConfiguration::setDefaultConfiguration(c);
        tlsMensagens().clear();
        m_handler = qInstallMessageHandler(tlsGuardaMensagem);
    }
    ~TlsConfiancaDoTeste()
    {
        qInstallMessageHandler(m_handler);
        QSslConfiguration::setDefaultConfiguration(m_salva);
    }

private:
    QSslConfiguration m_salva;
    QtMessageHandler m_handler = nullptr;
};

EntradaConsultaChave tlsEntrada(quint16 porta)
{
    EntradaConsultaChave e;
    e.chave = kTlsChave;
    e.dataEntrada = QDate(2026, 3, 20);
    e.dataEmissao = QDate(2026, 3, 2);
    ParametrosEDoc &p = e.parametros;
    p.host = QStringLiteral("https://127.0.0.1");
    p.porta = QString::number(porta);
    p.grupo = QStringLiteral("FRIGO");
    p.usuario = QStringLiteral("fiscal");
    p.senha = kTlsSenha;
    p.delimitador = QStringLiteral("|");
    p.cnpj = QStringLiteral("11222333000181");
    return e;
}

bool tlsLevaSenha(const standins::RecordedRequest &r)
{
    return r.body.contains(kTlsSenha.toUtf8()) || r.header("cookie").contains(kTlsSenha.toUtf8()) || r.path.contains(kTlsSenha.toUtf8());
}

TEST(ChaveAcessoTls, HttpsServersAreReachedOverTlsAndOnlyTheTrustedOneGetsTheSecret)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "o backend TLS do Qt não está disponível nesta máquina (" << QSslSocket::activeBackend().toStdString()
                     << "): a consulta por https não pode ser testada";
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    test::TestPki pki, estranha;
    ASSERT_TRUE(QDir().mkpath(pasta.filePath(QStringLiteral("a"))) && QDir().mkpath(pasta.filePath(QStringLiteral("b"))));
    ASSERT_TRUE(test::writeTestPki(pasta.filePath(QStringLiteral("a")), QStringLiteral("x"), pki));
    ASSERT_TRUE(test::writeTestPki(pasta.filePath(QStringLiteral("b")), QStringLiteral("x"), estranha));
    const TlsConfiancaDoTeste confianca(pki);

    // The key is missing until the manager synchronises; then the second lookup finds it authorised.
    standins::TvqStandin tvq;
    ASSERT_TRUE(tvq.listen(tlsServidor(pki)));
    standins::SincronizacaoDfeStandin gerenciador;
    ASSERT_TRUE(gerenciador.listen(tlsServidor(pki)));
    gerenciador.setAoSincronizar([&] {
        soap_interfaces::NFeStruct n;
        n.chave = kTlsChave;
        n.situacao = QStringLiteral("AUTORIZADA");
        tvq.setNotas({n});
    });
    ASSERT_TRUE(tvq.soapUrl().startsWith(u"https://"));
    const EntradaConsultaChave e = tlsEntrada(gerenciador.porta());
    const ResultadoConsultaChave r = verificaChaveAcessoSefaz(e, portasConsultaChave(3000, tvq.soapUrl()), QStringLiteral("N"));
    EXPECT_TRUE(r.falha.isEmpty()) << r.falha.toStdString();
    EXPECT_EQ(r.erroChaveAcessoSefaz, QStringLiteral("N"));
    EXPECT_EQ(tvq.calls().size(), 2);
    ASSERT_EQ(gerenciador.requisicoes().size(), 1);
    const standins::RecordedRequest pedido = gerenciador.requisicoes().at(0);
    EXPECT_EQ(pedido.method, QByteArray("POST"));
    EXPECT_EQ(pedido.header("cookie"), QByteArray("ManagerAPIWeb=cnpj=11222333000181&grupo=FRIGO&usuario=fiscal&senha=s3gr3d0-tls;"));
    EXPECT_EQ(pedido.body, QByteArray("arquivo=Documento%3Ddfe"));

    // A manager whose certificate the client does not trust: refused before the request is sent.
    standins::SincronizacaoDfeStandin desconhecido;
    ASSERT_TRUE(desconhecido.listen(tlsServidor(estranha)));
    const ResultadoConsultaChave recusado = sincronizaDocumentosSefaz(tlsEntrada(desconhecido.porta()), portasConsultaChave(3000, tvq.soapUrl()),
                                                                      QStringLiteral("N"));
    EXPECT_TRUE(recusado.falha.startsWith(QStringLiteral("Falha ao contatar o gerenciador de documentos"))) << recusado.falha.toStdString();
    EXPECT_EQ(recusado.erroChaveAcessoSefaz, QStringLiteral("NÃO LOCALIZADA")) << "the invoice stays unsaveable";
    EXPECT_TRUE(desconhecido.requisicoes().isEmpty());

    // https towards a server that speaks plain HTTP: no fall back to plain text.
    standins::SincronizacaoDfeStandin semTls;
    ASSERT_TRUE(semTls.listen());
    const ResultadoConsultaChave claro = sincronizaDocumentosSefaz(tlsEntrada(semTls.porta()), portasConsultaChave(1000, tvq.soapUrl()), QStringLiteral("N"));
    EXPECT_FALSE(claro.falha.isEmpty());
    for (const standins::RecordedRequest &q : semTls.requisicoes())
        EXPECT_FALSE(tlsLevaSenha(q));

    for (const QString &texto : {recusado.falha, claro.falha})
        EXPECT_FALSE(texto.contains(kTlsSenha)) << texto.toStdString();
    QStringList mensagens;
    {
        const std::lock_guard guarda(tlsMensagensTrava());
        mensagens = tlsMensagens();
    }
    for (const QString &m : mensagens)
        EXPECT_FALSE(m.contains(kTlsSenha)) << m.toStdString();
}

} // namespace
