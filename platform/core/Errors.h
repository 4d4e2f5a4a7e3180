#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace korva::core {

// A failure with a Portuguese message for the user. what() is the message in UTF-8.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString &message);
    QString Message() const { return m_message; }

private:
    QString m_message;
};

// The silent abort: stops the operation in progress; never shown to the user.
class EAbort : public Exception
{
public:
    EAbort();
};

// Throws the silent abort.
[[noreturn]] void Abort();

// Whether the exception is a silent abort.
bool isSilentAbort(const std::exception_ptr &error);

// The text of an exception for the user (the message of std::exception subclasses, read as UTF-8).
QString exceptionMessage(const std::exception_ptr &error);

} // namespace korva::core
