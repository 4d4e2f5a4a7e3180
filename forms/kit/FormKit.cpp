#include "forms/kit/FormKit.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/core/Application.h"
#include "platform/ui/DBGrid.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korva::forms {

using ui::ControlKind;

ToolBarLayout buildToolBarLayout(QWidget *form, int buttonWidth, int buttonHeight, bool separator)
{
    ToolBarLayout l;
    l.buttonWidth = buttonWidth;
    l.buttonHeight = buttonHeight;
    auto *outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    l.Panel_ToolBar = new QFrame(form);
    l.Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    l.Panel_ToolBar->setAutoFillBackground(true);
    QPalette white = l.Panel_ToolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    l.Panel_ToolBar->setPalette(white);
    ui::setControlKind(l.Panel_ToolBar, ControlKind::TPanel);
    auto *bar = new QVBoxLayout(l.Panel_ToolBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);

    l.Panel_TopToolBar = new QWidget(l.Panel_ToolBar);
    l.Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    ui::setControlKind(l.Panel_TopToolBar, ControlKind::TPanel);
    auto *top = new QVBoxLayout(l.Panel_TopToolBar);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    l.ToolBar1 = new QToolBar(l.Panel_TopToolBar);
    l.ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    l.ToolBar1->setPalette(white);
    l.ToolBar1->setMovable(false);
    ui::setControlKind(l.ToolBar1, ControlKind::TToolBar);
    top->addWidget(l.ToolBar1);
    if (separator) {
        l.Panel_Separator_1 = new QWidget(l.Panel_TopToolBar);
        l.Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
        l.Panel_Separator_1->setFixedHeight(4);
        l.Panel_Separator_1->setAutoFillBackground(true);
        l.Panel_Separator_1->setPalette(white);
        ui::setControlKind(l.Panel_Separator_1, ControlKind::TPanel);
        top->addWidget(l.Panel_Separator_1);
    }
    bar->addWidget(l.Panel_TopToolBar);

    l.Bevel_Panel = new QFrame(l.Panel_ToolBar);
    l.Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    l.Bevel_Panel->setFrameShape(QFrame::HLine);
    l.Bevel_Panel->setFrameShadow(QFrame::Sunken);
    bar->addWidget(l.Bevel_Panel);
    outer->addWidget(l.Panel_ToolBar);

    l.Client = new QWidget(form);
    l.Client->setObjectName(QStringLiteral("Client"));
    outer->addWidget(l.Client, 1);
    return l;
}

QToolButton *addSpeedButton(const ToolBarLayout &layout, const QString &name, const QString &caption, const QString &hint,
                            bool glyphAbove)
{
    auto *b = new QToolButton(layout.ToolBar1);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedSize(layout.buttonWidth, layout.buttonHeight);
    b->setToolButtonStyle(glyphAbove ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextOnly);
    ui::setControlKind(b, ControlKind::TSpeedButton);
    layout.ToolBar1->addWidget(b);
    return b;
}

OkCancelBar buildOkCancelBar(QWidget *form, const QString &okName, const QString &cancelName)
{
    OkCancelBar b;
    b.layout = buildToolBarLayout(form, 67, 25, false);
    b.ok = addSpeedButton(b.layout, okName, QStringLiteral("&OK"));
    b.cancel = addSpeedButton(b.layout, cancelName, QStringLiteral("&Cancela"));
    return b;
}

QAction *addSeparator(const ToolBarLayout &layout, const QString &name)
{
    QAction *a = layout.ToolBar1->addSeparator();
    a->setObjectName(name);
    return a;
}

QMenu *addContextMenu(QWidget *form, const QString &name)
{
    auto *menu = new QMenu(form);
    menu->setObjectName(name);
    return menu;
}

QAction *addMenuItem(QWidget *form, QMenu *menu, const QString &name, const QString &caption, const QString &shortcut)
{
    auto *a = new QAction(caption, form);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) {
        a->setShortcut(QKeySequence(shortcut));
        a->setShortcutContext(Qt::WindowShortcut);
    }
    ui::setControlKind(a, ControlKind::TMenuItem);
    menu->addAction(a);
    form->addAction(a);
    return a;
}

