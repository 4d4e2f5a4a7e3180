#pragma once

#include "items/core/CiapItem.h"

#include "platform/db/Params.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::items {

// --- Depreciation

// The useful life (years) of a yearly rate (%): 100 / rate, 0 for a rate of 0.
double VidaUtilPorTaxa(double taxa);

// What the depreciation base compares, each as its value before and after the edit that may change it: the
// item's unit value (VALOR_UNITARIO_ITEM), its purchase quantity, the CIAP credit and the average unit cost
// (VALOR_UNITARIO).
struct AntesDepois
{
    double antes = 0, depois = 0;
};
struct EntradasDepreciacaoBem
{
    AntesDepois valorUnitario, quantidade, creditoCiap, custoMedio;
};
// The item's depreciation base: the stored one while it is set and none of the inputs changed; else the
// average unit cost less the CIAP credit.
double BaseDepreciacaoItem(double baseAtual, const EntradasDepreciacaoBem &entradas, double custoMedio, double creditoCiap);

// --- Asset codes

// The code proposed for the first asset of an item: 1 on an empty register, else the highest code + 1
// (all companies). Binding only under TravaNumeracaoBens: without it, it is a proposal another session may
// take first.
double ProximoCodigoBem(db::Connection &c);
// Takes the numbering of assets for the caller's transaction: every session that checks or hands out asset
// codes takes it first, so a second one waits until the first has committed its assets and then sees them.
void TravaNumeracaoBens(db::Connection &c);
// Whether an asset of the company other than those of the item already has the code.
bool CodigoBemDeOutroItem(db::Connection &c, double codigoBem, double codigoEmpresa, double sequencialItem);
// The initial-code exit: refused (information and false) when another item's asset of the company has it.
bool VerificaCodigoBemInicial(db::Connection &c, double codigoBem, double codigoEmpresa, double sequencialItem);
// ID_BEM of the asset with the code in the company; 0 when none.
double BuscaIdBem(db::Connection &c, double codigoBem, double codigoEmpresa);

// --- The item save

// A new item's assets: its serial-and-plate rows for its stock quantity, its previous assets removed and,
// when another item's asset (any company) holds its initial code or it has none, its assets from the next
// free code (the code used goes into CODIGO_BEM_INICIAL). With a free initial code the database makes the
// assets from the stored item row. Nothing without asset control for A/T, or when the item carries no asset
// data and no CIAP. Runs in the caller's transaction; a failing statement throws.
void GerarBem(db::Connection &c, const ControlePatrimonial &controle, QVariantMap &item);
// A changed item: the asset of its initial code in its company takes the item's asset data; nothing when
// there is no such asset.
void atualizaDadosBemPatrimonio(db::Connection &c, const QVariantMap &item);
// The assets an item created (the item is being deleted).
void ExcluiBensItem(db::Connection &c, double sequencialItem);

// --- Location by cost object

// The location quantities above the purchase quantity (error message and false).
bool VerificaSomaLocalizacao(double soma, const QVariant &quantidadeCompra);
// At close: each location row gives its cost object to the next assets of the item, as many as its whole
// quantity (0: all that are left).
void AtribuiObjetoCustoBens(db::Connection &c, double sequencialItem);

// --- The asset tab's look-ups and what its edits read

// One look-up: its statement, the values of its :name parameters (bound, never written into the text), the
// column it returns and the column it searches on (1-based).
struct PesquisaBem
{
    QString sql{};
    db::Params params{};
    int resultado = 1;
    int busca = 1;
};
// Assets not written off ("Descrição", "Código"): the existing asset of operation R and the aggregate.
PesquisaBem PesquisaBensNaoBaixados();
// Categories ("Categoria", "Descrição"), brands ("Código", "Marca"), the models of a brand ("Código", "Modelo").
PesquisaBem PesquisaCategoriasBem();
PesquisaBem PesquisaMarcasBem();
PesquisaBem PesquisaModelosBem(const QVariant &idMarca);
// Active cost objects ("Objeto Custo", "Código").
PesquisaBem PesquisaObjetosCustoBem();
// Places ("Local", "Código"): with the asset's own cost object, those of that object or of none; without it,
// those whose cost object is among the item's location rows or that have none.
PesquisaBem PesquisaLocaisBem(bool porObjetoCusto, const QVariant &codigoObjetoCusto, double sequencialItem);
// Employees ("Código", "Nome"); the name is taken.
PesquisaBem PesquisaResponsaveisBem();

