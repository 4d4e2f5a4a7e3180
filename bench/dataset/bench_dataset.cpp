// Opening and walking 50,000 and 100,000 rows through the dataset against a plain Qt SQL walk of the same
// rows, and ApplyUpdates of 1,000 modified rows, on SQLite and (with KORVA_TEST_PG set) on PostgreSQL.
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "bench/support/BenchDatabase.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <map>
#include <memory>

using namespace korva;

namespace {

// Times three jobs on one table, BENCH_ITEM, which backend() fills for each named backend and
// which no run leaves changed. The two walks build the same bounded SELECT, add up the same
// columns and check the row count, so their times can be set side by side. The update run queues
// its edits once, before the timing, and rolls every pass back. Each benchmark first asks
// bench::available and returns early when it says no.
constexpr int kRows = 100000;
// Read by the update run only. The order by ID makes record number n the row with ID n.
const char *kSelect = "SELECT ID, NOME, VALOR, QTDE, DATA_ITEM FROM BENCH_ITEM ORDER BY ID";

// The first `linhas` rows, as both walks read them.
QString primeiras(int linhas)
{
    // The IDs run from 1 without gaps, so ID <= 50000 gives exactly 50,000 rows, the count both
    // walks check.
    return QStringLiteral("SELECT ID, NOME, VALOR, QTDE, DATA_ITEM FROM BENCH_ITEM WHERE ID <= %1 ORDER BY ID").arg(linhas);
}

// Goes straight to the Qt handle. A failed statement throws with its SQL, so a fill that went
// wrong stops the setup.
void rawExec(db::Connection &c, const QString &sql)
{
    QSqlQuery q(c.qtDatabase());
    if (!q.exec(sql))
        throw db::DatabaseError(q.lastError().text(), sql);
}

// One database per backend, made on first use with the rows of the benchmark.
bench::Backend *backend(const char *name)
{
    return bench::backend(name, [](db::Connection &c) {
        c.executeScript(QStringLiteral("CREATE TABLE BENCH_ITEM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), "
                                       "VALOR NUMERIC(15,2), QTDE NUMERIC(15,4), DATA_ITEM DATE)"));
        // Both inserts must produce the same rows, or the backends would walk different data. Row
        // 4 is 'ITEM 4', 6.0, 1.0 and 2026-01-05; row 365 wraps round to 2026-01-01. The recursive
        // form stops by its g < kRows test, whose last step yields kRows itself.
        if (c.backend() == db::Backend::PostgreSQL)
            rawExec(c, QStringLiteral("INSERT INTO BENCH_ITEM SELECT g, 'ITEM ' || g, g * 1.5, g * 0.25, DATE '2026-01-01' + (g % 365) "
                                      "FROM generate_series(1, %1) g").arg(kRows));
        else
            rawExec(c, QStringLiteral("INSERT INTO BENCH_ITEM WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
                                      "SELECT g, 'ITEM ' || g, g * 1.5, g * 0.25, date('2026-01-01', '+' || (g % 365) || ' days') FROM s")
                           .arg(kRows));
    });
}

void RawQtWalk(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    bench::Backend *b = backend(name);
    const int linhas = int(state.range(0));
    for (auto _ : state) {
        QSqlQuery q(b->db.connection->qtDatabase());
        // Forward-only spares Qt from keeping rows already passed, since the walk never goes back.
        q.setForwardOnly(true);
        q.exec(primeiras(linhas));
        double sum = 0;
        qint64 chars = 0;
        int rows = 0;
        while (q.next()) {
            // Columns are read by position, so these indexes must follow the SELECT list in
            // primeiras().
            sum += q.value(2).toDouble() + q.value(3).toDouble();
            chars += q.value(1).toString().size() + q.value(0).toLongLong();
            benchmark::DoNotOptimize(q.value(4).toDateTime());
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
        // The result of exec isn't tested above; a failed query gives no rows and ends up here.
        if (rows != linhas)
            state.SkipWithError("linhas a menos");
    }
    state.SetItemsProcessed(state.iterations() * linhas);
}

void DataSetOpenWalk(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    // Called for its effect: the table has to exist before the query below opens. The query itself
    // is given no connection here.
    backend(name);
    const int linhas = int(state.range(0));
    for (auto _ : state) {
        // Built inside the loop, so construction, opening, field lookup and destruction all count
        // in the time.
        dataset::Query q;
        q.SQL().Add(primeiras(linhas));
        q.Open();
        // The fields are looked up once for each opening; the references then give the values of
        // whichever record the cursor is on.
        dataset::Field &id = q.FieldByName(QStringLiteral("ID"));
        dataset::Field &nome = q.FieldByName(QStringLiteral("NOME"));
        dataset::Field &valor = q.FieldByName(QStringLiteral("VALOR"));
        dataset::Field &qtde = q.FieldByName(QStringLiteral("QTDE"));
        dataset::Field &data = q.FieldByName(QStringLiteral("DATA_ITEM"));
        double sum = 0;
        qint64 chars = 0;
        int rows = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            sum += valor.AsFloat() + qtde.AsFloat();
            chars += nome.AsString().size() + id.AsInteger();
            benchmark::DoNotOptimize(data.AsDateTime());
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
        if (rows != linhas)
            state.SkipWithError("linhas a menos");
    }
    state.SetItemsProcessed(state.iterations() * linhas);
}

void ApplyUpdates1000(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    bench::Backend *b = backend(name);
    db::Connection &c = *b->db.connection;
    dataset::UpdateSQL upd;
    // Three columns are written although the edits below change only VALOR.
    upd.ModifySQL().Add(QStringLiteral("UPDATE BENCH_ITEM SET NOME = :NOME, VALOR = :VALOR, QTDE = :QTDE WHERE ID = :OLD_ID"));
    dataset::Query q;
    q.SQL().Add(QString::fromLatin1(kSelect));
    // With cached updates on, Post keeps each edit pending until ApplyUpdates sends it.
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    q.Open();
    dataset::Field &valor = q.FieldByName(QStringLiteral("VALOR"));
    for (int i = 0; i < 1000; ++i) {
        // The step is 100000 / 1000 = 100, so records 1, 101, 201 up to 99901 are edited, spread
        // over the whole table.
        q.SetRecNo(1 + i * (kRows / 1000));
        q.Edit();
        valor.SetAsFloat(valor.AsFloat() + 1);
        q.Post();
    }
    // Nothing edits again between passes, so each one relies on the 1,000 changes still being
    // pending after ApplyUpdates. The rollback restores the rows and stays outside the timing;
    // opening the transaction is inside it.
    for (auto _ : state) {
        c.startTransaction();
        q.ApplyUpdates();
        state.PauseTiming();
        c.rollback();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // A range above kRows would find too few rows and fail the walks' count check.
    // ApplyUpdates1000 takes no range because its count is fixed.
    bench::registraPorBackend("RawQtWalk", RawQtWalk, benchmark::kMillisecond, {50000, kRows});
    bench::registraPorBackend("DataSetOpenWalk", DataSetOpenWalk, benchmark::kMillisecond, {50000, kRows});
    bench::registraPorBackend("ApplyUpdates1000", ApplyUpdates1000, benchmark::kMillisecond);
    return bench::executa();
}
