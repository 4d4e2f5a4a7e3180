/*
 * Lays out an NF-e on A4 pages by measuring first and drawing second. Items, and the additional
 * data that overflows its box, become rows with a known height; these are distributed over the
 * pages, and only then are the pages drawn, because each header prints the total count. The first
 * page carries the stub, the recipient, instalment, tax and transport blocks and the additional
 * data, while later pages repeat the header and give the rest to rows. The block heights are
 * constants used both in the measurement and in the drawing, so the two must change together.
 */
#include "platform/fiscal_print/Danfe.h"

#include "platform/fiscal/IdentificacaoFiscal.h"

#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace korva::fiscalprint {

namespace {

constexpr double kEsquerda = 5;
constexpr double kLargura = 200;
constexpr double kTopo = 5;
// The 297 mm sheet less a 5 mm margin.
constexpr double kBase = 292;
constexpr double kAlturaCampo = 7;
constexpr double kAlturaTitulo = 3;
// That is 32 mm of boxes and two rows of 7 mm.
constexpr double kAlturaCabecalho = 46;  // the issuer, DANFE and key boxes and the two rows under them
// The boxes take 16 mm, the cut line lies at 18 and the remaining 2 mm separate it from the
// header.
constexpr double kAlturaCanhoto = 20;    // the stub and the cut line under it
constexpr double kAlturaAdicionais = 28; // title and box of the additional data (first page)
constexpr double kAlturaDuplicatas = 8;  // a row of instalment boxes
constexpr int kDuplicatasPorLinha = 8;
// Above the rows stand the 3 mm block title and 6 mm of column headings.
constexpr double kCabecalhoItens = kAlturaTitulo + 6;
constexpr double kPontosItem = 6;
constexpr double kLinhaItem = 3.4;     // an item of one line
constexpr double kLinhaItemMais = 2.6; // each further line of its description

struct Coluna
{
    const char *titulo;
    double largura;
    Qt::Alignment alinhamento;
};

// The widths add up to 200 mm, the printable width, so widening one column means narrowing
// another. The order is shared with the array of values in Danfe::item, which is matched by
// position.
const Coluna kColunas[] = {
    {"CÓDIGO PRODUTO", 16, Qt::AlignLeft},    {"DESCRIÇÃO DO PRODUTO / SERVIÇO", 50, Qt::AlignLeft},
    {"NCM/SH", 12, Qt::AlignHCenter},         {"O/CST", 8, Qt::AlignHCenter},
    {"CFOP", 8, Qt::AlignHCenter},            {"UN", 7, Qt::AlignHCenter},
    {"QUANT.", 14, Qt::AlignRight},           {"VALOR UNIT.", 14, Qt::AlignRight},
    {"VALOR TOTAL", 14, Qt::AlignRight},      {"VALOR DESC.", 11, Qt::AlignRight},
    {"B.CÁLC. ICMS", 13, Qt::AlignRight},     {"VALOR ICMS", 11, Qt::AlignRight},
    {"VALOR IPI", 10, Qt::AlignRight},        {"ALÍQ. ICMS", 6, Qt::AlignRight},
    {"ALÍQ. IPI", 6, Qt::AlignRight},
};
// The position of the description in kColunas; item treats this column apart, because it alone has
// several lines.
constexpr int kColunaDescricao = 1;

// Pads to nine digits and splits them in threes: "1234" becomes "000001234" and prints as
// "000.001.234".
QString numeroNota(const QString &nNF)
{
    const QString n = nNF.rightJustified(9, QLatin1Char('0'));
    return n.left(3) + QLatin1Char('.') + n.mid(3, 3) + QLatin1Char('.') + n.mid(6);
}

// Codes 0 to 4 index the table directly, so its order is fixed, and 9 is handled apart. Any other
// text, an empty one included, is returned as it came.
QString modalidadeFrete(const QString &modFrete)
{
    static const char *const textos[] = {"0-Por conta do Emit", "1-Por conta do Dest", "2-Por conta de Terceiros",
                                         "3-Próprio por conta do Rem", "4-Próprio por conta do Dest"};
    bool ok = false;
    const int m = modFrete.toInt(&ok);
    if (ok && m >= 0 && m <= 4)
        return QString::fromUtf8(textos[m]);
    if (modFrete == QLatin1String("9"))
        return QStringLiteral("9-Sem Ocorrência de Transp");
    return modFrete;
}

// The description of an item in lines of its column: the product's name and, under it, its additional
// information.
QStringList linhasDescricao(const ItemImpresso &item)
{
    // Wrapping uses 49 mm although item draws in 49.2 (the column less 0.8), which leaves a little
    // slack for a line that just fits.
    const double largura = kColunas[kColunaDescricao].largura - 1.0;
    QStringList linhas = quebraTexto(item.xProd, largura, kPontosItem);
    if (!item.infAdProd.isEmpty())
        linhas << quebraTexto(item.infAdProd, largura, kPontosItem);
    // At least one line is kept, so an item without a name still has a row for its values.
    if (linhas.isEmpty())
        linhas << QString();
    return linhas;
}

// The first line takes 3.4 mm and each further one 2.6: three lines give 3.4 + 2 * 2.6 = 8.6 mm.
// The paging relies on this height, and item uses it for the description's rectangle.
double alturaItem(int linhas)
{
    return kLinhaItem + (std::max(1, linhas) - 1) * kLinhaItemMais;
}

// The rows of the items area: an item, or a line of the additional data that did not fit their box.
struct Linha
{
    // A row is of one kind: an item when this is 0 or more, the continuation heading when
    // tituloAdicional is set, and otherwise a line of additional data.
    int item = -1;           // index of the item, or -1
    QStringList descricao;   // the item's description lines
    QString adicional;       // a line of additional data
    bool tituloAdicional = false;
    // Used twice, to share out the rows over the pages and to step down the page while drawing, so
    // it has to be set for each kind of row.
    double altura = 0;
};

// Holds the invoice by reference, so the invoice must outlive the object; the options are read in
// the constructor alone. desenha moves the sheet out and is meant to be called once.
class Danfe
{
public:
    Danfe(const NotaImpressa &nota, const fiscal::OpcoesDocumentoAuxiliar &opcoes)
        : m_nota(nota), m_folha(QSizeF(210, 297), QStringLiteral("DANFE %1").arg(nota.chave))
    {
        m_marcas.homologacao = nota.homologacao();
        m_marcas.cancelado = opcoes.cancelado;
        m_marcas.contingencia = contingenciaDoTipoEmissao(nota.tpEmis);
        m_marcas.carimbo = opcoes.carimbo;
        // An image handed over in the options wins over the path in the settings. If the file
        // cannot be loaded, m_logo stays null and the issuer's text takes the full width of its
        // box.
        if (!opcoes.logotipo.isNull())
            m_logo = opcoes.logotipo;
        else if (!opcoes.impressao.LogotipoEmitente.trimmed().isEmpty())
            m_logo = QImage(opcoes.impressao.LogotipoEmitente.trimmed());
        // Emission types 2 and 5 change the header: a second bar code replaces the consultation
        // text, and its digits fill the protocol field while there is no protocol.
        m_contingenciaFs = nota.tpEmis == QLatin1String("2") || nota.tpEmis == QLatin1String("5");
    }

