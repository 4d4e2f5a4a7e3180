/*
 * Prints an entry invoice on a single page of 66 lines by 160 columns. One table of positioned
 * fields covers the header, one the footer and one a single item line, and the routine passes them
 * to imprime with the records read through ctx.fonte. The header is read before the report opens
 * and the items once it is open, so from then on a ReportGuard discards the report if the print
 * ends early. The invoice is marked at the very end, in concluiImpressao.
 */
#include "customer_layouts/core/CustomerLayouts.h"

#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"

namespace korva::customer_layouts {

using dotmatrix::TLinha;
using dotmatrix::TSize;
using H = CabecalhoNota;
using I = ItemNota;

namespace {

const char *const Valor = MascaraValor;
constexpr int Colunas = 160; // the rightmost text (the entry date at column 148) ends at column 157

const std::vector<Campo<H>> &brustanCabecalho()
{
    static const std::vector<Campo<H>> campos = {
        {4, 124, campo::fixo("XX")},
        {9, 2, campo::trecho(&H::descricaoNaturezaOperacao, 1, 40)},
        {9, 49, campo::texto(&H::codigoNaturezaOperacao)},
        {12, 2, campo::texto(&H::razaoSocialFornecedor)},
        {12, 104, campo::cpfCnpj(&H::cgcFornecedor)},
        {12, 148, campo::texto(&H::dataEmissao)},
        {14, 4, campo::texto(&H::enderecoFornecedor)},
        {14, 124, campo::texto(&H::cepFornecedor)},
        {14, 148, campo::texto(&H::dataEntrada)},
        {16, 4, campo::texto(&H::cidadeFornecedor)},
        {16, 66, campo::texto(&H::foneFornecedor)},
        {16, 95, campo::texto(&H::ufFornecedor)},
        {16, 106, campo::texto(&H::ieFornecedor)},
    };
    return campos;
}

const std::vector<Campo<I>> &brustanItem()
{
    static const std::vector<Campo<I>> campos = {
        {0, 2, campo::texto(&I::codigoMaterial)},
        {0, 12, [](const I &i) { return trecho(i.descricao(), 1, 40); }},
        {0, 81, campo::texto(&I::unidadeEntrada)},
        {0, 87, [](const I &i) { return acimaDeZero(i.quantidadeUnd, mascara(i.quantidadeUnd, QStringLiteral("00#.###"))); }},
        {0, 100, [](const I &i) { return acimaDeZero(i.valorUnitarioItem, campo::direita(&I::valorUnitarioItem, Valor, 10)(i)); }},
        {0, 120, [](const I &i) { return acimaDeZero(i.valorTotal, campo::direita(&I::valorTotal, Valor, 10)(i)); }},
        {0, 136, [](const I &i) { return acimaDeZero(i.aliquotaIcms, mascara(i.aliquotaIcms, QStringLiteral("#0.0"))); }},
    };
    return campos;
}

QString observacao(const H &h, int de, int ate)
{
    // Cuts by character position once the text is on one line, so a word can be split between two
    // printed lines.
    return trecho(globals::TextoEmUmaLinha(h.observacoes), de, ate);
}

// The products total (line 39, column 138) is placed once, with the other totals: the box would otherwise
// receive the total less discounts and expenses and, over it, the total itself.
const std::vector<Campo<H>> &brustanRodape()
{
    static const std::vector<Campo<H>> campos = juntos({
        {33, 7, [](const H &h) { return observacao(h, 1, 80); }},
        {34, 7, [](const H &h) { return observacao(h, 81, 160); }},
        {35, 7, [](const H &h) { return observacao(h, 161, 240).trimmed(); }},
    }, juntos(blocoImpostos(39, 41, {12, 44, 80, 110, 138}),
              blocoTransporte({44, 2, 99, 102, 128, 46, 2, 82, 120, 128, 48, 12, 20, 116, 142, true})));
    return campos;
}

} // namespace

void imprime_nota_entrada_brustanCP(ContextoImpressao &ctx)
{
    TRDprint &rd = ctx.rdprint;
    const H h = cabecalhoOuAborta(ctx);
    // An invoice not printed before shows the next number of the company's series (not stored).
    const double numero = h.usoInterno == QLatin1String("I") ? h.notaEntrada : ctx.fonte.proximoNumero(h.codigoEmpresa);
    // This local name hides the numeroTexto function for the rest of the routine.
    const QString numeroTexto = mascara(numero, QStringLiteral("000000"));

    rd.FonteTamanhoPadrao = TSize::S20cpp;
    rd.TamanhoQteLinhas = 66;
    rd.TamanhoQteLPP = TLinha::Seis;
    rd.UsaGerenciadorImpr = false;
    rd.TamanhoQteColunas = Colunas;
    abre(rd);
    ReportGuard guard(rd);

    imprime(rd, brustanCabecalho(), h);
    // Placed outside the header table because the number may come from the source and not from the
    // header record.
    rd.ImpF(4, 144, numeroTexto, comp12());
    const std::vector<I> itens = ctx.fonte.itens(ctx.sequencialNotaEntrada);
    int linha = 19;
    for (const I &item : itens)
        imprime(rd, brustanItem(), item, linha++);
    verificaLimite(static_cast<int>(itens.size()), 13);

    imprime(rd, brustanRodape(), h);
    rd.ImpF(62, 144, numeroTexto, comp12());
    concluiImpressao(ctx, true);
}

} // namespace korva::customer_layouts
