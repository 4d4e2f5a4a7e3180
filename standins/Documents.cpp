/*
 * Appends the two modulus 11 check digits to a CNPJ or CPF base, both through one weighted-sum
 * helper.
 */
#include "standins/Documents.h"

namespace korva::standins {

namespace {
int mod11Digit(const QString &digits, int highestWeight)
{
    int sum = 0;
    int weight = 2;
    for (int i = int(digits.size()) - 1; i >= 0; --i) {
        sum += (digits[i].unicode() - u'0') * weight; // a CNPJ's letter is worth its code minus 48
        weight = weight == highestWeight ? 2 : weight + 1;
    }
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}
} // namespace

QString cnpjWithDigits(const QString &base12)
{
    QString s = base12;
    s += QString::number(mod11Digit(s, 9));
    // The second digit also covers the first: 112223330001 sums to 102, remainder 3, digit 8; with
    // the 8 appended, 120 leaves 10, digit 1.
    s += QString::number(mod11Digit(s, 9));
    return s;
}

QString cpfWithDigits(const QString &base9)
{
    QString s = base9;
    s += QString::number(mod11Digit(s, 11));
    s += QString::number(mod11Digit(s, 11));
    return s;
}

} // namespace korva::standins
