#pragma once

#include "forms/bases/U_Global_Form.h"

class QMenu;
class QAction;
class QToolButton;

// A simple "2" window with a close button; Esc closes it through that button.
class TF_Single_Form : public TF_Global_Form
{
    Q_OBJECT
public:
    explicit TF_Single_Form(QWidget *parent = nullptr);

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
