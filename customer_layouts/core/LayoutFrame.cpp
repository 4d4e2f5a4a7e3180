/*
 * Supplies the steps and field tables the forms share. A form obtains its header through
 * cabecalhoOuAborta, opens the report with abre, holds it in a ReportGuard, places its tables and
 * finishes in concluiImpressao. A step that cannot go on calls core::Abort, which leaves the
 * form's routine, so an open report is left to the guard's destructor. The block builders only
 * pair positions with text functions; nothing is placed until imprime runs them on a record.
 */
#include "customer_layouts/core/LayoutFrame.h"

#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "globals/U_Strings.h"

namespace korva::customer_layouts {

const char *const MensagemLimiteItens = "A nota possui mais itens que o permitido!";
// Shown through fromUtf8, since fromLatin1 would break the accented letter.
const char *const MensagemNotaNaoEncontrada = "Nota Fiscal não encontrada para impressão.";

CabecalhoNota cabecalhoOuAborta(ContextoImpressao &ctx)
{
    return cabecalhoOuAborta(ctx.fonte.cabecalho(ctx.sequencialNotaEntrada));
}

// Takes a header already read, for forms that use another lookup, as the continuous ones do with
// cabecalhoPeloCliente.
CabecalhoNota cabecalhoOuAborta(const std::optional<CabecalhoNota> &h)
{
    if (!h) {
        // Nothing to print is said, not passed over in silence.
        core::MessageDlg(QString::fromUtf8(MensagemNotaNaoEncontrada), core::mtWarning, core::mbOK);
        core::Abort();
    }
    // Reached only with a header present, because Abort does not come back.
    return *h;
}

void abre(TRDprint &rdprint)
{
    rdprint.Abrir();
    // The forms create their ReportGuard after this function returns, so a refusal because another
    // report is open does not discard that other report.
    if (rdprint.estado() != TRDprint::Estado::Aberto)
        core::Abort();
}

ReportGuard::~ReportGuard()
{
    // Runs on a normal end as well: a closed report is left alone, while one still open after a
    // cancelled set-up is discarded.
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

// The campo builders store this pointer and not the text, so masks and fixed texts must live as
// long as the static tables, as literals do.
const char *const MascaraValor = "###,###,##0.00";

// One set of columns serves both lines, so the boxes stand in pairs, such as the ICMS base above
// the freight; a form that differs has to move the field afterwards.
std::vector<Campo<CabecalhoNota>> blocoImpostos(int linhaImpostos, int linhaTotais, const int (&colunas)[5])
{
    using H = CabecalhoNota;
    return {
        {linhaImpostos, colunas[0], campo::mascara(&H::baseCalculoIcms, MascaraValor)},
        {linhaImpostos, colunas[1], campo::mascara(&H::valorIcms, MascaraValor)},
        // The substitution's base and value: those of the invoice's items (an invoice without ST prints 0,00).
        {linhaImpostos, colunas[2], campo::mascara(&H::baseCalculoIcmsSt, MascaraValor)},
        {linhaImpostos, colunas[3], campo::mascara(&H::valorIcmsSt, MascaraValor)},
        {linhaImpostos, colunas[4], campo::direita(&H::totalProdutos, MascaraValor, 10)},
        {linhaTotais, colunas[0], campo::mascara(&H::frete, MascaraValor)},
        {linhaTotais, colunas[1], campo::fixo("0,00")},
        {linhaTotais, colunas[2], campo::fixo("0,00")},
        {linhaTotais, colunas[3], campo::mascara(&H::valorIpi, MascaraValor)},
        {linhaTotais, colunas[4], campo::direita(&H::valorTotal, MascaraValor, 10)},
    };
}

std::vector<Campo<CabecalhoNota>> repetido(const char *texto, std::initializer_list<Pos> posicoes)
{
    std::vector<Campo<CabecalhoNota>> c;
    for (const Pos &p : posicoes)
        c.push_back({p.linha, p.coluna, campo::fixo(texto)});
    return c;
}

std::vector<Campo<CabecalhoNota>> blocoTransporte(const PosicoesTransporte &p)
{
    const int t = p.linhaTransportadora, e = p.linhaEndereco, v = p.linhaVolumes;
    return blocoTransporteCampos(PosicoesTransporteCampos{{t, p.nome}, {t, p.tipoFrete}, {p.placa > 0 ? t : 0, p.placa}, {t, p.cgc},
                                                    {e, p.endereco}, {e, p.cidade}, {e, p.uf}, {e, p.ie},
                                                    {v, p.quantidade}, {v, p.especie}, {v, p.pesoBruto}, {v, p.pesoLiquido},
                                                    p.nomeSemAcentos});
}

std::vector<Campo<CabecalhoNota>> blocoTransporteCampos(const PosicoesTransporteCampos &p)
{
    using H = CabecalhoNota;
    std::vector<Campo<H>> c;
    auto poe = [&c](Pos pos, std::function<QString(const H &)> texto, TFonte fonte = {}) {
        if (pos.linha > 0)
            c.push_back({pos.linha, pos.coluna, std::move(texto), fonte});
    };
    // Decided once, when the table is built, and not for each invoice.
    if (p.nomeSemAcentos)
        poe(p.nome, [](const H &h) { return globals::RemoveAcentos(h.razaoSocialTransportadora); });
    else
        poe(p.nome, campo::texto(&H::razaoSocialTransportadora));
    poe(p.tipoFrete, [](const H &h) { return QString::number(h.tipoFrete); });
    poe(p.placa, campo::texto(&H::placaCaminhao), comp12());
    poe(p.cgc, campo::cpfCnpj(&H::cgcTransportadora));
    poe(p.endereco, campo::texto(&H::enderecoTransportadora));
    poe(p.cidade, campo::texto(&H::cidadeTransportadora));
    poe(p.uf, campo::texto(&H::ufTransportadora));
    poe(p.ie, campo::texto(&H::ieTransportadora));
    // An absent quantity leaves the box blank, while a stored 0 prints as 0.
    poe(p.quantidade, [](const H &h) { return h.quantidadeVolumes ? numeroTexto(*h.quantidadeVolumes) : QString(); });
    poe(p.especie, campo::texto(&H::especieVolumes));
    poe(p.pesoBruto, campo::direita(&H::pesoBruto, MascaraValor, 10));
    poe(p.pesoLiquido, campo::direita(&H::pesoLiquido, MascaraValor, 10));
    return c;
}

std::vector<Campo<ItemNota>> linhaItem(int codigo, int descricao, int classificacao, int cst, int unidade, int quantidade,
                                int unitario, int total, int aliquota)
{
    std::vector<Campo<ItemNota>> c;
    // The line stays 0 because imprime adds the item's line when printing.
    auto poe = [&c](int coluna, std::function<QString(const ItemNota &)> texto) {
        if (coluna > 0)
            c.push_back({0, coluna, std::move(texto)});
    };
    poe(codigo, campo::texto(&ItemNota::codigoMaterial));
    poe(descricao, [](const ItemNota &i) { return trecho(i.descricao(), 1, 40); });
    poe(classificacao, campo::texto(&ItemNota::codigoClassificacao));
    poe(cst, campo::texto(&ItemNota::codigoSituacaoTributaria));
    poe(unidade, campo::texto(&ItemNota::unidadeEntrada));
    poe(quantidade, [](const ItemNota &i) { return acimaDeZero(i.quantidadeUnd, mascara(i.quantidadeUnd, QStringLiteral("00#.###"))); });
    poe(unitario, [](const ItemNota &i) { return acimaDeZero(i.valorUnitarioItem, campo::direita(&ItemNota::valorUnitarioItem, MascaraValor, 10)(i)); });
    poe(total, [](const ItemNota &i) { return acimaDeZero(i.valorTotal, campo::direita(&ItemNota::valorTotal, MascaraValor, 10)(i)); });
    // A rate of 18 prints as 18,0; a rate of 0 leaves the column blank.
    poe(aliquota, [](const ItemNota &i) { return acimaDeZero(i.aliquotaIcms, mascara(i.aliquotaIcms, QStringLiteral("#0.0"))); });
    return c;
}

TFonte expandido()
{
    return TFonte{dotmatrix::TTipoFonte::expandido};
}

TFonte comp12()
{
    return TFonte{dotmatrix::TTipoFonte::comp12};
}

void despacha(ContextoImpressao &ctx, int empresa, std::initializer_list<std::pair<int, void (*)(ContextoImpressao &)>> outras)
{
    for (const auto &[codigo, rotina] : outras) {
        if (codigo == empresa) {
            // The other form runs its whole print on the same context; without the Abort after it,
            // the caller would print the invoice a second time. With no match the loop simply ends
            // and the caller goes on.
            rotina(ctx);
            core::Abort();
        }
    }
}

void concluiImpressao(ContextoImpressao &ctx, bool setupUmaVez, bool marcaImpressa)
{
    TRDprint &rd = ctx.rdprint;
    rd.Novapagina();
    // Tag belongs to the report object, so later prints on the same object skip the dialog, even
    // if it was cancelled the first time.
    if (setupUmaVez && rd.Tag == 0) {
        const bool ok = rd.Setup();
        rd.Tag = 1;
        // Leaves the report unclosed and the invoice unmarked; the form's guard then discards the
        // report.
        if (!ok)
            return;
    }
    // Fechar stands first so that the report is closed even when marcaImpressa is false; with the
    // operands swapped, the && would skip the closing.
    if (rd.Fechar() && marcaImpressa)
        ctx.fonte.marca(ctx.sequencialNotaEntrada);
}

} // namespace korva::customer_layouts
