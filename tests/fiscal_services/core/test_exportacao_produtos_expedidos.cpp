#include "fiscal_services/core/ExportacaoProdutosExpedidos.h"
#include "platform/core/Errors.h"
#include "platform/db/Errors.h"
#include "standins/Schema.h"
#include "tests/fiscal_services/PedidosExpedicao.h"

#include <gtest/gtest.h>

#include <memory>

using namespace korva;
using namespace korva::fiscal_services;
using korva::test::PedidosExpedicao;

namespace {

// Two databases: this plant's and the central one of the "MASTER" link, each with the client, the
// products (10 and 20 taken by the destination orders, 30 by none of them) and an origin order 100 with
// four boxes already shipped. `pedidosNoCentral` puts the destination orders 200 and 300 in the central
// database instead of this one.
class TransferenciaCaixas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (PedidosExpedicao *b : {&l, &m}) {
            b->cliente(500, QStringLiteral("Frigorífico Cliente"));
            b->produto(10, QStringLiteral("Picanha"));
            b->produto(20, QStringLiteral("Alcatra"));
            b->produto(30, QStringLiteral("Costela"));
        }
    }

    void origemLocal(PedidosExpedicao &b)
    {
        b.pedido(100, QStringLiteral("A"), 500, 1);
        b.item(1001, 100, 10, 1, 2, 20.5);
        b.item(1002, 100, 20, 1, 1, 12.25);
        b.item(1003, 100, 30, 1, 1, 8);
        b.caixa(1, 1001, 10, 5001, 10.25);
        b.caixa(2, 1001, 10, 5002, 10.25);
        b.caixa(3, 1002, 20, 5003, 12.25);
        b.caixa(4, 1003, 30, 5004, 8);
    }
    void destinos(PedidosExpedicao &b)
    {
        b.pedido(200, QStringLiteral("A"), 500, 2);
        b.item(2001, 200, 10);
        b.item(2002, 200, 20);
        b.pedido(300, QStringLiteral("A"), 500, 3);
        b.item(3001, 300, 10);
        b.item(3002, 300, 20);
    }

    std::unique_ptr<ExportacaoProdutosExpedidos> janela()
    {
        return std::make_unique<ExportacaoProdutosExpedidos>(*local.connection, central.connection.get());
    }
    // Both orders and every item chosen, outside the cancellation.
    std::unique_ptr<ExportacaoProdutosExpedidos> entre(double origem, double destino)
    {
        auto t = janela();
        EXPECT_EQ(t->saiPedido(LadoTransferencia::Origem, origem), "");
        EXPECT_EQ(t->saiPedido(LadoTransferencia::Destino, destino), "");
        EXPECT_EQ(t->saiItem(LadoTransferencia::Origem, QStringLiteral("0")), "");
        EXPECT_EQ(t->saiItem(LadoTransferencia::Destino, QStringLiteral("0")), "");
        return t;
    }

    test::FreshDatabase local = test::freshDatabase();
    test::FreshDatabase central = test::freshDatabase();
    PedidosExpedicao l{*local.connection};
    PedidosExpedicao m{*central.connection};
};

TEST_F(TransferenciaCaixas, TheCancellationMovesEveryBoxTheDestinationTakesAndTheUndoLeavesBothOrdersAsBefore)
{
    origemLocal(l);
    destinos(l);
    const QStringList antes = l.retrato();

    auto t = janela();
    t->SetarPedidoOrigemDestino(100, 200);
    EXPECT_FALSE(t->vSimilarComposicao);
    EXPECT_EQ(t->iniciaCancelamento(), "");
    EXPECT_EQ(l.ondeEsta(5001), "200/2001");
    EXPECT_EQ(l.ondeEsta(5002), "200/2001");
    EXPECT_EQ(l.ondeEsta(5003), "200/2002");
    EXPECT_EQ(l.ondeEsta(5004), "100/1003"); // product 30: no item of the destination takes it
    EXPECT_FALSE(t->transferenciaFinalizada());
    // The destination's items are shipped now, with the figures of their boxes.
    EXPECT_EQ(local.connection->scalar(QStringLiteral("SELECT EXPEDIDO FROM KORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 2001")).toInt(), 1);
    EXPECT_DOUBLE_EQ(
        local.connection->scalar(QStringLiteral("SELECT PESO_EXPEDIDO FROM KORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 2001")).toDouble(), 20.5);
    EXPECT_EQ(local.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.CONTROLE_ETIQUETA WHERE SEQUENCIAL_PEDIDO_ORIGEM = 100 "
                                                      "AND SEQUENCIAL_PEDIDO_DESTINO = 200"))
                  .toInt(),
              3);

    auto undo = janela();
    QString erro;
    EXPECT_TRUE(undo->DesfazerTransferenciaPedidoOrigemDestino(100, 200, &erro)) << erro.toStdString();
    EXPECT_EQ(l.retrato(), antes);
}

