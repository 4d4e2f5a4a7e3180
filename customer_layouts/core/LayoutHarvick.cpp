#include "customer_layouts/core/CustomerLayouts.h"
#include "customer_layouts/core/LinhaJanela.h"

#include "globals/U_KORVA.h"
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

double &propriedadeEscolhida()
{
    static double id = 0;
    return id;
}

// The chosen rural property, when there is one, is the recipient's address: its registration, and its
// CNPJ when it has one, replace the client's; what the property lacks stays empty.
void enderecoDaPropriedade(ContextoImpressao &ctx, H &h)
{
    const double id = propriedadeRuralEscolhida();
    if (id == 0)
        return;
    const std::optional<PropriedadeRural> p = ctx.fonte.propriedadeRural(id);
    if (!p)
        return;
    h.enderecoFornecedor = p->endereco;
    h.bairroFornecedor = p->bairro;
    h.ieFornecedor = p->inscricao;
    if (!p->cnpj.isEmpty())
        h.cgcFornecedor = p->cnpj;
    h.cidadeFornecedor = p->cidade;
    h.cepFornecedor = p->cep;
    h.ufFornecedor = p->uf;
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
        {15, 126, campo::trecho(&H::dataHoraEntrada, 11, 30)}, // the blank and the entry time; none at midnight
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
        // The observations joined into one line: a typed line break would break the printer's line.
        {36, 33, [](const H &h) { return trecho(globals::TextoEmUmaLinha(h.observacoes), 1, 80); }},
        {37, 33, [](const H &h) { return trecho(globals::TextoEmUmaLinha(h.observacoes), 81, 160); }},
        {38, 33, [](const H &h) { return trecho(globals::TextoEmUmaLinha(h.observacoes), 161, 240).trimmed(); }},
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

// A form of numbered sheets: the page header of every sheet, the item line, the sheet's capacity and
// where the carry lines go; what closes a sheet that continues and what closes the last one.
struct Folhas
{
    int colunas, linhas;
    TLinha lpp;
    TSize fonte;
    bool setupSempre; // the set-up on every print; cancelled, nothing is numbered or printed
    std::function<void(TRDprint &, const H &, double numero, bool primeira)> cabecalho;
    std::vector<Campo<I>> item;
    int linhaInicial, linhaAposQuebra, capacidade;
    int colunaDeTransporte, colunaATransporte;
    // Harvick breaks a full sheet of an invoice of more than one sheet, also after its last item;
    // otherwise a full sheet breaks only when items remain.
    bool quebraPelaEstimativa;
    std::vector<Campo<H>> quebra;      // a sheet that continues
    std::vector<Campo<H>> fechamento;  // the last sheet
    int colunaObservacoes;             // line by line after the last item; 0: in the closing block
    bool propriedadeRural = false;     // the chosen rural property replaces the client's address
};

void imprimeFolhas(ContextoImpressao &ctx, const Folhas &f)
{
    const std::optional<LinhaNotaJanela> linha = linhaDaJanela(ctx.owner);
    const H cabecalho = cabecalhoOuAborta(linha ? ctx.fonte.cabecalhoDoCliente(ctx.sequencialNotaEntrada, linha->codigoCliente,
                                                                         linha->sequencialTransportadora)
                                        : ctx.fonte.cabecalhoPeloCliente(ctx.sequencialNotaEntrada));
    H h = cabecalho;
    if (f.propriedadeRural)
        enderecoDaPropriedade(ctx, h);
    TRDprint &rd = ctx.rdprint;
    rd.TamanhoQteLinhas = f.linhas;
    rd.TamanhoQteLPP = f.lpp;
    rd.FonteTamanhoPadrao = f.fonte;
    rd.TamanhoQteColunas = f.colunas;
    std::optional<ReportGuard> guard;
    if (f.setupSempre) {
        rd.UsaGerenciadorImpr = true;
        abre(rd);
        guard.emplace(rd);
        if (!rd.Setup())
            core::Abort();
    }
    // Numbered and committed before anything is placed: a lost print leaves the number, a reprint shows it.
    const double numero = numeroDaNota(ctx, h);
    if (!guard) {
        abre(rd);
        guard.emplace(rd);
    }

    const std::vector<I> itens = ctx.fonte.itens(ctx.sequencialNotaEntrada);
    const int n = int(itens.size());
    const int paginas = (n + 19) / 20;
    const std::vector<Campo<H>> quebra = juntos(f.quebra, f.quebraPelaEstimativa ? pe(numero) : std::vector<Campo<H>>{});
    f.cabecalho(rd, h, numero, true);
    int l = f.linhaInicial, naFolha = 0, k = 0, lidos = 0;
    bool transporta = false;
    double total = 0;
    for (const I &i : itens) {
        ++l;
        ++lidos;
        if (transporta && total != 0) {
            rd.Imp(l, f.colunaDeTransporte, QString(QStringLiteral("DE TRANSPORTE .....  ")).append(mascara(total, QString::fromLatin1(MascaraValor))));
            k = 1;
            transporta = false;
            ++l;
        }
        ++naFolha;
        imprime(rd, f.item, i, l);
        total += i.valorTotal;
        // A full sheet carries its sum to a new sheet (Harvick also beyond its estimate of sheets, so that
        // no item runs into the totals boxes).
        const bool cheia = naFolha >= f.capacidade - k;
        if (cheia && (f.quebraPelaEstimativa ? paginas > 1 : lidos < n)) {
            transporta = true;
            ++l;
            rd.Imp(l, f.colunaATransporte, QString(QStringLiteral("A TRANSPORTAR....    ")).append(mascara(total, QStringLiteral("##,###,##0.00"))));
            imprime(rd, quebra, h);
            rd.Novapagina();
            f.cabecalho(rd, h, numero, false);
            l = f.linhaAposQuebra;
            naFolha = 0;
        }
    }
    if (f.colunaObservacoes > 0 && !h.observacoes.isEmpty()) {
        QString observacoes = h.observacoes;
        observacoes.remove(QLatin1Char('\r'));
        for (const QString &o : observacoes.split(QLatin1Char('\n')))
            rd.Imp(++l, f.colunaObservacoes, o);
    }
    imprime(rd, juntos(f.fechamento, f.quebraPelaEstimativa ? pe(numero) : std::vector<Campo<H>>{}), h);
    concluiImpressao(ctx, false, false);
}

Folhas harvick(const FormaHarvick &f)
{
    // 140 columns: the rightmost text starts at column 133.
    return Folhas{140, 68, TLinha::Oito, TSize::S17cpp, false,
                  [](TRDprint &rd, const H &h, double numero, bool primeira) {
                      rd.Imp(3, 130, numeroNota(numero));
                      imprime(rd, cabecalhoFolha(primeira), h);
                  },
                  linhaHarvick(f), 18, 18, 19, 32, 32, true, asteriscos(), fechamento(), 0, true};
}

// Kelvora: no invoice number on the sheet; 14 items on the first sheet, 13 after the carried line on
// the next ones; the observations line by line below the last item.
const Folhas &kelvora()
{
    static const std::vector<Campo<H>> cabecalho = {
        {2, 75, campo::fixo("XX")},
        {7, 1, campo::trecho(&H::descricaoNaturezaOperacao, 1, 25)},
        {7, 33, campo::texto(&H::codigoNaturezaOperacao)},
        {10, 2, campo::texto(&H::razaoSocialFornecedor)},
        {10, 63, campo::texto(&H::cgcFornecedor)},
        {10, 86, campo::texto(&H::dataEmissao)},
        {12, 2, campo::texto(&H::enderecoFornecedor)},
        {12, 48, campo::texto(&H::bairroFornecedor)},
        {12, 73, campo::texto(&H::cepFornecedor)},
        {12, 86, campo::trecho(&H::dataEntrada, 1, 10)},
        {14, 2, campo::texto(&H::cidadeFornecedor)},
        {14, 45, campo::texto(&H::foneFornecedor)},
        {14, 59, campo::texto(&H::ufFornecedor)},
        {14, 63, campo::texto(&H::ieFornecedor)},
    };
    static const Folhas f{
        166, 66, TLinha::Seis, TSize::S12cpp, true,
        [](TRDprint &rd, const H &h, double, bool) { imprime(rd, cabecalho, h); },
        {
            {0, 1, [](const I &i) { return direita(i.codigoMaterial, 5); }},
            {0, 7, [](const I &i) { return trecho(i.nomeMaterial, 1, 35); }},
            {0, 48, campo::texto(&I::codigoSituacaoTributaria)},
            {0, 52, campo::texto(&I::unidadeEntrada)},
            {0, 55, [](const I &i) { return direita(mascara(i.quantidadeUnd, QStringLiteral("00#.###")), 6); }},
            {0, 65, [](const I &i) { return direita(mascara(i.valorUnitarioItem, QStringLiteral(",##0.0000")), 10); }},
            {0, 79, [](const I &i) { return direita(mascara(i.valorTotal, QStringLiteral(",##0.00")), 11); }},
            {0, 91, [](const I &i) { return taxa(i.aliquotaIcms, 6); }},
        },
        21, 22, 14, 1, 28, false,
        juntos(juntos(repetido("******", {{42, 8}, {42, 24}, {42, 50}, {42, 70}, {42, 82}, {44, 8}, {44, 24}, {44, 50}, {44, 70}, {44, 82}}),
                      juntos(repetido("****************", {{47, 4}, {49, 4}, {49, 48}}), repetido("***", {{47, 58}, {47, 75}, {49, 71}, {51, 10}}))),
               juntos(juntos(repetido("********", {{47, 60}}), repetido("*********", {{49, 75}})),
                      juntos(repetido("*****", {{51, 20}}), repetido("*******", {{51, 72}, {51, 85}})))),
        {
            {42, 8, [](const H &h) { return direitaValor(h.baseCalculoIcms, 12); }},
            {42, 24, [](const H &h) { return direitaValor(h.valorIcms, 11); }},
            {42, 50, campo::fixo("0,00")},
            {42, 70, campo::fixo("0,00")},
            {42, 80, [](const H &h) { return direitaValor(h.totalProdutos, 16); }},
            {44, 8, [](const H &h) { return direitaValor(h.frete, 12); }},
            {44, 24, campo::fixo("0,00")},
            {44, 50, campo::fixo("0,00")},
            {44, 70, campo::fixo("0,00")},
            {44, 80, [](const H &h) { return direitaValor(h.valorTotal, 16); }},
            {47, 4, campo::texto(&H::razaoSocialTransportadora)},
            {47, 58, [](const H &h) { return QString::number(h.tipoFrete); }},
            {47, 75, campo::texto(&H::cgcTransportadora)},
            {49, 4, campo::texto(&H::enderecoTransportadora)},
            {49, 48, campo::texto(&H::cidadeTransportadora)},
            {49, 71, campo::texto(&H::ufTransportadora)},
            {49, 75, campo::texto(&H::ieTransportadora)},
            {51, 10, [](const H &h) { return h.quantidadeVolumes ? numeroTexto(*h.quantidadeVolumes) : QString(); }},
            {51, 20, campo::texto(&H::especieVolumes)},
            {51, 72, [](const H &h) { return direita(mascara(h.pesoBruto, QStringLiteral("#,##0.000")), 11); }},
            {51, 85, [](const H &h) { return direita(mascara(h.pesoLiquido, QStringLiteral("#,##0.000")), 11); }},
        },
        20};
    return f;
}

} // namespace

void imprime_nota_entrada_kelvora(ContextoImpressao &ctx)
{
    imprimeFolhas(ctx, kelvora());
}

void SetPropriedadeRuralEscolhida(double idPropriedade)
{
    propriedadeEscolhida() = idPropriedade;
}

double propriedadeRuralEscolhida()
{
    return propriedadeEscolhida();
}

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
    imprimeFolhas(ctx, harvick({89, 93, 95, 107, 122, 133, 5, 0, 0}));
}

void ImprimeNotaEntradaHarvickNovo(ContextoImpressao &ctx)
{
    imprimeFolhas(ctx, harvick({80, 88, 89, 96, 111, 123, 3, 127, 129}));
}

} // namespace korva::customer_layouts
