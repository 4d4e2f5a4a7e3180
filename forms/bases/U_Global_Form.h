#pragma once

#include "forms/kit/FormKit.h"

#include <QDialog>

// Root of the "2" windows: the tool-bar strip at the top.
class TF_Global_Form : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget *parent = nullptr);

    QFrame *Panel_ToolBar = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QWidget *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    // Where the subclass puts its controls.
    QWidget *Client = nullptr;

    virtual void B_SairClick();

protected:
    korva::forms::ToolBarLayout m_layout;
};
