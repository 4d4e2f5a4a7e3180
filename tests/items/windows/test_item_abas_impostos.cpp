// The item window's tax tabs offscreen on the backend under test: the monophasic field states by suffix,
// the social-security retention with its processes, the invoice closed for tax changes, the IVA company,
// and each tab's exits with a value taken and a value refused.
#include "items/core/CalculoImpostos.h"
#include "items/core/RetencaoPrevidencia.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Processos.h"
#include "platform/ui/DataControls.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/WindowCheck.h"

#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QToolButton>

using namespace korva;
using namespace korva::items;

namespace {

// The tests share one path. `item` writes tax columns into the stored row, `abreItem` opens that
// row in the window and runs the checks while it is shown, and `sai` imitates typing into a field
// and leaving it. `valor` and `campo` then read what the window's dataset holds. The database must
// be prepared before the window opens, because the item is loaded on opening.
class ItemAbasImpostos : public test::ItemNovoWindow
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, since the row below is written into what it prepares. The
        // expected amounts of several tests start from this item's goods of 200.00.
        ItemNovoWindow::SetUp();
        itemNoBanco(1000, 100, 2, 100, 200, 2);
    }
    void item(const QString &sets, const db::Params &p = {})
    {
        // `sets` becomes part of the SQL text, while values can go through `p` as bound
        // parameters. The WHERE limits the change to item 1000, the one that `abreItem` opens.
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET %1 WHERE SEQUENCIAL_ITEM_ENTRADA = 1000").arg(sets), p);
    }
    // Opens the stored item and runs `corpo` while the window is shown; the window is then left unsaved.
    void abreItem(const std::function<void()> &corpo, const NotaItemEntrada &n = nota())
    {
        // Counts the times the callback ran. If the window did not open, the checks in `corpo`
        // would be skipped silently; the comparison with 1 at the end turns that into a failure.
        int vistas = 0;
        // Armed before `abre`, because that call does not return until the window is closed. The
        // callback is what closes it.
        test::onModal(
            [&](QWidget *) {
                // A failed ASSERT inside `corpo` returns to this point, so `descarta` still runs
                // and the window does not stay open waiting.
                corpo();
                descarta();
            },
            &vistas);
        abre(n, 1000, false);
        EXPECT_EQ(vistas, 1);
    }
    void sai(const char *coluna, const QVariant &v, void (TF_Nota_Entrada_Detalhe_Item_Novo::*saida)())
    {
        // The entry comes before the value is set because the exits compare with what the field
        // held on entering. Reversed, the new value would be taken as the old one and the exit
        // would see no change.
        janela->EntraCampoImposto(QString::fromLatin1(coluna));
        campo(coluna).SetValue(v);
        (janela.get()->*saida)();
    }
    bool abaVisivel(QWidget *aba) { return janela->PageControl4->isTabVisible(janela->PageControl4->indexOf(aba)); }
};

// The fuel product of material 100 and the four monophasic CSTs.
class ItemMonofasico : public ItemAbasImpostos
{
protected:
    // Adds what makes the stored item a fuel. The ANP code links the product of material 100 to
    // the fuel row with its ad-rem rate and blend index, so the two inserts must carry the same
    // code.
    void SetUp() override
    {
        ItemAbasImpostos::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_PRODUTO_ANP) VALUES (50, '100', '420102004')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC (ID_COMBUSTIVEIS_TRIB_MONOFASIC, CODIGO_PRODUTO_ANP, ADREM_ICMS, "
                            "INDICE_MISTURA) VALUES (1, '420102004', 1.2571, 27)"));
        // The flag TRIBUTACAO_MONOFASICA is what marks a CST as monophasic. The test that refuses
        // a change of kind relies on these four having it.
        for (const char *cst : {"002", "015", "053", "061"})
            exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, "
                                "TRIBUTACAO_MONOFASICA) VALUES (:C, 'Monofásica', 1, 1)"),
                 {{QStringLiteral("C"), QString::fromLatin1(cst)}});
    }
};

