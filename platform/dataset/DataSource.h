#pragma once

#include "platform/dataset/DataSet.h"

#include <QObject>
#include <QPointer>

namespace korva::dataset {

// Links controls, of any window, to a dataset. Controls listen to its signals; the dataset may be
// replaced or destroyed while the data source lives.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr);
    explicit DataSource(dataset::DataSet *dataSet, QObject *parent = nullptr);
    ~DataSource() override;

    dataset::DataSet *DataSet() const { return m_dataSet.data(); }
    void SetDataSet(dataset::DataSet *dataSet);
    // Typing into a bound control puts the dataset into edit state.
    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    // A disabled data source tells its controls nothing.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    TDataSetState State() const;
    // Puts the dataset into edit state when AutoEdit allows it; false when it cannot be edited.
    bool Edit();
    // Called when the dataset asks for the controls' pending text; may throw to refuse the operation.
    // Removed when `owner` is destroyed.
    void addUpdateDataHandler(QObject *owner, std::function<void()> handler);
    void removeUpdateDataHandlers(QObject *owner);

Q_SIGNALS:
    void StateChange();
    // `field` is the field that changed, or nullptr when the record or the rows changed.
    void DataChange(korva::dataset::Field *field);
    // The dataset asks its controls to write their pending text into the fields.
    void UpdateData();
    // Every notification, for controls that need the detail (grids).
    void DataEvent(korva::dataset::TDataEvent event, korva::dataset::Field *field);

private:
    friend class dataset::DataSet;
    void dataEvent(korva::dataset::TDataEvent event, korva::dataset::Field *field);

    QPointer<dataset::DataSet> m_dataSet;
    QList<QPair<QPointer<QObject>, std::function<void()>>> m_updateHandlers;
    bool m_autoEdit = true;
    bool m_enabled = true;
};

} // namespace korva::dataset
