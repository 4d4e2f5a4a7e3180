// The card checkout of sales orders against the checkout stand-in: the bearer token fetched once and kept
// until it expires, the payment link's life, the payments read by link and by order number, the capture and
// the void, and what each event leaves on the order and in its card history.

#include "integrations/core/CieloCheckout.h"
#include "platform/db/ResultSet.h"
#include "standins/checkout/CheckoutStandin.h"
#include "standins/kit/Bodies.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTimeZone>

#include <atomic>
#include <functional>

#include <time.h>

using namespace korva;
using integrations::TBrenvikaCheckoutConn;
using integrations::TCieloCheckout;
using standins::CheckoutStandin;

namespace {

const QString kErroExecutar = QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"Erro ao executar "})");

class CheckoutTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        ASSERT_TRUE(checkout.listen());
        agora = QDateTime(QDate(2026, 3, 10), QTime(9, 0, 0));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO_INTEGRACAO_API, ID_INTEGRACAO_API, "
                            "PREC_ACRESC_PRE_AUTORIZADO) VALUES (5, 'CARTAO CHECKOUT', 1, 3, 10)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO_INTEGRACAO_API) VALUES (6, 'BOLETO', 0)"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, TIPO_UNIDADE_MEDIDA, PESO_LIQUIDO) "
                            "VALUES (901, 'PICANHA BOVINA RESFRIADA', 'KG', 'K', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_UNIDADE_MEDIDA, TIPO_UNIDADE_MEDIDA, PESO_LIQUIDO) "
                            "VALUES (902, 'ALCATRA', 'KG', 'U', 1.5)"));
        // Order 501: R$ 150,00 with the kind's 10 % surcharge, 10 kg of the first product at 9,50 and four
        // pieces of 1,25 kg of the second at 11,00 the kilo.
        pedido(501, 1201, 5, 150);
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, EXPEDIDO) "
                            "VALUES (1, 501, 901, 10, 9.5, 0)"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO, "
                            "PESO_MEDIO_ESTOQUE, EXPEDIDO) VALUES (2, 501, 902, 4, 11, 1.25, 0)"));
    }

    void pedido(int seq, int numero, int especie, double total)
    {
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, ID_ESPECIE_COBRANCA, VALOR_TOTAL, SITUACAO) "
                            "VALUES (:S, :N, :E, :T, 'D')"),
             db::Params{}.set(QStringLiteral("S"), seq).set(QStringLiteral("N"), numero).set(QStringLiteral("E"), especie).set(QStringLiteral("T"), total));
    }

    TCieloCheckout cielo()
    {
        TCieloCheckout c(conn(), 10000);
        c.setRelogio([this]() { return agora; });
        return c;
    }

    QVariant campoPedido(int seq, const char *coluna)
    {
        return conn().scalar(QStringLiteral("SELECT %1 FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :S").arg(QLatin1String(coluna)),
                             db::Params{}.set(QStringLiteral("S"), seq));
    }

    // OPERACAO|STATUS|VALOR (two decimals, "-" when empty)|LINK_PREAUTORIZACAO|BANDEIRA|CODIGO_AUTORIZACAO, oldest first.
    QStringList historico(int seq)
    {
        const db::ResultSet r = conn().query(QStringLiteral("SELECT OPERACAO, STATUS, VALOR, LINK_PREAUTORIZACAO, BANDEIRA, CODIGO_AUTORIZACAO "
                                                            "FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE SEQUENCIAL_PEDIDO = :S "
                                                            "ORDER BY ID_HISTORICO_TRANSACAO_CARTAO"),
                                             db::Params{}.set(QStringLiteral("S"), seq));
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i)
            l << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(r.value(i, 0).toString(), QString::number(r.value(i, 1).toInt()),
                          r.value(i, 2).isNull() ? QStringLiteral("-") : QString::number(r.value(i, 2).toDouble(), 'f', 2), r.value(i, 3).toString(),
                          r.value(i, 4).toString(), r.value(i, 5).toString());
        return l;
    }

    QList<standins::RecordedRequest> chamadas(const QString &prefixo)
    {
        QList<standins::RecordedRequest> l;
        for (const standins::RecordedRequest &r : checkout.http().requests())
            if (r.urlPath().startsWith(prefixo))
                l << r;
        return l;
    }

    // An order with its link and the checkout's order number, already paid through it.
    void pedidoPago(int seq, double enviado, const QString &orderNumber)
    {
        pedido(seq, seq + 1000, 5, enviado);
        exec(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET ID_LINK = 'lk', ORDER_NUMBER_LINK = :O, CARTAO_SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = :S"),
             db::Params{}.set(QStringLiteral("O"), orderNumber).set(QStringLiteral("S"), seq));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, VALOR, STATUS) "
                            "VALUES (KORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO.NEXTVAL, :S, 'P', :V, 7)"),
             db::Params{}.set(QStringLiteral("S"), seq).set(QStringLiteral("V"), enviado));
        checkout.paga(QStringLiteral("lk"), orderNumber, qint64(enviado * 100 + 0.5), QStringLiteral("AUTHORIZED"));
    }

    void titulo(int id, int seq, double valor)
    {
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (:I, :V)"),
             db::Params{}.set(QStringLiteral("I"), id).set(QStringLiteral("V"), valor));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES (:I, :S)"),
             db::Params{}.set(QStringLiteral("I"), id).set(QStringLiteral("S"), seq));
    }

    QDateTime agora;
    CheckoutStandin checkout;
};

