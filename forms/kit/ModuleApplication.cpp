#include "forms/kit/ModuleApplication.h"

#include "platform/ui/ScreenDialogs.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>

namespace korva::forms {

bool installQtTranslations()
{
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    if (!QCoreApplication::instance())
        return false;
    auto *translator = new QTranslator(QCoreApplication::instance());
    // Qt's own texts (the buttons of message boxes, the print, file and colour dialogs) in Portuguese.
    if (!translator->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

ModuleApplication &ModuleApplication::instance()
{
    static ModuleApplication app;
    // Tried on every call until an application object is there to hold the translator.
    installQtTranslations();
    // The module's dialogs appear on screen from the moment its application object exists.
    static const bool screenDialogs = (korva::ui::installScreenDialogs(), true);
    (void)screenDialogs;
    return app;
}

QWidget *ModuleApplication::handleWindow()
{
    if (!m_handle) {
        m_handle = std::make_unique<QWidget>();
        m_handle->setObjectName(QStringLiteral("ModuleApplicationHandle"));
    }
    return m_handle.get();
}

void ModuleApplication::setOnException(ExceptionEvent event)
{
    korva::core::SetExceptionHandler(std::move(event));
}

bool ModuleApplication::hasExceptionEvent() const
{
    return bool(korva::core::CurrentExceptionHandler());
}

void ModuleApplication::own(QObject *object)
{
    m_owned.emplace_back(object);
}

void ModuleApplication::disown(QObject *object)
{
    m_owned.erase(std::remove(m_owned.begin(), m_owned.end(), object), m_owned.end());
}

void ModuleApplication::destroyOwned()
{
    auto owned = std::move(m_owned);
    m_owned.clear();
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        delete it->data();
    m_handle.reset();
}

} // namespace korva::forms
