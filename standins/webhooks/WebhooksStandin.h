#pragma once

#include "standins/kit/HttpStandin.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace korva::db {
class Connection;
}

namespace korva::standins {

// A loopback stand-in of the ERP's webhooks API: it records every JSON post and answers each with the text
// a test sets ("OK" by default), or hangs. `registra` writes the API "BrenvikaWebhooks" with its resource
// "Reclassificacao" pointing here into the integration registry of a database. Built on the kit's HTTP
// server.
class WebhooksStandin
{
public:
    WebhooksStandin() { responde("OK"); }

    bool listen() { return m_http.listen(); }
    void registra(db::Connection &c, int idApi = 1) const;
    void responde(const QByteArray &texto, int status = 200);
    void trava();

    // The bodies posted, in order.
    QList<QJsonObject> posts() const;

private:
    HttpStandin m_http;
};

} // namespace korva::standins
