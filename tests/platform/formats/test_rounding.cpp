/*
 * Checks three rounding rules, half to even, half away from zero and the database's, through one
 * function pointer type, so that the same helpers serve them all. One helper compares a table of
 * rows, sign included; the other checks that tiny negative values become a plain zero, also once
 * written as text. Rows are chosen where the rules part or where scaling a double could go wrong.
 */
#include "platform/formats/Numbers.h"
#include "platform/formats/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace korva::formats;

namespace {

// One call of a rule and its result. The sign of the expected value counts as well as its size.
struct RoundRow
{
    double value;
    int decimals;
    double expected;
};

using Rule = double (*)(double, int);

// The rule is called through a plain pointer, so the places must be given in each row; a default
// argument does not travel with a pointer.
void checkRows(Rule rule, std::initializer_list<RoundRow> rows)
{
    for (const RoundRow &r : rows) {
        SCOPED_TRACE(std::to_string(r.value) + " to " + std::to_string(r.decimals) + " places");
        const double got = rule(r.value, r.decimals);
        EXPECT_DOUBLE_EQ(got, r.expected);
        // The comparison above treats 0.0 and -0.0 as equal, so the sign needs its own check.
        EXPECT_EQ(std::signbit(got), std::signbit(r.expected)) << "sign";
    }
}

// A value that rounds to zero is a plain zero: no sign bit, and no minus in any text made of it.
void checkPlainZero(Rule rule)
{
    // Covers several scales, and a negative zero given as input, which must lose its sign too.
    for (const RoundRow &r : {RoundRow{-0.001, 2, 0}, RoundRow{-0.004, 2, 0}, RoundRow{-0.00004, 4, 0}, RoundRow{-0.4, 0, 0},
                              RoundRow{-0.0, 2, 0}}) {
        SCOPED_TRACE(std::to_string(r.value) + " to " + std::to_string(r.decimals) + " places");
        const double got = rule(r.value, r.decimals);
        EXPECT_EQ(got, 0.0);
        // -0.0 would pass the check above, and only the sign bit tells it apart.
        EXPECT_FALSE(std::signbit(got));
        EXPECT_EQ(FloatToStr(got), QStringLiteral("0"));
        EXPECT_EQ(FormatFloat(QStringLiteral("0.00"), got), QStringLiteral("0,00"));
        // A format with a negative section of its own must not pick that section for a zero.
        EXPECT_EQ(FormatFloat(QStringLiteral(",0.00;-,0.00"), got), QStringLiteral("0,00"));
    }
}

// Values whose tie is exact in binary (0.125, 0.03125, 12345678901.125), so the rule alone decides.
TEST(Rounding, HalfEven)
{
    // 0.125 is 12.5 hundredths and goes to 12, while 0.375 is 37.5 and goes to 38.
    // 4503599627370497 is 2^52 + 1, where doubles hold no fraction, so it must come back
    // unchanged; multiplied by 100 it could lose its last units.
    checkRows(RoundHalfEven, {
                                 {0.125, 2, 0.12},
                                 {-0.125, 2, -0.12},
                                 {0.375, 2, 0.38},
                                 {-0.375, 2, -0.38},
                                 {2.5, 0, 2},
                                 {-2.5, 0, -2},
                                 {3.5, 0, 4},
                                 {-3.5, 0, -4},
                                 {0.03125, 4, 0.0312},
                                 {-0.03125, 4, -0.0312},
                                 {0.09375, 4, 0.0938},
                                 {2.71828, 4, 2.7183},
                                 {-2.71828, 4, -2.7183},
                                 {1.005, 2, 1.00}, // 1.005 is stored just below the tie
                                 {12345678901.125, 2, 12345678901.12},
                                 {-12345678901.125, 2, -12345678901.12},
                                 {4503599627370497.0, 2, 4503599627370497.0},
                                 {1e300, 2, 1e300},
                                 {-1.7e308, 2, -1.7e308}, // scaled by 100 it would overflow
                             });
    checkPlainZero(RoundHalfEven);
}

TEST(Rounding, HalfAwayFromZero)
{
    // Ties move outwards on both sides, 2.5 to 3 and -2.5 to -3. 1.005 still gives 1.00, since its
    // stored value is below the tie and the rule sees no half. Values near the top of the range
    // must come back unchanged and not become infinite.
    checkRows(RoundHalfAwayFromZero, {
                                         {0.125, 2, 0.13},
                                         {-0.125, 2, -0.13},
                                         {0.375, 2, 0.38},
                                         {-0.375, 2, -0.38},
                                         {2.5, 0, 3},
                                         {-2.5, 0, -3},
                                         {0.03125, 4, 0.0313},
                                         {-0.03125, 4, -0.0313},
                                         {2.71828, 4, 2.7183},
                                         {1.005, 2, 1.00},
                                         {12345678901.125, 2, 12345678901.13},
                                         {-12345678901.125, 2, -12345678901.13},
                                         {1e300, 2, 1e300},
                                         {1.7e308, 2, 1.7e308},
                                     });
    checkPlainZero(RoundHalfAwayFromZero);
}

// The database works on the decimal digits: 1.005 is 1.005 there and goes up.
TEST(Rounding, DatabaseRound)
{
    // 1.00005 to four places goes to 1.0001 by its written digits, whatever side of the tie its
    // binary value lies on. True binary ties agree with the away-from-zero rule.
    checkRows(DatabaseRound, {
                                 {0.125, 2, 0.13},
                                 {-0.125, 2, -0.13},
                                 {1.005, 2, 1.01},
                                 {-1.005, 2, -1.01},
                                 {2.5, 0, 3},
                                 {-2.5, 0, -3},
                                 {0.03125, 4, 0.0313},
                                 {-0.03125, 4, -0.0313},
                                 {1.00005, 4, 1.0001},
                                 {2.71828, 4, 2.7183},
                                 {12345678901.125, 2, 12345678901.13},
                                 {-12345678901.125, 2, -12345678901.13},
                                 {1e300, 2, 1e300},
                             });
    checkPlainZero(DatabaseRound);
}

TEST(Rounding, NotANumberAndInfinityPassThrough)
{
    // None of the rules may turn these values into a number or fail on them. NaN is tested with
    // isnan because it never compares equal, while the infinities must also keep their sign.
    for (Rule rule : {Rule(RoundHalfEven), Rule(RoundHalfAwayFromZero), Rule(DatabaseRound)}) {
        EXPECT_TRUE(std::isnan(rule(std::numeric_limits<double>::quiet_NaN(), 2)));
        EXPECT_EQ(rule(std::numeric_limits<double>::infinity(), 2), std::numeric_limits<double>::infinity());
        EXPECT_EQ(rule(-std::numeric_limits<double>::infinity(), 2), -std::numeric_limits<double>::infinity());
    }
}

} // namespace
