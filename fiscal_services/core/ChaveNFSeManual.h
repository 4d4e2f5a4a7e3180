#pragma once

#include <QDate>
#include <QString>

namespace korva::db {
class Connection;
}
namespace korva::edoc_manager {
class ClienteManager;
}

namespace korva::fiscal_services {

// The NFS-e key entered by hand: some towns accept a service invoice and never return its key; the clerk reads it
// at the town's portal and a supervisor confirms it. The key is written at the document-manager server, through its
// own request ("nfse/setachave"), on the rejected RPS of that number, as if the town had returned it; the server's
// next resolve then finds the RPS authorised. Every use is written to the return log (KORVA.LOG_KORVA) before the
// request, with the clerk and the supervisor.

// The refusal of what was typed ("Informe a chave!": a key under 8 characters or no RPS number); empty when it may go on.
QString recusaChaveNFSe(const QString &chave, const QString &numeroRps);
// The key as it is stored: trimmed, in capitals.
QString chaveNFSeNormalizada(const QString &chave);
// The protocol the key stands for: the key, "_", the day as dd/MM/yyyy, " 00:00:00_1_2705101" (the fixed text the
// document manager expects).
QString protocoloChaveNFSe(const QString &chave, const QDate &dia);
// Whether the database user is a supervisor (KORVA.USUARIO_BANCO.SUPERVISOR 1), the name compared without case.
bool usuarioSupervisor(korva::db::Connection &c, const QString &usuario);

// The outcome of a key written at the server.
struct ChaveNFSeAplicada
{
    int alterados = 0;  // RPS of that number the server moved from REJEITADA
    QString mensagem;   // what the clerk is told
};
// Writes the key of RPS `numeroRps` at the server on the database server's date: the intent in the return log
// first (a failure there stops it), then the request; the server's error is raised. `supervisor` is the user who
// confirmed it.
ChaveNFSeAplicada aplicarChaveNFSe(korva::db::Connection &c, korva::edoc_manager::ClienteManager &cliente, const QString &numeroRps,
                                   const QString &chave, const QString &supervisor);

} // namespace korva::fiscal_services
