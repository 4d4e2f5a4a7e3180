#pragma once

#include "fiscal_services/core/ModeloDocumento.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace korva::db {
class Connection;
}
namespace korva::reports {
class Report;
}

namespace korva::fiscal_services {

// What the two document-model windows share to put a model out: the report of a report-template model,
// and the word-processor documents opened through the desktop or printed as PDF.

// The connection "Data_Base" the models are read on; core::Exception when the data module is not there.
db::Connection &conexaoModelos();

// "OPENOFFICE" when the office suite that turns documents into PDF is installed, "NENHUM" otherwise.
QString DetectaEditorTexto();

// The report of a model of type "R" over its data sources (opened here; the template names each one by
// its query's NOME). Throws core::Exception for a template that cannot be read.
std::unique_ptr<reports::Report> relatorioDoModelo(const ModeloDocumento &modelo, FontesDados &fontes);

// Whether word-processor documents can be printed here; otherwise says so (".:: Advertência ::.").
bool podeImprimirDocumentos(const QString &software);
// The documents of a word-processor model merged into `pasta` (MesclaDocumento); when the template cannot
// be written or filled, says so (".:: Advertência ::.") and gives nothing.
std::optional<QStringList> mesclaOuAvisa(const ModeloDocumento &modelo, const QString &pasta, FontesDados &fontes, bool modeloSemConsultas);

// Opens each document with the desktop's application for its type.
void visualizaDocumentos(const QStringList &arquivos);
// Prints each document, in order, as PDF on the queue (empty: the default printer), with the copies
// given; each waits until the queue has no job left (at most a minute) before the next one goes.
void imprimeDocumentos(const QStringList &arquivos, const QString &impressora, int copias);

// The queue a Qt printer prints to (its name; empty for the default one).
QString filaDaImpressora(const QPrinter &impressora);

} // namespace korva::fiscal_services
