#include "forms/bases/U_Filter.h"

#include "platform/core/Application.h"

#include <QToolBar>
#include <QToolButton>

using namespace korva;

TFilter::TFilter(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Filter"));
    setWindowTitle(QStringLiteral("Filter"));
    const forms::OkCancelBar bar = forms::buildOkCancelBar(this, QStringLiteral("B_OK"), QStringLiteral("B_Cancela"));
    m_layout = bar.layout;
    Panel_ToolBar = m_layout.Panel_ToolBar;
    Bevel_Panel = m_layout.Bevel_Panel;
    Panel_TopToolBar = m_layout.Panel_TopToolBar;
    ToolBar1 = m_layout.ToolBar1;
    Client = m_layout.Client;
    B_OK = bar.ok;
    B_Cancela = bar.cancel;
    connect(B_OK, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_OKClick(); }); });
    connect(B_Cancela, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { B_CancelaClick(); }); });
    forms::installEnterRule(this, forms::EnterRule::Filter);
}

void TFilter::B_OKClick()
{
    close();
}

void TFilter::B_CancelaClick()
{
    close();
}