// Suffix x field -> enabled, every release box unmarked unless the case marks one.
TEST_F(ItemMonofasico, FieldStatesBySuffix)
{
    // Suffix 15 appears twice, with and without the release of the withheld base. The two rows
    // differ in `qbcMonoReten` alone, so marking the box must open that one edit and nothing else
    // in the list.
    const struct
    {
        const char *cst;
        int liberaQbcMonoReten;
        // The cases are filled by position, so these names must stay in the order of the heading
        // above the rows. Swapping two of them would still compile and would check the wrong
        // controls.
        bool reducao, diferimento, icmsDestacado, caixaBase, caixasRetencao, qbcMonoReten, destino, adRemReten, motivo, caixasRetido,
            qbcMonoRet, adRemRet, base;
    } casos[] = {
        //        red    dif    dest   cxBase cxRet  qbcRt  pDest  adRt   mot    cxRetd qbcRtd adRtd  base
        {"002", 0, false, false, false, true, false, false, false, false, false, false, false, false, true},
        {"015", 0, true, false, false, true, true, false, true, true, true, false, false, false, true},
        {"015", 1, true, false, false, true, true, true, true, true, true, false, false, false, true},
        {"053", 0, false, true, false, true, false, false, false, false, false, false, false, false, true},
        {"061", 0, false, false, false, false, false, false, false, false, false, true, false, true, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.cst) + (c.liberaQbcMonoReten ? " released" : ""));
        // CST and release flag are written to the stored row and not set in the window, so the
        // states checked are those given to an item on opening, before anything is typed.
        item(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA = :C, LIBERA_QBCMONORETEN = :L"),
             {{QStringLiteral("C"), QString::fromLatin1(c.cst)}, {QStringLiteral("L"), c.liberaQbcMonoReten}});
        abreItem([&] {
            EXPECT_TRUE(abaVisivel(janela->TSMONOFASICO));
            // Entries with a plain `false` must be disabled in all five cases. `caixasRetencao`
            // and `caixasRetido` each stand for a pair of release boxes that open and close
            // together.
            const std::pair<QWidget *, bool> esperados[] = {
                {janela->DBEdit16, c.reducao},
                {janela->DBEdit_Diferimento, c.diferimento},
                {janela->DBEdit_AliqDesoneracao, false},
                {janela->DBEdit_ValorDesoneracao, false},
                {janela->chkLiberadaValorDesoneracao, false},
                {janela->DBEdit_IcmsDestacado, c.icmsDestacado},
                {janela->chkLiberadaBaseICMS, c.caixaBase},
                {janela->chkLiberaQbcMonoReten, c.caixasRetencao},
                {janela->chkLiberaVicmsMonoReten, c.caixasRetencao},
                {janela->DBEdit_QbcMonoReten, c.qbcMonoReten},
                {janela->DBEdit_VicmsMonoReten, false},
                {janela->DBEdit_PercentualDestino, c.destino},
                {janela->DBEdit_AdRemReten, c.adRemReten},
                {janela->DBEdit_MotivoAdRem, c.motivo},
                {janela->chkLiberaQbcMonoRet, c.caixasRetido},
                {janela->chkLiberaVicmsMonoRet, c.caixasRetido},
                {janela->DBEdit_QbcMonoRet, c.qbcMonoRet},
                {janela->DBEdit_AdRemRet, c.adRemRet},
                {janela->DBEdit_VicmsMonoRet, false},
                {janela->DBEdit_BaseICMS, c.base},
            };
            for (const auto &[w, habilitado] : esperados)
                EXPECT_EQ(w->isEnabled(), habilitado) << w->objectName().toStdString();
            // The released base of the withheld group shows the released colour.
            if (c.liberaQbcMonoReten) {
                // Colour and enabled state are checked apart, because an edit can be open without
                // showing that its value was released by hand.
                EXPECT_EQ(janela->DBEdit_QbcMonoReten->palette().color(QPalette::Base), QColor(0xff, 0xff, 0xae));
            }
        });
    }
    // A product that is not a fuel hides the tab whatever the CST.
    exec(QStringLiteral("DELETE FROM KORVA_VEN.PRODUTO"));
    // The row still has CST 061 from the last case, so the missing product is the one thing that
    // can hide the tab here.
    abreItem([&] { EXPECT_FALSE(abaVisivel(janela->TSMONOFASICO)); });
}

// Suffix 15, 1,000 KG with blend index 27: base 730, withheld base 0.27 x 730 / 0.73 = 270.00. A typed
// withheld base is recomputed unless its box is marked.
TEST_F(ItemMonofasico, TheWithheldBaseKeepsATypedValueOnlyWhileReleased)
{
    // The amounts follow from the item's own columns: 1,000 less 27 % is 730, 730 at 1.2 is
    // 876.00, and the withheld 270 at 0.5 is 135.00. The rate 1.2571 of the fuel table takes no
    // part in these numbers.
    item(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA = '015', QUANTIDADE_UND = 1000, ICMS = 1.2, PERCENTUAL_INDICE_MISTURA = 27, "
                        "ADREMICMSRETEN = 0.5, CODIGO_PRODUTO_ANP = '999'"));
    abreItem([&] {
        EXPECT_DOUBLE_EQ(valor("BASE_CALCULO_ICMS"), 730);
        EXPECT_DOUBLE_EQ(valor("QBCMONORETEN"), 270);
        EXPECT_DOUBLE_EQ(valor("VICMSMONORETEN"), 135);
        EXPECT_DOUBLE_EQ(valor("VALOR_ICMS_NFE"), 876);
        janela->EntraCampoImposto(QStringLiteral("QBCMONORETEN"));
        campo("QBCMONORETEN").SetValue(500);
        // The typed 500 is put back to 270 by the recalculation on exit, since the release box is
        // still unmarked.
        janela->SaiCampoMonofasico(QStringLiteral("QBCMONORETEN"));
        EXPECT_DOUBLE_EQ(valor("QBCMONORETEN"), 270) << "refused: not released";
        // `setChecked` does not emit `clicked`, so the handler is called by hand, with the box as
        // argument because one handler serves several boxes.
        janela->chkLiberaQbcMonoReten->setChecked(true);
        janela->chkMonofasicoClick(janela->chkLiberaQbcMonoReten);
        EXPECT_TRUE(janela->DBEdit_QbcMonoReten->isEnabled());
        // The field is entered and typed into again. The 500 of the first attempt was replaced, so
        // nothing of it is left for the released field to keep.
        janela->EntraCampoImposto(QStringLiteral("QBCMONORETEN"));
        campo("QBCMONORETEN").SetValue(500);
        janela->SaiCampoMonofasico(QStringLiteral("QBCMONORETEN"));
        EXPECT_DOUBLE_EQ(valor("QBCMONORETEN"), 500) << "taken: released";
        // The release covers the base alone; the tax on it is still computed, 500 at 0.5 giving
        // 250.
        EXPECT_DOUBLE_EQ(valor("VICMSMONORETEN"), 250);
    });
    // The refused value was put back without a word to the clerk.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// A saved monophasic item keeps its kind of CST: the change is refused with the message; another CST of the
// same kind is taken.
TEST_F(ItemMonofasico, TheCstExitRefusesAChangeOfKind)
{
    item(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA = '002'"));
    abreItem([&] {
        // `recalculos` grows when the window recalculates. It tells a refused exit from an
        // accepted one even where the amounts would come out the same.
        const int antes = janela->recalculos;
        // "000" is not a monophasic situation, so the exit must stop before recalculating. The
        // next line but one tries "061", which is of the same kind as the stored "002" and goes
        // through.
        sai("CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("000"), &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CSTExit);
        EXPECT_EQ(janela->recalculos, antes);
        sai("CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("061"), &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CSTExit);
        EXPECT_GT(janela->recalculos, antes);
        EXPECT_DOUBLE_EQ(valor("ICMS"), 0) << "suffix 61 loads no ad-rem rate";
        EXPECT_EQ(campo("DESCRICAO_SITUACAO_TRIBUTARIA").AsString(), QStringLiteral("Monofásica"));
    });
    // One message for two exits: the accepted change must not warn. The ASSERT also protects the
    // access to the first message.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("info:Não é possível gravar! A Situação Tributária de ICMS deste item é de "
                                                             "Tributação Monofásica")))
        << messages().first().toStdString();
}

