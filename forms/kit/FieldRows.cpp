#include "forms/kit/FieldRows.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

namespace korva::forms {

namespace {

// F3 in an edit that is not a DBEdit clicks its look-up button while the button is enabled.
class LookupKeyFilter final : public QObject
{
public:
    LookupKeyFilter(QWidget *edit, QAbstractButton *button) : QObject(edit), m_button(button) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier && m_button && m_button->isEnabled()
                && m_button->isVisibleTo(m_button->window())) {
                m_button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAbstractButton> m_button;
};

// A magnifying glass drawn in the button's text colour, so that it shows on every style and platform.
QIcon searchGlyph(const QPalette &palette)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette.color(QPalette::ButtonText), 1.8);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawEllipse(QRectF(2.0, 2.0, 8.0, 8.0));
    pen.setWidthF(2.6);
    p.setPen(pen);
    p.drawLine(QPointF(9.6, 9.6), QPointF(14.0, 14.0));
    p.end();
    return QIcon(pixmap);
}

QLabel *labelFor(QWidget *field, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    if (!field->objectName().isEmpty())
        label->setObjectName(QStringLiteral("Label_") + field->objectName());
    label->setBuddy(field);
    return label;
}

} // namespace

void setNumberFormat(ui::DBEdit *edit, const QString &format)
{
    edit->SetDisplayFormat(format);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QLabel *captionFor(QWidget *field, const QString &caption)
{
    return labelFor(field, caption, field->parentWidget());
}

QLabel *addField(QFormLayout *form, const QString &caption, QWidget *field)
{
    QLabel *label = labelFor(field, caption, form->parentWidget());
    form->addRow(label, field);
    return label;
}

void setLookupButton(QWidget *edit, QToolButton *button)
{
    const int side = qMax(edit->sizeHint().height(), 22);
    button->setFixedSize(side, side);
    button->setText(QString());
    button->setIcon(searchGlyph(button->palette()));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setToolTip(QStringLiteral("Pesquisar (F3)"));
    button->setFocusPolicy(Qt::NoFocus);
    if (auto *dbEdit = qobject_cast<ui::DBEdit *>(edit))
        dbEdit->SetLookupButton(button);
    else
        edit->installEventFilter(new LookupKeyFilter(edit, button));
}

QHBoxLayout *lookupRow(QWidget *edit, QToolButton *button, QWidget *description)
{
    setLookupButton(edit, button);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(edit);
    row->addWidget(button);
    if (description) {
        row->addSpacing(4);
        row->addWidget(description, 1);
    } else {
        row->addStretch(1);
    }
    return row;
}

void addLookupBeside(QFormLayout *form, QWidget *edit, QToolButton *button)
{
    int row = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(edit, &row, &role);
    if (row < 0) {
        setLookupButton(edit, button);
        return;
    }
    QLayoutItem *item = form->itemAt(row, role);
    form->removeItem(item);
    delete item; // the layout item only; the edit goes into the row's new layout
    form->setLayout(row, role, lookupRow(edit, button));
}

QLabel *addLookupField(QFormLayout *form, const QString &caption, QWidget *edit, QToolButton *button, QWidget *description)
{
    QLabel *label = labelFor(edit, caption, form->parentWidget());
    form->addRow(label, lookupRow(edit, button, description));
    return label;
}

QHBoxLayout *fieldRow(const QList<RowField> &fields)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    bool stretched = false;
    for (int i = 0; i < fields.size(); ++i) {
        const RowField &f = fields[i];
        if (i > 0 && !f.caption.isEmpty()) {
            row->addSpacing(8);
            row->addWidget(labelFor(f.field, f.caption, f.field->parentWidget()));
        }
        row->addWidget(f.field, f.stretch);
        stretched = stretched || f.stretch > 0;
    }
    if (!stretched)
        row->addStretch(1);
    return row;
}

QLabel *addFieldRow(QFormLayout *form, const QList<RowField> &fields)
{
    if (fields.isEmpty())
        return nullptr;
    QLabel *label = labelFor(fields.front().field, fields.front().caption, form->parentWidget());
    QList<RowField> rest = fields;
    rest.front().caption.clear();
    form->addRow(label, fieldRow(rest));
    return label;
}

QCheckBox *addCheckBox(QFormLayout *form, QCheckBox *check, const QString &text)
{
    check->setText(text);
    // No caption label at all (an empty one would be a blank caption): the box sits under the fields.
    form->addRow(static_cast<QWidget *>(nullptr), check);
    return check;
}

namespace {
QGridLayout *gridOf(QGroupBox *group)
{
    // DBRadioGroup comes with a box layout of its own; the items go into a grid replacing it.
    if (auto *grid = qobject_cast<QGridLayout *>(group->layout()))
        return grid;
    delete group->layout();
    return new QGridLayout(group);
}
} // namespace

void setRadioItems(ui::DBRadioGroup *group, const QString &title, const QStringList &items, int columns)
{
    group->setTitle(title);
    group->SetItems(items);
    if (columns <= 1)
        return;
    QGridLayout *grid = gridOf(group);
    const int perColumn = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i)
        grid->addWidget(group->button(i), i % perColumn, i / perColumn);
}

QButtonGroup *radioGroup(QGroupBox *group, const QString &title, const QStringList &items, int columns)
{
    group->setTitle(title);
    QGridLayout *grid = gridOf(group);
    auto *buttons = new QButtonGroup(group);
    const int perColumn = (int(items.size()) + qMax(columns, 1) - 1) / qMax(columns, 1);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], group);
        b->setObjectName(group->objectName() + QLatin1Char('.') + QString::number(i));
        buttons->addButton(b, i);
        grid->addWidget(b, i % qMax(perColumn, 1), i / qMax(perColumn, 1));
    }
    if (!items.isEmpty())
        buttons->button(0)->setChecked(true);
    return buttons;
}

void setGridColumns(ui::DBGrid *grid, const QList<ColumnSpec> &columns)
{
    for (const ColumnSpec &coluna : columns) {
        ui::GridColumn c;
        c.FieldName = coluna.field;
        c.Title = coluna.caption;
        c.Width = coluna.width;
        c.DisplayFormat = coluna.format;
        if (!coluna.format.isEmpty())
            c.Alignment = Qt::AlignRight;
        grid->AddColumn(c);
    }
}

int gridColumnsWidth(const ui::DBGrid *grid)
{
    int width = grid->horizontalHeader()->length() + 2 * grid->frameWidth();
    if (grid->verticalHeader()->isVisible())
        width += grid->verticalHeader()->width();
    // Room for the vertical scroll bar, which shows as soon as the rows outgrow the grid.
    width += grid->verticalScrollBar()->sizeHint().width();
    return width;
}

} // namespace korva::forms