TEST_F(TransferenciaCaixas, BoxesGoToTheCentralDatabaseAndComeBackWithNothingLeftBehind)
{
    origemLocal(l);
    destinos(m);
    const QStringList antesLocal = l.retrato();
    const QStringList antesCentral = m.retrato();

    auto t = entre(100, 200);
    EXPECT_EQ(t->lado(LadoTransferencia::Origem).local, LocalPedido::Local);
    EXPECT_EQ(t->lado(LadoTransferencia::Destino).local, LocalPedido::Remoto);
    const auto r = t->transfere(LadoTransferencia::Origem, {1, 3}, false);
    EXPECT_EQ(r.erro, "");
    EXPECT_EQ(r.movidas, 2);
    EXPECT_EQ(l.ondeEsta(5001), "");
    EXPECT_EQ(m.ondeEsta(5001), "200/2001");
    EXPECT_EQ(m.ondeEsta(5003), "200/2002");
    EXPECT_EQ(l.ondeEsta(5002), "100/1001");
    // The copy is released and made by this session's user, with a new id of the central sequence.
    EXPECT_GE(central.connection->scalar(QStringLiteral("SELECT MIN(ID_ITEM_PEDIDO_LOTE) FROM KORVA_VEN.ITEM_PEDIDO_LOTE")).toInt(), 1000);
    EXPECT_EQ(m.retrato().filter(QStringLiteral("caixa:")).size(), 2);

    auto volta = entre(100, 200);
    const auto v = volta->transfere(LadoTransferencia::Destino, {}, true);
    EXPECT_EQ(v.erro, "");
    EXPECT_EQ(v.movidas, 2);
    EXPECT_EQ(l.ondeEsta(5001), "100/1001");
    EXPECT_EQ(m.retrato().filter(QStringLiteral("caixa:")), QStringList());
    // Outside the cancellation the source items are refreshed too: the figures are those of the start.
    EXPECT_EQ(l.retrato(), antesLocal);
    EXPECT_EQ(m.retrato(), antesCentral);
}

// A failure at any statement of a move leaves both orders (in both databases) as they were.
struct CasoFalha
{
    const char *nome;
    bool origemCentral;
    bool destinoCentral;
};
class FalhaNoMovimento : public TransferenciaCaixas, public ::testing::WithParamInterface<CasoFalha>
{
};

TEST_P(FalhaNoMovimento, LeavesNothingHalfMoved)
{
    const CasoFalha caso = GetParam();
    origemLocal(caso.origemCentral ? m : l);
    destinos(caso.destinoCentral ? m : l);
    // The statements a successful move runs, in order, recorded in transactions rolled back afterwards.
    QStringList comandos;
    {
        local.connection->startTransaction();
        central.connection->startTransaction();
        auto t = entre(100, 200);
        t->antesDoComando = [&](const QString &c) { comandos << c; };
        ASSERT_EQ(t->transfere(LadoTransferencia::Origem, {}, true).movidas, 3);
        local.connection->rollback();
        central.connection->rollback();
    }
    ASSERT_GE(comandos.size(), 4);
    const QStringList antesLocal = l.retrato();
    const QStringList antesCentral = m.retrato();
    for (const QString &falha : comandos) {
        SCOPED_TRACE(falha.toStdString());
        auto t = entre(100, 200);
        t->antesDoComando = [&](const QString &c) {
            if (c == falha)
                throw db::DatabaseError(QStringLiteral("falha injetada"));
        };
        EXPECT_THROW(t->transfere(LadoTransferencia::Origem, {}, true), db::DatabaseError);
        EXPECT_FALSE(local.connection->inTransaction());
        EXPECT_FALSE(central.connection->inTransaction());
        EXPECT_EQ(l.retrato(), antesLocal);
        EXPECT_EQ(m.retrato(), antesCentral);
    }
    // And the same move without a failure goes through.
    EXPECT_EQ(entre(100, 200)->transfere(LadoTransferencia::Origem, {}, true).movidas, 3);
}

INSTANTIATE_TEST_SUITE_P(Lugares, FalhaNoMovimento,
                         ::testing::Values(CasoFalha{"LocalParaLocal", false, false}, CasoFalha{"LocalParaCentral", false, true},
                                           CasoFalha{"CentralParaLocal", true, false}, CasoFalha{"CentralParaCentral", true, true}),
                         [](const ::testing::TestParamInfo<CasoFalha> &i) { return std::string(i.param.nome); });

