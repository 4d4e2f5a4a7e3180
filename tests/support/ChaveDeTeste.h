#pragma once

#include <QChar>
#include <QString>

namespace korva::test {

// The first 43 digits of an access key followed by their check digit (modulo 11, weights 2 to 9 from the right,
// 0 for a remainder of 0 or 1), as the layouts define it: the converters refuse any other last digit.
inline QString comDigito(const QString &chave43)
{
    int soma = 0, peso = 2;
    for (qsizetype i = chave43.size() - 1; i >= 0; --i) {
        soma += (chave43[i].unicode() - u'0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return chave43 + QChar(u'0' + (resto < 2 ? 0 : 11 - resto));
}

} // namespace korva::test
