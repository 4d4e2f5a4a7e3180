// The item window offscreen on the backend under test: what a showing sets up (the warehouse of a stored
// item, the material edit and first field by "compra_grade", the origin-state rate, the usage, the "DIF (+)"
// box), the tax tab's first field, the entry-tax rules filling their fields through the fields' exits and
// the fuel elements, and closing a changed item without saving it against its cost distribution.
#include "entry_invoice/core/ItemEntrada.h"
#include "items/windows/DisposicaoItem.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DataControls.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/OnModal.h"

#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace korva;
using namespace korva::items;

namespace {

using test::ItemNovoWindow;

// The warehouse of a stored item is the one it was stored with; a new item takes one, and a category of
// occurrence reports leaves the warehouse as the opening set it (open).
TEST_F(ItemNovoWindow, TheWarehouseOfAStoredItemIsLocked)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    const struct
    {
        const char *caso;
        bool novo;
        int boletim;
        bool aberto;
    } casos[] = {
        {"new item", true, 0, true},
        {"stored item", false, 0, false},
        {"stored item, occurrence-report category", false, 1, true},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        NotaItemEntrada n = nota();
        n.solicitaBoletimOcorrencia = caso.boletim;
        bool edit = !caso.aberto, botao = !caso.aberto;
        test::onModal([&](QWidget *) {
            edit = janela->DBEdit11->isEnabled();
            botao = janela->b_almoxarifado->isEnabled();
            descarta();
        });
        abre(n, caso.novo ? std::nullopt : std::optional<double>(1000), false);
        EXPECT_EQ(edit, caso.aberto);
        EXPECT_EQ(botao, caso.aberto);
    }
}

// "compra_grade" 1: a stored item's material is the grade's (edit and look-up closed, the purchase quantity
// first, the warehouse being closed); otherwise the material edit stays usable while nothing is
// distributed, its look-up only for a new item.
TEST_F(ItemNovoWindow, TheMaterialAndTheFirstFieldFollowThePurchaseByGrade)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    const struct
    {
        const char *caso;
        QVariant compraGrade;
        bool novo;
        bool material;
        bool pesquisa;
        const char *primeiro;
    } casos[] = {
        {"no grade, new item", QVariant(), true, true, true, "DBEdit1"},
        {"no grade, stored item", QVariant(), false, true, false, "DBEdit1"},
        {"grade, new item", 1, true, true, true, "DBEdit1"},
        {"grade, stored item", 1, false, false, false, "DBEdit13"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET COMPRA_GRADE = :G"), {{QStringLiteral("G"), caso.compraGrade}});
        bool material = !caso.material, pesquisa = !caso.pesquisa;
        QString primeiro;
        test::onModal([&](QWidget *) {
            material = janela->DBEdit1->isEnabled();
            pesquisa = janela->b_fornecedor->isEnabled();
            primeiro = janela->FirstTabField ? janela->FirstTabField->objectName() : QString();
            descarta();
        });
        abre(nota(), caso.novo ? std::nullopt : std::optional<double>(1000), false);
        EXPECT_EQ(material, caso.material);
        EXPECT_EQ(pesquisa, caso.pesquisa);
        EXPECT_EQ(primeiro, QString::fromLatin1(caso.primeiro));
    }
}

// A stored item with an internal rate of 18 % and a differential of 6 but no origin-state rate shows the
// origin rate 18 - 6 = 12, keeps the differential |18 - 12| = 6 and, the company marking the DIFAL credit
// by itself, the "DIF (+)" box; an item without usage shows "C".
TEST_F(ItemNovoWindow, TheShowingCompletesTheOriginRateTheUsageAndTheDifalCredit)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET ALIQUOTA_ICMS_INTERNO = 18, DIFERENCIAL_ALIQUOTA = 6, CREDITA_DIFERENCIAL_ALIQUOTA = '0' "
                        "WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, MARCAR_AUTO_NOTA_ENTRADA_DIFAL) VALUES (1, 1)"));
    abreItem([&] {
        EXPECT_DOUBLE_EQ(valor("ALIQUOTA_ESTADO_ORIGEM"), 12);
        EXPECT_DOUBLE_EQ(valor("DIFERENCIAL_ALIQUOTA"), 6);
        EXPECT_EQ(campo("CREDITA_DIFERENCIAL_ALIQUOTA").AsString(), QStringLiteral("1"));
        EXPECT_TRUE(janela->cbCreditaDIF->isChecked());
        EXPECT_EQ(campo("UTILIZACAO").AsString(), QStringLiteral("C"));
    });
}

