#include "tests/payables/core/PayablesFixture.h"

#include "payables/core/SolicitacaoCheque.h"

#include <gtest/gtest.h>

using namespace korva::payables;
using namespace korva;

namespace {

class SolicitacaoChequeTest : public test::PayablesFixture
{
};

// The amounts of the request on 18/03/2026, worked out by hand: late interest only for the days after the due
// date, the discount a percentage of the value (in cents, never cut to a whole number).
TEST_F(SolicitacaoChequeTest, InterestFromTheDueDateAndDiscountByPercentage)
{
    const struct
    {
        int chave;
        const char *numero;
        double valor;
        int diasVencido; // days before 18/03/2026 the title fell due (negative: still to fall due)
        QVariant mora, desconto;
        double valorMora, valorDesconto, solicitado;
    } casos[] = {
        {81, "CH-1", 200, 10, 2.5, 5, 25, 10, 215},     // 10 days late
        {84, "CH-4", 50, 0, 4, 3, 0, 1.5, 48.5},        // due today: no interest yet
        {82, "CH-2", 1000, -5, 3, 0, 0, 0, 1000},       // not due yet: no interest (never a negative one)
        {85, "CH-5", 300, 2, QVariant(), QVariant(), 0, 0, 300}, // no interest or discount stated
    };
    QVariantList chaves;
    for (const auto &k : casos) {
        titulo(k.chave, QString::fromLatin1(k.numero), k.valor, test::kHoje.addDays(-k.diasVencido));
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET MORA_DIARIA = :M, DESCONTO = :D WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
             {{QStringLiteral("M"), k.mora}, {QStringLiteral("D"), k.desconto}, {QStringLiteral("K"), k.chave}});
        chaves << k.chave;
    }
    titulo(86, QStringLiteral("FORA"), 10, test::kHoje); // not in the request
    PreparaSolicitacaoCheque(chaves);
    const db::ResultSet r = c->query(SQLSolicitacaoCheque(), {{QStringLiteral("CHAVE"), kClausulaSolicitacaoCheque}, {QStringLiteral("HOJE"), test::kHoje}});
    ASSERT_EQ(r.rowCount(), 4);
    // By due date: CH-1 (08/03), CH-5 (16/03), CH-4 (18/03), CH-2 (23/03).
    const int ordem[] = {0, 3, 1, 2};
    for (int i = 0; i < 4; ++i) {
        const auto &k = casos[ordem[i]];
        SCOPED_TRACE(k.numero);
        EXPECT_EQ(r.value(i, QStringLiteral("NUMERO_TITULO")).toString(), QString::fromLatin1(k.numero));
        EXPECT_EQ(r.value(i, QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).toString(), QStringLiteral("Curtume Vale Verde Ltda"));
        EXPECT_EQ(r.value(i, QStringLiteral("CODIGO_ESPECIE")).toString(), QStringLiteral("DUP"));
        EXPECT_DOUBLE_EQ(r.value(i, QStringLiteral("VALOR_MORA")).toDouble(), k.valorMora);
        EXPECT_DOUBLE_EQ(r.value(i, QStringLiteral("VALOR_DESCONTO")).toDouble(), k.valorDesconto);
        EXPECT_DOUBLE_EQ(r.value(i, QStringLiteral("VALOR_SOLICITADO")).toDouble(), k.solicitado);
    }

    // The request's titles are marked, and only they.
    MarcaPedidoCheque(*c);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE PEDIDO_CHEQUE = 1")).toInt(), 4);
    EXPECT_TRUE(c->scalar(QStringLiteral("SELECT PEDIDO_CHEQUE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 86")).isNull());
}

} // namespace
