/*
 * Sends one SOAP operation over HTTP, waits for its answer and turns the failures it detects into
 * exceptions with Portuguese messages. call() checks the operation and the endpoint, has Envelope
 * build the request, hands it to post() and then reads the answer or raises the fault it carries.
 * post() runs the HTTP exchange and relies on waitForReply() to bound it in time and size. Because
 * that wait runs an event loop, other events can be handled during a call, so m_busy keeps a
 * second call on the same client out.
 */
#include "platform/soap/SoapClient.h"

#include "platform/soap/SoapErrors.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QTimer>

namespace korva::soap {

namespace {

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    // Another host name gives a null QHostAddress, so it counts as remote even if it resolves to
    // this machine.
    return !address.isNull() && address.isLoopback();
}

} // namespace

SoapClient::SoapClient(std::shared_ptr<const InterfaceInfo> iface, const QUrl &endpoint, const ClientOptions &options)
    : m_iface(std::move(iface))
    , m_endpoint(endpoint)
    , m_options(options)
{
    // The other methods dereference m_iface without a check, so construction has to fail when it
    // is null.
    if (!m_iface)
        throw SoapError(QStringLiteral("Nenhuma interface SOAP foi dada ao cliente."));
}

SoapClient::SoapClient(
    const QString &module, const QString &interfaceName, const QUrl &endpoint, const ClientOptions &options)
    : SoapClient(
        [&] {
            // This lookup runs before the delegated constructor, so an unregistered interface is
            // reported with its name and module instead of by the general null check there.
            std::shared_ptr<const InterfaceInfo> info = InvocationRegistry::instance().find(module, interfaceName);
            if (!info)
                throw SoapError(QStringLiteral("A interface %1 de %2 não está registrada.").arg(interfaceName, module));
            return info;
        }(),
        endpoint, options)
{}

// Defined here because the header only forward-declares QNetworkAccessManager, and unique_ptr
// needs the complete type to delete it.
SoapClient::~SoapClient() = default;

QString SoapClient::host() const
{
    // QUrl gives port -1 when the address names none; messages then show the host alone, otherwise
    // text like "servidor:8080".
    return m_endpoint.port() > 0 ? m_endpoint.host() + u':' + QString::number(m_endpoint.port()) : m_endpoint.host();
}

CallResult SoapClient::call(const QString &operation, std::vector<Value> args)
{
    const OperationInfo *op = m_iface->operation(operation);
    if (op == nullptr)
        throw SoapError(QStringLiteral("A interface %1 não tem a operação %2.").arg(m_iface->name(), operation));
    if (!op->decl->sendable) {
        throw SoapError(QStringLiteral("A operação %1 de %2 está declarada, mas este sistema não a envia.")
                            .arg(operation, m_iface->name()));
    }
    const QString scheme = m_endpoint.scheme().toLower();
    if (!m_endpoint.isValid() || m_endpoint.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        throw SoapTransportError(SoapTransportError::Reason::BadEndpoint,
            QStringLiteral("O endereço do serviço \"%1\" não é um endereço http ou https válido.")
                .arg(m_endpoint.toDisplayString()));
    }
    // Only interfaces marked as carrying credentials are held to https. Plain http stays possible
    // for them on a loopback host, where the traffic does not leave the machine.
    if (m_iface->decl->carriesCredentials && scheme == u"http" && !isLoopback(m_endpoint.host())) {
        throw SoapTransportError(SoapTransportError::Reason::InsecureEndpoint,
            QStringLiteral("As chamadas de %1 levam credenciais e não podem ir sem criptografia "
                           "para %2: use um endereço https.")
                .arg(m_iface->name(), host()));
    }
    const QByteArray request = Envelope::buildRequest(*m_iface, *op, args);
    int status = 0;
    const QByteArray answer = post(request, m_iface->soapAction(*op), status);
    // A fault usually comes with an error status, so the body is searched for one first; the bare
    // HTTP status is reported only when there is none.
    if (status != 200) {
        if (std::optional<SoapFault> fault = Envelope::faultOf(answer, status))
            throw *fault;
        if (status >= 300 && status < 400) {
            throw SoapTransportError(SoapTransportError::Reason::Http,
                QStringLiteral("O serviço em %1 redirecionou a chamada (HTTP %2); corrija o "
                               "endereço configurado.")
                    .arg(host())
                    .arg(status),
                status);
        }
        throw SoapTransportError(SoapTransportError::Reason::Http,
            QStringLiteral("O serviço em %1 respondeu com o erro HTTP %2.").arg(host()).arg(status), status);
    }
    return Envelope::readResponse(*m_iface, *op, answer, m_options.limits, status);
}

