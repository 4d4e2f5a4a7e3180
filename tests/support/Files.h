#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace korva::test {

// The whole content of a file, or an empty array when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace korva::test
