#pragma once

#include "forms/kit/FormKit.h"
#include "forms/kit/RecordProtocol.h"

#include <QDialog>

class QAction;
class QMenu;
class QToolButton;

namespace korva::forms {

// Root of the plain windows of both generations: the tool-bar strip at the top, with the separator
// strip under the tool bar in the "5" generation.
class GlobalWindow : public QDialog
{
    Q_OBJECT
public:
    using Generation = RecordProtocol::Generation;
    GlobalWindow(Generation generation, QWidget *parent);

    Generation generation() const { return m_generation; }

    QFrame *Panel_ToolBar = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QWidget *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QWidget *Panel_Separator_1 = nullptr; // "5" only
    // Where the subclass puts its controls.
    QWidget *Client = nullptr;

    // Closes the window.
    virtual void B_SairClick();

protected:
    ToolBarLayout m_layout;

private:
    Generation m_generation;
};

// A simple window with a close button (`B_Sair`) and the context menu `PopupMenu3` whose item `Sair1`
// (Esc) clicks that button, so a subclass's own click handler runs for the key as well.
class SingleWindow : public GlobalWindow
{
    Q_OBJECT
public:
    SingleWindow(Generation generation, QWidget *parent);

    QToolButton *B_Sair = nullptr;
    QMenu *PopupMenu3 = nullptr;
    QAction *Sair1 = nullptr;

    void B_SairClick() override;
    void Sair1Click();

protected:
    virtual void FormShow() {}
    virtual void FormDestroy() {}
    void showEvent(QShowEvent *event) override;
};

} // namespace korva::forms
