#pragma once

#include "platform/core/Errors.h"

#include <QByteArray>
#include <QString>

namespace korva::soap {

// Base of every error of the SOAP layer: a Portuguese message for the user, also available as UTF-8.
class SoapError : public core::Error
{
public:
    using core::Error::Error;
};

// The service answered with a SOAP fault.
class SoapFault : public SoapError
{
public:
    SoapFault(const QString &faultCode, const QString &faultString, const QString &faultActor = {},
        const QByteArray &detail = {}, int httpStatus = 0);

    // The fault code as written ("soap:Server", "s:Client", a SOAP 1.2 code value).
    const QString &faultCode() const { return m_faultCode; }
    // The service's explanation (faultstring or Reason/Text).
    const QString &faultString() const { return m_faultString; }
    const QString &faultActor() const { return m_faultActor; }
    // The serialised detail element, empty when the fault has none.
    const QByteArray &detail() const { return m_detail; }
    // HTTP status of the answer that carried the fault (500 as a rule; 0 when not read over HTTP).
    int httpStatus() const { return m_httpStatus; }

private:
    QString m_faultCode;
    QString m_faultString;
    QString m_faultActor;
    QByteArray m_detail;
    int m_httpStatus;
};

// The call did not reach the service or its answer did not come back usable.
class SoapTransportError : public SoapError
{
public:
    enum class Reason {
        Timeout,          // no complete answer within the time-out
        Connection,       // refused, closed, host not found, network unreachable
        Tls,              // the secure connection failed
        Http,             // an HTTP status other than 200 without a SOAP fault
        TooLarge,         // the answer exceeds the size limit
        InsecureEndpoint, // credentials would travel without encryption to a remote host
        BadEndpoint       // the endpoint address is not an http(s) URL
    };

    SoapTransportError(Reason reason, const QString &message, int httpStatus = 0);

    Reason reason() const { return m_reason; }
    // HTTP status of the answer; 0 when there was none.
    int httpStatus() const { return m_httpStatus; }

private:
    Reason m_reason;
    int m_httpStatus;
};

} // namespace korva::soap
