#include "host/DemoServicos.h"

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "standins/DemoData.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "standins/kit/LoopbackTls.h"
#include "standins/sefaz/SefazStandin.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>


#include <vector>

namespace korva::host {

using db::Params;

namespace {

QString senhaAleatoria()
{
    static const char alfabeto[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString s;
    for (int i = 0; i < 24; ++i)
        s += QLatin1Char(alfabeto[QRandomGenerator::system()->bounded(int(sizeof(alfabeto) - 1))]);
    return s;
}

// The files of the run's certificates: the authority (PEM), the TLS server's certificate and key for
// 127.0.0.1 (PEM) and the company's A1 certificate signed by the authority (PKCS#12 under `senha`).
struct Pki
{
    QString ac, servidor, chaveServidor, empresa;
};

bool gravaArquivo(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    return !conteudo.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}

// The run's certificates for a year, from the stand-in kit's throw-away authority.
bool criaPki(const QString &pasta, const QString &senha, const QByteArray &nomeEmpresa, Pki &pki)
{
    pki = {pasta + QStringLiteral("/ac.pem"), pasta + QStringLiteral("/servidor.pem"), pasta + QStringLiteral("/servidor-chave.pem"),
           pasta + QStringLiteral("/empresa.pfx")};
    const standins::LoopbackTls tls = standins::makeLoopbackTls(QByteArrayLiteral("AC DE DEMONSTRACAO"), 365);
    return !tls.isNull() && gravaArquivo(pki.ac, tls.authorityPem) && gravaArquivo(pki.servidor, tls.certificatePem) &&
           gravaArquivo(pki.chaveServidor, tls.keyPem) && gravaArquivo(pki.empresa, tls.clientPkcs12(nomeEmpresa, senha));
}

// Passes every connection on a fixed loopback port to the stand-in's own port, both ways.
class Repassador : public QObject
{
public:
    explicit Repassador(QObject *parent) : QObject(parent), m_servidor(new QTcpServer(this))
    {
        connect(m_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *cliente = m_servidor->nextPendingConnection())
                liga(cliente);
        });
    }
    bool escuta(quint16 porta, quint16 destino)
    {
        m_destino = destino;
        return m_servidor->listen(QHostAddress::LocalHost, porta);
    }
    quint16 porta() const { return m_servidor->serverPort(); }

private:
    void liga(QTcpSocket *cliente)
    {
        auto *alvo = new QTcpSocket(cliente);
        QPointer<QTcpSocket> c(cliente), a(alvo);
        connect(cliente, &QTcpSocket::readyRead, alvo, [c, a] {
            if (c && a)
                a->write(c->readAll());
        });
        connect(alvo, &QTcpSocket::readyRead, cliente, [c, a] {
            if (c && a)
                c->write(a->readAll());
        });
        connect(alvo, &QTcpSocket::disconnected, cliente, [c, a] {
            if (c && a)
                c->write(a->readAll());
            if (c)
                c->disconnectFromHost();
        });
        connect(alvo, &QTcpSocket::errorOccurred, cliente, [c](QAbstractSocket::SocketError) {
            if (c)
                c->disconnectFromHost();
        });
        connect(cliente, &QTcpSocket::disconnected, cliente, &QObject::deleteLater);
        alvo->connectToHost(QHostAddress::LocalHost, m_destino);
        // What the client sent before the stand-in answered the connection goes as soon as it does.
        connect(alvo, &QTcpSocket::connected, alvo, [c, a] {
            if (c && a && c->bytesAvailable())
                a->write(c->readAll());
        });
    }

    QTcpServer *m_servidor;
    quint16 m_destino = 0;
};

} // namespace

struct DemoServicos::Estado
{
    QTemporaryDir pasta;
    Pki pki;
    standins::SefazStandin sefaz;
    standins::GerenciadorDocumentosStandin gerenciador;
    Repassador *repassador = nullptr;
    quint16 portaGerenciador = 0;
};

