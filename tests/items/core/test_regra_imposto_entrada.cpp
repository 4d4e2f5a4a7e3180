// The automatic entry-tax rules: the switch, its start date and the three priority lookups, on the backend
// under test.
#include "items/core/U_RegraImpostoEntrada.h"
#include "platform/db/Errors.h"
#include "tests/items/core/ItemsFixture.h"

using namespace korva;
using namespace korva::items;
using korva::test::at;

namespace {

// Checks which single tax rule the ICMS, IPI and PIS/COFINS lookups choose for an entry item, and
// whether the automatic rules are switched on at all. The helpers insert rules for one fixed
// category, run the lookup for one fixed kind of entry and reduce the answer to the rule's key,
// with 0 for a miss. The priority tests fill several levels at once and then delete the winner, so
// that the next level has to answer. Keys are therefore explicit and never 0. The last suite
// covers the description texts and needs no database.
class RegraImpostoEntradaTest : public test::ItemsDatabaseTest
{
protected:
    // An ICMS rule of category 5 from SP to MG by its three match columns (null stays null).
    void icms(int id, const QVariant &natureza, const QVariant &enquadramento, const QVariant &classificacao,
              const QVariant &inicio = QVariant(), const QVariant &fim = QVariant(), const char *cst = "000")
    {
        // Category and states are fixed, so only the match columns, the dates and the tax
        // situation differ between rules. The two rates are read back in IcmsResultColumns.
        insert(QStringLiteral("KORVA_FIS.PARAMETRO_IMP_ENT_ICMS"),
               {{"ID_PARAMETRO_IMP_ENT_ICMS", id}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 5}, {"UF_ORIGEM", QStringLiteral("SP")},
                {"UF_DESTINO", QStringLiteral("MG")}, {"NATUREZA_ESTABELECIMENTO", natureza}, {"ENQUADRAMENTO_ESTABELECIMENTO", enquadramento},
                {"ID_CLASSIFICACAO_FISCAL", classificacao}, {"DATA_INICIAL", inicio}, {"DATA_FINAL", fim},
                {"CODIGO_SITUACAO_TRIBUTARIA", QString::fromLatin1(cst)}, {"ALIQUOTA", 1.2571}, {"ALIQUOTA_DESTINO", 18}});
    }
    // The rule found for nature 2, class 1 and classification 77 on 10/03/2026 at 08:00, 0 for none.
    int icmsFound(const QDateTime &entrada = at(2026, 3, 10, 8))
    {
        const TRetornaRegra r = RetornaRegraIcms(conn(), 5, QStringLiteral("SP"), QStringLiteral("MG"), 2, 1, 77, entrada);
        // A miss is a one-element result, so the key column may be read only after RegraEncontrada
        // has said yes.
        return RegraEncontrada(r) ? r.at(icmsIdParametro).toInt() : 0;
    }
    // Only classification and supplier vary here. No dates are written, so validity plays no part
    // in the IPI tests.
    void ipi(int id, const QVariant &classificacao, const QVariant &entidade)
    {
        insert(QStringLiteral("KORVA_FIS.PARAMETRO_IMP_ENT_IPI"), {{"ID_PARAMETRO_IMP_ENT_IPI", id}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 5},
                                                                   {"ID_CLASSIFICACAO_FISCAL", classificacao}, {"ID_ENTIDADE", entidade},
                                                                   {"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("00")}, {"ALIQUOTA", 5}});
    }
    int ipiFound(int entidade)
    {
        const TRetornaRegra r = RetornaRegraIpi(conn(), 5, 77, entidade, at(2026, 3, 10));
        return RegraEncontrada(r) ? r.at(ipiIdParametro).toInt() : 0;
    }
    // Three match columns as for ICMS, but with the supplier in place of the establishment nature,
    // and no validity dates.
    void pis(int id, const QVariant &classificacao, const QVariant &enquadramento, const QVariant &entidade)
    {
        insert(QStringLiteral("KORVA_FIS.PARAMETRO_IMP_ENT_PISCOFINS"),
               {{"ID_PARAMETRO_IMP_ENT_PISCOFINS", id}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 5}, {"ID_CLASSIFICACAO_FISCAL", classificacao},
                {"ENQUADRAMENTO_ESTABELECIMENTO", enquadramento}, {"ID_ENTIDADE", entidade}, {"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("50")},
                {"ALIQUOTA_PIS", 1.65}, {"ALIQUOTA_COFINS", 7.6}, {"CREDITO_PRESUMIDO", 60}});
    }
    int pisFound(int enquadramento, int entidade)
    {
        const TRetornaRegra r = RetornaRegraPisCofins(conn(), 5, 77, enquadramento, entidade, at(2026, 3, 10));
        return RegraEncontrada(r) ? r.at(pisIdParametro).toInt() : 0;
    }
    void remove(const char *table, const char *key, int id)
    {
        // Table and column names cannot be bound as parameters, so they are put into the text and
        // only the key is bound. The schema is added here, so callers pass the bare table name.
        conn().execute(QStringLiteral("DELETE FROM KORVA_FIS.%1 WHERE %2 = :ID").arg(QLatin1String(table), QLatin1String(key)),
                       db::Params{}.set(QStringLiteral("ID"), id));
    }
};

TEST_F(RegraImpostoEntradaTest, SwitchAndStartDate)
{
    EXPECT_FALSE(RetornaImpostoEntradaAutomatico(conn())) << "no configuration row";
    EXPECT_TRUE(RetornaInicioImpostoEntradaAuto(conn()).isNull());
    // The row leaves the start date out, which separates "row without a date" from "no row at
    // all".
    insert(QStringLiteral("KORVA.CONFIG_KORVA"), {{"ATIVA_LOG_AUDITORIA", 0}});
    EXPECT_FALSE(RetornaImpostoEntradaAutomatico(conn()));
    // Only a missing row gives a null result. With a row but no date the value is 30/12/1899, so
    // isNull() alone does not tell whether a start date was set; the switch does.
    EXPECT_EQ(RetornaInicioImpostoEntradaAuto(conn()).toDateTime(), at(1899, 12, 30)) << "a null column reads as date-time 0";
    conn().execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = :D"),
                   db::Params{}.set(QStringLiteral("D"), at(2026, 3, 1)));
    // Nothing but the start date was changed, so that column is what turns the switch on.
    EXPECT_TRUE(RetornaImpostoEntradaAutomatico(conn()));
    const QVariant inicio = RetornaInicioImpostoEntradaAuto(conn());
    EXPECT_EQ(inicio.toDateTime(), at(2026, 3, 1));

    // The rules apply from the start day on (whole days), never to return categories.
    EXPECT_TRUE(ImpostoEntradaAutomaticoAplicavel(inicio, false, at(2026, 3, 1, 0, 1)));
    EXPECT_FALSE(ImpostoEntradaAutomaticoAplicavel(inicio, false, at(2026, 2, 28, 23, 59)));
    // The date alone would pass, nine days after the start; the return flag is what refuses it.
    EXPECT_FALSE(ImpostoEntradaAutomaticoAplicavel(inicio, true, at(2026, 3, 10)));
    // A null start, as read when there is no configuration row, means the rules do not apply.
    EXPECT_FALSE(ImpostoEntradaAutomaticoAplicavel(QVariant(), false, at(2026, 3, 10)));
}

TEST_F(RegraImpostoEntradaTest, IcmsLevelsWinInOrder)
{
    // One rule per level for nature 2, class 1, classification 77 (0 and null both mean unset); keys run against
    // the levels so that the order cannot come from them.
    const QVariant null;
    // With N for nature, C for class and F for classification, the levels require N+C+F, N+C, N+F,
    // C+F, N, F, C and finally nothing. Columns a level does not require must be unset in the
    // rule.
    icms(18, 2, 1, 77);      // level 1
    icms(17, 2, 1, null);    // level 2
    icms(16, 2, 0, 77);      // level 3
    icms(15, 0, 1, 77);      // level 4
    icms(14, 2, null, 0);    // level 5
    icms(13, null, 0, 77);   // level 6
    icms(12, 0, 1, 0);       // level 7
    icms(11, null, null, null); // level 8
    // Every rule here fits the entry, so all those left compete in each round. At level 3, for
    // example, rules 18 and 17 are gone and 16 must win over 15 to 11.
    for (int level = 1; level <= 8; ++level) {
        SCOPED_TRACE(level);
        const int id = 19 - level;
        EXPECT_EQ(icmsFound(), id);
        remove("PARAMETRO_IMP_ENT_ICMS", "ID_PARAMETRO_IMP_ENT_ICMS", id);
    }
    EXPECT_EQ(icmsFound(), 0);
}

TEST_F(RegraImpostoEntradaTest, IcmsLevelFiveBeatsLevelSix)
{
    icms(1, QVariant(), QVariant(), 77, at(2026, 3, 9)); // classification only: level 6, the newer rule
    icms(2, 2, QVariant(), QVariant(), at(2026, 1, 1));  // establishment nature only: level 5
    // Both rules are valid on 10/03. Sorting by start date first would return rule 1, so the level
    // has to be compared before the date.
    EXPECT_EQ(icmsFound(), 2);
}

TEST_F(RegraImpostoEntradaTest, IcmsMatchAndValidity)
{
    icms(1, 2, 1, 78); // all three set, another classification: never
    // Nature and class agree, yet the rule does not drop to level 2, because that level wants the
    // classification unset. A column that is set and differs rules the row out.
    EXPECT_EQ(icmsFound(), 0);
    // Other states or category: never.
    insert(QStringLiteral("KORVA_FIS.PARAMETRO_IMP_ENT_ICMS"), {{"ID_PARAMETRO_IMP_ENT_ICMS", 2}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 5},
                                                              {"UF_ORIGEM", QStringLiteral("RJ")}, {"UF_DESTINO", QStringLiteral("MG")}});
    // Rule 3 has the right states but category 6, while rule 2 has the right category but origin
    // RJ. Their match columns are null, so they would otherwise count at level 8.
    insert(QStringLiteral("KORVA_FIS.PARAMETRO_IMP_ENT_ICMS"), {{"ID_PARAMETRO_IMP_ENT_ICMS", 3}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 6},
                                                              {"UF_ORIGEM", QStringLiteral("SP")}, {"UF_DESTINO", QStringLiteral("MG")}});
    EXPECT_EQ(icmsFound(), 0);
    // Ended on the entry day late in the evening: still valid in the morning of that day.
    icms(4, QVariant(), QVariant(), QVariant(), QVariant(), at(2026, 3, 10, 0, 0));
    // The rule ends at 00:00 and the entry is at 23:59 of the same day. Comparing full timestamps
    // would already have expired it.
    EXPECT_EQ(icmsFound(at(2026, 3, 10, 23, 59)), 4);
    remove("PARAMETRO_IMP_ENT_ICMS", "ID_PARAMETRO_IMP_ENT_ICMS", 4);
    icms(5, QVariant(), QVariant(), QVariant(), QVariant(), at(2026, 3, 10, 23, 59));
    EXPECT_EQ(icmsFound(at(2026, 3, 10, 0, 0)), 5);
    EXPECT_EQ(icmsFound(at(2026, 3, 11, 0, 0)), 0) << "ended the day before";
    // Rule 5 is still valid at the default entry time of 10/03 08:00 and would spoil the expected
    // 0 below.
    remove("PARAMETRO_IMP_ENT_ICMS", "ID_PARAMETRO_IMP_ENT_ICMS", 5);
    // Starting the next day: not yet; starting later on the entry day: valid.
    icms(6, QVariant(), QVariant(), QVariant(), at(2026, 3, 11));
    EXPECT_EQ(icmsFound(), 0);
    icms(7, QVariant(), QVariant(), QVariant(), at(2026, 3, 10, 18));
    // Rule 6 is still in the table but starts on the 11th, so only rule 7 can answer. Its start at
    // 18:00 is later than the entry at 08:00, and only the day counts.
    EXPECT_EQ(icmsFound(at(2026, 3, 10, 8)), 7);
}

