/*
 * Runs the closing and reopening of an entry invoice against a test database and compares the
 * stored rows, the dialogs and the calls sent out. A test arranges rows by SQL, builds a
 * ContextoFechamento of switches and call-backs, and executa() runs a FechamentoNota over the
 * fixture's open query. The context's save goes through the record protocol, which calls back into
 * the close in progress, so the close's own work and the invoice's save commit or fail together.
 * The query keeps what it read, so after changing the invoice by SQL a test drops it to have it
 * opened again. Expected dialogs are queued before the action, and any other dialog fails the
 * test.
 */
#include "entry_invoice/core/FechamentoNota.h"
#include "entry_invoice/core/NotaEntradaRegistro.h"
#include "forms/kit/RecordProtocol.h"
#include "integrations/core/Reclassificacao.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Errors.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/SpdComponents.h"
#include "standins/webhooks/WebhooksStandin.h"
#include "tests/entry_invoice/AutoridadeTeste.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// The record protocol's commit call-back of these tests: the close whose save runs.
void fechamentoAoGravar(bool exclusao)
{
    // A save can run with no close in progress; fechamentoAtual() is then null and the protocol's
    // call-back has nothing to add.
    if (FechamentoNota *f = fechamentoAtual())
        f->aoGravar(exclusao);
}

// The same CNPJ that SetUp stores as the CGC of company 1; change both together.
const QString kCnpjEmpresa = QStringLiteral("12345678000195");

// Builds a 44-digit access key that differs for each n: 27 fixed digits, n padded to seven, nine
// fixed digits and the last digit of n. For n = 1 it ends in 0000001, 100000001, 1. The final
// digit is not a computed check digit, and an n above 9999999 would make the key too long.
QString fechamentoChave(int n)
{
    return QStringLiteral("352603987654320001985500100") + QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')) + QStringLiteral("100000001") +
           QString::number(n % 10);
}

// Company 1 (CNPJ 12345678000195, SP); supplier 701; category 1 (stock updated), category 2 (a complement).
// Invoice 1: number 1001, series 1, entry 10/03/2026, total 300.00, open ('A'), two items:
//   item 11 MAT1, 10 units of 10.00 = 100.00, warehouse 5 (material 101);
//   item 12 MAT2, 20 units of 10.00 = 200.00, warehouse 5 (material 102);
// and one payable title 900 of 300.00 linked through its due dates. So the validation finds nothing and the
// close reaches F; the database then writes one stock row per item.
class FechamentoNotaTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        // A dialog no test has queued becomes a test failure carrying its text. Tests with an
        // expected dialog add it with answer() before they run the action.
        dialogos = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        // The amounts have to agree: the items of 100.00 and 200.00, the title of 300.00 and the
        // header total of 300.00 below. Lowering only the title to 250.00 is enough to turn the
        // close into a warning, and several tests do just that.
        const char *sqls[] = {
            "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, ID_PAIS) VALUES (1, 'FRIGORIFICO', '12345678000195', 'SP', 1058)",
            "INSERT INTO KORVA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ, FUSO_HORARIO) VALUES ('SP', 'SAO PAULO', 35, '-03:00')",
            "INSERT INTO KORVA.CONFIG_KORVA (VALIDA_SITUACAO_NE_FECHAMENTO, APROVACAO_PAGAMENTO) VALUES (0, 0)",
            "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (50, 701, 'SAL BOM', 1)",
            "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, SITUACAO) VALUES (701, 'SAL BOM LTDA', '98765432000198', 'SP', 50, 'A')",
            "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, ATUALIZA_ESTOQUE_ENTRADA) VALUES (1, 'COMPRA', 1, 'S')",
            "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, NOTA_COMPLEMENTO) VALUES (2, 'COMPLEMENTO', 1, 1)",
            "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (5, 'CENTRAL', 1)",
            "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) VALUES (101, 'MAT1', 'SAL GROSSO')",
            "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) VALUES (102, 'MAT2', 'SAL FINO')",
            "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
            "QUANTIDADE, QUANTIDADE_UND, VALOR_UNITARIO, VALOR_MERCADORIA, VALOR_TOTAL) VALUES (11, 1, 101, 'MAT1', 5, 10, 10, 10, 100.00, 100.00)",
            "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
            "QUANTIDADE, QUANTIDADE_UND, VALOR_UNITARIO, VALOR_MERCADORIA, VALOR_TOTAL) VALUES (12, 1, 102, 'MAT2', 5, 20, 20, 10, 200.00, 200.00)",
            "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_NOTA_ENTRADA, VALOR, ORIGEM, "
            "SITUACAO_APROVACAO) VALUES (900, 1, 701, 1, 300.00, 'M', 'N')",
            "INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO, CODIGO_FORNECEDOR) VALUES (1, 900, 0, 701)",
        };
        for (const char *sql : sqls)
            exec(QString::fromUtf8(sql));
        // The permission is for whichever user the test connection logs in with, so the name is
        // bound at run time and not written into the list above.
        exec(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"), db::Params{}.set(QStringLiteral("U"), conn().user()));
        // The invoice starts in situation A, and the one parameter :E fills both the entry and the
        // issue date. The entry date of 10/03/2026 is the reference point of the inventory and
        // tax-period tests.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, "
                            "NOTA_ENTRADA, SERIE, ESPECIE, ORIGEM, SITUACAO, IMPORTADA, VALOR_TOTAL, TOTAL_PRODUTOS, CODIGO_INDICE, DATA_ENTRADA, DATA_EMISSAO) "
                            "VALUES (1, 1, 701, 1, 1001, '1', 'NF', 'M', 'A', '0', 300.00, 300.00, 1, :E, :E)"),
             db::Params{}.set(QStringLiteral("E"), QDate(2026, 3, 10)));
    }
    // The close is released before the query because its context points at that query. The
    // reclassification service is global, so it is emptied here or it would stay registered for
    // the next test.
    void liberaConsultas() override
    {
        fechamento.reset();
        query.reset();
        servicoReclassificacao() = {};
    }

    // Replaces any open query with a fresh one positioned on invoice 1. A FechamentoNota built
    // over the previous query must not be used after this, as its pointer would dangle. A failed
    // ASSERT here leaves only this helper; the calling test goes on.
    void abre()
    {
        query = std::make_unique<dataset::Query>();
        PreparaNotaEntrada(*query, *new dataset::UpdateSQL(query.get()), 1);
        query->Open();
        ASSERT_TRUE(query->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 1));
    }

    // Inventory 41, finished, counted MAT2 in warehouse 5, for a category that does not move stock itself.
    void inventarioFinalizadoDeMat2()
    {
        // The inventory tests switch off the category's stock update first; the finished inventory
        // is checked for a category that leaves stock alone.
        exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET ATUALIZA_ESTOQUE_ENTRADA = 'N' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
        exec(QStringLiteral("INSERT INTO KORVA_PCP.PARAMETROS (CODIGO_EMPRESA, UTILIZA_DATA_BASE_INVENTARIO) VALUES (1, 0)"));
        // The invoice item names material MAT2 while the inventory counts product 202; this row is
        // what connects the two.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (202, 'MAT2')"));
        // The inventory has no dates yet. A test using this helper sets the stock base date and
        // the end of counting itself before it runs the check.
        exec(QStringLiteral("INSERT INTO KORVA_PCP.INVENTARIO (ID_INVENTARIO, SITUACAO) VALUES (41, 2)"));
        exec(QStringLiteral("INSERT INTO KORVA_PCP.INVENTARIO_PRODUTO (ID_INVENTARIO_PRODUTO, ID_INVENTARIO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO) "
                            "VALUES (1, 41, 202, 5)"));
    }

    ContextoFechamento contexto()
    {
        // Opens the query only when there is none, so a test that has reset it gets the current
        // rows while one that has not keeps its open dataset.
        if (!query)
            abre();
        ContextoFechamento ctx;
        ctx.nota = query.get();
        // The save looks up the fixture's query when it runs, not when the context is built. One
        // context can therefore be used for several runs even though the query is replaced between
        // them.
        ctx.grava = [this] { forms::gravaRegistro(*query, &fechamentoAoGravar); };
        ctx.cnpjEmpresa = kCnpjEmpresa;
        return ctx;
    }

    // Runs the action; the error it raised ("" when it ended normally, "abort" for a silent abort).
    QString executa(AcaoNota acao, ContextoFechamento ctx)
    {
        if (!query)
            abre();
        // The context may have been built over a query that has since been reset; without this
        // line the close would work on a destroyed dataset.
        ctx.nota = query.get();
        // Each run gets a new close, kept in the fixture afterwards so that tests can read
        // Tipo_Operacao and EnviaWebHooks even when the action failed.
        fechamento = std::make_unique<FechamentoNota>(std::move(ctx));
        try {
            fechamento->executa(acao);
        } catch (...) {
            const std::exception_ptr e = std::current_exception();
            // Separates two ways of failing: a refusal already shown in a dialog ends in a silent
            // abort and gives "abort", while an error raised to the caller gives its message.
            // Tests rely on the difference to tell interactive refusals from raised ones.
            return core::isSilentAbort(e) ? QStringLiteral("abort") : core::exceptionMessage(e);
        }
        return {};
    }
    QString executa(AcaoNota acao) { return executa(acao, contexto()); }

    QString situacao() { return conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1")).toString(); }
    // Gives each row as its columns joined by a bar. A null column and an empty text both come out
    // as nothing between the bars, so a test that needs to tell a null has to mark it in its SQL.
    QStringList linhas(const QString &sql)
    {
        const db::ResultSet r = conn().query(sql);
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList c;
            for (int j = 0; j < r.columnCount(); ++j)
                c << r.value(i, j).toString();
            l << c.join(QLatin1Char('|'));
        }
        return l;
    }
    // Every row a close or reopen may write.
    QStringList retrato()
    {
        // Each table's name goes in front of its rows, and the rows are ordered by their first
        // column, so two snapshots of unchanged data compare equal. A table that a close starts to
        // write must be added here, or the rollback tests will not notice rows left in it.
        QStringList r;
        for (const char *t : {"KORVA_MAT.NOTA_ENTRADA", "KORVA_MAT.ITEM_ENTRADA", "KORVA_FIN.TITULO_PAGAR", "KORVA_MAT.CONTA_CORRENTE_ESTOQUE",
                              "KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA", "KORVA_VEN.LOTE_DEVOLUCAO", "KORVA_MAT.TRIBUTACAO_ENTRADA", "KORVA_NFE.HISTORICO_MANIFESTO",
                              "KORVA_MAT.NOTA_ENTRADA_OCORRENCIA", "KORVA_FIS.MDE_CONSULTARETORNO"})
            r << QString::fromLatin1(t) << linhas(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(t)));
        return r;
    }
    // One line per stock row: material, invoice key, document number, item, warehouse and
    // quantity. Item 11 thus reads 101|1|1001|11|5|10.
    QStringList estoque()
    {
        return linhas(QStringLiteral("SELECT SEQUENCIAL_MATERIAL, SEQUENCIAL_NOTA_ENTRADA, DOCUMENTO, SEQUENCIAL_ITEM_ENTRADA, CODIGO_ALMOXARIFADO, QUANTIDADE "
                                     "FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE ORDER BY SEQUENCIAL_ITEM_ENTRADA"));
    }

    // The webhooks API with its resource, and composite item 11 (stocked as CMP, whose stock material 99 has a
    // row of its own).
    void comWebhooks()
    {
        ASSERT_TRUE(webhooks.listen());
        webhooks.registra(conn());
        // Registers the global service that liberaConsultas() empties again at the end of the
        // test.
        integrations::registraReclassificacao();
        // The ITEM_ENTRADA_COMPOSTO row is what makes a close worth reporting: the webhooks test
        // deletes it and then expects no further post although the invoice closes. The other rows
        // give the composite material CMP its product, its stock row and its physical reception.
        const char *sqls[] = {
            "INSERT INTO KORVA_FIS.TIPO_ITEM_EFD (ID_TIPO_ITEM_EFD, CODIGO, DESCRICAO) VALUES (4, '04', 'PRODUTO ACABADO')",
            "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, ID_TIPO_ITEM_EFD) VALUES (99, 'CMP', 'SAL TEMPERADO', 4)",
            "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (201, 'MAT1')",
            "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (299, 'CMP')",
            "INSERT INTO KORVA_MAT.CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_MATERIAL, DOCUMENTO) VALUES (5000, 99, 1)",
            "INSERT INTO KORVA_MAT.ITEM_ENTRADA_COMPOSTO (ID_ITEM_ENTRADA_COMPOSTO, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, "
            "SEQUENCIAL_ESTOQUE, QUANTIDADE) VALUES (1, 1, 11, 'CMP', 99, 10)",
            // The physical reception of invoice 1001 took product 299 (CMP), a component of the invoice's MAT1.
            "UPDATE KORVA_VEN.PRODUTO SET APURACAO_QUANTIDADE_EXPEDIDA = 1 WHERE SEQUENCIAL_PRODUTO = 299",
            "INSERT INTO KORVA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_COMPONENTE, QUANTIDADE) VALUES (1, 201, 299, 2)",
            "INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, NUMERO_NOTA_ENTRADA, SERIE, ID_ENTIDADE, CODIGO_EMPRESA) VALUES (1, 1001, '1', 50, 1)",
            "INSERT INTO KORVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO, "
            "QUANTIDADE) VALUES (1, 1, 299, 5, 12.5, 3)",
        };
        for (const char *sql : sqls)
            exec(QString::fromUtf8(sql));
    }

    // Held by pointer so that tests which run SetUp() again for each case can first remove the old
    // script and then let SetUp() install a new one.
    std::unique_ptr<core::DialogScript> dialogos;
    std::unique_ptr<dataset::Query> query;
    // Declared after the query, so it is destroyed before it; its context points at that query.
    std::unique_ptr<FechamentoNota> fechamento;
    standins::WebhooksStandin webhooks;
};

