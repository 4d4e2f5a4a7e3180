#pragma once

#include "platform/db/Params.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <vector>

namespace korva::db {

class Connection;

// Many rows of one "INSERT INTO table (columns) VALUES (tuple)" written without a round trip per row:
// the single-row statement is prepared once and run for each row, in the order the rows were added, each
// with the values and the subqueries of its own tuple, as the single-row statement would write it. On
// PostgreSQL the rows go to the server together (one round trip per thousand rows), on SQLite through one
// prepared statement and, where no subquery of the tuple reads what the rows before wrote, statements of a
// few rows each. On PostgreSQL a batch of many rows whose tuple is the columns' values alone (or each with a
// literal in its place, COALESCE(:V, 0)) goes as one statement: each placeholder's values one array, the rows
// made by unnesting the arrays side by side, each value converted into its column as the single-row statement
// converts it.
//
// Writing is all or nothing: outside a transaction the batch takes one of its own; inside one, a failing
// row undoes the whole batch and the error goes to the caller, whose transaction goes on. The error is the
// database's, as the single-row statement raises it for that row.
class Lote
{
public:
    // `insercao` is the single-row statement. Throws DatabaseError when it is not an INSERT whose text
    // ends with its one VALUES tuple.
    Lote(Connection &c, const QString &insercao);

    // A row's values, by the single-row statement's parameter names.
    void adiciona(const Params &linha);
    void adiciona(Params &&linha);
    int linhas() const { return int(m_linhas.size()); }
    // Writes the rows added and empties the batch; returns the number of rows written.
    int executa();

private:
    // The statement of `linhas` rows: the tuple repeated, the parameters of row k renamed ":NAME__k".
    QString varias(int linhas) const;
    // The statement taking the rows from arrays unnested side by side, after `cabeca` (the INSERT up to its
    // VALUES); empty when an item of the tuple is more than its parameter or the parameter with a literal in
    // its place.
    QString desaninhada(const QString &cabeca) const;

    Connection &m_c;
    QString m_insercao;
    QString m_cabeca;             // up to VALUES, included
    QString m_tupla;              // the tuple
    std::vector<int> m_posicoes;  // start of each ":NAME" in m_tupla
    std::vector<int> m_fins;      // its end
    bool m_consulta = false;      // the tuple holds a subquery
    std::vector<bool> m_diretos;  // per parameter of the tuple, in order: the whole of a column's value
    QString m_desaninhada;        // the rows as arrays unnested side by side, when the tuple is its parameters alone
    std::vector<Params> m_linhas;
};

// Columns of many rows, each row found by its key columns, set as one "UPDATE tabela SET c = :c WHERE
// k = :k" per row sets them, without a round trip per row (as `Lote`). Each row gives its key columns' and
// its columns' values by their names; a key given twice takes its last values. The table and column names
// are the caller's own (never outside input). All or nothing as `Lote`. Returns the number of rows changed.
int atualizaEmLote(Connection &c, const QString &tabela, const QStringList &chaves, const QStringList &colunas, const std::vector<Params> &linhas);

// Runs a query whose text holds ":nome" as the whole of an IN (...) list once per 512 `valores`,
// handing each row read to `cada` (rows of different statements in the order of the statements). The list
// is filled up to a power of two by repeating its last value, which changes no result, so that a query
// has a handful of texts. `outros` binds the query's other parameters.
void consultaEmLista(Connection &c, const QString &sql, const QString &nome, const QVariantList &valores, ParamType tipo, const Params &outros,
                     const std::function<void(const QVector<QVariant> &)> &cada);

// `n` values of the sequence, in the order drawn, as `n` calls of `nextSequenceValue` give them, in one
// statement (one round trip on PostgreSQL). Throws SequenceNotFound like `nextSequenceValue`.
std::vector<qint64> valoresSequencia(Connection &c, const QString &sequencia, int n);

} // namespace korva::db
