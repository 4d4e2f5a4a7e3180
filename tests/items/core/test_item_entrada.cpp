// The item's value block: remembered values, what a value exit resets and recomputes, the header discount,
// the purchase-unit stand-ins and the unit cost over the chain of complement invoices.
#include "items/core/ItemEntrada.h"
#include "tests/items/core/ItemsFixture.h"

#include <set>

using namespace korva;
using namespace korva::items;

namespace {

// The pair works per visit: entra stores the value on arrival and sai reports whether the value on
// departure differs from it. Edits in between leave no trace, so the outcome depends on the two
// ends alone.
TEST(ValorLembrado, ComparesTheValueOnLeavingWithTheOneOnEntering)
{
    ValorLembrado v;
    v.captura(QVariant());
    // Capturing a null stores 0 instead of leaving the previous value, so an empty field left at
    // 0.0 does not count as an edit.
    EXPECT_EQ(v.old, 0);
    EXPECT_FALSE(v.sai(0.0)) << "a null is 0";
    v.entra(100.0);
    EXPECT_TRUE(v.sai(110.0));
    v.entra(110.0);
    EXPECT_FALSE(v.sai(110.0)) << "changed and changed back in one visit is unchanged";
    // Entering on null sets the remembered 110 back to 0. The next check then uses one cent, so a
    // difference as small as 0.01 has to count as a change.
    v.entra(QVariant());
    EXPECT_TRUE(v.sai(0.01));
}

using C = CheckLiberacao;

TEST(SaidaCampoValor, BoxesResetByEachEdit)
{
    // Five of the seven fields share this set. The unit price adds Desoneracao to it, and the IPI
    // value keeps just its first three boxes.
    const std::set<C> seis{C::BaseIcms, C::Icms, C::Ipi, C::Cofins, C::Pis, C::Iss};
    const struct
    {
        CampoValor campo;
        std::set<C> esperados;
    } casos[] = {
        {CampoValor::ValorUnitario, {C::BaseIcms, C::Icms, C::Ipi, C::Cofins, C::Pis, C::Iss, C::Desoneracao}},
        {CampoValor::PercentualDesconto, seis},
        {CampoValor::ValorDesconto, seis},
        {CampoValor::ValorMercadoria, seis},
        {CampoValor::ValorIpi, {C::BaseIcms, C::Icms, C::Ipi}},
        {CampoValor::Frete, seis},
        {CampoValor::Quantidade, seis},
    };
    for (const auto &caso : casos) {
        // The returned vector is compared as a set, so the order of the boxes is free. A box
        // listed twice would also pass here.
        const std::vector<C> r = ChecksReiniciadosPorCampo(caso.campo);
        EXPECT_EQ(std::set<C>(r.begin(), r.end()), caso.esperados) << ColunaCampoValor(caso.campo).toStdString();
    }
}

TEST(SaidaCampoValor, FlagsFollowTheChangeAndTheBoxesStillMarked)
{
    // These predicates stand in for the window's boxes: given a box, they say whether it is still
    // marked. A marked box keeps its own figure from being recomputed.
    const auto nenhuma = [](C) { return false; };
    const auto soIpiEPis = [](C c) { return c == C::Ipi || c == C::Pis; };
    const auto baseIcms = [](C c) { return c == C::BaseIcms; };
    //                            base  vIcms bIpi  vIpi  bPis  bIss  vPis  vCof  vIss  vDes
    const struct
    {
        CampoValor campo;
        bool mudou;
        std::function<bool(C)> marcado;
        // Expected flags in the column order given above. For Frete with IPI and PIS marked, vIpi
        // and vPis turn false while their bases bIpi and bPis stay true, so a value box holds back
        // the value and not its base. With BaseIcms marked, the ICMS base alone is held and vIcms
        // is still recomputed.
        FlagsRecalculo esperado;
    } casos[] = {
        {CampoValor::ValorUnitario, true, nenhuma, {true, true, true, true, true, true, true, true, true, false}},
        // Unchanged: no base is rebuilt; the values follow the boxes.
        {CampoValor::ValorUnitario, false, nenhuma, {false, true, false, true, false, false, true, true, true, false}},
        {CampoValor::Frete, true, soIpiEPis, {true, true, true, false, true, true, false, true, true, false}},
        {CampoValor::Quantidade, true, baseIcms, {false, true, true, true, true, true, true, true, true, false}},
        // The IPI value touches ICMS and IPI only.
        {CampoValor::ValorIpi, true, nenhuma, {true, true, true, true, false, false, false, false, false, false}},
        {CampoValor::ValorIpi, false, soIpiEPis, {false, true, false, false, false, false, false, false, false, false}},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(FlagsSaidaCampoValor(caso.campo, caso.mudou, caso.marcado), caso.esperado)
            << ColunaCampoValor(caso.campo).toStdString() << " mudou=" << caso.mudou;
}

// Leaving the unit price recomputes the totals even when nothing changed, while an unchanged
// discount triggers no step. A caller that skipped unchanged fields altogether would lose the
// first case.
TEST(SaidaCampoValor, WhatEachExitRecomputes)
{
    //                                           desconto totalItem total  unitario unitarioItem
    const struct
    {
        CampoValor campo;
        bool mudou;
        // The stock flag matters for the merchandise value: with it the exit also recomputes both
        // unit figures, without it just the total. A changed quantity recomputes unitario even
        // when the flag is false.
        bool estoque;
        PassosSaidaCampoValor esperado;
    } casos[] = {
        {CampoValor::ValorUnitario, false, true, {false, true, true, true, false}},
        {CampoValor::ValorDesconto, true, true, {true, true, true, true, false}},
        {CampoValor::ValorDesconto, false, true, {false, false, false, false, false}},
        {CampoValor::ValorMercadoria, true, true, {false, false, true, true, true}},
        {CampoValor::ValorMercadoria, true, false, {false, false, true, false, false}},
        {CampoValor::ValorIpi, true, true, {false, false, true, true, false}},
        {CampoValor::Quantidade, true, false, {false, true, true, true, false}},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(PassosSaida(caso.campo, caso.mudou, caso.estoque), caso.esperado) << ColunaCampoValor(caso.campo).toStdString();
}

// The first two amounts decide whether the field is open. Both at zero leave it enabled with no
// sum to show; 30 and 20 lock it and give 50.
TEST(ConfiguraCampoDesconto, TheHeaderDiscountIsTypedOnTheHeaderOrPerItemNeverBoth)
{
    EXPECT_TRUE(ConfiguraCampoDesconto(0, 0, false).habilitado);
    EXPECT_FALSE(ConfiguraCampoDesconto(0, 0, false).descontos.has_value());
    const CampoDescontoNota r = ConfiguraCampoDesconto(30, 20, true);
    EXPECT_FALSE(r.habilitado);
    // The optional is asserted before it is dereferenced, because reading an empty one is
    // undefined behaviour.
    ASSERT_TRUE(r.descontos.has_value());
    EXPECT_DOUBLE_EQ(*r.descontos, 50);
    // One amount above zero is enough to lock the field, here 5 beside a header discount of 0.
    EXPECT_FALSE(ConfiguraCampoDesconto(0, 5, false).habilitado);
}

// The kind is weighed before the material's own setting: a "P" with the box marked is refused, and
// an unmarked "P" is left alone although its material is set to 1. For an "M", the setting 1 marks
// and locks the box and 0 frees it, unless the material is on an order or the item is not being
// edited.
TEST(AvaliaAplicacaoDireta, ByMaterialKindOrderAndSetting)
{
    using A = AplicacaoDireta::Acao;
    const struct
    {
        const char *tipo;
        bool marcada;
        int doMaterial;
        bool emOrdem;
        bool editando;
        A acao;
    } casos[] = {
        {"P", true, 0, false, true, A::Recusa},
        {"P", false, 1, false, true, A::Nenhuma},
        {"M", false, 1, false, true, A::MarcaEBloqueia},
        {"M", true, 0, false, true, A::Habilita},
        {"M", false, 1, true, true, A::Nenhuma}, // on an approved order of the invoice: left to the user
        {"M", false, 1, false, false, A::Nenhuma},
        {"S", true, 0, false, true, A::Nenhuma},
    };
    for (const auto &c : casos) {
        const AplicacaoDireta r = AvaliaAplicacaoDireta(QString::fromLatin1(c.tipo), c.marcada, c.doMaterial, c.emOrdem, c.editando);
        EXPECT_EQ(r.acao, c.acao) << c.tipo << c.marcada << c.doMaterial << c.emOrdem << c.editando;
        // The message has to be present exactly when the action is Recusa, so a caller may show it
        // without looking at the other actions.
        EXPECT_EQ(r.mensagem.isEmpty(), c.acao != A::Recusa);
    }
}

// --- On the backend under test ------------------------------------------------------------------------------------

class ItemEntradaDatabase : public test::ItemsDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base class is set up first because the inserts below go through it.
        ItemsDatabaseTest::SetUp();
        insert(QStringLiteral("KORVA_MAT.UNIDADE_MEDIDA"), {{"CODIGO_UNIDADE_MEDIDA", QStringLiteral("KG")}, {"DESCRICAO", QStringLiteral("Quilo")}});
        insert(QStringLiteral("KORVA_MAT.MATERIAL"),
               {{"SEQUENCIAL_MATERIAL", 1}, {"CODIGO_MATERIAL", QStringLiteral("100")}, {"NOME", QStringLiteral("Sal grosso")},
                {"CODIGO_UNIDADE_MEDIDA", QStringLiteral("KG")}});
        // SC has a conversion of 25 and no row exists for KG or CX. That lets the factor test tell
        // a registered unit from the two ways of arriving at 1.
        insert(QStringLiteral("KORVA_MAT.CONVERSAO_UNIDADE"),
               {{"CODIGO_MATERIAL", QStringLiteral("100")}, {"UNIDADE_MEDIDA_CONVERSAO", QStringLiteral("SC")}, {"FATOR_CONVERSAO", 25}});
        insert(QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"), {{"SEQUENCIAL_CATEGORIA_ENTRADA", 5}, {"DESCRICAO", QStringLiteral("Compra")}});
        insert(QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"),
               {{"SEQUENCIAL_CATEGORIA_ENTRADA", 6}, {"DESCRICAO", QStringLiteral("Devolução")}, {"DEVOLUCAO", 1}});
    }
    // A complement points at its first invoice by number and not by key: 5001, not 100. The helper
    // writes the invoice's own series as the complement's series, so it can only link invoices of
    // one series. Without a complement both columns are null.
    void nota(int chave, int numero, const char *serie, int fornecedor, double totalProdutos, const QVariant &complemento = QVariant(),
              int categoria = 5, int cliente = 0)
    {
        insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA"),
               {{"SEQUENCIAL_NOTA_ENTRADA", chave}, {"CODIGO_EMPRESA", 1}, {"CODIGO_FORNECEDOR", fornecedor}, {"CODIGO_CLIENTE", cliente},
                {"SEQUENCIAL_CATEGORIA_ENTRADA", categoria}, {"NOTA_ENTRADA", numero}, {"SERIE", QString::fromLatin1(serie)},
                {"NOTA_COMPLEMENTO", complemento}, {"SERIE_COMPLEMENTO", complemento.isNull() ? QVariant() : QVariant(QString::fromLatin1(serie))},
                {"TOTAL_PRODUTOS", totalProdutos}});
    }
    // Rows made here are always of material 100; a test needing another material or a null column
    // inserts its row directly. A quantity of 0 describes a price complement, which brings money
    // but no units.
    void item(int chave, int nota, double valor, double quantidade, double desconto = 0)
    {
        insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"),
               {{"SEQUENCIAL_ITEM_ENTRADA", chave}, {"SEQUENCIAL_NOTA_ENTRADA", nota}, {"CODIGO_MATERIAL", QStringLiteral("100")},
                {"VALOR_MERCADORIA", valor}, {"QUANTIDADE_UND", quantidade}, {"VALOR_DESCONTO_ITEM", desconto}});
    }
    // Builds the item as the window holds it, unsaved. The invoice's product total equals the
    // item's value, as if the item were the only one of its invoice; the remaining fields keep
    // their defaults.
    static ItemCusto atual(double valor, double quantidade)
    {
        ItemCusto i;
        i.valorMercadoria = valor;
        i.totalProdutosNota = valor;
        i.quantidadeUnd = quantidade;
        return i;
    }
};

