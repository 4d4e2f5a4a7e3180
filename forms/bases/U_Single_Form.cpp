#include "forms/bases/U_Single_Form.h"

#include "platform/core/Application.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

using namespace korva;

TF_Single_Form::TF_Single_Form(QWidget *parent) : TF_Global_Form(parent)
{
    setObjectName(QStringLiteral("F_Single_Form"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    B_Sair = forms::addSpeedButton(m_layout, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Cerra la pantalla"));
    PopupMenu3 = forms::addContextMenu(this, QStringLiteral("PopupMenu3"));
    Sair1 = forms::addMenuItem(this, PopupMenu3, QStringLiteral("Sair1"), QStringLiteral("&Salir"), QStringLiteral("Esc"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { PopupMenu3->popup(mapToGlobal(p)); });
    connect(B_Sair, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_SairClick(); }); });
    connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(); });
    forms::installEnterRule(this, forms::EnterRule::SingleForm);
    korva::core::ProcessMessages();
}

void TF_Single_Form::B_SairClick()
{
    TF_Global_Form::B_SairClick();
    close();
}

void TF_Single_Form::Sair1Click()
{
    B_Sair->click();
}

void TF_Single_Form::showEvent(QShowEvent *event)
{
    TF_Global_Form::showEvent(event);
    FormShow();
}
