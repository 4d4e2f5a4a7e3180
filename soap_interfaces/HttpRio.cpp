/*
 * Sends SOAP calls to a configured address, or to one looked up in a WSDL description, and gives
 * port-type proxies the helpers they share. A call first resolves its target, which may mean
 * fetching and parsing the description, then reuses or rebuilds the SOAP client and hands it the
 * arguments. The setters keep the URL and the WSDL location from both holding text and drop a
 * description address that may be stale. The remaining types forward calls to such a caller, read
 * deployment settings and guard one-time registration.
 */
#include "soap_interfaces/HttpRio.h"

#include "platform/soap/SoapClient.h"
#include "platform/soap/SoapErrors.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlNode.h"

#include "platform/core/ModuleSettings.h"

#include <QDir>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QSettings>

namespace korva::soap_interfaces {

using soap::SoapError;
using soap::SoapTransportError;

namespace {

const QString WsdlNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString WsdlSoapNs = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");

// QUrl::port() gives -1 when no port is named, so host "srv" with port 8080 yields "srv:8080" and
// without a port just "srv".
QString hostOf(const QUrl &url)
{
    return url.port() > 0 ? url.host() + u':' + QString::number(url.port()) : url.host();
}

// Looks at direct children alone and returns the first match in document order. An empty name
// accepts an element whatever its name attribute, so an unset service or port picks the first one;
// no match gives a null node.
xml::Node childElement(const xml::Node &parent, const QString &ns, const QString &local, const QString &name = {})
{
    for (xml::Node n = parent.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.nodeType() == xml::NodeType::Element && n.localName() == local && n.namespaceURI() == ns
            && (name.isEmpty() || n.attribute("name") == name))
            return n;
    }
    return {};
}

// GET of the description, with the same time-out and size limit as the calls; redirects are not followed.
QByteArray fetch(const QUrl &location, const soap::ClientOptions &options)
{
    const QString scheme = location.scheme().toLower();
    if (!location.isValid() || location.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        throw SoapTransportError(SoapTransportError::Reason::BadEndpoint,
            QStringLiteral("O endereço da descrição WSDL \"%1\" não é um endereço http ou https válido.")
                .arg(location.toDisplayString()));
    }
    const QString host = hostOf(location);
    QNetworkAccessManager network;
    QNetworkRequest request(location);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply *reply = network.get(request);
    const auto release = qScopeGuard([reply] { delete reply; });
    const qsizetype limit = options.limits.maxBytes;
    const auto [timedOut, tooLarge] = soap::waitForReply(reply, options.timeoutMs, limit);
    // Time-out and size come before the status, since a reply cut short may already carry status
    // 200 and a partial body.
    if (timedOut) {
        throw SoapTransportError(SoapTransportError::Reason::Timeout,
            QStringLiteral("O serviço em %1 não enviou a descrição WSDL em %2 milissegundos.")
                .arg(host)
                .arg(options.timeoutMs));
    }
    if (tooLarge) {
        throw SoapTransportError(SoapTransportError::Reason::TooLarge,
            QStringLiteral("A descrição WSDL do serviço em %1 passa do limite de %2 bytes.").arg(host).arg(limit));
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 200)
        return reply->readAll();
    // Other statuses end here, redirects such as 302 included, because the manual policy does not
    // follow them. Status 0 means that no HTTP answer came, and the network error below tells why.
    if (status != 0) {
        throw SoapTransportError(SoapTransportError::Reason::Http,
            QStringLiteral("O serviço em %1 respondeu com o erro HTTP %2 ao pedido da descrição WSDL.")
                .arg(host)
                .arg(status),
            status);
    }
    if (reply->error() == QNetworkReply::ConnectionRefusedError) {
        throw SoapTransportError(SoapTransportError::Reason::Connection,
            QStringLiteral("Não foi possível obter a descrição WSDL do serviço em %1: a conexão foi recusada.")
                .arg(host));
    }
    if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
        throw SoapTransportError(SoapTransportError::Reason::Tls,
            QStringLiteral("Não foi possível estabelecer a conexão segura com o serviço em %1: %2")
                .arg(host, reply->errorString()));
    }
    throw SoapTransportError(SoapTransportError::Reason::Connection,
        QStringLiteral("Não foi possível obter a descrição WSDL do serviço em %1: %2").arg(host, reply->errorString()));
}

} // namespace

