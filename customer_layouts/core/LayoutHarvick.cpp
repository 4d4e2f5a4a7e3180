#include "customer_layouts/core/CustomerLayouts.h"
#include "customer_layouts/core/LinhaJanela.h"

#include "globals/U_Strings.h"
#include "platform/core/Errors.h"

#include <cmath>

// The Harvick sheets: the invoice is numbered on its first print; the items run over as many sheets as
// they need, a full sheet ending with the sum carried to the next one.
namespace korva::customer_layouts {

using dotmatrix::TLinha;
using dotmatrix::TSize;
using H = CabecalhoNota;
using I = ItemNota;

namespace {

AvisoNumeracao &aviso()
{
    static AvisoNumeracao a;
    return a;
}

const char *const PostoFiscal = "00000"; // the fiscal post of the customer's plant

QString direita(const QString &texto, int largura)
{
    return globals::AlinhaDireita(texto, largura);
}

// The invoice number as the sheet shows it: the last six digits of a longer number, no zero fill.
QString numeroNota(double numero)
{
    const QString t = QString::number(qint64(numero));
    return t.size() > 6 ? t.right(6) : t;
}

QString taxa(double valor, int largura)
{
    return direita(mascara(valor, QStringLiteral("0")) + QLatin1Char('%'), largura);
}

struct FormaHarvick
{
    int cst, unidade, quantidade, unitario, total, icms, larguraIcms, ipi, valorIpi; // 0: not placed
};

std::vector<Campo<H>> cabecalhoFolha(bool primeira)
{
    std::vector<Campo<H>> c = {
        {3, 112, campo::fixo("X")},
        {8, 24, campo::trecho(&H::descricaoNaturezaOperacao, 1, 25)},
        {8, 50, campo::texto(&H::codigoNaturezaOperacao)},
        {11, 24, [](const H &h) -> QString { return numeroTexto(h.codigoCliente) + QStringLiteral("- ") + h.razaoSocialFornecedor; }},
        {11, 101, campo::texto(&H::cgcFornecedor)},
        {11, 126, campo::texto(&H::dataEmissao)},
        {13, 24, campo::texto(&H::enderecoFornecedor)},
        {13, 81, campo::texto(&H::bairroFornecedor)},
        {13, 126, campo::trecho(&H::dataEntrada, 1, 10)},
        {15, 24, campo::texto(&H::cidadeFornecedor)},
        {15, 75, campo::texto(&H::foneFornecedor)},
        {15, 92, campo::texto(&H::ufFornecedor)},
        {15, 102, campo::texto(&H::ieFornecedor)},
    };
    if (primeira)
        c.push_back({13, 109, campo::texto(&H::cepFornecedor)});
    else
        c.push_back({13, 109, [](const H &h) -> QString { return trecho(h.cepFornecedor, 1, 5) + QLatin1Char('-') + trecho(h.cepFornecedor, 6, 8); }});
    return c;
}

std::vector<Campo<I>> linhaHarvick(const FormaHarvick &f)
{
    std::vector<Campo<I>> c = {
        {0, 24, [](const I &i) { return direita(mascara(i.codigoMaterial.toDouble(), QStringLiteral("######")), 7); }},
        {0, 33, [](const I &i) { return trecho(i.nomeMaterial, 1, 34); }},
        {0, f.cst, campo::texto(&I::codigoSituacaoTributaria)},
        {0, f.unidade, campo::texto(&I::unidadeEntrada)},
        {0, f.quantidade, [](const I &i) { return direita(mascara(i.quantidadeUnd, QStringLiteral("##0.000#")), 10); }},
        {0, f.unitario, [](const I &i) { return direita(mascara(i.valorUnitarioItem, QString::fromLatin1(MascaraValor)), 10); }},
        {0, f.total, [](const I &i) { return direita(mascara(i.valorTotal, QString::fromLatin1(MascaraValor)), 11); }},
        {0, f.icms, [w = f.larguraIcms](const I &i) { return taxa(i.aliquotaIcms, w); }},
    };
    if (f.ipi > 0) {
        c.push_back({0, f.ipi, [](const I &i) { return taxa(i.aliquotaIpi, 3); }});
        c.push_back({0, f.valorIpi, [](const I &i) { return direita(mascara(i.valorIpi, QStringLiteral("###,##0.00")), 9); }});
    }
    return c;
}

// On every sheet a page break closes, and on the last one.
std::vector<Campo<H>> pe(double numero)
{
    return {{53, 78, [](const H &) -> QString { return QStringLiteral("CODIGO DO POSTO FISCAL: ") + QString::fromLatin1(PostoFiscal); }},
            {64, 124, [numero](const H &) { return numeroNota(numero); }}};
}

const std::vector<Campo<H>> &asteriscos()
{
    static const std::vector<Campo<H>> c = juntos(
        juntos(repetido("******", {{41, 24}, {41, 52}, {41, 72}, {41, 94}, {41, 114}, {43, 24}, {43, 52}, {43, 94}, {43, 114}}),
               juntos(repetido("****************", {{46, 24}, {48, 24}}), repetido("***", {{46, 109}, {50, 30}}))),
        juntos(juntos(repetido("********", {{46, 114}}), repetido("*******", {{48, 81}, {50, 102}, {50, 119}})),
               juntos(juntos(repetido("*********", {{48, 114}}), repetido("*****", {{50, 46}})), repetido("DIVERSAS", {{50, 64}}))));
    return c;
}

QString direitaValor(double v, int largura)
{
    return direita(mascara(v, QString::fromLatin1(MascaraValor)), largura);
}

const std::vector<Campo<H>> &fechamento()
{
    static const std::vector<Campo<H>> c = {
        {36, 33, campo::trecho(&H::observacoes, 1, 80)},
        {37, 33, campo::trecho(&H::observacoes, 81, 160)},
        {38, 33, [](const H &h) { return trecho(h.observacoes, 161, 240).trimmed(); }},
        {41, 24, [](const H &h) { return direitaValor(h.baseCalculoIcms, 15); }},
        {41, 41, [](const H &h) { return direitaValor(h.valorIcms, 15); }},
        {41, 72, campo::fixo("0,00")},
        {41, 94, campo::fixo("0,00")},
        {41, 105, [](const H &h) { return direitaValor(h.totalProdutos, 21); }},
        {43, 24, [](const H &h) { return direitaValor(h.frete, 15); }},
        {43, 52, campo::fixo("0,00")},
        {43, 94, campo::fixo("0,00")},
        {43, 105, [](const H &h) { return direitaValor(h.valorTotal, 21); }},
        {46, 24, campo::texto(&H::razaoSocialTransportadora)},
        {46, 91, [](const H &h) { return QString::number(h.tipoFrete); }},
        {46, 109, campo::texto(&H::ufTransportadora)},
        {46, 114, campo::texto(&H::cgcTransportadora)},
        {48, 24, campo::texto(&H::enderecoTransportadora)},
        {48, 81, campo::texto(&H::cidadeTransportadora)},
        {50, 30, [](const H &h) { return h.quantidadeVolumes ? numeroTexto(*h.quantidadeVolumes) : QString(); }},
        {50, 46, campo::texto(&H::especieVolumes)},
        {50, 102, [](const H &h) { return direita(mascara(h.pesoBruto, QStringLiteral("#,##0.000")), 9); }},
        {50, 119, [](const H &h) { return direita(mascara(h.pesoLiquido, QStringLiteral("#,##0.000")), 9); }},
    };
    return c;
}

// The number of the invoice: the stored one once printed, else a new one; the list window's row follows.
double numeroDaNota(ContextoImpressao &ctx, const H &h)
{
    if (!h.usoInterno.isEmpty())
        return h.notaEntrada;
    double numero = 0;
    try {
        numero = ctx.fonte.numera(ctx.sequencialNotaEntrada, h.codigoEmpresa);
    } catch (...) {
        avisaNumeracao(ctx.owner, ctx.sequencialNotaEntrada, std::nullopt);
        throw;
    }
    avisaNumeracao(ctx.owner, ctx.sequencialNotaEntrada, numero);
    return numero;
}

void imprimeHarvick(ContextoImpressao &ctx, const FormaHarvick &f)
{
    const std::optional<LinhaNotaJanela> linha = linhaDaJanela(ctx.owner);
    const H h = cabecalhoOuAborta(linha ? ctx.fonte.cabecalhoDoCliente(ctx.sequencialNotaEntrada, linha->codigoCliente,
                                                                         linha->sequencialTransportadora)
                                        : ctx.fonte.cabecalhoPeloCliente(ctx.sequencialNotaEntrada));
    TRDprint &rd = ctx.rdprint;
    rd.TamanhoQteLinhas = 68;
    rd.TamanhoQteLPP = TLinha::Oito;
    rd.FonteTamanhoPadrao = TSize::S17cpp;
    rd.TamanhoQteColunas = 140; // the rightmost text starts at column 133
    // Numbered and committed before anything is placed: a lost print leaves the number, a reprint shows it.
    const double numero = numeroDaNota(ctx, h);
    abre(rd);
    ReportGuard guard(rd);

    const std::vector<I> itens = ctx.fonte.itens(ctx.sequencialNotaEntrada);
    const int n = int(itens.size());
    const int paginas = (n + 19) / 20;
    const std::vector<Campo<H>> rodape = pe(numero);
    const std::vector<Campo<I>> item = linhaHarvick(f);
    auto cabecalho = [&](bool primeira) {
        rd.Imp(3, 130, numeroNota(numero));
        imprime(rd, cabecalhoFolha(primeira), h);
    };
    cabecalho(true);
    int l = 18, naFolha = 0, k = 0;
    bool transporta = false;
    double total = 0;
    for (const I &i : itens) {
        ++l;
        if (transporta && total != 0) {
            rd.Imp(l, 32, QString(QStringLiteral("DE TRANSPORTE .....  ")).append(mascara(total, QString::fromLatin1(MascaraValor))));
            k = 1;
            transporta = false;
            ++l;
        }
        ++naFolha;
        imprime(rd, item, i, l);
        total += i.valorTotal;
        // A full sheet of an invoice of more than one sheet carries its sum to a new sheet (also beyond
        // the estimate of sheets, so that no item runs into the totals boxes).
        if (naFolha >= 19 - k && paginas > 1) {
            transporta = true;
            ++l;
            rd.Imp(l, 32, QString(QStringLiteral("A TRANSPORTAR....    ")).append(mascara(total, QStringLiteral("##,###,##0.00"))));
            imprime(rd, asteriscos(), h);
            imprime(rd, rodape, h);
            rd.Novapagina();
            cabecalho(false);
            l = 18;
            naFolha = 0;
        }
    }
    imprime(rd, juntos(fechamento(), rodape), h);
    concluiImpressao(ctx, false, false);
}

} // namespace

void SetAvisoNumeracao(AvisoNumeracao a)
{
    aviso() = std::move(a);
}

void avisaNumeracao(QObject *owner, double sequencial, std::optional<double> numero)
{
    if (aviso())
        aviso()(owner, sequencial, numero);
}

void imprime_nota_entrada_harvick(ContextoImpressao &ctx)
{
    imprimeHarvick(ctx, {89, 93, 95, 107, 122, 133, 5, 0, 0});
}

void ImprimeNotaEntradaHarvickNovo(ContextoImpressao &ctx)
{
    imprimeHarvick(ctx, {80, 88, 89, 96, 111, 123, 3, 127, 129});
}

} // namespace korva::customer_layouts
