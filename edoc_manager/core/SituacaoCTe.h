#pragma once

#include "edoc/core/GravacaoSituacao.h"
#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/RotinasConsole.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korva::db {
class Connection;
class Params;
}

namespace korva::edoc_manager {

// The situation of a CT-e row (KORVA_FIS.CTE) as both managers record it, each change by the transition table
// (edoc/core/GravacaoSituacao.h): one it refuses (a late answer on an authorised, cancelled or denied CT-e)
// leaves the row as it is, and what goes with it undone, and says why. Each routine commits its own change (a
// transaction the caller has open commits with it); a failure is raised with the routine's own opening, a
// carriage return and the database's message.

// P, sent by the database user.
korva::edoc::ResultadoSituacao setarSituacaoCTeProcessamento(korva::db::Connection &conexao, double idCte);
// P before the CT-e is sent, only while its situation is `situacaoLida`, the selection's letter (any the table
// allows when empty): two consoles never send one CT-e at once.
korva::edoc::ResultadoSituacao reservarCTeParaEnvio(korva::db::Connection &conexao, double idCte, const QString &situacaoLida);
// P held by the console itself while the CT-e's cancellation is at the authority, an authorised one too.
korva::edoc::ResultadoSituacao reterCTeEmProcessamento(korva::db::Connection &conexao, double idCte);
// D, in normal emission again.
korva::edoc::ResultadoSituacao setarSituacaoCTeDigitacao(korva::db::Connection &conexao, double idCte);
// A with its authorisation date and protocol, only when the answer's situation is "A".
korva::edoc::ResultadoSituacao setarSituacaoCTeAutorizada(korva::db::Connection &conexao, const korva::edoc::TRetornoManager &retorno);
// G, then the ERP's cancellation package with the letter G.
korva::edoc::ResultadoSituacao setarSituacaoCTeDenegado(korva::db::Connection &conexao, double idCte);
// C with the cancellation's event XML (the stored one kept when `xml` is empty) and date ("dd/MM/yyyy
// HH:mm:ss"), not replicated; `tipo` "R" (a cancellation found by a resolve or consult) also runs the ERP's
// cancellation package with the letter C.
korva::edoc::ResultadoSituacao gravarSituacaoCTeCancelado(korva::db::Connection &conexao, double idCte, const QString &xml,
                                                          const QString &dataCancelamento, const QString &tipo);

// The CT-e's access key as a column of a query over KORVA_FIS.CTE named `alias`: the row's own key, else (null or
// blank) the one its data view KORVA_FIS.V_CTE composes and the CT-e was sent with.
QString sqlChaveAcessoCTe(const QString &alias);

// A date of the managers' answers ("dd/MM/yyyy HH:mm:ss"); invalid when empty or unreadable.
QDateTime dataDoServidor(const QString &texto);
// The same as a parameter's value: null when empty or unreadable.
QVariant dataDoServidorOuNula(const QString &texto);

// The zone ("-04:00") of the state of the company of the row of `tabela` whose `coluna` is `id`; empty when the
// state has none.
QString fusoDoEstadoDoDocumento(korva::db::Connection &conexao, const QString &tabela, const QString &coluna, double id);
// A date of the manager's answers, read on this machine's clock, as the wall time of the zone `fuso`, in the same
// form ("dd/MM/yyyy HH:mm:ss"): the form the documents keep and the native console keeps the authority's in. As it
// came when empty or unreadable, or when the zone is empty.
QString dataDoServidorNoFuso(const QString &texto, const QString &fuso);

// The server console's records of a CT-e from the manager's answer: as above, with the authorisation and the
// cancellation dates taken to the wall time of the CT-e's state.
korva::edoc::ResultadoSituacao setarSituacaoCTeAutorizadaPeloManager(korva::db::Connection &conexao, const korva::edoc::TRetornoManager &retorno);
korva::edoc::ResultadoSituacao gravarSituacaoCTeCanceladoPeloManager(korva::db::Connection &conexao, double idCte, const QString &xml,
                                                                     const QString &dataCancelamento, const QString &tipo);

} // namespace korva::edoc_manager