TEST(FechamentoNotaRegras, SituationOfTheCloseAndTheClosedTaxPeriods)
{
    const struct
    {
        // A mandatory divergence decides the situation whether or not there are warnings too;
        // warnings count only when no mandatory one is left.
        bool obrigatorias, advertencias;
        const char *situacao, *descricao;
    } casos[] = {{true, true, "D", "DIVERGÊNCIAS"}, {true, false, "D", "DIVERGÊNCIAS"}, {false, true, "V", "ADVERTÊNCIAS"}, {false, false, "F", "FECHADA"}};
    for (const auto &c : casos) {
        const SituacaoFechamento s = situacaoDoFechamento(c.obrigatorias, c.advertencias);
        EXPECT_EQ(s.situacao, QLatin1String(c.situacao));
        EXPECT_EQ(s.descricao, QString::fromUtf8(c.descricao));
    }
    // The arguments say how many closed periods were found, ICMS/IPI first and PIS/COFINS second.
    // No closed period gives an empty message, and a count in just one place names that tax alone.
    EXPECT_TRUE(mensagemApuracaoFechada(0, 0).isEmpty());
    EXPECT_TRUE(mensagemApuracaoFechada(2, 1).startsWith(QStringLiteral("Não é possível reabrir a nota porque as Apurações ICMS/IPI e PIS/COFINS")));
    EXPECT_TRUE(mensagemApuracaoFechada(1, 0).contains(QStringLiteral("a Apuração ICMS/IPI deste período já está fechada")));
    EXPECT_TRUE(mensagemApuracaoFechada(0, 3).contains(QStringLiteral("a Apuração PIS/COFINS deste período já está fechada")));
}

TEST(FechamentoNotaRegras, DistributionComparedAsFormattedAmounts)
{
    const struct
    {
        // Cost and distributed amount are compared after formatting to cents, so 100.004 equals
        // 100.00 and 99.99 does not. The item's total only matters when it is 0.00: then the item
        // differs even where 12.00 was distributed against a cost of 12.00.
        double valorTotal, custo, distribuido;
        bool divergente;
    } casos[] = {
        {100.00, 100.00, 100.00, false},
        {100.00, 100.004, 100.00, false}, // the same to the cent
        {100.00, 100.00, 99.99, true},
        {0.00, 0.00, 0.00, true},         // an item of value 0 always differs
        {0.00, 12.00, 12.00, true},       // even with freight distributed
    };
    for (const auto &c : casos)
        EXPECT_EQ(itemComDivergenciaRateio(c.valorTotal, c.custo, c.distribuido), c.divergente) << c.valorTotal << " " << c.custo << " " << c.distribuido;
}

TEST_F(FechamentoNotaTest, CloseWritesTheStockAndTitleObservationsAndReopenRemovesThemAgain)
{
    ASSERT_EQ(executa(AcaoNota::Fechar), QString());
    EXPECT_EQ(situacao(), QStringLiteral("F"));
    EXPECT_EQ(fechamento->Tipo_Operacao, QStringLiteral("I"));
    // The open dataset must show the new situation as well as the table; the reopen below runs on
    // this same query without reading it again.
    EXPECT_EQ(query->FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("F"));
    EXPECT_EQ(estoque(), (QStringList{QStringLiteral("101|1|1001|11|5|10"), QStringLiteral("102|1|1001|12|5|20")}));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT OBSERVACAO_ITENS FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 900")).toString(),
              QStringLiteral("Itens: MAT1, MAT2"));

    // Compared as standard strings so that a failure prints the error's text readably. The reopen
    // starts from what the close left, rows and dataset alike.
    ASSERT_EQ(executa(AcaoNota::Reabrir).toStdString(), std::string());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    EXPECT_EQ(fechamento->Tipo_Operacao, QStringLiteral("D"));
    EXPECT_TRUE(estoque().isEmpty());
    // The observation has to go back to null, not to an empty text.
    EXPECT_TRUE(conn().scalar(QStringLiteral("SELECT OBSERVACAO_ITENS FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 900")).isNull());
}

