#include "forms/kit/GlobalWindow.h"

#include "platform/core/Application.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace korva::forms {

GlobalWindow::GlobalWindow(Generation generation, QWidget *parent) : QDialog(parent), m_generation(generation)
{
    const bool five = generation == Generation::Five;
    setObjectName(five ? QStringLiteral("F_Global_Form5") : QStringLiteral("F_Global_Form"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    m_layout = buildToolBarLayout(this, 70, 26, five);
    Panel_ToolBar = m_layout.Panel_ToolBar;
    Bevel_Panel = m_layout.Bevel_Panel;
    Panel_TopToolBar = m_layout.Panel_TopToolBar;
    ToolBar1 = m_layout.ToolBar1;
    Panel_Separator_1 = m_layout.Panel_Separator_1;
    Client = m_layout.Client;
}

void GlobalWindow::B_SairClick()
{
    close();
}

SingleWindow::SingleWindow(Generation generation, QWidget *parent) : GlobalWindow(generation, parent)
{
    const bool five = generation == Generation::Five;
    setObjectName(five ? QStringLiteral("F_Single_Form5") : QStringLiteral("F_Single_Form"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    B_Sair = addSpeedButton(m_layout, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                            five ? QStringLiteral("Fechar a tela") : QStringLiteral("Cerra la pantalla"), five);
    PopupMenu3 = addContextMenu(this, QStringLiteral("PopupMenu3"));
    Sair1 = addMenuItem(this, PopupMenu3, QStringLiteral("Sair1"), five ? QStringLiteral("&Sair") : QStringLiteral("&Salir"),
                        QStringLiteral("Esc"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { PopupMenu3->popup(mapToGlobal(p)); });
    connect(B_Sair, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_SairClick(); }); });
    connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
    installEnterRule(this, five ? EnterRule::SingleForm5 : EnterRule::SingleForm);
    korva::core::ProcessMessages();
}

void SingleWindow::B_SairClick()
{
    // The "2" window runs the root's handler and then closes once more; closing twice is harmless.
    if (generation() == Generation::Two)
        GlobalWindow::B_SairClick();
    close();
}

void SingleWindow::Sair1Click()
{
    B_Sair->click();
}

void SingleWindow::showEvent(QShowEvent *event)
{
    GlobalWindow::showEvent(event);
    FormShow();
}

} // namespace korva::forms
