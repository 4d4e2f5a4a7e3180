#pragma once

#include "edoc_manager/core/RotinasConsole.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <set>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The card payments of the shipping list's invoices both consoles send: the orders paid by a card charge
// species integrated with the checkout API, their pre-authorisation checked before the send and their
// transaction captured after it. The log lines carry the prefix "Integração Vendas Cartão".

struct VendaCartao
{
    int id_nota_fiscal = 0;
    QString documento; // the species ("NFe" when it has none), a blank and the number
    qint64 sequencial_pedido = 0;
    double valor_total = 0;
};
// The invoices of this session's selection (key list 1) in one of `situacoes` whose sales order is paid by a
// charge species of type "CT" integrated with the API (TIPO_INTEGRACAO_API 1), once each.
std::vector<VendaCartao> vendasCartao(korva::db::Connection &c, const QStringList &situacoes);

// The name of a card transaction's status: 1 "Pendente", 2 "Pago", 3 "Negado", 4 "Expirado", 5 "Cancelado",
// 6 "Não Finalizado", 7 "Autorizado", any other "Chargeback".
QString descricaoStatusCartao(int status);

// A call of the checkout for an order's number: "OK", or the text of its failure.
using ChamadaCheckout = std::function<QString(const QString &sequencialPedido)>;

// The checkout API's call of one step: the pre-authorisation's consultation, or with `captura` the transaction's
// capture; its client is created at the first call, so a selection without card sales creates none.
ChamadaCheckout chamadaCheckoutApi(korva::db::Connection &c, bool captura);

// The pre-authorisation of each card-sale invoice of the selection, those about to be sent (in typing) and the
// authorised ones: the checkout consulted, then the order's latest card history row of operation "F": none, or
// expired (against the database server's time), a status other than paid (2) or authorised (7), or an invoice
// worth more than the pre-authorised value refuses it, in red; so does a failure of the checkout. A refused
// invoice goes to processing (`emProcessamento`, the console's setter), where a later resolve deals with it; the refused ids, which
// the send leaves out of its batch.
std::set<int> consultarPagamentosCartao(korva::db::Connection &c, const ChamadaCheckout &consulta, const LogConsole &log,
                                        const NotaEmProcessamento &emProcessamento);

// The capture of each authorised invoice's transaction after a send or a resolve. A failure is logged in red
// and the invoice put back in processing (`emProcessamento`) for a later resolve, which captures it again.
void capturarTransacoesCartao(korva::db::Connection &c, const ChamadaCheckout &captura, const LogConsole &log,
                              const NotaEmProcessamento &emProcessamento);

} // namespace korva::edoc_manager
