#pragma once

#include "forms/kit/FormKit.h"

#include <QDialog>

// Root of the "5" windows: the tool-bar strip with its separator strip.
class TF_Global_Form5 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    QFrame *Panel_ToolBar = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QWidget *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QWidget *Panel_Separator_1 = nullptr;
    QWidget *Client = nullptr;

protected:
    korva::forms::ToolBarLayout m_layout;
};
