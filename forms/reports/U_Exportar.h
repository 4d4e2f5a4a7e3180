#pragma once

#include <QString>

#include <functional>

namespace korva::dataset {
class DataSet;
}

namespace korva::exportar {

// Writes the records of a dataset into an xlsx file: one sheet "Relatório", row 0 the display names of
// the fields, then one row per record from the first: floats as numbers, integers as integers, dates and
// date-times as date cells, everything else as its display text. The dataset is put back on its record.
// False, with the reason, when the file cannot be written.
bool GravaPlanilha(dataset::DataSet &dataSet, const QString &caminho, QString *erro = nullptr);

// Opens a file with the desktop's default application (AbreArquivo of the file routines); tests replace it.
using AbridorArquivo = std::function<bool(const QString &caminho)>;
bool AbreArquivo(const QString &caminho);
AbridorArquivo SetAbridorArquivo(AbridorArquivo abridor);

} // namespace korva::exportar
