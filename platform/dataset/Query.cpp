/*
 * Runs SQL text on a database connection, loads the whole result into the base dataset and writes
 * edited records back through the statements of an update object. A change to the text rebuilds
 * the parameters, which boundParams turns into database parameters for opening, refreshing and
 * executing. Cached changes, immediate writes and applyCurrent all end in write, which fills a
 * statement's parameters from field values. Opening registers the query as a client of its
 * database, and closing or destroying it takes that back.
 */
#include "platform/dataset/Query.h"

#include "platform/dataset/SqlText.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

namespace korva::dataset {

namespace {
TFieldType fieldTypeOfColumn(db::ColumnType t)
{
    switch (t) {
    case db::ColumnType::Integer: return ftInteger;
    case db::ColumnType::Float: return ftFloat;
    case db::ColumnType::DateTime: return ftDateTime;
    case db::ColumnType::Blob: return ftBlob;
    case db::ColumnType::Boolean: return ftBoolean;
    // Columns of unknown type are read as strings.
    case db::ColumnType::String:
    case db::ColumnType::Unknown: break;
    }
    return ftString;
}

db::ParamType paramTypeOf(TFieldType t)
{
    // The ftUnknown test keeps an untyped parameter out of the string case whatever isStringType
    // says of it, so it reaches the default and is bound as Unknown.
    if (isStringType(t) && t != ftUnknown)
        return db::ParamType::String;
    if (t == ftMemo || t == ftFmtMemo)
        return db::ParamType::String;
    switch (t) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
        return db::ParamType::Integer;
    case ftFloat: case ftCurrency: case ftBCD:
        return db::ParamType::Float;
    case ftDate: case ftTime: case ftDateTime:
        return db::ParamType::DateTime;
    case ftBoolean:
        return db::ParamType::Boolean;
    case ftBlob: case ftGraphic: case ftBytes: case ftVarBytes: case ftTypedBinary: case ftParadoxOle: case ftDBaseOle:
        return db::ParamType::Blob;
    default:
        return db::ParamType::Unknown;
    }
}

db::ParamDirection directionOf(TParamType t)
{
    switch (t) {
    case ptOutput: case ptResult: return db::ParamDirection::Output;
    case ptInputOutput: return db::ParamDirection::InputOutput;
    default: return db::ParamDirection::Input;
    }
}

QString kindWord(TUpdateKind kind)
{
    switch (kind) {
    case ukInsert: return QStringLiteral("incluído");
    case ukDelete: return QStringLiteral("excluído");
    case ukModify: break;
    }
    return QStringLiteral("alterado");
}

QString kindNoun(TUpdateKind kind)
{
    switch (kind) {
    case ukInsert: return QStringLiteral("inclusão");
    case ukDelete: return QStringLiteral("exclusão");
    case ukModify: break;
    }
    return QStringLiteral("alteração");
}

// A text longer than its column is refused before the write, naming the field as the clerk sees it: one
// backend would keep it whole and the other refuse it without the field's name. Only a value the write
// changes is measured.
void checkLength(const Field &f, const QVariant &value)
{
    if (f.MaxLength() <= 0 || value.typeId() != QMetaType::QString)
        return;
    // Characters as the database counts them: one outside the basic plane is one, not two.
    const QString text = value.toString();
    // The UTF-16 size is never below the character count, so a text that fits by size needs no
    // conversion. With a limit of 6, five characters outside the basic plane have size 10 and go
    // on to the exact count, where 5 passes.
    if (text.size() <= f.MaxLength())
        return;
    const qsizetype characters = text.toUcs4().size();
    if (characters > f.MaxLength())
        throw DatasetError(QStringLiteral("O texto é longo demais para o campo '%1' (no máximo %2 caracteres, tem %3).")
                               .arg(f.DisplayName())
                               .arg(f.MaxLength())
                               .arg(characters));
}
} // namespace

Query::Query(QObject *parent) : DataSet(parent)
{
    m_sql.OnChange = [this] { sqlChanged(); };
}

Query::~Query()
{
    // m_registeredWith is a QPointer, so it is null here when the database was destroyed first.
    if (m_registeredWith)
        m_registeredWith->unregisterClient(this);
}

