// The rows an operation keeps of its look-ups: a second look-up shares the first's rows only when the
// database would be asked the same (the statement, and each value with its type), else it reads afresh.

#include "platform/db/ConsultasLidas.h"

#include "tests/platform/db/DbFixture.h"

using namespace korva::db;

namespace {

class ConsultasLidasTest : public korva::test::FreshConnectionTest
{
protected:
    void SetUp() override
    {
        FreshConnectionTest::SetUp();
        c->execute(QStringLiteral("CREATE TABLE KORVA.LIDAS_TESTE (V INTEGER)"));
        c->execute(QStringLiteral("INSERT INTO KORVA.LIDAS_TESTE (V) VALUES (1)"));
    }
    // The table's value changed between two look-ups: the second sees 2 when it read afresh.
    void muda() { c->execute(QStringLiteral("UPDATE KORVA.LIDAS_TESTE SET V = 2")); }
};

// Every look-up selects the row whatever the value bound; only the key of what is kept differs.
const QString kSql = QStringLiteral("SELECT V FROM KORVA.LIDAS_TESTE WHERE :K IS NULL OR :K IS NOT NULL");

TEST_F(ConsultasLidasTest, ALookUpSharesTheRowsOfTheSameStatementAndValuesOnly)
{
    struct Case
    {
        const char *name;
        Params primeira, segunda;
        bool partilha;
    };
    const auto p = [](const QVariant &v, ParamType tipo = ParamType::Unknown) { return Params{}.set(QStringLiteral("K"), v, tipo); };
    const std::vector<Case> cases = {
        {"the same decimal", p(2.5), p(2.5), true},
        {"the name in another case", p(2.5), Params{}.set(QStringLiteral("k"), 2.5), true},
        {"a whole number declared decimal", p(1, ParamType::Float), p(1.0), true},
        {"another decimal", p(2.5), p(2.25), false},
        {"a sum that is not its rounded text", p(0.1 + 0.2), p(0.3), false},
        {"a whole number and the same decimal", p(1), p(1.0), false},
        {"a number and its text", p(1.0), p(QStringLiteral("1")), false},
        {"null and zero", p(QVariant()), p(0.0), false},
        {"the same text", p(QStringLiteral("A")), p(QStringLiteral("A")), true},
        {"texts in another case", p(QStringLiteral("A")), p(QStringLiteral("a")), false},
        {"an empty text is null", p(QString(), ParamType::String), p(QStringLiteral(""), ParamType::String), true},
        {"numbers of one bit pattern as a text", p(qlonglong(0x0041004100410041LL)), p(QStringLiteral("AAAA")), false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c->execute(QStringLiteral("UPDATE KORVA.LIDAS_TESTE SET V = 1"));
        ConsultasLidas lidas;
        ASSERT_EQ(lidas.consulta(*c, kSql, k.primeira).value(0, 0).toInt(), 1);
        muda();
        EXPECT_EQ(lidas.consulta(*c, kSql, k.segunda).value(0, 0).toInt(), k.partilha ? 1 : 2);
    }
}

TEST_F(ConsultasLidasTest, RowsKeptForALookUpAreItsOwnAndAnotherStatementReadsAfresh)
{
    ConsultasLidas lidas;
    const Params um{{QStringLiteral("K"), 1.0}};
    ResultSet guardadas = c->query(QStringLiteral("SELECT 7 V FROM KORVA.LIDAS_TESTE"));
    lidas.guarda(kSql, um, guardadas);
    EXPECT_EQ(lidas.consulta(*c, kSql, um).value(0, 0).toInt(), 7);
    muda();
    EXPECT_EQ(lidas.consulta(*c, kSql + QStringLiteral(" "), um).value(0, 0).toInt(), 2);
    // Without a list, each look-up reads.
    EXPECT_EQ(consultaLida(*c, nullptr, kSql, um).value(0, 0).toInt(), 2);
}

} // namespace
