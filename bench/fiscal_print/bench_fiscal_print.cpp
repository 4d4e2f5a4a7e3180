// The DANFE of an NF-e of 500 and of 1,000 items from its processed XML to the PDF's bytes, against the same pages
// made without the module: the XML read with the libxml2 C API, and the pages drawn with QPdfWriter and QPainter
// directly (the same boxes, labels and fields, the items' table with their descriptions broken into lines by the
// font's measures, page after page). Each text is measured once, as the module measures each text it draws.
#include "platform/fiscal_print/Danfe.h"
#include "tests/support/NotaDeTeste.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace korva;

namespace {

// Builds the XML of a given item count once and shares it between both sides, which keeps that
// work out of the timed loops. The reference returned stays valid when another count is added,
// since std::map does not move its entries.
const QByteArray &xmlNota(int itens)
{
    static std::map<int, QByteArray> cache;
    auto it = cache.find(itens);
    if (it == cache.end())
        it = cache.emplace(itens, test::notaNumerada(itens).xml()).first;
    return it->second;
}

// The pages of a PDF, shown beside each side's time so that both are seen to draw as many.
int paginasPdf(const QByteArray &pdf)
{
    // The character after "Page" is part of each pattern so that the page tree's "/Type /Pages" is
    // not counted. The three forms cover the spacings a writer may use.
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") + pdf.count("/Type/Page\n"));
}

void BM_DanfePdf(benchmark::State &state)
{
    const QByteArray &xml = xmlNota(int(state.range(0)));
    QByteArray pdf;
    for (auto _ : state) {
        pdf = fiscalprint::renderizaDanfe(xml, {});
        benchmark::DoNotOptimize(pdf.size());
    }
    // Counted after the loop, on the last PDF produced, so the search through its bytes does not
    // add to the time.
    state.counters["paginas"] = paginasPdf(pdf);
}
BENCHMARK(BM_DanfePdf)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// ---- The raw side: libxml2 and QPainter on a QPdfWriter, none of the module's code. ----

struct ItemBruto
{
    QHash<QByteArray, QString> campos; // leaf name -> text, of prod, imposto and infAdProd
};

struct NotaBruta
{
    // Only the direct parent goes into the key, however deep the leaf is: total/ICMSTot/vNF is
    // stored as "ICMSTot/vNF". The access key is the exception, kept under plain "chave".
    QHash<QByteArray, QString> campos; // "group/leaf" -> text (ide/nNF, emit/xNome, enderEmit/xMun...)
    std::vector<ItemBruto> itens;
    std::vector<QHash<QByteArray, QString>> duplicatas;
};

QString texto(xmlNode *n)
{
    // libxml2 hands over a newly allocated copy that the caller must release with xmlFree, which
    // is done once the text has been converted.
    xmlChar *c = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(c));
    xmlFree(c);
    return s;
}

// Every element child with no element children under `pai`, keyed by its name and, with `prefixo`, its parent's.
void folhas(xmlNode *pai, QHash<QByteArray, QString> &out, bool prefixo)
{
    for (xmlNode *n = pai->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE)
            continue;
        // Only element children count. The text inside <nNF>12</nNF> is a child node too, but it
        // leaves nNF a leaf.
        bool temFilho = false;
        for (xmlNode *f = n->children; f; f = f->next)
            temFilho = temFilho || f->type == XML_ELEMENT_NODE;
        if (temFilho) {
            // A group adds no entry of its own; its leaves go into the same table, and the next
            // level takes the group's name as their prefix.
            folhas(n, out, prefixo);
            continue;
        }
        const QByteArray nome(reinterpret_cast<const char *>(n->name));
        // The prefix keeps leaves of the same name apart, such as emit/xNome and dest/xNome. Where
        // a key comes up again, the later text replaces the earlier one.
        out.insert(prefixo ? QByteArray(reinterpret_cast<const char *>(pai->name)) + '/' + nome : nome, texto(n));
    }
}

