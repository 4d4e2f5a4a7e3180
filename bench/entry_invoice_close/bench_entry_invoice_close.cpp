// Closing and reopening an imported entry invoice of 500 (and 1,000) items through the close's rules (the
// checks, the regeneration of the tax lines, the validation, the title observations, the items' unit costs
// over their chains, the save of the record with the stock rows the database writes for a closed invoice, all
// in one transaction; then the reopen with its regeneration), against the writes of the same work sent
// straight to the connection as bulk statements (one statement for all the items' unit costs), on SQLite and
// (with KORVA_TEST_PG set) on PostgreSQL in one run. The rules should cost within twice the raw writes,
// PostgreSQL within twice SQLite, and 1,000 items at most 2.2 times 500 (no step grows with the square of the
// items). The counters `fecha_ms` and `reabre_ms` split the rules' time.
#include "entry_invoice/core/FechamentoNota.h"
#include "entry_invoice/core/NotaEntradaRegistro.h"
#include "forms/kit/RecordProtocol.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "bench/support/BenchDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

constexpr int kMateriais = 1000;

// A company with its state, a supplier, a category that moves stock, 1,000 materials in one warehouse.
bench::Backend *backend(const char *name)
{
    return bench::backend(name, [](db::Connection &c) {
        for (const char *sql :
             {"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, ID_PAIS) VALUES (1, 'FRIGORIFICO', '12345678000195', 'SP', 1058)",
              "INSERT INTO KORVA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ, FUSO_HORARIO) VALUES ('SP', 'SAO PAULO', 35, '-03:00')",
              "INSERT INTO KORVA.CONFIG_KORVA (VALIDA_SITUACAO_NE_FECHAMENTO, APROVACAO_PAGAMENTO) VALUES (0, 0)",
              "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (50, 701, 'SAL BOM', 1)",
              "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, ATUALIZA_ESTOQUE_ENTRADA) VALUES (1, 'COMPRA', 1, 'S')",
              "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (5, 'CENTRAL', 1)"})
            c.execute(QString::fromUtf8(sql));
        c.execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"), {{QStringLiteral("U"), c.user()}});
        c.startTransaction();
        for (int m = 1; m <= kMateriais; ++m)
            c.execute(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) VALUES (:S, :M, 'Material')"),
                      {{QStringLiteral("S"), m}, {QStringLiteral("M"), QStringLiteral("M%1").arg(m)}});
        c.commit();
    });
}

int g_nota = 0;

// A new open invoice of `itens` items of 10 units of 10.00, and one payable title of its total through its
// due dates: the validation finds nothing and the close reaches F.
double novaNota(db::Connection &c, int itens)
{
    const double nota = ++g_nota;
    c.startTransaction();
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, "
                             "NOTA_ENTRADA, SERIE, ESPECIE, ORIGEM, SITUACAO, IMPORTADA, VALOR_TOTAL, TOTAL_PRODUTOS, CODIGO_INDICE, DATA_ENTRADA, DATA_EMISSAO) "
                             "VALUES (:N, 1, 701, 1, :N, '1', 'NF', 'M', 'A', '1', :T, :T, 1, :E, :E)"),
              {{QStringLiteral("N"), nota}, {QStringLiteral("T"), itens * 100.0}, {QStringLiteral("E"), QDate(2026, 3, 10)}});
    for (int i = 0; i < itens; ++i)
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, "
                                 "CODIGO_ALMOXARIFADO, QUANTIDADE, QUANTIDADE_UND, VALOR_UNITARIO, VALOR_MERCADORIA, VALOR_TOTAL) "
                                 "VALUES (:K, :N, :S, :M, 5, 10, 10, 10, 100, 100)"),
                  {{QStringLiteral("K"), nota * 10000 + i},
                   {QStringLiteral("N"), nota},
                   {QStringLiteral("S"), 1 + i % kMateriais},
                   {QStringLiteral("M"), QStringLiteral("M%1").arg(1 + i % kMateriais)}});
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_NOTA_ENTRADA, VALOR, "
                             "ORIGEM, SITUACAO_APROVACAO) VALUES (:N, 1, 701, :N, :T, 'M', 'N')"),
              {{QStringLiteral("N"), nota}, {QStringLiteral("T"), itens * 100.0}});
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO, CODIGO_FORNECEDOR) "
                             "VALUES (:N, :N, 0, 701)"),
              {{QStringLiteral("N"), nota}});
    c.commit();
    return nota;
}

