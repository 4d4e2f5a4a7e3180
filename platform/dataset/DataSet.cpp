/*
 * Keeps rows in memory and moves a cursor, an edit buffer and a filter over them. m_pool owns the
 * records, m_order lists them in dataset order, and m_view holds the visible ones, with m_cursor
 * an index into it. Edit and the insert methods fill m_buffer, field writes change it, and Post
 * copies it to the record, calling applyNow at once or, with cached updates, marking the record as
 * changed. Field reads pass through activeValues, which a calculation, a filter or readRow can
 * point at another row. Data sources follow along through dataEvent.
 */
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/dataset/Values.h"
#include "platform/formats/Numbers.h"

#include <algorithm>

namespace korva::dataset {

namespace {
QString notEditing()
{
    return QStringLiteral("O conjunto de dados não está em modo de edição ou inserção");
}

// Restores a value when the scope ends, also on an exception.
template <typename T>
class Restore
{
public:
    Restore(T &target, T value) : m_target(target), m_saved(target) { m_target = value; }
    ~Restore() { m_target = m_saved; }
    Restore(const Restore &) = delete;
    Restore &operator=(const Restore &) = delete;

private:
    T &m_target;
    T m_saved;
};
} // namespace

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::~DataSet() = default;

// ---------------------------------------------------------------- opening

void DataSet::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void DataSet::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    m_state = dsOpening;
    try {
        // Rows arrive while the state is dsOpening. If fetching fails, the partial rows are
        // dropped and the set is inactive again before the exception goes on.
        clearRecords();
        internalOpen();
    } catch (...) {
        clearRecords();
        m_state = dsInactive;
        throw;
    }
    // Bookmarks from an earlier opening hold pointers to records that are gone; the new number
    // tells them apart, and they fall back to their record number.
    ++m_generation;
    rebuildView();
    // A set with rows opens on row 0 with only m_bof set; an empty one has cursor -1 and both ends
    // set.
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    m_state = dsInactive;
    setState(dsBrowse);
    dataEvent(deLayoutChange);
    if (AfterOpen)
        AfterOpen(*this);
    if (!IsEmpty() && AfterScroll)
        AfterScroll(*this);
}

void DataSet::Close()
{
    if (!Active())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    internalClose();
    // This empties the edit buffer as well, so an edit that has not been posted by now is lost.
    clearRecords();
    setState(dsInactive);
    dataEvent(deLayoutChange);
    if (AfterClose)
        AfterClose(*this);
}

void DataSet::clearRecords()
{
    // The two lists point into the pool, so they are emptied before the records themselves go.
    m_view.clear();
    m_order.clear();
    m_pool.clear();
    m_buffer.clear();
    m_bufferCalc.clear();
    m_cursor = -1;
    m_bof = m_eof = true;
    m_modified = false;
}

// ---------------------------------------------------------------- fields

Field &DataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw DatasetError(QStringLiteral("%1: índice de campo fora dos limites (%2)").arg(objectName()).arg(index));
    return *m_fields[std::size_t(index)];
}

Field *DataSet::FindField(const QString &name) const
{
    // The index is keyed by the upper-case name, which makes the search independent of case;
    // whoever inserts into it has to convert the name the same way.
    return m_fieldIndex.value(name.toUpper(), nullptr);
}

Field &DataSet::FieldByName(const QString &name) const
{
    if (Field *f = FindField(name))
        return *f;
    throw DatasetError(QStringLiteral("%1: campo '%2' não encontrado").arg(objectName(), name));
}

QStringList DataSet::FieldNames() const
{
    QStringList names;
    for (const auto &f : m_fields)
        names << f->FieldName();
    return names;
}

Field *DataSet::dataField(int slot) const
{
    // Data and calculated fields number their slots separately, both from 0, so the slot alone
    // does not identify a field.
    for (const auto &f : m_fields)
        if (f->m_kind == fkData && f->m_slot == slot)
            return f.get();
    return nullptr;
}

Field &DataSet::AddCalculatedField(const QString &name, TFieldType type, int size)
{
    if (Active())
        throw DatasetError(QStringLiteral("%1: campos calculados são definidos com o conjunto de dados fechado").arg(objectName()));
    if (FindField(name))
        throw DatasetError(QStringLiteral("%1: o campo '%2' já existe").arg(objectName(), name));
    // The slot is the position in a record's calculated values, not in the field list: after five
    // data fields the first calculated field gets slot 0 and index 5.
    int slot = 0;
    for (const auto &f : m_fields)
        if (f->m_kind == fkCalculated)
            ++slot;
    auto field = std::make_unique<Field>(this, name, type, fkCalculated, size);
    field->m_slot = slot;
    field->m_index = int(m_fields.size());
    m_fieldIndex.insert(name.toUpper(), field.get());
    m_fields.push_back(std::move(field));
    return *m_fields.back();
}

