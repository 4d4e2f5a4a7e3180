// The item window offscreen: the purchase-unit look-up with the stock quantity by the chosen unit, the
// format combo of the ICMS ST retained earlier, the grade rows of the delivered orders, and the closing
// steps of the asset and lot tabs, on the backend under test.
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DataControls.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/OnModal.h"

#include <QPushButton>
#include <QToolButton>

using namespace korva;
using namespace korva::items;

namespace {

// Adds two shortcuts to the item window fixture: escolhe() lines up the answer to the next
// look-up, and formato() works the format combo as a user would. The tests write their rows first,
// then hand abreItem() a lambda that acts on `janela` while the window is open on item 1000.
// Checks that depend on the closing, such as row counts, come after abreItem() has returned.
class ItemRestantes : public test::ItemNovoWindow
{
protected:
    // Has to be called before the click that opens the look-up, because that click waits on the
    // modal window. An empty code cancels the look-up. `listados` is filled during the click, so
    // it must still exist then.
    void escolhe(const QString &codigo, QStringList *listados) { test::escolhePesquisa(codigo, listados); }
    void formato(int indice)
    {
        janela->cbFormatoST->setCurrentIndex(indice);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user. It is emitted by hand so that a handler on that signal runs.
        Q_EMIT janela->cbFormatoST->activated(indice);
    }
};

TEST_F(ItemRestantes, ThePurchaseUnitLookupListsTheMaterialsUnitsAndTheStockQuantityFollowsTheChosenOne)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('CX', 'Caixa com 12')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES ('100', 'KG', 1)"));
    // One CX counts as 12, against a factor of 1 for KG. The item's quantity of 2 therefore stays
    // 2 in KG and becomes 2 x 12 = 24 in CX.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES ('100', 'CX', 12)"));
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    abreItem([&] {
        QStringList listados;
        escolhe(QString(), &listados);
        janela->b_unidade->click();
        // KG was inserted before CX, so this also pins the order of the list, which is not that of
        // insertion.
        EXPECT_EQ(listados, (QStringList{QStringLiteral("CX"), QStringLiteral("KG")}));
        EXPECT_EQ(campo("CODIGO_UNIDADE_MEDIDA").AsString(), QStringLiteral("KG")) << "cancelled: the unit stays";
        EXPECT_DOUBLE_EQ(valor("QUANTIDADE_UND"), 2);

        listados.clear();
        escolhe(QStringLiteral("CX"), &listados);
        janela->b_unidade->click();
        EXPECT_EQ(campo("CODIGO_UNIDADE_MEDIDA").AsString(), QStringLiteral("CX"));
        EXPECT_DOUBLE_EQ(valor("QUANTIDADE_UND"), 24) << "2 boxes of 12";
        // The bought quantity stays at 2 when the unit changes; the factor acts on QUANTIDADE_UND
        // alone.
        EXPECT_DOUBLE_EQ(valor("QUANTIDADE_CONVERSAO"), 2);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    });
}

TEST_F(ItemRestantes, TheFormatComboListsAnEmptyRowThenTheFormatsAndCopiesTheRetainedValueOfFormatsOneAndTwo)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    // 040 has no substitution, which together with an open invoice leaves the combo enabled. It is
    // written before the window opens on the item.
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '040' WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    abreItem([&] {
        // Three formats after the empty row make a row's index equal to its format number, which
        // is why formato(1) is expected to store 1 and formato(3) to store 3.
        ASSERT_EQ(janela->cbFormatoST->count(), 4);
        EXPECT_EQ(janela->cbFormatoST->itemText(0), QString());
        EXPECT_EQ(janela->cbFormatoST->itemText(1), QStringLiteral("Formato 1: base, alíquota e valor retidos"));
        EXPECT_TRUE(janela->cbFormatoST->isEnabled());
        EXPECT_FALSE(janela->DBEdit_FormatoST->isVisible()) << "the combo stands for the typed edit";

        campo("VALOR_ICMS_ST_RETIDO").SetValue(30.0);
        formato(1);
        EXPECT_DOUBLE_EQ(valor("FORMATO_ICMS_ST_RETIDO"), 1);
        EXPECT_DOUBLE_EQ(valor("VALOR_ICMS_ST"), 30) << "format 1 counts the retained value as the item's ST";
        EXPECT_TRUE(janela->DBEdit_BaseSTRet->isEnabled());

        // A value other than the earlier 30 is needed here: were it still 30, a copy made by
        // format 3 would go unnoticed. With 45 retained and the ST still at 30, it is clear that
        // nothing was copied.
        campo("VALOR_ICMS_ST_RETIDO").SetValue(45.0);
        formato(3);
        EXPECT_DOUBLE_EQ(valor("FORMATO_ICMS_ST_RETIDO"), 3);
        EXPECT_DOUBLE_EQ(valor("VALOR_ICMS_ST"), 30) << "format 3 copies nothing";
        EXPECT_FALSE(janela->DBEdit_BaseSTRet->isEnabled()) << "format 3 carries no retained base";

        formato(0);
        // The field must be null and not 0, so index 0 is not stored like the other indexes.
        EXPECT_TRUE(campo("FORMATO_ICMS_ST_RETIDO").IsNull()) << "the empty row clears the format";
    });
}

