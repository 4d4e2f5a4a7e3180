/*
 * Provides the base dialog for editing one record, with new, save and exit commands on a toolbar
 * and in a context menu. Menu items click their buttons, the buttons call the save and new steps,
 * and closing passes through FormCloseQuery whichever way it is asked for. Generation Five and Two
 * share the code but differ in captions, shortcuts, focus handling and how states are restored.
 * Two separate mechanisms disable commands for restricted showings and later bring them back.
 */
#include "forms/kit/DetailWindow.h"
#include "forms/kit/RegistroMostrado.h"

#include "globals/U_Datamodule_Library.h"
#include "platform/i18n/LangDispatcher.h"
#include "platform/core/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

using namespace korva::globals;

namespace korva::forms {

using ui::ControlKind;

DetailWindow::DetailWindow(Generation generation, QWidget *parent) : QDialog(parent), RecordProtocol(generation)
{
    const bool five = generation == Generation::Five;
    // Replaces the default flags, leaving a title bar with minimize and close but no maximize
    // button.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    m_layout = buildToolBarLayout(this, five ? 70 : 67, 26, false);
    Panel_ToolBar = m_layout.Panel_ToolBar;
    Bevel_Panel = m_layout.Bevel_Panel;
    Panel_TopToolBar = m_layout.Panel_TopToolBar;
    ToolBar1 = m_layout.ToolBar1;
    Client = m_layout.Client;
    B_Novo = addSpeedButton(m_layout, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                            five ? QStringLiteral("Gravar e inserir um registro") : QStringLiteral("Grava e insere um novo registro"), five);
    if (five)
        addSeparator(m_layout, QStringLiteral("Template_Separator1"));
    B_Grava = addSpeedButton(m_layout, QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                             five ? QStringLiteral("Gravar e fechar a tela") : QStringLiteral("Grava e fecha a tela"), five);
    if (five)
        addSeparator(m_layout, QStringLiteral("Template_Separator2"));
    B_Sair = addSpeedButton(m_layout, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                            five ? QStringLiteral("Fechar a janela") : QStringLiteral("Fechar a tela"), five);

    PopupMenu1 = addContextMenu(this, QStringLiteral("PopupMenu1"));
    Novo1 = addMenuItem(this, PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), QStringLiteral("Ins"));
    Grava1 = addMenuItem(this, PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"), QStringLiteral("Ctrl+S"));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Sair1 = addMenuItem(this, PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), QStringLiteral("Esc"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });

    // The inner grids' menu: its shortcuts act while it is open.
    PopupMenu2 = addContextMenu(this, QStringLiteral("PopupMenu2"));
    // The window owns the action, but only the menu receives it; adding it to the window too would
    // make its shortcut act while the menu is closed.
    auto item = [this](const QString &name, const QString &caption, const QString &key) {
        auto *a = new QAction(caption, this);
        a->setObjectName(name);
        a->setShortcut(QKeySequence(key));
        // putAsideControls recognises menu items by this mark, so an unmarked item would stay
        // enabled there.
        ui::setControlKind(a, ControlKind::TMenuItem);
        PopupMenu2->addAction(a);
        return a;
    };
    Adiciona1 = item(QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"), QStringLiteral("Ins"));
    Modifica1 = item(QStringLiteral("Modifica1"), QStringLiteral("&Modifica"), five ? QStringLiteral("Return") : QStringLiteral("Alt+Return"));
    Exclui1 = item(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"), QStringLiteral("Ctrl+Del"));

    siLang = new i18n::TsiLang(this);
    siLang->setObjectName(five ? QStringLiteral("siLang_F_DetailGrid5") : QStringLiteral("siLang_F_DetailGrid2"));
    // Without the library data module the translator simply has no dispatcher.
    if (DataModule_Library)
        siLang->setDispatcher(DataModule_Library->siLangDispatcher_Main);

    connect(B_Novo, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_NovoClick(); }); });
    connect(B_Grava, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_GravaClick(); }); });
    connect(B_Sair, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_SairClick(); }); });
    // No Guarded here: the item only clicks its button, whose own slot is already guarded.
    connect(Novo1, &QAction::triggered, this, [this] { Novo1Click(); });
    connect(Grava1, &QAction::triggered, this, [this] { Grava1Click(); });
    connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
    installEnterRule(this, EnterRule::Filter);
}

// An exception from ExecutaOnExit or Grava leaves before Novo, so the record being edited is not
// replaced by a new one.
void DetailWindow::B_NovoClick()
{
    if (generation() == Generation::Five)
        ExecutaOnExit();
    Grava();
    Novo();
    // Puts the focus back on the first field for the next record, unless putAsideControls has
    // switched the show handler off.
    if (m_showAttached)
        FormShow();
}

void DetailWindow::B_GravaClick()
{
    if (generation() == Generation::Five)
        ExecutaOnExit();
    Grava();
    // Reached only when Grava did not throw. FormCloseQuery can still refuse, and then the window
    // stays open with the record saved.
    close();
}

void DetailWindow::B_SairClick()
{
    close();
}

void DetailWindow::Novo1Click()
{
    // Clicking a disabled button does nothing, so the menu command obeys the button's state as
    // well.
    B_Novo->click();
}

void DetailWindow::Grava1Click()
{
    B_Grava->click();
}

void DetailWindow::Sair1Click()
{
    B_Sair->click();
}

