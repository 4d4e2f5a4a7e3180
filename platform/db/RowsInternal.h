#pragma once

// One data change run once per row of a batch, each row with its own values, as that many single-row
// statements would run: the backend's parts of `Lote` and `atualizaEmLote`. Internal to platform/db.

#include "platform/db/Dialect.h"
#include "platform/db/Params.h"

#include <QSqlDatabase>
#include <QStringList>

#include <libpq-fe.h>

#include <vector>

namespace korva::db {

// The parameter of each placeholder of a statement in a row, found by name; the position the name had in
// the previous row is tried first, for the rows of a batch are built alike.
class RowValues
{
public:
    explicit RowValues(const QStringList &names) : m_names(names), m_hints(std::size_t(names.size()), -1) {}
    const Param *find(const Params &row, int placeholder);

private:
    QStringList m_names;
    std::vector<int> m_hints;
};

// SQLite: the rows run in order through statements of several rows each, each statement prepared once:
// `statements` from the most rows to the one of a single row, each statement's placeholders `perRow` to a
// row, in the single-row statement's order, each prepared once per connection (kept in its statement
// cache). Throws DatabaseError with the failing statement's error; the rows before it stay written (the
// caller's savepoint undoes them).
struct SqliteRowsStatement
{
    int rows;
    TranslatedStatement t;
};
int runSqliteRows(const QSqlDatabase &db, const std::vector<SqliteRowsStatement> &statements, const std::vector<Params> &rows);

// PostgreSQL, inside the caller's transaction: the rows sent together, each through the statement
// prepared once per set of parameter types, behind a savepoint of their own, with one round trip per
// `kRowsPerSync` rows; a failing row undoes the whole batch and throws its own error (DatabaseError).
// `direct` marks the placeholders that stand alone as a column's new value (an INSERT's VALUES item, an
// UPDATE's SET value): a number there is bound as numeric whatever its digits, which the column converts
// as it converts the integer, so that rows of like values share one prepared statement.
constexpr int kRowsPerSync = 1000;
int runPostgresRows(PGconn *pg, const TranslatedStatement &t, const std::vector<Params> &rows, const std::vector<bool> &direct);

} // namespace korva::db
