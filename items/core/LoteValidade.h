#pragma once

#include "items/core/PesquisasItem.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::items {

// Whether an item's lots are kept: the item uses lots ("S"), the invoice is not a transfer and is neither
// cancelled nor in the states "R" and "O".
bool UsaLoteValidade(const QString &utilizaLoteValidade, int transferencia, const QString &situacao);

// A lot of the item as the lot tab lists it: the item's own lots (without a transfer row of the same lot
// and item) with their quantity, and the lots carried over to it with the transferred quantity, by lot key.
// The lot's origin (purchase-order item, customer-return item) and whether its label was printed are
// read with it and never written by the tab.
struct LoteItem
{
    double id = 0;                   // ID_LOTE_VALIDADE
    QVariant sequencialItem;         // the lot's item, or the transfer's when the lot has none
    QString codigoProduto, produto, unidade;
    double quantidade = 0;
    QVariant dataValidade;
    QString numeroLoteFabrica, documento, referencia, referencia2;
    QVariant idItemCompra;           // ID_ITEM_COMPRA
    QVariant idDevolucaoClienteItem; // ID_DEVOLUCAO_CLIENTE_ITEM
    bool etiquetaImpressa = false;   // ETIQUETA_IMPRESSA = 1
    bool transferido = false;        // carried over from another item
};
std::vector<LoteItem> LotesItem(db::Connection &c, double sequencialItem);

// A lot row as it is posted.
struct LinhaLote
{
    QVariant sequencialItem;   // SEQUENCIAL_ITEM_ENTRADA
    QVariant quantidade;       // QUANTIDADE
    QVariant dataValidade;     // DATA_VALIDADE
    QVariant numeroLoteFabrica; // NUMERO_LOTE_FABRICA
};
// The grid columns the checks point at.
enum ColunaLote { ColunaQtde = 4, ColunaValidade = 5, ColunaLoteFabrica = 6 };
// The before-post checks of a lot row. Outside the adding mode: quantity, validity, factory lot number and
// a validity later than the server's date and time, in that order; in both modes the item key. Shows the
// error of the first that fails; nullopt when the row passes, else the column to focus (-1: none).
std::optional<int> VerificaLinhaLote(const LinhaLote &linha, bool modoAdicao, const QDateTime &agoraServidor);

// True when the item's lots add up to its stock quantity; otherwise says "Quantidade da Nota divergente da
// Quantidade do Lote!".
bool TotalLoteConfere(db::Connection &c, double sequencialItem, double quantidadeUnd);

// The item's lot total in the material's stock unit: its own lots (without a transfer row of the same lot
// and item) and the lots carried over to it, with the transferred quantity.
double TotalLote(db::Connection &c, double sequencialItem);
// After a post: a total above the item's stock quantity is refused (error and false); the row stays.
bool VerificaTotalLoteAposPost(double total, double quantidadeUnd);
// The close of the window: a total other than the item's stock quantity is refused (error and false);
// otherwise the pending lot edit is posted (`postaPendente`, false when refused) and the item's lots left
// at quantity 0 are deleted.
bool FechaLotesItem(db::Connection &c, double sequencialItem, double quantidadeUnd, const std::function<bool()> &postaPendente = {});
// Selecting the lot tab: the database proposes the first lots of an item without any.
void GeraLotesItem(db::Connection &c, double sequencialItem, const QString &codigoMaterial);

// The pairs of the material's products whose second product is in the material's unit with a box of 1.
int ContaProdutosMaterial(db::Connection &c, const QString &codigoMaterial);
// The products "Adiciona" offers ("Código", "Descrição", "Unidade Medida"; the code chosen): with a count
// of 0 or 1 every product of the material, with more only those whose unit differs from the material's.
PesquisaItem PesquisaProdutoLote(int contaProdutos, const QString &codigoMaterial);
// A lot added by hand: product `codigoProduto` of the material, quantity 0, the next key of the lot
// sequence. Nothing (nullopt) for a code that is not one of the material's products.
std::optional<double> AdicionaLoteProduto(db::Connection &c, double sequencialItem, const QString &codigoMaterial, const QString &codigoProduto);

// What the grid writes of a lot.
struct DadosLote
{
    QVariant quantidade;        // QUANTIDADE
    QVariant dataValidade;      // DATA_VALIDADE
    QVariant numeroLoteFabrica; // NUMERO_LOTE_FABRICA
    QVariant documento;         // DOCUMENTO
    QVariant referencia;        // REFERENCIA
    QVariant referencia2;       // REFERENCIA2
};
// Writes lot `idLote`: its data, or only its validity date on an invoice of transferred lots (ORIGEM "R").
void GravaLote(db::Connection &c, double idLote, const DadosLote &d, bool somenteValidade);
// Deletes lot `idLote` of the item.
void ExcluiLote(db::Connection &c, double idLote, double sequencialItem);
// A validity date typed as "dd/mm/yyyy"; Null when blank (the mask's "  /  /    ") or not a date.
QVariant DataLoteDigitada(const QString &texto);
// A quantity typed as the grid shows it ("1.234,500"); 0 when blank or not a number.
double QuantidadeLoteDigitada(const QString &texto);

} // namespace korva::items
