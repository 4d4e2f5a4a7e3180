/*
 * Turns digit strings, access keys and QR text into a list of dark rectangles measured in modules,
 * then paints that list. The data is checked before Zint sees it, and a refusal at any stage is
 * thrown as CodigoBarrasError. The finished symbol is a plain value that outlives the Zint object,
 * so it can be painted repeatedly at different sizes. The image form goes through the same drawing
 * code as the painter form, and nothing is kept between calls.
 */
#include "platform/fiscal/BarCode.h"
#include "platform/fiscal/IdentificacaoFiscal.h"

#include <QPainter>

#include <zint.h>

#include <memory>

namespace korva::fiscal {

namespace {

struct LiberaSimbolo
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

bool somenteDigitos(const QByteArray &dados)
{
    for (const char c : dados)
        if (c < '0' || c > '9')
            return false;
    // The loop accepts an empty array, so emptiness has to be refused here.
    return !dados.isEmpty();
}

} // namespace

SimboloCodigoBarras geraCodigoBarras(TipoCodigoBarras tipo, const QByteArray &dados, double alturaModulos)
{
    if (dados.isEmpty())
        throw CodigoBarrasError(QStringLiteral("Não há dados para o código de barras."));
    // An access key may carry letters in its issuer's CNPJ: the encoder takes them in subset B, the digit runs
    // around them stay in subset C.
    const bool chave = tipo == TipoCodigoBarras::Code128 && formatoChaveAcesso(QString::fromLatin1(dados));
    if (tipo != TipoCodigoBarras::QRCode && !chave && !somenteDigitos(dados))
        throw CodigoBarrasError(QStringLiteral("O código de barras aceita apenas dígitos: %1").arg(QString::fromLatin1(dados)));
    // An odd count would get a leading zero from the encoder: a different number than the one asked for.
    if (tipo == TipoCodigoBarras::Intercalado2de5 && dados.size() % 2 != 0)
        throw CodigoBarrasError(QStringLiteral("O código de barras intercalado 2 de 5 exige uma quantidade par de dígitos."));
    // The deleter frees the symbol on each throw below as well as on the normal return.
    std::unique_ptr<zint_symbol, LiberaSimbolo> s(ZBarcode_Create());
    if (!s)
        throw CodigoBarrasError(QStringLiteral("Não foi possível criar o código de barras."));
    switch (tipo) {
    case TipoCodigoBarras::Code128:
        s->symbology = BARCODE_CODE128;
        break;
    case TipoCodigoBarras::Intercalado2de5:
        s->symbology = BARCODE_C25INTER;
        break;
    case TipoCodigoBarras::QRCode:
        s->symbology = BARCODE_QRCODE;
        s->input_mode = UNICODE_MODE;
        break;
    }
    s->show_hrt = 0;
    s->scale = 0.5f; // vector coordinates in modules
    // The ten blank modules beside a linear code count in the symbol's width, so scaling shrinks
    // or stretches bars and margin together.
    s->whitespace_width = tipo == TipoCodigoBarras::QRCode ? 0 : 10;
    if (tipo != TipoCodigoBarras::QRCode)
        s->height = float(alturaModulos);
    const int encode = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(dados.constData()), int(dados.size()));
    // Zint's warnings have codes below ZINT_ERROR and still leave a usable symbol, so they pass.
    if (encode >= ZINT_ERROR)
        throw CodigoBarrasError(QStringLiteral("Não foi possível gerar o código de barras: %1").arg(QString::fromLatin1(s->errtxt)));
    if (ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR || !s->vector)
        throw CodigoBarrasError(QStringLiteral("Não foi possível desenhar o código de barras: %1").arg(QString::fromLatin1(s->errtxt)));
    SimboloCodigoBarras out;
    out.tamanho = QSizeF(s->vector->width, s->vector->height);
    // The rectangles belong to the Zint symbol and go with it, hence the copy into the result.
    for (const zint_vector_rect *r = s->vector->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7) // foreground or black
            out.barras.append(QRectF(r->x, r->y, r->width, r->height));
    if (out.barras.isEmpty())
        throw CodigoBarrasError(QStringLiteral("O código de barras gerado está vazio."));
    return out;
}

void desenhaCodigoBarras(QPainter &painter, const QRectF &area, const SimboloCodigoBarras &simbolo)
{
    // An empty size would make the scale below divide by zero.
    if (simbolo.tamanho.isEmpty())
        return;
    painter.save();
    painter.translate(area.topLeft());
    // The axes scale independently: a 100 by 50 symbol over a 200 by 50 area gets bars twice as
    // wide and equally high.
    painter.scale(area.width() / simbolo.tamanho.width(), area.height() / simbolo.tamanho.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF &r : simbolo.barras)
        painter.drawRect(r);
    painter.restore();
}

QImage imagemCodigoBarras(const SimboloCodigoBarras &simbolo, int pixelsPorModulo)
{
    const int escala = std::max(1, pixelsPorModulo);
    // Rounding up keeps the last partial row: a height of 57.5 modules at 3 pixels is 172.5, so
    // the image has 173 rows and the drawing is stretched to fill them.
    QImage imagem(qCeil(simbolo.tamanho.width() * escala), qCeil(simbolo.tamanho.height() * escala), QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing, false);
    desenhaCodigoBarras(p, QRectF(QPointF(0, 0), QSizeF(imagem.size())), simbolo);
    return imagem;
}

} // namespace korva::fiscal
