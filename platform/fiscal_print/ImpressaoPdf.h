#pragma once

#include <QByteArray>
#include <QString>

namespace korva::fiscalprint {

// Sends a PDF as a job to the CUPS queue `impressora` (empty: the scheduler's default destination), through
// libcups, every wait of the scheduler bounded; the job's title is `titulo`. Throws core::Error with a
// Portuguese message when the PDF is empty or the scheduler refuses or does not answer. Every Imprimir* of the
// fiscal kit prints through it.
void imprimePdf(const QByteArray &pdf, const QString &impressora, const QString &titulo);

} // namespace korva::fiscalprint