// The ICMS CST is typed as digits: letters and signs typed into it are dropped.
TEST_F(ItemAbasImpostos, TheCstEditTakesDigitsOnly)
{
    // Keys are sent one at a time so that they pass through the edit's own input filter, which
    // `setText` would skip. The edit is cleared first, so that the text loaded with the item does
    // not mix with "0a6-1 ", of which "061" must remain.
    abreItem([&] {
        janela->DBEdit_CST->clear();
        QTest::keyClicks(janela->DBEdit_CST, QStringLiteral("0a6-1 "));
        EXPECT_EQ(janela->DBEdit_CST->text(), QStringLiteral("061"));
    });
}

// Retention 110.00 (1,000.00 at 11 %), subcontractors 10.00, processes 20.00: principal 80.00; additional
// 30.00 (750.00 at 4 %) less processes 5.00: 25.00; 105.00 in all. The processes come from the dialog.
TEST_F(ItemAbasImpostos, RetentionTotalsWithTheProcesses)
{
    exec(QStringLiteral("DELETE FROM KORVA_FIS.TIPO_IMPOSTO WHERE CODIGO_TIPO_IMPOSTO = 1")); // the catalogue's ICMS row gives way
    // The type has three rates: 11 for the principal, 3.5 for CPRB and 4 for 15 years. The
    // expected 110.00 on 1,000.00 shows that the principal rate is the one taken, where the CPRB
    // rate would give 35.00.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA, REINF_RETENCAO_PREVIDENCIARIA, "
                        "REINF_ALIQUOTA_PRINCIPAL, REINF_ALIQUOTA_CPRB, REINF_ALIQUOTA_15_ANOS) VALUES (1, 'INSS serviços', 1, 1, 11, 3.5, 4)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.V_REINF_INDICATIVO_SUSPENSAO (CODIGO, DESCRICAO) VALUES ('92', 'Sentença favorável')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.REINF_PROCESSO (ID_REINF_PROCESSO, CODIGO_EMPRESA, NUMERO_PROCESSO, CODIGO_TIPO_PROCESSO) "
                        "VALUES (1, 1, '00012345620264010000', 2)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.REINF_PROCESSO_SUSPENSAO (ID_REINF_PROCESSO_SUSPENSAO, ID_REINF_PROCESSO, CODIGO_SUSPENSAO, "
                        "CODIGO_INDICATIVO_SUSPENSAO) VALUES (7, 1, '1', '92')"));
    // Two processes of type "P", 12 and 8, make the 20 deducted from the principal; the one of
    // type "A" makes the 5 deducted from the additional. All of them point to the suspension 7
    // inserted above.
    for (const auto &[id, v, tipo] : {std::tuple{1, 12.0, "P"}, {2, 8.0, "P"}, {3, 5.0, "A"}})
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA_PROCESSO (ID_ITEM_ENTRADA_PROCESSO, ID_REINF_PROCESSO_SUSPENSAO, VALOR, TIPO, "
                            "SEQUENCIAL_ITEM_ENTRADA) VALUES (:I, 7, :V, :T, 1000)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("V"), v}, {QStringLiteral("T"), QString::fromLatin1(tipo)}});
    // Starts at a value no sum of processes can give, so a dialog that did not open cannot pass
    // for one with the expected total.
    double totalDialogo = -1;
    // Waits for the processes dialog over the item window, takes its total and leaves it.
    std::function<void()> fechaDialogo = [&] {
        // The item window is modal too and may be the one found first. In that case the function
        // arms itself again and waits for the next, which is why it is a `std::function` that can
        // call itself by name.
        test::onModal([&](QWidget *w) {
            auto *d = qobject_cast<TF_Nota_Entrada_Detalhe_Item_Processos *>(w);
            if (!d)
                return fechaDialogo();
            totalDialogo = d->valorTotalDosProcessos();
            d->B_Sair->click();
        });
    };
    int vistas = 0;
    // `onModal` is used directly, without `abreItem`, because this test ends by saving the item
    // and the helper would leave it unsaved.
    test::onModal(
        [&](QWidget *) {
            // The box is marked and its handler then called, as a click would do. The handler
            // opens the tax type edit and proposes the goods of 200.00 as the base, which the test
            // replaces with 1,000.00.
            janela->chkPrevPossui->setChecked(true);
            janela->chkPrevPossuiClick();
            EXPECT_DOUBLE_EQ(valor("PREV_BASE_CALCULO"), 200) << "the base proposed from the goods";
            EXPECT_TRUE(janela->DBEdit_TipoImposto->isEnabled());
            campo("PREV_BASE_CALCULO").SetValue(1000);
            campo("PREV_BASE_15_ANOS").SetValue(750);
            // A tax type that is not registered is refused.
            campo("CODIGO_TIPO_IMPOSTO").SetValue(9);
            // An unknown type leaves the description empty and gives the one warning checked at
            // the end. Type 1 then brings its rates: 1,000.00 at 11 % is 110.00 and 750.00 at 4 %
            // is 30.00.
            janela->DBEdit_TipoImpostoExit();
            EXPECT_TRUE(campo("DESCRICAO_TIPO_IMPOSTO").IsNull());
            campo("CODIGO_TIPO_IMPOSTO").SetValue(1);
            janela->DBEdit_TipoImpostoExit();
            EXPECT_EQ(campo("DESCRICAO_TIPO_IMPOSTO").AsString(), QStringLiteral("INSS serviços"));
            EXPECT_DOUBLE_EQ(valor("PREV_ALIQUOTA"), 11);
            EXPECT_DOUBLE_EQ(valor("PREV_RETENCAO_PRINCIPAL"), 110);
            EXPECT_DOUBLE_EQ(valor("PREV_RETENCAO_ADICIONAL"), 30);
            campo("PREV_RETENCAO_SUBCONTRATADO").SetValue(10);
            janela->SaiCampoRetencao();
            // Has to be armed before the dialog opens, since `AbreProcessosRetencao` returns after
            // the dialog is closed. It serves one opening, so it is called again for the second.
            fechaDialogo();
            janela->AbreProcessosRetencao(false);
            EXPECT_DOUBLE_EQ(totalDialogo, 20);
            EXPECT_EQ(janela->Q_Item_Entrada->State(), dataset::dsEdit) << "back in edit after the intermediate save";
            fechaDialogo();
            // The argument chooses the processes: false opened those of the principal, with total
            // 20, and true opens those of the additional, with total 5.
            janela->AbreProcessosRetencao(true);
            EXPECT_DOUBLE_EQ(totalDialogo, 5);
            EXPECT_DOUBLE_EQ(valor("PREV_VALOR_PROCESSO_PRINCIPAL"), 20);
            // 110.00 less 10.00 of subcontractors less 20.00 of processes. The subcontractors
            // reduce the principal alone, so the additional is 30.00 less 5.00.
            EXPECT_DOUBLE_EQ(valor("PREV_TOTAL_PRINCIPAL"), 80);
            EXPECT_DOUBLE_EQ(valor("PREV_VALOR_PROCESSO_ADICIONAL"), 5);
            EXPECT_DOUBLE_EQ(valor("PREV_TOTAL_ADICIONAL"), 25);
            EXPECT_DOUBLE_EQ(valor("PREV_TOTAL_GERAL"), 105);
            campo("CODIGO_TIPO_SERVICO").SetValue(QStringLiteral("100000001")); // a retention is saved with its service type
            janela->B_Grava->click();
        },
        &vistas);
    // Blocks until the callback has clicked save, so the checks below it see the finished result.
    abre(nota(), 1000, false);
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("warning:") + AvisoTipoImpostoNaoEncontrado()});
    // Read from the table and not from the window, which shows that the totals were saved and not
    // just displayed.
    EXPECT_DOUBLE_EQ(armazenado("PREV_TOTAL_GERAL", 1000).toDouble(), 105);
    EXPECT_DOUBLE_EQ(armazenado("PREV_TOTAL_PRINCIPAL", 1000).toDouble(), 80);
}

