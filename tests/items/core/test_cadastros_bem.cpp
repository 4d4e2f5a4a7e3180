// What the asset tab's look-ups offer and what its edits read: the depreciation a category gives, a brand
// and a model within its brand, an existing asset as an item takes it, and the places by cost object.
#include "items/core/BemPatrimonio.h"
#include "tests/items/core/ItemsFixture.h"

#include "platform/db/Connection.h"

using namespace korva;
using namespace korva::items;

namespace {

// The life in years is 100 divided by the yearly rate: 20 gives 5 and 12.5 gives 8. A rate of 0
// has no such quotient, so nothing is locked and the page stays open for typing.
TEST(DepreciacaoCategoriaBem, TheRateOfTheCategoryLocksRateAndLife)
{
    const struct
    {
        int calcular;
        double taxa;
        bool mostra, bloqueia;
        double vida;
    } casos[] = {
        {0, 20, false, false, 0}, // no depreciation: the page goes whatever the rate
        {1, 20, true, true, 5},
        {1, 12.5, true, true, 8},
        {1, 0, true, false, 0},   // rate and life typed by the user
    };
    for (const auto &caso : casos) {
        const DepreciacaoCategoria d = DepreciacaoDaCategoria(CategoriaBem{true, QStringLiteral("Máquinas"), caso.calcular, caso.taxa});
        EXPECT_EQ(d.mostra, caso.mostra) << caso.calcular << " " << caso.taxa;
        EXPECT_EQ(d.bloqueia, caso.bloqueia) << caso.calcular << " " << caso.taxa;
        // Rate and life are compared only where the category locks them; the 0 in the other rows
        // is just a filler.
        if (caso.bloqueia) {
            EXPECT_DOUBLE_EQ(d.taxa, caso.taxa);
            EXPECT_DOUBLE_EQ(d.vidaUtil, caso.vida);
        }
    }
}

// Brands 1 (code "TR", tractors) and 2 ("BA", scales); model "X1" exists under both brands; category 4
// depreciates at 10 %; places 1 (cost object 7), 2 (none) and 3 (cost object 8); asset 50 of code 500.
class CadastrosBemTest : public test::ItemsDatabaseTest
{
protected:
    // The rows refer to one another by key, and the expected results below depend on which links
    // are left out as much as on those given.
    void SetUp() override
    {
        ItemsDatabaseTest::SetUp();
        insert(QStringLiteral("KORVA_FIS.CATEGORIA"), {{"ID_CATEGORIA", 4}, {"DESCRICAO", QStringLiteral("Máquinas")}, {"CALCULAR_DEPRECIACAO", 1},
                                                       {"TAXA_DEPRECIACAO", 10}});
        insert(QStringLiteral("KORVA_FIS.MARCA_BEM"), {{"ID_MARCA_BEM", 1}, {"CODIGO_MARCA_BEM", QStringLiteral("TR")}, {"DESCRICAO", QStringLiteral("Tratores")}});
        insert(QStringLiteral("KORVA_FIS.MARCA_BEM"), {{"ID_MARCA_BEM", 2}, {"CODIGO_MARCA_BEM", QStringLiteral("BA")}, {"DESCRICAO", QStringLiteral("Balanças")}});
        // Keys 11 and 21 differ while the code is the same, so the key found tells which brand was
        // used.
        insert(QStringLiteral("KORVA_FIS.MODELO_BEM"),
               {{"ID_MODELO_BEM", 11}, {"CODIGO_MODELO_BEM", QStringLiteral("X1")}, {"ID_MARCA_BEM", 1}, {"DESCRICAO", QStringLiteral("Trator X1")}});
        insert(QStringLiteral("KORVA_FIS.MODELO_BEM"),
               {{"ID_MODELO_BEM", 21}, {"CODIGO_MODELO_BEM", QStringLiteral("X1")}, {"ID_MARCA_BEM", 2}, {"DESCRICAO", QStringLiteral("Balança X1")}});
        insert(QStringLiteral("KORVA_GER.OBJETO_CUSTO"), {{"CODIGO_OBJETO_CUSTO", 7}, {"DESCRICAO", QStringLiteral("Abate")}, {"ATIVO", 1}});
        // Object 8 is inactive but still belongs to place 3: the search for cost objects hides it,
        // while the search for places can still reach it.
        insert(QStringLiteral("KORVA_GER.OBJETO_CUSTO"), {{"CODIGO_OBJETO_CUSTO", 8}, {"DESCRICAO", QStringLiteral("Desossa")}, {"ATIVO", 0}});
        insert(QStringLiteral("KORVA_FIS.LOCAL"), {{"ID_LOCAL", 1}, {"DESCRICAO", QStringLiteral("Sala")}, {"CODIGO_OBJETO_CUSTO", 7}});
        // This place has no cost object, and so it appears in each of the place searches tested
        // below.
        insert(QStringLiteral("KORVA_FIS.LOCAL"), {{"ID_LOCAL", 2}, {"DESCRICAO", QStringLiteral("Pátio")}});
        insert(QStringLiteral("KORVA_FIS.LOCAL"), {{"ID_LOCAL", 3}, {"DESCRICAO", QStringLiteral("Câmara")}, {"CODIGO_OBJETO_CUSTO", 8}});
    }
    // Runs a search as the look-up would and collects the column it returns. Row order is kept, so
    // the comparisons also check the sorting.
    QVector<int> codigos(const PesquisaBem &p)
    {
        const db::ResultSet rs = conn().query(p.sql, p.params);
        QVector<int> r;
        for (int i = 0; i < rs.rowCount(); ++i)
            r << rs.value(i, p.resultado - 1).toInt();
        return r;
    }
};

TEST_F(CadastrosBemTest, ABrandByItsCodeAndAModelOnlyWithinItsBrand)
{
    const auto marca = MarcaBemPorCodigo(conn(), QStringLiteral("BA"));
    ASSERT_TRUE(marca);
    EXPECT_EQ(marca->id.toInt(), 2);
    EXPECT_EQ(marca->descricao, QStringLiteral("Balanças"));
    // An unknown code and a null one both end in an empty result, so the caller needs no separate
    // check for an edit left blank.
    EXPECT_FALSE(MarcaBemPorCodigo(conn(), QStringLiteral("ZZ")));
    EXPECT_FALSE(MarcaBemPorCodigo(conn(), QVariant()));

    const auto modelo = ModeloBemPorCodigo(conn(), QStringLiteral("X1"), 2);
    ASSERT_TRUE(modelo);
    EXPECT_EQ(modelo->id.toInt(), 21) << "the model of the item's brand, not the other brand's X1";
    EXPECT_EQ(modelo->descricao, QStringLiteral("Balança X1"));
    EXPECT_FALSE(ModeloBemPorCodigo(conn(), QStringLiteral("X1"), QVariant())) << "no brand, no model";
    // Of the two models named X1, the search for brand 1 may list only its own; column 1, counted
    // from 0, is the description.
    const PesquisaBem modelos = PesquisaModelosBem(1);
    const db::ResultSet rs = conn().query(modelos.sql, modelos.params);
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, 1).toString(), QStringLiteral("Trator X1"));
}

