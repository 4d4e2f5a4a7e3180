// The asset tab's look-ups and exits offscreen: each code's button fills the item's column and the
// description beside it, the category's rate locks the depreciation edits, the initial code is proposed
// and refused when another item's asset has it, and operation R takes an existing asset.
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/OnModal.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace korva;
using namespace korva::items;

namespace {

// Checks the asset tab's look-ups, depreciation edits and initial code against a small catalogue
// of categories, brands, models, places and assets. SetUp stores that catalogue before a window
// opens, and abreItem runs its callback on the open window, so one test can open the item again
// with changed data. A look-up button opens a second dialog, so escolheBem is called before the
// click to leave an answer waiting. Setting a field is not the same as leaving its edit, so tests
// call the exit handlers themselves. The background colour read here tells a locked edit from a
// free one.
QColor fundo(const QWidget *w)
{
    return w->palette().color(QPalette::Base);
}

// Operation A on item 1000 (1 unit at 5000.00). Categories 4 "Máquinas" (20 % a year), 6 "Móveis" (rate
// typed) and 8 "Terrenos" (no depreciation); brands 1 "TR" and 2 "BA", each with a model "X1"; cost object 7
// (active) with place 1 "Sala", and place 2 "Pátio" of cost object 5, not among the item's location rows;
// employee 9; asset 50 (code 500) of another item of company 1, asset 51 (code 501) written off, asset 60
// (code 600) of company 2.
class CadastrosBemJanela : public test::ItemNovoWindow
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the next call updates category 5, which no
        // statement here inserts.
        ItemNovoWindow::SetUp();
        operacaoBem("A");
        itemNoBanco(1000, 100, 1, 5000, 5000, 1);
        // One row for each case of the depreciation page: a rate of 20 locks the edits, a rate of
        // 0 leaves them to the user, and CALCULAR_DEPRECIACAO 0 hides the page.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.CATEGORIA (ID_CATEGORIA, DESCRICAO, CALCULAR_DEPRECIACAO, TAXA_DEPRECIACAO) VALUES "
                            "(4, 'Máquinas', 1, 20), (6, 'Móveis', 1, 0), (8, 'Terrenos', 0, 0)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.MARCA_BEM (ID_MARCA_BEM, CODIGO_MARCA_BEM, DESCRICAO) VALUES (1, 'TR', 'Tratores'), (2, 'BA', 'Balanças')"));
        // Both models have the code X1, so the code alone does not tell them apart; the brand
        // decides between 11 and 21.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_BEM (ID_MODELO_BEM, CODIGO_MODELO_BEM, ID_MARCA_BEM, DESCRICAO) VALUES "
                            "(11, 'X1', 1, 'Trator X1'), (21, 'X1', 2, 'Balança X1')"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (7, 'Abate', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.LOCAL (ID_LOCAL, DESCRICAO, CODIGO_OBJETO_CUSTO) VALUES (1, 'Sala', 7), (2, 'Pátio', 5)"));
        // Ties item 1000 to cost object 7, which makes place 1 eligible for it and leaves out
        // place 2, of object 5.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.LOCALIZACAO_BEM (ID_LOCALIZACAO_BEM, SEQUENCIAL_ITEM_ENTRADA, CODIGO_OBJETO_CUSTO, QUANTIDADE) "
                            "VALUES (1, 1000, 7, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME) VALUES (9, 'Ana Souza')"));
        // Filled in at length because operation R takes its data from this row. The asset belongs
        // to item 999, so code 500 counts as taken for item 1000.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA, SEQUENCIAL_ITEM_ENTRADA, ID_CATEGORIA, "
                            "ID_MARCA_BEM, ID_MODELO_BEM, CODIGO_OBJETO_CUSTO, ID_LOCAL, RESPONSAVEL) "
                            "VALUES (50, 500, 'TRATOR', 1, 999, 4, 1, 11, 7, 1, 'Ana Souza')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA, DATA_BAIXA) VALUES (51, 501, 'ARADO', 1, :D)"),
             {{QStringLiteral("D"), QDate(2024, 5, 2)}});
        // Has the highest code, which makes 601 the next one. It belongs to company 2, so its code
        // does not block an item of company 1.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA, SEQUENCIAL_ITEM_ENTRADA) VALUES (60, 600, 'GRADE', 2, 998)"));
    }
    // Also switches asset control on, without which the tab is hidden. SetUp leaves operation A; a
    // test that needs another calls this again before abreItem.
    void operacaoBem(const char *operacao)
    {
        exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTROLE_PATRIMONIAL = 1, OPERACAO_CONTROLE_PATRIMONIAL = :O "
                            "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"),
             {{QStringLiteral("O"), QString::fromLatin1(operacao)}});
    }
    // Answers the next look-up with the row whose result column (1-based) holds `valor`; what that column
    // listed goes to `listados`.
    void escolheBem(const QString &valor, int resultado, QStringList *listados)
    {
        // The list is filled through the pointer when the dialog opens, so it must outlive the
        // click; the other two arguments are copied. Values are appended, so the caller passes an
        // empty list if it means to compare the whole offer.
        test::onModal([valor, resultado, listados](QWidget *w) {
            auto *p = qobject_cast<forms::TF_PesquisaGlobal5 *>(w);
            ASSERT_NE(p, nullptr);
            dataset::Query &q = *p->Query;
            // The first pass records the offer in its order. The second stops on the wanted row,
            // because OK takes the row the query stands on. Fields counts from 0, so result column
            // 2 is Fields(1).
            for (q.First(); !q.Eof(); q.Next())
                *listados << q.Fields(resultado - 1).Value().toString();
            for (q.First(); !q.Eof(); q.Next())
                if (q.Fields(resultado - 1).Value().toString() == valor)
                    break;
            p->B_OK->click();
        });
    }
    // isVisible and keyboard focus need the asset page to be the current one, so tests that check
    // either bring it to the front first.
    void mostraAbaBem() { janela->PageControl1->setCurrentWidget(janela->TSPatrimonio); }
    bool paginaVisivel(QWidget *pagina) { return janela->PageControlBem->isTabVisible(janela->PageControlBem->indexOf(pagina)); }
};

