#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace korva::frame {

// The module's application object: owns the module-wide windows and dialogs, and receives the exceptions
// that the module's event handlers do not catch.
class ModuleApplication
{
public:
    static ModuleApplication &instance();

    // The hidden window that stands for the application (parent of the module's dialogs).
    QWidget *handleWindow();

    // The exception event; an empty one leaves exceptions to the default report.
    using ExceptionEvent = std::function<void(std::exception_ptr)>;
    void setOnException(ExceptionEvent event) { m_onException = std::move(event); }
    const ExceptionEvent &onException() const { return m_onException; }
    bool hasExceptionEvent() const { return bool(m_onException); }
    // Reports an exception through the event (silent aborts are dropped).
    void handleException(std::exception_ptr e);

    // Objects freed with the application object, newest first.
    void own(QObject *object);
    void disown(QObject *object);
    // Frees what the application object still owns (when the module is unloaded).
    void destroyOwned();

private:
    ModuleApplication() = default;
    ExceptionEvent m_onException;
    std::vector<QPointer<QObject>> m_owned;
    std::unique_ptr<QWidget> m_handle;
};

// Runs an event handler, reporting what it throws through the application object's exception event.
template<typename F>
void guarded(F &&handler)
{
    try {
        handler();
    } catch (...) {
        ModuleApplication::instance().handleException(std::current_exception());
    }
}

} // namespace korva::frame
