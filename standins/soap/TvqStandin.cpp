#include "standins/soap/TvqStandin.h"

#include "platform/soap/Envelope.h"
#include "platform/soap/SoapErrors.h"

namespace korva::standins {

using soap_interfaces::TvqSoapPath;
using soap_interfaces::TvqWsdlPath;

QVariant TvqCall::arg(const QString &name) const
{
    for (const auto &[key, value] : args) {
        if (key == name)
            return value;
    }
    return {};
}

TvqStandin::TvqStandin(QObject *parent)
    : QObject(parent)
{
    m_http.route("GET", TvqWsdlPath, [this](const RecordedRequest &) {
        CannedResponse r;
        r.body = wsdl();
        return r;
    });
    m_http.route("POST", TvqSoapPath, [this](const RecordedRequest &request) { return respond(request); });
}

TvqStandin::~TvqStandin()
{
    m_http.stop();
}

bool TvqStandin::listen()
{
    soap_interfaces::registerTvqDeclarations();
    return m_http.listen();
}

bool TvqStandin::listen(const QSslConfiguration &tls)
{
    soap_interfaces::registerTvqDeclarations();
    return m_http.listen(tls);
}

void TvqStandin::setNotas(const soap_interfaces::NFeStructArray &rows)
{
    const auto guard = m_http.lock();
    m_rows = rows;
}

void TvqStandin::setConsultaHandler(std::function<soap_interfaces::NFeStructArray(const TvqCall &)> handler)
{
    const auto guard = m_http.lock();
    m_handler = std::move(handler);
}

void TvqStandin::setXmlArmazenado(quint8 answer)
{
    const auto guard = m_http.lock();
    m_stored = answer;
}

void TvqStandin::setMode(Mode mode)
{
    const auto guard = m_http.lock();
    m_mode = mode;
}

void TvqStandin::setFault(const QString &code, const QString &text)
{
    const auto guard = m_http.lock();
    m_faultCode = code;
    m_faultText = text;
    m_mode = Mode::Fault;
}

QList<TvqCall> TvqStandin::calls() const
{
    const auto guard = m_http.lock();
    return m_calls;
}

QString TvqStandin::endpoint() const
{
    return m_http.baseUrl();
}

QString TvqStandin::soapUrl() const
{
    return endpoint() + TvqSoapPath;
}

QString TvqStandin::wsdlUrl() const
{
    return endpoint() + TvqWsdlPath;
}

void TvqStandin::clear()
{
    const auto guard = m_http.lock();
    m_http.clearRequests();
    m_calls.clear();
}

QByteArray TvqStandin::wsdl() const
{
    // Only what a client needs to find the port: the service, its port and the port's address.
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                             "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                             "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" "
                             "xmlns:tns=\"http://tempuri.org/\" name=\"ITVQservice\" "
                             "targetNamespace=\"http://tempuri.org/\">"
                             "<service name=\"ITVQservice\"><port name=\"ITVQPort\" binding=\"tns:ITVQbinding\">"
                             "<soap:address location=\"")
        + soapUrl().toUtf8() + QByteArrayLiteral("\"/></port></service></definitions>");
}

CannedResponse TvqStandin::respond(const RecordedRequest &request)
{
    CannedResponse r;
    switch (m_mode) {
    case Mode::Hang:
        r.behaviour = CannedResponse::Behaviour::Hang;
        return r;
    case Mode::Close:
        r.behaviour = CannedResponse::Behaviour::Close;
        return r;
    case Mode::Fault:
    case Mode::Answer:
        break;
    }
    const std::shared_ptr<const soap::InterfaceInfo> iface = soap_interfaces::itvqInfo();
    const auto fault = [&r](const QString &code, const QString &text) {
        r.status = 500;
        r.body = soap::Envelope::buildFault(code, text);
        return r;
    };
    if (!iface)
        return fault(QStringLiteral("SOAP-ENV:Server"), QStringLiteral("ITVQ não registrada"));
    soap::DecodedRequest decoded;
    try {
        decoded = soap::Envelope::readRequest(*iface, request.body);
    } catch (const soap::SoapError &e) {
        return fault(QStringLiteral("SOAP-ENV:Client"), e.message());
    }
    const soap::OperationInfo &op = *decoded.operation;
    TvqCall call;
    call.path = request.path;
    call.soapAction = request.header("soapaction");
    call.operation = op.name();
    call.missing = decoded.report.missing;
    size_t next = 0;
    for (const soap::ParamDecl &p : op.decl->params) {
        if (p.direction == soap::ParamDirection::Out)
            continue;
        const soap::Value &v = decoded.args[next++];
        QVariant value;
        if (!v.isNull() && v.kind() == soap::ValueKind::String)
            value = v.toString();
        else if (!v.isNull() && v.kind() == soap::ValueKind::Int)
            value = v.toInt();
        call.args.append(std::make_pair(p.name, value));
    }
    m_calls.append(call);
    if (m_mode == Mode::Fault)
        return fault(m_faultCode, m_faultText);
    if (!op.decl->sendable)
        return fault(QStringLiteral("SOAP-ENV:Client"), QStringLiteral("Operação não atendida: %1").arg(op.name()));
    if (op.name() == u"XmlArmazenado") {
        r.body = soap::Envelope::buildResponse(*iface, op, soap::Value::int32(m_stored));
        return r;
    }
    soap_interfaces::NFeStructArray rows = m_handler ? m_handler(call) : m_rows;
    const int limit = call.arg(QStringLiteral("limit")).toInt();
    if (limit >= 0 && rows.size() > size_t(limit))
        rows.resize(size_t(limit));
    r.body = soap::Envelope::buildResponse(*iface, op, soap::Value::array(soap_interfaces::toNFeStructArray(rows)));
    return r;
}

} // namespace korva::standins
