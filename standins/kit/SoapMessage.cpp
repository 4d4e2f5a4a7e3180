/*
 * Reads SOAP 1.1 and 1.2 requests into a flat description of the call and writes the matching
 * answers and faults. readSoapCall fills a SoapCall from the envelope, and soapAnswer takes that
 * same call back, so version, style, operation name and namespace of the answer follow the
 * request. Answers and faults both pass through soapEnvelope, which declares the soap, xsd and xsi
 * prefixes their bodies use without declaring them. No state is kept between calls.
 */
#include "standins/kit/SoapMessage.h"

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlNode.h"

#include <QHash>
#include <QStringEncoder>

namespace korva::standins {

namespace {

const char Soap11Namespace[] = "http://schemas.xmlsoap.org/soap/envelope/";
const char Soap12Namespace[] = "http://www.w3.org/2003/05/soap-envelope";
const char EncodingNamespace[] = "http://schemas.xmlsoap.org/soap/encoding/";

// Covers "<", ">", "&" and the double quote, which is enough for element text and double-quoted
// attributes. An apostrophe stays as it is, so the result does not belong in a single-quoted
// attribute.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QList<xml::Node> childElements(const xml::Node &n)
{
    QList<xml::Node> out;
    for (xml::Node c = n.firstChild(); !c.isNull(); c = c.nextSibling())
        if (c.nodeType() == xml::NodeType::Element)
            out << c;
    return out;
}

// The text of the element's descendants, in document order (an element with children has no text of its own).
QString allText(const xml::Node &n)
{
    QString out;
    for (xml::Node c = n.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.nodeType() == xml::NodeType::Text || c.nodeType() == xml::NodeType::CData)
            out += c.text();
        else if (c.nodeType() == xml::NodeType::Element)
            out += allText(c);
    }
    return out;
}

// Joins the serialised child nodes without the element's own tags; an element without children
// gives an empty array, which soapAnswer takes as "use the text instead".
QByteArray innerXml(const xml::Node &n)
{
    QByteArray out;
    for (xml::Node c = n.firstChild(); !c.isNull(); c = c.nextSibling())
        out += c.xml();
    return out;
}

// Every element of the body with an id, for the references of RPC/encoded calls.
void collectIds(const xml::Node &n, QHash<QString, xml::Node> &ids)
{
    for (const xml::Node &c : childElements(n)) {
        const QString id = c.attribute("id");
        // insert replaces, so of two elements with the same id the later one in document order is
        // the one a reference finds.
        if (!id.isEmpty())
            ids.insert(id, c);
        collectIds(c, ids);
    }
}

QString unquoted(QString s)
{
    s = s.trimmed();
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    // Quotes are dropped only as a pair: "urn:x" in quotes gives urn:x, with just one quote it
    // stays unchanged.
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
        s = s.mid(1, s.size() - 2);
    return s;
}

QString actionOf(const RecordedRequest &request, SoapVersion version)
{
    if (version == SoapVersion::Soap11)
        return unquoted(QString::fromUtf8(request.header("soapaction")));
    for (const QByteArray &part : request.header("content-type").split(';')) {
        const QByteArray p = part.trimmed();
        // The name is compared in lower case but the value is cut from the original bytes, so its
        // case survives: Action="urn:Ping" gives urn:Ping.
        if (p.toLower().startsWith("action="))
            return unquoted(QString::fromUtf8(p.mid(7)));
    }
    return QString();
}

// The charset named here must agree with the `latin1` flag given to soapEnvelope for the same
// answer, or header and bytes contradict each other.
QByteArray contentType(SoapVersion version, bool latin1)
{
    const QByteArray charset = latin1 ? "ISO-8859-1" : "utf-8";
    return (version == SoapVersion::Soap11 ? "text/xml; charset=" : "application/soap+xml; charset=") + charset;
}

} // namespace

// The pointer leads into `parameters`, so it lasts only as long as the call and its unchanged
// list. With repeated names the first one wins.
const SoapParameter *SoapCall::find(const QString &name) const
{
    for (const SoapParameter &p : parameters)
        if (p.name == name)
            return &p;
    return nullptr;
}

// An element that is present but has no text also gives a null string; use find() to tell it from
// a missing one.
QString SoapCall::parameter(const QString &name) const
{
    const SoapParameter *p = find(name);
    return p ? p->text : QString();
}