TEST_F(CadastrosBemTest, TheCategoryAndTheDepreciationItGives)
{
    // The same rule as in the table test, now fed from the stored row: 100 / 10 gives a life of
    // ten years.
    const CategoriaBem c = LeCategoriaBem(conn(), 4);
    ASSERT_TRUE(c.existe);
    EXPECT_EQ(c.descricao, QStringLiteral("Máquinas"));
    const DepreciacaoCategoria d = DepreciacaoDaCategoria(c);
    EXPECT_TRUE(d.bloqueia);
    EXPECT_DOUBLE_EQ(d.vidaUtil, 10);
    // A missing category comes back as an object with existe false, not as an empty optional; a
    // null key is treated the same way.
    EXPECT_FALSE(LeCategoriaBem(conn(), 99).existe);
    EXPECT_FALSE(LeCategoriaBem(conn(), QVariant()).existe);
}

TEST_F(CadastrosBemTest, AnExistingAssetGivesTheItemItsKeysCodesAndDescriptions)
{
    // The asset holds only keys for its category, brand, model, cost object and place; their codes
    // and descriptions have to come from the rows SetUp stored.
    insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", 50}, {"CODIGO_BEM", 500}, {"DESCRICAO", QStringLiteral("TRATOR")}, {"ID_CATEGORIA", 4},
                                             {"ID_MARCA_BEM", 1}, {"ID_MODELO_BEM", 11}, {"NUMERO_SERIE", QStringLiteral("SN-9")}, {"VIDA_UTIL", 10},
                                             {"TAXA_DEPRECIACAO", 10}, {"VALOR_DEPRECIACAO_ACUMULADA", 1500}, {"CODIGO_OBJETO_CUSTO", 7},
                                             {"ID_LOCAL", 1}, {"RESPONSAVEL", QStringLiteral("Ana")}});
    const auto b = LeBemPorCodigo(conn(), 500);
    ASSERT_TRUE(b);
    // The values come back under the item's column names, mostly the asset's with _BEM added:
    // VIDA_UTIL becomes VIDA_UTIL_BEM, while VALOR_DEPRECIACAO_ACUMULADA keeps its name.
    const struct
    {
        const char *coluna;
        QVariant valor;
    } esperados[] = {{"DESCRICAO_BEM", QStringLiteral("TRATOR")}, {"ID_BEM", 50}, {"ID_CATEGORIA_BEM", 4}, {"ID_MARCA_BEM", 1},
                     {"ID_MODELO_BEM", 11}, {"CODIGO_MARCA_BEM", QStringLiteral("TR")}, {"CODIGO_MODELO_BEM", QStringLiteral("X1")},
                     {"NUMERO_SERIE_BEM", QStringLiteral("SN-9")}, {"VIDA_UTIL_BEM", 10}, {"VALOR_DEPRECIACAO_ACUMULADA", 1500},
                     {"CODIGO_OBJETO_CUSTO_BEM", 7}, {"ID_LOCAL_BEM", 1}, {"RESPONSAVEL_BEM", QStringLiteral("Ana")}};
    // Values are compared as text, so a number matches whether the database hands it back as an
    // integer or in another numeric type.
    for (const auto &e : esperados)
        EXPECT_EQ(b->colunas.value(QString::fromLatin1(e.coluna)).toString(), e.valor.toString()) << e.coluna;
    // The asset was stored without a complement, and it stays null instead of turning into an
    // empty text.
    EXPECT_TRUE(b->colunas.value(QStringLiteral("COMPLEMENTO_BEM")).isNull());
    EXPECT_EQ(b->descCategoria, QStringLiteral("Máquinas"));
    EXPECT_EQ(b->descMarca, QStringLiteral("Tratores"));
    EXPECT_EQ(b->descModelo, QStringLiteral("Trator X1"));
    EXPECT_EQ(b->descObjetoCusto, QStringLiteral("Abate"));
    EXPECT_EQ(b->descLocal, QStringLiteral("Sala"));
    EXPECT_FALSE(LeBemPorCodigo(conn(), 501));
}

