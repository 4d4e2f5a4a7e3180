#pragma once

#include "entry_invoice/core/ComandosNota.h"
#include "entry_invoice/core/ItemEntrada.h"

#include <functional>

namespace korva::db {
class Connection;
}

namespace korva::entry_invoice {

// Spreading the header discount and accessory expenses of an entry invoice over its items in proportion
// to each item's goods value: each item's ICMS is computed again with its new shares, its cost distribution
// follows, the rounding residue goes to the item of the largest total and the generated tax lines are made
// again, all as one transaction.

// The header's products total, discount and expenses after and before the user's last change.
struct TotaisCabecalho
{
    double new_total_produtos = 0;
    double old_total_produtos = 0;
    double new_descontos = 0;
    double old_descontos = 0;
    double new_despesas_acessorias = 0;
    double old_despesas_acessorias = 0;
};

struct ContextoRateio
{
    // Focuses a header field ("TOTAL_PRODUTOS").
    std::function<void(const QString &campo)> focaCampo;
    // Puts the previous products total, discount and expenses back into the invoice record.
    std::function<void(double totalProdutos, double descontos, double despesasAcessorias)> restauraCabecalho;
    // Called before each statement of the spread (tests).
    GanchoComando gancho;
};

// RecalculaImpostoItens, when the products total, discount or expense field of the header is left.
// `nota` carries the header as it stands (its totals are the new ones). True when the items were
// reprocessed.
bool RecalculaImpostoItens(db::Connection &c, const NotaItens &nota, TotaisCabecalho &totais, ContextoRateio &ctx);

// reprocessaItens and ajustaResiduoRateioNota within the operation of `cmd`: the items' new shares, ICMS and
// distribution, then the residue. The products-plus-services total of 0 spreads nothing (every share 0).
// reprocessaItens gives the discount it spread: the header's, or 0 when the items carry discounts of their
// own (the header discount is then theirs and the residue step must not put it on one item).
double reprocessaItens(ComandosNota &cmd, const NotaItens &nota);
void ajustaResiduoRateioNota(ComandosNota &cmd, double descontos, double despesasAcessorias, const NotaItens &nota);

} // namespace korva::entry_invoice
