// The invoice's order lists and links: cattle purchase orders, supply orders of transport trips, the
// purchase-order history button and its lists, and the refusal of a second purchase order.
#include "entry_invoice/core/OrdemCompraNota.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// Parameters for the queries that take the invoice's key, bound as Float under the one name they
// share. The set comes back by value, so a caller can add names to it, as the history test does
// with CODIGO_MATERIAL.
db::Params chaveNotaOrdens(double sequencial)
{
    return db::Params{}.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial, db::ParamType::Float);
}

// Reads column c of each row by position and keeps the row order, so comparing the list with an
// expected one checks the sorting as well as the content. No rows give an empty list; a NULL reads
// as 0.
QList<int> colunaOrdens(const db::ResultSet &rs, int c)
{
    QList<int> r;
    for (int i = 0; i < rs.rowCount(); ++i)
        r << rs.value(i, c).toInt();
    return r;
}

// GoogleTest builds a new fixture object for each test, so the fixed keys used here (invoices 10
// and 11, order 1 and so on) can repeat from test to test. Where a test needs only the links, the
// invoices have no row of their own: 10 and 11 appear only in the link data.
class OrdensDaNota : public ::testing::Test
{
protected:
    void SetUp() override
    {
        banco = test::freshDatabase();
        c = banco.connection.get();
    }
    // Runs one statement with its values bound by name, written without the colon. A statement
    // made of literals leaves the list out, and a null QVariant stores NULL, which several cases
    // below depend on.
    void executa(const char *sql, std::initializer_list<std::pair<QString, QVariant>> valores = {})
    {
        db::Params p;
        for (const auto &[nome, valor] : valores)
            p.set(nome, valor);
        c->execute(QString::fromUtf8(sql), p);
    }
    test::FreshDatabase banco;
    // Borrowed from banco, which keeps the connection; set in SetUp and not to be deleted here.
    db::Connection *c = nullptr;
};

// Cattle orders: 1 of 5.000,00 issued 02/03 (property 7 of breeder 70 "JOAO"), 2 of 0, 3 without a value, 4 of
// 800,00 issued 09/03 (same property), 5 of 100,00 issued 05/03 and already linked to invoice 10, 6 of 50,00
// issued 01/03 and linked to invoice 11 only.
TEST_F(OrdensDaNota, CattleOrdersOfferedAndLinked)
{
    executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (70, 'JOAO')");
    executa("INSERT INTO KORVA_PEC.PECUARISTA (ID_PECUARISTA, ID_ENTIDADE) VALUES (700, 70)");
    executa("INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE) VALUES (7, 'FAZENDA BOA', 70)");
    const struct
    {
        int id;
        // A QVariant, so that order 3 can be stored with NULL and order 2 with 0.0: two different
        // ways of having no value, and neither may be offered.
        QVariant valor;
        QDate emissao;
    } ordens[] = {{1, 5000.0, QDate(2026, 3, 2)}, {2, 0.0, QDate(2026, 3, 3)}, {3, QVariant(), QDate(2026, 3, 4)},
                  {4, 800.0, QDate(2026, 3, 9)},  {5, 100.0, QDate(2026, 3, 5)}, {6, 50.0, QDate(2026, 3, 1)}};
    for (const auto &o : ordens)
        executa("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, VALOR_TOTAL, DATA_EMISSAO, ID_PROPRIEDADE_RURAL) VALUES (:I, :V, :D, 7)",
                {{QStringLiteral("I"), o.id}, {QStringLiteral("V"), o.valor}, {QStringLiteral("D"), o.emissao}});
    // Both links exist before the first search, so each invoice has one order of its own and one
    // that belongs to the other.
    vinculaOrdemGado(*c, 10, 5);
    vinculaOrdemGado(*c, 11, 6);

    // Newest first; neither an order without value nor one this invoice already has.
    EXPECT_EQ(colunaOrdens(c->query(sqlPesquisaOrdemGado(), chaveNotaOrdens(10)), 0), (QList<int>{4, 1, 6}));
    // Seen from invoice 11, order 6 drops out and order 5 appears: a link to another invoice does
    // not stop a cattle order from being offered. By issue date, 09/03, 05/03 and 02/03 give 4, 5,
    // 1.
    EXPECT_EQ(colunaOrdens(c->query(sqlPesquisaOrdemGado(), chaveNotaOrdens(11)), 0), (QList<int>{4, 5, 1}));

    // The returned number is the key of the link row, not of the order. The list must show the
    // same key, and the removal further down takes it.
    const double link = vinculaOrdemGado(*c, 10, 1);
    db::ResultSet lista = c->query(sqlOrdensGadoNota(), chaveNotaOrdens(10));
    ASSERT_EQ(lista.rowCount(), 2);
    // The sequence matters for the checks that follow: they read row 1 and expect order 1 there.
    EXPECT_EQ(colunaOrdens(lista, lista.columnIndex(QStringLiteral("ID_ORDEM_COMPRA_GADO"))), (QList<int>{5, 1}));
    // The order row holds only property 7, so the breeder's name and the property's description
    // both have to be looked up in other tables.
    EXPECT_EQ(lista.value(1, QStringLiteral("PECUARISTA")).toString(), QStringLiteral("JOAO"));
    EXPECT_EQ(lista.value(1, QStringLiteral("PROPRIEDADE")).toString(), QStringLiteral("FAZENDA BOA"));
    EXPECT_DOUBLE_EQ(lista.value(1, QStringLiteral("VALOR_TOTAL")).toDouble(), 5000.0);
    EXPECT_DOUBLE_EQ(lista.value(1, QStringLiteral("ID_NOTA_ENTRADA_ORD_COMP_GADO")).toDouble(), link);

    // Removing the link of order 1 must leave the other link of invoice 10 and that of invoice 11
    // in place, which the two lists check.
    excluiVinculoOrdemGado(*c, link);
    // Here the order's id is read by position, as column 2 of the list. Moving columns in that
    // query breaks these two checks, while the earlier one finds the column by name.
    EXPECT_EQ(colunaOrdens(c->query(sqlOrdensGadoNota(), chaveNotaOrdens(10)), 2), (QList<int>{5}));
    EXPECT_EQ(colunaOrdens(c->query(sqlOrdensGadoNota(), chaveNotaOrdens(11)), 2), (QList<int>{6}));
}

