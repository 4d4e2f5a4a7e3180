/*
 * Runs the text, number, check-digit and digest routines on fixed inputs and compares the exact
 * results, with no fixture or state shared between the cases. Wherever many inputs share a routine
 * or a signature, a local table feeds one loop, and a trace identifies the failing row. Bad input
 * is pinned as well, since the routines answer it differently: some return a fallback or leave the
 * text alone, others return false or throw ErroRotina.
 */
#include "globals/ErroRotina.h"
#include "globals/U_Strings.h"
#include "tests/support/Text.h"

#include <gtest/gtest.h>

using namespace korva::globals;

using korva::test::u;

namespace {

// The function pointer lets one loop drive several routines, so only those taking a single QString
// and returning one fit in a row.
struct TextRow
{
    const char *name;
    QString (*routine)(const QString &);
    const char *in;
    const char *out;
};

TEST(TextRoutines, CleanAndFill)
{
    // ZerosEsquerda drops the non-digits and then pads to 15: "12.345-6" becomes 123456 behind
    // nine zeros, and a 19-digit number is not cut. RemoveAcentos swaps one character for one, so
    // the length stays the same, and what it has no entry for passes through, such as "Ü" or "¹".
    const TextRow rows[] = {
        {"digits only", SomenteNumeros, "12.345.678/0001-90", "12345678000190"},
        {"digits of a text without any", SomenteNumeros, "abc", ""},
        {"blanks at both ends", RemoveBrancos, "  a b  ", "a b"},
        {"tabs are kept", RemoveBrancos, "\t a \t", "\t a \t"},
        {"zeros of a formatted number", ZerosEsquerda, "12.345-6", "000000000123456"},
        {"zeros without a digit", ZerosEsquerda, "abc", "000000000000000"},
        {"leading zeros read away", ZerosEsquerda, "000123", "000000000000123"},
        {"every digit of a long number", ZerosEsquerda, "1234567890123456789", "1234567890123456789"},
        {"accents", RemoveAcentos, "Ação", "Acao"},
        {"letter outside the table", RemoveAcentos, "Ü", "Ü"},
        {"empty text", RemoveAcentos, "", ""},
        {"letters", RemoveAcentos, "ÀÉÍÕÚ àéíõú Ññ Çç", "AEIOU aeiou Nn Cc"},
        {"symbols", RemoveAcentos, "ªº°§ ¹²³ ß ƒ µ ¥ ¢ ¡", "aooo ¹23 b f u y c I"},
        {"quotes and signs become blanks", RemoveAcentos, "\"a'b”c†d‡e±f", " a b c d e f"},
        {"letters of the upper half", RemoveAcentos, "Œœ ŠšŽž Ÿÿ", "RS SšZz Yy"},
        {"en dash and left quote kept", RemoveAcentos, "a – “b", "a – “b"},
    };
    for (const TextRow &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.routine(u(r.in)), u(r.out));
    }
}

TEST(TextRoutines, AlignmentCountsTheUntrimmedLength)
{
    EXPECT_EQ(AlinhaDireita(QStringLiteral("42"), 5), QStringLiteral("   42"));
    // The fill is counted from the text as given, but the text is added trimmed: " 42" has length
    // 3, so 5 - 3 = 2 blanks go before "42" and the result is 4 wide, not 5.
    EXPECT_EQ(AlinhaDireita(QStringLiteral(" 42"), 5), QStringLiteral("  42"));
    EXPECT_EQ(AlinhaDireita(QStringLiteral("123456"), 5), QStringLiteral("123456"));
    EXPECT_EQ(PreencheZerosEsquerda(QStringLiteral("12345678909"), 14), QStringLiteral("00012345678909"));
    // Same count with zeros: "12 " has length 3, so two zeros precede the trimmed "12".
    EXPECT_EQ(PreencheZerosEsquerda(QStringLiteral("12 "), 5), QStringLiteral("0012"));
    EXPECT_EQ(RepeteCaractere(QLatin1Char('*'), 3), QStringLiteral("***"));
    EXPECT_EQ(RepeteCaractere(QLatin1Char('*'), -1), QString());
}

TEST(TextRoutines, ReplaceAndDelete)
{
    EXPECT_EQ(TrocaCaractere(QStringLiteral("1.234.5"), QLatin1Char('.'), QLatin1Char(',')), QStringLiteral("1,234,5"));
    // Positions start at 1: deleting 3 characters from position 2 takes "bcd". A count running
    // past the end stops there, while a start of 0 or beyond the text deletes nothing.
    EXPECT_EQ(ApagaTrecho(QStringLiteral("abcdef"), 2, 3), QStringLiteral("aef"));
    EXPECT_EQ(ApagaTrecho(QStringLiteral("abcdef"), 5, 10), QStringLiteral("abcd"));
    EXPECT_EQ(ApagaTrecho(QStringLiteral("abcdef"), 0, 2), QStringLiteral("abcdef"));
    EXPECT_EQ(ApagaTrecho(QStringLiteral("abcdef"), 7, 1), QStringLiteral("abcdef"));
}

