// The item window's asset tab offscreen: shown by the category's asset control, "Gerar CIAP" fixing 48
// instalments for operation A, "Gerar Parcelas" listing them by year and month from the entry date, and
// the save refused while the instalments do not match.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DataControls.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/OnModal.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace korva;
using namespace korva::items;

namespace {

// Drives the asset tab through its own controls and compares what it shows with what reaches the
// database. Each test prepares the stored rows, registers a handler with test::onModal and then
// calls abre, so the handler is waiting when the window shows and acts on it from inside. The
// helpers read both sides: tab and grid through janela, the instalments by a count query on item
// 1000. Expectations after abre check what the tables hold once the window has been discarded.
class ItemPatrimonioWindow : public test::ItemNovoWindow
{
protected:
    // Writes the asset-control flag and the operation letter to category 5. It has to run before
    // abre, so that the window finds them stored.
    void controle(int ligado, const char *operacao)
    {
        exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTROLE_PATRIMONIAL = :C, OPERACAO_CONTROLE_PATRIMONIAL = :O "
                            "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"),
             {{QStringLiteral("C"), ligado}, {QStringLiteral("O"), QString::fromLatin1(operacao)}});
    }
    // The entry date sets the months of the instalments: from 20 November 2024 the third already
    // falls in January 2025, so three rows are enough to cross a year end.
    static NotaItemEntrada notaNovembro()
    {
        NotaItemEntrada n = nota();
        n.dataEntrada = QDateTime(QDate(2024, 11, 20), QTime(0, 0));
        return n;
    }
    // Asks for the state of the tab and not of the page, because a page that is not the current
    // one is not visible even while its tab is offered.
    bool abaVisivel() { return janela->PageControl1->isTabVisible(janela->PageControl1->indexOf(janela->TSPatrimonio)); }
    // Row and column count from 0, so instalment 1 is in row 0. The item pointer is used
    // unchecked, so the row must exist; callers assert the row count first.
    QString celula(int linha, int coluna) { return janela->GridCiap->item(linha, coluna)->text(); }
    int parcelasNoBanco()
    {
        return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = 1000")).toInt();
    }
};

TEST_F(ItemPatrimonioWindow, CiapOfOperationAIsListedByMonthAndAMissingInstalmentRefusesTheSave)
{
    controle(1, "A");
    itemNoBanco(1000, 100, 1, 5000, 5000, 1);
    test::onModal([&](QWidget *) {
        EXPECT_TRUE(abaVisivel());
        janela->cbGerarCiap->click();
        EXPECT_DOUBLE_EQ(valor("NUMERO_PARCELA_CIAP_BEM"), 48);
        EXPECT_EQ(janela->cbNumeroParcelaCiap->currentText(), QStringLiteral("48"));
        campo("VALOR_BASE_CIAP_BEM").SetValue(480);
        janela->B_GerarParcelas->click();
        ASSERT_EQ(janela->GridCiap->rowCount(), 48);
        const char *esperadas[][3] = {{"1", "2024", "11"}, {"2", "2024", "12"}, {"3", "2025", "01"}};
        for (int l = 0; l < 3; ++l)
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(celula(l, col), QString::fromLatin1(esperadas[l][col])) << l << ":" << col;
        // 480 / 48 = 10 for each instalment, shown with three decimals and a decimal comma.
        EXPECT_EQ(celula(0, 3), QStringLiteral("R$ 10,000"));
        EXPECT_EQ(janela->lbTotalCiap->text(), QStringLiteral("R$ 480,000"));

        // One instalment lost: 47 rows against 48 informed.
        c->execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = 1000 AND NUMERO_PARCELA = 48"));
        // The delete went straight to the table and left NUMERO_PARCELA_CIAP_BEM at 48, so the
        // refusal shows that the save compares that number with the stored rows.
        janela->B_Grava->click();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("info:A quantidade de parcelas do CIAP não confere com o número de parcelas informado. "
                                                         "\r\nPor favor, verifique na aba CIAP dentro da aba Patrimônio!")});
        EXPECT_TRUE(janela->isVisible()) << "the window stays open";
        descarta();
    });
    abre(notaNovembro(), 1000, false);
    // The refused save and the discard neither restore the deleted instalment nor remove the
    // others.
    EXPECT_EQ(parcelasNoBanco(), 47);
    // "Gerar Parcelas" stored the item's CIAP data before and after making the instalments.
    EXPECT_EQ(armazenado("GERAR_CIAP_BEM", 1000).toInt(), 1);
    EXPECT_EQ(armazenado("NUMERO_PARCELA_CIAP_BEM", 1000).toInt(), 48);
    EXPECT_DOUBLE_EQ(armazenado("VALOR_BASE_CIAP_BEM", 1000).toDouble(), 480);
}

TEST_F(ItemPatrimonioWindow, UncheckingGerarCiapRemovesTheInstalments)
{
    controle(1, "T");
    itemNoBanco(1000, 100, 1, 5000, 5000, 1);
    test::onModal([&](QWidget *) {
        janela->cbGerarCiap->click();
        EXPECT_TRUE(campo("NUMERO_PARCELA_CIAP_BEM").IsNull()) << "operation T chooses the number";
        janela->cbNumeroParcelaCiap->setCurrentIndex(3);
        // Setting the index from code does not emit activated, which Qt sends for a user's choice,
        // so the test emits it to run the window's handler. The index equals the number of
        // instalments: 3 here.
        Q_EMIT janela->cbNumeroParcelaCiap->activated(3);
        campo("VALOR_BASE_CIAP_BEM").SetValue(90);
        janela->B_GerarParcelas->click();
        EXPECT_EQ(janela->GridCiap->rowCount(), 3);
        EXPECT_EQ(parcelasNoBanco(), 3);
        // The second click unticks the box, and the stored instalments go at once, with no save in
        // between.
        janela->cbGerarCiap->click();
        EXPECT_EQ(parcelasNoBanco(), 0);
        EXPECT_EQ(janela->GridCiap->rowCount(), 0);
        EXPECT_DOUBLE_EQ(valor("VALOR_BASE_CIAP_BEM"), 0);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
        descarta();
    });
    abre(notaNovembro(), 1000, false);
}

