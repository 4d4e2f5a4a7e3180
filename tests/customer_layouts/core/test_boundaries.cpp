/*
 * Runs the invoice layouts against an invoice held in memory and checks where texts land, how many
 * pages come out, which dialogs appear and whether the invoice is marked or numbered. The usual
 * path is a fresh kit, source and report object, a print through roda(), and ordenadas() to get
 * lines of the form "page line column text" to compare. Tables of cases drive the tests that cover
 * several forms. Some tests reuse one report object on purpose, because its choices last from
 * print to print. Callbacks and choices held outside the objects are set back at the end, so that
 * they do not reach later tests.
 */
#include "LayoutFixture.h"

using namespace korva;
using namespace korva::test;
using korva::dotmatrix::TRDprint;

namespace {

// One print and its expected outcome. In the table a refused print has paginas 0, mensagem true
// and marcada false, and a finished one the reverse. File, dialog and mark are still checked one
// by one, so a form that shows the message but prints anyway is caught.
struct BoundaryCase
{
    const char *name;
    void (*rotina)(ContextoImpressao &);
    int mercadorias;
    int servicos;
    int paginas; // 0: nothing printed
    bool mensagem;
    bool marcada;
    int observacao = -1; // characters of observation (-1: the fixture's one line)
};

// Each of `presentes` is placed (as a whole line, or with `inicio` as the start of one) and no line
// starts with one of `ausentes`.
void confere(const QStringList &p, const QStringList &presentes, const QStringList &ausentes, bool inicio = false)
{
    // The text is escaped so that a dot, bracket or asterisk in it stands for itself, and the
    // caret ties the match to the page number at the start of the line.
    auto comeca = [&p](const QString &prefixo) {
        return !p.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefixo))).isEmpty();
    };
    for (const QString &l : presentes)
        EXPECT_TRUE(p.contains(l) || (inicio && comeca(l))) << l.toStdString();
    for (const QString &a : ausentes)
        EXPECT_FALSE(comeca(a)) << a.toStdString();
}

} // namespace