TEST(NumberRoutines, TextToNumberInTheModulesFormat)
{
    // The dot is dropped as a thousands mark and the comma is the decimal sign, so "12.5" reads as
    // 125. Outer blanks are accepted but an inner one is not. The expected -1 is the fallback
    // passed in the call, which is why the negative row uses -3.
    const struct
    {
        const char *text;
        double expected;
    } rows[] = {
        {"1.234,56", 1234.56}, {"abc", -1}, {"", -1}, {" 12,5 ", 12.5}, {"-3", -3}, {",5", 0.5},
        {"1,2,3", -1},         {"1e3", 1000}, {"12.5", 125}, {"1 000", -1},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_DOUBLE_EQ(TextoParaNumero(u(r.text), -1), r.expected);
    }
}

TEST(NumberRoutines, ArredondaTakesTiesToTheEvenNeighbour)
{
    // Exact ties go to the even digit: 0.125 scales to 12.5 and gives 12, 0.375 scales to 37.5 and
    // gives 38. 1.005 and 2.345 are not ties, because their nearest doubles lie just below and
    // just above the half.
    const struct
    {
        int decimals;
        double value;
        double expected;
    } rows[] = {
        {2, 0.125, 0.12}, {2, 0.375, 0.38}, {2, -0.125, -0.12}, {0, 2.5, 2}, {0, 3.5, 4},
        {2, 1.005, 1.00}, {2, 2.345, 2.35}, {2, 33.3333, 33.33}, {3, 1.23456, 1.235}, {0, 0.4999999999999999, 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.decimals << " " << r.value);
        EXPECT_DOUBLE_EQ(Arredonda(quint8(r.decimals), r.value), r.expected);
    }
}

TEST(NumberRoutines, DecodesDateAndTimeAndCoalescesNull)
{
    const DataHoraDecodificada d = DecodificaDataHora(QDateTime(QDate(2026, 3, 31), QTime(23, 59, 58, 123)));
    EXPECT_EQ(d.ano, 2026);
    EXPECT_EQ(d.mes, 3);
    EXPECT_EQ(d.dia, 31);
    EXPECT_EQ(d.hora, 23);
    EXPECT_EQ(d.minuto, 59);
    EXPECT_EQ(d.segundo, 58);
    EXPECT_EQ(d.milissegundo, 123);
    EXPECT_EQ(NvlVariant(QVariant(), 7).toInt(), 7);
    // Zero is a value, not a null, so the substitute must not replace it.
    EXPECT_EQ(NvlVariant(0, 7).toInt(), 0);
}

// Bar codes and digitable lines of real boletos (two banks) and NF-e access keys of the national manual.
TEST(CheckDigits, RealBoletos)
{
    EXPECT_TRUE(ValidaDVCodigoBarras(QStringLiteral("00193373700000001000500940144816060680935031")));
    EXPECT_TRUE(ValidaDVCodigoBarras(QStringLiteral("23797404300001240200448056168623793601105800")));
    // Only the fifth digit, the check digit itself, differs from the first valid code.
    EXPECT_FALSE(ValidaDVCodigoBarras(QStringLiteral("00194373700000001000500940144816060680935031")));
    // One digit short: a wrong length returns false, whereas a non-digit at the right length
    // throws.
    EXPECT_FALSE(ValidaDVCodigoBarras(QStringLiteral("0019337370000000100050094014481606068093503")));
    EXPECT_TRUE(ValidaDVLinhaDigitavel(QStringLiteral("00190500954014481606906809350314337370000000100")));
    EXPECT_TRUE(ValidaDVLinhaDigitavel(QStringLiteral("23790448095616862379336011058009740430000124020")));
    // Each of the three fields checked by its own digit.
    EXPECT_FALSE(ValidaDVLinhaDigitavel(QStringLiteral("00190500944014481606906809350314337370000000100")));
    // The second field's body changes from 4014481606 to 4014481607 while its digit stays 9; the
    // next case does the same to the third field.
    EXPECT_FALSE(ValidaDVLinhaDigitavel(QStringLiteral("00190500954014481607906809350314337370000000100")));
    EXPECT_FALSE(ValidaDVLinhaDigitavel(QStringLiteral("00190500954014481606906809350324337370000000100")));
    EXPECT_FALSE(ValidaDVLinhaDigitavel(QStringLiteral("0019050095401448160690680935031433737000000010")));
    EXPECT_THROW(ValidaDVCodigoBarras(QStringLiteral("0019337370000000100050094014481606068093503A")), ErroRotina);
    EXPECT_THROW(ValidaDVLinhaDigitavel(QStringLiteral("X0190500954014481606906809350314337370000000100")), ErroRotina);
}

