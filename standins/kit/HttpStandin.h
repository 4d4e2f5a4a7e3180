#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

class QThread;

namespace korva::standins {

namespace internal {
class HttpWorker;
}

// One HTTP request as a stand-in received it.
struct RecordedRequest
{
    QByteArray method;
    // The request target as received: path and query string, still percent-encoded.
    QByteArray path;
    // Header names in lower case; a header sent twice keeps its values joined by ", ".
    QHash<QByteArray, QByteArray> headers;
    // The body, de-chunked when it came in chunks.
    QByteArray body;
    // Over TLS with a client certificate: its subject ("CN=..., O=..."); empty otherwise.
    QString clientSubject;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    // The path without the query string, percent-decoded.
    QString urlPath() const;
    QUrlQuery query() const;
    // The value of a query parameter (percent-decoded; '+' stays '+'); names compared without case by
    // default, as the document manager reads them.
    QString queryValue(const QString &name, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
    bool hasQueryItem(const QString &name, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
};

// What a stand-in answers to a request.
struct CannedResponse
{
    enum class Behaviour {
        Respond, // send the status, headers and body, then close
        Hang,    // keep the connection open and never answer (the client times out)
        Close,   // close the connection without answering
        Garbage  // send bytes that are no HTTP answer, then close
    };
    int status = 200;
    QByteArray contentType = "text/xml; charset=utf-8";
    QByteArray body;
    // Extra header lines, in order (Content-Type, Content-Length and Connection are written by the server).
    QList<std::pair<QByteArray, QByteArray>> headers;
    Behaviour behaviour = Behaviour::Respond;

    static CannedResponse text(int status, const QByteArray &body);
    static CannedResponse hang();
    static CannedResponse close();
    static CannedResponse garbage();
    // 500 with a short plain-text body.
    static CannedResponse serverError(const QByteArray &body = "erro interno do servidor");
};

// A TLS configuration for a stand-in: the server's certificate and unencrypted key (PEM texts); with the
// PEM of one or more authorities in `clientAuthorities`, a client certificate issued by one of them is
// required and checked, and the handshake of a client without one fails.
QSslConfiguration serverTls(const QByteArray &certificatePem, const QByteArray &keyPem, const QByteArray &clientAuthorities = {});

// The HTTP/1.1 server every loopback stand-in is built on: it listens on 127.0.0.1 (plain or TLS), on a
// free port or a given one, and runs in a thread of its own, so that a client that blocks the calling
// thread (a synchronous call on the user-interface thread, with or without a local event loop) is served.
//
// Each request is recorded whole (method, target, headers, body, client certificate) before it is
// answered. The answer comes from, in this order: a fault set on demand; the last route added that matches
// the method and the path (exact or prefix, and the route's own test of the request); the fallback (404
// unless set). Handlers run on the server's thread while it holds the stand-in's lock; a stand-in built on
// this keeps its state under the same lock (`lock()`), so tests read and change it safely from their own
// thread. Every answer closes the connection. Requests above 32 MiB are refused with 413.
class HttpStandin : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<CannedResponse(const RecordedRequest &)>;
    using Match = std::function<bool(const RecordedRequest &)>;

    enum class Fault {
        NoAnswer,    // hold the connection, never answer
        Drop,        // close the connection without answering
        ServerError, // HTTP 500
        Garbage      // bytes that are no HTTP answer
    };

    explicit HttpStandin(QObject *parent = nullptr);
    ~HttpStandin() override;

    // Starts listening on 127.0.0.1 at `port` (0: a free one); false when that fails.
    bool listen(quint16 port = 0);
    // The same over TLS with that configuration (see serverTls); addresses become https.
    bool listen(const QSslConfiguration &tls, quint16 port = 0);
    // Closes every connection and stops the thread; called by the destructor. A stand-in that keeps state
    // of its own calls it first in its destructor, so that no handler runs on destroyed members.
    void stop();

    quint16 port() const { return m_port.load(); }
    bool isTls() const { return m_tls.load(); }
    // "http://127.0.0.1:<port>" (https over TLS), without a trailing slash.
    QString baseUrl() const;
    QUrl url(const QString &path = QStringLiteral("/")) const;

    // Routes; `method` empty answers every method, a path is compared with the request's path decoded and
    // without its query. The last route added that matches wins, so a test can
    // lay a specific answer over a stand-in's own.
    void route(const QByteArray &method, const QString &path, Handler handler);
    void routePrefix(const QByteArray &method, const QString &prefix, Handler handler);
    // Only the requests of that path (an empty path: of every path) for which `match` is true.
    void routeWhen(const QByteArray &method, const QString &path, Match match, Handler handler);
    // A fixed answer for that method and path.
    void answer(const QByteArray &method, const QString &path, const CannedResponse &response);
    void clearRoutes();
    // What requests no route takes get (404 by default).
    void setFallback(Handler handler);
    // The fallback as a fixed answer.
    void respondWith(const CannedResponse &response);
    void setResponder(Handler handler) { setFallback(std::move(handler)); }

    // The next `times` requests get the fault instead of their answer.
    void failNext(Fault fault, int times = 1);
    // Every request gets the fault until clearFault.
    void setFault(Fault fault);
    void clearFault();

    // Every request received, in order (a copy, taken under the lock).
    QList<RecordedRequest> requests() const;
    qsizetype requestCount() const;
    void clearRequests();
    // TLS handshakes that failed (no client certificate, an untrusted one, a client that does not trust
    // the server).
    int tlsFailures() const { return m_tlsFailures.load(); }

    // The lock the handlers run under; a stand-in takes it around its own state.
    std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock<std::recursive_mutex>(m_mutex); }

    static constexpr qsizetype MaxRequestBytes = 32 * 1024 * 1024;

private:
    friend class internal::HttpWorker;

    struct Route
    {
        QByteArray method;
        QString path;
        bool prefix = false;
        Match match;
        Handler handler;
    };

    bool start(const QSslConfiguration *tls, quint16 port);
    // Records the request and makes its answer (on the server's thread).
    CannedResponse handle(const RecordedRequest &request);

    mutable std::recursive_mutex m_mutex;
    QList<Route> m_routes;
    Handler m_fallback;
    QList<RecordedRequest> m_requests;
    Fault m_fault = Fault::NoAnswer;
    int m_faultTimes = 0; // < 0: every request
    std::atomic<quint16> m_port{0};
    std::atomic<bool> m_tls{false};
    std::atomic<int> m_tlsFailures{0};
    QThread *m_thread = nullptr;
    internal::HttpWorker *m_worker = nullptr;
};

} // namespace korva::standins
