/*
 * Prints an entry invoice as a single sheet by running one routine, imprimeForma, over a constant
 * FormaPadrao with the page size, the positions and the limits. The public functions only choose
 * the table, and three of them first pass the invoice's company to despacha with the companies
 * that have another form. imprimeForma carries one line counter from the amount in words to the
 * titles, then restarts it for the items and carries it on to the observations, while header,
 * taxes and carrier stay on fixed lines. The tables are function-local statics, built on first use
 * and shared unchanged by later prints.
 */
#include "customer_layouts/core/CustomerLayouts.h"

#include "globals/TExtenso.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"

using namespace korva::globals;

// The standard single-sheet forms: one engine, one table of constants per form.
namespace korva::customer_layouts {

using dotmatrix::TLinha;
using dotmatrix::TSize;
using dotmatrix::TTipoFonte;
using H = CabecalhoNota;
using I = ItemNota;

namespace {

const char *const Valor = MascaraValor;

// The columns of one title: number, due date and value (right-aligned).
struct ColunasTitulo
{
    int numero, vencimento, valor;
};

// Where a form places a title: on the line counter plus `linha`, in the left or the right columns.
struct VagaTitulo
{
    int linha;
    bool direita;
};

// The tables fill this by position, so the members' order is the order of the numbers in all seven
// tables. A member inserted in the middle would shift plain integers into their neighbours, often
// without a compile error.
struct FormaPadrao
{
    int colunas, linhas;
    TLinha lpp;
    bool peloCliente; // the entity through the invoice's client (and the time of the print)

    Pos xx, numero, natureza, codigoNatureza, razao, cgc, emissao, endereco, bairro, cep, entrada, cidade, fone, uf, ie, hora;

    // The amount in words: pieces of 80 characters from (line, column), one line each; none without pieces.
    int extensoLinha, extensoColuna, extensoPecas;

    // The titles on fixed places from the line counter (the amount in words' last line, else
    // `titulosLinha`); without places and with `titulosCorridos` they run on flowing lines.
    int titulosLinha;
    // Title n takes place n; titles beyond the last place are not printed.
    std::vector<VagaTitulo> vagas;
    ColunasTitulo esquerda, direita;
    bool titulosCorridos;

    // The item line: the counter before the first item and the columns (0: not printed).
    int linhaItens;
    int codigo, descricao, classificacao, cst, unidade, quantidade, unitario, total, aliquota;

    // The observations: lines skipped after the last item (1: none blank), piece width and column.
    int avancoObservacoes, larguraObservacao, colunaObservacao;
    int limite;

    int impostos, totais;
    int colunasImpostos[5];
    PosicoesTransporteCampos transporte;

