// Opening the entry-invoice windows as a clerk opens them, offscreen, on a plant's volume: the list window
// through the module's main export on 100,000 invoices of 500 suppliers over two years (its 60 days shown,
// about 8,000 invoices), the detail window through the list's Change on an invoice of 500 items and back, and
// the list after a Change of an invoice of one item. Each action beside its own statement read raw through Qt
// SQL (the list's statement, the detail's items statement, the list's statement for the one invoice). The
// backend is chosen like the suites' (KORVA_TEST_DB, KORVA_TEST_PG).
#include "bench/support/ConsultaBruta.h"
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
#include <QDialog>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>

using namespace korva;

namespace {

constexpr int kNotas = 100000;
constexpr int kFornecedores = 500;
constexpr int kItens = 500;
// The invoice of 500 items and the one of a single item, both open and entered within the list's period.
constexpr int kNotaGrande = 4;
constexpr int kNotaPequena = 8;
const QDateTime kHoje(QDate(2026, 3, 20), QTime(12, 0));

test::FreshDatabase &banco()
{
    static test::FreshDatabase b;
    return b;
}

void raw(db::Connection &c, const QString &sql)
{
    QSqlQuery q(c.qtDatabase());
    if (!q.exec(sql))
        throw db::DatabaseError(q.lastError().text(), sql);
}

// The rows set-based, as a plant's database holds them after two years.
void preenche(db::Connection &c)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const QString user = c.user();
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'FRIGORIFICO', '11222333000181', 'SC')"));
    c.execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"), {{QStringLiteral("U"), user}});
    c.execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (50, 1, 'FORNECEDORES', 1)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, LIVRO_FISCAL) VALUES (1, 'COMPRAS', 1, 1)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (9, '01', 'Nota Fiscal', 0)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (1, 'CENTRAL', 1)"));
    // A series 0 .. n - 1 of each backend.
    const QString serie = pg ? QStringLiteral("generate_series(0, %1 - 1) AS s(g)") : QStringLiteral("(WITH RECURSIVE r(g) AS (SELECT 0 UNION ALL SELECT g + 1 FROM r WHERE g < %1 - 1) SELECT g FROM r) s");
    const QString texto = pg ? QStringLiteral("g::text") : QStringLiteral("g");
    raw(c, QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, SITUACAO) "
                          "SELECT 1000 + g, 'FORNECEDOR ' || %2, substr('00000000000000' || %2, -14), 'PR', 50, 'A' FROM %1")
                .arg(serie.arg(kFornecedores), pg ? QStringLiteral("g::text") : texto)
                .replace(QStringLiteral("substr('00000000000000' || g::text, -14)"), QStringLiteral("lpad(g::text, 14, '0')")));
    // Invoice n (1 .. 100,000): supplier 1000 + n % 500, situations in turn A V D F, entered n % 730 days
    // before today.
    const QString dia = pg ? QStringLiteral("(DATE '%1' - ((g + 1) % 730))").arg(kHoje.date().toString(Qt::ISODate))
                           : QStringLiteral("datetime('%1', '-' || ((g + 1) % 730) || ' days')").arg(kHoje.date().toString(Qt::ISODate));
    raw(c, QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, "
                          "NOTA_ENTRADA, SERIE, SITUACAO, ORIGEM, DATA_EMISSAO, DATA_ENTRADA, CODIGO_INDICE, VALOR_TOTAL, TOTAL_PRODUTOS, ESPECIE, "
                          "ID_MODELO_DOCUMENTO_EFD) SELECT g + 1, 1, 1000 + (g + 1) % %2, 1, g + 1, '1', substr('AVDF', (g + 1) % 4 + 1, 1), 'M', %3, %3, 1, "
                          "(g + 1) * 10.0, (g + 1) * 10.0, 'NF', 9 FROM %1")
                .arg(serie.arg(kNotas))
                .arg(kFornecedores)
                .arg(dia));
    raw(c, QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A' WHERE SEQUENCIAL_NOTA_ENTRADA IN (%1, %2)").arg(kNotaGrande).arg(kNotaPequena));
    // The materials, and the items: 500 on the large invoice, one on the small.
    raw(c, QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) SELECT g + 1, %2, 'MATERIAL ' || %2 FROM %1")
               .arg(serie.arg(kItens), pg ? QStringLiteral("(101 + g)::text") : QStringLiteral("(101 + g)")));
    raw(c, QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                          "QUANTIDADE_CONVERSAO, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_MERCADORIA, VALOR_TOTAL) "
                          "SELECT g + 1, %2, %3, 1, 10, 10, 2, 20, 20 FROM %1")
               .arg(serie.arg(kItens))
               .arg(kNotaGrande)
               .arg(pg ? QStringLiteral("(101 + g)::text") : QStringLiteral("(101 + g)")));
    raw(c, QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                          "QUANTIDADE_CONVERSAO, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_MERCADORIA, VALOR_TOTAL) VALUES (%1, %2, '101', 1, 1, 1, 2, 2, 2)")
               .arg(kItens + 1)
               .arg(kNotaPequena));
    raw(c, QStringLiteral("ANALYZE"));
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
    // Another case may have left the module loaded with its window.
    if (entry_invoice::F_Nota_Entrada_Novo)
        descarregaModulo();
    for (auto _ : state) {
        state.PauseTiming();
        carregaModulo();
        state.ResumeTiming();
        ::Ex_F_Nota_Entrada_Novo(nullptr, false);
        QApplication::processEvents();
        benchmark::DoNotOptimize(entry_invoice::F_Nota_Entrada_Novo->Q_Nota_Entrada->RecordCount());
        state.counters["linhas"] = entry_invoice::F_Nota_Entrada_Novo->Q_Nota_Entrada->RecordCount();
        state.PauseTiming();
        descarregaModulo();
        state.ResumeTiming();
    }
}

