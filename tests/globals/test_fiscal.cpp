/*
 * Checks the fiscal and finance routines against tables of inputs and hand-computed results. The
 * ICMS cases build an IcmsIn, run it through the struct form of the calculation and in places also
 * through the positional form, and compare both with the same expected IcmsOut. Tests whose
 * routine reads the database insert their rows first, through the fixture, so those inserts must
 * stay ahead of the calls. Routines that warn the user are checked through the fixture's recorded
 * messages as well as through their result. The access key test needs no rows and runs without the
 * fixture.
 */
#include "globals/ErroRotina.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "tests/globals/GlobalsFixture.h"
#include "tests/support/Text.h"

using namespace korva::globals;

using namespace korva;
using korva::db::Params;

using korva::test::u;

namespace {

// Inputs of CalculaIcmsItemEntrada with the values most cases share (the routine's own defaults are 0).
struct IcmsIn
{
    double aliquota = 12;
    double reducao = 0;
    double base = 0;
    double descontoNota = 0;
    double valorMercadoria = 1000;
    double totalNota = 3000;
    double despesasNota = 0;
    double frete = 0;
    double ipi = 0;
    // 1 is taxed and 2 untaxed. Type 2 returns rate and reduction as 0, unless regraBaseDigitada
    // says otherwise.
    double tipoTributacao = 1;
    // Has an effect only together with nota and item, since the residue is worked out from the
    // items stored for that invoice.
    bool rateiaResiduo = false;
    // In/out value: what comes in survives when the value is not computed, so 77 stays 77 with
    // calculaValor off.
    double valorIcms = 0;
    // A base that is not 0 is kept as it came unless this is set: 500 stays 500 without it and
    // becomes the goods value, 1000, with it.
    bool recalculaBase = false;
    // False keeps the incoming valorIcms for taxed and untaxed items. The typed-base rule computes
    // the value regardless: 500 * 12% gives 60 even with this off.
    bool calculaValor = true;
    // Key of the stored invoice. It selects the currency's decimals for a company abroad and the
    // items among which a residue is settled; 0 serves the cases that need neither.
    double nota = 0;
    double item = 0;
    // Keeps the discount out of the base but not out of the result: a discount of 100 still
    // reports a share of 33.33 while the base stays at 1000.
    bool ignoraDesconto = false;
    // Matters for type 2 only. 0 leaves the item untaxed, 1 keeps the typed base with its rate and
    // reduction and computes the value, and 2 taxes the item like type 1.
    double regraBaseDigitada = 0;
    // Percentage taken off the ICMS value as the last step. The result is not rounded again, so
    // expected values may carry more than two decimals.
    double diferido = 0;
    // Added back to valorMercadoria to get the gross value the shares are based on: 900 + 100 is
    // spread like a plain 1000.
    double descontoItem = 0;
    // Only 1 selects valorPauta as the starting value of the base, and only when that price is not
    // 0.
    double modalidade = 0;
    double pauta = 0;

