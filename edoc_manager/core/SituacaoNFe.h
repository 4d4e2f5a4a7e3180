#pragma once

#include "edoc/core/RetornoSefaz.h"

#include <QColor>
#include <QString>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// An NF-e row's situation as the document-manager server reports it, each change committed on its own with what
// goes with it, or not at all; and the progress log's line of an answer. Both consoles' NFS-e and the server
// console's NF-e apply them.

// A line of the progress log.
struct LinhaLog
{
    QString texto;
    QColor cor;
};

// The log line of an NF-e's answer; `numero` the invoice's number.
LinhaLog exibirRetornoNFe(const edoc::TRetornoManager &r, const QString &prefixo, const QString &numero);

void setarNFeProcessamento(korva::db::Connection &c, double idNota);
// A, with the authorisation's date ("dd/MM/yyyy HH:mm:ss"), protocol and XML, in one commit.
void setarNFeAutorizada(korva::db::Connection &c, double idNota, const QString &dataAutorizacao, const QString &protocolo, const QString &xml);
void setarNFeDenegada(korva::db::Connection &c, double idNota);
// A cancellation the server reports for an invoice not cancelled here (a send, a resolve, a consultation found it
// cancelled): the database cancellation (korva_nfe.pkg_nota_fiscal.cancelar_nfe: stock, titles and billing undone)
// with neutral answers (no reprint, reception or destination order; the stored justification) and the stored
// cancellation date, then C with the cancellation's XML (empty: none, as for an NFS-e), protocol and date
// ("dd/MM/yyyy HH:mm:ss", else the database server's now), outside the replication, all in one commit. An invoice
// already cancelled here is left as it is: the package runs once per invoice.
void setarNFeCancelada(korva::db::Connection &c, double idNota, const QString &protocolo, const QString &dataCancelamento,
                       const QString &xml = QString());
// C with the cancellation's XML, protocol, date and justification on the invoice, outside the replication; no
// commit (the caller's transaction holds the database cancellation that goes with it).
void gravarNFeCancelada(korva::db::Connection &c, double idNota, const QString &xml, const QString &protocolo, const QString &dataCancelamento,
                        const QString &justificativa);
// D, committed.
void setarNFeDigitacaoGravada(korva::db::Connection &c, double idNota);

} // namespace korva::edoc_manager
