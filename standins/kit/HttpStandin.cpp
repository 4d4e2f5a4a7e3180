/*
 * Serves canned HTTP answers on the loopback address from a thread of its own. start() moves a
 * worker to that thread and has it open the listening socket; the worker gathers bytes per
 * connection in read() and passes a complete request to HttpStandin::handle(), which records it
 * and picks the answer that write() sends. Routes, faults and recorded requests are shared between
 * threads under one recursive mutex, while the port, the TLS flag and the failure count are
 * atomics. The sockets belong to the worker's thread, so start() and stop() reach them through
 * blocking queued calls.
 */
#include "standins/kit/HttpStandin.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace korva::standins {

namespace {

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        // A filler that keeps the status line well formed for other codes; clients go by the
        // number.
        return "Status";
    }
}

// An attribute may hold several values, and each gets its own entry: "OU=a, OU=b". A null
// certificate has no attributes and gives an empty text.
QString subjectOf(const QSslCertificate &certificate)
{
    QStringList parts;
    for (const QByteArray &attribute : certificate.subjectInfoAttributes())
        for (const QString &value : certificate.subjectInfo(attribute))
            parts << QString::fromLatin1(attribute) + QLatin1Char('=') + value;
    return parts.join(QStringLiteral(", "));
}

// Bytes a client cannot take for an HTTP answer.
const QByteArray GarbageBytes = QByteArray("\x16\x03\x01\x00\xff", 5) + "<<lixo sem cabecalho>>\r\n\xfe\xfe";

} // namespace

namespace internal {

// Lives on the stand-in's thread: the listening socket, the connections and the HTTP framing.
class HttpWorker : public QObject
{
public:
    explicit HttpWorker(HttpStandin *owner) : m_owner(owner) {}

    // Has to run on the worker's thread, because the server and its sockets get their events from
    // the thread that creates them. Port 0 lets the system choose, and port() then tells which one
    // it took.
    bool listen(const QSslConfiguration *tls, quint16 port)
    {
        if (tls) {
            auto *server = new QSslServer(this);
            server->setSslConfiguration(*tls);
            // Connections become pending once their handshake is done.
            connect(server, &QTcpServer::pendingConnectionAvailable, this, &HttpWorker::accept);
            // Counted without the lock, which the atomic counter allows while a test reads it from
            // another thread.
            connect(server, &QSslServer::errorOccurred, this, [this](QSslSocket *, QAbstractSocket::SocketError) { ++m_owner->m_tlsFailures; });
            m_server = server;
        } else {
            m_server = new QTcpServer(this);
            connect(m_server, &QTcpServer::newConnection, this, &HttpWorker::accept);
        }
        return m_server->listen(QHostAddress::LocalHost, port);
    }

    quint16 port() const { return m_server ? m_server->serverPort() : 0; }

    // Runs on the worker's thread while its event loop is still alive, and leaves the worker
    // without sockets and moved to `home`, where stop() can delete it.
    void shutdown(QThread *home)
    {
        delete m_server;
        m_server = nullptr;
        // The keys are copied out first, since the map is cleared before the sockets are closed.
        const QList<QTcpSocket *> sockets = m_buffers.keys();
        m_buffers.clear();
        for (QTcpSocket *socket : sockets) {
            // abort() can emit disconnected, so the handlers go first; otherwise the cleanup
            // lambda would run on a socket that is being deleted here.
            socket->disconnect(this);
            socket->abort();
            delete socket;
        }
        // Qt lets an object be moved only from the thread it lives in, so the worker has to do
        // this itself before that thread ends.
        moveToThread(home);
    }

private:
    // What one open connection has sent so far. An entry lives from accept() until the socket
    // disconnects or shutdown() clears the map.
    struct Pending
    {
        QByteArray buffer;
        bool continued = false; // "100 Continue" sent
    };