TEST_F(FechamentoNotaTest, ValidationDecidesDivergencesWarningsOrClosed)
{
    const struct
    {
        // The preparations build on each other: the third case deletes the items while the titles
        // still stand at 250.00, so a warning and a mandatory divergence are present together and
        // D must win. As the items do not come back, that case has to stay last.
        const char *titulo;
        const char *preparo;
        const char *situacao;
    } casos[] = {
        {"nothing", "UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = 300.00", "F"},
        {"titles 250.00 against 300.00: a warning", "UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = 250.00", "V"},
        {"no items as well: a mandatory divergence", "DELETE FROM KORVA_MAT.ITEM_ENTRADA", "D"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        // The previous case left the invoice in F, V or D, so it is opened again by SQL before the
        // next close. The first case writes stock rows and the second expects none, so those rows
        // must be gone by then.
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A'"));
        exec(QString::fromLatin1(c.preparo));
        // Without this the close would work on the dataset of the previous case, with the
        // situation it had there.
        query.reset();
        ASSERT_EQ(executa(AcaoNota::Fechar), QString());
        EXPECT_EQ(situacao(), QLatin1String(c.situacao));
        // Stock rows only for a closed invoice.
        EXPECT_EQ(estoque().isEmpty(), QLatin1String(c.situacao) != QLatin1String("F"));
        // A close that does not reach F has nothing to report to the webhooks.
        EXPECT_EQ(fechamento->EnviaWebHooks, QLatin1String(c.situacao) == QLatin1String("F") ? QStringLiteral("S") : QStringLiteral("N"));
    }
}

// The divergence list is shown once the close that left divergences or warnings has committed (the situation
// is then stored and no transaction is open), and not for a clean close, with the console on or in automatic
// mode; the conference lists are read again after every close of the window (not an automatic one).
TEST_F(FechamentoNotaTest, TheDivergenceListWaitsForTheCommitOfACloseThatLeftSomething)
{
    const struct
    {
        const char *titulo;
        double valorTitulo;
        // The console, like automatic mode, suppresses the showing although the close still ends
        // in V. The two differ in the second call-back: the conference is read again with the
        // console on and not in automatic mode.
        int console;
        bool automatico;
        const char *situacao;
        QStringList mostradas; // "key|stored situation|in a transaction" per showing
        int releituras;
    } casos[] = {
        {"nothing left", 300.00, 0, false, "F", {}, 1},
        {"a warning", 250.00, 0, false, "V", {QStringLiteral("1|V|0")}, 1},
        {"a warning with the console on", 250.00, 1, false, "V", {}, 1},
        {"a warning in automatic mode", 250.00, 0, true, "V", {}, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A'"));
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = :V"), db::Params{}.set(QStringLiteral("V"), c.valorTitulo));
        query.reset();
        QStringList mostradas;
        int releituras = 0;
        ContextoFechamento ctx = contexto();
        ctx.utilizaConsoleDivergencia = c.console;
        ctx.automatico = c.automatico;
        // An automatic close comes from an import, so it gets an import number; an interactive one
        // keeps 0.
        ctx.sequenceImportacao = c.automatico ? 1 : 0;
        // Records what is true at the moment of the call: the key received, the situation then
        // stored and whether a transaction is open. "1|V|0" means invoice 1, already stored as V,
        // with the transaction finished. Called before the commit, it would end in 1.
        ctx.mostraDivergencias = [&](double k) {
            mostradas << QStringLiteral("%1|%2|%3").arg(k).arg(situacao()).arg(conn().inTransaction() ? 1 : 0);
        };
        ctx.reabreConferencia = [&] { ++releituras; };
        ASSERT_EQ(executa(AcaoNota::Fechar, std::move(ctx)), QString());
        EXPECT_EQ(situacao(), QLatin1String(c.situacao));
        EXPECT_EQ(mostradas, c.mostradas);
        EXPECT_EQ(releituras, c.releituras);
    }
}

// A save that fails takes the divergences back with it: nothing is listed.
TEST_F(FechamentoNotaTest, AFailedSaveListsNoDivergence)
{
    // The short title would leave a warning and so a list to show; without it the test would pass
    // even if the failure were ignored.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = 250.00"));
    int mostradas = 0;
    ContextoFechamento ctx = contexto();
    ctx.mostraDivergencias = [&](double) { ++mostradas; };
    // The hook receives each step with its number and text, and the save announces itself as
    // "Grava". Throwing there fails the close after the validation has run, when its divergences
    // are already written but not committed.
    ctx.gancho = [](int, const QString &comando) {
        if (comando == QLatin1String("Grava"))
            throw db::DatabaseError(QStringLiteral("falha provocada"));
    };
    EXPECT_TRUE(executa(AcaoNota::Fechar, std::move(ctx)).contains(QStringLiteral("falha provocada")));
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    EXPECT_EQ(mostradas, 0);
}

// An imported invoice (its tax lines generated again, its unit costs recomputed) with a return bulletin and its
// batch, a complement of invoice 2 with the purchase-divergence console on, and composite items reported to
// the webhooks: a failure at any statement of the close, the save and the post included, leaves every row as
// it was and posts nothing; without a failure the close reaches F and posts once.
TEST_F(FechamentoNotaTest, AFailureAtAnyStatementOfTheCloseLeavesEverythingAsItWasAndSendsNothing)
{
    comWebhooks();
    // The UPDATE makes invoice 1 a complement of number 900, series 1, and the next row is that
    // invoice, with key 2. The bulletin 70 leads from invoice 1 to batch 80, so the close also has
    // a batch to finish.
    const char *sqls[] = {
        "UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = '1', SEQUENCIAL_CATEGORIA_ENTRADA = 2, NOTA_COMPLEMENTO = '900', SERIE_COMPLEMENTO = '1' "
        "WHERE SEQUENCIAL_NOTA_ENTRADA = 1",
        "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, SERIE, "
        "ORIGEM, SITUACAO, VALOR_TOTAL, CODIGO_INDICE) VALUES (2, 1, 701, 1, 900, '1', 'M', 'F', 50.00, 1)",
        "INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 2)",
        "INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_ENTRADA) VALUES (70, 1, 3000, 1)",
        "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, SEQUENCIAL_PEDIDO) VALUES (60, 1, 5001, '1', 3000)",
        "INSERT INTO KORVA_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV) VALUES (80, 70)",
    };
    for (const char *sql : sqls)
        exec(QString::fromUtf8(sql));
    // Taken after the last preparation, so a difference found later can only come from the close.
    const QStringList antes = retrato();
    ContextoFechamento ctx = contexto();
    ctx.utilizaConsoleDivergencia = 1;
    // The number of the step that is to fail in the current run. The hook holds it by reference,
    // so raising it in the loop moves the failure one step further each time.
    int alvo = 0;
    bool falhou = true;
    // Fails at the chosen step and notes that it did. When a run has fewer steps than alvo the
    // hook never throws, falhou stays false, and that run is the complete close.
    ctx.gancho = [&alvo, &falhou](int indice, const QString &sql) {
        if (indice == alvo) {
            falhou = true;
            throw db::DatabaseError(QStringLiteral("falha provocada em ") + sql.left(60));
        }
    };
    // Runs the close again and again, failing at step 0, then 1, then 2, until one run gets
    // through. The break leaves alvo at the number of steps of a full close, as steps 0 to alvo -
    // 1 have each failed once. The limit of 300 only stops an endless loop; reaching it trips the
    // assertion on falhou below.
    for (; alvo < 300 && falhou; ++alvo) {
        falhou = false;
        query.reset();
        // The context is passed as a copy, not moved, because the next round needs it with its
        // hook intact.
        const QString erro = executa(AcaoNota::Fechar, ctx);
        if (!falhou)
            break;
        SCOPED_TRACE(alvo);
        EXPECT_TRUE(erro.startsWith(QStringLiteral("falha provocada"))) << erro.toStdString();
        // The whole snapshot is compared after every failing step, so a statement that escapes the
        // transaction is found at the step where it first matters.
        EXPECT_EQ(retrato(), antes);
        // The dataset must be back at A too, or the window would show a situation the database
        // does not have.
        EXPECT_EQ(query->FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("A"));
        EXPECT_TRUE(webhooks.posts().isEmpty());
    }
    ASSERT_FALSE(falhou);
    // The statements counted: the link, tax lines, batches, validation, observations, counts, costs, the save.
    EXPECT_GT(alvo, 10);
    EXPECT_EQ(situacao(), QStringLiteral("F"));
    // The link of the complement is written on invoice 2's occurrence and names invoice 1, the one
    // being closed.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SEQUENCIAL_NOTA_COMPLEMENTO FROM KORVA_MAT.NOTA_ENTRADA_OCORRENCIA WHERE ID_NOTA_ENTRADA_OCORRENCIA = 1")).toInt(), 1);
    EXPECT_FALSE(conn().scalar(QStringLiteral("SELECT DATA_FIM_PROCESSO FROM KORVA_VEN.LOTE_DEVOLUCAO WHERE ID_LOTE_DEVOLUCAO = 80")).isNull());
    ASSERT_EQ(webhooks.posts().size(), 1);
    EXPECT_EQ(webhooks.posts().at(0).value(QStringLiteral("operacao")).toString(), QStringLiteral("insert"));
    // The post identifies the invoice by its key 1, not by its number 1001.
    EXPECT_EQ(webhooks.posts().at(0).value(QStringLiteral("id_integracao")).toDouble(), 1.0);
}

TEST_F(FechamentoNotaTest, WebhooksHearOfAClosedInvoiceAndOfEveryReopenOnlyWithCompositeItems)
{
    comWebhooks();
    ASSERT_EQ(executa(AcaoNota::Fechar), QString());
    ASSERT_EQ(executa(AcaoNota::Reabrir), QString());
    // The close gives the first post, insert, and the reopen the second, delete. The later closes
    // in this test must leave this count at 2.
    ASSERT_EQ(webhooks.posts().size(), 2);
    EXPECT_EQ(webhooks.posts().at(0).value(QStringLiteral("operacao")).toString(), QStringLiteral("insert"));
    EXPECT_EQ(webhooks.posts().at(1).value(QStringLiteral("operacao")).toString(), QStringLiteral("delete"));
    // The flag is back at N after the reopen has been reported, so it does not carry over to
    // another action.
    EXPECT_EQ(fechamento->EnviaWebHooks, QStringLiteral("N"));

    // Warnings: nothing to report.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = 250.00"));
    // The situation and amounts are read from the dataset, so it has to be opened again after the
    // title was changed.
    query.reset();
    ASSERT_EQ(executa(AcaoNota::Fechar), QString());
    EXPECT_EQ(situacao(), QStringLiteral("V"));
    EXPECT_EQ(webhooks.posts().size(), 2);

    // Without composite items nothing is reported either.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = 300.00"));
    // The invoice now closes fully, so the missing composite item is the one reason left for
    // sending nothing.
    exec(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_ENTRADA_COMPOSTO"));
    query.reset();
    ASSERT_EQ(executa(AcaoNota::Fechar), QString());
    EXPECT_EQ(situacao(), QStringLiteral("F"));
    EXPECT_EQ(webhooks.posts().size(), 2);
}

TEST_F(FechamentoNotaTest, AWebhookAnswerOtherThanOkRollsTheCloseBack)
{
    comWebhooks();
    // The server answers, but with a refusal; its text is expected at the end of the error raised
    // to the user.
    webhooks.recusa(QStringLiteral("ESTOQUE BLOQUEADO"));
    const QStringList antes = retrato();
    EXPECT_EQ(executa(AcaoNota::Fechar), QStringLiteral("Erro ao comunicar com o WebHooks ESTOQUE BLOQUEADO"));
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(fechamento->EnviaWebHooks, QStringLiteral("N"));
    EXPECT_EQ(query->FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("A"));
    // One post only: a refused call is not sent again within the same close.
    EXPECT_EQ(webhooks.posts().size(), 1);
    // The call log outlives the rolled-back close: the refusal stays pending for the invoice.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE CHAVE = '1' AND IDENTIFICADOR = 'INCLUSÃO' "
                                           "AND RESOLVE_INTEGRACAO = 1 AND SITUACAO = 'Integração Pendente (Cliente)'"))
                  .toInt(),
              1);

    // A server error leaves no row that claims success.
    conn().execute(QStringLiteral("DELETE FROM KORVA_MAT.INTEGRACAO_LOG"));
    // A failing server is told apart from a refusing one: the first is logged as pending on the
    // server's side, the refusal above as pending on the client's. The text sent back still
    // reaches the user.
    webhooks.responde("indisponível", 503);
    query.reset();
    EXPECT_EQ(executa(AcaoNota::Fechar), QStringLiteral("Erro ao comunicar com o WebHooks indisponível"));
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG WHERE RESOLVE_INTEGRACAO = 0")).toInt(), 0);
    // This query has no condition; it gives a definite row because the log was emptied just before
    // the second close.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.INTEGRACAO_LOG")).toString(), QStringLiteral("Integração Pendente (Servidor)"));
}