// A typed retention survives while its box is marked; unmarking it brings the computed one back.
TEST_F(ItemAbasImpostos, AReleasedRetentionKeepsItsTypedValue)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.V_REINF_CLASSIFICACAO_SERVICOS (CODIGO, DESCRICAO) VALUES ('100000001', 'Limpeza')"));
    // The stored 50 differs on purpose from the computed 1,000 at 11 %, which is 110. That makes
    // it visible at each step which of the two values is in the field.
    item(QStringLiteral("PREV_POSSUI_CONTRIBUICAO = 1, PREV_BASE_CALCULO = 1000, PREV_ALIQUOTA = 11, LIBERA_RETENCAO_PRINCIPAL = 1, "
                        "PREV_RETENCAO_PRINCIPAL = 50"));
    abreItem([&] {
        EXPECT_TRUE(janela->DBEdit_PrevRetencaoPrincipal->isEnabled());
        // A full recalculation runs while the box is marked. The 50 must survive it, and the
        // general total must follow the typed value and not the computed one.
        janela->SaiCampoRetencao();
        EXPECT_DOUBLE_EQ(valor("PREV_RETENCAO_PRINCIPAL"), 50);
        EXPECT_DOUBLE_EQ(valor("PREV_TOTAL_GERAL"), 50);
        janela->chkLiberaRetencaoPrincipal->setChecked(false);
        // Unmarking recomputes at once, without another exit, and closes the edit again.
        janela->chkLiberaRetencaoClick(janela->chkLiberaRetencaoPrincipal);
        EXPECT_DOUBLE_EQ(valor("PREV_RETENCAO_PRINCIPAL"), 110);
        EXPECT_FALSE(janela->DBEdit_PrevRetencaoPrincipal->isEnabled());
        // The service classification: one refused, one taken.
        campo("CODIGO_TIPO_SERVICO").SetValue(QStringLiteral("100000009"));
        // An unregistered service leaves its description empty and gives the single warning
        // compared at the end; the registered one is taken without a message.
        janela->DBEdit_TipoServicoExit();
        EXPECT_TRUE(campo("DESCRICAO_TIPO_SERVICO").IsNull());
        campo("CODIGO_TIPO_SERVICO").SetValue(QStringLiteral("100000001"));
        janela->DBEdit_TipoServicoExit();
        EXPECT_EQ(campo("DESCRICAO_TIPO_SERVICO").AsString(), QStringLiteral("Limpeza"));
    });
    EXPECT_EQ(messages(), QStringList{QStringLiteral("warning:") + AvisoTipoServicoNaoEncontrado()});
}

