#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace reporttest {

// The members of a zip file (stored or deflated), by name; empty when it cannot be read.
QMap<QString, QByteArray> readZip(const QString &path);

// One cell of a sheet as written in its XML.
struct Cell
{
    QString type;  // the "t" attribute: "s" shared string, "inlineStr", "" number
    QString style; // the "s" attribute
    QString value; // the number, or the text itself
};
// The cells of the first sheet of an xlsx, by reference ("A1"), shared strings resolved.
QMap<QString, Cell> readSheet(const QString &xlsx, QString *sheetName = nullptr);

// The text of a PDF page by page (pdftotext); empty list when the tool is missing.
QStringList pdfPages(const QString &pdf);
bool havePdfToText();
// Renders the first page of a PDF to PNG next to the artifacts; returns the PNG path.
QString renderFirstPage(const QString &pdf, const QString &name);
QString artifactsDir();

} // namespace reporttest
