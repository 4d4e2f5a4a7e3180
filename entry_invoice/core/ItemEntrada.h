#pragma once

#include "entry_invoice/core/ComandosNota.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace korva::dataset {
class DataSet;
}
namespace korva::db {
class Connection;
}

namespace korva::items {
struct SituacoesLidas;
}

namespace korva::entry_invoice {

struct VerificacoesItens;

// The items of an entry invoice: the item query and its statements, the defaults of a new item, the
// checks before an item is saved, the save with the regeneration of the tax lines and the deletion with
// the item's dependent rows, each as one transaction, and the checks the item window calls back.
//
// An item is a Registro (its columns by upper-case name). The item window reads its controls into one,
// calls these rules and shows the record again. Messages go through the module's message service; a
// refusal shows its message and aborts silently (core::Abort). While a multi-CT-e batch runs
// (ContextoItemEntrada::vImportacaoMultiCTe) the batch-aware refusals raise "Multi CTe importado com
// inconsistências." instead of showing their message.

// --- Statements ---------------------------------------------------------------------------------------------

// Q_Item_Entrada: every column of the items of :sequencial_nota_entrada (with an existing material and
// warehouse) and the columns the grid and the rules read: SELECIONADO (0), the LIBERADO_*1 release flags,
// the aliased codes, NOME_MATERIAL, MATERIAL and ALMOXARIFADO texts, the material's stock unit, the
// composition flag, the supplier's code of the material, the invoice's company, totals and supplier, the
// descriptions of the CSTs and of the nature, the remittance invoice and the account of the invoice's
// first cost row; ordered by the item key. With :sequencial_item_entrada set, only that item (one item read
// again after its save); null, every item of the invoice.
QString SQLItemEntrada();
// Upd_Item_Entrada: insert, modify and delete by :OLD_SEQUENCIAL_ITEM_ENTRADA.
QString SQLInsereItemEntrada();
QString SQLAlteraItemEntrada();
QString SQLExcluiItemEntrada();
// The columns the insert and the modify write.
const QStringList &ColunasItemEntrada();

// The values of the current record of a dataset, and the same with the values read (OldValue).
Registro RegistroDoDataSet(const dataset::DataSet &ds);
Registro RegistroAntigoDoDataSet(const dataset::DataSet &ds);
// Writes the values back into the current record (in edit or insert state); columns the dataset does
// not have are skipped.
void AplicaRegistro(dataset::DataSet &ds, const Registro &registro);

// --- The invoice and its category -------------------------------------------------------------------------

// The invoice as the item rules read it (the window takes these from its invoice record).
struct NotaItens
{
    double sequencialNotaEntrada = 0;
    double codigoEmpresa = 0;
    double sequencialCategoriaEntrada = 0;
    double codigoFornecedor = 0;
    double codigoPais = 0;               // country code of the invoice's company (codigo_pais)
    double codigoPaisEmpresa = 0;        // configuration CODIGO_PAIS_EMPRESA
    QString importada;                   // IMPORTADA ("1": imported from an XML document)
    double importacao = 0;               // importacao of the record
    double totalProdutos = 0;
    double valorServico = 0;
    double descontos = 0;
    double despesasAcessorias = 0;
    QString situacao;
    QString formaCalculoDifal;           // FORMA_CALCULO_DIFAL ("D" dual base)
    bool campoDescontoHabilitado = true; // the header discount field is enabled
};
// The stored invoice with its company's country and the configuration.
NotaItens LeNotaItens(db::Connection &c, double sequencialNotaEntrada);

// The category flags the item rules read (loaded when the category is chosen).
struct CategoriaItens
{
    int estoque = 0;
    int obrigaOrdemCompra = 0;
    int contratoDespesa = 0;
    int solicitaBoletimOcorrencia = 0;
    int utilizaQuantidadeCaixa = 0;
    int informarQtdeAuxMovEstoque = 0;
    int realizaApontamentoRetornoNotaRemessa = 0;
    int notaComplemento = 0;
    int notaTransferenciaIcms = 0;
    int importacao = 0;
    int objetoCustoItemNotaEntrada = 0;
    int ressarcimentoSt = 0;
    int exigeOsMntAplicacaoDireta = 0;
    QVariant creditaIcms;                // Null when the category has no row
    QVariant creditaIpi;
    QVariant creditaDiferencialAliquota;
};
CategoriaItens LeCategoriaItens(db::Connection &c, double sequencialCategoriaEntrada);

// --- What the rules need of the detail and item windows ------------------------------------------------------

// The key of an item's cost distribution.
struct ChaveRateio
{
    QVariant codigoMaterial;
    QVariant codigoAlmoxarifado;
    QVariant sequencialNotaEntrada;
};

struct ContextoItemEntrada
{
    bool vImportacaoMultiCTe = false;  // a multi-CT-e batch drives the windows
    bool vSelecao = false;             // only the selection column is being changed
    // --- item window
    bool clickAdiciona = false;        // ClickAdiciona of the item window
    int controlePatrimonial = 0;       // controle_patrimonial
    QString vOperacaoControlePatrimonial;
    int tipoIntermediador = 1;         // the intermediary-type radio group, 1 to 3
    // The batch-total query of the item (QUANTIDADE), nullopt when it has no row.
    std::function<std::optional<double>(double sequencialItemEntrada)> quantidadeLote;
    // Brings a field of the item window to view and focuses it (the tab by the field).
    std::function<void(const QString &campo)> focaCampo;
    // The list window's multi-CT-e error log.
    std::function<void(const QString &mensagem)> registraErroMultiCTe;
    // The CIAP check, the asset data (`inserindo`: GerarBem, else atualizaDadosBemPatrimonio), the unit
    // cost and the taxation kinds of the item window; empty: nothing to do.
    std::function<bool(const Registro &item)> validaSomaParcelaCIAPBem;
    std::function<void(Registro &item, bool inserindo)> dadosBemPatrimonio;
    std::function<void(Registro &item)> recalculaItem;
    // The item window's CFOP check of a copied nature (DBEdit18Exit).
    std::function<void(Registro &item)> verificaCfop;
    // The item window's cost-object query: its key when it is open, and its row count.
    std::function<std::optional<ChaveRateio>()> chaveRateioJanela;
    std::function<int()> linhasRateioJanela;
    // True while the item window stores the item before one of its cost-object lines is written: the
    // distribution is being built, so its check against the item waits for the window's own save.
    std::function<bool()> rateioEmMontagem;
    // The aggregate asset of CODIGO_AGREGADO (DESCRICAO, ID_BEM), nullopt when none.
    std::function<std::optional<std::pair<QString, double>>(const QVariant &codigoBem)> bemAgregado;
    // Q_ItemPedidoBO: a bulletin item of the invoice whose order item ships in mode "L".
    std::function<bool()> itemPedidoEmbarqueL;
    // Removes the item's CIAP rows (excluirCiapItem), within the deletion.
    std::function<void(db::Connection &c, double sequencialItemEntrada)> excluirCiapItem;
    // --- detail window
    // The invoice totals after an item was saved or deleted (AtualizaValorNota and Valor_Total).
    std::function<void()> atualizaValorNota;
    // The header discount when its field is disabled: the sum of the items' own discounts.
    std::function<void(double descontos)> descontoCabecalho;
    // Called before each statement of a save, deletion or spread (tests).
    GanchoComando gancho;
    // The tax-situation rows already read by the checks of the items saved together (set by the save).
    items::SituacoesLidas *situacoesLidas = nullptr;
    // What the checks of the items saved together found for the values they were given (set by the save).
    VerificacoesItens *verificacoes = nullptr;
};

// --- Rules -------------------------------------------------------------------------------------------------

// Q_Item_EntradaAfterInsert: the defaults of a new item of the invoice.
Registro NovoItem(db::Connection &c, const NotaItens &nota, const CategoriaItens &categoria, ContextoItemEntrada &ctx);
// The defaults of `quantos` new items of the invoice added together (before any is saved): their keys drawn in
// one statement, the invoice's last item read once.
std::vector<Registro> NovosItens(db::Connection &c, int quantos, const NotaItens &nota, const CategoriaItens &categoria, ContextoItemEntrada &ctx);
// Q_Item_EntradaAfterEdit: the IPI CST "003" outside Brazil when none is set.
void EditaItem(Registro &item, const NotaItens &nota);

// Q_Item_EntradaBeforePost: the checks and completions, in order (batch-aware). False when the post only
// records a selection or the item has no material (nothing else runs).
bool VerificaItem(db::Connection &c, Registro &item, const Registro &antigo, bool inserindo, const NotaItens &nota,
                  const CategoriaItens &categoria, ContextoItemEntrada &ctx);
// Completes the current item and checks its ICMS ST (the item window calls it before each save).
void BeforePostItemEntrada(db::Connection &c, Registro &item, bool inserindo, const NotaItens &nota, const CategoriaItens &categoria,
                           ContextoItemEntrada &ctx);
// The item's cost distribution against its value: a differing total warns (and passes); a maintenance
// order quantity that differs from the item's is refused (false).
bool Verifica_RateioItem(db::Connection &c, const Registro &item, const NotaItens &nota, const CategoriaItens &categoria,
                         ContextoItemEntrada &ctx);
// The warehouse's name when the material is stocked there for the company and the stock row is active;
// otherwise the error and an empty text.
QString ValidaAlmoxarifado(db::Connection &c, double codigoAlmoxarifado, double codigoEmpresa, double codigoMaterial);
// The import-document fields of the item (warning, focus and abort on the first missing one).
void validaDadosImportacao(const Registro &item, ContextoItemEntrada &ctx);
// Whether the invoice has a composite item.
bool existemItensCompostos(db::Connection &c, double sequencialNotaEntrada);

// One item to save: its values, the values read (empty for a new item) and whether it is new.
struct GravacaoItem
{
    Registro item;
    Registro antigo;
    bool inserindo = false;
};
// Saves items: each passes VerificaItem first; then every write, the regeneration of the generated tax
// lines (once) and the header discount run as one transaction. A refusal or a failure at any statement
// leaves the invoice as it was. The invoice totals are refreshed after the commit.
void GravaItens(db::Connection &c, std::vector<GravacaoItem> &itens, const NotaItens &nota, const CategoriaItens &categoria,
                ContextoItemEntrada &ctx);
void GravaItem(db::Connection &c, GravacaoItem &item, const NotaItens &nota, const CategoriaItens &categoria, ContextoItemEntrada &ctx);

// The item window's save over the items dataset: the current record (RegistroDoDataSet, and
// RegistroAntigoDoDataSet for a changed one) through GravaItem, the completed values written back
// (AplicaRegistro) and the record posted without a pending update. A refusal or failure raises with the
// record still in edit or insert with what was typed.
//
// `comDependentes`, when set, runs the item's save (`grava`) inside what the item carries besides its row
// (its checks before, its writes after, one transaction); false from it refuses the save with nothing
// written.
using GravacaoComDependentes = std::function<bool(Registro &item, bool inserindo, const std::function<void(Registro &item)> &grava)>;
void GravaItemDoDataSet(db::Connection &c, dataset::DataSet &itens, const NotaItens &nota, const CategoriaItens &categoria,
                        ContextoItemEntrada &ctx, const GravacaoComDependentes &comDependentes = {});

// Deletes one item (Q_Item_EntradaBeforeDelete and AfterDelete): the questions first (printed labels of
// its batches, a physical-reception adjustment; No aborts), then, as one transaction, its additions,
// assets, asset locations, CIAP rows and the item, the regeneration of the tax lines and, when no item
// is left, the DIFAL payable titles of a company that makes them.
void ExcluiItem(db::Connection &c, const Registro &item, const NotaItens &nota, ContextoItemEntrada &ctx);
// b_exclui_itemClick over the grid's items (SELECIONADO 1 marks the chosen): an imported invoice deletes
// all or none, no selection informs, the question, then each chosen item by ExcluiItem. The number of
// items deleted.
int ExcluiItensSelecionados(db::Connection &c, const std::vector<Registro> &itens, const NotaItens &nota, ContextoItemEntrada &ctx);

// The quick search by code: the number typed, or the message and 0 for a text that is not a number.
double CodigoPesquisaItem(const QString &texto);

} // namespace korva::entry_invoice
