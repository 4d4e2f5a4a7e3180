#pragma once

// Layout helpers for the windows' fields: a caption beside every edit, a look-up button beside its edit,
// check boxes and radio groups with their texts, rows of several fields, and grid columns with a caption,
// a width and a pt-BR number picture. They only place and label controls the window already created (and
// named); a window keeps its own members and handlers.

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace korva::ui {
class DBEdit;
class DBGrid;
class DBRadioGroup;
} // namespace korva::ui

namespace korva::forms {

// Number pictures of FormatFloat for what the windows show (the module's settings give ',' and '.').
inline const QString FormatMoney = QStringLiteral("#,##0.00");       // 1920 -> "1.920,00"
inline const QString FormatQuantity = QStringLiteral("#,##0.000");   // 12.5 -> "12,500"
inline const QString FormatRate = QStringLiteral("#,##0.00");        // an aliquot, a percentage: 5 -> "5,00"
inline const QString FormatUnitPrice = QStringLiteral("#,##0.0000"); // a unit value: 3.25 -> "3,2500"

// A data edit of a number: shown with `format` (FormatMoney, FormatRate...) while not focused, right
// aligned.
void setNumberFormat(ui::DBEdit *edit, const QString &format);

// A caption for `field`: a QLabel with `field` as its buddy (Alt + the '&' letter focuses the field),
// named "Label_" + the field's object name, on the field's parent.
QLabel *captionFor(QWidget *field, const QString &caption);

// Adds the row "caption | field" to `form`; returns the caption.
QLabel *addField(QFormLayout *form, const QString &caption, QWidget *field);

// Makes `button` the look-up button of `edit`: a small square tool button (as high as the edit) with a
// search glyph and the tooltip "Pesquisar (F3)", taking no focus; F3 in the edit clicks it while it is
// enabled (a DBEdit through SetLookupButton, any other edit through a key filter).
void setLookupButton(QWidget *edit, QToolButton *button);

// The edit, its look-up button beside it and, when given, a description (a read-only name) filling the
// rest, in one horizontal layout; the look-up button is set up by setLookupButton.
QHBoxLayout *lookupRow(QWidget *edit, QToolButton *button, QWidget *description = nullptr);

// Puts `button` beside `edit`, which is already the field of a row of `form` (see lookupRow).
void addLookupBeside(QFormLayout *form, QWidget *edit, QToolButton *button);

// Adds the row "caption | edit [lookup] description" to `form`; returns the caption.
QLabel *addLookupField(QFormLayout *form, const QString &caption, QWidget *edit, QToolButton *button,
                       QWidget *description = nullptr);

// One field of a row of several fields.
struct RowField
{
    QString caption; // empty: no caption before the field (a look-up button, a description)
    QWidget *field;
    int stretch = 0;
};

// Several fields side by side: each caption (a buddy label) just before its field. The first caption goes
// into the form's caption column when the row is added with addFieldRow.
QHBoxLayout *fieldRow(const QList<RowField> &fields);
// Adds a row of several fields to `form`; the first field's caption is the row's caption.
QLabel *addFieldRow(QFormLayout *form, const QList<RowField> &fields);

// Gives a check box its text and adds it to `form` on a row of its own, under the fields (no caption).
QCheckBox *addCheckBox(QFormLayout *form, QCheckBox *check, const QString &text);

// Gives a radio group its title and its items (laid out in `columns` columns); for DBRadioGroup the
// items are its buttons, bound as the group says.
void setRadioItems(ui::DBRadioGroup *group, const QString &title, const QStringList &items, int columns = 1);
// A plain group box with radio buttons for `items` (named objectName of the group + ".0", ".1"...), the
// first one checked; returns the exclusive button group (ids are the item indices).
QButtonGroup *radioGroup(QGroupBox *group, const QString &title, const QStringList &items, int columns = 1);

// One column of a grid: the field shown, its caption, its width in pixels (0: the field's) and the number
// picture of what it shows (empty: the field's own).
struct ColumnSpec
{
    QString field;
    QString caption;
    int width = 0;
    QString format{};
};
// Adds the columns to `grid` (after any it has), in order.
void setGridColumns(ui::DBGrid *grid, const QList<ColumnSpec> &columns);
// The width a grid needs to show all its visible columns without a horizontal scroll bar.
int gridColumnsWidth(const ui::DBGrid *grid);

} // namespace korva::forms
