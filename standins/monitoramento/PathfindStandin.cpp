/*
 * Plays a route-release service from memory: a route goes from NOVA to LOADED, PROCESSING and
 * DONE, and a revert takes it back to LOADED. The constructor makes atende the handler of the HTTP
 * server, and registra writes the server's address and resource paths into the database for a
 * client to find. The test adds routes and lets a release finish; these methods touch the routes
 * the handler works on, so they hold the server's lock.
 */
#include "standins/monitoramento/PathfindStandin.h"

#include "platform/db/Connection.h"
#include "standins/kit/Bodies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korva::standins {

namespace pathfind {

const QString kBase = QStringLiteral("/pathfind/v1");

CannedResponse resposta(int status, const QJsonObject &o)
{
    return jsonAnswer(QJsonDocument(o), status);
}

CannedResponse mensagem(int status, const QString &texto)
{
    return resposta(status, QJsonObject{{QStringLiteral("message"), texto}});
}

} // namespace pathfind

using namespace pathfind;

PathfindStandin::PathfindStandin()
{
    m_http.setFallback([this](const RecordedRequest &r) { return atende(r); });
}

// Stops the server while the routes and tokens its handler uses still exist; members are destroyed
// only after this body.
PathfindStandin::~PathfindStandin()
{
    m_http.stop();
}

QString PathfindStandin::endereco() const
{
    // Leaves out "/v1" because the registered resource paths bring it: "/pathfind" plus "/v1/auth"
    // is the "/pathfind/v1/auth" that atende expects under kBase.
    return m_http.baseUrl() + QStringLiteral("/pathfind");
}

void PathfindStandin::registra(db::Connection &c, int idApi) const
{
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, ATIVO, USUARIO, SENHA, DOMINIO) "
                             "VALUES (:I, 'PathFind', :U, 1, :USU, :SEN, :DOM)"),
              db::Params{}
                  .set(QStringLiteral("I"), idApi)
                  .set(QStringLiteral("U"), endereco())
                  .set(QStringLiteral("USU"), QString::fromLatin1(Usuario))
                  .set(QStringLiteral("SEN"), QString::fromLatin1(Chave))
                  .set(QStringLiteral("DOM"), QString::fromLatin1(Operacao)));
    // Two resources share the release path; atende tells them apart by method, POST to request the
    // release and GET to ask about it.
    const QList<std::pair<QString, QString>> recursos = {
        {QStringLiteral("Authenticate"), QStringLiteral("/v1/auth")},
        {QStringLiteral("confirmarCarregamento"), QStringLiteral("/v1/routes/loading")},
        {QStringLiteral("liberarViagem"), QStringLiteral("/v1/routes/:idRoute/release")},
        {QStringLiteral("consultaliberacaoViagem"), QStringLiteral("/v1/routes/:idRoute/release")},
        {QStringLiteral("reverterliberacaoViagem"), QStringLiteral("/v1/routes/:idRoute/release/revert")},
    };
    int i = 0;
    // With idApi 7 the resources get the ids 701 to 705. Up to 100 resources fit before the range
    // of the next API begins.
    for (const auto &[nome, caminho] : recursos)
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE) "
                                 "VALUES (:R, :I, :N, :S)"),
                  db::Params{}.set(QStringLiteral("R"), idApi * 100 + ++i).set(QStringLiteral("I"), idApi).set(QStringLiteral("N"), nome).set(QStringLiteral("S"), caminho));
}

void PathfindStandin::adicionaRota(const QString &id, const QStringList &pois)
{
    const auto guard = m_http.lock();
    // An unknown id creates the route in state NOVA; a known one gets new points and keeps its
    // state.
    m_rotas[id].pois = pois;
}

void PathfindStandin::concluiLiberacao(const QString &id)
{
    const auto guard = m_http.lock();
    // Sets only a flag, which takes effect at a GET while the route is PROCESSING. It may be set
    // before the release is requested; the first poll then already answers DONE. An unknown id
    // creates a route without points.
    m_rotas[id].conclui = true;
}

QString PathfindStandin::estadoRota(const QString &id) const
{
    const auto guard = m_http.lock();
    // value() inserts nothing and gives a default route for an unknown id, so such an id also
    // reads as "NOVA".
    return m_rotas.value(id).estado;
}

int PathfindStandin::logins() const
{
    const auto guard = m_http.lock();
    return m_logins;
}

