// The invoice's own item save and deletion with an item's assets, CIAP instalments and lots hooked in:
// the save and the assets commit together, and deleting the item leaves no asset behind.
#include "entry_invoice/core/ItemEntrada.h"
#include "items/core/DependentesItem.h"
#include "tests/entry_invoice/core/ItensNotaFixture.h"

#include <stdexcept>

using namespace korva;
using namespace korva::entry_invoice;
using korva::items::ControlePatrimonial;
using korva::items::PatrimonioLotesItem;

namespace {

class GravacaoItemBensTest : public test::ItensNotaTest
{
protected:
    // The invoice's category controls assets with operation A.
    void SetUp() override
    {
        ItensNotaTest::SetUp();
        conn().execute(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTROLE_PATRIMONIAL = 1, OPERACAO_CONTROLE_PATRIMONIAL = 'A' "
                                      "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
    }
    // Ten units of material 101 at 10.00 (ICMS 12 %), asset data for operation A from code 100.
    Registro itemComBens()
    {
        Registro item = novoItem(Valores{"101", 10, 10.00, "000", 12, 10, 0, 0, 0, 12.00, 10.00, 1.65, 7.60});
        item.insert(QStringLiteral("DESCRICAO_BEM"), QStringLiteral("BALANÇA"));
        item.insert(QStringLiteral("CODIGO_BEM_INICIAL"), 100);
        return item;
    }
    // The invoice's item save inside the save of what the item carries.
    bool gravaComBens(items::DependentesItem &dependentes, Registro &item)
    {
        core::DialogScript script([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        return items::GravaItemComDependentes(conn(), dependentes, item, true, [this](QVariantMap &i) {
            GravacaoItem g{i, {}, true};
            GravaItem(conn(), g, nota(), categoria(), ctx);
            i = g.item;
        });
    }
    int conta(const QString &sql) { return conn().scalar(sql).toInt(); }
};

TEST_F(GravacaoItemBensTest, AssetsAreWrittenWithTheItemAndRemovedWithIt)
{
    PatrimonioLotesItem dependentes(ControlePatrimonial{1, QStringLiteral("A")}, false);
    Registro item = itemComBens();
    const double chave = item.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).toDouble();
    ASSERT_TRUE(gravaComBens(dependentes, item));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.BEM WHERE CODIGO_BEM BETWEEN 100 AND 109 AND CODIGO_EMPRESA = 1")), 10);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_BEM")), 10);
    EXPECT_EQ(itemGravado(chave).value(QStringLiteral("DESCRICAO_BEM")).toString(), QStringLiteral("BALANÇA"));

    // The deletion reaches what the item carries through its hook, in the deletion's transaction.
    ctx.excluirCiapItem = [&dependentes](db::Connection &c, double seq) { dependentes.exclui(c, seq); };
    core::DialogScript script([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    ExcluiItem(conn(), itemGravado(chave), nota(), ctx);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.BEM")), 0) << "no asset left without its item";
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_BEM")), 0);
}

TEST_F(GravacaoItemBensTest, AFailureAfterTheItemSaveUndoesTheItemToo)
{
    // The invoice's save commits its own operation; with the assets failing after it, nothing stays.
    class FalhaNosBens : public PatrimonioLotesItem
    {
    public:
        using PatrimonioLotesItem::PatrimonioLotesItem;
        void grava(db::Connection &c, QVariantMap &i, bool inserindo) override
        {
            PatrimonioLotesItem::grava(c, i, inserindo);
            throw std::runtime_error("falha");
        }
    };
    FalhaNosBens dependentes(ControlePatrimonial{1, QStringLiteral("A")}, false);
    Registro item = itemComBens();
    EXPECT_THROW(gravaComBens(dependentes, item), std::runtime_error);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.BEM")), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA")), 0) << "nor the regenerated tax lines";
}

} // namespace
