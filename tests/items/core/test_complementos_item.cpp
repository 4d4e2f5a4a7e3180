// The remittance note and the IVA parameters on the backend under test, and what a change of the ICMS
// situation does to the book-observation box, as a table of cases.
#include "items/core/ComplementosItem.h"
#include "platform/db/Connection.h"
#include "tests/items/core/ItemsFixture.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::items;

namespace {

using A = AcaoObservacaoLivros;

// Each row feeds one change of situation to AcaoObservacaoLivrosNaTroca and names the single
// action expected. The function gets no connection, so this test needs no database and uses plain
// TEST instead of the fixture below.
TEST(ComplementosItem, TheBookObservationOnAChangeOfSituation)
{
    const struct
    {
        bool mudou;
        // An empty anterior stands for an item that had no situation code before. In the two
        // kinds, "1" is the taxed one, while "0" and "2" both count as untaxed, so going from "0"
        // to "2" is no change of side.
        const char *anterior, *tipoAnterior, *tipoNovo;
        // Matters only when a previous code exists: with "040" and "0" to "1" it turns Marca into
        // Nenhuma, but with an empty previous code the result is Clique either way.
        bool monofasico;
        A acao;
    } casos[] = {
        {false, "040", "0", "1", false, A::Nenhuma}, // unchanged: nothing
        {true, "", "", "1", false, A::Clique},       // no previous code: the click
        {true, "", "", "1", true, A::Clique},        // ... even for a monophasic item
        {true, "040", "0", "1", false, A::Marca},    // becomes taxed: marked
        {true, "000", "1", "0", false, A::Clique},   // leaves the taxed kind: the click
        {true, "000", "1", "1", false, A::Nenhuma},  // taxed to taxed
        {true, "040", "0", "2", false, A::Nenhuma},  // untaxed to untaxed
        {true, "040", "0", "1", true, A::Nenhuma},   // a monophasic item is left alone
    };
    for (const auto &c : casos) {
        TrocaSituacaoObservacao t;
        t.mudou = c.mudou;
        t.anterior = QString::fromLatin1(c.anterior);
        t.tipoAnterior = QString::fromLatin1(c.tipoAnterior);
        t.tipoNovo = QString::fromLatin1(c.tipoNovo);
        t.monofasico = c.monofasico;
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
        // values tell which row failed.
        EXPECT_EQ(AcaoObservacaoLivrosNaTroca(t), c.acao) << c.anterior << " " << c.tipoAnterior << "->" << c.tipoNovo << " " << c.monofasico;
    }
}

class ComplementosItemTest : public test::ItemsDatabaseTest
{
protected:
    void SetUp() override
    {
        ItemsDatabaseTest::SetUp();
        // Supplier 701 and customer 801 are different records joined only by ID_ENTIDADE 40.
        // Customer 802 sits on entity 41, so its invoices must not be found for supplier 701.
        insert(QStringLiteral("KORVA_MAT.FORNECEDOR"), {{"CODIGO_FORNECEDOR", 701}, {"RAZAO_SOCIAL", QStringLiteral("Frigorífico Serra")}, {"ID_ENTIDADE", 40}});
        insert(QStringLiteral("KORVA_FIN.CLIENTE"), {{"CODIGO_CLIENTE", 801}, {"RAZAO_SOCIAL", QStringLiteral("Frigorífico Serra")}, {"ID_ENTIDADE", 40}});
        insert(QStringLiteral("KORVA_FIN.CLIENTE"), {{"CODIGO_CLIENTE", 802}, {"RAZAO_SOCIAL", QStringLiteral("Outro")}, {"ID_ENTIDADE", 41}});
        insert(QStringLiteral("KORVA_VEN.CATEGORIA_PEDIDO"), {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"REMESSA_ARMAZENAGEM", 1}});
        insert(QStringLiteral("KORVA_VEN.CATEGORIA_PEDIDO"), {{"SEQUENCIAL_CATEGORIA_PEDIDO", 2}, {"REMESSA_ARMAZENAGEM", 0}});
        // Invoice items carry a product, not a material: a search for material "100" has to go
        // through product 50, and product 51 leads to "200" instead.
        insert(QStringLiteral("KORVA_VEN.PRODUTO"), {{"SEQUENCIAL_PRODUTO", 50}, {"CODIGO_MATERIAL", QStringLiteral("100")}});
        insert(QStringLiteral("KORVA_VEN.PRODUTO"), {{"SEQUENCIAL_PRODUTO", 51}, {"CODIGO_MATERIAL", QStringLiteral("200")}});
    }
    // An outgoing invoice with one product item.
    void remessa(int chave, int numero, int cliente, int categoria, const char *situacao, int produto)
    {
        // The day is chave % 28 + 1, which stays within 1 to 28 and is valid in February for any
        // non-negative key: key 1 gives 2 February, key 28 gives 1 February.
        insert(QStringLiteral("KORVA_MAT.NOTA_SAIDA"), {{"SEQUENCIAL_NOTA_SAIDA", chave}, {"CODIGO_EMPRESA", 1}, {"NOTA_SAIDA", numero},
                                                       {"CODIGO_CLIENTE", cliente}, {"SEQUENCIAL_CATEGORIA_PEDIDO", categoria},
                                                       {"SITUACAO", QString::fromLatin1(situacao)}, {"DATA_SAIDA", QDate(2026, 2, chave % 28 + 1)}});
        // The item reuses the invoice's key as its own id, so each call needs a key not used
        // before in the test.
        insert(QStringLiteral("KORVA_VEN.ITEM_SAIDA_PRODUTO"), {{"ID_ITEM_SAIDA_PRODUTO", chave}, {"SEQUENCIAL_NOTA_SAIDA", chave}, {"SEQUENCIAL_PRODUTO", produto}});
    }
};

