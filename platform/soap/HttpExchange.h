#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QNetworkRequest>
#include <QString>

class QNetworkAccessManager;

namespace korva::soap {

// One HTTP exchange on the calling thread, for the clients that set their own headers: `request` sent with
// `verb` (GET, POST, PUT or any other) and `body` (also with a GET), no redirect followed, HTTP/1.1, the whole exchange bounded
// by `timeoutMs` (waitForReply) and the answer by `maxBytes`. Each client words its own failures.
struct HttpExchange
{
    int status = 0;                 // the HTTP status; 0 when no answer came
    QByteArray body;                // the answer's bytes
    bool timedOut = false;          // the time limit ran out, before or while the answer came
    bool tooLarge = false;          // the answer passed `maxBytes`
    int networkError = 0;           // QNetworkReply::NetworkError of the exchange (0: none)
    QString networkErrorText;       // Qt's text of that error
    QList<QNetworkCookie> cookies;  // the cookies the answer set
};
HttpExchange exchangeHttp(QNetworkAccessManager &network, const QByteArray &verb, QNetworkRequest request, const QByteArray &body, int timeoutMs,
                          qsizetype maxBytes);

} // namespace korva::soap
