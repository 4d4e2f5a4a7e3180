/*
 * Checks how purchase orders listed for an imported invoice are accepted, removed and turned into
 * cost rows, warehouses and direct-application flags. The split of a value is tested on plain
 * numbers; the other tests share a fixture that fills the database and a fresh model before each
 * one. Order texts reach Memo_OrdemCompra through adicionaOrdemCompra or by direct assignment. The
 * distribution functions then match the listed orders' lines to the grid rows' materials and write
 * the shares to RxMDistribuicaoCusto, which custos() reads back. Answers to dialogs have to be
 * queued before the call that shows them.
 */
#include "xml_import/core/OrdensCompraImportacao.h"

#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "xml_import/core/ImportacaoXml.h"
#include "xml_import/core/MapeamentoImportacao.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korva;
using namespace korva::xml_import;

namespace {

// --- The split of a row's values over the groups' shares ------------------------------------------------------

struct CasoRateio
{
    const char *nome;
    // Fractions of the row, one per group. In each case with groups they add up to 1, which lets
    // the last group take the remainder.
    std::vector<double> rateios;
    // Filled by position: the value, then the discount, which is subtracted, then four amounts
    // that are added. Amounts left out count as zero, so {123.45, 0.45, 1} totals 123.45 - 0.45 +
    // 1 = 124.
    ValoresItemCusto valores;
    std::vector<double> esperado;
};

// Amounts are compared as whole cents because most decimals have no exact binary form: 33.33 * 100
// may come out just beside 3333, and rounding to the nearest integer removes that noise.
qint64 centavos(double v)
{
    return std::llround(v * 100);
}

// Groups before the last get rounded shares and the last gets the total less those, so no cent is
// lost or invented. For 0.25 in halves the first takes 0.125 rounded to 0.12 and the last 0.25 -
// 0.12 = 0.13; rounding half up would swap the two.
TEST(RateioCustoItemTest, GroupsTakeTheirShareAndTheLastOneWhatTheOthersLeave)
{
    const CasoRateio casos[] = {
        {"0.6 and 0.4 of 100 less a discount of 10", {0.6, 0.4}, {100, 10}, {54, 36}},
        {"three thirds of 100: the last takes the cent the others leave", {1.0 / 3, 1.0 / 3, 1.0 / 3}, {100}, {33.33, 33.33, 33.34}},
        {"half of 0.25 is 0.12 (half to even), the other half 0.13", {0.5, 0.5}, {0.25}, {0.12, 0.13}},
        // Total 200 - 10 + 5 + 7.50 + 15 + 3.33 = 220.83; a quarter: 50 - 2.50 + 1.25 + 1.88 + 3.75 + 0.83 = 55.21.
        {"every value of the row", {0.25, 0.75}, {200, 10, 5, 7.5, 15, 3.33}, {55.21, 165.62}},
        {"one group takes the whole row", {1.0}, {123.45, 0.45, 1}, {124}},
        {"no group, no rows", {}, {100}, {}},
    };
    for (const CasoRateio &c : casos) {
        SCOPED_TRACE(c.nome);
        const std::vector<double> r = rateiaValorItem(c.rateios, c.valores);
        // Has to stop the test on a mismatch, since the loop below indexes the expected values by
        // the result's size.
        ASSERT_EQ(r.size(), c.esperado.size());
        qint64 soma = 0;
        for (std::size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(centavos(r[i]), centavos(c.esperado[i])) << "group " << i;
            soma += centavos(r[i]);
        }
        // Without groups there is nothing to carry the total: the last case has a value of 100 but
        // an empty result, so the sums can't match.
        if (!r.empty()) {
            EXPECT_EQ(soma, centavos(c.valores.total()));
        }
    }
}

// --- Orders and cost rows on the database ----------------------------------------------------------------------

// Company 1 and the issuer 701 (CNPJ 11444777000161, head office 11444777000100). Supplier 702 is another branch
// of the same head office, 703 an unrelated supplier. Accounts 10, 20 and 30 of company 1 with their
// commitments; cost object 5. Open orders of company 1: 2026/15 of 701 (requests: 100 to account 10, 100 to 20
// with cost object 5, 100 to 30), 2026/16 of 702, 2026/17 of 703; 2026/18 of 701 is not approved; 2026/19 of
// 701 is a direct order whose line of material 1002 has its own cost rows of 60 (account 20) and 40 (account 10).
class OrdensCompraTest : public test::BancoNotaEntradaTest
{
protected:
    // The base fixture goes first because the inserts need its connection, and the issuer has to
    // exist before the UPDATE can give supplier 701 its head office. Orders, lines and requests
    // follow in that order, each naming the numbers of the one before.
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        test::cadastraEmpresaEEmitente(conn());
        exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET CGC_MATRIZ = '11444777000100' WHERE CODIGO_FORNECEDOR = 701"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CGC_MATRIZ, UF) VALUES (702, 'SERRA AZUL FILIAL', '11444777000242', '11444777000100', 'PR')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF) VALUES (703, 'OUTRA EMBALAGENS', '22333444000105', 'SP')"));
        for (int conta : {10, 20, 30}) {
            // Commitment, account code and account text share one number, so a request for
            // commitment 20 can be recognised as account "20" in the cost rows. The commitment
            // insert has no :T and gets its own shorter parameter list.
            const db::Params p{{QStringLiteral("C"), conta}, {QStringLiteral("D"), QStringLiteral("CONTA %1").arg(conta)}, {QStringLiteral("T"), QString::number(conta)}};
            exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (:C, :D)"), {{QStringLiteral("C"), conta}, {QStringLiteral("D"), QStringLiteral("CONTA %1").arg(conta)}});
            exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, CONTA) VALUES (:C, 1, :D, :T)"), p);
        }
        exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO) VALUES (5, 'ABATE')"));
        ordem(15, 701);
        ordem(16, 702);
        ordem(17, 703);
        ordem(18, 701, "N");
        ordem(19, 701, "S", 1);
        linha(1, 15, "1001", 100);
        linha(2, 15, "1001", 100);
        linha(3, 15, "1001", 100);
        solicitacao(1, 1, 10, 0);
        solicitacao(2, 2, 20, 5);
        solicitacao(3, 3, 30, 0);
        linha(4, 16, "1001", 50);
        linha(5, 17, "1001", 50);
        linha(6, 18, "1001", 50);
        linha(7, 19, "1002", 100);
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, CODIGO_EMPENHO, VALOR) VALUES (1, 7, 20, 60)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, CODIGO_EMPENHO, VALOR) VALUES (2, 7, 10, 40)"));
        // The company and the issuer's CNPJ are the model's side of the order checks: the first
        // selects the open orders, the second the supplier group they may belong to.
        modelo.CodigoEmpresa = 1;
        modelo.CNPJEmitente = QStringLiteral("11444777000161");
    }

    // Inserts an order of 2026 for company 1, approved and not direct unless told otherwise. Its
    // document number is OC- plus the number, which keeps it distinct from the "2026/15" form used
    // in the list.
    void ordem(int numero, int fornecedor, const char *aprovado = "S", int direta = 0)
    {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
                            "ENVIADA, APROVADO, DIRETA, CODIGO_EMPENHO) VALUES (2026, :N, :DOC, 1, :F, 1, :A, :D, 10)"),
             {{QStringLiteral("N"), numero}, {QStringLiteral("DOC"), QStringLiteral("OC-%1").arg(numero)}, {QStringLiteral("F"), fornecedor},
              {QStringLiteral("A"), QString::fromLatin1(aprovado)}, {QStringLiteral("D"), direta}});
    }
    // The line has 10 ordered and 0 received, so it is still fully open. The value weighs the line
    // against others of the same material; it needn't equal the invoice row's value.
    void linha(int id, int numero, const char *material, double valor)
    {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, APROVADO, "
                            "QUANTIDADE, QUANTIDADE_RECEBIDA, VALOR_TOTAL, APLICACAO_DIRETA) VALUES (:I, 2026, :N, :M, 1, 10, 0, :V, 0)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("N"), numero}, {QStringLiteral("M"), QString::fromLatin1(material)}, {QStringLiteral("V"), valor}});
    }
    // Requests are of kind 2, direct application. A cost object of 0 is stored as NULL, which
    // shows up as an empty text in the expected cost rows.
    void solicitacao(int id, int item, int empenho, int objeto)
    {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.SOLICITACAO_COMPRA (ID_SOLICITACAO_COMPRA, ID_ITEM_COMPRA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, TIPO) "
                            "VALUES (:I, :IT, :E, :O, 2)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("IT"), item}, {QStringLiteral("E"), empenho},
              {QStringLiteral("O"), objeto == 0 ? QVariant() : QVariant(objeto)}});
    }
    // A direct-application grid row of `material`.
    void linhaGrade(int idItem, const char *material, double valor, double desconto = 0)
    {
        auto &g = modelo.RxMemoryData;
        g.Append();
        modelo.campoGrade("id_item").SetValue(idItem);
        modelo.campoGrade("ProdutoPara").SetValue(QString::fromLatin1(material));
        modelo.campoGrade("AplicacaoDireta").SetValue(1);
        modelo.campoGrade("CodigoAlmoxarifado").SetValue(10);
        modelo.campoGrade("ProdutoValor").SetValue(valor);
        modelo.campoGrade("DescontoItem").SetValue(desconto);
        g.Post();
    }
    // The cost rows: account, cost object, value, material, account and cost object descriptions, item.
    std::vector<QStringList> custos() { return test::linhasCusto(modelo, {QStringLiteral("ContaContabil"), QStringLiteral("ObjetoCusto"), QStringLiteral("id_item")}); }

    ImportacaoXml modelo;
};