TEST_F(ItemEntradaDatabase, PurchaseUnitFactorAndDigitsStandIns)
{
    EXPECT_DOUBLE_EQ(FatorConversaoCompra(conn(), QStringLiteral("100"), QStringLiteral("KG")), 1) << "the material's own unit";
    EXPECT_DOUBLE_EQ(FatorConversaoCompra(conn(), QStringLiteral("100"), QStringLiteral("SC")), 25);
    EXPECT_DOUBLE_EQ(FatorConversaoCompra(conn(), QStringLiteral("100"), QStringLiteral("CX")), 1) << "no conversion registered";
    // The invoice has no items yet, so the proposal can only come from the material. The insert
    // further down adds an item in SC, and from then on that unit wins over the material's KG.
    nota(100, 5001, "1", 701, 1000);
    EXPECT_EQ(UnidadeCompraProposta(conn(), 100, QStringLiteral("100")), QStringLiteral("KG")) << "the material's unit";
    insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {{"SEQUENCIAL_ITEM_ENTRADA", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 100},
                                                      {"CODIGO_MATERIAL", QStringLiteral("100")}, {"CODIGO_UNIDADE_MEDIDA", QStringLiteral("SC")}});
    EXPECT_EQ(UnidadeCompraProposta(conn(), 100, QStringLiteral("100")), QStringLiteral("SC")) << "the unit another item of the invoice took";
    // Material 999 has neither an item on the invoice nor a registered unit, and the result is an
    // empty text instead of an error.
    EXPECT_EQ(UnidadeCompraProposta(conn(), 100, QStringLiteral("999")), QString());
    // The database function keeps the digits and drops the punctuation. The result is compared as
    // text because a number would lose the leading zero of 02011000.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT KORVA.SO_NUMERO(:T) FROM DUAL"), db::Params{{QStringLiteral("T"), QStringLiteral("0201.10-00")}})
                  .toString(),
              QStringLiteral("02011000"));
}

