#pragma once

#include "platform/db/Params.h"
#include "platform/db/ResultSet.h"

#include <QString>

#include <unordered_map>

namespace korva::db {

class Connection;

// The rows of look-ups that do not change during one operation, kept while it runs: the checks of many items
// saved together read the same nature, tax situation or supplier for each of them, and each statement with the
// same values goes to the database once. Made by the operation and dropped at its end (never a cache of the
// program's: what the operation reads again next time is read afresh).
class ConsultasLidas
{
public:
    // The rows of `sql` bound with `params`: read the first time, the same rows afterwards.
    const ResultSet &consulta(Connection &c, const QString &sql, const Params &params);
    // Keeps `rows` as what `sql` bound with `params` reads (rows the operation read for many look-ups at once).
    void guarda(const QString &sql, const Params &params, ResultSet rows);

private:
    std::unordered_map<QString, ResultSet> m_lidas; // by the statement's text and values
};

// The rows of `sql`: through `lidas` when given, else read.
ResultSet consultaLida(Connection &c, ConsultasLidas *lidas, const QString &sql, const Params &params);

} // namespace korva::db
