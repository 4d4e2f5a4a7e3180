#pragma once

// A picture of one colour as the bytes of a PNG file, as a logo is stored in the database.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace korva::test {

inline QByteArray pngDeUmaCor(int largura, int altura, Qt::GlobalColor cor)
{
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(cor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

} // namespace korva::test