TEST_F(RegraImpostoEntradaTest, IcmsTieGoesToTheLatestStartThenTheHighestKey)
{
    icms(1, QVariant(), QVariant(), QVariant(), at(2026, 2, 1));
    icms(2, QVariant(), QVariant(), QVariant(), at(2026, 3, 1));
    icms(3, QVariant(), QVariant(), QVariant());
    // All three rules are level 8. Rule 3 has the highest key but no start date and must rank
    // behind the dated ones, although databases differ in where they sort nulls.
    EXPECT_EQ(icmsFound(), 2);
    remove("PARAMETRO_IMP_ENT_ICMS", "ID_PARAMETRO_IMP_ENT_ICMS", 2);
    icms(4, QVariant(), QVariant(), QVariant(), at(2026, 2, 1));
    // Rules 1 and 4 now share the start 01/02, so the key decides. Rule 3 without a date still
    // comes after both.
    EXPECT_EQ(icmsFound(), 4);
}

TEST_F(RegraImpostoEntradaTest, IcmsResultColumns)
{
    icms(9, 2, 1, 77, at(2026, 1, 1), QVariant(), "015");
    TRetornaRegra r = RetornaRegraIcms(conn(), 5, QStringLiteral("SP"), QStringLiteral("MG"), 2, 1, 77, at(2026, 3, 10));
    // Stops the test before the reads by index below, which would run past the end of a
    // one-element miss.
    ASSERT_EQ(r.size(), 32);
    EXPECT_EQ(r.at(icmsUfOrigem).toString(), QStringLiteral("SP"));
    EXPECT_EQ(r.at(icmsDataInicial).toDateTime(), at(2026, 1, 1));
    // An open end date stays null here, unlike the start date of the configuration, which reads as
    // date-time 0.
    EXPECT_TRUE(r.at(icmsDataFinal).isNull());
    EXPECT_EQ(r.at(icmsSituacaoTributaria).toString(), QStringLiteral("015"));
    EXPECT_DOUBLE_EQ(r.at(icmsAdRemIcmsReten).toDouble(), 1.2571) << "CST 015 carries its rate as the withheld ad-rem";
    EXPECT_DOUBLE_EQ(r.at(icmsPercentualDestino).toDouble(), 18);
    EXPECT_TRUE(r.at(icmsMotRedAdRem).isNull());
    // Rule 10 is also level 1 but has no start date, so rule 9 would win over it if it stayed.
    remove("PARAMETRO_IMP_ENT_ICMS", "ID_PARAMETRO_IMP_ENT_ICMS", 9);
    icms(10, 2, 1, 77);
    r = RetornaRegraIcms(conn(), 5, QStringLiteral("SP"), QStringLiteral("MG"), 2, 1, 77, at(2026, 3, 10));
    // Rule 10 has the same rate of 1.2571 but the default situation 000, so the withheld ad-rem is
    // 0. The situation code decides where the rate goes.
    EXPECT_DOUBLE_EQ(r.at(icmsAdRemIcmsReten).toDouble(), 0);
}

