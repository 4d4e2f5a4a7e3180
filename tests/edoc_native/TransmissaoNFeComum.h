#pragma once

#include "tests/support/ChaveDeTeste.h"

#include <QString>

// What the native console's NF-e suites share: the test plant's keys and the cancellation's justification.
namespace transmissao_nfe {

using korva::test::comDigito;

// The access key of the test plant's NF-e of that number (series 1, emission type `tpEmis`).
inline QString chave(int numero, char tpEmis = '1')
{
    return comDigito(QStringLiteral("3526121234567800019555001") + QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + QLatin1Char(tpEmis) +
                     QStringLiteral("00001234"));
}

inline const QString kJustificativa = QStringLiteral("Cliente desistiu da compra antes da saida");

} // namespace transmissao_nfe