TEST_F(ItemEntradaDatabase, AMaterialOnAnApprovedOrderOfTheInvoice)
{
    // The invoice reaches the material in two steps: this row ties invoice 100 to order 12 of
    // 2026, and the next one ties that order to material 100. Number and year together identify
    // the order.
    insert(QStringLiteral("KORVA_MAT.ORDEM_COMPRA_ENTREGUE"),
           {{"ID_ORDEM_COMPRA_ENTREGUE", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 100}, {"NUMERO_ORDEM_COMPRA", 12}, {"ANO_ORDEM_COMPRA", 2026}});
    insert(QStringLiteral("KORVA_MAT.ITEM_COMPRA"),
           {{"ID_ITEM_COMPRA", 1}, {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 12}, {"CODIGO_MATERIAL", QStringLiteral("100")}, {"APROVADO", 0}});
    EXPECT_FALSE(MaterialEmOrdemCompraNota(conn(), 100, QStringLiteral("100"))) << "not approved";
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_COMPRA SET APROVADO = 1"));
    EXPECT_TRUE(MaterialEmOrdemCompraNota(conn(), 100, QStringLiteral("100")));
    EXPECT_FALSE(MaterialEmOrdemCompraNota(conn(), 101, QStringLiteral("100"))) << "another invoice";
}

