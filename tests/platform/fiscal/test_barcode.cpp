/*
 * Tests the barcode code end to end: symbols are generated, painted into a PDF page, rasterised
 * and decoded by external tools, so what is checked is what a reader sees and not only the bar
 * geometry. Further tests cover the data the generator must refuse and the pixels of a rendered
 * image. The round trip needs pdftoppm and zbarimg on the PATH.
 */
#include "platform/fiscal/BarCode.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace korva::fiscal;

namespace {

// What zbarimg reads from the first page of a PDF, rasterised by pdftoppm ("type:data" per symbol).
QStringList decodificaPdf(const QString &pdf, const QTemporaryDir &dir)
{
    QProcess ppm;
    // With -singlefile the output name is the prefix plus ".png" and no page number, which is why
    // zbarimg can be given pagina.png below.
    ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-f"),
                                           QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                                           dir.filePath(QStringLiteral("pagina"))});
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failure the function goes on, and the caller's comparison fails too.
    EXPECT_TRUE(ppm.waitForFinished(60000)) << "pdftoppm (poppler-utils, installed by scripts/install-deps.sh)";
    EXPECT_EQ(ppm.exitCode(), 0) << ppm.readAllStandardError().constData();
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), dir.filePath(QStringLiteral("pagina.png"))});
    EXPECT_TRUE(zbar.waitForFinished(60000)) << "zbarimg (zbar-tools, installed by scripts/install-deps.sh)";
    return QString::fromLatin1(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The access key's Code 128, the boleto's interleaved 2 of 5 and a QR code drawn into a PDF page as the
// printed documents draw them, and read back from the rasterised page.
TEST(BarCode, SymbolsDrawnIntoAPdfDecode)
{
    const QByteArray chave = "35260304252011000110550010000010011000010010";
    const QByteArray boleto = "23793381286000000000300000000000400000012345";
    const QByteArray qr = "https://www.sefaz.example/nfce?p=35260304252011000110650010000010011000010010|2|1";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("codigos.pdf"));
    {
        // The scope ends the painter, then the writer, so the PDF is finished on disk before
        // pdftoppm opens it.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // The same 300 dpi as the rasterisation, so a unit in the rectangles below is about one
        // pixel of the PNG.
        writer.setResolution(300);
        QPainter p(&writer);
        desenhaCodigoBarras(p, QRectF(150, 150, 2000, 300), geraCodigoBarras(TipoCodigoBarras::Code128, chave));
        desenhaCodigoBarras(p, QRectF(150, 700, 2000, 300), geraCodigoBarras(TipoCodigoBarras::Intercalado2de5, boleto));
        desenhaCodigoBarras(p, QRectF(150, 1200, 600, 600), geraCodigoBarras(TipoCodigoBarras::QRCode, qr));
    }
    QStringList lidos = decodificaPdf(pdf, dir);
    // The order in which zbarimg reports symbols is not relied on; the expected list is written in
    // sorted order.
    lidos.sort();
    EXPECT_EQ(lidos, (QStringList{QStringLiteral("CODE-128:") + QString::fromLatin1(chave),
                                  QStringLiteral("I2/5:") + QString::fromLatin1(boleto),
                                  QStringLiteral("QR-Code:") + QString::fromLatin1(qr)}));
}

// Interleaved 2 of 5 encodes digits in pairs, so "123" padded to "0123" would scan as another
// number; it must throw instead.
TEST(BarCode, TextsThatCannotBeEncodedAreRefused)
{
    const struct
    {
        const char *title;
        TipoCodigoBarras tipo;
        QByteArray dados;
    } cases[] = {
        {"empty", TipoCodigoBarras::Code128, QByteArray()},
        {"a letter in a key", TipoCodigoBarras::Code128, "3526030425201100011055001000001001100001001X"},
        {"odd digit count: the encoder would add a zero", TipoCodigoBarras::Intercalado2de5, "123"},
        {"blank in a boleto", TipoCodigoBarras::Intercalado2de5, "2379 3381"},
        {"empty QR", TipoCodigoBarras::QRCode, QByteArray()},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.title);
        EXPECT_THROW(geraCodigoBarras(k.tipo, k.dados), CodigoBarrasError);
    }
}

// The image: white quiet zone around black bars, the size the module count and the scale give.
TEST(BarCode, ImageOfASymbol)
{
    const SimboloCodigoBarras s = geraCodigoBarras(TipoCodigoBarras::Intercalado2de5, "0123456789", 20);
    const QImage img = imagemCodigoBarras(s, 3);
    // A fractional width is rounded up to whole pixels.
    EXPECT_EQ(img.width(), qCeil(s.tamanho.width() * 3));
    // Sampled at mid-height, level with the bars, so a missing left quiet zone would show.
    EXPECT_EQ(img.pixelColor(0, img.height() / 2), QColor(Qt::white));
    // Bar rectangles are in modules; multiplying by the scale of 3 gives pixels, and the centre
    // avoids the bar's edges.
    const QRectF primeira = s.barras.first();
    EXPECT_EQ(img.pixelColor(int(primeira.center().x() * 3), int(primeira.center().y() * 3)), QColor(Qt::black));
}

} // namespace
