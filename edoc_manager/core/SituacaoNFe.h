#pragma once

#include "edoc/core/GravacaoSituacao.h"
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

// Each change by the transition table (edoc/core/GravacaoSituacao.h): a change it refuses (a late answer on an
// authorised, cancelled or denied NF-e) leaves the row as it is and says why.

// P on an answer that leaves the document in processing.
korva::edoc::ResultadoSituacao setarNFeProcessamento(korva::db::Connection &c, double idNota);
// P before the document is sent, only when its situation is still `situacaoLida`, the selection's letter (any
// the table allows when empty): two consoles never send one document at once.
korva::edoc::ResultadoSituacao reservarNFeParaEnvio(korva::db::Connection &c, double idNota, const QString &situacaoLida);
// P held by the console itself, an authorised NF-e too: its cancellation at the authority, its card sale's
// capture failed; the answer or the next resolve settles it.
korva::edoc::ResultadoSituacao reterNFeEmProcessamento(korva::db::Connection &c, double idNota);
// A, with the authorisation's date ("dd/MM/yyyy HH:mm:ss"), protocol and XML, in one commit.
korva::edoc::ResultadoSituacao setarNFeAutorizada(korva::db::Connection &c, double idNota, const QString &dataAutorizacao, const QString &protocolo,
                                                  const QString &xml);
// G, and the database's denial of the document.
korva::edoc::ResultadoSituacao setarNFeDenegada(korva::db::Connection &c, double idNota);
// C, with the cancellation's protocol and date, as the server reports it.
korva::edoc::ResultadoSituacao setarNFeCancelada(korva::db::Connection &c, double idNota, const QString &protocolo, const QString &dataCancelamento);
// D, committed.
korva::edoc::ResultadoSituacao setarNFeDigitacaoGravada(korva::db::Connection &c, double idNota);

} // namespace korva::edoc_manager
