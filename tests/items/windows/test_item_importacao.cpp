// The item window's import tab offscreen: shown by the category, the route and intermediary choices that
// show and clear their fields, the exits of the state, exporter and intermediary, and the additions written
// through their dialog.
#include "items/windows/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DataControls.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/WindowCheck.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/OnModal.h"
#include "items/windows/DisposicaoItem.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace korva;
using namespace korva::items;

namespace {

// Item 1000 of an import: its declaration complete, shipped by sea (12.50 of renewal), imported on behalf
// of entity 6001. Suppliers 801 (active, entity 5801) and 802 (inactive, entity 5802).
class ImportacaoItemJanela : public test::ItemNovoWindow
{
protected:
    // Every test of this class starts from these rows. Supplier codes (801) and entity ids (5801)
    // differ, so a test sees at once which of the two a field holds.
    void SetUp() override
    {
        ItemNovoWindow::SetUp();
        // The showing reads this flag of category 5 to decide on the import tab; with 0 the tab is
        // hidden, as the first test checks.
        exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET IMPORTACAO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE, SITUACAO) VALUES "
                            "(801, 'Exportadora do Porto Lda', 5801, 'A'), (802, 'Antiga Comercial SA', 5802, 'I')"));
        // 6999 is not inserted here: the test of the exits uses it as an intermediary that does
        // not exist.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (6001, 'Agente Comercial'), (6002, 'Trading Sul')"));
        // "EX" has a row with a name, so its empty caption and its absence from the look-up come
        // from a rule about abroad and not from a missing row.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME) VALUES ('PR', 'Paraná'), ('EX', 'Exterior')"));
        // The item must be inserted before the UPDATE below, which would otherwise match no row
        // and leave the declaration empty without an error.
        itemNoBanco(1000, 100, 2, 100, 200, 2);
        // One parameter, :D, fills both the registration and the clearance date. The exporter is
        // stored as entity 5801, although the window shows and takes supplier code 801.
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET TIPO_DI = 0, NUMERO_DI = '2411223344', DATA_REGISTRO_DI = :D, ID_ENTIDADE_EXPORTADOR = 5801, "
                            "UF_DESEMBARACO = 'PR', LOCAL_DESEMBARACO = 'Paranaguá', DATA_DESEMBARACO = :D, BASE_CALCULO_IMPORTACAO = 200, "
                            "DESPESAS_ADUANEIRAS = 0, IOF = 0, TPVIA_TRANSPORTE_INTERMEDIARIO = 1, IMPORT_VALOR_ADICIONAL_RENOV = 12.5, "
                            "IMPORT_TIPO_INTERMEDIADOR = 2, IMPORT_ID_ENTIDADE_INTER = 6001 WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"),
             {{QStringLiteral("D"), QDateTime(QDate(2026, 3, 2), QTime(0, 0))}});
    }
    // Asks for the tab's own visibility, not whether its page is in front. A page that is not in
    // the tab widget gives index -1, which also reads as not visible.
    bool abaVisivel() { return janela->PageControl1->isTabVisible(janela->PageControl1->indexOf(janela->TSImportacao)); }
    // Counts rows of the table and not of the grid, so a test can tell an addition that was
    // written from one that is only displayed.
    int adicoes() { return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_ADICAO WHERE SEQUENCIAL_ITEM_ENTRADA = 1000")).toInt(); }
};

// The flag changes between two showings of the same window. The second one proves that the
// visibility is decided anew each time and that a tab shown before is hidden again.
TEST_F(ImportacaoItemJanela, TheTabIsForImportCategoriesOnly)
{
    abreItem([&] { EXPECT_TRUE(abaVisivel()); });
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET IMPORTACAO = 0 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
    abreItem([&] { EXPECT_FALSE(abaVisivel()); });
}

