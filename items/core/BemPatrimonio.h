#pragma once

#include "items/core/CiapItem.h"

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
// (The depreciation base is BaseDepreciacaoBem of CustoUnitario.h.)

// --- Asset codes

// The code proposed for the first asset of an item: 1 on an empty register, else the highest code + 1
// (all companies).
double ProximoCodigoBem(db::Connection &c);
// Whether an asset of the company other than those of the item already has the code.
bool CodigoBemDeOutroItem(db::Connection &c, double codigoBem, double codigoEmpresa, double sequencialItem);
// The initial-code exit: refused (information and false) when another item's asset of the company has it.
bool VerificaCodigoBemInicial(db::Connection &c, double codigoBem, double codigoEmpresa, double sequencialItem);
// ID_BEM of the asset with the code in the company; 0 when none.
double BuscaIdBem(db::Connection &c, double codigoBem, double codigoEmpresa);

// --- The item save

// A new item's assets: its serial-and-plate rows and its assets from its initial code (moved to the next
// free code when another item's asset holds it, in any company; the code used goes into
// CODIGO_BEM_INICIAL). Nothing without asset control for A/T, or when the item carries no asset data and
// no CIAP. Runs in the caller's transaction; a failing statement throws.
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

} // namespace korva::items