TEST_F(RegraImpostoEntradaTest, IpiLevels)
{
    ipi(1, QVariant(), 900); // level 3 (classification unset), another supplier
    ipi(2, 77, 901);         // level 2 for supplier 900: written for another supplier
    // Rule 2 names supplier 901 and still answers for 900, ahead of rule 1, which names 900 but no
    // classification. The classification outweighs the supplier, and a different supplier only
    // lowers the level.
    EXPECT_EQ(ipiFound(900), 2);
    ipi(3, 77, 900); // level 1
    EXPECT_EQ(ipiFound(900), 3);
    remove("PARAMETRO_IMP_ENT_IPI", "ID_PARAMETRO_IMP_ENT_IPI", 3);
    remove("PARAMETRO_IMP_ENT_IPI", "ID_PARAMETRO_IMP_ENT_IPI", 2);
    EXPECT_EQ(ipiFound(900), 1);
    const TRetornaRegra r = RetornaRegraIpi(conn(), 5, 77, 900, at(2026, 3, 10));
    ASSERT_EQ(r.size(), 14);
    EXPECT_DOUBLE_EQ(r.at(ipiAliquota).toDouble(), 5);
}

TEST_F(RegraImpostoEntradaTest, PisCofinsLevels)
{
    const QVariant null;
    pis(1, 0, 1, 900);     // level 5
    // Only the classification agrees, and that still beats rule 1, where class and supplier both
    // agree but the classification is unset.
    pis(2, 77, 2, 901);    // level 4 (other class and supplier)
    pis(3, 77, 0, 900);    // level 3
    pis(4, 77, 1, null);   // level 2
    pis(5, 77, 1, 900);    // level 1
    // The key is 6 minus the level, so the loop walks from level 1 to level 5 and leaves the table
    // empty for the class 0 cases below.
    for (int id = 5; id >= 1; --id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(pisFound(1, 900), id);
        remove("PARAMETRO_IMP_ENT_PISCOFINS", "ID_PARAMETRO_IMP_ENT_PISCOFINS", id);
    }
    // Class 0 on the invoice matches rules whose class is 0 or null at levels 1 and 2.
    pis(6, 77, null, null);
    EXPECT_EQ(pisFound(0, 900), 6);
    pis(7, 77, 0, 900);
    // Both rules fit class 0, one stored as null and one as 0. Rule 7 also names the supplier,
    // which makes it level 1 against level 2 for rule 6.
    EXPECT_EQ(pisFound(0, 900), 7);
    const TRetornaRegra r = RetornaRegraPisCofins(conn(), 5, 77, 0, 900, at(2026, 3, 10));
    ASSERT_EQ(r.size(), 19);
    EXPECT_DOUBLE_EQ(r.at(pisCreditoPresumido).toDouble(), 60);
}