TEST_F(ImportacaoItemJanela, TheDrawbackConcessionActIsStoredWithTheItem)
{
    abreItem([&] {
        auto *legenda = qobject_cast<QLabel *>(disposicao::rotuloDe(janela->DBEdit_NumeroAcDraw));
        // An ASSERT inside the lambda returns from the lambda only: the steps left in it are
        // skipped, but the checks after abreItem still run.
        ASSERT_NE(legenda, nullptr);
        EXPECT_EQ(legenda->text(), QStringLiteral("Ato Concessório Drawback"));
        EXPECT_TRUE(janela->DBEdit_NumeroAcDraw->isEnabled());
        EXPECT_EQ(janela->DBEdit_NumeroAcDraw->DataField(), QStringLiteral("NUMERO_ACDRAW"));
        // The value goes straight into the field and no key is typed; the check of DataField above
        // is what ties the edit to this column.
        campo("NUMERO_ACDRAW").SetValue(QStringLiteral("20260012345"));
        janela->B_Grava->click();
    });
    EXPECT_EQ(dialogs->pending(), 0);
    // Read back from the table and not from the window's dataset, so it holds only if the save
    // wrote the column.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT NUMERO_ACDRAW FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 1000")).toString(),
              QStringLiteral("20260012345"));
}

// Each field on its page under its caption.
TEST_F(ImportacaoItemJanela, TheDeclarationItsValuesAndTheIntermediaryOnTheirPages)
{
    abreItem([&] {
        QStringList paginas;
        for (int i = 0; i < janela->PageControlImportacao->count(); ++i)
            paginas << janela->PageControlImportacao->tabText(i);
        EXPECT_EQ(paginas, (QStringList{"Declaração de Importação", "Valores", "Intermediador"}));
        // Each column is searched for beneath its own page only, so an edit moved to another page
        // fails here even if its caption is still right.
        const struct
        {
            QWidget *pagina;
            const char *coluna;
            const char *legenda;
        } campos[] = {{janela->TSDeclaracaoImportacao, "NUMERO_DI", "Número DI"},
                      {janela->TSDeclaracaoImportacao, "DATA_REGISTRO_DI", "Data Registro DI"},
                      {janela->TSDeclaracaoImportacao, "UF_DESEMBARACO", "UF Desembaraço"},
                      {janela->TSDeclaracaoImportacao, "LOCAL_DESEMBARACO", "Local Desembaraço"},
                      {janela->TSDeclaracaoImportacao, "DATA_DESEMBARACO", "Data Desembaraço"},
                      {janela->TSValoresImportacao, "BASE_CALCULO_IMPORTACAO", "Base Cálculo Imposto"},
                      {janela->TSValoresImportacao, "DESPESAS_ADUANEIRAS", "Despesas Aduaneiras"},
                      {janela->TSValoresImportacao, "VALOR_IMPOSTO_IMPORTACAO", "Valor Imposto Importação"},
                      {janela->TSValoresImportacao, "IOF", "Valor IOF"},
                      {janela->TSIntermediador, "IMPORT_VALOR_ADICIONAL_RENOV", "Valor Adicional Renovação M. Mercante"}};
        for (const auto &k : campos) {
            SCOPED_TRACE(k.coluna);
            ui::DBEdit *edit = nullptr;
            // The edits are found by the column they are bound to, whatever their object names. If
            // two on a page shared a column, the last one found would be checked.
            for (ui::DBEdit *e : k.pagina->findChildren<ui::DBEdit *>())
                if (e->DataField() == QLatin1String(k.coluna))
                    edit = e;
            ASSERT_NE(edit, nullptr);
            auto *legenda = qobject_cast<QLabel *>(disposicao::rotuloDe(edit));
            ASSERT_NE(legenda, nullptr);
            EXPECT_EQ(legenda->text(), QString::fromUtf8(k.legenda));
        }
        // The label is taken once, before the route changes, so that the same object is examined
        // in both states.
        QWidget *legenda = disposicao::rotuloDe(janela->DBEdit_AdicionalRenovacao);
        ASSERT_NE(legenda, nullptr);
        // isHidden tells whether the widget itself was hidden. isVisible would also be false
        // merely because the intermediary page is not the one in front.
        EXPECT_FALSE(legenda->isHidden()) << "by sea: the renewal with its caption";
        janela->rgViaTransporte->button(3)->click(); // "Aérea"
        EXPECT_TRUE(legenda->isHidden()) << "the caption goes with the edit";
        EXPECT_EQ(janela->lbExportador->parentWidget(), janela->TSDeclaracaoImportacao);
        EXPECT_TRUE(janela->TSIntermediador->isAncestorOf(janela->pnlIntermediador));
        descarta();
    });
}

