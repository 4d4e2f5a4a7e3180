#pragma once

#include "platform/dataset/Strings.h"
#include "platform/dataset/Types.h"

#include <QObject>
#include <QPointer>

namespace korva::dataset {

class Query;

// The statements that write a cached query's changes: InsertSQL, ModifySQL and DeleteSQL. A parameter
// ":NAME" takes the record's current value of the field NAME, ":OLD_NAME" its value before the change
// (the one read from the database). A statement made only of comments writes nothing: the query then
// keeps its changes in memory alone. The statements may be replaced at any time.
class UpdateSQL : public QObject
{
    Q_OBJECT
public:
    explicit UpdateSQL(QObject *parent = nullptr);

    Strings &InsertSQL() { return m_insert; }
    Strings &ModifySQL() { return m_modify; }
    Strings &DeleteSQL() { return m_delete; }
    Strings &SQL(TUpdateKind kind);
    const Strings &SQL(TUpdateKind kind) const;

    // The query this object writes for (set when the query takes it as its update object).
    Query *DataSet() const { return m_query.data(); }
    // Sends the statement of `kind` for the query's current record.
    void Apply(TUpdateKind kind);

private:
    friend class Query;
    Strings m_insert;
    Strings m_modify;
    Strings m_delete;
    QPointer<Query> m_query;
};

} // namespace korva::dataset
