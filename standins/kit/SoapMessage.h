#pragma once

#include "standins/kit/HttpStandin.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace korva::standins {

enum class SoapVersion { Soap11, Soap12 };

// One parameter of a call or of an answer.
struct SoapParameter
{
    QString name;
    // The element's text (for a structured value: the text of its descendants, joined).
    QString text;
    // Read: the element's inner XML. Write: when not empty, written as it stands instead of `text`.
    QByteArray xml;
    // The xsi:type as written ("xsd:string"); written on RPC/encoded answers ("xsd:string" when empty).
    QString xsdType;
    bool nil = false;
};

// A SOAP call as a stand-in read it from the request envelope.
struct SoapCall
{
    SoapVersion version = SoapVersion::Soap11;
    // RPC/encoded (an encodingStyle on the envelope, the body or the operation); else document-literal.
    bool rpcEncoded = false;
    // The first element of the body: its local name and namespace.
    QString operation;
    QString operationNamespace;
    // Its child elements in order; in RPC/encoded calls a reference (href="#id") is replaced by the
    // element it points at.
    QList<SoapParameter> parameters;
    // The SOAPAction header (1.1) or the action parameter of the content type (1.2), without quotes.
    QString soapAction;

    // The text of the first parameter of that local name; a null string when there is none.
    QString parameter(const QString &name) const;
    const SoapParameter *find(const QString &name) const;
};

// Reads the envelope of a request; nullopt, with a Portuguese `error`, when the body is no SOAP envelope
// (not XML, no Envelope of either version, no Body or an empty one). Parsed as hostile input.
std::optional<SoapCall> readSoapCall(const RecordedRequest &request, QString *error = nullptr);

// The envelope of that version around `body` (XML already written), in UTF-8 or ISO-8859-1.
QByteArray soapEnvelope(SoapVersion version, const QString &body, bool latin1 = false);

// The answer to a call in the call's version and style: the element `<operation>Response` (or
// `responseName`) in the operation's namespace with one element per result; RPC/encoded results carry
// their xsi:type. Content type per version, charset UTF-8 unless `latin1`.
CannedResponse soapAnswer(const SoapCall &call, const QList<SoapParameter> &results, const QString &responseName = QString(), bool latin1 = false);

// A SOAP fault of that version with HTTP status 500: the client's fault ("Client" / "Sender") or the
// server's ("Server" / "Receiver"), with the text.
CannedResponse soapFault(SoapVersion version, bool clientFault, const QString &text);

} // namespace korva::standins