NotaBruta leBruta(const QByteArray &xml)
{
    NotaBruta nota;
    // NONET keeps the parser off the network, and NOBLANKS drops the text nodes that are mere
    // indentation. A document that cannot be parsed gives null and ends in the exception below.
    xmlDoc *doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    if (!doc)
        throw std::runtime_error("XML inválido");
    xmlNode *inf = nullptr;
    // Each entry on the stack is the first node of a list of siblings, and the inner loop walks
    // that list and pushes the children it meets. So infNFe is found both under nfeProc/NFe and
    // directly under a root NFe.
    std::vector<xmlNode *> pilha{xmlDocGetRootElement(doc)};
    while (!pilha.empty() && !inf) {
        xmlNode *n = pilha.back();
        pilha.pop_back();
        for (; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE)
                continue;
            if (xmlStrEqual(n->name, BAD_CAST "infNFe")) {
                inf = n;
                break;
            }
            if (n->children)
                pilha.push_back(n->children);
        }
    }
    // Sorts the groups by use: each det becomes an item of its own in document order, each dup a
    // table of its own, and all other groups share the note's prefixed table.
    for (xmlNode *g = inf ? inf->children : nullptr; g; g = g->next) {
        if (g->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrEqual(g->name, BAD_CAST "det")) {
            ItemBruto item;
            folhas(g, item.campos, false);
            nota.itens.push_back(std::move(item));
        } else if (xmlStrEqual(g->name, BAD_CAST "cobr")) {
            for (xmlNode *d = g->children; d; d = d->next) {
                if (d->type == XML_ELEMENT_NODE && xmlStrEqual(d->name, BAD_CAST "dup")) {
                    // Added empty first and then filled in place, which gives every instalment its
                    // own nDup, dVenc and vDup instead of overwriting the one before.
                    nota.duplicatas.emplace_back();
                    folhas(d, nota.duplicatas.back(), false);
                } else if (d->type == XML_ELEMENT_NODE) {
                    folhas(d, nota.campos, true);
                }
            }
        } else {
            folhas(g, nota.campos, true);
        }
    }
    // The protocol is a sibling of NFe under the root, outside infNFe, so the loop above does not
    // reach it. Its leaves end up as infProt/nProt and infProt/dhRecbto.
    for (xmlNode *n = xmlDocGetRootElement(doc)->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "protNFe"))
            folhas(n, nota.campos, true);
    xmlChar *id = inf ? xmlGetProp(inf, BAD_CAST "Id") : nullptr;
    // The Id attribute is "NFe" followed by the 44 digits, so the first three characters are
    // dropped. Without the attribute the key is an empty text.
    nota.campos.insert("chave", QString::fromUtf8(reinterpret_cast<const char *>(id)).mid(3));
    xmlFree(id);
    // Everything kept was copied into QString before this point; inf and the other node pointers
    // are dead after it.
    xmlFreeDoc(doc);
    return nota;
}

QString valorBr(const QString &v, int casas = 2)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(ok ? d : 0.0, 'f', casas);
}

// Draws one note in millimetres from the page's corner, scaled to the device in r(). It only
// refers to the note, which must outlive it, and its fonts are measured for one writer, so each
// document takes a new object.
class DesenhoBruto
{
public:
    explicit DesenhoBruto(const NotaBruta &nota) : m_nota(nota) {}

    QByteArray pdf()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(QStringLiteral("DANFE ") + campo("chave"));
        // Device dots per millimetre. It must be set, and the painter stored, before the first
        // call to quebra(), which needs both to measure text.
        m_escala = writer.resolution() / 25.4;
        QPainter p(&writer);
        // The mm sums follow the drawing methods' steps. Rows start at 161 on the first page,
        // which counts a single row of instalments (the 11), and end at 263, leaving 102; later
        // pages start at 61 and leave 231.
        m_p = &p;

