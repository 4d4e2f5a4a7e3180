#pragma once

#include "platform/soap/Envelope.h"
#include "platform/soap/InvocationRegistry.h"
#include "platform/soap/SoapClient.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

#include <memory>
#include <vector>

namespace korva::soap_interfaces {

// The HTTP caller object behind a port-type proxy: where the calls go and how long they may take.
//
// The address is either the service's SOAP URL, or a WSDL location with the service and port names: then
// the first call fetches the description and takes the address of that port from it (kept until one of
// the three changes). Setting a URL clears the WSDL location and the other way round: the last one set
// is where calls go. Calls go through the SOAP runtime's client, synchronously.
class HttpRio : public QObject
{
    Q_OBJECT
public:
    explicit HttpRio(QObject *owner = nullptr);
    ~HttpRio() override;

    const QString &url() const { return m_url; }
    void setUrl(const QString &url);
    const QString &wsdlLocation() const { return m_wsdlLocation; }
    void setWsdlLocation(const QString &location);
    // Names of the service and of its port in the WSDL description.
    const QString &service() const { return m_service; }
    void setService(const QString &name);
    const QString &port() const { return m_port; }
    void setPort(const QString &name);

    // Points the calls at a SOAP address, or (useWsdl) at the port of the service in the description there.
    void aim(bool useWsdl, const QString &address, const QString &service, const QString &port);
    // The caller object of a proxy: rio when given; else a new one with timeoutMs per call, which rio then
    // points to and which is returned for the proxy to own.
    static std::unique_ptr<HttpRio> unlessGiven(HttpRio *&rio, int timeoutMs);

    // Time-out of each request (the description and every call) and the limits applied to the answers.
    const soap::ClientOptions &options() const { return m_options; }
    void setOptions(const soap::ClientOptions &options);

    // The address the calls go to: the URL, or (with a WSDL location) the address of the port that the
    // description gives, fetched on first use. Throws soap::SoapError (soap::SoapTransportError when the
    // description cannot be fetched) with a Portuguese message.
    QUrl endpoint();

    // Receives the request envelope of each call before it is posted (the operation's name and the bytes
    // that go out); none by default.
    using BeforeExecute = std::function<void(const QString &operation, const QByteArray &request)>;
    void setOnBeforeExecute(BeforeExecute handler) { m_beforeExecute = std::move(handler); }

    // Calls an operation of the port type with one value per in and in-out parameter, in order. Errors
    // come as the SOAP runtime raises them.
    soap::CallResult call(const std::shared_ptr<const soap::InterfaceInfo> &iface, const QString &operation,
        std::vector<soap::Value> args);

private:
    QUrl addressFromWsdl();

    QString m_url;
    QString m_wsdlLocation;
    QString m_service;
    QString m_port;
    soap::ClientOptions m_options;
    QUrl m_wsdlEndpoint; // the address read from the description; empty until read
    std::unique_ptr<soap::SoapClient> m_client;
    BeforeExecute m_beforeExecute;
};

// What a port type's proxy holds: the registered port type, its caller object (owned when the factory made
// it) and the service's description for messages ("serviço de ...").
class PortProxy
{
protected:
    PortProxy(std::shared_ptr<const soap::InterfaceInfo> info, HttpRio *rio, std::unique_ptr<HttpRio> owned, QString service);
    ~PortProxy();

    // Calls the operation and gives the record it answered with; throws soap::SoapError naming the service
    // and the operation when the answer holds none.
    soap::ContractPtr callForRecord(const QString &operation, std::vector<soap::Value> args);
    // Calls the operation and gives its whole result.
    soap::CallResult callOperation(const QString &operation, std::vector<soap::Value> args) const;
    HttpRio &caller() const { return *m_rio; }

private:
    std::shared_ptr<const soap::InterfaceInfo> m_info;
    HttpRio *m_rio;
    std::unique_ptr<HttpRio> m_owned;
    QString m_service;
};

// Where an outside service is deployed: section `secao` of "korva.ini" in the host folder, key Endereco
// (scheme, host and port) and key TempoLimite (milliseconds per request); what the file lacks or holds
// unusable takes the defaults.
struct ConfiguracaoServico
{
    QString endereco;
    int tempoLimiteMs = 30000;

    static ConfiguracaoServico le(const QString &secao, const QString &enderecoPadrao);
    // The address without its trailing slashes, followed by `caminho`.
    QString com(const QString &caminho) const;
};

// The once-only registration of a module's declarations: `registra` runs under the lock the first time and
// again after `desfaz`; when it fails, `retira` takes out what of the module got in and the error goes on.
class RegistroModulo
{
public:
    void registra(const std::function<void()> &registra, const std::function<void()> &retira);
    void desfaz(const std::function<void()> &retira);

private:
    QMutex m_mutex;
    bool m_registrado = false;
};

// What a service's caller object keeps: the interface it calls, the transport it goes through and, when it
// made that transport itself, its ownership.
template <class Interface>
class ProxyRio : public Interface, protected PortProxy
{
public:
    ProxyRio(std::shared_ptr<const soap::InterfaceInfo> info, HttpRio *rio, std::unique_ptr<HttpRio> owned)
        : PortProxy(std::move(info), rio, std::move(owned), QString())
    {}

    HttpRio &rio() const override { return caller(); }

protected:
    soap::CallResult chama(const QString &operacao, std::vector<soap::Value> args) const { return callOperation(operacao, std::move(args)); }
};

} // namespace korva::soap_interfaces