TEST_F(CadastrosBemJanela, EachLookUpFillsItsColumnAndTheDescriptionBesideIt)
{
    using J = TF_Nota_Entrada_Detalhe_Item_Novo;
    struct Caso
    {
        // A pointer to member, since the table is built before a window exists and each case
        // applies it to the window it has opened.
        QToolButton *J::*botao;
        const char *coluna;
        QString escolhido;
        int resultado;
        QStringList listados;      // what the look-up offered in its result column
        QLabel *J::*rotulo;        // null: no description
        QString descricao;
        const char *chave;         // a key the exit fills besides, or null
        QVariant valorChave;
    };
    // The offers are compared in order as well as in content. The aggregate's list includes code
    // 600 of company 2 beside 500, but not the written-off 501.
    const Caso casos[] = {
        {&J::b_categoriaBem, "ID_CATEGORIA_BEM", QStringLiteral("4"), 1, {QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("8")},
         &J::lbDescCategoria, QStringLiteral("Máquinas"), "CALCULAR_DEPRECIACAO", 1},
        {&J::b_marcaBem, "CODIGO_MARCA_BEM", QStringLiteral("BA"), 1, {QStringLiteral("BA"), QStringLiteral("TR")}, &J::lbDescMarca,
         QStringLiteral("Balanças"), "ID_MARCA_BEM", 2},
        // Only the models of the item's brand: the X1 of brand 2.
        {&J::b_modeloBem, "CODIGO_MODELO_BEM", QStringLiteral("X1"), 1, {QStringLiteral("X1")}, &J::lbDescModelo, QStringLiteral("Balança X1"),
         "ID_MODELO_BEM", 21},
        // Without the asset's own cost object: places of the item's location rows (7) or of none; "Pátio" is of 5.
        {&J::b_localBem, "ID_LOCAL_BEM", QStringLiteral("1"), 2, {QStringLiteral("1")}, &J::lbDescLocal, QStringLiteral("Sala"), nullptr, {}},
        {&J::b_agregado, "CODIGO_AGREGADO", QStringLiteral("500"), 2, {QStringLiteral("600"), QStringLiteral("500")}, &J::lbDescAgregado,
         QStringLiteral("TRATOR"), "ID_AGREGADO", 50},
    };
    for (const Caso &c : casos) {
        clearMessages();
        QStringList listados;
        abreItem([&] {
            mostraAbaBem();
            // The model look-up filters by the brand id held in the item, so brand 2 is set first
            // and model 21 is the one offered.
            if (QLatin1String(c.coluna) == QLatin1String("CODIGO_MODELO_BEM"))
                campo("ID_MARCA_BEM").SetValue(2);
            escolheBem(c.escolhido, c.resultado, &listados);
            (janela.get()->*c.botao)->click();
            EXPECT_EQ(campo(c.coluna).AsString(), c.escolhido) << c.coluna;
            EXPECT_EQ((janela.get()->*c.rotulo)->text(), c.descricao) << c.coluna;
            if (c.chave) {
                EXPECT_EQ(campo(c.chave).AsString(), c.valorChave.toString()) << c.coluna;
            }
        });
        EXPECT_EQ(listados, c.listados) << c.coluna;
        EXPECT_TRUE(messages().isEmpty()) << c.coluna << ": " << messages().join(QLatin1Char('|')).toStdString();
    }

    // The responsible person is an employee's name.
    QStringList nomes;
    abreItem([&] {
        mostraAbaBem();
        // Column 2 of this look-up holds the name, and the name goes to the item, not the employee
        // code 9.
        escolheBem(QStringLiteral("Ana Souza"), 2, &nomes);
        janela->b_responsavelBem->click();
        EXPECT_EQ(campo("RESPONSAVEL_BEM").AsString(), QStringLiteral("Ana Souza"));
    });
    EXPECT_TRUE(nomes.contains(QStringLiteral("Ana Souza")));
}