    void accept()
    {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            // Pending sockets start as children of the server; reparenting lets shutdown() delete
            // the server first without taking them along.
            socket->setParent(this);
            // Must precede any read(), which ignores sockets that have no entry.
            m_buffers.insert(socket, Pending());
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
            // Bytes that arrived before readyRead was connected raise no new signal by themselves,
            // so a request already here in full would otherwise wait forever.
            if (socket->bytesAvailable() > 0)
                read(socket);
        }
    }

    // Answers from the worker directly, without handle(), so a refused request is neither recorded
    // nor counted against a fault.
    static void refuse(QTcpSocket *socket, int status)
    {
        const QByteArray body = "requisição recusada";
        socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) +
                      "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        // Closes after the queued bytes are written, so the client still gets the answer; abort()
        // would discard them.
        socket->disconnectFromHost();
    }

    // The body of a chunked request once it is complete; false while more is to come, or on a framing
    // error (`bad`).
    static bool dechunk(const QByteArray &data, qsizetype from, QByteArray &body, bool &bad)
    {
        // Starts again at the first chunk on every call, so `body` is rebuilt rather than
        // continued. For "4", CRLF, "Wiki", CRLF, "0", CRLF, CRLF, the first size line ends at 1,
        // the data is taken from 3, and `at` moves to 9, where the size 0 ends the loop.
        qsizetype at = from;
        body.clear();
        for (;;) {
            const qsizetype lineEnd = data.indexOf("\r\n", at);
            if (lineEnd < 0)
                return false;
            bool ok = false;
            // The size is hexadecimal and anything after ';' is an extension to drop: "1A;x=1"
            // gives 26.
            const qsizetype size = data.mid(at, lineEnd - at).split(';').value(0).trimmed().toLongLong(&ok, 16);
            // Checking the single size before the sum keeps the addition from overflowing on a
            // huge number.
            if (!ok || size < 0 || size > HttpStandin::MaxRequestBytes || body.size() + size > HttpStandin::MaxRequestBytes) {
                bad = true;
                return false;
            }
            if (size == 0)
                return data.indexOf("\r\n", lineEnd + 2) >= 0; // trailer ends with an empty line
            // The last 2 is the CRLF that closes the chunk's data; a chunk is taken only once that
            // has arrived too.
            if (data.size() < lineEnd + 2 + size + 2)
                return false;
            body += data.mid(lineEnd + 2, size);
            at = lineEnd + 2 + size + 2;
        }
    }

    // Parses the whole buffer afresh whenever more bytes arrive, so a request may come in pieces
    // of any size. Between calls only the raw buffer and the `continued` flag survive.
    void read(QTcpSocket *socket)
    {
        auto it = m_buffers.find(socket);
        if (it == m_buffers.end())
            return;
        Pending &pending = *it;
        pending.buffer += socket->readAll();
        const QByteArray &buffer = pending.buffer;
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            // Caps how much a client can send without ever ending its headers.
            if (buffer.size() > 64 * 1024)
                refuse(socket, 400);
            return;
        }
        RecordedRequest request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        // Lines are split at LF alone, so trimming is what removes the CR here and in the header
        // values below.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // Skips lines without a colon and lines whose name would be empty.
            if (colon <= 0)
                continue;
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            auto existing = request.headers.find(name);
            if (existing == request.headers.end())
                request.headers.insert(name, value);
            else
                *existing += ", " + value;
        }
        if (request.method.isEmpty() || !request.path.startsWith('/')) {
            refuse(socket, 400);
            return;
        }
        const qsizetype bodyStart = headerEnd + 4;
        // Chunked framing takes precedence: Content-Length is not looked at when this header names
        // it.
        if (request.header("transfer-encoding").toLower().contains("chunked")) {
            bool bad = false;
            if (!dechunk(buffer, bodyStart, request.body, bad)) {
                if (bad)
                    refuse(socket, 413);
                else
                    continueIfAsked(socket, pending, request);
                return;
            }
        } else {
            const QByteArray lengthHeader = request.header("content-length");
            // A request without Content-Length, such as a plain GET, counts as having an empty
            // body.
            qsizetype length = 0;
            bool ok = true;
            if (!lengthHeader.isEmpty())
                length = lengthHeader.toLongLong(&ok);
            if (!ok || length < 0) {
                refuse(socket, 400);
                return;
            }
            // Tested on the announced length before waiting for the body, so an oversized upload
            // is turned down without being buffered whole.
            if (length > HttpStandin::MaxRequestBytes) {
                refuse(socket, 413);
                return;
            }
            // Incomplete: return and let the next readyRead try again with the longer buffer.
            if (buffer.size() - bodyStart < length) {
                continueIfAsked(socket, pending, request);
                return;
            }
            request.body = buffer.mid(bodyStart, length);
        }
        // The cast gives null on a plain connection, which leaves the subject empty.
        if (auto *tls = qobject_cast<QSslSocket *>(socket))
            request.clientSubject = subjectOf(tls->peerCertificate());
        pending.buffer.clear();
        // One request per connection: whatever else the client sends is ignored.
        socket->disconnect(this, nullptr);
        // The disconnect above also removed the cleanup set up in accept(), so it is connected
        // again; a hung connection depends on it to be released when the client gives up.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // The handler runs right here, so while it works, or waits for the lock, no other
        // connection is served.
        write(socket, m_owner->handle(request));
    }

    static void continueIfAsked(QTcpSocket *socket, Pending &pending, const RecordedRequest &request)
    {
        // read() gets here on every partial body, so the flag keeps the interim answer to one per
        // connection. A client that sent this header may hold its body back until it sees it.
        if (!pending.continued && request.header("expect").toLower() == "100-continue") {
            pending.continued = true;
            socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
    }

    static void write(QTcpSocket *socket, const CannedResponse &response)
    {
        switch (response.behaviour) {
        case CannedResponse::Behaviour::Hang:
            // The socket stays open and in m_buffers until the client disconnects or shutdown()
            // closes it.
            return;
        case CannedResponse::Behaviour::Close:
            socket->disconnectFromHost();
            return;
        case CannedResponse::Behaviour::Garbage:
            socket->write(GarbageBytes);
            socket->disconnectFromHost();
            return;
        case CannedResponse::Behaviour::Respond:
            break;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonOf(response.status) + "\r\n";
        if (!response.contentType.isEmpty())
            head += "Content-Type: " + response.contentType + "\r\n";
        for (const auto &[name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        // The length is in bytes, which is what body.size() counts, so accented UTF-8 text is
        // framed correctly.
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head + response.body);
        socket->disconnectFromHost();
    }

    HttpStandin *m_owner;
    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, Pending> m_buffers;
};

} // namespace internal

QString RecordedRequest::urlPath() const
{
    const qsizetype q = path.indexOf('?');
    // Cut before decoding, so an encoded question mark stays in the path: "/a%3Fb?c=1" gives
    // "/a?b".
    return QUrl::fromPercentEncoding(q < 0 ? path : path.left(q));
}

QUrlQuery RecordedRequest::query() const
{
    const qsizetype q = path.indexOf('?');
    return q < 0 ? QUrlQuery() : QUrlQuery(QString::fromUtf8(path.mid(q + 1)));
}

QString RecordedRequest::queryValue(const QString &name, Qt::CaseSensitivity cs) const
{
    // Goes through the items in order, so a repeated name yields its first value; an absent name
    // yields a null string.
    for (const auto &[key, value] : query().queryItems(QUrl::FullyDecoded))
        if (key.compare(name, cs) == 0)
            return value;
    return QString();
}

bool RecordedRequest::hasQueryItem(const QString &name, Qt::CaseSensitivity cs) const
{
    for (const auto &item : query().queryItems())
        if (item.first.compare(name, cs) == 0)
            return true;
    return false;
}

CannedResponse CannedResponse::text(int status, const QByteArray &body)
{
    CannedResponse r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    r.body = body;
    return r;
}

CannedResponse CannedResponse::hang()
{
    CannedResponse r;
    r.behaviour = Behaviour::Hang;
    return r;
}

CannedResponse CannedResponse::close()
{
    CannedResponse r;
    r.behaviour = Behaviour::Close;
    return r;
}

CannedResponse CannedResponse::garbage()
{
    CannedResponse r;
    r.behaviour = Behaviour::Garbage;
    return r;
}

CannedResponse CannedResponse::serverError(const QByteArray &body)
{
    return text(500, body);
}

QSslConfiguration serverTls(const QByteArray &certificatePem, const QByteArray &keyPem, const QByteArray &clientAuthorities)
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificate(QSslCertificate(certificatePem, QSsl::Pem));
    // The key is read as RSA, so a PEM holding another kind of key does not fit here.
    c.setPrivateKey(QSslKey(keyPem, QSsl::Rsa, QSsl::Pem));
    if (clientAuthorities.isEmpty()) {
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
    } else {
        // Replaces the default authority list, so a client certificate is checked against the
        // given authorities and not the system's.
        c.setCaCertificates(QSslCertificate::fromData(clientAuthorities, QSsl::Pem));
        c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    }
    return c;
}

