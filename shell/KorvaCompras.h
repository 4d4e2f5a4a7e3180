#pragma once

#include <QDateTime>
#include <QString>

namespace korva::db {
class Connection;
}
namespace korva::edoc {
class IImplementsEdoc;
}

namespace korva::shell {

// The module's boundary with the host: what runs at load and unload, and the entry points the host calls.

// The library's main block: global dialogs, the data module, the date format.
void load();
// Frees what the application object still owns (the library is being unloaded).
void unload();
// The failure of load(), empty when it succeeded; the entry points raise it.
QString loadError();
void setLoadError(const QString &text);

// Whether the local clock lies more than 0.125 day (3 hours) before or after the server's.
bool relogioForaDaTolerancia(const QDateTime &servidor, const QDateTime &local);

} // namespace korva::shell

extern "C" {
// Attaches the module to the host's open connection (`handle`); the other arguments are ignored.
void DBSync(void *first, korva::db::Connection *handle, void *third);
// Opens the entry-invoice list window, modal or not.
void Ex_F_Nota_Entrada_Novo(void *first, bool modal);
// Ends the module's life; afterwards the host may only unload the library.
void LibExit();
// The document-manager factory as the host's other modules call it: a new manager window for the company, of
// the mode its MENSAGEIRO parameter selects, reached only through the interface it returns. The first argument
// is not used. The parameter query's and the window's errors reach the caller.
korva::edoc::IImplementsEdoc *CriarGerenciadorEdoc(bool naoUsado, double codigoEmpresa);
// Gives back a reference the factory returned: the window goes with it unless the user closed it already.
void LiberaGerenciadorEdoc(korva::edoc::IImplementsEdoc *gerenciador);
}
