// The social-security retention of an item on the backend under test: the tax types a category may use,
// the database computation, what a release box keeps, the totals and the processes' total and row check.
#include "items/core/RetencaoPrevidencia.h"
#include "tests/items/core/ItemsFixture.h"

using namespace korva;
using namespace korva::items;

namespace {

// Follows the social-security retention of an entry item from the choice of tax type to its
// totals. A tax type supplies the proposed rates, the database turns bases and rates into
// principal and additional amounts, and AplicaRetencaoCalculada merges those with the typed values
// and the release boxes. Processes are summed per item and kind. The fixture class serves the
// tests that need tables, while the merge and the row check are pure functions tested without a
// database.
class RetencaoBanco : public test::ItemsDatabaseTest
{
protected:
    // A retention tax type; the catalogue's own row of the code gives way to it.
    void tipo(int codigo, const QVariant &todas, int entrada = 1, int reinf = 1)
    {
        conn().execute(QStringLiteral("DELETE FROM KORVA_FIS.TIPO_IMPOSTO WHERE CODIGO_TIPO_IMPOSTO = :C"), db::Params{}.set(QStringLiteral("C"), codigo));
        // The five rates all differ, so a column read into the wrong field shows up. Only code 1
        // allows various rates, which gives the tests both states of that flag.
        insert(QStringLiteral("KORVA_FIS.TIPO_IMPOSTO"),
               {{"CODIGO_TIPO_IMPOSTO", codigo}, {"DESCRICAO", QStringLiteral("INSS retido %1").arg(codigo)}, {"ENTRADA", entrada},
                {"REINF_RETENCAO_PREVIDENCIARIA", reinf}, {"PERMITIR_TODAS_CATEGORIAS", todas}, {"REINF_ALIQUOTA_PRINCIPAL", 11},
                {"REINF_ALIQUOTA_CPRB", 3.5}, {"REINF_ALIQUOTA_15_ANOS", 4}, {"REINF_ALIQUOTA_20_ANOS", 3}, {"REINF_ALIQUOTA_25_ANOS", 2},
                {"PERMITIR_ALIQUOTAS_DIVERSAS", codigo == 1 ? 1 : 0}});
    }
};

TEST_F(RetencaoBanco, TaxTypesTheCategoryMayUse)
{
    tipo(1, QVariant());      // null: every category
    tipo(2, 0);               // restricted, listed for category 5
    tipo(3, 0);               // restricted, listed for another category
    tipo(4, 1, 0);            // not an entry tax
    tipo(5, 1, 1, 0);         // not for the retention
    // The link table matters only for restricted types: type 1 has no row here and is still
    // allowed.
    insert(QStringLiteral("KORVA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA"), {{"SEQUENCIAL_CATEGORIA_ENTRADA", 5}, {"CODIGO_TIPO_IMPOSTO", 2}});
    insert(QStringLiteral("KORVA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA"), {{"SEQUENCIAL_CATEGORIA_ENTRADA", 6}, {"CODIGO_TIPO_IMPOSTO", 3}});
    // Only the first pair spells out its type; the braces after it are converted to the same one.
    for (const auto &[codigo, achado] : {std::pair{1, true}, {2, true}, {3, false}, {4, false}, {5, false}, {9, false}})
        EXPECT_EQ(BuscaTipoImpostoRetencao(conn(), 5, codigo).has_value(), achado) << codigo;
    const db::ResultSet lista = conn().query(SqlTiposImpostoRetencao(), db::Params{}.set(QStringLiteral("CATEGORIA"), 5));
    // The list must offer the same types that the single lookup accepts for category 5, here 1 and
    // 2 in order of code.
    ASSERT_EQ(lista.rowCount(), 2);
    EXPECT_EQ(lista.value(0, 0).toInt(), 1);
    EXPECT_EQ(lista.value(1, 0).toInt(), 2);
    const auto t = BuscaTipoImpostoRetencao(conn(), 5, 1);
    EXPECT_EQ(t->descricao, QStringLiteral("INSS retido 1"));
    EXPECT_TRUE(t->aliquotasDiversas);
    EXPECT_DOUBLE_EQ(t->aliquotaProposta(false), 11);
    // The flag swaps the principal rate of 11 for the CPRB rate of 3.5.
    EXPECT_DOUBLE_EQ(t->aliquotaProposta(true), 3.5);
    EXPECT_DOUBLE_EQ(t->aliquota25, 2);
    EXPECT_FALSE(BuscaTipoImpostoRetencao(conn(), 5, 2)->aliquotasDiversas);
}

TEST_F(RetencaoBanco, ServiceClassification)
{
    insert(QStringLiteral("KORVA_FIS.V_REINF_CLASSIFICACAO_SERVICOS"), {{"CODIGO", QStringLiteral("100000001")}, {"DESCRICAO", QStringLiteral("Limpeza")}});
    EXPECT_EQ(BuscaTipoServico(conn(), QStringLiteral("100000001")), QStringLiteral("Limpeza"));
    // An unknown code gives an empty optional, which a caller can tell apart from a service with a
    // blank description.
    EXPECT_FALSE(BuscaTipoServico(conn(), QStringLiteral("100000002")).has_value());
}

// 1,000.00 at 11 %: 110.00; 200.00 at 4 %, 300.00 at 3 % and 100.00 at 2 %: 8 + 9 + 2 = 19.00.
TEST_F(RetencaoBanco, DatabaseComputesPrincipalAndAdditional)
{
    // The values are pairs of base and rate: first the principal, then the three additional ones,
    // which are added into a single amount.
    const auto r = CalculaRetencaoBanco(conn(), {1000, 11, 200, 4, 300, 3, 100, 2});
    EXPECT_DOUBLE_EQ(r.principal, 110);
    EXPECT_DOUBLE_EQ(r.adicional, 19);
    // 333.33 at 11 %: 36.6663 to cents 36.67.
    EXPECT_DOUBLE_EQ(CalculaRetencaoBanco(conn(), {333.33, 11}).principal, 36.67);
    // Members left out of the braces are zero, and the result must then be 0 and not null.
    EXPECT_DOUBLE_EQ(CalculaRetencaoBanco(conn(), {}).adicional, 0);
}

TEST_F(RetencaoBanco, ProcessesTotalByKind)
{
    for (const auto &[id, item, valor, tipo] : {std::tuple{1, 7, 100.0, "P"}, {2, 7, 50.0, "P"}, {3, 7, 5.0, "A"}, {4, 8, 70.0, "P"}})
        insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA_PROCESSO"), {{"ID_ITEM_ENTRADA_PROCESSO", id}, {"SEQUENCIAL_ITEM_ENTRADA", item}, {"VALOR", valor},
                                                                   {"TIPO", QString::fromLatin1(tipo)}});
    // The flag picks the kind: false gives the P rows, 100 + 50 for item 7, and true the single A
    // row of 5. The 70 belongs to item 8.
    EXPECT_DOUBLE_EQ(TotalProcessosItem(conn(), 7, TipoProcessoRetencao(false)), 150);
    EXPECT_DOUBLE_EQ(TotalProcessosItem(conn(), 7, TipoProcessoRetencao(true)), 5);
    // SUM over no rows is null in SQL, so an item without processes must still come back as 0.
    EXPECT_DOUBLE_EQ(TotalProcessosItem(conn(), 9, QStringLiteral("P")), 0);
}

