#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::items {

// Whether an item's lots are kept: the item uses lots ("S"), the invoice is not a transfer and is neither
// cancelled nor in the states "R" and "O".
bool UsaLoteValidade(const QString &utilizaLoteValidade, int transferencia, const QString &situacao);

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

// The item's lot total in the material's stock unit: its own lots (without a transfer row of the same lot
// and item) and the lots carried over to it, with the transferred quantity.
double TotalLote(db::Connection &c, double sequencialItem);
// After a post: a total above the item's stock quantity is refused (error and false); the row stays.
bool VerificaTotalLoteAposPost(double total, double quantidadeUnd);
// The close of the window: a total other than the item's stock quantity is refused (error and false);
// otherwise the item's lots left at quantity 0 are deleted.
bool FechaLotesItem(db::Connection &c, double sequencialItem, double quantidadeUnd);
// Selecting the lot tab: the database proposes the first lots of an item without any.
void GeraLotesItem(db::Connection &c, double sequencialItem, const QString &codigoMaterial);

} // namespace korva::items
