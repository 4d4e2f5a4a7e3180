#pragma once

#include "items/core/CustoUnitario.h"
#include "items/core/RecalculoItem.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace korva::db {
class Connection;
}

// The value block of an entry-invoice item as its window edits it: what leaving each value edit resets
// and recomputes, the value remembered on entering an edit, the stock quantity, the invoice's header
// discount, and the stock unit cost over the chain of complement invoices.
namespace korva::items {

// --- Remember on entering, compare on leaving -------------------------------------------------------------

// The value of a field when its edit got the focus and when it lost it (a null as 0). Only a real change
// between the two resets release boxes and lets bases be recomputed; a value changed and changed back in
// one visit is unchanged.
struct ValorLembrado
{
    double old = 0;
    double novo = 0;
    // Both take the value (the window does this when it is shown).
    void captura(const QVariant &valor);
    void entra(const QVariant &valor);
    // Stores the new value; whether it differs from the remembered one.
    bool sai(const QVariant &valor);
    bool mudou() const { return old != novo; }
};

// --- Release boxes and value exits -------------------------------------------------------------------------

// The seven release boxes of the tax tabs, each storing a 1/0 column of the item.
enum class CheckLiberacao { BaseIcms, Icms, Desoneracao, Ipi, Pis, Cofins, Iss };
// TRIBUTACAO_ALTERADA_MANUAL, LIBERADO_VALOR_ICMS_NFE1, LIBERA_VALOR_DESONERACAO1, LIBERADO_VALOR_IPI_NFE1,
// LIBERADO_VALOR_PIS_NFE1, LIBERADO_VALOR_COFINS_NFE1, LIBERADO_VALOR_ISS1.
QString ColunaLiberacao(CheckLiberacao check);

// The value edits of the item's values panel.
enum class CampoValor { ValorUnitario, PercentualDesconto, ValorDesconto, ValorMercadoria, ValorIpi, Frete, Quantidade };
// The item column each edits.
QString ColunaCampoValor(CampoValor campo);

// The boxes leaving the edit resets when its value changed.
std::vector<CheckLiberacao> ChecksReiniciadosPorCampo(CampoValor campo);
// The flags of the recalculation that follows, with `marcado` telling which boxes are still marked after the
// reset: base flags only when the value changed, value flags where the value's box is unmarked.
FlagsRecalculo FlagsSaidaCampoValor(CampoValor campo, bool mudou, const std::function<bool(CheckLiberacao)> &marcado);

// What the exit recomputes before the recalculation, in this order: the header discount (discount value
// only), the goods value, the line total, the unit cost, the unit value from the goods value.
struct PassosSaidaCampoValor
{
    bool configuraDesconto = false;
    bool valorTotalItem = false;
    bool valorTotal = false;
    bool valorUnitario = false;
    bool valorUnitarioItem = false;