void aoGravar(bool exclusao)
{
    if (FechamentoNota *f = fechamentoAtual())
        f->aoGravar(exclusao);
}

void CloseRules(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    db::Connection &c = *backend(name)->db.connection;
    backend(name)->database->setDatabaseName(QStringLiteral("Data_Base"));
    const int itens = int(state.range(0));
    double tempos[2] = {0, 0};
    for (auto _ : state) {
        state.PauseTiming();
        const double chave = novaNota(c, itens);
        dataset::Query q;
        PreparaNotaEntrada(q, *new dataset::UpdateSQL(&q), 1);
        q.Open();
        q.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), chave);
        state.ResumeTiming();
        for (AcaoNota acao : {AcaoNota::Fechar, AcaoNota::Reabrir}) {
            QElapsedTimer relogio;
            relogio.start();
            ContextoFechamento ctx;
            ctx.nota = &q;
            ctx.grava = [&q] { forms::gravaRegistro(q, &aoGravar); };
            ctx.cnpjEmpresa = QStringLiteral("12345678000195");
            FechamentoNota(std::move(ctx)).executa(acao);
            tempos[acao == AcaoNota::Fechar ? 0 : 1] += double(relogio.nsecsElapsed()) / 1e6;
        }
    }
    state.counters["fecha_ms"] = tempos[0] / double(state.iterations());
    state.counters["reabre_ms"] = tempos[1] / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * itens);
}

// The writes of the same close and reopen, straight to the connection: the regeneration of the tax lines,
// the validation, the title observations, the items' unit costs in one statement and the situation (the
// database's stock rows follow it), each action in one transaction.
void RawWrites(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    db::Connection &c = *backend(name)->db.connection;
    const int itens = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const double chave = novaNota(c, itens);
        state.ResumeTiming();
        db::Params k{{QStringLiteral("N"), chave}};
        const auto regenera = [&] {
            c.execute(QStringLiteral("DELETE FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND COALESCE(ORIGEM, 'A') = 'A'"), k);
            c.execute(QStringLiteral("BEGIN korva_mat.pkg_tributacao_entrada.gera_tributacao_item(:N); END;"), k);
        };
        c.startTransaction();
        regenera();
        c.execute(QStringLiteral("BEGIN KORVA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA(:N); END;"), k);
        c.execute(QStringLiteral("BEGIN KORVA.PKG_RPL.ENABLE_REPLICATION_MODE; KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO(:N); "
                                 "KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;"),
                  k);
        c.query(QStringLiteral("SELECT TIPO, COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND SITUACAO <> 'R' GROUP BY TIPO"), k);
        c.query(QStringLiteral("SELECT SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, VALOR_MERCADORIA, QUANTIDADE_UND FROM KORVA_MAT.ITEM_ENTRADA "
                               "WHERE SEQUENCIAL_NOTA_ENTRADA = :N ORDER BY SEQUENCIAL_ITEM_ENTRADA"),
                k);
        c.execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO = VALOR_MERCADORIA / QUANTIDADE_UND WHERE SEQUENCIAL_NOTA_ENTRADA = :N"), k);
        c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'F' WHERE SEQUENCIAL_NOTA_ENTRADA = :N"), k);
        c.commit();
        c.startTransaction();
        regenera();
        c.execute(QStringLiteral("BEGIN KORVA.PKG_RPL.ENABLE_REPLICATION_MODE; KORVA_FIN.PKG_TITULO_PAGAR.APAGAR_ITENS_OBS_TITULO(:N); "
                                 "KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;"),
                  k);
        c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A', VALOR_RESSARCIMENTO = 0 "
                                 "WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                  k);
        c.commit();
    }
    state.SetItemsProcessed(state.iterations() * itens);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::registraPorBackend("RawWrites", RawWrites, benchmark::kMillisecond, {500, 1000});
    bench::registraPorBackend("CloseRules", CloseRules, benchmark::kMillisecond, {500, 1000});
    return bench::executa();
}
