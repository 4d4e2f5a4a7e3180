#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

namespace korva::i18n {

// The interface languages, in the order the host numbers them.
enum Language { Portuguese = 1, Spanish = 2, English = 3 };

class TsiLang;

// Switches every translated window between the interface languages at once.
class TsiLangDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit TsiLangDispatcher(QObject *parent = nullptr);

    // "Portuguese", "Spanish", "English".
    static QStringList LangNames();
    // Active language, 1 to 3.
    int ActiveLanguage() const { return m_active; }
    // Makes a language active; a number outside 1..3 counts as 1.
    void setActiveLanguage(int language);

    void addClient(TsiLang *client);
    void removeClient(TsiLang *client);

Q_SIGNALS:
    void languageChanged(int language);

private:
    int m_active = Portuguese;
    std::vector<QPointer<TsiLang>> m_clients;
};

// The translation component of one window: texts of its controls per language, applied when the
// dispatcher's language changes.
class TsiLang : public QObject
{
    Q_OBJECT
public:
    explicit TsiLang(QObject *owner);
    ~TsiLang() override;

    // Links the component to a dispatcher (or none) and applies its language.
    void setDispatcher(TsiLangDispatcher *dispatcher);
    TsiLangDispatcher *dispatcher() const { return m_dispatcher; }

    // Texts of one property of one object (window caption, label text...), in language order.
    void addText(QObject *target, const char *property, const QStringList &texts);
    // Text of an entry in the active language (Portuguese when no text is given for it).
    QString text(const QStringList &texts) const;
    int language() const;
    void apply();

private:
    struct Entry
    {
        QPointer<QObject> target;
        QByteArray property;
        QStringList texts;
    };
    QPointer<TsiLangDispatcher> m_dispatcher;
    std::vector<Entry> m_entries;
};

} // namespace korva::i18n