TEST_F(TransferenciaCaixas, ProductsTheTargetDoesNotTakeAreNamedOncePerRunOfBoxes)
{
    l.produto(40, QStringLiteral("Fraldinha"));
    l.pedido(100, QStringLiteral("A"), 500, 1);
    l.item(1001, 100, 30);
    l.item(1002, 100, 10);
    l.item(1003, 100, 40);
    l.caixa(1, 1001, 30, 5001, 8);
    l.caixa(2, 1001, 30, 5002, 8);
    l.caixa(3, 1002, 10, 5003, 10);
    l.caixa(4, 1003, 40, 5004, 7);
    l.caixa(5, 1001, 30, 5005, 8);
    destinos(l);
    auto t = entre(100, 200);
    const auto r = t->transfere(LadoTransferencia::Origem, {1, 2, 3, 4, 5}, false);
    EXPECT_EQ(r.naoTransferidos, QStringLiteral("Os seguintes produtos não estão cadastrados no pedido destino e não puderam ser transferidos.\r"
                                                "00000030 - Costela\r00000040 - Fraldinha\r00000030 - Costela"));
    EXPECT_EQ(r.movidas, 1);
    EXPECT_EQ(l.ondeEsta(5003), "200/2001");
    EXPECT_EQ(l.ondeEsta(5001), "100/1001");
    EXPECT_EQ(l.ondeEsta(5004), "100/1003");
}

