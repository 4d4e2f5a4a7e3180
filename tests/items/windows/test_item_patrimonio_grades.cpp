// The asset tab's grids offscreen: the serial and plate numbers of the item's four assets written as typed
// (read-only on a closed invoice), and their location by cost object, whose quantities may not pass the
// purchase quantity and which gives each asset its cost object when the window closes; its popup menu.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/OnModal.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using namespace korva;
using namespace korva::items;

namespace {

// Operation A; item 1000 bought 4 units and created assets 71 to 74 (keys 3001 to 3004) with their serial
// and plate rows 2001 to 2004. Cost objects 11 and 12 are active, 13 is not.
class GradesBemJanela : public test::ItemNovoWindow
{
protected:
    void SetUp() override
    {
        ItemNovoWindow::SetUp();
        exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTROLE_PATRIMONIAL = 1, OPERACAO_CONTROLE_PATRIMONIAL = 'A' "
                            "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
        itemNoBanco(1000, 100, 4, 50, 200, 4);
        for (int i = 0; i < 4; ++i) {
            exec(QStringLiteral("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA, SEQUENCIAL_ITEM_ENTRADA) VALUES (:K, :C, 'BALANÇA', 1, 1000)"),
                 {{QStringLiteral("K"), 3001 + i}, {QStringLiteral("C"), 71 + i}});
            exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA_BEM (ID_ITEM_ENTRADA_BEM, SEQUENCIAL_ITEM_ENTRADA, ID_BEM) VALUES (:K, 1000, :B)"),
                 {{QStringLiteral("K"), 2001 + i}, {QStringLiteral("B"), 3001 + i}});
        }
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_BEM_INICIAL = 71, DESCRICAO_BEM = 'BALANÇA' WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (11, 'Abate', 1), (12, 'Desossa', 1), (13, 'Antigo', 0)"));
    }
    // Types into a location cell as the grid's editor does.
    void localizacao(int linha, const QString &objeto, const QString &quantidade)
    {
        janela->GridLocalizacao->item(linha, 0)->setText(objeto);
        janela->GridLocalizacao->item(linha, 2)->setText(quantidade);
    }
    QVariant objetoDoBem(int idBem)
    {
        return c->scalar(QStringLiteral("SELECT CODIGO_OBJETO_CUSTO FROM KORVA_FIS.BEM WHERE ID_BEM = :K"), {{QStringLiteral("K"), idBem}});
    }
};

TEST_F(GradesBemJanela, TheSerialAndPlateNumbersAreWrittenAsTyped)
{
    abreItem([&] {
        QTableWidget *g = janela->GridSeriePlaca;
        ASSERT_EQ(g->rowCount(), 4);
        EXPECT_EQ(g->item(1, 0)->text(), QStringLiteral("2"));
        EXPECT_EQ(g->item(1, 1)->text(), QStringLiteral("72"));
        EXPECT_FALSE(g->item(1, 1)->flags() & Qt::ItemIsEditable) << "the asset's code is not typed";
        g->item(1, 2)->setText(QStringLiteral("SN-4471"));
        g->item(1, 3)->setText(QStringLiteral("ABC1D23"));
    });
    const db::ResultSet rs = c->query(QStringLiteral("SELECT NUMERO_SERIE, NUMERO_PLACA_REGISTRO FROM KORVA_MAT.ITEM_ENTRADA_BEM ORDER BY ID_ITEM_ENTRADA_BEM"));
    ASSERT_EQ(rs.rowCount(), 4);
    EXPECT_EQ(rs.value(1, 0).toString(), QStringLiteral("SN-4471"));
    EXPECT_EQ(rs.value(1, 1).toString(), QStringLiteral("ABC1D23"));
    EXPECT_TRUE(rs.value(0, 0).isNull());

    NotaItemEntrada fechada = nota();
    fechada.situacao = QStringLiteral("F");
    abreItem([&] {
        for (int col : {2, 3})
            EXPECT_FALSE(janela->GridSeriePlaca->item(0, col)->flags() & Qt::ItemIsEditable) << col;
    }, fechada);
}