HttpRio::HttpRio(QObject *owner)
    : QObject(owner)
{}

HttpRio::~HttpRio() = default;

// An empty text clears just the URL and leaves a WSDL location in force. The client is not dropped
// here, because call() compares addresses and rebuilds it when the target has changed.
void HttpRio::setUrl(const QString &url)
{
    m_url = url;
    if (!url.isEmpty()) {
        m_wsdlLocation.clear();
        m_wsdlEndpoint.clear();
    }
}

void HttpRio::setWsdlLocation(const QString &location)
{
    m_wsdlLocation = location;
    m_wsdlEndpoint.clear();
    if (!location.isEmpty())
        m_url.clear();
}

void HttpRio::setService(const QString &name)
{
    m_service = name;
    m_wsdlEndpoint.clear();
}

void HttpRio::setPort(const QString &name)
{
    m_port = name;
    m_wsdlEndpoint.clear();
}

void HttpRio::setOptions(const soap::ClientOptions &options)
{
    m_options = options;
    // call() compares the interface and the address but not the options, so a client built with
    // the old time-out or limits would otherwise stay in use.
    m_client.reset();
}

QUrl HttpRio::endpoint()
{
    if (!m_url.isEmpty())
        return QUrl(m_url);
    if (m_wsdlLocation.isEmpty())
        throw SoapError(QStringLiteral("Nenhum endereço foi configurado para o serviço SOAP."));
    // An empty QUrl marks the address as not yet read. When addressFromWsdl() throws, it stays
    // empty and the next call tries the fetch again.
    if (m_wsdlEndpoint.isEmpty())
        m_wsdlEndpoint = addressFromWsdl();
    return m_wsdlEndpoint;
}

QUrl HttpRio::addressFromWsdl()
{
    const QUrl location(m_wsdlLocation);
    const QByteArray text = fetch(location, m_options);
    if (text.indexOf("<!DOCTYPE") >= 0)
        throw SoapError(QStringLiteral("A descrição WSDL contém uma declaração de tipo de documento (DTD), que não é "
                                       "aceita."));
    xml::Document doc;
    try {
        xml::ParseOptions parse;
        parse.maxBytes = m_options.limits.maxBytes;
        doc = xml::Document::parse(text, parse);
    } catch (const xml::XmlError &e) {
        throw SoapError(QStringLiteral("A descrição WSDL do serviço em %1 não é um XML válido: %2")
                            .arg(hostOf(location), e.message()));
    }
    const xml::Node root = doc.documentElement();
    // A missing step gives a null node that the next step passes on, so a wrong root, service,
    // port or address element ends in the single error below. The address element must be in the
    // WsdlSoapNs namespace; one from another binding is not found.
    const xml::Node service = root.isNull() || root.localName() != u"definitions" || root.namespaceURI() != WsdlNs
        ? xml::Node()
        : childElement(root, WsdlNs, QStringLiteral("service"), m_service);
    const xml::Node port
        = service.isNull() ? xml::Node() : childElement(service, WsdlNs, QStringLiteral("port"), m_port);
    const xml::Node address
        = port.isNull() ? xml::Node() : childElement(port, WsdlSoapNs, QStringLiteral("address"));
    const QString where = address.isNull() ? QString() : address.attribute("location").trimmed();
    if (where.isEmpty()) {
        throw SoapError(QStringLiteral("A descrição WSDL em %1 não dá o endereço da porta %2 do serviço %3.")
                            .arg(location.toDisplayString(), m_port, m_service));
    }
    return QUrl(where);
}

soap::CallResult HttpRio::call(const std::shared_ptr<const soap::InterfaceInfo> &iface, const QString &operation,
    std::vector<soap::Value> args)
{
    if (!iface)
        throw SoapError(QStringLiteral("Nenhuma interface SOAP foi dada ao cliente."));
    const QUrl target = endpoint();
    // The interface is compared by object identity, not by content. The client is kept across
    // calls while the interface object and the target stay the same.
    if (!m_client || &m_client->interfaceInfo() != iface.get() || m_client->endpoint() != target)
        m_client = std::make_unique<soap::SoapClient>(iface, target, m_options);
    // This has to run before the arguments are moved into the client below. An operation unknown
    // to the interface skips the handler and still goes to the client.
    if (m_beforeExecute) {
        // The same envelope the client builds from these arguments.
        if (const soap::OperationInfo *op = iface->operation(operation))
            m_beforeExecute(operation, soap::Envelope::buildRequest(*iface, *op, args));
    }
    return m_client->call(operation, std::move(args));
}

