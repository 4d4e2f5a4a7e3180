/*
 * Turns numbers, tax numbers and slices of text into the strings the forms print; numbers go
 * through FormatSettings::Brazil, the rest is cutting and padding by position.
 */
#include "customer_layouts/core/Formatacao.h"

#include "platform/formats/Numbers.h"

namespace korva::customer_layouts {

QString mascara(double valor, const QString &mascara)
{
    return formats::FormatFloat(mascara, valor, formats::FormatSettings::Brazil());
}

QString numeroTexto(double valor)
{
    return formats::FloatToStr(valor, formats::FormatSettings::Brazil());
}

QString cpfCnpj(const QString &numero)
{
    if (numero.size() > 11)
        return numero.mid(0, 2) + QLatin1Char('.') + numero.mid(2, 3) + QLatin1Char('.') + numero.mid(5, 3)
               + QLatin1Char('/') + numero.mid(8, 4) + QLatin1Char('-') + numero.mid(12, 2);
    return numero.mid(0, 3) + QLatin1Char('.') + numero.mid(3, 3) + QLatin1Char('.') + numero.mid(6, 3)
           + QLatin1Char('-') + numero.mid(9, 2);
}

QString trecho(const QString &texto, int de, int ate)
{
    // Guards mid, which counts positions from 0 and takes a negative length as the rest of the
    // text; de 81 and ate 160 become mid(80, 80).
    if (ate < de || de < 1)
        return {};
    return texto.mid(de - 1, ate - de + 1);
}

QString completaEsquerda(const QString &texto, int largura)
{
    return texto.size() >= largura ? texto : QString(largura - texto.size(), QLatin1Char(' ')) + texto;
}

} // namespace korva::customer_layouts
