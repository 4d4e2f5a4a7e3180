#include "host/DemoServicos.h"

#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/SefazTransport.h"
#include "standins/DemoData.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "standins/kit/LoopbackTls.h"
#include "standins/kit/SmtpSink.h"
#include "standins/sefaz/SefazStandin.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>
#include <QXmlStreamReader>


#include <initializer_list>
#include <utility>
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
    QHash<int, QString> certificados; // by company, the plant's is `empresa`
};

// A file or folder readable by its user alone: 0600, a folder 0700.
constexpr QFileDevice::Permissions kSoDoUsuario = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kPastaDoUsuario = kSoDoUsuario | QFileDevice::ExeOwner;

// A key or a certificate with its key: its user's alone from the start.
bool gravaArquivo(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    if (conteudo.isEmpty() || !f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(kSoDoUsuario);
    return f.write(conteudo) == conteudo.size();
}

// The run's certificates for a year, from the stand-in kit's throw-away authority: one A1 certificate for
// each company of `empresas` (code, "NAME:CNPJ"), the first being the plant's.
bool criaPki(const QString &pasta, const QString &senha, const QList<std::pair<int, QByteArray>> &empresas, Pki &pki)
{
    pki = {pasta + QStringLiteral("/ac.pem"), pasta + QStringLiteral("/servidor.pem"), pasta + QStringLiteral("/servidor-chave.pem"),
           pasta + QStringLiteral("/empresa.pfx"), {}};
    const standins::LoopbackTls tls = standins::makeLoopbackTls(QByteArrayLiteral("AC DE DEMONSTRACAO"), 365);
    if (tls.isNull() || empresas.isEmpty() || !gravaArquivo(pki.ac, tls.authorityPem) || !gravaArquivo(pki.servidor, tls.certificatePem) ||
        !gravaArquivo(pki.chaveServidor, tls.keyPem))
        return false;
    for (const auto &[codigo, nome] : empresas) {
        const QString arquivo = codigo == empresas.first().first ? pki.empresa : pasta + QStringLiteral("/empresa-%1.pfx").arg(codigo);
        if (!gravaArquivo(arquivo, tls.clientPkcs12(nome, senha)))
            return false;
        pki.certificados.insert(codigo, arquivo);
    }
    return true;
}

// The services of each document family the fiscal components look up, and the modes each family is sent in.
struct FamiliaServicos
{
    const char *documento;
    std::initializer_list<const char *> modos;
};
const FamiliaServicos kFamilias[] = {
    {"NFe", {"moNormal", "moSVCAN", "moSVCRS"}},
    {"CTe", {"moNormal", "moSVCRS", "moSVCSP"}},
    {"MDFe", {"moNormal", "moContingencia"}},
};
const char *const kServicos[] = {"StatusServico", "ConsultaProtocolo", "RecepcaoEvento", "DistribuicaoDFe", "Autorizacao", "RetAutorizacao", "Inutilizacao"};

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

// The companies that issue in process but send their NFS-e to the document manager (a login of their own in
// their e-document parameters, the console the native one): each login admitted for its company's CNPJ alone.
const char *const kFiliaisNFSe = "SELECT P.EDOC_GRUPO, P.EDOC_USUARIO, P.EDOC_SENHA, E.CGC FROM KORVA_NFE.PARAMETROS P "
                                 "JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
                                 "WHERE P.CODIGO_EMPRESA <> 1 AND P.EDOC_USUARIO IS NOT NULL AND COALESCE(P.MENSAGEIRO, 'N') <> 'M'";

void adicionaUsuariosNFSeNativa(db::Connection &c, standins::GerenciadorDocumentosStandin &gerenciador)
{
    const db::ResultSet r = c.query(QString::fromLatin1(kFiliaisNFSe));
    for (int i = 0; i < r.rowCount(); ++i)
        gerenciador.adicionaUsuario(r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(),
                                    r.value(i, 3).toString().remove(QRegularExpression(QStringLiteral("\\D"))));
}

// Those companies' manager address: the run's stand-in.
void enderecaNFSeNativa(db::Connection &c, quint16 porta)
{
    c.execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P WHERE CODIGO_EMPRESA <> 1 "
                             "AND EDOC_USUARIO IS NOT NULL AND COALESCE(MENSAGEIRO, 'N') <> 'M'"),
              Params{{QStringLiteral("P"), int(porta)}});
}