// All cases run on one model, so accepted orders pile up in the list and a refused one has to
// leave the earlier entries untouched.
TEST_F(OrdensCompraTest, OrderIsAddedOnlyForTheIssuersSupplierGroup)
{
    struct Caso
    {
        const char *ordem;
        // Has to match the dialog text exactly; it also decides whether the case expects success.
        const char *mensagem; // empty: added
    };
    const Caso casos[] = {
        {"2026/15", ""}, // the issuer's own order
        {"2026/16", ""}, // a branch of the same head office
        {"2026/17", "A Ordem de Compra 2026/17 não pertence ao fornecedor da nota nem a outro fornecedor do mesmo grupo de CNPJ!"},
        {"2026/18", "A Ordem de Compra 2026/18 não está em aberto para a empresa!"},
        {"2026/99", "A Ordem de Compra 2026/99 não está em aberto para a empresa!"},
        {"OC-15", "A Ordem de Compra OC-15 não está em aberto para a empresa!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ordem);
        const QStringList antes = modelo.Memo_OrdemCompra;
        // A new script for each case keeps a leftover answer from serving the next one. The
        // callback turns what the script reports into a test failure.
        core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        const bool esperaAdicionar = QByteArray(c.mensagem).isEmpty();
        // The message has accented letters and needs UTF-8 decoding, while the order texts are
        // plain ASCII. Accepted orders get no answer queued, as they should show no dialog.
        if (!esperaAdicionar)
            dialogos.answer(core::mrOk, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(adicionaOrdemCompra(modelo, QString::fromLatin1(c.ordem), QDate(2026, 3, 10)), esperaAdicionar);
        // Zero pending answers shows that the refusal message really appeared, which the return
        // value alone would not prove.
        EXPECT_EQ(dialogos.pending(), 0);
        EXPECT_EQ(modelo.Memo_OrdemCompra, esperaAdicionar ? antes + QStringList{QString::fromLatin1(c.ordem)} : antes);
    }
    // The order table has to agree with the text list: 2026/15 and 2026/16 were accepted, the four
    // refused texts left no row.
    EXPECT_EQ(modelo.RxMemoryOrdemCompra.RecordCount(), 2);

    // The lookup lists exactly the orders that may be added.
    const Pesquisa lista = pesquisaOrdensCompra(modelo, QDate(2026, 3, 10));
    db::Params p;
    // The lookup returns its SQL and named parameters apart, so they are bound here and the query
    // is run as a caller would run it.
    for (const auto &[n, v] : lista.parametros)
        p.set(n, v);
    const db::ResultSet r = conn().query(lista.sql, p);
    QStringList listadas;
    for (int i = 0; i < r.rowCount(); ++i)
        listadas << r.value(i, 0).toString();
    // Orders 2026/15 and 2026/16 are already in the list and still appear, so the lookup doesn't
    // hide what was added. The comparison also fixes the order of the rows.
    EXPECT_EQ(listadas, (QStringList{QStringLiteral("2026/15"), QStringLiteral("2026/16"), QStringLiteral("2026/19")}));
}

TEST_F(OrdensCompraTest, DeletingAnOrderAsksAndRewritesTheList)
{
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    // The empty braces give an invalid QDate, and the order is still found open with it.
    ASSERT_TRUE(adicionaOrdemCompra(modelo, QStringLiteral("2026/15"), {}));
    ASSERT_TRUE(adicionaOrdemCompra(modelo, QStringLiteral("2026/16"), {}));
    dialogos.answer(core::mrNo, QStringLiteral("Confirma exclusão do registro selecionado?"));
    // Answering No has to return false and leave both orders listed.
    EXPECT_FALSE(excluiOrdemCompra(modelo));
    EXPECT_EQ(modelo.Memo_OrdemCompra.size(), 2);
    // Deletion acts on the current row of the order table. Moving to the first row makes 2026/15
    // the one removed, so 2026/16 is what the rewritten list must hold.
    modelo.RxMemoryOrdemCompra.First();
    dialogos.answer(core::mrYes, QStringLiteral("Confirma exclusão do registro selecionado?"));
    EXPECT_TRUE(excluiOrdemCompra(modelo));
    EXPECT_EQ(modelo.Memo_OrdemCompra, QStringList{QStringLiteral("2026/16")});
}

TEST_F(OrdensCompraTest, CostRowsOfAMaterialSplitByEachGroupsShareAddUpToTheItem)
{
    // Assigning the list directly leaves the order table empty, which shows that the distribution
    // works from the order texts.
    modelo.Memo_OrdemCompra = {QStringLiteral("2026/15")};
    linhaGrade(1, "1001", 100);
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    // The three lines of 1001 are worth 100 each, so every group has a share of 100 / 300. Of the
    // row's 100 the first two take 33.33 and the last 100 - 66.66 = 33.34.
    distribuiCustoMaterial(modelo, 1001);
    const std::vector<QStringList> esperado{
        {"10", "", "33.33", "1001", "CONTA 10", "", "1"},
        {"20", "5", "33.33", "1001", "CONTA 20", "ABATE", "1"},
        {"30", "", "33.34", "1001", "CONTA 30", "", "1"},
    };
    EXPECT_EQ(custos(), esperado);

    // Rows of the material exist already: the orders add nothing, and the table stays on the material.
    distribuiCustoMaterial(modelo, 1001);
    EXPECT_EQ(custos().size(), 3u);
    EXPECT_TRUE(modelo.RxMDistribuicaoCusto.Filtered());
    distribuiCustoMaterial(modelo, 1002);
    EXPECT_TRUE(custos().empty()) << "filtered to 1002, which none of the listed orders holds";
}

TEST_F(OrdensCompraTest, SaveDistributionOfDirectOrdersTakesTheLinesOwnCostRows)
{
    modelo.Memo_OrdemCompra = {QStringLiteral("2026/19")};
    // Works out the direct-order flag from the listed orders before the distribution runs.
    verificaOrdemCompraDireta(modelo);
    EXPECT_EQ(modelo.ordemCompraDireta, 1);
    linhaGrade(1, "1002", 100, 10);
    linhaGrade(2, "1001", 80); // no line of 1001 on the direct order
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    // Handles all grid rows in one call and, unlike distribuiCustoMaterial, leaves the cost table
    // unfiltered. Item 2 gets no rows because its material is on no line of the order.
    distribuiCustoOrdemCompra(modelo);
    // Shares 0.4 (account 10) and 0.6 (account 20) of 100 - 10.
    const std::vector<QStringList> esperado{
        {"10", "", "36.00", "1002", "CONTA 10", "", "1"},
        {"20", "", "54.00", "1002", "CONTA 20", "", "1"},
    };
    EXPECT_EQ(custos(), esperado);
    EXPECT_FALSE(modelo.RxMDistribuicaoCusto.Filtered());

    // Rows exist: a second run adds nothing.
    distribuiCustoOrdemCompra(modelo);
    EXPECT_EQ(custos().size(), 2u);
}

// A row value of 0 gives each of the three groups 0. The first group already has an account, so
// the error comes before any cost row is stored.
TEST_F(OrdensCompraTest, GroupValuedZeroWithAnAccountStopsTheDistribution)
{
    modelo.Memo_OrdemCompra = {QStringLiteral("2026/15")};
    linhaGrade(1, "1001", 0);
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    try {
        distribuiCustoMaterial(modelo, 1001);
        FAIL() << "a zero value with an account was accepted";
    } catch (const core::Error &e) {
        // The message is compared whole, including the blank at its end.
        EXPECT_EQ(e.message(), QStringLiteral("É necessário informar o Valor! "));
    }
    EXPECT_TRUE(custos().empty());
}

// Only the account is deleted; commitment 20 and its request remain, so the second group is still
// formed and fails when its account is looked up.
TEST_F(OrdensCompraTest, UnknownAccountIsShownAndStopsTheRow)
{
    exec(QStringLiteral("DELETE FROM KORVA_FIS.CONTA_CONTABIL WHERE CONTA = '20'"));
    modelo.Memo_OrdemCompra = {QStringLiteral("2026/15")};
    linhaGrade(1, "1001", 90);
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    dialogos.answer(core::mrOk, QStringLiteral("Conta Contábil não existe!"));
    // The row of 90 gives 30 per group. Account 10 is written, account 20 shows the dialog and
    // aborts, and account 30 is never reached; rows already written are not rolled back.
    EXPECT_THROW(distribuiCustoMaterial(modelo, 1001), core::EAbort);
    ASSERT_EQ(custos().size(), 1u) << "the group before the unknown account stays";
    EXPECT_EQ(custos()[0][2], QStringLiteral("30.00"));
    EXPECT_EQ(dialogos.shown().at(0).caption, QStringLiteral(".:: Informação ::."));
}

TEST_F(OrdensCompraTest, ListedOrdersDecideTheRowsWarehouseAndDirectApplication)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (10, 'CENTRAL', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'UN')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, CODIGO_ALMOXARIFADO, APLICACAO_DIRETA) "
                        "VALUES (1, '1001', 'CAIXA 10KG', 'UN', 'D', 10, 0)"));
    // Without a WHERE this moves all three requests to warehouse 12, so the row gets the same
    // warehouse whichever request is used. It differs from both the grid row's and the material's
    // warehouse 10, so the source of the result is clear.
    exec(QStringLiteral("UPDATE KORVA_MAT.SOLICITACAO_COMPRA SET CODIGO_ALMOXARIFADO = 12"));
    linhaGrade(1, "1001", 90);
    // The row as the user left it: not direct.
    modelo.RxMemoryData.Edit();
    // Starts from the opposite of what the order asks for, so that the 1 expected later can only
    // come from the refresh.
    modelo.campoGrade("AplicacaoDireta").SetValue(0);
    modelo.RxMemoryData.Post();
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });

    // Order 2026/15's requests are of direct application (kind 2) in warehouse 12: the row follows them and
    // gets its material's cost rows.
    ASSERT_TRUE(adicionaOrdemCompra(modelo, QStringLiteral("2026/15"), {}));
    EXPECT_EQ(modelo.campoGrade("AplicacaoDireta").Value().toInt(), 1);
    EXPECT_EQ(modelo.campoGrade("CodigoAlmoxarifado").Value().toInt(), 12);
    // The cost table may be left filtered to one material, so the filter is lifted to count every
    // stored row.
    modelo.RxMDistribuicaoCusto.SetFiltered(false);
    EXPECT_EQ(custos().size(), 3u);

    // Only the direct order 2026/19, which has no line of 1001: neither warehouse nor direct application.
    modelo.Memo_OrdemCompra = {QStringLiteral("2026/19")};
    // Runs the refresh of the current item. The row held direct application 1 and warehouse 12
    // from the previous step, so the zeros below show that both were cleared, not merely left
    // alone.
    rxmDataProdutoChange(modelo);
    EXPECT_EQ(modelo.ordemCompraDireta, 1);
    EXPECT_EQ(modelo.campoGrade("AplicacaoDireta").Value().toInt(), 0);
    EXPECT_EQ(modelo.campoGrade("CodigoAlmoxarifado").Value().toInt(), 0);
}

