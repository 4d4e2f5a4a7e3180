// Round trip through the database layer against raw Qt SQL: 5,000 and 10,000 rows inserted and read back.
// The backend is chosen like the suites' (KORVA_TEST_DB, KORVA_TEST_PG).

#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>

using namespace korva;

namespace {

// Times inserting into and reading back KORVA.LOG_KORVA, once through db::Connection and once
// through QSqlQuery on that connection's own Qt handle. The four benchmarks share the single
// database held here, made on the first call. The insert pair empties the table in every pass with
// the clock stopped, while the read pair empties and fills it once before its loop. Since each
// starts from an empty table, they can run in any order or be filtered singly.
test::FreshDatabase &database()
{
    static test::FreshDatabase db = test::freshDatabase();
    return db;
}

// Needed before every fill: the inserts only append and the reads have no WHERE, so rows left by
// an earlier run would be read and timed too.
void clear(db::Connection &c)
{
    c.execute(QStringLiteral("DELETE FROM KORVA.LOG_KORVA"));
}

void fill(db::Connection &c, int linhas)
{
    // One transaction spans all the rows, as on the raw side; a commit for each row would swamp
    // the cost of the inserts.
    db::Transaction tx(c);
    db::Params p;
    const QDateTime when(QDate(2026, 1, 1), QTime(8, 0));
    for (int i = 0; i < linhas; ++i) {
        p.set(QStringLiteral("U"), QStringLiteral("COMPRAS"));
        // One second apart from 08:00:00: row 3661 gets 09:01:01, and the last of 10,000 gets
        // 10:46:39, still the same day.
        p.set(QStringLiteral("D"), when.addSecs(i));
        p.set(QStringLiteral("F"), QStringLiteral("TF_Nota_Entrada_Novo"));
        p.set(QStringLiteral("A"), QStringLiteral("Alteração"));
        p.set(QStringLiteral("O"), QStringLiteral("Nota %1").arg(i));
        // The statement text is handed over again for each row, so whatever the layer does with
        // repeated SQL is part of the measure. The raw side prepares once.
        c.execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO) VALUES (:U, :D, :F, :A, :O)"), p);
    }
    tx.commit();
}

void BM_LayerInsert(benchmark::State &state)
{
    db::Connection &c = *database().connection;
    const int linhas = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        clear(c);
        state.ResumeTiming();
        fill(c, linhas);
    }
    state.SetItemsProcessed(state.iterations() * linhas);
}

// Writes the same values as fill(), in the same column order; a change to one must be made in the
// other or the pair stops being comparable.
void BM_RawQtInsert(benchmark::State &state)
{
    db::Connection &c = *database().connection;
    QSqlDatabase qdb = c.qtDatabase();
    const bool sqlite = c.backend() == db::Backend::SQLite;
    const QString table = sqlite ? QStringLiteral("KORVA.LOG_KORVA") : QStringLiteral("korva.log_korva");
    const QDateTime when(QDate(2026, 1, 1), QTime(8, 0));
    const int linhas = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        clear(c);
        state.ResumeTiming();
        qdb.transaction();
        QSqlQuery q(qdb);
        q.prepare(QStringLiteral("INSERT INTO %1 (USUARIO, DATA, FORM, ACTION, OBSERVACAO) VALUES (?, ?, ?, ?, ?)").arg(table));
        for (int i = 0; i < linhas; ++i) {
            q.bindValue(0, QStringLiteral("COMPRAS"));
            // SQLite has no date type, so the date is bound as text there, for example 2026-01-01
            // 08:01:00 for row 60. The formatting is part of the raw cost.
            q.bindValue(1, sqlite ? QVariant(when.addSecs(i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant(when.addSecs(i)));
            q.bindValue(2, QStringLiteral("TF_Nota_Entrada_Novo"));
            q.bindValue(3, QStringLiteral("Alteração"));
            q.bindValue(4, QStringLiteral("Nota %1").arg(i));
            if (!q.exec())
                state.SkipWithError(q.lastError().text().toUtf8().constData());
        }
        qdb.commit();
    }
    state.SetItemsProcessed(state.iterations() * linhas);
}

void BM_LayerRead(benchmark::State &state)
{
    db::Connection &c = *database().connection;
    const int linhas = int(state.range(0));
    // The setup sits before the loop, where the clock hasn't started yet.
    clear(c);
    fill(c, linhas);
    qint64 total = 0;
    for (auto _ : state) {
        const db::ResultSet r = c.query(QStringLiteral("SELECT USUARIO, DATA, FORM, ACTION, OBSERVACAO FROM KORVA.LOG_KORVA"));
        // All five columns are converted, so the time covers using the values as well as fetching
        // them. The total has no meaning of its own.
        for (const auto &row : r.rows())
            total += row[4].toString().size() + row[1].toDateTime().time().second() + row[0].toString().size() +
                     row[2].toString().size() + row[3].toString().size();
    }
    // Keeps the compiler from dropping the conversions as unused work.
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * linhas);
}

void BM_RawQtRead(benchmark::State &state)
{
    db::Connection &c = *database().connection;
    const int linhas = int(state.range(0));
    clear(c);
    // Filled through the layer here too, so both reads find identically stored rows.
    fill(c, linhas);
    QSqlDatabase qdb = c.qtDatabase();
    const bool sqlite = c.backend() == db::Backend::SQLite;
    qint64 total = 0;
    for (auto _ : state) {
        QSqlQuery q(qdb);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT USUARIO, DATA, FORM, ACTION, OBSERVACAO FROM %1").arg(sqlite ? "KORVA.LOG_KORVA" : "korva.log_korva"));
        while (q.next()) {
            // Raw Qt gives SQLite's dates as text: read as they come, without conversion.
            const QVariant d = q.value(1);
            // On SQLite this adds the length of the date's text instead of its seconds, so the
            // total differs from BM_LayerRead's; nothing compares them.
            total += q.value(4).toString().size() + (sqlite ? d.toString().size() : d.toDateTime().time().second()) +
                     q.value(0).toString().size() + q.value(2).toString().size() + q.value(3).toString().size();
        }
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * linhas);
}

// The inserts are measured for at least two seconds each; the reads keep the library's default.
BENCHMARK(BM_LayerInsert)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawQtInsert)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LayerRead)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawQtRead)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt needs the application object before it loads SQL driver plugins, so it comes before the
    // first database() call.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Has to precede the run, as the context is printed at the head of the report.
    benchmark::AddCustomContext("backend", test::testBackendName());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Drops the database while the application object still exists; left to the static's own
    // destructor, it would close after main had ended.
    database() = test::FreshDatabase();
    return 0;
}
