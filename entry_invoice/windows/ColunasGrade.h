#pragma once

#include "platform/ui/DBGrid.h"

#include <initializer_list>
#include <tuple>

namespace korva::entry_invoice {

// Adds read-only columns (field, title in UTF-8, visible) to a grid, in their order.
inline void adicionaColunas(korva::ui::DBGrid *grid, std::initializer_list<std::tuple<const char *, const char *, bool>> colunas)
{
    for (const auto &[campo, titulo, visivel] : colunas) {
        korva::ui::GridColumn c;
        c.FieldName = QString::fromLatin1(campo);
        c.Title = QString::fromUtf8(titulo);
        c.Visible = visivel;
        c.ReadOnly = true;
        grid->AddColumn(c);
    }
}

} // namespace korva::entry_invoice