TEST_F(TransferenciaCaixas, TheLogKeepsOneRowPerBoxAwayFromWhereItCameFrom)
{
    origemLocal(l);
    destinos(l);
    auto contaLog = [&] { return local.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.CONTROLE_ETIQUETA WHERE NUMERO_CAIXA = 5001")).toInt(); };
    EXPECT_EQ(entre(100, 200)->transfere(LadoTransferencia::Origem, {1}, false).movidas, 1);
    EXPECT_EQ(contaLog(), 1);
    EXPECT_EQ(entre(200, 300)->transfere(LadoTransferencia::Origem, {1}, false).movidas, 1);
    EXPECT_EQ(contaLog(), 2);
    // Back from 300 to 200: the latest row (200 to 300) goes.
    EXPECT_EQ(entre(200, 300)->transfere(LadoTransferencia::Destino, {1}, false).movidas, 1);
    EXPECT_EQ(contaLog(), 1);
    EXPECT_EQ(l.ondeEsta(5001), "200/2001");
    EXPECT_EQ(local.connection->scalar(QStringLiteral("SELECT SEQUENCIAL_PEDIDO_DESTINO FROM KORVA_VEN.CONTROLE_ETIQUETA WHERE NUMERO_CAIXA = 5001")).toInt(),
              200);
}

TEST_F(TransferenciaCaixas, TheOrderAndItemFieldsRefuseWhatCannotBeMoved)
{
    origemLocal(l);
    destinos(l);
    l.pedido(400, QStringLiteral("F"));
    l.pedido(401, QStringLiteral("C"));
    struct Caso
    {
        const char *nome;
        std::function<QString(ExportacaoProdutosExpedidos &)> passo;
        QString esperado;
    };
    const Caso casos[] = {
        {"unknown origin", [](auto &t) { return t.saiPedido(LadoTransferencia::Origem, 999); }, QStringLiteral("Pedido Inexistente ou já Faturado!")},
        {"invoiced origin", [](auto &t) { return t.saiPedido(LadoTransferencia::Origem, 400); }, QStringLiteral("Pedido Inexistente ou já Faturado!")},
        {"invoiced origin of a cancellation",
         [](auto &t) {
             t.executandoCancelamentoNFe = true;
             return t.saiPedido(LadoTransferencia::Origem, 400);
         },
         QString()},
        {"cancelled destination", [](auto &t) { return t.saiPedido(LadoTransferencia::Destino, 401); },
         QStringLiteral("Pedido Inexistente, Cancelado ou já Faturado!")},
        {"both empty", [](auto &t) { return t.saiPedido(LadoTransferencia::Destino, 0); }, QStringLiteral("Pedido de Origem e Destino iguais, verifique!")},
        {"same order",
         [](auto &t) {
             t.saiPedido(LadoTransferencia::Origem, 100);
             return t.saiPedido(LadoTransferencia::Destino, 100);
         },
         QStringLiteral("Pedido de Origem e Destino iguais, verifique!")},
        {"unknown item",
         [](auto &t) {
             t.saiPedido(LadoTransferencia::Origem, 100);
             return t.saiItem(LadoTransferencia::Origem, QStringLiteral("99"));
         },
         QStringLiteral("Item Pedido inexistente!")},
        {"nothing selected",
         [](auto &t) {
             t.saiPedido(LadoTransferencia::Origem, 100);
             t.saiPedido(LadoTransferencia::Destino, 200);
             t.saiItem(LadoTransferencia::Origem, QStringLiteral("0"));
             t.saiItem(LadoTransferencia::Destino, QStringLiteral("0"));
             return t.transfere(LadoTransferencia::Origem, {}, false).erro;
         },
         QStringLiteral("Selecione a(s) etiqueta(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !")},
        {"an origin item without a destination item",
         [](auto &t) {
             t.saiPedido(LadoTransferencia::Origem, 100);
             t.saiPedido(LadoTransferencia::Destino, 200);
             t.saiItem(LadoTransferencia::Origem, QStringLiteral("10"));
             t.saiItem(LadoTransferencia::Destino, QStringLiteral("0"));
             return t.transfere(LadoTransferencia::Origem, {1}, false).erro;
         },
         QStringLiteral("Selecione o item de destino!")},
        {"empty source list",
         [](auto &t) {
             t.saiPedido(LadoTransferencia::Origem, 100);
             t.saiPedido(LadoTransferencia::Destino, 200);
             t.saiItem(LadoTransferencia::Origem, QStringLiteral("0"));
             t.saiItem(LadoTransferencia::Destino, QStringLiteral("0"));
             return t.transfere(LadoTransferencia::Destino, {}, true).erro;
         },
         QStringLiteral("Nenhum Registro encontrado para transferir !")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto t = janela();
        EXPECT_EQ(caso.passo(*t), caso.esperado);
    }
    EXPECT_EQ(l.ondeEsta(5001), "100/1001");
}

TEST_F(TransferenciaCaixas, AnOriginWithComposedOrSimilarProductsMovesItemByItem)
{
    origemLocal(l);
    destinos(l);
    auto todos = [&] {
        auto t = janela();
        t->saiPedido(LadoTransferencia::Origem, 100);
        return t->saiItem(LadoTransferencia::Origem, QStringLiteral("0"));
    };
    l.exec(QStringLiteral("INSERT INTO KORVA_VEN.GRUPO_PRODUTO (ID_GRUPO_PRODUTO, SEQUENCIAL_PRODUTO, PRODUTO_SUBSTITUIDO) VALUES (1, 99, 20)"));
    EXPECT_EQ(todos(), "O Pedido Origem possui itens com produto similar! É necessário transferir item a item!");
    l.exec(QStringLiteral("UPDATE KORVA_VEN.PRODUTO SET CODIGO_MATERIAL = 'MV' WHERE SEQUENCIAL_PRODUTO = 30"));
    l.exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, COMPOSICAO_VIRTUAL) VALUES (1, 'MV', 1)"));
    EXPECT_EQ(todos(), "O Pedido Origem possui itens com produto composto! É necessário transferir item a item!");

    // In the cancellation nothing moves by itself; the undo refuses while the destination holds boxes.
    auto t = janela();
    t->SetarPedidoOrigemDestino(100, 200);
    EXPECT_TRUE(t->vSimilarComposicao);
    EXPECT_EQ(t->iniciaCancelamento(), "");
    EXPECT_EQ(l.ondeEsta(5001), "100/1001");
    EXPECT_EQ(t->saiItem(LadoTransferencia::Origem, QStringLiteral("10")), "");
    EXPECT_EQ(t->saiItem(LadoTransferencia::Destino, QStringLiteral("10")), "");
    EXPECT_EQ(t->transfere(LadoTransferencia::Origem, {1}, false).movidas, 1);
    QString erro;
    EXPECT_FALSE(janela()->DesfazerTransferenciaPedidoOrigemDestino(100, 200, &erro));
    EXPECT_EQ(erro, QStringLiteral("Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem transferidos para o "
                                   "Pedido de Destino! Por favor, clique novamente em \"Transferência Expedição\" de todos os Pedidos de Destino"));
    EXPECT_EQ(l.ondeEsta(5001), "200/2001");
}

TEST_F(TransferenciaCaixas, AnUndoWithNothingInTheDestinationAnswersTrue)
{
    origemLocal(l);
    destinos(l);
    QString erro;
    EXPECT_TRUE(janela()->DesfazerTransferenciaPedidoOrigemDestino(100, 200, &erro));
    EXPECT_EQ(erro, "");
    EXPECT_TRUE(janela()->DesfazerTransferenciaPedidoOrigemDestino(0, 200, &erro));
    EXPECT_EQ(l.ondeEsta(5001), "100/1001");
}

} // namespace
