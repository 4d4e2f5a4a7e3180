#include "platform/fiscal_print/ImpressaoPdf.h"

#include "platform/dotmatrix/PrinterOutput.h"
#include "platform/fiscal/DocumentosAuxiliares.h"

#include <QDir>
#include <QTemporaryFile>

namespace korva::fiscalprint {

void imprimePdf(const QByteArray &pdf, const QString &impressora, const QString &titulo)
{
    if (!pdf.startsWith("%PDF-"))
        throw fiscal::DocumentoAuxiliarError(QStringLiteral("Não há documento PDF para imprimir."));
    // The scheduler reads the job from a file of the user's own, removed when the job has been handed over.
    QTemporaryFile arquivo(QDir::tempPath() + QStringLiteral("/korva-impressao-XXXXXX.pdf"));
    if (!arquivo.open() || arquivo.write(pdf) != pdf.size() || !arquivo.flush())
        throw fiscal::DocumentoAuxiliarError(QStringLiteral("Não foi possível preparar o documento para a impressão."));
    arquivo.close();
    dotmatrix::sendFileToQueue(arquivo.fileName(), impressora.trimmed(), titulo);
}

} // namespace korva::fiscalprint
