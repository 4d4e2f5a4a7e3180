/*
 * Checks the SQL text that the filter, title-click and lookup helpers build, mostly by comparing
 * whole strings or line lists, so that even a changed blank fails. The statements carry marker
 * lines, and the helpers use them to find where a condition or an ORDER BY belongs. Several tests
 * feed the result of one call into the next, because a repeated search or sort has to replace the
 * former clause instead of adding a second one. The helper tests work on text alone;
 * CriteriaFilterTest sends the operators through the filter form to the database and compares the
 * rows that come back.
 */
#include "forms/kit/FormSql.h"
#include "forms/lookups/U_FiltroGlobal2.h"
#include "platform/dataset/MemoryDataSet.h"
#include "tests/forms/FormsFixture.h"

#include <QDate>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>

using namespace korva::forms;

namespace {

// One call of filtroGlobalCommand: its inputs after the base SQL, and the two statements expected
// from it.
struct FilterCase
{
    const char *name;
    QString criterio;
    QString extra;
    // An entry is a column name, or a column name followed by " desc".
    QStringList sort;
    QString command;
    // The same statement made to return no rows by the condition 1 = 0. It carries no ORDER BY,
    // even when a sort is given.
    QString test;
};

TEST(FilterSql, FreeTextFilterBuildsTheStatementAroundTheInitialSql)
{
    const QString base = QStringLiteral("SELECT * FROM T");
    // The base SQL becomes a subquery named X, so a condition never has to be merged into a WHERE
    // of its own. The criterion is trimmed, and each condition gets its own parentheses before AND
    // joins them, which keeps an OR inside one from reaching the other. The test form adds " where
    // 1 = 0" if there is no condition and " and 1 = 0" if there is one. In the sort case only the
    // column with "desc" comes out quoted.
    const FilterCase cases[] = {
        {"nothing", {}, {}, {}, QStringLiteral("SELECT * FROM ( SELECT * FROM T) X"), QStringLiteral("SELECT * FROM ( SELECT * FROM T) X where 1 = 0")},
        {"criterion and extra", QStringLiteral(" \"NOME\" = :FILTRO_1 "), QStringLiteral("ATIVO = 1"), {},
         QStringLiteral("SELECT * FROM ( SELECT * FROM T) X where (\"NOME\" = :FILTRO_1) AND (ATIVO = 1)"),
         QStringLiteral("SELECT * FROM ( SELECT * FROM T) X where (\"NOME\" = :FILTRO_1) AND (ATIVO = 1) and 1 = 0")},
        {"extra alone", {}, QStringLiteral("ATIVO = 1"), {}, QStringLiteral("SELECT * FROM ( SELECT * FROM T) X where (ATIVO = 1)"),
         QStringLiteral("SELECT * FROM ( SELECT * FROM T) X where (ATIVO = 1) and 1 = 0")},
        {"sort with desc", {}, {}, {QStringLiteral("NOME"), QStringLiteral("VALOR desc")},
         QStringLiteral("SELECT * FROM ( SELECT * FROM T) X/* Clausula ORDER BY */ order by NOME,\"VALOR\" desc"),
         QStringLiteral("SELECT * FROM ( SELECT * FROM T) X where 1 = 0")},
    };
    for (const FilterCase &c : cases) {
        SCOPED_TRACE(c.name);
        const FilterCommand r = filtroGlobalCommand(base, c.criterio, c.extra, c.sort);
        EXPECT_EQ(r.command, c.command);
        EXPECT_EQ(r.test, c.test);
    }
}

// Tells criteriaSql how to treat the value of a column: NOME as text, DATA as a date, and every
// other name, such as VALOR, as Other.
ValueClass classOf(const QString &campo)
{
    return campo == QLatin1String("NOME") ? ValueClass::String : campo == QLatin1String("DATA") ? ValueClass::DateTime : ValueClass::Other;
}

TEST(FilterSql, CriteriaRowsGoBetweenTheMarkersWithBoundValues)
{
    // The old condition stands between the two markers, the stretch that criteriaSql replaces. It
    // must not appear in the result.
    const QStringList sql = {QStringLiteral("SELECT * FROM T"), kWhereMarker, QStringLiteral("WHERE OLD = 1"), kOrderMarker,
                             QStringLiteral("ORDER BY NOME")};
    const CriteriaSql r = criteriaSql(sql, {{QStringLiteral("E"), QStringLiteral("NOME"), QStringLiteral("IGUAL"), QStringLiteral(" GOTA D'AGUA "), {}},
                                            {QStringLiteral("OU"), QStringLiteral("VALOR"), QStringLiteral("MAIOR"), QStringLiteral("10"), {}}},
                                      classOf);
    EXPECT_TRUE(r.error.isEmpty());
    // The connector of the first row, "E", leaves just two blanks, while "OU" puts OR in front of
    // the second condition. Placeholders are numbered by row and then by value within the row, so
    // the second row starts at :FILTRO_2_1.
    EXPECT_EQ(r.lines, (QStringList{QStringLiteral("SELECT * FROM T"), kWhereMarker, QStringLiteral("WHERE "),
                                    QStringLiteral("  \"NOME\" = :FILTRO_1_1"), QStringLiteral("OR  \"VALOR\" > :FILTRO_2_1")}));
    // The order marker and what follows it come back apart from the lines that end with the
    // conditions.
    EXPECT_EQ(r.orderPart, (QStringList{kOrderMarker, QStringLiteral("ORDER BY NOME")}));
    ASSERT_EQ(r.values.size(), 2u);
    // The value is trimmed, but its apostrophe stays single: it is bound to a parameter and never
    // becomes part of the SQL text.
    EXPECT_EQ(r.values[0].value.toString(), QStringLiteral("GOTA D'AGUA"));
    EXPECT_EQ(r.values[1].value.toDouble(), 10.0);
}

TEST(FilterSql, CriteriaOperators)
{
    struct Row
    {
        const char *op;
        QString campo;
        QString v1;
        QString v2;
        QString line;
        // The bound values, in the order of their placeholders in the line.
        QVariantList values;
    };
    // The number of placeholders follows the operator: ENTRE binds two, NULO none, and DENTRO one
    // for each list item, with the quotes taken off. For LIKE the percent signs go into the bound
    // value, so BOI becomes %BOI% for CONTENDO and BOI% for INICIADO.
    const Row rows[] = {
        {"CONTENDO", QStringLiteral("NOME"), QStringLiteral("BOI"), {}, QStringLiteral("  \"NOME\" LIKE :FILTRO_1_1"), {QStringLiteral("%BOI%")}},
        {"INICIADO", QStringLiteral("NOME"), QStringLiteral("BOI"), {}, QStringLiteral("  \"NOME\" LIKE :FILTRO_1_1"), {QStringLiteral("BOI%")}},
        {"ENTRE", QStringLiteral("DATA"), QStringLiteral("01/01/2026"), QStringLiteral("31/01/2026"),
         QStringLiteral("  \"DATA\" BETWEEN :FILTRO_1_1 AND :FILTRO_1_2"), {QDate(2026, 1, 1), QDate(2026, 1, 31)}},
        {"NULO", QStringLiteral("NOME"), {}, {}, QStringLiteral("  \"NOME\" IS NULL "), {}},
        {"DENTRO", QStringLiteral("NOME"), QStringLiteral("'A','B'"), {}, QStringLiteral("  \"NOME\" IN (:FILTRO_1_1, :FILTRO_1_2)"),
         {QStringLiteral("A"), QStringLiteral("B")}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.op);
        const CriteriaSql r = criteriaSql({QStringLiteral("SELECT * FROM T")}, {{QStringLiteral("E"), row.campo, QString::fromLatin1(row.op), row.v1, row.v2}}, classOf);
        // The statement has no markers here, yet the result still has four lines, with the
        // condition last. The size is asserted because the next check reads index 3.
        ASSERT_EQ(r.lines.size(), 4);
        EXPECT_EQ(r.lines[3], row.line);
        ASSERT_EQ(int(r.values.size()), int(row.values.size()));
        for (int i = 0; i < row.values.size(); ++i)
            EXPECT_EQ(r.values[std::size_t(i)].value, row.values[i]);
    }
    // Neither day 32 nor month 13 exists. The refusal arrives as text in the result, not as an
    // exception.
    const CriteriaSql bad = criteriaSql({QStringLiteral("SELECT * FROM T")}, {{QStringLiteral("E"), QStringLiteral("DATA"), QStringLiteral("IGUAL"), QStringLiteral("32/13/2026"), {}}}, classOf);
    EXPECT_EQ(bad.error, QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
}

// Every operator of the criteria filter, each with a value at the boundary, run on the database.
class CriteriaFilterTest : public korva::test::FormsFixture
{
};

TEST_F(CriteriaFilterTest, EveryOperatorSelectsTheRowsOfItsComparison)
{
    // Products 1..4: VALOR 10, 20, 30, 40 and DATA_CADASTRO 01/01/2026 .. 04/01/2026; product 5 has neither.
    conn().execute(QStringLiteral("INSERT INTO FRM_PRODUTO (ID) VALUES (5)"));
    struct Row
    {
        const char *operador;
        const char *campo;
        const char *valor1;
        const char *valor2;
        // Expected IDs in ascending order, as the query sorts by ID.
        QList<int> ids;
    };
    // Product 5 has null in VALOR and DATA_CADASTRO, so no comparison on them selects it:
    // DIFERENTE 20 gives 1, 3 and 4, and only NULO finds 5. ENTRE includes both ends, so 20 to 30
    // gives 2 and 3. In a DENTRO list of texts an apostrophe is doubled inside the quotes, whereas
    // IGUAL takes the name as it is.
    const Row rows[] = {
        {"IGUAL", "VALOR", "20", "", {2}},
        {"DIFERENTE", "VALOR", "20", "", {1, 3, 4}},
        {"MAIOR", "VALOR", "20", "", {3, 4}},
        {"MAIOR IGUAL", "VALOR", "20", "", {2, 3, 4}},
        {"MENOR", "VALOR", "20", "", {1}},
        {"MENOR IGUAL", "VALOR", "20", "", {1, 2}},
        {"ENTRE", "VALOR", "20", "30", {2, 3}},
        {"NULO", "VALOR", "", "", {5}},
        {"DENTRO", "ID", "2, 5", "", {2, 5}},
        {"IGUAL", "DATA_CADASTRO", "02/01/2026", "", {2}},
        {"DIFERENTE", "DATA_CADASTRO", "02/01/2026", "", {1, 3, 4}},
        {"MAIOR", "DATA_CADASTRO", "02/01/2026", "", {3, 4}},
        {"MAIOR IGUAL", "DATA_CADASTRO", "02/01/2026", "", {2, 3, 4}},
        {"MENOR", "DATA_CADASTRO", "02/01/2026", "", {1}},
        {"MENOR IGUAL", "DATA_CADASTRO", "02/01/2026", "", {1, 2}},
        {"ENTRE", "DATA_CADASTRO", "02/01/2026", "03/01/2026", {2, 3}},
        {"IGUAL", "NOME", "GOTA D'AGUA", "", {3}},
        {"INICIADO", "NOME", "GO", "", {3}},
        {"FINALIZADO", "NOME", "GO", "", {4}},
        {"CONTENDO", "NOME", "GO", "", {1, 3, 4}},
        {"DENTRO", "NOME", "'FRANGO', 'GOTA D''AGUA'", "", {3, 4}},
    };
    // Collects the operators that have a row above. The loop at the end compares it with
    // criteriaOperators(), so an operator added there without a row here fails the test.
    QStringList covered;
    for (const Row &row : rows) {
        const QString operador = QString::fromUtf8(row.operador);
        SCOPED_TRACE(std::string(row.operador) + " " + row.campo + " " + row.valor1);
        covered << operador;
        // A new query and a new form for each row, so that no condition is carried over from the
        // row before.
        korva::dataset::Query q;
        q.SQL().Add(QStringLiteral("SELECT ID, NOME, VALOR, DATA_CADASTRO FROM FRM_PRODUTO"));
        // The markers stand next to each other: there is no condition yet, and the filter's own
        // goes between them.
        q.SQL().Add(kWhereMarker);
        q.SQL().Add(kOrderMarker);
        q.SQL().Add(QStringLiteral("ORDER BY ID"));
        q.Open();
        TF_FiltroGlobal2 f;
        f.Prepara(q);
        f.Q_Criterio->Append();
        f.Q_Criterio->FieldByName(QStringLiteral("CAMPO")).SetAsString(QString::fromUtf8(row.campo));
        f.Q_Criterio->FieldByName(QStringLiteral("OPERADOR")).SetAsString(operador);
        f.Q_Criterio->FieldByName(QStringLiteral("VALOR1")).SetAsString(QString::fromUtf8(row.valor1));
        f.Q_Criterio->FieldByName(QStringLiteral("VALOR2")).SetAsString(QString::fromUtf8(row.valor2));
        // The criteria row is complete and posted before Aplica is called.
        f.Q_Criterio->Post();
        // The query is walked below without another Open, so Aplica has to leave it open on the
        // filtered rows.
        f.Aplica();
        EXPECT_TRUE(f.OK);
        QList<int> ids;
        for (q.First(); !q.Eof(); q.Next())
            ids << q.FieldByName(QStringLiteral("ID")).AsInteger();
        EXPECT_EQ(ids, row.ids);
    }
    for (const QString &op : criteriaOperators())
        EXPECT_TRUE(covered.contains(op)) << op.toStdString();
}

// With no criteria the where marker goes away together with the old condition, while the order
// marker and its line are kept in orderPart.
TEST(FilterSql, NoCriteriaRowsDropThePreviousConditionAndKeepTheOrder)
{
    const QStringList sql = {QStringLiteral("SELECT * FROM T"), kWhereMarker, QStringLiteral("WHERE"), QStringLiteral("  \"A\" = :X"), kOrderMarker,
                             QStringLiteral("ORDER BY \"A\"")};
    const CriteriaSql r = criteriaSql(sql, {}, classOf);
    EXPECT_EQ(r.lines, QStringList{QStringLiteral("SELECT * FROM T")});
    EXPECT_EQ(r.orderPart.size(), 2);
}

TEST(TitleClickSql, OrderLinesByWindowFamily)
{
    const QStringList noMarkers = {QStringLiteral("SELECT * FROM T")};
    // A statement without markers gets both, the where marker first, so that a later filter has
    // its place ahead of the sort.
    EXPECT_EQ(replaceOrderLines(noMarkers, QStringLiteral("ORDER BY \"A\""), WhereMarker::WhenNoWhereMarker),
              (QStringList{QStringLiteral("SELECT * FROM T"), kWhereMarker, kOrderMarker, QStringLiteral("ORDER BY \"A\"")}));
    // Two clicks leave one order line, for the second column.
    QStringList l = replaceOrderLines(noMarkers, QStringLiteral("ORDER BY \"A\""), WhereMarker::WhenNoOrderMarker);
    // The second call works on the result of the first, which already has the markers. It must
    // neither repeat them nor keep the line for "A".
    l = replaceOrderLines(l, QStringLiteral("ORDER BY \"B\""), WhereMarker::WhenNoOrderMarker);
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const QString &line) { return line.startsWith(QLatin1String("ORDER BY")); }), 1);
    EXPECT_EQ(l.last(), QStringLiteral("ORDER BY \"B\""));
    EXPECT_EQ(l.count(kWhereMarker), 1);
    // A quote inside a name is doubled: A"B becomes "A""B" with the outer quotes.
    EXPECT_EQ(quotedName(QStringLiteral("A\"B")), QStringLiteral("\"A\"\"B\""));
}