// Commits the control being edited before a save, since a toolbar click or shortcut need not move
// the focus. The edit's OnExit is detached, the focus is taken away, and the handler is then
// called directly, so it runs once and its exception reaches the caller and stops the save.
void DetailWindow::ExecutaOnExit()
{
    // The control that has the focus in this window (or had it last while the window was inactive).
    QWidget *active = focusedControl(this);
    if (!active)
        return;
    auto *edit = qobject_cast<ui::DBEdit *>(active);
    // Generation Two acts only on a DBEdit; Five takes the focus from any control, though only a
    // DBEdit has a handler to run.
    if (generation() == Generation::Two && !edit)
        return;
    // The handler may destroy the control; the guarded pointer then turns null and restore skips
    // it.
    QPointer<QWidget> previous = active;
    std::function<void(QObject *)> handler;
    if (edit) {
        handler = edit->OnExit;
        edit->OnExit = nullptr;
    }
    // Runs on success and on failure alike. The handler is reattached before the focus returns, so
    // the next real exit triggers it again.
    auto restore = [&] {
        if (edit && previous)
            edit->OnExit = handler;
        if (previous && previous->isEnabled() && previous->isVisible())
            previous->setFocus();
    };
    try {
        // Leaving the edit writes its text into the field.
        takeFocusAway(this);
        if (edit && handler)
            handler(edit);
    } catch (...) {
        // The user lands back on the field that failed, and the rethrow keeps the caller from
        // saving.
        restore();
        throw;
    }
    restore();
}

// A hidden or disabled first field leaves the focus where it is.
void DetailWindow::FormShow()
{
    if (!FirstTabField)
        return;
    if (FirstTabField->isEnabled() && FirstTabField->isVisible())
        FirstTabField->setFocus();
}

void DetailWindow::runModal()
{
    exec();
}

// Makes the window view-only: speed buttons and menu items are disabled except the exit ones, and
// grids become read-only but stay enabled for browsing. restoreControls undoes it.
void DetailWindow::putAsideControls()
{
    // The show handler has already run for this showing.
    m_showAttached = false;
    // Only the first call records states. Were a second one to record too, it would store the
    // disabled values, and a button enabled at the start would come back disabled.
    const bool record = !m_showPutAside;
    m_showPutAside = true;
    for (QObject *o : findChildren<QObject *>()) {
        const ControlKind k = ui::controlKind(o);
        if (k == ControlKind::TSpeedButton && o != B_Sair) {
            auto *b = qobject_cast<QToolButton *>(o);
            if (!b)
                continue;
            if (record)
                m_saved.push_back({o, QStringLiteral("TSpeedButton"), b->isEnabled(), false});
            b->setEnabled(false);
        } else if (k == ControlKind::TMenuItem && o != Sair1) {
            auto *a = qobject_cast<QAction *>(o);
            if (!a)
                continue;
            if (record)
                m_saved.push_back({o, QStringLiteral("TMenuItem"), a->isEnabled(), false});
            a->setEnabled(false);
        } else if (k == ControlKind::TDBGrid) {
            auto *g = qobject_cast<ui::DBGrid *>(o);
            if (!g)
                continue;
            if (record)
                m_saved.push_back({o, QStringLiteral("TDBGrid"), g->isEnabled(), g->ReadOnly()});
            g->SetReadOnly(true);
        }
    }
}

void DetailWindow::restoreControls()
{
    // Without an earlier putAsideControls nothing was saved, and the show handler setting is left
    // as it is.
    if (m_showPutAside)
        m_showAttached = true;
    for (const TSavedObject &s : m_saved) {
        if (s.SavedClass == QLatin1String("TSpeedButton")) {
            if (auto *b = qobject_cast<QToolButton *>(s.SavedObject))
                b->setEnabled(s.Enabled);
        } else if (s.SavedClass == QLatin1String("TMenuItem")) {
            if (auto *a = qobject_cast<QAction *>(s.SavedObject))
                a->setEnabled(s.Enabled);
        } else if (s.SavedClass == QLatin1String("TDBGrid")) {
            if (auto *g = qobject_cast<ui::DBGrid *>(s.SavedObject))
                g->SetReadOnly(s.ReadOnly);
        }
    }
    m_saved.clear();
    m_showPutAside = false;
}

// Blocks saving and inserting only; exit stays available. The slots hold B_Grava, B_Novo, Grava1
// and Novo1 in that order, and restoreSaveControls reads them by the same positions.
void DetailWindow::disableSaveControls()
{
    m_consultSaved[0] = B_Grava->isEnabled();
    m_consultSaved[1] = B_Novo->isEnabled();
    m_consultSaved[2] = Grava1->isEnabled();
    m_consultSaved[3] = Novo1->isEnabled();
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
}

// Five returns to the recorded states, while Two enables all four: a B_Novo disabled beforehand
// stays disabled in Five and becomes enabled in Two.
void DetailWindow::restoreSaveControls()
{
    const bool five = generation() == Generation::Five;
    B_Grava->setEnabled(five ? m_consultSaved[0] : true);
    B_Novo->setEnabled(five ? m_consultSaved[1] : true);
    Grava1->setEnabled(five ? m_consultSaved[2] : true);
    Novo1->setEnabled(five ? m_consultSaved[3] : true);
}

void DetailWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_showAttached) {
        // In generation Two an exception from FormShow is dropped and activation goes on; in Five
        // it leaves this method and the steps below do not run.
        if (generation() == Generation::Two) {
            try {
                FormShow();
            } catch (...) {
            }
        } else {
            FormShow();
        }
    }
    FormActivate();
    guardaRegistroMostrado(*this);
}

void DetailWindow::closeEvent(QCloseEvent *event)
{
    // Starts as false, so a FormCloseQuery that throws keeps the window open instead of losing the
    // edit.
    bool mayClose = false;
    korva::core::Guarded([&] { mayClose = FormCloseQuery(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

// QDialog calls this for Esc and would hide the window without a close event; going through
// close() makes FormCloseQuery decide here too. closeEvent does not call the base version, which
// would call reject again.
void DetailWindow::reject()
{
    close();
}

} // namespace korva::forms
