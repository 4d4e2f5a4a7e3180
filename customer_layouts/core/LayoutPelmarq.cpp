/*
 * Prints an entry invoice with the client and carrier of the list window's current row, on one of
 * two forms. The shell installs a reader with SetLeitorLinhaJanela; linhaDaJanela asks it about
 * the print's owner, and imprimeCliente uses the answer to choose which header to read. It then
 * places the header fields, one line per item, the observations below them and a footer on fixed
 * lines. The reader is shared by the whole program and has to be installed before a print that
 * should follow the window.
 */
#include "customer_layouts/core/CustomerLayouts.h"
#include "customer_layouts/core/LinhaJanela.h"

#include "platform/core/Errors.h"

// The forms that print the client of the list window's current row: one engine, one table per form.
namespace korva::customer_layouts {

using dotmatrix::TLinha;
using dotmatrix::TSize;
using dotmatrix::TTipoFonte;
using H = CabecalhoNota;
using I = ItemNota;

namespace {

// Gives the reader by reference, so that SetLeitorLinhaJanela can assign to it. As a
// function-local static it exists from the first call on, whatever the set-up order of other
// static objects, and is empty until one is installed.
LeitorLinhaJanela &leitor()
{
    static LeitorLinhaJanela l;
    return l;
}

struct FormaCliente
{
    int colunas, linhas;
    TLinha lpp;
    TSize fonte;
    std::vector<Campo<H>> cabecalho;
    std::vector<Campo<I>> item;
    TFonte fonteItem;
    // `primeiraLinha` is the first item's own line, not the line before it, and `limite` counts
    // items only, not observations.
    int primeiraLinha, limite, colunaObservacao;
    std::vector<Campo<H>> rodape;
};

QString acimaDeZeroPreenchido(double valor, const char *mask, int largura)
{
    return acimaDeZero(valor, completaEsquerda(mascara(valor, QString::fromLatin1(mask)), largura));
}

// The item line of both forms at their columns (0: not printed).
std::vector<Campo<I>> item(int codigo, int descricao, int classificacao, int cst, int unidade, int quantidade, int unitario,
                           int total, int aliquota)
{
    // The cuts match the narrower form: in pelmarq a description of 28 characters from column 8
    // reaches 35, the classification takes 36 to 39, and the tax situation starts on 40.
    std::vector<Campo<I>> c = {
        {0, codigo, [](const I &i) { return completaEsquerda(i.codigoMaterial, 5); }},
        {0, descricao, [](const I &i) { return trecho(i.descricao(), 1, 28); }},
        {0, classificacao, [](const I &i) { return trecho(i.classificacaoProduto, 1, 4); }},
        {0, cst, campo::texto(&I::codigoSituacaoTributaria)},
        {0, unidade, campo::texto(&I::unidadeEntrada)},
        {0, quantidade, [](const I &i) { return acimaDeZeroPreenchido(i.quantidadeUnd, "#,##0.00", 10); }},
        {0, unitario, [](const I &i) { return acimaDeZeroPreenchido(i.valorUnitarioItem, MascaraValor, 7); }},
        {0, total, [](const I &i) { return acimaDeZeroPreenchido(i.valorTotal, MascaraValor, 10); }},
        {0, aliquota, [](const I &i) { return acimaDeZero(i.aliquotaIcms, mascara(i.aliquotaIcms, QStringLiteral("#0"))); }},
    };
    return c;
}

// The sheet is 12 inches long, 72 lines at six per inch, the same length as durvant's 96 at eight.
// Fields that name a font use it in place of the page's S10cpp.
const FormaCliente &pelmarq()
{
    const TFonte comp17{TTipoFonte::comp17};
    static const FormaCliente f{
        83, 72, TLinha::Seis, TSize::S10cpp,
        {
            {6, 61, campo::fixo("XX")},
            {6, 70, campo::mascara(&H::notaEntrada, "000000"), expandido()},
            {11, 2, campo::trecho(&H::descricaoNaturezaOperacao, 1, 40), comp17},
            {11, 28, campo::texto(&H::codigoNaturezaOperacao), TFonte{TTipoFonte::comp20}},
            {14, 2, campo::trecho(&H::razaoSocialFornecedor, 1, 94), comp17},
            {14, 53, campo::cpfCnpj(&H::cgcFornecedor)},
            {14, 73, campo::texto(&H::dataEmissao)},
            {16, 2, campo::trecho(&H::enderecoFornecedor, 1, 77), comp17},
            {16, 62, campo::texto(&H::cepFornecedor)},
            {16, 73, campo::texto(&H::dataEntrada)},
            {18, 2, campo::texto(&H::cidadeFornecedor)},
            {18, 38, campo::texto(&H::foneFornecedor), comp17},
            {18, 49, campo::texto(&H::ufFornecedor)},
            {18, 53, campo::texto(&H::ieFornecedor)},
        },
        item(2, 8, 36, 40, 44, 46, 57, 65, 76), comp12(),
        25, 11, 8,
        juntos(
            {
                {47, 3, campo::mascara(&H::baseCalculoIcms, MascaraValor)},
                {47, 20, campo::mascara(&H::valorIcms, MascaraValor)},
                {47, 70, campo::direita(&H::totalProdutos, MascaraValor, 10)},
                {49, 3, campo::mascara(&H::frete, MascaraValor)},
                {49, 36, campo::fixo("0,00")},
                {49, 50, campo::mascara(&H::valorIpi, MascaraValor)},
                {49, 70, campo::direita(&H::valorTotal, MascaraValor, 10)},
                {69, 71, campo::mascara(&H::notaEntrada, "000000"), expandido()},
            },
            blocoTransporteCampos({{52, 2}, {52, 50}, {}, {52, 65}, {54, 2}, {54, 44}, {54, 62}, {54, 66},
                                   {56, 6}, {56, 19}, {56, 56}, {56, 70}}))};
    return f;
}

const FormaCliente &durvant()
{
    // The unit goes between the tax situation (from column 93) and the quantity (from column 100).
    static const FormaCliente f{
        175, 96, TLinha::Oito, TSize::S20cpp,
        {
            {4, 125, campo::fixo("XX")},
            {4, 155, campo::mascara(&H::notaEntrada, "000000")},
            {11, 2, campo::trecho(&H::descricaoNaturezaOperacao, 1, 40)},
            {11, 62, campo::texto(&H::codigoNaturezaOperacao)},
            {15, 2, campo::texto(&H::razaoSocialFornecedor)},
            {15, 110, campo::cpfCnpj(&H::cgcFornecedor)},
            {15, 151, campo::texto(&H::dataEmissao)},
            {17, 2, campo::texto(&H::enderecoFornecedor)},
            {17, 90, campo::texto(&H::bairroFornecedor)},
            {17, 130, campo::texto(&H::cepFornecedor)},
            {17, 151, campo::texto(&H::dataEntrada)},
            {20, 2, campo::texto(&H::cidadeFornecedor)},
            {20, 75, campo::texto(&H::foneFornecedor)},
            {20, 103, campo::texto(&H::ufFornecedor)},
            {20, 115, campo::texto(&H::ieFornecedor)},
        },
        item(1, 11, 87, 93, 97, 100, 122, 145, 160), {},
        32, 20, 2,
        juntos(
            {
                {60, 3, campo::mascara(&H::baseCalculoIcms, MascaraValor)},
                {60, 40, campo::mascara(&H::valorIcms, MascaraValor)},
                {60, 145, campo::direita(&H::totalProdutos, MascaraValor, 10)},
                {63, 3, campo::mascara(&H::frete, MascaraValor)},
                {63, 110, campo::mascara(&H::valorIpi, MascaraValor)},
                {63, 145, campo::direita(&H::valorTotal, MascaraValor, 10)},
                {90, 151, campo::mascara(&H::notaEntrada, "000000")},
            },
            blocoTransporteCampos({{67, 2}, {67, 89}, {}, {67, 135}, {69, 2}, {69, 75}, {69, 124}, {69, 135},
                                   {72, 6}, {72, 30}, {72, 128}, {72, 150}}))};
    return f;
}

void imprimeCliente(ContextoImpressao &ctx, const FormaCliente &f)
{
    // The client and carrier of the window's row; another owner prints the invoice's own.
    const std::optional<LinhaNotaJanela> linha = linhaDaJanela(ctx.owner);
    const H h = cabecalhoOuAborta(linha ? ctx.fonte.cabecalhoDoCliente(ctx.sequencialNotaEntrada, linha->codigoCliente,
                                                                         linha->sequencialTransportadora)
                                        : ctx.fonte.cabecalhoPeloCliente(ctx.sequencialNotaEntrada));
    TRDprint &rd = ctx.rdprint;
    rd.TamanhoQteLinhas = f.linhas;
    rd.TamanhoQteColunas = f.colunas;
    rd.TamanhoQteLPP = f.lpp;
    rd.FonteTamanhoPadrao = f.fonte;
    rd.UsaGerenciadorImpr = true;
    rd.OpcoesPreview.Preview = true;
    abre(rd);
    ReportGuard guard(rd);

    imprime(rd, f.cabecalho, h);
    const std::vector<I> itens = ctx.fonte.itens(ctx.sequencialNotaEntrada);
    int l = f.primeiraLinha;
    for (const I &i : itens) {
        for (const Campo<I> &c : f.item) {
            if (c.coluna > 0)
                rd.ImpF(l, c.coluna, c.texto(i), f.fonteItem);
        }
        ++l;
    }
    verificaLimite(int(itens.size()), f.limite);
    // The observations line by line, whole, from the line after the last item.
    QString observacoes = h.observacoes;
    // Without this, a text with CR LF breaks would keep a carriage return at the end of its lines
    // after the split.
    observacoes.remove(QLatin1Char('\r'));
    // Blank lines keep their place: "A", an empty line and "B" take three lines. An empty text
    // still splits into one empty piece, so Imp is called once.
    for (const QString &o : observacoes.split(QLatin1Char('\n')))
        rd.Imp(l++, f.colunaObservacao, o);
    imprime(rd, f.rodape, h);
    concluiImpressao(ctx, true);
}

} // namespace

// Replaces the earlier reader; an empty function takes it out again.
void SetLeitorLinhaJanela(LeitorLinhaJanela l)
{
    leitor() = std::move(l);
}

// The test comes first because calling an empty std::function throws. Without a reader the answer
// is none, and imprimeCliente falls back on the invoice's own client.
std::optional<LinhaNotaJanela> linhaDaJanela(QObject *owner)
{
    return leitor() ? leitor()(owner) : std::nullopt;
}

void imprime_nota_entrada_pelmarq(ContextoImpressao &ctx)
{
    imprimeCliente(ctx, pelmarq());
}

void imprime_nota_entrada_durvant(ContextoImpressao &ctx)
{
    imprimeCliente(ctx, durvant());
}

} // namespace korva::customer_layouts