TEST_F(CadastrosBemTest, LookUpsOfferWhatTheTabMayTake)
{
    insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", 50}, {"CODIGO_BEM", 500}, {"DESCRICAO", QStringLiteral("TRATOR")}});
    insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", 51}, {"CODIGO_BEM", 501}, {"DESCRICAO", QStringLiteral("BALANÇA")}, {"DATA_BAIXA", QDate(2024, 5, 2)}});
    // Item 1000 is placed under object 8, while the calls below pass 7 for the asset, so the
    // places returned show which of the two was used.
    insert(QStringLiteral("KORVA_FIS.LOCALIZACAO_BEM"), {{"ID_LOCALIZACAO_BEM", 1}, {"SEQUENCIAL_ITEM_ENTRADA", 1000}, {"CODIGO_OBJETO_CUSTO", 8},
                                                         {"QUANTIDADE", 1}});
    EXPECT_EQ(codigos(PesquisaBensNaoBaixados()), QVector<int>{500}) << "a written-off asset is not offered";
    EXPECT_EQ(codigos(PesquisaObjetosCustoBem()), QVector<int>{7}) << "only active cost objects";
    // By description: "Pátio" before "Sala"; "Câmara" before "Pátio".
    EXPECT_EQ(codigos(PesquisaLocaisBem(true, 7, 1000)), (QVector<int>{2, 1})) << "the asset's cost object, or none";
    // With the first argument false, the 7 is ignored and the item's location row supplies object
    // 8, which leads to place 3. The extra parentheses keep the macro from splitting the list at
    // its comma.
    EXPECT_EQ(codigos(PesquisaLocaisBem(false, 7, 1000)), (QVector<int>{3, 2})) << "the cost objects of the item's location rows, or none";
    // Item 999 has no location rows, so only the place without a cost object remains.
    EXPECT_EQ(codigos(PesquisaLocaisBem(false, QVariant(), 999)), QVector<int>{2});
    EXPECT_EQ(codigos(PesquisaCategoriasBem()), QVector<int>{4});
}