// Refusals before anything is written, each with its message; the invoice stays as it was.
TEST_F(FechamentoNotaTest, RefusalsOfTheCommonChecksAndOfTheReopen)
{
    const auto data = [](int d) { return QDate(2026, 3, d); };
    const struct
    {
        const char *titulo;
        AcaoNota acao;
        const char *situacaoInicial;
        // Puts the rows in the state that causes the refusal; it gets the fixture so that it can
        // use exec(). What lies outside the database, such as call-backs and visible parts of the
        // window, goes into ajuste.
        std::function<void(FechamentoNotaTest &)> preparo;
        QString mensagem;
        // Optional: the cases that need no change to the context leave it out, and the loop tests
        // for an empty function before calling it.
        std::function<void(ContextoFechamento &)> ajuste = {};
    } casos[] = {
        {"a console occurrence not finished", AcaoNota::Fechar, "A",
         [](FechamentoNotaTest &t) {
             // The divergence itself is resolved (R) but its item MAT2 is still pending (P); the
             // message names that item. The check belongs to the purchase console, so the case
             // also switches the console on.
             t.exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, TIPO, SITUACAO) "
                                   "VALUES (1, 1, 'A', 'R')"));
             t.exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, ID_NOTA_ENTRADA_DIVERGENCIA, CODIGO_MATERIAL, "
                                   "SITUACAO) VALUES (1, 1, 'MAT2', 'P')"));
         },
         QStringLiteral("Operação não Permitida!\nFalta a finalização da ocorrência Resolvida pelo Console de Divergência de Compras:\nItem MAT2"),
         [](ContextoFechamento &ctx) { ctx.utilizaConsoleDivergencia = 1; }},
        {"a return bulletin without its financial rule", AcaoNota::Fechar, "A", [](FechamentoNotaTest &) {},
         QStringLiteral("Atenção! Para continuar escolha a Regra Financeira na aba Dados!"),
         [](ContextoFechamento &ctx) {
             // Both flags are needed to describe a return whose financial rule can be chosen on
             // screen; the rule itself was never set, and that is the refusal.
             ctx.temBoletins = true;
             ctx.regraFinanceiraVisivel = true;
         }},
        {"a weight-loss return whose reception differs", AcaoNota::Fechar, "A",
         [](FechamentoNotaTest &t) {
             // The bulletin points to a reason with QUEBRA_PESO = 1, which is what makes this a
             // weight-loss return.
             t.exec(QStringLiteral("INSERT INTO KORVA_VEN.MOTIVO_DEVOLUCAO_VENDA (CODIGO_MOTIVO_DEVOLUCAO_VENDA, DESCRICAO, QUEBRA_PESO) VALUES (3, 'QUEBRA', 1)"));
             t.exec(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA, "
                                   "GERA_RECEPCAO_FISICA, CODIGO_MOTIVO_DEVOLUCAO_VENDA) VALUES (70, 1, 1, 0, 3)"));
             t.exec(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LIMITE_QUEBRA_PESO) VALUES (1, 2)"));
         },
         QStringLiteral("Existe divergência, por favor verificar na aba conferência, detalhes da recepção física (Diferença)!"),
         [](ContextoFechamento &ctx) {
             ctx.boletimVisivel = true;
             // Replaces the calculation from the reception rows with a fixed answer for invoice 1,
             // so this case tests only what the close does with a difference. The calculation
             // itself has its own test further down.
             ctx.possuiDiferencaRecepcao = [](double nota) { return nota == 1; };
         }},
        {"imported by the accounting API", AcaoNota::Fechar, "A",
         [](FechamentoNotaTest &t) { t.exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTACAO_BRENVIKA_API = 7")); },
         QStringLiteral("Esse Documento foi importado pela API Contábil e não pode ser Reaberto! Para manutenção utilizar o cadastro de Manutenção Nota Entrada! ")},
        {"no issue date", AcaoNota::Fechar, "A",
         [](FechamentoNotaTest &t) { t.exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET DATA_EMISSAO = NULL")); },
         QStringLiteral("Data de Emissão deve ser preenchida! ")},
        {"made by the system", AcaoNota::Reabrir, "F",
         [](FechamentoNotaTest &t) { t.exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ORIGEM = 'A'")); },
         QStringLiteral("Essa Nota de Entrada foi gerada automaticamente pelo sistema e não poderá ser reaberta. Por favor Verifique.")},
        {"closed ICMS period", AcaoNota::Reabrir, "F",
         [data](FechamentoNotaTest &t) {
             // The tax book row dated 10/03 falls into the period of 1 to 31 March, and the
             // closing date makes the period closed. The parameter :F serves as last day and as
             // closing date.
             t.exec(QStringLiteral("INSERT INTO KORVA_FIS.V_NOTA_ENTRADA_ICMS (ID_ITEM_NOTA, SEQUENCIAL_NOTA_ENTRADA, DATA_ENTRADA) VALUES (11, 1, :D)"),
                    db::Params{}.set(QStringLiteral("D"), data(10)));
             t.exec(QStringLiteral("INSERT INTO KORVA_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL, DATA_FECHAMENTO) "
                                   "VALUES (1, 1, :I, :F, :F)"),
                    db::Params{}.set(QStringLiteral("I"), data(1)).set(QStringLiteral("F"), data(31)));
         },
         mensagemApuracaoFechada(1, 0)},
        {"an open ICMS period does not stop it, a closed PIS/COFINS one does", AcaoNota::Reabrir, "F",
         [data](FechamentoNotaTest &t) {
             // The invoice is in both tax books this time. The ICMS period has no closing date and
             // is therefore open, so the message must name PIS/COFINS alone, which also shows that
             // the check goes on past the first tax.
             for (const char *livro : {"V_NOTA_ENTRADA_ICMS", "V_NOTA_ENTRADA_PIS_COFINS"})
                 t.exec(QStringLiteral("INSERT INTO KORVA_FIS.%1 (ID_ITEM_NOTA, SEQUENCIAL_NOTA_ENTRADA, DATA_ENTRADA) VALUES (12, 1, :D)").arg(QLatin1String(livro)),
                        db::Params{}.set(QStringLiteral("D"), data(10)));
             t.exec(QStringLiteral("INSERT INTO KORVA_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL) VALUES (1, 1, :I, :F)"),
                    db::Params{}.set(QStringLiteral("I"), data(1)).set(QStringLiteral("F"), data(31)));
             t.exec(QStringLiteral("INSERT INTO KORVA_FIS.APURACAO_PIS_COFINS (ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL, DATA_FECHAMENTO) "
                                   "VALUES (1, 1, :I, :F, :F)"),
                    db::Params{}.set(QStringLiteral("I"), data(1)).set(QStringLiteral("F"), data(31)));
         },
         mensagemApuracaoFechada(0, 1)},
        {"a finished inventory counted after the entry", AcaoNota::Fechar, "A",
         [data](FechamentoNotaTest &t) {
             t.exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET ATUALIZA_ESTOQUE_ENTRADA = 'N' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
             t.exec(QStringLiteral("INSERT INTO KORVA_PCP.PARAMETROS (CODIGO_EMPRESA, UTILIZA_DATA_BASE_INVENTARIO) VALUES (1, 0)"));
             t.exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (202, 'MAT2')"));
             // With UTILIZA_DATA_BASE_INVENTARIO at 0 the end of counting decides: 15/03 is later
             // than the entry of 10/03 and refuses the close. The base date of 05/03 would not
             // have.
             t.exec(QStringLiteral("INSERT INTO KORVA_PCP.INVENTARIO (ID_INVENTARIO, SITUACAO, DATA_BASE_ESTOQUE, DATA_FIM_CONTAGEM) VALUES (41, 2, :B, :F)"),
                    db::Params{}.set(QStringLiteral("B"), data(5)).set(QStringLiteral("F"), data(15)));
             t.exec(QStringLiteral("INSERT INTO KORVA_PCP.INVENTARIO_PRODUTO (ID_INVENTARIO_PRODUTO, ID_INVENTARIO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO) "
                                   "VALUES (1, 41, 202, 5)"));
         },
         QStringLiteral("Atenção! Não é possível Fechar a Nota pois existe o Inventário 41 finalizado com data posterior a data de Entrada da Nota.")},
        {"approved titles, approval outside the close", AcaoNota::Reabrir, "F",
         [](FechamentoNotaTest &t) {
             // Payment approval is switched on, neither financial parameter allows an exception,
             // and the title is approved: this is the plain refusing combination; the others are
             // tried row by row in a later test.
             t.exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET APROVACAO_PAGAMENTO = 1"));
             t.exec(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, APROVA_TITULO_FECHAMENTO_NOTA, PERMITE_APROVACAO_CRIADOR) "
                                   "VALUES (1, 1, 0, 0)"));
             t.exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A'"));
         },
         QStringLiteral("Os títulos a pagar dessa nota já passaram por aprovação financeira! Por favor efetue o cancelamento da aprovação para depois "
                        "reabrir a nota!")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        // Each case gets its own freshly prepared database, as the refusals need contradictory
        // rows. The old dialog script is removed before SetUp() installs a new one, and the
        // framework's own TearDown() at the end pairs with the last SetUp().
        TearDown();
        dialogos.reset();
        SetUp();
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = :S"), db::Params{}.set(QStringLiteral("S"), QLatin1String(c.situacaoInicial)));
        c.preparo(*this);
        // The snapshot comes after the preparation, so the comparison at the end covers only what
        // the refused action did.
        const QStringList antes = retrato();
        // Queues an OK for a dialog with exactly this text. A different text or a missing dialog
        // fails the case, through the unexpected-dialog handler or through pending() below.
        dialogos->answer(core::mrOk, c.mensagem);
        ContextoFechamento ctx = contexto();
        if (c.ajuste)
            c.ajuste(ctx);
        // A refusal is shown in its dialog and then ends silently, hence "abort" and not a
        // message.
        EXPECT_EQ(executa(c.acao, ctx), QStringLiteral("abort"));
        EXPECT_EQ(dialogos->pending(), 0);
        EXPECT_EQ(retrato(), antes);
    }
}

// The inventory's dates count by their day: an inventory finished later on the entry day (10/03) does not
// stop the close; one of the next day does. With the stock base date the same holds.
TEST_F(FechamentoNotaTest, InventoryDatesAreComparedByDay)
{
    inventarioFinalizadoDeMat2();
    const struct
    {
        // At 0 the end of counting is compared and at 1 the stock base date. Midnight of 11/03 is
        // already the next day and refuses, while 15:30 of 10/03 is still the entry day and does
        // not.
        int dataBase; // UTILIZA_DATA_BASE_INVENTARIO
        QDateTime quando;
        bool impede;
    } casos[] = {
        {0, QDateTime(QDate(2026, 3, 10), QTime(15, 30)), false}, {0, QDateTime(QDate(2026, 3, 11), QTime(0, 0)), true},
        {0, QDateTime(QDate(2026, 3, 9), QTime(23, 59)), false},  {1, QDateTime(QDate(2026, 3, 10), QTime(8, 0)), false},
        {1, QDateTime(QDate(2026, 3, 11), QTime(8, 0)), true},
    };
    // Opened once for every case: the loop changes only the inventory and the parameters, never
    // the invoice's own row.
    abre();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.quando.toString(Qt::ISODate).toStdString() + " base " + std::to_string(c.dataBase));
        exec(QStringLiteral("UPDATE KORVA_PCP.PARAMETROS SET UTILIZA_DATA_BASE_INVENTARIO = :B"), db::Params{}.set(QStringLiteral("B"), c.dataBase));
        // Both dates get the same moment, so the parameter alone decides which of them is read and
        // the expected result holds for either.
        exec(QStringLiteral("UPDATE KORVA_PCP.INVENTARIO SET DATA_BASE_ESTOQUE = :D, DATA_FIM_CONTAGEM = :D"),
             db::Params{}.set(QStringLiteral("D"), c.quando, db::ParamType::DateTime));
        // The check is called directly, without running a close, so no case changes the invoice
        // for the next one.
        FechamentoNota f(contexto());
        if (c.impede)
            dialogos->answer(core::mrOk, QStringLiteral("Atenção! Não é possível Fechar a Nota pois existe o Inventário 41 finalizado com data posterior a "
                                                        "data de Entrada da Nota."));
        // True means that an inventory stands in the way and that its message has been shown.
        EXPECT_EQ(f.existeInventarioFinalizado(AcaoNota::Fechar), c.impede);
        EXPECT_EQ(dialogos->pending(), 0);
    }
}