// abort() makes the reply emit finished, so time-out, excess size and normal end all leave the
// loop the same way and the flags tell them apart. Both flags false means only that the reply
// ended by itself, perhaps with a network error.
BoundedWait waitForReply(QNetworkReply *reply, int timeoutMs, qsizetype maxBytes)
{
    BoundedWait result;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, reply, [&] {
        result.timedOut = true;
        reply->abort();
    });
    // total is -1 while the length is unknown, and then only received counts. A declared length
    // over the limit ends the call before the whole body has arrived.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes) {
            result.tooLarge = true;
            reply->abort();
        }
    });
    timer.start(timeoutMs);
    // A reply that is already done does not emit finished again, so the loop must not be entered
    // for it.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    return result;
}

QByteArray SoapClient::post(const QByteArray &body, const QString &action, int &status)
{
    if (m_busy)
        throw SoapError(QStringLiteral("O cliente de %1 já está esperando uma resposta.").arg(m_iface->name()));
    m_busy = true;
    // Set up after the busy check, so that a refused second call does not clear the flag of the
    // call still waiting.
    const auto done = qScopeGuard([this] { m_busy = false; });
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();

    QNetworkRequest request(m_endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("text/xml; charset=" + Envelope::charset(*m_iface)));
    request.setRawHeader("SOAPAction", '"' + action.toUtf8() + '"');
    // Redirects come back as plain 3xx answers, which call() reports as a wrong configured
    // address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    QNetworkReply *reply = m_network->post(request, body);
    // Covers the return and every throw below; deletion is left to the event loop, as Qt asks for
    // replies.
    const auto release = qScopeGuard([reply] { reply->deleteLater(); });
    const qsizetype limit = m_options.limits.maxBytes;
    const auto [timedOut, tooLarge] = waitForReply(reply, m_options.timeoutMs, limit);

    if (timedOut) {
        // Whole seconds are shown as such: 30000 gives "30 segundos", while 1500 gives "1500
        // milissegundos".
        throw SoapTransportError(SoapTransportError::Reason::Timeout,
            m_options.timeoutMs % 1000 == 0 ? QStringLiteral("O serviço em %1 não respondeu em %2 segundos.")
                                                  .arg(host())
                                                  .arg(m_options.timeoutMs / 1000)
                                            : QStringLiteral("O serviço em %1 não respondeu em %2 milissegundos.")
                                                  .arg(host())
                                                  .arg(m_options.timeoutMs));
    }
    if (tooLarge) {
        throw SoapTransportError(SoapTransportError::Reason::TooLarge,
            QStringLiteral("A resposta do serviço em %1 passa do limite de %2 bytes.").arg(host()).arg(limit));
    }
    // Without an HTTP answer the attribute is missing and toInt() gives 0, which leads to the
    // connection errors below.
    status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    // Qt also flags 4xx and 5xx answers as errors; their body is returned all the same, because
    // call() looks for a fault in it.
    if (status != 0)
        return answer;
    const QString detail = reply->errorString();
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
        throw SoapTransportError(SoapTransportError::Reason::Connection,
            QStringLiteral("Não foi possível conectar ao serviço em %1: a conexão foi recusada.").arg(host()));
    case QNetworkReply::HostNotFoundError:
        throw SoapTransportError(SoapTransportError::Reason::Connection,
            QStringLiteral("O endereço do serviço %1 não foi encontrado.").arg(host()));
    case QNetworkReply::RemoteHostClosedError:
        throw SoapTransportError(SoapTransportError::Reason::Connection,
            QStringLiteral("O serviço em %1 encerrou a conexão antes de responder.").arg(host()));
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::InsecureRedirectError:
        throw SoapTransportError(SoapTransportError::Reason::Tls,
            QStringLiteral("Não foi possível estabelecer a conexão segura com o serviço em %1: %2")
                .arg(host(), detail));
    default:
        throw SoapTransportError(SoapTransportError::Reason::Connection,
            QStringLiteral("Falha de comunicação com o serviço em %1: %2").arg(host(), detail));
    }
}

} // namespace korva::soap
