/*
 * Prints an entry invoice on 88-line pages, breaking to a new one when the items, or the last item
 * with its observations, do not fit. The public routines only choose a FormaContinua table, built
 * on first use, and hand it to imprimeContinuo. That function finds the company, may pass the
 * invoice to another form, reads the header, opens the report and walks the items. It keeps the
 * current line, the count of lines used and the running sum; a page change resets the first two
 * and leaves the sum alone.
 */
#include "customer_layouts/core/CustomerLayouts.h"

#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Errors.h"

#include <cmath>

// The continuous forms: one engine, one table of constants per form. The items run over as many pages
// as they need; a page that continues ends with the carried sum and asterisks in the totals boxes, the
// next one starts with the same sum.
namespace korva::customer_layouts {

using dotmatrix::TLinha;
using dotmatrix::TSize;
using dotmatrix::TTipoFonte;
using H = CabecalhoNota;
using I = ItemNota;

namespace {

// The tables fill this by position, and many neighbouring members are plain ints, so a changed
// order can shift the numbers without a compile error.
struct FormaContinua
{
    int colunas;
    bool gerenciador;
    bool despacho; // the invoices of companies 4 and 5 go to the plants' forms
    // The page header, printed on every page (the invoice number at the top and the foot included).
    std::vector<Campo<H>> cabecalho;
    int primeiraLinha; // the line above the first item line
    int limite;        // item lines (carry lines included) per page
    int colunaObservacao;
    // Columns passed on to linhaItem, where a 0 would drop the field.
    int codigo, descricao, unidade, quantidade, unitario, total, aliquota;
    // The last page only.
    std::vector<Campo<H>> rodape;
    // A page that continues.
    std::vector<Campo<H>> asteriscos;
};

// Serves both to count the observation lines and to cut them; the page-break test relies on the
// two agreeing.
constexpr int LarguraObservacao = 130;
const char *const MascaraTransporte = "##,###,##0.00";

// The header fields the four forms have in common, each at the form's position (line 0: not printed).
struct PosicoesCabecalho
{
    Pos xx, numero;
    TFonte fonteNumero;
    Pos numeroPe;
    TFonte fontePe;
    Pos natureza;
    TFonte fonteNatureza;
    Pos codigoNatureza, razao, cgc, emissao, entrada, endereco, bairro, cep, cidade, fone, uf, ie, hora;
};

std::vector<Campo<H>> cabecalho(const PosicoesCabecalho &p)
{
    std::vector<Campo<H>> c;
    auto poe = [&c](Pos pos, std::function<QString(const H &)> texto, TFonte fonte = {}) {
        // Fields without a position are dropped while the table is built, so imprime needs no test
        // for them.
        if (pos.linha > 0)
            c.push_back({pos.linha, pos.coluna, std::move(texto), fonte});
    };
    poe(p.xx, campo::fixo("XX"));
    poe(p.numero, campo::mascara(&H::notaEntrada, "000000"), p.fonteNumero);
    // The number at the foot is placed together with the page header, ahead of the items, since
    // texts go to given coordinates and not in reading order.
    poe(p.numeroPe, campo::mascara(&H::notaEntrada, "000000"), p.fontePe);
    poe(p.natureza, campo::trecho(&H::descricaoNaturezaOperacao, 1, 40), p.fonteNatureza);
    poe(p.codigoNatureza, campo::texto(&H::codigoNaturezaOperacao));
    poe(p.razao, campo::texto(&H::razaoSocialFornecedor));
    poe(p.cgc, campo::cpfCnpj(&H::cgcFornecedor));
    poe(p.emissao, campo::texto(&H::dataEmissao));
    poe(p.entrada, campo::texto(&H::dataEntrada));
    poe(p.endereco, campo::texto(&H::enderecoFornecedor));
    poe(p.bairro, campo::texto(&H::bairroFornecedor));
    poe(p.cep, campo::texto(&H::cepFornecedor));
    poe(p.cidade, campo::texto(&H::cidadeFornecedor));
    poe(p.fone, campo::texto(&H::foneFornecedor));
    poe(p.uf, campo::texto(&H::ufFornecedor));
    poe(p.ie, campo::texto(&H::ieFornecedor));
    poe(p.hora, campo::texto(&H::horaEntrada));
    return c;
}

const TFonte Expandido{TTipoFonte::expandido};

const FormaContinua &fendral()
{
    // The client text is cut to 60 characters with its label included, so from column 35 it ends
    // at column 94 at the latest, short of the total at column 100. On a page that continues, the
    // freight-type box gets one asterisk and the UF box two, at the same positions the footer
    // uses.
    static const FormaContinua f{
        165, true, false,
        cabecalho({{3, 126}, {2, 147}, {TTipoFonte::negrito, TTipoFonte::comp12}, {83, 147}, {TTipoFonte::comp12},
                   {9, 1}, {TTipoFonte::comp17}, {9, 61}, {12, 1}, {12, 108}, {12, 142}, {14, 142}, {14, 1}, {14, 84},
                   {14, 120}, {16, 1}, {16, 72}, {16, 101}, {16, 107}, {16, 142}}),
        23, 32, 11,
        2, 11, 79, 86, 105, 137, 149,
        juntos(juntos(blocoImpostos(59, 61, {17, 45, 83, 115, 145}),
                      blocoTransporteCampos({{64, 3}, {64, 101}, {64, 107}, {64, 135}, {66, 3}, {66, 76}, {66, 129}, {66, 135},
                                             {68, 11}, {68, 27}, {68, 123}, {68, 149}})),
               {{83, 35, [](const H &h) { return trecho(QString(QStringLiteral("Cliente: ")).append(h.razaoSocialFornecedor), 1, 60); }},
                {83, 100, [](const H &h) { return QString(QStringLiteral("Valor Total: ")).append(mascara(h.valorTotal, QString::fromLatin1(MascaraValor))); }}}),
        juntos(juntos(repetido("********", {{59, 17}, {59, 50}, {59, 82}, {59, 115}, {59, 150}, {61, 17}, {61, 50}, {61, 115},
                                             {61, 150}, {64, 3}, {64, 107}, {64, 135}, {66, 3}, {66, 76}, {66, 135}, {68, 5},
                                             {68, 27}, {68, 125}, {68, 150}}),
                      juntos(repetido("*", {{64, 101}}), repetido("**", {{66, 129}}))),
               repetido("*****", {{68, 55}, {68, 76}}))};
    return f;
}

const FormaContinua &quenmarContinuo()
{
    static const FormaContinua f{
        160, true, true,
        cabecalho({{3, 122}, {4, 147}, Expandido, {84, 147}, Expandido, {10, 2}, {}, {10, 55}, {13, 2}, {13, 104}, {13, 150},
                   {15, 150}, {15, 2}, {}, {15, 119}, {17, 2}, {17, 64}, {17, 93}, {17, 103}, {17, 150}}),
        27, 25, 11,
        2, 14, 89, 100, 120, 140, 153,
        juntos(blocoImpostos(57, 59, {17, 50, 85, 115, 145}),
               blocoTransporteCampos({{63, 3}, {63, 99}, {63, 107}, {63, 133}, {65, 2}, {65, 96}, {65, 126}, {65, 133},
                                      {67, 11}, {67, 23}, {67, 125}, {67, 149}})),
        juntos(repetido("********", {{57, 17}, {57, 50}, {57, 85}, {57, 115}, {57, 145}, {59, 17}, {59, 50}, {59, 85}, {59, 115},
                                     {59, 145}, {63, 2}, {63, 107}, {63, 133}, {65, 2}, {65, 96}, {65, 133}, {67, 5}, {67, 23},
                                     {67, 126}, {67, 151}}),
               juntos(repetido("*", {{63, 99}}), repetido("**", {{65, 126}})))};
    return f;
}

// Varnol's freight box starts one column to the right of its ICMS base box.
std::vector<Campo<H>> impostosVarnol()
{
    std::vector<Campo<H>> c = blocoImpostos(53, 56, {18, 45, 80, 110, 145});
    for (Campo<H> &campo : c)
        if (campo.linha == 56 && campo.coluna == 18)
            campo.coluna = 19;
    return c;
}

const FormaContinua &varnol()
{
    static const FormaContinua f{
        165, true, true,
        cabecalho({{3, 122}, {1, 147}, Expandido, {81, 147}, Expandido, {9, 2}, {TTipoFonte::comp20}, {9, 48}, {13, 3},
                   {13, 104}, {13, 150}, {16, 150}, {16, 3}, {}, {16, 119}, {19, 3}, {19, 66}, {19, 95}, {19, 103}, {19, 150}}),
        27, 24, 10,
        1, 10, 75, 79, 88, 110, 132,
        juntos(impostosVarnol(),
               blocoTransporteCampos({{60, 3}, {60, 92}, {60, 98}, {60, 135}, {62, 3}, {62, 80}, {62, 119}, {62, 133},
                                      {65, 11}, {65, 23}, {65, 117}, {65, 145}})),
        juntos(repetido("********", {{53, 18}, {53, 45}, {53, 80}, {53, 110}, {53, 145}, {56, 19}, {56, 45}, {56, 80}, {56, 110},
                                     {56, 145}, {60, 2}, {60, 98}, {60, 133}, {62, 3}, {62, 80}, {62, 133}, {65, 5}, {65, 23},
                                     {65, 117}, {65, 145}}),
               juntos(repetido("*", {{60, 92}}), repetido("**", {{62, 119}})))};
    return f;
}

const FormaContinua &norvel()
{
    static const FormaContinua f{
        165, false, true,
        cabecalho({{2, 122}, {3, 147}, Expandido, {83, 147}, Expandido, {9, 3}, {}, {9, 55}, {12, 3}, {12, 108}, {12, 150},
                   {14, 150}, {14, 3}, {}, {14, 119}, {16, 3}, {16, 64}, {16, 93}, {16, 103}, {16, 150}}),
        25, 25, 11,
        2, 14, 89, 61, 120, 140, 153,
        juntos(juntos(blocoImpostos(52, 54, {19, 50, 85, 115, 145}),
                      blocoTransporteCampos({{58, 3}, {58, 99}, {58, 107}, {58, 133}, {60, 2}, {60, 100}, {60, 132}, {60, 138},
                                             {62, 11}, {62, 23}, {62, 125}, {62, 149}})),
               {{69, 108, campo::mascara(&H::notaEntrada, "000000")}}),
        juntos(repetido("********", {{52, 19}, {52, 50}, {52, 85}, {52, 115}, {52, 145}, {54, 19}, {54, 50}, {54, 85}, {54, 115},
                                     {54, 145}, {58, 2}, {58, 107}, {58, 133}, {60, 2}, {60, 96}, {60, 133}, {62, 5}, {62, 23},
                                     {62, 125}, {62, 149}}),
               juntos(repetido("*", {{58, 99}}), repetido("**", {{60, 126}})))};
    return f;
}

// The company of the invoice; a failing lookup is said and ends the print (printing on as no company
// would put the invoice of a plant on the wrong form).
int empresa(ContextoImpressao &ctx)
{
    try {
        // Only database errors become the message; other exceptions pass on to the caller.
        return ctx.fonte.empresaDaNota(ctx.sequencialNotaEntrada);
    } catch (const db::DatabaseError &) {
        core::MessageDlg(QString::fromUtf8(MensagemNotaNaoEncontrada), core::mtWarning, core::mbOK);
        core::Abort();
    }
}

void imprimeContinuo(ContextoImpressao &ctx, const FormaContinua &f)
{
    // Looked up even for a table with despacho off, so a failed lookup ends the Fendral print too.
    const int codigoEmpresa = empresa(ctx);
    // Has to come before abre, because the other form opens the same report object itself. When it
    // has printed, despacha does not return here.
    if (f.despacho)
        despacha(ctx, codigoEmpresa, {{4, &imprime_nota_entrada_quenmar_tolmec}, {5, &imprime_nota_entrada_quenmar_sadrin}});

    TRDprint &rd = ctx.rdprint;
    const H h = cabecalhoOuAborta(ctx.fonte.cabecalhoPeloCliente(ctx.sequencialNotaEntrada));
    rd.TamanhoQteColunas = f.colunas;
    rd.TamanhoQteLinhas = 88;
    rd.TamanhoQteLPP = TLinha::Oito;
    rd.FonteTamanhoPadrao = TSize::S20cpp;
    rd.UsaGerenciadorImpr = f.gerenciador;
    abre(rd);
    ReportGuard guard(rd);

    int linha = f.primeiraLinha;
    int usadas = 0;
    // Restarts the line position and the count together with the header; if either kept its old
    // value, the items of the new page would be misplaced or break too early.
    auto cabecalhoPagina = [&] {
        imprime(rd, f.cabecalho, h);
        linha = f.primeiraLinha;
        usadas = 0;
    };
    cabecalhoPagina();

    // Read with the report already open, so a failure at this point leaves the guard to discard
    // it.
    const std::vector<I> itens = ctx.fonte.itens(ctx.sequencialNotaEntrada);
    // The two zeros leave out the fiscal classification and the tax situation.
    const std::vector<Campo<I>> item = linhaItem(f.codigo, f.descricao, 0, 0, f.unidade, f.quantidade, f.unitario, f.total, f.aliquota);
    QString observacoes = globals::TextoEmUmaLinha(h.observacoes);
    // Rounds up: 0 characters give 0 lines, 130 give 1 and 131 give 2.
    const int linhasObservacao = int((observacoes.size() + LarguraObservacao - 1) / LarguraObservacao);
    const QString mascaraTransporte = QString::fromLatin1(MascaraTransporte);
    double transportado = 0;
    int lidos = 0;
    for (const I &i : itens) {
        ++linha;
        ++lidos;
        ++usadas;
        const bool ultimo = lidos == int(itens.size());
        // Breaks when the page is full, and also when the last item and the observations would not
        // fit on it together. With Fendral's limit of 32, a last item on the 31st line with two
        // lines of observations makes 33, so the item moves to the next page along with them.
        if (usadas > f.limite || (ultimo && usadas + linhasObservacao > f.limite)) {
            rd.Imp(linha, 10, QString(QStringLiteral("A TRANSPORTAR....           ")).append(mascara(transportado, mascaraTransporte)));
            imprime(rd, f.asteriscos, h);
            rd.Novapagina();
            cabecalhoPagina();
            ++linha;
            rd.Imp(linha, 10, QString(QStringLiteral("DE TRANSPORTE....           ")).append(mascara(transportado, mascaraTransporte)));
            // Counts the carry line and the item about to be printed; cabecalhoPagina has just set
            // the count to 0, and a 1 here would let the page run one line over.
            usadas = 2;
            ++linha;
        }
        imprime(rd, item, i, linha);
        // Added only after the break test, so both carry lines show the sum of the items already
        // printed, without the one that moved.
        transportado += i.valorTotal;
    }
    // Below the last item, the observations whole, in pieces of 130 characters (none without items).
    if (!itens.empty()) {
        // Remaining text that is only blanks ends the loop, so fewer lines than counted may be
        // printed. Each pass removes 130 characters or whatever is left, so the loop comes to an
        // end.
        while (!observacoes.trimmed().isEmpty()) {
            rd.Imp(++linha, f.colunaObservacao, observacoes.left(LarguraObservacao));
            observacoes.remove(0, LarguraObservacao);
        }
    }
    // Goes to fixed lines of the last page, wherever the items stopped; an invoice without items
    // still gets it below the page header.
    imprime(rd, f.rodape, h);
    concluiImpressao(ctx, true);
}

} // namespace

void ImpressaoNotaEntradaFendralGorvinta(ContextoImpressao &ctx)
{
    imprimeContinuo(ctx, fendral());
}

void imprime_nota_entrada_quenmar_continuo(ContextoImpressao &ctx)
{
    imprimeContinuo(ctx, quenmarContinuo());
}

void imprime_nota_entrada_quenmar_varnol(ContextoImpressao &ctx)
{
    imprimeContinuo(ctx, varnol());
}

void imprime_nota_entrada_quenmar_norvel(ContextoImpressao &ctx)
{
    imprimeContinuo(ctx, norvel());
}

} // namespace korva::customer_layouts
