#pragma once

#include <QString>

// What the native console's NF-e suites share: the test plant's keys and the cancellation's justification.
namespace transmissao_nfe {

// The first 43 digits of a key followed by their check digit (modulo 11, weights 2 to 9 from the right): the
// kit refuses a key with any other last digit before it signs.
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

// The access key of the test plant's NF-e of that number (series 1, emission type `tpEmis`).
inline QString chave(int numero, char tpEmis = '1')
{
    return comDigito(QStringLiteral("3526121234567800019555001") + QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + QLatin1Char(tpEmis) +
                     QStringLiteral("00001234"));
}

inline const QString kJustificativa = QStringLiteral("Cliente desistiu da compra antes da saida");

} // namespace transmissao_nfe
