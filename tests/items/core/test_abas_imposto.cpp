// The rules of the item's tax tabs: the monophasic field-state table and defaults, the refused CST changes,
// the relief controls and rate, the ST copy, what the IPI/PIS/COFINS/ISS exits reset and recompute, the
// PIS/COFINS defaults by the company's regime and the CT-e DIFAL flag.
#include "items/core/AbasImpostoItem.h"
#include "items/core/CalculoImpostos.h"
#include "tests/items/core/ItemsFixture.h"

using namespace korva;
using namespace korva::items;

namespace {

using CM = ControleMonofasico;
using M = EstadoMonofasico;

// The whole word "Cancelada" is refused like the letter C, and an empty situation still permits
// changes.
TEST(ImpostosAlteraveis, ClosedSituationsRefuseTaxChanges)
{
    for (const char *s : {"C", "F", "O", "R", "Cancelada"})
        EXPECT_FALSE(ImpostosAlteraveis(QString::fromLatin1(s))) << s;
    for (const char *s : {"A", "D", "V", "L", ""})
        EXPECT_TRUE(ImpostosAlteraveis(QString::fromLatin1(s))) << s;
}

// Suffix x control -> state, with every release box unmarked, not automatic.
TEST(HabilitaCamposMonofasico, TableBySuffix)
{
    // Each row gives one control's state under suffixes 02, 15, 53 and 61 and, last, under a CST
    // that is not monophasic. CaixaBase, for example, is enabled for the first three, disabled for
    // 61 and left as it is in the normal column.
    const struct
    {
        CM controle;
        M s02, s15, s53, s61, normal;
    } tabela[] = {
        {CM::Aliquota, M::Mantem, M::Mantem, M::Mantem, M::Mantem, M::Habilitado},
        {CM::Base, M::Mantem, M::Mantem, M::Mantem, M::Desabilitado, M::Habilitado},
        {CM::CaixaBase, M::Habilitado, M::Habilitado, M::Habilitado, M::Desabilitado, M::Mantem},
        {CM::Reducao, M::Desabilitado, M::Habilitado, M::Desabilitado, M::Desabilitado, M::Mantem},
        {CM::Diferimento, M::Desabilitado, M::Desabilitado, M::Habilitado, M::Desabilitado, M::Mantem},
        {CM::Desoneracao, M::Desabilitado, M::Desabilitado, M::Desabilitado, M::Desabilitado, M::Habilitado},
        {CM::CaixaDesoneracao, M::Desabilitado, M::Desabilitado, M::Desabilitado, M::Desabilitado, M::ComoReducao},
        {CM::IcmsDestacado, M::Desabilitado, M::Desabilitado, M::Desabilitado, M::Desabilitado, M::Mantem},
        {CM::CaixasRetencao, M::Desabilitado, M::Habilitado, M::Desabilitado, M::Desabilitado, M::Mantem},
        {CM::QbcMonoReten, M::Desabilitado, M::Travado, M::Desabilitado, M::Desabilitado, M::Desabilitado},
        {CM::PercentualDestino, M::Desabilitado, M::Habilitado, M::Desabilitado, M::Desabilitado, M::Desabilitado},
        {CM::AdRemReten, M::Desabilitado, M::Habilitado, M::Desabilitado, M::Desabilitado, M::Desabilitado},
        {CM::VicmsMonoReten, M::Desabilitado, M::Travado, M::Desabilitado, M::Desabilitado, M::Desabilitado},
        {CM::MotivoAdRem, M::Desabilitado, M::Habilitado, M::Desabilitado, M::Desabilitado, M::Desabilitado},
        {CM::CaixasRetido, M::Desabilitado, M::Desabilitado, M::Desabilitado, M::Habilitado, M::Mantem},
        {CM::QbcMonoRet, M::Desabilitado, M::Desabilitado, M::Desabilitado, M::Travado, M::Desabilitado},
        {CM::AdRemRet, M::Desabilitado, M::Desabilitado, M::Desabilitado, M::Habilitado, M::Desabilitado},
        {CM::VicmsMonoRet, M::Desabilitado, M::Desabilitado, M::Desabilitado, M::Travado, M::Desabilitado},
    };
    // One CST stands for each column of the table, in the same order; "000" with the flag off
    // represents the normal column.
    const struct
    {
        const char *cst;
        bool st;
    } colunas[] = {{"002", true}, {"015", true}, {"053", true}, {"061", true}, {"000", false}};
    // The index ties colunas to the order of the states in esperado, so a further suffix needs an
    // entry in both, a member in the table and a higher limit here.
    for (int i = 0; i < 5; ++i) {
        // A new input for each column keeps the release boxes and the automatic flag at their
        // defaults, which the table assumes.
        EntradaMonofasico e;
        e.cst = QString::fromLatin1(colunas[i].cst);
        e.stMonofasica = colunas[i].st;
        const auto estados = HabilitaCamposMonofasico(e);
        for (const auto &linha : tabela) {
            const M esperado[] = {linha.s02, linha.s15, linha.s53, linha.s61, linha.normal};
            // A control missing from the result counts as Mantem, so the function may either leave
            // out an untouched control or report it as such.
            EXPECT_EQ(estados.value(linha.controle, M::Mantem), esperado[i]) << colunas[i].cst << " control " << int(linha.controle);
        }
    }
}

// One input is carried from step to step: the marked boxes and the automatic flag stay set until
// the input is cleared, so the order of the blocks matters.
TEST(HabilitaCamposMonofasico, BoxesAutomaticRulesAndOccurrenceReport)
{
    EntradaMonofasico e;
    e.stMonofasica = true;
    // A marked box opens its edit: with the released look where the suffix is the box's own group.
    e.liberaQbcMonoReten = e.liberaQbcMonoRet = true;
    e.cst = QStringLiteral("015");
    // Under 015 the retention box belongs to the suffix and gives Liberado, while the box of the
    // other group gives plain Habilitado. Under 061 the two change places.
    EXPECT_EQ(HabilitaCamposMonofasico(e)[CM::QbcMonoReten], M::Liberado);
    EXPECT_EQ(HabilitaCamposMonofasico(e)[CM::QbcMonoRet], M::Habilitado);
    e.cst = QStringLiteral("061");
    EXPECT_EQ(HabilitaCamposMonofasico(e)[CM::QbcMonoRet], M::Liberado);
    EXPECT_EQ(HabilitaCamposMonofasico(e)[CM::QbcMonoReten], M::Habilitado);
    // Suffix 02 belongs to neither box, and here the marked box does not open its edit.
    e.cst = QStringLiteral("002");
    EXPECT_EQ(HabilitaCamposMonofasico(e)[CM::QbcMonoReten], M::Desabilitado);
    // Automatic rules lock what they fill.
    e.impostoEntradaAutomatico = true;
    e.cst = QStringLiteral("061");
    // Without the automatic flag the table above has Mantem for the rate and Habilitado for
    // AdRemRet under 061; the flag turns both into Desabilitado.
    EXPECT_EQ(HabilitaCamposMonofasico(e)[CM::Aliquota], M::Desabilitado);
    EXPECT_EQ(HabilitaCamposMonofasico(e)[CM::AdRemRet], M::Desabilitado);
    e.cst = QStringLiteral("015");
    // Both controls are enabled for 015 in the table, so the lock comes from the automatic flag.
    EXPECT_EQ(HabilitaCamposMonofasico(e)[CM::Reducao], M::Desabilitado);
    EXPECT_EQ(HabilitaCamposMonofasico(e)[CM::PercentualDestino], M::Desabilitado);
    e.cst = QStringLiteral("000");
    // The kind flag has to go off together with the change to 000 to reach the normal column,
    // where the rate would otherwise be enabled.
    e.stMonofasica = false;
    EXPECT_EQ(HabilitaCamposMonofasico(e)[CM::Aliquota], M::Desabilitado);
    // An occurrence-report category keeps the reduction of suffix 15 locked.
    e = {};
    e.cst = QStringLiteral("015");
    e.stMonofasica = true;
    // The automatic flag was cleared with the rest of the input, so only this flag can explain the
    // locked reduction; without it 015 enables that control.
    e.solicitaBoletimOcorrencia = true;
    EXPECT_EQ(HabilitaCamposMonofasico(e)[CM::Reducao], M::Desabilitado);
    // One of the four codes whose row is not marked monophasic gets the normal column.
    e.stMonofasica = false;
    // Base tells the two columns apart: 015 as monophasic gives Mantem, the normal column gives
    // Habilitado. The flag decides, not the code alone.
    EXPECT_EQ(HabilitaCamposMonofasico(e)[CM::Base], M::Habilitado);
}

TEST(CarregaTributacaoMonofasica, DefaultsBySuffix)
{
    // Every default has a different value, so a result taken from the wrong field shows up in the
    // comparisons.
    PadroesMonofasico p;
    p.adRem = 1.2571;
    p.indiceMistura = 27;
    p.reducao = 10;
    p.diferimento = 40;
    p.adRemRetido = 0.95;
    p.adRemRetencao = 1.33335;
    p.motivo = 1;
    p.percentualDestino = 50;
    // Suffix 02 takes the rate as it is: the reduction of 10 is not applied, the mixture index
    // becomes 0 instead of 27, and the reason is 9 instead of the given 1.
    auto m = CarregaTributacaoMonofasica(QStringLiteral("002"), true, p);
    EXPECT_DOUBLE_EQ(m[QStringLiteral("ICMS")], 1.2571);
    EXPECT_DOUBLE_EQ(m[QStringLiteral("PERCENTUAL_INDICE_MISTURA")], 0);
    EXPECT_DOUBLE_EQ(m[QStringLiteral("MOTREDADREM")], 9);
    m = CarregaTributacaoMonofasica(QStringLiteral("015"), true, p);
    // 1.2571 - 0.12571 = 1.13139, four places 1.1314; 1.33335 to four places, halves away: 1.3334.
    EXPECT_DOUBLE_EQ(m[QStringLiteral("ICMS")], 1.1314);
    EXPECT_DOUBLE_EQ(m[QStringLiteral("ADREMICMSRETEN")], 1.3334);
    EXPECT_DOUBLE_EQ(m[QStringLiteral("MOTREDADREM")], 1);
    EXPECT_DOUBLE_EQ(m[QStringLiteral("PERCENTUAL_INDICE_MISTURA")], 27);
    EXPECT_DOUBLE_EQ(m[QStringLiteral("PERCENTUAL_DESTINO")], 50);
    // A key absent from the map differs from a key holding 0: the absent one leaves the item's
    // field alone, the 0 overwrites it.
    EXPECT_FALSE(m.contains(QStringLiteral("ICMS_DIFERIDO")));
    // Suffix 53 also ignores the reduction and keeps 1.2571; it is the one that brings in the
    // deferral of 40, and it clears the destination percentage.
    m = CarregaTributacaoMonofasica(QStringLiteral("053"), true, p);
    EXPECT_DOUBLE_EQ(m[QStringLiteral("ICMS")], 1.2571);
    EXPECT_DOUBLE_EQ(m[QStringLiteral("ICMS_DIFERIDO")], 40);
    EXPECT_DOUBLE_EQ(m[QStringLiteral("PERCENTUAL_DESTINO")], 0);
    // Under 61 the item's own rate is cleared and the retained rate of 0.95 goes to its own
    // column.
    m = CarregaTributacaoMonofasica(QStringLiteral("061"), true, p);
    EXPECT_DOUBLE_EQ(m[QStringLiteral("ICMS")], 0);
    EXPECT_DOUBLE_EQ(m[QStringLiteral("ADREMICMSRET")], 0.95);
    // The retained base and value stay as they are.
    EXPECT_FALSE(m.contains(QStringLiteral("QBCMONORET")));
    EXPECT_FALSE(m.contains(QStringLiteral("VICMSMONORET")));
    // The same suffix with the flag off is treated as an ordinary CST: QBCMONORET, absent a moment
    // ago, is now present with 0.
    m = CarregaTributacaoMonofasica(QStringLiteral("061"), false, p);
    EXPECT_DOUBLE_EQ(m[QStringLiteral("ICMS")], 0);
    EXPECT_DOUBLE_EQ(m[QStringLiteral("QBCMONORET")], 0);
    EXPECT_DOUBLE_EQ(m[QStringLiteral("MOTREDADREM")], 9);
}

// The result is an optional message: a value means the change is refused, an empty one that it may
// go ahead.
TEST(ValidaTrocaCstMonofasica, OnlyAStoredItemRefusesAChangeOfKind)
{
    // A refusal needs a stored item and a new CST of the other kind. Stored monophasic to 000 is
    // refused, stored monophasic to 061 stays within the kind and passes, and the same move to 000
    // passes while the item is not stored.
    const struct
    {
        bool gravado, origem;
        const char *nova;
        bool recusa;
    } casos[] = {
        {true, true, "000", true}, {true, false, "015", true}, {true, true, "061", false},
        {true, false, "020", false}, {false, true, "000", false}, {false, false, "002", false},
    };
    for (const auto &c : casos) {
        const auto m = ValidaTrocaCstMonofasica(c.gravado, c.origem, QString::fromLatin1(c.nova));
        EXPECT_EQ(m.has_value(), c.recusa) << c.nova << c.gravado << c.origem;
    }
    // Both calls are refusals, so the optional holds a message to look into; the item's original
    // kind chooses its wording.
    EXPECT_TRUE(ValidaTrocaCstMonofasica(true, true, QStringLiteral("000"))->contains(QStringLiteral("é de Tributação Monofásica")));
    EXPECT_TRUE(ValidaTrocaCstMonofasica(true, false, QStringLiteral("002"))->contains(QStringLiteral("NÃO é de Tributação Monofásica")));
}

TEST(HabilitaDesoneracao, RateEditByReportBenefitAndRegime)
{
    // The first five flags are input, the last three the expected result. With no flag set, both
    // edits are closed and the relief is zeroed. The report with the box opens the rate; the value
    // opens too when the benefit is present, but not when only the reason is. A report or a reason
    // alone opens nothing, yet keeps what is there.
    const struct
    {
        bool boletim, motivo, beneficio, regime, caixa;
        bool aliquota, valor, zera;
    } casos[] = {
        {false, false, false, false, false, false, false, true},
        {false, false, true, false, false, false, false, true},
        {false, false, false, true, true, true, true, false},
        {true, false, false, false, false, false, false, false},
        {true, true, false, false, false, true, false, false},
        {true, false, true, false, true, true, true, false},
        {false, true, false, false, false, false, false, false},
    };
    for (const auto &c : casos) {
        // The input is filled by position, all in bool, so a change in the order of its members
        // would compile and silently mix up the cases.
        const auto r = HabilitaDesoneracao({false, c.boletim, c.motivo, c.beneficio, c.regime, c.caixa});
        EXPECT_EQ(r.aliquotaHabilitada, c.aliquota);
        EXPECT_EQ(r.valorHabilitado, c.valor);
        EXPECT_EQ(r.zera, c.zera);
        EXPECT_FALSE(r.mantem);
    }
    // The remaining flags equal those of the first row, so it is the leading flag alone that makes
    // the function leave the controls untouched.
    EXPECT_TRUE(HabilitaDesoneracao({true, false, false, false, false, false}).mantem);
}

TEST(ValidaAliquotaDesoneracao, RatesTheReliefCannotBeComputedFrom)
{
    // The accepted range starts at 0 and ends just below 100: 99.99 passes, 100 itself is refused,
    // and so is a negative rate.
    EXPECT_FALSE(ValidaAliquotaDesoneracao(0).has_value());
    EXPECT_FALSE(ValidaAliquotaDesoneracao(99.99).has_value());
    EXPECT_EQ(ValidaAliquotaDesoneracao(100), MensagemAliquotaDesoneracao());
    EXPECT_TRUE(ValidaAliquotaDesoneracao(-1).has_value());
}

// The arguments are the format, the retained value and the current ST value. With format 2 a
// retained 0 is copied over the 5, so zero counts as a value and not as missing; formats 0 and 3
// keep the 5.
TEST(ValorIcmsStAposSaida, FormatsOneAndTwoCopyTheRetainedValue)
{
    EXPECT_DOUBLE_EQ(ValorIcmsStAposSaida(1, 30, 5), 30);
    EXPECT_DOUBLE_EQ(ValorIcmsStAposSaida(2, 0, 5), 0);
    EXPECT_DOUBLE_EQ(ValorIcmsStAposSaida(0, 30, 5), 5);
    EXPECT_DOUBLE_EQ(ValorIcmsStAposSaida(3, 30, 5), 5);
}

TEST(SaiCampoImposto, BoxesResetAndValuesRecomputedByEdit)
{
    // All boxes are marked, so a reset and a value protected by its box can both be seen.
    const CaixasImposto todas{true, true, true, true};
    // Changed PIS base: both PIS and COFINS boxes reset, both values recomputed.
    auto r = SaiCampoImposto(CampoImposto::BasePis, true, todas);
    // The IPI box is marked as well and must be left alone by a change to the PIS base.
    EXPECT_TRUE(r.reinicia.pis && r.reinicia.cofins && !r.reinicia.ipi);
    EXPECT_TRUE(r.flags.atualizaValorPis && r.flags.atualizaValorCofins);
    // Changed COFINS base: only the COFINS box; the released PIS value stays.
    r = SaiCampoImposto(CampoImposto::BaseCofins, true, todas);
    EXPECT_TRUE(r.reinicia.cofins && !r.reinicia.pis);
    EXPECT_FALSE(r.flags.atualizaValorPis);
    EXPECT_TRUE(r.flags.atualizaValorCofins);
    // Unchanged IPI rate with the value released: nothing recomputed, but the unit cost follows.
    r = SaiCampoImposto(CampoImposto::AliquotaIpi, false, todas);
    // With no change in the rate, the marked box protects the IPI value typed by the user.
    EXPECT_FALSE(r.reinicia.ipi);
    EXPECT_FALSE(r.flags.atualizaValorIpi);
    EXPECT_TRUE(r.valorUnitario);
    // Unchanged, not released: recomputed.
    r = SaiCampoImposto(CampoImposto::BaseIss, false, {});
    EXPECT_TRUE(r.flags.atualizaValorIss);
    // Unlike the IPI exit, leaving the ISS base does not ask for a new unit cost.
    EXPECT_FALSE(r.valorUnitario);
    // Comparing the whole set of flags with one that has only ISS switched on shows that no other
    // tax is recomputed.
    FlagsRecalculo soIss;
    soIss.atualizaValorIss = true;
    EXPECT_EQ(r.flags, soIss);
}

// Adds nothing to the base; it gives the database tests below a suite name of their own, and each
// test still gets a new database.
class AbasImpostoBanco : public test::ItemsDatabaseTest
{
};

// The company's regime chooses between the non-cumulative and the cumulative rates.
TEST_F(AbasImpostoBanco, PisCofinsDefaultsByCompanyRegime)
{
    // One row carries both pairs of rates, so the difference between the results can come only
    // from the company.
    insert(QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"),
           {{"CODIGO_SITUACAO_PIS_COFINS", QStringLiteral("50")}, {"OPERACAO", QStringLiteral("E")}, {"CODIGO_TIPO_TRIBUTACAO", 1},
            {"INCIDE_CUSTO_MEDIO", 1}, {"ALIQ_PIS_NAO_CUMULATIVO", 1.65}, {"ALIQ_PIS_CUMULATIVO", 0.65}, {"ALIQ_COFINS_NAO_CUMULATIVO", 7.6},
            {"ALIQ_COFINS_CUMULATIVO", 3}, {"DEDUZ_ICMS_BASE_PIS", 1}});
    // Company 1 has regime 1, company 2 has 0 and company 3 leaves it null; the null is read like
    // 1 and gives 1.65 and 7.6.
    insert(QStringLiteral("KORVA_FIS.EMPRESA"), {{"CODIGO_EMPRESA", 1}, {"INCIDENCIA_TRIB_PIS_COFINS", 1}});
    insert(QStringLiteral("KORVA_FIS.EMPRESA"), {{"CODIGO_EMPRESA", 2}, {"INCIDENCIA_TRIB_PIS_COFINS", 0}});
    insert(QStringLiteral("KORVA_FIS.EMPRESA"), {{"CODIGO_EMPRESA", 3}});
    const struct
    {
        double empresa, pis, cofins;
    } casos[] = {{1, 1.65, 7.6}, {2, 0.65, 3}, {3, 1.65, 7.6}};
    for (const auto &c : casos) {
        const auto s = LeSituacaoPisCofinsEmpresa(conn(), QStringLiteral("50"), c.empresa);
        ASSERT_TRUE(s.has_value());
        EXPECT_DOUBLE_EQ(s->aliquotaPisPadrao, c.pis);
        EXPECT_DOUBLE_EQ(s->aliquotaCofinsPadrao, c.cofins);
        // The credit and the deduction do not depend on the regime. The COFINS deduction was never
        // filled in, and the null reads as 0.
        EXPECT_TRUE(s->creditaPisCofins());
        EXPECT_EQ(s->deduzIcmsPis, 1);
        EXPECT_EQ(s->deduzIcmsCofins, 0);
    }
    // Both the tax situation and the company must exist: code 50 with the unknown company 9 gives
    // an empty result, not default rates.
    EXPECT_FALSE(LeSituacaoPisCofinsEmpresa(conn(), QStringLiteral("99"), 1).has_value());
    EXPECT_FALSE(LeSituacaoPisCofinsEmpresa(conn(), QStringLiteral("50"), 9).has_value());
}

TEST_F(AbasImpostoBanco, CteDifalOnlyForModel57WithADifferential)
{
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA"), {{"SEQUENCIAL_NOTA_ENTRADA", 10}});
    // An item with a differential of 0 is not enough to raise the flag.
    insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {{"SEQUENCIAL_ITEM_ENTRADA", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 10}, {"DIFERENCIAL_ALIQUOTA", 0}});
    EXPECT_FALSE(VerificaDifalCte(conn(), QStringLiteral("57"), 10));
    // One item above zero suffices, even beside another at 0.
    insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {{"SEQUENCIAL_ITEM_ENTRADA", 2}, {"SEQUENCIAL_NOTA_ENTRADA", 10}, {"DIFERENCIAL_ALIQUOTA", 6}});
    EXPECT_TRUE(VerificaDifalCte(conn(), QStringLiteral("57"), 10));
    // The model comes from the argument, not from the invoice row: the same invoice 10 asked as
    // model 55 gives false.
    EXPECT_FALSE(VerificaDifalCte(conn(), QStringLiteral("55"), 10));
}