    // Works in three steps: compute the room for rows on each kind of page, build and distribute
    // the rows, then draw page by page.
    FolhaDocumento desenha()
    {
        // Division rounded up, with one row as the minimum since the block is drawn even when
        // empty: 0 instalments give 1 row, 8 give 1 and 9 give 2.
        const int linhasDup = std::max(1, int((m_nota.duplicatas.size() + kDuplicatasPorLinha - 1) / kDuplicatasPorLinha));
        // Adds up the blocks in the order they are drawn, with 1 mm after each. With one row of
        // instalments: 5 + 20 + 46 + 1 = 72, recipient to 97, instalments to 109, taxes to 127,
        // transport to 152, and 9 of headings make 161 mm. The page loop below reaches the same
        // value step by step, so a new block or row must be added in both places.
        const double inicioItensPrimeira = kTopo + kAlturaCanhoto + kAlturaCabecalho + 1 + (kAlturaTitulo + 3 * kAlturaCampo) + 1 +
                                           (kAlturaTitulo + linhasDup * kAlturaDuplicatas) + 1 + (kAlturaTitulo + 2 * kAlturaCampo) + 1 +
                                           (kAlturaTitulo + 3 * kAlturaCampo) + 1 + kCabecalhoItens;
        // 292 - 28 - 1 = 263 mm, so with one row of instalments the first page has 263 - 161 = 102
        // mm for rows.
        const double fimItensPrimeira = kBase - kAlturaAdicionais - 1;
        // 5 + 46 + 1 + 9 = 61 mm, which leaves 231 mm for rows on a later page.
        const double inicioItensSeguintes = kTopo + kAlturaCabecalho + 1 + kCabecalhoItens;

        // The additional data: what fits its box stays there, the rest follows the items.
        const QRectF caixaAdicionais(kEsquerda, kBase - kAlturaAdicionais + kAlturaTitulo, 130, kAlturaAdicionais - kAlturaTitulo);
        // Wrapped at the inner width of the box, 128.8 mm, because the same lines are printed
        // there; those that overflow go into the wider items area unchanged.
        const QStringList adicionais = linhasAdicionais(caixaAdicionais.width() - 1.2);
        const double alturaRotulo = alturaLinha(5) + 0.3;
        // Counts the whole lines that fit under the box's label. The 1e-6 keeps a whole quotient
        // stored slightly low from losing a line.
        const int cabemNaCaixa = int((caixaAdicionais.height() - alturaRotulo - 0.3) / alturaLinha(6) + 1e-6);

        std::vector<Linha> linhas;
        linhas.reserve(m_nota.itens.size() + 8);
        for (std::size_t i = 0; i < m_nota.itens.size(); ++i) {
            Linha l;
            l.item = int(i);
            l.descricao = linhasDescricao(m_nota.itens[i]);
            l.altura = alturaItem(int(l.descricao.size()));
            linhas.push_back(std::move(l));
        }
        if (adicionais.size() > cabemNaCaixa) {
            Linha titulo;
            titulo.tituloAdicional = true;
            titulo.altura = kLinhaItem;
            linhas.push_back(titulo);
            for (int i = cabemNaCaixa; i < adicionais.size(); ++i) {
                Linha l;
                l.adicional = adicionais[i];
                l.altura = kLinhaItemMais;
                linhas.push_back(l);
            }
        }
        std::vector<double> alturas;
        alturas.reserve(linhas.size());
        for (const Linha &l : linhas)
            alturas.push_back(l.altura);
        // Returns the index of the first row of each page, given the height available on the first
        // page and on the following ones.
        const std::vector<int> inicios =
            distribuiLinhas(alturas, fimItensPrimeira - inicioItensPrimeira, kBase - inicioItensSeguintes);
        // Must be set before the first header is drawn, as cabecalho prints it as the total.
        m_paginas = int(inicios.size());

        for (int p = 0; p < m_paginas; ++p) {
            m_folha.novaPagina();
            double y = kTopo;
            if (p == 0) {
                canhoto(y);
                y += kAlturaCanhoto;
            }
            cabecalho(y, p);
            y += kAlturaCabecalho + 1;
            if (p == 0) {
                // Each block returns the y of its lower edge, and the 1 mm added is the gap
                // counted in inicioItensPrimeira.
                y = destinatario(y) + 1;
                y = duplicatas(y, linhasDup) + 1;
                y = impostos(y) + 1;
                y = transporte(y) + 1;
            }
            // The first page's rows stop above the additional data; later pages use the sheet down
            // to the bottom margin.
            const double fimArea = p == 0 ? fimItensPrimeira : kBase;
            const int de = inicios[std::size_t(p)];
            // A page ends where the next one starts; the last one takes the remaining rows.
            const int ate = p + 1 < m_paginas ? inicios[std::size_t(p) + 1] : int(linhas.size());
            // itens expects the top of the rows, not of the block, and draws its title and
            // headings in the 9 mm above.
            itens(y + kCabecalhoItens, fimArea, linhas, de, ate);
            if (p == 0)
                dadosAdicionais(caixaAdicionais, adicionais.mid(0, cabemNaCaixa), adicionais.size() > cabemNaCaixa);
        }
        // The explicit move avoids a copy, since a member is not moved on return by itself.
        return std::move(m_folha);
    }

private:
    // Builds one text and wraps it as a whole at 6 points, the size used both in the box and in
    // the continuation rows. The contingency comes first, then the note for the tax authority, so
    // in a long text it is the end of infCpl that moves to the items.
    QStringList linhasAdicionais(double largura) const
    {
        QString texto;
        // The reason is printed when the contingency has a start date or a justification; the
        // emission type alone adds nothing here.
        if (!m_marcas.contingencia.isEmpty() && (!m_nota.dhCont.isEmpty() || !m_nota.xJust.isEmpty()))
            texto += QStringLiteral("Contingência %1 desde %2 %3\nJustificativa: %4\n")
                         .arg(m_marcas.contingencia, dataBr(m_nota.dhCont), horaBr(m_nota.dhCont), m_nota.xJust);
        if (!m_nota.infAdFisco.isEmpty())
            texto += QStringLiteral("Inf. fisco: ") + m_nota.infAdFisco + QLatin1Char('\n');
        texto += m_nota.infCpl;
        return quebraTexto(texto, largura, 6);
    }