    bool operator==(const PassosSaidaCampoValor &) const = default;
};
// `estoque`: the entry category moves stock.
PassosSaidaCampoValor PassosSaida(CampoValor campo, bool mudou, bool estoque);

// --- Quantity and header discount ----------------------------------------------------------------------------

// KORVA_MAT.F_FATOR_CONVERSAO_COMPRA of the material and purchase unit (the database's conversion to the
// stock unit). Database errors pass.
double FatorConversaoCompra(db::Connection &conexao, const QString &codigoMaterial, const QString &unidade);
// KORVA_MAT.F_UNIDADE_COMPRA of the invoice and material: the proposed purchase unit; empty for none.
QString UnidadeCompraProposta(db::Connection &conexao, double sequencialNota, const QString &codigoMaterial);

// The sum of VALOR_DESCONTO_ITEM (nulls as 0) of the invoice's items other than `sequencialItem` (all of them
// when it is 0).
double SomaDescontosItens(db::Connection &conexao, double sequencialNota, double sequencialItem);
// The header discount edit: enabled exactly when no item carries a discount; with `gravar` the header's
// DESCONTOS becomes the items' sum.
struct CampoDescontoNota
{
    bool habilitado = true;
    std::optional<double> descontos{};
};
CampoDescontoNota ConfiguraCampoDesconto(double somaOutrosItens, double descontoItem, bool gravar);

// --- Direct application ---------------------------------------------------------------------------------------

// What the "Aplicação Direta" box does for the item's material: a product ("P") may not be applied directly
// (the box is unchecked with the message); a material ("M") not on an approved order delivered in the
// invoice follows the material's own setting while the item is edited; a service or any other case changes
// nothing here.
struct AplicacaoDireta
{
    enum class Acao { Nenhuma, Recusa, MarcaEBloqueia, Habilita };
    Acao acao = Acao::Nenhuma;
    QString mensagem{};
};
AplicacaoDireta AvaliaAplicacaoDireta(const QString &tipoMaterial, bool caixaMarcada, int aplicacaoDiretaMaterial, bool emOrdemCompraNota,
                                      bool editando);
// Whether the material is on an approved purchase-order item delivered in the invoice.
bool MaterialEmOrdemCompraNota(db::Connection &conexao, double sequencialNota, const QString &codigoMaterial);

// A click on "Aplicação Direta": refused while the item has distribution rows (the box is checked again),
// unless "&Novo" is preparing the next item or the window is not showing; otherwise the distribution tab
// is shown when the category asks for a distribution, and else follows the box: checked, the tab and the
// description are open; unchecked, both close and the item's distribution rows go.
struct CliqueAplicacaoDireta
{
    bool recusado = false;      // the box is checked again after the message
    QString mensagem{};
    bool mostraDistribuicao = false;
    bool detalhesAbertos = false; // the description memo (DETALHES) and the lower tabs are editable
    bool excluiDistribuicao = false;
};
CliqueAplicacaoDireta AvaliaCliqueAplicacaoDireta(bool marcada, int linhasDistribuicao, bool janelaVisivel, bool novo, int objetoCustoCategoria);
// Deletes the item's distribution rows (its invoice, material and warehouse); how many went.
int ExcluiDistribuicaoItem(db::Connection &conexao, double sequencialNota, const QString &codigoMaterial, double codigoAlmoxarifado);

// What the material exit copies of the material for lots and application (invoices that are no transfer).
struct LoteAplicacaoMaterial
{
    QString utilizaLoteValidade{}; // "S": lot-controlled
    QString tipoMaterial{};
    int aplicacaoDireta = 0;       // the item's APLICACAO_DIRETA after the copy (1 for a service)
    bool mostraLote = false;       // the tab "Lote Validade"
    bool caixaAplicacaoHabilitada = true;
};
std::optional<LoteAplicacaoMaterial> LeLoteAplicacaoMaterial(db::Connection &conexao, const QString &codigoMaterial, int aplicacaoDiretaItem);

// --- Unit cost over the chain of complement invoices --------------------------------------------------------

// The header totals an item row keeps a copy of.
struct CabecalhoNotaCusto
{
    double codigoEmpresa = 0;
    double totalProdutos = 0;
    double descontos = 0;
    double despesasAcessorias = 0;
    double frete = 0;
};
CabecalhoNotaCusto LeCabecalhoNotaCusto(db::Connection &conexao, double sequencialNota);

// The item rows to cost, newest invoice first: from the invoice of the item, forward to the newest
// complement (an invoice naming this one's number and series, with the same partner), then back to the
// first invoice; the row of the starting invoice is `atual` (the item as the window holds it, with its header
// copies refreshed), that of every other invoice its first stored row of the material (none: nothing). An
// invoice met a second time ends each walk.
std::vector<ItemCusto> CadeiaCustoItem(db::Connection &conexao, double sequencialNota, const QString &codigoMaterial, const ItemCusto &atual);
// The stored cost row of one item of an invoice (its invoice's header totals with it); nothing when not found.
std::optional<ItemCusto> LinhaCustoItem(db::Connection &c, double sequencialNota, const QString &codigoMaterial, double sequencialItem);
// For each (item key, material) of the invoice, what CadeiaCustoItem gives from the item's LinhaCustoItem
// (nothing where that finds no row), read with one statement per invoice of the chain whatever the items.
std::vector<std::optional<std::vector<ItemCusto>>> CadeiasCustoItens(db::Connection &c, double sequencialNota,
                                                                      const std::vector<std::pair<double, QString>> &itens);

} // namespace korva::items
