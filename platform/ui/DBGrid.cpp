/*
 * Shows a dataset as a table: the model turns record numbers into cells, the delegate draws
 * ellipsis buttons and builds pick-list editors, and the header and footer paint band captions and
 * summaries. Data source events enter through onDataEvent, which chooses between redrawing one
 * row, redrawing them all and resetting the model. Moves by the user travel the other way:
 * currentChanged sets the dataset's record, and m_syncing keeps the moves syncCurrent makes from
 * being sent back. Row and record numbers are equal until a group field is set; then regroup
 * builds maps that RecordOfRow and RowOfRecord read. Both count from 0, while RecNo counts from 1.
 */
#include "platform/ui/DBGrid.h"

#include "platform/dataset/Values.h"
#include "platform/formats/DateTime.h"
#include "platform/formats/Numbers.h"
#include "platform/core/Application.h"
#include "platform/ui/ControlKind.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QHelpEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace korva::ui {

using namespace korva::core;

using namespace korva::dataset;

namespace {
// In pixels, the strip kept for the button at the right end of a cell. Drawing, clicking and the
// button's hint all take their area from buttonRect, so they stay in step when this changes.
const int kButtonWidth = 18;

// QRect::right() is the last pixel inside the cell. A cell 100 wide starting at 0 has right() 99,
// so the button starts at 82, is 17 wide and ends at 98, one pixel short of the cell's edge.
QRect buttonRect(const QRect &cell)
{
    return QRect(cell.right() - kButtonWidth + 1, cell.top() + 1, kButtonWidth - 1, cell.height() - 2);
}
} // namespace

// The column titles under a row of band captions when the grid's columns name bands: each band is drawn
// once over the run of adjacent visible columns that name it (hidden columns do not break a run).
class BandedHeader : public QHeaderView
{
public:
    // Highlighted sections are what makes the current column's title stand out in bold, which is
    // the width applyWidth measures for.
    explicit BandedHeader(DBGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) { setHighlightSections(true); }

    // One extra height for the captions: paintSection gives the upper half to the bands and the
    // lower half to the titles. HeightForRows reads this hint too, so it follows when bands
    // appear.
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        if (m_grid->HasBands())
            s.setHeight(2 * s.height());
        return s;
    }

    // The width the title of a column takes as the header draws it (in bold, as it draws the current
    // column's), with the style's margins.
    int titleWidth(int logical) const { return sectionSizeFromContents(logical).width(); }

protected:
    // Qt paints one section at a time, so each section draws the caption of its whole run and
    // clips it to its own width. The pieces join into one centred caption, and repainting a single
    // section still gives the right piece.
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        // columnAt does not check its index, so a section past the grid's columns must be turned
        // away before its band is read.
        if (!m_grid->HasBands() || logical >= m_grid->ColumnCount()) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        const int half = rect.height() / 2;
        // The lower part takes the odd pixel: a height of 41 gives 20 to the band and 21 to the
        // title, with no gap between them.
        QHeaderView::paintSection(painter, QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half), logical);
        const QString band = m_grid->columnAt(logical).Band;
        const auto sameBand = [&](int visual) {
            const int l = logicalIndex(visual);
            return l >= 0 && l < m_grid->ColumnCount() && m_grid->columnAt(l).Band == band;
        };
        // The walk follows the order on screen, not the order in the column list. Hidden sections
        // are stepped over but never become an end of the run: with bands X, hidden Y, X, Z the
        // third column finds first = 0 and last = 2.
        int first = visualIndex(logical), last = first;
        for (int v = first - 1; v >= 0 && (isSectionHidden(logicalIndex(v)) || sameBand(v)); --v)
            if (!isSectionHidden(logicalIndex(v)))
                first = v;
        for (int v = last + 1; v < count() && (isSectionHidden(logicalIndex(v)) || sameBand(v)); ++v)
            if (!isSectionHidden(logicalIndex(v)))
                last = v;
        // Positions are relative to the viewport and may be negative for a run partly scrolled
        // out, so the caption stays centred on the whole run rather than on its visible part.
        const int left = sectionViewportPosition(logicalIndex(first));
        const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = QRect(left, rect.top(), right - left, half);
        option.text = band;
        option.textAlignment = Qt::AlignCenter;
        option.section = logical;
        option.position = QStyleOptionHeader::Middle;
        painter->save();
        // Without the clip this section would paint over its neighbours in the run. Intersecting
        // keeps whatever clip the painter already had.
        painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half), Qt::IntersectClip);
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
    }

private:
    DBGrid *m_grid;
};