TEST_F(CadastrosBemTest, APlaceByItsKey)
{
    // The fallback text lets the comparison fail normally if the place is not found, instead of
    // reading an empty optional.
    EXPECT_EQ(DescricaoLocalBem(conn(), 3).value_or(QStringLiteral("?")), QStringLiteral("Câmara"));
    EXPECT_FALSE(DescricaoLocalBem(conn(), 9));
    EXPECT_FALSE(DescricaoLocalBem(conn(), QVariant()));
}

// The tab by the category's operation: A and T describe new assets, R refers to an existing one.
TEST(LayoutBemPatrimonio, WhatEachOperationShowsAndLetsChange)
{
    using F = bool LayoutBem::*;
    // The order of this list gives each letter of esperado its meaning, so a field added or moved
    // here requires the same change in all the strings.
    const F campos[] = {&LayoutBem::aba,       &LayoutBem::codigoInicial, &LayoutBem::codigoInicialHabilitado, &LayoutBem::codigoBem,
                        &LayoutBem::codigoBemHabilitado, &LayoutBem::descricaoSomenteLeitura, &LayoutBem::cadastros, &LayoutBem::depreciacao,
                        &LayoutBem::acumulada, &LayoutBem::agregado, &LayoutBem::objetoCusto, &LayoutBem::geralObjetoCusto,
                        &LayoutBem::seriePlacaCiap};
    // Read letter by letter, the first A row shows the tab and the initial code, open for editing,
    // hides the existing asset's code, and shows registers, depreciation, aggregate, cost object
    // and series. In the second row the given code closes its edit, while the 2 units and the
    // missing depreciation remove the aggregate and the depreciation.
    const struct
    {
        int controle;
        const char *operacao;
        bool codigoInicialNulo, codigoBemNulo;
        double compra;
        int calcula;
        const char *esperado; // one letter per field above: 1 true, 0 false (only the tab's own flag counts when off)
    } casos[] = {
        {1, "A", true, true, 1, 1, "1110001101101"},
        {1, "A", false, true, 2, 0, "1100001000101"},  // a code already given; 2 units: no aggregate; no depreciation
        {1, "T", true, true, 1, 1, "1110001110101"},   // T shows the accumulated depreciation, never the aggregate
        {1, "R", true, true, 1, 1, "1001110010010"},
        {1, "R", true, false, 1, 1, "1001010010010"},  // the existing asset is chosen once
        {1, "X", true, true, 1, 1, "1111101111111"},   // an unknown operation leaves the tab as built
    };
    for (const auto &c : casos) {
        const LayoutBem l = LayoutPorOperacao(ControlePatrimonial{c.controle, QString::fromLatin1(c.operacao)}, c.codigoInicialNulo, c.codigoBemNulo,
                                              c.compra, c.calcula);
        // Each flag is read through its member pointer; the field number in a failure message is
        // the index into campos.
        for (int i = 0; i < int(std::size(campos)); ++i)
            EXPECT_EQ(l.*campos[i], c.esperado[i] == '1') << c.operacao << " compra " << c.compra << " field " << i;
    }
    // Without asset control the tab is hidden, and its other flags are not checked because they no
    // longer matter.
    EXPECT_FALSE(LayoutPorOperacao(ControlePatrimonial{0, QString()}, true, true, 1, 1).aba);
}

} // namespace