// Supply orders of supplier 50: 101 open, 102 cancelled, 103 linked to invoice 11; 104 open of supplier 60.
TEST_F(OrdensDaNota, SupplyOrdersOfferedLinkedAndUnlinked)
{
    // One trip carries all four supply orders, so only supplier, cancellation and invoice tell
    // them apart.
    executa("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, DATA_EMISSAO) VALUES (9, :D)", {{QStringLiteral("D"), QDate(2026, 4, 1)}});
    const struct
    {
        int id, codigo, fornecedor;
        // Left as {} these are null: the order is not cancelled, or has no invoice yet.
        QVariant cancelamento, nota;
    } ordens[] = {{1, 101, 50, {}, {}}, {2, 102, 50, QDate(2026, 4, 2), {}}, {3, 103, 50, {}, 11}, {4, 104, 60, {}, {}}};
    for (const auto &o : ordens)
        executa("INSERT INTO KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, ID_CTE_VIAGEM, CODIGO_ORDEM_ABASTECIMENTO, "
                "CODIGO_FORNECEDOR, DATA_CANCELAMENTO, SEQUENCIAL_NOTA_ENTRADA) VALUES (:I, 9, :C, :F, :X, :N)",
                {{QStringLiteral("I"), o.id},
                 {QStringLiteral("C"), o.codigo},
                 {QStringLiteral("F"), o.fornecedor},
                 {QStringLiteral("X"), o.cancelamento},
                 {QStringLiteral("N"), o.nota}});
    // The search is by supplier and takes no invoice key. Each call runs the query again, so the
    // same lambda shows the offer before linking, after linking and after unlinking. Column 0 is
    // the order's code, not the row's id.
    const auto oferecidas = [&](double fornecedor) {
        return colunaOrdens(c->query(sqlPesquisaOrdemAbastecimento(), db::Params{}.set(QStringLiteral("CODIGO_FORNECEDOR"), fornecedor, db::ParamType::Float)), 0);
    };
    // Of supplier 50's three orders, 102 falls out as cancelled and 103 because invoice 11 has it.
    // A supply order keeps its invoice in its own row, so unlike a cattle order it is not offered
    // to a second invoice.
    EXPECT_EQ(oferecidas(50), (QList<int>{101}));
    EXPECT_EQ(oferecidas(60), (QList<int>{104}));

    // Linking takes the order's code, 101, whereas unlinking below takes the id of its row, read
    // from the list. The two are different numbers (101 and 1) and cannot be swapped.
    vinculaOrdemAbastecimento(*c, 10, 101);
    db::ResultSet lista = c->query(sqlOrdensAbastecimentoNota(), chaveNotaOrdens(10));
    ASSERT_EQ(lista.rowCount(), 1);
    EXPECT_EQ(lista.value(0, QStringLiteral("CODIGO_ORDEM_ABASTECIMENTO")).toInt(), 101);
    EXPECT_EQ(lista.value(0, QStringLiteral("ID_CTE_VIAGEM")).toInt(), 9);
    // With 101 linked, supplier 50 has no order left to offer.
    EXPECT_TRUE(oferecidas(50).isEmpty());

    desvinculaOrdemAbastecimento(*c, lista.value(0, QStringLiteral("ID_CTE_VIAGEM_ABASTECIMENTO")));
    EXPECT_TRUE(c->query(sqlOrdensAbastecimentoNota(), chaveNotaOrdens(10)).isEmpty());
    // Unlinking clears the way for the order to be offered again.
    EXPECT_EQ(oferecidas(50), (QList<int>{101}));
    // The other invoice's link is untouched.
    EXPECT_EQ(colunaOrdens(c->query(sqlOrdensAbastecimentoNota(), chaveNotaOrdens(11)), 1), (QList<int>{103}));
}