        // The items' rows and where each page starts.
        constexpr double topoItens1 = 5 + 20 + 46 + 1 + 24 + 1 + 11 + 1 + 17 + 1 + 24 + 1 + 9;
        constexpr double fimItens1 = 292 - 28 - 1;
        constexpr double topoItensN = 5 + 46 + 1 + 9;
        std::vector<QStringList> descricoes;
        descricoes.reserve(m_nota.itens.size());
        for (const ItemBruto &it : m_nota.itens) {
            QStringList l = quebra(it.campos.value("xProd"), 49, 6);
            if (!it.campos.value("infAdProd").isEmpty())
                l << quebra(it.campos.value("infAdProd"), 49, 6);
            // At least one line, even an empty one, so that an item without a description still
            // takes a full row of 3.4 mm.
            descricoes.push_back(l.isEmpty() ? QStringList{QString()} : l);
        }
        std::vector<std::size_t> inicios{0};
        double livre = fimItens1 - topoItens1;
        for (std::size_t i = 0; i < descricoes.size(); ++i) {
            // The same height by which tabela() moves down after a row: 3.4 for one line, 8.6 for
            // three. If the two formulas differ, rows run past the frame or leave a gap.
            const double h = 3.4 + (descricoes[i].size() - 1) * 2.6;
            // The first condition keeps a row taller than a page from opening empty pages without
            // end in sight. The small tolerance matters because 30 single-line rows fill the first
            // page's 102 mm exactly, and rounding could push the thirtieth out.
            if (i > inicios.back() && h > livre + 1e-6) {
                inicios.push_back(i);
                livre = 292 - topoItensN;
            }
            livre -= h;
        }
        // All page breaks are settled before anything is drawn because every header prints the
        // total, as in "FOLHA 1/9". A note without items still gets one page.
        const int paginas = int(inicios.size());
        for (int pg = 0; pg < paginas; ++pg) {
            // The painter already starts on a first page, so a new one is asked for only from the
            // second on.
            if (pg > 0)
                writer.newPage();
            double y = 5;
            if (pg == 0) {
                canhoto(y);
                y += 20;
            }
            cabecalho(y, pg + 1, paginas);
            // The header takes 46 mm, plus 1 mm of space.
            y += 47;
            if (pg == 0)
                y = blocosPrimeiraPagina(y);
            const std::size_t ate = pg + 1 < paginas ? inicios[std::size_t(pg) + 1] : descricoes.size();
            tabela(y, pg == 0 ? fimItens1 : 292, inicios[std::size_t(pg)], ate, descricoes);
            if (pg == 0)
                adicionais();
        }
        // The end of the PDF is written when painting finishes, so the buffer is complete only
        // after this call.
        p.end();
        return buffer.data();
    }

