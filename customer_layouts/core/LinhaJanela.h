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

} // namespace korva::customer_layouts