// Paints the ellipsis button of a column and reports its clicks.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cell is painted first, so that the button lies on top of any text reaching under it.
        QStyledItemDelegate::paint(painter, option, index);
        if (!m_grid->hasButton(index))
            return;
        QStyleOptionButton b;
        b.rect = buttonRect(option.rect);
        b.text = QStringLiteral("…");
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &b, painter);
    }

    // Returns true when the event is used up here. The check box is tried first, then the ellipsis
    // button, and the rest goes to Qt's own handling.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // A check-box cell flips on a click anywhere in it; the double click's second press is a click too.
        if (index.isValid() && index.column() < m_grid->ColumnCount() && m_grid->columnAt(index.column()).CheckBox &&
            (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)) {
            const auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint()))
                return false;
            // Only the release flips the box; the double click itself is just swallowed. A double
            // click brings two releases, hence two flips. A cell that flags() does not make
            // checkable swallows the click unchanged.
            if (event->type() == QEvent::MouseButtonRelease && (model->flags(index) & Qt::ItemIsUserCheckable)) {
                const bool marcada = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                model->setData(index, marcada ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            }
            return true;
        }
        // The signal carries only the column: hasButton is true only on the current row, so the
        // record meant is that of the current cell.
        if (event->type() == QEvent::MouseButtonRelease && m_grid->hasButton(index)) {
            const auto *me = static_cast<QMouseEvent *>(event);
            if (buttonRect(option.rect).contains(me->position().toPoint())) {
                Q_EMIT m_grid->EditButtonClick(index.column());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // HintAt finds the cell again from the position, because the text depends on whether the
        // mouse is over the button or elsewhere in the cell.
        const QString hint = m_grid->HintAt(event->pos());
        // Hiding the text here removes a tip still showing from a neighbouring cell.
        if (hint.isEmpty()) {
            QToolTip::hideText();
            return false;
        }
        // Passing the cell's rectangle makes Qt hide the tip once the mouse leaves the cell.
        QToolTip::showText(event->globalPos(), hint, view->viewport(), option.rect);
        return true;
    }

    // A pick-list column edits through a drop-down list of its captions.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const GridColumn *c = pickColumn(index);
        if (!c)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *combo = new QComboBox(parent);
        for (const GridColumn::PickItem &item : c->PickList)
            combo->addItem(item.Caption);
        // An item picked (by the mouse or the arrow keys) is stored at once.
        auto *self = const_cast<GridDelegate *>(this);
        // QComboBox::activated comes only from the user's choice, not from setCurrentIndex, so
        // filling the editor in setEditorData does not write to the dataset. The cast is needed
        // because createEditor is const and commitData is not.
        QObject::connect(combo, &QComboBox::activated, self, [self, combo] { Q_EMIT self->commitData(combo); });
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The model's edit value for a pick list is a position. For a value outside the list it is
        // -1, which leaves the combo box with nothing selected.
        if (auto *combo = qobject_cast<QComboBox *>(editor); combo && pickColumn(index))
            combo->setCurrentIndex(index.data(Qt::EditRole).toInt());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor); combo && pickColumn(index)) {
            // With nothing selected nothing is written, so opening and closing the editor over a
            // value outside the list keeps that value.
            if (combo->currentIndex() >= 0)
                model->setData(index, combo->currentIndex(), Qt::EditRole);
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }

private:
    // Null means the column edits as plain text. The pointer leads into the grid's own column
    // list, so use it at once and do not keep it: adding or clearing columns can invalidate it.
    const GridColumn *pickColumn(const QModelIndex &index) const
    {
        if (!index.isValid() || index.column() >= m_grid->ColumnCount())
            return nullptr;
        const GridColumn &c = m_grid->columnAt(index.column());
        return c.PickList.isEmpty() ? nullptr : &c;
    }
    DBGrid *m_grid;
};

// The footer row under the grid's cells, aligned with the columns.
class GridFooter : public QWidget
{
public:
    explicit GridFooter(DBGrid *grid) : QWidget(grid), m_grid(grid) {}
    // One text per column, by column index and empty where there is nothing to show. refreshFooter
    // replaces the whole list; FooterText reads it back.
    QStringList texts;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        p.setPen(palette().color(QPalette::ButtonText));
        QHeaderView *h = m_grid->horizontalHeader();
        // The footer starts under the row header, while section positions count from the
        // viewport's left edge, so the row header's width has to be added.
        const int offset = m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
        for (int c = 0; c < texts.size(); ++c) {
            if (texts[c].isEmpty() || h->isSectionHidden(c))
                continue;
            // Three pixels are left free on each side: a section 80 wide gives its text 74.
            const QRect r(offset + h->sectionViewportPosition(c) + 3, 0, h->sectionSize(c) - 6, height());
            Qt::Alignment a = Qt::AlignVCenter;
            // An alignment set on the column wins over the field's. Only its horizontal part is
            // taken, so that it cannot conflict with the vertical centring.
            if (Field *f = m_grid->ColumnField(c))
                a |= (m_grid->Columns(c).Alignment ? m_grid->Columns(c).Alignment : f->Alignment()) & Qt::AlignHorizontal_Mask;
            p.drawText(r, int(a), texts[c]);
        }
    }

private:
    DBGrid *m_grid;
};

// ---------------------------------------------------------------- model

