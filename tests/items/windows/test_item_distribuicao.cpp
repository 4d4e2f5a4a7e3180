// The item window's financial distribution tab offscreen: shown by the category or direct application,
// what is distributed and what is left, a deletion that frees the row's trip expense, and the
// distribution from an allocation table after the item is saved.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "platform/dataset/Query.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/OnModal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <vector>

using namespace korva;
using namespace korva::items;
using korva::core::mrYes;

namespace {

// Tests on the distribution tab of item 1000, which starts without rows under a category that asks
// for a distribution. A test stores its rows, registers its checks with onModal() and then calls
// abre(), because the checks run while the window is open. What it expects in the database is read
// after abre() returns.
class ItemDistribuicaoWindow : public test::ItemNovoWindow
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: invoice 100, category 5 and material 100 are used
        // here but not inserted here, and an UPDATE that finds no row changes nothing without
        // failing.
        ItemNovoWindow::SetUp();
        // Item 1000: 2 KG of material 100 in warehouse 3, 200.00 in all.
        itemNoBanco(1000, 100, 2, 100, 200, 2);
        // The amounts left to distribute in the tests below are counted from this 200.00: rows of
        // 120 and 30 leave 50.00.
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_TOTAL = 200 WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
        // With this flag at 1 the category alone brings the tab up;
        // HiddenUnlessTheCategoryOrDirectApplicationAsksForIt sets it back to 0.
        exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (4101, 'Insumos', 1, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (4102, 'Manutenção', 1, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (11, 'Abate', 1)"));
    }
    // Stores one distribution row directly, past the window's own checks, so a test can set up
    // totals that do not match the item. The row carries no item number: invoice 100, material
    // '100' and warehouse 3 are what tie it to item 1000, so a row for another warehouse needs its
    // own INSERT. The caller picks the id, which must not repeat within the table.
    void linha(int id, int empenho, double valor)
    {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                            "CODIGO_ALMOXARIFADO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) VALUES (:K, 100, '100', 3, :E, 11, :V)"),
             {{QStringLiteral("K"), id}, {QStringLiteral("E"), empenho}, {QStringLiteral("V"), valor}});
    }
    // Asks for the page by its widget and not by a fixed index, so the order of the tabs does not
    // matter. The window must exist when this is called.
    bool abaVisivel() { return janela->PageControl1->isTabVisible(janela->PageControl1->indexOf(janela->TSDistribuicao)); }
    // Counts what is stored for the whole invoice, whatever the warehouse or material, so it can
    // differ from the grid's row count while the window is open.
    int linhas() { return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 100")).toInt(); }
};

// Rows of 120 and 30 make 150,00 distributed and 50,00 left of 200,00. Deleting the 30 brings that
// to 120,00 and 80,00, and the totals must follow at once, without reopening the window.
TEST_F(ItemDistribuicaoWindow, ListsTheRowsWithWhatIsLeftAndDeletingOneFreesItsTripExpense)
{
    linha(301, 4101, 120);
    linha(302, 4102, 30);
    // The trip expense points at row 302, the one deleted below. Tying it to 301 would leave the
    // release of the link untested.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM_DESPESA (ID_CTE_VIAGEM_DESPESA, ID_CTE_VIAGEM, ID_OBJETO_CUSTO_ITEM_ENTRADA) VALUES (1, 9, 302)"));
    test::onModal([&](QWidget *) {
        EXPECT_TRUE(abaVisivel());
        EXPECT_TRUE(janela->pnlTabelaRateio->isHidden()) << "the allocation table is for the unified chart";
        EXPECT_EQ(janela->GridDistribuicao->horizontalHeaderItem(2)->text(), QStringLiteral("Empenho"));
        ASSERT_EQ(janela->GridDistribuicao->rowCount(), 2);
        EXPECT_EQ(janela->GridDistribuicao->item(1, 3)->text(), QStringLiteral("Manutenção"));
        EXPECT_EQ(janela->GridDistribuicao->item(1, 5)->text(), QStringLiteral("30,00"));
        EXPECT_EQ(janela->lbDistribuido->text(), QStringLiteral("150,00"));
        EXPECT_EQ(janela->lbADistribuir->text(), QStringLiteral("50,00"));
        // The delete button works on the current grid row; index 1 is row 302, whose description
        // was checked above.
        janela->GridDistribuicao->setCurrentCell(1, 0);
        // The answer is queued before the click because the question comes up inside the click
        // itself.
        dialogs->answer(mrYes, QStringLiteral("Deseja excluir registro?"));
        janela->B_ExcluiDistribuicao->click();
        EXPECT_EQ(janela->GridDistribuicao->rowCount(), 1);
        EXPECT_EQ(janela->lbDistribuido->text(), QStringLiteral("120,00"));
        EXPECT_EQ(janela->lbADistribuir->text(), QStringLiteral("80,00"));
        descarta();
    });
    abre(nota(), 1000, false);
    // Read from the database after the window was left through descarta() and not B_Grava: the
    // deletion holds without a save of the item.
    EXPECT_EQ(linhas(), 1);
    EXPECT_TRUE(c->scalar(QStringLiteral("SELECT ID_OBJETO_CUSTO_ITEM_ENTRADA FROM KORVA_FIS.CTE_VIAGEM_DESPESA WHERE ID_CTE_VIAGEM_DESPESA = 1")).isNull());
}