TEST_F(ItemEntradaDatabase, DiscountsOfTheOtherItems)
{
    nota(100, 5001, "1", 701, 1000);
    item(1, 100, 500, 5, 20);
    item(2, 100, 500, 5, 30);
    // This item has no discount at all. Its null must count as zero and not turn the sum into
    // null: 20 + 30 + nothing = 50.
    insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {{"SEQUENCIAL_ITEM_ENTRADA", 3}, {"SEQUENCIAL_NOTA_ENTRADA", 100}});
    // The last argument is the item to leave out, normally the one being edited; 0 matches no key
    // and leaves none out. Leaving out item 2 gives 50 - 30 = 20.
    EXPECT_DOUBLE_EQ(SomaDescontosItens(conn(), 100, 0), 50);
    EXPECT_DOUBLE_EQ(SomaDescontosItens(conn(), 100, 2), 20);
    // SQL gives null for a SUM over no rows, so the function has to turn that into 0.
    EXPECT_DOUBLE_EQ(SomaDescontosItens(conn(), 999, 0), 0);
}

// A first invoice of 10 units costing 1,000.00 and a price complement of 100.00 of the same material by the
// same supplier: 1,100.00 over the first purchase's 10 units, from either invoice.
TEST_F(ItemEntradaDatabase, UnitCostOverTheChainFromEitherInvoice)
{
    nota(100, 5001, "1", 701, 1000);
    nota(101, 5002, "1", 701, 100, 5001);
    nota(102, 5003, "1", 702, 40, 5001); // another supplier's invoice naming the same number: not of the chain
    item(1000, 100, 1000, 10);
    item(1001, 101, 100, 0);
    item(1002, 102, 40, 0);
    // The stored 1,000.00 and 100.00 add up to 1,100.00, and over 10 units that is 110.00. Had
    // supplier 702's 40.00 joined the chain, the cost would be 114.00.
    const CustoUnitarioResultado daPrimeira = CalculaCustoUnitario(CadeiaCustoItem(conn(), 100, QStringLiteral("100"), atual(1000, 10)));
    EXPECT_DOUBLE_EQ(daPrimeira.total, 1100);
    EXPECT_DOUBLE_EQ(daPrimeira.valorUnitario, 110);
    // The open invoice is now the complement, whose own quantity is 0. The divisor must come from
    // the first purchase, or the cost could not be computed from this side.
    const CustoUnitarioResultado doComplemento = CalculaCustoUnitario(CadeiaCustoItem(conn(), 101, QStringLiteral("100"), atual(100, 0)));
    EXPECT_DOUBLE_EQ(doComplemento.total, 1100);
    EXPECT_DOUBLE_EQ(doComplemento.quantidade, 10) << "the quantity of the earliest invoice";
    EXPECT_DOUBLE_EQ(doComplemento.valorUnitario, 110);
    // The row of the open invoice is the window's, not the stored one.
    EXPECT_DOUBLE_EQ(CalculaCustoUnitario(CadeiaCustoItem(conn(), 101, QStringLiteral("100"), atual(200, 0))).valorUnitario, 120);
}

