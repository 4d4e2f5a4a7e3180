#pragma once

#include "forms/kit/FormKit.h"

#include <QDialog>

class QToolButton;

// Small modal dialog with OK and Cancela. The base buttons only close: a subclass that accepts sets
// the OK result in its own B_OKClick.
class TFilter : public QDialog
{
    Q_OBJECT
public:
    explicit TFilter(QWidget *parent = nullptr);

    QFrame *Panel_ToolBar = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QWidget *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QWidget *Client = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;

    virtual void B_OKClick();
    virtual void B_CancelaClick();

protected:
    korva::forms::ToolBarLayout m_layout;
};