bool GridColumn::IsChecked(const QVariant &value) const
{
    // Values are compared as text, so an integer 1 matches a CheckedValue of "1". Null is
    // unchecked whatever CheckedValue holds.
    return !value.isNull() && value.toString() == CheckedValue.toString();
}

// Gives the position of the first matching item, so of two items with equal values the second is
// never found; -1 means no match. Null matches only an item whose value is null.
int GridColumn::PickIndexOf(const QVariant &value) const
{
    for (int i = 0; i < PickList.size(); ++i) {
        const QVariant &v = PickList[i].Value;
        if (v.isNull() || value.isNull()) {
            if (v.isNull() && value.isNull())
                return i;
            continue;
        }
        // A number matches whatever its type (a float field holding 1 is the item 1).
        bool a = false;
        bool b = false;
        const double x = v.toDouble(&a);
        const double y = value.toDouble(&b);
        // Two texts that both read as numbers are compared as numbers too, so "01" finds the item
        // "1". If either side is not a number, the texts must be equal.
        if (a && b ? x == y : v.toString() == value.toString())
            return i;
    }
    return -1;
}

DataSetModel::DataSetModel(DBGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    dataset::DataSet *ds = m_grid->DataSet();
    if (!ds || !ds->Active() || !m_grid->DataSource()->Enabled())
        return 0;
    // In groups the header rows count as well: three records in two groups make five rows. The
    // size comes from the last regroup, so the maps may change only inside a model reset.
    return m_grid->m_groupField.isEmpty() ? ds->RecordCount() : int(m_grid->m_rowRecords.size());
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid->ColumnCount();
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    dataset::DataSet *ds = m_grid->DataSet();
    Field *f = m_grid->ColumnField(index.column());
    if (!ds || !index.isValid())
        return QVariant();
    const int record = m_grid->RecordOfRow(index.row());
    // A negative record alone could also mean a row beyond the map; the second test makes sure the
    // row really is a group header.
    if (record < 0 && index.row() < m_grid->m_rowRecords.size()) {
        // A group's header row, drawn across the grid from its first cell.
        switch (role) {
        case Qt::DisplayRole:
            return m_grid->m_rowTitles.value(index.row());
        case Qt::FontRole: {
            QFont font = m_grid->font();
            font.setBold(true);
            return font;
        }
        case Qt::BackgroundRole:
            return m_grid->palette().color(QPalette::Button);
        case Qt::ForegroundRole:
            return m_grid->palette().color(QPalette::Active, QPalette::ButtonText);
        default:
            return QVariant();
        }
    }
    // Until the next reset the view may still ask for rows the dataset no longer has, so the
    // record is checked against the current count.
    if (!f || record < 0 || record >= ds->RecordCount())
        return QVariant();
    const GridColumn &column = m_grid->columnAt(index.column());
    // A check-box cell gives no text, which leaves only the box to be drawn.
    if (column.CheckBox && (role == Qt::DisplayRole || role == Qt::EditRole))
        return QVariant();
    if (column.CheckBox && role == Qt::CheckStateRole)
        return int(column.IsChecked(ds->valueAt(record, *f)) ? Qt::Checked : Qt::Unchecked);
    switch (role) {
    case Qt::DisplayRole:
        // A value that is not in the list falls through to the formats below, so it shows as
        // itself instead of as an empty cell. Null is in the list only if an item has a null
        // value; otherwise it shows as empty.
        if (!column.PickList.isEmpty()) {
            const QVariant v = ds->valueAt(record, *f);
            const int item = column.PickIndexOf(v);
            if (item >= 0)
                return column.PickList[item].Caption;
            if (v.isNull())
                return QString();
        }
        if (!column.DisplayFormat.isEmpty() && dataset::isNumericType(f->DataType())) {
            // Null is answered before formatting, so an empty field stays blank instead of showing
            // as a formatted number.
            const QVariant v = ds->valueAt(record, *f);
            return v.isNull() ? QString() : formats::FormatFloat(column.DisplayFormat, dataset::valueToFloat(v, f->DataType()));
        }
        if (!column.DisplayFormat.isEmpty() && dataset::isDateTimeType(f->DataType())) {
            const QVariant v = ds->valueAt(record, *f);
            return v.isNull() ? QString() : formats::FormatDateTime(column.DisplayFormat, dataset::valueToDateTime(v, f->DataType()));
        }
        return ds->displayTextAt(record, *f);
    case Qt::EditRole:
        // The edit value is the item's position, not the field's value. With the values 10, 20 and
        // 30, a field holding 20 gives 1; setEditorData selects item 1, and setData turns a chosen
        // position back into its value.
        if (!column.PickList.isEmpty())
            return column.PickIndexOf(ds->valueAt(record, *f));
        return f->editTextOf(ds->valueAt(record, *f));
    case Qt::TextAlignmentRole: {
        const GridColumn &c = m_grid->columnAt(index.column());
        return int((c.Alignment ? c.Alignment : f->Alignment()) | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
        if (!m_grid->OnCellColor)
            return QVariant();
        CellStyle style;
        // The view asks for background, foreground and font separately, so OnCellColor can run
        // three times for one painting of a cell. It should be quick and give the same answer each
        // time.
        ds->readRow(record, [&] { m_grid->OnCellColor(record, index.column(), f, style); });
        if (role == Qt::BackgroundRole)
            return style.background.isValid() ? QVariant(style.background) : QVariant();
        if (role == Qt::ForegroundRole)
            return style.foreground.isValid() ? QVariant(style.foreground) : QVariant();
        // Returning nothing for a plain style leaves the view's own font in use.
        if (!style.bold && !style.strikeOut)
            return QVariant();
        QFont font = m_grid->font();
        font.setBold(style.bold);
        font.setStrikeOut(style.strikeOut);
        return font;
    }
    default:
        return QVariant();
    }
}

// Writes through the dataset's current record, so it first moves there, then starts the edit and
// then sets the field. Check-box columns accept only the check role and the others only the edit
// role.
bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const bool caixa = index.isValid() && index.column() < m_grid->ColumnCount() && m_grid->columnAt(index.column()).CheckBox;
    if (role != (caixa ? Qt::CheckStateRole : Qt::EditRole) || (caixa && !(flags(index) & Qt::ItemIsUserCheckable)))
        return false;
    dataset::DataSet *ds = m_grid->DataSet();
    Field *f = m_grid->ColumnField(index.column());
    const int record = m_grid->RecordOfRow(index.row());
    if (!ds || !f || record < 0)
        return false;
    return Guarded([&] {
        // The move has to come before Edit(), which would otherwise open the record that was
        // current until then. Row record 4 is RecNo 5.
        if (ds->RecNo() != record + 1)
            ds->SetRecNo(record + 1);
        if (!m_grid->DataSource()->Edit())
            return;
        if (caixa) {
            const GridColumn &c = m_grid->columnAt(index.column());
            f->SetValue(value.toInt() == Qt::Checked ? c.CheckedValue : c.UncheckedValue);
            // A check box is posted at once, as there is no editor to leave. Text and pick-list
            // values only set the field here and leave the record in edit.
            ds->Post();
            return;
        }
        // A pick list's editor hands over the index of the item chosen.
        if (const QList<GridColumn::PickItem> &list = m_grid->columnAt(index.column()).PickList; !list.isEmpty()) {
            const int item = value.toInt();
            // A position outside the list writes nothing.
            if (item >= 0 && item < list.size())
                f->SetValue(list[item].Value);
            return;
        }
        f->SetText(value.toString());
    });
}