void DataSet::setDataFields(const QVector<FieldDef> &defs)
{
    // Field objects are reused by name, so pointers to them and the handlers set on them survive a
    // new set of columns. Data fields whose column is gone are destroyed with `old` at the end.
    std::vector<std::unique_ptr<Field>> old;
    old.swap(m_fields);
    std::vector<std::unique_ptr<Field>> calculated;
    m_fieldIndex.clear();
    auto takeOld = [&](const QString &name) -> std::unique_ptr<Field> {
        // An entry already taken has been moved from and is null, hence the first test.
        for (auto &f : old)
            if (f && f->m_kind == fkData && f->m_name.compare(name, Qt::CaseInsensitive) == 0)
                return std::move(f);
        return nullptr;
    };
    QSet<QString> used;
    for (int i = 0; i < defs.size(); ++i) {
        // A repeated column name gets a suffix, as the result would otherwise hide it.
        QString name = defs[i].name;
        // Columns ID, ID and ID become ID, ID_1 and ID_2. The comparison ignores case, as the
        // field index does.
        for (int k = 1; used.contains(name.toUpper()); ++k)
            name = defs[i].name + QLatin1Char('_') + QString::number(k);
        used.insert(name.toUpper());
        std::unique_ptr<Field> f = takeOld(name);
        if (!f) {
            f = std::make_unique<Field>(this, name, defs[i].type, fkData, defs[i].size);
        } else {
            // A column of unknown type keeps the type the field had before.
            f->m_type = defs[i].type == ftUnknown ? f->m_type : defs[i].type;
            f->m_size = defs[i].size;
        }
        f->m_maxLength = defs[i].maxLength;
        f->m_slot = i;
        m_fields.push_back(std::move(f));
    }
    m_dataFieldCount = int(defs.size());
    // Calculated fields always follow the data fields, so the first m_dataFieldCount entries are
    // the columns, in slot order.
    for (auto &f : old)
        if (f && f->m_kind == fkCalculated)
            m_fields.push_back(std::move(f));
    // Positions may have shifted, so indexes and the name index are built again over the final
    // list.
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->m_index = int(i);
        m_fieldIndex.insert(m_fields[i]->m_name.toUpper(), m_fields[i].get());
    }
}

void DataSet::appendRows(std::vector<QVector<QVariant>> &&rows)
{
    m_order.reserve(m_order.size() + rows.size());
    for (auto &values : rows) {
        // m_order and m_view keep plain pointers to the records, so the pool must be a container
        // that does not move its elements as it grows.
        m_pool.emplace_back();
        Record &r = m_pool.back();
        r.values = std::move(values);
        // Missing trailing values become nulls. writeValue indexes the edit buffer, a copy of
        // these values, without a range check and relies on the full length.
        if (r.values.size() < m_dataFieldCount)
            r.values.resize(m_dataFieldCount);
        // Only the order list grows here; Open builds the view once internalOpen has returned.
        m_order.push_back(&r);
    }
}

void DataSet::replaceCurrentRecord(std::optional<QVector<QVariant>> values)
{
    checkActive();
    Record *r = current();
    if (!r)
        return;
    // A pending edit or a cached change would be overwritten by the values read again, so both are
    // refused.
    if (m_state != dsBrowse || r->status != usUnmodified)
        throw DatasetError(QStringLiteral("%1: o registro não pode ser lido de novo com alterações pendentes").arg(objectName()));
    if (values) {
        r->values = std::move(*values);
        if (r->values.size() < m_dataFieldCount)
            r->values.resize(m_dataFieldCount);
        // The calculated values belong to the old contents and have to be computed again at the
        // next read.
        r->calcValid = false;
        if (m_filtered && !recordPasses(r))
            values.reset();
    }
    if (!values) {
        const int at = orderIndexOf(r);
        if (at >= 0)
            m_order.erase(m_order.begin() + at);
        // The emptied record stays in the pool until the set is cleared. Its address is therefore
        // not given to a new record, and an old bookmark cannot match the wrong row.
        r->dead = true;
        r->values.clear();
        m_view.erase(m_view.begin() + m_cursor);
        // The next record slides into the cursor's place. Removing the last of three (cursor 2)
        // moves the cursor to 1; removing a sole record leaves -1.
        m_cursor = std::min(m_cursor, int(m_view.size()) - 1);
        m_bof = m_eof = m_view.empty();
    }
    dataEvent(deDataSetChange);
    if (AfterScroll)
        AfterScroll(*this);
}

// ---------------------------------------------------------------- reading values

const QVector<QVariant> *DataSet::activeValues() const
{
    // The order is a priority: a redirected row comes before the edit buffer, and the buffer
    // before the stored record. Null means that there is no row, and fields then read as null.
    if (m_override)
        return m_override;
    if (m_state == dsEdit || m_state == dsInsert)
        return &m_buffer;
    if (Record *r = current())
        return &r->values;
    return nullptr;
}

QVector<QVariant> *DataSet::activeCalc() const
{
    if (m_override)
        return m_overrideCalc;
    // Edit, endInsertAppend and writeValue keep these values up to date, so nothing is computed
    // here.
    if (m_state == dsEdit || m_state == dsInsert)
        return const_cast<QVector<QVariant> *>(&m_bufferCalc);
    Record *r = current();
    if (!r)
        return nullptr;
    // Computed at the first read and kept until the record changes; code that alters r->values has
    // to clear calcValid.
    if (!r->calcValid) {
        computeCalc(r->values, r->calc);
        r->calcValid = true;
    }
    return &r->calc;
}

void DataSet::computeCalc(const QVector<QVariant> &values, QVector<QVariant> &calc) const
{
    int count = 0;
    for (const auto &f : m_fields)
        if (f->m_kind == fkCalculated)
            ++count;
    // Sized and filled with nulls even when no handler runs, so readers find a slot for each
    // calculated field.
    calc = QVector<QVariant>(count);
    // A request made while OnCalcFields is already running gets nulls instead of calling the
    // handler again, which could recurse without end.
    if (count == 0 || !OnCalcFields || m_calculating)
        return;
    // For the length of the handler, field reads come from `values` and calculated writes go to
    // `calc`. The four settings are undone on leaving, also when the handler throws.
    Restore<const QVector<QVariant> *> a(m_override, &values);
    Restore<QVector<QVariant> *> b(m_overrideCalc, &calc);
    Restore<TDataSetState> c(m_overrideState, dsCalcFields);
    Restore<bool> d(m_calculating, true);
    OnCalcFields(const_cast<DataSet &>(*this));
}

