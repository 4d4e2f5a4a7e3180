/*
 * Checks the payment history of a payable title: the rows and totals that the history queries
 * return, the currencies and settled sums read for a title, and the captions and visibility worked
 * out from those currencies. The database tests run on the fixture's rows for title 95, and a
 * derived fixture adds a foreign title, 96. Currencies are read first and then handed to the
 * reading of the settled sums, so the two calls go in that order. The panel test uses no
 * connection, as it fills the currency structure by hand.
 */
#include "tests/payables/core/HistoricoFixture.h"

#include "payables/core/HistoricoPagamento.h"
#include "platform/dataset/Field.h"

using namespace korva::payables;
using namespace korva;

namespace {

class HistoricoTest : public test::HistoricoFixture
{
protected:
    // Sets the text first, because the parameters are looked up by name in it, and binds both
    // before opening. HOJE comes from the fixture's dia(0), so the date is chosen by the test and
    // not by the query.
    void abre(dataset::Query &q, const QString &sql, int chave)
    {
        q.SQL().SetText(sql);
        q.ParamByName(QStringLiteral("sequencial")).SetValue(chave);
        q.ParamByName(QStringLiteral("HOJE")).SetValue(dia(0));
        q.Open();
    }
};

TEST_F(HistoricoTest, EveryKindOfRowInDateOrderWithItsBankAndDocument)
{
    dataset::Query q;
    abre(q, SQLBaixa(), 95);
    // One entry for each expected row, in the order the query must return them. The reversal comes
    // last and carries a positive 80 with ESTORNO 1, so the sign of a row has to be taken from
    // that flag and not from its amount.
    const struct
    {
        int estorno;
        const char *situacao;
        int banco, agencia;
        const char *conta, *documento;
        double acrescimos, descontos, liquido, bruto;
        const char *conciliado, *usuario, *origem;
    } esperado[] = {
        {0, "Aprovado", 237, 1234, "56789", "(3) CH-1", 15, 5, 310, 300, "*", "ANA", "Pagar"},
        {0, "Aprovado", 237, 1234, "56789", "(3) TED-9", 0, 0, 80, 80, "*", "ANA", "Pagar"},     // the reversed payment
        {0, "Aprovado", 237, 1234, "56789", "(3) TED-2", 0, 0, 200, 200, "", "BIA", "Receber"},
        {0, "Aprovado", 0, 0, "0", "(DEV-NF: 4455)", 0, 0, 100, 100, "", "CAU", "Pagar"},
        {0, "Aprovado", 0, 0, "0", "(DUP) F-1", 0, 0, 50, 50, "", "CAU", "Pagar"},
        {0, "Aguardando Aprovação", 0, 0, "0", "(DUP) F-1", 0, 0, 40, 40, "", "DUDA", "Pagar"},
        {1, "Aprovado", 237, 1234, "56789", "(4) EST-1", 0, 0, 80, 80, "", "EVA", "Pagar"},      // its reversal
    };
    // An assertion that stops the test, since with a different count the loop below would compare
    // rows against the wrong entries.
    ASSERT_EQ(q.RecordCount(), int(std::size(esperado)));
    q.First();
    for (const auto &e : esperado) {
        SCOPED_TRACE(e.documento);
        const auto campo = [&](const char *nome) -> dataset::Field & { return q.FieldByName(QString::fromLatin1(nome)); };
        EXPECT_EQ(campo("ESTORNO").AsInteger(), e.estorno);
        // Decoded as UTF-8 because "Aguardando Aprovação" has accented letters; read as Latin-1
        // each of their bytes would become a character of its own and the comparison would fail.
        EXPECT_EQ(campo("SITUACAO").AsString(), QString::fromUtf8(e.situacao));
        EXPECT_EQ(campo("CODIGO_BANCO").AsInteger(), e.banco);
        EXPECT_EQ(campo("CODIGO_AGENCIA").AsInteger(), e.agencia);
        EXPECT_EQ(campo("NUMERO_CONTA").AsString(), QString::fromLatin1(e.conta));
        EXPECT_EQ(campo("DOCUMENTO").AsString(), QString::fromLatin1(e.documento));
        EXPECT_DOUBLE_EQ(campo("ACRESCIMOS").AsFloat(), e.acrescimos);
        EXPECT_DOUBLE_EQ(campo("DESCONTOS").AsFloat(), e.descontos);
        // The net amount is the gross plus additions less discounts: 300 + 15 - 5 = 310 on the
        // first row, and equal to the gross where both are zero.
        EXPECT_DOUBLE_EQ(campo("VALOR_LIQUIDO").AsFloat(), e.liquido);
        EXPECT_DOUBLE_EQ(campo("VALOR_BRUTO").AsFloat(), e.bruto);
        EXPECT_EQ(campo("CONCILIADO").AsString(), QString::fromLatin1(e.conciliado));
        EXPECT_EQ(campo("USUARIO").AsString(), QString::fromLatin1(e.usuario));
        EXPECT_EQ(campo("DESCRICAO_ORIGEM_LANCAMENTO").AsString(), QString::fromLatin1(e.origem));
        // Open: 1000 less the gross payments still standing (300 + 200); settled: the approved net
        // amounts with the reversal taken off again (310 + 80 + 200 + 100 + 50 - 80).
        EXPECT_DOUBLE_EQ(campo("VALOR_ABERTO").AsFloat(), 500);
        // Both totals belong to the title and not to the row, so the same 500 and 660 are expected
        // on each of the seven rows. The 40 still awaiting approval is in neither.
        EXPECT_DOUBLE_EQ(campo("VALOR_LIQUIDADO").AsFloat(), 660);
        q.Next();
    }
}

TEST_F(HistoricoTest, TheGrossTotalSubtractsReversalsAndMayLeaveOutTheModalityPayments)
{
    dataset::Query q;
    abre(q, SQLBaixa(), 95);
    // Moves off the first row, so that a total which walks the rows without restoring the position
    // would be noticed below.
    q.SetRecNo(3);
    // 300 + 80 + 200 + 100 + 50 + 40 - 80; the current row stays where it was.
    EXPECT_DOUBLE_EQ(TotalBaixado(q), 690);
    EXPECT_EQ(q.RecNo(), 3);
    dataset::Query semModalidade;
    abre(semModalidade, SQLBaixaSemModalidade(), 95);
    // One row fewer than the seven above, and a total lower by 200, which is the gross amount of
    // the TED-2 row.
    EXPECT_EQ(semModalidade.RecordCount(), 6);
    EXPECT_DOUBLE_EQ(TotalBaixado(semModalidade), 490);

    titulo(96, QStringLiteral("F-2"), 10, test::kHoje);
    dataset::Query vazio;
    abre(vazio, SQLBaixa(), 96);
    EXPECT_TRUE(vazio.IsEmpty());
    // A title without payments totals zero; the empty query needs no check by the caller
    // beforehand.
    EXPECT_DOUBLE_EQ(TotalBaixado(vazio), 0);
}

class HistoricoEstrangeiroTest : public HistoricoTest
{
protected:
    // The base set-up has to run first, as the foreign title is added to what it prepares.
    void SetUp() override
    {
        HistoricoTest::SetUp();
        tituloEstrangeiro();
    }
};

TEST_F(HistoricoEstrangeiroTest, CurrenciesByMovementAndTheSettledSums)
{
    const MoedasHistorico m = LeMoedasHistorico(*c, 96);
    ASSERT_TRUE(m.lida);
    EXPECT_EQ(m.cifraNacional, QStringLiteral("R$"));
    EXPECT_EQ(m.cifraEstrangeira1, QStringLiteral("US$"));
    // The payment currencies have slots of their own, apart from the configured foreign ones: US$
    // is foreign currency 1 but payment currency 2, because EUR takes the first payment slot.
    EXPECT_EQ(m.moedaPagamento1.toInt(), 3);
    EXPECT_EQ(m.cifraPagamento1, QStringLiteral("EUR"));
    EXPECT_EQ(m.moedaPagamento2.toInt(), 2);
    EXPECT_EQ(m.cifraPagamento2, QStringLiteral("US$"));
    const ResumoLiquidado r = LeResumoLiquidado(*c, 96, m);
    EXPECT_DOUBLE_EQ(r.nacional, 13);
    EXPECT_DOUBLE_EQ(r.estrangeira1, 24);
    EXPECT_DOUBLE_EQ(r.estrangeira2, 11);
    EXPECT_EQ(CifraIndice(*c, 3), QStringLiteral("EUR"));
    // A currency code that is not registered gives an empty symbol and no error.
    EXPECT_TRUE(CifraIndice(*c, 9).isEmpty());

    // Title 95 was paid in the national currency only.
    const MoedasHistorico nacional = LeMoedasHistorico(*c, 95);
    EXPECT_TRUE(nacional.moedaPagamento1.isNull());
    EXPECT_TRUE(nacional.moedaPagamento2.isNull());
    // 510 is 310 + 80 + 200 - 80, the payments through a bank less the reversal. The 100 and 50 of
    // the rows without a bank, which VALOR_LIQUIDADO counts in its 660, are not part of it.
    EXPECT_DOUBLE_EQ(LeResumoLiquidado(*c, 95, nacional).nacional, 510);
}

TEST_F(HistoricoEstrangeiroTest, TheOpenValueOfAForeignTitleIsConvertedAtTodaysQuotation)
{
    dataset::Query q;
    abre(q, SQLBaixa(), 96);
    ASSERT_EQ(q.RecordCount(), 4);
    // (100 - 40 paid) x 5.
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat(), 300);
}

