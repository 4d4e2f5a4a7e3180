// The item's values and stock unit cost (the item window's and the legacy import's), with hand-worked amounts.
#include "items/core/CustoUnitario.h"
#include "items/core/CustoUnitarioLegado.h"

#include <gtest/gtest.h>

using namespace korva::items;

namespace {

TEST(CalculaValoresItem, PercentageWinsAndAnExcessiveDiscountIsRefused)
{
    // 2 x 100.00 with 10 % and a discount value of 50: the percentage gives 20, goods 180, the value stays 50.
    ValoresItemResultado r = CalculaValoresItem({.quantidadeConversao = 2, .valorUnitarioItem = 100, .percentualDesconto = 10, .valorDesconto = 50});
    EXPECT_DOUBLE_EQ(r.total, 200);
    EXPECT_DOUBLE_EQ(r.desconto, 20);
    EXPECT_DOUBLE_EQ(r.valorMercadoria, 180);
    EXPECT_DOUBLE_EQ(r.valorDesconto, 50);
    EXPECT_TRUE(r.aviso.isEmpty());
    // A discount value of 250 on 200: the warning, the value 0, goods 200.
    r = CalculaValoresItem({.quantidadeConversao = 2, .valorUnitarioItem = 100, .valorDesconto = 250});
    EXPECT_EQ(r.aviso, QStringLiteral("O Valor do Desconto não pode ser maior que o Total de Produtos/Serviços."));
    EXPECT_DOUBLE_EQ(r.valorDesconto, 0);
    EXPECT_DOUBLE_EQ(r.valorMercadoria, 200);
    // The total is the database's ROUND: 3 x 0.335 = 1.005 -> 1.01.
    r = CalculaValoresItem({.quantidadeConversao = 3, .valorUnitarioItem = 0.335});
    EXPECT_DOUBLE_EQ(r.total, 1.01);
    // No total (no quantity): the goods value typed stays.
    r = CalculaValoresItem({.valorMercadoria = 90});
    EXPECT_DOUBLE_EQ(r.valorMercadoria, 90);
}

TEST(ValorUnitarioItem, FromTheGoodsValueOnlyWhenUnset)
{
    // Goods 90.00, quantity 3, discount 10 %: 90 / 0.9 / 3 = 33.333... (unrounded).
    std::optional<double> v = ValorUnitarioItem({.quantidadeConversao = 3, .percentualDesconto = 10, .valorMercadoria = 90});
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(*v, 100.0 / 3.0);
    // A discount value is added back: (90 + 15) / 3 = 35.
    v = ValorUnitarioItem({.quantidadeConversao = 3, .valorDesconto = 15, .valorMercadoria = 90});
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(*v, 35);
    EXPECT_FALSE(ValorUnitarioItem({.quantidadeConversao = 3, .valorUnitarioItem = 30, .valorMercadoria = 90})) << "already filled";
    EXPECT_FALSE(ValorUnitarioItem({.quantidadeConversao = 0, .valorMercadoria = 90})) << "no quantity";
    EXPECT_FALSE(ValorUnitarioItem({.quantidadeConversao = 3, .percentualDesconto = 100, .valorMercadoria = 90})) << "100 % discount";
}

// Goods 1000.00 of an invoice of 2000.00 (share 50 %) with discount 100, surcharges 40, freight 30, IPI 10 % (100.00),
// ICMS 12 %, PIS 16.50, COFINS 76.00, retained ST 25.00 and DIFAL 10.00.
ItemCusto itemCompleto()
{
    return ItemCusto{.valorMercadoria = 1000, .totalProdutosNota = 2000, .descontosNota = 100, .despesasAcessoriasNota = 40, .valorFrete = 30,
                     .ipi = 10, .valorIpi = 100, .creditaIpi = true, .icms = 12, .creditaIcms = true, .valorPis = 16.5, .creditaPis = true,
                     .valorCofins = 76, .creditaCofins = true, .valorIcmsStRetido = 25, .creditaIcmsSt = true,
                     .valorDiferencialAliquota = 10, .quantidadeUnd = 10};
}

TEST(CustoUnitarioNota, CreditsSharesAndRounding)
{
    // 1000 + 100 - 100 (IPI) - 114 (12 % of 950) - 16.50 - 76 - 50 + 20 + 30 + 25 + 10 = 828.50.
    EXPECT_DOUBLE_EQ(CustoUnitarioNota(itemCompleto()), 828.5);
    // Nothing credited: 1000 + 100 - 50 + 20 + 30 + 10 (ST not credited is not added either) = 1110.
    ItemCusto semCreditos = itemCompleto();
    semCreditos.creditaIpi = semCreditos.creditaIcms = semCreditos.creditaPis = semCreditos.creditaCofins = semCreditos.creditaIcmsSt = false;
    EXPECT_DOUBLE_EQ(CustoUnitarioNota(semCreditos), 1110);
    // ST stated: the retained ST is not added on top.
    ItemCusto comSt = itemCompleto();
    comSt.valorIcmsSt = 40;
    EXPECT_DOUBLE_EQ(CustoUnitarioNota(comSt), 843.5);
    // ICMS with a reduction of 20 %: base 950 - 190 = 760, credit 91.20: 828.50 + 114 - 91.20 = 851.30.
    ItemCusto reduzido = itemCompleto();
    reduzido.reducaoIcms = 20;
    EXPECT_DOUBLE_EQ(CustoUnitarioNota(reduzido), 851.3);
    // "0.00" rounding takes a half away from zero: 0.125 -> 0.13.
    EXPECT_DOUBLE_EQ(CustoUnitarioNota(ItemCusto{.valorMercadoria = 0.125}), 0.13);
}

// The ICMS credit of the full item (net 1,000.00 - 50.00 discount share = 950.00 at 12 %) at the edges of the
// base reduction, in both costs (without an item discount they agree). Without the credit the item costs
// 828.50 + 114.00 = 942.50.
TEST(CustoUnitarioNota, IcmsCreditAtTheEdgesOfTheReduction)
{
    const struct
    {
        double reducao, custo;
    } casos[] = {
        // Base 950.00, credit 114.00: 942.50 - 114.00 = 828.50.
        {0, 828.5},
        // Base 950.00 - 475.00 = 475.00, credit 57.00: 942.50 - 57.00 = 885.50.
        {50, 885.5},
        // Base 950.00 - 950.00 = 0: the credit is taken on the unreduced net, 114.00: 828.50.
        {100, 828.5},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.reducao);
        ItemCusto i = itemCompleto();
        i.reducaoIcms = c.reducao;
        EXPECT_DOUBLE_EQ(CustoUnitarioNota(i), c.custo);
        EXPECT_DOUBLE_EQ(somarValorItemSemCreditos(i), c.custo);
    }
}