QVariant DataSet::readValue(const Field &field) const
{
    if (field.m_kind == fkCalculated) {
        const QVector<QVariant> *calc = activeCalc();
        return calc && field.m_slot < calc->size() ? calc->at(field.m_slot) : QVariant();
    }
    const QVector<QVariant> *v = activeValues();
    return v && field.m_slot < v->size() ? v->at(field.m_slot) : QVariant();
}

QVariant DataSet::readOldValue(const Field &field) const
{
    if (field.m_kind == fkCalculated || m_override)
        return readValue(field);
    Record *r = current();
    // A new row has no earlier values, whether it is still being typed (pendingInsert) or posted
    // and waiting in the cache (usInserted).
    if (!r || r->pendingInsert || r->status == usInserted)
        return QVariant();
    const QVector<QVariant> &orig = originalValues(*r);
    return field.m_slot < orig.size() ? orig.at(field.m_slot) : QVariant();
}

QVariant DataSet::readAt(const Record *record, const Field &field) const
{
    // The row being edited is read from the buffer, so a caller that reads row by row sees what
    // has been written but not posted.
    const bool editingThis = (m_state == dsEdit || m_state == dsInsert) && record == current();
    const QVector<QVariant> &values = editingThis ? m_buffer : record->values;
    if (field.m_kind == fkData)
        return field.m_slot < values.size() ? values.at(field.m_slot) : QVariant();
    if (editingThis)
        return field.m_slot < m_bufferCalc.size() ? m_bufferCalc.at(field.m_slot) : QVariant();
    Record *r = const_cast<Record *>(record);
    if (!r->calcValid) {
        computeCalc(r->values, r->calc);
        r->calcValid = true;
    }
    return field.m_slot < r->calc.size() ? r->calc.at(field.m_slot) : QVariant();
}

QVariant DataSet::valueAt(int row, const Field &field) const
{
    if (row < 0 || row >= int(m_view.size()))
        return QVariant();
    return readAt(m_view[std::size_t(row)], field);
}

QString DataSet::displayTextAt(int row, const Field &field) const
{
    return field.displayTextOf(valueAt(row, field));
}

void DataSet::readRow(int row, const std::function<void()> &read) const
{
    if (row < 0 || row >= int(m_view.size()))
        return;
    Record *r = m_view[std::size_t(row)];
    const bool editingThis = (m_state == dsEdit || m_state == dsInsert) && r == current();
    // The calculated values have to be ready before the redirection below, because activeCalc
    // returns the redirected vector as it is.
    if (!editingThis && !r->calcValid) {
        computeCalc(r->values, r->calc);
        r->calcValid = true;
    }
    const QVector<QVariant> *values = editingThis ? &m_buffer : &r->values;
    QVector<QVariant> *calc = editingThis ? const_cast<QVector<QVariant> *>(&m_bufferCalc) : &r->calc;
    // Inside `read` the ordinary field reads give this row, without moving the cursor or sending
    // events. Writing to a data field there is refused by writeValue.
    Restore<const QVector<QVariant> *> a(m_override, values);
    Restore<QVector<QVariant> *> b(m_overrideCalc, calc);
    Restore<TDataSetState> c(m_overrideState, m_state);
    read();
}

TUpdateStatus DataSet::updateStatusAt(int row) const
{
    if (row < 0 || row >= int(m_view.size()))
        return usUnmodified;
    return m_view[std::size_t(row)]->status;
}

void DataSet::writeValue(Field &field, const QVariant &value)
{
    if (field.m_kind == fkCalculated) {
        // Calculated fields are written only from within computeCalc, which sets all three of
        // these.
        if (!m_override || m_overrideState != dsCalcFields || !m_overrideCalc)
            throw DatasetError(QStringLiteral("%1: o campo calculado '%2' só é atribuído no cálculo dos campos")
                                   .arg(objectName(), field.DisplayName()));
        QVariant v;
        try {
            v = coerceToType(value, field.m_type);
        } catch (const formats::ConvertError &e) {
            throw DatasetError(QStringLiteral("%1 (campo %2)").arg(e.message(), field.DisplayName()));
        }
        if (field.m_slot < m_overrideCalc->size())
            (*m_overrideCalc)[field.m_slot] = v;
        return;
    }
    checkActive();
    // The redirection is tested as well as the state: during a calculation, a filter or readRow
    // the fields may show another row, while a write would land in the edit buffer.
    if (m_override || (m_state != dsEdit && m_state != dsInsert))
        throw DatasetError(QStringLiteral("%1: %2").arg(objectName(), notEditing()));
    if (field.m_readOnly)
        throw DatasetError(QStringLiteral("O campo '%1' não pode ser modificado").arg(field.DisplayName()));
    QVariant v;
    try {
        v = coerceToType(value, field.m_type);
    } catch (const formats::ConvertError &e) {
        throw DatasetError(QStringLiteral("%1 (campo %2)").arg(e.message(), field.DisplayName()));
    }
    // OnValidate reads the field itself, so the new value has to be in the buffer before the
    // handler is called.
    QVariant &slot = m_buffer[field.m_slot];
    const QVariant previous = slot;
    slot = v;
    if (field.OnValidate) {
        try {
            field.OnValidate(field);
        } catch (...) {
            // The buffer is indexed again because the handler may have changed it, which could
            // leave the `slot` reference stale.
            m_buffer[field.m_slot] = previous;
            throw;
        }
    }
    m_modified = true;
    // Done before OnChange, so that handler already reads calculated values that match the new
    // one. The vector is empty when there are no calculated fields.
    if (!m_bufferCalc.isEmpty())
        computeCalc(m_buffer, m_bufferCalc);
    if (field.OnChange)
        field.OnChange(field);
    dataEvent(deFieldChange, &field);
}