TEST_F(RegraImpostoEntradaTest, CategoryWithoutRulesGivesTheOneElementZero)
{
    // The braces build a list with one element, the number 0, and not an empty list.
    const TRetornaRegra none{QVariant(0)};
    const TRetornaRegra icmsRule = RetornaRegraIcms(conn(), 99, QStringLiteral("SP"), QStringLiteral("MG"), 0, 0, 0, at(2026, 3, 10));
    EXPECT_EQ(icmsRule.size(), 1);
    EXPECT_FALSE(RegraEncontrada(icmsRule));
    EXPECT_FALSE(RegraEncontrada(RetornaRegraIpi(conn(), 99, 0, 0, at(2026, 3, 10))));
    EXPECT_FALSE(RegraEncontrada(RetornaRegraPisCofins(conn(), 99, 0, 0, 0, at(2026, 3, 10))));
    EXPECT_EQ(RetornaRegraIpi(conn(), 99, 0, 0, at(2026, 3, 10)), none);
}

TEST_F(RegraImpostoEntradaTest, DatabaseErrorIsNotAMissingRule)
{
    // A failed lookup must not read as "no rule" (the item would lose its rule-driven taxes without a word).
    conn().execute(QStringLiteral("DROP TABLE KORVA_FIS.PARAMETRO_IMP_ENT_ICMS"));
    // With the table gone the query itself fails. The exception has to reach the caller and not be
    // turned into the one-element zero.
    EXPECT_THROW(RetornaRegraIcms(conn(), 5, QStringLiteral("SP"), QStringLiteral("MG"), 0, 0, 0, at(2026, 3, 10)), db::DatabaseError);
}

TEST(RegraImpostoEntradaTextos, Descriptions)
{
    EXPECT_EQ(DescricaoNaturezaEstabelecimento(3), QStringLiteral("Operador Logístico"));
    EXPECT_EQ(DescricaoNaturezaEstabelecimento(QVariant()), QString());
    EXPECT_EQ(DescricaoEnquadramentoIcms(2), QStringLiteral("Simples Nacional"));
    EXPECT_EQ(DescricaoEnquadramentoPisCofins(1), QStringLiteral("Pessoa Jurídica"));
    // A code without a text gives an empty string, as null does for the establishment nature.
    EXPECT_EQ(DescricaoEnquadramentoPisCofins(4), QString());
    EXPECT_EQ(DescricaoFormaCalculoDifal(QStringLiteral("D")), QStringLiteral("Base Dupla (Por Dentro)"));
    // Null is not blank here: a missing calculation form reads as the single-base one.
    EXPECT_EQ(DescricaoFormaCalculoDifal(QVariant()), QStringLiteral("Base Única (Por Fora)"));
}

} // namespace
