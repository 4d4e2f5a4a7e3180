#pragma once

#include "platform/core/Application.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace korva::forms {

// The module's application object: owns the module-wide windows and dialogs. The exceptions that the
// module's event handlers do not catch go to the application-wide handler of the message service.
class ModuleApplication
{
public:
    static ModuleApplication &instance();

    // The hidden window that stands for the application (parent of the module's dialogs).
    QWidget *handleWindow();

    // The exception event (the application-wide handler); an empty one restores the default report.
    using ExceptionEvent = std::function<void(std::exception_ptr)>;
    void setOnException(ExceptionEvent event);
    bool hasExceptionEvent() const;

    // Objects freed with the application object, newest first.
    void own(QObject *object);
    void disown(QObject *object);
    // Frees what the application object still owns (when the module is unloaded).
    void destroyOwned();

private:
    ModuleApplication() = default;
    std::vector<QPointer<QObject>> m_owned;
    std::unique_ptr<QWidget> m_handle;
};

// Loads Qt's own Portuguese (Brazil) texts into the application once; false while there is no
// application object or the translation file is not installed (Qt's texts then stay in English).
bool installQtTranslations();

// Runs an event handler, reporting what it throws through the application's exception event.
template<typename F>
void guarded(F &&handler)
{
    korva::core::Guarded(std::forward<F>(handler));
}

} // namespace korva::forms
