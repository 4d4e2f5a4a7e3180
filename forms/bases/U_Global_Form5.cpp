#include "forms/bases/U_Global_Form5.h"

TF_Global_Form5::TF_Global_Form5(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    m_layout = korva::forms::buildToolBarLayout(this, 70, 26, true);
    Panel_ToolBar = m_layout.Panel_ToolBar;
    Bevel_Panel = m_layout.Bevel_Panel;
    Panel_TopToolBar = m_layout.Panel_TopToolBar;
    ToolBar1 = m_layout.ToolBar1;
    Panel_Separator_1 = m_layout.Panel_Separator_1;
    Client = m_layout.Client;
}
