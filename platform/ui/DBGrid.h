#pragma once

#include "platform/dataset/DataSource.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QTableView>

#include <functional>

namespace korva::ui {

class DBGrid;

// The look of one cell, filled by the grid's colour hook.
struct CellStyle
{
    QColor background; // invalid: the grid's own
    QColor foreground;
    bool bold = false;
    bool strikeOut = false; // the text struck through
};

// One column of a grid.
struct GridColumn
{
    QString FieldName;
    QString Title;          // empty: the field's display label
    int Width = 0;          // 0: from the field's display width
    bool Visible = true;
    bool ReadOnly = false;
    Qt::Alignment Alignment{}; // empty: the field's
    bool ButtonStyle = false; // an ellipsis button inside the cell of the current row
    // Whether the current row's cell carries the button (the dataset's fields read that row's record
    // meanwhile); empty: every row's.
    std::function<bool()> ButtonWhen{};
    // Hints: the one every cell of the column shows, and the one over its ellipsis button ("" for none).
    QString Hint{};
    QString ButtonHint{};
    // A pick list: the cell shows the caption of the field's value and edits through a drop-down list of
    // the captions; the item chosen stores its value (a null value clears the field). Empty: a plain cell.
    struct PickItem
    {
        QVariant Value;
        QString Caption;
    };
    QList<PickItem> PickList{};
    // The item of the pick list that holds a value, -1 for none.
    int PickIndexOf(const QVariant &value) const;
    // A check box: the cell shows the field ticked when it holds CheckedValue (compared as text), unticked
    // otherwise (null included); a click anywhere in the cell, or the space bar, stores the other value and
    // posts the row at once. No text is shown or typed.
    bool CheckBox = false;
    QVariant CheckedValue{1};
    QVariant UncheckedValue{0};
    bool IsChecked(const QVariant &value) const;

    // Footer: nothing, the sum or count of the rows, or a text of its own.
    enum Summary { None, Sum, Count, Min, Max, Custom } FooterKind = None;
    QString FooterFormat{};   // picture of FormatFloat for sums ("" = the field's display format)
    std::function<QString()> FooterText{}; // Custom
    // Picture of FormatFloat for the cells of a numeric field ("" = the field's display format); the sum in
    // the footer takes it too when FooterFormat is empty.
    QString DisplayFormat{};
    // The band the column stands under: adjacent visible columns of the same band share one caption above
    // their titles. Empty: the column's band has no caption (a grid where no column names a band has no
    // band row).
    QString Band{};
};

// The rows of a dataset as a table model (used by DBGrid).
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(DBGrid *grid);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void reset();
    // One column more at the end: `append` adds it to the grid's columns.
    void appendColumn(const std::function<void()> &append);
    void rowChanged(int row);
    // Every cell drawn again from its record: the rows and columns stay as the view has them.
    void allRowsChanged();

private:
    DBGrid *m_grid;
};

// A grid over a data source: one row per record, the current row following the dataset's current
// record both ways. Columns are the visible fields unless set; the grid may be read-only; a colour hook
// styles each cell (the fields read that cell's record while it runs); a title click is signalled;
// columns may show a footer summary and an ellipsis button in the cell.
class DBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    dataset::DataSource *DataSource() const { return m_source.data(); }
    void SetDataSource(dataset::DataSource *source);
    dataset::DataSet *DataSet() const { return m_source ? m_source->DataSet() : nullptr; }

    // Columns; with none set, every visible field of the dataset.
    int AddColumn(const GridColumn &column);
    void ClearColumns();
    int ColumnCount() const;
    GridColumn &Columns(int index);
    // The field shown in a column (nullptr while closed).
    dataset::Field *ColumnField(int column) const;
    // Whether a column names a band, so that the header shows the band row.
    bool HasBands() const;

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    // The current column.
    int SelectedIndex() const;
    void SetSelectedIndex(int column);
    dataset::Field *SelectedField() const { return ColumnField(SelectedIndex()); }

    // Groups the rows by the text of a field, each group under a header row "<title>: <text>" (the title
    // of the field's column, else its label), the groups in the order of their texts, every group open; ""
    // shows the records as they are. The group field's own column is usually hidden.
    void SetGroupField(const QString &fieldName);
    QString GroupField() const { return m_groupField; }
    // The record (from 0) a row of the grid shows, -1 for a group's header row; and the row of a record.
    int RecordOfRow(int row) const;
    int RowOfRecord(int record) const;

    // Styles a cell; the dataset's fields read the record (from 0) `row` meanwhile.
    std::function<void(int row, int column, dataset::Field *field, CellStyle &style)> OnCellColor;

    // The hint shown at a point of the viewport: the button's over a cell's ellipsis button, else the
    // column's; "" where there is none.
    QString HintAt(const QPoint &position) const;

    // The height that shows the titles (and the band row), `rows` rows, the footer when it shows and the
    // horizontal scroll bar: the least a grid of that many rows needs.
    int HeightForRows(int rows) const;
    // The grid never gets lower than HeightForRows(rows) (0: no such floor), worked out whenever the layout
    // asks, so that later columns, footers and fonts count.
    void SetMinimumRows(int rows);
    int MinimumRows() const { return m_minimumRows; }
    QSize minimumSizeHint() const override;

    // The footer row: shown when a column has a summary.
    bool FooterVisible() const;
    // The footer text of a column as shown.
    QString FooterText(int column) const;

Q_SIGNALS:
    void TitleClick(int column);
    void EditButtonClick(int column);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void updateGeometries() override;

private:
    friend class DataSetModel;
    friend class GridDelegate;
    friend class BandedHeader;
    void onDataEvent(dataset::TDataEvent event, dataset::Field *field);
    void syncCurrent();
    // The footer's texts again; with `layout`, the grid's geometry too (else only when the footer shows or
    // hides).
    void refreshFooter(bool layout = true);
    void applyWidths();
    void applyWidth(int column);
    const GridColumn &columnAt(int index) const;
    bool hasButton(const QModelIndex &index) const;
    void regroup();
    void applyGroupSpans();

    QPointer<dataset::DataSource> m_source;
    QMetaObject::Connection m_connection;
    DataSetModel *m_model;
    QList<GridColumn> m_columns;
    mutable QList<GridColumn> m_defaultColumns;
    bool m_readOnly = false;
    bool m_syncing = false;
    class QWidget *m_footer = nullptr;
    QString m_groupField;
    QVector<int> m_rowRecords;   // grouped: the record of each row, -1 for a header row
    QVector<int> m_recordRows;   // grouped: the row of each record
    QStringList m_rowTitles;     // grouped: the header text of each header row
    int m_minimumRows = 0;
    // A layout asked for while the grid was hidden, made when it shows.
    bool m_geometriesPending = false;
};

} // namespace korva::ui
