#pragma once

#include "entry_invoice/core/ItemEntrada.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include <optional>

namespace korva::entry_invoice {

// Hands the item rules the item window's cost-object lines for their cost-distribution check: the key of
// the lines its distribution tab shows and how many it shows. While the window shows no item the rules
// fall back to the item's own key and count no lines; while the window stores the item before writing a
// line, the distribution is not checked against it. The window must outlive `ctx`'s use.
inline void LigaRateioJanelaItem(ContextoItemEntrada &ctx, const items::TF_Nota_Entrada_Detalhe_Item_Novo &janela)
{
    ctx.chaveRateioJanela = [&janela]() -> std::optional<ChaveRateio> {
        const std::optional<items::TF_Nota_Entrada_Detalhe_Item_Novo::ChaveDistribuicao> k = janela.chaveDistribuicao();
        if (!k)
            return std::nullopt;
        return ChaveRateio{k->codigoMaterial, k->codigoAlmoxarifado, k->sequencialNota};
    };
    ctx.linhasRateioJanela = [&janela] { return janela.linhasDistribuicao(); };
    ctx.rateioEmMontagem = [&janela] { return janela.gravandoAntesDaDistribuicao(); };
}

} // namespace korva::entry_invoice