// ---------------------------------------------------------------- state and notifications

void DataSet::checkActive() const
{
    if (!Active())
        throw DatasetError(QStringLiteral("%1: não é possível executar esta operação em um conjunto de dados fechado")
                               .arg(objectName()));
}

void DataSet::checkEditing() const
{
    if (m_state != dsEdit && m_state != dsInsert)
        throw DatasetError(QStringLiteral("%1: %2").arg(objectName(), notEditing()));
}

bool DataSet::internalCanModify(QString *) const
{
    return true;
}

bool DataSet::CanModify() const
{
    return Active() && internalCanModify(nullptr);
}

void DataSet::checkCanModify() const
{
    QString reason;
    if (!internalCanModify(&reason))
        throw DatasetError(reason.isEmpty()
                               ? QStringLiteral("%1: não é possível modificar um conjunto de dados somente leitura").arg(objectName())
                               : reason);
}

// Does nothing at this level. Post and Delete call it before they touch the stored record, so an
// exception from an override leaves the edit open or the row in place.
void DataSet::applyNow(TUpdateKind, const Record &, const QVector<QVariant> &) {}

void DataSet::setState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    dataEvent(deUpdateState);
}

void DataSet::dataEvent(TDataEvent event, Field *field)
{
    // While controls are disabled, events are only remembered, with two exceptions that still go
    // out: deUpdateRecord, which collects text not yet written to the fields, and
    // deCheckBrowseMode.
    if (m_disableCount > 0) {
        if (event != deUpdateRecord)
            m_disabledEvents = true;
        if (event != deUpdateRecord && event != deCheckBrowseMode)
            return;
    }
    // Plain calls, so that a control refusing its pending text (deUpdateRecord) stops the operation.
    const QList<QPointer<DataSource>> sources = m_sources;
    // The loop runs over a copy, as a receiver may link or unlink sources; one destroyed meanwhile
    // shows up as a null QPointer.
    for (const QPointer<DataSource> &s : sources)
        if (s)
            s->dataEvent(event, field);
    Q_EMIT dataEventRaised(event, field);
}

void DataSet::DisableControls()
{
    // Calls nest. The outermost one notes the state, so that EnableControls can tell what changed
    // in between.
    if (m_disableCount++ == 0) {
        m_disableState = m_state;
        m_disabledEvents = false;
    }
}

void DataSet::EnableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    // One refresh stands for all the events held back: deDataSetChange if the set was open both
    // before and after, deLayoutChange if it was closed at either point. A state change is
    // announced first.
    if (m_disableState != m_state)
        dataEvent(deUpdateState);
    if (m_disabledEvents && m_disableState != dsInactive && m_state != dsInactive)
        dataEvent(deDataSetChange);
    else if (m_disabledEvents)
        dataEvent(deLayoutChange);
    m_disabledEvents = false;
}

QList<DataSource *> DataSet::dataSources() const
{
    QList<DataSource *> out;
    for (const auto &s : m_sources)
        if (s)
            out << s.data();
    return out;
}

// ---------------------------------------------------------------- view and filter

bool DataSet::recordPasses(Record *record)
{
    if (record->dead || record->status == usDeleted)
        return false;
    if (!m_filtered || (!m_filter && !OnFilterRecord))
        return true;
    QVector<QVariant> calc;
    // More fields than data fields means that there are calculated ones. Either filter may read
    // them, so they are computed first, into a local vector that leaves the record's own
    // untouched.
    if (m_dataFieldCount < FieldCount())
        computeCalc(record->values, calc);
    Restore<const QVector<QVariant> *> a(m_override, &record->values);
    Restore<QVector<QVariant> *> b(m_overrideCalc, &calc);
    Restore<TDataSetState> c(m_overrideState, dsFilter);
    // Both filters see the record through the redirection and both have to accept it; the handler
    // is not called once the expression has refused.
    if (m_filter && !m_filter->accepts(*this, m_filterOptions))
        return false;
    if (OnFilterRecord && !OnFilterRecord(*this))
        return false;
    return true;
}

void DataSet::rebuildView()
{
    m_view.clear();
    m_view.reserve(m_order.size());
    // Without an active filter the status alone decides, which spares the redirection and the
    // calculation for each record. m_cursor is not adjusted here: callers have to place it after
    // the rebuild.
    const bool plain = !m_filtered || (!m_filter && !OnFilterRecord);
    for (Record *r : m_order) {
        if (plain ? (!r->dead && r->status != usDeleted) : recordPasses(r))
            m_view.push_back(r);
    }
}

void DataSet::SetFilter(const QString &filter)
{
    // Parsed before anything changes, so an expression with an error leaves the filter in place
    // and the edit open.
    std::unique_ptr<FilterExpression> parsed;
    if (!filter.trimmed().isEmpty())
        parsed = FilterExpression::parse(filter);
    // The open edit is ended while the old view still stands, since Post and Cancel work at
    // m_cursor in that view.
    if (Active() && m_filtered)
        CheckBrowseMode();
    m_filterText = filter;
    m_filter = std::move(parsed);
    if (Active() && m_filtered) {
        rebuildView();
        First();
    }
}

void DataSet::SetFilterOptions(TFilterOptions options)
{
    if (Active() && m_filtered)
        CheckBrowseMode();
    m_filterOptions = options;
    if (Active() && m_filtered) {
        rebuildView();
        First();
    }
}

void DataSet::SetFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    if (Active())
        CheckBrowseMode();
    m_filtered = filtered;
    if (Active()) {
        rebuildView();
        First();
    }
}

