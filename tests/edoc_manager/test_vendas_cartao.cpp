// The card sales around the send, with the checkout client against its stand-in: the capture of an authorised
// invoice's transaction recorded, not charged twice, a denied one handed back; and the edges of
// the pre-authorisation rules (validity to the second, amount to the cent, the statuses that pass).
#include "edoc_manager/core/VendasCartao.h"
#include "integrations/core/CieloCheckout.h"
#include "platform/db/Connection.h"
#include "standins/checkout/CheckoutStandin.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

class VendasCartaoTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, TIPO_INTEGRACAO_API, ID_INTEGRACAO_API) "
                            "VALUES (5, 'CARTAO CHECKOUT', 'CT', 1, 3)"));
    }
    // Invoice `id` (number id + 100, worth `total`) of order id + 500 charged by card, selected.
    void venda(int id, const char *situacao, double total)
    {
        const db::Params p = db::Params{}.set(QStringLiteral("I"), id).set(QStringLiteral("T"), total, db::ParamType::Float);
        exec(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SITUACAO, VALOR_TOTAL) "
                            "VALUES (:I, 1, :I + 100, :S, :T)"),
             db::Params(p).set(QStringLiteral("S"), QString::fromLatin1(situacao)));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, ID_ESPECIE_COBRANCA, VALOR_TOTAL, SITUACAO) "
                            "VALUES (:I + 500, :I + 500, 5, :T, 'A')"),
             p);
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO) "
                            "VALUES (:I + 900, 1, :I, :I + 500)"),
             db::Params{}.set(QStringLiteral("I"), id));
        exec(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (1, :I, KORVA.PKG_SESSAO.IDENTIFICADOR)"),
             db::Params{}.set(QStringLiteral("I"), id));
    }
    // The order's pre-authorisation as the latest card history row.
    void preAutorizacao(int id, const QDateTime &vigencia, double valor, int status)
    {
        exec(QStringLiteral("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA, "
                            "VIGENCIA_AUTORIZACAO, VALOR, STATUS) VALUES (:I, :I + 500, 'F', :D, :V, :A, :S)"),
             db::Params{}
                 .set(QStringLiteral("I"), id)
                 .set(QStringLiteral("D"), QDateTime(QDate(2026, 12, 10), QTime(9, 0)))
                 .set(QStringLiteral("V"), vigencia)
                 .set(QStringLiteral("A"), valor, db::ParamType::Float)
                 .set(QStringLiteral("S"), status));
    }
};