// The chains of all the items of an invoice at once, as each item's own: material 100 over the complement's
// first row of it (100.00, not the later 999.00) and its own 1,000.00 for 10 units, 110.00; material 200,
// which the complement lacks, 500.00 for 5 units alone, 100.00; a key of no item of the invoice, nothing.
TEST_F(ItemEntradaDatabase, EveryItemsChainAtOnceAsEachItemsOwn)
{
    nota(100, 5001, "1", 701, 1000);
    nota(101, 5002, "1", 701, 100, 5001);
    item(1000, 100, 1000, 10);
    insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {{"SEQUENCIAL_ITEM_ENTRADA", 1001}, {"SEQUENCIAL_NOTA_ENTRADA", 100}, {"CODIGO_MATERIAL", QStringLiteral("200")},
                                                     {"VALOR_MERCADORIA", 500}, {"QUANTIDADE_UND", 5}, {"VALOR_DESCONTO_ITEM", 0}});
    // Two rows of material 100 on the complement: taking the second would give (1,000 + 999) / 10
    // = 199.90 instead of 110.00.
    item(1010, 101, 100, 0);
    item(1011, 101, 999, 0);
    // Answers come back in the order of the requested pairs. Key 9999 keeps its place as an empty
    // entry, so a caller can match results to requests by index.
    const auto cadeias = CadeiasCustoItens(conn(), 100, {{1000, QStringLiteral("100")}, {1001, QStringLiteral("200")}, {9999, QStringLiteral("100")}});
    ASSERT_EQ(cadeias.size(), 3u);
    ASSERT_TRUE(cadeias[0]);
    ASSERT_EQ(cadeias[0]->size(), 2u);
    EXPECT_DOUBLE_EQ((*cadeias[0])[0].valorMercadoria, 100) << "the complement, newest first";
    EXPECT_DOUBLE_EQ(CalculaCustoUnitario(*cadeias[0]).valorUnitario, 110);
    ASSERT_TRUE(cadeias[1]);
    ASSERT_EQ(cadeias[1]->size(), 1u);
    EXPECT_DOUBLE_EQ(CalculaCustoUnitario(*cadeias[1]).valorUnitario, 100);
    EXPECT_FALSE(cadeias[2]);
    // An empty request is valid and gives an empty list.
    EXPECT_TRUE(CadeiasCustoItens(conn(), 100, {}).empty());
}