TEST_F(ItemDistribuicaoWindow, HiddenUnlessTheCategoryOrDirectApplicationAsksForIt)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 0 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
    test::onModal([&](QWidget *) {
        EXPECT_FALSE(abaVisivel());
        descarta();
    });
    abre(nota(), 1000, false);
    // The category flag is still 0 here, so the tab of the second opening can come only from the
    // item's own direct application.
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET APLICACAO_DIRETA = '1' WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    // A second opening needs its own handler; the first one belonged to the abre() above.
    test::onModal([&](QWidget *) {
        EXPECT_TRUE(abaVisivel());
        descarta();
    });
    abre(nota(), 1000, false);
}

// Table 7 splits the item's 200.00 into 75% and 25%: 200 x 0.75 = 150,00 and 200 x 0.25 = 50,00,
// which leaves 0,00 to distribute.
TEST_F(ItemDistribuicaoWindow, AllocationTableAfterTheItemIsSaved)
{
    // The unified chart shows the allocation table panel and turns the caption of column 2 from
    // "Empenho" into "Conta Contábil".
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (7, 'Rateio abate')"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) "
                        "VALUES (1, 7, 4101, 11, 75)"));
    // This line has no cost object, and the table must still yield a row for it.
    exec(QStringLiteral("INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) "
                        "VALUES (2, 7, 4102, NULL, 25)"));
    test::onModal([&](QWidget *) {
        EXPECT_FALSE(janela->pnlTabelaRateio->isHidden());
        EXPECT_EQ(janela->GridDistribuicao->horizontalHeaderItem(2)->text(), QStringLiteral("Conta Contábil"));
        // The item is saved first, without holding it against the distribution still to be built.
        // Declining the question adds nothing.
        janela->edTabelaRateio->setText(QStringLiteral("7"));
        dialogs->answer(core::mrNo, QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela Rateio abate?"));
        janela->B_TabelaRateio->click();
        // Nothing pending means the question was really asked and took the queued answer; an empty
        // grid alone would also fit a click that did nothing.
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(janela->GridDistribuicao->rowCount(), 0);
        EXPECT_EQ(janela->lbTabelaRateio->text(), QStringLiteral("Rateio abate"));
        // The table number is still in the edit after the refusal, so the second click asks the
        // same question without typing it again.
        dialogs->answer(mrYes, QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela Rateio abate?"));
        janela->B_TabelaRateio->click();
        ASSERT_EQ(janela->GridDistribuicao->rowCount(), 2);
        EXPECT_EQ(janela->GridDistribuicao->item(0, 5)->text(), QStringLiteral("150,00"));
        EXPECT_EQ(janela->GridDistribuicao->item(1, 5)->text(), QStringLiteral("50,00"));
        EXPECT_EQ(janela->lbADistribuir->text(), QStringLiteral("0,00"));
        EXPECT_EQ(janela->Q_Item_Entrada->State(), dataset::dsEdit) << "back in edit after the save";
        descarta();
    });
    abre(nota(), 1000, false);
    // The window was left through descarta(), so these two rows were stored by the button's own
    // work and not by a later save.
    EXPECT_EQ(linhas(), 2) << "the table's block commits";
}

// The footer sums the rows the grid shows (this warehouse); "Distribuído" counts the material's rows of
// every warehouse of the invoice.
TEST_F(ItemDistribuicaoWindow, TheFooterSumsTheRowsShown)
{
    linha(301, 4101, 120);
    linha(302, 4102, 30);
    // Written out because linha() always uses warehouse 3. This 20 in warehouse 4 stays out of the
    // grid and the footer (120 + 30 = 150,00) but counts as distributed (170,00), leaving 200 -
    // 170 = 30,00.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                        "CODIGO_ALMOXARIFADO, CODIGO_EMPENHO, VALOR) VALUES (303, 100, '100', 4, 4101, 20)"));
    test::onModal([&](QWidget *) {
        EXPECT_EQ(janela->GridDistribuicao->rowCount(), 2);
        EXPECT_EQ(janela->lbTotalDistribuicao->text(), QStringLiteral("150,00"));
        EXPECT_EQ(janela->lbDistribuido->text(), QStringLiteral("170,00"));
        EXPECT_EQ(janela->lbADistribuir->text(), QStringLiteral("30,00"));
        // Row 0 is row 301 with 120, so the footer drops from 150,00 to the 30,00 of row 302.
        janela->GridDistribuicao->setCurrentCell(0, 0);
        dialogs->answer(mrYes, QStringLiteral("Deseja excluir registro?"));
        janela->B_ExcluiDistribuicao->click();
        EXPECT_EQ(janela->lbTotalDistribuicao->text(), QStringLiteral("30,00"));
        descarta();
    });
    abre(nota(), 1000, false);
}

// A category that asks for service orders: the rows cover the item's 200.00 but their executed quantity (1)
// is not the item's (2). The save before a row is changed lets the line dialog open to correct it; the
// window's own save still refuses the item.
TEST_F(ItemDistribuicaoWindow, TheSaveBeforeALineDoesNotHoldTheItemAgainstTheDistribution)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_OS_MNT_APLICACAO_DIRETA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
    // The value covers the whole 200.00, so the amounts agree and the quantity is the one thing
    // left to refuse the item for.
    linha(301, 4101, 200);
    exec(QStringLiteral("UPDATE KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET NUM_OS_MANUTENCAO_INDUSTRIAL = 503, QUANTIDADE_OS_MANUTENCAO = 1"));
    // The whole message, line break included, with the order's 1 against the item's 2.
    const QString quantidade =
        QStringLiteral("A quantidade ( 1 ) da ordem de serviço na distribuição não confere com a \r\nquantidade do item ( 2 ) ! Por Favor verifique!");
    test::onModal([&](QWidget *) {
        int abertas = 0;
        // Registered before the click that opens the line dialog. It counts the opening and leaves
        // through B_Sair, so the row keeps its wrong quantity for the save tested afterwards.
        test::quandoAbrir<TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo>([&](TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo *w) {
            ++abertas;
            w->B_Sair->click();
        });
        janela->GridDistribuicao->setCurrentCell(0, 0);
        janela->B_ModificaDistribuicao->click();
        EXPECT_EQ(abertas, 1) << "the line dialog opened on the stored item";
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(janela->Q_Item_Entrada->State(), dataset::dsEdit);
        // Queued only now, after the line dialog has come and gone, so the message can be matched
        // by nothing but the window's own save.
        dialogs->answer(core::mrOk, quantidade);
        janela->B_Grava->click();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_TRUE(janela->isVisible()) << "the window's save holds the item against its distribution";
        descarta();
    });
    abre(nota(), 1000, false);
}

