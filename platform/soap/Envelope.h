#pragma once

#include "platform/soap/InvocationRegistry.h"
#include "platform/soap/SoapErrors.h"
#include "platform/soap/SoapValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace korva::soap {

// Limits that reading a message from a peer applies; beyond them the message is refused.
struct ReadLimits
{
    qsizetype maxBytes = 16 * 1024 * 1024;
    // Nesting of contracts and lists below the result or parameter element.
    int maxDepth = 64;
};

// What reading found besides the values: required elements that were absent and elements that the
// declarations do not know (a newer service); neither is an error. Paths are element names joined by "/".
struct ReadReport
{
    QStringList missing;
    QStringList unknown;
};

// The decoded answer of a call.
struct CallResult
{
    // The result; the null value when the operation returns nothing or the result element was absent.
    Value result;
    // The out and in-out parameters that came back, by name (rpc style only).
    std::vector<std::pair<QString, Value>> outParams;
    ReadReport report;
};

// The decoded request of a call, as a service would see it (stand-ins and round-trip checks).
struct DecodedRequest
{
    const OperationInfo *operation = nullptr;
    // One value per in and in-out parameter, in declaration order; null where the element was absent.
    std::vector<Value> args;
    ReadReport report;
};

// SOAP 1.1 envelopes of the registered port types, in document/literal (ioDocument) or rpc/encoded style.
//
// Document style: the body holds one element named after the operation, in the port type's namespace;
// each parameter is a child element in that namespace; the elements of a contract are in the contract's
// own namespace (a nested contract's in its own); the items of a list are in the list type's namespace,
// named by the registered item name. The answer is "<operation>Response" with the result element
// (registered return name) inside; the result's elements are in its type's namespace.
// Rpc style: the operation element carries the SOAP encoding style; parameters and elements are
// unqualified and typed with xsi:type; lists are SOAP-encoded arrays.
//
// Messages are written in UTF-8, or in ISO-8859-1 when the port type was registered with that encoding
// (the declaration says so; characters beyond it go as character references).
// Optional elements are written only when specified; a null object goes out as xsi:nil="true" when the
// element is nillable and is refused otherwise; numbers, dates and decimals are written without the
// locale. Reading refuses documents over the size limit, any document type declaration (DTD), nesting
// beyond the depth limit, values that are not of their element's type and unknown enumeration members.
class Envelope
{
public:
    // The request for an operation; args holds one value per in and in-out parameter, in order.
    // Throws SoapError when a value does not fit its parameter or a type is not registered.
    static QByteArray buildRequest(
        const InterfaceInfo &iface, const OperationInfo &operation, const std::vector<Value> &args);
    // Reads the answer to an operation. A SOAP fault in the body throws SoapFault; a message that is not a
    // usable answer throws SoapError.
    static CallResult readResponse(const InterfaceInfo &iface, const OperationInfo &operation, QByteArrayView body,
        const ReadLimits &limits = {}, int httpStatus = 0);

    // The answer a service gives for an operation (stand-ins, round trips).
    static QByteArray buildResponse(const InterfaceInfo &iface, const OperationInfo &operation, const Value &result);
    // A SOAP 1.1 fault.
    static QByteArray buildFault(const QString &faultCode, const QString &faultString);
    // Reads a request to one of the port type's operations (stand-ins, round trips).
    static DecodedRequest readRequest(const InterfaceInfo &iface, QByteArrayView body, const ReadLimits &limits = {});
    // The charset of the port type's messages: "ISO-8859-1" when registered so, else "utf-8".
    static QByteArray charset(const InterfaceInfo &iface);
    // The SOAP fault that a message carries, if any (without throwing for other content).
    static std::optional<SoapFault> faultOf(QByteArrayView body, int httpStatus = 0);
};

// A contract written as one standalone element with its namespaces declared on it (document style).
QByteArray writeContract(const Contract &contract, const QString &elementName, const QString &elementNs);
// Reads a contract of that type from a standalone element written so.
ContractPtr readContract(
    QByteArrayView xml, const ContractType &type, const ReadLimits &limits = {}, ReadReport *report = nullptr);

// Lexical forms used on the wire (XML Schema, never the locale).
QString formatDateTime(const QDateTime &moment);
std::optional<QDateTime> parseDateTime(QStringView text);
QString formatDouble(double number);

} // namespace korva::soap
