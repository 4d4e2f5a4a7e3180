/*
 * Builds a fault's user message from its text and code, and passes a transport error's message on
 * unchanged.
 */
#include "platform/soap/SoapErrors.h"

namespace korva::soap {

// Both texts go into one arg() call, so a "%2" inside the service's text is not replaced.
SoapFault::SoapFault(const QString &faultCode, const QString &faultString, const QString &faultActor,
    const QByteArray &detail, int httpStatus)
    : SoapError(QStringLiteral("O serviço recusou a chamada: %1 (%2).")
                    .arg(faultString.isEmpty() ? QStringLiteral("sem descrição") : faultString, faultCode))
    , m_faultCode(faultCode)
    , m_faultString(faultString)
    , m_faultActor(faultActor)
    , m_detail(detail)
    , m_httpStatus(httpStatus)
{}

SoapTransportError::SoapTransportError(Reason reason, const QString &message, int httpStatus)
    : SoapError(message)
    , m_reason(reason)
    , m_httpStatus(httpStatus)
{}

} // namespace korva::soap
