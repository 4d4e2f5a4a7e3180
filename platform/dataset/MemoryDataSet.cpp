/*
 * Keeps a list of field definitions that can change only while the dataset is closed, and hands it
 * to the base class on each open. Defining or copying fields therefore comes before opening.
 */
#include "platform/dataset/MemoryDataSet.h"

namespace korva::dataset {

MemoryDataSet::MemoryDataSet(QObject *parent) : DataSet(parent) {}

void MemoryDataSet::AddFieldDef(const QString &name, TFieldType type, int size)
{
    if (Active())
        throw DatasetError(QStringLiteral("%1: campos são definidos com o conjunto de dados fechado").arg(objectName()));
    m_defs.append({name, type, size});
}

void MemoryDataSet::ClearFieldDefs()
{
    if (Active())
        throw DatasetError(QStringLiteral("%1: campos são definidos com o conjunto de dados fechado").arg(objectName()));
    m_defs.clear();
}

void MemoryDataSet::CopyStructure(const DataSet &source)
{
    // Throws when this dataset is open, before anything is copied.
    ClearFieldDefs();
    for (int i = 0; i < source.FieldCount(); ++i) {
        const Field &f = source.Fields(i);
        if (!f.Calculated())
            m_defs.append({f.FieldName(), f.DataType(), f.Size()});
    }
}

void MemoryDataSet::EmptyTable()
{
    if (!Active())
        return;
    // The reopening runs internalOpen again on the same m_defs, so the fields survive.
    Close();
    Open();
}

void MemoryDataSet::internalOpen()
{
    setDataFields(m_defs);
}

} // namespace korva::dataset
