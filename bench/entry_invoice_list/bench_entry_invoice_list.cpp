// The entry-invoice list on 100,000 invoices of one company: opening it (the default situations and
// the last 60 days, and the last 120 for twice the rows), searching by number and by supplier, through the list's own query against the same
// statements run raw through Qt SQL. The backend is chosen like the suites' (KORVA_TEST_DB, KORVA_TEST_PG).
// Before the runs the query plans of the three statements are printed to stderr.

#include "bench/support/BenchDatabase.h"
#include "bench/support/ConsultaBruta.h"
#include "entry_invoice/core/NotaEntradaLista.h"
#include "entry_invoice/core/NotaEntradaPesquisa.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// With 500 suppliers this gives 200 invoices per supplier. The number search 99290 only finds its
// invoice while this stays at or above 99290, since invoice numbers run from 1 to kNotas.
constexpr int kNotas = 100000;
constexpr int kFornecedores = 500;
// The server's today: entries are spread over the 730 days before it, so the list's 60 days hold about
// one invoice in twelve.
const QDate kHoje(2026, 3, 20);

// The connection lives inside db, and database is attached to it by address. Members are destroyed
// in reverse order, so database, declared last, goes before the connection it points to.
struct Banco
{
    test::FreshDatabase db;
    std::unique_ptr<db::Database> database;
};

// The one instance is built on first use and would be destroyed only after main returns, when the
// QCoreApplication is already gone. That is why main empties both members itself.
Banco &banco()
{
    static Banco b;
    return b;
}

// Runs the text as it stands on the Qt connection underneath, without going through
// Connection::execute. A failure becomes a DatabaseError carrying the statement, so a half-filled
// database stops the program instead of being measured.
void raw(db::Connection &c, const QString &sql)
{
    QSqlQuery q(c.qtDatabase());
    if (!q.exec(sql))
        throw db::DatabaseError(q.lastError().text(), sql);
}

void preenche()
{
    Banco &b = banco();
    b.db = test::freshDatabase();
    db::Connection &c = *b.db.connection;
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'FRIGORIFICO', '11222333000181', 'SC')"));
    c.execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"), {{QStringLiteral("U"), c.user()}});
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (1, 'COMPRAS', 1)"));
    // Both forms number the suppliers from 0 to %1 inclusive, hence the kFornecedores - 1 below:
    // codes 1000 to 1499. The tax number is g padded to 14 digits, so supplier 1007 gets
    // 00000000000007.
    const QString fornecedores = pg ? QStringLiteral("INSERT INTO korva_mat.fornecedor (codigo_fornecedor, razao_social, cgc, uf) "
                                                     "SELECT 1000 + g, 'FORNECEDOR ' || g, lpad(g::text, 14, '0'), 'SC' FROM generate_series(0, %1) g")
                                    : QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF) "
                                                     "WITH RECURSIVE s(g) AS (SELECT 0 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
                                                     "SELECT 1000 + g, 'FORNECEDOR ' || g, substr('00000000000000' || g, -14), 'SC' FROM s");
    raw(c, fornecedores.arg(kFornecedores - 1));
    // Invoice g: number g, supplier 1000 + g % 500, situations in turn A V D F C O L R, entry g % 730
    // days before today.
    const QString notas =
        pg ? QStringLiteral("INSERT INTO korva_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, codigo_fornecedor, "
                            "sequencial_categoria_entrada, nota_entrada, serie, situacao, origem, data_emissao, data_entrada, codigo_indice, valor_total) "
                            "SELECT g, 1, 1000 + g % %2, 1, g, '1', substr('AVDFCOLR', g % 8 + 1, 1), 'M', "
                            "DATE '%3' - (g % 730), DATE '%3' - (g % 730), 1, g * 1.25 FROM generate_series(1, %1) g")
           : QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
                            "SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, SERIE, SITUACAO, ORIGEM, DATA_EMISSAO, DATA_ENTRADA, CODIGO_INDICE, VALOR_TOTAL) "
                            "WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
                            "SELECT g, 1, 1000 + g % %2, 1, g, '1', substr('AVDFCOLR', g % 8 + 1, 1), 'M', "
                            "datetime('%3', '-' || (g % 730) || ' days'), datetime('%3', '-' || (g % 730) || ' days'), 1, g * 1.25 FROM s");
    // The chained arg calls fill %1, %2 and %3 in that order. The space in "g % 730" matters:
    // "%730" would be read as a place marker. Invoice 7 comes out with supplier 1007, situation R,
    // entry date 2026-03-13 and value 8.75.
    const QString sql = notas.arg(kNotas).arg(kFornecedores).arg(kHoje.toString(Qt::ISODate));
    raw(c, sql);
    // Gathers statistics on the rows just loaded, so the planner chooses its indexes from the real
    // sizes. It has to come after the last insert and before the plans are shown.
    raw(c, QStringLiteral("ANALYZE"));
    b.database = std::make_unique<db::Database>();
    b.database->setDatabaseName(QStringLiteral("Data_Base"));
    b.database->attach(&c);
}