// One window goes through the three categories in turn, so the test also shows that the lock set
// by category 4 is lifted by category 6.
TEST_F(CadastrosBemJanela, TheCategoryRateLocksRateAndLifeAndATypedRateGivesTheLife)
{
    abreItem([&] {
        mostraAbaBem();
        campo("ID_CATEGORIA_BEM").SetValue(4);
        janela->DBEdit_CategoriaBemExit();
        EXPECT_TRUE(paginaVisivel(janela->TSDepreciacao));
        EXPECT_DOUBLE_EQ(valor("TAXA_DEPRECIACAO_BEM"), 20);
        EXPECT_DOUBLE_EQ(valor("VIDA_UTIL_BEM"), 5);
        EXPECT_FALSE(janela->DBEdit_TaxaDepreciacao->isEnabled());
        EXPECT_FALSE(janela->DBEdit_VidaUtil->isEnabled());
        EXPECT_EQ(fundo(janela->DBEdit_TaxaDepreciacao), ui::clMenu());
        EXPECT_EQ(fundo(janela->DBEdit_VidaUtil), ui::clMenu());

        campo("ID_CATEGORIA_BEM").SetValue(6);
        janela->DBEdit_CategoriaBemExit();
        EXPECT_EQ(janela->lbDescCategoria->text(), QStringLiteral("Móveis"));
        EXPECT_TRUE(janela->DBEdit_TaxaDepreciacao->isEnabled()) << "a category without rate lets the user type it";
        EXPECT_TRUE(janela->DBEdit_VidaUtil->isEnabled());
        EXPECT_EQ(fundo(janela->DBEdit_TaxaDepreciacao), ui::clWindow());
        EXPECT_EQ(fundo(janela->DBEdit_VidaUtil), ui::clWindow());
        // The life in years is 100 / rate: 100 / 25 = 4, as 100 / 20 = 5 above. A rate of 0 has no
        // such quotient and gives a life of 0.
        for (const auto &[taxa, vida] : {std::pair{25.0, 4.0}, {0.0, 0.0}}) {
            campo("TAXA_DEPRECIACAO_BEM").SetValue(taxa);
            janela->DBEdit_TaxaDepreciacaoExit();
            EXPECT_DOUBLE_EQ(valor("VIDA_UTIL_BEM"), vida) << taxa;
        }

        campo("ID_CATEGORIA_BEM").SetValue(8);
        janela->DBEdit_CategoriaBemExit();
        EXPECT_DOUBLE_EQ(valor("CALCULAR_DEPRECIACAO"), 0);
        EXPECT_FALSE(paginaVisivel(janela->TSDepreciacao)) << "a category that does not depreciate hides the page";
    });
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// The stored category's rate locks the edits as the window shows the item.
TEST_F(CadastrosBemJanela, AStoredCategoryWithARateShowsTheEditsLocked)
{
    // The category is in the row before the window opens and the test does not call the exit
    // handler, so the lock and the description come from showing the item.
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET ID_CATEGORIA_BEM = 4, CALCULAR_DEPRECIACAO = 1 WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    abreItem([&] {
        EXPECT_TRUE(paginaVisivel(janela->TSDepreciacao));
        EXPECT_FALSE(janela->DBEdit_TaxaDepreciacao->isEnabled());
        EXPECT_EQ(janela->lbDescCategoria->text(), QStringLiteral("Máquinas"));
    });
}

TEST_F(CadastrosBemJanela, TheInitialCodeIsProposedAndRefusedWhenAnotherItemOfTheCompanyHasIt)
{
    abreItem([&] {
        mostraAbaBem();
        // hasFocus is true only in the active window, so the window is activated and pending
        // events run before the focus is tested.
        janela->activateWindow();
        QApplication::processEvents();
        janela->DBEdit_CodigoBemInicialEnter();
        EXPECT_DOUBLE_EQ(valor("CODIGO_BEM_INICIAL"), 601) << "the highest code of all companies + 1";

        campo("CODIGO_BEM_INICIAL").SetValue(500);
        bool abortou = false;
        // The refused exit throws EAbort besides showing its message; catching it here lets the
        // checks below go on in the same window.
        try {
            janela->DBEdit_CodigoBemInicialExit();
        } catch (const core::EAbort &) {
            abortou = true;
        }
        EXPECT_TRUE(abortou);
        QApplication::processEvents();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("info:O Código do Bem informado já existe! Por favor verifique")});
        EXPECT_TRUE(janela->DBEdit_CodigoBemInicial->hasFocus());
        EXPECT_TRUE(armazenado("TAXA_DEPRECIACAO_BEM", 1000).isNull()) << "nothing saved";

        // Another company's code is the edit's to accept; a changed code saves the item at once.
        clearMessages();
        campo("CODIGO_BEM_INICIAL").SetValue(600);
        // The rate serves as a marker: its column was still null after the refusal, so finding 12
        // there shows that the accepted code stored the whole item and not just the code.
        campo("TAXA_DEPRECIACAO_BEM").SetValue(12);
        janela->DBEdit_CodigoBemInicialExit();
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_DOUBLE_EQ(armazenado("TAXA_DEPRECIACAO_BEM", 1000).toDouble(), 12) << "the item was stored";
        EXPECT_EQ(janela->Q_Item_Entrada->State(), dataset::dsEdit) << "back in edit";
    });
}

