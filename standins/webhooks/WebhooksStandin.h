#pragma once

#include "standins/kit/HttpStandin.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <mutex>

namespace korva::db {
class Connection;
}

namespace korva::standins {

// A loopback stand-in of the ERP's webhooks API, on the kit's HTTP server. It takes JSON posts at its service
// path with basic authentication: a request without the registered user and password gets a 403 with an
// empty body; a body that is no JSON object, not a reclassification, or whose "operacao", "id_integracao" and
// "dados" (the header's company, date and document, and "itens" with the eight keys of a line, each of its type)
// are not as the API's contract has them, gets the API's refusal {"status": "Erro", "message": ...}; otherwise the answer a test set ({"status": "OK", ...} by default).
// It keeps every post it accepted. `registra` writes the API "BrenvikaWebhooks" with its resource
// "Reclassificacao" pointing here into the integration registry of a database.
class WebhooksStandin
{
public:
    static constexpr const char *Usuario = "integracao";
    static constexpr const char *Senha = "s3nh4-webhooks";

    WebhooksStandin();
    ~WebhooksStandin();

    bool listen() { return m_http.listen(); }
    // The API row `idApi` with its resource; `url` replaces the stand-in's address (a server that is not
    // there, a trailing slash).
    void registra(db::Connection &c, int idApi = 1, const QString &url = {}) const;
    // The address the registry gets: "http://127.0.0.1:<port>/api".
    QString endereco() const;

    // The answer to the next accepted posts: a status and a body as given.
    void responde(const QByteArray &texto, int status = 200);
    // The API's own refusal: 200 with {"status": "Erro", "message": mensagem}.
    void recusa(const QString &mensagem);
    // Never answers (the client's time limit ends the call).
    void trava();

    // The bodies accepted, in order; and every request that reached the stand-in.
    QList<QJsonObject> posts() const;
    QList<QByteArray> corpos() const;
    QList<RecordedRequest> pedidos() const { return m_http.requests(); }

private:
    CannedResponse atende(const RecordedRequest &pedido);

    HttpStandin m_http;
    mutable std::mutex m_mutex;
    int m_status = 200;
    QByteArray m_texto;
    bool m_trava = false;
    QList<QByteArray> m_aceitos;
};

} // namespace korva::standins
