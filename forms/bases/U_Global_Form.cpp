#include "forms/bases/U_Global_Form.h"

TF_Global_Form::TF_Global_Form(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Global_Form"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    m_layout = korva::forms::buildToolBarLayout(this, 70, 26, false);
    Panel_ToolBar = m_layout.Panel_ToolBar;
    Bevel_Panel = m_layout.Bevel_Panel;
    Panel_TopToolBar = m_layout.Panel_TopToolBar;
    ToolBar1 = m_layout.ToolBar1;
    Client = m_layout.Client;
}

void TF_Global_Form::B_SairClick()
{
    close();
}
