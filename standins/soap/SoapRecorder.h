#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class QSslConfiguration;
class QTcpServer;
class QTcpSocket;

namespace korva::standins {

// One HTTP request as the recorder received it.
struct RecordedRequest
{
    QByteArray method;
    QByteArray path;
    // Header names in lower case.
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

// What the recorder answers to a request.
struct CannedResponse
{
    enum class Behaviour {
        Respond, // send the status, headers and body, then close
        Hang,    // keep the connection open and never answer
        Close    // close the connection without answering
    };
    int status = 200;
    QByteArray contentType = "text/xml; charset=utf-8";
    QByteArray body;
    Behaviour behaviour = Behaviour::Respond;
};

// A loopback stand-in of a SOAP service: an HTTP/1.1 server on 127.0.0.1 that records every request
// (method, path, headers, body) and answers each with a canned response, or with what a responder
// function makes of the request. It runs in the thread's event loop, so a synchronous client on the same
// thread is served while it waits. Requests above 32 MiB are refused with 413.
class SoapRecorder : public QObject
{
    Q_OBJECT
public:
    explicit SoapRecorder(QObject *parent = nullptr);
    ~SoapRecorder() override;

    // Starts listening on 127.0.0.1 at a free port; false when that fails.
    bool listen();
    // The same over TLS with the certificate and key of the configuration (addresses become https).
    bool listen(const QSslConfiguration &tls);
    quint16 port() const;
    // The address of the stand-in with that path.
    QUrl url(const QString &path = QStringLiteral("/servico")) const;

    // The answer to every request from now on.
    void respondWith(const CannedResponse &response);
    // A function that answers each request from now on (takes precedence over respondWith).
    void setResponder(std::function<CannedResponse(const RecordedRequest &)> responder);

    const QList<RecordedRequest> &requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

private:
    void accept();
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const RecordedRequest &request);

    QTcpServer *m_server;
    bool m_tls = false;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<RecordedRequest> m_requests;
    CannedResponse m_response;
    std::function<CannedResponse(const RecordedRequest &)> m_responder;
};

} // namespace korva::standins
