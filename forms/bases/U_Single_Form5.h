#pragma once

#include "forms/bases/U_Global_Form5.h"

class QMenu;
class QAction;
class QToolButton;

// A simple "5" window with a close button; Esc closes it through that button.
class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);

    QToolButton *B_Sair = nullptr;
    QMenu *PopupMenu3 = nullptr;
    QAction *Sair1 = nullptr;

    virtual void B_SairClick();
    void Sair1Click();

protected:
    virtual void FormShow() {}
    virtual void FormDestroy() {}
    void showEvent(QShowEvent *event) override;
};