ListMenu buildListMenu(QWidget *form, const ListButtons &b)
{
    ListMenu m;
    m.PopupMenu1 = addContextMenu(form, QStringLiteral("PopupMenu1"));
    m.Novo1 = addMenuItem(form, m.PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QStringLiteral("Ins"));
    m.Altera1 = addMenuItem(form, m.PopupMenu1, QStringLiteral("Altera1"), QStringLiteral("&Altera"), QStringLiteral("Alt+Return"));
    m.Exclui1 = addMenuItem(form, m.PopupMenu1, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QStringLiteral("Ctrl+Del"));
    m.PopupMenu1->addSeparator();
    m.Filtro1 = addMenuItem(form, m.PopupMenu1, QStringLiteral("Filtro1"), QStringLiteral("&Filtro"), QStringLiteral("Ctrl+F"));
    m.Imprime1 = addMenuItem(form, m.PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"), QStringLiteral("Ctrl+P"));
    m.PopupMenu1->addSeparator();
    m.Sair1 = addMenuItem(form, m.PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QStringLiteral("Alt+F4"));
    form->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu *menu = m.PopupMenu1;
    QObject::connect(form, &QWidget::customContextMenuRequested, menu, [form, menu](const QPoint &p) { menu->popup(form->mapToGlobal(p)); });
    const QList<QPair<QAction *, QToolButton *>> items = {{m.Novo1, b.B_Novo},   {m.Altera1, b.B_Altera}, {m.Exclui1, b.B_Exclui},
                                                          {m.Filtro1, b.B_Filtro}, {m.Imprime1, b.B_Print}, {m.Sair1, b.B_Sair}};
    for (const auto &i : items) {
        QToolButton *button = i.second;
        QObject::connect(i.first, &QAction::triggered, button, [button] {
            if (button->isEnabled())
                button->click();
        });
    }
    return m;
}

QWidget *activeControl(QWidget *form)
{
    QWidget *w = QApplication::focusWidget();
    if (!w || (w != form && !form->isAncestorOf(w)))
        return nullptr;
    for (QWidget *p = w; p && p != form; p = p->parentWidget()) {
        if (ui::controlKind(p) != ControlKind::None || qobject_cast<QPlainTextEdit *>(p) || qobject_cast<QTextEdit *>(p))
            return p;
    }
    return w;
}

bool isMemo(const QWidget *control)
{
    if (!control)
        return false;
    const ControlKind k = ui::controlKind(control);
    return k == ControlKind::TMemo || k == ControlKind::TDBMemo || k == ControlKind::TcxDBMemo
        || qobject_cast<const QPlainTextEdit *>(control) || qobject_cast<const QTextEdit *>(control);
}

bool isDataGrid(const QWidget *control)
{
    return control && ui::controlKind(control) == ControlKind::TDBGrid;
}

bool applyEnterRule(QWidget *form, EnterRule rule)
{
    QWidget *active = activeControl(form);
    if (rule != EnterRule::Always && isDataGrid(active)) {
        auto *grid = qobject_cast<ui::DBGrid *>(active);
        if (grid) {
            const int next = grid->SelectedIndex() + 1;
            grid->SetSelectedIndex(next >= grid->ColumnCount() ? 0 : next);
        }
        return true;
    }
    switch (rule) {
    case EnterRule::SingleForm5:
        if (isMemo(active) || ui::controlKind(active) == ControlKind::TcxGrid)
            return false;
        break;
    case EnterRule::Filter:
        if (isMemo(active))
            return false;
        break;
    case EnterRule::Filter5:
        if (!active)
            return false;
        break;
    case EnterRule::SingleForm:
    case EnterRule::Always:
        break;
    }
    QWidget *from = QApplication::focusWidget();
    if (!from)
        return true;
    auto moveOn = [form, from] {
        // The next control in tab order that can take the focus, inside the window.
        QWidget *next = from->nextInFocusChain();
        while (next && next != from) {
            if (next->window() == form && next->isEnabled() && next->isVisibleTo(form) && (next->focusPolicy() & Qt::TabFocus))
                break;
            next = next->nextInFocusChain();
        }
        if (next && next != from)
            next->setFocus(Qt::TabFocusReason);
    };
    if (rule == EnterRule::Filter5) {
        try {
            moveOn();
        } catch (...) {
        }
        return true;
    }
    moveOn();
    return true;
}
namespace {

// A control's own Enter handler: the window's Enter rule runs it before moving on; a window without a rule
// lets the key reach the control, which runs it here.
class EnterKeyHandler : public QObject
{
public:
    EnterKeyHandler(QWidget *control, std::function<bool()> handler) : QObject(control), m_handler(std::move(handler))
    {
        setObjectName(QStringLiteral("korvaEnterKeyHandler"));
        control->installEventFilter(this);
    }
    bool run() const { return m_handler(); }
    static const EnterKeyHandler *of(const QWidget *w)
    {
        return w ? w->findChild<EnterKeyHandler *>(QStringLiteral("korvaEnterKeyHandler"), Qt::FindDirectChildrenOnly) : nullptr;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(event)))
            run();
        return false;
    }

public:
    static bool isEnter(const QKeyEvent *key)
    {
        return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier);
    }

