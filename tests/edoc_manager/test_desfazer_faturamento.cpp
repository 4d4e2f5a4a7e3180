// Undoing the billing of shipping-list invoices against the webhooks stand-in: one transaction per invoice, the
// notice only for an undo the database kept (a compensating one when the commit fails), the retained ICMS-ST
// control of the outgoing notes.
#include "edoc_manager/core/DesfazerFaturamento.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "standins/webhooks/WebhooksStandin.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QJsonObject>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

class DesfazerFaturamentoTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        c = &conn();
        ASSERT_TRUE(webhooks.listen());
        executa({
            "INSERT INTO KORVA_FIS.TIPO_ITEM_EFD (ID_TIPO_ITEM_EFD, CODIGO, DESCRICAO) VALUES (4, '04', 'PRODUTO ACABADO')",
            "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, ID_TIPO_ITEM_EFD) VALUES (401, 'CARNE', 'CARNE', 4)",
            "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO) VALUES (401, 'CARNE', 'P401')",
            "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO) VALUES (402, 'LOTEA', 'P402')",
        });
        // Shipping lists 10, 20 and 30, one billed order each (110, 120, 130) with its outgoing note (1010...) and
        // NF-e (1, 2, 3); every order ships a batch of P402 reclassified as P401.
        for (int i = 1; i <= 3; ++i) {
            const db::Params p = db::Params{}.set(QStringLiteral("I"), i);
            c->execute(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA_EMISSAO, SITUACAO) "
                                      "VALUES (100 + 10 * :I, 10 * :I, 1, :D, 'F')"),
                       db::Params(p).set(QStringLiteral("D"), QDate(2026, 12, 1)));
            c->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SITUACAO) VALUES (:I, 1, 500 + :I, 'D')"), p);
            c->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO) "
                                      "VALUES (1000 + 10 * :I, 1, :I, 100 + 10 * :I, 10 * :I)"),
                       p);
            c->execute(QStringLiteral("INSERT INTO KORVA_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_PRODUTO) VALUES (7000 + :I, 401)"), p);
            c->execute(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQ_CONTA_CORRENTE_ENTRADA) VALUES (900 + :I, 100 + 10 * :I, 7000 + :I)"), p);
            c->execute(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, ID_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, PESO) "
                                      "VALUES (:I, 900 + :I, 402, 3, 10)"),
                       p);
        }
    }
    void executa(std::initializer_list<const char *> comandos)
    {
        for (const char *sql : comandos)
            c->execute(QString::fromUtf8(sql));
    }
    static NotaDesfazer nota(int i, bool reentrega = false)
    {
        return {10.0 * i, 100.0 + 10 * i, 1000.0 + 10 * i, reentrega, QStringLiteral("NFe %1").arg(500 + i)};
    }
    int conta(const char *sql)
    {
        return c->scalar(QString::fromUtf8(sql)).toInt();
    }
    // "operation:shipping list" of each notice the API accepted.
    QStringList avisos() const
    {
        QStringList l;
        for (const QJsonObject &o : webhooks.posts())
            l << QStringLiteral("%1:%2").arg(o.value(QStringLiteral("operacao")).toString()).arg(o.value(QStringLiteral("id_integracao")).toInt());
        return l;
    }
    QString situacaoPedido(int pedido)
    {
        return c->scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"), db::Params{}.set(QStringLiteral("P"), pedido))
            .toString();
    }

    db::Connection *c = nullptr;
    standins::WebhooksStandin webhooks;
};

