// The reclassification notice: the body of each kind of document worked out by hand from a small fixture,
// and what the notice answers when there is nothing to send, nothing found, or no API configured.

#include "integrations/core/Reclassificacao.h"
#include "platform/db/ResultSet.h"
#include "standins/webhooks/WebhooksStandin.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

using namespace korva;
using integrations::TReclassificacao;

namespace {

class ReclassificacaoTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the inserts below need the database it prepares.
        BancoNotaEntradaTest::SetUp();
        ASSERT_TRUE(webhooks.listen());
        // The numbers are chosen so that a value read from the wrong column shows up. MIU is
        // received with quantity 9 but must go out as 4, the quantity of its own composition, and
        // the 2 and 1.5 that tie 299 and 298 to the bought products must not appear in any body. A
        // reception carries the invoice's number, series and entity, not its key: invoice 1 is
        // reached as 1001, series 1, entity 50. The composition rows are what lead from a received
        // product back to the bought material, as from 299 to 201 and so to MAT1.
        const char *sqls[] = {
            "INSERT INTO KORVA_FIS.TIPO_ITEM_EFD (ID_TIPO_ITEM_EFD, CODIGO, DESCRICAO) VALUES (4, '04', 'PRODUTO ACABADO')",
            "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (701, 'SAL BOM LTDA', 50)",
            // Invoice 1 (number 1001) buys MAT1 and MAT2; invoice 2 (number 1002) buys MAT2 only.
            "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, SERIE) "
            "VALUES (1, 1, 701, 1, 1001, '1')",
            "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, SERIE) "
            "VALUES (2, 1, 701, 1, 1002, '1')",
            "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL) VALUES (11, 1, 'MAT1')",
            "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL) VALUES (12, 1, 'MAT2')",
            "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL) VALUES (21, 2, 'MAT2')",
            // Products: 201 MAT1 and 202 MAT2 are bought; 299 CMP is counted by its quantity, 298 MIU by its
            // composition (4 of 296), 295 has no composition at all.
            "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO) VALUES (201, 'MAT1', 'P201')",
            "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO) VALUES (202, 'MAT2', 'P202')",
            "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO, APURACAO_QUANTIDADE_EXPEDIDA) VALUES (299, 'CMP', 'P299', 1)",
            "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO, ROMANEIO_COMPOSICAO) VALUES (298, 'MIU', 'P298', 1)",
            "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO) VALUES (296, 'OSSO', 'P296')",
            "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO) VALUES (295, 'SOLO', 'P295')",
            "INSERT INTO KORVA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_COMPONENTE, QUANTIDADE) VALUES (1, 201, 299, 2)",
            "INSERT INTO KORVA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_COMPONENTE, QUANTIDADE) VALUES (2, 202, 298, 1.5)",
            "INSERT INTO KORVA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_COMPONENTE, QUANTIDADE) VALUES (3, 298, 296, 4)",
            "INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, NUMERO_NOTA_ENTRADA, SERIE, ID_ENTIDADE) VALUES (1, 1001, '1', 50)",
            "INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, NUMERO_NOTA_ENTRADA, SERIE, ID_ENTIDADE) VALUES (2, 1002, '1', 50)",
            // Reception of 1001: CMP twice in warehouse 5 (3 and an empty quantity, which counts 1), MIU in
            // warehouse 6, MAT2 as itself, and SOLO.
            "INSERT INTO KORVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO, QUANTIDADE) "
            "VALUES (1, 1, 299, 5, 12.5, 3)",
            "INSERT INTO KORVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO, QUANTIDADE) "
            "VALUES (2, 1, 299, 5, 7.5, 0)",
            "INSERT INTO KORVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO, QUANTIDADE) "
            "VALUES (3, 1, 298, 6, 4, 9)",
            "INSERT INTO KORVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO, QUANTIDADE) "
            "VALUES (4, 1, 202, 5, 3, 1)",
            "INSERT INTO KORVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO, QUANTIDADE) "
            "VALUES (5, 1, 295, 5, 1, 1)",
            // Reception of 1002: only MAT2 as itself.
            "INSERT INTO KORVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO, QUANTIDADE) "
            "VALUES (6, 2, 202, 5, 3, 1)",
            // Shipping list 55: order 801 (2 April, company 1) ships two batches of P402 for P401, order 802
            // (1 April, company 2) one batch of P403 for P401; P401's material is of an EFD item type.
            "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, ID_TIPO_ITEM_EFD) VALUES (401, 'CARNE', 'CARNE', 4)",
            "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO) VALUES (401, 'CARNE', 'P401')",
            "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO) VALUES (402, 'LOTEA', 'P402')",
            "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO) VALUES (403, 'LOTEB', 'P403')",
            "INSERT INTO KORVA_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_PRODUTO) VALUES (7001, 401)",
            "INSERT INTO KORVA_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_PRODUTO) VALUES (7002, 401)",
            "INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQ_CONTA_CORRENTE_ENTRADA) VALUES (901, 801, 7001)",
            "INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQ_CONTA_CORRENTE_ENTRADA) VALUES (902, 802, 7002)",
            "INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, ID_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO) VALUES (1, 901, 402, 3, 10)",
            "INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, ID_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO) VALUES (2, 901, 402, 3, 12)",
            "INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, ID_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO) VALUES (3, 902, 403, 3, 5)",
        };
        // The statements run in array order. The items of orders 801 and 802 go in before the
        // orders themselves, which are added further down, so this sequence depends on the test
        // database not enforcing that reference.
        for (const char *sql : sqls)
            exec(QString::fromUtf8(sql));
        // With no WHERE clause both invoices get the same entry date. It has no time part, which
        // is why the expected bodies show 00:00:00.
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET DATA_ENTRADA = :D"), db::Params{}.set(QStringLiteral("D"), QDate(2026, 3, 10)));
        // Order 801 has the lower key and is inserted first, yet it carries the later date. A
        // header picked by key or by insertion order would therefore give company 1 and 2 April,
        // and the shipping list check would fail.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, ID_ESPECIE_COBRANCA, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_EMISSAO) "
                            "VALUES (801, 1, 55, 1, :D)"),
             db::Params{}.set(QStringLiteral("D"), QDate(2026, 4, 2)));
        // This is the order whose company and date must head the body of list 55. Its company
        // differs from 801's, so the header check covers the company as well as the date.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, ID_ESPECIE_COBRANCA, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_EMISSAO) "
                            "VALUES (802, 1, 55, 2, :D)"),
             db::Params{}.set(QStringLiteral("D"), QDate(2026, 4, 1)));
    }

    QString posta(const QString &id, const QString &operacao, const QString &tipo)
    {
        TReclassificacao r(conn());
        return r.Post_Reclassificacao(id, operacao, tipo, QStringLiteral("N"));
    }

    // Keeps the bodies and requests of successive calls in order of arrival, so a test can post
    // several times and then check each by index.
    standins::WebhooksStandin webhooks;
};