int DataSet::orderIndexOf(const Record *record) const
{
    const auto it = std::find(m_order.begin(), m_order.end(), record);
    return it == m_order.end() ? -1 : int(it - m_order.begin());
}

// ---------------------------------------------------------------- navigation

void DataSet::moveTo(int index, TDataEvent event)
{
    // Callers have already raised BeforeScroll and set m_bof and m_eof, so receivers of the event
    // find cursor and flags in agreement.
    m_cursor = index;
    dataEvent(event);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::First()
{
    checkActive();
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    m_bof = true;
    m_eof = m_view.empty();
    moveTo(m_view.empty() ? -1 : 0, deDataSetChange);
}

void DataSet::Last()
{
    checkActive();
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    m_eof = true;
    m_bof = m_view.empty();
    moveTo(int(m_view.size()) - 1, deDataSetChange);
}

int DataSet::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    // At an end already reached, a further step in that direction does nothing and returns 0.
    if (!((distance > 0 && !m_eof) || (distance < 0 && !m_bof)))
        return 0;
    m_bof = m_eof = false;
    const int n = int(m_view.size());
    int target = m_cursor + distance;
    // With five rows and the cursor on 3, a distance of 4 aims at 7, is cut to 4, sets m_eof and
    // returns 1. Landing exactly on the last row does not set m_eof; a loop ends with the next
    // step beyond it.
    if (target >= n) {
        target = n - 1;
        m_eof = true;
    }
    if (target < 0) {
        target = n == 0 ? -1 : 0;
        m_bof = true;
        if (n == 0)
            m_eof = true;
    }
    const int moved = target - m_cursor;
    moveTo(target, deDataSetScroll);
    return moved;
}

void DataSet::SetRecNo(int recNo)
{
    checkActive();
    CheckBrowseMode();
    if (m_view.empty())
        return;
    // Record numbers start at 1 and are cut to the range: with ten rows, 0 goes to the first row
    // and 99 to the tenth.
    const int target = std::clamp(recNo - 1, 0, int(m_view.size()) - 1);
    if (target == m_cursor)
        return;
    if (BeforeScroll)
        BeforeScroll(*this);
    m_bof = m_eof = false;
    moveTo(target, deDataSetScroll);
}

// ---------------------------------------------------------------- editing

void DataSet::UpdateRecord()
{
    checkActive();
    checkEditing();
    dataEvent(deUpdateRecord);
}

void DataSet::CheckBrowseMode()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    // Controls hand over their text first, because that can set m_modified, which decides the next
    // step. An insert in which nothing was entered is cancelled, not stored.
    UpdateRecord();
    if (m_modified)
        Post();
    else
        Cancel();
}

void DataSet::Edit()
{
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    checkActive();
    // There is no row to edit in an empty set, so a new one is started.
    if (m_view.empty()) {
        Insert();
        return;
    }
    checkCanModify();
    if (BeforeEdit)
        BeforeEdit(*this);
    Record *r = current();
    // Editing works on a copy; the record keeps its values until Post, and Cancel just drops the
    // copy.
    m_buffer = r->values;
    m_bufferCalc.clear();
    if (m_dataFieldCount < FieldCount())
        computeCalc(m_buffer, m_bufferCalc);
    m_modified = false;
    setState(dsEdit);
    dataEvent(deRecordChange);
    if (AfterEdit)
        AfterEdit(*this);
}