// The close against a finished inventory by its stock base date: the entry day must not come before the base
// date's day. The base date 10/03 at 00:00 and at 14:00 (a comparison of instants would differ there); the
// entry the day before at 23:59, the base day at 00:00 and at 09:30, and the base date the next day at
// midnight.
TEST_F(FechamentoNotaTest, CloseAgainstTheStockBaseDateAtItsEdges)
{
    inventarioFinalizadoDeMat2();
    exec(QStringLiteral("UPDATE KORVA_PCP.PARAMETROS SET UTILIZA_DATA_BASE_INVENTARIO = 1"));
    const auto em = [](int dia, int hora, int minuto) { return QDateTime(QDate(2026, 3, dia), QTime(hora, minuto)); };
    const struct
    {
        // The telling row is an entry on 10/03 at 00:00 against a base date of 10/03 at 14:00:
        // compared as instants the entry comes first and would be refused, compared by day they
        // are equal and the close may go on.
        QDateTime entrada, base;
        bool impede;
    } casos[] = {
        {em(9, 23, 59), em(10, 0, 0), true},   {em(10, 0, 0), em(10, 0, 0), false},  {em(10, 9, 30), em(10, 0, 0), false},
        {em(9, 23, 59), em(10, 14, 0), true},  {em(10, 0, 0), em(10, 14, 0), false}, {em(10, 9, 30), em(10, 14, 0), false},
        {em(10, 23, 59), em(11, 0, 0), true},  {em(10, 9, 30), em(9, 23, 59), false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE("entry " + c.entrada.toString(Qt::ISODate).toStdString() + " base " + c.base.toString(Qt::ISODate).toStdString());
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET DATA_ENTRADA = :D"), db::Params{}.set(QStringLiteral("D"), c.entrada, db::ParamType::DateTime));
        // The end of counting is fixed at 1 March, before every entry in the table, so a refusal
        // can come only from the base date.
        exec(QStringLiteral("UPDATE KORVA_PCP.INVENTARIO SET DATA_BASE_ESTOQUE = :D, DATA_FIM_CONTAGEM = :F"),
             db::Params{}
                 .set(QStringLiteral("D"), c.base, db::ParamType::DateTime)
                 .set(QStringLiteral("F"), QDateTime(QDate(2026, 3, 1), QTime(0, 0)), db::ParamType::DateTime));
        // The entry date is part of the invoice's row, so the query has to be opened again for
        // each case.
        abre();
        FechamentoNota f(contexto());
        if (c.impede)
            dialogos->answer(core::mrOk, QStringLiteral("Atenção! Não é possível Fechar a Nota pois existe o Inventário 41 finalizado com data posterior a "
                                                        "data de Entrada da Nota."));
        EXPECT_EQ(f.existeInventarioFinalizado(AcaoNota::Fechar), c.impede);
        EXPECT_EQ(dialogos->pending(), 0);
    }
}

// The reopen against the titles' approval, one row per combination: the configuration, the invoice's origin,
// the company's two financial parameters, whether a title's species needs approval, the title's approval
// situation and origin, and whether the user holds an approval level. Only the two refusing rows of the
// rule refuse; every other combination reopens the invoice.
TEST_F(FechamentoNotaTest, ReopenAgainstTheTitlesApprovalRowByRow)
{
    const QString recusa = QStringLiteral("Os títulos a pagar dessa nota já passaram por aprovação financeira! Por favor efetue o cancelamento da "
                                          "aprovação para depois reabrir a nota!");
    // The refusing rows fall into two groups, both with approval switched on, a title approved as
    // A or V and an origin of M. Either neither parameter is set, or has no row at all, and the
    // species needs no approval; or the creator may approve, the species needs approval and the
    // user has no level of type V or A.
    const struct
    {
        const char *titulo;
        int config;
        const char *origem;
        int aprovaFechamento, criador; // -1: the company has no financial parameters
        int necessita;
        const char *aprovacao, *origemTitulo;
        // The type V or A counts as an approval level whichever of the two the title was approved
        // with; X stands for a level that does not count.
        const char *alcada; // the user's level type, or nullptr for none
        bool recusa;
    } casos[] = {
        {"approved, rules switched off", 0, "M", 0, 0, 0, "A", "M", nullptr, false},
        {"approved (A), neither parameter", 1, "M", 0, 0, 0, "A", "M", nullptr, true},
        {"approved (V), neither parameter", 1, "M", 0, 0, 0, "V", "M", nullptr, true},
        {"approved, no parameters row", 1, "M", -1, -1, 0, "A", "M", nullptr, true},
        {"approved, a return invoice (D)", 1, "D", 0, 0, 0, "A", "M", nullptr, true},
        {"approved, a return invoice (R)", 1, "R", 0, 0, 0, "A", "M", nullptr, true},
        {"not approved (N)", 1, "M", 0, 0, 0, "N", "M", nullptr, false},
        {"approval cancelled (C)", 1, "M", 0, 0, 0, "C", "M", nullptr, false},
        {"approved, a title made by the system (A)", 1, "M", 0, 0, 0, "A", "A", nullptr, false},
        {"approved, a transfer title (T)", 1, "M", 0, 0, 0, "A", "T", nullptr, false},
        {"approved, the species needs approval, neither parameter", 1, "M", 0, 0, 1, "A", "M", nullptr, false},
        {"approved, approval at the close", 1, "M", 1, 0, 0, "A", "M", nullptr, false},
        {"approved, approval at the close and by the creator", 1, "M", 1, 1, 1, "A", "M", nullptr, false},
        {"approved, the creator may approve, no species approval", 1, "M", 0, 1, 0, "A", "M", nullptr, false},
        {"approved, the creator may approve, the user has no level", 1, "M", 0, 1, 1, "A", "M", nullptr, true},
        {"approved, the creator may approve, the user's level V", 1, "M", 0, 1, 1, "A", "M", "V", false},
        {"approved, the creator may approve, the user's level A", 1, "M", 0, 1, 1, "V", "M", "A", false},
        {"approved, the creator may approve, the user's level of another type", 1, "M", 0, 1, 1, "A", "M", "X", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        TearDown();
        dialogos.reset();
        SetUp();
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET APROVACAO_PAGAMENTO = :C"), db::Params{}.set(QStringLiteral("C"), c.config));
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'F', ORIGEM = :O"), db::Params{}.set(QStringLiteral("O"), QLatin1String(c.origem)));
        // With -1 no row is inserted, which must behave like both parameters at 0.
        if (c.aprovaFechamento >= 0)
            exec(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, APROVA_TITULO_FECHAMENTO_NOTA, PERMITE_APROVACAO_CRIADOR) "
                                "VALUES (1, 1, :A, :C)"),
                 db::Params{}.set(QStringLiteral("A"), c.aprovaFechamento).set(QStringLiteral("C"), c.criador));
        // The species carries level type 3, the same type that the user's level is given below;
        // that shared number is how a level applies to this title.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO, NECESSITA_APROVACAO, ID_TIPO_ALCADA) "
                            "VALUES (5, 'DP', 'DUPLICATA', :N, 3)"),
             db::Params{}.set(QStringLiteral("N"), c.necessita));
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = :S, ORIGEM = :O, SEQUENCIAL_ESPECIE_TITULO = 5"),
             db::Params{}.set(QStringLiteral("S"), QLatin1String(c.aprovacao)).set(QStringLiteral("O"), QLatin1String(c.origemTitulo)));
        // The level is reached in steps: the connection's user is the employee 30, who holds level
        // 7, which belongs to type 3. Leaving out one of the rows would break the chain and look
        // like a user without a level.
        if (c.alcada) {
            exec(QStringLiteral("INSERT INTO KORVA_GER.TIPO_ALCADA (ID_TIPO_ALCADA, DESCRICAO) VALUES (3, 'COMPRAS')"));
            exec(QStringLiteral("INSERT INTO KORVA_GER.ALCADA (ID_ALCADA, ID_TIPO_ALCADA, DESCRICAO) VALUES (7, 3, 'GERENTE')"));
            exec(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (30, 'ANA', :U)"),
                 db::Params{}.set(QStringLiteral("U"), conn().user()));
            exec(QStringLiteral("INSERT INTO KORVA_GER.ALCADA_HIERARQUIA (ID_ALCADA_HIERARQUIA, ID_ALCADA, CODIGO_FUNCIONARIO, TIPO) VALUES (1, 7, 30, :T)"),
                 db::Params{}.set(QStringLiteral("T"), QLatin1String(c.alcada)));
        }
        if (c.recusa)
            dialogos->answer(core::mrOk, recusa);
        EXPECT_EQ(executa(AcaoNota::Reabrir), c.recusa ? QStringLiteral("abort") : QString());
        // A refused reopen leaves F and an accepted one gives A, so the stored row confirms what
        // the returned text says.
        EXPECT_EQ(situacao(), c.recusa ? QStringLiteral("F") : QStringLiteral("A"));
        EXPECT_EQ(dialogos->pending(), 0);
    }
}

// A closed ICMS period of March stops the reopen of an item entered on its first and on its last day, not one
// entered the next day at midnight or the day before it; an open period stops nothing.
TEST_F(FechamentoNotaTest, ClosedTaxPeriodAtItsFirstAndLastDay)
{
    // The book row starts without a date; each case writes its own entry date into it.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.V_NOTA_ENTRADA_ICMS (ID_ITEM_NOTA, SEQUENCIAL_NOTA_ENTRADA, DATA_ENTRADA) VALUES (11, 1, NULL)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL) VALUES (1, 1, :I, :F)"),
         db::Params{}.set(QStringLiteral("I"), QDate(2026, 3, 1)).set(QStringLiteral("F"), QDate(2026, 3, 31)));
    const struct
    {
        // The period runs from 1 to 31 March with both ends included: 31/03 is stopped and 01/04
        // is not. The case of 15/03 lies well inside, so only the missing closing date can let it
        // pass.
        QDate entrada;
        bool fechada, impede;
    } casos[] = {
        {QDate(2026, 3, 1), true, true},   {QDate(2026, 3, 31), true, true},   {QDate(2026, 4, 1), true, false},
        {QDate(2026, 2, 28), true, false}, {QDate(2026, 3, 15), false, false},
    };
    abre();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.entrada.toString(Qt::ISODate).toStdString() + (c.fechada ? " closed" : " open"));
        exec(QStringLiteral("UPDATE KORVA_FIS.V_NOTA_ENTRADA_ICMS SET DATA_ENTRADA = :D"), db::Params{}.set(QStringLiteral("D"), c.entrada));
        // An empty value makes the period open. The parameter type is given explicitly because an
        // empty variant does not tell which type it stands for.
        exec(QStringLiteral("UPDATE KORVA_FIS.APURACAO_ICMS SET DATA_FECHAMENTO = :D"),
             db::Params{}.set(QStringLiteral("D"), c.fechada ? QVariant(QDateTime(QDate(2026, 4, 5), QTime(0, 0))) : QVariant(), db::ParamType::DateTime));
        FechamentoNota f(contexto());
        if (c.impede)
            dialogos->answer(core::mrOk, mensagemApuracaoFechada(1, 0));
        EXPECT_EQ(f.verificaApuracaoFechada(1), c.impede);
        EXPECT_EQ(dialogos->pending(), 0);
    }
}

// Reopening compares otherwise than closing: with the stock base date the entry (10/03 at midnight) counts up to
// and including that instant; with the end of counting the entry day before that day, or an invoice created on
// its entry day no later than the end of counting.
TEST_F(FechamentoNotaTest, InventoryDatesOfAReopenAtTheirEdges)
{
    // The fixture's entry date is the plain day 10/03, so as an instant it counts as midnight. The
    // close accepts a base date equal to it; here the same equality refuses the reopen.
    inventarioFinalizadoDeMat2();
    const auto em = [](int dia, int hora, int minuto) { return QDateTime(QDate(2026, 3, dia), QTime(hora, minuto)); };
    const struct
    {
        int dataBase; // UTILIZA_DATA_BASE_INVENTARIO
        // The first is written to both inventory dates, the second is the moment the invoice was
        // created. Creation matters only with the end of counting, and only when it falls on the
        // entry day: created at 14:00 with counting ended at 14:00 refuses, ended at 13:59 does
        // not.
        QDateTime inventario, criacao;
        bool impede;
    } casos[] = {
        {1, em(10, 0, 0), em(9, 8, 0), true},     // the base date equal to the entry
        {1, em(9, 23, 59), em(9, 8, 0), false},   // a minute before it
        {1, em(11, 0, 0), em(9, 8, 0), true},     // the next day at midnight
        {0, em(11, 0, 0), em(9, 8, 0), true},     // counting ended on the next day
        {0, em(10, 23, 59), em(9, 8, 0), false},  // on the entry day, the invoice created the day before
        {0, em(10, 14, 0), em(10, 14, 0), true},  // created on the entry day exactly at the end of counting
        {0, em(10, 13, 59), em(10, 14, 0), false}, // created a minute after it
        {0, em(10, 23, 59), em(11, 8, 0), false}, // created the day after the entry
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.inventario.toString(Qt::ISODate).toStdString() + " created " + c.criacao.toString(Qt::ISODate).toStdString() + " base " +
                     std::to_string(c.dataBase));
        exec(QStringLiteral("UPDATE KORVA_PCP.PARAMETROS SET UTILIZA_DATA_BASE_INVENTARIO = :B"), db::Params{}.set(QStringLiteral("B"), c.dataBase));
        // The same moment goes into both columns, so each row tests the rule chosen by the
        // parameter and not a difference between the dates.
        exec(QStringLiteral("UPDATE KORVA_PCP.INVENTARIO SET DATA_BASE_ESTOQUE = :D, DATA_FIM_CONTAGEM = :D"),
             db::Params{}.set(QStringLiteral("D"), c.inventario, db::ParamType::DateTime));
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET DATA_CRIACAO = :D"), db::Params{}.set(QStringLiteral("D"), c.criacao, db::ParamType::DateTime));
        // The creation date has just changed in the invoice's row, so the dataset must be read
        // again before the check.
        abre();
        FechamentoNota f(contexto());
        if (c.impede)
            dialogos->answer(core::mrOk, QStringLiteral("Atenção! Não é possível Reabrir a Nota pois existe o Inventário 41 finalizado com data posterior a "
                                                        "data de Entrada da Nota."));
        EXPECT_EQ(f.existeInventarioFinalizado(AcaoNota::Reabrir), c.impede);
        EXPECT_EQ(dialogos->pending(), 0);
    }
}