private:
    std::function<bool()> m_handler;
};

class EnterFilter : public QObject
{
public:
    EnterFilter(QWidget *form, EnterRule rule) : QObject(form), m_form(form), m_rule(rule)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w != QApplication::focusWidget() || w->window() != m_form)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!EnterKeyHandler::isEnter(key))
            return false;
        if (const EnterKeyHandler *own = EnterKeyHandler::of(w)) {
            // The control's own handler first; a refusal, a window closed or a focus moved by it ends the key here.
            QPointer<QWidget> alvo(w);
            if (!own->run() || !alvo || alvo != QApplication::focusWidget())
                return true;
        }
        return applyEnterRule(m_form, m_rule);
    }

private:
    QWidget *m_form;
    EnterRule m_rule;
};

} // namespace

void installEnterRule(QWidget *form, EnterRule rule)
{
    new EnterFilter(form, rule);
}

void onEnterKey(QWidget *control, std::function<bool()> handler)
{
    delete const_cast<EnterKeyHandler *>(EnterKeyHandler::of(control));
    new EnterKeyHandler(control, std::move(handler));
}

QWidget *focusedControl(QWidget *form)
{
    QWidget *w = form ? form->focusWidget() : nullptr;
    return w && w != form && form->isAncestorOf(w) ? w : nullptr;
}

void takeFocusAway(QWidget *form)
{
    QWidget *w = focusedControl(form);
    if (!w)
        return;
    if (!w->hasFocus()) {
        // The window is not active, so no focus change reaches the control: it is told it lost the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(w, &out);
    }
    w->clearFocus();
}

void sortGridByColumn(ui::DBGrid *grid, int column, WhereMarker where)
{
    korva::core::WaitCursor wait;
    if (!grid || !grid->DataSource())
        return;
    auto *q = qobject_cast<dataset::Query *>(grid->DataSource()->DataSet());
    dataset::Field *field = grid->ColumnField(column);
    if (!q || !field)
        return;
    q->SQL().Assign(replaceOrderLines(q->SQL().lines(), QStringLiteral("ORDER BY ") + quotedName(field->FieldName()), where));
    q->Open();
}

namespace {

QAction *toolBarItem(const QToolButton *button)
{
    auto *bar = button ? qobject_cast<QToolBar *>(button->parentWidget()) : nullptr;
    if (!bar)
        return nullptr;
    for (QAction *a : bar->actions())
        if (bar->widgetForAction(a) == button)
            return a;
    return nullptr;
}

} // namespace

void setSpeedButtonVisible(QToolButton *button, bool visible)
{
    if (QAction *item = toolBarItem(button)) {
        // The bar enables its item's widget with the item; the button keeps its own state.
        const bool enabled = button->isEnabled();
        item->setVisible(visible);
        button->setEnabled(enabled);
    } else if (button)
        button->setVisible(visible);
}

bool speedButtonHidden(const QToolButton *button)
{
    if (QAction *item = toolBarItem(button))
        return !item->isVisible();
    return button && button->isHidden();
}

QRect screenArea(const QWidget *window)
{
    const QWidget *dono = window && window->parentWidget() ? window->parentWidget()->window() : window;
    const QScreen *tela = dono ? dono->screen() : nullptr;
    if (!tela)
        tela = QGuiApplication::primaryScreen();
    return tela ? tela->availableGeometry() : QRect();
}

void openMaximised(QWidget *window, const QRect &area)
{
    if (area.isValid())
        window->setGeometry(area);
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void fitToArea(QWidget *window, const QRect &area)
{
    if (!area.isValid())
        return;
    const QSize moldura = window->frameGeometry().size() - window->size();
    const QSize livre = area.size() - moldura;
    const QSize minimo = window->minimumSizeHint().expandedTo(window->minimumSize());
    const QSize tamanho = window->sizeHint().expandedTo(minimo).boundedTo(livre).expandedTo(minimo.boundedTo(livre));
    window->resize(tamanho);
    QRect g(window->pos(), tamanho + moldura);
    if (!area.contains(g)) {
        g.moveLeft(std::clamp(g.left(), area.left(), std::max(area.left(), area.right() - g.width() + 1)));
        g.moveTop(std::clamp(g.top(), area.top(), std::max(area.top(), area.bottom() - g.height() + 1)));
        window->move(g.topLeft());
    }
}

} // namespace korva::forms
