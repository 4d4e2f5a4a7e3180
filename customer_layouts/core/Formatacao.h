#pragma once

#include <QString>

namespace korva::customer_layouts {

// The formatting rules the print layouts share. Separators are the module's (Brazilian) ones: "." for
// thousands and "," for decimals, as the forms are laid out.

// A number through a digit mask ("###,###,##0.00", "000000", "00#.###", "#0").
QString mascara(double valor, const QString &mascara);
// A number's plain text in the general format: no grouping, no trailing zeros, "," decimals ("12,5").
QString numeroTexto(double valor);
// A CPF or CNPJ rebuilt by position from the text as given: longer than 11 characters gives the CNPJ
// pieces 1-2 . 3-5 . 6-8 / 9-12 - 13-14, anything else the CPF pieces 1-3 . 4-6 . 7-9 - 10-11 (missing
// characters make the pieces shorter; an empty text gives "..-").
QString cpfCnpj(const QString &numero);
// Characters `de` to `ate` (counting from 1) of the text; shorter or empty when the text is shorter.
QString trecho(const QString &texto, int de, int ate);
// Blanks before the text up to `largura` characters, without trimming it; a longer text stays unchanged.
QString completaEsquerda(const QString &texto, int largura);

} // namespace korva::customer_layouts