    // Maps the short names used by the cases to the routine's own. A field left out of this list
    // would keep the default of IcmsItemEntrada, so the struct form would ignore what a case sets
    // while the positional form would still receive it.
    IcmsItemEntrada entrada() const
    {
        return IcmsItemEntrada{.aliquota = aliquota,
                               .reducao = reducao,
                               .baseCalculo = base,
                               .descontoNota = descontoNota,
                               .valorMercadoria = valorMercadoria,
                               .totalNota = totalNota,
                               .despesasNota = despesasNota,
                               .valorFrete = frete,
                               .valorIpi = ipi,
                               .tipoTributacao = tipoTributacao,
                               .rateiaResiduo = rateiaResiduo,
                               .valorIcms = valorIcms,
                               .recalculaBase = recalculaBase,
                               .calculaValor = calculaValor,
                               .sequencialNotaEntrada = nota,
                               .sequencialItemEntrada = item,
                               .ignoraDesconto = ignoraDesconto,
                               .regraBaseDigitada = regraBaseDigitada,
                               .percentualDiferido = diferido,
                               .descontoItem = descontoItem,
                               .modalidadeBase = modalidade,
                               .valorPauta = pauta};
    }
};

// Expected: rate, reduction, base, discount share, surcharge share, value.
using IcmsOut = IcmsItemEntradaResultado;

// Pairs one input with its expected result. The same case can go through check and
// checkPositional, which holds the two forms of the routine to one set of numbers.
struct IcmsCase
{
    const char *name;
    IcmsIn in;
    IcmsOut out;
};

// Uses EXPECT rather than ASSERT, so one run reports every amount that is off and not just the
// first. EXPECT_DOUBLE_EQ tolerates only 4 units in the last place, so a value left unrounded,
// such as 33.3333 for 33.33, does not pass.
void expectResult(const IcmsItemEntradaResultado &got, const IcmsOut &want)
{
    EXPECT_DOUBLE_EQ(got.aliquota, want.aliquota) << "aliquota";
    EXPECT_DOUBLE_EQ(got.reducao, want.reducao) << "reducao";
    EXPECT_DOUBLE_EQ(got.baseCalculo, want.baseCalculo) << "base";
    EXPECT_DOUBLE_EQ(got.descontoRateado, want.descontoRateado) << "desconto rateado";
    EXPECT_DOUBLE_EQ(got.despesasRateadas, want.despesasRateadas) << "despesas rateadas";
    EXPECT_DOUBLE_EQ(got.valorIcms, want.valorIcms) << "valor ICMS";
}

// The positional form: every argument a variable of its own, the in/out ones read back afterwards.
IcmsItemEntradaResultado throughPositionalForm(const IcmsIn &in)
{
    // A copy is needed because the routine writes to several of its arguments and the case must
    // stay as it was for further use.
    IcmsIn i = in;
    // -1 is no expected share in these cases, so an output the routine fails to set shows up as a
    // difference instead of passing for 0.
    double descontoRateado = -1;
    double despesasRateadas = -1;
    // The flags travel as 1 or 0 here, while the struct form takes bool. Nearly all arguments are
    // numbers, so the compiler won't notice two of them exchanged; the test on argument places
    // covers that.
    CalculaIcmsItemEntrada(i.aliquota, i.reducao, i.base, i.descontoNota, i.valorMercadoria, i.totalNota, i.despesasNota, i.frete, i.ipi,
                           i.tipoTributacao, i.rateiaResiduo ? 1 : 0, descontoRateado, despesasRateadas, i.valorIcms,
                           i.recalculaBase ? 1 : 0, i.calculaValor ? 1 : 0, i.nota, i.item, i.ignoraDesconto ? 1 : 0,
                           i.regraBaseDigitada, i.diferido, i.descontoItem, i.modalidade, i.pauta);
    return IcmsItemEntradaResultado{i.aliquota, i.reducao, i.base, descontoRateado, despesasRateadas, i.valorIcms};
}

class FiscalRoutines : public test::GlobalsFixture
{
protected:
    void check(const IcmsCase &k)
    {
        // Adds the case name to failures raised inside expectResult, which would otherwise point
        // to the shared comparison and not to the table row.
        SCOPED_TRACE(k.name);
        expectResult(CalculaIcmsItemEntrada(k.in.entrada()), k.out);
    }
    void checkPositional(const IcmsCase &k)
    {
        SCOPED_TRACE(std::string("positional: ") + k.name);
        expectResult(throughPositionalForm(k.in), k.out);
    }
    // A null QVariant as indice stores NULL, which is how an invoice without a currency index is
    // set up.
    void addInvoice(int key, const QVariant &indice)
    {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_INDICE) VALUES (:K, :I)"),
             Params{{QStringLiteral("K"), key}, {QStringLiteral("I"), indice}});
    }
    // valorTotal decides which item counts as the largest of its invoice, and desconto and
    // despesas are the shares already stored for it. Null shares stand for an item that has not
    // been through the spreading.
    void addItem(int invoice, int key, double valorTotal, const QVariant &desconto, const QVariant &despesas)
    {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL, "
                            "DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (:K, :N, :V, :D, :E)"),
             Params{{QStringLiteral("K"), key},
                    {QStringLiteral("N"), invoice},
                    {QStringLiteral("V"), valorTotal},
                    {QStringLiteral("D"), desconto},
                    {QStringLiteral("E"), despesas}});
    }
    // Writes the configuration row that makes the calculation treat the amounts as containing the
    // tax. The tests that don't call it expect the tax on top of the base. nationalCurrency is
    // compared with the invoice's index to choose the number of decimals.
    void configureCountry(int country, int nationalCurrency)
    {
        exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA, MOEDA_NACIONAL) VALUES (:P, :M)"),
             Params{{QStringLiteral("P"), country}, {QStringLiteral("M"), nationalCurrency}});
    }
};