// The column's own title comes first, then the field's label, then the bare field name while the
// field cannot be found. applyWidth measures the text returned here, so a change also affects the
// widths.
QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section >= m_grid->ColumnCount())
        return QVariant();
    if (role == Qt::DisplayRole) {
        const GridColumn &c = m_grid->columnAt(section);
        if (!c.Title.isEmpty())
            return c.Title;
        Field *f = m_grid->ColumnField(section);
        return f ? f->DisplayLabel() : c.FieldName;
    }
    return QVariant();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    // A header row is passed over by the keys and the mouse.
    if (m_grid->RecordOfRow(index.row()) < 0)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    dataset::DataSet *ds = m_grid->DataSet();
    Field *f = m_grid->ColumnField(index.column());
    // The grid, the field, the column, the dataset and the data source must all allow changes. A
    // check-box column becomes checkable instead of editable, so no editor opens over it; the
    // delegate and setData both rely on that flag.
    if (!m_grid->ReadOnly() && ds && f && !f->ReadOnly() && !f->Calculated() && !m_grid->columnAt(index.column()).ReadOnly &&
        ds->CanModify() && m_grid->DataSource()->AutoEdit())
        flags |= m_grid->columnAt(index.column()).CheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return flags;
}

// The maps are rebuilt between begin and end because rowCount reads them, and the view must not
// see the count change outside a reset. The spans come last, since they are laid over the new
// rows.
void DataSetModel::reset()
{
    beginResetModel();
    m_grid->regroup();
    endResetModel();
    m_grid->applyGroupSpans();
}

// columnCount reads the very list that the callback extends, so the growth must happen between
// begin and end. The callback must add exactly one column, at the end.
void DataSetModel::appendColumn(const std::function<void()> &append)
{
    const int c = columnCount();
    beginInsertColumns(QModelIndex(), c, c);
    append();
    endInsertColumns();
}

