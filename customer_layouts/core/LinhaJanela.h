#pragma once

#include <functional>
#include <optional>

class QObject;

namespace korva::customer_layouts {

// What the forms that print the client of the entry-invoice list window read of the window's current
// invoice row (an empty value reads as 0).
struct LinhaNotaJanela
{
    double codigoCliente = 0;
    double sequencialTransportadora = 0;
};

// The reader the shell installs: the row of the owner when it is the list window, none otherwise.
using LeitorLinhaJanela = std::function<std::optional<LinhaNotaJanela>(QObject *owner)>;
void SetLeitorLinhaJanela(LeitorLinhaJanela leitor);
std::optional<LinhaNotaJanela> linhaDaJanela(QObject *owner);

// What the shell does with the list window's row when a form numbers the invoice `sequencial` (the
// owner's current row shows the number, its cached change applied) or fails to (the row's cached
// changes cancelled): `numero` is none on failure.
using AvisoNumeracao = std::function<void(QObject *owner, double sequencial, std::optional<double> numero)>;
void SetAvisoNumeracao(AvisoNumeracao aviso);
void avisaNumeracao(QObject *owner, double sequencial, std::optional<double> numero);

// The rural property chosen in the list window's print options for the print that follows (its id, 0 for
// none); the shell sets it each time the print options close (0 after Cancel). The Harvick forms print
// that property in place of the client's address.
void SetPropriedadeRuralEscolhida(double idPropriedade);
double propriedadeRuralEscolhida();

} // namespace korva::customer_layouts
