#pragma once

#include "platform/db/Params.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <vector>

namespace korva::db {

class Connection;

// A stand-in of a database routine (a procedure or function of an ERP package), written once in C++
// for both backends. It reads its inputs from and writes its outputs to `params`, by the routine's own
// parameter names; it runs in the caller's transaction and never commits.
using RoutineBody = std::function<void(Connection &, Params &)>;
// Many calls of one procedure at once (each call's parameters by the routine's names, in the order the
// calls were made): writes what the calls made one after the other write, without a statement per call.
using RoutineBatchBody = std::function<void(Connection &, std::vector<Params> &)>;

struct Routine
{
    QString name;             // upper case, e.g. "KORVA.PKG_KORVA.SET_EMPRESA"
    QStringList parameters;   // formal parameter names in declaration order (positional calls)
    RoutineBody body;
    // Name of the output parameter that holds a function's result, empty for a procedure.
    QString result;
};

// Scalar function that SQL texts call inline, e.g. KORVA.PKG_KORVA.GET_EMPRESA. The SQLite body runs in
// process; PostgreSQL gets `postgresDefinition` (CREATE OR REPLACE FUNCTION ...) when the stand-in schema
// is installed. Both must give the same results.
using ScalarBody = std::function<QVariant(Connection &, const QVector<QVariant> &)>;

struct ScalarFunction
{
    QString name;  // upper case database name
    int arity = 0; // -1 for any number of arguments
    ScalarBody sqlite;
    QString postgresDefinition;
    bool deterministic = false;
};

// The registry of routine stand-ins and inline functions, filled at start-up by the stand-in layer.
class RoutineRegistry
{
public:
    static RoutineRegistry &instance();

    void addRoutine(Routine routine);
    void addFunction(ScalarFunction function);
    // The body of many calls at once of a registered procedure (Connection::callMany); without one the
    // calls run one by one.
    void addBatch(const QString &routine, RoutineBatchBody body);
    const Routine *routine(const QString &name) const;
    const RoutineBatchBody *batch(const QString &routine) const;
    const ScalarFunction *function(const QString &name) const;
    const QHash<QString, ScalarFunction> &functions() const { return m_functions; }
    QStringList routineNames() const { return m_routines.keys(); }
    // Changes on every registration, so that connections know when to install new functions.
    int generation() const { return m_generation; }

private:
    QHash<QString, Routine> m_routines;
    QHash<QString, RoutineBatchBody> m_batches;
    QHash<QString, ScalarFunction> m_functions;
    int m_generation = 0;
};

// Name of a database object as SQLite and PostgreSQL can call it: "KORVA.PKG_KORVA.GET_EMPRESA" becomes
// "KORVA__PKG_KORVA__GET_EMPRESA" on SQLite and "korva.pkg_korva__get_empresa" on PostgreSQL.
QString sqliteFunctionName(const QString &databaseName);
QString postgresFunctionName(const QString &databaseName);

} // namespace korva::db