// Rows out of range are ignored, so callers may pass the -1 that RowOfRecord gives for a record
// without a row.
void DataSetModel::rowChanged(int row)
{
    if (row >= 0 && row < rowCount())
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DataSetModel::allRowsChanged()
{
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// ---------------------------------------------------------------- grid

DBGrid::DBGrid(QWidget *parent) : QTableView(parent), m_model(new DataSetModel(this))
{
    setControlKind(this, ControlKind::TDBGrid);
    // Installed before the connections below, which attach to this header object. applyWidth casts
    // the horizontal header to BandedHeader, so no other type may take its place.
    setHorizontalHeader(new BandedHeader(this));
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { Q_EMIT TitleClick(section); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (m_footer)
            m_footer->update();
    });
    // The footer lies outside the scrolled viewport, so Qt does not move its texts along with the
    // cells; it has to be redrawn after each scroll, as after each resized column.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_footer)
            m_footer->update();
    });
    m_footer = new GridFooter(this);
    m_footer->hide();
}

DBGrid::~DBGrid() = default;

void DBGrid::SetDataSource(dataset::DataSource *source)
{
    if (m_source)
        disconnect(m_connection);
    m_source = source;
    if (m_source)
        m_connection = connect(m_source, &DataSource::DataEvent, this, &DBGrid::onDataEvent);
    // The new source has not sent anything yet, so the layout event is run by hand to build
    // columns, rows and footer. With a null source this leaves the grid without rows.
    onDataEvent(deLayoutChange, nullptr);
}

// Columns set by the window replace those made from the dataset's fields; the two lists are never
// mixed. The index is not checked, so callers compare it with ColumnCount() first.
const GridColumn &DBGrid::columnAt(int index) const
{
    if (!m_columns.isEmpty())
        return m_columns.at(index);
    return m_defaultColumns.at(index);
}

// Painting, clicks and hints all ask here, so a button that is not drawn cannot be clicked. It
// shows only on the current row, and ButtonWhen, when set, decides for that row's record.
bool DBGrid::hasButton(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() >= ColumnCount() || currentIndex().row() != index.row())
        return false;
    const GridColumn &c = columnAt(index.column());
    if (!c.ButtonStyle)
        return false;
    const int record = RecordOfRow(index.row());
    dataset::DataSet *ds = DataSet();
    if (!c.ButtonWhen || !ds)
        return true;
    if (record < 0 || record >= ds->RecordCount())
        return false;
    bool shown = false;
    ds->readRow(record, [&] { shown = c.ButtonWhen(); });
    return shown;
}

// The position is in viewport coordinates. Over a visible button its own hint wins, if it has one;
// elsewhere in the cell the column's hint is given, and a group's header row has none.
QString DBGrid::HintAt(const QPoint &position) const
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid() || index.column() >= ColumnCount() || RecordOfRow(index.row()) < 0)
        return QString();
    const GridColumn &c = columnAt(index.column());
    if (!c.ButtonHint.isEmpty() && hasButton(index) && buttonRect(visualRect(index)).contains(position))
        return c.ButtonHint;
    return c.Hint;
}

bool DBGrid::HasBands() const
{
    for (int i = 0; i < ColumnCount(); ++i)
        if (!columnAt(i).Band.isEmpty())
            return true;
    return false;
}

// Returns the new column's index. The two counts differ only when the list is empty and the
// dataset's fields are standing in: with five visible fields, 5 != 0, and the first column added
// replaces all five.
int DBGrid::AddColumn(const GridColumn &column)
{
    // The first column set in place of the dataset's fields, or a grid in groups (whose header rows span
    // every column), lays the grid out again; any other is one column more at the end: a window adds its
    // columns one by one, and laying out and measuring every column again at each of them grows with the
    // square of their number.
    if (ColumnCount() != m_columns.size() || !m_groupField.isEmpty()) {
        m_columns.append(column);
        onDataEvent(deLayoutChange, nullptr);
        return int(m_columns.size()) - 1;
    }
    // Taken before the column goes in: the first band doubles the header's height, and comparing
    // before with after tells whether the geometry must follow.
    const bool bandas = HasBands();
    const int c = int(m_columns.size());
    m_model->appendColumn([&] { m_columns.append(column); });
    applyWidth(c);
    syncCurrent();
    // Only a summary of its own changes the footer: the other columns' texts stay what they were.
    if (column.FooterKind != GridColumn::None)
        refreshFooter();
    else if (bandas != HasBands())
        updateGeometries();
    return c;
}

void DBGrid::ClearColumns()
{
    m_columns.clear();
    // With the list empty, this event builds the columns from the dataset's visible fields again.
    onDataEvent(deLayoutChange, nullptr);
}

int DBGrid::ColumnCount() const
{
    return int(m_columns.isEmpty() ? m_defaultColumns.size() : m_columns.size());
}

// Changes made through this reference are not noticed by the grid: a new Width or Visible takes
// effect only when the widths are next applied.
GridColumn &DBGrid::Columns(int index)
{
    return m_columns.isEmpty() ? m_defaultColumns[index] : m_columns[index];
}

// Null is an ordinary answer here, for instance with no dataset or a column out of range, and
// callers must test for it.
Field *DBGrid::ColumnField(int column) const
{
    dataset::DataSet *ds = DataSet();
    if (!ds || column < 0 || column >= ColumnCount() || ds->FieldCount() == 0)
        return nullptr;
    return ds->FindField(columnAt(column).FieldName);
}

