#pragma once

#include "standins/kit/HttpStandin.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace korva::db {
class Connection;
}

namespace korva::standins {

// A loopback stand-in of the Pathfind routing service, on the kit's HTTP server. Under "/pathfind/v1":
// - POST "/auth" {"operationCode", "userCode", "uuid"}: the registered operation, user and key get
//   200 {"token": "PF-<n>"} (a new token for every login); anything else 401 {"message": ...};
// - POST "/routes/loading" [{"idRoute", "pois": [...]}]: the points of a known route, all of them its own,
//   confirm its loading: 200 {"idRoute", "status": "LOADED"}; an unknown route 404, a point not of the route
//   or a body that is not one route 400 {"message": ...};
// - POST "/routes/<id>/release": a loaded route's release is requested: 202 {"status": "PROCESSING"}; a
//   route not loaded 409;
// - GET "/routes/<id>/release": {"status": "PROCESSING"}, or "DONE" once the test has let it finish
//   (`concluiLiberacao`);
// - POST "/routes/<id>/release/revert": a released route goes back: {"status": "REVERTED"}; any other
//   {"status": "NOT_RELEASED"}.
// Every call but the login needs "Authorization: Bearer" with a token it issued (401 otherwise), and a
// JSON body ("{}" on the GET).
class PathfindStandin
{
public:
    static constexpr const char *Operacao = "OP-77";
    static constexpr const char *Usuario = "frigorifico";
    static constexpr const char *Chave = "7b0e-uuid-segredo";

    PathfindStandin();
    ~PathfindStandin();

    bool listen() { return m_http.listen(); }
    QString endereco() const;
    // The API `idApi` "PathFind" with its five resources pointing here.
    void registra(db::Connection &c, int idApi) const;
    // A route the service planned, with its points of interest.
    void adicionaRota(const QString &id, const QStringList &pois);
    // The route's release finishes at the next poll.
    void concluiLiberacao(const QString &id);
    // "NOVA", "LOADED", "PROCESSING", "DONE".
    QString estadoRota(const QString &id) const;
    int logins() const;

    HttpStandin &http() { return m_http; }

private:
    CannedResponse atende(const RecordedRequest &r);

    struct Rota
    {
        QStringList pois;
        QString estado = QStringLiteral("NOVA");
        bool conclui = false;
    };
    QHash<QString, Rota> m_rotas;
    QStringList m_tokens;
    int m_logins = 0;
    HttpStandin m_http;
};

} // namespace korva::standins
