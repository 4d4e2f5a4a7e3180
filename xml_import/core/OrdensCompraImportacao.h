#pragma once

#include "xml_import/core/PesquisasImportacao.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace korva::xml_import {

class ImportacaoXml;

// --- The chosen purchase orders (RxMemoryOrdemCompra and its text list Memo_OrdemCompra) -----------------

// Rewrites Memo_OrdemCompra from the order table: one "year/number" line per order, in table order.
void atualizaMemoOrdemCompra(ImportacaoXml &modelo);

// NUMERO_ORDEM of the order a "year/number" text names (year: the first four characters, number: from the
// sixth on; what does not convert counts as 0), or the empty text.
QString retornaNumeroOrdem(const QString &ordem);

// ordemCompraDireta: 1 when the first of the listed orders found is a direct order (DIRETA = 1), else 0.
void verificaOrdemCompraDireta(ImportacaoXml &modelo);

// The lookup of the supplier's open orders for "Ordem Compra": the company's orders, sent and approved, not
// closed by hand, with an approved line not fully received, bought from the issuer's supplier group (the same
// CNPJ, the same head office, the head office itself or a branch of the CNPJ). The first column,
// "Ordem Compra" (year "/" number), is the one the choice returns.
Pesquisa pesquisaOrdensCompra(const ImportacaoXml &modelo, const QDate &dataEntrada);

// Adds the order `ordem` ("year/number", the lookup's first column) to the table, with its account, and
// refreshes the mapped rows' material data. The order is read again under the lookup's conditions, so a
// typed or stale choice cannot bring in another supplier group's order: such an order is refused with
// "A Ordem de Compra <ordem> não pertence ao fornecedor da nota nem a outro fornecedor do mesmo grupo de
// CNPJ!", one that is not an open order of the company with "A Ordem de Compra <ordem> não está em aberto
// para a empresa!" (warnings; nothing changes). An empty choice (cancelled) does nothing. Returns whether
// the order was added.
bool adicionaOrdemCompra(ImportacaoXml &modelo, const QString &ordem, const QDate &dataEntrada);

// Asks "Confirma exclusão do registro selecionado?" and deletes the current order on Yes; the material data
// are not refreshed. Returns whether one was deleted.
bool excluiOrdemCompra(ImportacaoXml &modelo);

// The refresh of the order list when the category is first confirmed: with orders in the table, the list
// keeps its lines and gains the order texts of the table's orders that name an existing order (each once),
// then the material data of every mapped row are refreshed. An empty order table changes nothing.
void atualizaOrdensCompra(ImportacaoXml &modelo);

// The warehouse and direct application of the current grid row's material from the listed orders (nothing
// without orders): for direct orders from the material's lines (application 'A' direct, 'E' not, else the
// material's; the line's warehouse, else the material's, when that belongs to the company; no line: both 0);
// otherwise from the lines' purchase requests (kind 2 direct, another kind not; the request's warehouse, else
// the material's), the material's own values when no listed line has it. A row that ends of direct
// application gets its material's cost rows (distribuiCustoMaterial). Posts the row.
// With `almoxarifadoDaEmpresa` (the refresh of every row) only the company's orders count, and the row keeps
// its warehouse unless a line of them gives one: a material on none of the lines leaves it as it was.
void aplicaOrdensCompraLinha(ImportacaoXml &modelo, bool almoxarifadoDaEmpresa = false);

// --- Cost rows of direct-application items ------------------------------------------------------------------

// The values of a grid row that its cost rows share out.
struct ValoresItemCusto
{
    double produtoValor = 0, desconto = 0, despesasAcessorias = 0, frete = 0, ipi = 0, icmsStRetido = 0;
    // ProdutoValor - DescontoItem + DespesasAcessorias + ValorFrete + ValorIPI + VALOR_ICMS_ST_RETIDO, to cents.
    double total() const;
};

// The share of each group in cents: each value rounded to cents (halves to even) and taken by the group's
// share, the last group taking what the others leave of the row's total, so that the rows add up to the
// item to the cent whatever the shares.
std::vector<double> rateiaValorItem(const std::vector<double> &rateios, const ValoresItemCusto &valores);

// One cost row: the current grid row's id_item and warehouse, `material`, the account and cost object (when
// above 0) through the table's own checks (defineContaContabilCusto, defineObjetoCustoCusto), then the given
// descriptions when there are any, and the value; posted. A refusal leaves no row behind and reaches the
// caller.
void insereLinhaCusto(ImportacaoXml &modelo, const QVariant &material, double conta, const std::optional<QString> &descricaoConta, double objeto,
                      const std::optional<QString> &descricaoObjeto, double valor);

// The cost rows of `material` for the current grid row from the listed orders (distribuiCustoMaterial):
// nothing when the cost table has rows for the material (it is left filtered to it) or no order is listed;
// otherwise one row per group of account and cost object of the material's order lines (the line's own cost
// rows when the line is of direct application, else its purchase request), valued by the group's share.
// A group whose value comes out as 0 with an account stops with "É necessário informar o Valor! " (the rows
// before it stay).
void distribuiCustoMaterial(ImportacaoXml &modelo, double material);

// The save's first automatic distribution (distribuiCustoOrdemCompra): only on an empty cost table with
// listed orders, the rows of every direct-application item from its material's order cost lines (direct
// orders) or order lines with their requests, grouped by account and cost object, valued by the group's
// share like distribuiCustoMaterial. The table is left unfiltered.
void distribuiCustoOrdemCompra(ImportacaoXml &modelo);

// Shows the current grid row's cost rows (RxMemoryDataAfterScroll): for a direct-application row the cost
// table is filtered to the row's material (read as an integer) and true returned (the panel is shown);
// otherwise false (the panel is hidden).
bool exibeDistribuicaoLinha(ImportacaoXml &modelo);

// "Inclui Distribuição Financeira": a cost row of value 0 for the current grid row (its id_item, material and
// warehouse), posted at once, without account or cost object. Nothing without a grid row.
bool incluiDistribuicao(ImportacaoXml &modelo);
// "Exclui Distribuição Financeira": the current cost row deleted when the (filtered) table shows one.
bool excluiDistribuicao(ImportacaoXml &modelo);

// The two checks below run as the change events of the cost table's CodigoContaContabil and
// CodigoObjetoCusto (set up by the model), whoever sets the code: the grid, its look-ups or the fills.
// The cost row's account (RxMDistribuicaoCustoCodigoContaContabilChange): a code other than empty and 0 is
// looked up among the accounts of the company and of the companies it is a branch of; unknown: "Conta
// Contábil não existe!" (information, titled ".:: Informação ::.", raised in a multi-CT-e batch) and false;
// found: ContaContabil takes its description.
bool defineContaContabilCusto(ImportacaoXml &modelo, const QString &conta);
// The cost row's cost object: a non-empty code that KORVA_GER.OBJETO_CUSTO does not hold raises "Objeto de
// Custo não existe!"; found: ObjetoCusto takes its description.
void defineObjetoCustoCusto(ImportacaoXml &modelo, const QString &objeto);

} // namespace korva::xml_import
