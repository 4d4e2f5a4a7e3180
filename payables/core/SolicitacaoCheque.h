#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

namespace korva::db {
class Connection;
}

namespace korva::payables {

// The cheque request of the payable-title list, without widgets.

// The scratch list (KORVA.CLAUSULA_IN) the request's titles go to.
constexpr int kClausulaSolicitacaoCheque = 0;

// The titles of the request (:CHAVE, the scratch list's key; :HOJE, the day of the request), by due date and
// number: the title as KORVA_FIN.V_TITULO_PAGAR gives it, its supplier's name, VALOR_MORA = MORA_DIARIA times
// the days from the due date to :HOJE (none before the due date), VALOR_DESCONTO = VALOR times DESCONTO / 100,
// and VALOR_SOLICITADO = VALOR + VALOR_MORA - VALOR_DESCONTO.
QString SQLSolicitacaoCheque();

// Puts the titles into the request's scratch list (emptied first).
void PreparaSolicitacaoCheque(const QVariantList &chaves);

// Marks the titles of the request's scratch list as having their cheque requested (PEDIDO_CHEQUE 1), all of
// them or none, and commits.
void MarcaPedidoCheque(korva::db::Connection &c);

} // namespace korva::payables
