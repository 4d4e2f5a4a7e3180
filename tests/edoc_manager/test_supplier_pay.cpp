// The Supplier Pay steps against the package's stand-in: which invoices are passed to it, what each refusal
// does, and the cancellation told once.
#include "edoc_manager/core/SupplierPay.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

class SupplierPayTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        c = &conn();
        // Client 1 is analysed by Supplier Pay with type 10 (FS-DA invoices not sent while in P), client 2 with
        // type 11 (sent), client 3 by another form.
        for (const char *sql : {
                 "INSERT INTO KORVA_FIN.TIPO_ANALISE_CREDITO (ID_TIPO_ANALISE_CREDITO, DESCRICAO, SUPPLIER_ENVIO_NFE_FSDA) VALUES (10, 'SP', 0)",
                 "INSERT INTO KORVA_FIN.TIPO_ANALISE_CREDITO (ID_TIPO_ANALISE_CREDITO, DESCRICAO, SUPPLIER_ENVIO_NFE_FSDA) VALUES (11, 'SP FSDA', 1)",
                 "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, FORMA_ANALISE_CREDITO, ID_TIPO_ANALISE_CREDITO) VALUES (1, 'A', 2, 10)",
                 "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, FORMA_ANALISE_CREDITO, ID_TIPO_ANALISE_CREDITO) VALUES (2, 'B', 2, 11)",
                 "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, FORMA_ANALISE_CREDITO, ID_TIPO_ANALISE_CREDITO) VALUES (3, 'C', 1, 10)",
             })
            c->execute(QString::fromLatin1(sql));
    }
    // The NF-e `id` (number id + 100) of client `cliente` in the situation and emission form given, selected.
    void nota(int id, int cliente, const char *situacao, int forma)
    {
        const db::Params p =
            db::Params{}.set(QStringLiteral("I"), id).set(QStringLiteral("S"), QString::fromLatin1(situacao)).set(QStringLiteral("F"), forma);
        c->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SITUACAO, FORMA_EMISSAO) "
                                  "VALUES (:I, 1, :I + 100, :S, :F)"),
                   p);
        c->execute(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_CLIENTE) VALUES (:I + 500, :C)"),
                   db::Params{}.set(QStringLiteral("I"), id).set(QStringLiteral("C"), cliente));
        c->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO) "
                                  "VALUES (:I + 900, 1, :I, :I + 500)"),
                   db::Params{}.set(QStringLiteral("I"), id));
        c->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (1, :I, KORVA.PKG_SESSAO.IDENTIFICADOR)"),
                   db::Params{}.set(QStringLiteral("I"), id));
    }
    void recusa(int id, const char *operacao, const char *mensagem)
    {
        c->execute(QStringLiteral("INSERT INTO KORVA_VEN.SUPPLIER_PAY_RECUSA (ID_NOTA_FISCAL, OPERACAO, MENSAGEM) VALUES (:I, :O, :M)"),
                   db::Params{}.set(QStringLiteral("I"), id).set(QStringLiteral("O"), QString::fromLatin1(operacao)).set(QStringLiteral("M"),
                                                                                                                      QString::fromLatin1(mensagem)));
    }
    // "operation:invoice" of each call the package received.
    QStringList chamadas()
    {
        const db::ResultSet r = c->query(QStringLiteral("SELECT OPERACAO, ID_NOTA_FISCAL FROM KORVA_VEN.SUPPLIER_PAY_REQUISICAO ORDER BY DATA, ID_NOTA_FISCAL"));
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i)
            l << QStringLiteral("%1:%2").arg(r.value(i, 0).toString()).arg(r.value(i, 1).toInt());
        return l;
    }
    static QStringList ids(const QList<NotaSupplierPay> &notas)
    {
        QStringList l;
        for (const NotaSupplierPay &n : notas)
            l << QStringLiteral("%1 %2").arg(n.idNotaFiscal).arg(n.documento);
        return l;
    }

    db::Connection *c = nullptr;
};

// 1: client 1, A, normal; 2: client 1, FS-DA in A; 3: client 1, FS-DA in P; 4: client 2, FS-DA in P;
// 5: client 3 (another form), A; 6: client 1, typing.
TEST_F(SupplierPayTest, TheInvoicesPassedToThePackage)
{
    nota(1, 1, "A", 1);
    nota(2, 1, "A", 5);
    nota(3, 1, "P", 5);
    nota(4, 2, "P", 5);
    nota(5, 3, "A", 1);
    nota(6, 1, "D", 1);
    EXPECT_EQ(ids(notasSupplierPay(*c, false)), (QStringList{"1 NFe 101", "2 NFe 102", "3 NFe 103", "4 NFe 104", "6 NFe 106"}));
    EXPECT_EQ(ids(notasSupplierPay(*c, true)), (QStringList{"1 NFe 101", "2 NFe 102", "4 NFe 104"}));
}