// The server's clock is 17/12/2026 10:00:00. Each invoice is worth 900,00.
TEST_F(VendasCartaoTest, ThePreAuthorisationRulesAtTheirEdges)
{
    conn().session().setServerClockOverride(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    const QDateTime valida(QDate(2026, 12, 18), QTime(10, 0));
    const struct
    {
        int id;
        QDateTime vigencia;
        double valor;
        int status;
        const char *recusa; // empty: passes
    } casos[] = {
        {1, valida, 900.00, 7, ""},
        {2, valida, 899.99, 7, "O Valor da Nota Fiscal (900,00) ultrapassa o valor Pré Autorizado no Cartão de Crédito (899,99)"},
        {3, QDateTime(QDate(2026, 12, 17), QTime(9, 59, 59)), 1000, 7, "A Pré Autorização do Cartão de Crédito do Pedido 503 expirou!"},
        {4, valida, 1000, 2, ""},
        {5, valida, 1000, 1, "A Pré Autorização do Cartão de Crédito do Pedido 505 está com status (Pendente)"},
        {6, valida, 1000, 5, "A Pré Autorização do Cartão de Crédito do Pedido 506 está com status (Cancelado)"},
        {7, valida, 1000, 3, "A Pré Autorização do Cartão de Crédito do Pedido 507 está com status (Negado)"},
        {8, valida, 1000, 9, "A Pré Autorização do Cartão de Crédito do Pedido 508 está com status (Chargeback)"},
        // No row of operation "F": no pre-authorisation in force.
        {9, QDateTime(), 0, 0, "A Pré Autorização do Cartão de Crédito do Pedido 509 expirou!"},
    };
    for (const auto &c : casos) {
        venda(c.id, "D", 900);
        if (c.vigencia.isValid())
            preAutorizacao(c.id, c.vigencia, c.valor, c.status);
    }
    // Order 509's only row is a capture ("C"), newer than anything else.
    exec(QStringLiteral("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA, "
                        "VIGENCIA_AUTORIZACAO, VALOR, STATUS) VALUES (90, 509, 'C', '2026-12-16', '2026-12-30', 1000, 7)"));
    QStringList vermelhas;
    std::set<int> emProcessamento;
    const std::set<int> recusadas = consultarPagamentosCartao(
        conn(), [](const QString &) { return QStringLiteral("OK"); },
        [&](const QString &texto, const QColor &cor) {
            if (cor == QColor(Qt::red))
                vermelhas << texto;
        },
        [&](double id) { emProcessamento.insert(int(id)); });
    std::set<int> esperadas;
    QStringList mensagens;
    for (const auto &c : casos)
        if (*c.recusa) {
            esperadas.insert(c.id);
            mensagens << QString::fromUtf8(c.recusa);
        }
    EXPECT_EQ(recusadas, esperadas);
    EXPECT_EQ(emProcessamento, esperadas);
    EXPECT_EQ(vermelhas, mensagens);
}

// Without card-sale invoices nothing is logged and the checkout is never called.
TEST_F(VendasCartaoTest, NoCardSalesNoCall)
{
    int chamadas = 0;
    QStringList log;
    const auto chamada = [&](const QString &) {
        ++chamadas;
        return QStringLiteral("OK");
    };
    const auto registra = [&](const QString &t, const QColor &) { log << t; };
    const auto emProcessamento = [](double id) { ADD_FAILURE() << id; };
    EXPECT_TRUE(consultarPagamentosCartao(conn(), chamada, registra, emProcessamento).empty());
    capturarTransacoesCartao(conn(), chamada, registra, emProcessamento);
    EXPECT_EQ(chamadas, 0);
    EXPECT_TRUE(log.isEmpty());
}

// Order 501 was authorised for R$ 165,00 through its link and invoiced for 165,00: the capture reaches the
// checkout and is recorded; a second capture of the same order is refused there and the invoice handed back.
TEST_F(VendasCartaoTest, TheCaptureAfterAuthorisationIsRecordedOnceAndADeniedOneHandedBack)
{
    standins::CheckoutStandin checkout;
    ASSERT_TRUE(checkout.listen());
    checkout.registra(conn(), 3);
    venda(1, "A", 165);
    exec(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET ID_LINK = 'lk', ORDER_NUMBER_LINK = 'ORD-77', CARTAO_SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 501"));
    checkout.paga(QStringLiteral("lk"), QStringLiteral("ORD-77"), 16500, QStringLiteral("AUTHORIZED"));
    integrations::TCieloCheckout cliente(conn(), 10000);
    const ChamadaCheckout captura = [&](const QString &pedido) {
        QString json;
        return cliente.CapturarTransacao(pedido, json);
    };
    QStringList log;
    QList<int> devolvidas;
    const auto registra = [&](const QString &t, const QColor &cor) { log << (cor == QColor(Qt::red) ? QStringLiteral("R:") : QString()) + t; };
    capturarTransacoesCartao(conn(), captura, registra, [&](double id) { devolvidas << int(id); });
    EXPECT_EQ(checkout.capturado(QStringLiteral("ORD-77")), 16500);
    EXPECT_EQ(log, (QStringList{QString::fromUtf8("Integração Vendas Cartão - Atualizando valor da transação ...NFe 101"),
                                QString::fromUtf8("Integração Vendas Cartão - Transação OK")}));
    EXPECT_TRUE(devolvidas.isEmpty());
    EXPECT_GT(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE SEQUENCIAL_PEDIDO = 501")).toInt(), 0);

    // A resolve captures it again: the checkout answers it paid and charges nothing more. Order 502, whose
    // payment the card's issuer denied, is refused and handed back.
    venda(2, "A", 80);
    exec(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET ID_LINK = 'lk2', ORDER_NUMBER_LINK = 'ORD-78', CARTAO_SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 502"));
    checkout.paga(QStringLiteral("lk2"), QStringLiteral("ORD-78"), 8000, QStringLiteral("DENIED"));
    log.clear();
    capturarTransacoesCartao(conn(), captura, registra, [&](double id) { devolvidas << int(id); });
    EXPECT_EQ(checkout.capturado(QStringLiteral("ORD-77")), 16500);
    EXPECT_EQ(checkout.capturado(QStringLiteral("ORD-78")), 0);
    EXPECT_EQ(devolvidas, QList<int>{2});
    EXPECT_EQ(log, (QStringList{QString::fromUtf8("Integração Vendas Cartão - Atualizando valor da transação ...NFe 101"),
                                QString::fromUtf8("Integração Vendas Cartão - Transação OK"),
                                QString::fromUtf8("Integração Vendas Cartão - Atualizando valor da transação ...NFe 102"),
                                QString::fromUtf8("R:Erro ao capturar a transação: Transação não autorizada")}));
}

} // namespace
