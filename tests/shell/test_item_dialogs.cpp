// The save of a parent record before a child dialog opens, and the items subsystem's dialogs the module
// registers with the entry-invoice detail window.
#include "entry_invoice/windows/NotaEntradaServicos.h"
#include "forms/kit/RecordProtocol.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "shell/ItemDialogs.h"
#include "tests/forms/FormsFixture.h"

using namespace korva;

namespace {

// Read by the callback below at the moment of the save. TearDown puts it back to false, so a
// refusal requested by one test does not reach the next.
bool g_recusa = false;
// Passed as the callback of gravaPaiAntesDoFilho: throwing from it refuses the save. The argument
// is ignored.
void recusaQuandoPedido(bool)
{
    if (g_recusa)
        throw core::Exception(QStringLiteral("Registro recusado."));
}

class PaiAntesDoFilho : public test::FormsFixture
{
protected:
    void TearDown() override
    {
        g_recusa = false;
        FormsFixture::TearDown();
    }
};

TEST_F(PaiAntesDoFilho, AnEditedParentIsSavedAndPutBackInEdit)
{
    dataset::Query &p = openProducts();
    p.Edit();
    p.FieldByName(QStringLiteral("NOME")).SetValue(QStringLiteral("BOI MAGRO"));
    forms::gravaPaiAntesDoFilho(p, recusaQuandoPedido);
    EXPECT_EQ(storedName(1), QStringLiteral("BOI MAGRO"));
    // A plain save would leave the dataset browsing; dsEdit shows that the record was opened again
    // afterwards.
    EXPECT_EQ(p.State(), dataset::dsEdit);
}

TEST_F(PaiAntesDoFilho, AnInsertedParentIsStoredAndThenEdited)
{
    dataset::Query &p = openProducts();
    p.Append();
    p.FieldByName(QStringLiteral("ID")).SetValue(9);
    p.FieldByName(QStringLiteral("NOME")).SetValue(QStringLiteral("SUINO"));
    forms::gravaPaiAntesDoFilho(p, recusaQuandoPedido);
    EXPECT_EQ(storedCount(), 5);
    EXPECT_EQ(storedName(9), QStringLiteral("SUINO"));
    // The state has moved from inserting to editing, so a later save updates row 9 instead of
    // inserting it twice.
    EXPECT_EQ(p.State(), dataset::dsEdit);
}

TEST_F(PaiAntesDoFilho, ARefusedSaveRaisesAndKeepsTheChangesInEdit)
{
    dataset::Query &p = openProducts();
    p.Edit();
    p.FieldByName(QStringLiteral("NOME")).SetValue(QStringLiteral("BOI MAGRO"));
    g_recusa = true;
    EXPECT_THROW(forms::gravaPaiAntesDoFilho(p, recusaQuandoPedido), core::Exception);
    // The stored name is still the old one, while the dataset goes on holding the typed one: the
    // user can correct it and try again.
    EXPECT_EQ(storedName(1), QStringLiteral("BOI GORDO"));
    EXPECT_EQ(p.State(), dataset::dsEdit);
    EXPECT_EQ(p.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("BOI MAGRO"));
}

TEST_F(PaiAntesDoFilho, AParentNotBeingEditedIsLeftAlone)
{
    dataset::Query &p = openProducts();
    g_recusa = true; // a save would raise
    forms::gravaPaiAntesDoFilho(p, recusaQuandoPedido);
    EXPECT_EQ(p.State(), dataset::dsBrowse);
}

TEST(ItemDialogs, TheOrderLinkIsRegisteredWithTheDetailWindow)
{
    auto &dialogos = entry_invoice::servicosDetalheNota().dialogos;
    // The registry outlives the test. Emptying it first proves that the entry comes from
    // registerItemDialogs, and emptying it again leaves nothing behind.
    dialogos.clear();
    shell::registerItemDialogs();
    EXPECT_TRUE(dialogos.count(QStringLiteral("TF_Nota_Entrada_Detalhe_Ordem_Novo")));
    dialogos.clear();
}

} // namespace