void DBGrid::SetGroupField(const QString &fieldName)
{
    // An empty name turns grouping off. The reset comes first, because syncCurrent needs the new
    // maps to find the record's row. The footer is left alone: its summaries run over records, not
    // rows.
    m_groupField = fieldName;
    m_model->reset();
    applyWidths();
    syncCurrent();
}

// In groups, -1 stands for a header row or a row outside the map. Without groups the row is
// returned unchecked, so callers must still compare it with the record count.
int DBGrid::RecordOfRow(int row) const
{
    if (m_groupField.isEmpty())
        return row;
    return m_rowRecords.value(row, -1);
}

int DBGrid::RowOfRecord(int record) const
{
    if (m_groupField.isEmpty())
        return record;
    return m_recordRows.value(record, -1);
}

// Builds both directions of the map. Records showing B, A, B become the rows header A, 1, header
// B, 0, 2: m_rowRecords is -1, 1, -1, 0, 2 and m_recordRows is 3, 1, 4. m_rowTitles runs parallel
// to m_rowRecords, with empty texts for the records.
void DBGrid::regroup()
{
    m_rowRecords.clear();
    m_recordRows.clear();
    m_rowTitles.clear();
    dataset::DataSet *ds = DataSet();
    Field *f = ds && ds->Active() ? ds->FindField(m_groupField) : nullptr;
    if (m_groupField.isEmpty() || !f)
        return;
    QString title = f->DisplayLabel();
    for (int c = 0; c < ColumnCount(); ++c)
        if (columnAt(c).FieldName.compare(m_groupField, Qt::CaseInsensitive) == 0 && !columnAt(c).Title.isEmpty())
            title = columnAt(c).Title;
    QStringList texts;
    QHash<QString, QVector<int>> records;
    for (int r = 0; r < ds->RecordCount(); ++r) {
        // Groups form on the displayed text, so different values that look alike share a group.
        // Within a group the records keep the dataset's order.
        const QString text = ds->displayTextAt(r, *f);
        if (!records.contains(text))
            texts << text;
        records[text] << r;
    }
    // Headers are sorted as text, even for a numeric field, so 10 can come before 9.
    std::sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    m_recordRows.resize(ds->RecordCount());
    for (const QString &text : texts) {
        m_rowRecords << -1;
        m_rowTitles << title + QStringLiteral(": ") + text;
        for (int r : records.value(text)) {
            // The size before the append is the row this record is about to take, so this line
            // must stay ahead of the next one.
            m_recordRows[r] = int(m_rowRecords.size());
            m_rowRecords << r;
            m_rowTitles << QString();
        }
    }
}

void DBGrid::applyGroupSpans()
{
    clearSpans();
    // A span covers at least one column, even while the grid has none. It is fixed to the column
    // count of this moment, which is why AddColumn lays a grouped grid out anew.
    for (int row = 0; row < m_rowRecords.size(); ++row)
        if (m_rowRecords[row] < 0)
            setSpan(row, 0, 1, std::max(1, ColumnCount()));
}

void DBGrid::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // flags() is asked when an edit starts, so an editor that is already open has to be closed
    // here.
    if (readOnly && state() == QAbstractItemView::EditingState)
        closePersistentEditor(currentIndex());
    viewport()->update();
}