TEST(CalculaCustoUnitario, ChainOfComplementInvoices)
{
    // Newest first: a price complement of 100.00 (no quantity), then the purchase of 10 units costing 1000.00.
    const ItemCusto complemento{.valorMercadoria = 100, .totalProdutosNota = 100, .quantidadeUnd = 0};
    const ItemCusto compra{.valorMercadoria = 1000, .totalProdutosNota = 1000, .quantidadeUnd = 10};
    CustoUnitarioResultado r = CalculaCustoUnitario({complemento, compra});
    EXPECT_DOUBLE_EQ(r.total, 1100);
    EXPECT_DOUBLE_EQ(r.quantidade, 10);
    EXPECT_DOUBLE_EQ(r.valorUnitario, 110);
    // One invoice with a quantity of 0: the divisor is 1.
    r = CalculaCustoUnitario({complemento});
    EXPECT_DOUBLE_EQ(r.quantidade, 1);
    EXPECT_DOUBLE_EQ(r.valorUnitario, 100);
    // Unrounded unit cost: 100 / 3.
    r = CalculaCustoUnitario({ItemCusto{.valorMercadoria = 100, .quantidadeUnd = 3}});
    EXPECT_DOUBLE_EQ(r.valorUnitario, 100.0 / 3.0);
    r = CalculaCustoUnitario({});
    EXPECT_DOUBLE_EQ(r.valorUnitario, 0);
}