// Builds the JSON of one expected item. Quantity and weight are passed as text so that the number
// format is compared too: 20 kg must be written 20, not 20.0. Both address fields are a single
// space, not empty or null.
QString item(const char *origem, int almoxarifado, const char *destino, const char *quantidade, const char *peso)
{
    // One arg() call fills every occurrence of the lowest marker left, so the single warehouse
    // number lands in both %2 places and the source and destination warehouses are always equal.
    // The last call then fills %3, %4 and %5 together. Changing the order of the calls would put
    // values under the wrong keys.
    return QStringLiteral("{\"codigo_produto_origem\":\"%1\",\"codigo_almoxarifado_origem\":%2,\"id_endereco_origem\":\" \","
                          "\"codigo_produto_destino\":\"%3\",\"codigo_almoxarifado_destino\":%2,\"id_endereco_destino\":\" \","
                          "\"quantidade\":%4,\"peso\":%5}")
        .arg(QLatin1String(origem))
        .arg(almoxarifado)
        .arg(QLatin1String(destino), QLatin1String(quantidade), QLatin1String(peso));
}

// An entry invoice closed and reopened, and a shipping list's invoicing undone: the bodies as the API gets
// them, keys in their order, each sent as a POST and logged under the operation's word.
TEST_F(ReclassificacaoTest, TheBodiesOfAnInvoiceAndOfAShippingListAsTheApiGetsThem)
{
    // Without this the three calls below would still answer "OK" but send nothing, and the count
    // of bodies would fail.
    webhooks.registra(conn());
    // CMP: 3 + 1 (an empty quantity counts one), 12.5 + 7.5 kg, from MAT1; MIU: its composition's 4, from
    // MAT2; MAT2 received as itself and SOLO without composition are left out.
    const QString itensNota = item("MAT1", 5, "CMP", "4", "20") + QLatin1Char(',') + item("MAT2", 6, "MIU", "4", "4");
    EXPECT_EQ(posta(QStringLiteral("1"), QStringLiteral("I"), QStringLiteral("NF")), QStringLiteral("OK"));
    EXPECT_EQ(posta(QStringLiteral("1"), QStringLiteral("D"), QStringLiteral("NF")), QStringLiteral("OK"));
    // For a shipping list the id is the list's number, 55, not an order's, and the items of orders
    // 801 and 802 go into one body. The batch's product is the source, and the product of the
    // current account entry the order item points at is the destination. P402 has two batches, 10
    // + 12 = 22 kg with quantity 2; P403 has one of 5 kg with quantity 1. The quantity is thus the
    // number of batches.
    EXPECT_EQ(posta(QStringLiteral("55"), QStringLiteral("D"), QStringLiteral("FAT")), QStringLiteral("OK"));
    const QList<QByteArray> corpos = webhooks.corpos();
    // An assertion that stops the test, because the at() calls below need all three bodies to be
    // there.
    ASSERT_EQ(corpos.size(), 3);
    // Comparing the whole text pins the order of the keys and the spacing as well as the values.
    // The document name is NE plus the invoice's key, so it reads NE1 although the invoice number
    // is 1001.
    EXPECT_EQ(QString::fromUtf8(corpos.at(0)),
              QStringLiteral("{\"documento\":\"Reclassificacao\",\"operacao\":\"insert\",\"id_integracao\":1,\"dados\":{\"codigo_empresa\":1,"
                             "\"data\":\"2026-03-10 00:00:00\",\"documento\":\"NE1\",\"itens\":[") +
                  itensNota + QStringLiteral("]}}"));
    // Undoing sends the full item list again, in the same direction and with the same positive
    // numbers. Only the word in "operacao" tells the two bodies apart.
    EXPECT_EQ(QString::fromUtf8(corpos.at(1)),
              QStringLiteral("{\"documento\":\"Reclassificacao\",\"operacao\":\"delete\",\"id_integracao\":1,\"dados\":{\"codigo_empresa\":1,"
                             "\"data\":\"2026-03-10 00:00:00\",\"documento\":\"NE1\",\"itens\":[") +
                  itensNota + QStringLiteral("]}}"));
    // The header of the earlier order (802, 1 April, company 2); the items of both orders.
    EXPECT_EQ(QString::fromUtf8(corpos.at(2)),
              QStringLiteral("{\"documento\":\"Reclassificacao\",\"operacao\":\"delete\",\"id_integracao\":55,\"dados\":{\"codigo_empresa\":2,"
                             "\"data\":\"2026-04-01 00:00:00\",\"documento\":\"ROM55\",\"itens\":[") +
                  item("P402", 3, "P401", "2", "22") + QLatin1Char(',') + item("P403", 3, "P401", "1", "5") + QStringLiteral("]}}"));
    // The operation travels in the body alone: a delete is also a POST, never an HTTP DELETE.
    for (const standins::RecordedRequest &p : webhooks.pedidos())
        EXPECT_EQ(p.method, QByteArray("POST"));
    // Sorting by the log's key lines the rows up with the order of the calls, so row 2 is the
    // shipping list.
    const db::ResultSet log = conn().query(QStringLiteral("SELECT IDENTIFICADOR, CHAVE, SITUACAO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG"));
    ASSERT_EQ(log.rowCount(), 3);
    EXPECT_EQ(log.value(0, 0).toString(), QStringLiteral("INCLUSÃO"));
    EXPECT_EQ(log.value(1, 0).toString(), QStringLiteral("EXCLUSÃO"));
    EXPECT_EQ(log.value(2, 0).toString(), QStringLiteral("EXCLUSÃO"));
    // CHAVE holds the id that was passed in, here the shipping list's number, and not the document
    // name ROM55.
    EXPECT_EQ(log.value(2, 1).toString(), QStringLiteral("55"));
    EXPECT_EQ(log.value(2, 2).toString(), QStringLiteral("Integração Concluida"));
}

