// The purchase units listed for a material, the retained-ST formats with their empty first row and the
// copy of the delivered orders' grade rows onto an entry item, on the backend under test.
#include "items/core/RestantesItem.h"
#include "platform/db/Connection.h"
#include "tests/items/core/ItemsFixture.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace korva;
using namespace korva::items;

namespace {

// Runs the item screens' remaining statements against real tables and compares the rows they give.
// The purchase-unit search and the retained-ST list only supply SQL, which the tests execute on
// the fixture's connection, while the grade copy writes rows itself and returns how many. The data
// mixes rows that must be picked up with near misses that differ in one respect, such as the
// order's year. The class adds nothing to the items database fixture beyond a suite name.
class RestantesItemTest : public test::ItemsDatabaseTest
{
};

TEST_F(RestantesItemTest, TheMaterialsPurchaseUnitsByCode)
{
    insert(QStringLiteral("KORVA_MAT.UNIDADE_MEDIDA"), {{"CODIGO_UNIDADE_MEDIDA", QStringLiteral("KG")}, {"DESCRICAO", QStringLiteral("Quilograma")}});
    insert(QStringLiteral("KORVA_MAT.UNIDADE_MEDIDA"), {{"CODIGO_UNIDADE_MEDIDA", QStringLiteral("CX")}, {"DESCRICAO", QStringLiteral("Caixa")}});
    insert(QStringLiteral("KORVA_MAT.UNIDADE_MEDIDA"), {{"CODIGO_UNIDADE_MEDIDA", QStringLiteral("UN")}, {"DESCRICAO", QStringLiteral("Unidade")}});
    insert(QStringLiteral("KORVA_MAT.CONVERSAO_UNIDADE"), {{"CODIGO_MATERIAL", QStringLiteral("100")}, {"UNIDADE_MEDIDA_CONVERSAO", QStringLiteral("KG")}, {"FATOR_CONVERSAO", 1}});
    // CX is inserted after KG but expected before it, so insertion order cannot pass for the order
    // by code.
    insert(QStringLiteral("KORVA_MAT.CONVERSAO_UNIDADE"), {{"CODIGO_MATERIAL", QStringLiteral("100")}, {"UNIDADE_MEDIDA_CONVERSAO", QStringLiteral("CX")}, {"FATOR_CONVERSAO", 12}});
    // The unit of another material, which must not show up in the list of material 100.
    insert(QStringLiteral("KORVA_MAT.CONVERSAO_UNIDADE"), {{"CODIGO_MATERIAL", QStringLiteral("200")}, {"UNIDADE_MEDIDA_CONVERSAO", QStringLiteral("UN")}, {"FATOR_CONVERSAO", 1}});
    const struct
    {
        const char *material;
        QStringList codigos, descricoes;
    } casos[] = {
        {"100", {QStringLiteral("CX"), QStringLiteral("KG")}, {QStringLiteral("Caixa"), QStringLiteral("Quilograma")}},
        {"200", {QStringLiteral("UN")}, {QStringLiteral("Unidade")}},
        {"300", {}, {}}, // no conversion: nothing to choose
    };
    for (const auto &c : casos) {
        // The call takes no connection: it returns the statement with its parameters, and the
        // query below is what reaches the database.
        const PesquisaItem p = PesquisaUnidadeCompra(QString::fromLatin1(c.material));
        EXPECT_EQ(p.resultado, 1);
        const db::ResultSet rs = conn().query(p.sql, p.params);
        QStringList codigos, descricoes;
        for (int r = 0; r < rs.rowCount(); ++r) {
            codigos << rs.value(r, 0).toString();
            descricoes << rs.value(r, 1).toString();
        }
        // QStringList compares element by element, so this checks the order of the units as well
        // as their presence.
        EXPECT_EQ(codigos, c.codigos) << c.material;
        EXPECT_EQ(descricoes, c.descricoes) << c.material;
    }
}

TEST_F(RestantesItemTest, TheRetainedStFormatsStartWithAnEmptyRow)
{
    const db::ResultSet rs = conn().query(SqlFormatosIcmsStRetido());
    // The row count is asserted first because the checks below read rows 0 to 3 by position.
    ASSERT_EQ(rs.rowCount(), 4);
    // The first row has a null key and not 0, so "no format chosen" stays distinct from the
    // formats 1 to 3.
    EXPECT_TRUE(rs.value(0, 0).isNull());
    EXPECT_EQ(rs.value(0, 1).toString(), QString());
    for (int r = 1; r < 4; ++r)
        EXPECT_EQ(rs.value(r, 0).toInt(), r);
}

TEST_F(RestantesItemTest, TheGradeRowsOfTheMaterialOnTheOrdersDeliveredInTheInvoice)
{
    // Invoice 10 received orders 1/2026 and 3/2026; order 2/2026 went to invoice 11.
    insert(QStringLiteral("KORVA_MAT.ORDEM_COMPRA_ENTREGUE"), {{"ID_ORDEM_COMPRA_ENTREGUE", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 10}, {"NUMERO_ORDEM_COMPRA", 1}, {"ANO_ORDEM_COMPRA", 2026}});
    // Order 2/2026 has an item of the same material, but it belongs to invoice 11 and must stay
    // out of the copy for invoice 10.
    insert(QStringLiteral("KORVA_MAT.ORDEM_COMPRA_ENTREGUE"), {{"ID_ORDEM_COMPRA_ENTREGUE", 2}, {"SEQUENCIAL_NOTA_ENTRADA", 11}, {"NUMERO_ORDEM_COMPRA", 2}, {"ANO_ORDEM_COMPRA", 2026}});
    insert(QStringLiteral("KORVA_MAT.ORDEM_COMPRA_ENTREGUE"), {{"ID_ORDEM_COMPRA_ENTREGUE", 3}, {"SEQUENCIAL_NOTA_ENTRADA", 10}, {"NUMERO_ORDEM_COMPRA", 3}, {"ANO_ORDEM_COMPRA", 2026}});
    insert(QStringLiteral("KORVA_MAT.ITEM_COMPRA"), {{"ID_ITEM_COMPRA", 5}, {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 1}, {"CODIGO_MATERIAL", QStringLiteral("100")}});
    insert(QStringLiteral("KORVA_MAT.ITEM_COMPRA"), {{"ID_ITEM_COMPRA", 6}, {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 1}, {"CODIGO_MATERIAL", QStringLiteral("200")}});
    insert(QStringLiteral("KORVA_MAT.ITEM_COMPRA"), {{"ID_ITEM_COMPRA", 7}, {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 2}, {"CODIGO_MATERIAL", QStringLiteral("100")}});
    // Order number 3 was delivered in invoice 10, but for 2026 and not 2025. Matching orders by
    // number alone would wrongly take this item in.
    insert(QStringLiteral("KORVA_MAT.ITEM_COMPRA"), {{"ID_ITEM_COMPRA", 8}, {"ANO_ORDEM_COMPRA", 2025}, {"NUMERO_ORDEM_COMPRA", 3}, {"CODIGO_MATERIAL", QStringLiteral("100")}});
    insert(QStringLiteral("KORVA_MAT.ITEM_COMPRA"), {{"ID_ITEM_COMPRA", 9}, {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", 3}, {"CODIGO_MATERIAL", QStringLiteral("100")}});
    // Only the sizes T1 and T10 are filled. The sizes in between stay null, which the check on T2
    // relies on.
    const auto grade = [&](int id, int item, double t1, double t10, const char *destino) {
        insert(QStringLiteral("KORVA_MAT.ITEM_COMPRA_GRADE"), {{"ID_ITEM_COMPRA_GRADE", id}, {"ID_ITEM_COMPRA", item}, {"T1", t1}, {"T10", t10},
                                                              {"DESTINO", QString::fromLatin1(destino)}, {"TIPO", QStringLiteral("Q")}});
    };
    grade(1, 5, 2, 3, "Filial A");   // copied
    grade(2, 5, 4, 0, "Filial B");   // copied
    grade(3, 6, 9, 9, "outro material");
    grade(4, 7, 9, 9, "outra nota");
    grade(5, 8, 9, 9, "mesmo número, outro ano");
    grade(6, 9, 1.5, 0, "Filial C"); // copied

    // Grade rows 1 and 2 come from order 1/2026 and row 6 from order 3/2026, so one call gathers
    // rows from several orders. 77 is the entry item they are attached to.
    EXPECT_EQ(InsereGradeItemEntrada(conn(), 10, 77, QStringLiteral("100")), 3);
    // The keys of the new rows are not known beforehand, so the rows are sorted by T1, whose
    // values 1.5, 2 and 4 all differ.
    const db::ResultSet rs = conn().query(QStringLiteral("SELECT ID_ITEM_ENTRADA_GRADE, SEQUENCIAL_ITEM_ENTRADA, T1, T2, T10, DESTINO, TIPO "
                                                         "FROM KORVA_MAT.ITEM_ENTRADA_GRADE ORDER BY T1"));
    ASSERT_EQ(rs.rowCount(), 3);
    // Listed by rising T1 to line up with the query, not in the order the grade rows were
    // inserted.
    const struct
    {
        double t1, t10;
        const char *destino;
    } esperado[] = {{1.5, 0, "Filial C"}, {2, 3, "Filial A"}, {4, 0, "Filial B"}};
    // Collects the generated keys; a set drops duplicates, so its size shows whether they differ.
    QSet<qlonglong> chaves;
    for (int r = 0; r < 3; ++r) {
        chaves << rs.value(r, 0).toLongLong();
        EXPECT_EQ(rs.value(r, 1).toInt(), 77);
        EXPECT_DOUBLE_EQ(rs.value(r, 2).toDouble(), esperado[r].t1);
        // An empty size has to be copied as null. A 0 would look like a quantity that was entered.
        EXPECT_TRUE(rs.value(r, 3).isNull()) << "a size the order left empty stays empty";
        EXPECT_DOUBLE_EQ(rs.value(r, 4).toDouble(), esperado[r].t10);
        EXPECT_EQ(rs.value(r, 5).toString(), QString::fromLatin1(esperado[r].destino));
        EXPECT_EQ(rs.value(r, 6).toString(), QStringLiteral("Q"));
    }
    // Three rows and three distinct keys: every copied row received a key of its own.
    EXPECT_EQ(chaves.size(), 3);
    // Nothing delivered for the material: nothing written.
    EXPECT_EQ(InsereGradeItemEntrada(conn(), 10, 78, QStringLiteral("300")), 0);
    // The table is read as well, so the returned 0 is confirmed by what was stored. Invoice 10
    // does have deliveries, but none for material 300.
    EXPECT_EQ(conn().query(QStringLiteral("SELECT 1 FROM KORVA_MAT.ITEM_ENTRADA_GRADE WHERE SEQUENCIAL_ITEM_ENTRADA = 78")).rowCount(), 0);
}

} // namespace