// A weight-loss return's close against the reception computed from its rows: MAT1 invoiced 1,000 kg, its
// reception of 1001/1 weighed; the company allows 1 % (10 kg) either way; MAT2 (no unit of weight, no
// pieces) is never a difference. Out of it the close is refused and nothing changes; within it, or with
// MAT1 left out of the comparison, the invoice closes.
TEST_F(FechamentoNotaTest, AWeightLossReturnClosesOnlyWithinTheReceptionTolerance)
{
    const struct
    {
        const char *titulo;
        // The kilograms weighed for MAT1 against 1,000 invoiced, with 10 kg allowed: 980 is 20
        // short and 1,011 is 11 over, so both are refused, while 990 is exactly 10 short and
        // passes.
        double recebido;
        bool desconsiderado, recusa;
    } casos[] = {
        {"980 kg received", 980, false, true},          {"1,000 kg received", 1000, false, false}, {"990 kg, exactly the tolerance", 990, false, false},
        {"1,011 kg, 11 kg too many", 1011, false, true}, {"980 kg of a material left out", 980, true, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        TearDown();
        dialogos.reset();
        SetUp();
        // The item grows to 1,000 kg while its price falls to 0.1, so it still totals 100.00 and
        // the invoice still adds up to 300.00; otherwise the accepted cases might not reach F. The
        // reception belongs to the invoice by number 1001 and series 1, not by key.
        for (const char *sql : {
                 "UPDATE KORVA_MAT.MATERIAL SET CODIGO_UNIDADE_MEDIDA = 'KG' WHERE CODIGO_MATERIAL = 'MAT1'",
                 "UPDATE KORVA_MAT.ITEM_ENTRADA SET QUANTIDADE = 1000, QUANTIDADE_UND = 1000, VALOR_UNITARIO = 0.1 WHERE SEQUENCIAL_ITEM_ENTRADA = 11",
                 "INSERT INTO KORVA_VEN.MOTIVO_DEVOLUCAO_VENDA (CODIGO_MOTIVO_DEVOLUCAO_VENDA, DESCRICAO, QUEBRA_PESO) VALUES (3, 'QUEBRA', 1)",
                 "INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA, GERA_RECEPCAO_FISICA, "
                 "CODIGO_MOTIVO_DEVOLUCAO_VENDA) VALUES (70, 1, 1, 0, 3)",
                 "INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LIMITE_QUEBRA_PESO) VALUES (1, 1)",
                 "INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, NUMERO_NOTA_ENTRADA, SERIE) VALUES (60, 1001, '1')",
             })
            exec(QString::fromLatin1(sql));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_MATERIAL (ID_ITEM_RECEPCAO_MATERIAL, ID_RECEPCAO_PRODUTO, CODIGO_MATERIAL, PESO) VALUES (1, 60, 'MAT1', :P)"),
             db::Params{}.set(QStringLiteral("P"), c.recebido, db::ParamType::Float));
        // A row here takes the material out of the comparison for this invoice, so the same 980 kg
        // that were refused above no longer matter.
        if (c.desconsiderado)
            exec(QStringLiteral("INSERT INTO KORVA_MAT.RECEPCAO_FISICA_DESCONSIDERADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL) VALUES (1, 'MAT1')"));
        const QStringList antes = retrato();
        ContextoFechamento ctx = contexto();
        // The context has no possuiDiferencaRecepcao call-back here, unlike in the refusals test,
        // so the difference is worked out from the rows inserted above.
        ctx.boletimVisivel = true;
        if (c.recusa) {
            dialogos->answer(core::mrOk, QStringLiteral("Existe divergência, por favor verificar na aba conferência, detalhes da recepção física (Diferença)!"));
            EXPECT_EQ(executa(AcaoNota::Fechar, ctx), QStringLiteral("abort"));
            EXPECT_EQ(retrato(), antes);
            EXPECT_EQ(situacao(), QStringLiteral("A"));
        } else {
            EXPECT_EQ(executa(AcaoNota::Fechar, ctx), QString());
            EXPECT_EQ(situacao(), QStringLiteral("F"));
        }
        EXPECT_EQ(dialogos->pending(), 0);
    }
}

TEST_F(FechamentoNotaTest, ApprovedTitlesOfAnAutomaticInvoiceOrWithTheCreatorsApprovalLevel)
{
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET APROVACAO_PAGAMENTO = 1"));
    // The title counts as approved with V as it does with A, and its species 5 is inserted next as
    // one that needs approval.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'V', SEQUENCIAL_ESPECIE_TITULO = 5"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO, NECESSITA_APROVACAO, ID_TIPO_ALCADA) "
                        "VALUES (5, 'DP', 'DUPLICATA', 1, 3)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, APROVA_TITULO_FECHAMENTO_NOTA, PERMITE_APROVACAO_CRIADOR) VALUES (1, 1, 0, 1)"));
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'F'"));
    // The creator may approve, the species needs approval: the user needs a level of his own.
    dialogos->answer(core::mrOk, QStringLiteral("Os títulos a pagar dessa nota já passaram por aprovação financeira! Por favor efetue o cancelamento da "
                                                "aprovação para depois reabrir a nota!"));
    // The first attempt is made before any level exists for the user; the rows inserted afterwards
    // are the only change between it and the accepted one.
    EXPECT_EQ(executa(AcaoNota::Reabrir), QStringLiteral("abort"));
    EXPECT_EQ(situacao(), QStringLiteral("F"));

    exec(QStringLiteral("INSERT INTO KORVA_GER.TIPO_ALCADA (ID_TIPO_ALCADA, DESCRICAO) VALUES (3, 'COMPRAS')"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.ALCADA (ID_ALCADA, ID_TIPO_ALCADA, DESCRICAO) VALUES (7, 3, 'GERENTE')"));
    exec(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (30, 'ANA', :U)"), db::Params{}.set(QStringLiteral("U"), conn().user()));
    // A level of type V, held by the employee whose user name is the connection's, belongs to type
    // 3, the type of the title's species.
    exec(QStringLiteral("INSERT INTO KORVA_GER.ALCADA_HIERARQUIA (ID_ALCADA_HIERARQUIA, ID_ALCADA, CODIGO_FUNCIONARIO, TIPO) VALUES (1, 7, 30, 'V')"));
    query.reset();
    EXPECT_EQ(executa(AcaoNota::Reabrir), QString());
    EXPECT_EQ(situacao(), QStringLiteral("A"));
}

TEST_F(FechamentoNotaTest, ReopenFinishesTheReturnBatchesAndLeavesThemWithoutEndDate)
{
    // The bulletin is the link between the batch and the invoice: batch 80 names bulletin 70,
    // which names invoice 1. Its order 3000 is also that of output invoice 60.
    exec(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_ENTRADA) "
                        "VALUES (70, 1, 3000, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, SEQUENCIAL_PEDIDO) VALUES (60, 1, 5001, '1', 3000)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV, DATA_FIM_PROCESSO, USUARIO_FIM_PROCESSO) "
                        "VALUES (80, 70, :D, 'ANA')"),
         db::Params{}.set(QStringLiteral("D"), QDate(2026, 3, 11)));
    // The physical reception is found by the invoice's number and series, so 1001 and 1 have to
    // match the header row.
    exec(QStringLiteral("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, NUMERO_NOTA_ENTRADA, SERIE, DATA_FIM_PROCESSO, USUARIO_FIM_PROCESSO) "
                        "VALUES (90, 1001, '1', :D, 'ANA')"),
         db::Params{}.set(QStringLiteral("D"), QDate(2026, 3, 11)));
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'F'"));
    ASSERT_EQ(executa(AcaoNota::Reabrir), QString());
    // An empty column would be indistinguishable from an empty text in linhas(), so a null is
    // turned into a dash. The date becomes text first, because the dash could not share a column
    // with a date.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COALESCE(CAST(DATA_FIM_PROCESSO AS VARCHAR(30)), '-'), COALESCE(USUARIO_FIM_PROCESSO, '-') FROM KORVA_VEN.LOTE_DEVOLUCAO")),
              QStringList{QStringLiteral("-|-")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT COALESCE(CAST(DATA_FIM_PROCESSO AS VARCHAR(30)), '-'), COALESCE(USUARIO_FIM_PROCESSO, '-') FROM KORVA_VEN.RECEPCAO_PRODUTO")),
              QStringList{QStringLiteral("-|-")});
}

// An advance of 350.00 linked to the invoice of 300.00 counts 300.00 against it and leaves 50.00 to be paid back.
TEST_F(FechamentoNotaTest, ReimbursementOfTheAdvancesBeyondTheTotal)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR, ORIGEM) "
                        "VALUES (950, 1, 701, 350.00, 'A')"));
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 1 WHERE SEQUENCIAL_TITULO_PAGAR = 950"));
    const QString pergunta = QStringLiteral("O(s) adiantamentos(s) selecionados(s) de (R$ 350,00) ultrapassam o Valor do Acerto (R$ 300,00), restando um "
                                            "Saldo a Compensar de (R$ 50,00).  Deseja gerar um ressarcimento neste valor?");
    const struct
    {
        // N writes no reimbursement, S writes it without a question, and P asks first, but only
        // while the invoice has no earlier value: with 20.00 already stored it goes straight to
        // the new 50.00.
        const char *modo;
        double anterior;
        int resposta; // 0: no question
        double esperado;
    } casos[] = {{"N", 20.00, 0, 0.00}, {"S", 0.00, 0, 50.00}, {"P", 0.00, core::mrYes, 50.00}, {"P", 0.00, core::mrNo, 0.00}, {"P", 20.00, 0, 50.00}};
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.modo) + " " + std::to_string(c.anterior));
        // Opens the invoice again and sets the earlier reimbursement, as the previous case closed
        // it and may have written an amount.
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A', VALOR_RESSARCIMENTO = :V"), db::Params{}.set(QStringLiteral("V"), c.anterior));
        query.reset();
        if (c.resposta)
            dialogos->answer(c.resposta, pergunta);
        ContextoFechamento ctx = contexto();
        ctx.ressarcimentoAutomatico = QLatin1String(c.modo);
        ASSERT_EQ(executa(AcaoNota::Fechar, ctx), QString());
        EXPECT_EQ(dialogos->pending(), 0);
        // In mode N the close leaves the stored value alone, so the earlier 20.00 is expected and
        // the row's own esperado is not used. The other modes must have written 50.00, or 0.00
        // after a no.
        EXPECT_DOUBLE_EQ(conn().scalar(QStringLiteral("SELECT VALOR_RESSARCIMENTO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1")).toDouble(),
                         c.modo == std::string("N") ? c.anterior : c.esperado);
    }
    // Without the advance nothing is left to reimburse: mode "P" asks nothing and writes 0.
    exec(QStringLiteral("DELETE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 950"));
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A', VALOR_RESSARCIMENTO = 0"));
    query.reset();
    ContextoFechamento ctx = contexto();
    ctx.ressarcimentoAutomatico = QStringLiteral("P");
    // shown() keeps the dialogs of the earlier runs, so the test compares the count before and
    // after instead of expecting none.
    const std::size_t perguntas = dialogos->shown().size();
    ASSERT_EQ(executa(AcaoNota::Fechar, ctx), QString());
    EXPECT_EQ(dialogos->shown().size(), perguntas);
    EXPECT_DOUBLE_EQ(conn().scalar(QStringLiteral("SELECT VALOR_RESSARCIMENTO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1")).toDouble(), 0.0);
}

