/*
 * Checks the text helpers of the customer layouts: numbers through masks, CPF and CNPJ
 * punctuation, cuts by position and blank fills on the left. Each case pairs an input with the
 * exact Brazilian text expected, with a decimal comma and dots for thousands.
 */
#include "customer_layouts/core/Formatacao.h"
#include "globals/U_Strings.h"

#include <gtest/gtest.h>

using namespace korva::customer_layouts;

TEST(CustomerLayoutFormats, Masks)
{
    struct Case
    {
        double valor;
        const char *mascara;
        const char *texto;
    };
    // A mask sets the minimum of digits, not a maximum: 1234567 under "000000" keeps its seven
    // digits. Optional decimals disappear (100.5 gives "100,5"), 1.2345 rounds up to "001,235",
    // and % is plain text that doesn't multiply, so 17 gives "17%".
    const Case cases[] = {
        {5, "00#.###", "005"},
        {100.5, "00#.###", "100,5"},
        {1.2345, "00#.###", "001,235"},
        {1234567, "000000", "1234567"},
        {1234, "000000", "001234"},
        {0, "###,###,##0.00", "0,00"},
        {1234567.891, "###,###,##0.00", "1.234.567,89"},
        {12, "#0", "12"},
        {12.5, "#0.0", "12,5"},
        {7, "##0.00", "7,00"},
        {17, "0%", "17%"},
        {0, "#0%", "0%"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mascara(c.valor, QString::fromLatin1(c.mascara)), QString::fromUtf8(c.texto)) << c.mascara << " " << c.valor;
    EXPECT_EQ(numeroTexto(132.5), QStringLiteral("132,5"));
    EXPECT_EQ(numeroTexto(15), QStringLiteral("15"));
}

TEST(CustomerLayoutFormats, CpfCnpjByLength)
{
    struct Case
    {
        const char *numero;
        const char *texto;
    };
    // The inputs of 11 characters or fewer get the CPF cuts, those of 12 or more the CNPJ cuts.
    // The separators stay when their parts are empty, hence "..-" for an empty number.
    const Case cases[] = {
        {"12345678000195", "12.345.678/0001-95"},
        {"12345678909", "123.456.789-09"},
        {"1234567890123", "12.345.678/9012-3"},
        {"123456789012", "12.345.678/9012-"},
        {"1234", "123.4.-"},
        {"", "..-"},
        // Stored with punctuation, the text is cut by position as it stands.
        {"12.345.678/0001-95", "12..34.5.6/78/0-00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cpfCnpj(QString::fromLatin1(c.numero)), QString::fromLatin1(c.texto)) << c.numero;
}

TEST(CustomerLayoutFormats, CutsAndPads)
{
    // Both bounds count from 1 and are inclusive; an end past the text is clamped, and a start
    // past it gives an empty string.
    EXPECT_EQ(trecho(QStringLiteral("abcdef"), 2, 4), QStringLiteral("bcd"));
    EXPECT_EQ(trecho(QStringLiteral("abc"), 2, 10), QStringLiteral("bc"));
    EXPECT_EQ(trecho(QStringLiteral("abc"), 81, 160), QString());
    // The blank fill keeps the text's own blanks; AlinhaDireita counts the untrimmed length and places the
    // trimmed text; neither cuts a longer text.
    EXPECT_EQ(completaEsquerda(QStringLiteral(" 12 "), 6), QStringLiteral("   12 "));
    EXPECT_EQ(korva::globals::AlinhaDireita(QStringLiteral(" 12 "), 6), QStringLiteral("  12"));
    EXPECT_EQ(completaEsquerda(QStringLiteral("1.234,56"), 7), QStringLiteral("1.234,56"));
    EXPECT_EQ(korva::globals::AlinhaDireita(QStringLiteral("1.234,56"), 7), QStringLiteral("1.234,56"));
}

