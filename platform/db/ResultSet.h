#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

#include <vector>

namespace korva::db {

// Class of a result column, as far as the backend tells it.
enum class ColumnType { Unknown, String, Integer, Float, DateTime, Blob, Boolean };

struct Column
{
    QString name; // upper case on every backend
    ColumnType type = ColumnType::Unknown;
    // The most characters a text column of a table takes (VARCHAR(n), CHAR(n)); 0 when the backend does not
    // tell one (an expression, an unbounded text).
    int length = 0;
};

// All rows of one statement, read at once. Column names are upper case.
class ResultSet
{
public:
    using Row = QVector<QVariant>;

    const QVector<Column> &columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    // Position of a column (name compared without case), -1 when absent.
    int columnIndex(const QString &name) const;
    bool hasColumn(const QString &name) const { return columnIndex(name) >= 0; }

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const Row &row(int index) const { return m_rows.at(std::size_t(index)); }
    const std::vector<Row> &rows() const { return m_rows; }
    std::vector<Row> takeRows() { return std::move(m_rows); }

    // The value of a cell; throws DatabaseError for an unknown column or row.
    QVariant value(int row, const QString &column) const;
    QVariant value(int row, int column) const;
    // The first column of the first row, a null QVariant when there is no row.
    QVariant scalar() const;

    // Rows changed by a data-changing statement (-1 when not known).
    int rowsAffected() const { return m_rowsAffected; }

    // Building (connection layer).
    void setColumns(QVector<Column> columns);
    void appendRow(Row row) { m_rows.push_back(std::move(row)); }
    void reserveRows(std::size_t n) { m_rows.reserve(n); }
    void setRowsAffected(int n) { m_rowsAffected = n; }

private:
    QVector<Column> m_columns;
    QHash<QString, int> m_index;
    std::vector<Row> m_rows;
    int m_rowsAffected = -1;
};

} // namespace korva::db
