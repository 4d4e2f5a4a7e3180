#pragma once

#include "platform/xml/xml_document.h"
#include "platform/xml/xml_errors.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace korva::xml::test {

// Bytes of a file under tests/xml/fixtures.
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

} // namespace korva::xml::test

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
