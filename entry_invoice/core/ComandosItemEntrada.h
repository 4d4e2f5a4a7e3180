#pragma once

// What the item's rules and its statements share: the parameters of the insert and the modify of one item.
#include "entry_invoice/core/ItemEntrada.h"
#include "platform/db/Params.h"

namespace korva::entry_invoice {

// The parameters of the item's statements for `item` (its former values in `antigo`): every column, the release
// copies and the old key.
db::Params parametrosItem(const Registro &item, const Registro &antigo);

} // namespace korva::entry_invoice
