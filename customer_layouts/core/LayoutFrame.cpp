#include "customer_layouts/core/LayoutFrame.h"

#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "globals/U_Strings.h"

namespace korva::customer_layouts {

const char *const MensagemLimiteItens = "A nota possui mais itens que o permitido!";
const char *const MensagemNotaNaoEncontrada = "Nota Fiscal não encontrada para impressão.";

CabecalhoNota cabecalhoOuAborta(ContextoImpressao &ctx)
{
    std::optional<CabecalhoNota> h = ctx.fonte.cabecalho(ctx.sequencialNotaEntrada);
    if (!h) {
        // Nothing to print is said, not passed over in silence.
        core::MessageDlg(QString::fromUtf8(MensagemNotaNaoEncontrada), core::mtWarning, core::mbOK);
        core::Abort();
    }
    return *h;
}

void abre(TRDprint &rdprint)
{
    rdprint.Abrir();
    if (rdprint.estado() != TRDprint::Estado::Aberto)
        core::Abort();
}

ReportGuard::~ReportGuard()
{
    if (m_rdprint.estado() != TRDprint::Estado::Fechado)
        m_rdprint.Abortar();
}

void verificaLimite(int itens, int limite)
{
    if (itens <= limite)
        return;
    core::MessageDlg(QString::fromUtf8(MensagemLimiteItens), core::mtInformation, core::mbOK);
    core::Abort();
}

const char *const MascaraValor = "###,###,##0.00";

std::vector<Campo<CabecalhoNota>> blocoImpostos(int linhaImpostos, int linhaTotais, const int (&colunas)[5])
{
    using H = CabecalhoNota;
    return {
        {linhaImpostos, colunas[0], campo::mascara(&H::baseCalculoIcms, MascaraValor)},
        {linhaImpostos, colunas[1], campo::mascara(&H::valorIcms, MascaraValor)},
        {linhaImpostos, colunas[2], campo::fixo("0,00")},
        {linhaImpostos, colunas[3], campo::fixo("0,00")},
        {linhaImpostos, colunas[4], campo::direita(&H::totalProdutos, MascaraValor, 10)},
        {linhaTotais, colunas[0], campo::mascara(&H::frete, MascaraValor)},
        {linhaTotais, colunas[1], campo::fixo("0,00")},
        {linhaTotais, colunas[2], campo::fixo("0,00")},
        {linhaTotais, colunas[3], campo::mascara(&H::valorIpi, MascaraValor)},
        {linhaTotais, colunas[4], campo::direita(&H::valorTotal, MascaraValor, 10)},
    };
}

std::vector<Campo<CabecalhoNota>> blocoTransporte(const PosicoesTransporte &p)
{
    using H = CabecalhoNota;
    std::vector<Campo<H>> c;
    if (p.nomeSemAcentos)
        c.push_back({p.linhaTransportadora, p.nome, [](const H &h) { return globals::RemoveAcentos(h.razaoSocialTransportadora); }});
    else
        c.push_back({p.linhaTransportadora, p.nome, campo::texto(&H::razaoSocialTransportadora)});
    c.push_back({p.linhaTransportadora, p.tipoFrete, [](const H &h) { return QString::number(h.tipoFrete); }});
    if (p.placa > 0)
        c.push_back({p.linhaTransportadora, p.placa, campo::texto(&H::placaCaminhao), comp12()});
    c.push_back({p.linhaTransportadora, p.cgc, campo::cpfCnpj(&H::cgcTransportadora)});
    c.push_back({p.linhaEndereco, p.endereco, campo::texto(&H::enderecoTransportadora)});
    c.push_back({p.linhaEndereco, p.cidade, campo::texto(&H::cidadeTransportadora)});
    c.push_back({p.linhaEndereco, p.uf, campo::texto(&H::ufTransportadora)});
    c.push_back({p.linhaEndereco, p.ie, campo::texto(&H::ieTransportadora)});
    c.push_back({p.linhaVolumes, p.quantidade,
                 [](const H &h) { return h.quantidadeVolumes ? numeroTexto(*h.quantidadeVolumes) : QString(); }});
    c.push_back({p.linhaVolumes, p.especie, campo::texto(&H::especieVolumes)});
    c.push_back({p.linhaVolumes, p.pesoBruto, campo::direita(&H::pesoBruto, MascaraValor, 10)});
    c.push_back({p.linhaVolumes, p.pesoLiquido, campo::direita(&H::pesoLiquido, MascaraValor, 10)});
    return c;
}

TFonte comp12()
{
    return TFonte{dotmatrix::TTipoFonte::comp12};
}

void concluiImpressao(ContextoImpressao &ctx, bool setupUmaVez)
{
    TRDprint &rd = ctx.rdprint;
    rd.Novapagina();
    if (setupUmaVez && rd.Tag == 0) {
        const bool ok = rd.Setup();
        rd.Tag = 1;
        if (!ok)
            return;
    }
    if (rd.Fechar())
        ctx.fonte.marca(ctx.sequencialNotaEntrada);
}

} // namespace korva::customer_layouts