void Query::sqlChanged()
{
    Close();
    ParamList rebuilt;
    for (const QString &name : sqlParameterNames(m_sql.Text()))
        rebuilt.CreateParam(name);
    // The values are carried over before m_params is replaced. Going from :A and :B to :B and :C
    // keeps B with its type and value, drops A and leaves C null and untyped. References to the
    // former Param objects are no longer valid afterwards.
    rebuilt.AssignValues(m_params);
    m_params = rebuilt;
    m_prepared = false;
}

void Query::SetDatabaseName(const QString &name)
{
    if (name == m_databaseName)
        return;
    Close();
    m_databaseName = name;
}

void Query::SetDatabase(db::Database *database)
{
    Close();
    m_database = database;
}

db::Database *Query::Database() const
{
    // An object given through SetDatabase wins over the name; once it is destroyed the QPointer is
    // null and the name counts again.
    return m_database ? m_database.data() : db::Database::byName(m_databaseName);
}

db::Connection &Query::connection() const
{
    db::Database *d = Database();
    if (!d)
        throw DatasetError(QStringLiteral("%1: banco de dados '%2' não encontrado").arg(objectName(), m_databaseName));
    return d->connection();
}

void Query::registerWith(db::Database *database)
{
    // Opening again on the same database does not register twice; a move to another one leaves the
    // former first.
    if (m_registeredWith == database)
        return;
    if (m_registeredWith)
        m_registeredWith->unregisterClient(this);
    m_registeredWith = database;
    if (database)
        database->registerClient(this);
}

void Query::SetUpdateObject(UpdateSQL *updateObject)
{
    // The link runs both ways. The former update object is released only if it still points here,
    // because another query may have taken it over since.
    if (m_updateObject && m_updateObject->m_query == this)
        m_updateObject->m_query = nullptr;
    m_updateObject = updateObject;
    if (updateObject)
        updateObject->m_query = this;
}

db::Params Query::boundParams() const
{
    db::Params p;
    for (int i = 0; i < m_params.Count(); ++i) {
        const Param &q = m_params[i];
        p.set(q.Name(), q.Value(), paramTypeOf(q.DataType()));
        p[q.Name()].direction = directionOf(q.ParamType());
    }
    return p;
}

void Query::internalOpen()
{
    // Throws when no database is found, so in that case nothing is registered.
    db::Connection &c = connection();
    registerWith(Database());
    db::Params p = boundParams();
    db::ResultSet rs = c.query(m_sql.Text(), p);
    QVector<FieldDef> defs;
    defs.reserve(rs.columnCount());
    for (const db::Column &col : rs.columns())
        defs.append({col.name, fieldTypeOfColumn(col.type), 0, col.length});
    // Fields are set up in column order before the rows arrive, as a record's values are matched
    // to fields by position.
    setDataFields(defs);
    appendRows(rs.takeRows());
    m_prepared = true;
}

bool Query::RefreshRecord(const QString &keyField, const QString &keyParam)
{
    if (!Active() || IsEmpty())
        return false;
    const QVariant key = FieldByName(keyField).Value();
    ParamByName(keyParam); // the statement must have it
    db::Params p = boundParams();
    // The key goes into the bound copy only. The query's own parameter keeps its value, so a later
    // open reads the same set of rows as before.
    p[keyParam].value = key;
    db::ResultSet rs = connection().query(m_sql.Text(), p);
    // Values replace the record by position, so a different number of columns would not line up
    // with the fields.
    if (rs.columnCount() != dataFieldCount())
        throw DatasetError(QStringLiteral("%1: o registro lido de novo não tem as colunas da consulta").arg(objectName()));
    std::vector<QVector<QVariant>> rows = rs.takeRows();
    if (rows.empty()) {
        replaceCurrentRecord(std::nullopt);
        return false;
    }
    // Just the first row is used, even if the statement reads more.
    replaceCurrentRecord(std::move(rows.front()));
    return true;
}

void Query::internalClose()
{
    registerWith(nullptr);
}

void Query::ExecSQL()
{
    db::Connection &c = connection();
    db::Params p = boundParams();
    const QString text = m_sql.Text();
    m_rowsAffected = c.execute(text, p);
    // Values are copied back for an anonymous block only; after other statements the parameters
    // stay as the caller set them. A parameter not found in the bound set keeps its value.
    if (db::Dialect::isBlock(text)) {
        for (int i = 0; i < m_params.Count(); ++i) {
            Param &q = m_params[i];
            if (const db::Param *out = p.find(q.Name()))
                q.SetValue(out->value);
        }
    }
}

