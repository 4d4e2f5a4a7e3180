// The item window's lot tab offscreen: shown only for a lot item, the total in the stock unit, the first
// lot proposed when the tab is selected, a lot added, typed, posted and deleted, the post refusals, an
// invoice of transferred lots, and the save refused while the total differs from the stock quantity.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/EscolhePesquisa.h"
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
        exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = 'S' WHERE CODIGO_MATERIAL = '100'"));
    }
    void lote(int id, double quantidade)
    {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO, QUANTIDADE) "
                            "VALUES (:K, 1000, 1, :Q)"),
             {{QStringLiteral("K"), id}, {QStringLiteral("Q"), quantidade}});
    }
    // Types `texto` into column `coluna` of grid row `linha` (the row goes into edit).
    void digitaLote(int linha, int coluna, const QString &texto)
    {
        janela->GridLote->setCurrentCell(linha, coluna);
        janela->GridLote->item(linha, coluna)->setText(texto);
    }
    db::ResultSet loteGravado(int id)
    {
        return c->query(QStringLiteral("SELECT QUANTIDADE, DATA_VALIDADE, NUMERO_LOTE_FABRICA, REFERENCIA, SEQUENCIAL_PRODUTO FROM KORVA_MAT.LOTE_VALIDADE "
                                       "WHERE ID_LOTE_VALIDADE = :K"),
                        {{QStringLiteral("K"), id}});
    }
    // The user choosing the lot tab (the only lower tab of a lot item is in front already).
    void escolheAbaLote()
    {
        if (janela->PageControl1->currentWidget() == janela->TSLoteValidade)
            janela->selecionaAbaLote();
        else
            janela->PageControl1->setCurrentWidget(janela->TSLoteValidade);
    }
    bool abaVisivel() { return janela->PageControl1->isTabVisible(janela->PageControl1->indexOf(janela->TSLoteValidade)); }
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
        escolheAbaLote();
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

    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = 'S' WHERE CODIGO_MATERIAL = '100'"));
    NotaItemEntrada transferencia = nota();
    transferencia.transferencia = 1;
    test::onModal([&](QWidget *) {
        EXPECT_FALSE(abaVisivel());
        descarta();
    });
    abre(transferencia, 1000, false);
}

// Item of 10 KG: the tab proposes a blank lot; "Adiciona" adds one of the salt product (the only one
// offered); "Modifica", the typing and leaving the factory lot number write it; the save removes the blank.
TEST_F(ItemLoteWindow, AddModifyAndSaveALot)
{
    itemDeLote(10);
    QStringList oferecidos;
    abreItem([&] {
        escolheAbaLote();
        ASSERT_EQ(janela->GridLote->rowCount(), 1);
        test::escolhePesquisa(QStringLiteral("P100"), &oferecidos);
        // "Adiciona" stores the item first, the lots not adding up yet.
        campo("DETALHES").SetValue(QStringLiteral("LOTE NOVO"));
        janela->B_AdicionaLote->click();
        EXPECT_EQ(armazenado("DETALHES", 1000).toString(), QStringLiteral("LOTE NOVO"));
        EXPECT_NE(janela->Q_Item_Entrada->State(), dataset::dsBrowse);
        ASSERT_EQ(janela->GridLote->rowCount(), 2);
        EXPECT_EQ(janela->GridLote->currentRow(), 1);
        EXPECT_EQ(janela->GridLote->currentColumn(), 4) << "the focus on the quantity";
        EXPECT_EQ(janela->GridLote->item(1, 2)->text(), QStringLiteral("Sal grosso 1 kg"));
        EXPECT_EQ(janela->GridLote->item(1, 4)->text(), QStringLiteral("0,000"));
        const int id = janela->GridLote->item(1, 0)->text().toInt();

        janela->B_ModificaLote->click();
        digitaLote(1, 4, QStringLiteral("10"));
        digitaLote(1, 5, QStringLiteral("31/12/2099"));
        digitaLote(1, 8, QStringLiteral("98"));
        digitaLote(1, 6, QStringLiteral("F-77"));
        janela->GridLote->setCurrentCell(1, 7);
        EXPECT_EQ(messages(), QStringList{});
        const db::ResultSet rs = loteGravado(id);
        ASSERT_EQ(rs.rowCount(), 1);
        EXPECT_EQ(rs.value(0, 0).toDouble(), 10);
        EXPECT_EQ(rs.value(0, 1).toDateTime().date(), QDate(2099, 12, 31));
        EXPECT_EQ(rs.value(0, 2).toString(), QStringLiteral("F-77"));
        EXPECT_EQ(rs.value(0, 3).toString(), QStringLiteral("98"));
        EXPECT_EQ(rs.value(0, 4).toInt(), 1);
        EXPECT_EQ(janela->lbTotalLote->text(), QStringLiteral("10,000 KG"));

        janela->B_Grava->click();
        EXPECT_EQ(messages(), QStringList{});
    });
    EXPECT_EQ(oferecidos, QStringList{QStringLiteral("P100")});
    EXPECT_EQ(lotes(), 1) << "the blank lot went with the save";
}

