// An entry invoice of 500 (and 1,000) items: the items added through the item rules (defaults, checks,
// writes and one regeneration of the tax lines, one transaction) and then one spread of the header discount
// and expenses over all of them, against the rows written as bulk statements (the items in one multi-row insert,
// the regeneration, the spread as set-based updates; its counters split it as the rules' do), on SQLite and
// (with KORVA_TEST_PG set) on PostgreSQL in one run. The rules should cost within three times the bulk rows, and
// 1,000 items at most 2.2 times 500 (no step grows with the square of the items). The counters `itens_ms` (defaults, checks, writes and regeneration) and `rateio_ms` (the
// spread) split the rules' time. `Regeneracao` is the regeneration of the tax lines of the invoice's items
// alone (the lines generated from the items deleted and written again), against its rows as bulk statements.
#include "entry_invoice/core/ItemEntrada.h"
#include "entry_invoice/core/RateioNota.h"
#include "entry_invoice/core/TributacaoNota.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Lote.h"
#include "bench/support/BenchDatabase.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

constexpr int kMateriais = 1000;

// A company, a category that moves stock, 1,000 materials stocked in one warehouse, the nature 1102 and
// the CSTs the items use.
bench::Backend *backend(const char *name)
{
    return bench::backend(name, [](db::Connection &c) {
        for (const char *sql :
             {"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF, ID_PAIS) VALUES (1, 'Frigorífico', 'SC', 1058)",
              "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, ESTOQUE, CREDITA_ICMS, CREDITA_IPI) "
              "VALUES (1, 'COMPRA', 1, 1, 1, 1)",
              "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (1, 'CENTRAL', 1)",
              "INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
              "VALUES (1102, '1102', 'Compra', 'DE', 'E')",
              "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('000', 'Tributada', 1)",
              "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('50', 'Tributada', 'E', 1)",
              "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) "
              "VALUES ('50', 'Crédito', 'E', 1)"})
            c.execute(QString::fromUtf8(sql));
        c.startTransaction();
        for (int m = 1; m <= kMateriais; ++m) {
            const db::Params p{{QStringLiteral("S"), m}, {QStringLiteral("M"), QString::number(1000 + m)}};
            c.execute(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (:S, :M, 'Material', 'UN')"), p);
            c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, ATIVO) VALUES (:M, 1, 0, 1)"), p);
        }
        c.commit();
    });
}

int g_nota = 0;

// A new invoice with products of `itens` x 100.00, a discount of 10.00 and expenses of 5.00.
double novaNota(db::Connection &c, int itens)
{
    const double nota = ++g_nota;
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, "
                             "NOTA_ENTRADA, SERIE, ORIGEM, SITUACAO, TOTAL_PRODUTOS, VALOR_SERVICO, DESCONTOS, DESPESAS_ACESSORIAS) "
                             "VALUES (:N, 1, 701, 1, :N, '1', 'M', 'A', :T, 0, 10, 5)"),
              {{QStringLiteral("N"), nota}, {QStringLiteral("T"), itens * 100.0}});
    return nota;
}

