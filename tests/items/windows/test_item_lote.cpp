// The item window's lot tab offscreen: shown only for a lot item, the total in the stock unit, the first
// lot proposed when the tab is selected, and the save refused while the total differs from the stock
// quantity.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/OnModal.h"

#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace korva;
using namespace korva::items;

namespace {

class ItemLoteWindow : public test::ItemNovoWindow
{
protected:
    void SetUp() override
    {
        ItemNovoWindow::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, CODIGO_PRODUTO, DESCRICAO) "
                            "VALUES (1, '100', 'KG', 'P100', 'Sal grosso 1 kg')"));
    }
    void itemDeLote(double quantidade)
    {
        itemNoBanco(1000, 100, quantidade, 10, 10 * quantidade, quantidade);
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET UTILIZA_LOTE_VALIDADE = 'S' WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    }
    void lote(int id, double quantidade)
    {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO, QUANTIDADE) "
                            "VALUES (:K, 1000, 1, :Q)"),
             {{QStringLiteral("K"), id}, {QStringLiteral("Q"), quantidade}});
    }
    bool abaVisivel() { return janela->PageControl4->isTabVisible(janela->PageControl4->indexOf(janela->TSLoteValidade)); }
    int lotes() { return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = 1000")).toInt(); }
};

TEST_F(ItemLoteWindow, ATotalAboveTheStockQuantityRefusesTheSave)
{
    itemDeLote(10);
    lote(1, 5);
    lote(2, 6);
    test::onModal([&](QWidget *) {
        EXPECT_TRUE(abaVisivel());
        EXPECT_EQ(janela->GridLote->rowCount(), 2);
        EXPECT_EQ(janela->lbTotalLote->text(), QStringLiteral("11,000 KG"));
        janela->B_Grava->click();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("error:Quantidade da Nota divergente da Quantidade do Lote!")});
        EXPECT_TRUE(janela->isVisible());
        descarta();
    });
    abre(nota(), 1000, false);
    EXPECT_EQ(lotes(), 2) << "both lots stay";
}

TEST_F(ItemLoteWindow, SelectingTheTabProposesTheFirstLot)
{
    itemDeLote(4);
    test::onModal([&](QWidget *) {
        EXPECT_EQ(janela->GridLote->rowCount(), 0);
        janela->PageControl4->setCurrentWidget(janela->TSLoteValidade);
        ASSERT_EQ(janela->GridLote->rowCount(), 1);
        EXPECT_EQ(janela->GridLote->item(0, 1)->text(), QStringLiteral("P100"));
        EXPECT_EQ(janela->GridLote->item(0, 4)->text(), QStringLiteral("0,000"));
        descarta();
    });
    abre(nota(), 1000, false);
    EXPECT_EQ(lotes(), 1);
}

TEST_F(ItemLoteWindow, NoLotTabForAnItemWithoutLotsOrATransferInvoice)
{
    itemNoBanco(1000, 100, 2, 10, 20, 2);
    test::onModal([&](QWidget *) {
        EXPECT_FALSE(abaVisivel());
        descarta();
    });
    abre(nota(), 1000, false);

    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET UTILIZA_LOTE_VALIDADE = 'S' WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    NotaItemEntrada transferencia = nota();
    transferencia.transferencia = 1;
    test::onModal([&](QWidget *) {
        EXPECT_FALSE(abaVisivel());
        descarta();
    });
    abre(transferencia, 1000, false);
}

} // namespace