TEST(TitleClickSql, ListSortTogglesAndWrapsMarkerlessText)
{
    // An empty current text means that no sort exists yet, so the first click gives ASC. The
    // trailing line break of the statement is dropped before it is wrapped.
    const QString first = replaceOrderText(QStringLiteral("SELECT * FROM T\n"), toggledOrderLine(QString(), QStringLiteral("NOME")));
    EXPECT_EQ(first, QStringLiteral("SELECT * FROM (SELECT * FROM T) X\n/* Clausula ORDER BY */\nORDER BY \"NOME\" ASC /* ORDER ASC */\n"));
    // The second click reads the present direction from the text of the first result, which says
    // ASC, and turns it to DESC.
    const QString second = replaceOrderText(first, toggledOrderLine(first, QStringLiteral("NOME")));
    EXPECT_TRUE(second.endsWith(QStringLiteral("ORDER BY \"NOME\" DESC /* ORDER DESC */\n")));
    // This text would appear if the statement, already wrapped once, were wrapped again.
    EXPECT_FALSE(second.contains(QStringLiteral("X) X")));

    // A filtered list wraps its own SQL, markers included: only the outer marker is the sort's.
    const QString filtered = QStringLiteral("SELECT * FROM ( SELECT * FROM T\n/* Clausula WHERE */\n/* Clausula ORDER BY */\nORDER BY ID\n) X where (A = 1)");
    // The only order marker lies inside the parentheses of the subquery, so it does not count.
    // Sorting there would order the inner query and not the filtered list.
    EXPECT_EQ(outerMarkerIndex(filtered, kOrderMarker), -1);
    const QString sorted = replaceOrderText(filtered, QStringLiteral("ORDER BY \"A\""));
    EXPECT_EQ(sorted, QStringLiteral("SELECT * FROM (") + filtered + QStringLiteral(") X\n/* Clausula ORDER BY */\nORDER BY \"A\"\n"));
    // Now an outer marker exists, so the next sort replaces the line after it without another
    // wrapping.
    EXPECT_TRUE(replaceOrderText(sorted, QStringLiteral("ORDER BY \"B\"")).endsWith(QStringLiteral(") X\n/* Clausula ORDER BY */\nORDER BY \"B\"\n")));
}

