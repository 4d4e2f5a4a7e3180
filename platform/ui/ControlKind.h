#pragma once

#include <QColor>
#include <QString>

class QObject;
class QWidget;

namespace korva::ui {

// The kind of control that the window walkers (locking, view-only mode) distinguish, carried by every
// control in the property "korvaKind". Rules that act on the exact kind compare controlKind(); rules
// that act on a kind "or its descendants" use inheritsKind(). Qt widgets have inner children of their
// own, so walkers count only children that carry a kind.
enum class ControlKind {
    None,
    // edits
    TCustomEdit, // any other single-line edit
    TEdit,
    TDBEdit,
    TMaskEdit,
    TNumEdit,
    TMemo,
    TDBMemo,
    TcxDBMemo,
    TcxDateEdit,
    TcxDBDateEdit,
    TDBDateEdit,
    TcxDBCalcEdit,
    TcxDBCurrencyEdit,
    TcxDBSpinEdit,
    // lists
    TComboBox,
    TDBComboBox,
    TDBLookupComboBox,
    // buttons and choices
    TButton,
    TBitBtn,
    TSpeedButton,
    TMenuItem,
    TCustomRadioGroup,
    TRadioGroup,
    TDBRadioGroup,
    TcxRadioGroup,
    TcxDBRadioGroup,
    TCheckBox,
    TDBCheckBox,
    TcxDBCheckBox,
    // grids and containers
    TDBGrid,
    TcxGrid,
    TPanel,
    TGroupBox,
    TPageControl,
    TTabSheet,
    TToolBar,
    TLabel,
};

inline constexpr const char *kControlKindProperty = "korvaKind";

void setControlKind(QObject *control, ControlKind kind);
ControlKind controlKind(const QObject *control);
QString controlKindName(ControlKind kind);
// Whether `kind` is `ancestor` or derives from it (TDBEdit derives from TCustomEdit, TDBRadioGroup
// from TCustomRadioGroup...).
bool inheritsKind(ControlKind kind, ControlKind ancestor);
// Whether controls of this kind are windows of their own (speed buttons, labels and menu items are not).
bool isWindowedKind(ControlKind kind);

// The colours of locked and editable fields.
QColor clMenu();
QColor clWindow();
QColor clInfoBk();
// Paints the background of an edit-like widget.
void setControlColor(QWidget *control, const QColor &color);

} // namespace korva::ui