    Pos numeroRodape;
    // The second copy of the items below the form (counter before the first; 0: none).
    int linhaCopia;
};

// The fields above the items, each where the form has it.
std::vector<Campo<H>> cabecalho(const FormaPadrao &f)
{
    std::vector<Campo<H>> c;
    auto poe = [&c](Pos p, std::function<QString(const H &)> texto) {
        if (p.linha > 0)
            c.push_back({p.linha, p.coluna, std::move(texto)});
    };
    poe(f.xx, campo::fixo("XX"));
    poe(f.natureza, campo::trecho(&H::descricaoNaturezaOperacao, 1, 40));
    poe(f.codigoNatureza, campo::texto(&H::codigoNaturezaOperacao));
    poe(f.razao, campo::texto(&H::razaoSocialFornecedor));
    poe(f.cgc, campo::cpfCnpj(&H::cgcFornecedor));
    poe(f.emissao, campo::texto(&H::dataEmissao));
    poe(f.endereco, campo::texto(&H::enderecoFornecedor));
    poe(f.bairro, campo::texto(&H::bairroFornecedor));
    poe(f.cep, campo::texto(&H::cepFornecedor));
    poe(f.entrada, campo::texto(&H::dataEntrada));
    poe(f.cidade, campo::texto(&H::cidadeFornecedor));
    poe(f.fone, campo::texto(&H::foneFornecedor));
    poe(f.uf, campo::texto(&H::ufFornecedor));
    poe(f.ie, campo::texto(&H::ieFornecedor));
    poe(f.hora, campo::texto(&H::horaEntrada));
    return c;
}

// The amount in words as the forms print it, in capitals without accents ("TRES", "MILHOES"): the
// accents go first, so that an accented letter is upper-cased like the others.
QString extensoDoTotal(double valor)
{
    TExtenso extenso(valor);
    QString t = globals::RemoveAcentos(extenso.Text());
    // Only a to z are shifted; digits, blanks and punctuation stay. 'm' (109) becomes 109 - 97 +
    // 65 = 77, 'M'.
    for (QChar &ch : t)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - 'a' + 'A');
    return t;
}

// The flowing titles: number, date and value two blanks apart; a text that would pass column 146 starts
// a new line at column 1; ten blanks between texts.
void titulosCorridos(TRDprint &rd, const std::vector<TituloNota> &titulos, int linha)
{
    int coluna = 1;
    for (const TituloNota &t : titulos) {
        const QString texto = t.numeroTitulo + QStringLiteral("  ") + t.dataVencimento + QStringLiteral("  ")
                              + mascara(t.valor, QString::fromLatin1(Valor));
        // With texts of 28 characters the columns are 1, 39, 77 and 115 (28 + 115 = 143 still
        // fits); the fifth would start at 153, 28 + 153 = 181 passes 146, and it goes to column 1
        // of the next line.
        if (int(texto.size()) + coluna > 146) {
            ++linha;
            coluna = 1;
        }
        rd.Imp(linha, coluna, texto);
        coluna += int(texto.size()) + 10;
    }
}

// Header and titles are read before the report opens, so a failure there leaves no report open.
// The items are read afterwards, when the guard declared right after abre already covers an
// exception.
void imprimeForma(ContextoImpressao &ctx, const FormaPadrao &f)
{
    TRDprint &rd = ctx.rdprint;
    const H h = f.peloCliente ? cabecalhoOuAborta(ctx.fonte.cabecalhoPeloCliente(ctx.sequencialNotaEntrada)) : cabecalhoOuAborta(ctx);
    const std::vector<TituloNota> titulos = ctx.fonte.titulos(ctx.sequencialNotaEntrada);

    rd.TamanhoQteColunas = f.colunas;
    rd.TamanhoQteLinhas = f.linhas;
    rd.TamanhoQteLPP = f.lpp;
    rd.FonteTamanhoPadrao = TSize::S20cpp;
    rd.UsaGerenciadorImpr = true;
    abre(rd);
    ReportGuard guard(rd);

    rd.ImpF(f.numero.linha, f.numero.coluna, mascara(h.notaEntrada, QStringLiteral("000000")), expandido());
    imprime(rd, cabecalho(f), h);

    int linha = f.titulosLinha;
    if (f.extensoPecas > 0) {
        const QString extenso = extensoDoTotal(h.valorTotal);
        linha = f.extensoLinha;
        for (int peca = 0; peca < f.extensoPecas; ++peca) {
            const QString t = trecho(extenso, peca * 80 + 1, peca * 80 + 80);
            if (t.isEmpty())
                continue;
            if (peca > 0)
                ++linha;
            rd.Imp(linha, f.extensoColuna, t);
        }
    }
    if (f.titulosCorridos) {
        titulosCorridos(rd, titulos, linha);
    } else {
        for (std::size_t n = 0; n < titulos.size() && n < f.vagas.size(); ++n) {
            const TituloNota &t = titulos[n];
            const ColunasTitulo &c = f.vagas[n].direita ? f.direita : f.esquerda;
            const int l = linha + f.vagas[n].linha;
            rd.Imp(l, c.numero, t.numeroTitulo);
            rd.Imp(l, c.vencimento, t.dataVencimento);
            rd.Imp(l, c.valor, globals::AlinhaDireita(mascara(t.valor, QString::fromLatin1(Valor)), 10));
        }
    }

    const std::vector<I> itens = ctx.fonte.itens(ctx.sequencialNotaEntrada);
    const std::vector<Campo<I>> item = linhaItem(f.codigo, f.descricao, f.classificacao, f.cst, f.unidade, f.quantidade,
                                                 f.unitario, f.total, f.aliquota);
    // The counter stands one line above the first item because the loop advances before printing:
    // 32 puts quenmar's items on 33, 34 and so on.
    linha = f.linhaItens;
    int contagem = 0;
    for (const I &i : itens) {
        imprime(rd, item, i, ++linha);
        ++contagem;
    }
    // Counts from the last item's line: after three items sorvelin stands on 28 + 3 = 31, and a
    // skip of 2 leaves 32 blank and starts the observations on 33. The blank line is not counted
    // in `contagem`.
    linha += f.avancoObservacoes;
    const QString observacoes = globals::TextoEmUmaLinha(h.observacoes);
    const int w = f.larguraObservacao;
    // Three pieces at most, so text past 3 * w characters is not printed: 240 with a width of 80,
    // 399 with 133. Empty pieces take neither a line nor a count.
    for (int peca = 0; peca < 3; ++peca) {
        const QString t = trecho(observacoes, peca * w + 1, peca * w + w);
        if (t.isEmpty())
            continue;
        rd.Imp(linha++, f.colunaObservacao, t);
        ++contagem;
    }
    // Items and observation pieces count together: 18 items and 3 pieces make 21, one over a limit
    // of 20. The taxes below stay on their fixed lines, whatever line the counter reached.
    verificaLimite(contagem, f.limite);

    imprime(rd, juntos(blocoImpostos(f.impostos, f.totais, f.colunasImpostos), blocoTransporteCampos(f.transporte)), h);

    if (f.numeroRodape.linha > 0)
        rd.ImpF(f.numeroRodape.linha, f.numeroRodape.coluna, mascara(h.notaEntrada, QStringLiteral("000000")), expandido());
    if (f.linhaCopia > 0) {
        const std::vector<Campo<I>> copia = linhaItem(9, 17, 0, 0, 0, 101, 108, 122, 0);
        linha = f.linhaCopia;
        for (const I &i : itens)
            imprime(rd, copia, i, ++linha);
    }
    concluiImpressao(ctx, true);
}

// The titles of the plant forms: two per line, from line 17.
const std::vector<VagaTitulo> DuasPorLinha = {{0, false}, {0, true}, {1, false}, {1, true}};
const ColunasTitulo Esquerda = {12, 38, 57};
const ColunasTitulo Direita = {79, 104, 123};

// Here the last line of the amount in words is the titles' base line, hence the 0 in
// `titulosLinha`.
const FormaPadrao &quenmar()
{
    static const FormaPadrao f{
        160, 86, TLinha::Oito, true,
        {6, 116}, {4, 117}, {12, 1}, {12, 51}, {16, 1}, {16, 96}, {16, 140}, {19, 1}, {}, {19, 112}, {19, 140},
        {21, 1}, {21, 61}, {21, 89}, {21, 96}, {21, 140},
        27, 14, 3,
        0, {{0, false}, {1, false}, {2, false}}, {101, 123, 145}, {}, false,
        32, 1, 11, 0, 0, 84, 97, 113, 135, 149,
        1, 80, 11, 20,
        56, 59, {19, 50, 85, 115, 145},
        {{63, 2}, {63, 95}, {63, 100}, {63, 126}, {65, 2}, {65, 90}, {65, 120}, {65, 126},
         {68, 11}, {68, 20}, {68, 120}, {68, 146}},
        {}, 0};
    return f;
}

const FormaPadrao &tolmec()
{
    static const FormaPadrao f{
        150, 96, TLinha::Oito, true,
        {3, 100}, {3, 120}, {8, 5}, {8, 48}, {11, 5}, {11, 92}, {11, 123}, {13, 5}, {}, {13, 104}, {13, 123},
        {15, 5}, {15, 61}, {15, 83}, {15, 92}, {15, 123},
        0, 0, 0,
        17, {{0, false}, {0, true}, {1, false}, {1, true}, {2, true}}, Esquerda, Direita, false,
        21, 9, 16, 0, 0, 82, 91, 104, 122, 134,
        1, 122, 16, 20,
        43, 45, {21, 46, 75, 101, 126},
        {{48, 5}, {48, 89}, {48, 92}, {48, 120}, {50, 5}, {50, 74}, {50, 102}, {50, 120},
         {52, 11}, {52, 32}, {52, 100}, {52, 120}},
        {66, 118}, 71};
    return f;
}

// The item columns are given in the order of the fields, not of the paper: the quantity (72)
// prints left of the unit (87).
const FormaPadrao &sadrin()
{
    static const FormaPadrao f{
        150, 96, TLinha::Oito, true,
        {2, 85}, {2, 120}, {7, 5}, {7, 47}, {10, 5}, {11, 88}, {11, 123}, {12, 5}, {13, 81}, {13, 104}, {13, 123},
        {14, 5}, {15, 61}, {15, 81}, {15, 92}, {15, 123},
        0, 0, 0,
        17, DuasPorLinha, Esquerda, Direita, false,
        20, 6, 16, 0, 0, 87, 72, 100, 118, 133,
        1, 122, 16, 20,
        39, 41, {21, 46, 75, 101, 126},
        {{44, 5}, {45, 89}, {45, 92}, {45, 118}, {46, 5}, {47, 74}, {47, 102}, {47, 120},
         {48, 11}, {48, 32}, {49, 100}, {49, 120}},
        {64, 118}, 0};
    return f;
}

// The only table here with columns for the classification and the tax situation (65 and 70).
const FormaPadrao &comum()
{
    static const FormaPadrao f{
        160, 86, TLinha::Oito, false,
        {7, 116}, {5, 116}, {12, 6}, {12, 1}, {15, 1}, {15, 96}, {15, 136}, {17, 1}, {}, {17, 112}, {17, 136},
        {19, 1}, {19, 63}, {19, 89}, {19, 96}, {},
        22, 58, 1,
        22, {{0, false}, {1, false}}, {1, 40, 22}, {}, false,
        29, 1, 11, 65, 70, 77, 87, 97, 119, 131,
        1, 80, 11, 20,
        66, 68, {19, 48, 77, 104, 133},
        {{71, 2}, {71, 85}, {71, 90}, {71, 126}, {73, 2}, {73, 90}, {73, 105}, {73, 126},
         {75, 11}, {75, 20}, {75, 106}, {75, 133}},
        {}, 0};
    return f;
}

// No places and no flowing titles: the titles are read but none is printed.
const FormaPadrao &sorvelin()
{
    static const FormaPadrao f{
        160, 86, TLinha::Oito, false,
        {}, {6, 113}, {14, 12}, {14, 56}, {18, 12}, {18, 101}, {18, 140}, {20, 12}, {}, {20, 112}, {20, 140},
        {23, 12}, {23, 65}, {23, 91}, {23, 98}, {},
        0, 0, 0,
        0, {}, {}, {}, false,
        28, 12, 22, 0, 0, 91, 96, 109, 133, 147,
        2, 133, 22, 20,
        57, 59, {23, 52, 83, 111, 141},
        {{63, 12}, {63, 93}, {63, 100}, {63, 126}, {65, 12}, {65, 85}, {65, 118}, {65, 124},
         {68, 15}, {68, 38}, {68, 120}, {68, 141}},
        {}, 0};
    return f;
}

const FormaPadrao &ostrel()
{
    static const FormaPadrao f{
        160, 100, TLinha::Oito, false,
        {}, {1, 127}, {11, 12}, {11, 59}, {15, 12}, {15, 114}, {15, 149}, {17, 12}, {17, 89}, {17, 121}, {17, 149},
        {20, 12}, {20, 66}, {20, 98}, {20, 106}, {},
        0, 0, 0,
        0, {}, {}, {}, false,
        25, 11, 21, 0, 0, 99, 109, 124, 145, 157,
        2, 133, 22, 20,
        58, 61, {23, 52, 83, 111, 141},
        {{65, 12}, {65, 102}, {65, 107}, {65, 133}, {67, 12}, {67, 87}, {67, 128}, {67, 133},
         {70, 15}, {70, 28}, {70, 120}, {70, 145}},
        {}, 0};
    return f;
}

const FormaPadrao &solvenda()
{
    static const FormaPadrao f{
        160, 66, TLinha::Seis, false,
        {4, 111}, {4, 128}, {9, 1}, {9, 52}, {12, 1}, {12, 96}, {12, 138}, {14, 1}, {14, 83}, {14, 111}, {14, 138},
        {16, 1}, {16, 68}, {16, 89}, {21, 96}, {},
        0, 0, 0,
        18, {}, {}, {}, true,
        21, 1, 9, 0, 0, 93, 97, 108, 127, 145,
        1, 80, 9, 13,
        41, 43, {19, 50, 85, 115, 140},
        {{46, 2}, {46, 73}, {46, 79}, {46, 105}, {48, 2}, {48, 70}, {48, 97}, {48, 105},
         {50, 11}, {50, 20}, {50, 105}, {50, 138}},
        {}, 0};
    return f;
}

} // namespace

