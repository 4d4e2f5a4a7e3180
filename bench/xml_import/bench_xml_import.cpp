// The import's mapping grid of a supplier's NF-e of 500 and of 1,000 items, every item remembered by an
// earlier import, built by the core (the remembered mappings read with a fixed number of statements),
// against the statements that build issues run raw through Qt SQL. Each size has its own supplier, whose
// memory holds exactly the document's products. The backend is chosen like the suites' (KORVA_TEST_DB,
// KORVA_TEST_PG).

#include "bench/support/BenchDatabase.h"
#include "bench/support/ImportacaoXmlBench.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "tests/support/TestDatabase.h"
#include "xml_import/core/ImportacaoXml.h"
#include "xml_import/core/MapeamentoImportacao.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>
#include <memory>

using namespace korva;
using namespace korva::xml_import;

namespace {

db::Connection *g_conexao = nullptr;

db::Connection &conexao()
{
    return *g_conexao;
}

void preenche(db::Connection &c)
{
    bench::importacao::preenche(c, QStringLiteral("SC"), {500, 1000});
}

// The model of a size, bound once.
ImportacaoXml &modelo(int itens)
{
    static std::map<int, std::unique_ptr<ImportacaoXml>> modelos;
    auto &m = modelos[itens];
    if (!m) {
        m = std::make_unique<ImportacaoXml>();
        m->CodigoEmpresa = 1;
        m->UfEmpresa = QStringLiteral("SC");
        m->SetXML(bench::importacao::documento(itens));
        m->ExecutaWS(QStringLiteral("NFE"));
        m->vTipoDocumentoXML = QStringLiteral("NFe");
    }
    return *m;
}

// The grid starts empty, as the window opens it.
void esvazia(ImportacaoXml &m)
{
    m.RxMemoryData.EmptyTable();
    m.old_Categoria = 0;
}

void monta(ImportacaoXml &m)
{
    buscaDeParaCategoria(m, {QStringLiteral("7"), QDate(2026, 3, 10)});
}

void BM_Grade(benchmark::State &state)
{
    ImportacaoXml &m = modelo(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        esvazia(m);
        state.ResumeTiming();
        monta(m);
    }
    if (m.RxMemoryData.RecordCount() != state.range(0) || m.RxMemoryData.FieldByName(QStringLiteral("ProdutoPara")).Value().toString().isEmpty())
        state.SkipWithError("grade incompleta");
    state.counters["linhas"] = m.RxMemoryData.RecordCount();
    state.counters["instrucoes"] = consultasUltimaMontagem();
}

struct Bruta
{
    QString sql;
    QVariantList valores; // SQLite: in placeholder order
};

// The statements of one build, translated for the backend.
std::vector<Bruta> brutas(int itens)
{
    esvazia(modelo(itens));
    monta(modelo(itens));
    db::Connection &c = conexao();
    const bool sqlite = c.backend() == db::Backend::SQLite;
    std::vector<Bruta> r;
    for (const InstrucaoMontagem &i : instrucoesUltimaMontagem()) {
        const db::TranslatedStatement &t = c.dialect().translate(i.sql);
        Bruta b{t.sql, {}};
        for (int k = int(t.placeholderPositions.size()) - 1; k >= 0; --k) {
            const QVariant v = i.parametros.value(t.parameters[k]);
            if (sqlite)
                b.valores.prepend(v);
            else
                b.sql.replace(t.placeholderPositions[k], 1, bench::sqlLiteral(v));
        }
        r.push_back(b);
    }
    return r;
}

void BM_RawQt(benchmark::State &state)
{
    const std::vector<Bruta> instrucoes = brutas(int(state.range(0)));
    db::Connection &c = conexao();
    qint64 linhas = 0;
    for (auto _ : state) {
        linhas = 0;
        for (const Bruta &b : instrucoes) {
            QSqlQuery q(c.qtDatabase());
            q.setForwardOnly(true);
            if (!q.prepare(b.sql)) {
                state.SkipWithError(q.lastError().text().toUtf8().constData());
                return;
            }
            for (int i = 0; i < b.valores.size(); ++i)
                q.bindValue(i, b.valores[i]);
            if (!q.exec()) {
                state.SkipWithError(q.lastError().text().toUtf8().constData());
                return;
            }
            const int campos = q.record().count();
            while (q.next()) {
                for (int i = 0; i < campos; ++i)
                    benchmark::DoNotOptimize(q.value(i));
                ++linhas;
            }
        }
    }
    state.counters["linhas_lidas"] = double(linhas);
    state.counters["instrucoes"] = double(instrucoes.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("backend", test::testBackendName());
    g_conexao = bench::backend(test::testBackendName(), preenche)->db.connection.get();
    bench::registraPorTamanho("Grade", BM_Grade, benchmark::kMillisecond, {500, 1000});
    bench::registraPorTamanho("RawQt", BM_RawQt, benchmark::kMillisecond, {500, 1000});
    return bench::executa();
}
