#pragma once

#include "platform/dotmatrix/PrinterOutput.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace korva::fiscalprint {

// Sends a PDF as a job to the CUPS queue `impressora` (empty: the scheduler's default destination), through
// libcups, every wait of the scheduler bounded; the job's title is `titulo`. Throws core::Error with a
// Portuguese message when the PDF is empty or the scheduler refuses or does not answer. Every Imprimir* of the
// fiscal kit prints through it.
void imprimePdf(const QByteArray &pdf, const QString &impressora, const QString &titulo);
// The same with options of this job only (a paper size, copies); returns the job's id at the scheduler.
int imprimePdfComOpcoes(const QByteArray &pdf, const QString &impressora, const QString &titulo, const QList<dotmatrix::JobOption> &opcoes);

} // namespace korva::fiscalprint
