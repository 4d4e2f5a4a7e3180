// The item window's look-ups run on the backend under test (what each lists for the values bound), and the
// decisions of its remaining steps as tables of cases.
#include "items/core/PesquisasItem.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "tests/items/core/ItemsFixture.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::items;

namespace {

// Checks the item window's look-ups by running them and its decisions by calling them on tables of
// values. A look-up arrives as a PesquisaItem holding SQL text, its parameters and the position of
// its result column; lista() runs it on the fixture's connection and turns one column into strings
// to compare. The database tests insert their own rows first and then list them, so each
// expectation depends on the rows inserted above it. Tests of plain decisions use TEST and need no
// database, while those that read tables use TEST_F on this fixture.
class PesquisasItemTest : public test::ItemsDatabaseTest
{
protected:
    // The column `coluna` (0-based) of every row the look-up lists.
    QStringList lista(const PesquisaItem &p, int coluna = -1)
    {
        // The SQL and its parameters go together, so a test may append to p.sql, such as an ORDER
        // BY, as long as it adds no placeholder.
        const db::ResultSet r = conn().query(p.sql, p.params);
        QStringList out;
        // p.resultado counts columns from 1 and value() from 0, hence the minus one; a caller's
        // own coluna already counts from 0. A null cell comes out as an empty string, so the lists
        // cannot tell the two apart.
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, coluna < 0 ? p.resultado - 1 : coluna).toString();
        return out;
    }
};

TEST(PesquisasItem, TheCfopKindNeededBetweenTheStates)
{
    // The partner's state is compared without regard to blanks or case (" mg" is still MG, giving
    // DE). EX stands apart from the other states and gives EI, and an empty partner state counts
    // as another state, FE.
    const struct
    {
        const char *empresa, *parceiro, *tipo;
    } casos[] = {{"MG", "MG", "DE"}, {"MG", " mg", "DE"}, {"MG", "SP", "FE"}, {"MG", "EX", "EI"}, {"MG", "", "FE"}};
    for (const auto &c : casos)
        EXPECT_EQ(TipoNaturezaEntrada(QString::fromLatin1(c.empresa), QString::fromLatin1(c.parceiro)), QString::fromLatin1(c.tipo))
            << c.empresa << " / " << c.parceiro;
}

// Refused only with the retention marked and a type missing (empty, null or 0).
TEST(PesquisasItem, TheRetentionNeedsBothTypesToBeSaved)
{
    // The types come as numbers or as text, so both forms of zero are tried: 0 and "0" are each
    // missing, and so is a text of one blank. With the retention unmarked, two nulls pass.
    const struct
    {
        bool possui;
        QVariant imposto, servico;
        bool recusa;
    } casos[] = {
        {false, QVariant(), QVariant(), false},  {true, 1, QStringLiteral("100000001"), false}, {true, QVariant(), QStringLiteral("1"), true},
        {true, 1, QVariant(), true},             {true, 0, QStringLiteral("1"), true},          {true, 1, QStringLiteral(" "), true},
        {true, QStringLiteral("0"), QStringLiteral("7"), true},
    };
    for (const auto &c : casos) {
        const auto aviso = RetencaoSemTipos(c.possui, c.imposto, c.servico);
        EXPECT_EQ(aviso.has_value(), c.recusa) << c.possui << " " << c.imposto.toString().toStdString() << " " << c.servico.toString().toStdString();
        // The text is compared only when there is a warning; reading an empty optional would be
        // undefined behaviour.
        if (aviso) {
            EXPECT_EQ(*aviso, QStringLiteral("Atenção! Esta Nota exige que seja informado o Tipo Imposto e Tipo Serviço do item da Nota de Entrada!"));
        }
    }
}

