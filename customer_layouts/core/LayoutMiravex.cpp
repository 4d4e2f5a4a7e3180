/*
 * Prints an entry invoice whose goods and services go into two separate areas of the same sheet,
 * continued over further pages when either area is full. The entry function sorts the items into
 * two lists and opens the report, then a paginator places the lines, breaks pages and carries both
 * running sums. The field lists are built once and read the header or item passed at print time.
 * Observations, service totals and closing boxes are printed after the paginator returns, because
 * only then is the current page the last one.
 */
#include "customer_layouts/core/CustomerLayouts.h"

#include "globals/U_Strings.h"

#include <QRegularExpression>
#include <QStringList>

namespace korva::customer_layouts {

using dotmatrix::TLinha;
using dotmatrix::TSize;
using H = CabecalhoNota;
using I = ItemNota;

namespace {

const char *const Valor = MascaraValor;
constexpr int PrimeiraLinhaMercadorias = 26;
constexpr int PrimeiraLinhaServicos = 42;

const std::vector<Campo<H>> &miravexCabecalho()
{
    static const std::vector<Campo<H>> campos = {
        {3, 86, campo::mascara(&H::notaEntrada, "000000")},
        {4, 74, campo::fixo("XX")},
        {11, 1, campo::trecho(&H::descricaoNaturezaOperacao, 1, 40)},
        {11, 33, campo::texto(&H::codigoNaturezaOperacao)},
        {14, 2, campo::texto(&H::razaoSocialFornecedor)},
        {14, 63, campo::cpfCnpj(&H::cgcFornecedor)},
        {14, 86, campo::texto(&H::dataEmissao)},
        {16, 2, campo::texto(&H::enderecoFornecedor)},
        {16, 49, campo::texto(&H::bairroFornecedor)},
        {16, 73, campo::texto(&H::cepFornecedor)},
        {16, 86, campo::texto(&H::dataEntrada)},
        {18, 2, campo::texto(&H::cidadeFornecedor)},
        {18, 45, campo::texto(&H::foneFornecedor)},
        {18, 59, campo::texto(&H::ufFornecedor)},
        {18, 63, campo::texto(&H::ieFornecedor)},
    };
    return campos;
}

// A masked value blank-filled to a width, only when above zero.
auto preenchido(double I::*m, const char *mask, int largura)
{
    // The lambda keeps the mask pointer, not a copy of the text, and the static field lists keep
    // the lambda. Masks must therefore live as long as the program, as string literals do. Zero
    // and negative values print as empty text.
    return [m, mask, largura](const I &i) {
        return i.*m > 0 ? completaEsquerda(mascara(i.*m, QString::fromLatin1(mask)), largura) : QString();
    };
}

// Row 0 in these item lists is relative: the caller passes the sheet line with each item.
const std::vector<Campo<I>> &miravexMercadoria()
{
    static const std::vector<Campo<I>> campos = {
        {0, 1, [](const I &i) { return completaEsquerda(i.codigoMaterial, 5); }},
        {0, 11, [](const I &i) { return trecho(i.descricao(), 1, 28); }},
        {0, 57, campo::texto(&I::codigoSituacaoTributaria)},
        {0, 62, campo::texto(&I::unidadeEntrada)},
        {0, 65, preenchido(&I::quantidadeUnd, "#,##0.00", 7)},
        {0, 74, preenchido(&I::valorUnitarioItem, Valor, 7)},
        {0, 84, preenchido(&I::valorTotal, Valor, 10)},
        {0, 95, [](const I &i) { return i.aliquotaIcms > 0 ? mascara(i.aliquotaIcms, QStringLiteral("#0")) : QString(); }},
    };
    return campos;
}

const std::vector<Campo<I>> &miravexServico()
{
    static const std::vector<Campo<I>> campos = {
        {0, 5, [](const I &i) { return trecho(i.nomeMaterial, 1, 28); }},
        {0, 50, preenchido(&I::quantidadeUnd, "#,##0.00", 7)},
        {0, 65, preenchido(&I::valorUnitarioItem, Valor, 7)},
        {0, 74, preenchido(&I::valorTotal, Valor, 10)},
    };
    return campos;
}

// The boxes only the last page fills, crossed out on the pages before it.
const std::vector<Campo<H>> &miravexAsteriscos()
{
    // These positions follow the boxes of miravexUltimaPagina, so a box moved there has to be
    // moved here too.
    static const std::vector<Campo<H>> campos = {
        {58, 8, campo::fixo("******")}, {58, 24, campo::fixo("******")}, {58, 50, campo::fixo("******")},
        {58, 70, campo::fixo("******")}, {58, 82, campo::fixo("******")},
        {60, 8, campo::fixo("******")}, {60, 24, campo::fixo("******")}, {60, 50, campo::fixo("******")},
        {60, 70, campo::fixo("******")}, {60, 82, campo::fixo("******")},
        {63, 4, campo::fixo("****************")}, {63, 56, campo::fixo("*")}, {63, 60, campo::fixo("********")},
        {63, 75, campo::fixo("********")},
        {65, 4, campo::fixo("****************")}, {65, 48, campo::fixo("****************")},
        {65, 70, campo::fixo("**")}, {65, 75, campo::fixo("*********")},
        {67, 10, campo::fixo("***")}, {67, 20, campo::fixo("*****")}, {67, 72, campo::fixo("*******")},
        {67, 85, campo::fixo("*******")},
    };
    return campos;
}

const std::vector<Campo<H>> &miravexUltimaPagina()
{
    static const std::vector<Campo<H>> campos = juntos({
        {58, 8, campo::mascara(&H::baseCalculoIcms, Valor)},
        {58, 24, campo::mascara(&H::valorIcms, Valor)},
        {58, 50, campo::fixo("0,00")},
        {58, 70, campo::fixo("0,00")},
        {58, 82, campo::direita(&H::totalProdutos, Valor, 10)},
        {60, 8, campo::mascara(&H::frete, Valor)},
        {60, 24, campo::fixo("0,00")},
        {60, 70, campo::mascara(&H::valorIpi, Valor)},
        {60, 82, campo::direita(&H::valorTotal, Valor, 10)},
        {84, 87, campo::mascara(&H::notaEntrada, "000000")},
    }, blocoTransporte({63, 4, 56, 0, 75, 65, 4, 48, 70, 75, 67, 10, 20, 72, 85}));
    return campos;
}

// The two item areas over as many pages as they need.
class PaginasMiravex
{
public:
    PaginasMiravex(TRDprint &rd, const H &h, std::vector<I> mercadorias, std::vector<I> servicos)
        : m_rd(rd), m_h(h), m_mercadorias(std::move(mercadorias)), m_servicos(std::move(servicos))
    {
    }

