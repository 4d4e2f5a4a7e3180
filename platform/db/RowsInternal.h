#pragma once

// One data change run once per row of a batch, each row with its own values, as that many single-row
// statements would run: the backend's parts of `Lote` and `atualizaEmLote`. Internal to platform/db.

#include "platform/db/Dialect.h"
#include "platform/db/Params.h"

#include <QSqlDatabase>
#include <QStringList>

#include <libpq-fe.h>

#include <optional>
#include <vector>

namespace korva::db {

// The parameter of each placeholder of a statement in a row, found by name; the position the name had in
// the previous row is tried first, for the rows of a batch are built alike; a name there of the same text
// as the one found before (the rows built from the same literals) is taken without comparing it again.
class RowValues
{
public:
    explicit RowValues(const QStringList &names)
        : m_names(names), m_hints(std::size_t(names.size()), -1), m_found(std::size_t(names.size()), nullptr)
    {
    }
    const Param *find(const Params &row, int placeholder);

private:
    QStringList m_names;
    std::vector<int> m_hints;
    // The text of the name found at the hint, with the name's length: the same text is the same name.
    std::vector<const QChar *> m_found;
};

// The statements of a batch, from the most rows to the one of a single row: each statement's placeholders
// `perRow` to a row, in the single-row statement's order (the single-row statement alone where the rows
// must go one statement each).
struct RowsStatement
{
    int rows;
    TranslatedStatement t;
};

// SQLite: the rows run in order through the statements, as many rows a statement as fit, each statement
// prepared once per connection (kept in its statement cache). Throws DatabaseError with the failing
// statement's error; the rows before it stay written (the caller's savepoint undoes them).
int runSqliteRows(const QSqlDatabase &db, const std::vector<RowsStatement> &statements, const std::vector<Params> &rows);

// PostgreSQL, inside the caller's transaction: the rows sent together, as many rows a statement as fit,
// each statement prepared once per set of parameter types and kept in `kept`, the connection's prepared
// statements, so that the next batch of the same statement is neither parsed nor planned again; behind a
// savepoint of their own, with one round trip per `kRowsPerSync` rows, each statement sent as soon as its
// rows are bound (the server writes it while the next is bound); a failing row undoes the whole batch and
// throws its own error
// (DatabaseError): when a statement of several rows fails, the batch is undone and sent again a row a
// statement, so that the error is the failing row's single-row statement's.
// `direct` marks the placeholders of a row that stand alone as a column's new value (an INSERT's VALUES
// item, an UPDATE's SET value): a number there is bound as numeric whatever its digits, which the column
// converts as it converts the integer, so that rows of like values share one prepared statement.
constexpr int kRowsPerSync = 1000;
class PostgresStatements;
int runPostgresRows(PGconn *pg, PostgresStatements &kept, const std::vector<RowsStatement> &statements, const std::vector<Params> &rows,
                    const std::vector<bool> &direct);

// PostgreSQL, inside the caller's transaction, behind a savepoint of its own: the rows of a single-row
// INSERT whose every item is a placeholder alone or with a literal in its place (COALESCE(:P, 0)), written
// by `unnest`, the same INSERT taking its rows from `unnest(:p0, :p1, ...)`, one array a placeholder. Each
// array's element type is the type the single-row statement binds that placeholder's values as (a number as
// numeric, as a column's value of its own is in runPostgresRows, which such an item turns into the same
// column value; for texts and nulls the type the server gives the placeholder there), so that each value goes
// into its column as it would there. Returns the rows written; nothing when the rows cannot go so (a placeholder of
// values of two types, a type without an array here) or the server refused them, with nothing written:
// the caller then sends them as runPostgresRows does, whose error is the failing row's own.
constexpr std::size_t kRowsPerUnnest = 128;
std::optional<int> runPostgresUnnest(PGconn *pg, PostgresStatements &kept, const TranslatedStatement &single, const TranslatedStatement &unnest,
                                     const std::vector<Params> &rows);

} // namespace korva::db
