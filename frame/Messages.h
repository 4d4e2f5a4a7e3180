#pragma once

#include <QString>

#include <exception>

namespace korva::frame {

// The module's messages to the user. Scripted in tests through the message service.
void showWarning(const QString &text);
void showError(const QString &text);
// A warning box with a title of its own (".:: Advertência ::.").
void showWarning(const QString &text, const QString &title);

// The silent abort: ends the current action without a message; the error window lets it pass.
class EAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operação cancelada."; }
};
[[noreturn]] void Abort();

// Whether an exception is the silent abort that ends an action without a message.
bool isSilentAbort(std::exception_ptr e);

} // namespace korva::frame

namespace korva::frame {
// Until the shared message service is wired in: a sink that receives the texts instead of a box.
using MessageSink = void (*)(const QString &kind, const QString &text);
void setMessageSink(MessageSink sink);
} // namespace korva::frame