int DBGrid::SelectedIndex() const
{
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

void DBGrid::SetSelectedIndex(int column)
{
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (column >= 0 && column < ColumnCount())
        setCurrentIndex(m_model->index(row, column));
}

void DBGrid::applyWidths()
{
    for (int c = 0; c < ColumnCount(); ++c)
        applyWidth(c);
}

void DBGrid::applyWidth(int c)
{
    {
        const GridColumn &col = columnAt(c);
        // A hidden column still gets its width below; Qt keeps it until the column is shown.
        setColumnHidden(c, !col.Visible);
        int w = col.Width;
        // Without a given width the field's display width is used: 10 characters of 7 pixels make
        // 78, while 50 would make 358 and are cut to 300. A given width is not cut, and a long
        // title can still push either further.
        if (w <= 0)
            if (Field *f = ColumnField(c))
                w = std::min(300, fontMetrics().averageCharWidth() * f->DisplayWidth() + 8);
        // A column is never narrower than its title (each line of it), whether its width was given, taken from its
        // field or, before the field is there, the header's default: the clerk reads every caption whole.
        // The header draws the current column's title in bold: the width is the bold title's.
        const QString titulo = model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const int margem = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
        QFont negrito = horizontalHeader()->font();
        negrito.setBold(true);
        const QFontMetrics letras(negrito);
        int texto = 0;
        // The widest line counts, not the whole text: a title on two lines needs only the room of
        // the longer one.
        for (const QString &linha : titulo.split(QLatin1Char('\n')))
            texto = std::max(texto, letras.horizontalAdvance(linha.trimmed()));
        // The text with its margins and the header's own measure are both taken and the larger
        // wins. Without a title the width stays as given or as taken from the field, and if there
        // is neither, the column is not resized.
        if (texto > 0)
            w = std::max({w > 0 ? w : horizontalHeader()->defaultSectionSize(), texto + 2 * margem,
                          static_cast<const BandedHeader *>(horizontalHeader())->titleWidth(c)});
        if (w > 0)
            setColumnWidth(c, w);
    }
}

void DBGrid::onDataEvent(TDataEvent event, Field *field)
{
    dataset::DataSet *ds = DataSet();
    switch (event) {
    case deLayoutChange:
        // Columns are taken from the fields only while the window has set none. A closed dataset
        // leaves the list empty.
        if (m_columns.isEmpty()) {
            m_defaultColumns.clear();
            if (ds && ds->Active())
                for (int i = 0; i < ds->FieldCount(); ++i)
                    if (ds->Fields(i).Visible()) {
                        GridColumn c;
                        c.FieldName = ds->Fields(i).FieldName();
                        m_defaultColumns.append(c);
                    }
        }
        m_model->reset();
        applyWidths();
        syncCurrent();
        refreshFooter();
        break;
    case deDataSetChange:
        // The rows the grid already shows (a record posted or read again, the controls enabled after a
        // walk): their cells are drawn again, and the grid keeps its columns, widths, scroll and selection.
        // A row more or less, or rows in groups, lay the grid out again.
        if (m_groupField.isEmpty() && verticalHeader()->count() == m_model->rowCount() &&
            horizontalHeader()->count() == m_model->columnCount()) {
            // The headers' counts are what the view last laid out, and the model's are what the
            // dataset has now; only when they agree are the existing rows reused. Groups are
            // excluded because changed values may move records between them.
            m_model->allRowsChanged();
            syncCurrent();
            refreshFooter(false);
            break;
        }
        m_model->reset();
        applyWidths();
        syncCurrent();
        refreshFooter();
        break;
    case deFieldChange:
    case deRecordChange:
    case deUpdateState:
        // A record that changes group moves under its new header.
        if (!m_groupField.isEmpty() && event == deFieldChange && field && field->FieldName().compare(m_groupField, Qt::CaseInsensitive) == 0) {
            m_model->reset();
            syncCurrent();
        } else if (ds) {
            // Only the current record's row is redrawn, as that is the one being edited.
            m_model->rowChanged(RowOfRecord(ds->RecNo() - 1));
        }
        // A field or a record changed: the rows keep their layout (every field an editor writes comes here).
        refreshFooter(false);
        break;
    case deDataSetScroll:
        syncCurrent();
        break;
    case deUpdateRecord:
    case deCheckBrowseMode:
        break;
    }
}

void DBGrid::syncCurrent()
{
    dataset::DataSet *ds = DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty())
        return;
    // While this is set, currentChanged does not pass the move on to the dataset, which is already
    // at this record. The column stays as it was, so moving through records keeps the cursor in
    // its column.
    m_syncing = true;
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex target = m_model->index(RowOfRecord(ds->RecNo() - 1), std::max(0, col));
    setCurrentIndex(target);
    scrollTo(target);
    m_syncing = false;
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The ellipsis button shows only on the current row, so the row just left must be redrawn to
    // remove it.
    if (previous.isValid() && previous.row() != current.row())
        m_model->rowChanged(previous.row());
    if (m_syncing || !current.isValid())
        return;
    dataset::DataSet *ds = DataSet();
    const int record = RecordOfRow(current.row());
    // Nothing is to be done when the dataset is already there, as when the user moves sideways
    // within a row.
    if (!ds || !ds->Active() || record + 1 == ds->RecNo())
        return;
    // A header row has no record to go to and a move may fail; in both cases the cursor returns to
    // the dataset's record. The test for a negative record must come first, as it would otherwise
    // ask for RecNo 0.
    if (record < 0 || !Guarded([&] { ds->SetRecNo(record + 1); }))
        syncCurrent();
}

bool DBGrid::FooterVisible() const
{
    for (int c = 0; c < ColumnCount(); ++c)
        if (columnAt(c).FooterKind != GridColumn::None)
            return true;
    return false;
}

QString DBGrid::FooterText(int column) const
{
    // The constructor creates m_footer as a GridFooter, which is what makes this cast valid.
    auto *footer = static_cast<GridFooter *>(m_footer);
    return footer->texts.value(column);
}

