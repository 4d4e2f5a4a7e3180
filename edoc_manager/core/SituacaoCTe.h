#pragma once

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

// The situation of a CT-e row (KORVA_FIS.CTE) as both managers record it. Each routine commits its own
// change (a transaction the caller has open commits with it); a failure is raised with the routine's own
// opening, a carriage return and the database's message.

// P, sent by the database user.
void setarSituacaoCTeProcessamento(korva::db::Connection &conexao, double idCte);
// D, in normal emission again.
void setarSituacaoCTeDigitacao(korva::db::Connection &conexao, double idCte);
// A with its authorisation date and protocol, only when the answer's situation is "A".
void setarSituacaoCTeAutorizada(korva::db::Connection &conexao, const korva::edoc::TRetornoManager &retorno);
// G, then the ERP's cancellation package with the letter G.
void setarSituacaoCTeDenegado(korva::db::Connection &conexao, double idCte);
// C with the cancellation's event XML (the stored one kept when `xml` is empty) and date ("dd/MM/yyyy
// HH:mm:ss"), not replicated; `tipo` "R" (a cancellation found by a resolve or consult) also runs the ERP's
// cancellation package with the letter C.
void gravarSituacaoCTeCancelado(korva::db::Connection &conexao, double idCte, const QString &xml, const QString &dataCancelamento,
                                const QString &tipo);

// A date of the managers' answers ("dd/MM/yyyy HH:mm:ss"); invalid when empty or unreadable.
QDateTime dataDoServidor(const QString &texto);
// The same as a parameter's value: null when empty or unreadable.
QVariant dataDoServidorOuNula(const QString &texto);

} // namespace korva::edoc_manager
