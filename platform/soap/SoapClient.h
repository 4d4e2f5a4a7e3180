#pragma once

#include "platform/soap/Envelope.h"
#include "platform/soap/InvocationRegistry.h"

#include <QUrl>

#include <memory>
#include <vector>

class QNetworkAccessManager;

class QNetworkReply;

namespace korva::soap {

// Waits for a reply, aborting it after `timeoutMs` or once it passes `maxBytes`.
struct BoundedWait
{
    bool timedOut = false;
    bool tooLarge = false;
};
BoundedWait waitForReply(QNetworkReply *reply, int timeoutMs, qsizetype maxBytes);

struct ClientOptions
{
    // Whole call, from sending to the last byte of the answer.
    int timeoutMs = 30000;
    // Applied to the answer (size, nesting).
    ReadLimits limits;
};

// A synchronous client of one registered port type at one address, over HTTP(S) with Qt Network.
//
// A call builds the request envelope, posts it with the operation's SOAPAction header and waits for the
// answer in a local event loop that leaves user input aside (meant for the user-interface thread). Errors
// come as exceptions with Portuguese messages: SoapFault when the service answers with a fault,
// SoapTransportError when the call does not get through (time-out, connection, TLS, HTTP status, size),
// SoapError when the answer is not usable. Redirects are not followed.
class SoapClient
{
public:
    SoapClient(std::shared_ptr<const InterfaceInfo> iface, const QUrl &endpoint, const ClientOptions &options = {});
    // The client of a port type registered by a module; throws SoapError when it is not registered.
    SoapClient(
        const QString &module, const QString &interfaceName, const QUrl &endpoint, const ClientOptions &options = {});
    ~SoapClient();
    SoapClient(const SoapClient &) = delete;
    SoapClient &operator=(const SoapClient &) = delete;

    const InterfaceInfo &interfaceInfo() const { return *m_iface; }
    const QUrl &endpoint() const { return m_endpoint; }

    // Calls the operation with one value per in and in-out parameter, in order.
    CallResult call(const QString &operation, std::vector<Value> args);

private:
    QByteArray post(const QByteArray &body, const QString &action, int &status);
    QString host() const;

    std::shared_ptr<const InterfaceInfo> m_iface;
    QUrl m_endpoint;
    ClientOptions m_options;
    std::unique_ptr<QNetworkAccessManager> m_network;
    bool m_busy = false;
};

} // namespace korva::soap
