#pragma once

#include "items/core/U_RegraImpostoEntrada.h"

#include <QString>
#include <QVariant>

#include <vector>

// What the automatic entry-tax rules found for a material do to the item's fields, in the order the item
// window applies them: ICMS, IPI, PIS/COFINS. The window runs each step on its own controls.
namespace korva::items {

enum class ModoRegra {
    Grava,      // the column takes the value; nothing else
    PeloCampo,  // the edit's enter handler, the value, the exit handler; the edit (and its button) disabled
    ValorSaida, // the value and the edit's exit handler; the edit disabled
    Valor,      // the value; the edit disabled
    Habilita,   // no value: the edit (and its button) enabled
    Credito,    // the column takes the value (0 or 1); when 1 the unit cost is recomputed and the box disabled
    // Steps of a monophasic fuel item (a CST of the item's own that is monophasic); the window skips them
    // for any other item. No column of their own.
    IndiceMistura,      // the fuel's blend index found again for the entry date, into PERCENTUAL_INDICE_MISTURA
    CarregaMonofasico,  // the monophasic defaults loaded, after the whole ICMS rule
};

struct PassoRegra
{
    QString coluna{};
    QVariant valor{};
    ModoRegra modo = ModoRegra::Grava;

    bool operator==(const PassoRegra &) const = default;
};

struct AplicacaoRegras
{
    std::vector<PassoRegra> passos{};
    bool faltaIcms = false;
    bool faltaIpi = false;
    bool faltaPisCofins = false;
    bool falta() const { return faltaIcms || faltaIpi || faltaPisCofins; }
};

// The steps of the three lookups' results (see RetornaRegraIcms, RetornaRegraIpi, RetornaRegraPisCofins): a
// rate, a code or a credit base above 0 (a CST not empty) is set and locked, else its edit is enabled; the
// rule keys and the credit flags are always stored (a credit not an integer as 0); the ad-rem reason, the
// withheld and retained ad-rem rates and the destination percentage are stored when above 0. A result
// without a rule marks its tax as missing and gives no step.
AplicacaoRegras AplicaRegrasImposto(const TRetornaRegra &icms, const TRetornaRegra &ipi, const TRetornaRegra &pisCofins);

// The columns the rules drive, which a missing rule empties and locks.
const std::vector<QString> &ColunasRegraImposto();

} // namespace korva::items