TEST(CheckDigits, Modulo11OfAccessKeys)
{
    EXPECT_EQ(DigitoModulo11(QStringLiteral("5206043300991100250655012000000780026730161"), 9, false), QStringLiteral("5"));
    // With true the remainder itself comes back: the weighted sum is 644, 644 mod 11 = 6, and the
    // digit is 11 - 6 = 5.
    EXPECT_EQ(DigitoModulo11(QStringLiteral("5206043300991100250655012000000780026730161"), 9, true), QStringLiteral("6"));
    EXPECT_EQ(DigitoModulo11(QStringLiteral("3508059999909091027055001000000001518005127"), 9, false), QStringLiteral("3"));
    // 6 x 2 = 12 leaves 1, and 11 - 1 = 10 is not a single digit, so it becomes 0.
    EXPECT_EQ(DigitoModulo11(QStringLiteral("6"), 9, false), QStringLiteral("0")); // remainder 1
    EXPECT_EQ(DigitoModulo11(QStringLiteral("11"), 2, false), QStringLiteral("7")); // weights 2, 2
    EXPECT_THROW(DigitoModulo11(QStringLiteral("12.3"), 9, false), ErroRotina);
}

TEST(CheckDigits, CalculaDVModuloSkipsWhatIsNotADigit)
{
    // A skipped separator uses up no weight, or "00190.5009" would not match "001905009". For
    // modulus 11 the weights run 2 to 9 from the right and start again at 2: "123456789" sums to
    // 202, the remainder is 4 and the digit 7.
    const struct
    {
        const char *digits;
        int modulus;
        int expected;
    } rows[] = {
        {"001905009", 10, 5},  {"00190.5009", 10, 5}, {"4014481606", 10, 9}, {"0", 10, 0},
        {"5", 11, 1},          {"6", 11, 0},          {"0.5", 11, 1},        {"", 11, 0},
        {"123456789", 11, 7},  {"1234", 11, 3},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.digits << " mod " << r.modulus);
        EXPECT_EQ(CalculaDVModulo(u(r.digits), r.modulus), r.expected);
    }
    EXPECT_THROW(CalculaDVModulo(QStringLiteral("1"), 7), ErroRotina);
}

TEST(CheckDigits, SevenDigitNumbers)
{
    EXPECT_EQ(CalculaDV7Digitos(QStringLiteral("1234567")), QStringLiteral("4"));
    // Fewer than seven digits are accepted; eight, or a letter, throw.
    EXPECT_EQ(CalculaDV7Digitos(QStringLiteral("123")), QStringLiteral("6"));
    EXPECT_EQ(CalculaDV7Digitos(QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_THROW(CalculaDV7Digitos(QStringLiteral("12345678")), ErroRotina);
    EXPECT_THROW(CalculaDV7Digitos(QStringLiteral("12a")), ErroRotina);
}

TEST(Digests, Sha1OfPlainTexts)
{
    EXPECT_EQ(SHA1ParaHex(CalculaSHA1(QStringLiteral("abc"))), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(SHA1ParaHex(CalculaSHA1(QString())), QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    // The digest is 20 raw bytes; SHA1ParaHex turns them into the 40 hex characters compared
    // above.
    EXPECT_EQ(CalculaSHA1(QStringLiteral("abc")).size(), 20);
}

TEST(Digests, ModulesOwnBase64Alphabet)
{
    // The digits come first in this alphabet and no "=" padding is added: "abc" splits into 24,
    // 22, 9, 35, giving "OM9Z", so a standard Base64 decoder would misread it.
    const struct
    {
        const char *in;
        const char *out;
    } rows[] = {{"abc", "OM9Z"}, {"ab", "OM8"}, {"a", "OG"}, {"", ""}, {"ÿ", "/m"}, {"\x01\x02\x03", "0G83"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(CodificaBase64(u(r.in)), QString::fromLatin1(r.out));
    }
    // Characters are encoded as single bytes ("ÿ" is 0xFF), so one that does not fit in a byte is
    // refused.
    EXPECT_THROW(CodificaBase64(QStringLiteral("€")), ErroRotina);
}

} // namespace