TEST_F(ItemAbasImpostos, AProcessWithoutValueIsRefused)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.V_REINF_INDICATIVO_SUSPENSAO (CODIGO, DESCRICAO) VALUES ('92', 'Sentença favorável')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.REINF_PROCESSO (ID_REINF_PROCESSO, CODIGO_EMPRESA, NUMERO_PROCESSO) VALUES (1, 1, '123')"));
    // A second process under company 2 is tied to the same item, so the listing has something it
    // must leave out.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.REINF_PROCESSO (ID_REINF_PROCESSO, CODIGO_EMPRESA, NUMERO_PROCESSO) VALUES (2, 2, '456')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.REINF_PROCESSO_SUSPENSAO (ID_REINF_PROCESSO_SUSPENSAO, ID_REINF_PROCESSO, CODIGO_INDICATIVO_SUSPENSAO) "
                        "VALUES (7, 1, '92')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.REINF_PROCESSO_SUSPENSAO (ID_REINF_PROCESSO_SUSPENSAO, ID_REINF_PROCESSO, CODIGO_INDICATIVO_SUSPENSAO) "
                        "VALUES (8, 2, '92')"));
    for (const auto &[id, susp] : {std::pair{1, 7}, {2, 8}})
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA_PROCESSO (ID_ITEM_ENTRADA_PROCESSO, ID_REINF_PROCESSO_SUSPENSAO, VALOR, TIPO, "
                            "SEQUENCIAL_ITEM_ENTRADA) VALUES (:I, :S, 100, 'P', 1000)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("S"), susp}});
    // Built without the item window: company 1, the processes of the principal, item 1000. The
    // object outlives `exec`, so its total can still be read after it is closed.
    TF_Nota_Entrada_Detalhe_Item_Processos dialogo(nullptr, 1, QStringLiteral("P"), 1000);
    test::onModal([&](QWidget *) {
        // Only the company's own process is listed.
        EXPECT_EQ(dialogo.qryItemProcesso->RecordCount(), 1);
        dialogo.qryItemProcesso->Edit();
        dialogo.qryItemProcesso->FieldByName(QStringLiteral("VALOR")).SetValue(0);
        // The refusal of a zero amount comes as an exception from `Post`, and the record stays in
        // edit. The clerk can therefore correct the value in place without losing the row.
        EXPECT_THROW(dialogo.qryItemProcesso->Post(), core::Exception);
        EXPECT_EQ(dialogo.qryItemProcesso->State(), dataset::dsEdit);
        dialogo.qryItemProcesso->FieldByName(QStringLiteral("VALOR")).SetValue(50);
        // No `Post` is called for the 50. Leaving the dialog has to store the pending change
        // itself, which the total and the query after `exec` confirm.
        dialogo.B_Sair->click();
    });
    dialogo.exec();
    EXPECT_DOUBLE_EQ(dialogo.valorTotalDosProcessos(), 50);
    EXPECT_DOUBLE_EQ(c->scalar(QStringLiteral("SELECT VALOR FROM KORVA_MAT.ITEM_ENTRADA_PROCESSO WHERE ID_ITEM_ENTRADA_PROCESSO = 1")).toDouble(), 50);
}

// The processes dialog as the clerk sees it with one process listed: the grid's captions, the buttons with
// their texts, nothing overlapping or cut off; the amount in pt-BR money and the process number with its dots.
TEST_F(ItemAbasImpostos, TheProcessesDialogShowsItsCaptionsWithoutFaults)
{
    // One process is enough to fill the grid. Its number has 20 digits and its amount reaches the
    // thousands, so that both display formats have something to separate.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.V_REINF_INDICATIVO_SUSPENSAO (CODIGO, DESCRICAO) VALUES ('92', 'Sentença favorável')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.REINF_PROCESSO (ID_REINF_PROCESSO, CODIGO_EMPRESA, NUMERO_PROCESSO) VALUES (1, 1, '00012345620268260100')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.REINF_PROCESSO_SUSPENSAO (ID_REINF_PROCESSO_SUSPENSAO, ID_REINF_PROCESSO, CODIGO_INDICATIVO_SUSPENSAO) "
                        "VALUES (7, 1, '92')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA_PROCESSO (ID_ITEM_ENTRADA_PROCESSO, ID_REINF_PROCESSO_SUSPENSAO, VALOR, TIPO, "
                        "SEQUENCIAL_ITEM_ENTRADA) VALUES (1, 7, 1920, 'P', 1000)"));
    TF_Nota_Entrada_Detalhe_Item_Processos dialogo(nullptr, 1, QStringLiteral("P"), 1000);
    test::onModal([&](QWidget *) {
        // The layout has to be settled before positions and sizes are inspected.
        QApplication::processEvents();
        // The faults are joined into the failure message, so one run lists all of them. The
        // picture below is kept just when the environment variable is set and does not affect the
        // result.
        const QStringList faltas = test::windowFaults(&dialogo);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
        if (!qEnvironmentVariableIsEmpty("KORVA_SCREENSHOTS"))
            korva::test::keepShot(&dialogo, QStringLiteral("processos.png"));
        EXPECT_EQ(dialogo.qryItemProcesso->FieldByName(QStringLiteral("VALOR")).DisplayText(), QStringLiteral("R$ 1.920,00"));
        // The display groups the 20 digits as 7, 2, 4, 1, 2 and 4, separated by dots. The stored
        // value has no punctuation.
        EXPECT_EQ(dialogo.qryItemProcesso->FieldByName(QStringLiteral("NUMERO_PROCESSO")).DisplayText(), QStringLiteral("0001234.56.2026.8.26.0100"));
        dialogo.B_Sair->click();
    });
    dialogo.exec();
}