HttpStandin::HttpStandin(QObject *parent) : QObject(parent) {}

HttpStandin::~HttpStandin()
{
    // Must happen while the members still exist, because the worker calls back into this object
    // through its owner pointer.
    stop();
}

bool HttpStandin::listen(quint16 port)
{
    return start(nullptr, port);
}

bool HttpStandin::listen(const QSslConfiguration &tls, quint16 port)
{
    return start(&tls, port);
}

bool HttpStandin::start(const QSslConfiguration *tls, quint16 port)
{
    // Listening again replaces the running server; routes, fault settings and recorded requests
    // are kept.
    stop();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("standin-http"));
    // Created without a parent, since Qt refuses to move an object that has one to another thread.
    m_worker = new internal::HttpWorker(this);
    m_worker->moveToThread(m_thread);
    m_thread->start();
    bool ok = false;
    quint16 bound = 0;
    // The blocking call is what makes it valid to capture the local variables by reference and to
    // read `ok` and `bound` right after.
    QMetaObject::invokeMethod(
        m_worker,
        [&] {
            ok = m_worker->listen(tls, port);
            bound = m_worker->port();
        },
        Qt::BlockingQueuedConnection);
    if (!ok) {
        // Takes down the thread that was already started, so a failed listen leaves no worker
        // behind and port() at 0.
        stop();
        return false;
    }
    m_tls = tls != nullptr;
    m_port = bound;
    return true;
}