// The list window open, on the invoice `nota`.
entry_invoice::TF_Nota_Entrada_Novo *listaNa(int nota)
{
    entry_invoice::TF_Nota_Entrada_Novo *lista = entry_invoice::F_Nota_Entrada_Novo;
    if (!lista) {
        carregaModulo();
        ::Ex_F_Nota_Entrada_Novo(nullptr, false);
        lista = entry_invoice::F_Nota_Entrada_Novo;
    }
    if (!lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota))
        throw std::runtime_error("nota não está na lista");
    return lista;
}

// The list's statement as the window opened it, read raw.
void BM_ListaNotasBruta(benchmark::State &state)
{
    entry_invoice::TF_Nota_Entrada_Novo *lista = listaNa(kNotaGrande);
    qint64 linhas = 0;
    for (auto _ : state) {
        QSqlQuery r = bench::consultaBruta(*banco().connection, *lista->Q_Nota_Entrada);
        QString erro;
        linhas = bench::leTudo(r, &erro);
        if (linhas < 0) {
            state.SkipWithError(erro.toUtf8().constData());
            return;
        }
    }
    state.counters["linhas"] = double(linhas);
}

// The detail window of an invoice, from the list's Change to the window shown, closed, and the list again.
void alteraEVolta(benchmark::State &state, int nota)
{
    entry_invoice::TF_Nota_Entrada_Novo *lista = listaNa(nota);
    for (auto _ : state) {
        state.PauseTiming();
        listaNa(nota);
        test::onModal([](QWidget *modal) { static_cast<QDialog *>(modal)->done(0); });
        state.ResumeTiming();
        lista->B_Altera->click();
    }
}

void BM_AbreDetalheNota500Itens(benchmark::State &state)
{
    alteraEVolta(state, kNotaGrande);
}

// The detail's items statement of the 500-item invoice, read raw.
void BM_ItensBrutos(benchmark::State &state)
{
    entry_invoice::TF_Nota_Entrada_Novo *lista = listaNa(kNotaGrande);
    dataset::Query *itens = lista->DetalheNota->Q_Item_Entrada;
    if (!itens->Active() || itens->RecordCount() != kItens) {
        // The detail window shown once, so that its items statement holds the invoice's key.
        test::onModal([](QWidget *modal) { static_cast<QDialog *>(modal)->done(0); });
        lista->B_Altera->click();
    }
    qint64 linhas = 0;
    for (auto _ : state) {
        QSqlQuery r = bench::consultaBruta(*banco().connection, *itens);
        QString erro;
        linhas = bench::leTudo(r, &erro);
        if (linhas < 0) {
            state.SkipWithError(erro.toUtf8().constData());
            return;
        }
    }
    state.counters["linhas"] = double(linhas);
}

// Back to the list after a Change: the invoice the detail window showed read again, the rest as it was.
void BM_VoltaParaLista(benchmark::State &state)
{
    entry_invoice::TF_Nota_Entrada_Novo *lista = listaNa(kNotaPequena);
    for (auto _ : state)
        lista->atualizaNotaAlterada(QVariant(double(kNotaPequena)));
    state.counters["linhas"] = lista->Q_Nota_Entrada->RecordCount();
}

// The list's statement for that one invoice, read raw.
void BM_NotaDaListaBruta(benchmark::State &state)
{
    entry_invoice::TF_Nota_Entrada_Novo *lista = listaNa(kNotaPequena);
    dataset::Query *q = lista->Q_Nota_Entrada;
    dataset::Param &chave = q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    const QVariant antes = chave.Value();
    chave.SetValue(kNotaPequena);
    QSqlQuery r = bench::consultaBruta(*banco().connection, *q);
    chave.SetValue(antes);
    for (auto _ : state) {
        QString erro;
        if (bench::leTudo(r, &erro) != 1) {
            state.SkipWithError(erro.isEmpty() ? "a nota não foi lida" : erro.toUtf8().constData());
            return;
        }
    }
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
    benchmark::RegisterBenchmark("ListaNotasBruta", BM_ListaNotasBruta)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("AbreDetalheNota500Itens", BM_AbreDetalheNota500Itens)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("ItensBrutos", BM_ItensBrutos)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("VoltaParaLista", BM_VoltaParaLista)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("NotaDaListaBruta", BM_NotaDaListaBruta)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (entry_invoice::F_Nota_Entrada_Novo)
        descarregaModulo();
    banco() = {};
    return 0;
}
