#pragma once

// The printed sheet kept as a PDF file to be read back, and its first page looked at as an image.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

namespace korva::test {

inline bool gravaPdf(const QString &arquivo, const QByteArray &pdf)
{
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly) && f.write(pdf) == pdf.size();
}

// Dark pixels of the rows [de, ate) of the image (all rows when ate is negative), every third pixel each way.
inline int pixelsEscuros(const QImage &imagem, int de = 0, int ate = -1)
{
    int escuros = 0;
    for (int y = de; y < (ate < 0 ? imagem.height() : ate); y += 3)
        for (int x = 0; x < imagem.width(); x += 3)
            escuros += qGray(imagem.pixel(x, y)) < 128 ? 1 : 0;
    return escuros;
}

} // namespace korva::test