TEST_F(FiscalRoutines, IcmsOfAnItemByItsTaxation)
{
    // Each share is gross value / invoice total * amount, rounded to cents before it enters the
    // base: 1000 / 3000 * 100 = 33.33, base 966.67, ICMS 116.00. A tie goes to the even digit: 1 /
    // 8 * 1 = 0.125 becomes 0.12, base 0.88, ICMS 0.1056 or 0.11. The reduction is rounded first
    // too: 33.333% of 1000 is 333.33, leaving 666.67. Deferral comes after the value is rounded,
    // so 125 less 33.333% is expected as 83.33375.
    const IcmsCase cases[] = {
        {"discount share", {.descontoNota = 100}, {12, 0, 966.67, 33.33, 0, 116.00}},
        {"surcharge share", {.despesasNota = 50}, {12, 0, 1016.67, 0, 16.67, 122.00}},
        {"the item's own discount is part of the gross value", {.descontoNota = 100, .valorMercadoria = 900, .descontoItem = 100},
         {12, 0, 966.67, 33.33, 0, 116.00}},
        {"shares round half to even", {.descontoNota = 1, .valorMercadoria = 1, .totalNota = 8}, {12, 0, 0.88, 0.12, 0, 0.11}},
        {"reduction", {.reducao = 10}, {12, 10, 900, 0, 0, 108}},
        {"reduction rounded before it is taken off", {.reducao = 33.333}, {12, 33.333, 666.67, 0, 0, 80.00}},
        {"IPI and freight enter the base", {.frete = 30, .ipi = 50}, {12, 0, 1080, 0, 0, 129.60}},
        {"list price", {.modalidade = 1, .pauta = 1500}, {12, 0, 1500, 0, 0, 180}},
        {"list price 0 gives way to the value", {.modalidade = 1}, {12, 0, 1000, 0, 0, 120}},
        // Only modality 1 takes the list price: under 0 or 2 the base is the goods value, 1,000.00, ICMS 120.00.
        {"list price under modality 0", {.modalidade = 0, .pauta = 1500}, {12, 0, 1000, 0, 0, 120}},
        {"list price under modality 2", {.modalidade = 2, .pauta = 1500}, {12, 0, 1000, 0, 0, 120}},
        {"discount not considered in the taxes", {.descontoNota = 100, .ignoraDesconto = true}, {12, 0, 1000, 33.33, 0, 120}},
        {"a base already set is kept", {.base = 500}, {12, 0, 500, 0, 0, 60}},
        {"recompute base", {.base = 500, .recalculaBase = true}, {12, 0, 1000, 0, 0, 120}},
        {"no base without goods value", {.valorMercadoria = 0}, {12, 0, 0, 0, 0, 0}},
        {"value left alone", {.valorIcms = 77, .calculaValor = false}, {12, 0, 1000, 0, 0, 77}},
        {"deferred part", {.diferido = 50}, {12, 0, 1000, 0, 0, 60}},
        {"deferred value is not rounded again", {.aliquota = 12.5, .base = 1000, .diferido = 33.333},
         {12.5, 0, 1000, 0, 0, 125 * (1 - 33.333 / 100)}},
        {"untaxed keeps its base and loses rate and reduction",
         {.reducao = 10, .base = 500, .tipoTributacao = 2, .valorIcms = 77},
         {0, 0, 500, 0, 0, 0}},
        {"untaxed computes a missing base without reduction", {.reducao = 10, .descontoNota = 100, .tipoTributacao = 2},
         {0, 0, 966.67, 33.33, 0, 0}},
        {"untaxed without computing the value", {.tipoTributacao = 2, .valorIcms = 77, .calculaValor = false}, {0, 0, 1000, 0, 0, 77}},
        {"typed base of a 090 item under an ICMS transfer",
         {.base = 500, .tipoTributacao = 2, .calculaValor = false, .regraBaseDigitada = 1},
         {12, 0, 500, 0, 0, 60.00}},
        {"typed base with deferral", {.base = 500, .tipoTributacao = 2, .regraBaseDigitada = 1, .diferido = 50}, {12, 0, 500, 0, 0, 30}},
        {"taxed type ignores the typed-base rule", {.tipoTributacao = 1, .regraBaseDigitada = 1}, {12, 0, 1000, 0, 0, 120}},
        {"any other rule is taxed", {.tipoTributacao = 2, .regraBaseDigitada = 2}, {12, 0, 1000, 0, 0, 120}},
    };
    for (const IcmsCase &k : cases)
        check(k);
}

TEST_F(FiscalRoutines, CompanyAbroadTakesTheTaxOutOfTheAmounts)
{
    // The currency key 1 given here is the index invoice 1 carries, so that invoice alone counts
    // as being in national currency.
    configureCountry(5860, 1);
    addInvoice(1, 1); // national currency
    addInvoice(2, 2); // another currency
    // An invoice without an index, like one that does not exist, falls back to two decimals.
    addInvoice(3, QVariant());
    // The amount is rounded before the tax is divided out, and the result is rounded again. In two
    // decimals 1234.567 becomes 1234.57, and / 1.10 gives 1122.336, so 1122.34; dividing the raw
    // amount would give 1122.33. In whole units it becomes 1235, and / 1.10 gives 1122.73, so 1123
    // with a tax of 112. At rate 0 only the rounding remains.
    const IcmsCase cases[] = {
        {"national currency", {.aliquota = 10, .base = 11000, .nota = 1}, {10, 0, 10000, 0, 0, 1000}},
        {"national currency has no decimals", {.aliquota = 10, .base = 1234.567, .nota = 1}, {10, 0, 1123, 0, 0, 112}},
        {"other currency: two decimals", {.aliquota = 10, .base = 1234.567, .nota = 2}, {10, 0, 1122.34, 0, 0, 112.23}},
        {"invoice without an index", {.aliquota = 10, .base = 1234.567, .nota = 3}, {10, 0, 1122.34, 0, 0, 112.23}},
        {"invoice that is not there", {.aliquota = 10, .base = 1234.567, .nota = 99}, {10, 0, 1122.34, 0, 0, 112.23}},
        {"rate 0", {.aliquota = 0, .base = 1234.567, .nota = 2}, {0, 0, 1234.57, 0, 0, 0}},
        {"deferral after the split", {.aliquota = 10, .base = 11000, .nota = 1, .diferido = 50}, {10, 0, 10000, 0, 0, 500}},
    };
    for (const IcmsCase &k : cases)
        check(k);
}