    void imprime()
    {
        ::korva::customer_layouts::imprime(m_rd, miravexCabecalho(), m_h);
        // Each pass places at most one good; the services go in as a block once the page's goods
        // are settled.
        while (restamMercadorias() > 0 || restamServicos() > 0) {
            const bool mercadoriaPosta = passoMercadoria();
            // The last good waits for the services; when the page's goods part is not full the services
            // go first all the same, so that every line is placed once and the print ends.
            const bool aguardando = !mercadoriaPosta && restamMercadorias() > 0 && m_mercadoriasNaPagina < 10;
            if (restamMercadorias() == 0 || m_mercadoriasNaPagina >= 10 || aguardando) {
                blocoServicos();
                // Breaks only when something is left, so exactly ten goods and no services end on
                // one page, with no empty sheet after it.
                if (restamMercadorias() > 0 || restamServicos() > 0)
                    quebraPagina();
            }
        }
    }

    // Read after imprime(), this is the number of goods lines used on the last page, a carried-sum
    // line included.
    int mercadoriasNaPagina() const { return m_mercadoriasNaPagina; }

private:
    // The index cannot pass the size, since it advances only after this count was found above
    // zero; the unsigned subtraction relies on that.
    int restamMercadorias() const { return static_cast<int>(m_mercadorias.size() - m_proximaMercadoria); }
    int restamServicos() const { return static_cast<int>(m_servicos.size() - m_proximoServico); }

    bool passoMercadoria()
    {
        const int restam = restamMercadorias();
        // Holds back the last good while more than 12 services remain. With the matching rule in
        // blocoServicos, an invoice that has both kinds ends on a page showing both.
        if (restam == 0 || (restam == 1 && restamServicos() > 12))
            return false;
        const I &item = m_mercadorias[m_proximaMercadoria++];
        // The sum runs over the whole invoice and is not reset at a page break: 500 on the first
        // page and 200 on the second carry 700 to the third.
        m_somaMercadorias += item.valorTotal;
        ::korva::customer_layouts::imprime(m_rd, miravexMercadoria(), item, m_linhaMercadoria++);
        ++m_mercadoriasNaPagina;
        return true;
    }

    void blocoServicos()
    {
        int noBloco = 0;
        // The count is tested before it is raised, so 12 here lets 13 services through.
        while (restamServicos() > 0 && noBloco <= 12) {
            // With one good and 13 services, the good is held, 12 services are printed and the
            // 13th stops here. The next page then takes the good and that last service.
            if (restamMercadorias() > 0 && restamServicos() == 1)
                break; // the last service waits for the goods
            ++noBloco;
            const I &item = m_servicos[m_proximoServico++];
            m_somaServicos += item.valorTotal;
            ::korva::customer_layouts::imprime(m_rd, miravexServico(), item, m_linhaServico++);
        }
    }