TEST(PaineisHistorico, CaptionsAndVisibilityByCurrency)
{
    MoedasHistorico base;
    base.lida = true;
    base.moedaNacional = 1;
    base.cifraNacional = QStringLiteral("R$");
    // Builds a case from a copy of base, so that an adjustment made for one case cannot leak into
    // the next.
    const auto com = [&](auto ajuste) {
        MoedasHistorico m = base;
        ajuste(m);
        return m;
    };
    // The index is the currency of the title, 1 being the national one in base. A foreign title
    // narrows the national panel from 608 to 409. The first case has an unfilled structure, where
    // even index 1 matches no known currency and the quotation is therefore shown.
    const struct
    {
        const char *caso;
        MoedasHistorico moedas;
        int indice;
        const char *nacional, *estrangeira;
        bool estrangeiro;
        int largura;
        const char *linha1, *linha2; // nullptr: hidden
        bool cotacao;
    } casos[] = {
        {"sem configuração", MoedasHistorico{}, 1, "Moeda Nacional", "R$", false, 608, nullptr, nullptr, true}, // no national currency known
        {"nacional, nenhuma estrangeira", base, 1, "Moeda Nacional (R$) ", "R$", false, 608, nullptr, nullptr, false},
        {"nacional, estrangeira 1 configurada",
         com([](MoedasHistorico &m) { m.moedaEstrangeira1 = 2; m.cifraEstrangeira1 = QStringLiteral("US$"); }), 1, "Moeda Nacional (R$) ", "R$",
         false, 608, "Liquidado (US$) ", nullptr, false},
        {"estrangeira, conta internacional sem pagamento estrangeiro", com([](MoedasHistorico &m) { m.contaMoedaInternacional = 1; }), 2,
         "Moeda Nacional (R$) ", "US$", true, 409, nullptr, nullptr, true},
        {"estrangeira, paga em duas moedas",
         com([](MoedasHistorico &m) {
             // With payments in foreign currencies the two lines follow the payment slots, EUR and
             // then US$, and not the configured currency 1 that captions the first line of a
             // national title. The quotation is hidden because index 2 is that configured
             // currency.
             m.moedaEstrangeira1 = 2; m.cifraEstrangeira1 = QStringLiteral("US$");
             m.moedaPagamento1 = 3; m.cifraPagamento1 = QStringLiteral("EUR");
             m.moedaPagamento2 = 2; m.cifraPagamento2 = QStringLiteral("US$");
         }),
         2, "Moeda Nacional (R$) ", "US$ (EUR) ", true, 409, "Liquidado (EUR) ", "Liquidado (US$) ", false},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caso);
        const PaineisHistorico p = MontaPaineisHistorico(k.moedas, k.indice, QStringLiteral("R$"), k.indice == 1 ? QStringLiteral("R$") : QStringLiteral("US$"));
        EXPECT_EQ(p.rotuloNacional, QString::fromLatin1(k.nacional));
        EXPECT_EQ(p.rotuloEstrangeira, QString::fromLatin1(k.estrangeira));
        EXPECT_EQ(p.estrangeiro, k.estrangeiro);
        EXPECT_EQ(p.larguraNacional, k.largura);
        EXPECT_EQ(p.linha1, k.linha1 != nullptr);
        // A hidden line must also have an empty caption, so no text is left over from a currency
        // that does not apply.
        EXPECT_EQ(p.rotuloLinha1, k.linha1 ? QString::fromLatin1(k.linha1) : QString());
        EXPECT_EQ(p.linha2, k.linha2 != nullptr);
        EXPECT_EQ(p.rotuloLinha2, k.linha2 ? QString::fromLatin1(k.linha2) : QString());
        EXPECT_EQ(p.cotacaoDia, k.cotacao);
    }
    // "Cotação Dia": neither the national nor the first foreign currency, and not empty.
    MoedasHistorico m = base;
    m.moedaEstrangeira1 = 2;
    EXPECT_TRUE(MostraCotacaoDia(m, 3));
    EXPECT_FALSE(MostraCotacaoDia(m, 2));
    EXPECT_FALSE(MostraCotacaoDia(m, 1));
    EXPECT_FALSE(MostraCotacaoDia(m, QVariant()));
}

} // namespace
