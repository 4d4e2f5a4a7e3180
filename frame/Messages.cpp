#include "frame/Messages.h"

#include "frame/ModuleApplication.h"

#include <QMessageBox>

namespace korva::frame {

namespace {
MessageSink g_sink = nullptr;

void show(QMessageBox::Icon icon, const QString &kind, const QString &text, const QString &title = QStringLiteral("Atenção"))
{
    if (g_sink) {
        g_sink(kind, text);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok);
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

void showWarning(const QString &text, const QString &title)
{
    show(QMessageBox::Warning, QStringLiteral("warning"), text, title);
}

void Abort()
{
    throw EAbort();
}

bool isSilentAbort(std::exception_ptr e)
{
    if (!e)
        return false;
    try {
        std::rethrow_exception(e);
    } catch (const EAbort &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace korva::frame