TEST_F(ItemEntradaDatabase, ChainsThatLoopBackEndAndReturnsFollowTheClient)
{
    nota(200, 7000, "2", 701, 50, 7000); // names itself
    item(2000, 200, 50, 5);
    // The invoice is its own complement, and the walk has to stop after visiting it once.
    // Following the link blindly would not end.
    EXPECT_EQ(CadeiaCustoItem(conn(), 200, QStringLiteral("100"), atual(50, 5)).size(), 1u);
    nota(300, 8000, "3", 701, 60, 8001);
    nota(301, 8001, "3", 701, 70, 8000); // two invoices naming each other
    item(3000, 300, 60, 6);
    item(3001, 301, 70, 7);
    // From 8000 the chain goes to 8001 and back to 8000, which is already in it, so each of the
    // two is counted once.
    EXPECT_EQ(CadeiaCustoItem(conn(), 300, QStringLiteral("100"), atual(60, 6)).size(), 2u);
    // A return's partner is its client: a complement by the same client joins, the supplier does not count.
    nota(400, 9000, "4", 0, 80, QVariant(), 6, 55);
    nota(401, 9001, "4", 0, 8, 9000, 6, 55);
    item(4000, 400, 80, 8);
    item(4001, 401, 8, 0);
    // Both invoices carry supplier 0 and client 55, and the category is the one marked as a
    // return. The cost is (80 + 8) / 8 = 11.
    EXPECT_DOUBLE_EQ(CalculaCustoUnitario(CadeiaCustoItem(conn(), 400, QStringLiteral("100"), atual(80, 8))).valorUnitario, 11);
}

} // namespace

// A click on "Aplicação Direta": refused only with rows, while the window shows and "&Novo" is not renewing
// the item; a category that asks for a distribution always shows the tab; otherwise the box decides.
TEST(CliqueAplicacaoDiretaTest, TheRowsTheCategoryAndTheBoxDecide)
{
    const struct
    {
        const char *nome;
        bool marcada;
        int linhas;
        bool visivel, novo;
        int categoria;
        // A refused click leaves the other three results false, so the tab and the existing rows
        // stay untouched. When the category asks for a distribution, the tab shows and nothing is
        // deleted, even with the box unchecked.
        bool recusado, mostra, detalhes, exclui;
    } casos[] = {
        {"unchecked with rows", false, 2, true, false, 0, true, false, false, false},
        {"rows while renewing", false, 2, true, true, 0, false, false, false, true},
        {"rows, window not shown", false, 2, false, false, 0, false, false, false, true},
        {"checked, no rows", true, 0, true, false, 0, false, true, true, false},
        {"unchecked, no rows", false, 0, true, false, 0, false, false, false, true},
        {"category asks for it", false, 0, true, false, 1, false, true, false, false},
    };
    for (const auto &c : casos) {
        // Adds the case's name to any failure inside the loop, since the bare booleans would not
        // tell which row failed.
        SCOPED_TRACE(c.nome);
        const korva::items::CliqueAplicacaoDireta r = korva::items::AvaliaCliqueAplicacaoDireta(c.marcada, c.linhas, c.visivel, c.novo, c.categoria);
        EXPECT_EQ(r.recusado, c.recusado);
        EXPECT_EQ(r.mostraDistribuicao, c.mostra);
        EXPECT_EQ(r.detalhesAbertos, c.detalhes);
        EXPECT_EQ(r.excluiDistribuicao, c.exclui);
        EXPECT_EQ(r.mensagem.isEmpty(), !c.recusado);
    }
}