// A stored item without serial-and-plate rows (its asset data not typed yet): choosing the page after
// typing its category saves the item in the middle of the edit, and the rows the database makes of the
// stored item are listed, one per unit; without an initial code no asset is made.
TEST_F(GradesBemJanela, ChoosingTheSerialPageOfAStoredItemWithoutRowsSavesItAndListsItsRows)
{
    exec(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_ENTRADA_BEM"));
    exec(QStringLiteral("DELETE FROM KORVA_FIS.BEM"));
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_BEM_INICIAL = NULL, DESCRICAO_BEM = NULL WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    abreItem([&] {
        EXPECT_EQ(janela->GridSeriePlaca->rowCount(), 0);
        janela->PageControl1->setCurrentWidget(janela->TSPatrimonio);
        janela->PageControlBem->setCurrentWidget(janela->TSLocalizacao);
        EXPECT_EQ(janela->GridSeriePlaca->rowCount(), 0) << "another page saves nothing";
        campo("ID_CATEGORIA_BEM").SetValue(7);
        janela->PageControlBem->setCurrentWidget(janela->TSSeriePlaca);
        ASSERT_EQ(janela->GridSeriePlaca->rowCount(), 4);
        EXPECT_EQ(janela->GridSeriePlaca->item(3, 0)->text(), QStringLiteral("4"));
        EXPECT_TRUE(janela->GridSeriePlaca->item(0, 1)->text().isEmpty()) << "no asset yet";
        EXPECT_NE(janela->Q_Item_Entrada->State(), dataset::dsBrowse) << "the item is back in edit";
    });
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_BEM WHERE SEQUENCIAL_ITEM_ENTRADA = 1000")).toInt(), 4);
    EXPECT_EQ(armazenado("ID_CATEGORIA_BEM", 1000).toInt(), 7);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.BEM")).toInt(), 0);
}

TEST_F(GradesBemJanela, LocationRowsAreCheckedAgainstThePurchaseQuantityAndGiveTheAssetsTheirCostObjects)
{
    abreItem([&] {
        janela->B_AdicionaLocalizacao->click();
        janela->B_AdicionaLocalizacao->click();
        ASSERT_EQ(janela->GridLocalizacao->rowCount(), 2);
        localizacao(0, QStringLiteral("11"), QStringLiteral("3"));
        EXPECT_EQ(janela->GridLocalizacao->item(0, 1)->text(), QStringLiteral("Abate"));
        // An inactive cost object is not kept.
        localizacao(1, QStringLiteral("13"), QStringLiteral("1"));
        EXPECT_TRUE(janela->GridLocalizacao->item(1, 0)->text().isEmpty());
        // 3 + 2 passes the 4 units bought: said, and kept as typed.
        dialogs->answer(core::mrOk, QStringLiteral("A soma das quantidades não poderá ultrapassar a quantidade Compra do Item da Nota! "));
        localizacao(1, QStringLiteral("12"), QStringLiteral("2"));
        EXPECT_EQ(janela->lbTotalLocalizacao->text(), QStringLiteral("5"));
        // 3 + 0 differs from 4: closing asks, and No keeps the window open.
        localizacao(1, QStringLiteral("12"), QStringLiteral("0"));
        const QString pergunta = QStringLiteral("A soma das quantidades informada na aba Patrimônio->Localização->Objeto Custo deverá ser igual a "
                                                "quantidade Compra do Item da Nota! Deseja continuar?");
        dialogs->answer(core::mrNo, pergunta);
        janela->close();
        EXPECT_TRUE(janela->isVisible());
        EXPECT_TRUE(objetoDoBem(3001).isNull());
        // Yes: the first three assets take object 11, the row of quantity 0 takes the rest.
        dialogs->answer(core::mrYes, pergunta);
        janela->close();
    });
    EXPECT_EQ(dialogs->pending(), 0);
    for (const auto &[bem, objeto] : {std::pair{3001, 11}, {3002, 11}, {3003, 11}, {3004, 12}})
        EXPECT_EQ(objetoDoBem(bem).toInt(), objeto) << bem;
}

// Without any location row the sum (0) differs from the 4 units bought as well: the close asks too.
TEST_F(GradesBemJanela, ClosingWithoutLocationRowsAsksToo)
{
    abreItem([&] {
        ASSERT_EQ(janela->GridLocalizacao->rowCount(), 0);
        dialogs->answer(core::mrNo, QStringLiteral("A soma das quantidades informada na aba Patrimônio->Localização->Objeto Custo deverá ser igual a "
                                                   "quantidade Compra do Item da Nota! Deseja continuar?"));
        janela->close();
        EXPECT_TRUE(janela->isVisible());
    });
    EXPECT_EQ(dialogs->pending(), 0);
}

TEST_F(GradesBemJanela, DeletingALocationRowAsksFirst)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.LOCALIZACAO_BEM (ID_LOCALIZACAO_BEM, SEQUENCIAL_ITEM_ENTRADA, CODIGO_OBJETO_CUSTO, QUANTIDADE) VALUES (5, 1000, 11, 4)"));
    abreItem([&] {
        ASSERT_EQ(janela->GridLocalizacao->rowCount(), 1);
        EXPECT_EQ(janela->lbTotalLocalizacao->text(), QStringLiteral("4"));
        janela->GridLocalizacao->setCurrentCell(0, 0);
        dialogs->answer(core::mrNo, QStringLiteral("Deseja excluir registro?"));
        janela->B_ExcluiLocalizacao->click();
        EXPECT_EQ(janela->GridLocalizacao->rowCount(), 1);
        dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir registro?"));
        janela->B_ExcluiLocalizacao->click();
        EXPECT_EQ(janela->GridLocalizacao->rowCount(), 0);
    });
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.LOCALIZACAO_BEM")).toInt(), 0);
}

