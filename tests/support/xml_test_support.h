#pragma once

#include "platform/xml/XmlCollection.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace korva::xml::test {

// Bytes of a file under tests/xml_binding/fixtures.
inline QByteArray readFixture(const char *name)
{
    QFile file(QStringLiteral(KORVA_XML_FIXTURES "/") + QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "fixture not found: " << name;
    return file.readAll();
}

// Message of the korva::xml error that action throws; "" when it throws nothing.
inline QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const XmlError &error) {
        return error.message();
    }
    return QString();
}

// Number of items of a list, as text (for tables of expected texts).
inline QString itemCount(const NodeCollection &list)
{
    return QString::number(list.count());
}

// Counts what a binding's walk() reads; every read runs, whatever fails.
struct CountingVisitor
{
    int values = 0;
    int nonEmpty = 0;
    int errors = 0;

    template <class Read>
    void value(const char *, Read read)
    {
        try {
            ++values;
            nonEmpty += read().isEmpty() ? 0 : 1;
        } catch (const XmlError &) {
            ++errors;
        }
    }

    template <class View, class Walk>
    void element(const char *, const View &, Walk walk)
    {
        try {
            walk();
        } catch (const XmlError &) {
            ++errors;
        }
    }
};

} // namespace korva::xml::test

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