// The second order is cancelled, so its package refuses: the first and third invoices are undone with one
// notice each; the second keeps its note, its NF-e and its situation, and the API hears nothing of it.
TEST_F(DesfazerFaturamentoTest, AFailedPackageRollsBackOnlyItsInvoiceAndSendsNoNotice)
{
    webhooks.registra(*c);
    c->execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 120"));
    QStringList vermelhas;
    DesfazimentoFaturamento d(*c);
    d.log = [&](const QString &texto, const QColor &cor) {
        if (cor == QColor(Qt::red))
            vermelhas << texto;
    };
    const ResultadoDesfazer r = d.desfazer({nota(1), nota(2), nota(3)});

    EXPECT_EQ(r.desfeitas, (QList<double>{1010, 1030}));
    EXPECT_EQ(avisos(), (QStringList{"delete:10", "delete:30"}));
    ASSERT_EQ(vermelhas.size(), 1);
    EXPECT_TRUE(vermelhas.at(0).startsWith(QStringLiteral("NFe 502 - "))) << vermelhas.at(0).toStdString();
    EXPECT_TRUE(vermelhas.at(0).contains(QString::fromUtf8("está cancelado"))) << vermelhas.at(0).toStdString();
    EXPECT_EQ(situacaoPedido(110), QStringLiteral("L"));
    EXPECT_EQ(situacaoPedido(120), QStringLiteral("C"));
    EXPECT_EQ(situacaoPedido(130), QStringLiteral("L"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 2"), 1);
    EXPECT_FALSE(c->inTransaction());
}

// The commit of the second invoice fails after its notice went out: its undo is rolled back and the API is told
// that the reclassification is there again ("insert" of the same shipping list).
TEST_F(DesfazerFaturamentoTest, ACommitFailureSendsTheCompensatingNotice)
{
    webhooks.registra(*c);
    DesfazimentoFaturamento d(*c);
    d.confirmar = [](db::Connection &con) {
        if (con.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 1020")).toInt() == 0)
            throw core::Error(QStringLiteral("ORA-02091: transaction rolled back"));
        con.commit();
    };
    const ResultadoDesfazer r = d.desfazer({nota(1), nota(2), nota(3)});

    EXPECT_EQ(r.desfeitas, (QList<double>{1010, 1030}));
    EXPECT_EQ(r.erros, QStringList{QStringLiteral("ORA-02091: transaction rolled back")});
    EXPECT_EQ(avisos(), (QStringList{"delete:10", "delete:20", "insert:20", "delete:30"}));
    EXPECT_EQ(situacaoPedido(120), QStringLiteral("F"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 1020"), 1);
}

// A failed notice rolls its invoice back; without the API registered, or for a shipping list without
// reclassified items, nothing is sent and the undo succeeds.
TEST_F(DesfazerFaturamentoTest, TheNoticeDecidesOnlyWhenItIsDue)
{
    {
        SCOPED_TRACE("not registered");
        DesfazimentoFaturamento d(*c);
        EXPECT_EQ(d.desfazer({nota(1)}).desfeitas, QList<double>{1010});
        EXPECT_TRUE(webhooks.pedidos().isEmpty());
    }
    webhooks.registra(*c);
    {
        SCOPED_TRACE("no reclassified items");
        c->execute(QStringLiteral("DELETE FROM KORVA_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PEDIDO_LOTE = 2"));
        DesfazimentoFaturamento d(*c);
        EXPECT_EQ(d.desfazer({nota(2)}).desfeitas, QList<double>{1020});
        EXPECT_TRUE(webhooks.pedidos().isEmpty());
    }
    {
        SCOPED_TRACE("the API refuses");
        webhooks.recusa(QStringLiteral("Documento bloqueado"));
        DesfazimentoFaturamento d(*c);
        const ResultadoDesfazer r = d.desfazer({nota(3)});
        EXPECT_TRUE(r.desfeitas.isEmpty());
        ASSERT_EQ(r.erros.size(), 1);
        EXPECT_TRUE(r.erros.at(0).startsWith(QStringLiteral("Erro ao comunicar com o WebHooks \r"))) << r.erros.at(0).toStdString();
        EXPECT_EQ(situacaoPedido(130), QStringLiteral("F"));
        EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 1030"), 1);
    }
}

// Entry invoice 70 bought 100 units of CARNE and 40 of OSSO. Note 1010 used 30 CARNE and 10 OSSO, note 1020 used
// 25 CARNE (rows 2 and 4) and note 1030 20 CARNE; nobody else used OSSO. Undoing 1010 gives the first other row
// of CARNE (row 2) 100 - (25 + 20) = 55 available, leaves OSSO alone and deletes 1010's rows.
TEST_F(DesfazerFaturamentoTest, TheRetainedIcmsStUnitsBecomeAvailableAgain)
{
    executa({
        "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE) VALUES (71, 70, 'CARNE', 100)",
        "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE) VALUES (72, 70, 'OSSO', 40)",
        "INSERT INTO KORVA_VEN.CONTROLE_ICMSST_RETIDO VALUES (1, 70, 'CARNE', 1010, 30, 70)",
        "INSERT INTO KORVA_VEN.CONTROLE_ICMSST_RETIDO VALUES (2, 70, 'CARNE', 1020, 15, 55)",
        "INSERT INTO KORVA_VEN.CONTROLE_ICMSST_RETIDO VALUES (3, 70, 'OSSO', 1010, 10, 30)",
        "INSERT INTO KORVA_VEN.CONTROLE_ICMSST_RETIDO VALUES (4, 70, 'CARNE', 1020, 10, 45)",
        "INSERT INTO KORVA_VEN.CONTROLE_ICMSST_RETIDO VALUES (5, 70, 'CARNE', 1030, 20, 25)",
    });
    c->execute(QStringLiteral("UPDATE KORVA_VEN.CONTROLE_ICMSST_RETIDO SET UNIDADES_DISPONIVEIS = 0 WHERE ID_CONTROLE_ICMSST_RETIDO = 2"));
    DesfazimentoFaturamento d(*c);
    ASSERT_EQ(d.desfazer({nota(1)}).desfeitas, QList<double>{1010});
    const db::ResultSet r = c->query(QStringLiteral("SELECT ID_CONTROLE_ICMSST_RETIDO, UNIDADES_DISPONIVEIS FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO "
                                                    "ORDER BY ID_CONTROLE_ICMSST_RETIDO"));
    QStringList linhas;
    for (int i = 0; i < r.rowCount(); ++i)
        linhas << QStringLiteral("%1:%2").arg(r.value(i, 0).toInt()).arg(r.value(i, 1).toDouble());
    EXPECT_EQ(linhas, (QStringList{"2:55", "4:45", "5:25"}));

    // A re-delivery invoice is undone without touching its control rows.
    DesfazimentoFaturamento reentrega(*c);
    ASSERT_EQ(reentrega.desfazer({nota(2, true)}).desfeitas, QList<double>{1020});
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO WHERE SEQUENCIAL_NOTA_SAIDA = 1020"), 2);
}

// The native console's run stops at the first failure: shipping list 10 is undone with its notice, the package of
// list 20 refuses (its order is cancelled) and list 30 is not touched at all, nor told to the API.
TEST_F(DesfazerFaturamentoTest, TheNativeRunStopsAtTheFirstFailure)
{
    webhooks.registra(*c);
    c->execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 120"));
    DesfazimentoFaturamento d(*c);
    d.pararNaFalha = true;
    const ResultadoDesfazer r = d.desfazer({nota(1), nota(2), nota(3)});
    EXPECT_EQ(r.desfeitas, QList<double>{1010});
    EXPECT_EQ(r.erros.size(), 1);
    EXPECT_EQ(avisos(), QStringList{"delete:10"});
    EXPECT_EQ(situacaoPedido(110), QStringLiteral("L"));
    EXPECT_EQ(situacaoPedido(120), QStringLiteral("C"));
    EXPECT_EQ(situacaoPedido(130), QStringLiteral("F"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA IN (1020, 1030)"), 2);
    EXPECT_FALSE(c->inTransaction());
}

// A shipping list whose remittance on behalf of a buyer is closed (the category demands the buyer's key, the
// remittance has its closing date, the buyer's sale invoice is referenced) is refused before anything of it is done;
// the list before it stays undone. Each missing condition lets the list be undone.
TEST_F(DesfazerFaturamentoTest, AClosedRemittanceOnBehalfOfABuyerIsRefusedAtItsInvoice)
{
    executa({
        "INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, EXIGIR_CHAVE_ADIQUIRENTE_ROMAN) VALUES (5, 1)",
        "UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 5 WHERE SEQUENCIAL_PEDIDO = 120",
        "INSERT INTO KORVA_VEN.NOTA_VENDA_ADQUIRENTE (ID_NOTA_VENDA_ADQUIRENTE, SEQUENCIAL_PEDIDO, CHAVE_ACESSO_NOTA_VENDA) "
        "VALUES (1, 120, '35261212345678000195550010000001231000001234')",
    });
    c->execute(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET DATA_FECHAMENTO_REMESSA = :D WHERE SEQUENCIAL_ROMANEIO = 20"),
               db::Params{}.set(QStringLiteral("D"), QDate(2026, 12, 2)));
    if (conta("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 20") == 0)
        c->execute(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, DATA_FECHAMENTO_REMESSA) VALUES (20, :D)"),
                   db::Params{}.set(QStringLiteral("D"), QDate(2026, 12, 2)));
    const QString recusa = QString::fromUtf8("Atenção! Este Romaneio possui Remessa por Conta e Ordem fechada.\r"
                                             "É necessário \"desfazer o fechamento\" da Remessa por Conta e Ordem desse romaneio para "
                                             "cancelar o faturamento.");
    EXPECT_EQ(recusaDesfazerRemessaContaOrdem(*c, 10), QString());
    EXPECT_EQ(recusaDesfazerRemessaContaOrdem(*c, 20), recusa);
    DesfazimentoFaturamento d(*c);
    d.pararNaFalha = true;
    d.recusa = [this](const NotaDesfazer &n) { return recusaDesfazerRemessaContaOrdem(*c, n.sequencialRomaneio); };
    const ResultadoDesfazer r = d.desfazer({nota(1), nota(2), nota(3)});
    EXPECT_EQ(r.desfeitas, QList<double>{1010});
    EXPECT_EQ(r.recusa, recusa);
    EXPECT_EQ(situacaoPedido(120), QStringLiteral("F"));
    EXPECT_EQ(situacaoPedido(130), QStringLiteral("F"));

    for (const char *sql : {"UPDATE KORVA_VEN.NOTA_VENDA_ADQUIRENTE SET CHAVE_ACESSO_NOTA_VENDA = NULL",
                            "UPDATE KORVA_VEN.ROMANEIO SET DATA_FECHAMENTO_REMESSA = NULL",
                            "UPDATE KORVA_VEN.CATEGORIA_PEDIDO SET EXIGIR_CHAVE_ADIQUIRENTE_ROMAN = 0"}) {
        db::Transaction t(*c);
        c->execute(QString::fromUtf8(sql));
        EXPECT_EQ(recusaDesfazerRemessaContaOrdem(*c, 20), QString()) << sql;
        t.rollback();
    }
}

} // namespace
