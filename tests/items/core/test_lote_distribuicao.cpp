// An entry item's lots (the post checks, the total in the stock unit, the close) and the balance of its
// financial distribution.
#include "items/core/DistribuicaoItem.h"
#include "items/core/LoteValidade.h"
#include "tests/items/core/ItemsFixture.h"

#include "platform/core/Messages.h"

using namespace korva;
using namespace korva::items;
using korva::core::DialogScript;
using korva::core::mrOk;

namespace {

// Given to each DialogScript in these tests; it turns the text it receives into a non-fatal
// failure, so the rest of the test still runs and reports.
auto falhaLote = [](const QString &what) { ADD_FAILURE() << what.toStdString(); };

// Each row is item, quantity, validity date and factory lot number. The first four break one field
// at a time, and the result tells the tab which column to focus. Only the two rows with the added
// flag differ: there blank fields pass and just the item key is required.
TEST(LinhaLote, PostChecksInOrderWithTheColumnToFocus)
{
    // The clock is passed in, so the cases don't depend on the day they run. It stands at 10:00
    // while the lot dates have no time: the 16th is refused as today and the 17th is the first
    // date that passes.
    const QDateTime agora = test::at(2026, 12, 16, 10, 0);
    const QVariant hoje = QDate(2026, 12, 16);
    const QVariant amanha = QDate(2026, 12, 17);
    const struct
    {
        LinhaLote linha;
        bool adicao;
        // Empty means the row passes. -1 comes with the missing item key, while the other refusals
        // name the column at fault.
        std::optional<int> coluna;
        const char *mensagem;
    } casos[] = {
        {{1, 0, amanha, QStringLiteral("L1")}, false, ColunaQtde, "Quantidade do Lote não pode ser zero! "},
        {{1, 5, QVariant(), QStringLiteral("L1")}, false, ColunaValidade, "Data de Validade não pode ser nula! "},
        {{1, 5, amanha, QVariant()}, false, ColunaLoteFabrica, "Número do Lote não pode ser nulo! "},
        {{1, 5, hoje, QStringLiteral("L1")}, false, ColunaValidade, "Data de Validade tem que ser maior que a Data Atual !"},
        {{1, 5, amanha, QStringLiteral("L1")}, false, std::nullopt, nullptr},
        {{1, 0, QVariant(), QVariant()}, true, std::nullopt, nullptr}, // a row just added: only its item
        {{QVariant(), 0, QVariant(), QVariant()}, true, -1, "Sequencial Item Entrada não pode ser nulo !"},
    };
    for (const auto &caso : casos) {
        // A fresh script for each row, so the pending count below belongs to that row alone.
        DialogScript dialogs(falhaLote);
        // The answer has to be queued before the call, because the dialog opens inside the check.
        // A passing row queues nothing.
        if (caso.mensagem)
            dialogs.answer(mrOk, QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(VerificaLinhaLote(caso.linha, caso.adicao, agora), caso.coluna) << (caso.mensagem ? caso.mensagem : "passes");
        // Without this, a check that returned the right column but showed no message would go
        // unnoticed.
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

// The first line is the combination that shows the tab. Each later one changes a single argument,
// so every argument is shown to be enough on its own to hide it.
TEST(LinhaLote, TabOnlyForLotItemsOfOrdinaryInvoices)
{
    EXPECT_TRUE(UsaLoteValidade(QStringLiteral("S"), 0, QStringLiteral("A")));
    EXPECT_FALSE(UsaLoteValidade(QStringLiteral("N"), 0, QStringLiteral("A")));
    EXPECT_FALSE(UsaLoteValidade(QStringLiteral("S"), 1, QStringLiteral("A")));
    for (const char *s : {"C", "R", "O"})
        EXPECT_FALSE(UsaLoteValidade(QStringLiteral("S"), 0, QString::fromLatin1(s))) << s;
}

// Adds one material with two products in different units to the items database. The stock-unit
// totals, the generated lot and the product look-up below all build on these rows.
class LoteValidadeTest : public test::ItemsDatabaseTest
{
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base one must be called here, ahead
        // of the inserts that need its database.
        ItemsDatabaseTest::SetUp();
        // A material stocked in units; product 1 in units, product 2 in boxes of 12.
        insert(QStringLiteral("KORVA_MAT.MATERIAL"), {{"SEQUENCIAL_MATERIAL", 1}, {"CODIGO_MATERIAL", QStringLiteral("M1")}, {"CODIGO_UNIDADE_MEDIDA", QStringLiteral("UN")}});
        // One CX is 12 of the material's stock unit UN: a lot of 1 in product 2 counts as 12 in
        // the item's total, while product 1 needs no conversion.
        insert(QStringLiteral("KORVA_MAT.CONVERSAO_UNIDADE"),
               {{"CODIGO_MATERIAL", QStringLiteral("M1")}, {"UNIDADE_MEDIDA_CONVERSAO", QStringLiteral("CX")}, {"FATOR_CONVERSAO", 12}});
        insert(QStringLiteral("KORVA_VEN.PRODUTO"), {{"SEQUENCIAL_PRODUTO", 1}, {"CODIGO_MATERIAL", QStringLiteral("M1")}, {"CODIGO_UNIDADE_MEDIDA", QStringLiteral("UN")}});
        insert(QStringLiteral("KORVA_VEN.PRODUTO"), {{"SEQUENCIAL_PRODUTO", 2}, {"CODIGO_MATERIAL", QStringLiteral("M1")}, {"CODIGO_UNIDADE_MEDIDA", QStringLiteral("CX")}});
    }
    // Fills only the key, item, product and quantity; validity, factory number and origin columns
    // are left out, and tests that need them set them afterwards. The small ids chosen by the
    // tests stay clear of the lot sequence, which gives 1000 or more.
    void lote(int id, double item, int produto, double quantidade)
    {
        insert(QStringLiteral("KORVA_MAT.LOTE_VALIDADE"),
               {{"ID_LOTE_VALIDADE", id}, {"SEQUENCIAL_ITEM_ENTRADA", item}, {"SEQUENCIAL_PRODUTO", produto}, {"QUANTIDADE", quantidade}});
    }
};

TEST_F(LoteValidadeTest, TotalAgainstTheStockQuantity)
{
    // Item 1 of 10 units: lots of 5 and 6 units. The second post is told off, both stay, the close refuses.
    lote(1, 1, 1, 5);
    lote(2, 1, 1, 6);
    // Both lots are of product 1, already in the stock unit, so the total is plainly 5 + 6.
    EXPECT_DOUBLE_EQ(TotalLote(conn(), 1), 11);
    DialogScript dialogs(falhaLote);
    dialogs.answer(mrOk, QStringLiteral("Quantidade do Lote não pode ser maior que a Quantidade da Nota !"));
    // This check gets only the two amounts and no connection, so it can warn about 11 against 10
    // but can't undo the row already posted.
    EXPECT_FALSE(VerificaTotalLoteAposPost(TotalLote(conn(), 1), 10));
    dialogs.answer(mrOk, QStringLiteral("Quantidade da Nota divergente da Quantidade do Lote!"));
    // The close reads the total itself from the stored lots, so it still finds 11 against 10 and
    // refuses.
    EXPECT_FALSE(FechaLotesItem(conn(), 1, 10));
    EXPECT_EQ(dialogs.pending(), 0);

    // Item 2 of 20 units: 5 units, one box (12) and a blank lot; 3 units of item 1's lot 1 carried over to
    // it. Item 2's own lot 5, itself transferred away to item 2 (a transfer row of the same lot and item),
    // counts with the transferred quantity only.
    lote(3, 2, 1, 5);
    lote(4, 2, 2, 1);
    // A zero quantity adds nothing to the total; the row is here for the close to remove.
    lote(6, 2, 1, 0);
    // The 40 must not reach the total: counting it as well would give 60 instead of 20.
    lote(5, 2, 1, 40);
    // Lot 1 remains a lot of item 1. Item 2 gets the 2 written in the transfer row, not the lot's
    // own 5.
    insert(QStringLiteral("KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA"), {{"ID_LOTE_VALIDADE", 1}, {"SEQUENCIAL_ITEM_ENTRADA", 2}, {"QUANTIDADE", 2}});
    insert(QStringLiteral("KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA"), {{"ID_LOTE_VALIDADE", 5}, {"SEQUENCIAL_ITEM_ENTRADA", 2}, {"QUANTIDADE", 1}});
    // In order: lot 3, lot 4 as one box of 12, the blank lot 6, then the transfer rows of lots 1
    // and 5. That makes 20, the item's quantity.
    EXPECT_DOUBLE_EQ(TotalLote(conn(), 2), 5 + 12 + 0 + 2 + 1);
    // Equal amounts pass, and no answer is queued because no message is expected.
    EXPECT_TRUE(VerificaTotalLoteAposPost(20, 20));
    EXPECT_TRUE(FechaLotesItem(conn(), 2, 20));
    EXPECT_TRUE(conn().query(QStringLiteral("SELECT 1 FROM KORVA_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE = 6")).isEmpty()) << "the blank lot goes at close";
    // The close removes the blank lot without touching a lot that has a quantity.
    EXPECT_FALSE(conn().query(QStringLiteral("SELECT 1 FROM KORVA_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE = 3")).isEmpty());
}

TEST_F(LoteValidadeTest, GenerationProposesOneBlankLotOnlyForAnItemWithout)
{
    // Item 7 has no lots yet, so one is created. Of M1's two products the one in UN is taken,
    // since that is the material's own unit.
    GeraLotesItem(conn(), 7, QStringLiteral("M1"));
    const db::ResultSet rs = conn().query(QStringLiteral("SELECT SEQUENCIAL_PRODUTO, QUANTIDADE FROM KORVA_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = 7"));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, 0).toInt(), 1) << "the product in the stock unit";
    EXPECT_EQ(rs.value(0, 1).toDouble(), 0);
    // Calling it again must change nothing: the lot from the first call is found, even though its
    // quantity is still 0, and the count stays at 1.
    GeraLotesItem(conn(), 7, QStringLiteral("M1"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = 7")).toInt(), 1);
}

// The products "Adiciona" offers by how the material's products pair up: M1 (stocked in units) has its
// unit product with a box of 1 and a box product (2 pairs: only the box product is offered); M2 has only its
// unit product with a box of 1 (1 pair: offered); M3 has a unit product without a box of 1 and a bag
// product (no pair: both offered).
TEST_F(LoteValidadeTest, ProductLookUpByThePairsOfTheMaterialsProducts)
{
    // The fixture leaves box quantity and product code empty. Both are needed here: the first for
    // counting the pairs, the second as the text the look-up returns.
    conn().execute(QStringLiteral("UPDATE KORVA_VEN.PRODUTO SET QUANTIDADE_CAIXA = 1, CODIGO_PRODUTO = 'U1' WHERE SEQUENCIAL_PRODUTO = 1"));
    conn().execute(QStringLiteral("UPDATE KORVA_VEN.PRODUTO SET QUANTIDADE_CAIXA = 12, CODIGO_PRODUTO = 'C12' WHERE SEQUENCIAL_PRODUTO = 2"));
    insert(QStringLiteral("KORVA_MAT.MATERIAL"), {{"SEQUENCIAL_MATERIAL", 2}, {"CODIGO_MATERIAL", QStringLiteral("M2")}, {"CODIGO_UNIDADE_MEDIDA", QStringLiteral("KG")}});
    insert(QStringLiteral("KORVA_MAT.MATERIAL"), {{"SEQUENCIAL_MATERIAL", 3}, {"CODIGO_MATERIAL", QStringLiteral("M3")}, {"CODIGO_UNIDADE_MEDIDA", QStringLiteral("KG")}});
    // Only the first element spells out its tuple type; the others convert to it. The empty
    // QVariant leaves K3 without a box quantity, which is what keeps M3 at no pairs.
    for (const auto &[seq, material, unidade, caixa, codigo] :
         {std::tuple{3, "M2", "KG", QVariant(1), "K1"}, {4, "M3", "KG", QVariant(), "K3"}, {5, "M3", "SC", QVariant(25), "S25"}})
        insert(QStringLiteral("KORVA_VEN.PRODUTO"), {{"SEQUENCIAL_PRODUTO", seq},
                                                     {"CODIGO_MATERIAL", QString::fromLatin1(material)},
                                                     {"CODIGO_UNIDADE_MEDIDA", QString::fromLatin1(unidade)},
                                                     {"QUANTIDADE_CAIXA", caixa},
                                                     {"CODIGO_PRODUTO", QString::fromLatin1(codigo)}});
    const struct
    {
        const char *material;
        int pares;
        QStringList oferecidos;
    } casos[] = {
        {"M1", 2, {QStringLiteral("C12")}},
        {"M2", 1, {QStringLiteral("K1")}},
        {"M3", 0, {QStringLiteral("K3"), QStringLiteral("S25")}},
    };
    for (const auto &caso : casos) {
        const QString material = QString::fromLatin1(caso.material);
        // The count is checked by itself first because the look-up takes it as its first argument,
        // and a wrong count would give a wrong list of products.
        EXPECT_EQ(ContaProdutosMaterial(conn(), material), caso.pares) << caso.material;
        const PesquisaItem p = PesquisaProdutoLote(ContaProdutosMaterial(conn(), material), material);
        // The lists are compared in order, so the rows are sorted by the first column, the product
        // code. Appending the clause works only as long as the look-up's SQL has no ORDER BY of
        // its own at the end.
        const db::ResultSet rs = conn().query(p.sql + QStringLiteral(" ORDER BY 1"), p.params);
        QStringList codigos;
        for (int r = 0; r < rs.rowCount(); ++r)
            codigos << rs.value(r, 0).toString();
        EXPECT_EQ(codigos, caso.oferecidos) << caso.material;
        // The result column is counted from 1, whereas the result set above reads the same code at
        // index 0.
        EXPECT_EQ(p.resultado, 1) << "the code is what the look-up gives";
    }
}

TEST_F(LoteValidadeTest, AddedLotIsBlankAndWritesKeepToTheirColumns)
{
    conn().execute(QStringLiteral("UPDATE KORVA_VEN.PRODUTO SET CODIGO_PRODUTO = 'C12' WHERE SEQUENCIAL_PRODUTO = 2"));
    // C12 is a product of M1, so asking for it under M2 gives no id. The count below covers the
    // whole table, which is still empty, and so proves that nothing was written.
    EXPECT_EQ(AdicionaLoteProduto(conn(), 9, QStringLiteral("M2"), QStringLiteral("C12")), std::nullopt) << "a product of another material";
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.LOTE_VALIDADE")).toInt(), 0);
    const std::optional<double> id = AdicionaLoteProduto(conn(), 9, QStringLiteral("M1"), QStringLiteral("C12"));
    // Has to stop the test on failure, since the id is dereferenced from here on.
    ASSERT_TRUE(id);
    EXPECT_GE(*id, 1000) << "from the lot sequence";
    // Runs the query anew at each call, so the same lambda shows the row after every write and
    // after the deletion. The indexes used below follow this column list, from 0 for the item to 7
    // for REFERENCIA2.
    const auto linha = [&] {
        return conn().query(QStringLiteral("SELECT SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO, QUANTIDADE, DATA_VALIDADE, NUMERO_LOTE_FABRICA, DOCUMENTO, "
                                           "REFERENCIA, REFERENCIA2 FROM KORVA_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE = :K"),
                            db::Params{}.set(QStringLiteral("K"), *id, db::ParamType::Float));
    };
    db::ResultSet rs = linha();
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, 0).toInt(), 9);
    EXPECT_EQ(rs.value(0, 1).toInt(), 2);
    EXPECT_EQ(rs.value(0, 2).toDouble(), 0);
    EXPECT_TRUE(rs.value(0, 3).isNull());

    const QDateTime validade(QDate(2027, 5, 31), QTime(0, 0));
    // The values go in as quantity, validity, factory number, document and the two references. The
    // last argument says whether the lot was transferred; false writes them all.
    GravaLote(conn(), *id, {7, validade, QStringLiteral("F-9"), QStringLiteral("AT 12"), QStringLiteral("98"), QString()}, false);
    rs = linha();
    EXPECT_EQ(rs.value(0, 2).toDouble(), 7);
    EXPECT_EQ(rs.value(0, 3).toDateTime().date(), validade.date());
    EXPECT_EQ(rs.value(0, 4).toString(), QStringLiteral("F-9"));
    EXPECT_EQ(rs.value(0, 5).toString(), QStringLiteral("AT 12"));
    EXPECT_EQ(rs.value(0, 6).toString(), QStringLiteral("98"));
    EXPECT_TRUE(rs.value(0, 7).isNull()) << "a blank cell is stored as null";

    // Transferred lots: the validity date only.
    GravaLote(conn(), *id, {3, QDateTime(QDate(2027, 6, 30), QTime(0, 0)), QStringLiteral("X"), QVariant(), QVariant(), QVariant()}, true);
    rs = linha();
    EXPECT_EQ(rs.value(0, 2).toDouble(), 7);
    EXPECT_EQ(rs.value(0, 3).toDateTime().date(), QDate(2027, 6, 30));
    EXPECT_EQ(rs.value(0, 4).toString(), QStringLiteral("F-9"));

    // The deletion matches lot and item together. The lot belongs to item 9, so 8 finds nothing.
    ExcluiLote(conn(), *id, 8);
    EXPECT_EQ(linha().rowCount(), 1) << "another item's lot stays";
    ExcluiLote(conn(), *id, 9);
    EXPECT_EQ(linha().rowCount(), 0);
}

// The lot tab's list: item 2's own lots (lot 5 only through its transfer row) and lot 1 of item 1 carried
// over with 2 of its units, by lot key; each lot's origin and printed label come with it, and the tab's
// writes leave them as they are.
TEST_F(LoteValidadeTest, ListedLotsCarryTheirOriginWhichWritesKeep)
{
    conn().execute(QStringLiteral("UPDATE KORVA_VEN.PRODUTO SET CODIGO_PRODUTO = 'C12', DESCRICAO = 'CAIXA 12' WHERE SEQUENCIAL_PRODUTO = 2"));
    lote(1, 1, 1, 9);
    lote(3, 2, 2, 4);
    lote(5, 2, 1, 40);
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.LOTE_VALIDADE SET ID_ITEM_COMPRA = 71, ETIQUETA_IMPRESSA = 1 WHERE ID_LOTE_VALIDADE = 3"));
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.LOTE_VALIDADE SET ID_DEVOLUCAO_CLIENTE_ITEM = 82 WHERE ID_LOTE_VALIDADE = 1"));
    insert(QStringLiteral("KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA"), {{"ID_LOTE_VALIDADE", 1}, {"SEQUENCIAL_ITEM_ENTRADA", 2}, {"QUANTIDADE", 2}});
    insert(QStringLiteral("KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA"), {{"ID_LOTE_VALIDADE", 5}, {"SEQUENCIAL_ITEM_ENTRADA", 2}, {"QUANTIDADE", 1}});
    const struct
    {
        double id;
        // The item that owns the lot, not the one being listed: lot 1 still reports item 1.
        double item;
        // For a transferred lot this is the transfer row's quantity: lot 1 shows 2 although 9 is
        // stored, and lot 5 shows 1 instead of 40.
        double quantidade;
        bool transferido;
        QVariant compra;
        QVariant devolucao;
        bool etiqueta;
    } esperados[] = {
        {1, 1, 2, true, QVariant(), 82, false},
        {3, 2, 4, false, 71, QVariant(), true},
        {5, 2, 1, true, QVariant(), QVariant(), false},
    };
    const std::vector<LoteItem> lotes = LotesItem(conn(), 2);
    // Stops the test on a different size, because the loop below uses the same index for both
    // arrays.
    ASSERT_EQ(lotes.size(), std::size(esperados));
    for (size_t i = 0; i < lotes.size(); ++i) {
        const LoteItem &l = lotes[i];
        const auto &e = esperados[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(l.id, e.id);
        EXPECT_EQ(l.sequencialItem.toDouble(), e.item);
        EXPECT_DOUBLE_EQ(l.quantidade, e.quantidade);
        EXPECT_EQ(l.transferido, e.transferido);
        // Null is compared apart from the number, since toInt() gives 0 for a null and the two
        // would look alike.
        EXPECT_EQ(l.idItemCompra.isNull(), e.compra.isNull());
        EXPECT_EQ(l.idItemCompra.toInt(), e.compra.toInt());
        EXPECT_EQ(l.idDevolucaoClienteItem.isNull(), e.devolucao.isNull());
        EXPECT_EQ(l.idDevolucaoClienteItem.toInt(), e.devolucao.toInt());
        EXPECT_EQ(l.etiquetaImpressa, e.etiqueta);
    }
    // Index 1 is lot 3, the one of product 2, whose code and description were set above.
    EXPECT_EQ(lotes[1].codigoProduto, QStringLiteral("C12"));
    EXPECT_EQ(lotes[1].produto, QStringLiteral("CAIXA 12"));

    // Lot 3 is written as an own lot and lot 1 as a transferred one, so both kinds of write are
    // checked for leaving origin and label alone.
    GravaLote(conn(), 3, {6, QDateTime(QDate(2027, 5, 31), QTime(0, 0)), QStringLiteral("F-1"), QVariant(), QVariant(), QVariant()}, false);
    GravaLote(conn(), 1, {9, QDateTime(QDate(2027, 6, 30), QTime(0, 0)), QVariant(), QVariant(), QVariant(), QVariant()}, true);
    // Sorted by lot key: row 0 is lot 1 with its customer return 82, row 1 is lot 3 with purchase
    // item 71 and its label flag.
    const db::ResultSet rs = conn().query(QStringLiteral("SELECT ID_LOTE_VALIDADE, QUANTIDADE, ID_ITEM_COMPRA, ID_DEVOLUCAO_CLIENTE_ITEM, ETIQUETA_IMPRESSA "
                                                         "FROM KORVA_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE IN (1, 3) ORDER BY 1"));
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.value(0, 1).toDouble(), 9);
    EXPECT_EQ(rs.value(0, 3).toInt(), 82);
    EXPECT_EQ(rs.value(1, 1).toDouble(), 6);
    EXPECT_EQ(rs.value(1, 2).toInt(), 71);
    EXPECT_EQ(rs.value(1, 4).toInt(), 1);
}

// Text that can't be read never raises an error here: a date becomes null and a quantity becomes
// 0, the same values VerificaLinhaLote refuses when the row is posted.
TEST(LinhaLote, TypedDateAndQuantity)
{
    const struct
    {
        const char *texto;
        QVariant data;
    } datas[] = {
        {"31/05/2027", QDateTime(QDate(2027, 5, 31), QTime(0, 0))},
        {"  /  /    ", QVariant()},
        {"", QVariant()},
        {"31/02/2027", QVariant()},
    };
    for (const auto &d : datas)
        EXPECT_EQ(DataLoteDigitada(QString::fromLatin1(d.texto)), d.data) << d.texto;
    const struct
    {
        const char *texto;
        double quantidade;
    } quantidades[] = {{"1.234,500", 1234.5}, {"5", 5}, {"0,250", 0.25}, {"", 0}, {"abc", 0}};
    for (const auto &q : quantidades)
        EXPECT_DOUBLE_EQ(QuantidadeLoteDigitada(QString::fromLatin1(q.texto)), q.quantidade) << q.texto;
}

TEST(DistribuicaoItem, BalanceToDistribute)
{
    const struct
    {
        // Each case names only the amounts that matter to it; the others keep their defaults.
        ValoresADistribuir v;
        double esperado;
    } casos[] = {
        {{.valorTotal = 1000, .valorDistribuido = 600}, 400},
        {{.valorTotal = 1000, .despesasAcessorias = 20, .valorFrete = 30}, 1050},
        // The invoice discount of 100 over 2,000.00 of goods: this item's 1,000.00 carries 50.00 of it.
        {{.valorTotal = 1000, .valorMercadoria = 1000, .totalProdutos = 2000, .descontos = 100}, 950},
        // Items with discounts of their own, or no goods total: the amount whole.
        {{.valorTotal = 1000, .valorMercadoria = 1000, .descontosItens = 5, .totalProdutos = 2000, .descontos = 100}, 1000},
        {{.valorTotal = 1000, .valorMercadoria = 1000, .totalProdutos = 0, .descontos = 100}, 1000},
        // A share of 33.335 is 33.34 by the database's rounding.
        {{.valorTotal = 1000, .valorMercadoria = 1000, .totalProdutos = 3000, .descontos = 100.005}, 966.66},
    };
    // The tolerance is far below a cent, so the last case also fails if the share is left
    // unrounded: 1000 - 33.335 would be 966.665, not 966.66.
    for (const auto &caso : casos)
        EXPECT_NEAR(ADistribuir(caso.v), caso.esperado, 1e-9) << caso.esperado;
}

TEST(DistribuicaoItem, RowValueAboveTheBalanceIsRefused)
{
    // 1000 of goods less the 600 on the other rows leaves 400, the limit for the row tested below.
    const double saldo = SaldoDistribuicao({.valorMercadoria = 1000, .outrasLinhas = 600});
    EXPECT_EQ(saldo, 400);
    // Charges, IPI, freight and ICMS ST all add to the goods: 900 + 10 + 50 + 20 + 20 = 1000.
    EXPECT_EQ(SaldoDistribuicao({.valorMercadoria = 900, .despesasAcessorias = 10, .valorIpi = 50, .valorFrete = 20, .valorIcmsSt = 20}), 1000);
    DialogScript dialogs(falhaLote);
    // A row may use up the whole balance; one cent more is refused.
    EXPECT_TRUE(VerificaValorLinhaDistribuicao(400, saldo));
    dialogs.answer(mrOk, QStringLiteral("Valor maior que saldo a ser Distribuído!!!"));
    EXPECT_FALSE(VerificaValorLinhaDistribuicao(400.01, saldo));
    dialogs.answer(mrOk, QStringLiteral("Não há mais Saldo a ser Distribuído!!!"));
    // With no balance left the second amount decides: 1000 refuses a new row, while 0 below still
    // allows one.
    EXPECT_FALSE(PodeAdicionarDistribuicao(0, 1000));
    EXPECT_TRUE(PodeAdicionarDistribuicao(0, 0)) << "a zero item with nothing distributed";
    dialogs.answer(mrOk, QStringLiteral("O Material pertence a um Grupo da Família combustível. \r\nOs campos Quantidade e KM Atual são obrigatórios!"));
    // A zero in the second argument is enough for the refusal, even with 10 in the first; 1 there
    // already passes.
    EXPECT_FALSE(VerificaCombustivelLinha(10, 0));
    EXPECT_TRUE(VerificaCombustivelLinha(10, 1));
    EXPECT_EQ(dialogs.pending(), 0);
}

// Row and balance are compared to the cent with ties to even (exact binary halves): 0.125 is 0.12 and
// fits a balance of 0.12; 0.375 is 0.38 and does not fit 0.37; a balance of 0.625 is 0.62.
TEST(DistribuicaoItem, RowAndBalanceToTheCentTiesToEven)
{
    const struct
    {
        // Rounding halves up would turn two rows around: 0.125 would become 0.13 and no longer fit
        // 0.12, and the balance 0.625 would become 0.63 and accept 0.63.
        double valor, saldo;
        bool aceito;
    } casos[] = {{0.125, 0.12, true}, {0.375, 0.37, false}, {0.63, 0.625, false}, {0.62, 0.625, true}};
    // One script serves all the rows. Answers are queued only for the refused ones, and the
    // pending check at the end shows that each was used.
    DialogScript dialogs(falhaLote);
    for (const auto &k : casos) {
        SCOPED_TRACE(testing::Message() << k.valor << " / " << k.saldo);
        if (!k.aceito)
            dialogs.answer(mrOk, QStringLiteral("Valor maior que saldo a ser Distribuído!!!"));
        EXPECT_EQ(VerificaValorLinhaDistribuicao(k.valor, k.saldo), k.aceito);
    }
    EXPECT_EQ(dialogs.pending(), 0);
}

// Adds nothing to the base but a suite name of its own. GoogleTest doesn't allow TEST and TEST_F
// in one suite, so the database test can't join DistribuicaoItem.
class DistribuicaoItemTest : public test::ItemsDatabaseTest
{
};

TEST_F(DistribuicaoItemTest, OtherRowsOfTheSameMaterialWarehouseAndInvoice)
{
    const auto linha = [this](int id, const char *material, int almox, int nota, double valor) {
        insert(QStringLiteral("KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"), {{"ID_OBJETO_CUSTO_ITEM_ENTRADA", id},
                                                                       {"CODIGO_MATERIAL", QString::fromLatin1(material)},
                                                                       {"CODIGO_ALMOXARIFADO", almox},
                                                                       {"SEQUENCIAL_NOTA_ENTRADA", nota},
                                                                       {"VALOR", valor}});
    };
    // Rows 1 and 2 agree in material, warehouse and invoice. The three after them each differ in
    // just one of these, so a filter that was dropped would show up in the sum.
    linha(1, "M1", 1, 10, 300);
    linha(2, "M1", 1, 10, 300);
    linha(3, "M1", 2, 10, 50);  // another warehouse
    linha(4, "M2", 1, 10, 70);  // another material
    linha(5, "M1", 1, 11, 90);  // another invoice
    // The last argument is the row being edited, which must not count against itself: row 2 is
    // left out and row 1's 300 remains.
    EXPECT_EQ(SomaOutrasLinhasDistribuicao(conn(), QStringLiteral("M1"), 1, 10, 2), 300);
    // No row here has id 0, so nothing is left out and both rows count.
    EXPECT_EQ(SomaOutrasLinhasDistribuicao(conn(), QStringLiteral("M1"), 1, 10, 0), 600) << "a new row";
}

} // namespace
