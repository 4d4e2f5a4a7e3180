#pragma once

#include "platform/dataset/Field.h"
#include "platform/dataset/Types.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korva::dataset {

class DataSource;
class FilterExpression;

// Names a record of an open dataset. Within one opening it follows its record; after the dataset was
// closed and opened again it names the same record number.
struct Bookmark
{
    quint64 generation = 0;
    const void *record = nullptr;
    int recNo = 0;
    bool isNull() const { return record == nullptr; }
};

// The records of a dataset, the current record, the edit protocol and the cache of changes.
//
// States and events, in this order (a Before event that throws, e.g. a silent abort, stops the operation
// and leaves state and values as they were):
//   Open:   BeforeOpen, [rows read], StateChange, AfterOpen, AfterScroll (when not empty)
//   Close:  BeforeClose, StateChange, AfterClose
//   Insert/Append: [pending edit posted], BeforeInsert, BeforeScroll, StateChange, OnNewRecord,
//           DataChange, AfterInsert, AfterScroll
//   Edit:   BeforeEdit, OnCalcFields, StateChange, DataChange, AfterEdit (an empty dataset inserts)
//   Post:   [controls write their text], BeforePost, [record stored], StateChange, DataChange, AfterPost
//   Cancel: BeforeCancel, [BeforeScroll when inserting], StateChange, DataChange, AfterCancel,
//           [AfterScroll when inserting]
//   Delete: BeforeDelete, BeforeScroll, [record removed], DataChange, AfterDelete, AfterScroll
//   Moves (First, Next, Prior, Last, MoveBy, RecNo, GotoBookmark, Locate): [pending edit posted when
//           modified, cancelled otherwise], BeforeScroll, DataChange, AfterScroll.
//
// Cached updates: with CachedUpdates set, Post and Delete only change the cache; each changed record
// remembers its original values (OldValue) and whether it was inserted, modified or deleted.
// ApplyUpdates sends the changes (a Query through its update object, in the connection's current
// transaction) and keeps them; CommitUpdates forgets them; CancelUpdates brings back every original
// record, deleted ones included.
class DataSet : public QObject
{
    Q_OBJECT
public:
    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // --- opening
    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool active);
    void Open();
    void Close();
    // dsCalcFields inside OnCalcFields, dsFilter while a filter looks at a record.
    TDataSetState State() const { return m_override ? m_overrideState : m_state; }

    // --- fields
    int FieldCount() const { return int(m_fields.size()); }
    Field &Fields(int index) const;
    Field &FieldByName(const QString &name) const;
    Field *FindField(const QString &name) const;
    QStringList FieldNames() const;
    QVariant FieldValues(const QString &name) const { return FieldByName(name).Value(); }
    void SetFieldValues(const QString &name, const QVariant &value) { FieldByName(name).SetValue(value); }
    // Adds a calculated field, filled by OnCalcFields; kept across openings. The dataset must be closed.
    Field &AddCalculatedField(const QString &name, TFieldType type, int size = 0);

    // --- navigation
    bool IsEmpty() const { return m_view.empty(); }
    int RecordCount() const { return int(m_view.size()); }
    // 1-based number of the current record, 0 when there is none.
    int RecNo() const { return m_cursor + 1; }
    void SetRecNo(int recNo);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);

    // --- editing
    bool CanModify() const;
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Whether a field of the record being edited was written.
    bool Modified() const { return m_modified; }
    // Asks bound controls to write their pending text into the fields (needs edit or insert state).
    void UpdateRecord();
    // Posts a modified record being edited, cancels an unmodified one.
    void CheckBrowseMode();
    // Appends a record with these values in field order and posts it.
    void AppendRecord(const QVariantList &values);

    // --- cached updates
    bool CachedUpdates() const { return m_cachedUpdates; }
    void SetCachedUpdates(bool cached);
    bool UpdatesPending() const;
    TUpdateStatus UpdateStatus() const;
    // Sends the cached changes (nothing for a dataset without a database); the cache keeps them.
    virtual void ApplyUpdates();
    void CommitUpdates();
    void CancelUpdates();
    // Undoes the cached change of the current record.
    void RevertRecord();

    // --- bookmarks, search, filter
    Bookmark GetBookmark() const;
    bool BookmarkValid(const Bookmark &bookmark) const;
    void GotoBookmark(const Bookmark &bookmark);
    // Moves to the first record whose fields (names separated by ';') hold the values (one value, or a
    // list with one value per field). loCaseInsensitive and loPartialKey apply to text fields.
    bool Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options = {});
    // The value(s) of `resultFields` in the first record matching, without moving; NULL when none.
    QVariant Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields);
    // A text condition on the fields ("ANO = 2024 and NOME = 'JO*'"): = <> < > <= >=, IS [NOT] NULL,
    // AND, OR, NOT, parentheses; texts between apostrophes, a final '*' compares the beginning.
    QString Filter() const { return m_filterText; }
    void SetFilter(const QString &filter);
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(TFilterOptions options);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool filtered);

    // --- controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // --- events (see the order above)
    std::function<void(dataset::DataSet &)> BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    std::function<void(dataset::DataSet &)> BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    std::function<void(dataset::DataSet &)> BeforePost, AfterPost, BeforeCancel, AfterCancel;
    std::function<void(dataset::DataSet &)> BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    std::function<void(dataset::DataSet &)> OnNewRecord, OnCalcFields;
    // Accepts or refuses a record while the dataset is filtered.
    std::function<bool(dataset::DataSet &)> OnFilterRecord;

    // --- rows without moving (grids, footers); `row` is 0-based among the visible records
    QVariant valueAt(int row, const Field &field) const;
    QString displayTextAt(int row, const Field &field) const;
    TUpdateStatus updateStatusAt(int row) const;
    // Runs `read` with the fields reading record `row` instead of the current one (a grid drawing a
    // row, a footer summing); the fields cannot be written meanwhile.
    void readRow(int row, const std::function<void()> &read) const;
    // The data sources linked to this dataset.
    QList<DataSource *> dataSources() const;

