#include "globals/TExtenso.h"

#include <gtest/gtest.h>

using namespace korva::globals;

// Every texts below was written by hand from the Portuguese rules: "e" between the hundreds, tens and
// units of a group; the last group joins with "e" when it is below a hundred or a round hundred; "mil",
// never "um mil"; "de" before the currency after whole millions or billions; the cents after "e".
TEST(Extenso, AmountInWords)
{
    struct Case
    {
        double valor;
        const char *texto;
    };
    const Case cases[] = {
        {0, "zero reais"},
        {0.01, "um centavo"},
        {0.02, "dois centavos"},
        {0.1, "dez centavos"},
        {0.5, "cinquenta centavos"},
        {0.99, "noventa e nove centavos"},
        {1, "um real"},
        {1.01, "um real e um centavo"},
        {2.01, "dois reais e um centavo"},
        {15, "quinze reais"},
        {21.5, "vinte e um reais e cinquenta centavos"},
        {100, "cem reais"},
        {101, "cento e um reais"},
        {110, "cento e dez reais"},
        {115.3, "cento e quinze reais e trinta centavos"},
        {200, "duzentos reais"},
        {999, "novecentos e noventa e nove reais"},
        {1000, "mil reais"},
        {1001, "mil e um reais"},
        {1100, "mil e cem reais"},
        {1101, "mil cento e um reais"},
        {1234.56, "mil duzentos e trinta e quatro reais e cinquenta e seis centavos"},
        {2500, "dois mil e quinhentos reais"},
        {21000, "vinte e um mil reais"},
        {100000, "cem mil reais"},
        {101000, "cento e um mil reais"},
        {999999.99, "novecentos e noventa e nove mil novecentos e noventa e nove reais e noventa e nove centavos"},
        {1000000, "um milhão de reais"},
        {1000000.01, "um milhão de reais e um centavo"},
        {1000001, "um milhão e um reais"},
        {1001000, "um milhão e mil reais"},
        {1100000, "um milhão e cem mil reais"},
        {1250000, "um milhão duzentos e cinquenta mil reais"},
        {2000000, "dois milhões de reais"},
        {3000000, "três milhões de reais"},
        {2345678.9, "dois milhões trezentos e quarenta e cinco mil seiscentos e setenta e oito reais e noventa centavos"},
        {1e9, "um bilhão de reais"},
        {1000000001, "um bilhão e um reais"},
        {1001000000, "um bilhão e um milhão de reais"},
        {2000000100, "dois bilhões e cem reais"},
        {3500000000.0, "três bilhões e quinhentos milhões de reais"},
        {999999999999.99, "novecentos e noventa e nove bilhões novecentos e noventa e nove milhões novecentos e noventa e "
                          "nove mil novecentos e noventa e nove reais e noventa e nove centavos"},
        {999.999, "mil reais"}, // rounded to the cent first
        {0.004, "zero reais"},
        {-5, "menos cinco reais"},
    };
    for (const Case &c : cases) {
        TExtenso e;
        e.setValue(c.valor);
        EXPECT_EQ(e.Text(), QString::fromUtf8(c.texto)) << c.valor;
    }
}

// Another currency's words replace the defaults, singular and plural alike.
TEST(Extenso, CurrencyWords)
{
    TExtenso e;
    e.Currency = {QStringLiteral("dólar"), QStringLiteral("dólares"), QStringLiteral("cent"), QStringLiteral("cents")};
    e.setValue(1.01);
    EXPECT_EQ(e.Text(), QStringLiteral("um dólar e um cent"));
    e.setValue(2000000.02);
    EXPECT_EQ(e.Text(), QStringLiteral("dois milhões de dólares e dois cents"));
}
