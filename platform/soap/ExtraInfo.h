#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace korva::soap {

// The extra-information text of the registries: key-value pairs in square brackets, each value in double
// quotes, pairs separated by a comma and a blank: [Namespace="http://x/", ArrayItemName="Item"].
class ExtraInfo
{
public:
    ExtraInfo() = default;

    // Reads the text; an empty text gives no pairs. Throws SoapError when the text is not of that form.
    static ExtraInfo parse(const QString &text);

    // Adds a pair (an empty value is left out).
    ExtraInfo &add(const QString &key, const QString &value);
    // The value of the key; empty when absent.
    QString value(const QString &key) const;
    bool isEmpty() const { return m_pairs.isEmpty(); }
    // The text form; empty when there is no pair.
    QString toString() const;

private:
    QList<QPair<QString, QString>> m_pairs;
};

} // namespace korva::soap