// The values of item `i` as the item window computes them: 10 units of 10.00, ICMS 12 %, IPI 10 %, PIS and COFINS.
void preenche(Registro &r, int i)
{
    const auto put = [&](const char *c, const QVariant &v) { r.insert(QString::fromLatin1(c), v); };
    put("CODIGO_MATERIAL", QString::number(1001 + i % kMateriais));
    put("CODIGO_ALMOXARIFADO", 1);
    put("UNIDADE_ENTRADA", QStringLiteral("UN"));
    put("QUANTIDADE_CONVERSAO", 10.0);
    put("QUANTIDADE_UND", 10.0);
    put("VALOR_UNITARIO_ITEM", 10.0);
    put("VALOR_UNITARIO", 10.0);
    put("VALOR_MERCADORIA", 100.0);
    put("VALOR_TOTAL", 100.0);
    put("CODIGO_NATUREZA_OPERACAO", QStringLiteral("1102"));
    put("CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("000"));
    put("ICMS", 12.0);
    put("BASE_CALCULO_ICMS", 100.0);
    put("VALOR_ICMS_NFE", 12.0);
    put("SITUACAO_TRIBUTARIA_IPI", QStringLiteral("50"));
    put("IPI", 10.0);
    put("BASE_CALCULO_IPI", 100.0);
    put("VALOR_IPI_NFE", 10.0);
    put("SITUACAO_TRIBUTARIA_PIS", QStringLiteral("50"));
    put("ALIQUOTA_PERCENTUAL_PIS", 1.65);
    put("ALIQUOTA_PERCENTUAL_COFINS", 7.6);
    put("BASE_CALCULO_PIS", 100.0);
    put("VALOR_PIS_NFE", 1.65);
    put("VALOR_COFINS_NFE", 7.60);
}

void ItemRules(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    db::Connection &c = *backend(name)->db.connection;
    const int itens = int(state.range(0));
    double tempos[2] = {0, 0};
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        const double chave = novaNota(c, itens);
        const NotaItens nota = LeNotaItens(c, chave);
        const CategoriaItens categoria = LeCategoriaItens(c, 1);
        ContextoItemEntrada ctx;
        std::vector<GravacaoItem> gravar;
        gravar.reserve(std::size_t(itens));
        int i = 0;
        for (Registro &novo : NovosItens(c, itens, nota, categoria, ctx)) {
            GravacaoItem g{std::move(novo), {}, true};
            preenche(g.item, i++);
            gravar.push_back(std::move(g));
        }
        GravaItens(c, gravar, nota, categoria, ctx);
        tempos[0] += double(relogio.nsecsElapsed()) / 1e6;
        relogio.restart();
        TotaisCabecalho totais{itens * 100.0, itens * 100.0, 10, 0, 5, 0};
        ContextoRateio rateio;
        RecalculaImpostoItens(c, nota, totais, rateio);
        tempos[1] += double(relogio.nsecsElapsed()) / 1e6;
    }
    state.counters["itens_ms"] = tempos[0] / double(state.iterations());
    state.counters["rateio_ms"] = tempos[1] / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * itens);
}

// The items of one invoice written as one raw multi-row insert, their keys drawn in one statement; the
// invoice's key.
double insereItensBrutos(db::Connection &c, int itens)
{
    const double chave = novaNota(c, itens);
    const std::vector<qint64> chaves = db::valoresSequencia(c, QStringLiteral("KORVA_MAT.SQ_ITEM_ENTRADA"), itens);
    QStringList colunas{QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")};
    {
        Registro r;
        preenche(r, 0);
        colunas += r.keys();
    }
    QString valores;
    for (int i = 0; i < itens; ++i) {
        Registro r;
        preenche(r, i);
        QStringList v{bench::sqlLiteral(double(chaves[std::size_t(i)])), bench::sqlLiteral(chave)};
        for (const QVariant &x : r)
            v << bench::sqlLiteral(x);
        valores += (i > 0 ? QStringLiteral(", (") : QStringLiteral("(")) + v.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    QSqlQuery q(c.qtDatabase());
    if (!q.exec(c.translate(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (") + colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ") + valores)))
        throw db::DatabaseError(q.lastError().text());
    return chave;
}

// The same items and spread as rows written in bulk: the items in one multi-row insert, the tax lines
// regenerated (by the database's generator), the spread's shares and unit costs (by the database's unit-value
// function) each one set-based update, the lines regenerated again.
void RawBulk(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    db::Connection &c = *backend(name)->db.connection;
    const int itens = int(state.range(0));
    double tempos[2] = {0, 0};
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        c.startTransaction();
        const double chave = insereItensBrutos(c, itens);
        const db::Params nota{{QStringLiteral("N"), chave}, {QStringLiteral("D"), 5.0 / itens}, {QStringLiteral("P"), 10.0 / itens}};
        const auto regenera = [&] {
            c.execute(QStringLiteral("DELETE FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND COALESCE(ORIGEM, 'A') = 'A'"), nota);
            c.execute(QStringLiteral("BEGIN korva_mat.pkg_tributacao_entrada.gera_tributacao_item(:N); END;"), nota);
        };
        regenera();
        c.commit();
        tempos[0] += double(relogio.nsecsElapsed()) / 1e6;
        relogio.restart();
        c.startTransaction();
        c.execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET DESPESAS_ACESSORIAS = :D, ACRESCIMO_NOTA = :D, DESCONTO_NOTA = :P, TRIBUTACAO_ALTERADA_MANUAL = 0 "
                                 "WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                  nota);
        // The unit value is the plant database's own function of the invoice and the material (as the tax
        // lines are its generator's): called here as the rules call it, one statement for all the items.
        c.execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO = KORVA_MAT.CALCULA_VALOR_UNITARIO(SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, :DT, :TP) "
                                 "/ QUANTIDADE_UND WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                  {{QStringLiteral("N"), chave}, {QStringLiteral("DT"), 10.0}, {QStringLiteral("TP"), itens * 100.0}});
        regenera();
        c.commit();
        tempos[1] += double(relogio.nsecsElapsed()) / 1e6;
    }
    state.counters["itens_ms"] = tempos[0] / double(state.iterations());
    state.counters["rateio_ms"] = tempos[1] / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * itens);
}

