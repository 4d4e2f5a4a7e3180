#pragma once

// The SQLite handle under a Qt connection, for the parts of the layer that call the library itself. Internal
// to platform/db.

#include <QSqlDatabase>

struct sqlite3;

namespace korva::db {

// The handle of a SQLite connection; null for any other driver.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

} // namespace korva::db
