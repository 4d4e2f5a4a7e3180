/*
 * Runs HabilitaCampoDiferimento on a plain line edit and checks whether it ends up enabled, which
 * background it shows and whether the zeroing callback ran.
 */
#include "forms/kit/U_KORVA.h"
#include "globals/ErroRotina.h"
#include "tests/globals/GlobalsFixture.h"
#include "tests/support/Text.h"

#include <QLineEdit>

using namespace korva::globals;
using namespace korva::forms;

using namespace korva;

using korva::test::u;

namespace {

class FiscalRoutines : public test::GlobalsFixture
{
};

TEST_F(FiscalRoutines, DeferralEdit)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DIFERIMENTO) VALUES ('051', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DIFERIMENTO) VALUES ('000', 0)"));
    // A flag of 1 or 0 decides by itself, so code 051 with flag 0 stays disabled. With -1 the
    // DIFERIMENTO value stored for the code decides, and an empty code disables.
    const struct
    {
        const char *code;
        int flag;
        bool enabled;
    } rows[] = {{"", 1, true}, {"", 0, false}, {"051", -1, true}, {"000", -1, false}, {"", -1, false}, {"051", 0, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.code << " " << r.flag);
        QLineEdit edit;
        edit.setText(QStringLiteral("12"));
        int zeroed = 0;
        HabilitaCampoDiferimento(u(r.code), &edit, r.flag, [&] { ++zeroed; });
        EXPECT_EQ(edit.isEnabled(), r.enabled);
        // The callback runs exactly once when the edit is disabled and not at all when it is
        // enabled.
        EXPECT_EQ(zeroed, r.enabled ? 0 : 1);
        if (r.enabled)
            EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(Qt::white));
        else
            EXPECT_EQ(edit.palette().color(QPalette::Base), edit.palette().color(QPalette::Window));
    }
    QLineEdit edit;
    // With -1 the code must exist in the table.
    EXPECT_THROW(HabilitaCampoDiferimento(QStringLiteral("999"), &edit, -1, {}), ErroRotina);
}

} // namespace
