/*
 * Ties controls to a dataset that can be swapped at run time. SetDataSet keeps this object listed
 * in the dataset's m_sources, and dataEvent turns what the dataset reports into Qt signals. While
 * disabled, dataEvent drops every report, so the pending-text handlers do not run either. The
 * dataset and the handler owners are held as QPointer, which reads as null once they are
 * destroyed.
 */
#include "platform/dataset/DataSource.h"

namespace korva::dataset {

DataSource::DataSource(QObject *parent) : QObject(parent) {}

DataSource::DataSource(dataset::DataSet *dataSet, QObject *parent) : QObject(parent)
{
    SetDataSet(dataSet);
}

DataSource::~DataSource()
{
    if (m_dataSet)
        m_dataSet->m_sources.removeAll(QPointer<DataSource>(this));
}

void DataSource::SetDataSet(dataset::DataSet *dataSet)
{
    // Setting the same dataset again must not append a second entry to m_sources.
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->m_sources.removeAll(QPointer<DataSource>(this));
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->m_sources.append(this);
    if (m_enabled) {
        Q_EMIT StateChange();
        Q_EMIT DataEvent(deLayoutChange, nullptr);
        Q_EMIT DataChange(nullptr);
    }
}

void DataSource::SetEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Emitted directly because dataEvent would drop them once m_enabled is false; controls then
    // read dsInactive from State().
    Q_EMIT StateChange();
    Q_EMIT DataEvent(deLayoutChange, nullptr);
    Q_EMIT DataChange(nullptr);
}

TDataSetState DataSource::State() const
{
    return m_dataSet && m_enabled ? m_dataSet->State() : dsInactive;
}

bool DataSource::Edit()
{
    if (!m_dataSet || !m_dataSet->Active())
        return false;
    const TDataSetState s = m_dataSet->State();
    if (s == dsEdit || s == dsInsert)
        return true;
    if (!m_autoEdit || !m_dataSet->CanModify())
        return false;
    m_dataSet->Edit();
    return m_dataSet->State() == dsEdit || m_dataSet->State() == dsInsert;
}

void DataSource::addUpdateDataHandler(QObject *owner, std::function<void()> handler)
{
    m_updateHandlers.append({owner, std::move(handler)});
}

void DataSource::removeUpdateDataHandlers(QObject *owner)
{
    // Goes backwards so that removeAt does not shift entries still to be visited. Entries whose
    // owner is gone are dropped too.
    for (qsizetype i = m_updateHandlers.size() - 1; i >= 0; --i)
        if (!m_updateHandlers[i].first || m_updateHandlers[i].first == owner)
            m_updateHandlers.removeAt(i);
}

void DataSource::dataEvent(TDataEvent event, Field *field)
{
    if (!m_enabled)
        return;
    if (event == deUpdateRecord) {
        // The copy lets a handler add or remove handlers during the loop. A handler that throws
        // leaves here, before DataEvent and UpdateData are emitted.
        const auto handlers = m_updateHandlers;
        for (const auto &h : handlers)
            if (h.first && h.second)
                h.second();
    }
    Q_EMIT DataEvent(event, field);
    switch (event) {
    case deUpdateState:
        Q_EMIT StateChange();
        break;
    case deFieldChange:
        Q_EMIT DataChange(field);
        break;
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        Q_EMIT DataChange(nullptr);
        break;
    case deUpdateRecord:
        Q_EMIT UpdateData();
        break;
    case deCheckBrowseMode:
        break;
    }
}

} // namespace korva::dataset
