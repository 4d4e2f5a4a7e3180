#include "LayoutFixture.h"

using namespace korva;
using namespace korva::test;
using korva::dotmatrix::TRDprint;

namespace {

struct BoundaryCase
{
    const char *name;
    void (*rotina)(ContextoImpressao &);
    int mercadorias;
    int servicos;
    int paginas; // 0: nothing printed
    bool mensagem;
    bool marcada;
};

} // namespace

TEST(CustomerLayouts, ItemBoundaries)
{
    const BoundaryCase cases[] = {
        {"tamisk 13", &imprime_nota_entrada_tamisk, 13, 0, 1, false, true},
        {"tamisk 14", &imprime_nota_entrada_tamisk, 14, 0, 0, true, false},
        {"brustanCP 13", &imprime_nota_entrada_brustanCP, 13, 0, 1, false, true},
        {"brustanCP 14", &imprime_nota_entrada_brustanCP, 14, 0, 0, true, false},
        {"miravex 10 goods", &imprime_nota_entrada_miravex, 10, 0, 1, false, true},
        {"miravex 11 goods", &imprime_nota_entrada_miravex, 11, 0, 2, false, true},
        {"miravex 13 services", &imprime_nota_entrada_miravex, 0, 13, 1, false, true},
        {"miravex 14 services", &imprime_nota_entrada_miravex, 0, 14, 2, false, true},
    };
    for (const BoundaryCase &c : cases) {
        SCOPED_TRACE(c.name);
        core::DialogScript script([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        if (c.mensagem)
            script.answer(core::mrOk, QString::fromUtf8(MensagemLimiteItens));
        KitDeTeste kit;
        FonteMemoria fonte;
        fonte.itensNota = FonteMemoria::itensIguais(c.mercadorias, "P");
        for (const ItemNota &s : FonteMemoria::itensIguais(c.servicos, "S"))
            fonte.itensNota.push_back(s);
        TRDprint rd;
        kit.prepara(rd);
        roda(c.rotina, rd, fonte);
        EXPECT_EQ(QFile::exists(rd.ArquivoSaida), c.paginas > 0);
        if (c.paginas > 0) {
            EXPECT_EQ(int(rd.documento().pages.size()), c.paginas);
        }
        EXPECT_EQ(script.shown().size(), c.mensagem ? 1u : 0u);
        EXPECT_EQ(fonte.marcas.size(), c.marcada ? 1u : 0u);
        // A stopped print leaves no report open: the next one through the same object prints.
        EXPECT_FALSE(TRDprint::reportOpen());
        FonteMemoria outra;
        ASSERT_TRUE(roda(c.rotina, rd, outra));
        EXPECT_EQ(outra.marcas.size(), 1u);
    }
}

TEST(CustomerLayouts, TamiskLimitStopsAfterPlacingAllItems)
{
    core::DialogScript script;
    script.answer(core::mrOk, QString::fromUtf8(MensagemLimiteItens));
    KitDeTeste kit;
    FonteMemoria fonte;
    fonte.itensNota = FonteMemoria::itensIguais(14, "P");
    TRDprint rd;
    kit.prepara(rd);
    EXPECT_FALSE(roda(&imprime_nota_entrada_tamisk, rd, fonte));
    const QStringList placed = ordenadas(rd.documento());
    EXPECT_TRUE(placed.filter(QStringLiteral("1 041 006 14")).size() == 1); // the 14th item on line 41
    EXPECT_TRUE(placed.filter(QRegularExpression(QStringLiteral("^1 04[5-9]|^1 0[5-6]"))).isEmpty()); // nothing below
}

TEST(CustomerLayouts, MiravexCarriesTotalsAcrossPages)
{
    KitDeTeste kit;
    FonteMemoria fonte;
    fonte.itensNota = FonteMemoria::itensIguais(11, "P");
    fonte.h.observacoes = QStringLiteral("obs 1\nobs 2");
    TRDprint rd;
    kit.prepara(rd);
    ASSERT_TRUE(roda(&imprime_nota_entrada_miravex, rd, fonte));
    const QStringList p = ordenadas(rd.documento());
    // Page 1: goods on lines 26-35, the carry line under them, asterisks, the short number at the foot.
    EXPECT_TRUE(p.contains(QStringLiteral("1 035 001    10")));
    EXPECT_TRUE(p.contains(QStringLiteral("1 036 028 A TRANSPORTAR....    100,00")));
    EXPECT_TRUE(p.contains(QStringLiteral("1 058 008 ******")));
    EXPECT_TRUE(p.contains(QStringLiteral("1 067 085 *******")));
    EXPECT_TRUE(p.contains(QStringLiteral("1 084 087 1234")));
    EXPECT_TRUE(p.contains(QStringLiteral("1 003 086 001234")));
    EXPECT_TRUE(p.filter(QRegularExpression(QStringLiteral("^1 053 086"))).isEmpty()); // no services: no service boxes
    // Page 2: the carried sum, the 11th good, the observations below it, the totals, the full number.
    EXPECT_TRUE(p.contains(QStringLiteral("2 003 086 001234")));
    EXPECT_TRUE(p.contains(QStringLiteral("2 026 002 DE TRANSPORTE ..... 100,00")));
    EXPECT_TRUE(p.contains(QStringLiteral("2 027 001    11")));
    EXPECT_TRUE(p.contains(QStringLiteral("2 028 002 obs 1")));
    EXPECT_TRUE(p.contains(QStringLiteral("2 029 002 obs 2")));
    EXPECT_TRUE(p.contains(QStringLiteral("2 058 082   1.500,50")));
    EXPECT_TRUE(p.contains(QStringLiteral("2 084 087 001234")));
    // Miravex always previews; the object keeps the choice for later prints.
    EXPECT_EQ(kit.previews, 1);
    EXPECT_TRUE(rd.OpcoesPreview.Preview);
    EXPECT_TRUE(rd.UsaGerenciadorImpr);
}

TEST(CustomerLayouts, MiravexLastGoodWaitingForManyServicesStillEnds)
{
    // One good and 14 services: the good waits while more than 12 services remain and the page holds
    // fewer than 10 goods; the services go first and the print ends with every line placed once.
    KitDeTeste kit;
    FonteMemoria fonte;
    fonte.itensNota = FonteMemoria::itensIguais(1, "P");
    for (const ItemNota &s : FonteMemoria::itensIguais(14, "S"))
        fonte.itensNota.push_back(s);
    TRDprint rd;
    kit.prepara(rd);
    ASSERT_TRUE(roda(&imprime_nota_entrada_miravex, rd, fonte));
    const QStringList p = ordenadas(rd.documento());
    EXPECT_EQ(p.filter(QRegularExpression(QStringLiteral("^\\d 0(2[6-9]|3\\d) 001 "))).size(), 1); // the good, once
    EXPECT_EQ(p.filter(QRegularExpression(QStringLiteral("^\\d 0(4[2-9]|5[0-4]) 005 ITEM"))).size(), 14); // each service once
    EXPECT_EQ(rd.documento().pages.size(), 2u);
    EXPECT_EQ(fonte.marcas.size(), 1u);
}

TEST(CustomerLayouts, MiravexPreviewClosedWithoutPrintingLeavesTheInvoiceUnmarked)
{
    KitDeTeste kit;
    kit.previewPrints = false;
    FonteMemoria fonte;
    TRDprint rd;
    kit.prepara(rd);
    ASSERT_TRUE(roda(&imprime_nota_entrada_miravex, rd, fonte));
    EXPECT_EQ(kit.previews, 1);
    EXPECT_TRUE(fonte.marcas.empty());
}

TEST(CustomerLayouts, SetupDialogPerReportObject)
{
    KitDeTeste kit;
    TRDprint rd;
    kit.prepara(rd);
    FonteMemoria fonte;
    // BrustanCP asks once per report object; a later Tamisk (after opening, every time) asks once more.
    ASSERT_TRUE(roda(&imprime_nota_entrada_brustanCP, rd, fonte));
    EXPECT_EQ(kit.setups, 1);
    EXPECT_EQ(rd.Tag, 1);
    EXPECT_FALSE(rd.UsaGerenciadorImpr); // BrustanCP prints to the port, and the object keeps it
    ASSERT_TRUE(roda(&imprime_nota_entrada_brustanCP, rd, fonte));
    EXPECT_EQ(kit.setups, 1);
    ASSERT_TRUE(roda(&imprime_nota_entrada_tamisk, rd, fonte));
    EXPECT_EQ(kit.setups, 2);
    EXPECT_EQ(fonte.marcas.size(), 3u); // marked on every print

    // Tamisk on a new object asks twice on its first print: after opening and before closing.
    TRDprint novo;
    kit.prepara(novo);
    ASSERT_TRUE(roda(&imprime_nota_entrada_tamisk, novo, fonte));
    EXPECT_EQ(kit.setups, 4);
}

TEST(CustomerLayouts, CancelledSetupPrintsAndMarksNothing)
{
    struct Case
    {
        const char *name;
        void (*rotina)(ContextoImpressao &);
    };
    for (const Case &c : {Case{"tamisk", &imprime_nota_entrada_tamisk}, Case{"brustanCP", &imprime_nota_entrada_brustanCP}}) {
        SCOPED_TRACE(c.name);
        // No kit error box either: nothing is placed on an abandoned report.
        core::DialogScript script([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        KitDeTeste kit;
        kit.setupAnswer = false;
        FonteMemoria fonte;
        TRDprint rd;
        kit.prepara(rd);
        roda(c.rotina, rd, fonte);
        EXPECT_EQ(kit.setups, 1);
        EXPECT_FALSE(QFile::exists(rd.ArquivoSaida));
        EXPECT_TRUE(fonte.marcas.empty());
        EXPECT_FALSE(TRDprint::reportOpen());
    }
}

TEST(CustomerLayouts, InvoiceNotFoundIsSaidAndOpensNoReport)
{
    for (auto rotina : {&imprime_nota_entrada_tamisk, &imprime_nota_entrada_brustanCP, &imprime_nota_entrada_miravex}) {
        core::DialogScript script;
        script.answer(core::mrOk, QString::fromUtf8(MensagemNotaNaoEncontrada));
        KitDeTeste kit;
        FonteMemoria fonte;
        fonte.existe = false;
        TRDprint rd;
        kit.prepara(rd);
        EXPECT_FALSE(roda(rotina, rd, fonte));
        EXPECT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(kit.setups + kit.previews, 0);
        EXPECT_FALSE(TRDprint::reportOpen());
        EXPECT_TRUE(fonte.marcas.empty());
    }
}

TEST(CustomerLayouts, BrustanNumberAndTamiskTypeMark)
{
    KitDeTeste kit;
    TRDprint rd;
    kit.prepara(rd);
    FonteMemoria fonte;
    fonte.h.usoInterno = QStringLiteral("I");
    ASSERT_TRUE(roda(&imprime_nota_entrada_brustanCP, rd, fonte));
    EXPECT_EQ(fonte.consultasProximoNumero, 0); // a marked invoice shows its own number
    EXPECT_TRUE(ordenadas(rd.documento()).contains(QStringLiteral("1 062 144 [comp12] 001234")));

    for (const std::optional<int> tipo : {std::optional<int>(1), std::optional<int>(3), std::optional<int>()}) {
        fonte.tipoNota = tipo;
        ASSERT_TRUE(roda(&imprime_nota_entrada_tamisk, rd, fonte));
        EXPECT_EQ(ordenadas(rd.documento()).contains(QStringLiteral("1 008 119 XX")), tipo == 3);
    }
}

TEST(CustomerLayouts, AnotherOpenReportStopsThePrintWithOneMessage)
{
    core::DialogScript script;
    script.answer(core::mrOk);
    KitDeTeste kit;
    TRDprint outro;
    outro.Abrir();
    FonteMemoria fonte;
    TRDprint rd;
    kit.prepara(rd);
    EXPECT_FALSE(roda(&imprime_nota_entrada_brustanCP, rd, fonte));
    EXPECT_EQ(script.shown().size(), 1u); // the kit's refusal, not one box per text
    EXPECT_TRUE(fonte.marcas.empty());
    EXPECT_EQ(outro.estado(), TRDprint::Estado::Aberto); // the other report is not touched
    outro.Abortar();
}

TEST(CustomerLayouts, MiravexPreviewStaysOnTheReportObject)
{
    KitDeTeste kit;
    FonteMemoria fonte;
    TRDprint rd;
    kit.prepara(rd);
    ASSERT_TRUE(roda(&imprime_nota_entrada_miravex, rd, fonte));
    ASSERT_TRUE(roda(&imprime_nota_entrada_brustanCP, rd, fonte));
    EXPECT_EQ(kit.previews, 2); // BrustanCP leaves the preview as Miravex set it
    EXPECT_EQ(kit.setups, 1);
    EXPECT_EQ(fonte.marcas.size(), 2u);
}
