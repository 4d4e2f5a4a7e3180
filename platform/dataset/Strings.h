#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace korva::dataset {

// A list of text lines (an SQL text, an update statement, a list of items) that reports each change.
class Strings
{
public:
    Strings() = default;
    Strings(const Strings &) = delete;
    Strings &operator=(const Strings &) = delete;

    int Count() const { return int(m_lines.size()); }
    QString operator[](int index) const { return m_lines.value(index); }
    // Replaces line `index`.
    void Put(int index, const QString &line);
    int Add(const QString &line);
    void AddStrings(const QStringList &lines);
    void Insert(int index, const QString &line);
    void Delete(int index);
    void Clear();
    int IndexOf(const QString &line) const;

    // The lines joined by line breaks, each ending with one.
    QString Text() const;
    // Replaces the lines by those of the text (split at line breaks).
    void SetText(const QString &text);
    void Assign(const QStringList &lines);
    const QStringList &lines() const { return m_lines; }

    // Items separated by commas; items with blanks, commas or quotes between double quotes.
    QString CommaText() const;
    void SetCommaText(const QString &text);

    // "NAME=value" lines.
    QString Values(const QString &name) const;
    void SetValues(const QString &name, const QString &value);

    // Several changes reported as one.
    void BeginUpdate() { ++m_updating; }
    void EndUpdate();

    std::function<void()> OnChange;

private:
    void changed();

    QStringList m_lines;
    int m_updating = 0;
    bool m_pending = false;
};

} // namespace korva::dataset
