#include "standins/soap/SoapRecorder.h"

#include <QHostAddress>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

namespace korva::standins {

namespace {

constexpr qsizetype MaxRequestBytes = 32 * 1024 * 1024;

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

SoapRecorder::SoapRecorder(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &SoapRecorder::accept);
}

SoapRecorder::~SoapRecorder() = default;

bool SoapRecorder::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

bool SoapRecorder::listen(const QSslConfiguration &tls)
{
    auto *server = new QSslServer(this);
    server->setSslConfiguration(tls);
    // Connections become pending once their handshake is done.
    connect(server, &QTcpServer::pendingConnectionAvailable, this, &SoapRecorder::accept);
    delete m_server;
    m_server = server;
    m_tls = true;
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 SoapRecorder::port() const
{
    return m_server->serverPort();
}

QUrl SoapRecorder::url(const QString &path) const
{
    QUrl url;
    url.setScheme(m_tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    url.setPath(path);
    return url;
}

void SoapRecorder::respondWith(const CannedResponse &response)
{
    m_response = response;
}

void SoapRecorder::setResponder(std::function<CannedResponse(const RecordedRequest &)> responder)
{
    m_responder = std::move(responder);
}

void SoapRecorder::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void SoapRecorder::read(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        if (buffer.size() > 64 * 1024)
            socket->disconnectFromHost();
        return;
    }
    RecordedRequest request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    bool ok = false;
    const QByteArray lengthHeader = request.header("content-length");
    // A GET (the service description) carries no body.
    qsizetype length = 0;
    if (lengthHeader.isEmpty() && request.method == "GET")
        ok = true;
    else
        length = lengthHeader.toLongLong(&ok);
    if (!ok || length < 0 || length > MaxRequestBytes) {
        CannedResponse refused;
        refused.status = ok ? 413 : 400;
        refused.body = "requisição recusada";
        refused.contentType = "text/plain; charset=utf-8";
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(refused.status) + ' ' + reasonOf(refused.status)
            + "\r\nContent-Length: " + QByteArray::number(refused.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head + refused.body);
        socket->disconnectFromHost();
        return;
    }
    if (buffer.size() - headerEnd - 4 < length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();
    m_requests.append(request);
    answer(socket, request);
}

void SoapRecorder::answer(QTcpSocket *socket, const RecordedRequest &request)
{
    const CannedResponse response = m_responder ? m_responder(request) : m_response;
    switch (response.behaviour) {
    case CannedResponse::Behaviour::Hang:
        return;
    case CannedResponse::Behaviour::Close:
        socket->disconnectFromHost();
        return;
    case CannedResponse::Behaviour::Respond:
        break;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonOf(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + response.body);
    socket->disconnectFromHost();
}

} // namespace korva::standins