// A category and the depreciation it gives the item.
struct CategoriaBem
{
    bool existe = false;
    QString descricao;
    int calcularDepreciacao = 0;
    double taxa = 0;
};
CategoriaBem LeCategoriaBem(db::Connection &c, const QVariant &idCategoria);
struct DepreciacaoCategoria
{
    bool mostra = false;     // the item depreciates: the "Depreciação" page is shown
    bool bloqueia = false;   // rate and life come from the category and may not be typed
    double taxa = 0;         // with bloqueia: the rate and the life it implies
    double vidaUtil = 0;
};
DepreciacaoCategoria DepreciacaoDaCategoria(const CategoriaBem &categoria);

// A brand by its code, a model by its code within a brand: the key and the description.
struct CadastroBem
{
    QVariant id;
    QString descricao;
};
std::optional<CadastroBem> MarcaBemPorCodigo(db::Connection &c, const QVariant &codigoMarca);
std::optional<CadastroBem> ModeloBemPorCodigo(db::Connection &c, const QVariant &codigoModelo, const QVariant &idMarca);

// An asset by its code (any company), as an item of operation R takes it: the item's columns and the
// descriptions the tab shows beside the codes.
struct BemExistente
{
    QVariantMap colunas;      // DESCRICAO_BEM, ID_BEM, COMPLEMENTO_BEM, ... keyed by the item's columns
    QString descCategoria, descMarca, descModelo, descObjetoCusto, descLocal;
};
std::optional<BemExistente> LeBemPorCodigo(db::Connection &c, const QVariant &codigoBem);
// A place's description; nothing when the key is empty or not registered.
std::optional<QString> DescricaoLocalBem(db::Connection &c, const QVariant &idLocal);

// --- The tab's layout

// What the asset tab shows and lets the user change, by the category's control and operation.
struct LayoutBem
{
    bool aba = false;                     // "Patrimônio" (also "Agregado" and the location pages exist only with it)
    bool codigoInicial = true;            // CODIGO_BEM_INICIAL
    bool codigoInicialHabilitado = true;  // only while the item has none
    bool codigoBem = true;                // CODIGO_BEM with its look-up (the existing asset)
    bool codigoBemHabilitado = true;      // only while the item refers to none
    bool descricaoSomenteLeitura = false; // DESCRICAO_BEM
    bool cadastros = true;                // the category, brand and model panel
    bool depreciacao = true;              // page "Depreciação" and the depreciation-base panel
    bool acumulada = true;                // "Acumulada" (VALOR_DEPRECIACAO_ACUMULADA)
    bool agregado = true;                 // page "Agregado"
    bool objetoCusto = true;              // page "Localização" > "Objeto Custo" (the location grid)
    bool geralObjetoCusto = true;         // page "Geral": the asset's own cost object, its edit and look-up
    bool seriePlacaCiap = true;           // pages "Série e Placa (Registro)" and "CIAP" with the CIAP panel
};
// `calcularDepreciacao`: the item's CALCULAR_DEPRECIACAO; `quantidadeCompra`: its QUANTIDADE_CONVERSAO.
// An operation other than A, T and R leaves the tab as it is built.
LayoutBem LayoutPorOperacao(const ControlePatrimonial &controle, bool codigoInicialNulo, bool codigoBemNulo, double quantidadeCompra,
                            int calcularDepreciacao);

} // namespace korva::items