TEST_F(FechamentoNotaTest, CostDistributionCheckListsTheItemsThatDiffer)
{
    // This switch of the category makes its items subject to the cost distribution check.
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) VALUES (103, 'MAT3', 'SAL MARINHO')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, VALOR_TOTAL) "
                        "VALUES (13, 1, 'MAT3', 5, 0)"));
    // MAT1 100.00 distributed in full; MAT2 200.00 with 150.00 distributed; MAT3 of value 0 with nothing.
    const struct
    {
        int id;
        const char *material;
        double valor;
    } rateio[] = {{1, "MAT1", 60.00}, {2, "MAT1", 40.00}, {3, "MAT2", 150.00}};
    // The distribution names an item by material and warehouse, not by the item's key, and may
    // take several rows: 60.00 and 40.00 together cover the 100.00 of MAT1.
    for (const auto &r : rateio)
        exec(QStringLiteral("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                            "CODIGO_ALMOXARIFADO, VALOR) VALUES (:I, 1, :M, 5, :V)"),
             db::Params{}.set(QStringLiteral("I"), r.id).set(QStringLiteral("M"), QLatin1String(r.material)).set(QStringLiteral("V"), r.valor));
    abre();
    FechamentoNota f(contexto());
    dialogos->answer(core::mrOk, QStringLiteral("Existem os itens (MAT2,MAT3) com divergência de rateio de custo. Necessário ajustar antes de adicionar os "
                                                "títulos a pagar!"));
    // The check tells the user through its dialog and then stops the caller with EAbort, which
    // carries no second message. Returning normally is how it reports that the items agree.
    EXPECT_THROW(f.verificaDivergenciaRateioItem(), core::EAbort);
    EXPECT_EQ(dialogos->pending(), 0);
}

// The item's cost that its distribution must match, with the header discount present and absent: MAT1 (direct
// application) 100.00, its discount share 10.00, freight 5.00 and expenses 2.00 costs 97.00 while the header
// has a discount and products or services, else 107.00; MAT2 is not checked.
TEST_F(FechamentoNotaTest, CostDistributionCheckWithAndWithoutTheHeaderDiscount)
{
    // Direct application brings MAT1 under the check even though the category's own switch stays
    // off in this test; that is why MAT2, without it, never appears in the message.
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET APLICACAO_DIRETA = 1, DESCONTO_NOTA = 10.00, VALOR_FRETE = 5.00, DESPESAS_ACESSORIAS = 2.00 "
                        "WHERE SEQUENCIAL_ITEM_ENTRADA = 11"));
    // Only a placeholder amount of 0, which each case overwrites with the amount it distributes.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                        "CODIGO_ALMOXARIFADO, VALOR) VALUES (1, 1, 'MAT1', 5, 0)"));
    const struct
    {
        // With a discount of 10.00 the cost is 100 - 10 + 5 + 2 = 97.00, and without one 100 + 5 +
        // 2 = 107.00. The header's discount only decides whether the share applies: 0.01 is enough
        // to subtract the item's full 10.00.
        double descontos, produtos, servicos, distribuido;
        bool divergente;
    } casos[] = {
        {10.00, 300.00, 0, 97.00, false}, {10.00, 300.00, 0, 107.00, true}, // a header discount
        {0, 300.00, 0, 107.00, false},    {0, 300.00, 0, 97.00, true},      // none
        {0.01, 300.00, 0, 97.00, false},                                    // a cent of discount
        {10.00, 0, 0, 107.00, false},                                       // a discount with nothing to spread it over
        {10.00, 0, 300.00, 97.00, false},                                   // services only
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.descontos) + " " + std::to_string(c.produtos) + " " + std::to_string(c.servicos) + " " + std::to_string(c.distribuido));
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET DESCONTOS = :D, TOTAL_PRODUTOS = :P, VALOR_SERVICO = :S"),
             db::Params{}.set(QStringLiteral("D"), c.descontos).set(QStringLiteral("P"), c.produtos).set(QStringLiteral("S"), c.servicos));
        exec(QStringLiteral("UPDATE KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = :V"), db::Params{}.set(QStringLiteral("V"), c.distribuido));
        // Discount, products and services belong to the header row, so the dataset is opened again
        // once they have changed.
        abre();
        FechamentoNota f(contexto());
        if (c.divergente) {
            dialogos->answer(core::mrOk, QStringLiteral("Existem os itens (MAT1) com divergência de rateio de custo. Necessário ajustar antes de adicionar "
                                                        "os títulos a pagar!"));
            EXPECT_THROW(f.verificaDivergenciaRateioItem(), core::EAbort);
        } else {
            EXPECT_NO_THROW(f.verificaDivergenciaRateioItem());
        }
        EXPECT_EQ(dialogos->pending(), 0);
    }
}

// --- The tax authority's answers ------------------------------------------------------------------------------------

class FechamentoNotaAutoridadeTest : public FechamentoNotaTest
{
protected:
    // The key material is made once for the whole class, not for each test, and removed after the
    // last of them.
    static void SetUpTestSuite() { test::AutoridadeTeste::criaPki(); }
    static void TearDownTestSuite() { test::AutoridadeTeste::removePki(); }

    void SetUp() override
    {
        FechamentoNotaTest::SetUp();
        // A fatal failure in SetUp() keeps the test body from running, so no test consults an
        // authority that did not start.
        ASSERT_TRUE(autoridade.inicia({"SP", "AN"}));
        // The base fixture switches the consultation off; with 1 each interactive close first asks
        // the authority about the document.
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET VALIDA_SITUACAO_NE_FECHAMENTO = 1"));
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ESPECIE = 'NFE', CHAVE_ACESSO_NFE = :K"), db::Params{}.set(QStringLiteral("K"), fechamentoChave(1)));
        // The recipient's record of the same document, marked as authorised. An answer of
        // cancelled is expected to change this mark, and automatic mode reads it instead of
        // asking.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CHAVE, SITUACAO_NFE, TIPO_CONSULTA, CODIGO_EMPRESA) "
                            "VALUES (7, :K, 'AUTORIZADA', 'NFE', 1)"),
             db::Params{}.set(QStringLiteral("K"), fechamentoChave(1)));
    }
    ContextoFechamento contextoAutoridade()
    {
        ContextoFechamento ctx = contexto();
        // The component is built when the close asks for it and is set up for the test authority
        // with the company's CNPJ and the state SP; the number passed in is not used.
        ctx.componenteNFe = [this](int) { return autoridade.componente<fiscal::TspdNFe>(kCnpjEmpresa, QStringLiteral("SP")); };
        return ctx;
    }
    // Describes invoice 1's document as the authority holds it. Only the situation varies; the
    // cancellation data are filled in for every situation and dated one day after the
    // authorisation.
    standins::DocumentoAutoridade documento(standins::DocumentoAutoridade::Situacao s) const
    {
        standins::DocumentoAutoridade d;
        d.chave = fechamentoChave(1);
        d.situacao = s;
        d.protocolo = QStringLiteral("135260000100001");
        d.dhRecbto = QStringLiteral("2026-03-10T09:15:00-03:00");
        d.protocoloCancelamento = QStringLiteral("135260000100009");
        d.dhCancelamento = QStringLiteral("2026-03-11T09:15:00-03:00");
        d.destinatario = kCnpjEmpresa;
        return d;
    }
    QString marcaDocumento() { return conn().scalar(QStringLiteral("SELECT SITUACAO_NFE FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO = 7")).toString(); }

    test::AutoridadeTeste autoridade;
};

