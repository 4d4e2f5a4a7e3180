/*
 * Sends JSON requests to the APIs listed in the registry and records their outcome in the
 * integration log. A request starts in RequestJson, which reads the API's address and credentials,
 * sends the call through enviaRequisicaoHttp and trocaHttp, and judges the reply by its status and
 * by the fields it must carry. Error statuses return the reply's body, while network failures and
 * malformed replies are logged and then raised. Log rows are queued until the caller's transaction
 * has ended, and a new row takes over the pending ones of the same resource, identifier and key.
 * ObjetoJson builds the request bodies as text, in the order in which members are added.
 */
#include "integrations/core/Conexao.h"

#include "globals/ErroRotina.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/ResultSet.h"
#include "platform/soap/HttpExchange.h"

#include <QDateTime>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>
#include <optional>

namespace korva::integrations {

using db::Params;
using db::ParamType;

namespace {

const QString kSequenciaLog = QStringLiteral("korva_mat.sq_integracao_log");
const QString kForaDoPadrao = QStringLiteral("Atenção Json fora do padrão esperado pelo Brenvika ERP! Campos esperados: status e message, por favor verifique!");
// The socket layer's wording of a refused connection: the log tells it by the number at characters 16 to 20.
const QString kConexaoRecusada = QStringLiteral("Socket Error # 10061\nConexão recusada: o servidor da API não está no ar.");
// 4 MiB, that is 4194304 bytes, passed to the exchange as the largest reply accepted; a larger one
// comes back flagged `grande` and without a body.
constexpr qsizetype kRespostaMaxima = 4 * 1024 * 1024;

// Raises ErroRotina when the database is not registered, so the default constructor of TConexao
// either gets a usable reference or does not complete.
db::Connection &conexaoDoModulo()
{
    db::Database *banco = db::Database::byName(QStringLiteral("Data_Base"));
    if (!banco)
        throw globals::ErroRotina(QStringLiteral("O banco de dados \"Data_Base\" não está disponível."));
    return banco->connection();
}

// How one status is recorded: `situacao` goes to the log row, `curta` to the resource's last
// message, and `pendente` (1 or 0) to the row's `resolve_integracao`, which marks it as still to
// be resolved.
struct Situacao
{
    QString situacao;
    QString curta;
    int pendente;
};

// Only 200 to 299 counts as done. The ranges have gaps: 404 is pending on the client's side and
// 503 on the server's, but 422 lies between 414 and 500 and falls to the last case, which is
// pending too.
Situacao situacaoDoStatus(int status)
{
    if (status >= 200 && status <= 299)
        return {QStringLiteral("Integração Concluida"), QStringLiteral("Integração OK"), 0};
    if (status >= 300 && status <= 414)
        return {QStringLiteral("Integração Pendente (Cliente)"), QStringLiteral("Integração com pendências"), 1};
    if (status >= 500 && status <= 511)
        return {QStringLiteral("Integração Pendente (Servidor)"), QStringLiteral("Integração com pendências"), 1};
    // Not an HTTP status: RequestJson stores this number itself when the connection was refused.
    if (status == 10061)
        return {QStringLiteral("Conexão Recusada (Servidor não está online)"), QStringLiteral("Não Houve Integração"), 1};
    return {QStringLiteral("ERRO DESCONHECIDO"), QStringLiteral("Integração com pendências"), 1};
}

// What the clerk reads of a failed connection, in Portuguese.
QString mensagemDeRede(QNetworkReply::NetworkError erro, const QString &nomeApi)
{
    // Only failures without any HTTP status arrive here, so errors that stand for HTTP replies
    // need no case of their own. The default keeps the numeric code in the text so that the cause
    // can still be traced.
    switch (erro) {
    case QNetworkReply::ConnectionRefusedError:
        return kConexaoRecusada;
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("O servidor da API %1 não foi encontrado.").arg(nomeApi);
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("A conexão segura com a API %1 falhou (certificado do servidor não aceito).").arg(nomeApi);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("A API %1 fechou a conexão sem responder.").arg(nomeApi);
    default:
        return QStringLiteral("Falha de comunicação com a API %1 (erro de rede %2).").arg(nomeApi).arg(int(erro));
    }
}

// A failure of the request after which the call is logged and the failure raised again.
struct FalhaChamada
{
    QString mensagem;
    // Set only when a reply did arrive but lacks the expected fields; the log then keeps that
    // reply, and the failure's text goes to the message column instead.
    std::optional<QString> respostaGuardada;
    bool recusada = false;
};

} // namespace

// Credentials go only over an encrypted connection, or to this machine (the loopback stand-ins).
bool enderecoSeguro(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    const QString host = url.host();
    // The name is compared apart because QHostAddress parses only numeric addresses and resolves
    // nothing: a host name gives a null address, which the last test rejects.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress endereco(host);
    return !endereco.isNull() && endereco.isLoopback();
}

QString situacaoIntegracao(int status)
{
    return situacaoDoStatus(status).situacao;
}

// Never reports a failure by its own exception: the result has either a non-empty `falha` and no
// status, or the HTTP status and body, whatever that status is. Callers must test `falha` first.
RespostaHttp enviaRequisicaoHttp(const QByteArray &verbo, const QUrl &endereco, const QByteArray &autorizacao, const QByteArray &corpo,
                                 int tempoLimiteMs, const QString &nomeApi)
{
    RespostaHttp resposta;
    if (!endereco.isValid() || endereco.host().isEmpty()) {
        resposta.falha = QStringLiteral("O endereço da API %1 não é válido.").arg(nomeApi);
        return resposta;
    }
    // Basic authentication of an empty user and password carries nothing to keep from the network.
    const bool segredo = !autorizacao.isEmpty() && autorizacao != QByteArrayLiteral("Basic ") + QByteArrayLiteral(":").toBase64();
    // Checked before the request is built, so nothing leaves the machine when a credential would
    // travel unencrypted. The "Bearer " prefix only chooses the wording of the message.
    if (segredo && !enderecoSeguro(endereco)) {
        resposta.falha = QStringLiteral("A API %1 está cadastrada com um endereço sem criptografia (http): %2")
                             .arg(nomeApi, autorizacao.startsWith("Bearer ") ? QStringLiteral("o token de acesso só é enviado por https.")
                                                                             : QStringLiteral("o usuário e a senha só são enviados por https."));
        return resposta;
    }
    QNetworkRequest pedido(endereco);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=utf-8"));
    pedido.setRawHeader("Content-Encoding", "UTF-8");
    pedido.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    pedido.setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    // Sent with the first request, not after a challenge.
    if (!autorizacao.isEmpty())
        pedido.setRawHeader("Authorization", autorizacao);
    // A redirect is not followed, so the Authorization header is not carried on to another
    // address; a 302 comes back as the status itself, which the log counts as pending on the
    // client's side.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const TrocaHttp troca = trocaHttp(verbo, pedido, corpo, tempoLimiteMs);
    // The time limit and the size are tested before the status, because trocaHttp returns early in
    // both cases and leaves status and network error unfilled. The limit is shown in seconds with
    // a decimal comma: 2500 ms reads "2,5 s".
    if (troca.esgotada) {
        resposta.falha = QStringLiteral("A API %1 não respondeu dentro do tempo limite de %2 s.")
                             .arg(nomeApi, QString::number(tempoLimiteMs / 1000.0, 'g', 3).replace(QLatin1Char('.'), QLatin1Char(',')));
        return resposta;
    }
    if (troca.grande) {
        resposta.falha = QStringLiteral("A resposta da API %1 passou do tamanho aceito.").arg(nomeApi);
        return resposta;
    }
    // Status 0 means that no HTTP reply came. `recusada` is kept apart from the text so that
    // RequestJson can tell a refused connection without reading the message.
    if (troca.status == 0) {
        resposta.recusada = troca.erroRede == QNetworkReply::ConnectionRefusedError;
        resposta.falha = mensagemDeRede(QNetworkReply::NetworkError(troca.erroRede), nomeApi);
        return resposta;
    }
    resposta.status = troca.status;
    resposta.corpo = QString::fromUtf8(troca.corpo);
    return resposta;
}

TrocaHttp trocaHttp(const QByteArray &verbo, QNetworkRequest pedido, const QByteArray &corpo, int tempoLimiteMs)
{
    // The manager lives for this one call, so no cookies, cached credentials or open connections
    // pass from one request to the next.
    QNetworkAccessManager rede;
    const soap::HttpExchange t = soap::exchangeHttp(rede, verbo, std::move(pedido), corpo, tempoLimiteMs, kRespostaMaxima);
    TrocaHttp troca;
    troca.esgotada = t.timedOut;
    troca.grande = t.tooLarge;
    if (troca.esgotada || troca.grande)
        return troca;
    troca.status = t.status;
    troca.corpo = t.body;
    if (t.status == 0) {
        troca.erroRede = t.networkError;
        troca.textoErroRede = t.networkErrorText;
    }
    return troca;
}

// Writes one log row and settles the older pending ones in a single transaction, so a row is not
// marked as resolved by another that was never stored. The status decides the row's texts and
// whether it is itself pending.
void gravaLinhaLogIntegracao(db::Connection &c, const QVariant &idRecurso, const QString &identificador, const QString &chave, int status,
                             const QString &jsonEnvio, const QString &jsonRetorno, const QString &mensagemRetorno, bool superaPendentes)
{
    const Situacao situacao = situacaoDoStatus(status);
    db::Transaction transacao(c);
    qint64 novo = 0;
    try {
        // The number is drawn before anything is written because the update needs it twice: as the
        // link from the old rows to the new one, and as the limit `id_integracao_log < :novo`.
        novo = c.scalar(QStringLiteral("SELECT ") + kSequenciaLog + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL")).toLongLong();
    } catch (const db::DatabaseError &) {
        throw globals::ErroRotina(QStringLiteral("Sequence ") + kSequenciaLog + QStringLiteral(" não existe!"));
    }
    int superados = 0;
    // Older pending rows are closed even when the new one failed as well: after failures 10 and 12
    // for the same key, row 12 is the pending one and row 10 points to it. A success, with
    // `pendente` 0, leaves none of them open.
    if (superaPendentes)
        superados = c.execute(QStringLiteral("update korva_mat.integracao_log\n"
                                             "   set id_resolve_integracao = :novo, resolve_integracao = 0\n"
                                             " where id_integracao_recurso = :id_integracao_recurso\n"
                                             "   and id_integracao_log < :novo\n"
                                             "   and identificador = :identificador\n"
                                             "   and chave = :chave\n"
                                             "   and resolve_integracao = 1"),
                              Params{}
                                  .set(QStringLiteral("novo"), novo, ParamType::Integer)
                                  .set(QStringLiteral("id_integracao_recurso"), idRecurso)
                                  .set(QStringLiteral("identificador"), identificador, ParamType::String)
                                  .set(QStringLiteral("chave"), chave, ParamType::String));
    c.execute(QStringLiteral("insert into korva_mat.integracao_log (id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave,\n"
                             "  situacao, json_envio, json_retorno, mensagem_retorno, resolve_integracao)\n"
                             "values (:id, :recurso, :agora, :identificador, :chave, :situacao, :envio, :retorno, :mensagem, :resolve)"),
              Params{}
                  .set(QStringLiteral("id"), novo, ParamType::Integer)
                  .set(QStringLiteral("recurso"), idRecurso)
                  .set(QStringLiteral("agora"), QDateTime::currentDateTime(), ParamType::DateTime)
                  .set(QStringLiteral("identificador"), identificador, ParamType::String)
                  .set(QStringLiteral("chave"), chave, ParamType::String)
                  .set(QStringLiteral("situacao"), situacao.situacao, ParamType::String)
                  .set(QStringLiteral("envio"), jsonEnvio, ParamType::String)
                  .set(QStringLiteral("retorno"), jsonRetorno, ParamType::String)
                  .set(QStringLiteral("mensagem"), mensagemRetorno, ParamType::String)
                  .set(QStringLiteral("resolve"), situacao.pendente, ParamType::Integer));
    // The resource's pointer and last message move only when no pending row was taken over; a call
    // that settles earlier failures leaves them as they were.
    if (superados == 0)
        c.execute(QStringLiteral("update korva_mat.integracao_recurso set ponteiro_integracao = :agora, ultima_mensagem = :mensagem\n"
                                 " where id_integracao_recurso = :id"),
                  Params{}
                      .set(QStringLiteral("agora"), QDateTime::currentDateTime(), ParamType::DateTime)
                      .set(QStringLiteral("mensagem"), situacao.curta, ParamType::String)
                      .set(QStringLiteral("id"), idRecurso));
    transacao.commit();
}

namespace {

// QJsonDocument holds only an array or an object at its top, so the value is wrapped in an array
// and the two brackets are cut off: ["a"] gives "a", quotes and escapes included.
QString valorJson(const QJsonValue &valor)
{
    const QByteArray lista = QJsonDocument(QJsonArray{valor}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(lista.mid(1, lista.size() - 2));
}

} // namespace

// `json` goes in as it stands and must already be valid JSON; only the key is escaped here.
// Members keep the order of the calls, which a QJsonObject would not, and a repeated key is
// written twice.
ObjetoJson &ObjetoJson::addTexto(const QString &chave, const QString &json)
{
    m_membros << valorJson(chave) + QLatin1Char(':') + json;
    return *this;
}

ObjetoJson &ObjetoJson::add(const QString &chave, const QJsonValue &valor)
{
    return addTexto(chave, valorJson(valor));
}

ObjetoJson &ObjetoJson::add(const QString &chave, const ObjetoJson &objeto)
{
    return addTexto(chave, objeto.text());
}

ObjetoJson &ObjetoJson::add(const QString &chave, const QList<ObjetoJson> &lista)
{
    QStringList itens;
    for (const ObjetoJson &o : lista)
        itens << o.text();
    return addTexto(chave, QLatin1Char('[') + itens.join(QLatin1Char(',')) + QLatin1Char(']'));
}

ObjetoJson &ObjetoJson::addNumero(const QString &chave, const QString &texto)
{
    static const QRegularExpression numeroJson(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    const QString t = texto.trimmed();
    return numeroJson.match(t).hasMatch() ? addTexto(chave, t) : add(chave, t.toDouble());
}

QString ObjetoJson::text() const
{
    return QLatin1Char('{') + m_membros.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Only a reference to the connection is held, so the connection must outlive this object.
TConexao::TConexao(db::Connection &conexao, int tempoLimiteMs) : m_c(conexao), m_tempoLimiteMs(tempoLimiteMs) {}

TConexao::TConexao() : TConexao(conexaoDoModulo()) {}

// Compares the whole text, unlike RetornaVerboHttp: whatever is not exactly "D" or "I", empty text
// included, is an update.
QString TConexao::RetornaOperacao(const QString &AOperacao)
{
    if (AOperacao == QLatin1String("D"))
        return QStringLiteral("delete");
    if (AOperacao == QLatin1String("I"))
        return QStringLiteral("insert");
    return QStringLiteral("update");
}

// Only the first letter counts, and it must be upper case: "I" and "INSERT" both give 0. Empty
// text is read as character 0 and falls to 4. The numbers are the ones that palavraLog and
// RequestJson test.
int TConexao::RetornaVerboHttp(const QString &AOperacao)
{
    switch (AOperacao.isEmpty() ? char16_t(0) : AOperacao.at(0).unicode()) {
    case 'I':
        return 0;
    case 'U':
        return 1;
    case 'G':
        return 2;
    case 'D':
        return 3;
    default:
        return 4;
    }
}


QString TConexao::palavraLog(int metodo)
{
    switch (metodo) {
    case 0:
        return QStringLiteral("INCLUSÃO");
    case 1:
        return QStringLiteral("ALTERAÇÃO");
    case 2:
        return QStringLiteral("CONSULTA");
    case 3:
        return QStringLiteral("EXCLUSÃO");
    default:
        return QStringLiteral("PATCH");
    }
}

ObjetoJson TConexao::RetornaHeadJson(const QString &ADocumento, const QString &AOperacao, const QString &Aid_integracao)
{
    ObjetoJson o;
    o.add(QStringLiteral("documento"), ADocumento).add(QStringLiteral("operacao"), AOperacao).addNumero(QStringLiteral("id_integracao"), Aid_integracao);
    return o;
}

// The errorCode is the fixed text "404" whatever the real status was; callers who need that must
// read AStatusCode.
QString TConexao::RetornaErroJson(const QString &texto)
{
    ObjetoJson o;
    o.add(QStringLiteral("errorCode"), QStringLiteral("404")).add(QStringLiteral("status"), QStringLiteral("Erro")).add(QStringLiteral("message"), texto);
    return o.text();
}

namespace {

// The resources of the APIs whose name contains `nomeApi` (without case) and that have an address, by the
// resource's name or by its service path (`coluna`, compared without case with `valor`); the first one's
// `campo`, or `valorPadrao` when there is none.
QVariant recursoDaApi(db::Connection &c, const QString &campo, const QString &coluna, const QString &valor, const QString &nomeApi)
{
    // The two column names are spliced into the statement, so they must be literals from this
    // code; the values looked for are bound. The order by makes the choice repeatable when several
    // APIs match the name.
    const db::ResultSet r = c.query(QStringLiteral("select %1 from korva_mat.integracao_recurso ir, korva_mat.integracao_api ia\n"
                                                   " where ir.id_integracao_api = ia.id_integracao_api\n"
                                                   "   and upper(ir.%2) = upper(:valor)\n"
                                                   "   and upper(ia.nome) like '%' || upper(:nomeApi) || '%'\n"
                                                   "   and ia.url is not null\n"
                                                   " order by ir.id_integracao_recurso")
                                        .arg(campo, coluna),
                                    Params{}.set(QStringLiteral("valor"), valor, ParamType::String).set(QStringLiteral("nomeApi"), nomeApi, ParamType::String));
    return r.isEmpty() ? QVariant() : r.value(0, 0);
}

} // namespace

bool TConexao::RecursoHabilitado(const QString &ANomeApi, const QString &ANomeRecurso)
{
    // Selects the constant 1, so the result is null only when no row matches, never because a
    // column of the resource is empty.
    return !recursoDaApi(m_c, QStringLiteral("1"), QStringLiteral("nome_recurso"), ANomeRecurso, ANomeApi).isNull();
}

QString TConexao::RetornaNomeServico(const QString &ANomeApi, const QString &ANomeRecurso)
{
    // Null stands both for a resource not found and for one without a service path; in either case
    // the resource's own name serves as the path.
    const QVariant servico = recursoDaApi(m_c, QStringLiteral("ir.stored_procedure"), QStringLiteral("nome_recurso"), ANomeRecurso, ANomeApi);
    return servico.isNull() ? ANomeRecurso : servico.toString();
}

QString TConexao::RetornaNomeRecurso(const QString &nomeApi, const QString &servico)
{
    const QVariant recurso = recursoDaApi(m_c, QStringLiteral("ir.nome_recurso"), QStringLiteral("stored_procedure"), servico, nomeApi);
    return recurso.isNull() ? servico : recurso.toString();
}

// Here the API's name must match whole, apart from case, whereas recursoDaApi accepts a part of
// it. Only the row with the lowest id is looked at: when its address is null the API counts as not
// found.
TConexao::DadosApi TConexao::dadosApi(const QString &nomeApi)
{
    const db::ResultSet r = m_c.query(QStringLiteral("select id_integracao_api, nome, url, usuario, senha from korva_mat.integracao_api\n"
                                                     " where upper(nome) = :nome_api order by id_integracao_api"),
                                      Params{}.set(QStringLiteral("nome_api"), nomeApi.toUpper(), ParamType::String));
    DadosApi d;
    if (r.isEmpty() || r.value(0, 2).isNull())
        return d;
    d.encontrada = true;
    d.url = r.value(0, 2).toString().trimmed();
    // One trailing slash is dropped because RequestJson puts its own between the address and the
    // service.
    if (d.url.endsWith(QLatin1Char('/')))
        d.url.chop(1);
    d.usuario = r.value(0, 3).toString().trimmed();
    d.senha = r.value(0, 4).toString().trimmed();
    return d;
}

void TConexao::GravarLogIntegracao(const QString &servico, int metodo, int status, const QString &chave, const QString &jsonEnvio,
                                   const QString &jsonRetorno, const QString &prefixo, const QString &nomeApi, const QString &mensagem)
{
    // The identifier takes part in the search for pending rows, so a failed "INCLUSÃO" is settled
    // by a later "INCLUSÃO" of the same key, not by an "ALTERAÇÃO".
    const QString identificador = prefixo.isEmpty() ? palavraLog(metodo) : prefixo + QLatin1Char(' ') + palavraLog(metodo);
    const QString mensagemRetorno = mensagem.isEmpty() ? jsonRetorno : mensagem;
    // The log stays whatever becomes of the caller's transaction: it is written once that ends, in a
    // transaction of its own, on the same session.
    db::Connection &c = m_c;
    const QString nomeRecurso = RetornaNomeRecurso(nomeApi, servico);
    // The texts are captured by copy because the function may run after the caller's variables are
    // gone. `this` is not captured, only the connection, which must still exist by then.
    c.afterTransaction([&c, nomeRecurso, servico, identificador, status, chave, jsonEnvio, jsonRetorno, mensagemRetorno]() {
        const db::ResultSet recurso =
            c.query(QStringLiteral("select id_integracao_recurso from korva_mat.integracao_recurso\n"
                                   " where upper(nome_recurso) = upper(:nome_recurso)\n"
                                   "   and upper(stored_procedure) like '%' || :stored_procedure || '%'\n"
                                   " order by id_integracao_recurso"),
                    Params{}.set(QStringLiteral("nome_recurso"), nomeRecurso, ParamType::String).set(QStringLiteral("stored_procedure"), servico.toUpper(), ParamType::String));
        // A service without a registered resource leaves no log row and raises nothing.
        if (recurso.isEmpty())
            return;
        gravaLinhaLogIntegracao(c, recurso.value(0, 0), identificador, chave, status, jsonEnvio, jsonRetorno, mensagemRetorno, true);
    });
}

// Three ways out: an error status returns the body, a good reply returns itself or "OK", and other
// failures raise core::Error. AOperacao chooses the HTTP verb and AMetodoLog the word in the log,
// so the two may differ. Aid_integracao is used only as the log's key.
QString TConexao::RequestJson(const QString &ANomeApi, const QString &AOperacao, const QString &AServico, const QString &Aid_integracao,
                              const ObjetoJson &AJson, int &AStatusCode, const QString &AMetodoLog, const QString &AJsonRetorno)
{
    const QString envio = AJson.text();
    const int metodo = RetornaVerboHttp(AOperacao);
    const int metodoLog = RetornaVerboHttp(AMetodoLog);
    const DadosApi api = dadosApi(ANomeApi);
    // Leaves before the try block: nothing is logged or raised, and AStatusCode keeps the value
    // the caller gave it.
    if (!api.encontrada)
        return RetornaErroJson(QStringLiteral("URL API não informado."));

    FalhaChamada falha;
    try {
        const QUrl endereco(api.url + QLatin1Char('/') + AServico);
        QString resposta;
        if (metodo == 0 || metodo == 1 || metodo == 3) {
            // Basic authentication goes with every request, with the registry's user and password as they stand.
            const QString credenciais = api.usuario + QLatin1Char(':') + api.senha;
            const QByteArray autorizacao = QByteArrayLiteral("Basic ") + credenciais.toUtf8().toBase64();
            const QByteArray verbo = metodo == 0 ? QByteArrayLiteral("POST") : metodo == 1 ? QByteArrayLiteral("PUT") : QByteArrayLiteral("DELETE");
            const RespostaHttp http = enviaRequisicaoHttp(verbo, endereco, autorizacao, envio.toUtf8(), m_tempoLimiteMs, ANomeApi);
            if (!http.falha.isEmpty()) {
                // Noted before the throw, since the handler below receives only the message and
                // needs this to choose between 10061 and 404.
                falha.recusada = http.recusada;
                throw core::Error(http.falha);
            }
            AStatusCode = http.status;
            const QString texto = http.corpo;
            if (AStatusCode < 200 || AStatusCode > 299) {
                // An error status: its body is the result, the call is logged, nothing is raised.
                const QString resultado =
                    AStatusCode == 403 && texto.trimmed().isEmpty() ? RetornaErroJson(QStringLiteral("403 : Permissão negada")) : texto;
                // The log row gets the status and the request but no reply text; the body goes to
                // the caller alone.
                GravarLogIntegracao(AServico, metodoLog, AStatusCode, Aid_integracao, envio, QString(), QString(), ANomeApi, QString());
                return resultado;
            }
            resposta = texto;
        }
        // The API writes "mensagem" where its clients read "message": the first one is renamed.
        const qsizetype mensagem = resposta.indexOf(QLatin1String("\"mensagem\""));
        // 10 is the length of "mensagem" with its two quotes. This must come before the field test
        // below, which looks for "message".
        if (mensagem >= 0)
            resposta.replace(mensagem, 10, QStringLiteral("\"message\""));
        // A search in the text, not in parsed JSON, so the words may stand at any depth or inside
        // a value. The reply is kept for the log before the throw.
        if (!resposta.contains(QLatin1String("status")) || !resposta.contains(QLatin1String("message"))) {
            falha.respostaGuardada = resposta;
            throw core::Error(kForaDoPadrao);
        }
        GravarLogIntegracao(AServico, metodoLog, AStatusCode, Aid_integracao, envio, resposta, QString(), ANomeApi, QString());
        // Any value but "N" hands the caller the reply as it came, without looking at what its
        // status says. With "N" the reply is parsed and must report "OK".
        if (AJsonRetorno != QLatin1String("N"))
            return resposta;
        QJsonParseError erro{};
        const QJsonDocument doc = QJsonDocument::fromJson(resposta.toUtf8(), &erro);
        if (erro.error != QJsonParseError::NoError || !doc.isObject())
            throw core::Error(QStringLiteral("A resposta da API %1 não é um objeto JSON.").arg(ANomeApi));
        const QJsonObject objeto = doc.object();
        // The text search above may have found the word inside a nested object, so the outer one
        // can still lack the field; the reply is then returned whole.
        if (!objeto.contains(QLatin1String("status")))
            return resposta;
        // toVariant turns a numeric status into text as well, so 200 is compared as "200" and
        // raises. The reply was already logged with its HTTP status; the handler then adds a
        // second row with 404, which stays pending.
        if (objeto.value(QLatin1String("status")).toVariant().toString() != QLatin1String("OK"))
            throw core::Error(objeto.value(QLatin1String("message")).toVariant().toString());
        return QStringLiteral("OK");
    } catch (const globals::ErroRotina &) {
        // An ErroRotina passes through unchanged, without a log row from this handler and with
        // AStatusCode as it stood.
        throw;
    } catch (...) {
        falha.mensagem = core::exceptionMessage(std::current_exception());
    }
    const QString resultado = falha.respostaGuardada ? *falha.respostaGuardada : RetornaErroJson(falha.mensagem);
    // In "Socket Error # 10061" the number starts at index 15, so mid(15, 5) yields "10061". Every
    // other failure is reported as 404, even when the server had answered 200 with a malformed
    // reply.
    AStatusCode = falha.recusada || falha.mensagem.trimmed().mid(15, 5) == QLatin1String("10061") ? 10061 : 404;
    GravarLogIntegracao(AServico, metodoLog, AStatusCode, Aid_integracao, envio, resultado, QString(), ANomeApi,
                        falha.respostaGuardada ? falha.mensagem : resultado);
    // The failure is raised only after its log row has been handed over, and always as
    // core::Error, whatever type was caught.
    throw core::Error(falha.mensagem);
}

} // namespace korva::integrations