std::optional<SoapCall> readSoapCall(const RecordedRequest &request, QString *error)
{
    // `error` is written only on failure; after a successful read it still holds what the caller
    // had in it.
    const auto fail = [error](const QString &text) -> std::optional<SoapCall> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    xml::Document doc;
    try {
        doc = xml::Document::parse(request.body);
    } catch (const xml::XmlError &e) {
        return fail(QStringLiteral("O corpo da requisição não é XML: %1").arg(e.message()));
    }
    const xml::Node envelope = doc.documentElement();
    SoapCall call;
    if (envelope.matches("Envelope", Soap11Namespace))
        call.version = SoapVersion::Soap11;
    else if (envelope.matches("Envelope", Soap12Namespace))
        call.version = SoapVersion::Soap12;
    else
        return fail(QStringLiteral("A requisição não é um envelope SOAP."));
    xml::Node body;
    // The Body must be in the envelope's own namespace: a 1.2 Body inside a 1.1 envelope does not
    // count and ends in the "no body" failure.
    for (const xml::Node &c : childElements(envelope))
        if (c.localName() == u"Body" && c.namespaceURI() == envelope.namespaceURI())
            body = c;
    if (body.isNull())
        return fail(QStringLiteral("O envelope SOAP não tem corpo."));
    const QList<xml::Node> parts = childElements(body);
    if (parts.isEmpty())
        return fail(QStringLiteral("O corpo do envelope SOAP está vazio."));
    // Further elements of the body are not parameters. In RPC/encoded calls they can still be
    // reached through their ids, as targets of references.
    const xml::Node operation = parts.first();
    call.operation = operation.localName();
    call.operationNamespace = operation.namespaceURI();
    // The style may be declared on any of the three levels, and contains() is used because the
    // attribute can list several URIs.
    for (const xml::Node &n : {envelope, body, operation})
        if (n.attribute("encodingStyle").contains(QLatin1String(EncodingNamespace)))
            call.rpcEncoded = true;
    QHash<QString, xml::Node> ids;
    if (call.rpcEncoded)
        collectIds(body, ids);
    for (const xml::Node &p : childElements(operation)) {
        xml::Node value = p;
        const QString href = p.attribute("href");
        // href="#id1" looks up "id1"; an id that is not found falls back to the parameter element
        // itself. One level is resolved: references inside the element found stay as written.
        if (call.rpcEncoded && href.startsWith(QLatin1Char('#')))
            value = ids.value(href.mid(1), p);
        SoapParameter parameter;
        // The name comes from the referring element, while text, type and nil come from the one it
        // points at, whose own name says nothing about the parameter.
        parameter.name = p.localName();
        parameter.text = allText(value);
        parameter.xml = innerXml(value);
        parameter.xsdType = value.attribute("type");
        const QString nil = value.attribute("nil");
        parameter.nil = nil == u"true" || nil == u"1";
        call.parameters << parameter;
    }
    call.soapAction = actionOf(request, call.version);
    return call;
}

QByteArray soapEnvelope(SoapVersion version, const QString &body, bool latin1)
{
    const QString ns = QLatin1String(version == SoapVersion::Soap11 ? Soap11Namespace : Soap12Namespace);
    // The three values go into one arg() call, which replaces them in a single pass. Chained calls
    // would also replace a "%1" that happens to stand in the body.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>"
                                        "<soap:Envelope xmlns:soap=\"%2\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                                        "<soap:Body>%3</soap:Body></soap:Envelope>")
                             .arg(latin1 ? QStringLiteral("ISO-8859-1") : QStringLiteral("utf-8"), ns, body);
    if (!latin1)
        return text.toUtf8();
    // The bytes must match the encoding written in the XML declaration. Characters above U+00FF
    // have no Latin-1 form and are lost here.
    QStringEncoder encoder(QStringEncoder::Latin1);
    return encoder.encode(text);
}

// Element names are written unescaped, so `responseName` and the names of the results must already
// be valid XML names. For the operation "Ping" the default element is "PingResponse".
CannedResponse soapAnswer(const SoapCall &call, const QList<SoapParameter> &results, const QString &responseName, bool latin1)
{
    const QString element = responseName.isEmpty() ? call.operation + QStringLiteral("Response") : responseName;
    QString inner;
    for (const SoapParameter &r : results) {
        QString open = QLatin1Char('<') + r.name;
        if (call.rpcEncoded)
            open += QStringLiteral(" xsi:type=\"%1\"").arg(r.xsdType.isEmpty() ? QStringLiteral("xsd:string") : r.xsdType);
        if (r.nil) {
            inner += open + QStringLiteral(" xsi:nil=\"true\"/>");
            continue;
        }
        // Non-empty `xml` wins over `text`: a parameter taken from a read call and sent back with
        // only its text changed still goes out with the old content. The bytes are read as UTF-8
        // even when the answer is Latin-1, since soapEnvelope encodes the whole later.
        inner += open + QLatin1Char('>') + (r.xml.isEmpty() ? escaped(r.text) : QString::fromUtf8(r.xml)) + QStringLiteral("</") + r.name +
                 QLatin1Char('>');
    }
    QString body;
    // Here only the wrapper is in the namespace, through the ns1 prefix. In the document style
    // below, the default xmlns also covers the unprefixed result elements inside it.
    if (call.rpcEncoded)
        body = QStringLiteral("<ns1:%1 xmlns:ns1=\"%2\" soap:encodingStyle=\"%3\">%4</ns1:%1>")
                   .arg(element, escaped(call.operationNamespace), QLatin1String(EncodingNamespace), inner);
    else if (call.operationNamespace.isEmpty())
        body = QStringLiteral("<%1>%2</%1>").arg(element, inner);
    else
        body = QStringLiteral("<%1 xmlns=\"%2\">%3</%1>").arg(element, escaped(call.operationNamespace), inner);
    CannedResponse r;
    r.contentType = contentType(call.version, latin1);
    r.body = soapEnvelope(call.version, body, latin1);
    return r;
}

CannedResponse soapFault(SoapVersion version, bool clientFault, const QString &text)
{
    QString fault;
    // The fault codes are qualified names, so their "soap:" must stay the prefix that soapEnvelope
    // binds to the version's namespace.
    if (version == SoapVersion::Soap11)
        fault = QStringLiteral("<soap:Fault><faultcode>soap:%1</faultcode><faultstring>%2</faultstring></soap:Fault>")
                    .arg(clientFault ? QStringLiteral("Client") : QStringLiteral("Server"), escaped(text));
    else
        fault = QStringLiteral("<soap:Fault><soap:Code><soap:Value>soap:%1</soap:Value></soap:Code>"
                               "<soap:Reason><soap:Text xml:lang=\"pt\">%2</soap:Text></soap:Reason></soap:Fault>")
                    .arg(clientFault ? QStringLiteral("Sender") : QStringLiteral("Receiver"), escaped(text));
    CannedResponse r;
    r.status = 500;
    r.contentType = contentType(version, false);
    r.body = soapEnvelope(version, fault);
    return r;
}

} // namespace korva::standins