void HttpRio::aim(bool useWsdl, const QString &address, const QString &service, const QString &port)
{
    if (useWsdl) {
        setWsdlLocation(address);
        setService(service);
        setPort(port);
    } else {
        setUrl(address);
    }
}

// rio receives a plain pointer to the object that the result owns, so the caller has to keep the
// result for as long as rio is used. A null result means that the given rio stays with its owner.
std::unique_ptr<HttpRio> HttpRio::unlessGiven(HttpRio *&rio, int timeoutMs)
{
    if (rio != nullptr)
        return nullptr;
    auto created = std::make_unique<HttpRio>();
    soap::ClientOptions options;
    options.timeoutMs = timeoutMs;
    created->setOptions(options);
    rio = created.get();
    return created;
}

PortProxy::PortProxy(std::shared_ptr<const soap::InterfaceInfo> info, HttpRio *rio, std::unique_ptr<HttpRio> owned, QString service)
    : m_info(std::move(info))
    , m_rio(rio)
    , m_owned(std::move(owned))
    , m_service(std::move(service))
{
}

PortProxy::~PortProxy() = default;

soap::CallResult PortProxy::callOperation(const QString &operation, std::vector<soap::Value> args) const
{
    return m_rio->call(m_info, operation, std::move(args));
}

soap::ContractPtr PortProxy::callForRecord(const QString &operation, std::vector<soap::Value> args)
{
    soap::CallResult result = callOperation(operation, std::move(args));
    if (result.result.isNull() || result.result.toContract() == nullptr)
        throw SoapError(QStringLiteral("O %1 não devolveu o retorno de %2.").arg(m_service, operation));
    return result.result.takeContract();
}

ConfiguracaoServico ConfiguracaoServico::le(const QString &secao, const QString &enderecoPadrao)
{
    ConfiguracaoServico c;
    c.endereco = enderecoPadrao;
    const QSettings ini(QDir(core::ModuleSettings::hostFolder()).filePath(QStringLiteral("korva.ini")), QSettings::IniFormat);
    const QString endereco = ini.value(secao + QStringLiteral("/Endereco")).toString().trimmed();
    if (!endereco.isEmpty())
        c.endereco = endereco;
    bool ok = false;
    // Text that is not a whole number, zero and negative values leave the default of 30000:
    // "45000" is taken, "45 s" and "0" are not.
    const int tempo = ini.value(secao + QStringLiteral("/TempoLimite")).toString().trimmed().toInt(&ok);
    if (ok && tempo > 0)
        c.tempoLimiteMs = tempo;
    return c;
}

// With endereco "srv:8080//" and caminho "/ws" the result is "srv:8080/ws". No slash is added, so
// caminho has to bring its own.
QString ConfiguracaoServico::com(const QString &caminho) const
{
    QString texto = endereco;
    while (texto.endsWith(u'/'))
        texto.chop(1);
    return texto + caminho;
}

// Inside this method the name registra means the callback. The mutex is not recursive, so neither
// callback may call registra() or desfaz() on the same object.
void RegistroModulo::registra(const std::function<void()> &registra, const std::function<void()> &retira)
{
    const QMutexLocker lock(&m_mutex);
    if (m_registrado)
        return;
    try {
        registra();
    } catch (...) {
        // The callback may have stopped halfway, so retira has to cope with a partial
        // registration. The flag stays false and a later call tries again.
        retira();
        throw;
    }
    m_registrado = true;
}

void RegistroModulo::desfaz(const std::function<void()> &retira)
{
    const QMutexLocker lock(&m_mutex);
    // Runs even when nothing is registered; an exception from it leaves the flag as it was.
    retira();
    m_registrado = false;
}

} // namespace korva::soap_interfaces
