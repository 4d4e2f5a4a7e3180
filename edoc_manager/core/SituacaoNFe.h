#pragma once

#include "edoc/core/GravacaoSituacao.h"
#include "edoc/core/RetornoSefaz.h"

#include <QColor>
#include <QDateTime>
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

// Each change by the transition table (edoc/core/GravacaoSituacao.h): a change it refuses (a late answer on an
// authorised, cancelled or denied NF-e) leaves the row as it is and says why.

// P on an answer that leaves the document in processing.
korva::edoc::ResultadoSituacao setarNFeProcessamento(korva::db::Connection &c, double idNota);
// The same written in the caller's open transaction, which commits it (as the other ...NaTransacao below).
korva::edoc::ResultadoSituacao setarNFeProcessamentoNaTransacao(korva::db::Connection &c, double idNota);
// P before the document is sent, only when its situation is still `situacaoLida`, the selection's letter (any
// the table allows when empty): two consoles never send one document at once.
korva::edoc::ResultadoSituacao reservarNFeParaEnvio(korva::db::Connection &c, double idNota, const QString &situacaoLida);
// The same written in the caller's open transaction, which commits it.
korva::edoc::ResultadoSituacao reservarNFeNaTransacao(korva::db::Connection &c, double idNota, const QString &situacaoLida);
// P held by the console itself, an authorised NF-e too: its cancellation at the authority, its card sale's
// capture failed; the answer or the next resolve settles it.
korva::edoc::ResultadoSituacao reterNFeEmProcessamento(korva::db::Connection &c, double idNota);
// The zone of the state of the NF-e's company ("-04:00"); empty when the state has none.
QString fusoDaNFe(korva::db::Connection &c, double idNota);
// A date of the manager's answers ("dd/MM/yyyy HH:mm:ss", read on this machine's clock) as the wall time of the
// NF-e's state, the form both consoles keep and show; invalid when empty or unreadable.
QDateTime dataDoServidorNoFusoDaNFe(korva::db::Connection &c, double idNota, const QString &texto);
// A, with the authorisation's date ("dd/MM/yyyy HH:mm:ss", kept in the state's zone), protocol and XML, in one commit.
korva::edoc::ResultadoSituacao setarNFeAutorizada(korva::db::Connection &c, double idNota, const QString &dataAutorizacao, const QString &protocolo,
                                                  const QString &xml);
korva::edoc::ResultadoSituacao setarNFeAutorizadaNaTransacao(korva::db::Connection &c, double idNota, const QString &dataAutorizacao,
                                                             const QString &protocolo, const QString &xml);
// G, and the database's denial of the document.
korva::edoc::ResultadoSituacao setarNFeDenegada(korva::db::Connection &c, double idNota);
korva::edoc::ResultadoSituacao setarNFeDenegadaNaTransacao(korva::db::Connection &c, double idNota);
// A cancellation the server reports for an invoice not cancelled here (a send, a resolve, a consultation found it
// cancelled): the database cancellation (korva_nfe.pkg_nota_fiscal.cancelar_nfe: stock, titles and billing undone)
// with neutral answers (no reprint, reception or destination order; the stored justification) and the stored
// cancellation date, then C with the cancellation's XML (empty: none, as for an NFS-e), protocol and date
// ("dd/MM/yyyy HH:mm:ss", else the database server's now), outside the replication, all in one commit. An invoice
// already cancelled here is left as it is: the package runs once per invoice; one the table keeps from being
// cancelled (a denied one) too, and the result says why.
korva::edoc::ResultadoSituacao setarNFeCancelada(korva::db::Connection &c, double idNota, const QString &protocolo, const QString &dataCancelamento,
                                                 const QString &xml = QString());
korva::edoc::ResultadoSituacao setarNFeCanceladaNaTransacao(korva::db::Connection &c, double idNota, const QString &protocolo,
                                                            const QString &dataCancelamento, const QString &xml);
// C with the cancellation's XML, protocol, date and justification on the invoice, outside the replication, by the
// table; no commit (the caller's transaction holds the database cancellation that goes with it).
korva::edoc::ResultadoSituacao gravarNFeCancelada(korva::db::Connection &c, double idNota, const QString &xml, const QString &protocolo,
                                                  const QString &dataCancelamento, const QString &justificativa);
// D, committed.
korva::edoc::ResultadoSituacao setarNFeDigitacaoGravada(korva::db::Connection &c, double idNota);

} // namespace korva::edoc_manager