TEST_F(ItemRestantes, TheFormatComboIsLockedWithTheGroupWithoutCreditAndOnAClosedInvoice)
{
    // The first row is the one case that enables the combo. Each other row changes a single column
    // of it, so a failure points to either the tax situation or the invoice state.
    const struct
    {
        const char *cst, *situacao;
        bool habilitado;
    } casos[] = {
        {"040", "A", true},  // no substitution, open invoice
        {"010", "A", false}, // substitution: the group with credit is the one in use
        {"040", "F", false}, // closed invoice: no tax change
        {"040", "R", false},
    };
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    // The item is inserted once and its tax situation rewritten for each case. The window is then
    // opened again, with an invoice whose `situacao` comes from the table.
    for (const auto &caso : casos) {
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = :C WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"),
             {{QStringLiteral("C"), QString::fromLatin1(caso.cst)}});
        NotaItemEntrada n = nota();
        n.situacao = QString::fromLatin1(caso.situacao);
        abreItem([&] { EXPECT_EQ(janela->cbFormatoST->isEnabled(), caso.habilitado) << caso.cst << " " << caso.situacao; }, n);
    }
}

TEST_F(ItemRestantes, TheGradeRowsOfTheDeliveredOrdersGoOntoTheItem)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    // The rows form a chain: invoice 100 has order 40/2026 delivered, that order has purchase item
    // 5 for material 100, and the grade row hangs on purchase item 5. The item on the invoice has
    // the same material, so a break in any link would leave nothing to bring over.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, NUMERO_ORDEM_COMPRA, "
                        "ANO_ORDEM_COMPRA) VALUES (1, 100, 40, 2026)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL) VALUES (5, 2026, 40, '100')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_COMPRA_GRADE (ID_ITEM_COMPRA_GRADE, ID_ITEM_COMPRA, T1, T2, DESTINO, TIPO) VALUES (1, 5, 1, 1, 'Loja 1', 'Q')"));
    // The return value is 1 for the single grade row. The count below reads the table once the
    // window is gone, so the row must really have been stored under item 1000.
    abreItem([&] { EXPECT_EQ(janela->Verifica_Insercao_Automatica(), 1); });
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_GRADE WHERE SEQUENCIAL_ITEM_ENTRADA = 1000")).toInt(), 1);
}