TEST(PesquisasItem, TypedStockQuantityAndValuesLockedByAReport)
{
    // The two decisions answer the report in opposite ways: with the first argument 1, a report
    // stops the stock quantity from being typed and locks the values, and without one the quantity
    // is typed and the values stay open.
    EXPECT_TRUE(QuantidadeEstoqueDigitada(1, false));
    EXPECT_FALSE(QuantidadeEstoqueDigitada(1, true)) << "report order items: derived";
    EXPECT_FALSE(QuantidadeEstoqueDigitada(0, false));
    EXPECT_TRUE(ValoresTravadosPorBoletim(1, true));
    EXPECT_FALSE(ValoresTravadosPorBoletim(1, false));
    EXPECT_FALSE(ValoresTravadosPorBoletim(0, true));
}

TEST_F(PesquisasItemTest, TheCfopsListedByStatesOrAllForFreight)
{
    // The first tuple fixes the element type for the braced rows after it. CFOP 5102 shares kind
    // DE with 1102 but has operation S, so it would appear in the MG to MG list if the look-up
    // filtered by kind alone. The name goes through fromUtf8 because "Importação" has accented
    // letters.
    for (const auto &[seq, cfop, nome, tipo, op] : {std::tuple{1, 1102, "Compra dentro", "DE", "E"}, {2, 2102, "Compra fora", "FE", "E"},
                                                     {3, 3102, "Importação", "EI", "E"}, {4, 5102, "Venda", "DE", "S"}})
        insert(QStringLiteral("KORVA_MAT.NATUREZA_OPERACAO"), {{"SEQUENCIAL_NATUREZA_OPERACAO", seq}, {"CODIGO_NATUREZA_OPERACAO", cfop},
                                                              {"NOME", QString::fromUtf8(nome)}, {"TIPO_NATUREZA", QString::fromLatin1(tipo)},
                                                              {"OPERACAO", QString::fromLatin1(op)}});
    // MG to MG needs kind DE, MG to SP needs FE and MG to EX needs EI, so each pair lists exactly
    // one of the incoming rows. Passing true as the first argument drops the state filter, and the
    // same MG pair then lists all three.
    EXPECT_EQ(lista(PesquisaCfop(false, QStringLiteral("MG"), QStringLiteral("MG"))), QStringList{QStringLiteral("1102")});
    EXPECT_EQ(lista(PesquisaCfop(false, QStringLiteral("MG"), QStringLiteral("SP"))), QStringList{QStringLiteral("2102")});
    EXPECT_EQ(lista(PesquisaCfop(false, QStringLiteral("MG"), QStringLiteral("EX"))), QStringList{QStringLiteral("3102")});
    // By name: "Compra dentro", "Compra fora", "Importação"; the outgoing CFOP never.
    EXPECT_EQ(lista(PesquisaCfop(true, QStringLiteral("MG"), QStringLiteral("MG"))),
              (QStringList{QStringLiteral("1102"), QStringLiteral("2102"), QStringLiteral("3102")}));
}

// A type restricted to other categories is not offered; one listed for the category is.
TEST_F(PesquisasItemTest, TheRetentionTaxTypesOfTheCategory)
{
    // The last value must be a QVariant in the first tuple, since that tuple sets the type and 61
    // needs a null there. A null counts as open to all categories, 0 as restricted. Type 64 is
    // open to all but has the REINF mark at 0, so it is listed for neither category.
    for (const auto &[cod, nome, reinf, todas] : {std::tuple{61, "INSS", 1, QVariant()}, {62, "INSS restrito", 1, QVariant(0)},
                                                   {63, "INSS da categoria", 1, QVariant(0)}, {64, "IRRF", 0, QVariant(1)}})
        insert(QStringLiteral("KORVA_FIS.TIPO_IMPOSTO"), {{"CODIGO_TIPO_IMPOSTO", cod}, {"DESCRICAO", QString::fromLatin1(nome)}, {"ENTRADA", 1},
                                                         {"REINF_RETENCAO_PREVIDENCIARIA", reinf}, {"PERMITIR_TODAS_CATEGORIAS", todas}});
    insert(QStringLiteral("KORVA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA"), {{"SEQUENCIAL_CATEGORIA_ENTRADA", 5}, {"CODIGO_TIPO_IMPOSTO", 63}});
    // Category 5 gets 61 (unrestricted) and 63 (restricted, but linked to 5 by the row above).
    // Category 6 has no link, so only 61 remains; 62 has no link to either.
    EXPECT_EQ(lista(PesquisaTipoImpostoRetencao(5)), (QStringList{QStringLiteral("61"), QStringLiteral("63")}));
    EXPECT_EQ(lista(PesquisaTipoImpostoRetencao(6)), QStringList{QStringLiteral("61")});
}