// A state typed in lower case is kept in upper case; "EX" is taken by the edit and refused by the save.
TEST_F(ImportacaoItemJanela, TheClearanceStateInUpperCaseAndAbroadRefusedBySave)
{
    abreItem([&] {
        // Setting the field does not move the focus, so the edit's exit is called by hand; the
        // upper case and the state's name come from that exit.
        campo("UF_DESEMBARACO").SetValue(QStringLiteral("pr"));
        janela->DBEdit_UfDesembaracoExit();
        EXPECT_EQ(campo("UF_DESEMBARACO").AsString(), QStringLiteral("PR"));
        EXPECT_EQ(janela->lbUfDesembaraco->text(), QStringLiteral("Paraná"));
        campo("UF_DESEMBARACO").SetValue(QStringLiteral("ex"));
        janela->DBEdit_UfDesembaracoExit();
        EXPECT_EQ(campo("UF_DESEMBARACO").AsString(), QStringLiteral("EX"));
        // The name is empty although the table has "Exterior" for "EX".
        EXPECT_TRUE(janela->lbUfDesembaraco->text().isEmpty());
        // The answer is queued before the click because the message comes up while the click is
        // still running.
        dialogs->answer(core::mrOk, QStringLiteral("UF do desembaraço deve ser diferente de EX!"));
        janela->B_Grava->click();
        EXPECT_TRUE(janela->isVisible()) << "refused: the window stays open";
        descarta();
    });
    // Nothing left over means that the queued refusal was really asked for.
    EXPECT_EQ(dialogs->pending(), 0);
    // The row still has the "PR" of the set-up, so the refused save wrote nothing.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT UF_DESEMBARACO FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 1000")).toString(),
              QStringLiteral("PR"));
}

TEST_F(ImportacaoItemJanela, TheRouteAndTheIntermediaryTypeShowAndClearTheirFields)
{
    abreItem([&] {
        // As stored: by sea with its renewal value, on behalf of the intermediary shown by name.
        EXPECT_FALSE(janela->DBEdit_AdicionalRenovacao->isHidden());
        EXPECT_FALSE(janela->pnlIntermediador->isHidden());
        EXPECT_EQ(janela->lbIntermediador->text(), QStringLiteral("Agente Comercial"));
        // The item stores only entity 5801; the showing has to find the supplier of that entity to
        // fill in code 801.
        EXPECT_EQ(janela->edExportador->text(), QStringLiteral("801"));
        EXPECT_EQ(janela->lbUfDesembaraco->text(), QStringLiteral("Paraná"));
        // Buttons count from 0 and the stored route from 1: button 3 stores 4, as the set-up's 1
        // is the first button, by sea. Leaving the sea route also resets the renewal from 12.50 to
        // 0.
        janela->rgViaTransporte->button(3)->click(); // "Aérea"
        EXPECT_TRUE(janela->DBEdit_AdicionalRenovacao->isHidden());
        EXPECT_DOUBLE_EQ(valor("IMPORT_VALOR_ADICIONAL_RENOV"), 0);
        EXPECT_EQ(valor("TPVIA_TRANSPORTE_INTERMEDIARIO"), 4);
        // This type also works with an intermediary, so going to it from the stored type must not
        // lose entity 6001.
        janela->rgTipoIntermediador->button(2)->click(); // "Importação por encomenda" keeps it
        EXPECT_EQ(campo("IMPORT_ID_ENTIDADE_INTER").AsInteger(), 6001);
        // Own account has no intermediary. The panel, the entity and the name must go together, or
        // a hidden 6001 would remain in the item and could be saved unseen.
        janela->rgTipoIntermediador->button(0)->click(); // "Importação por conta própria"
        EXPECT_TRUE(janela->pnlIntermediador->isHidden());
        EXPECT_TRUE(campo("IMPORT_ID_ENTIDADE_INTER").IsNull());
        EXPECT_TRUE(janela->lbIntermediador->text().isEmpty());
    });
}

