#include "platform/ui/ControlKind.h"

#include <QApplication>
#include <QHash>
#include <QMetaEnum>
#include <QObject>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace korva::ui {

namespace {
struct KindInfo
{
    ControlKind kind;
    const char *name;
    ControlKind parent;
    bool windowed;
};

const KindInfo kKinds[] = {
    {ControlKind::None, "", ControlKind::None, true},
    {ControlKind::TCustomEdit, "TCustomEdit", ControlKind::None, true},
    {ControlKind::TEdit, "TEdit", ControlKind::TCustomEdit, true},
    {ControlKind::TDBEdit, "TDBEdit", ControlKind::TCustomEdit, true},
    {ControlKind::TMaskEdit, "TMaskEdit", ControlKind::TCustomEdit, true},
    {ControlKind::TNumEdit, "TNumEdit", ControlKind::TCustomEdit, true},
    {ControlKind::TMemo, "TMemo", ControlKind::TCustomEdit, true},
    {ControlKind::TDBMemo, "TDBMemo", ControlKind::TCustomEdit, true},
    {ControlKind::TcxDBMemo, "TcxDBMemo", ControlKind::None, true},
    {ControlKind::TcxDateEdit, "TcxDateEdit", ControlKind::None, true},
    {ControlKind::TcxDBDateEdit, "TcxDBDateEdit", ControlKind::None, true},
    {ControlKind::TDBDateEdit, "TDBDateEdit", ControlKind::TCustomEdit, true},
    {ControlKind::TcxDBCalcEdit, "TcxDBCalcEdit", ControlKind::None, true},
    {ControlKind::TcxDBCurrencyEdit, "TcxDBCurrencyEdit", ControlKind::None, true},
    {ControlKind::TcxDBSpinEdit, "TcxDBSpinEdit", ControlKind::None, true},
    {ControlKind::TComboBox, "TComboBox", ControlKind::None, true},
    {ControlKind::TDBComboBox, "TDBComboBox", ControlKind::None, true},
    {ControlKind::TDBLookupComboBox, "TDBLookupComboBox", ControlKind::None, true},
    {ControlKind::TButton, "TButton", ControlKind::None, true},
    {ControlKind::TBitBtn, "TBitBtn", ControlKind::TButton, true},
    {ControlKind::TSpeedButton, "TSpeedButton", ControlKind::None, false},
    {ControlKind::TMenuItem, "TMenuItem", ControlKind::None, false},
    {ControlKind::TCustomRadioGroup, "TCustomRadioGroup", ControlKind::None, true},
    {ControlKind::TRadioGroup, "TRadioGroup", ControlKind::TCustomRadioGroup, true},
    {ControlKind::TDBRadioGroup, "TDBRadioGroup", ControlKind::TCustomRadioGroup, true},
    {ControlKind::TcxRadioGroup, "TcxRadioGroup", ControlKind::None, true},
    {ControlKind::TcxDBRadioGroup, "TcxDBRadioGroup", ControlKind::TcxRadioGroup, true},
    {ControlKind::TCheckBox, "TCheckBox", ControlKind::None, true},
    {ControlKind::TDBCheckBox, "TDBCheckBox", ControlKind::None, true},
    {ControlKind::TcxDBCheckBox, "TcxDBCheckBox", ControlKind::None, true},
    {ControlKind::TDBGrid, "TDBGrid", ControlKind::None, true},
    {ControlKind::TcxGrid, "TcxGrid", ControlKind::None, true},
    {ControlKind::TPanel, "TPanel", ControlKind::None, true},
    {ControlKind::TGroupBox, "TGroupBox", ControlKind::None, true},
    {ControlKind::TPageControl, "TPageControl", ControlKind::None, true},
    {ControlKind::TTabSheet, "TTabSheet", ControlKind::None, true},
    {ControlKind::TToolBar, "TToolBar", ControlKind::None, true},
    {ControlKind::TLabel, "TLabel", ControlKind::None, false},
};

const KindInfo &info(ControlKind k)
{
    for (const KindInfo &i : kKinds)
        if (i.kind == k)
            return i;
    return kKinds[0];
}
} // namespace

void setControlKind(QObject *control, ControlKind kind)
{
    if (control)
        control->setProperty(kControlKindProperty, QString::fromLatin1(info(kind).name));
}

ControlKind controlKind(const QObject *control)
{
    if (!control)
        return ControlKind::None;
    const QString name = control->property(kControlKindProperty).toString();
    if (name.isEmpty())
        return ControlKind::None;
    for (const KindInfo &i : kKinds)
        if (name == QLatin1String(i.name))
            return i.kind;
    return ControlKind::None;
}

QString controlKindName(ControlKind kind)
{
    return QString::fromLatin1(info(kind).name);
}

bool inheritsKind(ControlKind kind, ControlKind ancestor)
{
    for (ControlKind k = kind; k != ControlKind::None; k = info(k).parent)
        if (k == ancestor)
            return true;
    return ancestor == ControlKind::None && kind == ControlKind::None;
}

bool isWindowedKind(ControlKind kind)
{
    return info(kind).windowed;
}

QColor clMenu()
{
    return QColor(0xF0, 0xF0, 0xF0);
}

QColor clWindow()
{
    return QColor(Qt::white);
}

QColor clInfoBk()
{
    return QColor(0xFF, 0xFF, 0xE1);
}

void setControlColor(QWidget *control, const QColor &color)
{
    if (!control)
        return;
    QPalette p = control->palette();
    if (p.color(QPalette::Base) == color)
        return;
    p.setColor(QPalette::Base, color);
    control->setPalette(p);
}

} // namespace korva::ui
