#include "standins/webhooks/WebhooksStandin.h"

#include "platform/db/Connection.h"

#include <QJsonDocument>

namespace korva::standins {

void WebhooksStandin::registra(db::Connection &c, int idApi) const
{
    db::Params p;
    p.set(QStringLiteral("I"), idApi);
    p.set(QStringLiteral("U"), m_http.url(QStringLiteral("/api")).toString());
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, ATIVO) VALUES (:I, 'BrenvikaWebhooks', :U, 1)"), p);
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, CAMINHO) "
                             "VALUES (:I, :I, 'Reclassificacao', 'reclassificacao')"),
              db::Params{}.set(QStringLiteral("I"), idApi));
}

void WebhooksStandin::responde(const QByteArray &texto, int status)
{
    m_http.respondWith(CannedResponse::text(status, texto));
}

void WebhooksStandin::trava()
{
    m_http.respondWith(CannedResponse::hang());
}

QList<QJsonObject> WebhooksStandin::posts() const
{
    QList<QJsonObject> lista;
    for (const RecordedRequest &r : m_http.requests())
        if (r.method == "POST")
            lista << QJsonDocument::fromJson(r.body).object();
    return lista;
}

} // namespace korva::standins