TEST_F(ItemLoteWindow, DeleteAsksAndALookUpCancelledAddsNothing)
{
    itemDeLote(10);
    lote(1, 4);
    lote(2, 6);
    abreItem([&] {
        QStringList oferecidos;
        test::escolhePesquisa(QString(), &oferecidos);
        janela->B_AdicionaLote->click();
        EXPECT_EQ(janela->GridLote->rowCount(), 2);

        janela->GridLote->setCurrentCell(0, 0);
        dialogs->answer(core::mrNo, QStringLiteral("Deseja excluir registro?"));
        janela->B_ExcluiLote->click();
        EXPECT_EQ(lotes(), 2);
        dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir registro?"));
        janela->B_ExcluiLote->click();
        ASSERT_EQ(janela->GridLote->rowCount(), 1);
        EXPECT_EQ(janela->GridLote->item(0, 0)->text(), QStringLiteral("2"));
        EXPECT_EQ(janela->lbTotalLote->text(), QStringLiteral("6,000 KG"));
    });
    EXPECT_EQ(lotes(), 1);
}

// Outside the adding mode each check refuses the post with its message and moves the grid to its column;
// the row is not written.
TEST_F(ItemLoteWindow, PostRefusalsPointAtTheirColumn)
{
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const struct
    {
        const char *quantidade;
        QString validade;
        const char *fabrica;
        const char *mensagem;
        int coluna;
    } casos[] = {
        {"0", QStringLiteral("31/12/2099"), "F1", "Quantidade do Lote não pode ser zero! ", 4},
        {"3", QString(), "F1", "Data de Validade não pode ser nula! ", 5},
        {"3", QStringLiteral("31/12/2099"), "", "Número do Lote não pode ser nulo! ", 6},
        {"3", hoje, "F1", "Data de Validade tem que ser maior que a Data Atual !", 5},
    };
    itemDeLote(10);
    lote(1, 2);
    for (const auto &caso : casos) {
        abreItem([&] {
            clearMessages();
            janela->GridLote->setCurrentCell(0, 0);
            janela->B_ModificaLote->click();
            digitaLote(0, 4, QString::fromLatin1(caso.quantidade));
            digitaLote(0, 5, caso.validade);
            digitaLote(0, 6, QString::fromLatin1(caso.fabrica));
            janela->GridLote->setCurrentCell(0, 7);
            EXPECT_EQ(messages(), QStringList{QStringLiteral("error:") + QString::fromUtf8(caso.mensagem)});
            EXPECT_EQ(janela->GridLote->currentColumn(), caso.coluna) << caso.mensagem;
        });
        EXPECT_EQ(loteGravado(1).value(0, 0).toDouble(), 2) << caso.mensagem;
    }
}