void imprime_nota_entrada_quenmar_tolmec(ContextoImpressao &ctx)
{
    imprimeForma(ctx, tolmec());
}

void imprime_nota_entrada_quenmar_sadrin(ContextoImpressao &ctx)
{
    imprimeForma(ctx, sadrin());
}

// Companies 4 and 5 have forms of their own. A key without an invoice gives company 0, which
// matches neither.
void imprime_nota_entrada_quenmar(ContextoImpressao &ctx)
{
    despacha(ctx, ctx.fonte.empresaDaNota(ctx.sequencialNotaEntrada), {{4, &imprime_nota_entrada_quenmar_tolmec}, {5, &imprime_nota_entrada_quenmar_sadrin}});
    imprimeForma(ctx, quenmar());
}

// Not listed in layoutsCliente; the two functions that follow name it as the form of company 3.
void imprimirNotaEntradaLayoutComum(ContextoImpressao &ctx)
{
    imprimeForma(ctx, comum());
}

void imprime_nota_entrada_sorvelin(ContextoImpressao &ctx)
{
    despacha(ctx, ctx.fonte.empresaDaNota(ctx.sequencialNotaEntrada), {{3, &imprimirNotaEntradaLayoutComum}});
    imprimeForma(ctx, sorvelin());
}

void ImprimeNotaEntradaOstrel(ContextoImpressao &ctx)
{
    despacha(ctx, ctx.fonte.empresaDaNota(ctx.sequencialNotaEntrada), {{3, &imprimirNotaEntradaLayoutComum}});
    imprimeForma(ctx, ostrel());
}

void ImpressaoNotaEntradaSolvenda(ContextoImpressao &ctx)
{
    imprimeForma(ctx, solvenda());
}

} // namespace korva::customer_layouts