// Material 100 (family 2, group 5) is the fuel of company 1's fleet; the category names the equipment and
// asks for a service order. Row 301 took 10.5 litres at 123,456 km on fleet order 601; row 302 maintenance
// order 503 with 4 executed.
TEST_F(ItemDistribuicaoWindow, FuelAndOrderColumnsWhereTheCategoryAsksForThem)
{
    linha(301, 4101, 120);
    linha(302, 4102, 30);
    exec(QStringLiteral("UPDATE KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET QUANTIDADE_COMBUSTIVEL = 10.5, KM_ATUAL = 123456, NUM_OS_FROTAS = 601 "
                        "WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = 301"));
    exec(QStringLiteral("UPDATE KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET NUM_OS_MANUTENCAO_INDUSTRIAL = 503, QUANTIDADE_OS_MANUTENCAO = 4 "
                        "WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = 302"));
    // Captions of the visible columns among 7 to 10, left to right; an empty list means all four
    // are hidden. It reads the live grid, so it is called inside the modal handlers.
    auto colunas = [&] {
        QStringList v;
        for (int col = 7; col <= 10; ++col)
            if (!janela->GridDistribuicao->isColumnHidden(col))
                v << janela->GridDistribuicao->horizontalHeaderItem(col)->text();
        return v;
    };
    // Both rows already hold fuel and order data at this first opening, so the columns are hidden
    // because of the settings and not for want of values.
    test::onModal([&](QWidget *) {
        EXPECT_TRUE(colunas().isEmpty());
        descarta();
    });
    abre(nota(), 1000, false);

    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET CODIGO_FAMILIA = 2, CODIGO_GRUPO = 5 WHERE CODIGO_MATERIAL = '100'"));
    // Group 5 and family 2 must be the material's own codes from the update above; note that the
    // group comes first in this column list.
    exec(QStringLiteral("INSERT INTO KORVA_FRO.PARAMETRO_EMPRESA (CODIGO_EMPRESA, CODIGO_GRUPO_COMBUSTIVEL, CODIGO_FAMILIA_COMBUSTIVEL) VALUES (1, 5, 2)"));
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 1, EXIGE_OS_MNT_APLICACAO_DIRETA = 1 "
                        "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
    test::onModal([&](QWidget *) {
        EXPECT_EQ(colunas(), (QStringList{"Qtde. Comb", "Km Atual", "OS", "Qtde. OS"}));
        ASSERT_EQ(janela->GridDistribuicao->rowCount(), 2);
        // One line per grid row, 301 and then 302. 10.5 litres show two places as "10,50", the
        // 123456 km show thousands and no decimals, and a value the row lacks shows as empty text.
        const char *esperadas[2][4] = {{"10,50", "123.456", "601", ""}, {"", "", "503", "4,00"}};
        // Expectation col belongs to grid column col + 7, so 0 to 3 cover columns 7 to 10.
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(janela->GridDistribuicao->item(r, col + 7)->text(), QString::fromLatin1(esperadas[r][col])) << r << ":" << col;
        descarta();
    });
    abre(nota(), 1000, false);
}

