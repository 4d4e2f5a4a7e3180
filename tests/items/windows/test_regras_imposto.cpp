// The rules window and the missing-rule notice, offscreen on the backend under test.
#include "items/windows/U_MsgRegraNaoLocalizada.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "items/windows/VerticalGrid.h"
#include "platform/db/Database.h"
#include "tests/items/core/ItemsFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/WindowCheck.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

using namespace korva;
using namespace korva::items;
using korva::test::at;

namespace {

// Seeds one rule per tax, 31 for ICMS, 32 for IPI and 33 for PIS/COFINS, together with the
// category, classification, tax situation and supplier rows that they refer to. The rules are
// filled in unevenly on purpose of the checks: a column left out of one shows how its grid
// displays a missing value. The tests hand the keys to the window and read the grids back by
// caption. The window reaches the data through the database named "Data_Base", which borrows the
// fixture's connection.
class RegrasImpostoWindowTest : public test::ItemsDatabaseTest
{
protected:
    void SetUp() override
    {
        ItemsDatabaseTest::SetUp();
        database = std::make_unique<db::Database>();
        database->setDatabaseName(QStringLiteral("Data_Base"));
        database->attach(&conn());
        insert(QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"), {{"SEQUENCIAL_CATEGORIA_ENTRADA", 5}, {"DESCRICAO", QStringLiteral("Compra de insumos")}});
        insert(QStringLiteral("KORVA_FIS.CLASSIFICACAO_FISCAL"), {{"ID_CLASSIFICACAO_FISCAL", 77}, {"CODIGO_NCM", QStringLiteral("27101921")}});
        insert(QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA"),
               {{"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("015")}, {"CODIGO_TIPO_TRIBUTACAO", 1}, {"TRIBUTACAO_MONOFASICA", 1}});
        // The rules name a supplier by entity, here 900, while the grid shows code 701 and the
        // company name. This row links the two.
        insert(QStringLiteral("KORVA_MAT.FORNECEDOR"),
               {{"CODIGO_FORNECEDOR", 701}, {"RAZAO_SOCIAL", QStringLiteral("Posto Serra Azul Ltda")}, {"CGC", QStringLiteral("11222333000181")},
                {"ID_ENTIDADE", 900}});
        // Has no end date, no reduction motive and no destination percentage, so that the grid's
        // handling of nulls can be checked.
        insert(QStringLiteral("KORVA_FIS.PARAMETRO_IMP_ENT_ICMS"),
               {{"ID_PARAMETRO_IMP_ENT_ICMS", 31}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 5}, {"UF_ORIGEM", QStringLiteral("SP")},
                {"UF_DESTINO", QStringLiteral("MG")}, {"NATUREZA_ESTABELECIMENTO", 3}, {"ENQUADRAMENTO_ESTABELECIMENTO", 2},
                {"ID_CLASSIFICACAO_FISCAL", 77}, {"DATA_INICIAL", at(2026, 1, 1, 8, 30)}, {"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("015")},
                {"ALIQUOTA", 1.2571}, {"ALIQUOTA_REDUCAO", 12.5}, {"DIFAL_FORMA_CALCULO", QStringLiteral("D")}});
        insert(QStringLiteral("KORVA_FIS.PARAMETRO_IMP_ENT_IPI"),
               {{"ID_PARAMETRO_IMP_ENT_IPI", 32}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 5}, {"ID_ENTIDADE", 900}, {"ID_CLASSIFICACAO_FISCAL", 77},
                {"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("49")}, {"ALIQUOTA", 5}});
        // Names no entity, which leaves the supplier empty in its grid.
        insert(QStringLiteral("KORVA_FIS.PARAMETRO_IMP_ENT_PISCOFINS"),
               {{"ID_PARAMETRO_IMP_ENT_PISCOFINS", 33}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 5}, {"ENQUADRAMENTO_ESTABELECIMENTO", 2},
                {"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("50")}, {"ALIQUOTA_PIS", 1.65}, {"ALIQUOTA_COFINS", 7.6}, {"CREDITO_PRESUMIDO", 60}});
    }
    void TearDown() override
    {
        // Must go before the base's TearDown(), since it points to the connection that the base
        // provides.
        database.reset();
        ItemsDatabaseTest::TearDown();
    }

    std::unique_ptr<db::Database> database;
};

TEST_F(RegrasImpostoWindowTest, ShowsTheThreeRulesOfTheKeys)
{
    TF_Nota_Entrada_Detalhe_Item_RegrasImposto w;
    // The keys are set before show(), because showing the window is what reads the rules.
    w.vID_ParametroICMS = 31;
    w.vID_ParametroIPI = 32;
    w.vID_ParametroPISCOFINS = 33;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Regras de Impostos de Entrada"));
    EXPECT_EQ(w.B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
    const VerticalGrid &icms = *w.Grid_ICMS;
    EXPECT_EQ(icms.valor(QStringLiteral("Código Regra")), QStringLiteral("31"));
    EXPECT_EQ(icms.valor(QStringLiteral("Categoria")), QStringLiteral("Compra de insumos"));
    EXPECT_EQ(icms.valor(QStringLiteral("Natureza")), QStringLiteral("Operador Logístico"));
    EXPECT_EQ(icms.valor(QStringLiteral("Enquadramento")), QStringLiteral("Simples Nacional"));
    EXPECT_EQ(icms.valor(QStringLiteral("NCM")), QStringLiteral("27101921"));
    EXPECT_EQ(icms.valor(QStringLiteral("Data Inicial")), QStringLiteral("01/01/2026 08:30"));
    // A missing end date stays blank, whereas the missing destination percentage further down
    // reads as 0,0000.
    EXPECT_EQ(icms.valor(QStringLiteral("Data Final")), QString());
    EXPECT_EQ(icms.valor(QStringLiteral("Alíquota")), QStringLiteral("1,2571")) << "four decimals";
    EXPECT_EQ(icms.valor(QStringLiteral("Redução")), QStringLiteral("12,50")) << "two decimals";
    EXPECT_EQ(icms.valor(QStringLiteral("Forma Cálculo")), QStringLiteral("Base Dupla (Por Dentro)"));
    EXPECT_EQ(icms.valor(QStringLiteral("Monofásico")), QStringLiteral("Sim"));
    EXPECT_EQ(icms.valor(QStringLiteral("Motivo Redução ad rem")), QStringLiteral("Outros")) << "a null motive reads as 9";
    EXPECT_EQ(icms.valor(QStringLiteral("Percentual Destino")), QStringLiteral("0,0000"));
    // Rule 32 stores only entity 900; the code 701 is found through the supplier row.
    EXPECT_EQ(w.Grid_IPI->valor(QStringLiteral("Fornecedor")), QStringLiteral("701"));
    EXPECT_EQ(w.Grid_IPI->valor(QStringLiteral("Razão Social")), QStringLiteral("Posto Serra Azul Ltda"));
    // The IPI rate has two decimals, 5 giving 5,00, while the ICMS rate above has four.
    EXPECT_EQ(w.Grid_IPI->valor(QStringLiteral("Alíquota")), QStringLiteral("5,00"));
    // The rule stores 2, as the ICMS rule does, but the same code reads Simples Nacional there and
    // Pessoa Física here. Each grid has its own list of texts, so they cannot be merged.
    EXPECT_EQ(w.Grid_PISCOFINS->valor(QStringLiteral("Enquadramento")), QStringLiteral("Pessoa Física"));
    EXPECT_EQ(w.Grid_PISCOFINS->valor(QStringLiteral("Crédito Presumido")), QStringLiteral("60,00"));
    EXPECT_EQ(w.Grid_PISCOFINS->valor(QStringLiteral("Fornecedor")), QString()) << "a rule for no supplier";
    w.close();
}

// The rules window as the clerk sees it, at its own size and at the largest the screen holds: the three
// boxes side by side with their rows' captions, nothing overlapping or cut off.
TEST_F(RegrasImpostoWindowTest, TheRulesShowWithoutFaultsOnTheScreen)
{
    TF_Nota_Entrada_Detalhe_Item_RegrasImposto w;
    w.vID_ParametroICMS = 31;
    w.vID_ParametroIPI = 32;
    w.vID_ParametroPISCOFINS = 33;
    w.show();
    // The limit applies to the window with its frame, so the frame's share is taken off: with a
    // frame adding 30 to the height, the inside may be 30 less than the maximum. Both sizes are
    // worked out before the first resize, and after show(), when the frame is known.
    for (const QSize tamanho : {w.size(), test::MaxWindowSize - (w.frameGeometry().size() - w.size())}) {
        SCOPED_TRACE(std::to_string(tamanho.width()) + "x" + std::to_string(tamanho.height()));
        w.resize(tamanho);
        // Lets the resize and layout events run, so that the check sees the final positions.
        QApplication::processEvents();
        const QStringList faltas = test::windowFaults(&w);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
        // Pictures are kept only when the environment variable has a value; the checks do not
        // depend on it.
        if (!qEnvironmentVariableIsEmpty("KORVA_SCREENSHOTS"))
            korva::test::keepShot(&w, QStringLiteral("regras-%1.png").arg(tamanho.width()));
    }
    w.close();
}

TEST_F(RegrasImpostoWindowTest, KeysWithoutRowsShowEmptyGridsAndEachShowRereads)
{
    TF_Nota_Entrada_Detalhe_Item_RegrasImposto w;
    w.vID_ParametroICMS = 31;
    w.show();
    EXPECT_EQ(w.Grid_ICMS->valor(QStringLiteral("Código Regra")), QStringLiteral("31"));
    w.close();
    // Reused for another item whose keys are 0: three empty grids, nothing left from the previous one.
    int seen = 0;
    // Armed first, because ChamaTela() returns only once the window has been closed. The click on
    // B_Sair is what lets the test go on.
    test::onModal([](QWidget *modal) { static_cast<TF_Nota_Entrada_Detalhe_Item_RegrasImposto *>(modal)->B_Sair->click(); }, &seen);
    w.ChamaTela(0, 0, 0);
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(w.isVisible());
    // The same grid showed 31 a moment ago, so an empty text means that the old row was cleared
    // and not merely left unread.
    EXPECT_EQ(w.Grid_ICMS->valor(QStringLiteral("Código Regra")), QString());
    EXPECT_EQ(w.Grid_IPI->valor(QStringLiteral("Código Regra")), QString());
    EXPECT_EQ(w.Grid_PISCOFINS->valor(QStringLiteral("Código Regra")), QString());
}

// A plain TEST without the database fixture: the notice takes all its texts from the struct passed
// to it.
TEST(MsgRegraNaoLocalizada, OneBoxPerMissingRule)
{
    // Designated initialisers have to follow the order in which the struct declares its members.
    // The entry time of 14:00 is there to show that the notice prints the date alone.
    const DadosRegraNaoLocalizada dados{.dataEntrada = at(2026, 3, 10, 14), .categoria = 5, .nomeCategoria = QStringLiteral("Compra de insumos"),
                                        .codigoMaterial = QStringLiteral("3001"), .nomeMaterial = QStringLiteral("Óleo diesel S10"),
                                        .ufOrigem = QStringLiteral("SP"), .ufDestino = QStringLiteral("MG"), .ncm = QStringLiteral("27101921"),
                                        .natureza = 4, .enquadramento = 2, .codigoFornecedor = 701,
                                        .razaoSocialFornecedor = QStringLiteral("Posto Serra Azul Ltda")};
    TF_MsgRegraNaoLocalizada notice;
    EXPECT_EQ(notice.windowTitle(), QStringLiteral("ATENÇÃO"));
    // The flags stand for ICMS, IPI and PIS/COFINS, in that order, and choose which boxes are
    // visible.
    notice.Preenche(dados, true, false, true);
    // isVisible() is false for a child while its window is hidden, so the boxes can only be
    // checked after show().
    notice.show();
    EXPECT_TRUE(notice.GroupBox_ICMS->isVisible());
    EXPECT_FALSE(notice.GroupBox_IPI->isVisible());
    EXPECT_TRUE(notice.GroupBox_PISCOFINS->isVisible());
    EXPECT_EQ(notice.texto(notice.GroupBox_Item, QStringLiteral("Data Entrada")), QStringLiteral("10/03/2026"));
    EXPECT_EQ(notice.texto(notice.GroupBox_Item, QStringLiteral("Produto")), QStringLiteral("3001 - Óleo diesel S10"));
    EXPECT_EQ(notice.texto(notice.GroupBox_ICMS, QStringLiteral("Natureza")), QStringLiteral("Importador"));
    // Code 2 has no text in the ICMS box but reads Simples Nacional in the PIS/COFINS box. With
    // code 1, further down, it is the other way round: Consumidor for ICMS and nothing for
    // PIS/COFINS.
    EXPECT_EQ(notice.texto(notice.GroupBox_ICMS, QStringLiteral("Enquadramento")), QString());
    EXPECT_EQ(notice.texto(notice.GroupBox_PISCOFINS, QStringLiteral("Enquadramento")), QStringLiteral("Simples Nacional"));
    EXPECT_EQ(notice.texto(notice.GroupBox_PISCOFINS, QStringLiteral("Fornecedor")), QStringLiteral("701 - Posto Serra Azul Ltda"));
    // Uses the size hint, which follows the visible boxes, and not the height of the window on
    // screen.
    const int withTwoBoxes = notice.sizeHint().height();
    // Refilled for only the IPI rule: the other boxes go, the notice gets shorter.
    DadosRegraNaoLocalizada consumidor = dados;
    consumidor.enquadramento = 1;
    notice.Preenche(consumidor, false, true, false);
    EXPECT_FALSE(notice.GroupBox_ICMS->isVisible());
    EXPECT_TRUE(notice.GroupBox_IPI->isVisible());
    // This box is hidden now, yet its text has followed the new data: Preenche() fills the boxes
    // whatever the flags say.
    EXPECT_EQ(notice.texto(notice.GroupBox_ICMS, QStringLiteral("Enquadramento")), QStringLiteral("Consumidor"));
    EXPECT_EQ(notice.texto(notice.GroupBox_PISCOFINS, QStringLiteral("Enquadramento")), QString());
    EXPECT_LT(notice.sizeHint().height(), withTwoBoxes);
    int seen = 0;
    // Hidden so that ChamaTela() can open it afresh as a modal window; Qt ignores a change of
    // modality while a window is visible.
    notice.hide();
    test::onModal([](QWidget *modal) { static_cast<TF_MsgRegraNaoLocalizada *>(modal)->B_OK->click(); }, &seen);
    notice.ChamaTela(dados, true, true, true);
    // Confirms that the notice really opened as a modal and that its B_OK button ended the call.
    EXPECT_EQ(seen, 1);
}

} // namespace
