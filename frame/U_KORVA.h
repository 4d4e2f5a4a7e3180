#pragma once

#include <QDateTime>
#include <QString>

namespace korva::db {
class Connection;
}

// Global routines of the module, on the shared connection "Data_Base".

// The host's connection parameters from the session rows "*BDE*..." of korva.korva_session, in N_VALUE
// order, one "NAME=value" line each (every "*BDE*" removed from the name), each followed by a line break.
// The rows are deleted afterwards; no commit.
QString LeParametrosSessao();
QString LeParametrosSessao(korva::db::Connection &connection);

// The database server's date and time.
QDateTime DataHoraServidor();
