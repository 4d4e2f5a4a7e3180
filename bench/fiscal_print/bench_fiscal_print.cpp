// The DANFE of a 500-item NF-e (9 A4 pages) from its processed XML to the PDF's bytes, against the work it is made
// of: reading the XML into the printed fields, and drawing the pages without writing the PDF.
#include "platform/fiscal_print/Danfe.h"
#include "tests/support/NotaDeTeste.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace korva;

namespace {

const QByteArray &xml500()
{
    static const QByteArray xml = test::notaNumerada(500).xml();
    return xml;
}

void BM_DanfePdf500Itens(benchmark::State &state)
{
    for (auto _ : state) {
        const QByteArray pdf = fiscalprint::renderizaDanfe(xml500(), {});
        benchmark::DoNotOptimize(pdf.size());
    }
}
BENCHMARK(BM_DanfePdf500Itens)->Unit(benchmark::kMillisecond);

void BM_DanfeLeitura500Itens(benchmark::State &state)
{
    for (auto _ : state) {
        const fiscalprint::NotaImpressa nota = fiscalprint::leNotaImpressa(xml500());
        benchmark::DoNotOptimize(nota.itens.size());
    }
}
BENCHMARK(BM_DanfeLeitura500Itens)->Unit(benchmark::kMillisecond);

void BM_DanfeDesenho500Itens(benchmark::State &state)
{
    const fiscalprint::NotaImpressa nota = fiscalprint::leNotaImpressa(xml500());
    for (auto _ : state) {
        const fiscalprint::FolhaDocumento folha = fiscalprint::desenhaDanfe(nota, {});
        benchmark::DoNotOptimize(folha.paginas());
    }
}
BENCHMARK(BM_DanfeDesenho500Itens)->Unit(benchmark::kMillisecond);

} // namespace

// Fonts and the PDF writer need a GUI application (offscreen).
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
