#include "platform/db/Errors.h"

namespace korva::db {

DatabaseError::DatabaseError(const QString &message, const QString &sql, const QString &nativeCode)
    : core::Error(message), m_sql(sql), m_nativeCode(nativeCode)
{
}

SequenceNotFound::SequenceNotFound(const QString &sequenceName)
    : DatabaseError(QStringLiteral("Sequence %1 não existe!").arg(sequenceName)), m_sequenceName(sequenceName)
{
}

RoutineNotFound::RoutineNotFound(const QString &routineName)
    : DatabaseError(QStringLiteral("Rotina de banco de dados não encontrada: %1").arg(routineName))
{
}

} // namespace korva::db
