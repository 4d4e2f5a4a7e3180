#pragma once

#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/SituacaoCTe.h"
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

// The situation of a CT-e row (KORVA_FIS.CTE) as the document manager reports it: the setters both managers
// share (edoc_manager/core/SituacaoCTe.h), and the server's own cancellation records.
using korva::edoc_manager::dataDoServidor;
using korva::edoc_manager::dataDoServidorOuNula;
using korva::edoc_manager::executaSemReplicacao;
using korva::edoc_manager::setarSituacaoCTeAutorizada;
using korva::edoc_manager::setarSituacaoCTeDenegado;
using korva::edoc_manager::setarSituacaoCTeDigitacao;
using korva::edoc_manager::setarSituacaoCTeProcessamento;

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

} // namespace korva::edoc_server
