#pragma once

// The range of numbers a voiding names, checked once for the NF-e and CT-e components. Internal to the fiscal kit.

#include <QString>

namespace korva::fiscal::internal {

// A range of numbers to void, checked: year (2 digits), CNPJ (14 digits), series (0 to 999), first and last number
// (1 to 999999999, in order).
struct FaixaInutilizacao
{
    QString ano;
    QString cnpj;
    int serie = 0;
    qint64 inicial = 0;
    qint64 final = 0;
    // The Id of the voiding's infInut: "ID", state, year, CNPJ, model, series (3), first and last number (9 each).
    QString id(const QString &cUF, const QString &modelo) const;
};
// The range of the call's texts; OperacaoFiscalError naming what is wrong.
FaixaInutilizacao faixaInutilizacao(const QString &ano, const QString &cnpj, const QString &serie, const QString &numeroInicial,
                                    const QString &numeroFinal);

} // namespace korva::fiscal::internal
