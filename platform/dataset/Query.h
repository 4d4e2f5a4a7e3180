#pragma once

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Param.h"
#include "platform/dataset/Strings.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Database.h"

#include <QPointer>

namespace korva::db {
class Connection;
class Params;
} // namespace korva::db

namespace korva::dataset {

class UpdateSQL;

// A dataset over an SQL SELECT on a named database ("Data_Base" unless set). The SQL is a list of lines;
// changing it closes the query and rebuilds the parameters from the ":NAME"s of the text, keeping the
// values of the names that remain (a name repeated in the text is one parameter). All rows are read
// when the query opens.
//
// Changes: with CachedUpdates set and an update object, records are edited in the cache and written by
// ApplyUpdates; without cached updates an update object writes each Post and Delete at once. A query
// with neither is read-only. A statement of the update object that changes no row refuses the write
// ("nenhum registro foi alterado"), so that a record removed meanwhile is not reported as saved.
class Query : public DataSet, public db::DatabaseClient
{
    Q_OBJECT
public:
    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    Strings &SQL() { return m_sql; }
    const Strings &SQL() const { return m_sql; }

    ParamList &Params() { return m_params; }
    const ParamList &Params() const { return m_params; }
    int ParamCount() const { return m_params.Count(); }
    Param &ParamByName(const QString &name) { return m_params.ParamByName(name); }
    Param *FindParam(const QString &name) { return m_params.FindParam(name); }

    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString &name);
    // A database object to use instead of the one found by name.
    void SetDatabase(db::Database *database);
    db::Database *Database() const;
    // The connection of the query's database (connecting it when needed).
    db::Connection &connection() const;

    UpdateSQL *UpdateObject() const { return m_updateObject.data(); }
    void SetUpdateObject(UpdateSQL *updateObject);

    // Runs a statement that returns no rows (the parameters of an anonymous block get their output
    // values back).
    void ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }
    void Prepare() { m_prepared = true; }
    void UnPrepare() { m_prepared = false; }
    bool Prepared() const { return m_prepared; }

    // Writes every cached change through the update object, in the order the records were first
    // changed, inside the connection's current transaction (none is started here). The cache keeps the
    // changes until CommitUpdates; a failure leaves them all in place.
    void ApplyUpdates() override;

    void closeForDatabase() override { Close(); }

    // Reads the current record again through the query's own statement, with its parameters and `keyParam`
    // set to the record's `keyField` (a statement that reads every row while that parameter is null, one
    // row when it is set). The record takes the values read, or leaves the dataset when the statement no
    // longer reads it; false then. The other records are not read again.
    bool RefreshRecord(const QString &keyField, const QString &keyParam);

protected:
    void internalOpen() override;
    void internalClose() override;
    bool internalCanModify(QString *reason) const override;
    void applyNow(TUpdateKind kind, const Record &record, const QVector<QVariant> &newValues) override;

private:
    friend class UpdateSQL;
    void sqlChanged();
    db::Params boundParams() const;
    void write(db::Connection &c, TUpdateKind kind, const QVector<QVariant> &newValues, const QVector<QVariant> &oldValues);
    void applyCurrent(TUpdateKind kind);
    void registerWith(db::Database *database);

    Strings m_sql;
    ParamList m_params;
    QString m_databaseName = QStringLiteral("Data_Base");
    QPointer<db::Database> m_database;
    QPointer<db::Database> m_registeredWith;
    QPointer<UpdateSQL> m_updateObject;
    int m_rowsAffected = 0;
    bool m_prepared = false;
};

} // namespace korva::dataset