    // The receipt stub, drawn on the first page alone.
    void canhoto(double y)
    {
        // The four values go through one arg call, which replaces the markers in a single pass, so
        // a name that happens to contain a text like %3 is not itself expanded.
        const QString recebemos = QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL ELETRÔNICA "
                                                 "INDICADA AO LADO. EMISSÃO: %2 VALOR TOTAL: R$ %3 DESTINATÁRIO: %4")
                                      .arg(m_nota.emitNome, dataBr(m_nota.dhEmi), numeroBr(m_nota.vNF), m_nota.destNome);
        m_folha.caixa(QRectF(kEsquerda, y, 160, 7));
        // Wrapped at the same 158.8 mm and 5.5 points it is drawn with.
        m_folha.linhas(QRectF(kEsquerda + 0.6, y + 0.4, 158.8, 6.6), quebraTexto(recebemos, 158.8, 5.5), 5.5);
        m_folha.campo(QRectF(kEsquerda, y + 7, 40, 9), QStringLiteral("DATA DE RECEBIMENTO"), QString());
        m_folha.campo(QRectF(kEsquerda + 40, y + 7, 120, 9), QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), QString());
        const QRectF nfe(kEsquerda + 160, y, 40, 16);
        m_folha.caixa(nfe);
        m_folha.texto(QRectF(nfe.left(), y + 1, nfe.width(), 4.5), QStringLiteral("NF-e"), 11, true, Qt::AlignCenter);
        m_folha.texto(QRectF(nfe.left(), y + 6, nfe.width(), 4.5), QStringLiteral("Nº %1").arg(numeroNota(m_nota.nNF)), 9, true,
                      Qt::AlignCenter);
        m_folha.texto(QRectF(nfe.left(), y + 10.5, nfe.width(), 4.5), QStringLiteral("Série %1").arg(m_nota.serie.rightJustified(3, QLatin1Char('0'))),
                      9, true, Qt::AlignCenter);
        // The cut line.
        const double corte = y + 18;
        for (double x = kEsquerda; x < kEsquerda + kLargura; x += 2)
            m_folha.linha(QPointF(x, corte), QPointF(std::min(x + 1, kEsquerda + kLargura), corte), 0.15);
    }

    // Takes exactly kAlturaCabecalho: three boxes side by side, 32 mm high and 80 + 32 + 88 = 200
    // mm wide, then two rows of fields. pagina counts from 0.
    void cabecalho(double y, int pagina)
    {
        // The issuer.
        const QRectF emitente(kEsquerda, y, 80, 32);
        m_folha.caixa(emitente);
        m_folha.texto(QRectF(emitente.left() + 0.6, y + 0.3, 60, alturaLinha(5)), QStringLiteral("IDENTIFICAÇÃO DO EMITENTE"), 5);
        double xTexto = emitente.left() + 1;
        if (!m_logo.isNull()) {
            m_folha.imagem(QRectF(emitente.left() + 1, y + 3, 22, 27), m_logo);
            xTexto = emitente.left() + 24;
        }
        // The text has 78 mm without a logo and 55 mm beside one, so the wrapping of the name and
        // the address depends on whether m_logo is set.
        const double larguraTexto = emitente.right() - xTexto - 1;
        const QStringList nome = quebraTexto(m_nota.emitNome, larguraTexto, 9, true);
        double ty = y + 4;
        // The name has room for two lines. The count that linhas returns moves the address down by
        // as many lines, so a short name leaves no gap.
        ty += m_folha.linhas(QRectF(xTexto, ty, larguraTexto, alturaLinha(9) * 2), nome, 9, true, Qt::AlignHCenter) * alturaLinha(9) + 1;
        const EnderecoImpresso &e = m_nota.emitEndereco;
        QStringList endereco;
        endereco << e.logradouro();
        // The filter keeps the parts holding some visible character, so a missing district or CEP
        // does not leave a stray dash. The next line does the same for town and state.
        endereco << QStringList{e.xBairro, cepBr(e.CEP).isEmpty() ? QString() : QStringLiteral("CEP ") + cepBr(e.CEP)}.filter(QRegularExpression(QStringLiteral("\\S"))).join(QStringLiteral(" - "));
        endereco << QStringList{e.xMun, e.UF}.filter(QRegularExpression(QStringLiteral("\\S"))).join(QStringLiteral(" - "));
        if (!e.fone.isEmpty())
            endereco << QStringLiteral("Fone: ") + e.fone;
        // Each part of the address is wrapped by itself and so begins on a new line, in whatever
        // height the name has left.
        QStringList quebradas;
        for (const QString &l : endereco)
            quebradas << quebraTexto(l, larguraTexto, 6.5);
        m_folha.linhas(QRectF(xTexto, ty, larguraTexto, emitente.bottom() - ty - 0.5), quebradas, 6.5, false, Qt::AlignHCenter);

        // The DANFE box.
        const QRectF danfe(kEsquerda + 80, y, 32, 32);
        m_folha.caixa(danfe);
        m_folha.texto(QRectF(danfe.left(), y + 1, danfe.width(), 5), QStringLiteral("DANFE"), 12, true, Qt::AlignCenter);
        m_folha.linhas(QRectF(danfe.left() + 1, y + 6, danfe.width() - 2, 5.5),
                       {QStringLiteral("Documento Auxiliar da"), QStringLiteral("Nota Fiscal Eletrônica")}, 6, false, Qt::AlignHCenter);
        m_folha.texto(QRectF(danfe.left() + 2, y + 12.5, 20, 3), QStringLiteral("0 - ENTRADA"), 6.5);
        m_folha.texto(QRectF(danfe.left() + 2, y + 15.5, 20, 3), QStringLiteral("1 - SAÍDA"), 6.5);
        const QRectF tipo(danfe.left() + 23, y + 12.5, 6, 6);
        m_folha.caixa(tipo);
        // The box holds the code itself, 0 or 1, explained by the two lines on its left.
        m_folha.texto(tipo, m_nota.tpNF, 11, true, Qt::AlignCenter);
        m_folha.texto(QRectF(danfe.left(), y + 20, danfe.width(), 3.8), QStringLiteral("Nº %1").arg(numeroNota(m_nota.nNF)), 8.5, true,
                      Qt::AlignCenter);
        m_folha.texto(QRectF(danfe.left(), y + 23.8, danfe.width(), 3.8),
                      QStringLiteral("SÉRIE %1").arg(m_nota.serie.rightJustified(3, QLatin1Char('0'))), 8.5, true, Qt::AlignCenter);
        m_folha.texto(QRectF(danfe.left(), y + 27.6, danfe.width(), 3.8), QStringLiteral("FOLHA %1/%2").arg(pagina + 1).arg(m_paginas), 8,
                      false, Qt::AlignCenter);

        // The key: its bar code, the key in groups, the consultation text (or, in FS / FS-DA, the data's bar code).
        const QRectF chave(kEsquerda + 112, y, 88, 32);
        // The right column is stacked as 14 mm of bar code, 7 of key and 11 of consultation, which
        // makes the 32 mm of the boxes beside it. The frame is drawn even without a bar code.
        m_folha.caixa(QRectF(chave.left(), y, chave.width(), 14));
        // A conference copy of an invoice whose key is not made yet has no bar code.
        if (m_nota.chave.size() == 44)
            m_folha.codigoChave(QRectF(chave.left() + 2, y + 1, chave.width() - 4, 12), m_nota.chave);
        m_folha.campo(QRectF(chave.left(), y + 14, chave.width(), 7), QStringLiteral("CHAVE DE ACESSO"), chaveEmGrupos(m_nota.chave),
                      Qt::AlignHCenter, 7.5, true);
        const QRectF consulta(chave.left(), y + 21, chave.width(), 11);
        m_folha.caixa(consulta);
        // Depends on the emission type alone, so the second bar code stays even after a protocol
        // has arrived, while the protocol field below changes.
        if (m_contingenciaFs) {
            m_folha.simbolo(QRectF(consulta.left() + 2, consulta.top() + 0.8, consulta.width() - 4, consulta.height() - 1.6),
                            fiscal::geraCodigoBarras(fiscal::TipoCodigoBarras::Code128, dadosNFeContingencia(m_nota).toLatin1(), 40));
        } else {
            m_folha.linhas(QRectF(consulta.left() + 1, consulta.top() + 1.5, consulta.width() - 2, consulta.height() - 2),
                           {QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"),
                            QStringLiteral("www.nfe.fazenda.gov.br/portal"), QStringLiteral("ou no site da Sefaz Autorizadora")},
                           7, false, Qt::AlignHCenter);
        }

        // Nature of the operation and protocol; the issuer's registrations.
        const double y1 = y + 32;
        m_folha.campo(QRectF(kEsquerda, y1, 112, kAlturaCampo), QStringLiteral("NATUREZA DA OPERAÇÃO"), m_nota.natOp);
        QString rotuloProtocolo = QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO");
        QString protocolo;
        // The order matters: an authorised invoice shows its protocol and date even if it was
        // issued in contingency. Next come the grouped digits of the FS forms, under a label of
        // their own, then the name of another contingency; otherwise the field stays empty.
        if (!m_nota.nProt.isEmpty())
            protocolo = m_nota.nProt + QStringLiteral(" - ") + dataBr(m_nota.dhRecbto) + QLatin1Char(' ') + horaBr(m_nota.dhRecbto);
        else if (m_contingenciaFs) {
            rotuloProtocolo = QStringLiteral("DADOS DA NF-e");
            protocolo = dadosEmGrupos(dadosNFeContingencia(m_nota));
        } else if (!m_marcas.contingencia.isEmpty())
            protocolo = QStringLiteral("DANFE EM CONTINGÊNCIA - %1").arg(m_marcas.contingencia);
        m_folha.campo(QRectF(kEsquerda + 112, y1, 88, kAlturaCampo), rotuloProtocolo, protocolo, Qt::AlignHCenter);
        const double y2 = y1 + kAlturaCampo;
        // 67 + 67 + 66 = 200 mm. This row ends at y + 46, where the reserved height ends.
        m_folha.campo(QRectF(kEsquerda, y2, 67, kAlturaCampo), QStringLiteral("INSCRIÇÃO ESTADUAL"), m_nota.emitIE);
        m_folha.campo(QRectF(kEsquerda + 67, y2, 67, kAlturaCampo), QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."), m_nota.emitIEST);
        m_folha.campo(QRectF(kEsquerda + 134, y2, 66, kAlturaCampo), QStringLiteral("CNPJ / CPF"), documentoBr(m_nota.emitDocumento));
    }

    // Cuts the digits into groups of four for reading: the 36 of dadosNFeContingencia give nine
    // groups.
    static QString dadosEmGrupos(const QString &dados)
    {
        QStringList grupos;
        for (int i = 0; i < dados.size(); i += 4)
            grupos << dados.mid(i, 4);
        return grupos.join(QLatin1Char(' '));
    }

    // A row of fields of the given widths (mm) at `y`.
    struct Campo
    {
        QString rotulo, valor;
        double largura;
        Qt::Alignment alinhamento = Qt::AlignLeft;
    };
    // Places the fields side by side from the left margin. Nothing checks the sum of the widths;
    // the rows passed here add up to 200 mm each, and a changed width has to be made up for in the
    // same row.
    void linhaCampos(double y, std::initializer_list<Campo> campos)
    {
        double x = kEsquerda;
        for (const Campo &c : campos) {
            m_folha.campo(QRectF(x, y, c.largura, kAlturaCampo), c.rotulo, c.valor, c.alinhamento);
            x += c.largura;
        }
    }

    // A title and three rows, 3 + 3 * 7 = 24 mm, as reserved in desenha.
    double destinatario(double y)
    {
        m_folha.tituloBloco(QPointF(kEsquerda, y), QStringLiteral("DESTINATÁRIO / REMETENTE"));
        y += kAlturaTitulo;
        const EnderecoImpresso &e = m_nota.destEndereco;
        // One date-time feeds two fields, the day in the second row and the hour in the third.
        const QString saida = m_nota.dhSaiEnt;
        linhaCampos(y, {{QStringLiteral("NOME / RAZÃO SOCIAL"), m_nota.destNome, 115},
                        {QStringLiteral("CNPJ / CPF"), documentoBr(m_nota.destDocumento), 50, Qt::AlignHCenter},
                        {QStringLiteral("DATA DA EMISSÃO"), dataBr(m_nota.dhEmi), 35, Qt::AlignHCenter}});
        y += kAlturaCampo;
        linhaCampos(y, {{QStringLiteral("ENDEREÇO"), e.logradouro(), 95},
                        {QStringLiteral("BAIRRO / DISTRITO"), e.xBairro, 45},
                        {QStringLiteral("CEP"), cepBr(e.CEP), 25, Qt::AlignHCenter},
                        {QStringLiteral("DATA DA SAÍDA/ENTRADA"), dataBr(saida), 35, Qt::AlignHCenter}});
        y += kAlturaCampo;
        linhaCampos(y, {{QStringLiteral("MUNICÍPIO"), e.xMun, 70},
                        {QStringLiteral("UF"), e.UF, 10, Qt::AlignHCenter},
                        {QStringLiteral("FONE / FAX"), e.fone, 35},
                        {QStringLiteral("INSCRIÇÃO ESTADUAL"), m_nota.destIE, 50},
                        {QStringLiteral("HORA DA SAÍDA/ENTRADA"), horaBr(saida), 35, Qt::AlignHCenter}});
        return y + kAlturaCampo;
    }

    // linhas must be the count computed in desenha, since the returned y comes from it and has to
    // agree with the room reserved there.
    double duplicatas(double y, int linhas)
    {
        m_folha.tituloBloco(QPointF(kEsquerda, y), QStringLiteral("FATURA / DUPLICATAS"));
        y += kAlturaTitulo;
        const double largura = kLargura / kDuplicatasPorLinha;
        // Without instalments the block is one box as wide as the page, holding the invoice's
        // summary, or blank when there is no invoice number. Its height equals the single row
        // reserved for this case.
        if (m_nota.duplicatas.empty()) {
            QString texto;
            if (!m_nota.nFat.isEmpty())
                texto = QStringLiteral("Fatura %1 - Valor original R$ %2 - Desconto R$ %3 - Valor líquido R$ %4")
                            .arg(m_nota.nFat, numeroBr(m_nota.vOrigFat), numeroBr(m_nota.vDescFat), numeroBr(m_nota.vLiqFat));
            m_folha.caixa(QRectF(kEsquerda, y, kLargura, kAlturaDuplicatas));
            m_folha.texto(QRectF(kEsquerda + 1, y, kLargura - 2, kAlturaDuplicatas), texto, 7);
            return y + kAlturaDuplicatas;
        }
        for (std::size_t i = 0; i < m_nota.duplicatas.size(); ++i) {
            const DuplicataImpressa &d = m_nota.duplicatas[i];
            // Fills rows from left to right with boxes of 200 / 8 = 25 mm. The tenth instalment, i
            // = 9, has column 9 % 8 = 1 and row 9 / 8 = 1: x = 5 + 25 = 30, one box height down.
            const QRectF caixa(kEsquerda + (i % kDuplicatasPorLinha) * largura, y + (i / kDuplicatasPorLinha) * kAlturaDuplicatas, largura,
                               kAlturaDuplicatas);
            m_folha.caixa(caixa);
            m_folha.linhas(QRectF(caixa.left() + 0.8, caixa.top() + 0.4, caixa.width() - 1.6, caixa.height() - 0.4),
                           {QStringLiteral("Num. ") + d.nDup, QStringLiteral("Venc. ") + dataBr(d.dVenc),
                            QStringLiteral("Valor R$ ") + numeroBr(d.vDup)},
                           5.5);
        }
        return y + linhas * kAlturaDuplicatas;
    }

    // A title and two rows, 17 mm. Both rows use the same nine widths, so their boxes line up.
    double impostos(double y)
    {
        m_folha.tituloBloco(QPointF(kEsquerda, y), QStringLiteral("CÁLCULO DO IMPOSTO"));
        y += kAlturaTitulo;
        const Qt::Alignment d = Qt::AlignRight;
        const NotaImpressa &n = m_nota;
        linhaCampos(y, {{QStringLiteral("BASE DE CÁLC. DO ICMS"), numeroBr(n.vBC), 23, d},
                        {QStringLiteral("VALOR DO ICMS"), numeroBr(n.vICMS), 22, d},
                        {QStringLiteral("BASE DE CÁLC. ICMS S.T."), numeroBr(n.vBCST), 23, d},
                        {QStringLiteral("VALOR DO ICMS SUBST."), numeroBr(n.vST), 22, d},
                        {QStringLiteral("V. IMP. IMPORTAÇÃO"), numeroBr(n.vII), 22, d},
                        {QStringLiteral("V. ICMS UF REMET."), numeroBr(n.vICMSUFRemet), 22, d},
                        {QStringLiteral("V. FCP UF DEST."), numeroBr(n.vFCPUFDest), 22, d},
                        {QStringLiteral("V. TOTAL PIS"), numeroBr(n.vPIS), 21, d},
                        {QStringLiteral("V. TOTAL PRODUTOS"), numeroBr(n.vProd), 23, d}});
        y += kAlturaCampo;
        linhaCampos(y, {{QStringLiteral("VALOR DO FRETE"), numeroBr(n.vFrete), 23, d},
                        {QStringLiteral("VALOR DO SEGURO"), numeroBr(n.vSeg), 22, d},
                        {QStringLiteral("DESCONTO"), numeroBr(n.vDesc), 23, d},
                        {QStringLiteral("OUTRAS DESPESAS"), numeroBr(n.vOutro), 22, d},
                        {QStringLiteral("VALOR TOTAL IPI"), numeroBr(n.vIPI), 22, d},
                        {QStringLiteral("V. ICMS UF DEST."), numeroBr(n.vICMSUFDest), 22, d},
                        {QStringLiteral("V. TOT. TRIB."), numeroBr(n.vTotTrib), 22, d},
                        {QStringLiteral("V. TOTAL COFINS"), numeroBr(n.vCOFINS), 21, d},
                        {QStringLiteral("V. TOTAL DA NOTA"), numeroBr(n.vNF), 23, d}});
        return y + kAlturaCampo;
    }

    // A title and three rows, 24 mm, as reserved in desenha. Weights are formatted with three
    // decimals, unlike the amounts.
    double transporte(double y)
    {
        m_folha.tituloBloco(QPointF(kEsquerda, y), QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
        y += kAlturaTitulo;
        const NotaImpressa &n = m_nota;
        linhaCampos(y, {{QStringLiteral("NOME / RAZÃO SOCIAL"), n.transpNome, 64},
                        {QStringLiteral("FRETE"), modalidadeFrete(n.modFrete), 32},
                        {QStringLiteral("CÓDIGO ANTT"), n.rntc, 22},
                        {QStringLiteral("PLACA DO VEÍCULO"), n.placa, 22},
                        {QStringLiteral("UF"), n.placaUF, 10, Qt::AlignHCenter},
                        {QStringLiteral("CNPJ / CPF"), documentoBr(n.transpDocumento), 50}});
        y += kAlturaCampo;
        linhaCampos(y, {{QStringLiteral("ENDEREÇO"), n.transpEndereco, 96},
                        {QStringLiteral("MUNICÍPIO"), n.transpMunicipio, 44},
                        {QStringLiteral("UF"), n.transpUF, 10, Qt::AlignHCenter},
                        {QStringLiteral("INSCRIÇÃO ESTADUAL"), n.transpIE, 50}});
        y += kAlturaCampo;
        linhaCampos(y, {{QStringLiteral("QUANTIDADE"), n.qVol, 24, Qt::AlignRight},
                        {QStringLiteral("ESPÉCIE"), n.esp, 36},
                        {QStringLiteral("MARCA"), n.marca, 36},
                        {QStringLiteral("NUMERAÇÃO"), n.nVol, 36},
                        {QStringLiteral("PESO BRUTO"), numeroBr(n.pesoB, 3), 34, Qt::AlignRight},
                        {QStringLiteral("PESO LÍQUIDO"), numeroBr(n.pesoL, 3), 34, Qt::AlignRight}});
        return y + kAlturaCampo;
    }

    // Draws the grid and the rows from de up to but not including ate. y is the top of the first
    // row and fim the bottom of the area. The frame and the column lines run down to fim even when
    // the rows end earlier.
    void itens(double y, double fim, const std::vector<Linha> &linhas, int de, int ate)
    {
        m_folha.tituloBloco(QPointF(kEsquerda, y - kCabecalhoItens), QStringLiteral("DADOS DOS PRODUTOS / SERVIÇOS"));
        const double topoColunas = y - 6;
        m_folha.caixa(QRectF(kEsquerda, topoColunas, kLargura, fim - topoColunas));
        double x = kEsquerda;
        for (const Coluna &c : kColunas) {
            const QStringList titulo = quebraTexto(QString::fromUtf8(c.titulo), c.largura - 0.8, 5, true);
            m_folha.linhas(QRectF(x + 0.4, topoColunas + 0.4, c.largura - 0.8, 5.6), titulo, 5, true, Qt::AlignHCenter);
            // The first column needs no line on its left, because the frame is already there.
            if (x > kEsquerda)
                m_folha.linha(QPointF(x, topoColunas), QPointF(x, fim), 0.15);
            x += c.largura;
        }
        m_folha.linha(QPointF(kEsquerda, y), QPointF(kEsquerda + kLargura, y), 0.2);

        double linhaY = y;
        for (int i = de; i < ate; ++i) {
            const Linha &l = linhas[std::size_t(i)];
            // Additional data starts after the code column and runs across the following ones, as
            // its lines were wrapped for a box wider than any column.
            if (l.item >= 0)
                item(linhaY, m_nota.itens[std::size_t(l.item)], l.descricao);
            else if (l.tituloAdicional)
                m_folha.texto(QRectF(kEsquerda + kColunas[0].largura + 0.5, linhaY + 0.3, 120, kLinhaItem - 0.6),
                              QStringLiteral("DADOS ADICIONAIS (CONTINUAÇÃO)"), 6, true);
            else
                m_folha.texto(QRectF(kEsquerda + kColunas[0].largura + 0.5, linhaY, 180, kLinhaItemMais), l.adicional, 6);
            // Advances by the height used in the distribution, which is why the rows chosen for
            // this page end before fim.
            linhaY += l.altura;
        }
        // Comes after the rows and covers their whole area, so each page carries the marks.
        m_folha.marcas(QRectF(kEsquerda, y, kLargura, fim - y), m_marcas);
    }

    void item(double y, const ItemImpresso &it, const QStringList &descricao)
    {
        // One value per column, in the order of kColunas. The second is blank because the
        // description is drawn from its wrapped lines. Origin and CST are joined as texts ("0" and
        // "00" print as "000"), and the discount, tax bases, taxes and rates print as zero when
        // the XML leaves them out.
        const QString valores[] = {it.cProd,
                                   QString(),
                                   it.NCM,
                                   it.orig + it.CST,
                                   it.CFOP,
                                   it.uCom,
                                   numeroBr(it.qCom, 2, 4),
                                   numeroBr(it.vUnCom, 2, 10),
                                   numeroBr(it.vProd),
                                   numeroBr(it.vDesc.isEmpty() ? QStringLiteral("0") : it.vDesc),
                                   numeroBr(it.vBC.isEmpty() ? QStringLiteral("0") : it.vBC),
                                   numeroBr(it.vICMS.isEmpty() ? QStringLiteral("0") : it.vICMS),
                                   numeroBr(it.vIPI.isEmpty() ? QStringLiteral("0") : it.vIPI),
                                   numeroBr(it.pICMS.isEmpty() ? QStringLiteral("0") : it.pICMS),
                                   numeroBr(it.pIPI.isEmpty() ? QStringLiteral("0") : it.pIPI)};
        double x = kEsquerda;
        for (int c = 0; c < int(std::size(kColunas)); ++c) {
            const Coluna &col = kColunas[c];
            // The values stand on the row's first line whatever the number of description lines,
            // inset 0.4 mm from the column lines.
            const QRectF caixa(x + 0.4, y + 0.4, col.largura - 0.8, kLinhaItem - 0.8);
            if (c == kColunaDescricao)
                m_folha.linhas(QRectF(x + 0.4, y + 0.4, col.largura - 0.8, alturaItem(int(descricao.size()))), descricao, kPontosItem);
            else
                m_folha.texto(caixa, valores[c], kPontosItem, false, col.alinhamento | Qt::AlignVCenter);
            x += col.largura;
        }
    }

    // caixa is the box without its title, which goes in the 3 mm above it. linhas already holds no
    // more than what fits.
    void dadosAdicionais(const QRectF &caixa, const QStringList &linhas, bool continua)
    {
        m_folha.tituloBloco(QPointF(kEsquerda, caixa.top() - kAlturaTitulo), QStringLiteral("DADOS ADICIONAIS"));
        QStringList texto = linhas;
        // The notice is appended to the last line instead of taking one of its own, so the count
        // of lines that fit is unchanged.
        if (continua && !texto.isEmpty())
            texto.last() += QStringLiteral(" (continua nos itens)");
        m_folha.caixa(caixa);
        m_folha.texto(QRectF(caixa.left() + 0.6, caixa.top() + 0.3, 80, alturaLinha(5)), QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), 5);
        m_folha.linhas(QRectF(caixa.left() + 0.6, caixa.top() + 0.3 + alturaLinha(5), caixa.width() - 1.2, caixa.height() - alturaLinha(5) - 0.3),
                       texto, 6);
        // Takes what the box leaves of the width, 200 - 130 = 70 mm, and stays blank.
        const QRectF fisco(caixa.right(), caixa.top(), kLargura - caixa.width(), caixa.height());
        m_folha.campo(QRectF(fisco.left(), fisco.top(), fisco.width(), fisco.height()), QStringLiteral("RESERVADO AO FISCO"), QString());
    }

    const NotaImpressa &m_nota;
    FolhaDocumento m_folha;
    MarcasDocumento m_marcas;
    QImage m_logo;
    bool m_contingenciaFs = false;
    // Provisional until desenha has distributed the rows.
    int m_paginas = 1;
};