TEST_F(FiscalRoutines, ResidueOfTheSpreadingGoesToTheLargestItem)
{
    // The three items together hold 3 * 3.33 = 9.99 of a discount of 10 and 3 * 6.67 = 20.01 of
    // surcharges of 20. That leaves residues of +0.01 and -0.01, so both directions are covered by
    // one invoice.
    addInvoice(1, QVariant());
    addItem(1, 11, 1001, 3.33, 6.67); // the largest item
    addItem(1, 12, 1000, 3.33, 6.67);
    addItem(1, 13, 999, 3.33, 6.67);
    // This item holds 3.33 of 10, yet no correction is expected: with no other item on the invoice
    // its share stays as computed.
    addInvoice(2, QVariant());
    addItem(2, 21, 1000, 3.33, 6.67); // the only item
    addInvoice(3, QVariant());
    addItem(3, 31, 2000, QVariant(), QVariant()); // shares never stored
    addItem(3, 32, 1000, QVariant(), QVariant());
    // Goods value and invoice total keep their defaults, 1000 and 3000, so the computed shares are
    // 3.33 and 6.67 whichever stored item is named. Differences between the cases come only from
    // the keys and the flag.
    const IcmsIn spread{.descontoNota = 10, .despesasNota = 20, .rateiaResiduo = true, .nota = 1, .item = 11};
    // Varies only the two keys and the flag, leaving the amounts of spread untouched.
    auto with = [&](double nota, double item, bool rateia) {
        IcmsIn i = spread;
        i.nota = nota;
        i.item = item;
        i.rateiaResiduo = rateia;
        return i;
    };
    // The largest item gets 3.33 + 0.01 = 3.34 and 6.67 - 0.01 = 6.66, so its base is 1000 - 3.34
    // + 6.66 = 1003.32. The other cases keep 1000 - 3.33 + 6.67 = 1003.34. ICMS rounds to 120.40
    // either way, so the shares and the base are what tell the cases apart.
    const IcmsCase cases[] = {
        {"largest item takes the residue", with(1, 11, true), {12, 0, 1003.32, 3.34, 6.66, 120.40}},
        {"another item keeps its share", with(1, 12, true), {12, 0, 1003.34, 3.33, 6.67, 120.40}},
        {"residue not asked for", with(1, 11, false), {12, 0, 1003.34, 3.33, 6.67, 120.40}},
        {"the invoice's only item", with(2, 21, true), {12, 0, 1003.34, 3.33, 6.67, 120.40}},
        {"other items without stored shares", with(3, 31, true), {12, 0, 1003.34, 3.33, 6.67, 120.40}},
    };
    for (const IcmsCase &k : cases)
        check(k);
    // The invoice and item keys and the residue flag reach their places: with the keys swapped (item 1
    // of invoice 11) there would be no residue.
    checkPositional(cases[0]);

    // The routine takes both shares by reference and corrects them in place. With both totals at 0
    // they have to come back unchanged, not be reduced by what the other items already hold.
    double desconto = 3.33;
    double despesas = 6.67;
    RateiaResiduoNota(desconto, despesas, 1000, 0, 0, 11, 1);
    EXPECT_DOUBLE_EQ(desconto, 3.33) << "nothing to spread";
    EXPECT_DOUBLE_EQ(despesas, 6.67);
}

TEST_F(FiscalRoutines, SpreadingNeedsAnInvoiceTotal)
{
    // A total of 0 would be the divisor of the shares, so a discount or a surcharge alone is
    // enough to raise ErroRotina. With neither of them no share is needed and the same total is
    // accepted.
    const IcmsIn i{.descontoNota = 10, .totalNota = 0};
    EXPECT_THROW(CalculaIcmsItemEntrada(i.entrada()), ErroRotina);
    EXPECT_THROW(CalculaIcmsItemEntrada(IcmsIn{.totalNota = 0, .despesasNota = 5}.entrada()), ErroRotina);
    EXPECT_NO_THROW(CalculaIcmsItemEntrada(IcmsIn{.totalNota = 0}.entrada())) << "nothing to spread";

    // The positional form clears the caller's shares before it fails, and leaves the rest alone.
    IcmsIn p = i;
    // Starting from -1 lets the checks below tell a share that was cleared from one that was never
    // written.
    double d = -1;
    double e = -1;
    // A value that is not 0, to show that valorIcms is still the caller's after the exception.
    p.valorIcms = 77;
    EXPECT_THROW(CalculaIcmsItemEntrada(p.aliquota, p.reducao, p.base, p.descontoNota, p.valorMercadoria, p.totalNota, p.despesasNota,
                                        p.frete, p.ipi, p.tipoTributacao, 0, d, e, p.valorIcms, 0, 1, p.nota, p.item, 0,
                                        p.regraBaseDigitada, p.diferido, p.descontoItem, p.modalidade, p.pauta),
                 ErroRotina);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(p.valorIcms, 77);
}

TEST_F(FiscalRoutines, PositionalFormPassesEveryArgumentInItsPlace)
{
    // Every input its own value, so that two arguments exchanged change the result (freight and IPI,
    // goods value and item discount are added up and cannot be told apart this way). By hand:
    // gross 900 + 100 = 1000; discount share 1000 / 3000 * 30 = 10; surcharge share 1000 / 3000 * 60 = 20;
    // list price 1500 + IPI 40 + surcharges 20 + freight 25 - discount 10 = 1575; reduction 157.50 gives
    // a base of 1417.50; value 1417.50 * 12% = 170.10, less 25% deferred: 127.575.
    const IcmsCase recomputed{"taxed, base recomputed",
                              {.aliquota = 12, .reducao = 10, .base = 777, .descontoNota = 30, .valorMercadoria = 900, .totalNota = 3000,
                               .despesasNota = 60, .frete = 25, .ipi = 40, .tipoTributacao = 1, .valorIcms = 55, .recalculaBase = true,
                               .calculaValor = true, .nota = 8, .item = 9, .regraBaseDigitada = 2, .diferido = 25, .descontoItem = 100,
                               .modalidade = 1, .pauta = 1500},
                              {12, 10, 1417.50, 10, 20, 127.575}};
    // Typed base (untaxed, rule 1): the base 800 is kept; 800 * 7% = 56, less 40% deferred: 33.60. The
    // discount share is (450 + 50) / 2000 * 48 = 12 and the surcharge share 500 / 2000 * 36 = 9; rate
    // and reduction stay as they came.
    const IcmsCase typed{"typed base kept",
                         {.aliquota = 7, .reducao = 3, .base = 800, .descontoNota = 48, .valorMercadoria = 450, .totalNota = 2000,
                          .despesasNota = 36, .frete = 11, .ipi = 13, .tipoTributacao = 2, .valorIcms = 66, .calculaValor = false,
                          .nota = 4, .item = 5, .ignoraDesconto = true, .regraBaseDigitada = 1, .diferido = 40, .descontoItem = 50,
                          .modalidade = 0, .pauta = 0},
                         {7, 3, 800, 12, 9, 33.60}};
    // Both cases go through both forms. An argument exchanged in the positional call changes only
    // the second result, while a wrong expectation fails in both.
    for (const IcmsCase &k : {recomputed, typed}) {
        check(k);
        checkPositional(k);
    }
}

