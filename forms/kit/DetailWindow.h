#pragma once

#include "forms/kit/FormKit.h"
#include "forms/kit/RecordProtocol.h"

#include <QDialog>
#include <vector>

class QAction;
class QMenu;
class QToolButton;

namespace korva::i18n {
class TsiLang;
}
namespace korva::ui {
class DBGrid;
}

namespace korva::forms {

// A control put aside while a detail window is view-only.
struct TSavedObject
{
    QObject *SavedObject = nullptr;
    QString SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
};

// What the two detail bases share: the tool bar, the menus and the record protocol on a window.
class DetailWindow : public QDialog, public RecordProtocol
{
    Q_OBJECT
public:
    DetailWindow(Generation generation, QWidget *parent);

    QFrame *Panel_ToolBar = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QWidget *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QWidget *Client = nullptr;
    QToolButton *B_Novo = nullptr;
    QToolButton *B_Grava = nullptr;
    QToolButton *B_Sair = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Novo1 = nullptr;
    QAction *Grava1 = nullptr;
    QAction *N1 = nullptr;
    QAction *Sair1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Adiciona1 = nullptr;
    QAction *Modifica1 = nullptr;
    QAction *Exclui1 = nullptr;
    i18n::TsiLang *siLang = nullptr;

    // The control focused when the window shows.
    QWidget *FirstTabField = nullptr;

    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();
    void Novo1Click();
    void Grava1Click();
    void Sair1Click();

    // The controls put aside by the view-only showing (entry 0, the show handler, is kept apart).
    const std::vector<TSavedObject> &SavedObjects() const { return m_saved; }
    int SavedObjectsCount() const { return int(m_saved.size()); }
    bool showHandlerAttached() const { return m_showAttached; }

    void ExecutaOnExit() override;

protected:
    // The window's show handler; the view-only showing detaches it after it ran.
    virtual void FormShow();
    void runModal() override;
    void putAsideControls() override;
    void restoreControls() override;
    void reattachShowHandler() override { m_showAttached = true; }
    void disableSaveControls() override;
    void restoreSaveControls() override;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

    ToolBarLayout m_layout;

private:
    std::vector<TSavedObject> m_saved;
    bool m_showPutAside = false;
    bool m_showAttached = true;
    bool m_consultSaved[4] = {true, true, true, true};
};

} // namespace korva::forms
