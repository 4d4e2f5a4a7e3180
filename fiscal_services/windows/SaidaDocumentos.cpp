#include "fiscal_services/windows/SaidaDocumentos.h"

#include "fiscal_services/core/DocumentoOffice.h"
#include "fiscal_services/core/LayoutNotaFiscal.h"
#include "fiscal_services/windows/ModeloRelatorio.h"
#include "forms/reports/U_Exportar.h"
#include "platform/dataset/Query.h"
#include "platform/fiscal_print/ImpressaoPdf.h"
#include "platform/reports/Report.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QThread>

namespace korva::fiscal_services {

QString DetectaEditorTexto()
{
    return conversorPdf().isEmpty() ? QStringLiteral("NENHUM") : QStringLiteral("OPENOFFICE");
}

std::unique_ptr<reports::Report> relatorioDoModelo(const ModeloDocumento &modelo, FontesDados &fontes)
{
    const ModeloRelatorio relatorio = ModeloRelatorio::ler(modelo.modelo);
    fontes.abreTodas();
    QMap<QString, dataset::DataSet *> mapa;
    for (const ConsultaModelo &c : fontes.consultas())
        mapa.insert(c.nome, fontes.consulta(c.nome));
    auto report = relatorio.monta(mapa);
    if (report->Title().isEmpty())
        report->SetTitle(modelo.descricao);
    return report;
}

void visualizaDocumentos(const QStringList &arquivos)
{
    for (const QString &arquivo : arquivos)
        exportar::AbreArquivo(arquivo);
}

void imprimeDocumentos(const QStringList &arquivos, const QString &impressora, int copias)
{
    for (const QString &arquivo : arquivos) {
        QList<dotmatrix::JobOption> opcoes;
        if (copias > 1)
            opcoes << dotmatrix::JobOption{QStringLiteral("copies"), QString::number(copias)};
        fiscalprint::imprimePdfComOpcoes(converteParaPdf(arquivo), impressora, QFileInfo(arquivo).fileName(), opcoes);
        // One document after the other: the next goes when the printer's queue has emptied.
        for (QDeadlineTimer limite(60000); TrabalhosNaFila(impressora) > 0 && !limite.hasExpired();)
            QThread::msleep(500);
    }
}

QString filaDaImpressora(const QPrinter &impressora)
{
    return impressora.outputFormat() == QPrinter::NativeFormat ? impressora.printerName() : QString();
}

} // namespace korva::fiscal_services