// Prints with item counts at and just past the limits. Past its limit a form either refuses the
// invoice with a message or goes on to another page, and the table says which.
TEST(CustomerLayouts, ItemBoundaries)
{
    // Where items and observation share the room, the last number sets the observation's length.
    // With quenmar, 18 items and 160 characters make 20 lines and print, while 200 characters make
    // a third piece, 21 lines and the message. With fendral, 31 items and 130 characters fill the
    // 32 lines of a page; one character more needs a second piece and so a second page.
    const BoundaryCase cases[] = {
        {"tamisk 13", &imprime_nota_entrada_tamisk, 13, 0, 1, false, true},
        {"tamisk 14", &imprime_nota_entrada_tamisk, 14, 0, 0, true, false},
        {"brustanCP 13", &imprime_nota_entrada_brustanCP, 13, 0, 1, false, true},
        {"brustanCP 14", &imprime_nota_entrada_brustanCP, 14, 0, 0, true, false},
        {"miravex 10 goods", &imprime_nota_entrada_miravex, 10, 0, 1, false, true},
        {"miravex 11 goods", &imprime_nota_entrada_miravex, 11, 0, 2, false, true},
        {"miravex 13 services", &imprime_nota_entrada_miravex, 0, 13, 1, false, true},
        {"miravex 14 services", &imprime_nota_entrada_miravex, 0, 14, 2, false, true},
        // The standard forms count the observation's printed pieces as item lines.
        {"quenmar 20+0", &imprime_nota_entrada_quenmar, 20, 0, 1, false, true, 0},
        {"quenmar 20+1", &imprime_nota_entrada_quenmar, 20, 0, 0, true, false, 5},
        {"quenmar 18+3", &imprime_nota_entrada_quenmar, 18, 0, 0, true, false, 200},
        {"quenmar 18+2", &imprime_nota_entrada_quenmar, 18, 0, 1, false, true, 160},
        {"tolmec 19+1 (122 per piece)", &imprime_nota_entrada_quenmar_tolmec, 19, 0, 1, false, true, 122},
        {"sadrin 19+2", &imprime_nota_entrada_quenmar_sadrin, 19, 0, 0, true, false, 123},
        {"sorvelin 19+2", &imprime_nota_entrada_sorvelin, 19, 0, 0, true, false, 134},
        {"ostrel 19+1", &ImprimeNotaEntradaOstrel, 19, 0, 1, false, true, 133},
        {"shared 20+1", &imprimirNotaEntradaLayoutComum, 20, 0, 0, true, false, 1},
        {"solvenda 13+0", &ImpressaoNotaEntradaSolvenda, 13, 0, 1, false, true, 0},
        {"solvenda 12+1", &ImpressaoNotaEntradaSolvenda, 12, 0, 1, false, true, 80},
        {"solvenda 13+1", &ImpressaoNotaEntradaSolvenda, 13, 0, 0, true, false, 1},
        // The continuous forms have no limit: the items run over pages; the observation's 130-character
        // pieces must fit on the page of the last item.
        {"fendral 32", &ImpressaoNotaEntradaFendralGorvinta, 32, 0, 1, false, true, 0},
        {"fendral 33", &ImpressaoNotaEntradaFendralGorvinta, 33, 0, 2, false, true, 0},
        {"fendral 30+3", &ImpressaoNotaEntradaFendralGorvinta, 30, 0, 2, false, true, 300},
        {"fendral 31 + 130 characters", &ImpressaoNotaEntradaFendralGorvinta, 31, 0, 1, false, true, 130},
        {"fendral 31 + 131 characters", &ImpressaoNotaEntradaFendralGorvinta, 31, 0, 2, false, true, 131},
        {"quenmar continuous 25", &imprime_nota_entrada_quenmar_continuo, 25, 0, 1, false, true, 0},
        {"quenmar continuous 26", &imprime_nota_entrada_quenmar_continuo, 26, 0, 2, false, true, 0},
        {"varnol 24", &imprime_nota_entrada_quenmar_varnol, 24, 0, 1, false, true, 0},
        {"varnol 25", &imprime_nota_entrada_quenmar_varnol, 25, 0, 2, false, true, 0},
        {"norvel 25", &imprime_nota_entrada_quenmar_norvel, 25, 0, 1, false, true, 0},
        {"norvel 26", &imprime_nota_entrada_quenmar_norvel, 26, 0, 2, false, true, 0},
        // The client forms stop after laying out every item.
        {"pelmarq 11", &imprime_nota_entrada_pelmarq, 11, 0, 1, false, true},
        {"pelmarq 12", &imprime_nota_entrada_pelmarq, 12, 0, 0, true, false},
        {"durvant 20", &imprime_nota_entrada_durvant, 20, 0, 1, false, true},
        {"durvant 21", &imprime_nota_entrada_durvant, 21, 0, 0, true, false},
        {"fendral 70 on three pages", &ImpressaoNotaEntradaFendralGorvinta, 70, 0, 3, false, true, 0},
    };
    for (const BoundaryCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The handler turns a dialog without a prepared answer into a test failure, so a message
        // from a form that should print does not go unnoticed.
        core::DialogScript script([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        if (c.mensagem)
            script.answer(core::mrOk, QString::fromUtf8(MensagemLimiteItens));
        KitDeTeste kit;
        FonteMemoria fonte;
        // Zero and -1 differ: 0 replaces the text with an empty one and leaves the room to the
        // items, while -1 keeps the text of the fixture.
        if (c.observacao >= 0)
            fonte.h.observacoes = QString(c.observacao, QLatin1Char('o'));
        fonte.itensNota = FonteMemoria::itensIguais(c.mercadorias, "P");
        for (const ItemNota &s : FonteMemoria::itensIguais(c.servicos, "S"))
            fonte.itensNota.push_back(s);
        TRDprint rd;
        kit.prepara(rd);
        // The result is left aside because the table mixes refused and finished prints; the file,
        // the dialog and the mark below say more about each.
        roda(c.rotina, rd, fonte);
        EXPECT_EQ(QFile::exists(rd.ArquivoSaida), c.paginas > 0);
        // Pages are counted for finished prints only: a refused form can already have placed texts
        // in its document, as the Tamisk test below shows.
        if (c.paginas > 0) {
            EXPECT_EQ(int(rd.documento().pages.size()), c.paginas);
        }
        EXPECT_EQ(script.shown().size(), c.mensagem ? 1u : 0u);
        EXPECT_EQ(fonte.marcas.size(), c.marcada ? 1u : 0u);
        // A stopped print leaves no report open: the next one through the same object prints.
        EXPECT_FALSE(TRDprint::reportOpen());
        // A new source brings back the ordinary three-item invoice while the report object stays
        // the same, so what is tested is the state the first print left in that object. The ASSERT
        // leaves the whole test: if it fails, the remaining cases do not run.
        FonteMemoria outra;
        ASSERT_TRUE(roda(c.rotina, rd, outra));
        EXPECT_EQ(outra.marcas.size(), 1u);
    }
}

// Tamisk acts on the limit after placing the items, so the document of the aborted print still
// holds the fourteenth. It is read here before another print uses the report object.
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
    // Ten goods of 10,00 fill page 1 and give the carried 100,00; the eleventh opens page 2.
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
    // The foot number tells an unfinished page from the last one: 1234 here, 001234 at the same
    // place on page 2.
    EXPECT_TRUE(p.contains(QStringLiteral("1 084 087 1234")));
    EXPECT_TRUE(p.contains(QStringLiteral("1 003 086 001234")));
    EXPECT_TRUE(p.filter(QRegularExpression(QStringLiteral("^1 053 086"))).isEmpty()); // no services: no service boxes
    // Page 2: the carried sum, the 11th good, the observations below it, the totals, the full number.
    EXPECT_TRUE(p.contains(QStringLiteral("2 003 086 001234")));
    EXPECT_TRUE(p.contains(QStringLiteral("2 026 002 DE TRANSPORTE ..... 100,00")));
    EXPECT_TRUE(p.contains(QStringLiteral("2 027 001    11")));
    EXPECT_TRUE(p.contains(QStringLiteral("2 028 002 obs 1")));
    EXPECT_TRUE(p.contains(QStringLiteral("2 029 002 obs 2")));
    // Comes from totalProdutos in the header and not from the eleven items, which add up to
    // 110,00.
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

// Closing the preview is not an abort: the layout returns normally and roda() gives true. The mark
// depends on the job having been printed, so an invoice that was merely looked at stays unmarked.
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

// How often the set-up is asked depends on what the report object went through before, so the
// order of the prints is part of this test. The count is 1 after the first BrustanCP, still 1
// after the second, 2 after Tamisk on the same object and 4 after Tamisk on a new one.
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
    // One source serves the three prints and keeps repeated marks, so the same key is expected
    // three times.
    EXPECT_EQ(fonte.marcas.size(), 3u); // marked on every print

    // Tamisk on a new object asks twice on its first print: after opening and before closing.
    TRDprint novo;
    kit.prepara(novo);
    ASSERT_TRUE(roda(&imprime_nota_entrada_tamisk, novo, fonte));
    EXPECT_EQ(kit.setups, 4);
}

// A refusal at the set-up must end the print before it leaves a trace: no job file, no mark and no
// open report that would block the next one.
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
        // One question even for Tamisk, which asks twice on a new object when the answer is yes:
        // the refusal ends the print before the second question.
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
        // With this switch off the source returns no header even for the right key, which is how a
        // layout learns that the invoice does not exist.
        fonte.existe = false;
        TRDprint rd;
        kit.prepara(rd);
        EXPECT_FALSE(roda(rotina, rd, fonte));
        EXPECT_EQ(script.shown().size(), 1u);
        // The sum is zero only if neither the set-up nor the preview came up, so the lookup has to
        // come before both.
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

    // Three outcomes of the type lookup, the last being no answer at all. An empty optional does
    // not equal 3, so the comparison below expects no XX for an unknown type either.
    for (const std::optional<int> tipo : {std::optional<int>(1), std::optional<int>(3), std::optional<int>()}) {
        fonte.tipoNota = tipo;
        ASSERT_TRUE(roda(&imprime_nota_entrada_tamisk, rd, fonte));
        EXPECT_EQ(ordenadas(rd.documento()).contains(QStringLiteral("1 008 119 XX")), tipo == 3);
    }
}