private:
    QString campo(const char *nome) const { return m_nota.campos.value(nome); }

    QRectF r(double x, double y, double w, double h) const { return QRectF(x * m_escala, y * m_escala, w * m_escala, h * m_escala); }

    const QFont &fonte(double pontos, bool negrito)
    {
        // Size in tenths of a point, doubled, with the last bit for bold: 6.5 points gives 130, or
        // 131 in bold. medida() repeats this formula and must change with it.
        const int chave = int(pontos * 10) * 2 + (negrito ? 1 : 0);
        auto it = m_fontes.find(chave);
        if (it == m_fontes.end()) {
            QFont f(QStringLiteral("DejaVu Sans Condensed"));
            f.setStyleStrategy(QFont::PreferNoShaping);
            f.setPointSizeF(pontos);
            f.setBold(negrito);
            // Measured against the PDF device, so the widths come out in its dots, the same unit
            // as millimetres times m_escala. With the screen's metrics the texts would be compared
            // at the wrong scale.
            it = m_fontes.emplace(chave, std::make_pair(f, QFontMetricsF(f, m_p->device()))).first;
        }
        return it->second.first;
    }
    const QFontMetricsF &medida(double pontos, bool negrito)
    {
        // Makes sure the entry exists, so the lookup below finds it. References to fonts and
        // metrics stay valid as more are added, since std::map does not move them.
        fonte(pontos, negrito);
        return m_fontes.find(int(pontos * 10) * 2 + (negrito ? 1 : 0))->second.second;
    }

    // A text in its box, cut with an ellipsis when wider than the box.
    void escreve(double x, double y, double w, double h, const QString &t, double pontos, bool negrito = false,
                 Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
    {
        if (t.isEmpty())
            return;
        const QFontMetricsF &m = medida(pontos, negrito);
        const double largura = w * m_escala;
        // A text that fits is measured once; only one that is too wide pays for the cut.
        const QString cabe = m.horizontalAdvance(t) <= largura ? t : m.elidedText(t, Qt::ElideRight, largura);
        m_p->setFont(fonte(pontos, negrito));
        m_p->drawText(r(x, y, w, h), int(a), cabe);
    }

    // Greedy word wrap by the font's advances.
    QStringList quebra(const QString &t, double larguraMm, double pontos)
    {
        const QFontMetricsF &m = medida(pontos, false);
        const double largura = larguraMm * m_escala;
        const double espaco = m.horizontalAdvance(QLatin1Char(' '));
        QStringList out;
        QString linha;
        double w = 0;
        // The line's width is kept as a running sum of words and spaces, so nothing is measured
        // again as it grows. Repeated spaces collapse to one, and an empty text gives no lines at
        // all.
        for (const QString &palavra : t.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const double wp = m.horizontalAdvance(palavra);
            // A word wider than the box is not broken: it goes on a line by itself, and escreve()
            // cuts it when drawing.
            if (!linha.isEmpty() && w + espaco + wp > largura) {
                out << linha;
                linha.clear();
                w = 0;
            }
            if (!linha.isEmpty()) {
                linha += QLatin1Char(' ');
                w += espaco;
            }
            linha += palavra;
            w += wp;
        }
        if (!linha.isEmpty())
            out << linha;
        return out;
    }

    void caixa(double x, double y, double w, double h)
    {
        // This pen stays set afterwards, and text is drawn with it too. The rectangle is not
        // filled as long as no brush is set, which is why cabecalho() clears its brush after the
        // bars.
        m_p->setPen(QPen(Qt::black, 0.2 * m_escala));
        m_p->drawRect(r(x, y, w, h));
    }

    void rotulado(double x, double y, double w, const QString &rotulo, const QString &valor, Qt::Alignment a = Qt::AlignLeft,
                  double pontos = 7, bool negrito = false)
    {
        // A 7 mm box with the label in its top 2.5 mm and the value in the 4 mm below. The
        // alignment passed in is horizontal only; the vertical part is added here.
        caixa(x, y, w, 7);
        escreve(x + 0.6, y + 0.3, w - 1.2, 2.2, rotulo, 5);
        escreve(x + 0.6, y + 2.5, w - 1.2, 4, valor, pontos, negrito, a | Qt::AlignVCenter);
    }

    void titulo(double y, const QString &t) { escreve(5, y, 200, 2.8, t, 6.5, true); }

    // Takes 20 mm in all: 16 of boxes, the dashed cutting line at 18 and space up to the header.
    // pdf() moves down by the same 20.
    void canhoto(double y)
    {
        caixa(5, y, 160, 7);
        // The four texts are filled in by a single arg call, so a "%2" inside a company's name is
        // left as text and not replaced by the next value.
        const QString recebemos = QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL ELETRÔNICA "
                                                 "INDICADA AO LADO. EMISSÃO: %2 VALOR TOTAL: R$ %3 DESTINATÁRIO: %4")
                                      .arg(campo("emit/xNome"), campo("ide/dhEmi").left(10), valorBr(campo("ICMSTot/vNF")),
                                           campo("dest/xNome"));
        const QStringList linhas = quebra(recebemos, 158.8, 5.5);
        // No more than two lines are printed, since the box is only 7 mm high; the rest of a
        // longer sentence is dropped.
        for (int i = 0; i < linhas.size() && i < 2; ++i)
            escreve(5.6, y + 0.4 + i * 2.4, 158.8, 2.4, linhas[i], 5.5);
        rotulado(5, y + 7, 40, QStringLiteral("DATA DE RECEBIMENTO"), QString());
        rotulado(45, y + 7, 120, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), QString());
        caixa(165, y, 40, 16);
        escreve(165, y + 1, 40, 4.5, QStringLiteral("NF-e"), 11, true, Qt::AlignCenter);
        escreve(165, y + 6, 40, 4.5, QStringLiteral("Nº ") + campo("ide/nNF"), 9, true, Qt::AlignCenter);
        escreve(165, y + 10.5, 40, 4.5, QStringLiteral("Série ") + campo("ide/serie"), 9, true, Qt::AlignCenter);
        m_p->setPen(QPen(Qt::black, 0.15 * m_escala));
        // Strokes of 1 mm every 2 mm from one margin to the other, which gives 100 dashes.
        for (double x = 5; x < 205; x += 2)
            m_p->drawLine(QPointF(x * m_escala, (y + 18) * m_escala), QPointF(std::min(x + 1, 205.0) * m_escala, (y + 18) * m_escala));
    }

    void cabecalho(double y, int pagina, int paginas)
    {
        caixa(5, y, 80, 32);
        escreve(5.6, y + 0.3, 60, 2.2, QStringLiteral("IDENTIFICAÇÃO DO EMITENTE"), 5);
        escreve(6, y + 4, 78, 3.9, campo("emit/xNome"), 9, true, Qt::AlignHCenter | Qt::AlignVCenter);
        const QString linhas[] = {campo("enderEmit/xLgr") + QStringLiteral(", ") + campo("enderEmit/nro"),
                                  campo("enderEmit/xBairro") + QStringLiteral(" - CEP ") + campo("enderEmit/CEP"),
                                  campo("enderEmit/xMun") + QStringLiteral(" - ") + campo("enderEmit/UF"),
                                  QStringLiteral("Fone: ") + campo("enderEmit/fone")};
        for (int i = 0; i < 4; ++i)
            escreve(6, y + 9 + i * 2.8, 78, 2.8, linhas[i], 6.5, false, Qt::AlignHCenter | Qt::AlignVCenter);
        caixa(85, y, 32, 32);
        escreve(85, y + 1, 32, 5, QStringLiteral("DANFE"), 12, true, Qt::AlignCenter);
        escreve(86, y + 6, 30, 2.6, QStringLiteral("Documento Auxiliar da"), 6, false, Qt::AlignCenter);
        escreve(86, y + 8.6, 30, 2.6, QStringLiteral("Nota Fiscal Eletrônica"), 6, false, Qt::AlignCenter);
        escreve(87, y + 12.5, 20, 3, QStringLiteral("0 - ENTRADA"), 6.5);
        escreve(87, y + 15.5, 20, 3, QStringLiteral("1 - SAÍDA"), 6.5);
        caixa(108, y + 12.5, 6, 6);
        escreve(108, y + 12.5, 6, 6, campo("ide/tpNF"), 11, true, Qt::AlignCenter);
        escreve(85, y + 20, 32, 3.8, QStringLiteral("Nº ") + campo("ide/nNF"), 8.5, true, Qt::AlignCenter);
        escreve(85, y + 23.8, 32, 3.8, QStringLiteral("SÉRIE ") + campo("ide/serie"), 8.5, true, Qt::AlignCenter);
        escreve(85, y + 27.6, 32, 3.8, QStringLiteral("FOLHA %1/%2").arg(pagina).arg(paginas), 8, false, Qt::AlignCenter);
        // The key's bar code: one bar for each bit set of the key's digits (as many bars as a Code 128 of 44 digits).
        caixa(117, y, 88, 14);
        const QString chave = campo("chave");
        // Each digit has four places, and one more is left over at the end: 44 digits give 84 /
        // 177, about 0.47 mm per place. The bars stay 2 mm inside the box on either side.
        const double passo = 84.0 / (chave.size() * 4 + 1);
        // Filled bars without an outline, which would thicken them. Text needs a pen again
        // afterwards, and the rotulado() call below sets one through caixa() before it writes.
        m_p->setPen(Qt::NoPen);
        m_p->setBrush(Qt::black);
        for (int i = 0; i < chave.size(); ++i)
            for (int b = 0; b < 4; ++b)
                if ((chave[i].digitValue() >> b & 1) || b == 0)
                    m_p->drawRect(r(119 + (i * 4 + b) * passo, y + 1, passo * 0.6, 12));
        m_p->setBrush(Qt::NoBrush);
        QString grupos;
        // Splits the key into groups of four, eleven for 44 digits; the space after the last one
        // is trimmed when printed.
        for (int i = 0; i < chave.size(); i += 4)
            grupos += chave.mid(i, 4) + QLatin1Char(' ');
        rotulado(117, y + 14, 88, QStringLiteral("CHAVE DE ACESSO"), grupos.trimmed(), Qt::AlignHCenter, 7.5, true);
        caixa(117, y + 21, 88, 11);
        escreve(118, y + 22.5, 86, 3, QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"), 7, false, Qt::AlignCenter);
        escreve(118, y + 25.5, 86, 3, QStringLiteral("www.nfe.fazenda.gov.br/portal"), 7, false, Qt::AlignCenter);
        escreve(118, y + 28.5, 86, 3, QStringLiteral("ou no site da Sefaz Autorizadora"), 7, false, Qt::AlignCenter);
        rotulado(5, y + 32, 112, QStringLiteral("NATUREZA DA OPERAÇÃO"), campo("ide/natOp"));
        rotulado(117, y + 32, 88, QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"),
                 campo("infProt/nProt") + QStringLiteral(" - ") + campo("infProt/dhRecbto"), Qt::AlignHCenter);
        rotulado(5, y + 39, 67, QStringLiteral("INSCRIÇÃO ESTADUAL"), campo("emit/IE"));
        rotulado(72, y + 39, 67, QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."), campo("emit/IEST"));
        rotulado(139, y + 39, 66, QStringLiteral("CNPJ / CPF"), campo("emit/CNPJ"));
    }

    struct Campo
    {
        const char *rotulo;
        QString valor;
        double largura;
        Qt::Alignment a = Qt::AlignLeft;
    };
    // Places the boxes side by side from the left margin. The widths are not checked: those of
    // each row must add up to 200 for the last box to end at the right margin, as the rows below
    // do.
    void fila(double y, std::initializer_list<Campo> campos)
    {
        double x = 5;
        for (const Campo &c : campos) {
            rotulado(x, y, c.largura, QString::fromUtf8(c.rotulo), c.valor, c.a);
            x += c.largura;
        }
    }

    // Returns where the items' table begins. Entered at 72 it gives 152 with one row of
    // instalments, and the table's 9 mm of title and headings then lead to the 161 used in pdf().
    double blocosPrimeiraPagina(double y)
    {
        const Qt::Alignment d = Qt::AlignRight, c = Qt::AlignHCenter;
        titulo(y, QStringLiteral("DESTINATÁRIO / REMETENTE"));
        y += 3;
        // The first ten characters of the date and time are its date, printed in the XML's
        // year-month-day order. The row with the leaving time takes the eight characters after the
        // "T".
        fila(y, {{"NOME / RAZÃO SOCIAL", campo("dest/xNome"), 115}, {"CNPJ / CPF", campo("dest/CNPJ"), 50, c},
                 {"DATA DA EMISSÃO", campo("ide/dhEmi").left(10), 35, c}});
        fila(y + 7, {{"ENDEREÇO", campo("enderDest/xLgr") + QStringLiteral(", ") + campo("enderDest/nro"), 95},
                     {"BAIRRO / DISTRITO", campo("enderDest/xBairro"), 45}, {"CEP", campo("enderDest/CEP"), 25, c},
                     {"DATA DA SAÍDA/ENTRADA", campo("ide/dhSaiEnt").left(10), 35, c}});
        fila(y + 14, {{"MUNICÍPIO", campo("enderDest/xMun"), 70}, {"UF", campo("enderDest/UF"), 10, c},
                      {"FONE / FAX", campo("enderDest/fone"), 35}, {"INSCRIÇÃO ESTADUAL", campo("dest/IE"), 50},
                      {"HORA DA SAÍDA/ENTRADA", campo("ide/dhSaiEnt").mid(11, 8), 35, c}});
        // Three rows of 7 mm and 1 mm of space.
        y += 22;
        titulo(y, QStringLiteral("FATURA / DUPLICATAS"));
        y += 3;
        for (std::size_t i = 0; i < m_nota.duplicatas.size(); ++i) {
            // Eight boxes of 25 mm to a row, in whole-number division: the tenth instalment (i =
            // 9) is the second box of the second row, at x = 30.
            const double x = 5 + (i % 8) * 25, yd = y + (i / 8) * 8;
            caixa(x, yd, 25, 8);
            escreve(x + 0.8, yd + 0.4, 23.4, 2.4, QStringLiteral("Num. ") + m_nota.duplicatas[i].value("nDup"), 5.5);
            escreve(x + 0.8, yd + 2.8, 23.4, 2.4, QStringLiteral("Venc. ") + m_nota.duplicatas[i].value("dVenc"), 5.5);
            escreve(x + 0.8, yd + 5.2, 23.4, 2.4, QStringLiteral("Valor R$ ") + valorBr(m_nota.duplicatas[i].value("vDup")), 5.5);
        }
        // Rounds up to whole rows, so 8 instalments take one and 9 take two. With none, one row's
        // height is still left blank, which keeps the blocks below in place.
        y += 8 * std::max<std::size_t>(1, (m_nota.duplicatas.size() + 7) / 8) + 1;
        titulo(y, QStringLiteral("CÁLCULO DO IMPOSTO"));
        y += 3;
        const auto t = [this](const char *n) { return valorBr(m_nota.campos.value(QByteArray("ICMSTot/") + n)); };
        fila(y, {{"BASE DE CÁLC. DO ICMS", t("vBC"), 23, d}, {"VALOR DO ICMS", t("vICMS"), 22, d},
                 {"BASE DE CÁLC. ICMS S.T.", t("vBCST"), 23, d}, {"VALOR DO ICMS SUBST.", t("vST"), 22, d},
                 {"V. IMP. IMPORTAÇÃO", t("vII"), 22, d}, {"V. ICMS UF REMET.", t("vICMSUFRemet"), 22, d},
                 {"V. FCP UF DEST.", t("vFCPUFDest"), 22, d}, {"V. TOTAL PIS", t("vPIS"), 21, d},
                 {"V. TOTAL PRODUTOS", t("vProd"), 23, d}});
        fila(y + 7, {{"VALOR DO FRETE", t("vFrete"), 23, d}, {"VALOR DO SEGURO", t("vSeg"), 22, d}, {"DESCONTO", t("vDesc"), 23, d},
                     {"OUTRAS DESPESAS", t("vOutro"), 22, d}, {"VALOR TOTAL IPI", t("vIPI"), 22, d},
                     {"V. ICMS UF DEST.", t("vICMSUFDest"), 22, d}, {"V. TOT. TRIB.", t("vTotTrib"), 22, d},
                     {"V. TOTAL COFINS", t("vCOFINS"), 21, d}, {"V. TOTAL DA NOTA", t("vNF"), 23, d}});
        y += 15;
        titulo(y, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
        y += 3;
        fila(y, {{"NOME / RAZÃO SOCIAL", campo("transporta/xNome"), 64}, {"FRETE", campo("transp/modFrete"), 32},
                 {"CÓDIGO ANTT", campo("veicTransp/RNTC"), 22}, {"PLACA DO VEÍCULO", campo("veicTransp/placa"), 22},
                 {"UF", campo("veicTransp/UF"), 10, c}, {"CNPJ / CPF", campo("transporta/CNPJ"), 50}});
        fila(y + 7, {{"ENDEREÇO", campo("transporta/xEnder"), 96}, {"MUNICÍPIO", campo("transporta/xMun"), 44},
                     {"UF", campo("transporta/UF"), 10, c}, {"INSCRIÇÃO ESTADUAL", campo("transporta/IE"), 50}});
        fila(y + 14, {{"QUANTIDADE", campo("vol/qVol"), 24, d}, {"ESPÉCIE", campo("vol/esp"), 36}, {"MARCA", campo("vol/marca"), 36},
                      {"NUMERAÇÃO", campo("vol/nVol"), 36}, {"PESO BRUTO", valorBr(campo("vol/pesoB"), 3), 34, d},
                      {"PESO LÍQUIDO", valorBr(campo("vol/pesoL"), 3), 34, d}});
        return y + 22;
    }

    // Draws the items from de up to but not including ate, in a frame that reaches down to fim
    // even when the rows end earlier. The descriptions come already broken into lines, so they
    // match the heights used to divide the pages.
    void tabela(double y, double fim, std::size_t de, std::size_t ate, const std::vector<QStringList> &descricoes)
    {
        // The widths add up to 200. The order must match valores below, and the row loop counts on
        // 15 entries in both.
        static const struct
        {
            const char *titulo;
            double largura;
            Qt::Alignment a;
        } colunas[] = {
            {"CÓDIGO PRODUTO", 16, Qt::AlignLeft}, {"DESCRIÇÃO DO PRODUTO / SERVIÇO", 50, Qt::AlignLeft},
            {"NCM/SH", 12, Qt::AlignHCenter},      {"O/CST", 8, Qt::AlignHCenter},
            {"CFOP", 8, Qt::AlignHCenter},         {"UN", 7, Qt::AlignHCenter},
            {"QUANT.", 14, Qt::AlignRight},        {"VALOR UNIT.", 14, Qt::AlignRight},
            {"VALOR TOTAL", 14, Qt::AlignRight},   {"VALOR DESC.", 11, Qt::AlignRight},
            {"B.CÁLC. ICMS", 13, Qt::AlignRight},  {"VALOR ICMS", 11, Qt::AlignRight},
            {"VALOR IPI", 10, Qt::AlignRight},     {"ALÍQ. ICMS", 6, Qt::AlignRight},
            {"ALÍQ. IPI", 6, Qt::AlignRight},
        };
        titulo(y, QStringLiteral("DADOS DOS PRODUTOS / SERVIÇOS"));
        const double topo = y + 3;
        caixa(5, topo, 200, fim - topo);
        double x = 5;
        m_p->setPen(QPen(Qt::black, 0.15 * m_escala));
        for (const auto &c : colunas) {
            escreve(x + 0.4, topo + 0.4, c.largura - 0.8, 5.6, QString::fromUtf8(c.titulo), 5, true, Qt::AlignCenter);
            // The first column needs no line of its own, as the frame already draws the left edge.
            if (x > 5) {
                m_p->setPen(QPen(Qt::black, 0.15 * m_escala));
                m_p->drawLine(QPointF(x * m_escala, topo * m_escala), QPointF(x * m_escala, fim * m_escala));
            }
            x += c.largura;
        }
        m_p->drawLine(QPointF(5 * m_escala, (topo + 6) * m_escala), QPointF(205 * m_escala, (topo + 6) * m_escala));
        double linhaY = topo + 6;
        for (std::size_t i = de; i < ate; ++i) {
            const QHash<QByteArray, QString> &it = m_nota.itens[i].campos;
            // Discount, tax values and rates may be absent from an item, and are then printed as
            // 0,00.
            const auto zero = [&](const char *n) { return valorBr(it.value(n, QStringLiteral("0"))); };
            // The second entry is an empty place for the description, which is drawn separately
            // because it can take several lines.
            const QString valores[] = {it.value("cProd"), QString(), it.value("NCM"), it.value("orig") + it.value("CST"),
                                       it.value("CFOP"), it.value("uCom"), valorBr(it.value("qCom"), 4),
                                       valorBr(it.value("vUnCom"), 10), valorBr(it.value("vProd")), zero("vDesc"), zero("vBC"),
                                       zero("vICMS"), zero("vIPI"), zero("pICMS"), zero("pIPI")};
            x = 5;
            for (int c = 0; c < 15; ++c) {
                if (c == 1) {
                    for (int l = 0; l < descricoes[i].size(); ++l)
                        escreve(x + 0.4, linhaY + 0.4 + l * 2.6, colunas[c].largura - 0.8, 2.6, descricoes[i][l], 6);
                } else {
                    escreve(x + 0.4, linhaY + 0.4, colunas[c].largura - 0.8, 2.6, valores[c], 6, false, colunas[c].a | Qt::AlignVCenter);
                }
                x += colunas[c].largura;
            }
            // Moves down by the height of the tallest cell, the description, in step with the page
            // division in pdf().
            linhaY += 3.4 + (descricoes[i].size() - 1) * 2.6;
        }
    }

    void adicionais()
    {
        // The box starts at 267 and ends at 292, the same bottom edge as the later pages' tables.
        // Its title begins at 264, 1 mm below the end of the first page's table.
        const double topo = 292 - 28 + 3;
        titulo(topo - 3, QStringLiteral("DADOS ADICIONAIS"));
        caixa(5, topo, 130, 25);
        escreve(5.6, topo + 0.3, 80, 2.2, QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), 5);
        const QStringList linhas = quebra(campo("infAdic/infCpl"), 128.8, 6);
        // Eight lines of 2.6 mm end at 23.3 of the box's 25 mm; text beyond them is not printed.
        for (int i = 0; i < linhas.size() && i < 8; ++i)
            escreve(5.6, topo + 2.5 + i * 2.6, 128.8, 2.6, linhas[i], 6);
        caixa(135, topo, 70, 25);
        escreve(135.6, topo + 0.3, 68.8, 2.2, QStringLiteral("RESERVADO AO FISCO"), 5);
    }

    const NotaBruta &m_nota;
    // Points to the painter local to pdf(), so the drawing methods can be used only while that
    // call is running.
    QPainter *m_p = nullptr;
    double m_escala = 1;
    std::map<int, std::pair<QFont, QFontMetricsF>> m_fontes;
};

void BM_DanfeBrutoLibxml2QPainter(benchmark::State &state)
{
    const QByteArray &xml = xmlNota(int(state.range(0)));
    QByteArray pdf;
    for (auto _ : state) {
        // Reading the XML is timed along with the drawing, because the module's side also starts
        // from the XML. The note is a named variable since the drawing object only refers to it.
        const NotaBruta nota = leBruta(xml);
        pdf = DesenhoBruto(nota).pdf();
        benchmark::DoNotOptimize(pdf.size());
    }
    state.counters["paginas"] = paginasPdf(pdf);
}
BENCHMARK(BM_DanfeBrutoLibxml2QPainter)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

// Fonts and the PDF writer need a GUI application (offscreen).
int main(int argc, char **argv)
{
    // Only a missing or empty setting is filled in, so a platform chosen in the environment is
    // respected. It has to happen before the application object is created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize removes the options it knows; anything left over is reported and ends the program
    // with 1 before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