// The key 52060433009911002506550120000007800267301615 of the national manual: state 52, April 2006,
// CNPJ 33009911002506, model 55, series 12, number 780.
struct KeyCase
{
    const char *name;
    const char *key;
    int uf = 52;
    // An empty issuer limits the routine to length and check digit: the row that also has another
    // state and model expects no message.
    const char *issuer = "33009911002506";
    QDate date = QDate(2006, 4, 20);
    int model = 55;
    int series = 12;
    int number = 780;
    // While this is empty a different issuer goes unreported. Once filled, the key's CNPJ must
    // match either the issuer or this one.
    const char *headOffice = "";
    const char *lines = ""; // expected divergence lines, or the whole message when it has no header
    // False for messages about the key itself, which are returned alone, before any field is
    // compared.
    bool header = true;
};

TEST(AccessKey, ValidaChaveAcesso)
{
    // Reads as state 52, month 0604, CNPJ 33009911002506, model 55, series 012, number 000000780,
    // a nine-digit remainder and check digit 5. The digit follows from weights 2 to 9 repeated
    // from the right: the sum is 644 = 58 * 11 + 6, and 11 - 6 = 5.
    const char *key = "52060433009911002506550120000007800267301615";
    // A key changed on purpose needs its own check digit, or the row would stop at the invalid key
    // message before reaching the field under test. With series 890 the weighted sum is 724,
    // remainder 9, digit 2; 899 ends in 0 and 889 in 4. Series 890 and 899 skip the issuer
    // comparison, 889 does not. Letters count only in upper case. Divergence lines come in a fixed
    // order: state, month, year, CNPJ/CPF, model, series, number.
    const KeyCase cases[] = {
        {.name = "agrees", .key = key},
        {.name = "43 characters", .key = "5206043300991100250655012000000780026730161", .lines = "Chave de Acesso deve possuir 44 dígitos\n",
         .header = false},
        {.name = "45 characters", .key = "520604330099110025065501200000078002673016150",
         .lines = "Chave de Acesso deve possuir 44 dígitos\n", .header = false},
        {.name = "wrong check digit", .key = "52060433009911002506550120000007800267301616", .lines = "Chave de Acesso Inválida!\n",
         .header = false},
        {.name = "a letter in the key", .key = "5206043300991100250655012000000780026730A615", .lines = "Chave de Acesso Inválida!\n",
         .header = false},
        {.name = "empty issuer checks the key only", .key = key, .uf = 35, .issuer = "", .model = 57},
        {.name = "state", .key = key, .uf = 35, .lines = "   Estado inválido\n"},
        {.name = "month and year", .key = key, .date = QDate(2007, 5, 1), .lines = "   Mês Inválido\n   Ano Inválido\n"},
        {.name = "model", .key = key, .model = 65, .lines = "   Modelo inválido\n"},
        {.name = "series", .key = key, .series = 1, .lines = "   Série inválida\n"},
        {.name = "number", .key = key, .number = 781, .lines = "   Número inválido\n"},
        {.name = "issuer differs, no head office", .key = key, .issuer = "11222333000181"},
        {.name = "issuer differs", .key = key, .issuer = "11222333000181", .headOffice = "44555666000100", .lines = "   CNPJ/CPF inválido\n"},
        {.name = "issuer agrees, head office differs", .key = key, .issuer = "33009911002506", .headOffice = "44555666000100"},
        {.name = "head office accepted in place of the issuer", .key = key, .issuer = "11222333000181", .headOffice = "33009911002506"},
        {.name = "head office differs too", .key = key, .issuer = "11222333000181", .headOffice = "44555666000100",
         .lines = "   CNPJ/CPF inválido\n"},
        {.name = "producer series 890", .key = "52060433009911002506558900000007800267301612", .issuer = "11222333000181", .series = 890,
         .headOffice = "44555666000100"},
        {.name = "producer series 899", .key = "52060433009911002506558990000007800267301610", .issuer = "11222333000181", .series = 899,
         .headOffice = "44555666000100"},
        {.name = "series 889 is no producer's", .key = "52060433009911002506558890000007800267301614", .issuer = "11222333000181",
         .series = 889, .headOffice = "44555666000100", .lines = "   CNPJ/CPF inválido\n"},
        {.name = "CPF issuer filled to 14 digits", .key = "52060400012345678909550120000007800267301615", .issuer = "12345678909"},
        // The issuer's CNPJ with letters (9XK2MPQR000102), each worth its code minus 48 in the key's check digit:
        // state 41, March 2026, model 55, series 1, number 1234; weighted sum 1486 = 135 x 11 + 1, digit 0.
        {.name = "letters in the issuer's CNPJ", .key = "4126039XK2MPQR000102550010000012341000012340", .uf = 41, .issuer = "9XK2MPQR000102",
         .date = QDate(2026, 3, 6), .series = 1, .number = 1234},
        {.name = "letters, the key only", .key = "4126039XK2MPQR000102550010000012341000012340", .issuer = ""},
        {.name = "letters, wrong check digit", .key = "4126039XK2MPQR000102550010000012341000012341", .issuer = "",
         .lines = "Chave de Acesso Inválida!\n", .header = false},
        {.name = "letters, in lower case", .key = "4126039xk2mpqr000102550010000012341000012340", .issuer = "",
         .lines = "Chave de Acesso Inválida!\n", .header = false},
        {.name = "letters, another issuer", .key = "4126039XK2MPQR000102550010000012341000012340", .uf = 41, .issuer = "12ABC34501DE35",
         .date = QDate(2026, 3, 6), .series = 1, .number = 1234, .headOffice = "44555666000100", .lines = "   CNPJ/CPF inválido\n"},
        {.name = "letters, the head office in place of the issuer", .key = "4126039XK2MPQR000102550010000012341000012340", .uf = 41,
         .issuer = "12ABC34501DE35", .date = QDate(2026, 3, 6), .series = 1, .number = 1234, .headOffice = "9XK2MPQR000102"},
        {.name = "everything differs", .key = key, .uf = 35, .issuer = "11222333000181", .date = QDate(2007, 5, 1), .model = 65,
         .series = 1, .number = 1, .headOffice = "44555666000100",
         .lines = "   Estado inválido\n   Mês Inválido\n   Ano Inválido\n   CNPJ/CPF inválido\n   Modelo inválido\n"
                  "   Série inválida\n   Número inválido\n"},
        {.name = "everything differs, no head office", .key = key, .uf = 35, .issuer = "11222333000181", .date = QDate(2007, 5, 1), .model = 65,
         .series = 1, .number = 1,
         .lines = "   Estado inválido\n   Mês Inválido\n   Ano Inválido\n   Modelo inválido\n   Série inválida\n   Número inválido\n"},
    };
    for (const KeyCase &k : cases) {
        SCOPED_TRACE(k.name);
        QString expected = u(k.lines);
        // Header and closing sentence surround the lines only when something diverges. A key that
        // agrees gives an empty text, so the wrapping has to be skipped for it.
        if (k.header && !expected.isEmpty())
            expected = u("Divergencia entre Chave de Acesso e Informação Digitada na Nota: \n") + expected +
                       u("Por Favor Corrija a Informação e Tente Novamente!");
        EXPECT_EQ(ValidaChaveAcesso(u(k.key), k.uf, u(k.issuer), k.date, k.model, k.series, k.number, u(k.headOffice)), expected);
    }
}

