#pragma once

#include <QByteArray>
#include <QString>

namespace korva::formats {

// Texts in the 8-bit code page of the ERP's workstations (Windows-1252): the files handed to programs that
// read that code page. A character the code page does not have is written as '?'.
QByteArray ParaWindows1252(const QString &texto);
// The other way round; the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) are
// read as the control characters of the same number.
QString DeWindows1252(const QByteArray &bytes);

// The text in US-ASCII as the workstations' conversion to it writes it: a letter with an accent or a cedilla
// becomes the letter without it ("Ação" -> "Acao"), any other character outside ASCII becomes '?'.
QString ParaUsAscii(const QString &texto);

} // namespace korva::formats
