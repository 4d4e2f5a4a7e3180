#pragma once

#include "forms/kit/FormKit.h"
#include "forms/kit/RecordProtocol.h"

#include <QDialog>

class QToolButton;

namespace korva::forms {

// Small modal dialog with an OK and a Cancela button. In the "2" generation both buttons only close
// (a subclass that accepts sets the OK result itself); in the "5" generation both first take the focus
// away from the focused control, so that its exit handler runs and its text reaches the data, and then
// end the dialog with their result.
class FilterWindow : public QDialog
{
    Q_OBJECT
public:
    using Generation = RecordProtocol::Generation;
    FilterWindow(Generation generation, QWidget *parent);

    Generation generation() const { return m_generation; }

    QFrame *Panel_ToolBar = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QWidget *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QWidget *Client = nullptr;

protected:
    // The subclass's handlers of the two buttons, which run through the exception guard.
    virtual void okClicked() = 0;
    virtual void cancelClicked() = 0;
    // What the base handlers do.
    void closeAsOk();
    void closeAsCancel();

    QToolButton *okButton() const { return m_ok; }
    QToolButton *cancelButton() const { return m_cancel; }

    ToolBarLayout m_layout;

private:
    Generation m_generation;
    QToolButton *m_ok = nullptr;
    QToolButton *m_cancel = nullptr;
};

} // namespace korva::forms