// Two tables decide the answer: ORDEM_COMPRA_ENTREGUE ties the invoice to an order's year and
// number, and ITEM_COMPRA ties that year and number to materials. No order header is inserted, so
// the answer must not depend on one.
TEST_F(OrdensDaNota, HistoryButtonFollowsTheMaterialsOfTheLinkedOrders)
{
    // Invoice 10 settles order 2026/1 (materials "M1" and "M2"); order 2026/2 ("M3") is linked to no invoice.
    executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) "
            "VALUES (1, 10, 2026, 1)");
    // Items 1 and 2 go to order 2026/1 and item 3 to 2026/2, so "M3" exists in the database but
    // cannot be reached from invoice 10.
    for (auto [id, numero, material] : {std::tuple{1, 1, "M1"}, std::tuple{2, 1, "M2"}, std::tuple{3, 2, "M3"}})
        executa("INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL) VALUES (:I, 2026, :N, :M)",
                {{QStringLiteral("I"), id}, {QStringLiteral("N"), numero}, {QStringLiteral("M"), QString::fromLatin1(material)}});
    const struct
    {
        double nota;
        // Null and empty text are separate cases, and both must give false.
        QVariant material;
        bool visivel;
    } casos[] = {{10, QStringLiteral("M1"), true}, {10, QStringLiteral("M2"), true}, {10, QStringLiteral("M3"), false},
                 {11, QStringLiteral("M1"), false}, {10, QVariant(), false}, {10, QStringLiteral(""), false}};
    for (const auto &caso : casos)
        EXPECT_EQ(materialNasOrdensDaNota(*c, caso.nota, caso.material), caso.visivel) << caso.nota << " " << caso.material.toString().toStdString();
}

