/*
 * Keeps one process-wide registry of routines, batch bodies and inline functions, and derives the
 * names under which each backend calls a database object. Names are folded to upper case both on
 * registering and on lookup, so callers may use either case. Registering a name again replaces its
 * earlier entry.
 */
#include "platform/db/Routines.h"

namespace korva::db {

RoutineRegistry &RoutineRegistry::instance()
{
    static RoutineRegistry registry;
    return registry;
}

void RoutineRegistry::addRoutine(Routine routine)
{
    routine.name = routine.name.toUpper();
    for (QString &p : routine.parameters)
        p = p.toUpper();
    routine.result = routine.result.toUpper();
    const QString key = routine.name;
    m_routines.insert(key, std::move(routine));
    ++m_generation;
}

void RoutineRegistry::addFunction(ScalarFunction function)
{
    function.name = function.name.toUpper();
    const QString key = function.name;
    m_functions.insert(key, std::move(function));
    ++m_generation;
}

const Routine *RoutineRegistry::routine(const QString &name) const
{
    auto it = m_routines.constFind(name.toUpper());
    // The pointer leads into the hash itself, so it holds only until the next addRoutine; batch
    // and function hand out theirs the same way.
    return it == m_routines.constEnd() ? nullptr : &*it;
}

void RoutineRegistry::addBatch(const QString &routine, RoutineBatchBody body)
{
    m_batches.insert(routine.toUpper(), std::move(body));
}

const RoutineBatchBody *RoutineRegistry::batch(const QString &routine) const
{
    auto it = m_batches.constFind(routine.toUpper());
    return it == m_batches.constEnd() ? nullptr : &*it;
}

const ScalarFunction *RoutineRegistry::function(const QString &name) const
{
    auto it = m_functions.constFind(name.toUpper());
    return it == m_functions.constEnd() ? nullptr : &*it;
}

QString sqliteFunctionName(const QString &databaseName)
{
    return databaseName.toUpper().replace(QLatin1Char('.'), QLatin1String("__"));
}

QString postgresFunctionName(const QString &databaseName)
{
    const QStringList parts = databaseName.toLower().split(QLatin1Char('.'));
    if (parts.size() == 1)
        return parts.first();
    // Only the first dot stays, as the schema separator: A.B.C.D becomes a.b__c__d, while A.B
    // becomes a.b.
    return parts.first() + QLatin1Char('.') + parts.mid(1).join(QLatin1String("__"));
}

} // namespace korva::db