// What the notice answers without sending anything, and the failures it hands back as its result.
TEST_F(ReclassificacaoTest, NothingToSendNothingFoundAndFailuresAreItsResult)
{
    // No API configured: nothing to tell.
    EXPECT_EQ(posta(QStringLiteral("1"), QStringLiteral("I"), QStringLiteral("NF")), QStringLiteral("OK"));
    // Invoice 1 does produce a body once an API is registered, so the silence here comes from the
    // missing configuration and not from the data.
    EXPECT_TRUE(webhooks.pedidos().isEmpty());

    // Must stay below the first check. From here on an "OK" without a request can only come from
    // the document lookup.
    webhooks.registra(conn());
    // The kind decides where the key is looked up: 1 is a valid invoice, but as "OP" it matches no
    // production table. A document that isn't found is answered with "OK", while one that is found
    // but leaves no item to reclassify, such as invoice 2, is answered with a message that names
    // the key.
    const struct
    {
        // Kept as text because one case is deliberately not a number.
        const char *id;
        const char *tipo;
        QString resultado;
    } casos[] = {
        {"abc", "NF", QStringLiteral("OK")},  // a key that is no number finds no document
        {"999", "NF", QStringLiteral("OK")},  // no such invoice
        {"1", "OP", QStringLiteral("OK")},    // another kind's document
        {"2", "NF", QStringLiteral("Não foi encontrado o item para a Reclassificacao informada: 2")}, // only MAT2 as itself
    };
    for (const auto &c : casos) {
        // Adds the key to any failure message, since all the cases share one assertion line.
        SCOPED_TRACE(c.id);
        EXPECT_EQ(posta(QString::fromLatin1(c.id), QStringLiteral("I"), QString::fromLatin1(c.tipo)), c.resultado);
    }
    // Checked once after the loop, so it covers all four cases, including the one that answers
    // with a message.
    EXPECT_TRUE(webhooks.pedidos().isEmpty());
    // No log row is written either when nothing is sent, even for the case that returns an error
    // text.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG")).toInt(), 0);

    // The API's refusal and a 403 come back as the result, not raised.
    webhooks.recusa(QStringLiteral("ESTOQUE BLOQUEADO"));
    // The refusal's text is handed back unchanged, with nothing added around it.
    EXPECT_EQ(posta(QStringLiteral("1"), QStringLiteral("I"), QStringLiteral("NF")), QStringLiteral("ESTOQUE BLOQUEADO"));
    // Only the stored password changes, so the next call reaches the same API with credentials it
    // rejects.
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET SENHA = 'errada'"));
    // This failure comes back as JSON text, whereas the refusal above came back as a plain
    // message. Whoever reads the result has to cope with both forms.
    EXPECT_EQ(posta(QStringLiteral("1"), QStringLiteral("I"), QStringLiteral("NF")),
              QStringLiteral("{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"403 : Permissão negada\"}"));
}