// The location grid's popup menu: Insert adds a row, Ctrl+Delete deletes the current one after asking, as
// the buttons do.
TEST_F(GradesBemJanela, TheLocationPopupMenuClicksTheButtons)
{
    abreItem([&] {
        const QList<QAction *> itens = janela->GridLocalizacao->actions();
        ASSERT_EQ(itens.size(), 2);
        EXPECT_EQ(itens[0]->shortcut(), QKeySequence(Qt::Key_Insert));
        EXPECT_EQ(itens[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
        itens[0]->trigger();
        ASSERT_EQ(janela->GridLocalizacao->rowCount(), 1);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.LOCALIZACAO_BEM WHERE SEQUENCIAL_ITEM_ENTRADA = 1000")).toInt(), 1);
        janela->GridLocalizacao->setCurrentCell(0, 0);
        dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir registro?"));
        itens[1]->trigger();
        EXPECT_EQ(janela->GridLocalizacao->rowCount(), 0);
    });
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.LOCALIZACAO_BEM")).toInt(), 0);
}

TEST_F(GradesBemJanela, TheCostObjectLookUpOffersTheActiveOnesAndWritesTheChosenOne)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.LOCALIZACAO_BEM (ID_LOCALIZACAO_BEM, SEQUENCIAL_ITEM_ENTRADA, CODIGO_OBJETO_CUSTO, QUANTIDADE) VALUES (5, 1000, NULL, 4)"));
    abreItem([&] {
        janela->GridLocalizacao->setCurrentCell(0, 0);
        QStringList listados;
        test::escolhePesquisa(QString(), &listados);
        janela->b_objetoLocalizacao->click();
        EXPECT_EQ(listados, (QStringList{QStringLiteral("Abate"), QStringLiteral("Desossa")})) << "the inactive one is not offered";
        EXPECT_TRUE(janela->GridLocalizacao->item(0, 0)->text().isEmpty()) << "cancelled: nothing taken";
        test::escolhePesquisa(QStringLiteral("Desossa"), &listados);
        janela->b_objetoLocalizacao->click();
        EXPECT_EQ(janela->GridLocalizacao->item(0, 0)->text(), QStringLiteral("12"));
        EXPECT_EQ(janela->GridLocalizacao->item(0, 1)->text(), QStringLiteral("Desossa"));
    });
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT CODIGO_OBJETO_CUSTO FROM KORVA_FIS.LOCALIZACAO_BEM WHERE ID_LOCALIZACAO_BEM = 5")).toInt(), 12);
}

} // namespace