CannedResponse PathfindStandin::atende(const RecordedRequest &r)
{
    const QString caminho = r.urlPath();
    if (!caminho.startsWith(kBase))
        return mensagem(404, QStringLiteral("not found"));
    const QString rota = caminho.mid(kBase.size());
    // Content type and JSON are checked before login and token, so a malformed call gets 415 or
    // 400 even when it is also unauthorized.
    if (!r.header("content-type").startsWith("application/json"))
        return mensagem(415, QStringLiteral("content type must be application/json"));
    QString erro;
    const QJsonDocument corpo = parseJson(r.body, &erro);
    if (!erro.isEmpty())
        return mensagem(400, QStringLiteral("body is not JSON: ") + erro);

    if (r.method == "POST" && rota == QLatin1String("/auth")) {
        const QJsonObject o = corpo.object();
        if (o.value(QLatin1String("operationCode")).toString() != QLatin1String(Operacao) || o.value(QLatin1String("userCode")).toString() != QLatin1String(Usuario) ||
            o.value(QLatin1String("uuid")).toString() != QLatin1String(Chave))
            return mensagem(401, QStringLiteral("invalid credentials"));
        // Tokens are numbered by login, "PF-1" first, and stay valid for the life of the object: a
        // new login does not retire the old ones, and expiresIn is only reported.
        ++m_logins;
        const QString token = QStringLiteral("PF-%1").arg(m_logins);
        m_tokens << token;
        return resposta(200, QJsonObject{{QStringLiteral("token"), token}, {QStringLiteral("expiresIn"), 7200}});
    }
    const QByteArray autorizacao = r.header("authorization");
    if (!autorizacao.startsWith("Bearer ") || !m_tokens.contains(QString::fromUtf8(autorizacao.mid(7))))
        return mensagem(401, QStringLiteral("unauthorized"));

    if (r.method == "POST" && rota == QLatin1String("/routes/loading")) {
        if (!corpo.isArray() || corpo.array().size() != 1 || !corpo.array().first().isObject())
            return mensagem(400, QStringLiteral("expected one route"));
        const QJsonObject o = corpo.array().first().toObject();
        const QString id = o.value(QLatin1String("idRoute")).toString();
        // This test must come before operator[], which would otherwise create the unknown route.
        if (!m_rotas.contains(id))
            return mensagem(404, QStringLiteral("route %1 not found").arg(id));
        Rota &rt = m_rotas[id];
        const QJsonArray pois = o.value(QLatin1String("pois")).toArray();
        if (pois.isEmpty())
            return mensagem(400, QStringLiteral("no pois"));
        // All points are checked before the state changes, so a refused call leaves the route as
        // it was. A subset of the route's points is enough.
        for (const QJsonValue &p : pois)
            if (!p.isString() || !rt.pois.contains(p.toString()))
                return mensagem(400, QStringLiteral("poi %1 is not on route %2").arg(p.toVariant().toString(), id));
        // The present state is not asked for: confirming the loading again puts even a route in
        // DONE back to LOADED.
        rt.estado = QStringLiteral("LOADED");
        return resposta(200, QJsonObject{{QStringLiteral("idRoute"), id}, {QStringLiteral("status"), QStringLiteral("LOADED")}});
    }
    static const QString prefixo = QStringLiteral("/routes/");
    if (!rota.startsWith(prefixo))
        return mensagem(404, QStringLiteral("not found"));
    // "/routes/R1/release/revert" gives the id "R1" and the action "release/revert".
    const QStringList partes = rota.mid(prefixo.size()).split(QLatin1Char('/'));
    const QString id = partes.value(0);
    if (!m_rotas.contains(id))
        return mensagem(404, QStringLiteral("route %1 not found").arg(id));
    Rota &rt = m_rotas[id];
    const QString acao = partes.mid(1).join(QLatin1Char('/'));
    if (r.method == "POST" && acao == QLatin1String("release")) {
        if (rt.estado != QLatin1String("LOADED"))
            return mensagem(409, QStringLiteral("route %1 is not loaded").arg(id));
        rt.estado = QStringLiteral("PROCESSING");
        return resposta(202, QJsonObject{{QStringLiteral("status"), QStringLiteral("PROCESSING")}});
    }
    if (r.method == "GET" && acao == QLatin1String("release")) {
        // The poll itself moves the state, so estadoRota still says PROCESSING after
        // concluiLiberacao until a GET arrives.
        if (rt.estado == QLatin1String("PROCESSING") && rt.conclui)
            rt.estado = QStringLiteral("DONE");
        return resposta(200, QJsonObject{{QStringLiteral("status"), rt.estado}});
    }
    if (r.method == "POST" && acao == QLatin1String("release/revert")) {
        if (rt.estado != QLatin1String("DONE"))
            return resposta(409, QJsonObject{{QStringLiteral("status"), QStringLiteral("NOT_RELEASED")}});
        rt.estado = QStringLiteral("LOADED");
        // Without this reset the next release would finish at its first poll without a new
        // concluiLiberacao.
        rt.conclui = false;
        return resposta(200, QJsonObject{{QStringLiteral("status"), QStringLiteral("REVERTED")}});
    }
    return mensagem(405, QStringLiteral("method not allowed"));
}

} // namespace korva::standins