// The history of material "100": invoice 10 settles orders 2026/5 and 2026/6, invoice 11 and 12 settle 2026/5
// too, invoice 13 only 2026/6. Order 2026/5 has material "100" (10 bought, 4 received at 2.50) and "200";
// 2026/6 has "100" (3 bought, nothing received).
TEST_F(OrdensDaNota, PurchaseOrderHistoryOfAMaterial)
{
    executa("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) VALUES (1, '100', 'COURO SALGADO')");
    executa("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) VALUES (2, '200', 'SAL GROSSO')");
    executa("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (1, '55', 'NF-e', 1)");
    executa("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (2, '01', 'Nota Fiscal', 0)");
    // All four invoices carry this category, whose model is 2, code "01". Only invoice 11 has no
    // model of its own and falls back on it; the others keep model 1, code "55".
    executa("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ID_MODELO_DOCUMENTO_EFD) VALUES (1, 'COMPRAS', 2)");
    executa("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC) VALUES (701, 'CURTUME', '04252011000110')");
    executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC) VALUES (801, 'ACOUGUE CENTRAL', '12345678909')");
    const struct
    {
        int seq, numero;
        // Each invoice has either a supplier or a client, never both, and the sender's name and
        // code must come from the one that is set. Only invoice 11 has a discharge date, which
        // goes with its situation "D" and is expected to read as FECHADA.
        QVariant fornecedor, cliente, modelo, baixa;
        const char *situacao;
    } notas[] = {{10, 1001, 701, {}, 1, {}, "A"},
                 {11, 1003, 701, {}, {}, QDate(2026, 3, 20), "D"},
                 {12, 1002, {}, 801, 1, {}, "R"},
                 {13, 1004, 701, {}, 1, {}, "A"}};
    for (const auto &n : notas)
        executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, SERIE, ESPECIE, CODIGO_FORNECEDOR, CODIGO_CLIENTE, "
                "SEQUENCIAL_CATEGORIA_ENTRADA, ID_MODELO_DOCUMENTO_EFD, SITUACAO, DATA_BAIXA_DIVERGENCIA) VALUES (:S, :N, '1', 'NF', :F, :C, 1, :M, :SIT, :B)",
                {{QStringLiteral("S"), n.seq}, {QStringLiteral("N"), n.numero}, {QStringLiteral("F"), n.fornecedor}, {QStringLiteral("C"), n.cliente},
                 {QStringLiteral("M"), n.modelo}, {QStringLiteral("SIT"), QString::fromLatin1(n.situacao)}, {QStringLiteral("B"), n.baixa}});
    int id = 0;
    for (auto [nota, ordem] : {std::pair{10, 5}, std::pair{10, 6}, std::pair{11, 5}, std::pair{12, 5}, std::pair{13, 6}})
        executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) "
                "VALUES (:I, :N, 2026, :O)",
                {{QStringLiteral("I"), ++id}, {QStringLiteral("N"), nota}, {QStringLiteral("O"), ordem}});
    // The amounts differ from one another so that a sum taking in the wrong column shows. Only
    // ICMS-ST 0.7 and IPI 0.3 belong to the taxes checked below; freight, discount and surcharge
    // do not.
    executa("INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, QUANTIDADE_RECEBIDA, "
            "CODIGO_UNIDADE_MEDIDA, VALOR_UNITARIO, FRETE, VALOR_ICMS_ST, VALOR_IPI, DESCONTO_VALOR, ACRESCIMO_VALOR, VALOR_TOTAL) "
            "VALUES (51, 2026, 5, '100', 10, 4, 'KG', 2.5, 1.5, 0.7, 0.3, 0.25, 0.1, 25)");
    // A second material in the same order, there to prove that the item query filters by material
    // and not only by order.
    executa("INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO) "
            "VALUES (52, 2026, 5, '200', 1, 9)");
    // The received quantity is NULL, not 0, to test the balance of an item of which nothing has
    // arrived.
    executa("INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, QUANTIDADE_RECEBIDA, "
            "VALOR_UNITARIO, VALOR_TOTAL) VALUES (61, 2026, 6, '100', 3, NULL, 4, 12)");
    // The invoices' items: invoice 10 took 2 of "100" and 1 of "200", invoice 11 took 4 of "100" in two lines.
    for (auto [item, nota, material, quantidade] : {std::tuple{1, 10, "100", 2.0}, std::tuple{2, 10, "200", 1.0}, std::tuple{3, 11, "100", 3.0},
                                                    std::tuple{4, 11, "100", 1.0}})
        executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE, UNIDADE_ENTRADA, "
                "VALOR_UNITARIO_ITEM, VALOR_TOTAL) VALUES (:I, :N, :M, :Q, 'KG', 2.5, :T)",
                {{QStringLiteral("I"), item}, {QStringLiteral("N"), nota}, {QStringLiteral("M"), QString::fromLatin1(material)},
                 {QStringLiteral("Q"), quantidade}, {QStringLiteral("T"), quantidade * 2.5}});

    // The first query starts from the invoice: its orders, and in them the lines of one material.
    // It needs both the invoice's key and the material.
    db::Params p = chaveNotaOrdens(10);
    p.set(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("100"), db::ParamType::String);
    const db::ResultSet itens = c->query(sqlItensOrdemCompra(), p);
    ASSERT_EQ(itens.rowCount(), 2) << "the material's line of each linked order, not the other material";
    EXPECT_EQ(itens.value(0, QStringLiteral("ANO_NUMERO_ORDEM_COMPRA")).toString(), QStringLiteral("2026/5"));
    EXPECT_EQ(itens.value(1, QStringLiteral("ANO_NUMERO_ORDEM_COMPRA")).toString(), QStringLiteral("2026/6"));
    EXPECT_EQ(itens.value(0, QStringLiteral("CODIGO_DESCRICAO_MATERIAL")).toString(), QStringLiteral("100 - COURO SALGADO"));
    // Compared with a tolerance because 0.7 and 0.3 have no exact binary form.
    EXPECT_NEAR(itens.value(0, QStringLiteral("VALOR_IMPOSTOS")).toDouble(), 1.0, 1e-9) << "ICMS-ST 0.70 + IPI 0.30";
    // 10 bought less 4 received. For 2026/6 the balance is 3 - 0 = 3; if the NULL passed through
    // the subtraction, the result would be NULL, read as 0 and fail.
    EXPECT_DOUBLE_EQ(itens.value(0, QStringLiteral("QUANTIDADE_SALDO")).toDouble(), 6);
    EXPECT_DOUBLE_EQ(itens.value(1, QStringLiteral("QUANTIDADE_SALDO")).toDouble(), 3) << "nothing received counts as 0";
    EXPECT_EQ(itens.value(0, QStringLiteral("DESCR_MATERIAL")).toString(), QStringLiteral("COURO SALGADO"));

    // The second query goes the other way, from one order and material to all the invoices that
    // settle the order, so it takes no invoice key.
    db::Params q;
    q.set(QStringLiteral("ANO_ORDEM_COMPRA"), 2026.0, db::ParamType::Float);
    q.set(QStringLiteral("NUMERO_ORDEM_COMPRA"), 5.0, db::ParamType::Float);
    q.set(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("100"), db::ParamType::String);
    // An invoice gives one row per item of the material, or a single row without quantity when it
    // has none: two for 11, one for 10 and one for 12. They come with the highest invoice number
    // first.
    const db::ResultSet notasOrdem = c->query(sqlNotasItemOrdemCompra(), q);
    const struct
    {
        int numero;
        const char *modelo, *situacao, *remetente;
        int codigo;
        QVariant quantidade;
    } esperadas[] = {{1003, "01", "FECHADA", "CURTUME", 701, 3.0}, // no model of its own: its category's; divergences discharged
                     {1003, "01", "FECHADA", "CURTUME", 701, 1.0},
                     {1002, "55", "DENEGADA", "ACOUGUE CENTRAL", 801, QVariant()}, // no item of the material
                     {1001, "55", "ABERTA", "CURTUME", 701, 2.0}};
    // An assertion that stops the test, because the loop reads rows 0 to 3 and must not run on a
    // shorter result.
    ASSERT_EQ(notasOrdem.rowCount(), 4) << "invoice 13 is not linked to the order";
    for (int i = 0; i < 4; ++i) {
        const auto &e = esperadas[i];
        EXPECT_EQ(notasOrdem.value(i, QStringLiteral("NOTA_ENTRADA")).toInt(), e.numero) << i;
        EXPECT_EQ(notasOrdem.value(i, QStringLiteral("CODIGO_MODELO_DOCUMENTO")).toString(), QString::fromLatin1(e.modelo)) << i;
        EXPECT_EQ(notasOrdem.value(i, QStringLiteral("DESCRICAO_SITUACAO")).toString(), QString::fromUtf8(e.situacao)) << i;
        EXPECT_EQ(notasOrdem.value(i, QStringLiteral("NOME_REMETENTE")).toString(), QString::fromLatin1(e.remetente)) << i;
        EXPECT_EQ(notasOrdem.value(i, QStringLiteral("CODIGO_REMETENTE")).toInt(), e.codigo) << i;
        // Whether the value is null is checked on its own, since a null read as a number gives 0
        // and could not be told from a real quantity of 0.
        EXPECT_EQ(notasOrdem.value(i, QStringLiteral("QUANTIDADE")).isNull(), e.quantidade.isNull()) << i;
        if (!e.quantidade.isNull()) {
            EXPECT_DOUBLE_EQ(notasOrdem.value(i, QStringLiteral("QUANTIDADE")).toDouble(), e.quantidade.toDouble()) << i;
        }
    }
}

// Needs no database. An empty text means that the order may be added; with the second flag true,
// the first one decides between acceptance and the message.
TEST(NovaOrdemCompra, SecondOrderRefusedOnlyWhenOneOrderPerInvoice)
{
    EXPECT_TRUE(recusaNovaOrdemCompra(false, false).isEmpty());
    EXPECT_TRUE(recusaNovaOrdemCompra(true, true).isEmpty());
    EXPECT_EQ(recusaNovaOrdemCompra(false, true),
              QStringLiteral("Operação não permitida! Está configurado nos Parâmetros Nota Entrada que não permite Várias Ordens de Compra para a mesma "
                             "nota fiscal. Por favor verifique."));
}

} // namespace
