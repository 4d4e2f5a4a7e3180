#include "forms/kit/U_KORVA.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/dataset/Query.h"
#include "tests/globals/GlobalsFixture.h"

#include <QByteArray>
#include <QDialog>
#include <QWidget>

using namespace korva::forms;
using namespace korva::globals;

using namespace korva::dataset;

namespace korva::test {
namespace {

class DatasetRoutines : public GlobalsFixture
{
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        for (int n : {10, 20, 30})
            exec(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (77, :N, :C)"),
                 db::Params{{QStringLiteral("N"), n}, {QStringLiteral("C"), QStringLiteral("V%1").arg(n)}});
        exec(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) VALUES (5, 'FRIGO', :L)"),
             db::Params{{QStringLiteral("L"), QByteArray("\x89PNG-logo", 9)}});
    }
    // An open query on the scratch rows of key 77, ordered by number, editable in the cache.
    void openList(Query &q)
    {
        q.SQL().Add(QStringLiteral("SELECT CHAVE, NUMERO, CARACTER FROM KORVA.CLAUSULA_IN"));
        q.SQL().Add(QStringLiteral("WHERE CHAVE = 77 ORDER BY NUMERO"));
        q.SetCachedUpdates(true);
        q.Open();
    }
};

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