TEST(AplicaRetencaoCalculada, ReleasedAmountsStayAndTotalsFollow)
{
    RetencaoItem item;
    // In order: the principal 50 with its deductions 10 and 20, then the additional 30 with its
    // deduction 5.
    item.valores = {50, 10, 20, 30, 5};
    const RetencaoCalculada calculada{110, 30};
    // Principal 110 - 10 - 20 = 80; additional 30 - 5 = 25; 105 in all.
    auto r = AplicaRetencaoCalculada(item, calculada);
    EXPECT_DOUBLE_EQ(r.retencaoPrincipal, 110);
    EXPECT_DOUBLE_EQ(r.totais.totalPrincipal, 80);
    EXPECT_DOUBLE_EQ(r.totais.totalAdicional, 25);
    EXPECT_DOUBLE_EQ(r.totais.totalGeral, 105);
    // The typed 50.00 survives while its box is marked.
    item.liberaPrincipal = true;
    // The item still holds the typed 50 because the earlier call returned its result without
    // changing the item. Now 50 - 10 - 20 = 20, and with the additional 25 the total is 45.
    r = AplicaRetencaoCalculada(item, calculada);
    EXPECT_DOUBLE_EQ(r.retencaoPrincipal, 50);
    EXPECT_DOUBLE_EQ(r.totais.totalPrincipal, 20);
    EXPECT_DOUBLE_EQ(r.totais.totalGeral, 45);
    item.liberaAdicional = true;
    item.valores.retencaoAdicional = 12;
    // The typed 12 replaces the computed 30, so 12 - 5 = 7 and not 25.
    EXPECT_DOUBLE_EQ(AplicaRetencaoCalculada(item, calculada).totais.totalAdicional, 7);
}

TEST(ValidaLinhaProcesso, AProcessNeedsAValue)
{
    EXPECT_EQ(ValidaLinhaProcesso(true, 0), QStringLiteral("O valor retido não foi informado"));
    // Negative values are refused as well as zero; one cent is enough to pass.
    EXPECT_TRUE(ValidaLinhaProcesso(true, -1).has_value());
    EXPECT_FALSE(ValidaLinhaProcesso(true, 0.01).has_value());
    // With the flag off the value is not checked, so a zero brings no message.
    EXPECT_FALSE(ValidaLinhaProcesso(false, 0).has_value());
}

} // namespace
