// A NUMERIC(p,s) column keeps its values at its scale on both backends, rounded half away from zero on the
// digits the value was written with, so that the same writes leave the same stored values on either.

#include "platform/db/Connection.h"
#include "platform/db/ScaleRounding.h"
#include "tests/platform/db/DbFixture.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::db;

namespace {

TEST(RoundToScale, HalfAwayFromZeroOnTheDigitsWritten)
{
    struct Case
    {
        double value;
        int scale;
        double expected;
    };
    const Case cases[] = {
        {2.675, 2, 2.68},    // its double lies below 2.675: still the 2.675 that was written
        {1.005, 2, 1.01},    {-2.675, 2, -2.68},   {0.125, 2, 0.13},    {0.124999, 2, 0.12},
        {9.995, 2, 10.0},    {99.5, 0, 100.0},     {-0.5, 0, -1.0},     {123.45678, 4, 123.4568},
        {5.0, 2, 5.0},       {0.1 * 3, 2, 0.3},    {1.15 * 0.5, 2, 0.58}, // 0.575 after the product
        {1e-7, 2, 0.0},      {-0.004, 2, 0.0},     {12.3, 6, 12.3},     {999999999999.995, 2, 1000000000000.0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.value << " to " << k.scale);
        const double r = roundToScale(k.value, k.scale);
        EXPECT_EQ(r, k.expected);
        EXPECT_FALSE(std::signbit(r) && r == 0) << "negative zero";
    }
}

class ScaleRounding : public test::FreshConnectionTest
{
protected:
    void SetUp() override
    {
        FreshConnectionTest::SetUp();
        c->execute(QStringLiteral("CREATE TABLE KORVA_MAT.ESCALA_TESTE (ID INTEGER NOT NULL, V2 NUMERIC(15,2), V4 NUMERIC(15,4), "
                                  "V0 NUMERIC(12,0), LIVRE NUMERIC, MARCA INTEGER, V52 NUMERIC(5,2))"));
        installScaleRounding(*c);
    }
    QVariant stored(int id, const char *column)
    {
        return c->scalar(QStringLiteral("SELECT %1 FROM KORVA_MAT.ESCALA_TESTE WHERE ID = :ID").arg(QLatin1String(column)), Params{{QStringLiteral("ID"), id}});
    }
};

TEST_F(ScaleRounding, WrittenValuesAreKeptAtTheColumnsScale)
{
    const QString insert = QStringLiteral("INSERT INTO KORVA_MAT.ESCALA_TESTE (ID, V2, V4, V0, LIVRE) VALUES (:ID, :V, :V, :V, :V)");
    struct Case
    {
        int id;
        double value;
        double v2, v4, v0;
    };
    const Case cases[] = {
        {1, 2.675, 2.68, 2.675, 3.0},
        {2, 0.0049, 0.0, 0.0049, 0.0},
        {3, -10.12345, -10.12, -10.1235, -10.0},
        {4, 1234.5, 1234.5, 1234.5, 1235.0},
        {5, 7.0, 7.0, 7.0, 7.0},
        {6, 0.1 * 3, 0.3, 0.3, 0.0},
    };
    for (const Case &k : cases)
        c->execute(insert, Params{{QStringLiteral("ID"), k.id}, {QStringLiteral("V"), k.value}});
    for (const Case &k : cases) {
        SCOPED_TRACE(k.id);
        EXPECT_EQ(stored(k.id, "V2").toDouble(), k.v2);
        EXPECT_EQ(stored(k.id, "V4").toDouble(), k.v4);
        EXPECT_EQ(stored(k.id, "V0").toDouble(), k.v0);
        EXPECT_EQ(stored(k.id, "LIVRE").toDouble(), k.value); // no scale: as written
    }
    // Null stays null.
    c->execute(insert, Params{{QStringLiteral("ID"), 9}, {QStringLiteral("V"), QVariant()}});
    EXPECT_TRUE(stored(9, "V2").isNull());
}

TEST_F(ScaleRounding, UpdatesAndComputedValuesAreRoundedToo)
{
    c->execute(QStringLiteral("INSERT INTO KORVA_MAT.ESCALA_TESTE (ID, V2, V4, MARCA) VALUES (1, 1.15, 0.5, 0)"));
    // 1.15 × 0.5 = 0.575, to 0.58; 1.15 / 3 = 0.38333…, to 0.38 and 0.3833.
    c->execute(QStringLiteral("UPDATE KORVA_MAT.ESCALA_TESTE SET V2 = V2 * V4 WHERE ID = 1"));
    EXPECT_EQ(stored(1, "V2").toDouble(), 0.58);
    c->execute(QStringLiteral("INSERT INTO KORVA_MAT.ESCALA_TESTE (ID, V2, V4) SELECT 2, 1.15 / 3, 1.15 / 3 FROM DUAL"));
    EXPECT_EQ(stored(2, "V2").toDouble(), 0.38);
    EXPECT_EQ(stored(2, "V4").toDouble(), 0.3833);
    c->execute(QStringLiteral("UPDATE KORVA_MAT.ESCALA_TESTE SET V4 = :V, MARCA = 1 WHERE ID = 2"), Params{{QStringLiteral("V"), 3.14159265}});
    EXPECT_EQ(stored(2, "V4").toDouble(), 3.1416);
    EXPECT_EQ(stored(2, "V2").toDouble(), 0.38);
}

TEST_F(ScaleRounding, AValueThatDoesNotFitItsColumnIsRefusedOnBothBackends)
{
    // NUMERIC(5,2) holds up to 999.99: a value is refused when, rounded to the scale, it needs a fourth
    // digit before the point; the refusal is the same Portuguese text on both backends, and nothing is kept.
    struct Case
    {
        double value;
        bool fits;
    };
    const Case cases[] = {
        {999.99, true}, {999.994, true}, {-999.994, true}, {0.0, true},
        {999.995, false}, {-999.995, false}, {1000.0, false}, {123456.0, false},
    };
    int id = 100;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.value);
        ++id;
        const Params values{{QStringLiteral("ID"), id}, {QStringLiteral("V"), k.value}};
        const QString insert = QStringLiteral("INSERT INTO KORVA_MAT.ESCALA_TESTE (ID, V52) VALUES (:ID, :V)");
        if (k.fits) {
            EXPECT_NO_THROW(c->execute(insert, values));
            continue;
        }
        try {
            c->execute(insert, values);
            ADD_FAILURE() << "valor aceito";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("O número é grande demais para o campo."));
        }
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ESCALA_TESTE WHERE ID = :ID"), values).toInt(), 0);
    }
    // An integer written whole, and an update that would overflow, leaving the stored value as it was.
    EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO KORVA_MAT.ESCALA_TESTE (ID, V52) VALUES (200, 1000)")), DatabaseError);
    EXPECT_THROW(c->execute(QStringLiteral("UPDATE KORVA_MAT.ESCALA_TESTE SET V52 = V52 * 2 WHERE ID = 101")), DatabaseError);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT V52 FROM KORVA_MAT.ESCALA_TESTE WHERE ID = 101")).toDouble(), 999.99);
}

} // namespace
