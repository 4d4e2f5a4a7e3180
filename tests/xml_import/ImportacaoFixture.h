#pragma once

#include "tests/support/Files.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace korva::test {

// A received document of tests/xml_import/fixtures, as stored.
inline QByteArray documentoImportacao(const char *nome)
{
    const QByteArray bytes = readFile(QStringLiteral(KORVA_XML_IMPORT_FIXTURES "/") + QString::fromUtf8(nome));
    EXPECT_FALSE(bytes.isEmpty()) << "fixture not found: " << nome;
    return bytes;
}

} // namespace korva::test