// The supplier's own codes: its rows and the materials no supplier coded; the others' rows never.
TEST_F(PesquisasItemTest, MaterialsBySupplierAndByOccurrenceReport)
{
    // Material 100 is coded by supplier 701, 200 by supplier 702 and 300 by nobody, which gives
    // one material for each way a supplier's look-up can treat it.
    for (const auto &[seq, cod, nome, sit] : {std::tuple{1, "100", "Sal", "D"}, {2, "200", "Cal", "B"}, {3, "300", "Soda", "D"}})
        insert(QStringLiteral("KORVA_MAT.MATERIAL"), {{"SEQUENCIAL_MATERIAL", seq}, {"CODIGO_MATERIAL", QString::fromLatin1(cod)},
                                                     {"NOME", QString::fromLatin1(nome)}, {"SITUACAO", QString::fromLatin1(sit)}});
    insert(QStringLiteral("KORVA_MAT.MATERIAL_FORNECEDOR"), {{"CODIGO_MATERIAL", QStringLiteral("100")}, {"CODIGO_FORNECEDOR", 701},
                                                            {"CODIGO_MATERIAL_FORNECEDOR", QStringLiteral("S-1")}});
    insert(QStringLiteral("KORVA_MAT.MATERIAL_FORNECEDOR"), {{"CODIGO_MATERIAL", QStringLiteral("200")}, {"CODIGO_FORNECEDOR", 702},
                                                            {"CODIGO_MATERIAL_FORNECEDOR", QStringLiteral("C-9")}});
    // The look-up's SQL has to end where an ORDER BY can follow, with the material table under the
    // alias M. The order is added because the lists are compared position by position.
    PesquisaItem p = PesquisaMaterial(false, 0, false);
    p.sql += QStringLiteral(" ORDER BY M.CODIGO_MATERIAL");
    EXPECT_EQ(lista(p), (QStringList{QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300")}));
    // Column 3 is the situation in words: D reads Desbloqueado and B reads Bloqueado. A blocked
    // material is still listed.
    EXPECT_EQ(lista(p, 3), (QStringList{QStringLiteral("Desbloqueado"), QStringLiteral("Bloqueado"), QStringLiteral("Desbloqueado")}));
    p = PesquisaMaterial(true, 701, false);
    p.sql += QStringLiteral(" ORDER BY M.CODIGO_MATERIAL");
    EXPECT_EQ(lista(p), (QStringList{QStringLiteral("100"), QStringLiteral("300")}));
    // Column 2 is the supplier's own code. Material 300 has no supplier row, so its code is null
    // and reads as an empty string.
    EXPECT_EQ(lista(p, 2), (QStringList{QStringLiteral("S-1"), QString()}));

    // The report's item names a product, not a material: product 60 leads to material 300, the
    // only one the look-up should then list.
    insert(QStringLiteral("KORVA_VEN.PRODUTO"), {{"SEQUENCIAL_PRODUTO", 60}, {"CODIGO_MATERIAL", QStringLiteral("300")}});
    insert(QStringLiteral("KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM"), {{"ID_BOLETIM_OCORRENCIA_DEV_ITEM", 1}, {"ID_BOLETIM_OCORRENCIA_DEV", 1}, {"SEQUENCIAL_PRODUTO", 60}});
    EXPECT_EQ(lista(PesquisaMaterial(false, 0, true)), QStringList{QStringLiteral("300")});
}

// The first group row of the product for the region and the CST; none: zeros and motive 9.
TEST_F(PesquisasItemTest, MonophasicDefaultsOfAReturnedSale)
{
    // The defaults are reached through a chain: material code 100, its product 50, the product's
    // ICMS group 4, then the group's row for the region and CST. The mixture index is on the
    // product, the other values on the group row.
    insert(QStringLiteral("KORVA_MAT.MATERIAL"), {{"SEQUENCIAL_MATERIAL", 1}, {"CODIGO_MATERIAL", QStringLiteral("100")}, {"NOME", QStringLiteral("Diesel")}});
    insert(QStringLiteral("KORVA_VEN.PRODUTO"), {{"SEQUENCIAL_PRODUTO", 50}, {"CODIGO_MATERIAL", QStringLiteral("100")}, {"SEQUENCIAL_GRUPO_ICMS", 4},
                                                {"INDICE_MISTURA", 12}});
    insert(QStringLiteral("KORVA_VEN.ITEM_GRUPO_ICMS"), {{"ID_ITEM_GRUPO_ICMS", 1}, {"SEQUENCIAL_GRUPO_ICMS", 4}, {"DESTINO", QStringLiteral("SE")},
                                                        {"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("015")}, {"ALIQUOTA", 1.12},
                                                        {"ADREMICMSRET", 0.9}, {"REDUCAO", 10}, {"MOTREDADREM", 1}, {"ICMS_DIFERIDO", 3},
                                                        {"ALIQUOTA_DESTINO", 40}});
    insert(QStringLiteral("KORVA_VEN.ITEM_GRUPO_ICMS"), {{"ID_ITEM_GRUPO_ICMS", 2}, {"SEQUENCIAL_GRUPO_ICMS", 4}, {"DESTINO", QStringLiteral("NE")},
                                                        {"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("015")}, {"ALIQUOTA", 2.5}});
    const PadroesMonofasico d = PadroesMonofasicoGrupoIcms(conn(), QStringLiteral("100"), QStringLiteral("SE"), QStringLiteral("015"));
    EXPECT_DOUBLE_EQ(d.adRem, 1.12);
    // ALIQUOTA feeds both adRem and adRemRetencao, while adRemRetido has its own column,
    // ADREMICMSRET.
    EXPECT_DOUBLE_EQ(d.adRemRetencao, 1.12);
    EXPECT_DOUBLE_EQ(d.adRemRetido, 0.9);
    EXPECT_DOUBLE_EQ(d.reducao, 10);
    EXPECT_EQ(d.motivo, 1);
    EXPECT_DOUBLE_EQ(d.diferimento, 3);
    EXPECT_DOUBLE_EQ(d.percentualDestino, 40);
    EXPECT_DOUBLE_EQ(d.indiceMistura, 12);
    // The NE row sets only its rate, so its other columns are null: the reduction reads as 0 but
    // the motive as 9.
    const PadroesMonofasico n = PadroesMonofasicoGrupoIcms(conn(), QStringLiteral("100"), QStringLiteral("NE"), QStringLiteral("015"));
    EXPECT_DOUBLE_EQ(n.adRem, 2.5);
    EXPECT_EQ(n.motivo, 9) << "a null motive is 9";
    EXPECT_DOUBLE_EQ(n.reducao, 0);
    // No group row has CST 061, so even the mixture index is 0, although product 50 holds 12:
    // nothing is taken from the product without a matching group row.
    const PadroesMonofasico nada = PadroesMonofasicoGrupoIcms(conn(), QStringLiteral("100"), QStringLiteral("SE"), QStringLiteral("061"));
    EXPECT_DOUBLE_EQ(nada.adRem, 0);
    EXPECT_DOUBLE_EQ(nada.indiceMistura, 0);
    EXPECT_EQ(nada.motivo, 9);
}

} // namespace
