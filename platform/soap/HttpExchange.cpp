#include "platform/soap/HttpExchange.h"

#include "platform/soap/SoapClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

namespace korva::soap {

HttpExchange exchangeHttp(QNetworkAccessManager &network, const QByteArray &verb, QNetworkRequest request, const QByteArray &body, int timeoutMs,
                          qsizetype maxBytes)
{
    HttpExchange out;
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(timeoutMs);
    // A GET with a body (some APIs read one) goes as a custom request, which sends it.
    QNetworkReply *raw = verb == "GET" && body.isEmpty() ? network.get(request)
                         : verb == "POST" ? network.post(request, body)
                         : verb == "PUT"  ? network.put(request, body)
                                          : network.sendCustomRequest(request, verb, body);
    // Deleted later: the reply may still be delivering its last signals to the wait's event loop.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(raw, [](QNetworkReply *r) { r->deleteLater(); });
    const BoundedWait wait = waitForReply(reply.get(), timeoutMs, maxBytes);
    out.tooLarge = wait.tooLarge;
    // Qt's own transfer time-out cancels the reply: the same time limit, also when the answer had begun.
    out.timedOut = !out.tooLarge && (wait.timedOut || reply->error() == QNetworkReply::TimeoutError ||
                                     reply->error() == QNetworkReply::OperationCanceledError);
    out.networkError = reply->error();
    out.networkErrorText = reply->errorString();
    if (out.timedOut || out.tooLarge)
        return out;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return out;
    out.status = status.toInt();
    out.cookies = reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
    out.body = reply->readAll();
    return out;
}

} // namespace korva::soap
