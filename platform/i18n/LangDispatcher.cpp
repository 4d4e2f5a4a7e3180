/*
 * Pushes per-language texts into Qt properties whenever the active language changes. A TsiLang
 * registers with a dispatcher through setDispatcher and reads the language from it;
 * setActiveLanguage stores the new number, calls apply() on the clients still alive and then emits
 * languageChanged. Both sides hold each other by QPointer, so either may be destroyed first.
 */
#include "platform/i18n/LangDispatcher.h"

#include <QVariant>

#include <algorithm>

namespace korva::i18n {

TsiLangDispatcher::TsiLangDispatcher(QObject *parent) : QObject(parent) {}

QStringList TsiLangDispatcher::LangNames()
{
    return {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")};
}

void TsiLangDispatcher::setActiveLanguage(int language)
{
    if (language < Portuguese || language > English)
        language = Portuguese;
    // Stored before the loop, because apply() reads it back through language().
    m_active = language;
    // A window may open or close others as its texts change: walk a copy, the guards skip the closed ones.
    const std::vector<QPointer<TsiLang>> clients = m_clients;
    for (const auto &c : clients)
        if (c)
            c->apply();
    Q_EMIT languageChanged(m_active);
}

void TsiLangDispatcher::addClient(TsiLang *client)
{
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), nullptr), m_clients.end());
    m_clients.emplace_back(client);
}

void TsiLangDispatcher::removeClient(TsiLang *client)
{
    m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(), [&](const QPointer<TsiLang> &p) { return !p || p == client; }),
                    m_clients.end());
}

TsiLang::TsiLang(QObject *owner) : QObject(owner) {}

TsiLang::~TsiLang()
{
    if (m_dispatcher)
        m_dispatcher->removeClient(this);
}

void TsiLang::setDispatcher(TsiLangDispatcher *dispatcher)
{
    // Leaving the old dispatcher first also keeps a second call with the same one from registering
    // the component twice.
    if (m_dispatcher)
        m_dispatcher->removeClient(this);
    m_dispatcher = dispatcher;
    if (m_dispatcher)
        m_dispatcher->addClient(this);
    apply();
}

void TsiLang::addText(QObject *target, const char *property, const QStringList &texts)
{
    m_entries.push_back(Entry{target, QByteArray(property), texts});
    if (target)
        target->setProperty(property, text(texts));
}

int TsiLang::language() const
{
    return m_dispatcher ? m_dispatcher->ActiveLanguage() : int(Portuguese);
}

QString TsiLang::text(const QStringList &texts) const
{
    // Languages count from 1 and the list from 0. With {"Sim", "", "Yes"}, Spanish (2) finds an
    // empty text at index 1 and falls back to "Sim"; an empty list gives an empty string.
    const int i = language() - 1;
    if (i >= 0 && i < texts.size() && !texts[i].isEmpty())
        return texts[i];
    return texts.value(0);
}

void TsiLang::apply()
{
    for (const Entry &e : m_entries)
        if (e.target)
            e.target->setProperty(e.property.constData(), text(e.texts));
}

} // namespace korva::i18n