    void quebraPagina()
    {
        // Both line counters still point just below the last item printed, so the outgoing sums
        // must be placed before the counters are reset.
        const QString aTransportar = QStringLiteral("A TRANSPORTAR....    ");
        if (m_somaMercadorias > 0)
            m_rd.Imp(m_linhaMercadoria, 28, aTransportar + mascara(m_somaMercadorias, QStringLiteral("##,###,##0.00")));
        if (m_somaServicos > 0)
            m_rd.Imp(m_linhaServico, 28, aTransportar + mascara(m_somaServicos, QStringLiteral("##,###,##0.00")));
        if (!m_servicos.empty()) {
            m_rd.Imp(53, 86, QStringLiteral("******"));
            m_rd.Imp(48, 86, QStringLiteral("******"));
        }
        ::korva::customer_layouts::imprime(m_rd, miravexAsteriscos(), m_h);
        QString numero = numeroTexto(m_h.notaEntrada);
        // A longer number keeps its last six characters: 1234567 prints as 234567.
        if (numero.size() > 6)
            numero = numero.right(6);
        m_rd.Imp(84, 87, numero);

        m_rd.Novapagina();
        ::korva::customer_layouts::imprime(m_rd, miravexCabecalho(), m_h);
        m_linhaMercadoria = PrimeiraLinhaMercadorias;
        m_linhaServico = PrimeiraLinhaServicos;
        const QString deTransporte = QStringLiteral("DE TRANSPORTE ..... ");
        if (m_somaMercadorias > 0) {
            m_rd.Imp(m_linhaMercadoria++, 2, deTransporte + mascara(m_somaMercadorias, QString::fromLatin1(Valor)));
            m_mercadoriasNaPagina = 1;
        }
        // The carried services line is not counted by blocoServicos; it only moves the block one
        // line down.
        if (m_somaServicos > 0)
            m_rd.Imp(m_linhaServico++, 2, deTransporte + mascara(m_somaServicos, QString::fromLatin1(Valor)));
    }

    TRDprint &m_rd;
    // Held by reference, so the caller's header and printer must outlive this object.
    const H &m_h;
    std::vector<I> m_mercadorias;
    std::vector<I> m_servicos;
    std::size_t m_proximaMercadoria = 0;
    std::size_t m_proximoServico = 0;
    int m_linhaMercadoria = PrimeiraLinhaMercadorias;
    int m_linhaServico = PrimeiraLinhaServicos;
    int m_mercadoriasNaPagina = 0;
    double m_somaMercadorias = 0;
    double m_somaServicos = 0;
};

} // namespace

void imprime_nota_entrada_miravex(ContextoImpressao &ctx)
{
    TRDprint &rd = ctx.rdprint;
    const H h = cabecalhoOuAborta(ctx);
    std::vector<I> mercadorias;
    std::vector<I> servicos;
    double totalServicos = 0;
    // An item that is neither a service nor of type P or M is left off the sheet and out of the
    // carried sums. The closing totals come from the header, not from these sums.
    for (const I &item : ctx.fonte.itens(ctx.sequencialNotaEntrada)) {
        if (item.servico()) {
            servicos.push_back(item);
            totalServicos += item.valorTotal;
        } else if (item.tipoMaterial == QLatin1String("P") || item.tipoMaterial == QLatin1String("M")) {
            mercadorias.push_back(item);
        }
    }
    // Taken before the lists are moved into the paginator, after which servicos can no longer be
    // relied on to tell.
    const bool temServicos = !servicos.empty();

    rd.TamanhoQteLinhas = 88;
    rd.TamanhoQteColunas = 166;
    rd.TamanhoQteLPP = TLinha::Oito;
    rd.FonteTamanhoPadrao = TSize::S12cpp;
    rd.UsaGerenciadorImpr = true;
    rd.OpcoesPreview.Preview = true;
    abre(rd);
    // Lives until the function returns, so it spans all the printing below, including
    // concluiImpressao.
    ReportGuard guard(rd);

    PaginasMiravex paginas(rd, h, std::move(mercadorias), std::move(servicos));
    paginas.imprime();

    // The two-character break comes first in the pattern; otherwise a CR LF pair would split twice
    // and add a blank line.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    const QStringList linhas = h.observacoes.split(quebra);
    for (int k = 0; k < linhas.size(); ++k)
        rd.Imp(PrimeiraLinhaMercadorias + paginas.mercadoriasNaPagina() + k, 2, linhas[k]);
    // The tax value comes from the header, while the services total was summed from the items
    // above.
    if (temServicos) {
        rd.Imp(48, 84, completaEsquerda(mascara(h.valorIss, QString::fromLatin1(Valor)), 10));
        rd.Imp(53, 84, completaEsquerda(mascara(totalServicos, QString::fromLatin1(Valor)), 10));
    }
    imprime(rd, miravexUltimaPagina(), h);
    concluiImpressao(ctx, false);
}

} // namespace korva::customer_layouts
