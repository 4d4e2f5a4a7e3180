// Opening the entry-invoice windows as a clerk opens them, offscreen, on demo-like data: the list window
// through the module's main export (2,000 invoices of 200 suppliers over the last 120 days, its 60 days
// shown), and the detail window through the list's Change on an invoice of 50 items. Each should open within
// half a second. The backend is chosen like the suites' (KORVA_TEST_DB, KORVA_TEST_PG).
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "shell/KorvaCompras.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QToolButton>

using namespace korva;

namespace {

constexpr int kNotas = 2000;
constexpr int kFornecedores = 200;
constexpr int kItens = 50;
const QDateTime kHoje(QDate(2026, 3, 20), QTime(12, 0));

test::FreshDatabase &banco()
{
    static test::FreshDatabase b;
    return b;
}

void preenche(db::Connection &c)
{
    const QString user = c.user();
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'FRIGORIFICO', '11222333000181', 'SC')"));
    c.execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"), {{QStringLiteral("U"), user}});
    c.execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (50, 1, 'FORNECEDORES', 1)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, LIVRO_FISCAL) VALUES (1, 'COMPRAS', 1, 1)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (9, '01', 'Nota Fiscal', 0)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (1, 'CENTRAL', 1)"));
    c.startTransaction();
    for (int f = 0; f < kFornecedores; ++f)
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, SITUACAO) "
                                 "VALUES (:C, :N, :G, 'PR', 50, 'A')"),
                  {{QStringLiteral("C"), 1000 + f},
                   {QStringLiteral("N"), QStringLiteral("FORNECEDOR %1").arg(f)},
                   {QStringLiteral("G"), QStringLiteral("%1").arg(f, 14, 10, QLatin1Char('0'))}});
    // Invoice n: supplier 1000 + n % 200, situations in turn A V D F, entry n % 120 days before today.
    for (int n = 1; n <= kNotas; ++n)
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, "
                                 "NOTA_ENTRADA, SERIE, SITUACAO, ORIGEM, DATA_EMISSAO, DATA_ENTRADA, CODIGO_INDICE, VALOR_TOTAL, TOTAL_PRODUTOS, ESPECIE, "
                                 "ID_MODELO_DOCUMENTO_EFD) VALUES (:S, 1, :F, 1, :S, '1', :SIT, 'M', :D, :D, 1, :V, :V, 'NF', 9)"),
                  {{QStringLiteral("S"), n},
                   {QStringLiteral("F"), 1000 + n % kFornecedores},
                   {QStringLiteral("SIT"), QString(QStringLiteral("AVDF").at(n % 4))},
                   {QStringLiteral("D"), QDateTime(kHoje.date().addDays(-(n % 120)), QTime(0, 0))},
                   {QStringLiteral("V"), n * 10.0}});
    // Invoice 4 (open, entered 4 days ago): 50 items of its own materials.
    for (int i = 1; i <= kItens; ++i) {
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) VALUES (:S, :M, :N)"),
                  {{QStringLiteral("S"), i}, {QStringLiteral("M"), QString::number(100 + i)}, {QStringLiteral("N"), QStringLiteral("MATERIAL %1").arg(i)}});
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                                 "QUANTIDADE_CONVERSAO, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_MERCADORIA, VALOR_TOTAL) VALUES (:K, 4, :M, 1, 10, 10, 2, 20, 20)"),
                  {{QStringLiteral("K"), i}, {QStringLiteral("M"), QString::number(100 + i)}});
    }
    c.commit();
}

// The module as the host loads it, over the benchmark's database.
void carregaModulo()
{
    db::Connection *host = banco().connection.get();
    host->session().setServerClockOverride(kHoje);
    shell::load();
    ::DBSync(nullptr, host, nullptr);
    host->session().setEmpresa(1);
}

void descarregaModulo()
{
    ::LibExit();
    shell::unload();
}

// The list window, from the main export to the list shown.
void BM_AbreListaNotas(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        carregaModulo();
        state.ResumeTiming();
        ::Ex_F_Nota_Entrada_Novo(nullptr, false);
        QApplication::processEvents();
        benchmark::DoNotOptimize(entry_invoice::F_Nota_Entrada_Novo->Q_Nota_Entrada->RecordCount());
        state.PauseTiming();
        descarregaModulo();
        state.ResumeTiming();
    }
}

// The detail window of the invoice of 50 items, from the list's Change to the window shown (and closed).
void BM_AbreDetalheNota(benchmark::State &state)
{
    carregaModulo();
    ::Ex_F_Nota_Entrada_Novo(nullptr, false);
    entry_invoice::TF_Nota_Entrada_Novo *lista = entry_invoice::F_Nota_Entrada_Novo;
    for (auto _ : state) {
        state.PauseTiming();
        lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 4);
        test::onModal([](QWidget *modal) { static_cast<QDialog *>(modal)->done(0); });
        state.ResumeTiming();
        lista->B_Altera->click();
    }
    descarregaModulo();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    banco() = test::freshDatabase();
    preenche(*banco().connection);
    benchmark::RegisterBenchmark("AbreListaNotas", BM_AbreListaNotas)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("AbreDetalheNota", BM_AbreDetalheNota)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    banco() = {};
    return 0;
}