// Only the storage remittances issued to the supplier's entity that carry the material.
TEST_F(ComplementosItemTest, TheRemittanceOfTheSuppliersEntityWithTheMaterial)
{
    // Invoices 2 to 5 each differ from this one in a single condition besides key and number, so a
    // wrongly accepted number points to the filter that failed.
    remessa(1, 9001, 801, 1, "I", 50);   // the one
    remessa(2, 9002, 802, 1, "I", 50);   // another entity
    remessa(3, 9003, 801, 2, "I", 50);   // not for storage
    remessa(4, 9004, 801, 1, "C", 50);   // cancelled
    remessa(5, 9005, 801, 1, "I", 51);   // another material
    // The result is the invoice's key, 1, not the number 9001 that was searched for.
    EXPECT_EQ(BuscaNotaRemessa(conn(), 701, QStringLiteral("100"), 9001), std::optional<double>(1));
    // 9999 was never inserted and covers a number that doesn't exist at all.
    for (int numero : {9002, 9003, 9004, 9005, 9999})
        EXPECT_FALSE(BuscaNotaRemessa(conn(), 701, QStringLiteral("100"), numero).has_value()) << numero;
    // The look-up takes no number and must apply the same conditions by itself: of the five
    // invoices one row remains, and its first column is the invoice number, not the key.
    const PesquisaItem p = PesquisaNotaRemessa(701, QStringLiteral("100"));
    const db::ResultSet r = conn().query(p.sql, p.params);
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 0).toInt(), 9001);
}

// All five parameters or none.
TEST_F(ComplementosItemTest, TheIvaParametersNeedAllFive)
{
    insert(QStringLiteral("KORVA_MAT.MATERIAL"), {{"SEQUENCIAL_MATERIAL", 1}, {"CODIGO_MATERIAL", QStringLiteral("100")}, {"NOME", QStringLiteral("Sal")},
                                                 {"IVA_CODIGO_CFOP", 2102}, {"IVA_RUBRO", QStringLiteral("010")}, {"IVA_INCISO", QStringLiteral("A")},
                                                 {"IVA_CAIXA", QStringLiteral("22")}, {"IVA_ALIQUOTA", 22}});
    // Differs from material "100" in its IVA columns only by leaving out IVA_CAIXA, so the refusal
    // below comes from that one gap.
    insert(QStringLiteral("KORVA_MAT.MATERIAL"), {{"SEQUENCIAL_MATERIAL", 2}, {"CODIGO_MATERIAL", QStringLiteral("200")}, {"NOME", QStringLiteral("Cal")},
                                                 {"IVA_CODIGO_CFOP", 2102}, {"IVA_RUBRO", QStringLiteral("010")}, {"IVA_INCISO", QStringLiteral("A")},
                                                 {"IVA_ALIQUOTA", 22}});
    const auto p = BuscaParametrosIva(conn(), QStringLiteral("100"));
    // ASSERT ends the test here when nothing is found, because the lines below dereference p.
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->cfop.toInt(), 2102);
    EXPECT_EQ(p->rubro, QStringLiteral("010"));
    EXPECT_EQ(p->caixa.toString(), QStringLiteral("22"));
    EXPECT_DOUBLE_EQ(p->aliquota, 22);
    EXPECT_FALSE(BuscaParametrosIva(conn(), QStringLiteral("200")).has_value()) << "no casilla";
    // The warning is built from the code and name passed in, without a connection. The line breaks
    // and the spaces around them are part of the expected text.
    EXPECT_EQ(AvisoSemParametrosIva(QStringLiteral("200"), QStringLiteral("Cal")),
              QStringLiteral("ATENÇÃO! \nO Produto informado 200 - Cal\n não possui Parametros IVA cadastrado para o mesmo! Por favor, verifique!"));
}

} // namespace
