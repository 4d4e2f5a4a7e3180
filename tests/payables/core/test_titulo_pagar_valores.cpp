/*
 * Checks the pure calculations of a payable title: its net value on a given day, the clean-up of
 * its number and the comparison of its cost distribution. No database or window takes part, and
 * today's date is an argument, so the results do not depend on the day the tests run. The tables
 * hold round amounts whose results can be worked out by hand.
 */
#include "payables/core/TituloPagarValores.h"

#include <gtest/gtest.h>

using namespace korva::payables;

namespace {

// 2026-03-14 is a Saturday; 16 and 17 are the Monday and Tuesday after it.
const QDate kSabado(2026, 3, 14), kDomingo(2026, 3, 15), kSegunda(2026, 3, 16), kTerca(2026, 3, 17);

// A title with just its value and the percent kind of discount; what a case needs beyond that it
// sets itself. An amount discount has to replace the "%" with "$".
ValoresTitulo titulo(double valor)
{
    ValoresTitulo t;
    t.valor = valor;
    t.descTipoDesconto = QStringLiteral("%");
    return t;
}

TEST(ValorLiquido, FineAndInterestStartAfterTheDueDateMovedPastTheWeekendOnlyOnAMonday)
{
    struct Caso
    {
        const char *nome;
        // The two dates alone decide whether the title is late; value, fine and daily interest are
        // the same in each case.
        QDate vencimento, hoje;
        double liquido;
    } casos[] = {
        // Due on a Saturday: on the Monday it counts as due that Monday, nothing is late yet.
        {"saturday, seen on monday", kSabado, kSegunda, 1000},
        // On the Tuesday the Saturday counts again: fine 20 + 3 late days x 1.
        {"saturday, seen on tuesday", kSabado, kTerca, 1023},
        {"sunday, seen on monday", kDomingo, kSegunda, 1000},
        // A Friday due date is not moved: Monday is 3 days late.
        {"friday, seen on monday", QDate(2026, 3, 13), kSegunda, 1023},
        {"due today", kTerca, kTerca, 1000},
        {"not due yet", kTerca, kSegunda, 1000},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ValoresTitulo t = titulo(1000);
        t.multa = 20;
        t.moraDiaria = 1;
        t.vencimentoOriginal = c.vencimento;
        // A late title gives 1000 + 20 + 1 per day. From Saturday 14 to Tuesday 17 that is 3 days,
        // hence 1023.
        EXPECT_DOUBLE_EQ(CalculaValorLiquido(t, c.hoje).liquido, c.liquido);
    }
}

TEST(ValorLiquido, DiscountsRebateInterestAndFee)
{
    struct Caso
    {
        const char *nome;
        ValoresTitulo t;
        double desconto, descontoDiario, liquido;
    };
    // Takes any callable that changes the title, so each table row states just what differs from a
    // plain title of that value.
    auto com = [](double valor, auto ajuste) {
        ValoresTitulo t = titulo(valor);
        // Three days after the day used below, so fine and interest stay out of these cases. An
        // empty due date would count as long overdue.
        t.vencimentoOriginal = QDate(2026, 3, 20);
        ajuste(t);
        return t;
    };
    // A discount dated the 17th still counts on the 17th, giving 200 - 10 = 190, and one dated the
    // 16th does not. A settled title is worth 0 even with a fee of 3.
    const Caso casos[] = {
        {"5 % of 200 until today", com(200, [](ValoresTitulo &t) { t.desconto = 5; t.dataDesconto = kTerca; }), 10, 0, 190},
        {"amount discount", com(200, [](ValoresTitulo &t) { t.desconto = 5; t.descTipoDesconto = QStringLiteral("$"); t.dataDesconto = kTerca; }), 5, 0, 195},
        {"discount date passed", com(200, [](ValoresTitulo &t) { t.desconto = 5; t.dataDesconto = kSegunda; }), 0, 0, 200},
        // Due on the 20th, seen on the 17th: three days early.
        {"daily discount", com(500, [](ValoresTitulo &t) { t.descontoDiario = 2; }), 0, 6, 494},
        {"both discounts without rebate", com(500, [](ValoresTitulo &t) { t.desconto = 10; t.descTipoDesconto = QStringLiteral("$"); t.dataDesconto = kTerca; t.descontoDiario = 2; }), 10, 6, 484},
        // With a rebate only the plain discount applies: 500 - 50 - 10.
        {"rebate keeps one discount", com(500, [](ValoresTitulo &t) { t.abatimento = 50; t.desconto = 10; t.descTipoDesconto = QStringLiteral("$"); t.dataDesconto = kTerca; t.descontoDiario = 2; }), 10, 6, 440},
        {"rebate with daily discount only", com(500, [](ValoresTitulo &t) { t.abatimento = 50; t.descontoDiario = 2; }), 0, 6, 444},
        {"interest amount and boleto fee", com(500, [](ValoresTitulo &t) { t.valorJuros = 7.5; t.taxaBoleto = 3.25; }), 0, 0, 510.75},
        {"settled", com(500, [](ValoresTitulo &t) { t.baixado = true; t.taxaBoleto = 3; }), 0, 0, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const ValorLiquido r = CalculaValorLiquido(c.t, kTerca);
        EXPECT_DOUBLE_EQ(r.desconto, c.desconto);
        // Reported even where the net value leaves it out: with rebate and plain discount it is
        // still 6, while the net value is 440 and not 434.
        EXPECT_DOUBLE_EQ(r.descontoDiario, c.descontoDiario);
        EXPECT_DOUBLE_EQ(r.liquido, c.liquido);
    }
}

TEST(ValorLiquido, EmptyOriginalDueDateCountsAsLongOverdue)
{
    // The due date is left unset on purpose; the calculation then counts from the zero day named
    // below.
    ValoresTitulo t = titulo(100);
    t.multa = 2;
    t.moraDiaria = 0.01;
    // 30/12/1899 to 17/03/2026: 46098 days.
    EXPECT_NEAR(CalculaValorLiquido(t, kTerca).liquido, 100 + 2 + 460.98, 1e-6);
}

TEST(NumeroTitulo, SymbolsBecomeDotsAndAccentedVowelsLoseTheAccent)
{
    // Ordinal signs and loose accents become dots, and vowels lose tilde, circumflex and
    // diaeresis. The cedilla and Ñ stay, so AÇÃO gives AÇAO, and so do hyphen and slash.
    const std::pair<const char *, const char *> casos[] = {
        {"ÁGUA$1", "AGUA.1"}, {"Nº 10", "N. 10"}, {"AÇÃO", "AÇAO"}, {"a@b^c`d~eªf´g", "a.b.c.d.e.f.g"},
        {"àéîõüÈÌÒÙ", "aeiouEIOU"}, {"ÑñçÇ-12/3", "ÑñçÇ-12/3"}, {"", ""},
    };
    for (const auto &[entrada, saida] : casos)
        EXPECT_EQ(NormalizaNumeroTitulo(QString::fromUtf8(entrada)), QString::fromUtf8(saida)) << entrada;
}

TEST(ConfereRateio, EqualToTheCentAfterRoundingWithThePtBrMessage)
{
    // An empty text means the totals agree. Both 999.999 here and 1000.004 below round to 1000.00.
    EXPECT_EQ(ConfereRateio(1000, 999.999), QString());
    EXPECT_EQ(ConfereRateio(1000, 1000.004), QString());
    // One cent apart after rounding is already a difference, and the message quotes both totals
    // with comma decimals.
    EXPECT_EQ(ConfereRateio(1000, 999.99),
              QStringLiteral("O total do rateio custo ( 999,99 ) não confere com o \r\nvalor do título ( 1.000,00 ) !"));
    // A distribution of zero is compared like any other, and a value above a million gets a dot at
    // each group of three digits.
    EXPECT_EQ(ConfereRateio(1234567.5, 0), QStringLiteral("O total do rateio custo ( 0,00 ) não confere com o \r\nvalor do título ( 1.234.567,50 ) !"));
}

} // namespace
