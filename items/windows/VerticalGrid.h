#pragma once

#include <QString>
#include <QTableWidget>

#include <vector>

namespace korva::dataset {
class DataSet;
}

namespace korva::items {

// A read-only grid that shows one record of a dataset as rows of caption and value: each row names a field,
// whose display text (with the field's display format) is shown; a dataset without rows leaves the values
// empty.
class VerticalGrid : public QTableWidget
{
    Q_OBJECT
public:
    struct Row
    {
        QString caption;
        QString field;
        QString hint{};
    };

    VerticalGrid(std::vector<Row> rows, QWidget *parent = nullptr);

    // Shows the dataset's current record.
    void Mostra(const korva::dataset::DataSet &dataSet);
    // The value shown in the row with that caption (tests and callers that read the grid).
    QString valor(const QString &caption) const;

private:
    std::vector<Row> m_rows;
};

} // namespace korva::items