TEST_F(ImportacaoItemJanela, TheExitsOfTheStateTheExporterAndTheIntermediary)
{
    abreItem([&] {
        struct Estado
        {
            const char *uf, *nome;
        };
        // "PR" comes first so that the two empty results after it prove that an earlier name is
        // removed: "EX" has a row but is abroad, "ZZ" has none inserted here.
        for (const Estado &k : {Estado{"PR", "Paraná"}, {"EX", ""}, {"ZZ", ""}}) {
            campo("UF_DESEMBARACO").SetValue(QString::fromLatin1(k.uf));
            janela->DBEdit_UfDesembaracoExit();
            EXPECT_EQ(janela->lbUfDesembaraco->text(), QString::fromUtf8(k.nome)) << k.uf;
        }
        struct Exportador
        {
            const char *codigo;
            const char *nome;
            QVariant entidade;
        };
        // The order makes each step a change: the stored 5801 is cleared by inactive 802, set
        // again by 801 and cleared again by "abc", which is not a number.
        for (const Exportador &k : {Exportador{"802", "", QVariant()}, {"801", "Exportadora do Porto Lda", 5801}, {"abc", "", QVariant()}}) {
            janela->edExportador->setText(QString::fromLatin1(k.codigo));
            janela->edExportadorExit();
            EXPECT_EQ(janela->lbExportador->text(), QString::fromUtf8(k.nome)) << k.codigo;
            EXPECT_EQ(campo("ID_ENTIDADE_EXPORTADOR").IsNull(), k.entidade.isNull()) << k.codigo;
            if (!k.entidade.isNull()) {
                EXPECT_EQ(campo("ID_ENTIDADE_EXPORTADOR").AsInteger(), k.entidade.toInt());
            }
        }
        campo("IMPORT_ID_ENTIDADE_INTER").SetValue(6002);
        janela->DBEdit_IntermediadorExit();
        EXPECT_EQ(janela->lbIntermediador->text(), QStringLiteral("Trading Sul"));
        // An unknown entity is not kept: the exit empties the field itself as well as the name, so
        // 6002 and "Trading Sul" both disappear.
        campo("IMPORT_ID_ENTIDADE_INTER").SetValue(6999);
        janela->DBEdit_IntermediadorExit();
        EXPECT_TRUE(campo("IMPORT_ID_ENTIDADE_INTER").IsNull());
        EXPECT_TRUE(janela->lbIntermediador->text().isEmpty());
    });
}

TEST_F(ImportacaoItemJanela, TheLookUpButtonsOfferWhatEachFieldMayTakeAndRunItsExit)
{
    abreItem([&] {
        // The set-up already has "PR" and "Paraná". Without emptying them first, the checks below
        // would pass even if the look-up returned nothing.
        campo("UF_DESEMBARACO").Clear();
        janela->DBEdit_UfDesembaracoExit();
        QStringList listados;
        // The choice is arranged before the click, since the look-up opens and closes within it.
        test::escolhePesquisa(QStringLiteral("PR"), &listados);
        janela->b_ufDesembaraco->click();
        EXPECT_TRUE(listados.contains(QStringLiteral("PR")));
        EXPECT_FALSE(listados.contains(QStringLiteral("EX"))) << "abroad is not a clearance state";
        EXPECT_EQ(campo("UF_DESEMBARACO").AsString(), QStringLiteral("PR"));
        EXPECT_EQ(janela->lbUfDesembaraco->text(), QStringLiteral("Paraná"));

        janela->edExportador->clear();
        janela->edExportadorExit();
        // Emptied so that codes listed by the state look-up cannot count for the suppliers.
        listados.clear();
        test::escolhePesquisa(QStringLiteral("801"), &listados);
        janela->b_exportador->click();
        EXPECT_TRUE(listados.contains(QStringLiteral("801")));
        EXPECT_FALSE(listados.contains(QStringLiteral("802"))) << "an inactive supplier is not offered";
        EXPECT_EQ(janela->edExportador->text(), QStringLiteral("801"));
        EXPECT_EQ(janela->lbExportador->text(), QStringLiteral("Exportadora do Porto Lda"));
        EXPECT_EQ(campo("ID_ENTIDADE_EXPORTADOR").AsInteger(), 5801);

        // No clearing of the field is needed here: the item still has 6001, so 6002 can only come
        // from the look-up.
        listados.clear();
        test::escolhePesquisa(QStringLiteral("6002"), &listados);
        janela->b_intermediador->click();
        EXPECT_TRUE(listados.contains(QStringLiteral("6001")) && listados.contains(QStringLiteral("6002")));
        EXPECT_EQ(campo("IMPORT_ID_ENTIDADE_INTER").AsInteger(), 6002);
        EXPECT_EQ(janela->lbIntermediador->text(), QStringLiteral("Trading Sul"));
        test::escolhePesquisa(QString(), &listados);
        janela->b_intermediador->click();
        EXPECT_EQ(campo("IMPORT_ID_ENTIDADE_INTER").AsInteger(), 6002) << "cancelled: the intermediary stays";
    });
}

