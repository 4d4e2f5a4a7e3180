/*
 * Prints the entry invoice on one form with fixed positions, and holds the table that pairs the
 * names of the client forms with the functions that print them. The print reads the header, the
 * titles and a company setting, opens the report, and places nothing until Setup has been
 * accepted. Most fields come from static lists built on first use; the items take their line from
 * a counter.
 */
#include "customer_layouts/core/CustomerLayouts.h"

#include "platform/core/Errors.h"

namespace korva::customer_layouts {

using dotmatrix::TLinha;
using dotmatrix::TSize;
using H = CabecalhoNota;
using I = ItemNota;

namespace {

const char *const Valor = MascaraValor;

const std::vector<Campo<H>> &tamiskCabecalho()
{
    static const std::vector<Campo<H>> campos = {
        {14, 8, campo::trecho(&H::descricaoNaturezaOperacao, 1, 40)},
        {14, 52, campo::texto(&H::codigoNaturezaOperacao)},
        {17, 9, campo::texto(&H::razaoSocialFornecedor)},
        {17, 115, campo::cpfCnpj(&H::cgcFornecedor)},
        {17, 150, campo::texto(&H::dataEmissao)},
        {19, 9, campo::texto(&H::enderecoFornecedor)},
        {19, 128, campo::texto(&H::cepFornecedor)},
        {19, 150, campo::texto(&H::dataEntrada)},
        {21, 9, campo::texto(&H::cidadeFornecedor)},
        {21, 70, campo::texto(&H::foneFornecedor)},
        {21, 98, campo::texto(&H::ufFornecedor)},
        {21, 120, campo::texto(&H::ieFornecedor)},
    };
    return campos;
}

const std::vector<Campo<I>> &tamiskItem()
{
    static const std::vector<Campo<I>> campos = {
        {0, 6, campo::texto(&I::codigoMaterial)},
        {0, 18, [](const I &i) { return trecho(i.descricao(), 1, 40); }},
        {0, 91, campo::texto(&I::codigoSituacaoTributaria)},
        {0, 99, campo::texto(&I::unidadeEntrada)},
        {0, 110, campo::mascara(&I::quantidadeUnd, "00#.###")},
        {0, 122, campo::direita(&I::valorUnitario, Valor, 10)},
        {0, 148, campo::direita(&I::valorTotal, Valor, 10)},
        {0, 159, campo::mascara(&I::aliquotaIcms, "##0.00")},
    };
    return campos;
}

const std::vector<Campo<H>> &tamiskRodape()
{
    static const std::vector<Campo<H>> campos = juntos({
        {41, 7, campo::trecho(&H::observacoes, 1, 80)},
        {42, 7, campo::trecho(&H::observacoes, 81, 160)},
        {43, 7, [](const H &h) { return trecho(h.observacoes, 161, 240).trimmed(); }},
        {68, 107, campo::mascara(&H::notaEntrada, "000000"), comp12()},
    }, juntos(blocoImpostos(45, 47, {26, 60, 90, 120, 148}),
              blocoTransporte({50, 9, 92, 103, 138, 52, 9, 79, 122, 138, 54, 20, 34, 130, 152})));
    return campos;
}

} // namespace

// The header is read first because its company is the key for imprimeTipoNota. All three reads
// come before abre, so a failure in them leaves no report open.
void imprime_nota_entrada_tamisk(ContextoImpressao &ctx)
{
    TRDprint &rd = ctx.rdprint;
    const H h = cabecalhoOuAborta(ctx);
    const std::vector<TituloNota> titulos = ctx.fonte.titulos(ctx.sequencialNotaEntrada);
    const std::optional<int> tipoNota = ctx.fonte.imprimeTipoNota(h.codigoEmpresa);

    rd.FonteTamanhoPadrao = TSize::S20cpp;
    rd.TamanhoQteColunas = 170;
    rd.TamanhoQteLinhas = 72;
    rd.TamanhoQteLPP = TLinha::Seis;
    abre(rd);
    // Created before Setup is called, so it is already in force when a cancelled set-up leaves
    // through core::Abort.
    ReportGuard guard(rd);
    // A cancelled set-up ends the print: nothing is placed, printed or marked.
    if (!rd.Setup())
        core::Abort();

    rd.ImpF(7, 150, mascara(h.notaEntrada, QStringLiteral("000000")), comp12());
    // An empty optional equals neither number, so a company without the setting gets no mark.
    if (tipoNota == 2 || tipoNota == 3)
        rd.Imp(8, 119, QStringLiteral("XX"));
    imprime(rd, tamiskCabecalho(), h);

    QString linhaTitulos;
    for (const TituloNota &t : titulos)
        linhaTitulos += t.numeroTitulo + QStringLiteral(" - ") + t.dataVencimento + QStringLiteral(" - ")
                        + mascara(t.valor, QString::fromLatin1(Valor));
    rd.Imp(24, 9, linhaTitulos);

    const std::vector<I> itens = ctx.fonte.itens(ctx.sequencialNotaEntrada);
    int linha = 28;
    for (const I &item : itens)
        imprime(rd, tamiskItem(), item, linha++);
    verificaLimite(static_cast<int>(itens.size()), 13);

    imprime(rd, tamiskRodape(), h);
    concluiImpressao(ctx, true);
}

// Each name is plain text beside its function, so the compiler checks the pointer but not the
// spelling: renaming a function leaves the text as it was. The tolmec and sadrin forms have
// entries besides quenmar's, so they can be picked by name without its company test.
const std::vector<LayoutCliente> &layoutsCliente()
{
    static const std::vector<LayoutCliente> all = {
        {"imprime_nota_entrada_tamisk", &imprime_nota_entrada_tamisk},
        {"imprime_nota_entrada_brustanCP", &imprime_nota_entrada_brustanCP},
        {"imprime_nota_entrada_miravex", &imprime_nota_entrada_miravex},
        {"imprime_nota_entrada_quenmar", &imprime_nota_entrada_quenmar},
        {"imprime_nota_entrada_quenmar_tolmec", &imprime_nota_entrada_quenmar_tolmec},
        {"imprime_nota_entrada_quenmar_sadrin", &imprime_nota_entrada_quenmar_sadrin},
        {"imprime_nota_entrada_sorvelin", &imprime_nota_entrada_sorvelin},
        {"ImprimeNotaEntradaOstrel", &ImprimeNotaEntradaOstrel},
        {"ImpressaoNotaEntradaSolvenda", &ImpressaoNotaEntradaSolvenda},
        {"ImpressaoNotaEntradaFendralGorvinta", &ImpressaoNotaEntradaFendralGorvinta},
        {"imprime_nota_entrada_quenmar_continuo", &imprime_nota_entrada_quenmar_continuo},
        {"imprime_nota_entrada_quenmar_varnol", &imprime_nota_entrada_quenmar_varnol},
        {"imprime_nota_entrada_quenmar_norvel", &imprime_nota_entrada_quenmar_norvel},
        {"imprime_nota_entrada_pelmarq", &imprime_nota_entrada_pelmarq},
        {"imprime_nota_entrada_durvant", &imprime_nota_entrada_durvant},
        {"imprime_nota_entrada_harvick", &imprime_nota_entrada_harvick},
        {"ImprimeNotaEntradaHarvickNovo", &ImprimeNotaEntradaHarvickNovo},
        {"imprime_nota_entrada_kelvora", &imprime_nota_entrada_kelvora},
    };
    return all;
}

} // namespace korva::customer_layouts
