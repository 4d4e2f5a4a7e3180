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
    m_recorder.setResponder([this](const RecordedRequest &request) { return respond(request); });
}

TvqStandin::~TvqStandin() = default;

bool TvqStandin::listen()
{
    soap_interfaces::registerTvqDeclarations();
    return m_recorder.listen();
}

bool TvqStandin::listen(const QSslConfiguration &tls)
{
    soap_interfaces::registerTvqDeclarations();
    m_tls = true;
    return m_recorder.listen(tls);
}

QString TvqStandin::endpoint() const
{
    const QString scheme = m_tls ? QStringLiteral("https") : QStringLiteral("http");
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port());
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
    m_recorder.clear();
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
    const qsizetype query = request.path.indexOf('?');
    const QByteArray path = query < 0 ? request.path : request.path.left(query);
    if (request.method == "GET" && path == TvqWsdlPath.toUtf8()) {
        r.body = wsdl();
        return r;
    }
    if (request.method != "POST" || path != TvqSoapPath.toUtf8()) {
        r.status = 404;
        r.contentType = "text/plain; charset=utf-8";
        r.body = "não encontrado";
        return r;
    }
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