// F3 in the exporter's code edit presses its look-up; the chosen supplier is taken as by the button.
TEST_F(ImportacaoItemJanela, F3InTheExporterEditOpensItsLookUp)
{
    abreItem([&] {
        // Emptied through the exit, so the 801 and 5801 found at the end come from the look-up and
        // not from the stored item.
        janela->edExportador->clear();
        janela->edExportadorExit();
        EXPECT_TRUE(campo("ID_ENTIDADE_EXPORTADOR").IsNull());
        QStringList listados;
        int vistas = 0;
        test::escolhePesquisa(QStringLiteral("801"), &listados, &vistas);
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        // sendEvent delivers the key to the edit at once, without needing focus, and returns after
        // it is handled. It does not take ownership, so the event can live on the stack.
        QApplication::sendEvent(janela->edExportador, &f3);
        // Exactly one look-up: a key handled both by the edit and by the window would open a
        // second.
        EXPECT_EQ(vistas, 1);
        EXPECT_EQ(janela->edExportador->text(), QStringLiteral("801"));
        EXPECT_EQ(janela->lbExportador->text(), QStringLiteral("Exportadora do Porto Lda"));
        EXPECT_EQ(campo("ID_ENTIDADE_EXPORTADOR").AsInteger(), 5801);
    });
}