// The refresh of all rows differs from that of a single item in one point: a material on no listed
// line keeps its warehouse instead of getting 0. Its direct-application flag is still cleared.
TEST_F(OrdensCompraTest, RefreshOfEveryRowKeepsTheWarehouseOfAMaterialOnNoLineOfTheListedOrders)
{
    // Warehouse 10 is company 1's, 20 company 2's. 1001 (own warehouse 10) is on the lines of 2026/16 (no
    // request); 1002 (own warehouse 10) is on the line of the direct order 2026/19. Both rows start in 77.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (10, 'CENTRAL', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (20, 'FILIAL', 2)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'UN')"));
    for (const char *material : {"1001", "1002"})
        exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, CODIGO_ALMOXARIFADO, APLICACAO_DIRETA) "
                            "VALUES (:S, :M, 'CAIXA', 'UN', 'D', 10, 0)"),
             {{QStringLiteral("S"), QString::fromLatin1(material).toInt()}, {QStringLiteral("M"), QString::fromLatin1(material)}});
    linhaGrade(1, "1001", 90);
    linhaGrade(2, "1002", 90);
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    struct Caso
    {
        const char *ordem;
        int almox1001, almox1002; // after the refresh
    };
    const Caso casos[] = {
        {"2026/16", 10, 77}, // not direct: 1001's line gives its material's warehouse; 1002 is on none, keeps 77
        {"2026/19", 77, 10}, // direct: 1002's line gives 10; 1001 is on none, keeps 77 (the item's own refresh gives 0)
    };
    auto &g = modelo.RxMemoryData;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ordem);
        // Both rows are reset before each case, or the 10 written by the previous order could pass
        // for a result of the next. 77 is no warehouse registered in this test, so a kept value
        // can't be confused with a derived one.
        for (g.First(); !g.Eof(); g.Next()) {
            g.Edit();
            modelo.campoGrade("CodigoAlmoxarifado").SetValue(77);
            modelo.campoGrade("AplicacaoDireta").SetValue(1);
            g.Post();
        }
        g.First();
        modelo.Memo_OrdemCompra = {QString::fromLatin1(c.ordem)};
        // Nothing else runs after the list is replaced, so the refresh has to work from the orders
        // as they now stand.
        atualizaDadosMateriais(modelo);
        // Goes back to the first row explicitly, so the checks don't depend on where the refresh
        // leaves the cursor.
        g.First();
        EXPECT_EQ(modelo.campoGrade("CodigoAlmoxarifado").Value().toInt(), c.almox1001);
        EXPECT_EQ(modelo.campoGrade("AplicacaoDireta").Value().toInt(), 0);
        g.Next();
        EXPECT_EQ(modelo.campoGrade("CodigoAlmoxarifado").Value().toInt(), c.almox1002);
        EXPECT_EQ(modelo.campoGrade("AplicacaoDireta").Value().toInt(), 0);
    }

    // 1002's own warehouse moved to company 2: its direct line no longer counts, the row keeps its warehouse.
    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET CODIGO_ALMOXARIFADO = 20 WHERE CODIGO_MATERIAL = '1002'"));
    g.Last();
    g.Edit();
    // The row holds 10 from the last case. Setting 77 again tells a kept value from a new
    // assignment of 10, 20 or 0.
    modelo.campoGrade("CodigoAlmoxarifado").SetValue(77);
    g.Post();
    atualizaDadosMateriais(modelo);
    g.Last();
    EXPECT_EQ(modelo.campoGrade("CodigoAlmoxarifado").Value().toInt(), 77);
}

