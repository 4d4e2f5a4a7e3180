#pragma once

#include "platform/fiscal/BarCode.h"
#include "platform/reports/Report.h"

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace korva::fiscalprint {

// The pieces every printed fiscal document is drawn with (DANFE, DANFCE, DACTE, DAMDFE): pages of a fixed
// size laid out in millimetres, boxed fields with their small caption, the access key in groups of four and
// as a Code 128 bar code, the QR code, the marks of homologation, cancellation and contingency, and the
// pagination of the items over continuation pages with a repeated header. The pages become a PDF through
// the report layer (reports::Report::SetDrawnPages).

// The family every document is drawn in.
QString familiaFonte();

// The access key (44 digits) in eleven groups of four separated by spaces; another text as it came, trimmed.
QString chaveEmGrupos(const QString &chave);

// The width of a text in mm at `pontos` points (1 pt = 25.4 / 72 mm).
double larguraTexto(const QString &texto, double pontos, bool negrito = false);

// Splits a text into lines no wider than `larguraMm` at `pontos` points: at spaces where it can, inside a
// word too long for a line otherwise; its own line breaks are kept.
QStringList quebraTexto(const QString &texto, double larguraMm, double pontos, bool negrito = false);

// The height of a line of text at `pontos` points, in mm (the font size and a little leading).
double alturaLinha(double pontos);

// The marks of a document: "SEM VALOR FISCAL" of homologation, cancellation, contingency.
struct MarcasDocumento
{
    bool homologacao = false;
    bool cancelado = false;
    // The contingency the document was issued in ("FS-DA", "EPEC", "OFF-LINE", ...), empty in normal issue.
    QString contingencia;
    // The stamp of a copy that is not the document (a conference copy), a line each, drawn before the marks.
    QStringList carimbo;
    bool vazio() const { return !homologacao && !cancelado && contingencia.isEmpty() && carimbo.isEmpty(); }
};

// The texts of the marks, each a line, in the order they are drawn.
QStringList textosMarcas(const MarcasDocumento &marcas);

// Distributes rows of the given heights (mm) over pages: the first page has `primeira` mm for rows, every
// continuation page `seguintes` mm. Returns, for each page, the index of its first row; an empty list of rows
// gives one page (the document's blocks print even with no item). A row taller than a page gets a page of
// its own.
std::vector<int> distribuiLinhas(const std::vector<double> &alturas, double primeira, double seguintes);

// Pages of one size drawn in mm.
class FolhaDocumento
{
public:
    FolhaDocumento(const QSizeF &paginaMm, const QString &titulo);

    QSizeF tamanho() const { return m_tamanho; }
    // The height of every page: a roll of paper takes the height its content needs once it is drawn.
    void defineAltura(double mm) { m_tamanho.setHeight(mm); }
    // Starts a page and draws on it; returns its index (0-based).
    int novaPagina();
    int paginas() const { return int(m_paginas.size()); }
    // Appends the pages of another document of the same page size (several documents in one PDF).
    void acrescenta(const FolhaDocumento &outra);
    // Goes back to draw on a page already started.
    void vaiParaPagina(int indice);
    int paginaAtual() const { return m_atual; }
    // The texts drawn on a page, and the page itself (tests and checks).
    QStringList textos(int indice) const;
    const reports::Page &pagina(int indice) const { return m_paginas.at(std::size_t(indice)); }

    // A text on one line, clipped to its box with an ellipsis when it does not fit.
    void texto(const QRectF &mm, const QString &texto, double pontos, bool negrito = false,
               Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter, const QColor &cor = Qt::black);
    // Lines from the top of the box, `pontos` points each; draws those that fit and returns how many.
    int linhas(const QRectF &mm, const QStringList &linhas, double pontos, bool negrito = false,
               Qt::Alignment alinhamento = Qt::AlignLeft);
    void linha(const QPointF &de, const QPointF &ate, double espessura = 0.2);
    void caixa(const QRectF &mm, double espessura = 0.2);
    void preenche(const QRectF &mm, const QColor &cor);
    // A picture fitted into the box keeping its proportions.
    void imagem(const QRectF &mm, const QImage &imagem);

    // A boxed field: its frame, its caption in small letters at the top left, its value below it.
    void campo(const QRectF &mm, const QString &rotulo, const QString &valor, Qt::Alignment alinhamento = Qt::AlignLeft,
               double pontos = 8, bool negrito = false);
    // A caption above a row of boxes (the name of a block: "DESTINATÁRIO / REMETENTE").
    void tituloBloco(const QPointF &mm, const QString &titulo);

    // A bar code or QR code symbol drawn as filled rectangles over the box (vector, so it stays sharp).
    void simbolo(const QRectF &mm, const fiscal::SimboloCodigoBarras &simbolo);
    // The Code 128 (subset C) of an access key, filling the box; raises fiscal::CodigoBarrasError.
    void codigoChave(const QRectF &mm, const QString &chave);
    // The QR code of a text, square, centred in the box; raises fiscal::CodigoBarrasError.
    void qrCode(const QRectF &mm, const QString &texto);

    // The marks over the box: each text in large letters, centred, one under the other.
    void marcas(const QRectF &mm, const MarcasDocumento &marcas);

    // The PDF of the pages; raises fiscal::DocumentoAuxiliarError when it cannot be made.
    QByteArray pdf() const;

private:
    reports::Page &pagina();

    QSizeF m_tamanho;
    QString m_titulo;
    std::vector<reports::Page> m_paginas;
    int m_atual = -1;
};

} // namespace korva::fiscalprint