// The production orders: a reclassification table (operation "C") and a deboning order, each with what it
// moved worked out by hand.
TEST_F(ReclassificacaoTest, TheBodiesOfAReclassificationAndOfADeboningOrder)
{
    webhooks.registra(conn());
    // Table 35 has the same kinds of rows as table 30, so its operation 'A' is what keeps it from
    // being sent. For the deboning order, movements 8003 and 8004 point at the same weighings as
    // the two that count. If they were let in, the result would be 4 movements and 30 + 20 + 20 +
    // 30 = 100 kg instead of 2 and 50. Movement 8002 has quantity 2, so adding up quantities would
    // give 3, not the expected 2.
    const char *sqls[] = {
        "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, ID_TIPO_ITEM_EFD) VALUES (501, 'BOI', 'BOI CASADO', 4)",
        "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO) VALUES (501, 'BOI', 'P501')",
        "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO) VALUES (502, 'DIANTEIRO', 'P502')",
        // Table 30 reclassifies P501 as P502: two entry batches of 100 and 50 kg in warehouse 7. Table 35
        // is of another operation.
        "INSERT INTO KORVA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, OPERACAO) VALUES (30, 1, 'C')",
        "INSERT INTO KORVA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, OPERACAO) VALUES (35, 1, 'A')",
        "INSERT INTO KORVA_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP, SEQUENCIAL_PRODUTO) VALUES (31, 30, 501)",
        "INSERT INTO KORVA_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP, SEQUENCIAL_PRODUTO) VALUES (36, 35, 501)",
        "INSERT INTO KORVA_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO) VALUES (32, 30, 502)",
        "INSERT INTO KORVA_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, SEQUENCIAL_PRODUTO) VALUES (37, 35, 502)",
        "INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO) VALUES (33, 30, 502, 7, 100)",
        "INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO) VALUES (34, 30, 502, 7, 50)",
        "INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO) VALUES (38, 35, 502, 7, 10)",
        // Table 40 debones P601 (warehouse 8) into COSTELA: weighings of 30 and 20 kg, each with an outgoing
        // movement of reclassification; a movement of another kind and an incoming one do not count.
        "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO, CODIGO_ALMOXARIFADO) VALUES (601, 'CARCACA', 'P601', 8)",
        "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO) VALUES (602, 'COSTELA', 'P602')",
        "INSERT INTO KORVA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_COMPONENTE, QUANTIDADE) VALUES (10, 601, 602, 1)",
        "INSERT INTO KORVA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, OPERACAO) VALUES (40, 3, 'D')",
        "INSERT INTO KORVA_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP, SEQUENCIAL_PRODUTO) VALUES (41, 40, 601)",
        "INSERT INTO KORVA_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, PESO) VALUES (42, 41, 30)",
        "INSERT INTO KORVA_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, PESO) VALUES (43, 41, 20)",
        "INSERT INTO KORVA_MAT.TIPO_MOVIMENTACAO (ID_TIPO_MOVIMENTACAO, DESCRICAO, CLASSIFICACAO) VALUES (1, 'RECLASSIFICACAO', 'R')",
        "INSERT INTO KORVA_MAT.TIPO_MOVIMENTACAO (ID_TIPO_MOVIMENTACAO, DESCRICAO, CLASSIFICACAO) VALUES (2, 'VENDA', 'N')",
        "INSERT INTO KORVA_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_PRODUTO, DOCUMENTO, OPERACAO, QUANTIDADE, QUANTIDADE2, "
        "ID_TIPO_MOVIMENTACAO, ID_PESAGEM_DESOSSA) VALUES (8001, 602, 40, 'S', 1, 1, 1, 42)",
        "INSERT INTO KORVA_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_PRODUTO, DOCUMENTO, OPERACAO, QUANTIDADE, QUANTIDADE2, "
        "ID_TIPO_MOVIMENTACAO, ID_PESAGEM_DESOSSA) VALUES (8002, 602, 40, 'S', 2, 2, 1, 43)",
        "INSERT INTO KORVA_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_PRODUTO, DOCUMENTO, OPERACAO, QUANTIDADE, QUANTIDADE2, "
        "ID_TIPO_MOVIMENTACAO, ID_PESAGEM_DESOSSA) VALUES (8003, 602, 40, 'S', 1, 1, 2, 43)",
        "INSERT INTO KORVA_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_PRODUTO, DOCUMENTO, OPERACAO, QUANTIDADE, QUANTIDADE2, "
        "ID_TIPO_MOVIMENTACAO, ID_PESAGEM_DESOSSA) VALUES (8004, 602, 40, 'E', 1, 1, 1, 42)",
    };
    for (const char *sql : sqls)
        exec(QString::fromUtf8(sql));
    // Dates all three tables at once, so it has to follow the inserts. Unlike the invoice and
    // order dates it has a time, which the bodies must keep as 14:30:00.
    exec(QStringLiteral("UPDATE KORVA_PCP.TABELA_PCP SET DATA_CRIACAO = :D"), db::Params{}.set(QStringLiteral("D"), QDateTime(QDate(2026, 5, 5), QTime(14, 30, 0))));

    // Posted before the others, while no request has been recorded, so the empty list checked next
    // speaks for this table alone.
    EXPECT_EQ(posta(QStringLiteral("35"), QStringLiteral("I"), QStringLiteral("OP")), QStringLiteral("OK"));
    EXPECT_TRUE(webhooks.corpos().isEmpty());
    EXPECT_EQ(posta(QStringLiteral("30"), QStringLiteral("I"), QStringLiteral("OP")), QStringLiteral("OK"));
    // The one call with "U", which must reach the body as "update".
    EXPECT_EQ(posta(QStringLiteral("40"), QStringLiteral("U"), QStringLiteral("EP")), QStringLiteral("OK"));
    const QList<QByteArray> corpos = webhooks.corpos();
    // Two bodies for three calls, as table 35 sent none; index 0 is therefore table 30.
    ASSERT_EQ(corpos.size(), 2);
    // The source is the order's product P501 and the destination the table item's product P502.
    // The two entry batches give quantity 2 and 100 + 50 = 150 kg, and their warehouse 7 is used
    // on both sides.
    EXPECT_EQ(QString::fromUtf8(corpos.at(0)),
              QStringLiteral("{\"documento\":\"Reclassificacao\",\"operacao\":\"insert\",\"id_integracao\":30,\"dados\":{\"codigo_empresa\":1,"
                             "\"data\":\"2026-05-05 14:30:00\",\"documento\":\"OP30\",\"itens\":[") +
                  item("P501", 7, "P502", "2", "150") + QStringLiteral("]}}"));
    // The direction is the reverse of the order's own: the cut is the source and the deboned
    // product P601 the destination. The cut goes by its material code COSTELA, not P602, while the
    // destination goes by its product code. Warehouse 8 comes from product 601, and the weight is
    // that of the weighings, 30 + 20 = 50 kg.
    EXPECT_EQ(QString::fromUtf8(corpos.at(1)),
              QStringLiteral("{\"documento\":\"Reclassificacao\",\"operacao\":\"update\",\"id_integracao\":40,\"dados\":{\"codigo_empresa\":3,"
                             "\"data\":\"2026-05-05 14:30:00\",\"documento\":\"EP40\",\"itens\":[") +
                  item("COSTELA", 8, "P601", "2", "50") + QStringLiteral("]}}"));
}

} // namespace
