// The invoice's order lists and links: cattle purchase orders, supply orders of transport trips, the
// purchase-order history button and the refusal of a second purchase order.
#include "entry_invoice/core/OrdemCompraNota.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

db::Params chaveNotaOrdens(double sequencial)
{
    return db::Params{}.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial, db::ParamType::Float);
}

QList<int> colunaOrdens(const db::ResultSet &rs, int c)
{
    QList<int> r;
    for (int i = 0; i < rs.rowCount(); ++i)
        r << rs.value(i, c).toInt();
    return r;
}

class OrdensDaNota : public ::testing::Test
{
protected:
    void SetUp() override
    {
        banco = test::freshDatabase();
        c = banco.connection.get();
    }
    void executa(const char *sql, std::initializer_list<std::pair<QString, QVariant>> valores = {})
    {
        db::Params p;
        for (const auto &[nome, valor] : valores)
            p.set(nome, valor);
        c->execute(QString::fromUtf8(sql), p);
    }
    test::FreshDatabase banco;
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
        QVariant valor;
        QDate emissao;
    } ordens[] = {{1, 5000.0, QDate(2026, 3, 2)}, {2, 0.0, QDate(2026, 3, 3)}, {3, QVariant(), QDate(2026, 3, 4)},
                  {4, 800.0, QDate(2026, 3, 9)},  {5, 100.0, QDate(2026, 3, 5)}, {6, 50.0, QDate(2026, 3, 1)}};
    for (const auto &o : ordens)
        executa("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, VALOR_TOTAL, DATA_EMISSAO, ID_PROPRIEDADE_RURAL) VALUES (:I, :V, :D, 7)",
                {{QStringLiteral("I"), o.id}, {QStringLiteral("V"), o.valor}, {QStringLiteral("D"), o.emissao}});
    vinculaOrdemGado(*c, 10, 5);
    vinculaOrdemGado(*c, 11, 6);

    // Newest first; neither an order without value nor one this invoice already has.
    EXPECT_EQ(colunaOrdens(c->query(sqlPesquisaOrdemGado(), chaveNotaOrdens(10)), 0), (QList<int>{4, 1, 6}));
    EXPECT_EQ(colunaOrdens(c->query(sqlPesquisaOrdemGado(), chaveNotaOrdens(11)), 0), (QList<int>{4, 5, 1}));

    const double link = vinculaOrdemGado(*c, 10, 1);
    db::ResultSet lista = c->query(sqlOrdensGadoNota(), chaveNotaOrdens(10));
    ASSERT_EQ(lista.rowCount(), 2);
    EXPECT_EQ(colunaOrdens(lista, lista.columnIndex(QStringLiteral("ID_ORDEM_COMPRA_GADO"))), (QList<int>{5, 1}));
    EXPECT_EQ(lista.value(1, QStringLiteral("PECUARISTA")).toString(), QStringLiteral("JOAO"));
    EXPECT_EQ(lista.value(1, QStringLiteral("PROPRIEDADE")).toString(), QStringLiteral("FAZENDA BOA"));
    EXPECT_DOUBLE_EQ(lista.value(1, QStringLiteral("VALOR_TOTAL")).toDouble(), 5000.0);
    EXPECT_DOUBLE_EQ(lista.value(1, QStringLiteral("ID_NOTA_ENTRADA_ORD_COMP_GADO")).toDouble(), link);

    excluiVinculoOrdemGado(*c, link);
    EXPECT_EQ(colunaOrdens(c->query(sqlOrdensGadoNota(), chaveNotaOrdens(10)), 2), (QList<int>{5}));
    EXPECT_EQ(colunaOrdens(c->query(sqlOrdensGadoNota(), chaveNotaOrdens(11)), 2), (QList<int>{6}));
}

// Supply orders of supplier 50: 101 open, 102 cancelled, 103 linked to invoice 11; 104 open of supplier 60.
TEST_F(OrdensDaNota, SupplyOrdersOfferedLinkedAndUnlinked)
{
    executa("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, DATA_EMISSAO) VALUES (9, :D)", {{QStringLiteral("D"), QDate(2026, 4, 1)}});
    const struct
    {
        int id, codigo, fornecedor;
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
    const auto oferecidas = [&](double fornecedor) {
        return colunaOrdens(c->query(sqlPesquisaOrdemAbastecimento(), db::Params{}.set(QStringLiteral("CODIGO_FORNECEDOR"), fornecedor, db::ParamType::Float)), 0);
    };
    EXPECT_EQ(oferecidas(50), (QList<int>{101}));
    EXPECT_EQ(oferecidas(60), (QList<int>{104}));

    vinculaOrdemAbastecimento(*c, 10, 101);
    db::ResultSet lista = c->query(sqlOrdensAbastecimentoNota(), chaveNotaOrdens(10));
    ASSERT_EQ(lista.rowCount(), 1);
    EXPECT_EQ(lista.value(0, QStringLiteral("CODIGO_ORDEM_ABASTECIMENTO")).toInt(), 101);
    EXPECT_EQ(lista.value(0, QStringLiteral("ID_CTE_VIAGEM")).toInt(), 9);
    EXPECT_TRUE(oferecidas(50).isEmpty());

    desvinculaOrdemAbastecimento(*c, lista.value(0, QStringLiteral("ID_CTE_VIAGEM_ABASTECIMENTO")));
    EXPECT_TRUE(c->query(sqlOrdensAbastecimentoNota(), chaveNotaOrdens(10)).isEmpty());
    EXPECT_EQ(oferecidas(50), (QList<int>{101}));
    // The other invoice's link is untouched.
    EXPECT_EQ(colunaOrdens(c->query(sqlOrdensAbastecimentoNota(), chaveNotaOrdens(11)), 1), (QList<int>{103}));
}

TEST_F(OrdensDaNota, HistoryButtonFollowsTheMaterialsOfTheLinkedOrders)
{
    // Invoice 10 settles order 2026/1 (materials "M1" and "M2"); order 2026/2 ("M3") is linked to no invoice.
    executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) "
            "VALUES (1, 10, 2026, 1)");
    for (auto [id, numero, material] : {std::tuple{1, 1, "M1"}, std::tuple{2, 1, "M2"}, std::tuple{3, 2, "M3"}})
        executa("INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL) VALUES (:I, 2026, :N, :M)",
                {{QStringLiteral("I"), id}, {QStringLiteral("N"), numero}, {QStringLiteral("M"), QString::fromLatin1(material)}});
    const struct
    {
        double nota;
        QVariant material;
        bool visivel;
    } casos[] = {{10, QStringLiteral("M1"), true}, {10, QStringLiteral("M2"), true}, {10, QStringLiteral("M3"), false},
                 {11, QStringLiteral("M1"), false}, {10, QVariant(), false}, {10, QStringLiteral(""), false}};
    for (const auto &caso : casos)
        EXPECT_EQ(materialNasOrdensDaNota(*c, caso.nota, caso.material), caso.visivel) << caso.nota << " " << caso.material.toString().toStdString();
}

TEST(NovaOrdemCompra, SecondOrderRefusedOnlyWhenOneOrderPerInvoice)
{
    EXPECT_TRUE(recusaNovaOrdemCompra(false, false).isEmpty());
    EXPECT_TRUE(recusaNovaOrdemCompra(true, true).isEmpty());
    EXPECT_EQ(recusaNovaOrdemCompra(false, true),
              QStringLiteral("Operação não permitida! Está configurado nos Parâmetros Nota Entrada que não permite Várias Ordens de Compra para a mesma "
                             "nota fiscal. Por favor verifique."));
}

} // namespace