// Recomputes all the summaries by walking the records once for each column that has one. Callers
// pass false when only values changed, to spare the geometry pass.
void DBGrid::refreshFooter(bool layout)
{
    auto *footer = static_cast<GridFooter *>(m_footer);
    const bool visible = FooterVisible();
    QStringList texts;
    dataset::DataSet *ds = DataSet();
    for (int c = 0; visible && c < ColumnCount(); ++c) {
        const GridColumn &col = columnAt(c);
        Field *f = ColumnField(c);
        QString text;
        if (col.FooterKind == GridColumn::Custom) {
            if (col.FooterText)
                Guarded([&] { text = col.FooterText(); });
        } else if (col.FooterKind == GridColumn::Count) {
            // Counts records, including those whose field is null, and gives 0 for a closed
            // dataset.
            const int n = ds && ds->Active() ? ds->RecordCount() : 0;
            text = col.FooterFormat.isEmpty() ? QString::number(n) : formats::FormatFloat(col.FooterFormat, n);
        } else if (col.FooterKind != GridColumn::None && f && ds && ds->Active()) {
            double acc = 0;
            // Marks that a first value was taken. Without it Min over 8 and 5 would start from 0
            // and stay there; with it acc goes to 8, then 5. Nulls are skipped, and with no values
            // at all the result is 0.
            bool any = false;
            for (int row = 0; row < ds->RecordCount(); ++row) {
                const QVariant v = ds->valueAt(row, *f);
                if (v.isNull())
                    continue;
                const double d = dataset::valueToFloat(v, f->DataType());
                if (col.FooterKind == GridColumn::Sum)
                    acc += d;
                else if (!any || (col.FooterKind == GridColumn::Min ? d < acc : d > acc))
                    acc = d;
                any = true;
            }
            // The footer's own format comes first, then the column's, then the field's, so a total
            // normally looks like the cells above it.
            const QString picture = !col.FooterFormat.isEmpty() ? col.FooterFormat
                                    : !col.DisplayFormat.isEmpty() ? col.DisplayFormat
                                                                   : f->DisplayFormat();
            text = picture.isEmpty() ? formats::FloatToStr(acc) : formats::FormatFloat(picture, acc);
        }
        texts << text;
    }
    footer->texts = texts;
    // The footer's height is all it adds to the grid's geometry, and it follows only whether it shows.
    const bool mostraOuEsconde = footer->isHidden() == visible;
    // The comparison with isHidden() above must stay ahead of this call, which would make the two
    // agree.
    footer->setVisible(visible);
    if (layout || mostraOuEsconde)
        updateGeometries();
    footer->update();
}

// The horizontal scroll bar is counted even when it is not showing. With a frame of 1, five rows
// of 20, a scroll bar of 15 and a header of 24 the height is 141; a footer with a font height of
// 14 adds 22.
int DBGrid::HeightForRows(int rows) const
{
    int altura = 2 * frameWidth() + rows * verticalHeader()->defaultSectionSize() + horizontalScrollBar()->sizeHint().height();
    if (horizontalHeader()->isVisible())
        altura += horizontalHeader()->sizeHint().height();
    if (FooterVisible())
        altura += fontMetrics().height() + 8;
    return altura;
}

void DBGrid::SetMinimumRows(int rows)
{
    // Zero means no minimum of its own, and negative numbers count as zero. updateGeometry() tells
    // the surrounding layout to ask for the size hints again; it is not the grid's
    // updateGeometries().
    m_minimumRows = std::max(0, rows);
    updateGeometry();
}

QSize DBGrid::minimumSizeHint() const
{
    QSize s = QTableView::minimumSizeHint();
    // Only raises Qt's own minimum, never lowers it.
    if (m_minimumRows > 0)
        s.setHeight(std::max(s.height(), HeightForRows(m_minimumRows)));
    return s;
}

void DBGrid::updateGeometries()
{
    // Hidden, the grid is laid out once when it shows: a window building its grids adds their columns one
    // by one, and each would otherwise measure the whole header again.
    if (!isVisible()) {
        m_geometriesPending = true;
        return;
    }
    m_geometriesPending = false;
    // The same height that HeightForRows adds for the footer; change both together. isVisibleTo
    // asks about the footer's own state rather than whether it is on screen already.
    const int h = m_footer && m_footer->isVisibleTo(this) ? fontMetrics().height() + 8 : 0;
    setViewportMargins(verticalHeader()->isVisible() ? verticalHeader()->width() : 0,
                       horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0, 0, h);
    QTableView::updateGeometries();
    if (m_footer && h > 0) {
        const QRect vp = viewport()->geometry();
        // QRect::bottom() is the last row inside the viewport, hence the + 1. The footer also
        // reaches left under the row header, which GridFooter's painting makes up for with its
        // offset.
        m_footer->setGeometry(vp.left() - (verticalHeader()->isVisible() ? verticalHeader()->width() : 0), vp.bottom() + 1,
                              vp.width() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0), h);
    }
}

void DBGrid::showEvent(QShowEvent *event)
{
    // The widget already counts as visible when this event arrives, so the pass put off while
    // hidden now gets through.
    QTableView::showEvent(event);
    if (m_geometriesPending)
        updateGeometries();
}

void DBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The footer belongs to no layout, so it has to be placed again whenever the grid changes
    // size.
    updateGeometries();
}

} // namespace korva::ui