// Call it from a thread other than the server's, so not from a handler, and without holding
// lock(): the blocking call waits for the worker, which may itself be waiting for that lock in
// handle(). Calling it again does nothing.
void HttpStandin::stop()
{
    if (!m_thread)
        return;
    QThread *home = thread();
    // Sockets are closed first, while the event loop can still run the call; then the loop ends,
    // and wait() makes sure nothing runs in the worker when it is deleted.
    QMetaObject::invokeMethod(m_worker, [this, home] { m_worker->shutdown(home); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
    m_worker = nullptr;
    m_thread = nullptr;
    m_port = 0;
}

QString HttpStandin::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(isTls() ? QStringLiteral("https") : QStringLiteral("http")).arg(port());
}

QUrl HttpStandin::url(const QString &path) const
{
    QUrl url;
    url.setScheme(isTls() ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    // The query is set apart because setPath() would take '?' as a character of the path and
    // encode it.
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    // Tolerant: a path may come percent-encoded already.
    url.setPath(q < 0 ? path : path.left(q), QUrl::TolerantMode);
    if (q >= 0)
        url.setQuery(path.mid(q + 1));
    return url;
}

void HttpStandin::route(const QByteArray &method, const QString &path, Handler handler)
{
    const auto guard = lock();
    // Appends without replacing: an earlier route for the same path stays in the list, hidden by
    // the newer one. The method is upper-cased to match the comparison in handle().
    m_routes.append({method.toUpper(), path, false, {}, std::move(handler)});
}

void HttpStandin::routePrefix(const QByteArray &method, const QString &prefix, Handler handler)
{
    const auto guard = lock();
    m_routes.append({method.toUpper(), prefix, true, {}, std::move(handler)});
}

void HttpStandin::routeWhen(const QByteArray &method, const QString &path, Match match, Handler handler)
{
    const auto guard = lock();
    m_routes.append({method.toUpper(), path, false, std::move(match), std::move(handler)});
}

void HttpStandin::answer(const QByteArray &method, const QString &path, const CannedResponse &response)
{
    // The answer is captured by value, so changing the caller's object later has no effect on it.
    route(method, path, [response](const RecordedRequest &) { return response; });
}

void HttpStandin::clearRoutes()
{
    const auto guard = lock();
    m_routes.clear();
}

void HttpStandin::setFallback(Handler handler)
{
    const auto guard = lock();
    m_fallback = std::move(handler);
}

void HttpStandin::respondWith(const CannedResponse &response)
{
    setFallback([response](const RecordedRequest &) { return response; });
}

void HttpStandin::failNext(Fault fault, int times)
{
    const auto guard = lock();
    m_fault = fault;
    // Negative counts become 0, because a negative m_faultTimes means that the fault never runs
    // out.
    m_faultTimes = times < 0 ? 0 : times;
}

void HttpStandin::setFault(Fault fault)
{
    const auto guard = lock();
    m_fault = fault;
    m_faultTimes = -1;
}

void HttpStandin::clearFault()
{
    const auto guard = lock();
    // A zero count is enough to switch the fault off; m_fault keeps its last value, which handle()
    // then ignores.
    m_faultTimes = 0;
}

QList<RecordedRequest> HttpStandin::requests() const
{
    const auto guard = lock();
    return m_requests;
}

qsizetype HttpStandin::requestCount() const
{
    const auto guard = lock();
    return m_requests.size();
}

void HttpStandin::clearRequests()
{
    const auto guard = lock();
    m_requests.clear();
}

CannedResponse HttpStandin::handle(const RecordedRequest &request)
{
    const auto guard = lock();
    // Recorded before faults are considered, so a request that is dropped or left hanging still
    // shows in requests().
    m_requests.append(request);
    if (m_faultTimes != 0) {
        // After failNext(Fault::Drop, 2) the count goes 2, 1, 0: two requests are dropped and the
        // third reaches the routes. At -1 it is left alone.
        if (m_faultTimes > 0)
            --m_faultTimes;
        switch (m_fault) {
        case Fault::NoAnswer:
            return CannedResponse::hang();
        case Fault::Drop:
            return CannedResponse::close();
        case Fault::ServerError:
            return CannedResponse::serverError();
        case Fault::Garbage:
            return CannedResponse::garbage();
        }
    }
    const QString path = request.urlPath();
    // Walks backwards so that the newest matching route wins.
    for (qsizetype i = m_routes.size() - 1; i >= 0; --i) {
        const Route &r = m_routes[i];
        if (!r.method.isEmpty() && r.method != request.method.toUpper())
            continue;
        // An empty path matches everything. A prefix is compared as plain text, so "/nfe" also
        // takes "/nfex".
        if (!r.path.isEmpty() && (r.prefix ? !path.startsWith(r.path) : path != r.path))
            continue;
        // The route's own test runs last, after method and path have matched; when it says no, the
        // search goes on to older routes.
        if (r.match && !r.match(request))
            continue;
        // A copy: the handler may add routes.
        const Handler handler = r.handler;
        return handler(request);
    }
    if (m_fallback) {
        // Copied because the fallback may call setFallback() and replace the very function that is
        // running.
        const Handler fallback = m_fallback;
        return fallback(request);
    }
    return CannedResponse::text(404, "recurso não encontrado");
}

} // namespace korva::standins
