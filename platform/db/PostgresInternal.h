#pragma once

// The PostgreSQL statement path of the database layer, shared by its units: the values bound to a
// statement's parameters, the statements kept prepared on the server, the reading of a result, and the
// pipelined run of one statement behind its savepoint. Internal to platform/db.

#include "platform/db/Dialect.h"
#include "platform/db/ResultSet.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include <libpq-fe.h>

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korva::db {

// A date and time as the layer writes it ("yyyy-MM-dd HH:mm:ss", with ".zzz" when it has milliseconds).
QString sqliteDateText(const QDateTime &dt);
// A result column's name as the ERP's database gives it (see the definition).
QString columnName(const QString &name, bool postgres, const QStringList &quoted = {});
// The layer's own date texts, and anything Qt's ISO parser takes.
QDateTime parseDateTime(const QString &s);

// The values of a statement's parameters as libpq takes them.
struct PostgresBinding
{
    std::vector<Oid> types;
    std::vector<QByteArray> texts;
    std::vector<bool> nulls;
    std::vector<int> formats;
    std::vector<const char *> pointers;
    std::vector<int> lengths;

    void add(const QVariant &v);
    // How `v` is bound: its text (its bytes for bytea, `format` 1), the type the server takes it as (0: the
    // statement's), or null.
    static void convert(const QVariant &v, Oid &type, QByteArray &value, bool &null, int &format);
    // Room for `count` values.
    void reserve(std::size_t count)
    {
        types.reserve(count);
        texts.reserve(count);
        nulls.reserve(count);
        formats.reserve(count);
    }
    // A text parameter.
    void addText(const QByteArray &text)
    {
        types.push_back(25);
        texts.push_back(text);
        nulls.push_back(false);
        formats.push_back(0);
    }
    // Fills the pointers and lengths once every value is added.
    void seal();
    int count() const { return int(types.size()); }
};

// Statements prepared on the server (PostgreSQL), per text and parameter types: a statement run again is
// bound and executed without being parsed and planned again.
class PostgresStatements
{
public:
    // The prepared statement's name, or empty when that text with those types is not prepared yet.
    QByteArray find(const QByteArray &key) const
    {
        const auto it = m_names.find(key);
        return it == m_names.end() ? QByteArray() : it->second;
    }
    // A name for a new statement (not yet known to the server).
    QByteArray newName() { return "korva_" + QByteArray::number(++m_counter); }
    void remember(const QByteArray &key, const QByteArray &name) { m_names[key] = name; }
    // The types the server gives the parameters of a statement prepared with those types (0 where it finds
    // them), by the same keys; empty when not asked yet. They follow the tables, not the preparation.
    std::vector<Oid> described(const QByteArray &key) const
    {
        const auto it = m_described.find(key);
        return it == m_described.end() ? std::vector<Oid>() : it->second;
    }
    void describe(const QByteArray &key, std::vector<Oid> types) { m_described[key] = std::move(types); }
    void forget(const QByteArray &key) { m_names.erase(key); }
    // Whether the list has grown past its bound: it is then dropped on the server and here at once.
    bool full() const { return m_names.size() >= 2000; }
    void clear() { m_names.clear(); }

private:
    struct Hash
    {
        std::size_t operator()(const QByteArray &b) const { return qHash(b); }
    };
    std::unordered_map<QByteArray, QByteArray, Hash> m_names;
    std::unordered_map<QByteArray, std::vector<Oid>, Hash> m_described;
    qint64 m_counter = 0;
};

// The translated statement with its placeholders numbered as the server takes them ($1, $2 ...).
QByteArray numberedPostgresText(const TranslatedStatement &t);

PGconn *postgresHandle(const QSqlDatabase &db);
// What the caller is told when a statement without its savepoint failed the transaction (the server then
// refuses the rest and turns the commit into a rollback).
QString failedTransactionMessage();
// The statements the server keeps prepared for the open connection of that Qt name; null when it is closed.
PostgresStatements *postgresStatementsOf(const QSqlDatabase &db);
ColumnType postgresColumnType(Oid oid);
// The most characters of a bpchar(n) or varchar(n) column (its modifier less the header's four); 0 otherwise.
int postgresTextLength(Oid oid, int modifier);
QVariant postgresValue(const char *text, int length, ColumnType type);

// The rows of a PostgreSQL result, one at a time, converted by their column's type.
class PostgresRows
{
public:
    explicit PostgresRows(PGresult *res) : m_res(res), m_columns(std::max(0, PQnfields(res))), m_rows(std::max(0, PQntuples(res)))
    {
        m_cols.resize(m_columns);
        m_types.resize(m_columns);
        for (int c = 0; c < m_columns; ++c) {
            m_cols[c].name = columnName(QString::fromUtf8(PQfname(res, c)), true);
            m_cols[c].type = m_types[c] = postgresColumnType(PQftype(res, c));
            m_cols[c].length = postgresTextLength(PQftype(res, c), PQfmod(res, c));
        }
    }
    int rowCount() const { return m_rows; }
    const QVector<Column> &columns() const { return m_cols; }
    // Fills `row` (sized to the columns) with row `r`. A row of another size is made of null values first, in
    // one piece of the exact size, and only the cells that are not null are converted and moved in (most cells
    // of the wide views are null); a row of the size is overwritten.
    void read(int r, ResultSet::Row &row) const
    {
        const bool nulos = row.size() != m_columns;
        if (nulos) {
            row.clear();
            row.reserve(m_columns);
            row.resize(m_columns);
        }
        QVariant *valores = row.data();
        for (int c = 0; c < m_columns; ++c) {
            if (PQgetisnull(m_res, r, c)) {
                if (!nulos)
                    valores[c] = QVariant();
            } else if (m_types[c] == ColumnType::String) {
                // moved into a cell that holds a text (a row read again): no value made and freed in between
                valores[c].setValue(QString::fromUtf8(PQgetvalue(m_res, r, c), PQgetlength(m_res, r, c)));
            } else {
                valores[c] = postgresValue(PQgetvalue(m_res, r, c), PQgetlength(m_res, r, c), m_types[c]);
            }
        }
    }

private:

    PGresult *m_res;
    int m_columns, m_rows;
    QVector<Column> m_cols;
    QVector<ColumnType> m_types;
};

ResultSet readPostgresRows(PGresult *res);

struct PostgresFailure
{
    QString message;
    QString code;
};

PostgresFailure postgresFailure(PGconn *pg, const PGresult *res);
QString busyConnectionMessage(PGconn *pg);
bool succeeded(const PGresult *res);
PGresult *nextPipelineResult(PGconn *pg, std::optional<PostgresFailure> &failure);
void endPipeline(PGconn *pg);

// Runs one statement (placeholders $1, $2 ...) with its values bound as server-side parameters; prepared
// once per text and types and kept in `kept` when given; inside the connection's own transaction
// (`ownTransaction`) behind the savepoint korva_stmt when `guard`, and when it is being prepared (`savepoint`
// tells whether the previous statement's is still set, and is kept up to date; a set one is released first).
// `sent`, when given, is told each savepoint command sent. The result is the caller's to clear. Throws
// DatabaseError.
PGresult *execBound(PGconn *pg, const QByteArray &sql, PostgresBinding &binding, PostgresStatements *kept, bool ownTransaction, bool guard,
                    bool &savepoint, const QString &shownSql, const std::function<void(const QString &)> *sent = nullptr);

} // namespace korva::db
