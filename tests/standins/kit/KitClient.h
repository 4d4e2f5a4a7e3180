#pragma once

// A small HTTP client for the kit's tests: Qt Network with the project's bounded wait, one call at a time.
#include "platform/soap/SoapClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <memory>
#include <utility>

namespace korva::test {

struct KitReply
{
    int status = 0; // 0 when no HTTP answer came
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    bool timedOut = false;
};

struct KitCall
{
    QByteArray method = "GET";
    QUrl url;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    int timeoutMs = 3000;
    // Over https: the client's configuration (trusted authorities, its own certificate).
    std::optional<QSslConfiguration> tls;
};

inline KitReply kitSend(const KitCall &call)
{
    QNetworkAccessManager network;
    QNetworkRequest request(call.url);
    for (const auto &[name, value] : call.headers)
        request.setRawHeader(name, value);
    if (call.tls)
        request.setSslConfiguration(*call.tls);
    const std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, call.method, call.body));
    const soap::BoundedWait wait = soap::waitForReply(reply.get(), call.timeoutMs, 8 * 1024 * 1024);
    KitReply out;
    out.timedOut = wait.timedOut;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    out.error = reply->error();
    return out;
}

// A SOAP 1.1 request as a client posts it: the body as given, UTF-8 XML, the SOAPAction header (quotes included).
inline KitReply kitPostSoap(const QString &url, const QByteArray &soapAction, const QByteArray &body)
{
    KitCall call;
    call.method = "POST";
    call.url = QUrl(url);
    call.body = body;
    call.headers = {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", soapAction}};
    return kitSend(call);
}

} // namespace korva::test
