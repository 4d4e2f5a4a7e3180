#pragma once

#include <QString>

// What the native console's NF-e suites share: the test plant's keys and the cancellation's justification.
namespace transmissao_nfe {

// The access key of the test plant's NF-e of that number (series 1, emission type `tpEmis`).
inline QString chave(int numero, char tpEmis = '1')
{
    const QString base = QStringLiteral("3526121234567800019555001") + QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + QLatin1Char(tpEmis) +
                         QStringLiteral("00001234");
    // The check digit: modulus 11 of the 43 digits, weights 2 to 9 from the right.
    int soma = 0, peso = 2;
    for (qsizetype i = base.size() - 1; i >= 0; --i) {
        soma += base.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return base + QString::number(resto < 2 ? 0 : 11 - resto);
}

inline const QString kJustificativa = QStringLiteral("Cliente desistiu da compra antes da saida");

} // namespace transmissao_nfe