bool Query::internalCanModify(QString *reason) const
{
    // Cached updates alone allow editing; the update object is then required by ApplyUpdates once
    // there are changes to write.
    if (CachedUpdates() || m_updateObject)
        return true;
    if (reason)
        *reason = QStringLiteral("%1: não é possível modificar um conjunto de dados somente leitura").arg(objectName());
    return false;
}

void Query::write(db::Connection &c, TUpdateKind kind, const QVector<QVariant> &newValues, const QVector<QVariant> &oldValues)
{
    const QString sql = m_updateObject->SQL(kind).Text();
    // An empty statement is an error, while one holding only comments is a deliberate no-op and
    // ends below without touching the database.
    if (sql.trimmed().isEmpty())
        throw DatasetError(QStringLiteral("%1: o objeto de atualização não tem instrução de %2").arg(objectName(), kindNoun(kind)));
    if (isCommentOnly(sql))
        return;
    db::Params p;
    for (const QString &name : sqlParameterNames(sql)) {
        // :OLD_CODE takes the value of field CODE from before the change, and :CODE the new one.
        // For an insert oldValues is empty, so each OLD_ name is bound as NULL.
        const bool old = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        const Field *f = FindField(old ? name.mid(4) : name);
        // A name that matches no data field is bound as NULL instead of refusing the write.
        if (!f || f->Calculated()) {
            p.set(name, QVariant());
            continue;
        }
        const int slot = f->Index();
        const QVector<QVariant> &values = old ? oldValues : newValues;
        // Data fields come first, so the field's position is its place in the record.
        const QVariant value = slot < values.size() ? values[slot] : QVariant();
        // A text the row holds already is the database's to keep: only what the save writes anew is measured
        // (a record read with a text longer than its field is still saved when another of its fields changes).
        if (!old && (kind != ukModify || slot >= oldValues.size() || value != oldValues[slot]))
            checkLength(*f, value);
        p.set(name, value, paramTypeOf(f->DataType()));
    }
    const int changed = c.execute(sql, p);
    if (changed == 0)
        throw DatasetError(QStringLiteral("%1: falha ao gravar: nenhum registro foi %2 no banco de dados")
                               .arg(objectName(), kindWord(kind)));
}

void Query::ApplyUpdates()
{
    DataSet::ApplyUpdates();
    const std::vector<Record *> records = changedRecords();
    if (records.empty())
        return;
    if (!m_updateObject)
        throw DatasetError(QStringLiteral("%1: não há objeto de atualização para gravar as alterações").arg(objectName()));
    db::Connection &c = connection();
    // An exception from write ends the loop with the earlier statements already executed, so
    // undoing them is up to whoever holds the transaction.
    for (const Record *r : records) {
        // Any changed record that is neither inserted nor deleted is written as a modification.
        const TUpdateKind kind = r->status == usInserted ? ukInsert : r->status == usDeleted ? ukDelete : ukModify;
        write(c, kind, r->values, kind == ukInsert ? QVector<QVariant>() : originalValues(*r));
    }
}

void Query::applyNow(TUpdateKind kind, const Record &record, const QVector<QVariant> &newValues)
{
    // Without an update object there is nothing to write now; with cached updates the change waits
    // for ApplyUpdates.
    if (!m_updateObject)
        return;
    write(connection(), kind, newValues, kind == ukInsert ? QVector<QVariant>() : originalValues(record));
}

void Query::applyCurrent(TUpdateKind kind)
{
    if (!Active() || IsEmpty())
        throw DatasetError(QStringLiteral("%1: não há registro para gravar").arg(objectName()));
    // Sized for all fields, but only the data fields are filled. The slots of calculated fields
    // stay null, and write never reads them because it binds such fields as NULL.
    QVector<QVariant> now(FieldCount());
    QVector<QVariant> before(FieldCount());
    for (int i = 0; i < dataFieldCount(); ++i) {
        now[i] = Fields(i).Value();
        before[i] = Fields(i).OldValue();
    }
    write(connection(), kind, now, before);
}

} // namespace korva::dataset
