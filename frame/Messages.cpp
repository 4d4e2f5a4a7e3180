#include "frame/Messages.h"

#include "frame/ModuleApplication.h"

#include <QMessageBox>

namespace korva::frame {

namespace {
MessageSink g_sink = nullptr;

void show(QMessageBox::Icon icon, const QString &kind, const QString &text)
{
    if (g_sink) {
        g_sink(kind, text);
        return;
    }
    QMessageBox box(icon, QStringLiteral("Atenção"), text, QMessageBox::Ok);
    box.exec();
}
} // namespace

void setMessageSink(MessageSink sink)
{
    g_sink = sink;
}

void showWarning(const QString &text)
{
    show(QMessageBox::Warning, QStringLiteral("warning"), text);
}

void showError(const QString &text)
{
    show(QMessageBox::Critical, QStringLiteral("error"), text);
}

bool isSilentAbort(std::exception_ptr)
{
    return false;
}

} // namespace korva::frame
