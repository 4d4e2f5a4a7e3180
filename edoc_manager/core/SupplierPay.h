#pragma once

#include "edoc_manager/core/RotinasConsole.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The Supplier Pay steps around the NF-e actions, for clients whose credit the Supplier Pay service analyses
// (credit-analysis form 2): every exchange with the service is done by the database package
// korva_ven.pkg_supplier_pay; here the invoices are chosen, the package called and the progress logged.

struct NotaSupplierPay
{
    double idNotaFiscal = 0;
    QString documento; // the species ("NFe" when none) and the number
};
// The selection's invoices (key list 1) of Supplier Pay clients. With `filtrarAutorizada` only those the
// service is told about once authorised: in A and not issued in FS-DA; in FS-DA and A when the client's
// analysis type does not send FS-DA invoices (SUPPLIER_ENVIO_NFE_FSDA 0); in FS-DA and P or A when it does (1).
QList<NotaSupplierPay> notasSupplierPay(korva::db::Connection &c, bool filtrarAutorizada);

// Before a send: the pre-authorisations of every Supplier Pay invoice of the selection validated again; the
// first refusal raises the database's message (translated), which stops the send.
void validarPreAutorizacoesSupplierPay(korva::db::Connection &c, const LogConsole &log);
// After a send or a resolve: the billing of the authorised invoices; a refused invoice goes back to P and its
// message is logged in red; the next one is sent all the same.
void enviarFaturamentoSupplierPay(korva::db::Connection &c, const LogConsole &log, const NotaEmProcessamento &emProcessamento);
// After a send or a resolve: the boletos of the authorised invoices; a refusal is logged in red.
void solicitarBoletosSupplierPay(korva::db::Connection &c, const LogConsole &log);
// After an NF-e cancellation: the billing of a cancelled invoice whose order has a Supplier transaction code and
// whose cancellation the service was not told yet is cancelled there, in its own commit. A refusal puts the
// invoice back to P and raises the translated message.
void cancelarFaturamentoSupplierPay(korva::db::Connection &c, double idNotaFiscal, const LogConsole &log,
                                    const NotaEmProcessamento &emProcessamento);

// The invoice's Supplier Pay step left pending by a refusal, recorded beside its fiscal situation
// (SUPPLIER_PAY_PENDENTE 1, in a commit of its own) so that an authorised or cancelled invoice keeps its letter;
// a billing that goes through clears it.
void marcarSupplierPayPendente(korva::db::Connection &c, double idNotaFiscal);
bool supplierPayPendente(korva::db::Connection &c, double idNotaFiscal);

} // namespace korva::edoc_manager