TEST(PercorreCadeiaNotas, EndsAtTheLastInvoiceOrAtOneSeenTwice)
{
    const auto linear = [](double k) -> std::optional<double> { return k < 3 ? std::optional<double>(k + 1) : std::nullopt; };
    EXPECT_EQ(PercorreCadeiaNotas(1, linear), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(PercorreCadeiaNotas(5, [](double) -> std::optional<double> { return 5; }), (std::vector<double>{5}));
    EXPECT_EQ(PercorreCadeiaNotas(7, [](double k) -> std::optional<double> { return k == 7 ? 8 : 7; }), (std::vector<double>{7, 8}));
}

TEST(BaseDepreciacaoBem, KeptOnlyWhenSetAndUnchanged)
{
    EXPECT_DOUBLE_EQ(BaseDepreciacaoBem(0, true, 110, 10), 100);
    EXPECT_DOUBLE_EQ(BaseDepreciacaoBem(50, true, 110, 10), 50);
    EXPECT_DOUBLE_EQ(BaseDepreciacaoBem(50, false, 110, 10), 100);
    EXPECT_DOUBLE_EQ(atualizarBaseDepreciacao(50, false, 110, 10), 100);
}

// --- The legacy cost -----------------------------------------------------------------------------------------------

TEST(truncarDuasCasas, CutsToTwoDecimalsWithItsGuard)
{
    EXPECT_DOUBLE_EQ(truncarDuasCasas(12.349), 12.34);
    EXPECT_DOUBLE_EQ(truncarDuasCasas(12.3399999), 12.34);
    EXPECT_DOUBLE_EQ(truncarDuasCasas(5), 5);
    EXPECT_DOUBLE_EQ(truncarDuasCasas(33.33333), 33.33);
}

TEST(somarValorItemSemCreditos, DiffersFromTheItemWindowWhereItSays)
{
    // Goods 90.00 with an item discount of 10.00 in an invoice of 200.00 and an invoice discount of 100: the share is
    // 50 % here (discount 50, value 100 - 50 = 50) and 45 % in the item window (discount 45, value 90 - 45 = 45).
    const ItemCusto desconto{.valorMercadoria = 90, .valorDescontoItem = 10, .totalProdutosNota = 200, .descontosNota = 100};
    EXPECT_DOUBLE_EQ(somarValorItemSemCreditos(desconto), 50);
    EXPECT_DOUBLE_EQ(CustoUnitarioNota(desconto), 45);
    // ICMS credit on the gross value: 10 % of (100 - 20 %) = 8 -> 92; the item window: 10 % of 72 = 7.20 -> 82.80.
    const ItemCusto icms{.valorMercadoria = 90, .valorDescontoItem = 10, .icms = 10, .reducaoIcms = 20, .creditaIcms = true};
    EXPECT_DOUBLE_EQ(somarValorItemSemCreditos(icms), 92);
    EXPECT_DOUBLE_EQ(CustoUnitarioNota(icms), 82.8);
    // The share is cut: 1 / 3 of the products is 33.33 %, so the discount 300 gives 99.99 (100.00 in the item window).
    const ItemCusto corte{.valorMercadoria = 1, .totalProdutosNota = 3, .descontosNota = 300};
    EXPECT_DOUBLE_EQ(somarValorItemSemCreditos(corte), 1 - 99.99);
    EXPECT_DOUBLE_EQ(CustoUnitarioNota(corte), -99);
    // Without item discount the two agree on the full item.
    EXPECT_DOUBLE_EQ(somarValorItemSemCreditos(itemCompleto()), 828.5);
}

TEST(calcularCustoUnitarioItem, SameChainAsTheItemWindow)
{
    const ItemCusto complemento{.valorMercadoria = 100, .valorDescontoItem = 20, .quantidadeUnd = 0};
    const ItemCusto compra{.valorMercadoria = 1000, .quantidadeUnd = 10};
    // The complement counts with its gross 120 here: (120 + 1000) / 10.
    EXPECT_DOUBLE_EQ(calcularCustoUnitarioItem({complemento, compra}).valorUnitario, 112);
    EXPECT_DOUBLE_EQ(CalculaCustoUnitario({complemento, compra}).valorUnitario, 110);
}

} // namespace