// Lots of 5 and 6 units on an item of 10: the second post is told off but stays written.
TEST_F(ItemLoteWindow, APostAboveTheStockQuantityIsToldOffAndStays)
{
    itemDeLote(10);
    lote(1, 5);
    lote(2, 0);
    abreItem([&] {
        janela->GridLote->setCurrentCell(1, 0);
        janela->B_ModificaLote->click();
        digitaLote(1, 4, QStringLiteral("6"));
        digitaLote(1, 5, QStringLiteral("31/12/2099"));
        digitaLote(1, 6, QStringLiteral("F2"));
        janela->GridLote->setCurrentCell(1, 7);
        EXPECT_EQ(messages(), QStringList{QStringLiteral("error:Quantidade do Lote não pode ser maior que a Quantidade da Nota !")});
        EXPECT_EQ(janela->lbTotalLote->text(), QStringLiteral("11,000 KG"));
    });
    EXPECT_EQ(loteGravado(2).value(0, 0).toDouble(), 6);
}

// An invoice of transferred lots: no adding or deleting; a typed quantity is not written, the validity
// date is. A lot carried over to the item shows with the transferred quantity.
TEST_F(ItemLoteWindow, TransferredLotsOnlyTakeTheirValidityDate)
{
    itemDeLote(10);
    lote(1, 7);
    exec(QStringLiteral("INSERT INTO KORVA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO, QUANTIDADE) "
                        "VALUES (2, 999, 1, 40)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, QUANTIDADE) VALUES (2, 1000, 3)"));
    NotaItemEntrada transferida = nota();
    transferida.origem = QStringLiteral("R");
    abreItem(
        [&] {
            EXPECT_FALSE(janela->B_AdicionaLote->isEnabled());
            EXPECT_FALSE(janela->B_ExcluiLote->isEnabled());
            ASSERT_EQ(janela->GridLote->rowCount(), 2);
            EXPECT_EQ(janela->GridLote->item(1, 4)->text(), QStringLiteral("3,000"));
            EXPECT_EQ(janela->lbTotalLote->text(), QStringLiteral("10,000 KG"));
            janela->GridLote->setCurrentCell(0, 0);
            janela->B_ModificaLote->click();
            digitaLote(0, 4, QStringLiteral("9"));
            digitaLote(0, 5, QStringLiteral("30/06/2099"));
            digitaLote(0, 6, QStringLiteral("F1"));
            janela->GridLote->setCurrentCell(0, 7);
            EXPECT_EQ(messages(), QStringList{});
        },
        transferida);
    const db::ResultSet rs = loteGravado(1);
    EXPECT_EQ(rs.value(0, 0).toDouble(), 7);
    EXPECT_EQ(rs.value(0, 1).toDateTime().date(), QDate(2099, 6, 30));
    EXPECT_TRUE(rs.value(0, 2).isNull());
    EXPECT_EQ(loteGravado(2).value(0, 0).toDouble(), 40) << "the lot of the item it came from";
}

// Saving with a lot typed but not yet posted: the total agrees, so the typing is written and the blank lot
// goes.
TEST_F(ItemLoteWindow, ThePendingLotEditIsPostedWhenTheItemIsSaved)
{
    itemDeLote(10);
    lote(1, 10);
    lote(2, 0);
    exec(QStringLiteral("UPDATE KORVA_MAT.LOTE_VALIDADE SET DATA_VALIDADE = :D, NUMERO_LOTE_FABRICA = 'F1' WHERE ID_LOTE_VALIDADE = 1"),
         {{QStringLiteral("D"), QDateTime(QDate(2099, 1, 31), QTime(0, 0))}});
    abreItem([&] {
        janela->GridLote->setCurrentCell(0, 0);
        janela->B_ModificaLote->click();
        digitaLote(0, 8, QStringLiteral("97"));
        janela->B_Grava->click();
        EXPECT_EQ(messages(), QStringList{});
    });
    EXPECT_EQ(loteGravado(1).value(0, 3).toString(), QStringLiteral("97"));
    EXPECT_EQ(lotes(), 1);
}

} // namespace
