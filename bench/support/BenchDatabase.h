#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QDateTime>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

namespace korva::bench {

// One benchmark database: a fresh stand-in database, reached as "Data_Base" like the module's.
struct Backend
{
    test::FreshDatabase db;
    std::unique_ptr<db::Database> database;
};

// The databases of a benchmark program, one per backend. Clear it before main returns, while Qt's SQL
// layer still exists (freed at exit they crashed the program).
inline std::map<std::string, std::unique_ptr<Backend>> &databases()
{
    static std::map<std::string, std::unique_ptr<Backend>> made;
    return made;
}

// The database of backend `name` ("sqlite" or "postgres"), made on first use and filled by `seed`.
inline Backend *backend(const char *name, const std::function<void(db::Connection &)> &seed)
{
    auto &slot = databases()[name];
    if (slot)
        return slot.get();
    qputenv("KORVA_TEST_DB", name);
    auto b = std::make_unique<Backend>();
    b->db = test::freshDatabase();
    seed(*b->db.connection);
    b->database = std::make_unique<db::Database>();
    b->database->setDatabaseName(QStringLiteral("Data_Base"));
    b->database->attach(b->db.connection.get());
    slot = std::move(b);
    return slot.get();
}

// The database of backend `name`, made as backend() makes it, and made the one "Data_Base" names: a program
// that runs on both backends switches the module's queries to the backend of each run.
inline Backend *emUso(const char *name, const std::function<void(db::Connection &)> &seed)
{
    Backend *b = backend(name, seed);
    b->database->setDatabaseName(QStringLiteral("Data_Base"));
    return b;
}

// Whether the cases of backend `name` run: every backend unless KORVA_BENCH_BACKEND names one (bench/run.sh
// runs each program once per backend, and a program that measures both would otherwise measure each twice).
inline bool backendPedido(const char *name)
{
    const QByteArray pedido = qgetenv("KORVA_BENCH_BACKEND").trimmed();
    return pedido.isEmpty() || pedido == name;
}

// Registers `fn` once for each backend, named "<nome>/sqlite" and "<nome>/postgres", over each of
// `tamanhos` (none: a single run without argument).
template <class Fn>
inline void registraPorBackend(const std::string &nome, Fn fn, benchmark::TimeUnit unidade, std::initializer_list<int> tamanhos = {})
{
    for (const char *b : {"sqlite", "postgres"}) {
        if (!backendPedido(b))
            continue;
        benchmark::internal::Benchmark *r = benchmark::RegisterBenchmark((nome + "/" + b).c_str(), fn, b)->Unit(unidade);
        for (int t : tamanhos)
            r->Arg(t);
    }
}

// Registers `fn` once, over each of `tamanhos`, for a program that runs on the backend of KORVA_TEST_DB.
template <class Fn>
inline void registraPorTamanho(const char *nome, Fn fn, benchmark::TimeUnit unidade, std::initializer_list<int> tamanhos)
{
    benchmark::internal::Benchmark *r = benchmark::RegisterBenchmark(nome, fn)->Unit(unidade);
    for (int t : tamanhos)
        r->Arg(t);
}

// Runs what the command line selected (after benchmark::Initialize), then frees the databases while Qt's
// SQL layer still exists.
inline int executa()
{
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    databases().clear();
    return 0;
}

// False, with the run marked skipped, for PostgreSQL when no cluster is given (KORVA_TEST_PG).
inline bool available(benchmark::State &state, const char *name)
{
    if (std::string(name) == "postgres" && qEnvironmentVariableIsEmpty("KORVA_TEST_PG")) {
        state.SkipWithError("KORVA_TEST_PG não definido");
        return false;
    }
    return true;
}

// A value written as an SQL literal (PostgreSQL cannot prepare the statement raw: the parameters of its
// select list have no type there).
inline QString sqlLiteral(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return QStringLiteral("TIMESTAMP '") + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'');
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
}

} // namespace korva::bench
