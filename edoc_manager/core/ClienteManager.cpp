/*
 * Talks to the eDoc document server over HTTP on behalf of one company and turns its failures into
 * Portuguese messages. The login is read from the database and checked, then reduced to a base
 * address and a cookie line that the client keeps until it is cleared or set up again. Text
 * requests and downloads check that the client is set up, then meet in executa, which adds the
 * headers, waits for the answer and stores the server's cookies for the next request. Server
 * errors written in an answer's text are not raised there: callers pass the text to
 * validaException with the client's delimiter.
 */
#include "edoc_manager/core/ClienteManager.h"

#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/soap/HttpExchange.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>

namespace korva::edoc_manager {

namespace db = korva::db;
using korva::core::Exception;

namespace {

// The cap for the text answers of get and post, 67,108,864 bytes; baixa takes its cap from the
// caller instead.
constexpr qsizetype TamanhoMaximoResposta = 64 * 1024 * 1024;
constexpr int TempoLimitePadraoMs = 30000;

// A value of blanks alone counts as missing, just like a Null column.
bool nulo(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

QString texto(const QVariant &v)
{
    return v.toString().trimmed();
}

// Encodes the UTF-8 bytes of everything but letters, digits and "-._~", so "a&b" becomes "a%26b"
// and cannot open a new field in the cookie line.
QByteArray codifica(const QString &valor)
{
    return QUrl::toPercentEncoding(valor);
}

// Whether the host is this machine: the loopback addresses (127.0.0.0/8, ::1) or its name.
bool estaMaquina(const QString &host)
{
    // No name lookup is made: QHostAddress only parses literal addresses, so a name other than
    // localhost is not recognised even if it resolves to this machine. An IPv6 address must come
    // without its brackets, which is how QUrl::host() gives it.
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

} // namespace

ParametrosClienteManager leParametrosClienteManager(db::Connection &conexao, double codigoEmpresa)
{
    // The join starts from the company, so one without a parameter row still gives a row, with its
    // CGC and Null EDOC columns. configura then stops at the missing host.
    const db::ResultSet r = conexao.query(
        QStringLiteral("SELECT P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO, P.EDOC_SENHA, P.EDOC_DELIMITADOR, E.CGC "
                       "  FROM KORVA_FIS.EMPRESA E LEFT JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA "
                       " WHERE E.CODIGO_EMPRESA = :EMPRESA"),
        db::Params{}.set(QStringLiteral("EMPRESA"), codigoEmpresa, db::ParamType::Float));
    ParametrosClienteManager p;
    // With no such company the values stay Null and the tax number empty.
    if (r.isEmpty())
        return p;
    p.host = r.value(0, QStringLiteral("EDOC_HOST"));
    p.porta = r.value(0, QStringLiteral("EDOC_PORTA"));
    p.grupo = r.value(0, QStringLiteral("EDOC_GRUPO"));
    p.usuario = r.value(0, QStringLiteral("EDOC_USUARIO"));
    p.senha = r.value(0, QStringLiteral("EDOC_SENHA"));
    p.delimitador = r.value(0, QStringLiteral("EDOC_DELIMITADOR"));
    p.cnpj = fiscal::documentoSemMascara(r.value(0, QStringLiteral("CGC")).toString());
    return p;
}

int tempoLimitePadraoManagerMs()
{
    bool ok = false;
    // Text that is not a number clears ok, and zero or a negative number is refused as well; both
    // give the 30-second default. A value of 45 gives 45000 ms.
    const int segundos = qEnvironmentVariableIntValue("KORVA_EDOC_TEMPO_LIMITE", &ok);
    if (!ok || segundos <= 0)
        return TempoLimitePadraoMs;
    return segundos * 1000;
}

// The environment is read once per client, so a later change reaches only clients created
// afterwards.
ClienteManager::ClienteManager() : m_tempoLimiteMs(tempoLimitePadraoManagerMs()) {}

// Defined here because the header only forward-declares QNetworkAccessManager, and unique_ptr
// needs the complete type to delete it.
ClienteManager::~ClienteManager() = default;

// The network manager and the waiting time survive, as they do not belong to a company.
void ClienteManager::limpa()
{
    m_configurado = false;
    m_serverUrl.clear();
    m_delimitador.clear();
    m_cnpj.clear();
    m_cookie.clear();
    m_cookiesServidor.clear();
}

void ClienteManager::configura(const ParametrosClienteManager &p, const QVariant &cnpj)
{
    // Must come before the checks: any exception below then leaves the client refusing requests
    // instead of using the previous login.
    limpa();
    const struct
    {
        const QVariant &valor;
        const char *mensagem;
    } exigidos[] = {{p.host, "Atenção! Host não configurado!"},   {p.porta, "Atenção! Porta não configurada!"},
                    {p.grupo, "Atenção! Grupo não configurado!"}, {p.usuario, "Atenção! Usuario não configurado!"},
                    {p.senha, "Atenção! Senha não configurada!"}, {p.delimitador, "Atenção! Delimitador não configurado!"}};
    // The array order decides which message appears when several values are missing, since the
    // first one found ends the set-up.
    for (const auto &e : exigidos)
        if (nulo(e.valor))
            throw Exception(QString::fromUtf8(e.mensagem));

    // The host may name its scheme ("https://manager.empresa"); without one it is plain http.
    QString host = texto(p.host);
    QString esquema = QStringLiteral("http");
    for (const QString &prefixo : {QStringLiteral("https://"), QStringLiteral("http://")})
        if (host.startsWith(prefixo, Qt::CaseInsensitive)) {
            esquema = prefixo.chopped(3).toLower();
            host = host.mid(prefixo.size());
            break;
        }
    // A trailing slash would otherwise land before the port and turn it into part of the path.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    // Any colon left in the host is taken for IPv6, so "::1" becomes "[::1]". A port typed into
    // the host, as in "localhost:8080", becomes "[localhost:8080]", which is no valid address and
    // is refused below.
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']'); // an IPv6 address
    const QString porta = texto(p.porta);
    QUrl base(esquema + QStringLiteral("://") + host + QLatin1Char(':') + porta, QUrl::StrictMode);
    bool portaValida = false;
    const int numeroPorta = porta.toInt(&portaValida);
    // The empty-path test catches a host with a folder: "manager/app" and 8080 parse as host
    // "manager" and path "/app:8080". The port is tested on its own text and must be a whole
    // number from 1 to 65535.
    if (!base.isValid() || base.host().isEmpty() || !base.path().isEmpty() || !portaValida || numeroPorta <= 0 || numeroPorta > 65535)
        throw Exception(QStringLiteral("Atenção! O endereço %1:%2 do Manager eDoc não é válido!").arg(texto(p.host), porta));
    // The password goes in every request: in clear text only to a manager of this machine.
    if (esquema == QLatin1String("http") && !estaMaquina(base.host()))
        throw Exception(QStringLiteral("Atenção! O Manager eDoc em %1:%2 seria acessado por http, sem criptografia, e a senha vai em cada pedido: "
                                       "informe no Host do eDoc (EDOC_HOST, nos parâmetros da NF-e) o endereço com https:// ou use um Manager eDoc "
                                       "desta máquina.")
                            .arg(base.host(), porta));

    // Only a Null argument falls back to the company's number; an empty string is not Null and
    // does not.
    const QString numero = cnpj.isNull() ? p.cnpj : fiscal::documentoSemMascara(cnpj.toString());
    // The senha is only ever kept in the cookie line, never in a text that is shown or logged.
    m_cookie = "ManagerAPIWeb=cnpj=" + codifica(numero) + "&grupo=" + codifica(texto(p.grupo)) + "&usuario=" + codifica(texto(p.usuario)) +
               "&senha=" + codifica(p.senha.toString()) + ";";
    m_serverUrl = esquema + QStringLiteral("://") + host + QLatin1Char(':') + porta;
    // Kept untrimmed, as the password is in the cookie, because blanks may be part of either
    // value; host, port, group and user are trimmed.
    m_delimitador = p.delimitador.toString();
    m_cnpj = numero;
    // Set last, once every field is filled, because the request methods test this flag alone.
    m_configurado = true;
}

// Builds the server name for error messages from the base address alone, so nothing of the cookie
// can appear in them.
QString ClienteManager::descricaoServidor() const
{
    const QUrl u(m_serverUrl);
    return QStringLiteral("%1:%2").arg(u.host()).arg(u.port());
}

QUrl ClienteManager::endereco(const QString &caminho) const
{
    // Leading slashes are dropped so that "/nfe/status" and "nfe/status" give the same address
    // without a double slash. Tolerant parsing accepts queries the caller left partly unencoded.
    QString c = caminho;
    while (c.startsWith(QLatin1Char('/')))
        c.remove(0, 1);
    return QUrl(m_serverUrl + QStringLiteral("/ManagerAPIWeb/") + c, QUrl::TolerantMode);
}

QByteArray ClienteManager::linhaCookieCompleta() const
{
    // The login comes first and each server cookie follows as " name=value;". It works on a copy,
    // so m_cookie stays as configura built it.
    QByteArray linha = m_cookie;
    for (const auto &[nome, valor] : m_cookiesServidor)
        linha += ' ' + nome + '=' + valor + ';';
    return linha;
}

QString ClienteManager::get(const QString &caminho)
{
    if (!m_configurado)
        throw Exception(QStringLiteral("Atenção! Os parâmetros do eDoc não estão configurados: nenhum pedido é enviado ao Manager eDoc."));
    return QString::fromUtf8(executa(QStringLiteral("GET"), endereco(caminho), nullptr, TamanhoMaximoResposta, true));
}

QString ClienteManager::post(const QString &caminho, const QStringList &linhas)
{
    // Nothing is encoded here, so an "&" inside a value would split it into two fields.
    return postCorpo(caminho, linhas.join(QLatin1Char('&')).toUtf8());
}

QString ClienteManager::postCorpo(const QString &caminho, const QByteArray &corpo)
{
    if (!m_configurado)
        throw Exception(QStringLiteral("Atenção! Os parâmetros do eDoc não estão configurados: nenhum pedido é enviado ao Manager eDoc."));
    // The body goes by address: even an empty one is a non-null pointer, which makes executa
    // declare a form. get passes nullptr.
    return QString::fromUtf8(executa(QStringLiteral("POST"), endereco(caminho), &corpo, TamanhoMaximoResposta, true));
}

QByteArray ClienteManager::baixa(const QString &endereco, qsizetype tamanhoMaximo)
{
    if (!m_configurado)
        throw Exception(QStringLiteral("Atenção! Os parâmetros do eDoc não estão configurados: nenhum pedido é enviado ao Manager eDoc."));
    // Strict parsing makes a malformed address invalid, so it is refused rather than repaired.
    const QUrl alvo(endereco.trimmed(), QUrl::StrictMode);
    const QUrl base(m_serverUrl);
    const int portaPadrao = base.scheme() == QLatin1String("https") ? 443 : 80;
    // The scheme must match too, so a server set up with https does not get the login over http.
    // An address carrying its own user or password is refused.
    const bool mesmoServidor = alvo.isValid() && alvo.scheme() == base.scheme() && alvo.userInfo().isEmpty() &&
                               alvo.host().compare(base.host(), Qt::CaseInsensitive) == 0 && alvo.port(portaPadrao) == base.port(portaPadrao);
    if (!mesmoServidor)
        throw Exception(QStringLiteral("O Manager eDoc devolveu um endereço de outro servidor; o arquivo não foi baixado."));
    return executa(QStringLiteral("GET"), alvo, nullptr, tamanhoMaximo, true);
}

QByteArray ClienteManager::executa(const QString &metodo, const QUrl &url, const QByteArray *corpo, qsizetype tamanhoMaximo, bool comLogin)
{
    // Created on the first request and reused by the later ones.
    if (!m_rede)
        m_rede = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest pedido(url);
    pedido.setRawHeader("Accept", "*/*");
    pedido.setRawHeader("Content-Language", "pt-br");
    if (comLogin)
        pedido.setRawHeader("Cookie", linhaCookieCompleta());
    // The login goes to the configured server only: no redirect (the exchange follows none), and no cookie of
    // Qt's own jar.
    pedido.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    pedido.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (corpo)
        pedido.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    if (url.scheme() == QLatin1String("https")) {
        // The server's certificate is checked against the trusted authorities, as for the other services.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        pedido.setSslConfiguration(tls);
    }

    const soap::HttpExchange resposta =
        soap::exchangeHttp(*m_rede, metodo.toLatin1(), pedido, corpo ? *corpo : QByteArray(), m_tempoLimiteMs, tamanhoMaximo);
    const QString servidor = descricaoServidor();
    // Timeout and size are tested before the status, so each gets its own message rather than the
    // general one for a failed connection.
    if (resposta.timedOut) {
        // 1000 gives "1 segundo", 30000 gives "30 segundos", and 1500, not a whole number of
        // seconds, gives "1500 milissegundos".
        const QString tempo = m_tempoLimiteMs == 1000      ? QStringLiteral("1 segundo")
                              : m_tempoLimiteMs % 1000 == 0 ? QStringLiteral("%1 segundos").arg(m_tempoLimiteMs / 1000)
                                                            : QStringLiteral("%1 milissegundos").arg(m_tempoLimiteMs);
        throw Exception(QStringLiteral("Atenção! O Manager eDoc em %1 não respondeu em %2. Verifique se ele está ativo.").arg(servidor, tempo));
    }
    if (resposta.tooLarge)
        throw Exception(QStringLiteral("Atenção! O Manager eDoc em %1 enviou uma resposta maior que a permitida.").arg(servidor));
    const int status = resposta.status;
    // Zero is treated as no HTTP answer at all; the network error then picks the message, with a
    // general one for the remaining causes.
    if (status == 0) {
        if (resposta.networkError == QNetworkReply::ConnectionRefusedError)
            throw Exception(QStringLiteral("Atenção! O Manager eDoc em %1 recusou a conexão. Verifique se ele está ativo.").arg(servidor));
        if (resposta.networkError == QNetworkReply::SslHandshakeFailedError)
            throw Exception(QStringLiteral("Atenção! A conexão segura com o Manager eDoc em %1 foi recusada: o certificado do servidor não é "
                                           "de uma autoridade confiável ou não é desse endereço. Nenhum dado foi enviado.")
                                .arg(servidor));
        if (resposta.networkError == QNetworkReply::HostNotFoundError)
            throw Exception(QStringLiteral("Atenção! O servidor %1 do Manager eDoc não foi encontrado. Verifique o host configurado.").arg(servidor));
        throw Exception(QStringLiteral("Atenção! Não foi possível comunicar com o Manager eDoc em %1. Verifique se ele está ativo.").arg(servidor));
    }
    // Runs before the status test, so cookies of an answer refused below are kept as well.
    for (const QNetworkCookie &c : resposta.cookies) {
        // A server cookie with the login's name is skipped; otherwise the line would carry that
        // name twice.
        if (c.name() == "ManagerAPIWeb" || c.name().isEmpty())
            continue;
        // A repeated name takes the new value in its old position. Only name and value are kept,
        // so an expiry sent by the server has no effect here.
        auto it = std::find_if(m_cookiesServidor.begin(), m_cookiesServidor.end(), [&](const auto &p) { return p.first == c.name(); });
        if (it != m_cookiesServidor.end())
            it->second = c.value();
        else
            m_cookiesServidor.append({c.name(), c.value()});
    }
    const QByteArray &texto = resposta.body;
    // The server writes its own refusals as text ("EXCEPTION..."): those are read by validaException.
    if ((status < 200 || status >= 300) && !QString::fromUtf8(texto).toUpper().contains(QLatin1String("EXCEPTION")))
        throw Exception(QStringLiteral("Atenção! O Manager eDoc em %1 recusou o pedido (HTTP %2).").arg(servidor).arg(status));
    // A status of 500 whose body holds "EXCEPTION" is returned like a normal answer, while a 404
    // without it has already been raised.
    return texto;
}

void validaException(const QString &resposta, const QString &delimitador)
{
    if (!validaExceptionSemRetornarExcecao(resposta))
        return;
    QString resto = resposta;
    // An empty delimiter would be found at position 0, hence the -1. With "|", the answer
    // "EXCEPTION|EErro|Falha" leaves "EErro|Falha" after this first cut.
    const qsizetype primeiro = delimitador.isEmpty() ? -1 : resto.indexOf(delimitador);
    if (primeiro >= 0)
        resto = resto.mid(primeiro + delimitador.size());
    // The second cut gives class "EErro" and message "Falha", raised as "EErro Falha"; further
    // delimiters stay in the message. Without a second delimiter the rest is raised whole, and
    // without any delimiter the entire answer is.
    const qsizetype segundo = delimitador.isEmpty() ? -1 : resto.indexOf(delimitador);
    const QString classe = segundo >= 0 ? resto.left(segundo) : resto;
    const QString mensagem = segundo >= 0 ? resto.mid(segundo + delimitador.size()) : QString();
    throw Exception(mensagem.isEmpty() ? classe : classe + QLatin1Char(' ') + mensagem);
}

// The word counts anywhere in the text, not only at its start.
bool validaExceptionSemRetornarExcecao(const QString &resposta)
{
    // Without an upper-cased copy: a batch's answer carries every processed XML.
    return resposta.contains(QLatin1String("EXCEPTION"), Qt::CaseInsensitive);
}

QString mensagemFalhaConfiguracao(const QString &erro)
{
    return QStringLiteral("Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro retornado.\r") + erro;
}

bool configurarClienteManager(ClienteManager &cliente, db::Connection &conexao, double codigoEmpresa, const QVariant &cnpj,
                              const QString &tituloJanela)
{
    try {
        cliente.configura(leParametrosClienteManager(conexao, codigoEmpresa), cnpj);
        return true;
    } catch (const std::exception &) {
        // Needed although configura clears the client itself: when reading the parameters fails,
        // configura is never entered and the earlier login would remain. It comes before the box,
        // so the client is already cleared while the message is open.
        cliente.limpa();
        core::MessageBox(mensagemFalhaConfiguracao(core::exceptionMessage(std::current_exception())), tituloJanela, core::MB_ICONERROR);
        return false;
    }
}

QString valorConfiguracao(const QString &resposta, const QString &nome)
{
    // Splitting on runs of CR and LF accepts either line ending and skips blank lines.
    for (const QString &linha : resposta.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // A line without "=" or without a name before it is passed over. The value starts after
        // the first "=", so "A=b=c" gives "b=c", and the first matching line wins even when its
        // value is empty.
        if (igual > 0 && linha.left(igual).trimmed().compare(nome, Qt::CaseInsensitive) == 0)
            return linha.mid(igual + 1).trimmed();
    }
    return {};
}

QString consultarNumeracaoAutomatica(ClienteManager &cliente, const QString &tipoDocumento)
{
    static const QStringList Tipos = {QStringLiteral("NFCE"), QStringLiteral("NFE"), QStringLiteral("CTE"), QStringLiteral("MDFE")};
    // The match is case-sensitive: "nfe" returns empty without a request, while "NFE" asks for
    // "nfe/modo?GetConfig=1". This test comes first, so an unlisted kind returns empty even on a
    // client that is not set up, where a listed one raises.
    if (!Tipos.contains(tipoDocumento))
        return QString();
    return valorConfiguracao(cliente.get(tipoDocumento.toLower() + QStringLiteral("/modo?GetConfig=1")), QStringLiteral("NumeroAutomatico"));
}

} // namespace korva::edoc_manager