TEST_F(AbasImpostoBanco, ReliefContextReadsMethodGateAndAdjustmentCode)
{
    // Emptying the table first makes METODO_M the only method that can be read, whatever the new
    // database holds.
    conn().execute(QStringLiteral("DELETE FROM KORVA.CONFIG_KORVA"));
    insert(QStringLiteral("KORVA.CONFIG_KORVA"), {{"CALCULO_FATURAMENTO", QStringLiteral("METODO_M")}});
    // Two separate facts are set up: the company demands a benefit, and it has one registered for
    // CST 040.
    insert(QStringLiteral("KORVA_FIS.EMPRESA"), {{"CODIGO_EMPRESA", 1}, {"EXIGE_BENEFICIO_FISCAL_ICMS", 1}});
    insert(QStringLiteral("KORVA_FIS.EMPRESA_BENEFICIO_ICMS"), {{"CODIGO_EMPRESA", 1}, {"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("040")}});
    insert(QStringLiteral("KORVA_MAT.CATEGORIA_AJUSTES_EFD"), {{"UF", QStringLiteral("MG")}, {"FINALIDADE", QStringLiteral("ID")},
                                                              {"SEQUENCIAL_CATEGORIA_ENTRADA", 5}, {"CODIGO_AJUSTE", QStringLiteral("MG10000001")}});
    auto c = LeContextoDesoneracao(conn(), 1, QStringLiteral("040"), QStringLiteral("MG"), 5);
    EXPECT_EQ(c.metodo, QStringLiteral("METODO_M"));
    EXPECT_TRUE(c.exigeBeneficio);
    EXPECT_TRUE(c.possuiBeneficio);
    EXPECT_EQ(c.codigoAjuste, QStringLiteral("MG10000001"));
    // Company, CST and state all miss here. The missing rows give false flags and an empty code
    // instead of an error, though category 5 still matches.
    c = LeContextoDesoneracao(conn(), 2, QStringLiteral("020"), QStringLiteral("SP"), 5);
    EXPECT_FALSE(c.exigeBeneficio);
    EXPECT_FALSE(c.possuiBeneficio);
    EXPECT_TRUE(c.codigoAjuste.isEmpty());
}

} // namespace
