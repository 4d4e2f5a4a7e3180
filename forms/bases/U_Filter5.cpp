#include "forms/bases/U_Filter5.h"

#include "platform/core/Application.h"
#include "platform/core/Messages.h"

#include <QToolBar>
#include <QToolButton>

using namespace korva;

TFilter5::TFilter5(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Filter5"));
    setWindowTitle(QStringLiteral("Filter5"));
    const forms::OkCancelBar bar = forms::buildOkCancelBar(this, QStringLiteral("SpeedButton2"), QStringLiteral("SpeedButton1"));
    m_layout = bar.layout;
    Panel_ToolBar = m_layout.Panel_ToolBar;
    Bevel_Panel = m_layout.Bevel_Panel;
    Panel_TopToolBar = m_layout.Panel_TopToolBar;
    ToolBar1 = m_layout.ToolBar1;
    Client = m_layout.Client;
    SpeedButton2 = bar.ok;
    SpeedButton1 = bar.cancel;
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { SpeedButton2Click(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { SpeedButton1Click(); }); });
    forms::installEnterRule(this, forms::EnterRule::Filter5);
}

void TFilter5::SpeedButton2Click()
{
    forms::takeFocusAway(this);
    done(korva::core::mrOk);
}

void TFilter5::SpeedButton1Click()
{
    forms::takeFocusAway(this);
    done(korva::core::mrCancel);
}
