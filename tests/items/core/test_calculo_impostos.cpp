// The item's tax formulas, with every expectation worked out by hand from the rates and amounts of the case.
#include "items/core/CalculoImpostos.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korva::items;

namespace {

constexpr double kCent = 1e-9;

TEST(NotaFechadaParaImpostos, ByTheFirstLetter)
{
    for (const char *fechada : {"F", "C", "O", "R", "Fechada"})
        EXPECT_TRUE(NotaFechadaParaImpostos(QString::fromLatin1(fechada))) << fechada;
    for (const char *aberta : {"A", "D", "", "f", "X"})
        EXPECT_FALSE(NotaFechadaParaImpostos(QString::fromLatin1(aberta))) << aberta;
}

// --- IPI, ISS, PIS/COFINS ------------------------------------------------------------------------------------

TEST(IpiItem, TaxedAndUntaxed)
{
    struct Case
    {
        const char *name;
        IpiItem in;
        IpiResultado out;
    };
    const Case cases[] = {
        // 1000 + 20 + 30 - 50 = 1000; 10 % of it.
        {"taxed", {.tipoTributacao = 1, .aliquota = 10, .valorMercadoria = 1000, .despesas = 20, .frete = 30, .descontoNota = 50},
         {10, 1000, 100}},
        // The discount share stays in the base.
        {"taxed, discount not considered",
         {.tipoTributacao = 1, .aliquota = 10, .valorMercadoria = 1000, .despesas = 20, .frete = 30, .descontoNota = 50,
          .naoConsideraDesconto = true},
         {10, 1050, 105}},
        // Untaxed: the IPI amount joins the base; rate and value 0.
        {"untaxed", {.tipoTributacao = 2, .aliquota = 10, .valorMercadoria = 1000, .despesas = 20, .frete = 30, .descontoNota = 50, .valorIpi = 75},
         {0, 1075, 0}},
        // A released base is kept; the value follows it.
        {"kept base", {.tipoTributacao = 1, .aliquota = 5, .valorMercadoria = 1000, .atualizaBase = false, .base = 400}, {5, 400, 20}},
        // A released value is kept.
        {"kept value", {.tipoTributacao = 1, .aliquota = 5, .valorMercadoria = 1000, .atualizaValor = false, .valor = 7}, {5, 1000, 7}},
        // Untaxed with a value that may not be recomputed (an imported 7.00): kept, the rate 0.
        {"untaxed, kept value", {.tipoTributacao = 2, .aliquota = 10, .valorMercadoria = 1000, .atualizaValor = false, .valor = 7}, {0, 1000, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IpiResultado r = CalculaIpiItem(c.in);
        EXPECT_DOUBLE_EQ(r.aliquota, c.out.aliquota);
        EXPECT_DOUBLE_EQ(r.base, c.out.base);
        EXPECT_DOUBLE_EQ(r.valor, c.out.valor);
    }
}

TEST(IssItem, NoFreightInTheBase)
{
    // 500 + 10 - 20 = 490 (the freight never counts); 5 % = 24.5.
    IssResultado r = CalculaIssItem({.aliquota = 5, .valorMercadoria = 500, .despesas = 10, .descontoNota = 20});
    EXPECT_DOUBLE_EQ(r.base, 490);
    EXPECT_DOUBLE_EQ(r.valor, 24.5);
    r = CalculaIssItem({.aliquota = 5, .valorMercadoria = 500, .despesas = 10, .descontoNota = 20, .naoConsideraDesconto = true});
    EXPECT_DOUBLE_EQ(r.base, 510);
    EXPECT_DOUBLE_EQ(r.valor, 25.5);
}

TEST(PisCofinsItem, BasesValuesAndKinds)
{
    struct Case
    {
        const char *name;
        PisCofinsItem in;
        PisCofinsResultado out;
    };
    const PisCofinsItem base{.tipoTributacao = 1, .aliquotaPis = 1.65, .aliquotaCofins = 7.6, .valorMercadoria = 1000, .despesas = 0,
                             .descontoNota = 0, .frete = 50};
    PisCofinsItem kind3 = base;
    kind3.tipoTributacao = 3;
    PisCofinsItem kind2 = base;
    kind2.tipoTributacao = 2;
    kind2.atualizaValorPis = false; // even a released value is cleared
    kind2.valorPis = 9;
    PisCofinsItem liminar = base;
    liminar.liminarExcluirIcms = true;
    liminar.valorIcmsDestacado = 120;
    liminar.deduzIcmsPis = true;
    liminar.deduzIcmsCofins = true;
    PisCofinsItem liminarPis = liminar;
    liminarPis.deduzIcmsCofins = false;
    PisCofinsItem semIcms = base;
    semIcms.liminarExcluirIcms = true; // no ICMS stated: the injunction does not apply
    const Case cases[] = {
        // 1000 + 50 = 1050; PIS 1.65 % = 17.325, COFINS 7.6 % = 79.8.
        {"kind 1", base, {1.65, 7.6, 1050, 1050, 17.325, 79.8}},
        {"kind 3", kind3, {1.65, 7.6, 1050, 1050, 17.325, 79.8}},
        {"kind 2 clears rates and values", kind2, {0, 0, 1050, 1050, 0, 0}},
        // Injunction: 1050 - 120 = 930 for both; PIS 15.345, COFINS 70.68.
        {"injunction on both", liminar, {1.65, 7.6, 930, 930, 15.345, 70.68}},
        // Only PIS deducts the ICMS; the COFINS base stays 1050 (the stated ICMS keeps it from following PIS).
        {"injunction on PIS only", liminarPis, {1.65, 7.6, 930, 1050, 15.345, 79.8}},
        {"injunction without stated ICMS", semIcms, {1.65, 7.6, 1050, 1050, 17.325, 79.8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PisCofinsResultado r = CalculaPisCofinsItem(c.in);
        EXPECT_DOUBLE_EQ(r.aliquotaPis, c.out.aliquotaPis);
        EXPECT_DOUBLE_EQ(r.aliquotaCofins, c.out.aliquotaCofins);
        EXPECT_NEAR(r.basePis, c.out.basePis, kCent);
        EXPECT_NEAR(r.baseCofins, c.out.baseCofins, kCent);
        EXPECT_NEAR(r.valorPis, c.out.valorPis, kCent);
        EXPECT_NEAR(r.valorCofins, c.out.valorCofins, kCent);
    }
}

TEST(PisCofinsItem, InjunctionBaseDeductsIcmsAndPovertyFundAndNeverGoesNegative)
{
    // Goods 1000, freight 50, ICMS 120 taken from both: 930.
    BasesPisCofins b = CalculaBasePisCofinsLiminar(
        {.valorMercadoria = 1000, .frete = 50, .valorIcmsDestacado = 120, .deduzIcmsPis = true, .deduzIcmsCofins = true});
    EXPECT_DOUBLE_EQ(b.basePis, 930);
    EXPECT_DOUBLE_EQ(b.baseCofins, 930);
    // Surcharges 10 and discount 60 join the gross value (1000); PIS loses the fund 20 only, COFINS both.
    b = CalculaBasePisCofinsLiminar({.valorMercadoria = 1000, .despesas = 10, .descontoNota = 60, .frete = 50, .valorIcmsDestacado = 120,
                                     .valorCombatePobreza = 20, .deduzIcmsCofins = true, .deduzFecpPis = true, .deduzFecpCofins = true});
    EXPECT_DOUBLE_EQ(b.basePis, 980);
    EXPECT_DOUBLE_EQ(b.baseCofins, 860);
    b = CalculaBasePisCofinsLiminar({.valorMercadoria = 100, .valorIcmsDestacado = 120, .deduzIcmsPis = true});
    EXPECT_DOUBLE_EQ(b.basePis, 0);
    EXPECT_DOUBLE_EQ(b.baseCofins, 100);
}

TEST(BuscaAliquotaPisCofins, PresumedCreditScalesTheRate)
{
    EXPECT_NEAR(BuscaAliquotaPisCofins(1.65, 60.0, std::nullopt), 0.0099, 1e-15);
    EXPECT_NEAR(BuscaAliquotaPisCofins(1.65, std::nullopt, std::nullopt), 0.0165, 1e-15);
    // The material's classification stands in when the product's has none; the product's wins otherwise.
    EXPECT_NEAR(BuscaAliquotaPisCofins(7.6, std::nullopt, 50.0), 0.038, 1e-15);
    EXPECT_NEAR(BuscaAliquotaPisCofins(7.6, 0.0, 50.0), 0.076, 1e-15);
}

// --- Deferral and relief -------------------------------------------------------------------------------------------

TEST(CalculaIcmsDiferido, BothWaysAndTiesToEven)
{
    struct Case
    {
        double base, aliquota, diferimento, icms, diferido;
    };
    const Case cases[] = {
        {1000, 12, 100, 0, 120},
        {1000, 12, 0, 120, 0},
        // 1000 x 12 % = 120, 33.33 % deferred: ICMS 80.004 -> 80.00, deferred 39.996 -> 40.00.
        {1000, 12, 33.33, 80, 40},
        // Exact binary halves: 0.125 x ... base 12.5 at 1 %: 0.125 -> 0.12 (even), deferred 0 -> 0.
        {12.5, 1, 0, 0.12, 0},
        // 37.5 at 1 %: 0.375 -> 0.38; with 50 % deferred: 0.1875 -> 0.19 and 0.1875 -> 0.19.
        {37.5, 1, 0, 0.38, 0},
        {37.5, 1, 50, 0.19, 0.19},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " " << c.aliquota << " " << c.diferimento);
        const IcmsDiferidoResultado r = CalculaIcmsDiferido(c.base, c.aliquota, c.diferimento);
        EXPECT_DOUBLE_EQ(r.valorIcms, c.icms);
        EXPECT_DOUBLE_EQ(r.valorDiferido, c.diferido);
    }
}

TEST(CalculaDesoneracaoRegimeEspecial, SplitsTheValueOrClearsTheRelief)
{
    // Relief rate 100 on base 1000 at 12 %: nothing due, 120 relieved; 25 %: 90 due, 30 relieved.
    std::optional<RegimeEspecialResultado> r = CalculaDesoneracaoRegimeEspecial(1000, 12, 100, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->valorIcms, 0.0);
    EXPECT_DOUBLE_EQ(r->valorDesoneracao, 120);
    r = CalculaDesoneracaoRegimeEspecial(1000, 12, 25, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->valorIcms, 90.0);
    EXPECT_DOUBLE_EQ(r->valorDesoneracao, 30);
    // No relief rate: a relief above 0 goes to 0 and the ICMS value stays; with none, nothing changes.
    r = CalculaDesoneracaoRegimeEspecial(1000, 12, 0, 30);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->valorIcms);
    EXPECT_DOUBLE_EQ(r->valorDesoneracao, 0);
    EXPECT_FALSE(CalculaDesoneracaoRegimeEspecial(1000, 12, 0, 0));
}

using Acao = DesoneracaoResultado::Acao;

TEST(CalculaDesoneracaoIcms, ByMethodAndTaxationKind)
{
    struct Case
    {
        const char *name;
        DesoneracaoIcms in;
        Acao acao;
        double valor;
        int motivo;
        bool codigo;
    };
    // Rate 10 on base 1000: F1 = 100; on goods 900: F2 = 900 / 0.9 x 0.1 = 100.
    const DesoneracaoIcms m{.metodo = QStringLiteral("METODO_M"), .aliquotaDesoneracao = 10, .baseIcms = 1000, .valorMercadoria = 900,
                            .tipoTributacao = 2, .beneficioLiberado = true, .valorAtual = 5};
    auto with = [](DesoneracaoIcms e, auto change) {
        change(e);
        return e;
    };
    const Case cases[] = {
        {"M public body without SUFRAMA", with(m, [](auto &e) { e.orgaoPublico = 1; e.beneficioLiberado = false; }), Acao::Calcula, 100, 8, false},
        {"M valid SUFRAMA", with(m, [](auto &e) { e.possuiSuframa = true; e.suframaValido = true; }), Acao::Calcula, 100, 7, false},
        {"M public body with SUFRAMA", with(m, [](auto &e) { e.possuiSuframa = true; e.orgaoPublico = 1; }), Acao::Calcula, 100, 7, false},
        {"M expired SUFRAMA goes to the table", with(m, [](auto &e) { e.possuiSuframa = true; }), Acao::Calcula, 100, 9, false},
        {"M T=2 resolution", with(m, [](auto &e) { e.possuiResolucao = 1; }), Acao::Calcula, 100, 9, true},
        {"M other T no resolution", with(m, [](auto &e) { e.tipoTributacao = 4; }), Acao::Calcula, 100, 9, false},
        {"M gate closed clears", with(m, [](auto &e) { e.beneficioLiberado = false; }), Acao::Limpa, 0, 0, false},
        {"M gate closed, nothing to clear", with(m, [](auto &e) { e.beneficioLiberado = false; e.valorAtual = 0; }), Acao::Nenhuma, 0, 0, false},
        {"M T=1 no resolution", with(m, [](auto &e) { e.tipoTributacao = 1; }), Acao::Calcula, 100, 9, false},
        {"M T=1 deferral 1", with(m, [](auto &e) { e.tipoTributacao = 1; e.possuiResolucao = 1; e.diferimento = 1; }), Acao::Calcula, 100, 9, true},
        {"M T=1 deferral 2 clears", with(m, [](auto &e) { e.tipoTributacao = 1; e.possuiResolucao = 1; e.diferimento = 2; }), Acao::Limpa, 0, 0, false},
        {"M T=1 no reduction kind clears", with(m, [](auto &e) { e.tipoTributacao = 1; e.possuiResolucao = 1; }), Acao::Limpa, 0, 0, false},
        {"M T=1 reduction kind, no reduction clears",
         with(m, [](auto &e) { e.tipoTributacao = 1; e.possuiResolucao = 1; e.tipoReducao = 1; }), Acao::Limpa, 0, 0, false},
        // F3 = 900 x (1 - 0.1 x 0.5) / 0.9 - 900 = 950 - 900 = 50.
        {"M T=1 reduction 50",
         with(m, [](auto &e) { e.tipoTributacao = 1; e.possuiResolucao = 1; e.tipoReducao = 1; e.reducaoIcms = 50; }), Acao::Calcula, 50, 9, true},
        {"E without resolution 1: nothing", with(m, [](auto &e) { e.metodo = QStringLiteral("METODO_E"); e.possuiResolucao = 2; }), Acao::Nenhuma, 0, 0, false},
        {"E has no public-body section", with(m, [](auto &e) { e.metodo = QStringLiteral("METODO_E"); e.orgaoPublico = 1; }), Acao::Nenhuma, 0, 0, false},
        {"E T=2 resolution", with(m, [](auto &e) { e.metodo = QStringLiteral("METODO_E"); e.possuiResolucao = 1; }), Acao::Calcula, 100, 9, true},
        {"H public body", with(m, [](auto &e) { e.metodo = QStringLiteral("METODO_H"); e.orgaoPublico = 1; }), Acao::Calcula, 100, 8, false},
        {"O with SUFRAMA: nothing, not even clearing",
         with(m, [](auto &e) { e.metodo = QStringLiteral("METODO_O"); e.possuiSuframa = true; e.beneficioLiberado = false; }), Acao::Nenhuma, 0, 0, false},
        {"P without SUFRAMA as E", with(m, [](auto &e) { e.metodo = QStringLiteral("METODO_P"); e.possuiResolucao = 1; }), Acao::Calcula, 100, 9, true},
        {"unknown method", with(m, [](auto &e) { e.metodo = QStringLiteral("METODO_X"); e.orgaoPublico = 1; }), Acao::Nenhuma, 0, 0, false},
        // A result of 0 writes the value but no motive.
        {"zero result writes no motive", with(m, [](auto &e) { e.aliquotaDesoneracao = 0; }), Acao::Calcula, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DesoneracaoResultado r = CalculaDesoneracaoIcms(c.in);
        EXPECT_EQ(r.acao, c.acao);
        EXPECT_NEAR(r.valor, c.valor, 1e-9);
        EXPECT_EQ(r.motivo, c.motivo);
        EXPECT_EQ(r.gravaCodigoAjuste, c.codigo);
    }
}

TEST(CalculaDesoneracaoIcms, MethodEWithReductionIsUnrounded)
{
    // 1000 x (1 - 0.12 x 0.6) / 0.88 - 1000 = 48/0.88 = 54.5454...
    const DesoneracaoResultado r = CalculaDesoneracaoIcms({.metodo = QStringLiteral("METODO_E"), .aliquotaDesoneracao = 12, .reducaoIcms = 40,
                                                           .baseIcms = 600, .valorMercadoria = 1000, .tipoTributacao = 1, .diferimento = 0,
                                                           .tipoReducao = 1, .possuiResolucao = 1, .beneficioLiberado = true});
    EXPECT_EQ(r.acao, Acao::Calcula);
    EXPECT_NEAR(r.valor, 600.0 / 11.0, 1e-12);
    EXPECT_NE(r.valor, 54.55);
    EXPECT_EQ(r.motivo, 9);
    EXPECT_TRUE(r.gravaCodigoAjuste);
}

TEST(CalculaDesoneracaoIcms, RateOf100IsRefusedWhereItWouldDivideByZero)
{
    DesoneracaoIcms e{.metodo = QStringLiteral("METODO_M"), .aliquotaDesoneracao = 100, .baseIcms = 1000, .valorMercadoria = 1000,
                      .tipoTributacao = 2, .possuiResolucao = 1, .beneficioLiberado = true};
    DesoneracaoResultado r = CalculaDesoneracaoIcms(e);
    EXPECT_EQ(r.acao, Acao::Recusa);
    EXPECT_FALSE(r.mensagem.isEmpty());
    EXPECT_TRUE(std::isfinite(r.valor));
    // F1 does not divide: the whole base is relieved.
    e.possuiResolucao = 0;
    r = CalculaDesoneracaoIcms(e);
    EXPECT_EQ(r.acao, Acao::Calcula);
    EXPECT_DOUBLE_EQ(r.valor, 1000);
}

// --- Monophasic fuel ICMS --------------------------------------------------------------------------------------------

TEST(CalculaIcmsMonofasico, BySuffix)
{
    // Suffix 15, blend 27 %, quantity 1000: base 730.0000; 0.27 x 730 / 0.73 = 270.00; ad-rem 1.5 x 730 = 1095.00;
    // withheld 0.9 x 270 = 243.00.
    IcmsMonofasicoResultado r = CalculaIcmsMonofasico({.situacaoTributaria = QStringLiteral("015"), .quantidade = 1000, .aliquotaAdRem = 1.5,
                                                       .percentualIndiceMistura = 27, .adRemRetencao = 0.9});
    EXPECT_DOUBLE_EQ(r.base, 730);
    EXPECT_DOUBLE_EQ(r.qbcMonoReten, 270);
    EXPECT_DOUBLE_EQ(r.valorIcms, 1095);
    EXPECT_DOUBLE_EQ(r.vicmsMonoReten, 243);

    // Suffix 02, ad-rem 1.2571 on 1000: 1257.10.
    r = CalculaIcmsMonofasico({.situacaoTributaria = QStringLiteral("002"), .quantidade = 1000, .aliquotaAdRem = 1.2571});
    EXPECT_DOUBLE_EQ(r.base, 1000);
    EXPECT_DOUBLE_EQ(r.valorIcms, 1257.10);

    // Suffix 53, full deferral: the deferred part is the whole operation's ICMS; nothing is due.
    r = CalculaIcmsMonofasico({.situacaoTributaria = QStringLiteral("053"), .quantidade = 1000, .aliquotaAdRem = 1.2571, .percentualDiferido = 100});
    EXPECT_DOUBLE_EQ(r.vicmsMonoOp, 1257.10);
    EXPECT_DOUBLE_EQ(r.vicmsMonoDif, r.vicmsMonoOp);
    EXPECT_DOUBLE_EQ(r.valorIcms, 0);
    // 40 % deferred: 502.84, due 754.26.
    r = CalculaIcmsMonofasico({.situacaoTributaria = QStringLiteral("053"), .quantidade = 1000, .aliquotaAdRem = 1.2571, .percentualDiferido = 40});
    EXPECT_DOUBLE_EQ(r.vicmsMonoDif, 502.84);
    EXPECT_DOUBLE_EQ(r.valorIcms, 754.26);

    // Suffix 61: no ICMS of its own whatever the boxes say; the retained one on the quantity (0.5 x 1000).
    r = CalculaIcmsMonofasico({.situacaoTributaria = QStringLiteral("061"), .quantidade = 1000, .adRemRetido = 0.5, .liberaBase = true,
                               .liberaValor = true, .base = 9, .valorIcms = 9});
    EXPECT_DOUBLE_EQ(r.base, 0);
    EXPECT_DOUBLE_EQ(r.valorIcms, 0);
    EXPECT_DOUBLE_EQ(r.qbcMonoRet, 1000);
    EXPECT_DOUBLE_EQ(r.vicmsMonoRet, 500);
}

TEST(CalculaIcmsMonofasico, ReleasedValuesAreKeptAndDestinationShare)
{
    // Released base 800 is kept and the value follows it: 1.5 x 800 = 1200.
    IcmsMonofasicoResultado r = CalculaIcmsMonofasico({.situacaoTributaria = QStringLiteral("015"), .quantidade = 1000, .aliquotaAdRem = 1.5,
                                                       .percentualIndiceMistura = 27, .liberaBase = true, .base = 800});
    EXPECT_DOUBLE_EQ(r.base, 800);
    EXPECT_DOUBLE_EQ(r.valorIcms, 1200);
    // The destination share: 2 is a factor (243 -> 486), 50 a percentage (121.50), another ANP code ignores it.
    const IcmsMonofasico s15{.situacaoTributaria = QStringLiteral("015"), .quantidade = 1000, .percentualIndiceMistura = 27,
                             .adRemRetencao = 0.9, .codigoProdutoAnp = QStringLiteral("420102004")};
    IcmsMonofasico e = s15;
    e.percentualDestino = 2;
    EXPECT_DOUBLE_EQ(CalculaIcmsMonofasico(e).vicmsMonoReten, 486);
    e.percentualDestino = 50;
    EXPECT_DOUBLE_EQ(CalculaIcmsMonofasico(e).vicmsMonoReten, 121.5);
    e.codigoProdutoAnp = QStringLiteral("820101001");
    EXPECT_DOUBLE_EQ(CalculaIcmsMonofasico(e).vicmsMonoReten, 243);
    e = s15;
    e.percentualDestino = 50;
    e.liberaVicmsMonoReten = true;
    e.vicmsMonoReten = 7;
    EXPECT_DOUBLE_EQ(CalculaIcmsMonofasico(e).vicmsMonoReten, 7);
}

TEST(CalculaIcmsMonofasico, RoundsAsTheDatabaseDoes)
{
    // The values go through the database's ROUND on their decimal digits, halves away from zero: 0.005 and 1.005
    // give 0.01 and 1.01 (half to even on the binary value would give 0.00 and 1.00).
    IcmsMonofasicoResultado r = CalculaIcmsMonofasico({.situacaoTributaria = QStringLiteral("002"), .quantidade = 1, .aliquotaAdRem = 0.005});
    EXPECT_DOUBLE_EQ(r.valorIcms, 0.01);
    r = CalculaIcmsMonofasico({.situacaoTributaria = QStringLiteral("002"), .quantidade = 1, .aliquotaAdRem = 1.005});
    EXPECT_DOUBLE_EQ(r.valorIcms, 1.01);
    // The base of suffix 15 to 4 places: 0.1 - 0.1 x 0.125 = 0.0875.
    r = CalculaIcmsMonofasico({.situacaoTributaria = QStringLiteral("015"), .quantidade = 0.1, .aliquotaAdRem = 1, .percentualIndiceMistura = 12.5});
    EXPECT_DOUBLE_EQ(r.base, 0.0875);
}

TEST(QuantidadeUnidadeTributavel, ConvertsOnlyTheListedUnits)
{
    EXPECT_DOUBLE_EQ(QuantidadeUnidadeTributavel(QStringLiteral("TON"), QStringLiteral("KG"), 2500), 2.5);
    EXPECT_DOUBLE_EQ(QuantidadeUnidadeTributavel(QStringLiteral("G"), QStringLiteral("KG"), 2.5), 2500);
    EXPECT_DOUBLE_EQ(QuantidadeUnidadeTributavel(QStringLiteral("KG"), QStringLiteral("MC"), 40), 40);
    EXPECT_DOUBLE_EQ(QuantidadeUnidadeTributavel(QStringLiteral("L"), QStringLiteral("M3"), 40), 40);
    // The same unit: the quantity as it is (never 0).
    EXPECT_DOUBLE_EQ(QuantidadeUnidadeTributavel(QStringLiteral("L"), QStringLiteral("L"), 1000), 1000);
}

// --- DIFAL split -------------------------------------------------------------------------------------------------------

TEST(CalculaDifalPartilha, DoubleBaseWithPovertyFund)
{
    // w = 120; g = 880; j = 0.20; L = 1100; D = 220 - 120 = 100; poverty 20; destination 80 (share 100); origin 0.
    const DifalPartilha e{.forma = QStringLiteral("D"), .aliquotaDestino = 18, .aliquotaInterestadual = 12, .percentualPobreza = 2,
                          .baseIcms = 1000, .valorMercadoria = 1000, .baseFuncao = 1073.17, .valorFuncao = 73.17};
    ASSERT_TRUE(DifalPartilhaAplicavel(e));
    const DifalPartilhaResultado r = CalculaDifalPartilha(e);
    EXPECT_TRUE(r.calculado);
    EXPECT_DOUBLE_EQ(r.percentualPartilha, 100);
    EXPECT_DOUBLE_EQ(r.baseDestino, 1100);
    EXPECT_DOUBLE_EQ(r.valorCombatePobreza, 20);
    EXPECT_DOUBLE_EQ(r.valorDestino, 80);
    EXPECT_DOUBLE_EQ(r.valorInicio, 0);
    EXPECT_TRUE(r.aviso.isEmpty());
}

TEST(CalculaDifalPartilha, Paths)
{
    struct Case
    {
        const char *name;
        DifalPartilha in;
        double baseDestino, inicio, destino, pobreza;
    };
    const Case cases[] = {
        // Double base without reduction or fund: the database's base and value; share 60: 60 % of 73.17 = 43.902 -> 43.90,
        // origin 29.27.
        {"D plain", {.forma = QStringLiteral("D"), .aliquotaDestino = 18, .aliquotaInterestadual = 12, .percentualPartilha = 60,
                     .baseIcms = 1000, .valorMercadoria = 1000, .baseFuncao = 1073.17, .valorFuncao = 73.17},
         1073.17, 29.27, 43.90, 0},
        // Double base, reduction 10: g = 880 - 88 = 792; j = 0.18; L = 792 / 0.82 = 965.853.. -> 965.85;
        // D = 0.18 x 965.85 = 173.853 -> 173.85 - 120 = 53.85; all to the destination.
        {"D reduced", {.forma = QStringLiteral("D"), .aliquotaDestino = 18, .aliquotaInterestadual = 12, .aliquotaReducaoDestino = 10,
                       .baseIcms = 1000, .valorMercadoria = 1000},
         965.85, 0, 53.85, 0},
        // Single base: database base 1000, value 60; share 100.
        {"U plain", {.forma = QStringLiteral("U"), .aliquotaDestino = 18, .aliquotaInterestadual = 12, .baseIcms = 1000, .valorMercadoria = 1000,
                     .baseFuncao = 1000, .valorFuncao = 60},
         1000, 0, 60, 0},
        // Single base, reduction 10 and fund 2: r = 900; D = 162 - 120 = 42; share 40: 16.80 and 25.20; fund 2 % of 900 = 18.
        {"U reduced", {.forma = QStringLiteral("U"), .aliquotaDestino = 18, .aliquotaInterestadual = 12, .percentualPartilha = 40,
                       .percentualPobreza = 2, .aliquotaReducaoDestino = 10, .baseIcms = 1000, .valorMercadoria = 1000,
                       .baseFuncao = 1000, .valorFuncao = 60},
         1000, 25.20, 16.80, 18},
        // Ties to even in the split: value 0.25 at share 50 gives 0.125 -> 0.12 on each side.
        {"U tie", {.forma = QStringLiteral("U"), .aliquotaDestino = 18, .aliquotaInterestadual = 12, .percentualPartilha = 50,
                   .baseIcms = 1000, .valorMercadoria = 1000, .baseFuncao = 1000, .valorFuncao = 0.25},
         1000, 0.12, 0.12, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DifalPartilhaResultado r = CalculaDifalPartilha(c.in);
        EXPECT_TRUE(r.calculado);
        EXPECT_DOUBLE_EQ(r.baseDestino, c.baseDestino);
        EXPECT_DOUBLE_EQ(r.valorInicio, c.inicio);
        EXPECT_DOUBLE_EQ(r.valorDestino, c.destino);
        EXPECT_DOUBLE_EQ(r.valorCombatePobreza, c.pobreza);
    }
}

TEST(CalculaDifalPartilha, MissingRatesAndGoods)
{
    // No destination rate: zeros and the warning.
    DifalPartilhaResultado r = CalculaDifalPartilha({.forma = QStringLiteral("D"), .aliquotaInterestadual = 12, .baseIcms = 1000, .valorMercadoria = 1000});
    EXPECT_FALSE(r.calculado);
    EXPECT_TRUE(r.alteraValores);
    EXPECT_EQ(r.aviso, QStringLiteral("A Alíquota UF Término não foi informada.\r\nPor Favor Verifique!"));
    // No interstate rate: zeros, no warning.
    r = CalculaDifalPartilha({.forma = QStringLiteral("D"), .aliquotaDestino = 18, .baseIcms = 1000, .valorMercadoria = 1000});
    EXPECT_FALSE(r.calculado);
    EXPECT_TRUE(r.alteraValores);
    EXPECT_TRUE(r.aviso.isEmpty());
    // No goods: nothing changes.
    const DifalPartilha semMercadoria{.forma = QStringLiteral("D"), .aliquotaDestino = 18, .aliquotaInterestadual = 12, .baseIcms = 1000};
    EXPECT_FALSE(DifalPartilhaAplicavel(semMercadoria));
    r = CalculaDifalPartilha(semMercadoria);
    EXPECT_FALSE(r.alteraValores);
}

TEST(CalculaDifalPartilha, RatesReaching100AreRefused)
{
    // Destination 100 with a fund: 1 - j would be 0 (or below); the split is refused with zeros.
    const DifalPartilhaResultado r = CalculaDifalPartilha({.forma = QStringLiteral("D"), .aliquotaDestino = 100, .aliquotaInterestadual = 12,
                                                           .percentualPobreza = 2, .baseIcms = 1000, .valorMercadoria = 1000});
    EXPECT_FALSE(r.calculado);
    EXPECT_FALSE(r.aviso.isEmpty());
    EXPECT_DOUBLE_EQ(r.baseDestino, 0);
    EXPECT_DOUBLE_EQ(r.valorDestino, 0);
    // Destination 90 with fund 15: j = 1.05 falls back to 0.90; g = 880, L = 8800, D = 7920 - 120 = 7800.
    const DifalPartilhaResultado s = CalculaDifalPartilha({.forma = QStringLiteral("D"), .aliquotaDestino = 90, .aliquotaInterestadual = 12,
                                                           .percentualPobreza = 15, .baseIcms = 1000, .valorMercadoria = 1000});
    EXPECT_TRUE(s.calculado);
    EXPECT_DOUBLE_EQ(s.baseDestino, 8800);
    EXPECT_DOUBLE_EQ(s.valorCombatePobreza, 150);
    EXPECT_DOUBLE_EQ(s.valorDestino, 7650);
}

// Each comparison of the split at its edge: a share of exactly 0 and exactly 100, a poverty rate and a destination
// reduction of exactly 0 and just above it, the destination rate plus the fund at exactly 100 %, each rate and the goods at
// exactly 0. Interstate 12 % of a base of 1,000.00 throughout: w = 120.00.
TEST(CalculaDifalPartilha, AtTheEdgesOfEachRule)
{
    struct Case
    {
        const char *name;
        DifalPartilha in;
        bool calculado, alteraValores, aviso;
        double baseDestino, inicio, destino, pobreza, partilha;
    };
    const auto d = [](double dest, double partilha, double pobreza, double red) {
        // The database's figures of the plain double base are a cent off the formula's 1,073.17 / 73.17, so that the
        // case shows which of the two was taken.
        return DifalPartilha{.forma = QStringLiteral("D"), .aliquotaDestino = dest, .aliquotaInterestadual = 12, .percentualPartilha = partilha,
                             .percentualPobreza = pobreza, .aliquotaReducaoDestino = red, .baseIcms = 1000, .valorMercadoria = 1000,
                             .baseFuncao = 1073.18, .valorFuncao = 73.18};
    };
    DifalPartilha semMercadoria = d(18, 100, 0, 0);
    semMercadoria.valorMercadoria = 0;
    DifalPartilha umCentavo = d(18, 100, 0, 0);
    umCentavo.valorMercadoria = 0.01;
    const Case cases[] = {
        // Share exactly 100: all of the database's value to the destination, 0 to the origin.
        {"share 100", d(18, 100, 0, 0), true, true, false, 1073.18, 0, 73.18, 0, 100},
        // Share 0 (not typed) counts as 100.
        {"share 0", d(18, 0, 0, 0), true, true, false, 1073.18, 0, 73.18, 0, 100},
        // Share 1: 0.7318 -> 0.73 to the destination, 73.18 - 0.73 = 72.45 to the origin.
        {"share 1", d(18, 1, 0, 0), true, true, false, 1073.18, 72.45, 0.73, 0, 1},
        // Fund and reduction exactly 0: the database's base and value, as they come.
        {"fund 0, reduction 0", d(18, 100, 0, 0), true, true, false, 1073.18, 0, 73.18, 0, 100},
        // A negative fund counts as 0.
        {"fund below 0", d(18, 100, -2, 0), true, true, false, 1073.18, 0, 73.18, 0, 100},
        // Fund 1, no reduction: g = 880.00; j = 0.19; L = 880 / 0.81 = 1,086.4197.. -> 1,086.42;
        // D = 0.19 x 1,086.42 = 206.4198 -> 206.42 - 120 = 86.42; fund 1 % of 1,000 = 10.00; destination 76.42.
        {"fund 1", d(18, 100, 1, 0), true, true, false, 1086.42, 0, 76.42, 10, 100},
        // Reduction 1, no fund: g = 880 - 8.80 = 871.20; j = 0.18; L = 871.20 / 0.82 = 1,062.439.. -> 1,062.44;
        // D = 0.18 x 1,062.44 = 191.2392 -> 191.24 - 120 = 71.24.
        {"reduction 1", d(18, 100, 0, 1), true, true, false, 1062.44, 0, 71.24, 0, 100},
        // Destination 90 + fund 10 = exactly 100 %: j = 1 falls back to 0.90; L = 880 / 0.10 = 8,800.00;
        // D = 7,920 - 120 = 7,800; fund 100.00; destination 7,700.00.
        {"destination + fund exactly 100", d(90, 100, 10, 0), true, true, false, 8800, 0, 7700, 100, 100},
        // Destination 89 + fund 10 = 99 %: j = 0.99 stays; L = 880 / 0.01 = 88,000.00; D = 87,120 - 120 = 87,000;
        // fund 100.00; destination 86,900.00.
        {"destination + fund 99", d(89, 100, 10, 0), true, true, false, 88000, 0, 86900, 100, 100},
        // Destination exactly 100 with a reduction: j = 1 has no fallback, 1 - j = 0: refused, zeros.
        {"destination 100", d(100, 100, 0, 10), false, true, true, 0, 0, 0, 0, 100},
        // Destination rate exactly 0: zeros and the warning.
        {"destination 0", d(0, 100, 0, 0), false, true, true, 0, 0, 0, 0, 100},
        // Interstate rate exactly 0: zeros, no warning.
        {"interstate 0",
         {.forma = QStringLiteral("D"), .aliquotaDestino = 18, .baseIcms = 1000, .valorMercadoria = 1000, .baseFuncao = 1073.18, .valorFuncao = 73.18},
         false, true, false, 0, 0, 0, 0, 100},
        // Goods exactly 0: nothing changes; one cent of goods: the split is made.
        {"goods 0", semMercadoria, false, false, false, 0, 0, 0, 0, 100},
        {"goods 0.01", umCentavo, true, true, false, 1073.18, 0, 73.18, 0, 100},
        // Single base, share exactly 100 and fund 2 with no reduction: the database's figures; fund 2 % of 1,000.
        {"U share 100, fund 2",
         {.forma = QStringLiteral("U"), .aliquotaDestino = 18, .aliquotaInterestadual = 12, .percentualPartilha = 100, .percentualPobreza = 2,
          .baseIcms = 1000, .valorMercadoria = 1000, .baseFuncao = 1000, .valorFuncao = 60},
         true, true, false, 1000, 0, 60, 20, 100},
        // Single base, share 1: 0.60 to the destination, 60 x 99 / 100 = 59.40 to the origin.
        {"U share 1",
         {.forma = QStringLiteral("U"), .aliquotaDestino = 18, .aliquotaInterestadual = 12, .percentualPartilha = 1, .baseIcms = 1000,
          .valorMercadoria = 1000, .baseFuncao = 1000, .valorFuncao = 60},
         true, true, false, 1000, 59.40, 0.60, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DifalPartilhaResultado r = CalculaDifalPartilha(c.in);
        EXPECT_EQ(r.calculado, c.calculado);
        EXPECT_EQ(r.alteraValores, c.alteraValores);
        EXPECT_EQ(!r.aviso.isEmpty(), c.aviso);
        EXPECT_DOUBLE_EQ(r.baseDestino, c.baseDestino);
        EXPECT_DOUBLE_EQ(r.valorInicio, c.inicio);
        EXPECT_DOUBLE_EQ(r.valorDestino, c.destino);
        EXPECT_DOUBLE_EQ(r.valorCombatePobreza, c.pobreza);
        EXPECT_DOUBLE_EQ(r.percentualPartilha, c.partilha);
    }
}

// --- Retention ---------------------------------------------------------------------------------------------------------

TEST(CalculaTotaisPrevidencia, PrincipalAdditionalAndTotal)
{
    const TotaisPrevidencia t = CalculaTotaisPrevidencia({.retencaoPrincipal = 110, .retencaoSubcontratado = 10, .processoPrincipal = 20,
                                                          .retencaoAdicional = 30, .processoAdicional = 5});
    EXPECT_DOUBLE_EQ(t.totalPrincipal, 80);
    EXPECT_DOUBLE_EQ(t.totalAdicional, 25);
    EXPECT_DOUBLE_EQ(t.totalGeral, 105);
    EXPECT_DOUBLE_EQ(BasePrevidenciaProposta(1000, 50, 30, false), 1020);
    EXPECT_DOUBLE_EQ(BasePrevidenciaProposta(1000, 50, 30, true), 1050);
}

} // namespace
