// The supplier-XML import window as the clerk opens it, offscreen: created, its document bound and the window
// shown (showing loads the header, partner and titles), then the entry date and category typed and the grid
// built, for NF-e of 20 and of 100 items whose products the supplier's memory maps. The window opens within
// half a second. The backend is chosen like the suites' (KORVA_TEST_DB, KORVA_TEST_PG).

#include "bench/support/BenchDatabase.h"
#include "bench/support/ImportacaoXmlBench.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSet.h"
#include "tests/support/TestDatabase.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>

using namespace korva;
using namespace korva::xml_import;

namespace {

void preenche(db::Connection &c)
{
    bench::importacao::preenche(c, QStringLiteral("SC"), {20, 100});
}

// The window over the document of `itens` items, shown as the list shows it (the document loaded).
TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *abre(int itens)
{
    auto *w = TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::create();
    auto &m = w->Modelo;
    m.CodigoEmpresa = 1;
    m.UfEmpresa = QStringLiteral("SC");
    m.nEspecie = QStringLiteral("NFE");
    m.nChaveAcesso = bench::importacao::chave();
    m.codigo_fornecedor = bench::importacao::fornecedor(itens);
    m.SetXML(bench::importacao::documento(itens));
    w->ExecutaWS(m.nEspecie);
    w->resize(1366, 768);
    w->show();
    QApplication::processEvents();
    return w;
}

void BM_AbreJanela(benchmark::State &state)
{
    const int itens = int(state.range(0));
    for (auto _ : state) {
        TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *w = abre(itens);
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}

void BM_AbreEMapeia(benchmark::State &state)
{
    const int itens = int(state.range(0));
    int linhas = 0;
    for (auto _ : state) {
        TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *w = abre(itens);
        w->edt_Data->setText(QStringLiteral("10/03/2026"));
        w->edt_CategoriaEntrada->setText(QStringLiteral("7"));
        w->edt_CategoriaEntradaExit();
        QApplication::processEvents();
        linhas = w->Modelo.RxMemoryData.RecordCount();
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
    state.counters["linhas"] = linhas;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("backend", test::testBackendName());
    // No clerk answers in a benchmark: any question is a fault of the data and ends the run.
    core::setUnscriptedDialogHandler([](const core::DialogRecord &r) {
        qFatal("diálogo inesperado: %s", qPrintable(r.text));
    });
    bench::backend(test::testBackendName(), preenche);
    bench::registraPorTamanho("AbreJanela", BM_AbreJanela, benchmark::kMillisecond, {20, 100});
    bench::registraPorTamanho("AbreEMapeia", BM_AbreEMapeia, benchmark::kMillisecond, {20, 100});
    return bench::executa();
}
