/*
 * Checks the number, date, rounding and edit-mask functions against tables of inputs and expected
 * results. Each table runs twice, with the process's decimal separator at '.' and then at ','. The
 * fixture installs the locale before a test and takes it away afterwards, and a first test shows
 * that the switch really took effect. The expected texts are the same in both runs, with ',' for
 * decimals and '.' for thousands, so a function that took its separator from the process would
 * fail in one of them.
 */
#include "platform/core/Clock.h"
#include "platform/formats/DateTime.h"
#include "platform/formats/EditMask.h"
#include "platform/formats/Numbers.h"
#include "platform/formats/Rounding.h"
#include "tests/platform/formats/ProcessLocale.h"

#include <gtest/gtest.h>

#include <limits>

using namespace korva::formats;

namespace {

// Every table runs once under a '.' and once under a ',' process locale.
class FormatTables : public ::testing::TestWithParam<ProcessLocale::Kind>
{
protected:
    // The parameter can be read only while a test runs, and the locale must be in force before the
    // body starts. It is process-wide state, so nothing else may change it during the test.
    void SetUp() override { m_locale = std::make_unique<ProcessLocale>(GetParam()); }
    // The reset runs the ProcessLocale destructor, which puts the C library back to "C" and Qt
    // back to the default locale it had before.
    void TearDown() override { m_locale.reset(); }
    // Held by pointer because the object acts when it is built and cannot be copied or assigned.
    // It is empty outside the span from SetUp to TearDown.
    std::unique_ptr<ProcessLocale> m_locale;
};

// The lambda gives each run a readable suffix, as in Locales/FormatTables.FormatFloat/CommaLocale,
// so a failure tells which separator caused it.
INSTANTIATE_TEST_SUITE_P(Locales, FormatTables, ::testing::Values(ProcessLocale::Point, ProcessLocale::Comma),
                         [](const auto &info) { return info.param == ProcessLocale::Point ? "PointLocale" : "CommaLocale"; });

// When the machine has neither comma locale and building one fails too, the C library stays at
// '.', and the Comma run fails here instead of quietly repeating the Point run.
TEST_P(FormatTables, ProcessLocaleIsInForce)
{
    // Guards the other tables: they must really run under both separators.
    EXPECT_EQ(ProcessLocale::cDecimalPoint(), GetParam() == ProcessLocale::Point ? '.' : ',');
}

struct FloatRow
{
    const char *format;
    double value;
    const char *expected;
};

// A format has up to three sections: positive, negative and zero. The section goes by the rounded
// value, so 0.001 at two decimals takes the third one and gives "Zero". With a negative section
// the sign comes from its own text, "(5,00)" for -5; without one the minus goes ahead of the whole
// text, literals included: -2 under "R$ ,0.00" gives "-R$ 2,00".
TEST_P(FormatTables, FormatFloat)
{
    // A '0' place always prints a digit, while a '#' place is dropped when it has none: 5 under
    // "00#.###" is "005". A comma anywhere among the places turns grouping on. Digits fill from
    // the right across literals, so 1234567 under "000-###-#######" gives "000-000-1234567". A tie
    // goes away from zero, 2.5 to "3", and an empty format gives the plain number.
    const FloatRow rows[] = {
        {"###,###,##0.00", 1234567.891, "1.234.567,89"},
        {"###,###,##0.00", 0, "0,00"},
        {"###,###,##0.00", -1234.5, "-1.234,50"},
        {"###,###,##0.00", 0.125, "0,13"},
        {"###,###,##0.00", 0.375, "0,38"},
        {"###,###,##0.00", -0.001, "0,00"},
        {"##,###,###,##0.00", 999999999.995, "1.000.000.000,00"},
        {",0.00", 1234.5, "1.234,50"},
        {",0.00", 0.5, "0,50"},
        {",0.00;-,0.00", -1234.5, "-1.234,50"},
        {",0.00;- ,0.00", -3, "- 3,00"},
        {",0.00;-,0.00", -0.004, "0,00"},
        {"#,##0.00;(#,##0.00);Zero", 0, "Zero"},
        {"#,##0.00;(#,##0.00);Zero", -5, "(5,00)"},
        {"#,##0.00;(#,##0.00);Zero", 0.001, "Zero"},
        {"#.00########", 1000.004, "1000,004"},
        {"#.00########", 0.5, ",50"},
        {"000000000000000", 12345678901234, "012345678901234"},
        {"#,###,###,##0.0000 UN", 1234.5, "1.234,5000 UN"},
        {"00#.###", 5, "005"},
        {"00#.###", 5.25, "005,25"},
        {"#0.00", 7, "7,00"},
        {"0.##", 2.5, "2,5"},
        {"0.##", 2, "2"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"R$ ,0.00", 1234.5, "R$ 1.234,50"},
        {"R$ ,0.00", -2, "-R$ 2,00"},
        {"Total:,0", 1234, "Total:1.234"},
        {"#.## bytes", 512, "512 bytes"},
        {",0.00 %", 12.5, "12,50 %"},
        {"'Nº' 000000", 42, "Nº 000042"},
        {"0.00E+00", 12345, "1,23E+04"},
        {"0.00E-00", 0.00012345, "1,23E-04"},
        {"000-###-#######", 1234567, "000-000-1234567"},
        {",0000000000.00", 0, "0.000.000.000,00"},
        {"", 1234.5, "1234,5"},
    };
    for (const FloatRow &r : rows) {
        // std::to_string follows the C locale, so the value in this trace may show either
        // separator; the trace is only shown on failure and never compared.
        SCOPED_TRACE(std::string(r.format) + " " + std::to_string(r.value));
        EXPECT_EQ(FormatFloat(QString::fromUtf8(r.format), r.value).toStdString(), r.expected);
    }
}

// The text keeps at most 15 significant digits, so 0.1 + 0.2, stored as 0.30000000000000004, is
// written "0,3". Small values turn to an exponent between 0.0001 and 0.00001, the second giving
// "1E-5".
TEST_P(FormatTables, FloatToStrAndBack)
{
    const struct
    {
        double value;
        const char *text;
    } rows[] = {
        {1234.5, "1234,5"}, {0.1 + 0.2, "0,3"}, {-7, "-7"}, {1e20, "1E20"}, {0.00001, "1E-5"},
        {0.0001, "0,0001"}, {123456789012345.0, "123456789012345"}, {1.5e-7, "1,5E-7"}, {0, "0"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(FloatToStr(r.value).toStdString(), r.text);
        // EXPECT_DOUBLE_EQ accepts a few units in the last place, which the 0.1 + 0.2 row needs:
        // "0,3" reads back as the neighbouring double.
        EXPECT_DOUBLE_EQ(StrToFloat(QString::fromUtf8(r.text)), r.value);
    }
    // The last argument sets the decimals. Fixed does not group thousands, Number does, and
    // Currency also adds the symbol, with the minus ahead of it.
    EXPECT_EQ(FloatToStrF(1234.5, FloatFormat::Fixed, 15, 2), QStringLiteral("1234,50"));
    EXPECT_EQ(FloatToStrF(1234567.8, FloatFormat::Number, 15, 2), QStringLiteral("1.234.567,80"));
    EXPECT_EQ(FloatToStrF(1234.5, FloatFormat::Currency, 15, 2), QStringLiteral("R$ 1.234,50"));
    EXPECT_EQ(FloatToStrF(-1234.5, FloatFormat::Currency, 15, 2), QStringLiteral("-R$ 1.234,50"));
}

// Outer blanks, a leading '+' and a missing integer part are accepted. A '.' is refused even as a
// thousands separator, so a grouped text such as "1.234,5" cannot be read back by this function.
TEST_P(FormatTables, TextToNumber)
{
    const struct
    {
        const char *text;
        bool ok;
        double value;
    } rows[] = {
        {"1234,5", true, 1234.5}, {" -12,50 ", true, -12.5}, {"+3", true, 3}, {",5", true, 0.5},
        {"1,5E3", true, 1500},    {"1.234,5", false, 0},     {"1234.5", false, 0}, {"abc", false, 0},
        {"", false, 0},           {"12-", false, 0},         {"1e", false, 0},     {"-", false, 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        // No row expects -99, so a refused text that still wrote something, even 0, would be
        // noticed.
        double v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(r.text), v), r.ok);
        if (r.ok)
            EXPECT_DOUBLE_EQ(v, r.value);
        else
            EXPECT_DOUBLE_EQ(v, -99) << "a refused text leaves the target alone";
    }
    EXPECT_THROW(StrToFloat(QStringLiteral("12,3,4")), ConvertError);
    qint64 i = 0;
    EXPECT_TRUE(TryStrToInt(QStringLiteral(" 42 "), i));
    EXPECT_EQ(i, 42);
    // A fraction is refused, not cut down to 4.
    EXPECT_FALSE(TryStrToInt(QStringLiteral("4,2"), i));
}

TEST_P(FormatTables, ThreeRoundings)
{
    // On the exact tie 0.125 the halves differ: even gives 0.12, away from zero 0.13. 1.005 is
    // stored slightly below the tie, so the two binary rules give 1.00, while the database rule
    // gives 1.01. Negative decimals round to the left of the point: 1250 to -2 is 12.5 hundreds,
    // hence 1200 by the even rule and 1300 by the others.
    const struct
    {
        double value;
        int decimals;
        double halfEven;
        double awayFromZero;
        double database;
    } rows[] = {
        {0.125, 2, 0.12, 0.13, 0.13},
        {0.375, 2, 0.38, 0.38, 0.38},
        {-0.125, 2, -0.12, -0.13, -0.13},
        {1.005, 2, 1.00, 1.00, 1.01},
        {2.5, 0, 2, 3, 3},
        {3.5, 0, 4, 4, 4},
        {-2.5, 0, -2, -3, -3},
        {1250, -2, 1200, 1300, 1300},
        {1000.004, 2, 1000.00, 1000.00, 1000.00},
        {1000.006, 2, 1000.01, 1000.01, 1000.01},
        {33.335, 2, 33.34, 33.34, 33.34},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::to_string(r.value) + " to " + std::to_string(r.decimals));
        EXPECT_DOUBLE_EQ(RoundHalfEven(r.value, r.decimals), r.halfEven);
        EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(r.value, r.decimals), r.awayFromZero);
        EXPECT_DOUBLE_EQ(DatabaseRound(r.value, r.decimals), r.database);
    }
    // NaN is unequal to itself, so it needs isnan and cannot be a row of the table.
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<double>::quiet_NaN())));
}

