#pragma once

namespace korva::db {
class Connection;
}

namespace korva::host {

// Makes the database given to the launcher ready for the module. An empty one (a new SQLite file, an empty
// PostgreSQL database) gets the stand-in schema and the demo data, as `instalar` asks of any database. One of
// the stand-in whose schema is behind this build, or a database without the ERP's tables, is refused with a
// message in Portuguese that says what to do, before any statement of the module could fail on it.
void preparaBancoInformado(db::Connection &connection, bool instalar);

// True when the database holds no table but the connection layer's own.
bool bancoVazio(db::Connection &connection);

} // namespace korva::host