// Rounds instead of truncating, because a decimal amount is seldom exact in binary: 19.99 * 100 is
// slightly below 1999 and would be cut to 1998. An empty or malformed text counts as 0.
qint64 centavos(const QString &valor)
{
    bool ok = false;
    const double v = valor.toDouble(&ok);
    return ok ? qint64(std::llround(v * 100)) : 0;
}

} // namespace

// Builds the 36 digits that the FS contingency prints as a bar code and in groups: state (2),
// emission type (1), issuer (14), total in cents (14), ICMS flag (1), ST flag (1), day of issue
// (2) and a check digit. The widths are fixed by padding with zeros, since a reader tells the
// parts by position.
QString dadosNFeContingencia(const NotaImpressa &nota)
{
    QString documento = nota.emitDocumento;
    // A CPF has 11 digits and gets three zeros in front, which gives it the width of a CNPJ.
    documento = documento.rightJustified(14, QLatin1Char('0'));
    const QString dia = dataBr(nota.dhEmi).left(2);
    // A total of 150.00 becomes 15000 cents and then "00000000015000". Each flag is 1 when the tax
    // is above zero and 2 otherwise, so ICMS without ST gives "12"; a missing date gives day "00".
    QString dados = nota.cUF.rightJustified(2, QLatin1Char('0')) + nota.tpEmis.left(1) + documento +
                    QString::number(centavos(nota.vNF)).rightJustified(14, QLatin1Char('0')) +
                    (centavos(nota.vICMS) > 0 ? QLatin1Char('1') : QLatin1Char('2')) + (centavos(nota.vST) > 0 ? QLatin1Char('1') : QLatin1Char('2')) +
                    (dia.isEmpty() ? QStringLiteral("00") : dia);
    // The check digit is computed over the 35 digits before it, so it has to come last.
    return dados + fiscal::digitoModulo11(dados);
}

FolhaDocumento desenhaDanfe(const NotaImpressa &nota, const fiscal::OpcoesDocumentoAuxiliar &opcoes)
{
    // The temporary outlives the call to desenha, and its reference to nota stays valid meanwhile.
    return Danfe(nota, opcoes).desenha();
}

QByteArray renderizaDanfe(const QByteArray &xml, const fiscal::OpcoesDocumentoAuxiliar &opcoes)
{
    // 55 is the model of the NF-e; nota is a local that lives until the PDF has been produced.
    const NotaImpressa nota = leNotaImpressa(xml, QStringLiteral("55"));
    return desenhaDanfe(nota, opcoes).pdf();
}

} // namespace korva::fiscalprint
