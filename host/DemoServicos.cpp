#include "host/DemoServicos.h"

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "standins/DemoData.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "standins/kit/LoopbackTls.h"
#include "standins/sefaz/SefazStandin.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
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

// What the document manager answers for the plant's own documents in a situation of the demo's tables.
QString situacaoNoGerenciador(const QString &situacao)
{
    if (situacao == QLatin1String("P"))
        return QStringLiteral("RECEBIDA");
    if (situacao == QLatin1String("C"))
        return QStringLiteral("CANCELADA");
    if (situacao == QLatin1String("G"))
        return QStringLiteral("DENEGADA");
    if (situacao == QLatin1String("A") || situacao == QLatin1String("E"))
        return QStringLiteral("AUTORIZADA");
    return QString();
}

} // namespace

struct DemoServicos::Estado
{
    QTemporaryDir pasta;
    Pki pki;
    standins::SefazStandin sefaz;
    standins::GerenciadorDocumentosStandin gerenciador;
};

DemoServicos::DemoServicos(QObject *parent) : QObject(parent), m(std::make_unique<Estado>()) {}

DemoServicos::~DemoServicos() = default;

quint16 DemoServicos::portaGerenciador() const
{
    return m->gerenciador.porta();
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

    // The plant's own documents the server already holds (those sent before the day began).
    for (const char *sql : {"SELECT CHAVE_ACESSO, SITUACAO, VALOR_TOTAL FROM KORVA_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = 1 AND EMITENTE = 0",
                            "SELECT CHAVE_ACESSO, SITUACAO, NULL FROM KORVA_FIS.CTE WHERE CODIGO_EMPRESA = 1",
                            "SELECT CHAVE_ACESSO, SITUACAO_MDFE, NULL FROM KORVA_FIS.MDFE WHERE CODIGO_EMPRESA = 1"}) {
        const db::ResultSet proprios = c.query(QString::fromLatin1(sql));
        for (int i = 0; i < proprios.rowCount(); ++i) {
            const QString situacao = situacaoNoGerenciador(proprios.value(i, 1).toString().trimmed());
            const QString chave = proprios.value(i, 0).toString().trimmed();
            if (!situacao.isEmpty() && chave.size() == 44)
                m->gerenciador.adicionaDocumento(
                    chave, situacao, proprios.value(i, 2).isNull() ? QString() : QString::number(proprios.value(i, 2).toDouble(), 'f', 2));
        }
    }
    // The company's certificate the server signs with, and its validity the consoles show.
    {
        QFile pfx(m->pki.empresa);
        QSslKey chavePrivada;
        QSslCertificate certificado;
        if (pfx.open(QIODevice::ReadOnly) && QSslCertificate::importPkcs12(&pfx, &chavePrivada, &certificado, nullptr, senhaCertificado.toUtf8()))
            m->gerenciador.setVencimentoCertificado(cnpj, certificado.expiryDate());
    }

    // The document manager on the demo's port (the one the plant's parameters name, so that the print
    // addresses it hands out are on the server the consoles are configured with).
    const QString usuario = QStringLiteral("demo");
    const QString senhaGerenciador = senhaAleatoria();
    m->gerenciador.setCredenciais(usuario, senhaGerenciador);
    // The managers' cookie: the group, user and password of the plant's e-document parameters.
    const db::ResultSet edoc = c.query(QStringLiteral("SELECT EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA FROM KORVA_NFE.PARAMETROS "
                                                      "WHERE CODIGO_EMPRESA = 1 AND EDOC_USUARIO IS NOT NULL"));
    for (int i = 0; i < edoc.rowCount(); ++i)
        m->gerenciador.adicionaUsuario(edoc.value(i, 0).toString(), edoc.value(i, 1).toString(), edoc.value(i, 2).toString());
    if (!m->gerenciador.listen(portaGerenciador))
        return falha(portaGerenciador ? QStringLiteral("Não foi possível iniciar o gerenciador de documentos de demonstração em 127.0.0.1:%1 (a porta está em uso?).")
                                            .arg(portaGerenciador)
                                      : QStringLiteral("Não foi possível iniciar o gerenciador de documentos de demonstração em 127.0.0.1."));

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
                             "XML_USUARIO = :U, XML_SENHA = :X, EDOC_HOST = CASE WHEN EDOC_USUARIO IS NULL THEN EDOC_HOST ELSE '127.0.0.1' END, "
                             "EDOC_PORTA = CASE WHEN EDOC_USUARIO IS NULL THEN EDOC_PORTA ELSE :P END WHERE CODIGO_EMPRESA = 1"),
              Params{{QStringLiteral("C"), m->pki.empresa},
                     {QStringLiteral("S"), senhaCertificado},
                     {QStringLiteral("P"), int(m->gerenciador.porta())},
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