DemoServicos::DemoServicos(QObject *parent) : QObject(parent), m(std::make_unique<Estado>())
{
    m->repassador = new Repassador(this);
}

DemoServicos::~DemoServicos() = default;

quint16 DemoServicos::portaGerenciador() const
{
    return m->portaGerenciador;
}

standins::SefazStandin &DemoServicos::sefaz()
{
    return m->sefaz;
}

standins::GerenciadorDocumentosStandin &DemoServicos::gerenciador()
{
    return m->gerenciador;
}

bool DemoServicos::inicia(db::Connection &c, const QString &pastaConfiguracao, quint16 portaGerenciador, QString *erro)
{
    const auto falha = [erro](const QString &texto) {
        if (erro)
            *erro = texto;
        return false;
    };
    if (!m->pasta.isValid())
        return falha(QStringLiteral("Não foi possível criar a pasta temporária dos certificados de demonstração."));
    const QString senhaCertificado = senhaAleatoria();
    const QString cnpj = standins::demoCompanyCnpj();
    if (!criaPki(m->pasta.path(), senhaCertificado, QByteArrayLiteral("FRIGORIFICO SERRA ALTA LTDA:") + cnpj.toLatin1(), m->pki))
        return falha(QStringLiteral("Não foi possível criar os certificados de demonstração."));

    // The tax authority: HTTPS, the client's certificate required and checked against the run's authority.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate::fromPath(m->pki.servidor).value(0));
    QFile chave(m->pki.chaveServidor);
    if (!chave.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("Não foi possível ler a chave do servidor de demonstração."));
    tls.setPrivateKey(QSslKey(chave.readAll(), QSsl::Rsa));
    tls.setCaCertificates(QSslCertificate::fromPath(m->pki.ac));
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m->sefaz.listen(tls))
        return falha(QStringLiteral("Não foi possível iniciar o serviço de demonstração da SEFAZ em 127.0.0.1."));
    QFile ac(m->pki.ac);
    if (ac.open(QIODevice::ReadOnly))
        m->sefaz.setCertificadosConfiaveis(ac.readAll());

    // The documents addressed to the company, known to both stand-ins.
    const std::vector<standins::DemoDocument> documentos = standins::demoAddressedDocuments(c);
    std::vector<standins::DocumentoAutoridade> autorizados;
    int n = 0;
    for (const standins::DemoDocument &d : documentos) {
        standins::DocumentoAutoridade a;
        a.chave = d.chave;
        a.protocolo = QStringLiteral("1502600000%1").arg(++n, 5, 10, QLatin1Char('0'));
        a.destinatario = cnpj;
        a.nomeEmitente = d.nomeEmitente;
        a.valor = d.valor;
        autorizados.push_back(a);
        m->gerenciador.adicionaXml(d.chave, d.xml);
        m->gerenciador.adicionaDocumento(d.chave);
    }
    m->sefaz.carregar(autorizados);

    // The document manager: the stand-in on a port of its own, reached through the demo's fixed one.
    const QString usuario = QStringLiteral("demo");
    const QString senhaGerenciador = senhaAleatoria();
    m->gerenciador.setCredenciais(usuario, senhaGerenciador);
    // The managers' cookie: the group, user and password of the plant's e-document parameters.
    const db::ResultSet edoc = c.query(QStringLiteral("SELECT EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA FROM KORVA_NFE.PARAMETROS "
                                                      "WHERE CODIGO_EMPRESA = 1 AND EDOC_USUARIO IS NOT NULL"));
    for (int i = 0; i < edoc.rowCount(); ++i)
        m->gerenciador.adicionaUsuario(edoc.value(i, 0).toString(), edoc.value(i, 1).toString(), edoc.value(i, 2).toString());
    if (!m->gerenciador.listen())
        return falha(QStringLiteral("Não foi possível iniciar o gerenciador de documentos de demonstração em 127.0.0.1."));
    if (!m->repassador->escuta(portaGerenciador, m->gerenciador.porta()))
        return falha(QStringLiteral("Não foi possível iniciar o gerenciador de documentos de demonstração em 127.0.0.1:%1 (a porta está em uso?).")
                         .arg(portaGerenciador));
    m->portaGerenciador = m->repassador->porta();

    // The addresses and the company's certificate in the demo's tables.
    db::Transaction tx(c);
    c.execute(QStringLiteral("DELETE FROM KORVA_NFE.SERVIDORES_SEFAZ WHERE ENDERECO LIKE 'https://127.0.0.1:%'"));
    qint64 id = c.scalar(QStringLiteral("SELECT COALESCE(MAX(ID_SERVIDOR_SEFAZ), 0) FROM KORVA_NFE.SERVIDORES_SEFAZ")).toLongLong();
    QStringList ufs = {QStringLiteral("AN")};
    const db::ResultSet estados = c.query(QStringLiteral("SELECT UF FROM KORVA_MAT.ESTADO ORDER BY UF"));
    for (int i = 0; i < estados.rowCount(); ++i)
        ufs << estados.value(i, 0).toString().trimmed();
    for (const char *documento : {"NFe", "CTe"})
        for (const char *servico : {"StatusServico", "ConsultaProtocolo", "RecepcaoEvento", "DistribuicaoDFe"})
            for (const QString &uf : ufs) {
                const QString endereco =
                    m->sefaz.url(QStringLiteral("/%1/%2/%3").arg(QLatin1String(documento), uf, QLatin1String(servico))).toString();
                c.execute(QStringLiteral("INSERT INTO KORVA_NFE.SERVIDORES_SEFAZ (ID_SERVIDOR_SEFAZ, DOCUMENTO, SERVICO, UF, AMBIENTE, MODO, ENDERECO) "
                                         "VALUES (:I, :D, :S, :U, 1, 'moNormal', :E)"),
                          Params{{QStringLiteral("I"), ++id},
                                 {QStringLiteral("D"), QLatin1String(documento)},
                                 {QStringLiteral("S"), QLatin1String(servico)},
                                 {QStringLiteral("U"), uf},
                                 {QStringLiteral("E"), endereco}});
            }
    c.execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET CAMINHO_CERTIFICADO = :C, SENHA_CERTIFICADO = :S, XML_HOST = '127.0.0.1', XML_PORTA = :P, "
                             "XML_USUARIO = :U, XML_SENHA = :X WHERE CODIGO_EMPRESA = 1"),
              Params{{QStringLiteral("C"), m->pki.empresa},
                     {QStringLiteral("S"), senhaCertificado},
                     {QStringLiteral("P"), int(m->portaGerenciador)},
                     {QStringLiteral("U"), usuario},
                     {QStringLiteral("X"), senhaGerenciador}});
    tx.commit();

    // The fiscal components' settings: homologation, the run's authority trusted, a timeout of their own.
    QDir().mkpath(pastaConfiguracao);
    const QString uf = c.scalar(QStringLiteral("SELECT UF FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1")).toString();
    for (const char *arquivo : {"nfeConfig.ini", "cteConfig.ini"}) {
        const QString caminho = QDir(pastaConfiguracao).filePath(QLatin1String(arquivo));
        QFile::remove(caminho);
        QSettings ini(caminho, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Geral/CNPJ"), cnpj);
        ini.setValue(QStringLiteral("Geral/UF"), uf);
        ini.setValue(QStringLiteral("Geral/Ambiente"), 1);
        ini.setValue(QStringLiteral("Geral/Timeout"), 15);
        ini.setValue(QStringLiteral("Geral/CertificadosConfiaveis"), m->pki.ac);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return falha(QStringLiteral("Não foi possível gravar %1.").arg(caminho));
    }
    return true;
}

} // namespace korva::host
