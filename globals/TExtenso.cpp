/*
 * Spells amounts in Portuguese words. setValue turns the amount into whole cents, has inteiro
 * spell the units and the cents separately, and adds the currency's words and the sign. inteiro in
 * turn cuts a number into groups of three digits and has group spell them. The finished text is
 * kept, so a change to Currency shows only after the next setValue.
 */
#include "globals/TExtenso.h"

#include <QStringList>

#include <cmath>

namespace korva::globals {

namespace {

const char *const units[] = {"zero", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove",
                             "dez", "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete",
                             "dezoito", "dezenove"};
const char *const tens[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta",
                            "noventa"};
const char *const hundreds[] = {"", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos",
                                "setecentos", "oitocentos", "novecentos"};

// 1..999
QString group(int n)
{
    // "cem" is for exactly 100; 101 goes through the table and gives "cento e um".
    if (n == 100)
        return QStringLiteral("cem");
    QStringList parts;
    if (n >= 100)
        parts << QString::fromUtf8(hundreds[n / 100]);
    const int rest = n % 100;
    // Numbers below 20 have words of their own in the units table; from 20 on, tens and units are
    // joined, so 45 gives "quarenta e cinco".
    if (rest >= 20) {
        parts << QString::fromUtf8(tens[rest / 10]);
        if (rest % 10)
            parts << QString::fromUtf8(units[rest % 10]);
    } else if (rest > 0) {
        parts << QString::fromUtf8(units[rest]);
    }
    return parts.join(QStringLiteral(" e "));
}

struct Scale
{
    const char *singular;
    const char *plural;
};
// Index 1 = thousands, 2 = millions...
const Scale scales[] = {{"", ""}, {"mil", "mil"}, {"milhão", "milhões"}, {"bilhão", "bilhões"}, {"trilhão", "trilhões"}};

} // namespace

QString TExtenso::inteiro(qint64 numero)
{
    if (numero == 0)
        return QString::fromUtf8(units[0]);
    // Least significant group first: 1234 becomes 234 and 1, read back from the top as "mil" and
    // "duzentos e trinta e quatro".
    int groups[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 5 && numero > 0; ++i) {
        groups[i] = static_cast<int>(numero % 1000);
        numero /= 1000;
    }
    // A number from 1 up to fifteen digits has a non-zero group, so the search ends inside the
    // array.
    int lowest = 0;
    while (groups[lowest] == 0)
        ++lowest;
    QString out;
    for (int i = 4; i >= 0; --i) {
        const int g = groups[i];
        if (g == 0)
            continue;
        QString words;
        if (i == 1 && g == 1)
            words = QStringLiteral("mil"); // "mil", never "um mil"
        else if (i == 0)
            words = group(g);
        else
            words = group(g) + QLatin1Char(' ') + QString::fromUtf8(g == 1 ? scales[i].singular : scales[i].plural);
        // 2005 gives "dois mil e cinco" and 1200 gives "mil e duzentos", but 1234 gets no "e"
        // after "mil".
        if (!out.isEmpty())
            // The last group joins with "e" when it is below a hundred or a round hundred.
            out += (i == lowest && (g < 100 || g % 100 == 0)) ? QStringLiteral(" e ") : QStringLiteral(" ");
        out += words;
    }
    return out;
}

void TExtenso::setValue(double value)
{
    m_value = value;
    // Rounded, not cut: 0.29 * 100 falls just below 29 in binary and would lose a cent.
    const qint64 cents = static_cast<qint64>(std::llround(std::fabs(value) * 100));
    const qint64 whole = cents / 100;
    const int fraction = static_cast<int>(cents % 100);
    QString text;
    if (whole > 0) {
        text = inteiro(whole);
        if (whole >= 1000000 && whole % 1000000 == 0)
            text += QStringLiteral(" de"); // "um milhão de reais"
        text += QLatin1Char(' ') + (whole == 1 ? Currency.singular : Currency.plural);
    }
    if (fraction > 0) {
        if (!text.isEmpty())
            text += QStringLiteral(" e ");
        text += inteiro(fraction) + QLatin1Char(' ') + (fraction == 1 ? Currency.centavo : Currency.centavos);
    }
    if (text.isEmpty())
        text = QString::fromUtf8(units[0]) + QLatin1Char(' ') + Currency.plural;
    // -0.001 rounds to no cents and stays "zero reais" without the sign.
    if (value < 0 && cents > 0)
        text = QStringLiteral("menos ") + text;
    m_text = text;
}

} // namespace korva::globals
