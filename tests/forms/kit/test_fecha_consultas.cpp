#include "forms/kit/U_KORVA.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/dataset/Query.h"
#include "tests/globals/DatasetRoutinesFixture.h"

#include <QByteArray>
#include <QDialog>
#include <QWidget>

using namespace korva::forms;
using namespace korva::globals;

using namespace korva::dataset;

namespace korva::test {
namespace {

TEST_F(DatasetRoutines, FechaConsultasFormClosesEveryQueryTheWindowOwns)
{
    QWidget form;
    auto *child = new Query(&form);
    auto *closed = new Query(&form);
    auto *panel = new QWidget(&form);
    auto *inPanel = new Query(panel);
    Query member; // kept by the window without a parent
    RegistraConsultaForm(&form, &member);
    RegistraConsultaForm(&form, &member);
    QDialog dialog(&form);
    auto *ofTheDialog = new Query(&dialog);
    Query elsewhere;
    MemoryDataSet memory(&form);
    memory.AddFieldDef(QStringLiteral("A"), ftInteger);
    memory.Open();
    for (Query *q : {child, inPanel, &member, ofTheDialog, &elsewhere})
        openList(*q);

    FechaConsultasForm(&form);
    EXPECT_FALSE(child->Active());
    EXPECT_FALSE(closed->Active());
    EXPECT_FALSE(inPanel->Active()) << "a query inside a panel is the window's all the same";
    EXPECT_FALSE(member.Active());
    EXPECT_TRUE(ofTheDialog->Active()) << "a window inside the window owns its own queries";
    EXPECT_TRUE(elsewhere.Active());
    EXPECT_TRUE(memory.Active()) << "only queries";

    // A registered query that is gone is passed over.
    {
        Query shortLived;
        RegistraConsultaForm(&form, &shortLived);
    }
    member.Open();
    FechaConsultasForm(&form);
    EXPECT_FALSE(member.Active());
    FechaConsultasForm(nullptr);
}

} // namespace
} // namespace korva::test
