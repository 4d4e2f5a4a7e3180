#include "platform/core/Application.h"

#include "platform/core/Errors.h"
#include "platform/core/Messages.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace korva::core {

namespace {
ExceptionHandler &handlerSlot()
{
    static ExceptionHandler handler;
    return handler;
}
} // namespace

ExceptionHandler SetExceptionHandler(ExceptionHandler handler)
{
    ExceptionHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

ExceptionHandler CurrentExceptionHandler()
{
    return handlerSlot();
}

void ShowException(std::exception_ptr error)
{
    if (!error || isSilentAbort(error))
        return;
    MessageDlg(exceptionMessage(error), mtError, mbOK);
}

void HandleException(std::exception_ptr error)
{
    if (!error)
        return;
    // A copy: the handler may replace itself while it runs.
    const ExceptionHandler handler = handlerSlot();
    try {
        if (handler)
            handler(error);
        else
            ShowException(error);
    } catch (...) {
        // A failing handler must not take the event loop down; its own error is shown plainly.
        ShowException(std::current_exception());
    }
}

void ProcessMessages()
{
    QCoreApplication::processEvents();
}

WaitCursor::WaitCursor()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

} // namespace korva::core
