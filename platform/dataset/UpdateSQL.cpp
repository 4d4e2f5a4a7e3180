/*
 * Picks the statement list for a kind of change and leaves the writing to the linked query.
 */
#include "platform/dataset/UpdateSQL.h"

#include "platform/dataset/Query.h"

namespace korva::dataset {

UpdateSQL::UpdateSQL(QObject *parent) : QObject(parent) {}

Strings &UpdateSQL::SQL(TUpdateKind kind)
{
    switch (kind) {
    case ukInsert: return m_insert;
    case ukDelete: return m_delete;
    case ukModify: break;
    }
    return m_modify;
}

const Strings &UpdateSQL::SQL(TUpdateKind kind) const
{
    return const_cast<UpdateSQL *>(this)->SQL(kind);
}

void UpdateSQL::Apply(TUpdateKind kind)
{
    // The pointer empties itself when the query is destroyed, so this also catches a query already
    // gone.
    if (!m_query)
        throw DatasetError(QStringLiteral("%1: o objeto de atualização não está ligado a uma consulta").arg(objectName()));
    m_query->applyCurrent(kind);
}

} // namespace korva::dataset
