#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

namespace korva::db {
class Connection;
}

namespace korva::items {

// The two grids of an item's asset tab: the serial and plate numbers of each asset the item created, and
// how many of its assets go to which cost object. Each change is written at once.

struct SeriePlacaBem
{
    double id = 0;          // ID_ITEM_ENTRADA_BEM
    QVariant codigoBem;     // the asset's code (null while the asset does not exist)
    QString numeroSerie;
    QString numeroPlaca;    // NUMERO_PLACA_REGISTRO
};
// The item's rows in the order they were created.
QVector<SeriePlacaBem> SeriesPlacasItem(db::Connection &c, double sequencialItem);
// Writes one row's numbers (the row stays the item's).
void GravaSeriePlaca(db::Connection &c, double sequencialItem, double id, const QString &numeroSerie, const QString &numeroPlaca);

struct LocalizacaoBem
{
    double id = 0;          // ID_LOCALIZACAO_BEM
    QVariant codigoObjetoCusto;
    QString descricao;      // the cost object's
    double quantidade = 0;
};
QVector<LocalizacaoBem> LocalizacoesItem(db::Connection &c, double sequencialItem);
double SomaLocalizacoes(const QVector<LocalizacaoBem> &linhas);
// A new row of the item (its key from the sequence), without cost object and quantity; returns the key.
double IncluiLocalizacao(db::Connection &c, double sequencialItem);
void GravaLocalizacao(db::Connection &c, double id, const QVariant &codigoObjetoCusto, double quantidade);
void ExcluiLocalizacao(db::Connection &c, double id);
// An active cost object's description; nothing when the code is not one.
std::optional<QString> DescricaoObjetoCustoAtivo(db::Connection &c, const QVariant &codigoObjetoCusto);

} // namespace korva::items