// An invoice of `itens` items written raw, outside the time measured; its key.
double notaSemTempo(benchmark::State &state, db::Connection &c, int itens)
{
    state.PauseTiming();
    c.startTransaction();
    const double chave = insereItensBrutos(c, itens);
    c.commit();
    state.ResumeTiming();
    return chave;
}

// The regeneration of the tax lines of an invoice of `itens` items (written beforehand, untimed), as the
// window's "Processar" runs it.
void Regeneracao(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    db::Connection &c = *backend(name)->db.connection;
    const int itens = int(state.range(0));
    for (auto _ : state) {
        const double chave = notaSemTempo(state, c, itens);
        GeraTributacao(c, chave);
    }
    state.SetItemsProcessed(state.iterations() * itens);
}

// The regeneration's rows written in bulk: the generated lines deleted, the items read, the lines written in
// one multi-row insert (their keys drawn in one statement).
void RawRegeneracao(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    db::Connection &c = *backend(name)->db.connection;
    const int itens = int(state.range(0));
    for (auto _ : state) {
        const double chave = notaSemTempo(state, c, itens);
        const db::Params nota{{QStringLiteral("N"), chave}};
        c.startTransaction();
        c.execute(QStringLiteral("DELETE FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND COALESCE(ORIGEM, 'A') = 'A'"), nota);
        const db::ResultSet linhas = c.query(QStringLiteral("SELECT 1, 1, CODIGO_NATUREZA_OPERACAO, SUM(BASE_CALCULO_ICMS), ICMS, SUM(VALOR_ICMS_NFE) "
                                                            "FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                                                            "GROUP BY CODIGO_NATUREZA_OPERACAO, ICMS"),
                                             nota);
        const std::vector<qint64> chaves = db::valoresSequencia(c, QStringLiteral("KORVA_MAT.SQ_TRIBUTACAO_ENTRADA"), 5 * linhas.rowCount());
        QString valores;
        for (std::size_t k = 0; k < chaves.size(); ++k) {
            const int l = int(k) / 5;
            valores += QStringLiteral("%1(%2, %3, %4, 1, '%5', %6, %7, %8, %8, 0, 'A')")
                           .arg(k > 0 ? QStringLiteral(", ") : QString(), bench::sqlLiteral(double(chaves[k])), bench::sqlLiteral(chave))
                           .arg(int(k % 5) + 1)
                           .arg(linhas.value(l, 2).toString(), bench::sqlLiteral(linhas.value(l, 3)), bench::sqlLiteral(linhas.value(l, 4)),
                                bench::sqlLiteral(linhas.value(l, 5)));
        }
        QSqlQuery q(c.qtDatabase());
        if (!valores.isEmpty() &&
            !q.exec(c.translate(QStringLiteral("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                                               "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, "
                                               "IMPOSTO_CREDITADO, IMPOSTO_CALCULADO, REDUCAO_BASE_ICMS, ORIGEM) VALUES ") +
                                valores))) {
            c.rollback();
            state.SkipWithError(q.lastError().text().toUtf8().constData());
            return;
        }
        c.commit();
    }
    state.SetItemsProcessed(state.iterations() * itens);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::registraPorBackend("ItemRules", ItemRules, benchmark::kMillisecond, {500, 1000});
    bench::registraPorBackend("RawBulk", RawBulk, benchmark::kMillisecond, {500, 1000});
    bench::registraPorBackend("RawRegeneracao", RawRegeneracao, benchmark::kMillisecond, {500, 1000});
    bench::registraPorBackend("Regeneracao", Regeneracao, benchmark::kMillisecond, {500, 1000});
    return bench::executa();
}
