#pragma once

#include "forms/kit/FormSql.h"
#include "platform/ui/ControlKind.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

#include <utility>

class QAction;
class QFrame;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace korva::ui {
class DBGrid;
}

namespace korva::forms {

// Creates a control of type T on `parent`, names it and gives it its kind, in one call; the further
// arguments go to T's constructor before the parent, as Qt widgets take them (a caption, a title).
// ControlKind::None leaves the kind unset, so the window walkers do not count the control.
template<class T, class... Args>
T *control(QWidget *parent, const char *objectName, ui::ControlKind kind, Args &&...args)
{
    T *c = new T(std::forward<Args>(args)..., parent);
    c->setObjectName(QString::fromLatin1(objectName));
    if (kind != ui::ControlKind::None)
        ui::setControlKind(c, kind);
    return c;
}

// The tool-bar strip every window of the module has at the top, and the area below it.
struct ToolBarLayout
{
    QFrame *Panel_ToolBar = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QWidget *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QWidget *Panel_Separator_1 = nullptr; // "5" layout only
    QWidget *Client = nullptr;            // the window's own controls go here
    int buttonWidth = 70;
    int buttonHeight = 26;
};

// Builds the strip on `form` (white panel, bottom line, tool bar) and the client area below it.
ToolBarLayout buildToolBarLayout(QWidget *form, int buttonWidth, int buttonHeight, bool separator);

// A flat speed button on the tool bar.
QToolButton *addSpeedButton(const ToolBarLayout &layout, const QString &name, const QString &caption,
                            const QString &hint = {}, bool glyphAbove = false);
// The tool bar of the small OK / Cancela dialogs (buttons 67 by 25) with its two buttons.
struct OkCancelBar
{
    ToolBarLayout layout;
    QToolButton *ok = nullptr;
    QToolButton *cancel = nullptr;
};
OkCancelBar buildOkCancelBar(QWidget *form, const QString &okName, const QString &cancelName);
// A tool-bar separator with an object name.
QAction *addSeparator(const ToolBarLayout &layout, const QString &name);

// A context menu of the window, shown on right click.
QMenu *addContextMenu(QWidget *form, const QString &name);
// A menu item with a shortcut; the shortcut works anywhere in the window.
QAction *addMenuItem(QWidget *form, QMenu *menu, const QString &name, const QString &caption, const QString &shortcut = {});

// The context menu of the list windows; each item clicks its button while the button is enabled.
struct ListMenu
{
    QMenu *PopupMenu1 = nullptr;
    QAction *Novo1 = nullptr;
    QAction *Altera1 = nullptr;
    QAction *Exclui1 = nullptr;
    QAction *Filtro1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *Sair1 = nullptr;
};
struct ListButtons
{
    QToolButton *B_Novo;
    QToolButton *B_Altera;
    QToolButton *B_Exclui;
    QToolButton *B_Filtro;
    QToolButton *B_Print;
    QToolButton *B_Sair;
};
ListMenu buildListMenu(QWidget *form, const ListButtons &buttons);

// How Enter moves the focus, by window family.
enum class EnterRule {
    SingleForm,  // next control unless in a data grid
    SingleForm5, // also leaves memos and grid-suite grids alone
    Filter,      // leaves memos alone
    Filter5,     // next control unless in a data grid; errors while moving are swallowed
    Always,      // next control wherever the focus is
};

// The control of `form` that has the focus (the nearest ancestor of the focus widget carrying a kind),
// or nullptr.
QWidget *activeControl(QWidget *form);
bool isMemo(const QWidget *control);
bool isDataGrid(const QWidget *control);

// Applies the Enter rule to a key press in `form`; returns whether the key was consumed.
bool applyEnterRule(QWidget *form, EnterRule rule);

// Lets `form` see every Enter key pressed inside it before the focused control does.
void installEnterRule(QWidget *form, EnterRule rule);
// Enter in `control` runs `handler` first, and then, when it gives true, the window's Enter rule (if any) moves
// on: as a control's own key-down handler runs before the form's key preview. A bar-code reader's Enter applies
// the code it typed; a refused code keeps the focus (false).
void onEnterKey(QWidget *control, std::function<bool()> handler);

// The control of `form` that has the focus, or had it last while the window was inactive, or nullptr.
QWidget *focusedControl(QWidget *form);
// Takes the focus away from the focused control of `form`: the control writes its text and runs its
// exit handler, also when the window is not the active one.
void takeFocusAway(QWidget *form);

// Title click by lines: re-sorts the query behind `grid` by the column's field ("ORDER BY" + the quoted
// name) with the SQL-wait cursor and opens it again; `where` tells when the WHERE marker is added.
void sortGridByColumn(ui::DBGrid *grid, int column, WhereMarker where);

// Shows or hides a speed button; on a tool bar the bar's own item is hidden, since the bar lays its
// widgets out itself.
void setSpeedButtonVisible(QToolButton *button, bool visible);
// Whether a speed button was hidden (on a tool bar: its item).
bool speedButtonHidden(const QToolButton *button);

// The smallest screen the windows are laid out for: what they hold fits it whole.
inline constexpr QSize DesignScreenSize{1366, 768};
// The free area of the screen a window opens on (its parent's screen, else the primary one).
QRect screenArea(const QWidget *window);
// A window that opens maximised: first sized and placed to `area`, so that it fills it also where no window
// manager maximises it (the maximised state alone leaves such a window at its smallest size), then
// maximised.
void openMaximised(QWidget *window, const QRect &area);
// A window at its preferred size as far as `area` holds it with the window's frame (where it is known by
// then), never below its minimum size, placed inside `area` (kept where it stands when it fits there).
void fitToArea(QWidget *window, const QRect &area);

} // namespace korva::forms
