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
// C, with the cancellation's protocol and date, as the server reports it.
void setarNFeCancelada(korva::db::Connection &c, double idNota, const QString &protocolo, const QString &dataCancelamento);
// D, committed.
void setarNFeDigitacaoGravada(korva::db::Connection &c, double idNota);

} // namespace korva::edoc_manager
