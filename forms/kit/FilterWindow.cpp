#include "forms/kit/FilterWindow.h"

#include "platform/core/Application.h"
#include "platform/core/Messages.h"

#include <QToolButton>

namespace korva::forms {

FilterWindow::FilterWindow(Generation generation, QWidget *parent) : QDialog(parent), m_generation(generation)
{
    const bool five = generation == Generation::Five;
    setObjectName(five ? QStringLiteral("Filter5") : QStringLiteral("Filter"));
    setWindowTitle(objectName());
    const OkCancelBar bar = five ? buildOkCancelBar(this, QStringLiteral("SpeedButton2"), QStringLiteral("SpeedButton1"))
                                 : buildOkCancelBar(this, QStringLiteral("B_OK"), QStringLiteral("B_Cancela"));
    m_layout = bar.layout;
    Panel_ToolBar = m_layout.Panel_ToolBar;
    Bevel_Panel = m_layout.Bevel_Panel;
    Panel_TopToolBar = m_layout.Panel_TopToolBar;
    ToolBar1 = m_layout.ToolBar1;
    Client = m_layout.Client;
    m_ok = bar.ok;
    m_cancel = bar.cancel;
    connect(m_ok, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { okClicked(); }); });
    connect(m_cancel, &QToolButton::clicked, this, [this] { korva::core::Guarded([this] { cancelClicked(); }); });
    installEnterRule(this, five ? EnterRule::Filter5 : EnterRule::Filter);
}

void FilterWindow::closeAsOk()
{
    if (m_generation == Generation::Two) {
        close();
        return;
    }
    takeFocusAway(this);
    done(korva::core::mrOk);
}

void FilterWindow::closeAsCancel()
{
    if (m_generation == Generation::Two) {
        close();
        return;
    }
    takeFocusAway(this);
    done(korva::core::mrCancel);
}

} // namespace korva::forms