// One search of the list: the field, the operator and the text typed (none: the list as it opens), over
// the entries of the last `dias` days.
struct Pesquisa
{
    const char *nome;
    CampoPesquisa campo;
    OperadorPesquisa operador;
    const char *texto;
    int dias;
};
// The benchmarks keep pointers to these entries, so the array must outlive their registration.
// Invoice 99290 entered 10 days before kHoje (99290 % 730), inside the 60 days; supplier 1321 has
// about 16 of its 200 invoices there, before the situations are applied.
const Pesquisa kPesquisas[] = {
    {"abre", CampoPesquisa::Documento, OperadorPesquisa::Igual, "", 60},
    {"abre120", CampoPesquisa::Documento, OperadorPesquisa::Igual, "", 120},
    {"numero", CampoPesquisa::Documento, OperadorPesquisa::Igual, "99290", 60},
    {"fornecedor", CampoPesquisa::CodigoEmitente, OperadorPesquisa::Igual, "1321", 60},
};

// The list's query for a search, as the window prepares it, closed.
std::unique_ptr<dataset::Query> consulta(const Pesquisa &p)
{
    auto q = std::make_unique<dataset::Query>();
    PreparaNotaEntradaLista(*q);
    // Taken after the list is prepared and before any condition goes in, because aplicaPesquisa()
    // is given this unfiltered text along with the condition.
    const QString original = q->SQL().Text();
    const auto condicao = montaCondicao(AbaPesquisa::NotasEntrada, p.campo, p.operador, QString::fromLatin1(p.texto));
    aplicaPesquisa(*q, original, condicao, CondicoesFaixaNotaEntrada(1, false));
    EmpresaNotaEntradaLista(*q, 1);
    aplicaSituacoes(*q, {true, true, true, false, false, false, true, true}, false);
    // For 60 days the period runs from 2026-01-19 to 2026-03-20. It is counted from kHoje and not
    // from the clock, so the rows found stay the same whatever day the benchmark runs.
    PeriodoNotaEntradaLista(*q, kHoje.addDays(-p.dias), kHoje, false);
    return q;
}

// Gives back a query that the caller still has to execute: BM_RawQt runs it, while mostraPlanos()
// only reads its text and bound values. The const_cast is there because consultaBruta() takes a
// non-const Query.
QSqlQuery raw(const dataset::Query &q, QString *texto = nullptr)
{
    return bench::consultaBruta(*banco().db.connection, const_cast<dataset::Query &>(q), texto);
}

void BM_Lista(benchmark::State &state, const Pesquisa *p)
{
    qint64 linhas = 0;
    for (auto _ : state) {
        // Building the query is inside the timed loop, so the list's time covers preparing,
        // opening and reading every field of every row. BM_RawQt builds its dataset::Query once,
        // before the loop.
        std::unique_ptr<dataset::Query> q = consulta(*p);
        q->Open();
        // Reset on each pass, so the counter shows the rows of one run and can be compared with
        // the raw side's.
        linhas = 0;
        const int campos = q->FieldCount();
        for (q->First(); !q->Eof(); q->Next()) {
            for (int i = 0; i < campos; ++i)
                benchmark::DoNotOptimize(q->Fields(i).Value());
            ++linhas;
        }
    }
    state.counters["linhas"] = double(linhas);
}

void BM_RawQt(benchmark::State &state, const Pesquisa *p)
{
    const std::unique_ptr<dataset::Query> q = consulta(*p);
    qint64 linhas = 0;
    for (auto _ : state) {
        // Made anew on each pass so that the raw side does not merely run one existing query
        // again.
        QSqlQuery r = raw(*q);
        if (!r.exec()) {
            state.SkipWithError(r.lastError().text().toUtf8().constData());
            return;
        }
        linhas = 0;
        const int campos = r.record().count();
        while (r.next()) {
            for (int i = 0; i < campos; ++i)
                benchmark::DoNotOptimize(r.value(i));
            ++linhas;
        }
    }
    state.counters["linhas"] = double(linhas);
}

void mostraPlanos()
{
    db::Connection &c = *banco().db.connection;
    const bool sqlite = c.backend() == db::Backend::SQLite;
    for (const Pesquisa &p : kPesquisas) {
        const std::unique_ptr<dataset::Query> q = consulta(p);
        QString sql;
        QSqlQuery bound = raw(*q, &sql);
        QSqlQuery r(c.qtDatabase());
        bool ok = false;
        if (sqlite) {
            // SQLite gets the same values by position, copied from the query made for the real
            // statement. On PostgreSQL the text goes out with nothing bound.
            r.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
            const QVariantList values = bound.boundValues();
            for (int i = 0; i < values.size(); ++i)
                r.bindValue(i, values[i]);
            ok = r.exec();
        } else {
            ok = r.exec(QStringLiteral("EXPLAIN ") + sql);
        }
        std::fprintf(stderr, "--- plano: %s (%s)\n", p.nome, sqlite ? "sqlite" : "postgres");
        if (!ok) {
            std::fprintf(stderr, "%s\n", qPrintable(r.lastError().text()));
            continue;
        }
        // SQLite's plan has its readable detail in the fourth column; PostgreSQL returns one text
        // column per plan line.
        while (r.next())
            std::fprintf(stderr, "%s\n", qPrintable(sqlite ? r.value(3).toString() : r.value(0).toString()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("backend", test::testBackendName());
    preenche();
    mostraPlanos();
    for (const Pesquisa &p : kPesquisas) {
        // p is a reference into kPesquisas, so &p is the address of the array's own entry and
        // still holds when the benchmarks run after this loop.
        benchmark::RegisterBenchmark((std::string("Lista/") + p.nome).c_str(), BM_Lista, &p)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("RawQt/") + p.nome).c_str(), BM_RawQt, &p)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The Database goes first because it points to the connection that the next line destroys.
    // Both must go while app still exists, as Qt SQL drivers rely on it.
    banco().database.reset();
    banco().db = test::FreshDatabase();
    return 0;
}