TEST(TitleClickSql, MarkerlessLookupTogglesAscendingDescending)
{
    const QString base = QStringLiteral("SELECT ID, NOME FROM T where UPPER(NOME) like :WordSearch\n");
    const QString asc = lookupTitleClickText(base, QStringLiteral("NOME"));
    // This variant adds no marker lines: the sort is appended to the statement, and the where
    // clause with its parameter is kept.
    EXPECT_EQ(asc, QStringLiteral("SELECT ID, NOME FROM T  where UPPER(NOME) like :WordSearch order by \"NOME\" ASC /* ORDER ASC */"));
    const QString desc = lookupTitleClickText(asc, QStringLiteral("NOME"));
    EXPECT_TRUE(desc.endsWith(QStringLiteral(" order by \"NOME\" DESC /* ORDER DESC */")));
    EXPECT_TRUE(lookupTitleClickText(desc, QStringLiteral("NOME")).endsWith(QStringLiteral(" order by \"NOME\" ASC /* ORDER ASC */")));
}

TEST(LookupSql, SearchReplacesThePreviousConditionAndKeepsTheSort)
{
    // The column name is trimmed before it is quoted, and the sort on it is there before any
    // search.
    QStringList l = lookupLines5(QStringLiteral("SELECT * FROM T"), QStringLiteral(" NOME "));
    EXPECT_EQ(l.last(), QStringLiteral("ORDER BY \"NOME\""));
    QString value = QStringLiteral(" boi ");
    // The condition helper also rewrites the value passed to it: with Contendo and Upper, " boi "
    // is trimmed, put in capitals and enclosed in percent signs.
    l = replaceSearchCondition(l, searchConditionLine(CaseOption::Upper, QStringLiteral("NOME"), QStringLiteral("Contendo"), value));
    EXPECT_EQ(value, QStringLiteral("%BOI%"));
    value = QStringLiteral("x");
    l = replaceSearchCondition(l, searchConditionLine(CaseOption::Identical, QStringLiteral("ID"), QStringLiteral(">="), value));
    // Only the condition of the second search is left, on the bare column, and the sort from the
    // beginning is unchanged.
    EXPECT_EQ(l, (QStringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("SELECT * FROM T"), QStringLiteral(") X"), kWhereMarker,
                              QStringLiteral("WHERE \"ID\" >= :WordSearch"), kOrderMarker, QStringLiteral("ORDER BY \"NOME\"")}));
    EXPECT_EQ(operators2().first(), QStringLiteral("Contendo"));
    EXPECT_EQ(operators5().first(), QStringLiteral("Iniciado"));
}

} // namespace