// The unit cost takes the DIFAL the item has now: item 1000 (2 KG, goods 200.00, no credits, CFOP 2102, ICMS
// 000 over a base of 200.00, internal rate 18 %) gets a new origin-state rate; the differential changes, the
// company marks or unmarks "DIF (+)" by itself, and the cost that follows already counts the DIFAL of the new
// differential (base 200.00 x differential %).
TEST_F(ItemNovoWindow, TheUnitCostRecomputesTheDifalFirst)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    exec(QStringLiteral("INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, MARCAR_AUTO_NOTA_ENTRADA_DIFAL) VALUES (1, 1)"));
    const struct
    {
        const char *caso;
        double origemAntes;   // the stored origin rate (differential 18 - origin)
        const char *origem;   // typed
        double difal, custo;  // worked by hand
        bool dif;
    } casos[] = {
        // 18 - 12 = 6 %: DIFAL 200.00 x 6 % = 12.00; cost (200.00 + 12.00) / 2 = 106.00; "DIF (+)" marked.
        {"a differential appears", 18, "12", 12, 106, true},
        // 18 - 18 = 0: DIFAL 0; cost 200.00 / 2 = 100.00; "DIF (+)" unmarked.
        {"the differential goes", 12, "18", 0, 100, false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        const double diferencial = 18 - caso.origemAntes;
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = 2102, CODIGO_SITUACAO_TRIBUTARIA = '000', ICMS = 12, "
                            "BASE_CALCULO_ICMS = 200, ALIQUOTA_ICMS_INTERNO = 18, ALIQUOTA_ESTADO_ORIGEM = :O, DIFERENCIAL_ALIQUOTA = :D, "
                            "VALOR_DIFERENCIAL_ALIQUOTA = :V, CREDITA_DIFERENCIAL_ALIQUOTA = :C WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"),
             {{QStringLiteral("O"), caso.origemAntes},
              {QStringLiteral("D"), diferencial},
              {QStringLiteral("V"), 200 * diferencial / 100},
              {QStringLiteral("C"), diferencial > 0 ? QStringLiteral("1") : QStringLiteral("0")}});
        abreItem([&] {
            janela->PageControl4->setCurrentWidget(janela->TSICMS);
            QApplication::processEvents();
            ui::DBEdit *e = janela->DBEdit_AliqOrigem;
            ASSERT_TRUE(e->isEnabled());
            e->setFocus();
            QApplication::processEvents();
            ASSERT_TRUE(e->hasFocus());
            e->selectAll();
            QTest::keyClicks(e, QString::fromLatin1(caso.origem));
            janela->PageControl4->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(janela->cbCreditaDIF->isChecked(), caso.dif);
            EXPECT_NEAR(valor("VALOR_DIFERENCIAL_ALIQUOTA"), caso.difal, 1e-9);
            EXPECT_NEAR(valor("VALOR_UNITARIO"), caso.custo, 1e-9);
        });
    }
}

// Choosing a tax tab puts the focus on its first field.
TEST_F(ItemNovoWindow, ATaxTabFocusesItsFirstField)
{
    test::onModal([&](QWidget *) {
        const std::pair<QWidget *, QWidget *> abas[] = {{janela->TSIPI, janela->DBEdit_CSTIPI},
                                                        {janela->TSPISCOFINS, janela->DBEdit_CSTPIS},
                                                        {janela->TSISS, janela->DBEdit_BaseISS},
                                                        {janela->TSICMSST, janela->DBEdit_AliqST},
                                                        {janela->TSICMS, janela->DBEdit_CST}};
        QTabBar *barra = janela->PageControl4->tabBar();
        for (const auto &[aba, primeiro] : abas) {
            QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(janela->PageControl4->indexOf(aba)).center());
            EXPECT_EQ(janela->PageControl4->currentWidget(), aba);
            EXPECT_EQ(janela->focusWidget(), primeiro) << aba->objectName().toStdString();
        }
        // A tab the window brings forward leaves the focus where it is.
        janela->DBEdit13->setFocus();
        janela->PageControl4->setCurrentWidget(janela->TSIPI);
        EXPECT_EQ(janela->focusWidget(), janela->DBEdit13);
        descarta();
    });
    abre(nota(), std::nullopt, false);
}

// The entry-tax rules fill their fields as the clerk would: the PIS/COFINS CST's exit gives its
// description and the credit base's exit its name; the fuel elements of the ICMS rule are stored.
TEST_F(ItemNovoWindow, TheRulesFillTheirFieldsThroughTheFieldsExits)
{
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = :D"), {{QStringLiteral("D"), QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) "
                        "VALUES ('73', 'Operação de Aquisição a Alíquota Zero', 'E', 2)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.BASE_CREDITO_PIS_COFINS (CODIGO_CREDITO, DESCRICAO) VALUES (1, 'Aquisição de bens para revenda')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_IMP_ENT_ICMS (ID_PARAMETRO_IMP_ENT_ICMS, SEQUENCIAL_CATEGORIA_ENTRADA, UF_ORIGEM, UF_DESTINO, "
                        "CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, MOTIVO_REDUCAO_AD_REM, ALIQUOTA_DESTINO) "
                        "VALUES (31, 5, 'SP', 'MG', 2102, '000', 12, 1, 35.5)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_IMP_ENT_IPI (ID_PARAMETRO_IMP_ENT_IPI, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_TRIBUTARIA) "
                        "VALUES (32, 5, '50')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_IMP_ENT_PISCOFINS (ID_PARAMETRO_IMP_ENT_PISCOFINS, SEQUENCIAL_CATEGORIA_ENTRADA, "
                        "CODIGO_SITUACAO_TRIBUTARIA, CODIGO_BASE_CREDITO) VALUES (33, 5, '73', 1)"));
    test::onModal([&](QWidget *) {
        campo("CODIGO_MATERIAL").SetValue(QStringLiteral("100"));
        janela->DBEdit1Exit();
        EXPECT_EQ(campo("SITUACAO_TRIBUTARIA_PIS").AsString(), QStringLiteral("73"));
        EXPECT_EQ(campo("DESCRICAO_SITUACAO_PIS_COFINS").AsString(), QStringLiteral("Operação de Aquisição a Alíquota Zero"));
        EXPECT_EQ(janela->lblBaseCredito->text(), QStringLiteral("Aquisição de bens para revenda"));
        EXPECT_DOUBLE_EQ(valor("MOTREDADREM"), 1);
        EXPECT_DOUBLE_EQ(valor("PERCENTUAL_DESTINO"), 35.5);
        EXPECT_FALSE(janela->DBEdit_CSTPIS->isEnabled());
        EXPECT_FALSE(janela->DBEdit_BaseCredito->isEnabled());
        EXPECT_FALSE(janela->b_baseCredito->isEnabled());
        descarta();
    });
    abre(nota(), std::nullopt, false);
}

