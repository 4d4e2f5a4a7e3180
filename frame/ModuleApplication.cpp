/*
 * Holds one application object, built on first use, that supplies a hidden parent widget, sends
 * escaped exceptions to an installed handler or a default message, and deletes registered objects
 * at unload.
 */
#include "frame/ModuleApplication.h"

#include "frame/Messages.h"

#include <algorithm>

namespace korva::frame {

ModuleApplication &ModuleApplication::instance()
{
    static ModuleApplication app;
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

void ModuleApplication::handleException(std::exception_ptr e)
{
    if (isSilentAbort(e))
        return;
    if (m_onException) {
        m_onException(e);
        return;
    }
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        showError(QString::fromUtf8(ex.what()));
    } catch (...) {
        showError(QStringLiteral("Erro desconhecido."));
    }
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
    // The list moves to a local first, so a destructor that calls disown edits the empty member
    // and not the vector being walked.
    auto owned = std::move(m_owned);
    m_owned.clear();
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        delete it->data();
    // The handle goes last: deleting it earlier would destroy its child dialogs out of turn.
    m_handle.reset();
}

} // namespace korva::frame