TEST_F(FiscalRoutines, SinglePhaseTaxSituations)
{
    // The flag in the table is necessary but not enough. 260, 2AB and 20 are stored with 1 and
    // still expected to be false, which keeps the check on the code itself in place. 253 has 0,
    // 202 has NULL, and 315 has no row; these are false as well.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, TRIBUTACAO_MONOFASICA) VALUES ('215', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, TRIBUTACAO_MONOFASICA) VALUES ('061', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, TRIBUTACAO_MONOFASICA) VALUES ('260', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, TRIBUTACAO_MONOFASICA) VALUES ('253', 0)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, TRIBUTACAO_MONOFASICA) VALUES ('202', NULL)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, TRIBUTACAO_MONOFASICA) VALUES ('2AB', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, TRIBUTACAO_MONOFASICA) VALUES ('20', 1)"));
    const struct
    {
        const char *code;
        bool single;
    } rows[] = {{"215", true}, {"061", true}, {"260", false}, {"253", false}, {"202", false}, {"2AB", false}, {"20", false}, {"315", false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(STMonofasica(u(r.code)), r.single);
    }
}

TEST_F(FiscalRoutines, DiefOperationOfANature)
{
    // Both natures share the code 1102, so only the type list can tell them apart, and each column
    // holds a different text to show which one was read.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, "
                        "OPERACAO_ST_DIEF, OPERACAO_ST_DIEF_SEM) VALUES (1, '1102', 'DE', 'C1', 'S1')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, "
                        "OPERACAO_ST_DIEF, OPERACAO_ST_DIEF_SEM) VALUES (2, '1102', 'EI', 'C2', 'S2')"));
    // The third argument picks the column: anything but 0 reads OPERACAO_ST_DIEF, and 0 reads
    // OPERACAO_ST_DIEF_SEM. Hence C1 for 15.5 and S1 for 0.
    EXPECT_EQ(BuscaOperacaoSTDief(QStringLiteral("'DE'"), 1102, 15.5).toString(), QStringLiteral("C1"));
    EXPECT_EQ(BuscaOperacaoSTDief(QStringLiteral("'DE'"), 1102, 0).toString(), QStringLiteral("S1"));
    EXPECT_EQ(BuscaOperacaoSTDief(QStringLiteral("'FE', 'EI'"), 1102, 0).toString(), QStringLiteral("S2"));
    // A well-formed list that finds no nature gives a null result, not an exception. The doubled
    // quote in 'D''E' is the SQL way to write a quote inside a literal, so that list is valid and
    // simply matches nothing.
    EXPECT_TRUE(BuscaOperacaoSTDief(QStringLiteral("'FE'"), 1102, 1).isNull());
    EXPECT_TRUE(BuscaOperacaoSTDief(QStringLiteral("'DE'"), 5102, 1).isNull());
    EXPECT_TRUE(BuscaOperacaoSTDief(QStringLiteral("'D''E'"), 1102, 1).isNull());
    // The list has to consist of quoted literals separated by commas. Other text, a missing quote,
    // an empty list or a trailing comma raises ErroRotina.
    for (const char *list : {"'DE') OR (1 = 1", "DE", "", "'DE',"}) {
        SCOPED_TRACE(list);
        EXPECT_THROW(BuscaOperacaoSTDief(u(list), 1102, 1), ErroRotina);
    }
}

