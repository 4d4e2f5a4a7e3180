/*
 * Shows one record as a two-column table. The rows are fixed at construction, and each Mostra()
 * call rewrites the value column from the dataset, pairing table row i with entry i of the stored
 * list.
 */
#include "items/windows/VerticalGrid.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QHeaderView>

namespace korva::items {

// The base class is initialised before m_rows, so the row count is read before the vector is moved
// from.
VerticalGrid::VerticalGrid(std::vector<Row> rows, QWidget *parent) : QTableWidget(int(rows.size()), 2, parent), m_rows(std::move(rows))
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < int(m_rows.size()); ++i) {
        auto *caption = new QTableWidgetItem(m_rows[std::size_t(i)].caption);
        caption->setToolTip(m_rows[std::size_t(i)].hint);
        setItem(i, 0, caption);
        // The value cells are created here, empty, because Mostra() and valor() dereference
        // item(i, 1) without checking it.
        setItem(i, 1, new QTableWidgetItem);
    }
    resizeColumnToContents(0);
}

void VerticalGrid::Mostra(const korva::dataset::DataSet &dataSet)
{
    for (int i = 0; i < int(m_rows.size()); ++i) {
        // Starts empty for each row, so an empty dataset or an unknown field name erases the value
        // of the previous record.
        QString text;
        if (!dataSet.IsEmpty())
            if (const korva::dataset::Field *f = dataSet.FindField(m_rows[std::size_t(i)].field))
                text = f->DisplayText();
        item(i, 1)->setText(text);
    }
}

// Captions are compared exactly and the first match wins; an unknown caption gives an empty
// string, just like a row whose value is empty.
QString VerticalGrid::valor(const QString &caption) const
{
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[std::size_t(i)].caption == caption)
            return item(i, 1)->text();
    return QString();
}

} // namespace korva::items
