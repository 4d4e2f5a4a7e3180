#pragma once

#include "forms/bases/U_Global_Form.h"

#include <QPrinter>

class QMenu;
class QAction;
class QToolButton;

namespace korva::forms {

// The protection of a report-parameter window against a second click while a report is running: takes
// the focus away from the active control, ignores the click (silent abort) while one is running, and
// runs the handler otherwise.
class ClickGuard
{
public:
    void run(QWidget *form, const std::function<void()> &handler);
    bool running() const { return m_running; }

private:
    bool m_running = false;
};

// Shows or hides a tool-bar button (a button on a tool bar follows its action, not its own visibility).
void setToolButtonVisible(QToolButton *button, bool visible);

// Base of the "2" report-parameter windows. Subclasses override B_VisualizaClick / B_ImprimeClick; the
// buttons run them through the click guard.
class TF_Print_Form : public TF_Global_Form
{
    Q_OBJECT
public:
    explicit TF_Print_Form(QWidget *parent = nullptr);

    QToolButton *B_Visualiza = nullptr;
    QToolButton *B_Imprime = nullptr;
    QToolButton *B_Sair = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Visualiza1 = nullptr;
    QAction *Imprime1 = nullptr;
    QAction *Sair1 = nullptr;
    QPrinter PrintDialog1;

    virtual void B_VisualizaClick(QObject *Sender) {}
    virtual void B_ImprimeClick(QObject *Sender) {}
    // Opens the printer dialog.
    void B_ConfiguraClick(QObject *Sender);
    bool BotaoClicado() const { return m_guard.running(); }

protected:
    virtual void FormShow();
    void showEvent(QShowEvent *event) override;

private:
    korva::forms::ClickGuard m_guard;
};

} // namespace korva::forms
