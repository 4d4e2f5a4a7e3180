#pragma once

#include "forms/kit/FormKit.h"

#include <QDialog>

class QToolButton;

// Small modal "5" dialog: SpeedButton2 is OK, SpeedButton1 Cancela. Both first take the focus away
// from the focused control, so that its exit handler runs and its text reaches the data.
class TFilter5 : public QDialog
{
    Q_OBJECT
public:
    explicit TFilter5(QWidget *parent = nullptr);

    QFrame *Panel_ToolBar = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QWidget *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QWidget *Client = nullptr;
    QToolButton *SpeedButton2 = nullptr; // OK
    QToolButton *SpeedButton1 = nullptr; // Cancela

    virtual void SpeedButton2Click();
    virtual void SpeedButton1Click();

protected:
    korva::forms::ToolBarLayout m_layout;
};