TEST_F(CheckoutTest, EachStatusTextHasItsCode)
{
    const struct
    {
        const char *texto;
        int codigo;
    } casos[] = {
        {"PENDENTE", 1},   {"PENDING", 1},       {"pago", 2},        {"PAID", 2},     {"NEGADO", 3},      {"DENIED", 3},
        {"EXPIRADO", 4},   {"Expired", 4},       {"CANCELADO", 5},   {"CANCELED", 5}, {"ANULADO", 5},     {"VOIDED", 5},
        {"NÃO FINALIZADO", 6}, {"não finalizado", 6}, {"NOT FINISHED", 6}, {"AUTORIZADO", 7}, {"AUTHORIZED", 7}, {"CHARGEBACK", 8},
        {" PAID ", 2},     {"CANCELLED", 0},     {"", 0},            {"2", 0},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TCieloCheckout::RetornaStatusPagamento(QString::fromUtf8(c.texto)), c.codigo) << c.texto;
}

// One token serves every call until its validity ends; then the next operation asks a new one. The token
// and the API's password are in no row of the call log.
TEST_F(CheckoutTest, TheTokenIsFetchedOnceAndReusedUntilItExpires)
{
    checkout.registra(conn(), 3);
    checkout.setValidadeToken(3600);
    TCieloCheckout c = cielo();
    QString retorno;
    ASSERT_EQ(c.CriarLinkPagamento(QStringLiteral("501"), retorno), QStringLiteral("OK"));
    EXPECT_EQ(checkout.tokensEmitidos(), 1);
    const QString primeiro = conn().scalar(QStringLiteral("SELECT TOKEN FROM KORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 3")).toString();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT VALIDADE_TOKEN FROM KORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 3")).toDateTime(),
              QDateTime(QDate(2026, 3, 10), QTime(10, 0, 0)));

    agora = agora.addSecs(59 * 60);
    ASSERT_EQ(c.ConsultarLinkPagamento(QStringLiteral("501"), retorno), QStringLiteral("OK"));
    ASSERT_EQ(c.AtualizarLinkPagamento(QStringLiteral("501"), retorno), QStringLiteral("OK"));
    EXPECT_EQ(checkout.tokensEmitidos(), 1);

    // At its validity the stored token is not used again.
    agora = agora.addSecs(60);
    checkout.expiraTokens();
    ASSERT_EQ(c.ConsultarLinkPagamento(QStringLiteral("501"), retorno), QStringLiteral("OK"));
    EXPECT_EQ(checkout.tokensEmitidos(), 2);
    const QString segundo = conn().scalar(QStringLiteral("SELECT TOKEN FROM KORVA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 3")).toString();
    EXPECT_NE(segundo, primeiro);

    const QList<standins::RecordedRequest> tokens = chamadas(QStringLiteral("/api/oauth/token"));
    ASSERT_EQ(tokens.size(), 2);
    EXPECT_EQ(tokens.at(0).header("Authorization"), "Basic " + QByteArray("loja-7:s3gr3d0-checkout").toBase64());
    EXPECT_EQ(tokens.at(0).body, QByteArray("{}"));
    const QList<standins::RecordedRequest> links = chamadas(QStringLiteral("/api/links"));
    ASSERT_EQ(links.size(), 4);
    EXPECT_EQ(links.at(2).header("Authorization"), "Bearer " + primeiro.toUtf8());
    EXPECT_EQ(links.at(3).header("Authorization"), "Bearer " + segundo.toUtf8());

    // Four logged calls (the token requests are not logged), none holding a secret.
    const db::ResultSet log = conn().query(QStringLiteral("SELECT IDENTIFICADOR, SITUACAO, JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, CHAVE "
                                                          "FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG"));
    ASSERT_EQ(log.rowCount(), 4);
    const QStringList palavras{QStringLiteral("INCLUSÃO"), QStringLiteral("CONSULTA"), QStringLiteral("ALTERAÇÃO"), QStringLiteral("CONSULTA")};
    for (int i = 0; i < log.rowCount(); ++i) {
        EXPECT_EQ(log.value(i, 0).toString(), palavras.at(i));
        EXPECT_EQ(log.value(i, 1).toString(), QStringLiteral("Integração Concluida"));
        EXPECT_EQ(log.value(i, 5).toString(), QStringLiteral("501"));
        for (int col = 2; col <= 4; ++col) {
            const QString texto = log.value(i, col).toString();
            EXPECT_FALSE(texto.contains(primeiro) || texto.contains(segundo) || texto.contains(QLatin1String(CheckoutStandin::Senha))) << texto.toStdString();
        }
    }
}

