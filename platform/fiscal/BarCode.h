#pragma once

#include "platform/core/Errors.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QVector>

class QPainter;

namespace korva::fiscal {

// Bar codes of the printed fiscal documents and boletos, encoded by Zint and drawn by the project: the
// Code 128 of an access key (digit pairs in subset C, the letters of a CNPJ in subset B), the Interleaved 2 of 5 of a boleto's 44 digits and
// the QR code of an NFC-e or MDF-e.

enum class TipoCodigoBarras { Code128, Intercalado2de5, QRCode };

// A symbol in module units: its size and its dark rectangles, the quiet zone included.
struct SimboloCodigoBarras
{
    QSizeF tamanho;
    QVector<QRectF> barras;
};

// A text that cannot be encoded; what() is the Portuguese message.
class CodigoBarrasError : public core::Error
{
public:
    using core::Error::Error;
};

// Encodes `dados` (ASCII for the linear codes, UTF-8 for the QR code). Code 128 takes digits or an access key
// (letters in its CNPJ), the interleaved code digits only and an even count of them; a refusal raises CodigoBarrasError.
// `alturaModulos` is the bars' height in modules (linear codes; the QR code is square).
SimboloCodigoBarras geraCodigoBarras(TipoCodigoBarras tipo, const QByteArray &dados, double alturaModulos = 50);

// Draws the symbol over `area`, scaled to fill it, black on what the painter already holds.
void desenhaCodigoBarras(QPainter &painter, const QRectF &area, const SimboloCodigoBarras &simbolo);

// The symbol as a black-on-white image, `pixelsPorModulo` pixels a module.
QImage imagemCodigoBarras(const SimboloCodigoBarras &simbolo, int pixelsPorModulo);

} // namespace korva::fiscal
