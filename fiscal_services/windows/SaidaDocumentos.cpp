#include "fiscal_services/windows/SaidaDocumentos.h"

#include "fiscal_services/core/DocumentoOffice.h"
#include "fiscal_services/core/LayoutNotaFiscal.h"
#include "fiscal_services/windows/ModeloRelatorio.h"
#include "forms/reports/U_Exportar.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Database.h"
#include "platform/fiscal_print/ImpressaoPdf.h"
#include "platform/reports/Report.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QThread>

namespace korva::fiscal_services {

db::Connection &conexaoModelos()
{
    db::Database *d = db::Database::byName(QStringLiteral("Data_Base"));
    if (!d)
        throw core::Exception(QStringLiteral("O banco de dados \"Data_Base\" não está disponível."));
    return d->connection();
}

bool podeImprimirDocumentos(const QString &software)
{
    if (software != QLatin1String("NENHUM"))
        return true;
    core::MessageBox(QStringLiteral("Não existe nenhum Software necessário para visualizar o documento!\rVerifique a instalação do Microsoft Office ou OpenOffice"),
                     QStringLiteral(".:: Advertência ::."), core::MB_ICONERROR);
    return false;
}

std::optional<QStringList> mesclaOuAvisa(const ModeloDocumento &modelo, const QString &pasta, FontesDados &fontes, bool modeloSemConsultas)
{
    try {
        return MesclaDocumento(modelo.modelo, pasta, modelo.nomeArquivo, fontes, modeloSemConsultas);
    } catch (const core::Exception &) {
        core::MessageBox(QStringLiteral("Não foi possível acessar o modelo do OpenOffice.\r\nVerifique se existe layout do modelo cadastrado ou se o mesmo não está sendo visualizado!"),
                         QStringLiteral(".:: Advertência ::."), core::MB_ICONWARNING);
        return std::nullopt;
    }
}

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
