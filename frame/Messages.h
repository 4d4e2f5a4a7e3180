#pragma once

#include <QString>

#include <exception>

namespace korva::frame {

// The module's messages to the user. Scripted in tests through the message service.
void showWarning(const QString &text);
void showError(const QString &text);

// Whether an exception is the silent abort that ends an action without a message.
bool isSilentAbort(std::exception_ptr e);

} // namespace korva::frame

namespace korva::frame {
// Until the shared message service is wired in: a sink that receives the texts instead of a box.
using MessageSink = void (*)(const QString &kind, const QString &text);
void setMessageSink(MessageSink sink);
} // namespace korva::frame