// Without the resource "Token" an expired token cannot be renewed, and nothing else is sent.
TEST_F(CheckoutTest, WithoutTheTokenResourceTheOperationFails)
{
    checkout.registra(conn(), 3, {QStringLiteral("Token")});
    QString retorno;
    EXPECT_EQ(cielo().CriarLinkPagamento(QStringLiteral("501"), retorno), QStringLiteral("Falha ao gerar novo token."));
    EXPECT_TRUE(checkout.http().requests().isEmpty());
    EXPECT_TRUE(historico(501).isEmpty());
}

// A link created, updated and deleted: the bodies the checkout receives, and what each step leaves on the
// order and in its card history.
TEST_F(CheckoutTest, ALinkIsCreatedUpdatedAndDeleted)
{
    // On a workstation three hours behind UTC, where a conversion to local time would show.
    const QByteArray fuso = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    const auto volta = qScopeGuard([fuso] {
        if (fuso.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", fuso);
        tzset();
    });
    checkout.registra(conn(), 3);
    checkout.setValidadeLink(QDateTime(QDate(2026, 3, 25), QTime(12, 0, 0), QTimeZone::utc()));
    TCieloCheckout c = cielo();
    QString retorno;
    ASSERT_EQ(c.CriarLinkPagamento(QStringLiteral("501"), retorno), QStringLiteral("OK"));
    // 150,00 + 10 % = 165,00; 10 kg + 4 × 1,25 kg = 15 kg; the description: each product in 20 characters,
    // its weight in the mask 9G999D000 and its amount (95,00 and 4 × 1,25 × 11,00 = 55,00).
    const QString descricao = QStringLiteral("PICANHA BOVINA RESFR -     10,000(KG) - R$95,00|ALCATRA              -      5,000(KG) - R$55,00|");
    const QList<standins::RecordedRequest> criacao = chamadas(QStringLiteral("/api/links"));
    ASSERT_EQ(criacao.size(), 1);
    EXPECT_EQ(criacao.at(0).method, QByteArray("POST"));
    EXPECT_EQ(QString::fromUtf8(criacao.at(0).body),
              QStringLiteral(R"x({"Type":"Asset","name":"Pedido (1201)","description":")x") + descricao +
                  QStringLiteral(R"(","showDescription":"true","price":"16500","weight":"15000","shipping":{"type":"Free"},"SoftDescriptor":"Pedido1201"})"));
    const QString id = campoPedido(501, "ID_LINK").toString();
    ASSERT_TRUE(checkout.linkExiste(id));
    EXPECT_EQ(campoPedido(501, "URL_LINK").toString(), QStringLiteral("https://pagamento.exemplo/L1"));
    EXPECT_EQ(campoPedido(501, "SITUACAO").toString(), QStringLiteral("E"));
    EXPECT_EQ(campoPedido(501, "CARTAO_SITUACAO").toString(), QStringLiteral("P"));
    EXPECT_EQ(campoPedido(501, "PERC_PRE_AUTORIZACAO").toDouble(), 10.0);
    EXPECT_EQ(historico(501), QStringList{QStringLiteral("A|1|165.00|https://pagamento.exemplo/L1||")});
    // The link's expiry, sent in UTC, is kept as the UTC date and time, without conversion to local time.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT VIGENCIA_AUTORIZACAO FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO")).toDateTime(),
              QDateTime(QDate(2026, 3, 25), QTime(12, 0, 0)));

    // The order grew: the update sends the new price, without "showDescription", to the link's address.
    exec(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET VALOR_TOTAL = 200 WHERE SEQUENCIAL_PEDIDO = 501"));
    ASSERT_EQ(c.AtualizarLinkPagamento(QStringLiteral("501"), retorno), QStringLiteral("OK"));
    const standins::RecordedRequest atualizacao = chamadas(QStringLiteral("/api/links")).last();
    EXPECT_EQ(atualizacao.method, QByteArray("PUT"));
    EXPECT_EQ(atualizacao.urlPath(), QStringLiteral("/api/links/") + id);
    EXPECT_EQ(QString::fromUtf8(atualizacao.body),
              QStringLiteral(R"x({"Type":"Asset","name":"Pedido (1201)","description":")x") + descricao +
                  QStringLiteral(R"(","price":"22000","weight":"15000","shipping":{"type":"Free"},"SoftDescriptor":"Pedido1201"})"));
    EXPECT_EQ(checkout.link(id).value(QLatin1String("price")).toString(), QStringLiteral("22000"));
    EXPECT_EQ(historico(501).last(), QStringLiteral("A|1|220.00|https://pagamento.exemplo/L1||"));

    ASSERT_EQ(c.ExcluirLinkPagamento(QStringLiteral("501"), retorno), QStringLiteral("OK"));
    const standins::RecordedRequest exclusao = chamadas(QStringLiteral("/api/links")).last();
    EXPECT_EQ(exclusao.method, QByteArray("DELETE"));
    EXPECT_EQ(exclusao.body, QByteArray("{}"));
    EXPECT_FALSE(checkout.linkExiste(id));
    EXPECT_TRUE(campoPedido(501, "ID_LINK").isNull() || campoPedido(501, "ID_LINK").toString().isEmpty());
    EXPECT_TRUE(campoPedido(501, "URL_LINK").isNull() || campoPedido(501, "URL_LINK").toString().isEmpty());
    EXPECT_EQ(campoPedido(501, "SITUACAO").toString(), QStringLiteral("E"));
    EXPECT_EQ(campoPedido(501, "CARTAO_SITUACAO").toString(), QStringLiteral("C"));
    EXPECT_EQ(historico(501), (QStringList{QStringLiteral("A|1|165.00|https://pagamento.exemplo/L1||"),
                                           QStringLiteral("A|1|220.00|https://pagamento.exemplo/L1||"), QStringLiteral("C|5|-|||")}));
}

// A link the checkout cannot be told to delete stays on the order.
TEST_F(CheckoutTest, ADeletionThatCannotBeSentKeepsTheLink)
{
    checkout.registra(conn(), 3, {QStringLiteral("ExcluirLinkPagamento")});
    TCieloCheckout c = cielo();
    QString retorno;
    ASSERT_EQ(c.CriarLinkPagamento(QStringLiteral("501"), retorno), QStringLiteral("OK"));
    const QString id = campoPedido(501, "ID_LINK").toString();
    EXPECT_EQ(c.ExcluirLinkPagamento(QStringLiteral("501"), retorno),
              QStringLiteral("A exclusão de link de pagamento não está habilitada para a API do Checkout; o link do pedido foi mantido."));
    EXPECT_EQ(campoPedido(501, "ID_LINK").toString(), id);
    EXPECT_EQ(campoPedido(501, "CARTAO_SITUACAO").toString(), QStringLiteral("P"));
    EXPECT_EQ(historico(501).size(), 1);
    EXPECT_TRUE(checkout.linkExiste(id));
}

// The payment made through the link, the capture of the invoiced part of it, and the void of another.
TEST_F(CheckoutTest, APaymentIsCapturedForPartOfItsAmountAndAnotherVoided)
{
    checkout.registra(conn(), 3);
    TCieloCheckout c = cielo();
    QString retorno;
    ASSERT_EQ(c.CriarLinkPagamento(QStringLiteral("501"), retorno), QStringLiteral("OK"));
    const QString id = campoPedido(501, "ID_LINK").toString();
    checkout.paga(id, QStringLiteral("ORD-77"), 16500, QStringLiteral("AUTHORIZED"));
    ASSERT_EQ(c.ConsultarPagamentoIDLink(QStringLiteral("501"), retorno), QStringLiteral("OK"));
    EXPECT_EQ(chamadas(QStringLiteral("/api/links")).last().urlPath(), QStringLiteral("/api/links/") + id + QStringLiteral("/payments"));
    EXPECT_EQ(campoPedido(501, "ORDER_NUMBER_LINK").toString(), QStringLiteral("ORD-77"));
    EXPECT_EQ(campoPedido(501, "SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(campoPedido(501, "CARTAO_SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(historico(501).last(), QStringLiteral("P|7|165.00|||"));

    // Invoiced for R$ 150,00 of the R$ 165,00 authorised: the capture names the invoice's amount.
    titulo(71, 501, 100);
    titulo(72, 501, 50);
    ASSERT_EQ(c.CapturarTransacao(QStringLiteral("501"), retorno), QStringLiteral("OK"));
    const standins::RecordedRequest captura = chamadas(QStringLiteral("/api/orders")).last();
    EXPECT_EQ(captura.method, QByteArray("PUT"));
    EXPECT_EQ(QString::fromUtf8(captura.path), QStringLiteral("/api/orders/ORD-77/capture?amount=15000"));
    EXPECT_EQ(checkout.capturado(QStringLiteral("ORD-77")), 15000);
    EXPECT_EQ(campoPedido(501, "CARTAO_SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(historico(501).last(), QStringLiteral("V|2|150.00|||"));

    // Another order, not invoiced: its whole amount is voided, without an amount in the address.
    pedidoPago(502, 80, QStringLiteral("ORD-78"));
    ASSERT_EQ(c.CancelarTransacao(QStringLiteral("502"), retorno), QStringLiteral("OK"));
    EXPECT_EQ(QString::fromUtf8(chamadas(QStringLiteral("/api/orders")).last().path), QStringLiteral("/api/orders/ORD-78/void"));
    EXPECT_EQ(checkout.cancelado(QStringLiteral("ORD-78")), 8000);
    EXPECT_EQ(campoPedido(502, "CARTAO_SITUACAO").toString(), QStringLiteral("C"));
    EXPECT_EQ(historico(502).last(), QStringLiteral("C|5|80.00|||"));
    // A second void is refused before any request.
    const qsizetype enviados = checkout.http().requests().size();
    EXPECT_EQ(c.CancelarTransacao(QStringLiteral("502"), retorno), QStringLiteral("A Transação já está cancelado no sistema Cielo, Verifique."));
    EXPECT_EQ(checkout.http().requests().size(), enviados);
}

// The capture's address by the amounts, and the refusals before anything is sent.
TEST_F(CheckoutTest, ChecksBeforeSending)
{
    checkout.registra(conn(), 3);
    pedidoPago(503, 100, QStringLiteral("ORD-90"));
    titulo(81, 503, 100.01);
    pedido(504, 2004, 6, 10);
    pedido(505, 2005, 5, 10);
    TCieloCheckout c = cielo();
    QString retorno;
    const struct
    {
        const char *nome;
        std::function<QString()> chamada;
        QString esperado;
    } casos[] = {
        {"nota maior que o enviado", [&] { return c.CapturarTransacao(QStringLiteral("503"), retorno); },
         QStringLiteral("O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, Verifique.")},
        {"pedido inexistente", [&] { return c.CriarLinkPagamento(QStringLiteral("999"), retorno); }, QStringLiteral("Pedido não foi encontrado, Verifique.")},
        {"chave que não é número", [&] { return c.ConsultarLinkPagamento(QStringLiteral("abc"), retorno); },
         QStringLiteral("Pedido não foi encontrado, Verifique.")},
        {"espécie sem checkout", [&] { return c.CriarLinkPagamento(QStringLiteral("504"), retorno); },
         QStringLiteral("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.")},
        {"sem link", [&] { return c.ConsultarPagamentoIDLink(QStringLiteral("505"), retorno); },
         QStringLiteral("ID Link Checkout Cielo não localizado, Verifique.")},
        {"sem número do pedido", [&] { return c.ConsultarPagamentoCheckoutOrderNumber(QStringLiteral("505"), retorno); },
         QStringLiteral("Order Number Link não gerado para o pedido, Verifique.")},
    };
    for (const auto &caso : casos)
        EXPECT_EQ(caso.chamada(), caso.esperado) << caso.nome;
    EXPECT_TRUE(checkout.http().requests().isEmpty());
    EXPECT_EQ(historico(503).size(), 1);
}

// An empty 404 for the link's payments means expired only once the authorisation lapsed.
TEST_F(CheckoutTest, AnEmptyNotFoundAfterTheAuthorisationLapsedIsReadAsExpired)
{
    checkout.registra(conn(), 3);
    checkout.setValidadeLink(agora.addDays(1));
    TCieloCheckout c = cielo();
    QString retorno;
    ASSERT_EQ(c.CriarLinkPagamento(QStringLiteral("501"), retorno), QStringLiteral("OK"));
    exec(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET ORDER_NUMBER_LINK = 'ORD-5' WHERE SEQUENCIAL_PEDIDO = 501"));

    // Still in force: the empty 404 is a failure, and nothing is written.
    EXPECT_EQ(c.ConsultarPagamentoIDLink(QStringLiteral("501"), retorno), kErroExecutar);
    EXPECT_EQ(historico(501).size(), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG DESC")).toString(),
              QStringLiteral("Integração Pendente (Cliente)"));

    agora = agora.addDays(2);
    ASSERT_EQ(c.ConsultarPagamentoIDLink(QStringLiteral("501"), retorno), QStringLiteral("OK"));
    const QJsonObject sintetico = QJsonDocument::fromJson(retorno.toUtf8()).object();
    EXPECT_EQ(sintetico.value(QLatin1String("orders")).toArray().at(0).toObject().value(QLatin1String("payment")).toObject().value(QLatin1String("status")).toString(),
              QStringLiteral("EXPIRED"));
    EXPECT_EQ(campoPedido(501, "SITUACAO").toString(), QStringLiteral("C"));
    EXPECT_EQ(campoPedido(501, "CARTAO_SITUACAO").toString(), QStringLiteral("C"));
    EXPECT_EQ(campoPedido(501, "ORDER_NUMBER_LINK").toString(), QStringLiteral("ORD-5"));
    EXPECT_EQ(historico(501).last(), QStringLiteral("C|4|0.00|||"));

    // A 404 with a body is a failure whatever the authorisation.
    checkout.http().routeWhen("GET", QString(), [](const standins::RecordedRequest &r) { return r.urlPath().endsWith(QLatin1String("/payments")); },
                              [](const standins::RecordedRequest &) { return standins::CannedResponse::text(404, "link removido"); });
    EXPECT_EQ(c.ConsultarPagamentoIDLink(QStringLiteral("501"), retorno),
              QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"Erro ao executar link removido"})"));
}

// The payment read by the checkout's order number: paid writes the card situation and a history row with
// the brand and the authorisation; pending writes nothing.
TEST_F(CheckoutTest, ThePaymentReadByOrderNumber)
{
    checkout.registra(conn(), 3);
    pedidoPago(506, 120, QStringLiteral("ORD-60"));
    exec(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = 506"));
    TCieloCheckout c = cielo();
    QString retorno;
    checkout.situacaoPedido(QStringLiteral("ORD-60"), QStringLiteral("PENDING"));
    ASSERT_EQ(c.ConsultarPagamentoCheckoutOrderNumber(QStringLiteral("506"), retorno), QStringLiteral("OK"));
    EXPECT_EQ(historico(506).size(), 1);
    EXPECT_EQ(campoPedido(506, "CARTAO_SITUACAO").toString(), QStringLiteral("P"));

    checkout.situacaoPedido(QStringLiteral("ORD-60"), QStringLiteral("PAID"));
    ASSERT_EQ(c.ConsultarPagamentoCheckoutOrderNumber(QStringLiteral("506"), retorno), QStringLiteral("OK"));
    EXPECT_EQ(chamadas(QStringLiteral("/api/orders")).last().urlPath(), QStringLiteral("/api/orders/ORD-60"));
    EXPECT_EQ(campoPedido(506, "CARTAO_SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(campoPedido(506, "SITUACAO").toString(), QStringLiteral("D"));
    EXPECT_EQ(historico(506).last(), QStringLiteral("F|2|120.00||Visa|A77120"));

    checkout.situacaoPedido(QStringLiteral("ORD-60"), QStringLiteral("DENIED"));
    ASSERT_EQ(c.ConsultarPagamentoCheckoutOrderNumber(QStringLiteral("506"), retorno), QStringLiteral("OK"));
    EXPECT_EQ(campoPedido(506, "CARTAO_SITUACAO").toString(), QStringLiteral("R"));
    EXPECT_EQ(historico(506).last(), QStringLiteral("C|3|120.00||Visa|A77120"));
}

// The connection's failures come back as the error object, logged, never raised.
TEST_F(CheckoutTest, TheConnectionNeverRaises)
{
    checkout.registra(conn(), 3);
    TBrenvikaCheckoutConn conexao(conn(), 2000);
    int status = 0;
    QString retorno;
    exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = NULL"));
    EXPECT_EQ(conexao.RequestJson(QStringLiteral("3"), QStringLiteral("G"), QStringLiteral("links"), QStringLiteral("ConsultarLinkPagamento"),
                                  QStringLiteral("501"), integrations::ObjetoJson(), QStringLiteral("x"), status, retorno, QStringLiteral("G"),
                                  integrations::TAutenticacao::OAUTH2, false, true),
              QStringLiteral(R"({"errorCode":"404","status":"Erro","message":"URL API não informado."})"));
    EXPECT_EQ(status, 500);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.INTEGRACAO_LOG")).toString(), QStringLiteral("Integração Pendente (Servidor)"));
    EXPECT_TRUE(checkout.http().requests().isEmpty());
}

} // namespace

namespace {

// What each transaction status of the capture's reply gives; the void takes every status.
TEST_F(CheckoutTest, EachCaptureStatusGivesItsResult)
{
    checkout.registra(conn(), 3);
    pedidoPago(507, 50, QStringLiteral("ORD-50"));
    std::atomic<int> status = 0;
    checkout.http().routeWhen("PUT", QString(), [](const standins::RecordedRequest &) { return true; },
                              [&status](const standins::RecordedRequest &) {
                                  return standins::jsonAnswer(QJsonDocument(QJsonObject{{QStringLiteral("status"), status.load()}}));
                              });
    const struct
    {
        int status;
        QString resultado;
    } casos[] = {
        {1, QStringLiteral("Erro ao capturar a transação: Transação em processamento")},
        {3, QStringLiteral("Erro ao capturar a transação: Transação não autorizada")},
        {4, QStringLiteral("Erro ao capturar a transação: Transação expirada")},
        {5, QStringLiteral("Erro ao capturar a transação: Transação cancelada pelo logista")},
        {6, QStringLiteral("Erro ao capturar a transação: Transação em processamento")},
        {8, QStringLiteral("Erro ao capturar a transação: Transação cancelada pelo cliente")},
        {9, QStringLiteral("OK")},
        {7, QStringLiteral("OK")},
        {2, QStringLiteral("OK")},
    };
    TCieloCheckout c = cielo();
    QString retorno;
    for (const auto &caso : casos) {
        status = caso.status;
        EXPECT_EQ(c.CapturarTransacao(QStringLiteral("507"), retorno), caso.resultado) << caso.status;
    }
    // Refused statuses and 9 write nothing; 7 and 2 each a capture row.
    EXPECT_EQ(historico(507), (QStringList{QStringLiteral("P|7|50.00|||"), QStringLiteral("V|7|50.00|||"), QStringLiteral("V|2|50.00|||")}));

    status = 3;
    ASSERT_EQ(c.CancelarTransacao(QStringLiteral("507"), retorno), QStringLiteral("OK"));
    EXPECT_EQ(historico(507).last(), QStringLiteral("C|3|50.00|||"));
    EXPECT_EQ(campoPedido(507, "CARTAO_SITUACAO").toString(), QStringLiteral("C"));
}

// A link cannot be made while its resource is off: nothing is sent and nothing written.
TEST_F(CheckoutTest, ALinkWithoutItsResourceIsNotMade)
{
    checkout.registra(conn(), 3, {QStringLiteral("CriarLinkPagamento")});
    QString retorno;
    EXPECT_EQ(cielo().CriarLinkPagamento(QStringLiteral("501"), retorno), QStringLiteral("Retorno da API vazio. Por favor verifique."));
    EXPECT_TRUE(checkout.http().requests().isEmpty());
    EXPECT_TRUE(historico(501).isEmpty());
    EXPECT_TRUE(campoPedido(501, "ID_LINK").isNull());
}

} // namespace

namespace {

// Under the calling system "Tolvemar" a new link is described by its products' names alone; an update is
// always described in full.
TEST_F(CheckoutTest, TheCallingSystemChangesANewLinksDescription)
{
    checkout.registra(conn(), 3);
    TCieloCheckout::setSistemaChamador(QStringLiteral("Tolvemar"));
    TCieloCheckout c = cielo();
    QString retorno;
    const QString criado = c.CriarLinkPagamento(QStringLiteral("501"), retorno);
    const QString atualizado = c.AtualizarLinkPagamento(QStringLiteral("501"), retorno);
    TCieloCheckout::setSistemaChamador(QString());
    ASSERT_EQ(criado, QStringLiteral("OK"));
    ASSERT_EQ(atualizado, QStringLiteral("OK"));
    const QList<standins::RecordedRequest> links = chamadas(QStringLiteral("/api/links"));
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(QJsonDocument::fromJson(links.at(0).body).object().value(QLatin1String("description")).toString(),
              QStringLiteral("PICANHA BOVINA RESFR|ALCATRA             |"));
    EXPECT_TRUE(QJsonDocument::fromJson(links.at(1).body).object().value(QLatin1String("description")).toString().contains(QLatin1String("(KG) - R$")));
}

} // namespace