// A table number that is no whole number is refused with the conversion error before anything is asked;
// the item is stored all the same.
TEST_F(ItemDistribuicaoWindow, ATableNumberThatIsNoWholeNumberIsRefused)
{
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1"));
    // Table 7 exists on purpose: if "7a" or "7.5" were cut down to 7, the table would be found and
    // its question asked instead of the error.
    exec(QStringLiteral("INSERT INTO KORVA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (7, 'Rateio abate')"));
    test::onModal([&](QWidget *) {
        for (const char *numero : {"7a", "7.5"}) {
            SCOPED_TRACE(numero);
            janela->edTabelaRateio->setText(QString::fromLatin1(numero));
            // The message must quote the text as it was typed, not a number made from it.
            dialogs->answer(core::mrOk, QStringLiteral("'%1' não é um valor inteiro válido").arg(QString::fromLatin1(numero)));
            janela->B_TabelaRateio->click();
            EXPECT_EQ(dialogs->pending(), 0);
            EXPECT_EQ(janela->GridDistribuicao->rowCount(), 0);
            EXPECT_EQ(janela->Q_Item_Entrada->State(), dataset::dsEdit);
        }
        descarta();
    });
    abre(nota(), 1000, false);
    EXPECT_EQ(linhas(), 0);
}

// The allocation table's look-up gives the table number and shows its description.
TEST_F(ItemDistribuicaoWindow, TheAllocationTableLookUp)
{
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1"));
    // Two tables, so that picking 8 shows the chosen one comes back and not simply the first of
    // the list.
    exec(QStringLiteral("INSERT INTO KORVA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (7, 'Rateio abate'), (8, 'Rateio desossa')"));
    test::onModal([&](QWidget *) {
        QStringList listadas;
        // The choice is prepared before the click, since the look-up opens inside it; listadas
        // receives the keys that were offered.
        test::escolhePesquisa(QStringLiteral("8"), &listadas);
        janela->b_tabelaRateio->click();
        EXPECT_EQ(listadas, (QStringList{"7", "8"}));
        EXPECT_EQ(janela->edTabelaRateio->text(), QStringLiteral("8"));
        EXPECT_EQ(janela->lbTabelaRateio->text(), QStringLiteral("Rateio desossa"));
        descarta();
    });
    abre(nota(), 1000, false);
}