// The additions grid's popup menu: Insert adds, Enter changes, Ctrl+Delete deletes, as the buttons do.
TEST_F(ImportacaoItemJanela, TheAdditionsPopupMenuClicksTheButtons)
{
    // Inserted before the showing, which loads it into the grid. The manufacturer is stored as
    // entity 5801, not as supplier code 801.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA_ADICAO (ID_ITEM_ENTRADA_ADICAO, SEQUENCIAL_ITEM_ENTRADA, NUMERO_ADICAO, CODIGO_FABRICANTE) "
                        "VALUES (1, 1000, '001', 5801)"));
    abreItem([&] {
        // The actions are addressed by position below, so their order matters: insert, change,
        // delete.
        const QList<QAction *> itens = janela->GridAdicao->actions();
        ASSERT_EQ(itens.size(), 3);
        EXPECT_EQ(itens[0]->shortcut(), QKeySequence(Qt::Key_Insert));
        // This is the main Return key; Qt has a separate code, Key_Enter, for the one on the
        // keypad.
        EXPECT_EQ(itens[1]->shortcut(), QKeySequence(Qt::Key_Return));
        EXPECT_EQ(itens[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
        ASSERT_EQ(janela->GridAdicao->rowCount(), 1);
        // The deletion applies to the grid's current row, so one must be chosen before the action
        // is triggered.
        janela->GridAdicao->setCurrentCell(0, 0);
        dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir registro?"));
        itens[2]->trigger();
        EXPECT_EQ(janela->GridAdicao->rowCount(), 0);
    });
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(adicoes(), 0);
}

TEST_F(ImportacaoItemJanela, AnAdditionNeedsItsNumberAndAnActiveManufacturer)
{
    abreItem([&] {
        // Only registered here: the body runs when the dialog opens, during the click on
        // B_AdicionaAdicao further down. The grid checks after that click therefore see the
        // finished addition.
        test::quandoAbrir<TF_NotaEntradaDetalheItemAdicao_Novo>([&](TF_NotaEntradaDetalheItemAdicao_Novo *d) {
            // This field holds the supplier code as typed; CODIGO_FABRICANTE holds the entity that
            // the exit finds for it.
            dataset::Field &fabricante = d->Q_Adicao->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"));
            // The dialog as laid out: captions, the manufacturer's search button and name beside its code.
            const QStringList faltas = test::windowFaults(d);
            EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(d->b_fabricante->toolTip(), QStringLiteral("Pesquisar (F3)"));
            d->DBEdit_NumeroAdicao->setFocus();
            QTest::keyClicks(d->DBEdit_NumeroAdicao, QStringLiteral("1234"));
            EXPECT_EQ(d->DBEdit_NumeroAdicao->text(), QStringLiteral("123")) << "three characters at most";
            // Removes the "123" just typed, so the save meets an empty number. No manufacturer has
            // been entered yet either, and the message expected next shows that the number is
            // checked first.
            d->Q_Adicao->FieldByName(QStringLiteral("NUMERO_ADICAO")).Clear();
            dialogs->answer(core::mrOk, QStringLiteral("O campo número adição deve ser informado!"));
            d->B_Grava->click();
            d->Q_Adicao->FieldByName(QStringLiteral("NUMERO_ADICAO")).SetValue(QStringLiteral("001"));
            // An inactive supplier: the name and the manufacturer go, the code stays; the save is refused.
            fabricante.SetValue(802);
            d->DBEdit_FabricanteExit();
            EXPECT_TRUE(d->Q_Adicao->FieldByName(QStringLiteral("CODIGO_FABRICANTE")).IsNull());
            EXPECT_TRUE(d->Q_Adicao->FieldByName(QStringLiteral("RAZAO_SOCIAL_FABRICANTE")).IsNull());
            EXPECT_EQ(fabricante.AsInteger(), 802);
            dialogs->answer(core::mrOk, QStringLiteral("Código do Fabricante inválido ou não informado!"));
            d->B_Grava->click();
            // Both refused saves have left the table empty.
            EXPECT_EQ(adicoes(), 0);
            fabricante.SetValue(801);
            // The exit must run again after the code changes: it supplies the name and the entity
            // whose absence caused the refusal.
            d->DBEdit_FabricanteExit();
            EXPECT_EQ(d->Q_Adicao->FieldByName(QStringLiteral("RAZAO_SOCIAL_FABRICANTE")).AsString(), QStringLiteral("Exportadora do Porto Lda"));
            d->Q_Adicao->FieldByName(QStringLiteral("DESCONTO")).SetValue(1234.5);
            // No message is expected this time: with number 001 and active supplier 801 the save
            // goes through and the dialog closes.
            d->B_Grava->click();
        });
        janela->B_AdicionaAdicao->click();
        ASSERT_EQ(janela->GridAdicao->rowCount(), 1);
        EXPECT_EQ(janela->GridAdicao->item(0, 0)->text(), QStringLiteral("001"));
        // The grid shows supplier code 801 while the table, read below, has entity 5801 for the
        // same addition.
        EXPECT_EQ(janela->GridAdicao->item(0, 1)->text(), QStringLiteral("801"));
        // The discount 1234.5 is displayed with a point for thousands, a comma for decimals and
        // two places.
        EXPECT_EQ(janela->GridAdicao->item(0, 2)->text(), QStringLiteral("1.234,50"));
        // The row is in the table although the item itself has not been saved: the dialog's own
        // save writes it. The deletion below likewise takes effect at once.
        EXPECT_EQ(adicoes(), 1);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT CODIGO_FABRICANTE FROM KORVA_MAT.ITEM_ENTRADA_ADICAO")).toInt(), 5801);
        janela->GridAdicao->setCurrentCell(0, 0);
        dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir registro?"));
        janela->B_ExcluiAdicao->click();
        EXPECT_EQ(janela->GridAdicao->rowCount(), 0);
        EXPECT_EQ(adicoes(), 0);
    });
    // All three answers, the two refusals and the confirmed deletion, have been used.
    EXPECT_EQ(dialogs->pending(), 0);
}

} // namespace