// The validation stops at the first refusal with the service's message; the billing puts a refused invoice back in
// P and goes on; the boletos only log their refusal.
TEST_F(SupplierPayTest, EachStepHandlesItsRefusal)
{
    nota(1, 1, "A", 1);
    nota(2, 1, "A", 1);
    QStringList log;
    const auto registra = [&](const QString &texto, const QColor &cor) {
        log << (cor == QColor(Qt::red) ? QStringLiteral("R:") : cor == QColor(Qt::black) ? QStringLiteral("P:") : QStringLiteral("V:")) + texto;
    };
    recusa(1, "revalidarpreautorizacao", "Pre-autorizacao vencida");
    try {
        validarPreAutorizacoesSupplierPay(*c, registra);
        ADD_FAILURE() << "the refusal stops the send";
    } catch (const core::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Pre-autorizacao vencida"))) << e.message().toStdString();
    }
    EXPECT_EQ(log, QStringList{QString::fromUtf8("P:Supplier Pay - Validando Pré-Autorizações...NFe 101")});
    EXPECT_TRUE(chamadas().isEmpty());

    log.clear();
    recusa(1, "enviarfaturamento", "Limite de credito excedido");
    QList<double> emProcessamento;
    enviarFaturamentoSupplierPay(*c, registra, [&](double id) { emProcessamento << id; });
    EXPECT_EQ(emProcessamento, QList<double>{1});
    ASSERT_EQ(log.size(), 4);
    EXPECT_EQ(log.at(0), QStringLiteral("P:Supplier Pay - Enviando Faturamento ...NFe 101"));
    EXPECT_TRUE(log.at(1).startsWith(QStringLiteral("R:"))) << log.at(1).toStdString();
    EXPECT_TRUE(log.at(1).contains(QStringLiteral("Limite de credito excedido"))) << log.at(1).toStdString();
    EXPECT_EQ(log.mid(2), (QStringList{"P:Supplier Pay - Enviando Faturamento ...NFe 102", "V:Supplier Pay - Faturamento OK"}));
    EXPECT_EQ(chamadas(), QStringList{"enviarfaturamento:2"});

    // The species the invoice has names it.
    c->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ESPECIE = 'NF-e' WHERE ID_NOTA_FISCAL = 2"));
    EXPECT_EQ(notasSupplierPay(*c, true).back().documento, QStringLiteral("NF-e 102"));
    c->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ESPECIE = NULL WHERE ID_NOTA_FISCAL = 2"));

    log.clear();
    recusa(2, "solicitarboletos", "Boleto indisponivel");
    solicitarBoletosSupplierPay(*c, registra);
    EXPECT_EQ(log.at(1), QStringLiteral("V:Supplier Pay - Boletos Ok"));
    EXPECT_TRUE(log.at(3).startsWith(QStringLiteral("R:"))) << log.at(3).toStdString();
}

// A cancelled invoice whose order has a transaction code is cancelled at the service once; one already told, one
// without a code or one of another client's form is left alone.
TEST_F(SupplierPayTest, TheCancellationIsToldOnce)
{
    nota(1, 1, "C", 1);
    nota(2, 1, "C", 1);
    nota(3, 3, "C", 1);
    c->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET DATA_CANCELAMENTO = :D"), db::Params{}.set(QStringLiteral("D"), QDateTime(QDate(2026, 12, 17), QTime(8, 0))));
    c->execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET SUPPLIER_CODIGO_TRANSACAO = 'TX-' || CAST(SEQUENCIAL_PEDIDO AS VARCHAR(10)) WHERE SEQUENCIAL_PEDIDO <> 502"));
    QStringList log;
    const auto registra = [&](const QString &texto, const QColor &) { log << texto; };
    for (int id : {1, 1, 2, 3})
        cancelarFaturamentoSupplierPay(*c, id, registra, {});
    EXPECT_EQ(chamadas(), QStringList{"cancelarfaturamento:1"});
    EXPECT_EQ(log, (QStringList{"Supplier Pay - Solicitando Cancelamento ...", "Supplier Pay - Cancelamento Ok"}));
    EXPECT_FALSE(c->inTransaction());
}

// A refusal handed the pending mark (the consoles' step for a refused cancellation at the service): the credit
// service refuses the billing of an authorised invoice and the cancellation of a cancelled one; both keep their
// fiscal situation (A, C) with the mark, and a later billing that goes through clears it.
TEST_F(SupplierPayTest, ARefusalLeavesTheFiscalSituationAndMarksTheStepPending)
{
    nota(1, 1, "A", 1);
    nota(2, 1, "C", 1);
    c->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET DATA_CANCELAMENTO = :D WHERE ID_NOTA_FISCAL = 2"),
               db::Params{}.set(QStringLiteral("D"), QDateTime(QDate(2026, 12, 17), QTime(8, 0))));
    c->execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET SUPPLIER_CODIGO_TRANSACAO = 'TX-502' WHERE SEQUENCIAL_PEDIDO = 502"));
    recusa(1, "enviarfaturamento", "Servico de credito indisponivel");
    recusa(2, "cancelarfaturamento", "Servico de credito indisponivel");
    const auto pendente = [this](double id) { marcarSupplierPayPendente(*c, id); };
    const auto situacao = [this](int id) {
        return c->scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), db::Params{}.set(QStringLiteral("I"), id))
            .toString();
    };
    const LogConsole semLog = [](const QString &, const QColor &) {};
    enviarFaturamentoSupplierPay(*c, semLog, pendente);
    EXPECT_THROW(cancelarFaturamentoSupplierPay(*c, 2, semLog, pendente), core::Error);
    EXPECT_EQ(situacao(1), QStringLiteral("A"));
    EXPECT_EQ(situacao(2), QStringLiteral("C"));
    EXPECT_TRUE(supplierPayPendente(*c, 1));
    EXPECT_TRUE(supplierPayPendente(*c, 2));
    EXPECT_FALSE(c->inTransaction()) << "the mark is committed";

    c->execute(QStringLiteral("DELETE FROM KORVA_VEN.SUPPLIER_PAY_RECUSA"));
    enviarFaturamentoSupplierPay(*c, semLog, pendente);
    EXPECT_FALSE(supplierPayPendente(*c, 1));
    EXPECT_EQ(situacao(1), QStringLiteral("A"));
}

} // namespace