// The text is read as year/number and answered with the order's document number from the database.
// A missing order gives an empty text; QString compares null and empty as equal, so these checks
// don't tell the two apart.
TEST_F(OrdensCompraTest, OrderNumberOfAnOrderText)
{
    EXPECT_EQ(retornaNumeroOrdem(QStringLiteral("2026/15")), QStringLiteral("OC-15"));
    EXPECT_EQ(retornaNumeroOrdem(QStringLiteral("2026/77")), QString());
    EXPECT_EQ(retornaNumeroOrdem(QStringLiteral("15")), QString()) << "read as year 15, number 0";

    // The category's refresh keeps the list's lines and adds each existing order of the table once.
    modelo.Memo_OrdemCompra = {QStringLiteral("2025/3")};
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    atualizaOrdensCompra(modelo);
    EXPECT_EQ(modelo.Memo_OrdemCompra, QStringList{QStringLiteral("2025/3")}) << "an empty table changes nothing";
    ASSERT_TRUE(adicionaOrdemCompra(modelo, QStringLiteral("2026/15"), {}));
    // Adding put 2026/15 in both the table and the list. Overwriting the list leaves it in the
    // table alone, so the refresh has to bring it back, after the line that was kept.
    modelo.Memo_OrdemCompra = {QStringLiteral("2025/3")};
    atualizaOrdensCompra(modelo);
    EXPECT_EQ(modelo.Memo_OrdemCompra, (QStringList{QStringLiteral("2025/3"), QStringLiteral("2026/15")}));
}

} // namespace