// The invoice's cost-distribution check when the item is saved reads the lines the tab shows: under the
// material and warehouse the tab read them with (also once the item moved to another warehouse), and for an
// item without goods it warns with the value 0,00 whenever the tab shows lines.
TEST_F(ItemDistribuicaoWindow, TheSaveChecksTheDistributionTheTabShows)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (4, 'Almoxarifado Norte', 1)"));
    // Gives material 100 a stock record in warehouse 4, the warehouse one case moves the item to.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, ATIVO) VALUES ('100', 4, '1')"));
    const QString quebra = QStringLiteral(" não confere com o \r\nvalor da nota ( ");
    // The cases share one item, so the loop below puts it back to its starting state before each
    // opening. In the second case 120 + 30 = 150,00 stands against the item's 200,00 and warns;
    // the first comes to 200 and stays silent.
    const struct
    {
        const char *caso;
        std::vector<double> linhas; // of warehouse 3, budget 4101
        int almoxarifado;           // the item's warehouse when it is saved
        bool semMercadoria;
        const char *aviso;          // the warning's amounts, "distributed|item"; null: none
    } casos[] = {
        {"the lines cover the item's 200.00", {120, 80}, 3, false, nullptr},
        {"they come to 150.00", {120, 30}, 3, false, "150,00|200,00"},
        {"the item moved to warehouse 4: the tab's lines of warehouse 3 are checked", {120, 80}, 4, false, nullptr},
        {"no goods, lines shown", {120, 30}, 3, true, "150,00|0,00"},
        {"no goods, no lines", {}, 3, true, nullptr},
    };
    // Inside the loop c is the case and hides the fixture's connection of the same name; linha()
    // and the other helpers are not affected by it.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Rows left by the previous case would add to this one's total, and ids starting again at
        // 301 would meet them.
        exec(QStringLiteral("DELETE FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"));
        int id = 300;
        for (double v : c.linhas)
            linha(++id, 4101, v);
        // The warehouse goes back to 3 as well, because the case that moves the item saves it in
        // warehouse 4. Without goods the unit price, goods value and total are all 0.
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_ALMOXARIFADO = 3, VALOR_UNITARIO_ITEM = :U, VALOR_MERCADORIA = :V, VALOR_TOTAL = :V "
                            "WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"),
             {{QStringLiteral("U"), c.semMercadoria ? 0.0 : 100.0}, {QStringLiteral("V"), c.semMercadoria ? 0.0 : 200.0}});
        QStringList esperadas;
        if (c.aviso) {
            // "150,00|200,00" splits into the distributed amount and the item's amount, placed on
            // either side of the fixed middle text.
            const QStringList v = QString::fromLatin1(c.aviso).split(QLatin1Char('|'));
            esperadas << QStringLiteral("warning:O total do rateio custo ( ") + v[0] + QStringLiteral(" )") + quebra + v[1] + QStringLiteral(" ) !");
        }
        clearMessages();
        int vistas = 0;
        test::onModal(
            [&](QWidget *) {
                EXPECT_EQ(janela->GridDistribuicao->rowCount(), int(c.linhas.size()));
                // The move comes after the tab has read its lines under warehouse 3. Made before
                // the window opens, it would have the tab read warehouse 4, and the case would
                // prove nothing.
                if (c.almoxarifado != 3)
                    campo("CODIGO_ALMOXARIFADO").SetValue(c.almoxarifado);
                janela->B_Grava->click();
                // A save that goes through can close the window by itself; descarta() is for the
                // window that is still open, so that abre() can return.
                if (janela->isVisible())
                    descarta();
            },
            &vistas);
        abre(nota(), 1000, false);
        // The checks above sit in the handler; without this count, a window that never opened
        // would skip them unnoticed.
        EXPECT_EQ(vistas, 1);
        // Compares the whole list: a case without a warning must produce no message of any kind.
        EXPECT_EQ(messages(), esperadas);
        EXPECT_EQ(armazenado("CODIGO_ALMOXARIFADO", 1000).toInt(), c.almoxarifado) << "the warning does not stop the save";
    }
    // Outside the window (no item shown) the rules take the item's own key and count no lines.
    EXPECT_FALSE(janela->chaveDistribuicao());
    EXPECT_EQ(janela->linhasDistribuicao(), 0);
}

} // namespace
