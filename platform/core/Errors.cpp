/*
 * Builds the project's errors and classifies a captured exception by rethrowing it inside a try
 * block, since an exception_ptr gives no direct access to what it holds.
 */
#include "platform/core/Errors.h"

namespace korva::core {

Error::Error(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

EAbort::EAbort() : Exception(QStringLiteral("Operation aborted")) {}

void Abort()
{
    throw EAbort();
}

bool isSilentAbort(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
        return true;
    } catch (...) {
        return false;
    }
}

QString exceptionMessage(const std::exception_ptr &error)
{
    if (!error)
        return QString();
    // The Error branch has to precede std::exception, its base, or it would never be reached.
    try {
        std::rethrow_exception(error);
    } catch (const Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

} // namespace korva::core