void DataSet::beginInsertAppend()
{
    checkActive();
    // Ends the previous edit before the new position is worked out, since posting or cancelling
    // can remove a row and shift the cursor.
    CheckBrowseMode();
    checkCanModify();
    if (BeforeInsert)
        BeforeInsert(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
}

void DataSet::endInsertAppend(bool append)
{
    m_pool.emplace_back();
    Record *r = &m_pool.back();
    r->values = QVector<QVariant>(m_dataFieldCount);
    r->pendingInsert = true;
    Record *at = append ? nullptr : current();
    // Insert goes in front of the current record; Append, or a set with no current record, goes to
    // the end. The two positions differ under a filter: a current record third in m_order and
    // second in the view gives orderPos 2 and viewPos 1.
    const int orderPos = at ? orderIndexOf(at) : int(m_order.size());
    m_order.insert(m_order.begin() + orderPos, r);
    const int viewPos = at ? m_cursor : int(m_view.size());
    m_view.insert(m_view.begin() + viewPos, r);
    const int previousCursor = m_cursor;
    m_cursor = viewPos;
    m_buffer = r->values;
    m_bufferCalc.clear();
    if (m_dataFieldCount < FieldCount())
        computeCalc(m_buffer, m_bufferCalc);
    m_bof = m_eof = false;
    // The state is set before OnNewRecord so that the handler can assign default values, which
    // writeValue accepts only while editing or inserting.
    setState(dsInsert);
    try {
        if (OnNewRecord)
            OnNewRecord(*this);
    } catch (...) {
        // A failing OnNewRecord takes the new row out of both lists again, and the set returns to
        // browsing near the row it came from.
        m_view.erase(m_view.begin() + viewPos);
        m_order.erase(m_order.begin() + orderPos);
        r->dead = true;
        m_cursor = std::min(previousCursor, int(m_view.size()) - 1);
        m_buffer.clear();
        setState(dsBrowse);
        dataEvent(deDataSetChange);
        throw;
    }
    // Cleared after OnNewRecord, so defaults set there do not count as input and CheckBrowseMode
    // can still drop an untouched row.
    m_modified = false;
    dataEvent(deDataSetChange);
    if (AfterInsert)
        AfterInsert(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::Insert()
{
    beginInsertAppend();
    endInsertAppend(false);
}

void DataSet::Append()
{
    beginInsertAppend();
    endInsertAppend(true);
}

void DataSet::markChanged(Record &r, TUpdateStatus status)
{
    // The number is given at the first change and kept through later ones; it fixes the place of
    // the record in changedRecords.
    if (r.changeOrder == 0)
        r.changeOrder = ++m_changeCounter;
    // The original is saved just once, at the first modification. A second edit keeps the oldest
    // values, and an inserted record that is edited again stays usInserted.
    if (status == usModified && r.status == usUnmodified) {
        r.original = std::make_unique<QVector<QVariant>>(r.values);
        r.status = usModified;
    } else if (status == usInserted) {
        r.status = usInserted;
    } else if (status == usDeleted) {
        r.status = usDeleted;
    }
}

void DataSet::Post()
{
    checkActive();
    UpdateRecord();
    checkEditing();
    if (BeforePost)
        BeforePost(*this);
    // Checked after BeforePost, which can still fill in a missing value.
    for (const auto &f : m_fields)
        if (f->m_kind == fkData && f->m_required && m_buffer.value(f->m_slot).isNull())
            throw DatasetError(QStringLiteral("O campo '%1' deve ter um valor").arg(f->DisplayName()));
    Record *r = current();
    const bool inserting = m_state == dsInsert;
    // An edit without changes is not sent, while an insert is sent even when nothing was entered.
    // If applyNow throws, the buffer and the state remain and the user can correct the row.
    if (!m_cachedUpdates && (inserting || m_modified))
        applyNow(inserting ? ukInsert : ukModify, *r, m_buffer);
    if (inserting) {
        r->pendingInsert = false;
        r->values = m_buffer;
        if (m_cachedUpdates)
            markChanged(*r, usInserted);
    } else if (m_modified) {
        // Must come before the values are replaced, because markChanged copies them as the
        // original.
        if (m_cachedUpdates)
            markChanged(*r, usModified);
        r->values = m_buffer;
    }
    r->calcValid = false;
    m_buffer.clear();
    m_bufferCalc.clear();
    m_modified = false;
    // A record that no longer passes the filter leaves the view.
    if (m_filtered && !recordPasses(r)) {
        m_view.erase(m_view.begin() + m_cursor);
        m_cursor = std::min(m_cursor, int(m_view.size()) - 1);
    }
    setState(dsBrowse);
    dataEvent(deDataSetChange);
    if (AfterPost)
        AfterPost(*this);
}

void DataSet::Cancel()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    dataEvent(deCheckBrowseMode);
    if (BeforeCancel)
        BeforeCancel(*this);
    // Noted now because the state is back to dsBrowse by the time AfterScroll is decided.
    const bool inserting = m_state == dsInsert;
    if (inserting && BeforeScroll)
        BeforeScroll(*this);
    // Only an insert has a row to withdraw; for an edit, dropping the buffer is enough, as the
    // record was not touched.
    if (inserting) {
        Record *r = current();
        m_view.erase(m_view.begin() + m_cursor);
        const int at = orderIndexOf(r);
        if (at >= 0)
            m_order.erase(m_order.begin() + at);
        r->dead = true;
        r->values.clear();
        m_cursor = std::min(m_cursor, int(m_view.size()) - 1);
        m_eof = m_view.empty();
        m_bof = m_view.empty();
    }
    m_buffer.clear();
    m_bufferCalc.clear();
    m_modified = false;
    setState(dsBrowse);
    dataEvent(deDataSetChange);
    if (AfterCancel)
        AfterCancel(*this);
    if (inserting && AfterScroll)
        AfterScroll(*this);
}

void DataSet::Delete()
{
    checkActive();
    // The row being inserted exists only in memory, so deleting it is the same as cancelling it.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (m_view.empty())
        throw DatasetError(QStringLiteral("%1: não é possível excluir: o conjunto de dados está vazio").arg(objectName()));
    checkCanModify();
    dataEvent(deCheckBrowseMode);
    if (BeforeDelete)
        BeforeDelete(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    Record *r = current();
    if (!m_cachedUpdates)
        applyNow(ukDelete, *r, r->values);
    if (!m_cachedUpdates || r->status == usInserted) {
        // Never reached the database (or is gone from it): no trace is kept.
        const int at = orderIndexOf(r);
        if (at >= 0)
            m_order.erase(m_order.begin() + at);
        r->dead = true;
        r->values.clear();
        r->original.reset();
    } else {
        // With cached updates the record leaves only the view. It stays in m_order as usDeleted,
        // where changedRecords finds it and CancelUpdates can bring it back.
        markChanged(*r, usDeleted);
    }
    m_view.erase(m_view.begin() + m_cursor);
    m_cursor = std::min(m_cursor, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    m_buffer.clear();
    m_bufferCalc.clear();
    m_modified = false;
    setState(dsBrowse);
    dataEvent(deDataSetChange);
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void DataSet::AppendRecord(const QVariantList &values)
{
    Append();
    try {
        int slot = 0;
        for (const QVariant &v : values) {
            // Values are matched to fields by position, and those beyond the last field are
            // ignored.
            if (slot >= FieldCount())
                break;
            Field &f = Fields(slot++);
            // A null leaves the field alone, so a default set by OnNewRecord stays. A calculated
            // field uses up its position but is not written.
            if (f.m_kind == fkData && !v.isNull())
                f.SetValue(v);
        }
        Post();
    } catch (...) {
        // Withdraws the half-filled row. If the exception came after Post had returned to
        // browsing, as from AfterPost, this does nothing and the row stays.
        Cancel();
        throw;
    }
}

void DataSet::appendValues(QVector<QVariant> values)
{
    // Adds a row without an edit: for this row the state does not pass through dsInsert, no
    // insert, post or scroll handler runs, and one event is sent at the end.
    checkActive();
    CheckBrowseMode();
    checkCanModify();
    if (values.size() > m_dataFieldCount)
        throw DatasetError(QStringLiteral("%1: %2 valores para %3 campos").arg(objectName()).arg(values.size()).arg(m_dataFieldCount));
    values.resize(m_dataFieldCount);
    for (const auto &f : m_fields) {
        if (f->m_kind != fkData)
            continue;
        QVariant &v = values[f->m_slot];
        try {
            coerceInPlace(v, f->m_type);
        } catch (const formats::ConvertError &e) {
            throw DatasetError(QStringLiteral("%1 (campo %2)").arg(e.message(), f->DisplayName()));
        }
        if (f->m_required && v.isNull())
            throw DatasetError(QStringLiteral("O campo '%1' deve ter um valor").arg(f->DisplayName()));
    }
    m_pool.emplace_back();
    Record *r = &m_pool.back();
    r->values = std::move(values);
    // The record joins m_order only after this has succeeded, so a refused insert does not appear
    // in the set.
    if (!m_cachedUpdates)
        applyNow(ukInsert, *r, r->values);
    else
        markChanged(*r, usInserted);
    m_order.push_back(r);
    // A row that the filter refuses is kept in m_order but not shown, and the cursor stays where
    // it was.
    if (recordPasses(r)) {
        m_view.push_back(r);
        m_cursor = int(m_view.size()) - 1;
        m_bof = m_eof = false;
    }
    dataEvent(deDataSetChange);
}

// ---------------------------------------------------------------- cached updates

void DataSet::SetCachedUpdates(bool cached)
{
    if (cached == m_cachedUpdates)
        return;
    // Switching the mode with changes waiting would leave them neither applied nor undone.
    if (Active() && UpdatesPending())
        throw DatasetError(QStringLiteral("%1: há alterações pendentes no cache").arg(objectName()));
    m_cachedUpdates = cached;
}

bool DataSet::UpdatesPending() const
{
    // Goes through m_order, not the view, because deleted and filtered-out records can have
    // pending changes too.
    for (const Record *r : m_order)
        if (r->status != usUnmodified)
            return true;
    return false;
}

TUpdateStatus DataSet::UpdateStatus() const
{
    const Record *r = current();
    return r ? r->status : usUnmodified;
}

std::vector<DataSet::Record *> DataSet::changedRecords() const
{
    std::vector<Record *> out;
    for (Record *r : m_order)
        if (r->status != usUnmodified && !r->dead)
            out.push_back(r);
    // The order is that of the first change, not of the rows: changing row 5, then row 2, then row
    // 5 again gives 5, 2.
    std::sort(out.begin(), out.end(), [](const Record *a, const Record *b) { return a->changeOrder < b->changeOrder; });
    return out;
}

void DataSet::ApplyUpdates()
{
    checkActive();
    // Ends the open edit so that its changes join the pending ones. Nothing is sent here and no
    // status is cleared.
    if (m_state == dsEdit || m_state == dsInsert)
        Post();
}

void DataSet::CommitUpdates()
{
    checkActive();
    // Makes the present values the new starting point, after which there is nothing left to
    // revert. The view needs no rebuild, as Delete took the deleted records out of it already.
    for (auto it = m_order.begin(); it != m_order.end();) {
        Record *r = *it;
        if (r->status == usDeleted) {
            r->dead = true;
            r->values.clear();
            r->original.reset();
            it = m_order.erase(it);
            continue;
        }
        r->status = usUnmodified;
        r->original.reset();
        r->changeOrder = 0;
        ++it;
    }
}

void DataSet::revert(Record &r)
{
    switch (r.status) {
    case usInserted: {
        const int at = orderIndexOf(&r);
        if (at >= 0)
            m_order.erase(m_order.begin() + at);
        r.dead = true;
        r.values.clear();
        break;
    }
    case usModified:
    case usDeleted:
        // A record deleted without an earlier modification has no saved original; its values are
        // still the right ones and only the status has to change.
        if (r.original)
            r.values = *r.original;
        r.original.reset();
        break;
    case usUnmodified:
        break;
    }
    r.status = usUnmodified;
    r.changeOrder = 0;
    r.calcValid = false;
}

void DataSet::CancelUpdates()
{
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert)
        Cancel();
    const Record *keep = current();
    const int keepIndex = m_cursor;
    // changedRecords returns a list of its own, so revert can remove inserted records from m_order
    // during the loop.
    for (Record *r : changedRecords())
        revert(*r);
    rebuildView();
    const auto it = std::find(m_view.begin(), m_view.end(), keep);
    // The cursor stays on its record if that is still visible, otherwise at the same position, cut
    // to the last row.
    m_cursor = it != m_view.end() ? int(it - m_view.begin()) : std::min(keepIndex, int(m_view.size()) - 1);
    // If every row had been deleted, the cursor was -1; now that rows are back, it goes to the
    // first.
    if (m_cursor < 0 && !m_view.empty())
        m_cursor = 0;
    m_bof = m_eof = m_view.empty();
    dataEvent(deDataSetChange);
}

void DataSet::RevertRecord()
{
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert)
        Cancel();
    Record *r = current();
    // A deleted record has left the view and cannot be the current one, so this does not bring it
    // back; CancelUpdates does.
    if (!r || r->status == usUnmodified)
        return;
    const int keepIndex = m_cursor;
    revert(*r);
    rebuildView();
    m_cursor = std::min(keepIndex, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    dataEvent(deDataSetChange);
}

// ---------------------------------------------------------------- bookmarks

Bookmark DataSet::GetBookmark() const
{
    const Record *r = current();
    if (!r || !Active())
        return {};
    return {m_generation, r, RecNo()};
}

bool DataSet::BookmarkValid(const Bookmark &b) const
{
    if (b.isNull() || !Active())
        return false;
    // Within the same opening the record is found by its address, which is compared but not
    // followed, so a bookmark to a removed record is simply not valid.
    if (b.generation == m_generation)
        return std::find(m_view.begin(), m_view.end(), b.record) != m_view.end();
    // After a reopening only the number counts: a bookmark on record 7 is valid if there are at
    // least seven rows, whichever record is now the seventh.
    return b.recNo >= 1 && b.recNo <= RecordCount();
}

void DataSet::GotoBookmark(const Bookmark &b)
{
    checkActive();
    // Comes before the search, as ending an edit can take a row out of the view and shift the
    // positions.
    CheckBrowseMode();
    int target = -1;
    if (!b.isNull() && b.generation == m_generation) {
        const auto it = std::find(m_view.begin(), m_view.end(), b.record);
        if (it != m_view.end())
            target = int(it - m_view.begin());
    } else if (!b.isNull() && b.recNo >= 1 && b.recNo <= RecordCount()) {
        target = b.recNo - 1;
    }
    // Raised before BeforeScroll and before the cursor moves, so a failed jump leaves the position
    // as it was.
    if (target < 0)
        throw DatasetError(QStringLiteral("%1: registro não encontrado").arg(objectName()));
    if (BeforeScroll)
        BeforeScroll(*this);
    m_bof = m_eof = false;
    moveTo(target, deDataSetChange);
}

// ---------------------------------------------------------------- search

QVector<Field *> DataSet::resolve(const QStringList &names) const
{
    QVector<Field *> out;
    for (const QString &n : names)
        out << &FieldByName(n.trimmed());
    return out;
}

void DataSet::splitKeys(const QString &keyFields, const QVariant &keyValues, QStringList &fields, QVariantList &values) const
{
    fields = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // The keys "A;B" need a list of two values; a value that is not a list counts as one, for a
    // single field.
    if (keyValues.typeId() == QMetaType::QVariantList)
        values = keyValues.toList();
    else
        values = {keyValues};
    if (fields.size() != values.size())
        throw DatasetError(QStringLiteral("%1: %2 campos de busca e %3 valores").arg(objectName()).arg(fields.size()).arg(values.size()));
}

namespace {
bool keyMatches(const QVariant &value, TFieldType type, const QVariant &key, TLocateOptions options)
{
    // A null key looks for null values. An empty text does the same for a field that is not text,
    // as it cannot be converted to a number or a date.
    if (key.isNull() || (key.typeId() == QMetaType::QString && key.toString().isEmpty() && !isStringType(type)))
        return value.isNull();
    if (value.isNull())
        return false;
    if (isStringType(type) || type == ftMemo) {
        const QString v = value.toString();
        const QString k = valueToString(key, fieldTypeOf(key));
        const Qt::CaseSensitivity cs = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return options.testFlag(loPartialKey) ? v.startsWith(k, cs) : v.compare(k, cs) == 0;
    }
    // Value and key are compared after conversion, each from its own type; a key that cannot be
    // converted matches nothing instead of stopping the search.
    try {
        if (isNumericType(type))
            return valueToFloat(value, type) == valueToFloat(key, fieldTypeOf(key));
        if (isDateTimeType(type))
            return valueToDateTime(value, type) == valueToDateTime(key, fieldTypeOf(key));
        if (type == ftBoolean)
            return valueToBoolean(value, type) == valueToBoolean(key, fieldTypeOf(key));
    } catch (const std::exception &) {
        return false;
    }
    return sameValue(value, key);
}
} // namespace

int DataSet::findRecord(const QStringList &names, const QVariantList &values, TLocateOptions options)
{
    const QVector<Field *> fields = resolve(names);
    // Scans the visible rows from the top and gives the first match, so filtered-out rows are not
    // found. Reading through readAt lets calculated fields serve as keys; values[k] relies on the
    // equal counts that splitKeys enforces.
    for (int row = 0; row < int(m_view.size()); ++row) {
        const Record *r = m_view[std::size_t(row)];
        bool all = true;
        for (int k = 0; k < fields.size() && all; ++k)
            all = keyMatches(readAt(r, *fields[k]), fields[k]->m_type, values[k], options);
        if (all)
            return row;
    }
    return -1;
}

bool DataSet::Locate(const QString &keyFields, const QVariant &keyValues, TLocateOptions options)
{
    checkActive();
    CheckBrowseMode();
    QStringList names;
    QVariantList values;
    splitKeys(keyFields, keyValues, names, values);
    if (BeforeScroll)
        BeforeScroll(*this);
    const int row = findRecord(names, values, options);
    // Without a match the cursor and the end flags stay as they were, though an open edit has
    // already been posted or cancelled.
    if (row < 0)
        return false;
    m_bof = m_eof = false;
    moveTo(row, deDataSetChange);
    return true;
}

QVariant DataSet::Lookup(const QString &keyFields, const QVariant &keyValues, const QString &resultFields)
{
    checkActive();
    QStringList names;
    QVariantList values;
    splitKeys(keyFields, keyValues, names, values);
    // No options are passed, so text has to match in full and in case. Neither the cursor nor an
    // open edit is touched.
    const int row = findRecord(names, values, {});
    if (row < 0)
        return QVariant();
    const QVector<Field *> results = resolve(resultFields.split(QLatin1Char(';'), Qt::SkipEmptyParts));
    // One result field gives its plain value, several give a list in the order of the names; no
    // match gave a null value above.
    if (results.size() == 1)
        return valueAt(row, *results[0]);
    QVariantList out;
    for (Field *f : results)
        out << valueAt(row, *f);
    return out;
}

} // namespace korva::dataset