TEST_P(FormatTables, DatesAndTimes)
{
    // Day, month, minute and second have one digit and differ from each other, so a lost zero or a
    // swapped field shows up.
    const QDateTime when(QDate(2026, 3, 5), QTime(14, 7, 9));
    const struct
    {
        // "mm" means the month unless it follows the hour, when it means minutes: in
        // "ddmmyyyyhhmmss" the first gives 03 and the second 07. "nn" means minutes in either
        // place. Capital letters work like small ones, and quoted text is copied as it is.
        const char *format;
        const char *expected;
    } rows[] = {
        {"dd/mm/yyyy hh:nn:ss", "05/03/2026 14:07:09"},
        {"d/m/yy", "5/3/26"},
        {"dddd, d 'de' mmmm 'de' yyyy", "quinta-feira, 5 de março de 2026"},
        {"ddd dd mmm", "qui 05 mar"},
        {"hh:mm", "14:07"},
        {"ddmmyyyyhhmmss", "05032026140709"},
        {"mm/dd/yyyy h:nn:ss", "03/05/2026 14:07:09"},
        {"YYYY-MM-DD hh:nn:ss", "2026-03-05 14:07:09"},
        {"h:nn am/pm", "2:07 pm"},
        {"c", "05/03/2026 14:07:09"},
        {"ddddd", "05/03/2026"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.format);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(r.format), when).toStdString(), r.expected);
    }
    // At midnight the time part is left out altogether.
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2026, 3, 5), QTime(0, 0))), QStringLiteral("05/03/2026"));
    EXPECT_EQ(DateToStr(QDate(2026, 12, 31)), QStringLiteral("31/12/2026"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy"), QDateTime()), QString());
    // Serials count days, with the time as a fraction. 1 January 1900 is day 2, so noon on it is
    // 2.5 and day 0 is 30 December 1899.
    EXPECT_DOUBLE_EQ(DateTimeToSerial(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    EXPECT_EQ(SerialToDateTime(46086.25), QDateTime(QDate(2026, 3, 5), QTime(6, 0)));
}

TEST_P(FormatTables, TextToDate)
{
    // The clock is fixed because "05/03" takes its year from it and would otherwise give another
    // date next year. Two-digit years are spread over two centuries: 80 is read as 1980 but 75 as
    // 2075.
    korva::core::ScopedClock clock([] { return QDateTime(QDate(2026, 6, 1), QTime(10, 0)); });
    const struct
    {
        const char *text;
        QDate expected;
    } rows[] = {
        {"05/03/2026", QDate(2026, 3, 5)}, {"5/3/26", QDate(2026, 3, 5)},  {"1/1/80", QDate(1980, 1, 1)},
        {"1/1/75", QDate(2075, 1, 1)},     {"05/03", QDate(2026, 3, 5)},   {"31/02/2026", QDate()},
        {"2026-03-05", QDate()},           {"aa/bb/cccc", QDate()},       {"", QDate()},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        QDate d;
        // An invalid QDate in the table stands for a refusal. The target starts invalid in each
        // round, so the next check also shows that a refused text left no date in it.
        EXPECT_EQ(TryStrToDate(QString::fromUtf8(r.text), d), r.expected.isValid());
        EXPECT_EQ(d, r.expected);
    }
    QDateTime dt;
    ASSERT_TRUE(TryStrToDateTime(QStringLiteral("05/03/2026 14:07:09"), dt));
    EXPECT_EQ(dt, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    // A bad time refuses the whole text, although its date is good.
    EXPECT_FALSE(TryStrToDateTime(QStringLiteral("05/03/2026 25:00"), dt));
    EXPECT_THROW(StrToDate(QStringLiteral("32/01/2026")), ConvertError);
}

TEST_P(FormatTables, EditMasks)
{
    // A mask has three parts split by ';': the places, whether literals are kept in the value (0
    // or 1), and the character shown in blank places. '>' turns letters to upper case until "<>"
    // ends it, so "ab12" under ">LL-00;0; " is shown as "AB-12".
    const struct
    {
        const char *mask;
        const char *value;
        const char *shown;
        // Qt gives the two digit letters the opposite meaning: '9' is optional here and required
        // there, and '0' the reverse, so "99/99/0000" becomes "00/00/9999". "<>" becomes '!', and
        // the leading '!' of a mask is dropped.
        const char *qtMask;
    } rows[] = {
        {"99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_", "35210612345678000199550010000012341000012345",
         "35-2106-12.345.678/0001-99-55-001-000001234-100001234-5",
         "00-0000-00.000.000/0000-00-00-000-000000000-000000000-0;_"},
        // The access key's mask whose CNPJ takes letters: typed in lower case, kept in upper case.
        {"99-9999->aa.aaa.aaa/aaaa<>-99-99-999-999999999-999999999-9;0;_", "4126039xk2mpqr000102550010000012341000012340",
         "41-2603-9X.K2M.PQR/0001-02-55-001-000001234-100001234-0",
         "00-0000->nn.nnn.nnn/nnnn!-00-00-000-000000000-000000000-0;_"},
        {"99-9999->aa.aaa.aaa/aaaa<>-99-99-999-999999999-999999999-9;0;_", "35210612345678000199550010000012341000012345",
         "35-2106-12.345.678/0001-99-55-001-000001234-100001234-5",
         "00-0000->nn.nnn.nnn/nnnn!-00-00-000-000000000-000000000-0;_"},
        {"LLL 0A00", "ABC 1D23", "ABC 1D23", "AAA 9N99;_"},
        {"000-###-#######;0;_", "0011234567890", "001-123-4567890", "999-###-#######;_"},
        {"000-###-#######;0;_", "1234", "123-4__-_______", "999-###-#######;_"},
        {"!99/99/0000;1;_", "05/03/2026", "05/03/2026", "00/00/9999;_"},
        {"9999999\\.99\\.9999\\.9\\.99\\.9999;0;_", "00012345620238160001", "0001234.56.2023.8.16.0001",
         "0000000.00.0000.0.00.0000;_"},
        {">LL-00;0; ", "ab12", "AB-12", ">AA-99; "},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.mask);
        const EditMask m(QString::fromUtf8(r.mask));
        const QString shown = m.format(QString::fromUtf8(r.value));
        EXPECT_EQ(shown.toStdString(), r.shown);
        EXPECT_EQ(FormatMaskText(QString::fromUtf8(r.mask), QString::fromUtf8(r.value)).toStdString(), r.shown);
        EXPECT_EQ(m.qtInputMask().toStdString(), r.qtMask);
        // Only a complete text is taken back to its value. Both sides are put in upper case
        // because a '>' mask has already raised the letters typed in lower case.
        if (m.isComplete(shown)) {
            EXPECT_EQ(m.valueFromText(shown).toUpper().toStdString(), QString::fromUtf8(r.value).toUpper().toStdString());
        }
    }
    const EditMask plate(QStringLiteral("LLL 0A00"));
    EXPECT_FALSE(plate.isComplete(QStringLiteral("AB_ ____")));
    // An entirely blank text counts as complete, so a field may be left empty, while a half-filled
    // one may not. Its value is empty even though this mask keeps literals.
    EXPECT_TRUE(plate.isComplete(QStringLiteral("___ ____")));
    EXPECT_EQ(plate.valueFromText(QStringLiteral("___ ____")), QString());
    EXPECT_TRUE(plate.saveLiterals());
    const EditMask key(QStringLiteral("000-###-#######;0;_"));
    EXPECT_FALSE(key.saveLiterals());
    // The '#' places are optional. Blanks and literals both drop out, which leaves "00112".
    EXPECT_EQ(key.valueFromText(QStringLiteral("001-12_-_______")), QStringLiteral("00112"));
    EXPECT_EQ(FormatMaskText(QString(), QStringLiteral("abc")), QStringLiteral("abc"));
}

} // namespace
