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

} // namespace