TEST_F(FiscalRoutines, FuelProductsAndTheirRates)
{
    // Product 10 agrees with its material in unit (LT), while product 20 is sold in LT but its
    // material is kept in KG. That difference alone makes the rate lookup for material 200 come
    // back with zeros, as both products have the same ANP code.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA) VALUES (1, '100', 'LT')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA) VALUES (2, '200', 'KG')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, UNIDADE_TRIBUTAVEL) VALUES (7, 'LT')"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, ID_CLASSIFICACAO_FISCAL, "
                        "CODIGO_PRODUTO_ANP) VALUES (10, '100', 'LT', 7, '820101034')"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, CODIGO_PRODUTO_ANP) "
                        "VALUES (20, '200', 'LT', '820101034')")); // unit differs from the material's
    // This product has neither an ANP code nor a fiscal classification, so it is the existing
    // product that is not single-phase and has no taxable unit.
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (30, '300')"));
    // Every period belongs to the same ANP code, so the entry date alone decides between them. A
    // null end leaves the period open.
    auto rate = [&](int id, const QVariant &from, const QVariant &to, double adrem, double blend) {
        exec(QStringLiteral("INSERT INTO KORVA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC (ID_COMBUSTIVEIS_TRIB_MONOFASIC, CODIGO_PRODUTO_ANP, "
                            "INICIO_VIGENCIA, FIM_VIGENCIA, ADREM_ICMS, INDICE_MISTURA) VALUES (:I, '820101034', :A, :B, :R, :M)"),
             Params{{QStringLiteral("I"), id}, {QStringLiteral("A"), from}, {QStringLiteral("B"), to}, {QStringLiteral("R"), adrem},
                    {QStringLiteral("M"), blend}});
    };
    // The first period ends at 00:00 of its last day and the second starts at 08:00 of its first.
    // Entries at 18:00 and at 00:00 on those days must still match, which requires comparing days
    // and not times.
    rate(1, QDate(2023, 1, 1).startOfDay(), QDateTime(QDate(2023, 12, 31), QTime(0, 0)), 1.2200, 12);
    rate(2, QDateTime(QDate(2024, 1, 1), QTime(8, 0)), QVariant(), 1.3721, 14);

    const struct
    {
        const char *name;
        double material;
        QDateTime entrada;
        double adrem;
        double blend;
    } rows[] = {
        {"inside the first period", 100, QDateTime(QDate(2023, 6, 15), QTime(10, 30)), 1.22, 12},
        {"last day of the first period, late", 100, QDateTime(QDate(2023, 12, 31), QTime(18, 0)), 1.22, 12},
        {"first day of the open period, early", 100, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 1.3721, 14},
        {"before any period", 100, QDateTime(QDate(2022, 12, 31), QTime(23, 0)), 0, 0},
        {"material whose product unit differs", 200, QDateTime(QDate(2023, 6, 15), QTime(10, 30)), 0, 0},
        {"unknown material", 999, QDateTime(QDate(2023, 6, 15), QTime(10, 30)), 0, 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // The lookup must write 0 to both outputs when it finds no rate. Starting from -1 exposes
        // outputs left untouched.
        double adrem = -1;
        double blend = -1;
        BuscaAdRemIcmsCombustivel(adrem, blend, r.material, r.entrada);
        EXPECT_DOUBLE_EQ(adrem, r.adrem);
        EXPECT_DOUBLE_EQ(blend, r.blend);
    }

    // Product 30 exists and 99 does not; both have to give 0 and an empty unit instead of an
    // error. In Qt a null QString equals an empty one, so the unit checks accept either.
    EXPECT_EQ(ProdutoTributacaoMonofasica(QStringLiteral("ICMS"), 10), 1);
    EXPECT_EQ(ProdutoTributacaoMonofasica(QStringLiteral("ICMS"), 30), 0);
    EXPECT_EQ(ProdutoTributacaoMonofasica(QStringLiteral("ICMS"), 99), 0);
    EXPECT_EQ(UnidadeTributavelProduto(10), QStringLiteral("LT"));
    EXPECT_EQ(UnidadeTributavelProduto(30), QString());
    EXPECT_EQ(UnidadeTributavelProduto(99), QString());
}

