#pragma once

#include "platform/dataset/DataSet.h"

namespace korva::dataset {

// A dataset held in memory only, with the same interface as a query: define the fields, open it empty,
// insert, edit and delete records (cached or not). ApplyUpdates writes nothing.
class MemoryDataSet : public DataSet
{
    Q_OBJECT
public:
    explicit MemoryDataSet(QObject *parent = nullptr);

    // Adds a data field; the dataset must be closed.
    void AddFieldDef(const QString &name, TFieldType type, int size = 0);
    void ClearFieldDefs();
    // Takes the data fields of another dataset (names and types).
    void CopyStructure(const DataSet &source);
    // Removes every record (the dataset stays open).
    void EmptyTable();
    // Appends a whole record in one call: `values` holds the data fields' values in field order (Field::Index;
    // missing ones NULL). For building many rows: no event, field check or change handler runs per row; the
    // values are converted to their fields' types, required fields are checked, the record becomes the current
    // one and bound controls are notified once. A pending edit is posted first.
    void AppendRow(QVector<QVariant> values) { appendValues(std::move(values)); }
    // The number of data fields (the values a record holds).
    int DataFieldCount() const { return dataFieldCount(); }

protected:
    void internalOpen() override;

private:
    QVector<FieldDef> m_defs;
};

} // namespace korva::dataset