TEST_F(CadastrosBemJanela, OperationRAsksForTheExistingAssetAndTakesItsData)
{
    // Replaces the A left by SetUp. It comes before abreItem because the tab is already laid out
    // for the operation when the callback starts.
    operacaoBem("R");
    QStringList listados;
    abreItem([&] {
        mostraAbaBem();
        EXPECT_TRUE(janela->pnlCodigoBem->isVisible());
        EXPECT_FALSE(janela->DBEdit_CodigoBemInicial->isVisible());
        EXPECT_FALSE(janela->pnlCadastrosBem->isVisible());
        EXPECT_TRUE(janela->DBEdit_DescricaoBem->ReadOnly());
        EXPECT_EQ(fundo(janela->DBEdit_DescricaoBem), ui::clMenu());
        EXPECT_FALSE(paginaVisivel(janela->TSSeriePlaca));
        EXPECT_FALSE(paginaVisivel(janela->TSAgregado));
        // No hidden page is the one shown: the location's general page, with the asset's cost object.
        EXPECT_EQ(janela->PageControlBem->currentWidget(), janela->TSLocalizacao);
        EXPECT_EQ(janela->PageControlLocalizacao->currentWidget(), janela->TSGeral);
        escolheBem(QStringLiteral("500"), 2, &listados);
        janela->b_bem->click();
        // Asset 50 holds just the ids 1 and 11 of its brand and model; the codes TR and X1 have to
        // be fetched from the brand and model tables.
        const struct
        {
            const char *coluna;
            QString valor;
        } esperados[] = {{"CODIGO_BEM", QStringLiteral("500")}, {"ID_BEM", QStringLiteral("50")}, {"DESCRICAO_BEM", QStringLiteral("TRATOR")},
                         {"ID_CATEGORIA_BEM", QStringLiteral("4")}, {"ID_MARCA_BEM", QStringLiteral("1")}, {"CODIGO_MARCA_BEM", QStringLiteral("TR")},
                         {"ID_MODELO_BEM", QStringLiteral("11")}, {"CODIGO_MODELO_BEM", QStringLiteral("X1")},
                         {"CODIGO_OBJETO_CUSTO_BEM", QStringLiteral("7")}, {"ID_LOCAL_BEM", QStringLiteral("1")},
                         {"RESPONSAVEL_BEM", QStringLiteral("Ana Souza")}};
        for (const auto &e : esperados)
            EXPECT_EQ(campo(e.coluna).AsString(), e.valor) << e.coluna;
        EXPECT_EQ(janela->lbDescMarca->text(), QStringLiteral("Tratores"));
        EXPECT_EQ(janela->lbDescModelo->text(), QStringLiteral("Trator X1"));
        EXPECT_EQ(janela->lbDescObjetoCusto->text(), QStringLiteral("Abate"));
        EXPECT_EQ(janela->lbDescLocal->text(), QStringLiteral("Sala"));
        EXPECT_TRUE(janela->DBEdit_ObjetoCustoBem->isEnabled()) << "operation R gives the asset its own cost object";
    });
    EXPECT_EQ(listados, (QStringList{QStringLiteral("600"), QStringLiteral("500")})) << "written-off assets are not offered";
}

TEST_F(CadastrosBemJanela, OperationAShowsTheAggregateOnlyForOneUnit)
{
    abreItem([&] {
        EXPECT_TRUE(paginaVisivel(janela->TSAgregado));
        // This test does not bring the asset page to the front, so isVisible could be false for
        // that reason alone; isVisibleTo leaves the state of the page itself out of the answer.
        EXPECT_FALSE(janela->pnlCodigoBem->isVisibleTo(janela->TSPatrimonio));
        EXPECT_FALSE(janela->DBEdit_DescricaoBem->ReadOnly());
        EXPECT_EQ(fundo(janela->DBEdit_DescricaoBem), ui::clWindow());
    });
    // Changes the quantity between two openings: the pages follow the stored row, so 1 unit has
    // the aggregate page and 2 units do not.
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET QUANTIDADE_CONVERSAO = 2, QUANTIDADE_UND = 2 WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    abreItem([&] { EXPECT_FALSE(paginaVisivel(janela->TSAgregado)); });
}

} // namespace