TEST_F(FiscalRoutines, RegionOfAClientsState)
{
    // SP is the only complete chain from client to region. The other clients break it at one point
    // each: no state, a state that is not registered, a state without a region, a blank state, and
    // client 6, who does not exist. All of these give an empty text.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, CODIGO_REGIAO_UF) VALUES ('SP', 3)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, CODIGO_REGIAO_UF) VALUES ('MT', NULL)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, UF) VALUES (1, 'SP')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, UF) VALUES (2, NULL)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, UF) VALUES (3, 'XX')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, UF) VALUES (4, 'MT')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, UF) VALUES (5, '  ')"));
    EXPECT_EQ(RegiaoUFCliente(1), QStringLiteral("3"));
    EXPECT_EQ(RegiaoUFCliente(2), QString());
    EXPECT_EQ(RegiaoUFCliente(3), QString());
    EXPECT_EQ(RegiaoUFCliente(4), QString());
    EXPECT_EQ(RegiaoUFCliente(5), QString());
    EXPECT_EQ(RegiaoUFCliente(6), QString());
}

TEST_F(FiscalRoutines, DueDateRelease)
{
    // The release is stored at midnight and asked for at 15:00, so the day is what has to match.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.LIBERACAO_VENCIMENTO_PAGAR (CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
                        "USUARIO_LIBERADO, DATA_VENCIMENTO) VALUES (1, 10, 'NF123-1', 'MARIA', :D)"),
         Params{{QStringLiteral("D"), QDate(2026, 4, 10).startOfDay()}});
    const QDateTime due(QDate(2026, 4, 10), QTime(15, 0));
    EXPECT_EQ(VerificaLiberacaoVencimento(QStringLiteral("NF123-1"), QStringLiteral("MARIA"), 1, 10, due), 1);
    // The user name matches regardless of case. The calls below change one part at a time (day,
    // title, user, company), and each change alone is enough to lose the release.
    EXPECT_EQ(VerificaLiberacaoVencimento(QStringLiteral("NF123-1"), QStringLiteral("maria"), 1, 10, due), 1);
    EXPECT_EQ(VerificaLiberacaoVencimento(QStringLiteral("NF123-1"), QStringLiteral("MARIA"), 1, 10, due.addDays(1)), 0);
    EXPECT_EQ(VerificaLiberacaoVencimento(QStringLiteral("NF123-2"), QStringLiteral("MARIA"), 1, 10, due), 0);
    EXPECT_EQ(VerificaLiberacaoVencimento(QStringLiteral("NF123-1"), QStringLiteral("JOAO"), 1, 10, due), 0);
    EXPECT_EQ(VerificaLiberacaoVencimento(QStringLiteral("NF123-1"), QStringLiteral("MARIA"), 2, 10, due), 0);
}

TEST_F(FiscalRoutines, BoletoHomologation)
{
    // The row pairs billing type 12 with account 5, while the routine takes the account first and
    // the type second.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE) VALUES (12, 5)"));
    EXPECT_TRUE(VerificaHomologacaoBoleto(QStringLiteral("1234-5"), true, 5, 12));
    EXPECT_TRUE(messages().isEmpty());
    // The second argument decides whether a refusal is announced. With false the result is the
    // same but no message may be recorded.
    EXPECT_FALSE(VerificaHomologacaoBoleto(QStringLiteral("1234-5"), false, 5, 13));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(VerificaHomologacaoBoleto(QStringLiteral("1234-5"), true, 6, 12));
    // The warning shows the account text passed in, not its key 6, and fills the billing type to
    // five digits: 12 appears as 00012. The two spaces after it belong to the expected text.
    EXPECT_EQ(messages(),
              QStringList{u("warning:ATENÇÃO: Não está homologada a impressão de boleto para a conta 1234-5, espécie de cobrança 00012  e não "
                            "será possível a emissão do boleto, por favor, contacte o administrador do sistema!")});
}

TEST_F(FiscalRoutines, CteRightOfTheSessionUser)
{
    const QString message = u("warning:O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro de Funcionário aba \"Permissões\" "
                              "sub-aba \"CTe\". Por Favor Verifique!");
    // Turns the routine's two outcomes into a bool and checks what goes with each: a refusal
    // leaves exactly one warning and a silent EAbort, a pass leaves no message. Clearing first is
    // necessary because the calls share one message list, and an earlier refusal would otherwise
    // be counted again.
    auto refused = [&] {
        clearMessages();
        try {
            VerificaPermissaoCTe();
        } catch (const korva::core::EAbort &) {
            // std::current_exception only has a value while the exception is being handled, so
            // this check has to stay inside the catch block.
            EXPECT_TRUE(korva::core::isSilentAbort(std::current_exception()));
            EXPECT_EQ(messages(), QStringList{message});
            return true;
        }
        EXPECT_TRUE(messages().isEmpty());
        return false;
    };
    // The steps below build on each other through one employee row: no row refuses, NULL allows, 0
    // refuses and 1 allows. A missing setting is thus treated differently from a missing employee.
    EXPECT_TRUE(refused()) << "no employee record";
    exec(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, CTE_PERMITIR_FATURAR) VALUES (1, :U, NULL)"),
         Params{{QStringLiteral("U"), c->user()}});
    EXPECT_FALSE(refused()) << "no setting allows";
    exec(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET CTE_PERMITIR_FATURAR = 0"));
    EXPECT_TRUE(refused()) << "forbidden";
    exec(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET CTE_PERMITIR_FATURAR = 1"));
    EXPECT_FALSE(refused()) << "allowed";
}

} // namespace