// A changed direct-application item closed without saving: the distribution must still hold for the item
// (here the service orders of the distribution do not add up to the purchase quantity); refused, the window
// stays open with the change. Once the orders add up it closes and the change is gone.
TEST_F(ItemNovoWindow, ClosingAChangedItemUnsavedChecksItsDistribution)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET APLICACAO_DIRETA = '1', VALOR_TOTAL = 200 WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_OS_MNT_APLICACAO_DIRETA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                        "CODIGO_ALMOXARIFADO, VALOR, QUANTIDADE_OS_MANUTENCAO) VALUES (1, 100, '100', 3, 200, 1)"));
    janela->VerificaRateioItemNota = [this](const dataset::DataSet &item) {
        entry_invoice::ContextoItemEntrada ctx;
        return entry_invoice::Verifica_RateioItem(*c, entry_invoice::RegistroDoDataSet(item), entry_invoice::LeNotaItens(*c, 100),
                                                  entry_invoice::LeCategoriaItens(*c, 5), ctx);
    };
    bool aberta = false;
    QString detalhes;
    abreItem([&] {
        campo("DETALHES").SetValue(QStringLiteral("Troca de rolamentos"));
        dialogs->answer(core::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        dialogs->answer(core::mrOk, QStringLiteral("A quantidade ( 1 ) da ordem de serviço na distribuição não confere com a \r\n"
                                                   "quantidade do item ( 2 ) ! Por Favor verifique!"));
        janela->close();
        aberta = janela->isVisible();
        detalhes = campo("DETALHES").AsString();
        exec(QStringLiteral("UPDATE KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET QUANTIDADE_OS_MANUTENCAO = 2"));
        dialogs->answer(core::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        janela->close();
    });
    EXPECT_TRUE(aberta);
    EXPECT_EQ(detalhes, QStringLiteral("Troca de rolamentos"));
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_TRUE(armazenado("DETALHES", 1000).isNull());
}

// The fuel captions of the ICMS tab and the groups of the monophasic tab; the retention's two pages.
TEST_F(ItemNovoWindow, FuelCaptionsAndTheRetentionPages)
{
    const auto rotulo = [](QWidget *campo) {
        const auto *l = qobject_cast<QLabel *>(disposicao::rotuloDe(campo));
        return l ? l->text() : QString();
    };
    test::onModal([&](QWidget *) {
        janela->AjustaRotulosMonofasico(true);
        EXPECT_EQ(rotulo(janela->DBEdit_BaseICMS), QStringLiteral("Base ICMS Monofásico"));
        EXPECT_EQ(rotulo(janela->DBEdit_AliqICMS), QStringLiteral("Valor ad rem"));
        janela->AjustaRotulosMonofasico(false);
        EXPECT_EQ(rotulo(janela->DBEdit_BaseICMS), QStringLiteral("Base Cálculo"));
        EXPECT_EQ(janela->gbMonoRetencao->title(), QStringLiteral("ICMS sujeito a Retenção"));
        EXPECT_TRUE(janela->gbMonoRetencao->isAncestorOf(janela->DBEdit_PercentualDestino));
        EXPECT_TRUE(janela->gbMonoRetido->isAncestorOf(janela->DBEdit_AdRemRet));
        ASSERT_EQ(janela->pcRetencao->count(), 2);
        EXPECT_EQ(janela->pcRetencao->tabText(0), QStringLiteral("Retenção Principal"));
        EXPECT_EQ(janela->pcRetencao->tabText(1), QStringLiteral("Retenção Adicional"));
        EXPECT_EQ(janela->pcRetencao->currentWidget(), janela->tsRetencaoPrincipal);
        EXPECT_TRUE(janela->tsRetencaoAdicional->isAncestorOf(janela->DBEdit_PrevBase15));
        descarta();
    });
    abre(nota(), std::nullopt, false);
}

} // namespace
