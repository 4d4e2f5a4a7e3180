/*
 * Lays out pages in millimetres by turning each text, line, box, picture and symbol into a DrawOp
 * appended to the current page, then hands the finished pages to the report layer for the PDF. The
 * measuring functions are shared: wrapping, shrinking and cutting all compare widths from the same
 * font measures, so a text judged to fit is drawn in the font it was measured with. Symbols,
 * fields and marks are built from the simpler drawing calls and end in the same list of
 * operations. The current page is shared state: drawing goes to the page last started, appended or
 * gone back to, and the first drawing starts a page if there is none.
 */
#include "platform/fiscal_print/FolhaDocumento.h"

#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal/IdentificacaoFiscal.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace korva::fiscalprint {

namespace {

constexpr double kMmPorPonto = 25.4 / 72.0;
// Texts are measured at this pixel size and scaled, so that the measure does not depend on a screen.
constexpr int kPixelsMedida = 200;

// Without ligatures, so that the PDF's text reads as it was written ("fi" stays two letters when copied or searched).
QFont fonteBase()
{
    QFont f(familiaFonte());
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QFont fonte(double pontos, bool negrito)
{
    QFont f = fonteBase();
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

// One pair of measures a thread: the document manager's stand-in draws its PDFs on its own thread.
const QFontMetricsF &metrica(bool negrito)
{
    thread_local const QFontMetricsF normal = [] {
        QFont f = fonteBase();
        f.setPixelSize(kPixelsMedida);
        return QFontMetricsF(f);
    }();
    thread_local const QFontMetricsF forte = [] {
        QFont f = fonteBase();
        f.setPixelSize(kPixelsMedida);
        f.setBold(true);
        return QFontMetricsF(f);
    }();
    return negrito ? forte : normal;
}

// The longest start of `texto` that fits `larguraMm` followed by an ellipsis.
QString reticencias(const QString &texto, double larguraMm, double pontos, bool negrito)
{
    const QString fim = QStringLiteral("…");
    int cabe = 0;
    int lo = 0, hi = int(texto.size());
    // Binary search over the number of characters kept, which relies on a longer start being
    // wider. With 10 characters of which 6 fit, it tries 5 (fits), 8 (no), 6 (fits), 7 (no) and
    // ends with 6.
    while (lo <= hi) {
        const int meio = (lo + hi) / 2;
        if (larguraTexto(texto.left(meio) + fim, pontos, negrito) <= larguraMm) {
            cabe = meio;
            lo = meio + 1;
        } else {
            hi = meio - 1;
        }
    }
    // When not even one character fits beside the ellipsis, the result is empty and not a lone
    // ellipsis. Trimming keeps the ellipsis against the last word when the cut falls after a
    // space.
    return cabe == 0 ? QString() : texto.left(cabe).trimmed() + fim;
}

} // namespace

// Both the measures and the drawn fonts start from this family, so changing it moves line breaks
// and shrinking along with the look.
QString familiaFonte()
{
    return QStringLiteral("DejaVu Sans Condensed");
}

QString chaveEmGrupos(const QString &chave)
{
    const QString c = chave.trimmed();
    // The loop below takes 44 characters for granted, so anything else leaves here ungrouped.
    if (!fiscal::formatoChaveAcesso(c))
        return c;
    QStringList grupos;
    for (int i = 0; i < 44; i += 4)
        grupos << c.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

double larguraTexto(const QString &texto, double pontos, bool negrito)
{
    // The advance divided by the measuring size gives the width in font sizes, which then scales
    // to any point size. An advance of 1000 px is 5 sizes; at 8 points that is 40 pt, or about
    // 14.1 mm.
    return metrica(negrito).horizontalAdvance(texto) * pontos * kMmPorPonto / kPixelsMedida;
}

double alturaLinha(double pontos)
{
    // Depends on the size alone, not on the text, so a caller can reserve height before wrapping:
    // 8 points give about 3.44 mm.
    return pontos * kMmPorPonto * 1.22;
}

// Fills each line greedily with whole words. Runs of spaces collapse to one, and a blank paragraph
// adds no line, so an empty text gives an empty list.
QStringList quebraTexto(const QString &texto, double larguraMm, double pontos, bool negrito)
{
    static const QRegularExpression quebras(QStringLiteral("\\r\\n|\\n|\\r"));
    const QFontMetricsF &m = metrica(negrito);
    // A line is measured once, growing by the width of each word added with its space.
    const auto cabe = [&](const QString &t) { return larguraTexto(t, pontos, negrito) <= larguraMm; };
    QStringList out;
    for (const QString &paragrafo : texto.split(quebras)) {
        const QStringList palavras = paragrafo.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString atual;
        double larguraAtual = 0;
        for (QString palavra : palavras) {
            // Widths add up in the pixels of the measuring font and are converted to mm at the
            // comparison; the separating space is charged to the word that follows it.
            const double acrescimo = m.horizontalAdvance(atual.isEmpty() ? palavra : QLatin1Char(' ') + palavra);
            if ((larguraAtual + acrescimo) * pontos * kMmPorPonto / kPixelsMedida <= larguraMm) {
                if (!atual.isEmpty())
                    atual += QLatin1Char(' ');
                atual += palavra;
                larguraAtual += acrescimo;
                continue;
            }
            // The line so far is closed before an overlong word is cut, otherwise its pieces would
            // come out ahead of the words before it.
            if (!atual.isEmpty())
                out << atual;
            // A word wider than the line is cut where the line ends (the longest start that fits, at
            // least one character).
            while (!cabe(palavra) && palavra.size() > 1) {
                // `dentro` is a length taken as fitting and `fora` one known not to fit; they
                // close in until adjacent. For 10 letters of which 4 fit: 5 no, 3 yes, 4 yes, so 4
                // are cut. Starting at 1 makes every pass consume something, even in a box
                // narrower than a letter.
                int dentro = 1, fora = int(palavra.size());
                while (fora - dentro > 1) {
                    const int meio = (dentro + fora) / 2;
                    (cabe(palavra.left(meio)) ? dentro : fora) = meio;
                }
                out << palavra.left(dentro);
                palavra = palavra.mid(dentro);
            }
            // What is left of a cut word opens the next line, and the following words may still
            // join it.
            atual = palavra;
            larguraAtual = m.horizontalAdvance(palavra);
        }
        if (!atual.isEmpty())
            out << atual;
    }
    return out;
}

QStringList textosMarcas(const MarcasDocumento &marcas)
{
    QStringList out = marcas.carimbo;
    // marcas() recognises this exact text to pick its colour, so the two literals must change
    // together.
    if (marcas.cancelado)
        out << QStringLiteral("CANCELADA");
    if (marcas.homologacao)
        out << QStringLiteral("SEM VALOR FISCAL") << QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO");
    if (!marcas.contingencia.isEmpty())
        out << QStringLiteral("EMITIDA EM CONTINGÊNCIA - %1").arg(marcas.contingencia);
    return out;
}

std::vector<int> distribuiLinhas(const std::vector<double> &alturas, double primeira, double seguintes)
{
    std::vector<int> inicios{0};
    double livre = primeira;
    bool vazia = true;
    // With rows of 10, 10 and 10 mm, 25 mm on the first page and 40 mm on the others, the room
    // goes 25, 15, 5; the third row does not fit and the result is {0, 2}. `vazia` keeps a first
    // row that is too tall on the first page, instead of leaving that page without rows. A too
    // tall row later leaves the room negative, which pushes the next row to a new page.
    for (std::size_t i = 0; i < alturas.size(); ++i) {
        // A small tolerance: rows of equal height fill a page exactly without rounding losing the last.
        if (!vazia && alturas[i] > livre + 1e-6) {
            inicios.push_back(int(i));
            livre = seguintes;
        }
        livre -= alturas[i];
        vazia = false;
    }
    return inicios;
}

FolhaDocumento::FolhaDocumento(const QSizeF &paginaMm, const QString &titulo) : m_tamanho(paginaMm), m_titulo(titulo) {}

int FolhaDocumento::novaPagina()
{
    // The page goes to the end of the document even when drawing had gone back to an earlier one.
    m_paginas.emplace_back();
    m_atual = int(m_paginas.size()) - 1;
    return m_atual;
}

void FolhaDocumento::acrescenta(const FolhaDocumento &outra)
{
    // The pages are copied without comparing sizes; pdf() prints them at this document's size.
    // Drawing continues on the last page, and if both documents are empty the index stays at -1,
    // so the next drawing starts a page.
    m_paginas.insert(m_paginas.end(), outra.m_paginas.begin(), outra.m_paginas.end());
    m_atual = paginas() - 1;
}

void FolhaDocumento::vaiParaPagina(int indice)
{
    // An index out of range is ignored and drawing stays where it was.
    if (indice >= 0 && indice < paginas())
        m_atual = indice;
}

QStringList FolhaDocumento::textos(int indice) const
{
    return indice >= 0 && indice < paginas() ? m_paginas[std::size_t(indice)].texts() : QStringList();
}

reports::Page &FolhaDocumento::pagina()
{
    // The reference returned is good until a page is added, since the vector may then move its
    // pages.
    if (m_atual < 0)
        novaPagina();
    return m_paginas[std::size_t(m_atual)];
}

void FolhaDocumento::texto(const QRectF &mm, const QString &texto, double pontos, bool negrito, Qt::Alignment alinhamento,
                           const QColor &cor)
{
    const QString t = texto.simplified();
    if (t.isEmpty())
        return;
    // A text a little too wide is drawn smaller, down to three quarters of its size; beyond that it is cut.
    double tamanho = pontos;
    const double largura = larguraTexto(t, pontos, negrito);
    // In a 50 mm box, a text 60 mm wide at 8 points is drawn at 8 * 50 / 60 * 0.99 = 6.6 points.
    // One 80 mm wide would need 4.95, stops at the floor of 6 and is cut. The 0.99 leaves a margin
    // for the second measure below.
    if (largura > mm.width())
        tamanho = std::max(pontos * 0.75, pontos * mm.width() / largura * 0.99);
    reports::DrawOp op;
    op.kind = reports::DrawOp::Text;
    op.rect = mm;
    op.text = larguraTexto(t, tamanho, negrito) <= mm.width() ? t : reticencias(t, mm.width(), tamanho, negrito);
    op.font = fonte(tamanho, negrito);
    op.color = cor;
    op.alignment = alinhamento;
    pagina().ops.push_back(op);
}

int FolhaDocumento::linhas(const QRectF &mm, const QStringList &linhas, double pontos, bool negrito, Qt::Alignment alinhamento)
{
    const double altura = alturaLinha(pontos);
    int n = 0;
    for (const QString &l : linhas) {
        const double topo = mm.top() + n * altura;
        // Stops at the first line that would cross the bottom: a 10 mm box takes two lines of 3.44
        // mm. The count returned tells the caller where the remaining lines begin.
        if (topo + altura > mm.bottom() + 1e-6)
            break;
        texto(QRectF(mm.left(), topo, mm.width(), altura), l, pontos, negrito, alinhamento | Qt::AlignVCenter);
        ++n;
    }
    return n;
}

void FolhaDocumento::linha(const QPointF &de, const QPointF &ate, double espessura)
{
    reports::DrawOp op;
    op.kind = reports::DrawOp::Line;
    // The rectangle just carries the two ends as opposite corners, so a horizontal line has zero
    // height.
    op.rect = QRectF(de, ate);
    op.penWidth = espessura;
    pagina().ops.push_back(op);
}

void FolhaDocumento::caixa(const QRectF &mm, double espessura)
{
    reports::DrawOp op;
    op.kind = reports::DrawOp::Rect;
    op.rect = mm;
    op.penWidth = espessura;
    pagina().ops.push_back(op);
}

void FolhaDocumento::preenche(const QRectF &mm, const QColor &cor)
{
    reports::DrawOp op;
    op.kind = reports::DrawOp::Rect;
    op.rect = mm;
    op.penWidth = 0;
    op.background = cor;
    pagina().ops.push_back(op);
}

void FolhaDocumento::imagem(const QRectF &mm, const QImage &imagem)
{
    if (imagem.isNull())
        return;
    reports::DrawOp op;
    op.kind = reports::DrawOp::Image;
    op.rect = mm;
    op.image = imagem;
    op.stretch = true;
    op.keepAspect = true;
    // Centred in its box.
    const QSizeF s = QSizeF(imagem.size()).scaled(mm.size(), Qt::KeepAspectRatio);
    // This replaces the box set above with the fitted rectangle. A 200 x 100 picture in a 40 x 30
    // mm box becomes 40 x 20 and starts 5 mm below the top.
    op.rect = QRectF(mm.left() + (mm.width() - s.width()) / 2, mm.top() + (mm.height() - s.height()) / 2, s.width(), s.height());
    pagina().ops.push_back(op);
}

void FolhaDocumento::campo(const QRectF &mm, const QString &rotulo, const QString &valor, Qt::Alignment alinhamento, double pontos,
                           bool negrito)
{
    caixa(mm);
    const double rotuloPt = 5;
    const double alturaRotulo = alturaLinha(rotuloPt);
    texto(QRectF(mm.left() + 0.6, mm.top() + 0.3, mm.width() - 1.2, alturaRotulo), rotulo, rotuloPt, false,
          Qt::AlignLeft | Qt::AlignVCenter);
    // The value gets what the caption leaves: in a field 8 mm high, the 2.15 mm caption leaves
    // 5.35 mm, ending 0.2 mm above the frame.
    texto(QRectF(mm.left() + 0.6, mm.top() + 0.3 + alturaRotulo, mm.width() - 1.2, mm.height() - alturaRotulo - 0.5), valor, pontos,
          negrito, alinhamento | Qt::AlignVCenter);
}

void FolhaDocumento::tituloBloco(const QPointF &mm, const QString &titulo)
{
    texto(QRectF(mm.x(), mm.y(), m_tamanho.width() - mm.x(), alturaLinha(6.5)), titulo, 6.5, true);
}

void FolhaDocumento::simbolo(const QRectF &mm, const fiscal::SimboloCodigoBarras &simbolo)
{
    // An empty symbol would make the scales below divide by zero.
    if (simbolo.tamanho.isEmpty())
        return;
    // Each axis has its own scale, so the symbol stretches to fill the box; qrCode() therefore
    // passes a square. A symbol 100 units wide in 80 mm puts a bar at unit 10, 2 wide, at 8 mm and
    // 1.6 mm wide.
    const double sx = mm.width() / simbolo.tamanho.width();
    const double sy = mm.height() / simbolo.tamanho.height();
    for (const QRectF &r : simbolo.barras)
        preenche(QRectF(mm.left() + r.left() * sx, mm.top() + r.top() * sy, r.width() * sx, r.height() * sy), Qt::black);
}

void FolhaDocumento::codigoChave(const QRectF &mm, const QString &chave)
{
    simbolo(mm, fiscal::geraCodigoBarras(fiscal::TipoCodigoBarras::Code128, chave.trimmed().toLatin1(), 50));
}

void FolhaDocumento::qrCode(const QRectF &mm, const QString &texto)
{
    const double lado = std::min(mm.width(), mm.height());
    simbolo(QRectF(mm.left() + (mm.width() - lado) / 2, mm.top() + (mm.height() - lado) / 2, lado, lado),
            fiscal::geraCodigoBarras(fiscal::TipoCodigoBarras::QRCode, texto.toUtf8()));
}

void FolhaDocumento::marcas(const QRectF &mm, const MarcasDocumento &marcas)
{
    const QStringList textos = textosMarcas(marcas);
    if (textos.isEmpty())
        return;
    // The largest size at which the longest text fits the width, at most 28 points.
    double pontos = 28;
    // The size carries over from one text to the next and can just go down, so all the marks end
    // at the size the widest needs. It stops at 6 points, where texto() may still shrink or cut.
    for (const QString &t : textos)
        while (pontos > 6 && larguraTexto(t, pontos, true) > mm.width() * 0.96)
            pontos -= 0.5;
    const double altura = alturaLinha(pontos);
    // Half the block's height above the centre: three lines of 28 points, 12.05 mm each, start
    // about 18.1 mm above it.
    double topo = mm.center().y() - altura * textos.size() / 2;
    for (const QString &t : textos) {
        // The fourth component is the alpha: the marks are translucent, so what lies under them
        // still shows.
        const QColor cor = t == QLatin1String("CANCELADA") ? QColor(200, 0, 0, 150) : QColor(90, 90, 90, 120);
        texto(QRectF(mm.left(), topo, mm.width(), altura), t, pontos, true, Qt::AlignCenter, cor);
        topo += altura;
    }
}

QByteArray FolhaDocumento::pdf() const
{
    reports::Report report;
    report.SetTitle(m_titulo);
    // One size serves all the pages, so defineAltura() has to come before this call to have effect
    // on the PDF.
    report.SetDrawnPages(m_paginas, m_tamanho);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString erro;
    if (!report.ExportToPdf(buffer, &erro))
        throw fiscal::DocumentoAuxiliarError(QStringLiteral("Não foi possível gerar o PDF do documento: %1").arg(erro));
    return buffer.data();
}

} // namespace korva::fiscalprint