// The recalculation itself stops only on a closed invoice (F): on a cancelled, awaiting or denied one (C, O,
// R) a caller that reaches it still recalculates.
TEST_F(ItemAbasImpostos, TheRecalculationStopsOnlyOnAClosedInvoice)
{
    item(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA = '000', ICMS = 12, BASE_CALCULO_ICMS = 200, VALOR_ICMS_NFE = 24, PREV_POSSUI_CONTRIBUICAO = 0"));
    // "A" serves as the ordinary case. "C", "O" and "R" must recalculate like it, although the
    // exits on those invoices refuse, as the next test shows.
    for (const auto &[situacao, recalcula] : {std::pair{"A", true}, {"C", true}, {"O", true}, {"R", true}, {"F", false}}) {
        SCOPED_TRACE(situacao);
        NotaItemEntrada n = nota();
        n.situacao = QString::fromLatin1(situacao);
        abreItem(
            [&] {
                const int antes = janela->recalculos;
                // Called directly, without going through an exit, because the exits have their own
                // refusal and would hide what the recalculation itself decides.
                janela->verifica_situacao(QStringLiteral("000"), QString(), QString(), false, FlagsRecalculo{});
                EXPECT_EQ(janela->recalculos, antes + (recalcula ? 1 : 0));
            },
            n);
    }
}

// Cancelled, closed, awaiting analysis or denied: no tax control is usable and no exit changes anything.
TEST_F(ItemAbasImpostos, AClosedInvoiceRefusesEveryTaxChange)
{
    // The values agree with one another, 200.00 at 12 % being 24.00, so any recalculation that
    // slipped through would show as a different amount.
    item(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA = '000', ICMS = 12, BASE_CALCULO_ICMS = 200, VALOR_ICMS_NFE = 24, PREV_POSSUI_CONTRIBUICAO = 0"));
    for (const char *situacao : {"C", "F", "O", "R"}) {
        SCOPED_TRACE(situacao);
        NotaItemEntrada n = nota();
        n.situacao = QString::fromLatin1(situacao);
        abreItem(
            [&] {
                // The casts give the list one element type, which the braces need. The controls
                // come from different tabs, so a tab forgotten when closing the invoice is
                // noticed.
                for (QWidget *w : {static_cast<QWidget *>(janela->DBEdit_CST), static_cast<QWidget *>(janela->DBEdit_AliqICMS),
                                   static_cast<QWidget *>(janela->DBEdit_AliqDesoneracao), static_cast<QWidget *>(janela->DBEdit_AliqIPI),
                                   static_cast<QWidget *>(janela->DBEdit_BasePIS), static_cast<QWidget *>(janela->DBEdit_AliqISS),
                                   static_cast<QWidget *>(janela->DBEdit_ValorSTRet), static_cast<QWidget *>(janela->chkPrevPossui),
                                   static_cast<QWidget *>(janela->B_CalcularDifal), static_cast<QWidget *>(janela->DBEdit_QbcMonoReten)})
                    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
                // The dataset is still open for editing, so the values below do get into their
                // fields. What keeps the amounts unchanged is the refusal in the exits, not a
                // dataset that rejects the typing.
                ASSERT_EQ(janela->Q_Item_Entrada->State(), dataset::dsEdit);
                const int antes = janela->recalculos;
                sai("ICMS", 18, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_AliqICMSExit);
                sai("CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("020"), &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CSTExit);
                sai("ALIQUOTA_DESONERACAO", 10, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_AliqDesoneracaoExit);
                campo("ALIQUOTA_ISS").SetValue(5);
                janela->SaiCampoImpostoAba(CampoImposto::AliquotaIss);
                // Format 1 with 30 is a combination that an open invoice copies into
                // VALOR_ICMS_ST, so the zero expected below comes from the closed state.
                campo("FORMATO_ICMS_ST_RETIDO").SetValue(1);
                campo("VALOR_ICMS_ST_RETIDO").SetValue(30);
                janela->SaiValorIcmsSt();
                // The box is marked as by a click, and the handler must undo the mark as well as
                // leave the field at 0. Otherwise the screen would show a retention that the item
                // does not have.
                janela->chkPrevPossui->setChecked(true);
                janela->chkPrevPossuiClick();
                janela->B_CalcularDifalClick();
                EXPECT_EQ(janela->recalculos, antes);
                // Still 24.00: at the typed rate of 18 it would have become 36.00. The other
                // checks are on amounts that begin at zero.
                EXPECT_DOUBLE_EQ(valor("VALOR_ICMS_NFE"), 24);
                EXPECT_DOUBLE_EQ(valor("VALOR_ISS"), 0);
                EXPECT_DOUBLE_EQ(valor("VALOR_ICMS_ST"), 0);
                EXPECT_DOUBLE_EQ(valor("PREV_POSSUI_CONTRIBUICAO"), 0);
                EXPECT_FALSE(janela->chkPrevPossui->isChecked());
            },
            n);
    }
    // The changes are refused silently, with no message for any of the four situations.
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// The window is reused: an item of an open invoice after one of a closed invoice gets its tax controls back.
TEST_F(ItemAbasImpostos, AnOpenInvoiceAfterAClosedOneGetsTheTaxControlsBack)
{
    item(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA = '000', SITUACAO_TRIBUTARIA_IPI = '50', SITUACAO_TRIBUTARIA_PIS = '50'"));
    NotaItemEntrada fechada = nota();
    fechada.situacao = QStringLiteral("F");
    // The order of the two openings is the point of the test. The closed invoice must come first,
    // because it disables controls that the second opening has to enable again.
    abreItem([&] { EXPECT_FALSE(janela->DBEdit_AliqIPI->isEnabled()); }, fechada);
    abreItem([&] {
        for (QWidget *w : {static_cast<QWidget *>(janela->DBEdit_CST), static_cast<QWidget *>(janela->DBEdit_AliqIPI),
                           static_cast<QWidget *>(janela->DBEdit_AliqPIS), static_cast<QWidget *>(janela->DBEdit_AliqISS),
                           static_cast<QWidget *>(janela->chkPrevPossui)})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        // The states the CST asks for still apply: "000" has no reduction.
        EXPECT_FALSE(janela->DBEdit16->isEnabled());
    });
}

// A company of country 5860 works with IVA: the IVA tab alone, no credit boxes; an empty rubro is refused,
// a typed base or value marks the item as changed by hand.
TEST_F(ItemAbasImpostos, AnIvaCompanyShowsTheIvaTabAndHidesTheCreditBoxes)
{
    // The country is stored before the window opens, since the choice of tabs is already expected
    // to be made when the item appears.
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = 5860"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO) "
                        "VALUES ('100', 'Gravado tasa básica', 1)"));
    // The mark of manual change starts at 0, so that the 1 at the end can come just from the typed
    // base.
    item(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA = '100', ICMS = 22, TRIBUTACAO_ALTERADA_MANUAL = 0"));
    abreItem([&] {
        EXPECT_TRUE(abaVisivel(janela->TSIVA));
        for (QWidget *aba : {janela->TSICMS, janela->TSICMSST, janela->TSIPI, janela->TSPISCOFINS, janela->TSISS})
            EXPECT_FALSE(abaVisivel(aba)) << aba->objectName().toStdString();
        EXPECT_EQ(janela->PageControl4->currentWidget(), janela->TSIVA);
        // `isHidden` is true for a widget hidden itself. With `isVisible` a box could pass merely
        // because the page it sits on is not in front.
        for (QWidget *w : {janela->cbCreditaICMS, janela->cbCreditaIPI, janela->cbCreditaPIS, janela->cbCreditaCOFINS, janela->cbCreditaICMSST,
                           janela->cbCreditaDIF})
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
        const int antes = janela->recalculos;
        campo("CODIGO_SITUACAO_TRIBUTARIA").Clear();
        // An empty rubro is refused without a recalculation, and its description is emptied with
        // it. No message is given, as the last check shows.
        janela->DBEdit_RubroExit();
        EXPECT_EQ(janela->recalculos, antes) << "an empty rubro is refused";
        EXPECT_TRUE(campo("DESCRICAO_SITUACAO_TRIBUTARIA").IsNull());
        campo("CODIGO_SITUACAO_TRIBUTARIA").SetValue(QStringLiteral("100"));
        janela->DBEdit_RubroExit();
        EXPECT_EQ(campo("DESCRICAO_SITUACAO_TRIBUTARIA").AsString(), QStringLiteral("Gravado tasa básica"));
        // Enters the field and leaves it with the value it already had. Passing through a field
        // must not count as a change by hand.
        sai("VALOR_ICMS_NFE", valor("VALOR_ICMS_NFE"), &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_ValorIVAExit);
        EXPECT_DOUBLE_EQ(valor("TRIBUTACAO_ALTERADA_MANUAL"), 0) << "an unchanged value is not a change by hand";
        // 150 differs from the base held on entering, so this exit does set the mark.
        sai("BASE_CALCULO_ICMS", 150, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_BaseIVAExit);
        EXPECT_DOUBLE_EQ(valor("TRIBUTACAO_ALTERADA_MANUAL"), 1);
    });
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// The relief rate: 100 is refused with its message and the rate comes back; 10 on a special-regime category
// splits the ICMS of 200.00 at 12 %: 21.60 charged, 2.40 relieved.
TEST_F(ItemAbasImpostos, TheReliefRateExit)
{
    // The special regime is set on the category before opening, because the relief edit has to be
    // enabled when the window shows the item.
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET POSSUI_REGIME_ESPECIAL = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
    item(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA = '000', ICMS = 12, BASE_CALCULO_ICMS = 200, VALOR_ICMS_NFE = 24"));
    abreItem([&] {
        EXPECT_TRUE(janela->DBEdit_AliqDesoneracao->isEnabled());
        // A relief of 100 % is refused: the rate returns to 0, no relief is computed, and the one
        // warning of this test is given.
        sai("ALIQUOTA_DESONERACAO", 100, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_AliqDesoneracaoExit);
        EXPECT_DOUBLE_EQ(valor("ALIQUOTA_DESONERACAO"), 0);
        EXPECT_DOUBLE_EQ(valor("VALOR_DESONERACAO"), 0);
        sai("ALIQUOTA_DESONERACAO", 10, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_AliqDesoneracaoExit);
        // 10 % of the ICMS of 24.00, leaving 21.60 to be charged.
        EXPECT_DOUBLE_EQ(valor("VALOR_DESONERACAO"), 2.4);
    });
    EXPECT_EQ(messages(), QStringList{QStringLiteral("warning:") + MensagemAliquotaDesoneracao()});
}

// ST: formats 1 and 2 copy the retained value into VALOR_ICMS_ST; another format leaves it.
TEST_F(ItemAbasImpostos, TheStValueExitCopiesOnlyFormatsOneAndTwo)
{
    // The 7 already stored is there to be recognised: it must survive format 3 and be replaced
    // under format 1.
    item(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA = '000', VALOR_ICMS_ST = 7"));
    abreItem([&] {
        campo("FORMATO_ICMS_ST_RETIDO").SetValue(3);
        campo("VALOR_ICMS_ST_RETIDO").SetValue(30);
        janela->SaiValorIcmsSt();
        EXPECT_DOUBLE_EQ(valor("VALOR_ICMS_ST"), 7);
        campo("FORMATO_ICMS_ST_RETIDO").SetValue(1);
        // The retained value is still the 30 typed before and just the format has changed, so the
        // copy is decided by the format. The item's total follows with the 30.00 added.
        janela->SaiValorIcmsSt();
        EXPECT_DOUBLE_EQ(valor("VALOR_ICMS_ST"), 30);
        EXPECT_DOUBLE_EQ(valor("VALOR_TOTAL"), 230) << "goods 200.00 + ST 30.00";
    });
}

// IPI and PIS/COFINS situations: an unregistered code is refused with the check's message and its tab in
// front; a registered one is taken, the PIS/COFINS one with the defaults of the company's regime.
TEST_F(ItemAbasImpostos, TheIpiAndPisCofinsSituationExits)
{
    // Cumulative and non-cumulative rates are given different values, so the rate the window takes
    // tells which regime it followed. The updates have no WHERE and apply to all the registered
    // situations.
    exec(QStringLiteral("UPDATE KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET DESCRICAO = 'Crédito', ALIQ_PIS_NAO_CUMULATIVO = 1.65, "
                        "ALIQ_PIS_CUMULATIVO = 0.65, ALIQ_COFINS_NAO_CUMULATIVO = 7.6, ALIQ_COFINS_CUMULATIVO = 3"));
    exec(QStringLiteral("UPDATE KORVA_FIS.SITUACAO_TRIBUTARIA_IPI SET DESCRICAO = 'Saída tributada'"));
    // The company is inserted just when it is missing, so the test works whether or not the
    // fixture already has it. The update after it needs the row to exist.
    if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1")).toInt() == 0)
        exec(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1)"));
    exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET INCIDENCIA_TRIB_PIS_COFINS = 0 WHERE CODIGO_EMPRESA = 1"));
    item(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA = '000', IPI = 5"));
    // Holds the messages as they stood after the first refusal. Comparing its size with the final
    // count shows that the second message came from the PIS/COFINS refusal.
    QStringList recusas;
    abreItem([&] {
        sai("SITUACAO_TRIBUTARIA_IPI", QStringLiteral("99"), &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CSTIPIExit);
        // The refusal brings the tab of the offending field to the front, so the clerk sees where
        // the code has to be corrected.
        EXPECT_EQ(janela->PageControl4->currentWidget(), janela->TSIPI);
        EXPECT_TRUE(campo("DESCRICAO_SITUACAO_IPI").IsNull());
        recusas << messages();
        sai("SITUACAO_TRIBUTARIA_IPI", QStringLiteral("50"), &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CSTIPIExit);
        EXPECT_EQ(campo("DESCRICAO_SITUACAO_IPI").AsString(), QStringLiteral("Saída tributada"));
        // The accepted situation makes the goods of 200.00 the base, and the 5 % typed next gives
        // 10.00.
        EXPECT_DOUBLE_EQ(valor("BASE_CALCULO_IPI"), 200);
        // The stored item had no IPI situation, so its rate went to 0; the rate typed now computes the value.
        janela->EntraCampoImposto(QStringLiteral("IPI"));
        campo("IPI").SetValue(5);
        janela->SaiCampoImpostoAba(CampoImposto::AliquotaIpi);
        EXPECT_DOUBLE_EQ(valor("VALOR_IPI_NFE"), 10);
        sai("SITUACAO_TRIBUTARIA_PIS", QStringLiteral("99"), &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CSTPISExit);
        EXPECT_EQ(janela->PageControl4->currentWidget(), janela->TSPISCOFINS);
        sai("SITUACAO_TRIBUTARIA_PIS", QStringLiteral("50"), &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_CSTPISExit);
        EXPECT_EQ(campo("DESCRICAO_SITUACAO_PIS_COFINS").AsString(), QStringLiteral("Crédito"));
        // Regime 0 takes the cumulative pair, 0.65 and 3. On the base of 200.00 the PIS is then
        // 1.30, where the non-cumulative 1.65 would give 3.30.
        EXPECT_DOUBLE_EQ(valor("ALIQUOTA_PERCENTUAL_PIS"), 0.65) << "the cumulative rate of a company with regime 0";
        EXPECT_DOUBLE_EQ(valor("ALIQUOTA_PERCENTUAL_COFINS"), 3);
        EXPECT_DOUBLE_EQ(valor("VALOR_PIS_NFE"), 1.3);
        EXPECT_EQ(campo("CREDITA_PIS").AsString(), QStringLiteral("1")) << "taxed and in the average cost";
        // The credit is decided by the situation and the average cost, so the box shows the result
        // and cannot be changed by the clerk.
        EXPECT_FALSE(janela->cbCreditaPIS->isEnabled());
    });
    EXPECT_EQ(recusas.size(), 1);
    // Two refusals, one for each unregistered code; the accepted codes add no message.
    EXPECT_EQ(messages().size(), 2) << messages().join(QLatin1Char('|')).toStdString();
}

// ISS: a changed rate unmarks the released value and recomputes it; an unchanged rate keeps a released value.
TEST_F(ItemAbasImpostos, TheIssRateExit)
{
    // The released 99 is far from the computed value, 200.00 at 5 % being 10.00, so an unwanted
    // recalculation would be seen at once.
    item(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA = '000', ALIQUOTA_ISS = 5, BASE_CALCULO_ISS = 200, VALOR_ISS = 99, LIBERADO_VALOR_ISS = 1"));
    abreItem([&] {
        janela->EntraCampoImposto(QStringLiteral("ALIQUOTA_ISS"));
        // Enters and leaves with the rate still at 5. Without a change the release holds and the
        // 99 is kept.
        janela->SaiCampoImpostoAba(CampoImposto::AliquotaIss);
        EXPECT_DOUBLE_EQ(valor("VALOR_ISS"), 99) << "released and unchanged";
        janela->EntraCampoImposto(QStringLiteral("ALIQUOTA_ISS"));
        campo("ALIQUOTA_ISS").SetValue(2);
        janela->SaiCampoImpostoAba(CampoImposto::AliquotaIss);
        // The window's dataset has this flag under a name ending in 1, unlike the table column
        // written above.
        EXPECT_DOUBLE_EQ(valor("LIBERADO_VALOR_ISS1"), 0);
        // With the release gone the value is computed again, 200.00 at 2 %.
        EXPECT_DOUBLE_EQ(valor("VALOR_ISS"), 4);
    });
}

// "Calcular": without the destination rate the warning; form "D", destination 18, poverty 2, interstate 12
// on a base of 1,000.00: origin ICMS 120.00, base 880.00 / 0.80 = 1,100.00, DIFAL 220.00 - 120.00 = 100.00,
// poverty 20.00, destination 80.00 with the whole share, origin share 0.00.
TEST_F(ItemAbasImpostos, TheDifalSplit)
{
    // The destination rate is left out on purpose, so that the first click meets the missing
    // value. The interstate and poverty rates are already stored.
    item(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA = '000', ICMS = 12, BASE_CALCULO_ICMS = 1000, FORMA_CALCULO_DIFAL = 'D', "
                        "DIFAL_ALIQUOTA_INTERESTADUAL = 12, DIFAL_PERCENTUAL_POBREZA = 2"));
    NotaItemEntrada n = nota();
    n.solicitaBoletimOcorrencia = 1; // the stored form is kept
    abreItem(
        [&] {
            // Gives the warning and computes nothing. The same button works once the rate is
            // filled, so the refusal leaves nothing behind that blocks a second attempt.
            janela->B_CalcularDifalClick();
            EXPECT_DOUBLE_EQ(valor("DIFAL_VALOR_ICMS_DESTINO"), 0);
            campo("DIFAL_ALIQUOTA_ICMS_DESTINO").SetValue(18);
            janela->B_CalcularDifalClick();
            EXPECT_DOUBLE_EQ(valor("DIFAL_PERCENTUAL_PARTILHA"), 100);
            // The divisor 0.80 is 1 less the 18 % and the 2 % together, and 1,100.00 at those 20 %
            // gives the 220.00.
            EXPECT_DOUBLE_EQ(valor("DIFAL_BASE_ICMS_DESTINO"), 1100);
            // 20.00 equals 2 % of the item's 1,000.00; on the base of 1,100.00 it would be 22.00.
            // Taken from the DIFAL of 100.00 it leaves the 80.00 checked next.
            EXPECT_DOUBLE_EQ(valor("DIFAL_VALOR_COMBATE_POBREZA"), 20);
            EXPECT_DOUBLE_EQ(valor("DIFAL_VALOR_ICMS_DESTINO"), 80);
            EXPECT_DOUBLE_EQ(valor("DIFAL_VALOR_ICMS_INICIO"), 0);
        },
        n);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("warning:") + AvisoAliquotaDestinoDifal()});
}

} // namespace