TEST_F(ItemPatrimonioWindow, NoAssetControlHidesTheTab)
{
    // controle is not called, so category 5 keeps the fixture's setting, without asset control.
    itemNoBanco(1000, 100, 1, 5000, 5000, 1);
    test::onModal([&](QWidget *) {
        EXPECT_FALSE(abaVisivel());
        descarta();
    });
    abre(notaNovembro(), 1000, false);
}

// Operation A: a credit typed gives 48 instalments and is the original credit; the values are not typed.
TEST_F(ItemPatrimonioWindow, OperationATakesTheCreditAsTheOriginalValueOfFortyEightInstalments)
{
    controle(1, "A");
    itemNoBanco(1000, 100, 1, 5000, 5000, 1);
    // Gives the cost from which the credit is taken: 5000 - 480 = 4520 is the depreciation base
    // expected below.
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO = 5000 WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    test::onModal([&](QWidget *) {
        janela->cbGerarCiap->click();
        // isHidden tells whether the control itself was hidden; isVisible would also depend on the
        // asset tab being the current page, which this test does not arrange.
        EXPECT_TRUE(janela->cbNumeroParcelaCiap->isHidden()) << "A does not choose the number";
        janela->DBEdit_ValorBaseCiapEnter();
        campo("VALOR_BASE_CIAP_BEM").SetValue(480);
        janela->DBEdit_ValorBaseCiapExit();
        EXPECT_DOUBLE_EQ(valor("NUMERO_PARCELA_CIAP_BEM"), 48);
        EXPECT_DOUBLE_EQ(valor("VALOR_ORIGINAL_CIAP_BEM"), 480);
        EXPECT_DOUBLE_EQ(valor("VALOR_BASE_DEPRECIACAO_BEM"), 4520) << "the unit cost less the credit";
        janela->B_GerarParcelas->click();
        ASSERT_EQ(janela->GridCiap->rowCount(), 48);
        EXPECT_FALSE(janela->GridCiap->item(0, 3)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
        descarta();
    });
    abre(notaNovembro(), 1000, false);
}

// Operation T: 12 instalments of a credit of 120.00 are 10.000 each; the original credit is the user's
// to type (reset from the credit); an instalment's value typed is written at once.
TEST_F(ItemPatrimonioWindow, OperationTChoosesTheNumberAndTypesTheInstalments)
{
    controle(1, "T");
    itemNoBanco(1000, 100, 1, 5000, 5000, 1);
    test::onModal([&](QWidget *) {
        janela->cbGerarCiap->click();
        EXPECT_FALSE(janela->cbNumeroParcelaCiap->isHidden());
        EXPECT_FALSE(janela->edValorParcelaCiap->isHidden());
        janela->DBEdit_ValorBaseCiapEnter();
        campo("VALOR_BASE_CIAP_BEM").SetValue(120);
        janela->DBEdit_ValorBaseCiapExit();
        EXPECT_DOUBLE_EQ(valor("NUMERO_PARCELA_CIAP_BEM"), 48) << "a credit without a number starts at 48";
        EXPECT_DOUBLE_EQ(valor("VALOR_ORIGINAL_CIAP_BEM"), 120);
        janela->cbNumeroParcelaCiap->setCurrentIndex(12);
        Q_EMIT janela->cbNumeroParcelaCiap->activated(12);
        EXPECT_DOUBLE_EQ(valor("NUMERO_PARCELA_CIAP_BEM"), 12);
        EXPECT_EQ(janela->edValorParcelaCiap->text(), QStringLiteral("10,000"));
        EXPECT_TRUE(janela->DBEdit_ValorOriginalCiap->isEnabled());
        EXPECT_DOUBLE_EQ(valor("VALOR_ORIGINAL_CIAP_BEM"), 0) << "reset: it equalled the credit";

        janela->B_GerarParcelas->click();
        ASSERT_EQ(janela->GridCiap->rowCount(), 12);
        EXPECT_EQ(celula(11, 3), QStringLiteral("R$ 10,000"));
        // Checked on its own, because setText from code changes a cell whether or not the user
        // could edit it.
        ASSERT_TRUE(janela->GridCiap->item(0, 3)->flags() & Qt::ItemIsEditable);
        // The text has a decimal comma and no currency sign. Changing it is enough for the window
        // to store the value of instalment 1, and the total becomes 11 x 10 + 12.5 = 122.5.
        janela->GridCiap->item(0, 3)->setText(QStringLiteral("12,5"));
        EXPECT_DOUBLE_EQ(c->scalar(QStringLiteral("SELECT VALOR FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = 1000 "
                                                  "AND NUMERO_PARCELA = 1")).toDouble(), 12.5);
        EXPECT_EQ(janela->lbTotalCiap->text(), QStringLiteral("R$ 122,500"));
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
        descarta();
    });
    abre(notaNovembro(), 1000, false);
}

} // namespace
