#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace korva::core {

// The root of every error the project throws: a Portuguese message for the user; what() is the same
// message in UTF-8. Every layer's errors derive from it, so one handler can show any of them.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A failure of the module's own routines that has no more specific error type.
class Exception : public Error
{
public:
    using Error::Error;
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

// The text of an exception for the user: the message of a project error, else what() of a standard
// exception read as UTF-8.
QString exceptionMessage(const std::exception_ptr &error);

} // namespace korva::core
