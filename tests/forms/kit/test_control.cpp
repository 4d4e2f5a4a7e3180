#include "forms/kit/FormKit.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <type_traits>

using namespace korva::forms;

namespace {

using korva::forms::control;
using korva::ui::ControlKind;

// One call gives the typed control, its name, its parent, its kind and the constructor's own arguments.
TEST(FormKitControl, CreatesNamedTypedAndKindedControlsOnTheirParent)
{
    QWidget window;
    auto *group = control<QGroupBox>(&window, "GroupBox1", ControlKind::TGroupBox, QStringLiteral("Operadores"));
    auto *label = control<QLabel>(group, "Label1", ControlKind::TLabel, QStringLiteral("Campos disponíveis"));
    static_assert(std::is_same_v<decltype(label), QLabel *>);

    struct Case
    {
        QWidget *control;
        const char *name;
        QWidget *parent;
        ControlKind kind;
        const char *kindName;
    };
    const Case cases[] = {
        {group, "GroupBox1", &window, ControlKind::TGroupBox, "TGroupBox"},
        {label, "Label1", group, ControlKind::TLabel, "TLabel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->objectName(), QLatin1String(c.name));
        EXPECT_EQ(c.control->parentWidget(), c.parent);
        EXPECT_EQ(korva::ui::controlKind(c.control), c.kind);
        EXPECT_EQ(c.control->property(korva::ui::kControlKindProperty).toString(), QLatin1String(c.kindName));
    }
    EXPECT_EQ(group->title(), QStringLiteral("Operadores"));
    EXPECT_EQ(label->text(), QStringLiteral("Campos disponíveis"));
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("Label1")), label);
}

// Without a kind the control carries no kind property at all, so the window walkers pass over it;
// a data-aware control keeps the kind it gives itself.
TEST(FormKitControl, NoKindLeavesTheControlsOwnKind)
{
    QWidget window;
    auto *plain = control<QLineEdit>(&window, "Usuario", ControlKind::None);
    EXPECT_FALSE(plain->property(korva::ui::kControlKindProperty).isValid());
    EXPECT_EQ(korva::ui::controlKind(plain), ControlKind::None);

    auto *edit = control<korva::ui::DBEdit>(&window, "DBEdit1", ControlKind::None);
    EXPECT_EQ(korva::ui::controlKind(edit), ControlKind::TDBEdit);
    EXPECT_TRUE(korva::ui::inheritsKind(korva::ui::controlKind(edit), ControlKind::TCustomEdit));
}

// The parent owns the control: it goes with its window.
TEST(FormKitControl, TheParentOwnsTheControl)
{
    auto window = std::make_unique<QWidget>();
    QPointer<QLineEdit> edit = control<QLineEdit>(window.get(), "Senha", ControlKind::TEdit);
    ASSERT_FALSE(edit.isNull());
    window.reset();
    EXPECT_TRUE(edit.isNull());
}

// A window that asks for a size of its own (hint) and a least size (minimum).
class JanelaDeTamanho : public QWidget
{
public:
    JanelaDeTamanho(QSize dica, QSize minimo) : m_dica(dica), m_minimo(minimo) {}
    QSize sizeHint() const override { return m_dica; }
    QSize minimumSizeHint() const override { return m_minimo; }

private:
    QSize m_dica, m_minimo;
};

// A window that opens maximised fills the area at once, before it is shown and whether or not a window
// manager then maximises it (the state alone leaves it at its own size where none does).
TEST(FormKitScreen, AWindowOpenedMaximisedFillsTheAreaBeforeAnyWindowManager)
{
    for (const QRect area : {QRect(0, 0, 1366, 768), QRect(1366, 0, 1280, 1024), QRect(0, 24, 1366, 744)}) {
        JanelaDeTamanho janela(QSize(645, 629), QSize(645, 629));
        openMaximised(&janela, area);
        EXPECT_EQ(janela.geometry(), area);
        EXPECT_TRUE(janela.windowState() & Qt::WindowMaximized);
    }
}

// A window at its own size as far as the area holds it, never below its least size, moved inside the area
// only when it would stand out of it.
TEST(FormKitScreen, AWindowFitsItsOwnSizeIntoTheArea)
{
    const struct
    {
        const char *caso;
        QSize dica, minimo;
        QPoint antes;
        QRect area, esperado;
    } casos[] = {
        {"larger than the screen: the screen's size, at its corner", {1627, 986}, {1168, 452}, {79, 23}, {0, 0, 1366, 768}, {0, 0, 1366, 768}},
        {"smaller and inside: its own size where it stands", {900, 600}, {400, 300}, {100, 50}, {0, 0, 1366, 768}, {100, 50, 900, 600}},
        {"smaller, standing out to the right and below: moved in", {900, 600}, {400, 300}, {1000, 500}, {0, 0, 1366, 768}, {466, 168, 900, 600}},
        {"the own size below the least: the least", {300, 200}, {500, 400}, {0, 0}, {0, 0, 1366, 768}, {0, 0, 500, 400}},
        {"on a second screen to the right", {900, 600}, {400, 300}, {0, 0}, {1366, 0, 1280, 1024}, {1366, 0, 900, 600}},
        {"below a panel at the top", {1627, 986}, {1168, 452}, {0, 0}, {0, 24, 1366, 744}, {0, 24, 1366, 744}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        JanelaDeTamanho janela(c.dica, c.minimo);
        janela.move(c.antes);
        fitToArea(&janela, c.area);
        EXPECT_EQ(janela.geometry(), c.esperado);
    }
}

} // namespace