TEST_F(ItemRestantes, ClosingWithLotsThatDoNotAddUpKeepsTheWindowOpenAndMatchingLotsLoseTheEmptyOnes)
{
    // Product 1 belongs to material 100; the lots below refer to it by its key.
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, CODIGO_PRODUTO, DESCRICAO) "
                        "VALUES (1, '100', 'KG', 'P100', 'Sal grosso 1 kg')"));
    itemNoBanco(1000, 100, 10, 10, 100, 10);
    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = 'S' WHERE CODIGO_MATERIAL = '100'"));
    const auto lote = [&](int id, double quantidade) {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO, QUANTIDADE) "
                            "VALUES (:K, 1000, 1, :Q)"),
             {{QStringLiteral("K"), id}, {QStringLiteral("Q"), quantidade}});
    };
    // Queries the table at each call, so the counts before and after the closing are those of the
    // stored rows and not of what the window displays.
    const auto lotes = [&] { return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = 1000")).toInt(); };
    lote(1, 4);
    lote(2, 7);
    // The empty lot does not alter the sum, 4 + 7 + 0 = 11. It is there to show when empty lots
    // are deleted.
    lote(3, 0);
    abreItem([&] {
        janela->close();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("error:Quantidade da Nota divergente da Quantidade do Lote!")});
        EXPECT_TRUE(janela->isVisible()) << "11 in lots against 10 in stock: the window stays";
        // A refused close must delete nothing, so the empty lot is still among the three.
        EXPECT_EQ(lotes(), 3);

        // Changed straight in the table while the window is open. The next close() can only
        // succeed if the check reads the lots again and does not reuse the sum from the first
        // attempt.
        c->execute(QStringLiteral("UPDATE KORVA_MAT.LOTE_VALIDADE SET QUANTIDADE = 6 WHERE ID_LOTE_VALIDADE = 2"));
        // Set before close(), so that a question raised during the closing is answered No.
        dialogs->answer(core::mrNo);
        janela->close();
        EXPECT_FALSE(janela->isVisible()) << "4 + 6 = 10: the window closes";
    });
    EXPECT_EQ(lotes(), 2) << "the empty lot went with the closing";
}

TEST_F(ItemRestantes, ClosingWithCiapInstalmentsThatDoNotMatchKeepsTheWindowOpen)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTROLE_PATRIMONIAL = 1, OPERACAO_CONTROLE_PATRIMONIAL = 'A' "
                        "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
    itemNoBanco(1000, 100, 1, 5000, 5000, 1);
    NotaItemEntrada n = nota();
    n.dataEntrada = QDateTime(QDate(2024, 11, 20), QTime(0, 0));
    abreItem(
        [&] {
            janela->cbGerarCiap->click();
            campo("VALOR_BASE_CIAP_BEM").SetValue(480);
            janela->B_GerarParcelas->click();
            // Takes one generated instalment away behind the window's back, so the stored rows no
            // longer match the number of instalments entered.
            c->execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = 1000 AND NUMERO_PARCELA = 48"));
            // Drops whatever was reported while the instalments were generated. The comparison
            // below is with the whole list, so it must hold only what close() says.
            clearMessages();
            janela->close();
            EXPECT_EQ(messages(), QStringList{QStringLiteral("info:A quantidade de parcelas do CIAP não confere com o número de parcelas informado. "
                                                             "\r\nPor favor, verifique na aba CIAP dentro da aba Patrimônio!")});
            EXPECT_TRUE(janela->isVisible());
        },
        n);
}

TEST_F(ItemRestantes, AWindowThatCannotSaveClosesWithoutTheLowerTabsChecks)
{
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, CODIGO_PRODUTO, DESCRICAO) "
                        "VALUES (1, '100', 'KG', 'P100', 'Sal grosso 1 kg')"));
    itemNoBanco(1000, 100, 10, 10, 100, 10);
    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = 'S' WHERE CODIGO_MATERIAL = '100'"));
    // A lot of 3 against a quantity of 10 is a mismatch that would hold a window able to save, as
    // the closing test for lots shows.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (1, 1000, 1, 3)"));
    int vistas = 0;
    // Armed before abre(), which does not return until the modal window closes; the checks have to
    // run from inside it.
    test::onModal(
        [&](QWidget *) {
            EXPECT_FALSE(janela->B_Grava->isEnabled());
            janela->B_Sair->click();
            EXPECT_FALSE(janela->isVisible()) << "a view-only item is not held by its lots";
            // EXPECT_FALSE does not leave the lambda. If the window were still open, abre() would
            // wait for ever, so it is discarded and the test can end as a failure.
            if (janela->isVisible())
                descarta();
        },
        &vistas);
    abre(nota(), 1000, true);
    // Proves that the lambda ran. Without it, a window that never opened would skip the checks
    // inside and the test would pass.
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

} // namespace