// One row per answer of the consultation: a cancelled or denied document refuses the close (a cancelled one
// also marks the recipient's row), no answer refuses it, any other status lets it go on; only a document
// the authority said it authorised (100, 150) gets the recipient's confirmation with the close.
TEST_F(FechamentoNotaAutoridadeTest, TheAuthoritysAnswerAllowsOrRefusesTheClose)
{
    using S = standins::DocumentoAutoridade::Situacao;
    using Sefaz = standins::SefazStandin;
    // The message opens with the invoice number and the key and closes with the reason. Without an
    // answer it goes on with a detail of the failure after the colon, so the test compares only
    // how it starts.
    const QString inicio = QStringLiteral("Nota de Entrada 1001, Chave de Acesso ") + fechamentoChave(1);
    const QString cancelada = inicio + QStringLiteral(" não pode ser fechada, pois encontra-se com a situação na sefaz de: CANCELADA!");
    const QString denegada = inicio + QStringLiteral(" não pode ser fechada, pois encontra-se com a situação na sefaz de: DENEGADA!");
    const QString semResposta = inicio + QStringLiteral(" não pode ser fechada, pois a situação na sefaz não foi confirmada: ");
    // Documento: the authority answers from the document it holds; Status: it answers `status` for the key
    // (the document held as authorised); Desconhecido: it holds no document (217); Travado / Lixo: it
    // never answers / answers something that is not its reply.
    enum class Resposta { Documento, Status, Desconhecido, Travado, Lixo };
    // Closing has two outcomes: with the recipient's confirmation sent, or without it when the
    // status does not say that the document is authorised.
    enum class Fim { Fecha, FechaSemConfirmar, Recusa };
    const struct
    {
        const char *titulo;
        Resposta resposta;
        S situacaoDocumento;
        // Read only for the answers of kind Status; elsewhere it stays 0 and the document held by
        // the authority determines the reply.
        int status;
        Fim fim;
        QString mensagem; // the refusal's start
        // The mark expected on the recipient's record afterwards. A cancelled document changes it,
        // while a denied one refuses the close and leaves AUTORIZADA.
        const char *marca;
    } casos[] = {
        {"100 authorised", Resposta::Documento, S::Autorizado, 0, Fim::Fecha, {}, "AUTORIZADA"},
        {"150 authorised late", Resposta::Status, S::Autorizado, 150, Fim::Fecha, {}, "AUTORIZADA"},
        {"101 cancelled", Resposta::Documento, S::Cancelado, 0, Fim::Recusa, cancelada, "CANCELADA"},
        {"135 cancellation event", Resposta::Status, S::Autorizado, 135, Fim::Recusa, cancelada, "CANCELADA"},
        {"151 cancelled late", Resposta::Status, S::Autorizado, 151, Fim::Recusa, cancelada, "CANCELADA"},
        {"155 cancelled out of time", Resposta::Status, S::Autorizado, 155, Fim::Recusa, cancelada, "CANCELADA"},
        {"653 cancelled, not kept", Resposta::Status, S::Autorizado, 653, Fim::Recusa, cancelada, "CANCELADA"},
        {"110 denied", Resposta::Documento, S::Denegado, 0, Fim::Recusa, denegada, "AUTORIZADA"},
        {"205 denied in the base", Resposta::Status, S::Autorizado, 205, Fim::Recusa, denegada, "AUTORIZADA"},
        {"301 denied, issuer", Resposta::Status, S::Autorizado, 301, Fim::Recusa, denegada, "AUTORIZADA"},
        {"302 denied, recipient", Resposta::Status, S::Autorizado, 302, Fim::Recusa, denegada, "AUTORIZADA"},
        {"303 denied, recipient's state", Resposta::Status, S::Autorizado, 303, Fim::Recusa, denegada, "AUTORIZADA"},
        {"204 duplicate", Resposta::Status, S::Autorizado, 204, Fim::FechaSemConfirmar, {}, "AUTORIZADA"},
        {"217 not held", Resposta::Desconhecido, S::Autorizado, 0, Fim::FechaSemConfirmar, {}, "AUTORIZADA"},
        {"108 service paralysed", Resposta::Status, S::Autorizado, 108, Fim::FechaSemConfirmar, {}, "AUTORIZADA"},
        {"109 service out of order", Resposta::Status, S::Autorizado, 109, Fim::FechaSemConfirmar, {}, "AUTORIZADA"},
        {"656 undue use", Resposta::Status, S::Autorizado, 656, Fim::FechaSemConfirmar, {}, "AUTORIZADA"},
        {"no answer", Resposta::Travado, S::Autorizado, 0, Fim::Recusa, semResposta, "AUTORIZADA"},
        {"not the authority's reply", Resposta::Lixo, S::Autorizado, 0, Fim::Recusa, semResposta, "AUTORIZADA"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        // A previous case may have closed the invoice, marked the document cancelled and recorded
        // a confirmation, so all three are put back before the next answer.
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A'"));
        exec(QStringLiteral("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET SITUACAO_NFE = 'AUTORIZADA'"));
        exec(QStringLiteral("DELETE FROM KORVA_NFE.HISTORICO_MANIFESTO"));
        autoridade.sefaz.setModo(c.resposta == Resposta::Travado ? Sefaz::Modo::Travar
                                 : c.resposta == Resposta::Lixo  ? Sefaz::Modo::Lixo
                                                                 : Sefaz::Modo::Responder);
        // An empty list makes the document unknown to the authority, which is the 217 case;
        // otherwise it holds exactly the one document of this invoice.
        autoridade.sefaz.carregar(c.resposta == Resposta::Desconhecido ? std::vector<standins::DocumentoAutoridade>{}
                                                                      : std::vector<standins::DocumentoAutoridade>{documento(c.situacaoDocumento)});
        // Called for every case, because the status forced for one key would otherwise carry over
        // to the next row; 0 goes with the cases that force none.
        autoridade.sefaz.setCenarioConsulta(fechamentoChave(1), c.resposta == Resposta::Status ? c.status : 0,
                                            QStringLiteral("Resposta %1").arg(c.status));
        query.reset();
        // Queued without a text, as the end of the no-answer message is not fixed; the text
        // actually shown is checked below by its start.
        if (c.fim == Fim::Recusa)
            dialogos->answer(core::mrOk);
        const QString erro = executa(AcaoNota::Fechar, contextoAutoridade());
        EXPECT_EQ(marcaDocumento(), QLatin1String(c.marca));
        const int confirmacoes = conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE EVENTO = '1'")).toInt();
        if (c.fim == Fim::Recusa) {
            EXPECT_EQ(erro, QStringLiteral("abort"));
            ASSERT_FALSE(dialogos->shown().empty());
            EXPECT_TRUE(dialogos->shown().back().text.startsWith(c.mensagem)) << dialogos->shown().back().text.toStdString();
            EXPECT_EQ(situacao(), QStringLiteral("A"));
            // A refused close must not have told the authority that the goods were received, so
            // neither the event nor its history row may exist.
            EXPECT_TRUE(autoridade.sefaz.eventos().empty());
            EXPECT_EQ(confirmacoes, 0);
            continue;
        }
        EXPECT_EQ(erro, QString());
        EXPECT_EQ(situacao(), QStringLiteral("F"));
        if (c.fim == Fim::Fecha) {
            // The recipient's confirmation went with the close, and its history row with the save.
            ASSERT_EQ(autoridade.sefaz.eventos().size(), 1u);
            // 210200 is the event type of the recipient's confirmation in the electronic invoice
            // standard; the invoice's own history records the same step as event 1.
            EXPECT_EQ(autoridade.sefaz.eventos().at(0).tipo, QStringLiteral("210200"));
            EXPECT_EQ(confirmacoes, 1);
        } else {
            EXPECT_TRUE(autoridade.sefaz.eventos().empty());
            EXPECT_EQ(confirmacoes, 0);
        }
    }
}

// The close's reading of each status, the empty one included (a reply without a status).
TEST(FechamentoNotaRegras, StatusOfTheConsultationForTheClose)
{
    using SC = SituacaoConsulta;
    // Two questions are asked of one status. For the close, 204, 217 or 656 counts like an
    // authorised document and does not stop it, but the second answer is false, so no confirmation
    // is sent. Blanks around 100 are ignored, and a status of blanks alone is a failure like an
    // empty one.
    const struct
    {
        const char *status;
        SC situacao;
        bool autorizado;
    } casos[] = {
        {"100", SC::Autorizada, true}, {"150", SC::Autorizada, true},  {" 100 ", SC::Autorizada, true}, {"101", SC::Cancelada, false},
        {"135", SC::Cancelada, false}, {"151", SC::Cancelada, false},  {"155", SC::Cancelada, false},   {"653", SC::Cancelada, false},
        {"110", SC::Denegada, false},  {"205", SC::Denegada, false},   {"301", SC::Denegada, false},    {"302", SC::Denegada, false},
        {"303", SC::Denegada, false},  {"204", SC::Autorizada, false}, {"217", SC::Autorizada, false},  {"108", SC::Autorizada, false},
        {"109", SC::Autorizada, false}, {"656", SC::Autorizada, false}, {"", SC::Falha, false},          {"  ", SC::Falha, false},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(SituacaoConsultaFechamento(QLatin1String(c.status)), c.situacao) << '"' << c.status << '"';
        EXPECT_EQ(documentoAutorizadoNaConsulta(QLatin1String(c.status)), c.autorizado) << '"' << c.status << '"';
    }
}

// The confirmation goes out only with a save that commits; a close that failed after sending it finds the
// authority holding it (573) the next time, which counts as sent.
TEST_F(FechamentoNotaAutoridadeTest, AConfirmationOfACloseThatFailedIsNotRecordedAndCountsAsSentTheNextTime)
{
    autoridade.sefaz.carregar({documento(standins::DocumentoAutoridade::Situacao::Autorizado)});
    comWebhooks();
    // The webhooks refuse after the confirmation has gone to the authority, which gives the state
    // this test needs: sent, but with the close rolled back.
    webhooks.recusa(QStringLiteral("FORA DO AR"));
    EXPECT_EQ(executa(AcaoNota::Fechar, contextoAutoridade()), QStringLiteral("Erro ao comunicar com o WebHooks FORA DO AR"));
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    // The history row belongs to the close's transaction and disappears with it, though the
    // authority keeps the event it received.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO")).toInt(), 0);

    webhooks.responde(R"({"status":"OK","message":"recebida"})");
    query.reset();
    EXPECT_EQ(executa(AcaoNota::Fechar, contextoAutoridade()), QString());
    EXPECT_EQ(situacao(), QStringLiteral("F"));
    // The second close records the confirmation once, even though the authority answered that it
    // already had it.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE EVENTO = '1'")).toInt(), 1);
}

// Automatic mode relies on what the import recorded of the document: a row marked cancelled refuses with an
// error (the import then reports inconsistencies) and nothing is consulted.
TEST_F(FechamentoNotaAutoridadeTest, AutomaticModeTakesTheImportsConsultationAndRaisesItsRefusal)
{
    // The authority holds the document as authorised throughout, so the later refusal can only
    // come from the mark in the database.
    autoridade.sefaz.carregar({documento(standins::DocumentoAutoridade::Situacao::Autorizado)});
    ContextoFechamento ctx = contextoAutoridade();
    ctx.automatico = true;
    ctx.sequenceImportacao = 1;
    EXPECT_EQ(executa(AcaoNota::Fechar, ctx), QString());
    EXPECT_EQ(situacao(), QStringLiteral("F"));
    // No request at all reached the authority, although the consultation is switched on for this
    // class.
    EXPECT_TRUE(autoridade.sefaz.requisicoes().isEmpty());

    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A'"));
    exec(QStringLiteral("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET SITUACAO_NFE = 'CANCELADA'"));
    query.reset();
    // The refusal comes back as the error's own text and not as "abort": no dialog is queued here,
    // so one appearing would fail the test.
    EXPECT_EQ(executa(AcaoNota::Fechar, ctx),
              QStringLiteral("Nota de Entrada 1001, Chave de Acesso ") + fechamentoChave(1) +
                  QStringLiteral(" não pode ser fechada, pois encontra-se com a situação na sefaz de: CANCELADA!"));
    EXPECT_EQ(situacao(), QStringLiteral("A"));
    EXPECT_TRUE(autoridade.sefaz.requisicoes().isEmpty());
}

} // namespace

// A category that requires payable titles: invoice 1 (total 300.00) without any title is not closed, with the
// message, and stays open; its own title alone (no due-date row) or a title counted against it alone (an
// advance's due-date row) lets it close; a category that does not require titles closes it without one.
TEST_F(FechamentoNotaTest, ACategoryThatRequiresTitlesClosesOnlyAnInvoiceThatHasOne)
{
    const struct
    {
        const char *caso;
        int obrigatorio;
        // Two independent ways for the invoice to have a title: title 900 naming the invoice in
        // its own row, or a due-date row that counts the title against it. Either is enough for
        // the category's requirement.
        bool tituloProprio, vencimento;
        const char *situacao;
    } casos[] = {
        {"required, no title", 1, false, false, "A"},
        {"required, own title", 1, true, false, "F"},
        {"required, counted title", 1, false, true, "F"},
        {"not required, no title", 0, false, false, "F"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Every case starts again from the complete fixture, with both links present, and then
        // removes those it does not want.
        TearDown();
        dialogos.reset();
        SetUp();
        exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET OBRIGATORIO_TITULO_PAGAR = :O WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"),
             db::Params{}.set(QStringLiteral("O"), c.obrigatorio));
        // With the due-date row gone the title's own link is what remains; in the cases without
        // either, the title still exists but belongs to no invoice.
        if (!c.vencimento)
            exec(QStringLiteral("DELETE FROM KORVA_MAT.VENCIMENTOS_NOTA"));
        if (!c.tituloProprio)
            exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL"));
        // The expected refusal follows from the expected situation: an invoice that stays at A is
        // one whose close was refused. The case without a title and without the requirement ends
        // in F, so having no title is not the warning that titles of 250.00 against 300.00 give.
        const bool recusa = QLatin1String(c.situacao) == QLatin1String("A");
        if (recusa)
            dialogos->answer(core::mrOk, QStringLiteral("Atenção! A categoria desta Nota de Entrada exige Título a Pagar. Adicione o título na aba "
                                                        "Financeiro antes de fechar a Nota!"));
        EXPECT_EQ(executa(AcaoNota::Fechar), recusa ? QStringLiteral("abort") : QString());
        EXPECT_EQ(dialogos->pending(), 0);
        EXPECT_EQ(situacao(), QLatin1String(c.situacao));
    }
}
