// The recalculation of an item's taxes from its CSTs: field states, credit boxes, bases and values, and what
// the entry-tax rules found for a material do to the item's fields.
#include "items/core/AplicacaoRegrasItem.h"
#include "items/core/RecalculoItem.h"
#include "tests/globals/GlobalsFixture.h"

#include <algorithm>
#include <functional>

using namespace korva;
using namespace korva::items;

namespace {

using E = EstadoCampo;

// Checks how an item's CSTs, flags and tax rules become field states, credit boxes, amounts and
// ordered steps. The digits of LinhasSituacao drive both the field states and the recalculation,
// where FlagsRecalculo further decides which amounts are rewritten and which stay as typed. The
// recalculation reads configuration, so its tests run on a database fixture; the others only call
// functions. The entry-tax rules are arrays indexed by element, and AplicaRegrasImposto turns them
// into a list of steps, each with a column, a value and a mode. Most tests are tables whose loop
// builds fresh input for every row.
TEST(EstadosPorSituacao, FieldStatesByCst)
{
    //         T  S  Rk D   auto   fora  formato editando
    const struct
    {
        const char *caso;
        // Filled by position, in the order of the heading above: taxed, substitution, reduction
        // kind, deferral. The three digits not given are zero.
        LinhasSituacao s;
        bool automatico;
        bool fora;
        // Format 0 keeps the bases of the retained ST locked, while 1 and 2 open them.
        // Substitution outweighs it: the "substitution" row has format 1 and still expects them
        // locked.
        int formato;
        // Reduction kinds 1 and 2 both open the field; kind 0 locks it and also asks for it to be
        // zeroed. Under the rules the state is Mantem and nothing is zeroed, even with kind 0.
        E reducao;
        bool zeraReducao;
        // Expected for the untaxed CST only. The last row is untaxed as well, but there the rules
        // own the rate, so no initial rate is asked for.
        bool aliquotaInicial;
        E diferimento;
        E stCredito;
        E aliquotasSt;
        // The opposite of stCredito in every row: the ST group with credit and the one without are
        // never both usable.
        E stSemCredito;
        E basesRetido;
        // One expected value for two results, the internal rate and the rate of the state of
        // origin, which are always set alike. They open when the partner is out of state, except
        // under the rules, where they are left alone.
        E internoEOrigem;
        // Follows fora alone. In the last row it is usable although the two rates beside it are
        // Mantem.
        E baseDifal;
    } casos[] = {
        {"taxed, no reduction kind", {1, 0, 0, 0}, false, false, 0, E::Bloqueado, true, false, E::Bloqueado, E::Bloqueado, E::Bloqueado, E::Utilizavel,
         E::Bloqueado, E::Bloqueado, E::Bloqueado},
        {"taxed with reduction", {1, 0, 2, 0}, false, true, 0, E::Utilizavel, false, false, E::Bloqueado, E::Bloqueado, E::Bloqueado, E::Utilizavel,
         E::Bloqueado, E::Utilizavel, E::Utilizavel},
        {"untaxed", {0, 0, 0, 0}, false, false, 1, E::Bloqueado, true, true, E::Bloqueado, E::Bloqueado, E::Bloqueado, E::Utilizavel, E::Utilizavel,
         E::Bloqueado, E::Bloqueado},
        {"deferred", {1, 0, 0, 1}, false, false, 2, E::Bloqueado, true, false, E::Utilizavel, E::Bloqueado, E::Bloqueado, E::Utilizavel, E::Utilizavel,
         E::Bloqueado, E::Bloqueado},
        {"substitution", {1, 1, 1, 0}, false, false, 1, E::Utilizavel, false, false, E::Bloqueado, E::Utilizavel, E::Utilizavel, E::Bloqueado,
         E::Bloqueado, E::Bloqueado, E::Bloqueado},
        // Under the entry-tax rules the rate fields are the rules': left as they are.
        {"rules, substitution", {0, 1, 0, 0}, true, true, 0, E::Mantem, false, false, E::Bloqueado, E::Utilizavel, E::Mantem, E::Bloqueado,
         E::Bloqueado, E::Mantem, E::Utilizavel},
    };
    for (const auto &c : casos) {
        // All rows share the checks below, so a failure needs the row's name to be traced.
        SCOPED_TRACE(c.caso);
        EntradaEstados e;
        e.situacao = c.s;
        e.impostoEntradaAutomatico = c.automatico;
        e.foraEstado = c.fora;
        e.formatoStRetido = c.formato;
        e.editando = true;
        const EstadosSituacao r = EstadosPorSituacao(e);
        EXPECT_EQ(r.reducaoIcms, c.reducao);
        EXPECT_EQ(r.zeraReducao, c.zeraReducao);
        EXPECT_EQ(r.aliquotaInicial, c.aliquotaInicial);
        EXPECT_EQ(r.diferimento, c.diferimento);
        EXPECT_EQ(r.grupoStCredito, c.stCredito);
        EXPECT_EQ(r.aliquotasStCredito, c.aliquotasSt);
        EXPECT_EQ(r.grupoStSemCredito, c.stSemCredito);
        EXPECT_EQ(r.basesStRetido, c.basesRetido);
        EXPECT_EQ(r.aliquotaIcmsInterno, c.internoEOrigem);
        EXPECT_EQ(r.aliquotaEstadoOrigem, c.internoEOrigem);
        EXPECT_EQ(r.baseDifal, c.baseDifal);
        // These two have no column in the table because they depend only on the substitution
        // digit. Exactly one is true in each row: substitution clears the retained ST, and its
        // absence zeroes the ST credit.
        EXPECT_EQ(r.limpaStRetido, c.s.substituicao == 1);
        EXPECT_EQ(r.zeraStCredito, c.s.substituicao != 1);
    }
    // The same digits as the first row, which does zero the reduction; only editando differs, left
    // here at its default.
    EntradaEstados semEdicao;
    semEdicao.situacao = {1, 0, 0, 0};
    EXPECT_FALSE(EstadosPorSituacao(semEdicao).zeraReducao) << "a reduction is zeroed only on a row being edited";
}

TEST(MarcaCreditosImpostos, CreditBoxesByCstAndCategory)
{
    //                         T  S  Rk D  Ti Tp M
    const LinhasSituacao tudo{1, 1, 0, 0, 1, 1, 1};
    // The first two arguments are the category's. Setting both to 0 switches off only the first
    // and third boxes; the second still follows the substitution digit, and the last two follow
    // the PIS/COFINS kind together with the average cost digit.
    EXPECT_EQ(MarcaCreditosImpostos(1, 1, tudo), (CreditosImpostos{true, true, true, true, true}));
    EXPECT_EQ(MarcaCreditosImpostos(0, 0, tudo), (CreditosImpostos{false, true, false, true, true})) << "the category does not credit";
    EXPECT_EQ(MarcaCreditosImpostos(1, 1, LinhasSituacao{0, 0, 0, 0, 0, 1, 0}), CreditosImpostos{}) << "PIS/COFINS not on the average cost";
    // Substitution 0 clears the second box. Kind 3 clears the last two, although the average cost
    // digit is 1 and kind 1 would mark them.
    EXPECT_EQ(MarcaCreditosImpostos(1, 1, LinhasSituacao{1, 0, 0, 0, 1, 3, 1}), (CreditosImpostos{true, false, true, false, false}));
}

TEST(ExibeAbaDifal, ByTheCfopsFirstDigitOrACteWithDifal)
{
    // A CFOP starting with 1 hides the tab, while 2 and 3 show it. An empty CFOP has no first
    // digit and hides it too, unless the CT-e flag is set, which is enough by itself.
    EXPECT_FALSE(ExibeAbaDifal(QStringLiteral("1102"), false));
    EXPECT_TRUE(ExibeAbaDifal(QStringLiteral("2102"), false));
    EXPECT_TRUE(ExibeAbaDifal(QStringLiteral("3102"), false));
    EXPECT_FALSE(ExibeAbaDifal(QString(), false));
    EXPECT_TRUE(ExibeAbaDifal(QString(), true));
    EXPECT_TRUE(TributacaoMonofasicaCst(QStringLiteral("015")));
    // left(2) leaves "01", so a code that merely begins like 015 is not taken as monophasic.
    EXPECT_FALSE(TributacaoMonofasicaCst(QStringLiteral("015 1").left(2)));
}

// --- Bases and values (the configuration is read: a database as "Data_Base") ----------------------------------

class RecalculoItemTest : public test::GlobalsFixture
{
protected:
    // Goods 1,000.00, freight 50.00, ICMS 12 %, IPI 10 %, PIS 1.65 %, COFINS 7.6 %, ISS 2 %; the invoice's
    // discount of 100.00 and surcharges of 40.00 over products of 2,000.00 give the item 50.00 and 20.00.
    static ItemRecalculo item()
    {
        // The share is goods over invoice total, 1,000 / 2,000 = one half. The common base is then
        // 1,000 + 50 freight + 20 surcharges - 50 discount = 1,020, giving ICMS 122.40, IPI
        // 102.00, PIS 16.83 and COFINS 77.52. The ISS base leaves the freight out: 1,000 + 20 - 50
        // = 970, and 2 % of it is 19.40.
        ItemRecalculo i;
        i.sequencialNota = 1;
        i.sequencialItem = 1;
        i.cstIcms = QStringLiteral("000");
        i.icms = 12;
        i.codigoTipoTributacao = 1;
        i.valorMercadoria = 1000;
        i.valorFrete = 50;
        i.ipi = 10;
        i.aliquotaPis = 1.65;
        i.aliquotaCofins = 7.6;
        i.aliquotaIss = 2;
        i.editando = true;
        return i;
    }
    static CabecalhoRecalculo cabecalho()
    {
        CabecalhoRecalculo h;
        h.descontoARatear = 100;
        h.totalNota = 2000;
        h.despesasNota = 40;
        // With the residue not spread, the shares are the plain proportions, exactly 50 and 20,
        // whatever other items the invoice has.
        h.rateiaResiduo = false;
        return h;
    }
};

TEST_F(RecalculoItemTest, BasesAndValuesByFlagsAndCategory)
{
    // Nine flags on and the tenth off. The test of the special regime turns the tenth on as well.
    const FlagsRecalculo todas{true, true, true, true, true, true, true, true, true, false};
    const LinhasSituacao tributado{1, 0, 0, 0, 1, 1, 0};
    struct Esperado
    {
        // The rows below fill this by position, so the order must not change. The first value is
        // the ICMS rate, which some cases replace; the PIS base also stands for the COFINS base,
        // which has no column here.
        double icms, baseIcms, valorIcms, despesas, desconto, baseIpi, valorIpi, basePis, valorPis, valorCofins, baseIss, valorIss;
    };
    const struct
    {
        const char *caso;
        // Each case changes copies of the common input. Taking the four parts by reference lets a
        // row state only what differs, with auto for the parts it leaves alone.
        std::function<void(ItemRecalculo &, CabecalhoRecalculo &, LinhasSituacao &, FlagsRecalculo &)> ajusta;
        Esperado e;
    } casos[] = {
        {"every flag", [](auto &, auto &, auto &, auto &) {}, {12, 1020, 122.4, 20, 50, 1020, 102, 1020, 16.83, 77.52, 970, 19.4}},
        {"no flag keeps what is set and rewrites the shares",
         [](ItemRecalculo &i, auto &, auto &, FlagsRecalculo &f) {
             // An empty set of flags: the bases and values set on the next lines must come back
             // unchanged. The item's share of the discount and surcharges does not depend on the
             // flags and is still written, 50 and 20. ISS stays 0 because nothing had set it.
             f = {};
             // Each value is its rate over the typed base, 12 % of 800 = 96 and 1.65 % of 600 =
             // 9.90. A recalculated base would show at once as 1,020.
             i.baseIcms = 800, i.valorIcms = 96, i.baseIpi = 700, i.valorIpiNfe = 70, i.basePis = i.baseCofins = 600, i.valorPis = 9.9,
             i.valorCofins = 45.6;
         },
         {12, 800, 96, 20, 50, 700, 70, 600, 9.9, 45.6, 0, 0}},
        {"discount not considered: IPI, ISS and ICMS keep it, PIS/COFINS still subtract it",
         [](ItemRecalculo &i, auto &, auto &, auto &) { i.naoConsideraDesconto = true; },
         {12, 1070, 128.4, 20, 50, 1070, 107, 1020, 16.83, 77.52, 1020, 20.4}},
        {"CIAP credit: no ICMS and no shares", [](auto &, CabecalhoRecalculo &h, auto &, auto &) { h.creditoCiap = 1; },
         {12, 0, 0, 0, 0, 1050, 105, 1050, 17.325, 79.8, 1000, 20}},
        {"untaxed ICMS CST: rate 0, value 0", [](ItemRecalculo &i, auto &, LinhasSituacao &s, auto &) { s.tipoIcms = 0, i.codigoTipoTributacao = 0; },
         {0, 1020, 0, 20, 50, 1020, 102, 1020, 16.83, 77.52, 970, 19.4}},
        {"PIS/COFINS kind 2 zeroes rates and values", [](auto &, auto &, LinhasSituacao &s, auto &) { s.tipoPisCofins = 2; },
         {12, 1020, 122.4, 20, 50, 1020, 102, 1020, 0, 0, 970, 19.4}},
        {"untaxed IPI", [](auto &, auto &, LinhasSituacao &s, auto &) { s.tipoIpi = 0; },
         {12, 1020, 122.4, 20, 50, 1020, 0, 1020, 16.83, 77.52, 970, 19.4}},
        {"complement invoice: PIS/COFINS bases kept",
         [](ItemRecalculo &i, CabecalhoRecalculo &h, auto &, auto &) { h.categoriaComplemento = 1, i.basePis = i.baseCofins = 300; },
         {12, 1020, 122.4, 20, 50, 1020, 102, 300, 4.95, 22.8, 970, 19.4}},
        {"special category with CST 090: the typed rate over the typed base",
         [](ItemRecalculo &i, CabecalhoRecalculo &h, LinhasSituacao &s, auto &) {
             // An untaxed CST would bring the rate to 0, as in the earlier case. Here the special
             // category takes the typed rate instead, 7 % of 500 = 35, and the typed base survives
             // although every base flag is on. The other taxes keep their usual base of 1,020.
             i.cstIcms = QStringLiteral("090"), s.tipoIcms = 0, i.codigoTipoTributacao = 0, i.baseIcms = 500, h.categoriaEspecial = true,
             h.aliquotaDigitada = 7;
         },
         {7, 500, 35, 20, 50, 1020, 102, 1020, 16.83, 77.52, 970, 19.4}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // New copies for each case, so that a change made by one row never reaches the next.
        ItemRecalculo i = item();
        CabecalhoRecalculo h = cabecalho();
        LinhasSituacao s = tributado;
        FlagsRecalculo f = todas;
        c.ajusta(i, h, s, f);
        // Two rows are easier to follow with their sums. Without the discount the base is 1,000 +
        // 50 + 20 = 1,070, while PIS/COFINS stay on 1,020. With the CIAP credit the shares are 0,
        // so IPI and PIS use 1,000 + 50 = 1,050 and ISS uses 1,000; the ICMS rate remains 12
        // although its base and value are 0.
        const ResultadoRecalculo r = RecalculaImpostosItem(i, h, s, f, false);
        // The tolerance only absorbs binary fractions. It is far below a cent, and the CIAP case
        // expects a PIS of 17.325, so the results are compared before any rounding to cents.
        EXPECT_NEAR(r.icms, c.e.icms, 1e-9);
        EXPECT_NEAR(r.baseIcms, c.e.baseIcms, 1e-9);
        EXPECT_NEAR(r.valorIcms, c.e.valorIcms, 1e-9);
        EXPECT_NEAR(r.despesas, c.e.despesas, 1e-9);
        EXPECT_NEAR(r.descontoNota, c.e.desconto, 1e-9);
        EXPECT_NEAR(r.baseIpi, c.e.baseIpi, 1e-9);
        EXPECT_NEAR(r.valorIpiNfe, c.e.valorIpi, 1e-9);
        EXPECT_NEAR(r.basePis, c.e.basePis, 1e-9);
        EXPECT_NEAR(r.valorPis, c.e.valorPis, 1e-9);
        EXPECT_NEAR(r.valorCofins, c.e.valorCofins, 1e-9);
        EXPECT_NEAR(r.baseIss, c.e.baseIss, 1e-9);
        EXPECT_NEAR(r.valorIss, c.e.valorIss, 1e-9);
    }
}

TEST_F(RecalculoItemTest, TheSpecialRegimeSplitsTheIcmsIntoValueAndRelief)
{
    ItemRecalculo i = item();
    // The relief is a percentage of the computed ICMS, not of the base: 25 % of 122.40.
    i.aliquotaDesoneracao = 25;
    CabecalhoRecalculo h = cabecalho();
    h.regimeEspecial = true;
    FlagsRecalculo f{true, true, true, true, true, true, true, true, true, true};
    // Base 1,020.00 at 12 %: 122.40, of which 25 % relieved: ICMS 91.80, relief 30.60.
    const ResultadoRecalculo r = RecalculaImpostosItem(i, h, LinhasSituacao{1, 0, 0, 0, 1, 1, 0}, f, false);
    EXPECT_NEAR(r.valorIcms, 91.8, 1e-9);
    EXPECT_NEAR(r.valorDesoneracao, 30.6, 1e-9);
    // With its flag off the relief is an input: the 5.00 set on the item comes back instead of the
    // 30.60 computed above.
    f.atualizaValorDesoneracao = false;
    i.valorDesoneracao = 5;
    EXPECT_NEAR(RecalculaImpostosItem(i, h, LinhasSituacao{1, 0, 0, 0, 1, 1, 0}, f, false).valorDesoneracao, 5, 1e-9);
}

// An industrial input without shares of the invoice: goods 1,000.00 of an invoice of 1,000.00, ICMS 12 % over a
// base of 1,000.00 (120.00), the supplier's IPI 10 % (100.00 on its line and in VALOR_IPI_NFE), PIS 1.65 % and
// COFINS 7.6 % over 1,000.00 (16.50 and 76.00). Each case changes what its name says and runs the flags of the
// edit that would run it; every expectation is worked by hand in its comment.
TEST_F(RecalculoItemTest, HandWorkedCasesOfTheIpiTheImportedBaseAndTheCofins)
{
    // The flags are part of each case here, since most cases check what a narrow run must leave
    // alone. Fields outside the flags are expected to keep the starting values set in the loop
    // below.
    FlagsRecalculo todas{true, true, true, true, true, true, true, true, true, false};
    FlagsRecalculo soIcms; // leaving the ICMS rate edit: only the ICMS value
    soIcms.atualizaValorImposto = true;
    FlagsRecalculo soIpi;
    soIpi.atualizaValorIpi = true;
    // The base flags stay off, so a typed PIS base of 800 is not overwritten by 1,000 before the
    // values are worked out.
    FlagsRecalculo pisCofins; // the PIS/COFINS values, their bases as typed
    pisCofins.atualizaValorPis = pisCofins.atualizaValorCofins = true;
    struct Esperado
    {
        // ipi is the rate and valorIpiNfe the amount; they are checked apart because an untaxed
        // situation clears the rate even when the amount is kept. PIS and COFINS have a base each,
        // as the two can differ.
        double baseIcms, valorIcms, ipi, valorIpiNfe, basePis, baseCofins, valorPis, valorCofins;
    };
    const struct
    {
        const char *caso;
        std::function<void(ItemRecalculo &, CabecalhoRecalculo &, LinhasSituacao &)> ajusta;
        FlagsRecalculo flags;
        Esperado e;
    } casos[] = {
        // IPI outside the ICMS base (DESTACA_IPI_BASE_CALCULO_ICMS 0): base 1,000.00, ICMS 12 % = 120.00; IPI
        // 10 % of 1,000.00 = 100.00; PIS 1.65 % and COFINS 7.6 % of 1,000.00 = 16.50 and 76.00.
        {"IPI outside the ICMS base", [](auto &, auto &, auto &) {}, todas, {1000, 120, 10, 100, 1000, 1000, 16.5, 76}},
        // IPI in the ICMS base: 1,000.00 + 100.00 = 1,100.00, ICMS 12 % = 132.00; the rest as above.
        {"IPI in the ICMS base", [](ItemRecalculo &i, auto &, auto &) { i.destacaIpiBaseIcms = 1; }, todas,
         {1100, 132, 10, 100, 1000, 1000, 16.5, 76}},
        // An import (or complement) item without a base yet: the base is written, 1,000.00, and ICMS 12 % of it
        // = 120.00; nothing else may be recomputed.
        {"import item without a base",
         [](ItemRecalculo &i, CabecalhoRecalculo &h, auto &) {
             // With buscaBaseIcms false the base is written only when the item has none. Here it
             // is 0 and becomes 1,000, without any base flag; in the next case the 500 already
             // there is kept.
             h.buscaBaseIcms = false;
             i.baseIcms = 0, i.valorIcms = 0;
         },
         soIcms, {1000, 120, 10, 100, 1000, 1000, 16.5, 76}},
        // An import item keeps the base it came with: 500.00, ICMS 12 % = 60.00.
        {"import item with its base", [](ItemRecalculo &i, CabecalhoRecalculo &h, auto &) { h.buscaBaseIcms = false, i.baseIcms = 500; }, soIcms,
         {500, 60, 10, 100, 1000, 1000, 16.5, 76}},
        // A PIS base typed as 800.00 (COFINS base 1,000.00), no ICMS stated by the supplier: the COFINS base
        // follows the PIS base, 800.00; PIS 1.65 % = 13.20, COFINS 7.6 % = 60.80.
        {"COFINS after a typed PIS base", [](ItemRecalculo &i, auto &, auto &) { i.basePis = 800; }, pisCofins,
         {1000, 120, 10, 100, 800, 800, 13.2, 60.8}},
        // The same with ICMS stated (120.00, no injunction): the COFINS base stays 1,000.00, COFINS 76.00.
        {"COFINS base kept when ICMS is stated", [](ItemRecalculo &i, auto &, auto &) { i.basePis = 800, i.valorIcmsDestacado = 120; }, pisCofins,
         {1000, 120, 10, 100, 800, 1000, 13.2, 76}},
        // An untaxed IPI situation with the 7.00 the import brought: a change of the ICMS rate leaves it; the
        // rate goes to 0 with the situation.
        {"untaxed IPI kept by an ICMS-only run",
         [](ItemRecalculo &i, auto &, LinhasSituacao &s) {
             // The situation alone brings the rate from 10 to 0, under any flags. The 7.00 matches
             // no calculation of this item, so finding it in the result proves that it was kept.
             s.tipoIpi = 0;
             i.valorIpiNfe = 7;
         },
         soIcms, {1000, 120, 0, 7, 1000, 1000, 16.5, 76}},
        // The same when the IPI value may be recomputed: cleared.
        {"untaxed IPI cleared by an IPI run",
         [](ItemRecalculo &i, auto &, LinhasSituacao &s) {
             // The same input as the case before; only the flag differs, and it turns the expected
             // 7.00 into 0.
             s.tipoIpi = 0;
             i.valorIpiNfe = 7;
         },
         soIpi, {1000, 120, 0, 0, 1000, 1000, 16.5, 76}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // The item starts complete and consistent: each value already equals its rate over its
        // base. A field that a case neither changes nor recalculates therefore has a known number
        // to be compared with.
        ItemRecalculo i;
        i.sequencialNota = 1;
        i.sequencialItem = 1;
        i.cstIcms = QStringLiteral("000");
        i.icms = 12;
        i.codigoTipoTributacao = 1;
        i.valorMercadoria = 1000;
        i.baseIcms = 1000;
        i.valorIcms = 120;
        i.ipi = 10;
        i.valorIpi = 100;
        i.baseIpi = 1000;
        i.valorIpiNfe = 100;
        i.aliquotaPis = 1.65;
        i.aliquotaCofins = 7.6;
        i.basePis = i.baseCofins = 1000;
        i.valorPis = 16.5;
        i.valorCofins = 76;
        i.editando = true;
        CabecalhoRecalculo h;
        // The invoice total equals the goods and no discount or surcharge is set, so the item's
        // shares are 0 and its base is the 1,000 of goods alone.
        h.totalNota = 1000;
        h.rateiaResiduo = false;
        LinhasSituacao s{1, 0, 0, 0, 1, 1, 0};
        c.ajusta(i, h, s);
        const ResultadoRecalculo r = RecalculaImpostosItem(i, h, s, c.flags, false);
        EXPECT_NEAR(r.baseIcms, c.e.baseIcms, 1e-9);
        EXPECT_NEAR(r.valorIcms, c.e.valorIcms, 1e-9);
        EXPECT_NEAR(r.ipi, c.e.ipi, 1e-9);
        EXPECT_NEAR(r.valorIpiNfe, c.e.valorIpiNfe, 1e-9);
        EXPECT_NEAR(r.basePis, c.e.basePis, 1e-9);
        EXPECT_NEAR(r.baseCofins, c.e.baseCofins, 1e-9);
        EXPECT_NEAR(r.valorPis, c.e.valorPis, 1e-9);
        EXPECT_NEAR(r.valorCofins, c.e.valorCofins, 1e-9);
    }
}

// --- The entry-tax rules on the item's fields ------------------------------------------------------------------------

TRetornaRegra regra(int colunas, std::initializer_list<std::pair<int, QVariant>> valores)
{
    // Sized first, then filled by index, so every index must be below colunas. Elements not given
    // stay as constructed, and the steps expected from them are the same as for a 0.
    TRetornaRegra r(colunas);
    for (const auto &[i, v] : valores)
        r[i] = v;
    return r;
}

TEST(AplicaRegrasImposto, FoundRulesSetAndLockTheirFieldsInOrder)
{
    using M = ModoRegra;
    // The elements are chosen to reach different branches: some above 0, a reduction of exactly 0,
    // and others absent. An absent one either gives an enabling step, such as ICMS_DIFERIDO, or no
    // step at all, such as DIFERENCIAL_ALIQUOTA.
    const TRetornaRegra icms = regra(icmsColunas, {{icmsIdParametro, 31}, {icmsCfop, 2102}, {icmsSituacaoTributaria, QStringLiteral("020")},
                                                   {icmsAliquota, 12}, {icmsAliquotaReducao, 0}, {icmsCreditaIcms, 1}, {icmsAliquotaOrigem, 4}});
    // The credit "x" cannot be read as an integer and has to end as 0, a box not marked, rather
    // than as an error.
    const TRetornaRegra ipi = regra(ipiColunas, {{ipiIdParametro, 32}, {ipiSituacaoTributaria, QStringLiteral("50")}, {ipiAliquota, 5}, {ipiCreditaIpi, QStringLiteral("x")}});
    const TRetornaRegra pis = regra(pisColunas, {{pisIdParametro, 33}, {pisBaseCredito, 1}, {pisSituacaoTributaria, QString()}, {pisAliquotaPis, 1.65},
                                                 {pisAliquotaCofins, 7.6}, {pisCreditaPis, 1}, {pisCreditaCofins, 0}});
    const AplicacaoRegras r = AplicaRegrasImposto(icms, ipi, pis);
    EXPECT_FALSE(r.falta());
    const auto p = [](const char *c, const QVariant &v, M m) { return PassoRegra{QString::fromLatin1(c), v, m}; };
    // The order is part of what is checked. ICMS comes first, then IPI, then PIS/COFINS, and each
    // tax opens with the key of the rule that was found. The load of the monophasic defaults
    // closes the ICMS part, after that rule's own values.
    const std::vector<PassoRegra> esperados = {
        p("ID_PARAMETRO_IMP_ENT_ICMS", 31, M::Grava),
        p("CODIGO_NATUREZA_OPERACAO", 2102, M::PeloCampo),
        p("CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("020"), M::PeloCampo),
        p("ICMS", 12, M::PeloCampo),
        p("PERCENTUAL_INDICE_MISTURA", QVariant(), M::IndiceMistura),
        p("REDUCAO_ICMS", QVariant(), M::Habilita), // 0: the edit is enabled
        p("ICMS_DIFERIDO", QVariant(), M::Habilita),
        p("ALIQUOTA_REDUCAO_ICMS_ST", QVariant(), M::Habilita),
        p("ALIQUOTA_ICMS_ST", QVariant(), M::Habilita),
        p("CREDITA_ICMS", 1, M::Credito),
        p("CREDITA_ICMS_ST", 0, M::Credito),
        p("CREDITA_DIFERENCIAL_ALIQUOTA", 0, M::Credito),
        p("FORMATO_ICMS_ST_RETIDO", QVariant(), M::Grava),
        p("ALIQUOTA_ESTADO_ORIGEM", 4, M::Valor),
        p("", QVariant(), M::CarregaMonofasico), // elements 28 to 31 are 0: nothing stored
        p("ID_PARAMETRO_IMP_ENT_IPI", 32, M::Grava),
        p("SITUACAO_TRIBUTARIA_IPI", QStringLiteral("50"), M::PeloCampo),
        p("IPI", 5, M::PeloCampo),
        p("CREDITA_IPI", 0, M::Credito), // not an integer
        p("ID_PARAMETRO_IMP_ENT_PISCOFINS", 33, M::Grava),
        p("CODIGO_BASE_CREDITO", 1, M::ValorSaida),
        p("CODIGO_TIPO_CREDITO", QVariant(), M::Habilita),
        p("SITUACAO_TRIBUTARIA_PIS", QVariant(), M::Habilita), // empty CST
        p("ALIQUOTA_PERCENTUAL_PIS", 1.65, M::PeloCampo),
        p("ALIQUOTA_PERCENTUAL_COFINS", 7.6, M::PeloCampo),
        p("CREDITA_PIS", 1, M::Credito),
        p("CREDITA_COFINS", 0, M::Credito),
    };
    // Stops the test when the lengths differ, because the loop indexes both lists with the same i.
    ASSERT_EQ(r.passos.size(), esperados.size());
    for (size_t i = 0; i < esperados.size(); ++i) {
        // Reports the index and not the column, since the step that loads the monophasic defaults
        // has an empty column name.
        EXPECT_EQ(r.passos[i].coluna, esperados[i].coluna) << i;
        EXPECT_EQ(r.passos[i].modo, esperados[i].modo) << esperados[i].coluna.toStdString();
        // Compared as text, so a number matches whatever numeric type the variant carries, and a
        // null value matches an empty one.
        EXPECT_EQ(r.passos[i].valor.toString(), esperados[i].valor.toString()) << esperados[i].coluna.toStdString();
    }
}

// The fuel elements of an ICMS rule are stored only above 0, never unlocking anything, and the monophasic
// defaults load after them.
TEST(AplicaRegrasImposto, TheFuelElementsAreStoredWhenAboveZero)
{
    const TRetornaRegra icms = regra(icmsColunas, {{icmsIdParametro, 41}, {icmsSituacaoTributaria, QStringLiteral("015")}, {icmsAliquota, 1.47},
                                                   {icmsMotRedAdRem, 1}, {icmsAdRemIcmsReten, 1.47}, {icmsAdRemIcmsRet, 0},
                                                   {icmsPercentualDestino, 35.5}});
    // One element holding 0 is how a search without a result looks: the key is not above 0, so
    // nothing beyond it may be read.
    const TRetornaRegra nenhuma{QVariant(0)};
    const AplicacaoRegras r = AplicaRegrasImposto(icms, nenhuma, nenhuma);
    // IPI and PIS/COFINS have no rule and add no steps, so the last four steps belong to ICMS.
    // Taking exactly four also shows that the zero ADREMICMSRET left no step between its
    // neighbours.
    std::vector<PassoRegra> finais(r.passos.end() - 4, r.passos.end());
    const auto p = [](const char *c, const QVariant &v, ModoRegra m) { return PassoRegra{QString::fromLatin1(c), v, m}; };
    const std::vector<PassoRegra> esperados = {
        p("MOTREDADREM", 1, ModoRegra::Grava),
        p("ADREMICMSRETEN", 1.47, ModoRegra::Grava),
        p("PERCENTUAL_DESTINO", 35.5, ModoRegra::Grava), // ADREMICMSRET 0: left as it is
        p("", QVariant(), ModoRegra::CarregaMonofasico),
    };
    for (size_t i = 0; i < esperados.size(); ++i) {
        EXPECT_EQ(finais[i].coluna, esperados[i].coluna) << i;
        EXPECT_EQ(finais[i].modo, esperados[i].modo) << i;
        EXPECT_EQ(finais[i].valor.toString(), esperados[i].valor.toString()) << i;
    }
}

// Each numeric element of a rule at its edge: a cent above 0 takes its field, exactly 0 and a cent below leave
// the edit enabled, or, for the elements that leave the field unchanged, give no step at all.
TEST(AplicaRegrasImposto, EachElementAboveZeroAndAtZero)
{
    using M = ModoRegra;
    enum Imposto { Icms, Ipi, Pis };
    const struct
    {
        Imposto imposto;
        int elemento;
        const char *coluna;
        M acima;
        // What happens at 0 and below: true expects a step that enables the edit, false expects no
        // step for the column. The false rows are elements whose field keeps its content when the
        // rule says nothing about it.
        bool habilitaSenao;
    } casos[] = {
        {Icms, icmsCfop, "CODIGO_NATUREZA_OPERACAO", M::PeloCampo, true},
        {Icms, icmsAliquota, "ICMS", M::PeloCampo, true},
        {Icms, icmsAliquotaReducao, "REDUCAO_ICMS", M::PeloCampo, true},
        {Icms, icmsAliquotaDiferimento, "ICMS_DIFERIDO", M::ValorSaida, true},
        {Icms, icmsAliquotaDiferencial, "DIFERENCIAL_ALIQUOTA", M::ValorSaida, false},
        {Icms, icmsPercStReducao, "ALIQUOTA_REDUCAO_ICMS_ST", M::Valor, true},
        {Icms, icmsPercStMva, "ALIQUOTA_ICMS_ST", M::Valor, true},
        {Icms, icmsAliquotaOrigem, "ALIQUOTA_ESTADO_ORIGEM", M::Valor, false},
        {Icms, icmsAliquotaIcmsInterno, "ALIQUOTA_ICMS_INTERNO", M::Valor, false},
        {Icms, icmsMotRedAdRem, "MOTREDADREM", M::Grava, false},
        {Icms, icmsAdRemIcmsReten, "ADREMICMSRETEN", M::Grava, false},
        {Icms, icmsAdRemIcmsRet, "ADREMICMSRET", M::Grava, false},
        {Icms, icmsPercentualDestino, "PERCENTUAL_DESTINO", M::Grava, false},
        {Ipi, ipiAliquota, "IPI", M::PeloCampo, true},
        {Pis, pisBaseCredito, "CODIGO_BASE_CREDITO", M::ValorSaida, true},
        {Pis, pisTipoCredito, "CODIGO_TIPO_CREDITO", M::ValorSaida, true},
        {Pis, pisAliquotaPis, "ALIQUOTA_PERCENTUAL_PIS", M::PeloCampo, true},
        {Pis, pisAliquotaCofins, "ALIQUOTA_PERCENTUAL_COFINS", M::PeloCampo, true},
    };
    for (const auto &c : casos) {
        // Each of the 18 elements runs with three values. The negative one shows that the test is
        // "above zero" and not "different from zero".
        for (const double valor : {0.01, 0.0, -0.01}) {
            SCOPED_TRACE(std::string(c.coluna) + " " + std::to_string(valor));
            // Every tax gets a key above 0, so all three rules count as found. With the key alone,
            // a step carrying the tested value can only come from the element set below.
            TRetornaRegra icms = regra(icmsColunas, {{icmsIdParametro, 1}});
            TRetornaRegra ipi = regra(ipiColunas, {{ipiIdParametro, 2}});
            TRetornaRegra pis = regra(pisColunas, {{pisIdParametro, 3}});
            // A reference, so that setting the element changes the very array passed to the
            // function; a copy would leave the rule without it.
            TRetornaRegra &alvo = c.imposto == Icms ? icms : c.imposto == Ipi ? ipi : pis;
            alvo[c.elemento] = valor;
            const AplicacaoRegras r = AplicaRegrasImposto(icms, ipi, pis);
            ASSERT_FALSE(r.falta());
            const auto passo = std::find_if(r.passos.begin(), r.passos.end(), [&](const PassoRegra &p) { return p.coluna == QLatin1String(c.coluna); });
            if (valor > 0) {
                // An ASSERT and not an EXPECT, as the next line dereferences the iterator and
                // end() must not be dereferenced.
                ASSERT_NE(passo, r.passos.end());
                EXPECT_EQ(passo->modo, c.acima);
                // Compared exactly, since the value is carried from the rule to the step without
                // any arithmetic.
                EXPECT_EQ(passo->valor.toDouble(), valor);
            } else if (c.habilitaSenao) {
                ASSERT_NE(passo, r.passos.end());
                EXPECT_EQ(passo->modo, M::Habilita);
            } else {
                EXPECT_EQ(passo, r.passos.end());
            }
        }
    }
    // The rule's own key: 1 is a rule, 0 and below are none (its tax missing).
    for (const int chave : {1, 0, -1}) {
        // The three rules get the same key, so the three missing marks must agree: all false for
        // 1, all true for 0 and -1.
        const AplicacaoRegras r = AplicaRegrasImposto(regra(icmsColunas, {{icmsIdParametro, chave}}), regra(ipiColunas, {{ipiIdParametro, chave}}),
                                                      regra(pisColunas, {{pisIdParametro, chave}}));
        EXPECT_EQ(r.faltaIcms, chave <= 0) << chave;
        EXPECT_EQ(r.faltaIpi, chave <= 0) << chave;
        EXPECT_EQ(r.faltaPisCofins, chave <= 0) << chave;
    }
}

TEST(AplicaRegrasImposto, AMissingRuleGivesNoStepsOfItsTax)
{
    const TRetornaRegra nenhuma{QVariant(0)};
    // A lone IPI rule between two missing ones shows that each tax is judged by its own key and
    // that one missing rule does not hold back the others.
    const AplicacaoRegras r = AplicaRegrasImposto(nenhuma, regra(ipiColunas, {{ipiIdParametro, 32}}), nenhuma);
    EXPECT_TRUE(r.faltaIcms);
    EXPECT_FALSE(r.faltaIpi);
    EXPECT_TRUE(r.faltaPisCofins);
    // Without this check an empty list would pass the loop below with nothing compared.
    ASSERT_FALSE(r.passos.empty());
    // The step that loads the monophasic defaults has an empty column, which does not contain
    // "IPI". The loop thus also proves that this load is not asked for when the ICMS rule is
    // missing.
    for (const PassoRegra &p : r.passos)
        EXPECT_TRUE(p.coluna.contains(QStringLiteral("IPI"))) << p.coluna.toStdString();
}

} // namespace