protected:
    // A record of the dataset.
    struct Record
    {
        QVector<QVariant> values;
        std::unique_ptr<QVector<QVariant>> original; // values before the first cached change
        QVector<QVariant> calc;
        TUpdateStatus status = usUnmodified;
        quint64 changeOrder = 0; // order of the first cached change
        bool calcValid = false;
        bool pendingInsert = false; // inserted, not yet posted
        bool dead = false;          // gone from the dataset
    };

    // Subclasses fill the fields (setDataFields) and the rows (appendRows) while opening.
    virtual void internalOpen() = 0;
    virtual void internalClose() {}
    // Whether the dataset refuses changes (reported with `reason`).
    virtual bool internalCanModify(QString *reason) const;
    // Called on Post and Delete when the dataset does not cache its updates; throws to refuse.
    virtual void applyNow(TUpdateKind kind, const Record &record, const QVector<QVariant> &newValues);

    struct FieldDef
    {
        QString name;
        TFieldType type = ftUnknown;
        int size = 0;
        int maxLength = 0; // see Field::MaxLength
    };
    // Makes the data fields those given, reusing the field objects of the same name.
    void setDataFields(const QVector<FieldDef> &defs);
    void appendRows(std::vector<QVector<QVariant>> &&rows);
    // Appends a complete record (data values in field order, missing ones NULL) without the per-field work
    // of Append/Post: values are converted to their field's type and required fields checked, no event
    // runs and no field check or change handler; the record becomes the current one and bound controls
    // get one data-change notification. A pending edit is posted first.
    void appendValues(QVector<QVariant> values);
    // Puts the values read again for the current record (the data fields in their order) in its place, or
    // takes the record out of the dataset when none were read (it is gone, or no longer passes the
    // statement's conditions); the bound controls repaint. In browse mode, on a record without cached
    // changes.
    void replaceCurrentRecord(std::optional<QVector<QVariant>> values);
    // Records with cached changes, in the order they were first changed.
    std::vector<Record *> changedRecords() const;
    // The values of a record with an update: new values, and the original ones.
    static const QVector<QVariant> &originalValues(const Record &r) { return r.original ? *r.original : r.values; }
    int dataFieldCount() const { return m_dataFieldCount; }
    Field *dataField(int slot) const;

Q_SIGNALS:
    // For data sources: every notification of the dataset.
    void dataEventRaised(korva::dataset::TDataEvent event, korva::dataset::Field *field);

private:
    friend class Field;
    friend class DataSource;

    void checkActive() const;
    void checkEditing() const;
    void checkCanModify() const;
    void setState(TDataSetState state);
    void dataEvent(TDataEvent event, Field *field = nullptr);
    void beginInsertAppend();
    void endInsertAppend(bool append);
    void clearRecords();
    void rebuildView();
    bool recordPasses(Record *record);
    Record *current() const { return m_cursor >= 0 && m_cursor < int(m_view.size()) ? m_view[std::size_t(m_cursor)] : nullptr; }
    int orderIndexOf(const Record *record) const;
    void moveTo(int index, TDataEvent event);
    void markChanged(Record &record, TUpdateStatus status);
    void revert(Record &record);
    int findRecord(const QStringList &fields, const QVariantList &values, TLocateOptions options);
    void splitKeys(const QString &keyFields, const QVariant &keyValues, QStringList &fields, QVariantList &values) const;
    QVector<Field *> resolve(const QStringList &names) const;

    // Values that the fields read now.
    const QVector<QVariant> *activeValues() const;
    QVector<QVariant> *activeCalc() const;
    void computeCalc(const QVector<QVariant> &values, QVector<QVariant> &calc) const;
    QVariant readValue(const Field &field) const;
    QVariant readOldValue(const Field &field) const;
    void writeValue(Field &field, const QVariant &value);
    QVariant readAt(const Record *record, const Field &field) const;

    TDataSetState m_state = dsInactive;
    std::vector<std::unique_ptr<Field>> m_fields;
    int m_dataFieldCount = 0;
    QHash<QString, Field *> m_fieldIndex;

    std::deque<Record> m_pool;      // every record read or inserted since the opening
    std::vector<Record *> m_order;  // the records in their order, deleted ones included
    std::vector<Record *> m_view;   // the records shown: not deleted, accepted by the filter
    int m_cursor = -1;
    bool m_bof = true;
    bool m_eof = true;
    quint64 m_generation = 0;
    quint64 m_changeCounter = 0;

    QVector<QVariant> m_buffer; // the record being edited or inserted
    QVector<QVariant> m_bufferCalc;
    bool m_modified = false;

    // Reading another record (calculated fields, filter): the values the fields see.
    mutable const QVector<QVariant> *m_override = nullptr;
    mutable QVector<QVariant> *m_overrideCalc = nullptr;
    mutable TDataSetState m_overrideState = dsInactive;
    mutable bool m_calculating = false;

    bool m_cachedUpdates = false;
    bool m_filtered = false;
    QString m_filterText;
    TFilterOptions m_filterOptions;
    std::unique_ptr<FilterExpression> m_filter;

    int m_disableCount = 0;
    TDataSetState m_disableState = dsInactive;
    bool m_disabledEvents = false;
    QList<QPointer<DataSource>> m_sources;
};

} // namespace korva::dataset
