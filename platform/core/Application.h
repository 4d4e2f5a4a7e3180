#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace korva::core {

// The application-wide handler of exceptions that reach the user interface (a button's click, a
// control's exit). The default shows the message as an error box through the message service and
// ignores the silent abort. A window may put its own handler in place and later put the previous back
// (ScopedExceptionHandler does both).
using ExceptionHandler = std::function<void(std::exception_ptr)>;

// Replaces the handler; returns the one that was in place. An empty handler restores the default.
ExceptionHandler SetExceptionHandler(ExceptionHandler handler);
// The handler in place.
ExceptionHandler CurrentExceptionHandler();
// Hands an exception to the handler in place (the current one when called inside a catch block).
void HandleException(std::exception_ptr error = std::current_exception());
// The default presentation: the error box (nothing for the silent abort).
void ShowException(std::exception_ptr error);

// Runs `action`; an exception is handed to the handler instead of leaving the event loop. Returns
// whether the action ended normally.
template <typename F>
bool Guarded(F &&action)
{
    try {
        std::forward<F>(action)();
        return true;
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

// Puts a handler in place for the life of the object.
class ScopedExceptionHandler
{
public:
    explicit ScopedExceptionHandler(ExceptionHandler handler) : m_previous(SetExceptionHandler(std::move(handler))) {}
    ~ScopedExceptionHandler() { SetExceptionHandler(std::move(m_previous)); }
    ScopedExceptionHandler(const ScopedExceptionHandler &) = delete;
    ScopedExceptionHandler &operator=(const ScopedExceptionHandler &) = delete;

private:
    ExceptionHandler m_previous;
};

// Lets the user interface repaint and react during a long loop.
void ProcessMessages();

// The waiting cursor of database work (hourglass) for the life of the object, restored also on error.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace korva::core