// The open state is asked of the class and not of one object, so a report left open elsewhere
// blocks this print. The layout has to stop at the first refusal; if it went on placing texts, the
// user would get a box for each of them.
TEST(CustomerLayouts, AnotherOpenReportStopsThePrintWithOneMessage)
{
    core::DialogScript script;
    // No text is given, so the test fixes the number of messages and not their wording.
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
    // Ends the report that the test itself opened, so that the tests after it find no open report.
    outro.Abortar();
}

// The second print goes through the preview because of the setting the first one left on the
// object, so the order of the two matters. It also shows that an earlier Miravex does not use up
// BrustanCP's set-up question.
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

TEST(CustomerLayouts, StandardFormsPlaceTitlesAndWords)
{
    // Six titles of 30 characters each in the flowing form ("TITULO-00n  01/06/2026  825,38").
    std::vector<TituloNota> seis;
    // Six titles are more than the forms below place, apart from solvenda, which places all six.
    // The cases therefore show where each of the others stops.
    for (int n = 1; n <= 6; ++n)
        seis.push_back({QStringLiteral("TITULO-00%1").arg(n), QStringLiteral("01/06/2026"), 825.38});
    struct Case
    {
        const char *name;
        void (*rotina)(ContextoImpressao &);
        double valorTotal;
        QStringList presentes; // "page line column text"
        QStringList ausentes;  // prefixes that must not be placed
    };
    const Case cases[] = {
        {"solvenda flows 3 per line", &ImpressaoNotaEntradaSolvenda, 10,
         {QStringLiteral("1 018 001 TITULO-001  01/06/2026  825,38"), QStringLiteral("1 018 041 TITULO-002  01/06/2026  825,38"),
          QStringLiteral("1 018 081 TITULO-003  01/06/2026  825,38"), QStringLiteral("1 019 001 TITULO-004  01/06/2026  825,38"),
          QStringLiteral("1 019 041 TITULO-005  01/06/2026  825,38"), QStringLiteral("1 019 081 TITULO-006  01/06/2026  825,38")},
         {QStringLiteral("1 018 121"), QStringLiteral("1 020")}},
        // Two pieces of words (98 characters; "milhões" prints "MILHOES"):
        // the titles start on the second piece's line and stop at three.
        {"quenmar two pieces of words", &imprime_nota_entrada_quenmar, 2345678.9,
         {QStringLiteral("1 027 014 DOIS MILHOES TREZENTOS E QUARENTA E CINCO MIL SEISCENTOS E SETENTA E OITO REAIS "),
          QStringLiteral("1 028 014 E NOVENTA CENTAVOS"), QStringLiteral("1 028 101 TITULO-001"),
          QStringLiteral("1 029 101 TITULO-002"), QStringLiteral("1 030 101 TITULO-003")},
         {QStringLiteral("1 027 101"), QStringLiteral("1 031 101")}},
        {"tolmec five titles, the fifth on the right", &imprime_nota_entrada_quenmar_tolmec, 10,
         {QStringLiteral("1 017 012 TITULO-001"), QStringLiteral("1 017 079 TITULO-002"), QStringLiteral("1 018 012 TITULO-003"),
          QStringLiteral("1 018 079 TITULO-004"), QStringLiteral("1 019 079 TITULO-005"), QStringLiteral("1 019 104 01/06/2026"),
          QStringLiteral("1 019 123     825,38")},
         {QStringLiteral("1 019 012"), QStringLiteral("1 020")}},
        {"sadrin four titles", &imprime_nota_entrada_quenmar_sadrin, 10,
         {QStringLiteral("1 018 079 TITULO-004")}, {QStringLiteral("1 019")}},
        {"shared: only the first 80 characters of words, two titles", &imprimirNotaEntradaLayoutComum, 2345678.9,
         {QStringLiteral("1 022 001 TITULO-001"), QStringLiteral("1 023 001 TITULO-002"),
          QStringLiteral("1 022 058 DOIS MILHOES TREZENTOS E QUARENTA E CINCO MIL SEISCENTOS E SETENTA E OITO REAIS ")},
         {QStringLiteral("1 024"), QStringLiteral("1 023 058")}},
        {"sorvelin prints neither titles nor words", &imprime_nota_entrada_sorvelin, 10, {},
         {QStringLiteral("1 017"), QStringLiteral("1 022"), QStringLiteral("1 024"), QStringLiteral("1 027")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KitDeTeste kit;
        FonteMemoria fonte;
        fonte.titulosNota = seis;
        fonte.h.valorTotal = c.valorTotal;
        TRDprint rd;
        kit.prepara(rd);
        ASSERT_TRUE(roda(c.rotina, rd, fonte));
        const QStringList p = ordenadas(rd.documento());
        // The last argument allows starts of lines, since several entries name just the place and
        // the title number and leave out what follows.
        confere(p, c.presentes, c.ausentes, true);
    }
}

// A form may pass the invoices of certain companies on to another form. That form prints and
// marks, then the calling one ends with the silent abort, so false from roda() goes together with
// a complete print here.
TEST(CustomerLayouts, StandardFormsHandCompaniesToTheirOwnForms)
{
    struct Case
    {
        const char *name;
        void (*rotina)(ContextoImpressao &);
        int empresa;
        int colunas, linhas; // of the page that comes out
        const char *numero;  // where the invoice number is placed on it
        bool retornaNormal;  // false: the silent abort after the other form printed
    };
    const Case cases[] = {
        {"quenmar company 4 on the tolmec form", &imprime_nota_entrada_quenmar, 4, 150, 96, "1 003 120", false},
        {"quenmar company 5 on the sadrin form", &imprime_nota_entrada_quenmar, 5, 150, 96, "1 002 120", false},
        {"quenmar company 3 on its own form", &imprime_nota_entrada_quenmar, 3, 160, 86, "1 004 117", true},
        {"sorvelin company 3 on the shared form", &imprime_nota_entrada_sorvelin, 3, 160, 86, "1 005 116", false},
        {"ostrel company 3 on the shared form", &ImprimeNotaEntradaOstrel, 3, 160, 86, "1 005 116", false},
        {"ostrel company 4 on its own form", &ImprimeNotaEntradaOstrel, 4, 160, 100, "1 001 127", true},
        {"quenmar continuous company 4 on the tolmec form", &imprime_nota_entrada_quenmar_continuo, 4, 150, 96, "1 003 120", false},
        {"varnol company 5 on the sadrin form", &imprime_nota_entrada_quenmar_varnol, 5, 150, 96, "1 002 120", false},
        {"norvel company 4 on the tolmec form", &imprime_nota_entrada_quenmar_norvel, 4, 150, 96, "1 003 120", false},
        {"fendral company 4 on its own form", &ImpressaoNotaEntradaFendralGorvinta, 4, 165, 88, "1 002 147", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KitDeTeste kit;
        FonteMemoria fonte;
        fonte.h.codigoEmpresa = c.empresa;
        TRDprint rd;
        kit.prepara(rd);
        EXPECT_EQ(roda(c.rotina, rd, fonte), c.retornaNormal);
        EXPECT_EQ(rd.documento().geometry.colunas, c.colunas);
        EXPECT_EQ(rd.documento().geometry.linhas, c.linhas);
        EXPECT_EQ(rd.documento().pages.size(), 1u);
        EXPECT_EQ(ordenadas(rd.documento()).filter(QRegularExpression(QLatin1Char('^') + QLatin1String(c.numero))).size(), 1);
        // A single entry shows that the calling form does not mark the invoice again after the
        // other form did.
        EXPECT_EQ(fonte.marcas, std::vector<double>{77}); // printed and marked once
        EXPECT_TRUE(QFile::exists(rd.ArquivoSaida));
        EXPECT_FALSE(TRDprint::reportOpen());
    }
}

TEST(CustomerLayouts, ContinuousFormsCarryTheSumAcrossPages)
{
    struct Case
    {
        const char *name;
        int itens;
        int observacao; // characters
        QStringList presentes;
        QStringList ausentes;
    };
    const Case cases[] = {
        {"33 items", 33, 0,
         {QStringLiteral("1 055 002 32"), QStringLiteral("1 056 010 A TRANSPORTAR....           320,00"),
          QStringLiteral("1 059 017 ********"), QStringLiteral("1 064 101 *"), QStringLiteral("1 066 129 **"),
          QStringLiteral("1 068 055 *****"), QStringLiteral("1 068 150 ********"), QStringLiteral("1 083 147 [comp12] 001234"),
          QStringLiteral("2 002 147 [negrito,comp12] 001234"), QStringLiteral("2 024 010 DE TRANSPORTE....           320,00"),
          QStringLiteral("2 025 002 33"), QStringLiteral("2 059 017 1.000,00"), QStringLiteral("2 083 100 Valor Total: 1.650,75")},
         // Page 1 has no totals, no carrier and no foot texts of the last page; page 2 no asterisks.
         {QStringLiteral("1 059 145"), QStringLiteral("1 064 003 TRANSPORTES"), QStringLiteral("1 083 035"), QStringLiteral("2 068 055"),
          QStringLiteral("2 056")}},
        {"30 items and three pieces of observation", 30, 300,
         {QStringLiteral("1 052 002 29"), QStringLiteral("1 053 010 A TRANSPORTAR....           290,00"),
          QStringLiteral("2 024 010 DE TRANSPORTE....           290,00"), QStringLiteral("2 025 002 30"),
          QStringLiteral("2 026 011 ") + QString(130, QLatin1Char('o')), QStringLiteral("2 027 011 ") + QString(130, QLatin1Char('o')),
          QStringLiteral("2 028 011 ") + QString(40, QLatin1Char('o'))},
         {QStringLiteral("1 053 002"), QStringLiteral("2 029")}},
        {"no items: no observation block", 0, 20, {QStringLiteral("1 059 017 1.000,00")}, {QStringLiteral("1 02"), QStringLiteral("1 03")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KitDeTeste kit;
        FonteMemoria fonte;
        fonte.itensNota = FonteMemoria::itensIguais(c.itens, "P");
        // The case without items still gets 20 characters here, so it shows that the form leaves
        // the observation out, not that there was none to print.
        fonte.h.observacoes = QString(c.observacao, QLatin1Char('o'));
        TRDprint rd;
        kit.prepara(rd);
        ASSERT_TRUE(roda(&ImpressaoNotaEntradaFendralGorvinta, rd, fonte));
        const QStringList p = ordenadas(rd.documento());
        confere(p, c.presentes, c.ausentes);
        EXPECT_EQ(fonte.marcas, std::vector<double>{77});
    }
}

TEST(CustomerLayouts, ClientFormsReadTheListWindowRow)
{
    QObject janela;
    // The reader is global and is asked by owner. It answers for this one window with client 20
    // and carrier 0 and gives nothing for another owner, which sends the form back to the
    // invoice's own client.
    SetLeitorLinhaJanela([&janela](QObject *owner) -> std::optional<LinhaNotaJanela> {
        if (owner != &janela)
            return std::nullopt;
        return LinhaNotaJanela{20, 0};
    });
    for (void (*rotina)(ContextoImpressao &) : {&imprime_nota_entrada_pelmarq, &imprime_nota_entrada_durvant}) {
        KitDeTeste kit;
        FonteMemoria fonte;
        fonte.itensNota = FonteMemoria::itensIguais(5, "P");
        fonte.h.observacoes = QStringLiteral("primeira\r\nsegunda linha\nterceira");
        TRDprint rd;
        kit.prepara(rd);
        // Built by hand because roda() passes no owner. An abort is not caught on this path and
        // would fail the test.
        ContextoImpressao ctx{&janela, rd, 77, fonte};
        rotina(ctx);
        ASSERT_EQ(fonte.pedidosDoCliente.size(), 1u);
        EXPECT_EQ(fonte.pedidosDoCliente[0], (std::pair<double, double>{20, 0}));
        EXPECT_EQ(fonte.marcas, std::vector<double>{77});
        EXPECT_TRUE(rd.OpcoesPreview.Preview);
        EXPECT_EQ(kit.previews, 1);
        const QStringList p = ordenadas(rd.documento());
        // These places belong to pelmarq alone. The observation mixes CR LF and LF line ends, and
        // a carriage return left behind "primeira" would make the exact comparison fail.
        if (rotina == &imprime_nota_entrada_pelmarq) {
            // Five items on lines 25-29, the observation's lines whole from line 30.
            EXPECT_TRUE(p.contains(QStringLiteral("1 029 002 [comp12]     5")));
            EXPECT_TRUE(p.contains(QStringLiteral("1 030 008 primeira")));
            EXPECT_TRUE(p.contains(QStringLiteral("1 031 008 segunda linha")));
            EXPECT_TRUE(p.contains(QStringLiteral("1 032 008 terceira")));
        }
        // Another owner: the invoice's own client, not a row of the window.
        FonteMemoria outra;
        TRDprint rd2;
        kit.prepara(rd2);
        ContextoImpressao ctx2{nullptr, rd2, 77, outra};
        rotina(ctx2);
        EXPECT_TRUE(outra.pedidosDoCliente.empty());
        EXPECT_EQ(outra.marcas, std::vector<double>{77});
    }
    // The reader refers to a local object of this test, so it is taken out before that object goes
    // away.
    SetLeitorLinhaJanela({});
}

TEST(CustomerLayouts, HarvickSheetsAndNumbering)
{
    struct Case
    {
        const char *name;
        void (*rotina)(ContextoImpressao &);
        int itens;
        int paginas;
        QStringList presentes;
    };
    const Case cases[] = {
        // 20 items on lines 19-38 of one sheet, no carry lines.
        {"20 items", &imprime_nota_entrada_harvick, 20, 1,
         {QStringLiteral("1 019 024       1"), QStringLiteral("1 038 024      20"), QStringLiteral("1 003 130 4521"),
          QStringLiteral("1 053 078 CODIGO DO POSTO FISCAL: 00000"), QStringLiteral("1 064 124 4521")}},
        // 21: 19 items and the carry line on sheet 1, the carried line and items 20-21 on sheet 2.
        {"21 items", &imprime_nota_entrada_harvick, 21, 2,
         {QStringLiteral("1 037 024      19"), QStringLiteral("1 038 032 A TRANSPORTAR....    190,00"),
          QStringLiteral("1 041 024 ******"), QStringLiteral("1 050 064 DIVERSAS"), QStringLiteral("1 064 124 4521"),
          QStringLiteral("2 019 032 DE TRANSPORTE .....  190,00"), QStringLiteral("2 020 024      20"),
          QStringLiteral("2 021 024      21"), QStringLiteral("2 043 105              1.650,75")}},
        // 37: the last item fills sheet 2; sheet 3 has only the header and the closing block.
        {"37 items", &imprime_nota_entrada_harvick, 37, 3,
         {QStringLiteral("2 037 024      37"), QStringLiteral("2 038 032 A TRANSPORTAR....    370,00"),
          QStringLiteral("3 003 130 4521"), QStringLiteral("3 041 105              1.500,50")}},
        {"novo: IPI columns", &ImprimeNotaEntradaHarvickNovo, 1, 1,
         {QStringLiteral("1 019 123  0%"), QStringLiteral("1 019 127  0%"), QStringLiteral("1 019 129      0,00")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto script = core::DialogScript([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        KitDeTeste kit;
        FonteMemoria fonte;
        fonte.itensNota = FonteMemoria::itensIguais(c.itens, "P");
        TRDprint rd;
        kit.prepara(rd);
        ASSERT_TRUE(roda(c.rotina, rd, fonte));
        EXPECT_EQ(int(rd.documento().pages.size()), c.paginas);
        const QStringList p = ordenadas(rd.documento());
        confere(p, c.presentes, {});
        EXPECT_EQ(fonte.numeracoes, std::vector<double>{77}); // numbered once, not marked
        EXPECT_TRUE(fonte.marcas.empty());
        EXPECT_EQ(kit.setups, 0);
        // A reprint shows the stored number and numbers nothing.
        TRDprint rd2;
        kit.prepara(rd2);
        ASSERT_TRUE(roda(c.rotina, rd2, fonte));
        EXPECT_EQ(fonte.numeracoes.size(), 1u);
        EXPECT_TRUE(ordenadas(rd2.documento()).contains(QStringLiteral("1 003 130 4521")));
    }
}

// The rural property chosen in the print options is the recipient's address on every sheet; without a
// choice, or with an id the register does not have, the client's address prints.
TEST(CustomerLayouts, HarvickPrintsTheChosenRuralPropertyInsteadOfTheClientsAddress)
{
    // District, town and state are left unset, so the first case can show that they stay empty on
    // paper instead of falling back to the client's.
    PropriedadeRural sitio;
    sitio.idPropriedadeRural = 40;
    sitio.endereco = QStringLiteral("ESTRADA DO PINHAL KM 12");
    sitio.inscricao = QStringLiteral("PR-778899");
    sitio.cnpj = QStringLiteral("11222333000181");
    sitio.cep = QStringLiteral("86800000");
    PropriedadeRural semCnpj = sitio;
    semCnpj.idPropriedadeRural = 41;
    semCnpj.cnpj.clear();
    semCnpj.bairro = QStringLiteral("ZONA RURAL");
    semCnpj.cidade = QStringLiteral("APUCARANA");
    semCnpj.uf = QStringLiteral("PR");
    // Used both ways: expected where the client's address prints, and barred where the property
    // with its own CNPJ takes its place.
    const QStringList doCliente = {QStringLiteral("1 013 024 RUA DAS FLORES 100"), QStringLiteral("1 013 081 CENTRO"), QStringLiteral("1 011 101 12345678000195"),
                                   QStringLiteral("1 015 024 CAMPINAS"), QStringLiteral("1 015 092 SP"), QStringLiteral("1 015 102 123456789")};
    const struct
    {
        const char *name;
        void (*rotina)(ContextoImpressao &);
        // 0 stands for no choice, 40 and 41 are in the register, and 99 is not, so its lookup
        // gives nothing and the form falls back to the client.
        double escolhida;
        int itens;
        QStringList presentes;
        QStringList ausentes;
    } cases[] = {
        // No district, town or state on the property: those places stay empty; its CNPJ replaces the client's.
        {"property with CNPJ", &imprime_nota_entrada_harvick, 40, 1,
         {QStringLiteral("1 013 024 ESTRADA DO PINHAL KM 12"), QStringLiteral("1 011 101 11222333000181"), QStringLiteral("1 015 102 PR-778899"),
          QStringLiteral("1 013 109 86800000")},
         doCliente},
        // Without a CNPJ of its own the client's stays; a later sheet shows the property's post code split.
        {"property without CNPJ, two sheets", &ImprimeNotaEntradaHarvickNovo, 41, 21,
         {QStringLiteral("1 011 101 12345678000195"), QStringLiteral("1 013 081 ZONA RURAL"), QStringLiteral("1 015 024 APUCARANA"),
          QStringLiteral("1 015 092 PR"), QStringLiteral("2 013 024 ESTRADA DO PINHAL KM 12"), QStringLiteral("2 013 109 86800-000")},
         {QStringLiteral("1 013 024 RUA DAS FLORES 100"), QStringLiteral("2 015 024 CAMPINAS")}},
        {"nothing chosen", &imprime_nota_entrada_harvick, 0, 1, doCliente, {QStringLiteral("1 013 024 ESTRADA DO PINHAL KM 12")}},
        {"unknown property", &imprime_nota_entrada_harvick, 99, 1, doCliente, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        KitDeTeste kit;
        FonteMemoria fonte;
        fonte.propriedades = {{40, sitio}, {41, semCnpj}};
        fonte.itensNota = FonteMemoria::itensIguais(c.itens, "P");
        // The choice is held outside the print context: it has to be set before the print and
        // stays in force for later ones until it is changed, which is why the test ends by setting
        // it to 0.
        SetPropriedadeRuralEscolhida(c.escolhida);
        TRDprint rd;
        kit.prepara(rd);
        ASSERT_TRUE(roda(c.rotina, rd, fonte));
        confere(ordenadas(rd.documento()), c.presentes, c.ausentes);
    }
    SetPropriedadeRuralEscolhida(0);
    // The other forms never print a property.
    KitDeTeste kit;
    FonteMemoria fonte;
    fonte.propriedades = {{40, sitio}};
    // A registered property is chosen on purpose; with 0 the client's address would be expected
    // anyway and the check would prove nothing about this form.
    SetPropriedadeRuralEscolhida(40);
    TRDprint rd;
    kit.prepara(rd);
    ASSERT_TRUE(roda(&imprime_nota_entrada_kelvora, rd, fonte));
    confere(ordenadas(rd.documento()), {QStringLiteral("1 012 002 RUA DAS FLORES 100")}, {});
    SetPropriedadeRuralEscolhida(0);
}

TEST(CustomerLayouts, HarvickNumberingFailureCancelsTheWindowRow)
{
    std::vector<std::optional<double>> avisos;
    // Receives the new number, or an empty value when the numbering failed. The callback writes to
    // a local list by reference and is therefore removed at the end of the test.
    SetAvisoNumeracao([&](QObject *, double, std::optional<double> n) { avisos.push_back(n); });
    KitDeTeste kit;
    FonteMemoria fonte;
    fonte.falhaNumeracao = true;
    TRDprint rd;
    kit.prepara(rd);
    ContextoImpressao ctx{nullptr, rd, 77, fonte};
    // Unlike the silent abort, this error has to reach the caller. Numbering comes before the
    // report is opened, so a failure leaves no report to close.
    EXPECT_THROW(imprime_nota_entrada_harvick(ctx), core::Exception);
    EXPECT_EQ(avisos, std::vector<std::optional<double>>{std::nullopt});
    EXPECT_FALSE(TRDprint::reportOpen()); // nothing was opened
    fonte.falhaNumeracao = false;
    avisos.clear();
    // Runs with the same context and report object as the failed attempt, so it also shows that
    // the failure does not stand in the way of a second try.
    imprime_nota_entrada_harvick(ctx);
    EXPECT_EQ(avisos, std::vector<std::optional<double>>{4521.0});
    SetAvisoNumeracao({});
}

TEST(CustomerLayouts, ContinuousFormStopsWhenTheCompanyCannotBeRead)
{
    core::DialogScript script;
    script.answer(core::mrOk, QString::fromUtf8(MensagemNotaNaoEncontrada));
    KitDeTeste kit;
    FonteMemoria fonte;
    fonte.falhaEmpresa = true;
    TRDprint rd;
    kit.prepara(rd);
    // roda() catches the silent abort and nothing else, so false shows that the form itself turned
    // the database error into the message and an abort. Left alone, the error would end the test.
    EXPECT_FALSE(roda(&imprime_nota_entrada_quenmar_continuo, rd, fonte));
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_FALSE(QFile::exists(rd.ArquivoSaida));
    EXPECT_TRUE(fonte.marcas.empty());
    EXPECT_FALSE(TRDprint::reportOpen());
}

TEST(CustomerLayouts, KelvoraSheets)
{
    struct Case
    {
        const char *name;
        int itens;
        const char *observacao;
        int paginas;
        QStringList presentes;
        QStringList ausentes;
    };
    const Case cases[] = {
        // 14 items on lines 22-35 and the observation's lines below the last item.
        {"14 items", 14, "linha um\nlinha dois\nlinha tres", 1,
         {QStringLiteral("1 022 001     1"), QStringLiteral("1 035 001    14"), QStringLiteral("1 035 055    001"),
          QStringLiteral("1 035 065    10,0000"), QStringLiteral("1 035 079       10,00"), QStringLiteral("1 035 091     0%"),
          QStringLiteral("1 036 020 linha um"), QStringLiteral("1 037 020 linha dois"), QStringLiteral("1 038 020 linha tres"),
          QStringLiteral("1 044 080         1.650,75")},
         {QStringLiteral("1 036 028"), QStringLiteral("1 003")}},
        // 15: the carry line on line 36, the carried line on 23 and item 15 on 24 of the second sheet.
        {"15 items", 15, "", 2,
         {QStringLiteral("1 036 028 A TRANSPORTAR....    140,00"), QStringLiteral("1 042 008 ******"),
          QStringLiteral("2 002 075 XX"), QStringLiteral("2 023 001 DE TRANSPORTE .....  140,00"), QStringLiteral("2 024 001    15"),
          QStringLiteral("2 042 080         1.500,50")},
         {QStringLiteral("1 042 080"), QStringLiteral("2 025")}},
        // 27 = 14 + 13: the second sheet is full with its last item; no third sheet.
        {"27 items", 27, "", 2, {QStringLiteral("2 036 001    27")}, {QStringLiteral("2 037 028")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KitDeTeste kit;
        FonteMemoria fonte;
        fonte.itensNota = FonteMemoria::itensIguais(c.itens, "P");
        fonte.h.observacoes = QString::fromUtf8(c.observacao);
        TRDprint rd;
        kit.prepara(rd);
        ASSERT_TRUE(roda(&imprime_nota_entrada_kelvora, rd, fonte));
        EXPECT_EQ(int(rd.documento().pages.size()), c.paginas);
        const QStringList p = ordenadas(rd.documento());
        confere(p, c.presentes, c.ausentes);
        EXPECT_EQ(fonte.numeracoes, std::vector<double>{77});
        // The numbering did put 4521 into the header, so this shows that the form leaves the
        // number out, not that there was none to print.
        EXPECT_TRUE(p.filter(QStringLiteral("4521")).isEmpty()); // the number is not printed
        EXPECT_EQ(kit.setups, 1);
    }
    // The set-up cancelled: nothing numbered, nothing printed, no report left open.
    KitDeTeste kit;
    // The set-up has to come before the numbering: in the other order, cancelling would leave the
    // invoice numbered for a sheet that was not printed.
    kit.setupAnswer = false;
    FonteMemoria fonte;
    TRDprint rd;
    kit.prepara(rd);
    EXPECT_FALSE(roda(&imprime_nota_entrada_kelvora, rd, fonte));
    EXPECT_TRUE(fonte.numeracoes.empty());
    EXPECT_FALSE(QFile::exists(rd.ArquivoSaida));
    EXPECT_FALSE(TRDprint::reportOpen());
}
