#pragma once

#include "items/core/PesquisasItem.h"

#include <QString>

namespace korva::db {
class Connection;
}

// The item window's purchase unit, the formats of the ICMS ST retained earlier and the copy of the
// purchase orders' grade rows onto an entry item.
namespace korva::items {

// The purchase units a material converts into (KORVA_MAT.CONVERSAO_UNIDADE with the unit's description),
// ordered by code: "Código", "Descrição"; the code is returned.
PesquisaItem PesquisaUnidadeCompra(const QString &material);

// The list of the retained-ST format: one empty row (CODIGO null, DESCRICAO empty) first, then every
// format of KORVA_FIS.VW_FORMATO_ICMS_ST_RETIDO by code. Columns CODIGO, DESCRICAO.
QString SqlFormatosIcmsStRetido();

// Copies onto the entry item every grade row (KORVA_MAT.ITEM_COMPRA_GRADE) of the purchase items of the
// item's material on the purchase orders delivered in the invoice, each with a key of
// KORVA_MAT.SQ_ITEM_ENTRADA_GRADE; all rows or none (one transaction). Returns how many were written.
int InsereGradeItemEntrada(db::Connection &conexao, double sequencialNota, double sequencialItem, const QString &material);

} // namespace korva::items
