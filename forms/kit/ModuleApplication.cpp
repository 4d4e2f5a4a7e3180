#include "forms/kit/ModuleApplication.h"

#include "platform/ui/ScreenDialogs.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>

namespace korva::forms {

namespace {

// The file dialog's kinds of entry ("Folder", "Drive", "Shortcut", "Unknown") are asked for under the file
// icon provider's name, which Qt's catalogue does not hold: it holds the same texts under the file dialog's
// name, where they stood before. Those are answered from there; anything else is left to the catalogue.
class TiposDeArquivo : public QTranslator
{
public:
    TiposDeArquivo(const QTranslator &catalogo, QObject *parent) : QTranslator(parent), m_catalogo(catalogo) {}
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        return m_catalogo.translate("QFileDialog", sourceText, disambiguation, n);
    }

private:
    const QTranslator &m_catalogo;
};

} // namespace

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
    QCoreApplication::installTranslator(new TiposDeArquivo(*translator, translator));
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
