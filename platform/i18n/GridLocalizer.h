#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace korva::i18n {

// Translated texts of the grid controls' own menus, captions and messages, read from an ini file with one
// section per language ("[Portuguese]", then "Name=Text" lines).
class TcxLocalizer
{
public:
    // Reads the file; throws std::runtime_error when it cannot be read or a line is not ini syntax.
    void LoadFromFile(const QString &path);
    QStringList Languages() const;
    // Selects a language by its position among the file's languages (from 0); past the last, the last.
    void setLanguageIndex(int index);
    int LanguageIndex() const { return m_index; }
    QString Language() const;
    bool Active() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    // The translated text of `name`, or `fallback` when inactive or not translated.
    QString text(const QString &name, const QString &fallback) const;

    // The localiser the grid controls consult (set by the shared data module).
    static TcxLocalizer *current();
    static void setCurrent(TcxLocalizer *localizer);

private:
    struct Section
    {
        QString language;
        QHash<QString, QString> texts;
    };
    std::vector<Section> m_sections;
    int m_index = -1;
    bool m_active = false;
};

} // namespace korva::i18n
