#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace korva::dataset {
class DataSet;
}

namespace korva::fiscal_services {

// The word-processor models: ODF (.odt) and OOXML (.docx) files whose placeholders "<<CAMPO>>" are
// replaced by the texts of a record's fields, by editing the document's XML. A placeholder may be split
// over several runs of text (the word processor cuts a paragraph where the formatting or the spelling
// check changed); it is found in the paragraph's whole text. The name is compared without case; a
// placeholder of no field of the record stays as it is.

enum class FormatoOffice { Desconhecido, Odf, Ooxml };

// The format of a document by its contents (the package's mimetype or its content types).
FormatoOffice formatoDocumento(const QByteArray &documento);

// The texts of the fields of the dataset's current record, by name in upper case (each field's text as
// the dataset gives it: dates dd/mm/yyyy, numbers with the decimal comma).
QMap<QString, QString> camposDoRegistro(const dataset::DataSet &registro);

// One XML part with the placeholders of its paragraphs replaced; `trocas` counts the replacements.
QByteArray preencheParteXml(const QByteArray &xml, FormatoOffice formato, const QMap<QString, QString> &campos, int *trocas = nullptr);

// The filled document: the template's package with its text parts filled (ODF content.xml and styles.xml;
// OOXML word/document.xml, headers and footers) and every other entry copied unchanged. Throws
// core::Exception with a Portuguese message for a file that is not such a document.
QByteArray preencheDocumento(const QByteArray &modelo, const QMap<QString, QString> &campos);

// The program that turns a document into PDF (LibreOffice's soffice in headless mode); empty when it is
// not installed.
QString conversorPdf();
// The document of `arquivo` as PDF through that program, waiting at most `limiteMs`; throws
// core::Exception when it is missing, fails or takes longer.
QByteArray converteParaPdf(const QString &arquivo, int limiteMs = 120000);

} // namespace korva::fiscal_services
