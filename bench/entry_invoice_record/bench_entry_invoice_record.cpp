// Saving one entry-invoice header through the record rules (header checks, version check, update
// statement, follow-up reads, commit) against the same kind and number of statements sent straight to
// the connection, on SQLite and (with KORVA_TEST_PG set) on PostgreSQL. The record rules should cost
// within three times the raw statements.
#include "entry_invoice/core/NotaEntradaRegistro.h"
#include "forms/kit/RecordProtocol.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "bench/support/BenchDatabase.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>

#include <map>
#include <memory>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// A company, an active supplier, a category and one saved invoice.
bench::Backend *backend(const char *name)
{
    // The function passed here fills the database with the rows both benchmarks work on: company
    // 1, supplier 701, category 1, model 9 and invoice 1. The raw statements name these keys
    // literally, so a change here must be repeated there.
    return bench::backend(name, [](db::Connection &c) {
        for (const char *sql :
             {"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, ID_PAIS) VALUES (1, 'Frigorífico', '11222333000181', 'SC', 1058)",
              "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (50, 'Curtume', 1)",
              "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, SITUACAO) VALUES (701, 'Curtume', '04252011000110', 'PR', 50, 'A')",
              "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (1, 'COMPRA', 1)",
              "INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (9, '01', 'Nota Fiscal', 0)",
              "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, "
              "SERIE, ESPECIE, ID_MODELO_DOCUMENTO_EFD, ORIGEM, SITUACAO, CODIGO_INDICE, VALOR_TOTAL, TOTAL_PRODUTOS, VERSAO_REGISTRO) "
              "VALUES (1, 1, 701, 1, 1001, '1', 'NFE', 9, 'M', 'A', 1, 100, 100, 1)"})
            c.execute(QString::fromUtf8(sql));
        // Kept apart from the list above because it needs the name of the connected user as a
        // parameter, which differs between backends.
        c.execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"), {{QStringLiteral("U"), c.user()}});
    });
}

void RecordRulesSave(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    // Called only for its effect of having the backend ready with its rows; the pointer it returns
    // is not needed, unlike in RawStatementsSave().
    backend(name);
    ContextoNotaEntrada ctx;
    ctx.empresaSelecionada = [] { return 1.0; };
    ctx.detalheVisivel = [] { return true; };
    // Declared before the query it is attached to, so it is destroyed after it and the query does
    // not outlive its rules.
    NotaEntradaRegistro registro(ctx);
    dataset::Query q;
    dataset::UpdateSQL upd;
    PreparaNotaEntrada(q, upd, 1);
    registro.anexa(q);
    // Opened once, outside the timed loop, and after the rules are attached. What is measured is
    // editing and saving, not loading the invoice.
    q.Open();
    int n = 0;
    for (auto _ : state) {
        q.Edit();
        // The number makes the text differ from the previous pass ("gravação 1", "gravação 2"), so
        // that each pass has a changed field to save.
        q.FieldByName(QStringLiteral("OBSERVACOES")).SetAsString(QStringLiteral("gravação %1").arg(++n));
        forms::gravaRegistro(q, nullptr);
    }
    state.SetItemsProcessed(state.iterations());
}

// The statements of one such save, sent directly: ten reads by key, the version check, the update
// and the commit.
void RawStatementsSave(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    bench::Backend *b = backend(name);
    db::Connection &c = *b->db.connection;
    // Every statement that takes this set must contain :S, whose value is 1. That explains the odd
    // forms in the reads: 700 + :S is supplier 701, 8 + :S is model 9, and :S = 1 is simply true.
    const db::Params key{{QStringLiteral("S"), 1}};
    const char *reads[] = {
        "SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = 1 AND CODIGO_FORNECEDOR = 701 AND NOTA_ENTRADA = 1001 "
        "AND SERIE = '1' AND UPPER(ESPECIE) = 'NFE' AND ORIGEM = 'M' AND SEQUENCIAL_NOTA_ENTRADA <> :S",
        "SELECT E.ATIVA FROM KORVA_MAT.FORNECEDOR F, KORVA_VEN.ENTIDADE E WHERE F.CODIGO_FORNECEDOR = 701 AND E.ID_ENTIDADE = F.ID_ENTIDADE AND :S = 1",
        "SELECT DEVOLUCAO, ATIVA, IMPRIME_NOTA_DEVOLUCAO, NOTA_COMPLEMENTO, DESCRICAO FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :S",
        "SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL, UF FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 700 + :S AND SITUACAO = 'A'",
        "SELECT CGC FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :S",
        "SELECT ELETRONICO FROM KORVA_FIS.MODELO_DOCUMENTO_EFD WHERE ID_MODELO_DOCUMENTO_EFD = 8 + :S",
        "SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :S",
        "SELECT CODIGO_PAIS_EMPRESA FROM KORVA.CONFIG_KORVA WHERE :S = 1",
        "SELECT UTILIZA_CONSOLE_DIVERGENCIA FROM KORVA_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = :S",
        "SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL WHERE :S = 1",
    };
    int n = 0;
    for (auto _ : state) {
        // Transaction and commit are inside the loop, so each pass pays for its own commit, as a
        // real save does. Moving them out would leave the heaviest fixed cost of a small write
        // unmeasured.
        c.startTransaction();
        for (const char *r : reads)
            benchmark::DoNotOptimize(c.query(QString::fromUtf8(r), key));
        // Stands for the version check: it writes the row with its own version number, so the
        // value is unchanged but the row is found and, on PostgreSQL, locked until the commit.
        c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET VERSAO_REGISTRO = VERSAO_REGISTRO WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), key);
        // :V occurs twice but is given once. The version really grows here, by one per pass, while
        // the other columns apart from the note text are written with the same values each time.
        c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET OBSERVACOES = :O, VALOR_TOTAL = COALESCE(:V, 0.0), TOTAL_PRODUTOS = COALESCE(:V, 0.0), "
                                 "CONFERIDA = COALESCE(:C, 'N'), SERIE = :SE, ESPECIE = :E, VERSAO_REGISTRO = VERSAO_REGISTRO + 1 "
                                 "WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                  {{QStringLiteral("O"), QStringLiteral("bruto %1").arg(++n)},
                   {QStringLiteral("V"), 100.0},
                   {QStringLiteral("C"), QStringLiteral("N")},
                   {QStringLiteral("SE"), QStringLiteral("1")},
                   {QStringLiteral("E"), QStringLiteral("NFE")},
                   {QStringLiteral("S"), 1}});
        c.commit();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, as that is when Qt chooses its platform
    // plugin. It replaces any value already in the environment, so the benchmark needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::registraPorBackend("RawStatementsSave", RawStatementsSave, benchmark::kMicrosecond);
    bench::registraPorBackend("RecordRulesSave", RecordRulesSave, benchmark::kMicrosecond);
    return bench::executa();
}
