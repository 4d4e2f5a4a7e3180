#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <memory>

class QNetworkAccessManager;
class QNetworkRequest;

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The company's login at the document-manager server ("Manager eDoc"), as KORVA_NFE.PARAMETROS keeps it.
// A value is Null when the column is; `cnpj` is the company's tax number, digits only.
struct ParametrosClienteManager
{
    QVariant host, porta, grupo, usuario, senha, delimitador;
    QString cnpj;
};

// The company's login; every value Null when the company has no parameter row.
ParametrosClienteManager leParametrosClienteManager(korva::db::Connection &conexao, double codigoEmpresa);

// The HTTP client of the document-manager server. Every request is synchronous on the calling (user
// interface) thread, waits at most `tempoLimiteMs` and carries one authentication line, the cookie
// "ManagerAPIWeb=cnpj=..&grupo=..&usuario=..&senha=..;" (values percent-encoded, so that "&", ";" or a
// blank in a password cannot change the line). Cookies the server sets are kept and sent back on the same
// line. Redirects are not followed: the login goes to the configured server only.
//
// Until `configura` succeeds, and again after it fails, the client has no server and refuses every
// request: a failed set-up never leaves the address and password of an earlier company in place.
// Failures are raised as korva::core::Exception with a Portuguese message that names the server
// (host:port) and never the password.
class ClienteManager
{
public:
    ClienteManager();
    ~ClienteManager();
    ClienteManager(const ClienteManager &) = delete;
    ClienteManager &operator=(const ClienteManager &) = delete;

    // Checks the parameters in the order the clerk fixes them (host, port, group, user, password,
    // delimiter) and raises the first missing one ("Atenção! Host não configurado!"...). The tax number
    // of the cookie is `cnpj` unless it is Null (the CT-e and MDF-e lists pass their issuer's), else the
    // company's. The client is cleared first, so that it stays cleared when the check fails.
    void configura(const ParametrosClienteManager &parametros, const QVariant &cnpj = QVariant());
    // Forgets the server, the login and the server's cookies.
    void limpa();
    bool configurado() const { return m_configurado; }

    // "http://" + host + ":" + port, no trailing slash (empty while not configured).
    QString serverUrl() const { return m_serverUrl; }
    // The field delimiter of the server's answers (empty while not configured).
    QString delimitador() const { return m_delimitador; }
    // The tax number the cookie carries.
    QString cnpj() const { return m_cnpj; }
    // The value of the one "Cookie" line (without the server's own cookies).
    QByteArray linhaCookie() const { return m_cookie; }

    // The whole wait of one request, from sending to the last byte of the answer.
    int tempoLimiteMs() const { return m_tempoLimiteMs; }
    void setTempoLimiteMs(int ms) { m_tempoLimiteMs = ms; }

    // GET of the server's path under "/ManagerAPIWeb/" ("nfe/status", "nfe/consulta?Campos=..."), query
    // included as the caller writes it; the answer body as text.
    QString get(const QString &caminho);
    // POST of a form: the lines "name=value" joined with "&", sent as they are (the callers percent-encode
    // the values that may hold any text).
    QString post(const QString &caminho, const QStringList &linhas);
    // The same with a body the caller built whole.
    QString postCorpo(const QString &caminho, const QByteArray &corpo);

    // Downloads an address the server answered (a PDF of a document). Only an http address on the
    // configured server's host and port is followed; anything else is refused before any request.
    QByteArray baixa(const QString &endereco, qsizetype tamanhoMaximo = 64 * 1024 * 1024);

    // The address of a path, as get and post send it.
    QUrl endereco(const QString &caminho) const;

private:
    QByteArray executa(const QString &metodo, const QUrl &url, const QByteArray *corpo, qsizetype tamanhoMaximo, bool comLogin);
    QByteArray linhaCookieCompleta() const;
    QString descricaoServidor() const;

    std::unique_ptr<QNetworkAccessManager> m_rede;
    bool m_configurado = false;
    QString m_serverUrl, m_delimitador, m_cnpj;
    QByteArray m_cookie;
    // Cookies the server set (name -> value), sent back after the login.
    QList<QPair<QByteArray, QByteArray>> m_cookiesServidor;
    int m_tempoLimiteMs;
};

// The waiting time of the server's requests when nothing else is set: KORVA_EDOC_TEMPO_LIMITE seconds,
// else 30 seconds.
int tempoLimitePadraoManagerMs();

// Raises the server's error carried by an answer: when the upper-cased answer holds "EXCEPTION", it reads
// "EXCEPTION" + delimiter + class + delimiter + message and raises class + " " + message (line breaks
// kept). Any other answer passes.
void validaException(const QString &resposta, const QString &delimitador);
// Whether the upper-cased answer holds "EXCEPTION"; raises nothing.
bool validaExceptionSemRetornarExcecao(const QString &resposta);

// The text shown when the set-up fails: the fixed opening, a carriage return and the error.
QString mensagemFalhaConfiguracao(const QString &erro);

// Sets the client up from the company's parameters; on any error shows the box titled `tituloJanela` with
// an error icon and mensagemFalhaConfiguracao, leaves the client cleared and returns false.
bool configurarClienteManager(ClienteManager &cliente, korva::db::Connection &conexao, double codigoEmpresa, const QVariant &cnpj,
                              const QString &tituloJanela);

// The value of `nome` in a configuration answer of name=value lines (names without case); empty when absent.
QString valorConfiguracao(const QString &resposta, const QString &nome);
// The server's NumeroAutomatico for the kind "NFCE", "NFE", "CTE" or "MDFE" ("1": the server numbers the
// documents itself and the sends refuse); empty without the line, and for any other kind, which asks nothing.
// The answer is not tested for the server's error; a failure of the request is raised.
QString consultarNumeracaoAutomatica(ClienteManager &cliente, const QString &tipoDocumento);

} // namespace korva::edoc_manager
