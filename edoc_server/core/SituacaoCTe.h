#pragma once

#include "edoc/core/RetornoSefaz.h"
#include "edoc_server/core/ConsoleServidor.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korva::db {
class Connection;
class Params;
}
namespace korva::edoc_manager {
class ClienteManager;
}

namespace korva::edoc_server {

// The situation of a CT-e row (KORVA_FIS.CTE) as the document manager reports it. Each routine commits
// its own change (a transaction the caller has open commits with it); a failure is raised with the
// routine's own opening, a carriage return and the database's message.

// P, sent by the database user.
void setarSituacaoCTeProcessamento(korva::db::Connection &conexao, double idCte);
// D, in normal emission again.
void setarSituacaoCTeDigitacao(korva::db::Connection &conexao, double idCte);
// A with its authorisation date and protocol, only when the answer's situation is "A".
void setarSituacaoCTeAutorizada(korva::db::Connection &conexao, const korva::edoc::TRetornoManager &retorno);
// G, then the ERP's cancellation package with the letter G.
void setarSituacaoCTeDenegado(korva::db::Connection &conexao, double idCte);
// C with the server's cancellation date and XML (consulted by the access key); `tipo` "R" (a cancellation
// found by a resolve or consult) also runs the ERP's cancellation package with the letter C. A CT-e the
// server does not hold is refused and nothing is written.
void setarSituacaoCTeCancelado(korva::db::Connection &conexao, korva::edoc_manager::ClienteManager &cliente, double idCte,
                               const QString &chaveAcesso, const QString &tipo);

// Reads the server's answer to a CT-e cancellation and, when its status is 101 or 135, records the
// cancellation protocol, the justification, the user and situation C on the row without committing (the
// caller's transaction does); any other status raises the server's message and writes nothing.
RetornoCancelamentoCTe validaRetornoCancelamentoCTe(korva::db::Connection &conexao, const QString &retorno, double idCte,
                                                    const QString &delimitador, const QString &justificativa);

// An update the replication does not carry to the other databases: run between the replication mode's
// switch on and off, switched off again when it fails.
void semReplicacao(korva::db::Connection &conexao, const QString &sql, const korva::db::Params &p);

// A date of the server's answers ("dd/MM/yyyy HH:mm:ss"); invalid when empty or unreadable.
QDateTime dataDoServidor(const QString &texto);
// The same as a parameter's value: null when empty or unreadable.
QVariant dataDoServidorOuNula(const QString &texto);

} // namespace korva::edoc_server