// The text of the first element `elemento` of a stored document (empty when it has none).
QString primeiroTexto(const QString &xml, QLatin1StringView elemento)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == elemento)
            return r.readElementText();
    return QString();
}

} // namespace

struct DemoServicos::Estado
{
    QTemporaryDir pasta;
    Pki pki;
    standins::SefazStandin sefaz;
    standins::GerenciadorDocumentosStandin gerenciador;
    standins::SmtpSink smtp;
};

DemoServicos::DemoServicos(QObject *parent) : QObject(parent), m(std::make_unique<Estado>()) {}

DemoServicos::~DemoServicos() = default;

quint16 DemoServicos::portaConfigurada(db::Connection &c)
{
    bool ok = false;
    const int porta = c.scalar(QStringLiteral("SELECT MAX(EDOC_PORTA) FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1 AND EDOC_USUARIO IS NOT NULL"))
                          .toString()
                          .trimmed()
                          .toInt(&ok);
    return ok && porta > 0 && porta < 65536 ? quint16(porta) : quint16(18080);
}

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

standins::SmtpSink &DemoServicos::smtp()
{
    return m->smtp;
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
    QList<std::pair<int, QByteArray>> empresas{{1, QByteArrayLiteral("FRIGORIFICO SERRA ALTA LTDA:") + cnpj.toLatin1()}};
    QStringList ufsEmpresas = {QStringLiteral("AN")};
    const db::ResultSet cadastro = c.query(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF FROM KORVA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA"));
    for (int i = 0; i < cadastro.rowCount(); ++i) {
        if (cadastro.value(i, 0).toInt() != 1)
            empresas.append({cadastro.value(i, 0).toInt(), (cadastro.value(i, 1).toString().toUpper() + QLatin1Char(':') + cadastro.value(i, 2).toString()).toUtf8()});
        if (!ufsEmpresas.contains(cadastro.value(i, 3).toString().trimmed()))
            ufsEmpresas << cadastro.value(i, 3).toString().trimmed();
    }
    if (!criaPki(m->pasta.path(), senhaCertificado, empresas, m->pki))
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
    // The NF-e the branches issuing in process sent before the day began and whose answer their console never
    // read (left in processing): the authority authorised them, and a "Resolve" finds them by their keys.
    const db::ResultSet enviadas = c.query(QStringLiteral(
        "SELECT N.CHAVE_ACESSO, N.VALOR_TOTAL, N.DATA_EMISSAO, COALESCE(ES.FUSO_HORARIO, '-03:00') FROM KORVA_NFE.NOTA_FISCAL N "
        "JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA LEFT JOIN KORVA_MAT.ESTADO ES ON ES.UF = E.UF "
        "WHERE N.CODIGO_EMPRESA <> 1 AND N.EMITENTE = 0 AND N.SITUACAO = 'P' ORDER BY N.ID_NOTA_FISCAL"));
    for (int i = 0; i < enviadas.rowCount(); ++i) {
        standins::DocumentoAutoridade a;
        a.chave = enviadas.value(i, 0).toString().trimmed();
        if (a.chave.size() != 44)
            continue;
        a.protocolo = QStringLiteral("1502600001%1").arg(++n, 5, 10, QLatin1Char('0'));
        a.dhRecbto = enviadas.value(i, 2).toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + enviadas.value(i, 3).toString().trimmed();
        a.valor = QString::number(enviadas.value(i, 1).toDouble(), 'f', 2);
        autorizados.push_back(a);
    }
    // The companies' own NF-e authorised, and cancelled, before the day began: the authority holds each with the
    // protocol and moments of the processed documents the install stored; the manager holds the plant's XML.
    const db::ResultSet proprias = c.query(QStringLiteral(
        "SELECT CODIGO_EMPRESA, CHAVE_ACESSO, SITUACAO, VALOR_TOTAL, NUMERO_PROTOCOLO, ARQUIVO_NFE, NUMERO_PROTOCOLO_CANCELAMENTO, XML_CANCELAMENTO "
        "FROM KORVA_NFE.NOTA_FISCAL WHERE EMITENTE = 0 AND SITUACAO IN ('A', 'C') AND ARQUIVO_NFE IS NOT NULL ORDER BY ID_NOTA_FISCAL"));
    for (int i = 0; i < proprias.rowCount(); ++i) {
        standins::DocumentoAutoridade a;
        a.chave = proprias.value(i, 1).toString().trimmed();
        const QString xml = proprias.value(i, 5).toString();
        if (a.chave.size() != 44)
            continue;
        a.protocolo = proprias.value(i, 4).toString().trimmed();
        a.dhRecbto = primeiroTexto(xml, QLatin1StringView("dhRecbto"));
        a.valor = QString::number(proprias.value(i, 3).toDouble(), 'f', 2);
        a.xml = fiscal::ElementoXml(xml.toUtf8(), QStringLiteral("NFe"));
        if (proprias.value(i, 2).toString().trimmed() == QLatin1String("C")) {
            a.situacao = standins::DocumentoAutoridade::Situacao::Cancelado;
            a.protocoloCancelamento = proprias.value(i, 6).toString().trimmed();
            a.dhCancelamento = primeiroTexto(proprias.value(i, 7).toString(), QLatin1StringView("dhRegEvento"));
        }
        autorizados.push_back(a);
        if (proprias.value(i, 0).toInt() == 1)
            m->gerenciador.adicionaXml(a.chave, xml.toUtf8());
    }
    m->sefaz.carregar(autorizados);

    // The plant's own documents the server already holds (those sent before the day began).
    // An NF-e with its processed document keeps the protocols the authority gave it.
    for (const char *sql : {"SELECT CHAVE_ACESSO, SITUACAO, VALOR_TOTAL, NUMERO_PROTOCOLO, NUMERO_PROTOCOLO_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL "
                            "WHERE CODIGO_EMPRESA = 1 AND EMITENTE = 0",
                            "SELECT CHAVE_ACESSO, SITUACAO, NULL, NULL, NULL FROM KORVA_FIS.CTE WHERE CODIGO_EMPRESA = 1",
                            "SELECT CHAVE_ACESSO, SITUACAO_MDFE, NULL, NULL, NULL FROM KORVA_FIS.MDFE WHERE CODIGO_EMPRESA = 1"}) {
        const db::ResultSet proprios = c.query(QString::fromLatin1(sql));
        for (int i = 0; i < proprios.rowCount(); ++i) {
            const QString situacao = situacaoNoGerenciador(proprios.value(i, 1).toString().trimmed());
            const QString chave = proprios.value(i, 0).toString().trimmed();
            if (!situacao.isEmpty() && chave.size() == 44)
                m->gerenciador.adicionaDocumento(chave, situacao,
                                                 proprios.value(i, 2).isNull() ? QString() : QString::number(proprios.value(i, 2).toDouble(), 'f', 2),
                                                 proprios.value(i, 3).toString().trimmed(), proprios.value(i, 4).toString().trimmed());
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
    adicionaUsuariosNFSeNativa(c, m->gerenciador);
    if (!m->gerenciador.listen(portaGerenciador))
        return falha(portaGerenciador ? QStringLiteral("Não foi possível iniciar o gerenciador de documentos de demonstração em 127.0.0.1:%1 (a porta está em uso?).")
                                            .arg(portaGerenciador)
                                      : QStringLiteral("Não foi possível iniciar o gerenciador de documentos de demonstração em 127.0.0.1."));

    // The mail server of the native consoles: STARTTLS with the run's server certificate, which the
    // components' settings trust; a login made for the run.
    QSslConfiguration tlsSmtp = QSslConfiguration::defaultConfiguration();
    tlsSmtp.setLocalCertificate(tls.localCertificate());
    tlsSmtp.setPrivateKey(tls.privateKey());
    const QString usuarioSmtp = QStringLiteral("nfe@serraalta.com.br");
    const QString senhaSmtp = senhaAleatoria();
    m->smtp.requireCredentials(usuarioSmtp, senhaSmtp);
    if (!m->smtp.listen(tlsSmtp))
        return falha(QStringLiteral("Não foi possível iniciar o servidor de e-mail de demonstração em 127.0.0.1."));
    // The folder the native components keep the processed documents in.
    const QString pastaXml = QDir(pastaConfiguracao).filePath(QStringLiteral("xml"));
    if (!QDir().mkpath(pastaXml))
        return falha(QStringLiteral("Não foi possível criar a pasta dos XML de demonstração: %1").arg(pastaXml));
    QFile::setPermissions(pastaConfiguracao, kPastaDoUsuario);
    QFile::setPermissions(pastaXml, kPastaDoUsuario);

    // The addresses and the company's certificate in the demo's tables.
    db::Transaction tx(c);
    c.execute(QStringLiteral("DELETE FROM KORVA_NFE.SERVIDORES_SEFAZ WHERE ENDERECO LIKE 'https://127.0.0.1:%'"));
    qint64 id = c.scalar(QStringLiteral("SELECT COALESCE(MAX(ID_SERVIDOR_SEFAZ), 0) FROM KORVA_NFE.SERVIDORES_SEFAZ")).toLongLong();
    QStringList ufs = {QStringLiteral("AN")};
    const db::ResultSet estados = c.query(QStringLiteral("SELECT UF FROM KORVA_MAT.ESTADO ORDER BY UF"));
    for (int i = 0; i < estados.rowCount(); ++i)
        ufs << estados.value(i, 0).toString().trimmed();
    // Every service of every family in normal mode for every state (the documents addressed to the plant are
    // consulted where they were issued), the contingency modes for the companies' states and the national
    // environment. The authority's stand-in tells the services apart by the message, not by the address.
    for (const FamiliaServicos &f : kFamilias)
        for (const char *modo : f.modos)
            for (const char *servico : kServicos)
                for (const QString &uf : QLatin1String(modo) == QLatin1String("moNormal") ? ufs : ufsEmpresas) {
                    const QString endereco =
                        m->sefaz.url(QStringLiteral("/%1/%2/%3/%4").arg(QLatin1String(f.documento), uf, QLatin1String(modo), QLatin1String(servico)))
                            .toString();
                    c.execute(QStringLiteral("INSERT INTO KORVA_NFE.SERVIDORES_SEFAZ (ID_SERVIDOR_SEFAZ, DOCUMENTO, SERVICO, UF, AMBIENTE, MODO, ENDERECO) "
                                             "VALUES (:I, :D, :S, :U, 1, :M, :E)"),
                              Params{{QStringLiteral("I"), ++id},
                                     {QStringLiteral("D"), QLatin1String(f.documento)},
                                     {QStringLiteral("S"), QLatin1String(servico)},
                                     {QStringLiteral("U"), uf},
                                     {QStringLiteral("M"), QLatin1String(modo)},
                                     {QStringLiteral("E"), endereco}});
                }
    // The other companies' certificates (signed by the run's authority, which the stand-in trusts) and the
    // mail server of the native consoles.
    for (auto it = m->pki.certificados.cbegin(); it != m->pki.certificados.cend(); ++it)
        if (it.key() != 1)
            c.execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET TIPO_CERTIFICADO = 'A1', CAMINHO_CERTIFICADO = :C, SENHA_CERTIFICADO = :S "
                                     "WHERE CODIGO_EMPRESA = :E"),
                      Params{{QStringLiteral("C"), it.value()}, {QStringLiteral("S"), senhaCertificado}, {QStringLiteral("E"), it.key()}});
    c.execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET SERVIDOR_SMTP = '127.0.0.1', PORTA_SMTP = :P, USUARIO_AUT_SMTP = :U, "
                             "EMAIL_REMETENTE = 'nfe@serraalta.com.br', DIRETORIO_XML_DEST = :X"),
              Params{{QStringLiteral("P"), int(m->smtp.port())}, {QStringLiteral("U"), usuarioSmtp}, {QStringLiteral("X"), pastaXml}});
    c.execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET CAMINHO_CERTIFICADO = :C, SENHA_CERTIFICADO = :S, XML_HOST = '127.0.0.1', XML_PORTA = :P, "
                             "XML_USUARIO = :U, XML_SENHA = :X, EDOC_HOST = CASE WHEN EDOC_USUARIO IS NULL THEN EDOC_HOST ELSE '127.0.0.1' END, "
                             "EDOC_PORTA = CASE WHEN EDOC_USUARIO IS NULL THEN EDOC_PORTA ELSE :P END WHERE CODIGO_EMPRESA = 1"),
              Params{{QStringLiteral("C"), m->pki.empresa},
                     {QStringLiteral("S"), senhaCertificado},
                     {QStringLiteral("P"), int(m->gerenciador.porta())},
                     {QStringLiteral("U"), usuario},
                     {QStringLiteral("X"), senhaGerenciador}});
    enderecaNFSeNativa(c, m->gerenciador.porta());
    tx.commit();

    // The fiscal components' settings: homologation, the run's authority trusted, a timeout of their own.
    QDir().mkpath(pastaConfiguracao);
    const QString uf = c.scalar(QStringLiteral("SELECT UF FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1")).toString();
    for (const char *arquivo : {"nfeConfig.ini", "cteConfig.ini", "mdfeConfig.ini"}) {
        const QString caminho = QDir(pastaConfiguracao).filePath(QLatin1String(arquivo));
        QFile::remove(caminho);
        // The mail server's password is in it: its user's alone, before and after it is written.
        {
            QFile f(caminho);
            if (f.open(QIODevice::WriteOnly))
                f.close();
            f.setPermissions(kSoDoUsuario);
        }
        QSettings ini(caminho, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Geral/CNPJ"), cnpj);
        ini.setValue(QStringLiteral("Geral/UF"), uf);
        ini.setValue(QStringLiteral("Geral/Ambiente"), 1);
        ini.setValue(QStringLiteral("Geral/Timeout"), 15);
        ini.setValue(QStringLiteral("Geral/CertificadosConfiaveis"), m->pki.ac);
        ini.setValue(QStringLiteral("Geral/DiretorioXml"), pastaXml);
        ini.setValue(QStringLiteral("Email/Servidor"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("Email/Porta"), int(m->smtp.port()));
        ini.setValue(QStringLiteral("Email/Remetente"), usuarioSmtp);
        ini.setValue(QStringLiteral("Email/Usuario"), usuarioSmtp);
        ini.setValue(QStringLiteral("Email/Senha"), senhaSmtp);
        ini.setValue(QStringLiteral("Email/CertificadosConfiaveis"), m->pki.ac);
        ini.sync();
        QFile::setPermissions(caminho, kSoDoUsuario);
        if (ini.status() != QSettings::NoError)
            return falha(QStringLiteral("Não foi possível gravar %1.").arg(caminho));
    }
    return true;
}

} // namespace korva::host
