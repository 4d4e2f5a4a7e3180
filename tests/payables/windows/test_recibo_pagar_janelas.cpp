/*
 * Prints payment receipts for supplier titles in layouts A to F and checks their wording, sums and
 * number of copies, then drives the list window's receipt button up to the preview. The layout
 * tests choose titles, let the prompt build a report, export it to PDF and compare the text read
 * back; the tests of refusals and of the logo ask the prompt directly. Layouts C and D take the
 * payments of one date, so that date has to be set before the report is prepared. The button tests
 * store the layout in the configuration table, open the list on one title and answer the modal
 * windows through handlers registered before the click.
 */
#include "tests/payables/core/ReciboFixture.h"

#include "forms/reports/U_Preview.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_DataPagamento.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "platform/ui/DBGrid.h"
#include "tests/support/OnModal.h"
#include "tests/support/ReportTestSupport.h"

#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

#include <utility>

using namespace korva::payables;
using namespace korva;

namespace {

// Makes PDF text comparable with the expected sentences: a line break inside a wrapped sentence
// becomes one space. Ends are not trimmed, so "Via \n" gives "Via ", which does not matter to the
// substring checks.
QString umaLinha(const QString &texto)
{
    // Ligatures of the PDF's glyphs ("ﬁ") read back as their letters.
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    QString t = texto;
    for (const auto &[ligadura, letras] : {std::pair{u'\uFB00', "ff"}, {u'\uFB01', "fi"}, {u'\uFB02', "fl"}, {u'\uFB03', "ffi"}, {u'\uFB04', "ffl"}})
        t.replace(QChar(ligadura), QLatin1String(letras));
    return t.replace(brancos, QStringLiteral(" "));
}

// The receipts of titles 81, 82 (supplier 701) and 83 (supplier 704), laid out by the prompt, printed
// to PDF and read back.
class ReciboJanelas : public test::ReciboFixture
{
protected:
    void SetUp() override
    {
        ReciboFixture::SetUp();
        prompt = std::make_unique<TF_Titulo_Pagar_DataPagamento>();
    }
    // The prompt and the list window go before the base fixture's own teardown, the reverse of
    // SetUp, so neither outlives what the base takes down.
    void TearDown() override
    {
        prompt.reset();
        janela.reset();
        ReciboFixture::TearDown();
    }
    // Lays out the layout's receipt, prints it to PDF and gives its pages, whitespace collapsed; page 1
    // is rendered to PNG beside the test artifacts.
    QStringList imprime(LayoutRecibo layout, const QString &nome)
    {
        // The choice has to be in place before PreparaRecibo, which is not given the titles
        // themselves; the number it does receive is the one quoted in the "Não existe pagamento"
        // message.
        escolhe({81, 82, 83});
        EXPECT_TRUE(prompt->PreparaRecibo(*c, layout, 1, QStringLiteral("NF-81")));
        reports::Report *r = prompt->Relatorio();
        // Without a report the caller gets an empty list. Each caller asserts on the pages before
        // indexing them, so a failed preparation ends as a failed assertion and not as an access
        // past the end.
        if (!r)
            return {};
        // The name keeps the artifacts apart: "F" and "F_longo" give recibo_F.pdf and
        // recibo_F_longo.pdf, so neither test overwrites the other's output.
        const QString pdf = reporttest::artifactsDir() + QStringLiteral("/recibo_") + nome + QStringLiteral(".pdf");
        QString erro;
        EXPECT_TRUE(r->ExportToPdf(pdf, &erro)) << erro.toStdString();
        const QString png = reporttest::renderFirstPage(pdf, QStringLiteral("recibo_") + nome);
        EXPECT_TRUE(QFileInfo::exists(png)) << png.toStdString();
        QStringList paginas;
        for (const QString &p : reporttest::pdfPages(pdf))
            paginas << umaLinha(p);
        // Read after the export, which has laid the pages out by then; the logo test exports
        // nothing and has to call Prepare itself.
        textosRelatorio.clear();
        for (int i = 0; i < r->PageCount(); ++i)
            textosRelatorio << r->PageTexts(i);
        return paginas;
    }
    // Looks for each text anywhere on the page, and reports all the missing ones since EXPECT goes
    // on after a failure. It proves neither order nor repetition, which is why the number of
    // copies is checked apart with count().
    static void contem(const QString &pagina, const QStringList &textos)
    {
        for (const QString &t : textos)
            EXPECT_TRUE(pagina.contains(t)) << "missing: " << t.toStdString() << "\nin: " << pagina.toStdString();
    }

    std::unique_ptr<TF_Titulo_Pagar_DataPagamento> prompt;
    // Stays null in the layout tests; abreLista of the derived fixture fills it.
    std::unique_ptr<TF_Titulo_Pagar> janela;
    QStringList textosRelatorio; // every text the report laid out, as drawn
};

// A macro because GTEST_SKIP returns from the function it is written in: inside a helper it would
// leave the helper and the test would go on without the tool.
#define REQUIRE_PDFTOTEXT()                                                                                              \
    if (!reporttest::havePdfToText())                                                                                    \
    GTEST_SKIP() << "pdftotext (poppler-utils) não instalado"

// What supplier 701 was paid on titles 81 and 82: 1.234,56 + 800,00 + 500,00 = 2.534,56.
const QString kValor701 = QStringLiteral("2.534,56");
// The words count the titles and not the payments: 1.234,56 + 2.000,00 = 3.234,56. Hence they
// differ from the figure in kValor701, with which they share a receipt.
const QString kExtenso701 = QStringLiteral("(três mil duzentos e trinta e quatro reais e cinquenta e seis centavos)");
const QString kExtenso704 =
    QStringLiteral("(dois milhões trezentos e quarenta e cinco mil seiscentos e setenta e oito reais e noventa centavos)");
// The full discharge. Layout F prints it for the settled title and a shorter sentence for the open
// one.
const QString kFechamento = QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais tendo a receber.");

TEST_F(ReciboJanelas, LayoutBTwoCopiesPerReceipt)
{
    REQUIRE_PDFTOTEXT();
    const QStringList p = imprime(LayoutRecibo::B, QStringLiteral("B"));
    ASSERT_EQ(p.size(), 3); // 701 settled, 701 open, 704
    // No payment date is set, so the receipt closes with the fixture's today, 18 March; layout C,
    // given yesterday, closes with the 17th.
    contem(p[0], {QStringLiteral("Recibo"), QStringLiteral("1ª Via"), QStringLiteral("2ª Via"), QStringLiteral("Empresa"), QStringLiteral("Filial"),
                  QStringLiteral("Inscr. Est."), QStringLiteral("Fone/Fax"), QStringLiteral("Frigorífico Serra Azul"),
                  QStringLiteral("Rodovia BR-282, km 5"), QStringLiteral("Lages-88500-000"), QStringLiteral("Valor Recebido"), kValor701,
                  QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da firma"), QStringLiteral("a importância líquida de R$"),
                  kExtenso701, QStringLiteral("referente ao pagamento do(s):"), QStringLiteral("Título(s): NF-81"),
                  QStringLiteral("Emissão(ões): 13/03/2026"), kFechamento, QStringLiteral("Lages, 18 de MARÇO de 2026"), QStringLiteral("Assinatura"),
                  QStringLiteral("Curtume Vale Verde Ltda"), QStringLiteral("Rua do Couro, 55"), QStringLiteral("Curitibanos - SC"),
                  QStringLiteral("CPF/CNPJ: 11.222.333/0001-81")});
    // Once in each of the two copies on the page.
    EXPECT_EQ(p[0].count(kExtenso701), 2);
    EXPECT_FALSE(p[0].contains(QStringLiteral("Vencimento(s):")));
    // The receipt names NF-82 alone, yet its figure and words are the supplier's totals over both
    // titles, the same as on the first page.
    contem(p[1], {QStringLiteral("Título(s): NF-82"), kExtenso701, kValor701});
    contem(p[2], {QStringLiteral("2.345.678,90"), kExtenso704, QStringLiteral("Favorecida Ltda"), QStringLiteral("123.456.789-09")});
}

TEST_F(ReciboJanelas, LayoutEAddsTheDueDates)
{
    REQUIRE_PDFTOTEXT();
    const QStringList p = imprime(LayoutRecibo::E, QStringLiteral("E"));
    ASSERT_EQ(p.size(), 3);
    contem(p[0], {QStringLiteral("Vencimento(s): 15/03/2026"), kExtenso701, kValor701, QStringLiteral("2ª Via")});
    EXPECT_EQ(p[0].count(QStringLiteral("Vencimento(s):")), 2);
    contem(p[1], {QStringLiteral("Vencimento(s): 23/03/2026")});
}

// The payments of the date (yesterday): the total of 701's payments on it, the sentence of its first
// payment (title 81, settled by it: "total") and the descriptions and notes of the history.
TEST_F(ReciboJanelas, LayoutCFromThePaymentHistory)
{
    REQUIRE_PDFTOTEXT();
    // Both payments of 701 on this date count, 1.234,56 + 500,00 = 1.734,56; the 800,00 paid on 8
    // March stays out.
    prompt->SetDataPagamento(ontem());
    const QStringList p = imprime(LayoutRecibo::C, QStringLiteral("C"));
    ASSERT_EQ(p.size(), 3);
    contem(p[0], {QStringLiteral("1.734,56"), QStringLiteral("(mil setecentos e trinta e quatro reais e cinquenta e seis centavos)"),
                  QStringLiteral("referente ao pagamento total do(s):"), QStringLiteral("Através das formas de pagamento:"),
                  QStringLiteral("Pagamento Nº 000123 do Banco 341 - Banco Itaú"), QStringLiteral("Pagamento Nº 000125 do Banco 341 - Banco Itaú"),
                  QStringLiteral("Observações:"), QStringLiteral("Título No. NF-81:"), QStringLiteral("Pago via TED"), QStringLiteral("Segunda parcela"),
                  QStringLiteral("Lages, 17 de MARÇO de 2026")});
    EXPECT_EQ(p[0].count(QStringLiteral("Através das formas de pagamento:")), 2);
    contem(p[2], {QStringLiteral("Compensação do Banco 0"), kExtenso704, QStringLiteral("referente ao pagamento total do(s):")});
}

TEST_F(ReciboJanelas, LayoutDOneReceiptPerParty)
{
    REQUIRE_PDFTOTEXT();
    prompt->SetDataPagamento(ontem());
    const QStringList p = imprime(LayoutRecibo::D, QStringLiteral("D"));
    ASSERT_FALSE(p.isEmpty());
    // The receipts are counted over the joined pages, so the test does not depend on how they are
    // spread over paper: one first copy for 701 and one for 704.
    const QString tudo = p.join(QLatin1Char(' '));
    EXPECT_EQ(tudo.count(QStringLiteral("1ª Via")), 2);
    EXPECT_FALSE(tudo.contains(QStringLiteral("2ª Via")));
    contem(tudo, {QStringLiteral("1.734,56"), QStringLiteral("Pagamento Nº 000123 do Banco 341 - Banco Itaú"),
                  QStringLiteral("Pagamento Nº 000125 do Banco 341 - Banco Itaú"), kExtenso704, kFechamento,
                  QStringLiteral("Curtume Vale Verde Ltda"), QStringLiteral("Favorecida Ltda")});
}

TEST_F(ReciboJanelas, LayoutFWithThePaymentForms)
{
    REQUIRE_PDFTOTEXT();
    const QStringList p = imprime(LayoutRecibo::F, QStringLiteral("F"));
    ASSERT_EQ(p.size(), 3);
    // The receipt of the settled title 81 also lists the 800,00 paid on title 82, because the
    // payment lines are the supplier's and not the title's.
    contem(p[0], {QStringLiteral("Inscrição Estadual"), QStringLiteral("254.123.456"), QStringLiteral("12.345.678/0001-95"),
                  QStringLiteral("DECLARO, para os devidos fins de direito, ter recebido da empresa"), kValor701, kExtenso701,
                  QStringLiteral("Data de Emissão:"), QStringLiteral("Observação:"), QStringLiteral("Através das formas de Pagamento:"),
                  QStringLiteral("Tipo: Pagamento"), QStringLiteral("Documento: (Cheque) 000124"), QStringLiteral("Data: 08/03/2026"),
                  QStringLiteral("Valor : 800,00"), QStringLiteral("Valor : 1.234,56"), kFechamento, QStringLiteral("Lages - SC, 18 de MARÇO de 2026")});
    EXPECT_EQ(p[0].count(QStringLiteral("Através das formas de Pagamento:")), 2); // the second copy
    // The open title's receipt closes with the short sentence.
    contem(p[1], {QStringLiteral("Por ser verdade, firmo o presente recibo.")});
    // The long sentence has a comma after "recibo" where the short one has its full stop, so
    // neither contains the other and the two checks are independent.
    EXPECT_FALSE(p[1].contains(kFechamento));
}

TEST_F(ReciboJanelas, LayoutFKeepsEveryPaymentLineWhenTheyPassHalfAPage)
{
    REQUIRE_PDFTOTEXT();
    // Fifteen more payments of 10,00 on title 82, from 06/02 to 20/02: 701 has eighteen lines, more than
    // two copies on one page hold, so each copy takes a page of its own.
    for (int i = 0; i < 15; ++i)
        pagamento(10 + i, 82, test::kHoje.addDays(-40 + i), 10, 1, 501);
    const QStringList p = imprime(LayoutRecibo::F, QStringLiteral("F_longo"));
    // 701's settled and open receipts and 704's, two copies each.
    ASSERT_EQ(p.size(), 6);
    // Pages 0 and 1 are the copies of 701's settled receipt, 2 and 3 those of the open one. Both
    // carry all 18 lines, 3 from the fixture and 15 added above, and the heading appears once a
    // page instead of twice.
    for (int pagina : {0, 1, 2, 3}) {
        SCOPED_TRACE(pagina);
        EXPECT_EQ(p[pagina].count(QStringLiteral("Tipo: Pagamento")), 18);
        EXPECT_EQ(p[pagina].count(QStringLiteral("Através das formas de Pagamento:")), 1);
        contem(p[pagina], {QStringLiteral("Data: 06/02/2026"), QStringLiteral("Data: 20/02/2026"), QStringLiteral("Data: 08/03/2026"),
                           QStringLiteral("Valor : 1.234,56")});
    }
    for (int pagina : {4, 5})
        contem(p[pagina], {QStringLiteral("Tipo: Compensação"), QStringLiteral("Valor : 2.345.678,90")});
}

TEST_F(ReciboJanelas, LayoutAOnePerTitle)
{
    REQUIRE_PDFTOTEXT();
    const QStringList p = imprime(LayoutRecibo::A, QStringLiteral("A"));
    ASSERT_FALSE(p.isEmpty());
    const QString tudo = p.join(QLatin1Char(' '));
    // The spaced title reads back without its spaces; as laid out, once per title.
    EXPECT_EQ(textosRelatorio.count(QStringLiteral("R E C I B O")), 3);
    EXPECT_EQ(tudo.count(QStringLiteral("RECIBO")), 3);
    // Here the words are those of each title, 1.234,56 and 2.000,00, not the supplier's sum of
    // 3.234,56. The closing date is 15 March, the due date layout E shows for NF-81, and not
    // today's.
    contem(tudo, {QStringLiteral("VALOR ....................."), QStringLiteral("ACRÉSCIMOS.........."), QStringLiteral("DESCONTOS..........."),
                  QStringLiteral("LÍQUIDO..................."), QStringLiteral("Recebemos de FRIGORÍFICO SERRA AZUL"), QStringLiteral("A Importância de :"),
                  QStringLiteral("(mil duzentos e trinta e quatro reais e cinquenta e seis centavos)"), QStringLiteral("(dois mil reais)"), kExtenso704,
                  QStringLiteral("Referente a: NF-81"), QStringLiteral("BANCO 341"), QStringLiteral("AGENCIA 1234-5"), QStringLiteral("C/ CORRENTE 98765-0"),
                  QStringLiteral("CNPJ/CPF: 11.222.333/0001-81"), QStringLiteral("FONE: (49) 3245-1111"), QStringLiteral("LAGES, 15 de MARÇO de 2026")});
}

// The logo is read once per prompt and placed in every picture of the layout.
TEST_F(ReciboJanelas, TheCompanyLogoIsOnTheReceipt)
{
    escolhe({81});
    ASSERT_TRUE(prompt->PreparaRecibo(*c, LayoutRecibo::B, 1, QStringLiteral("NF-81")));
    reports::Report &r = *prompt->Relatorio();
    r.Prepare();
    int imagens = 0;
    // An image operation without a picture is not counted, so the expected 2 means a logo really
    // drawn in each copy. The pixel checks that it is the stored picture.
    for (const reports::DrawOp &op : r.PageAt(0).ops)
        if (op.kind == reports::DrawOp::Image && !op.image.isNull()) {
            ++imagens;
            EXPECT_EQ(op.image.pixelColor(5, 5), QColor(200, 30, 30));
        }
    EXPECT_EQ(imagens, 2);
    // Changing the stored logo does not change this prompt's pictures.
    exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = NULL"));
    ASSERT_TRUE(prompt->PreparaRecibo(*c, LayoutRecibo::E, 1, QStringLiteral("NF-81")));
    prompt->Relatorio()->Prepare();
    imagens = 0;
    for (const reports::DrawOp &op : prompt->Relatorio()->PageAt(0).ops)
        imagens += op.kind == reports::DrawOp::Image && !op.image.isNull();
    EXPECT_EQ(imagens, 2);
}

// Layouts C and D on a date without payments, and B for a party that was paid nothing, stop with the
// title's message.
TEST_F(ReciboJanelas, NothingPaidStops)
{
    escolhe({81, 82, 83});
    prompt->SetDataPagamento(test::kHoje.addDays(-2));
    clearMessages();
    EXPECT_FALSE(prompt->PreparaRecibo(*c, LayoutRecibo::C, 1, QStringLiteral("NF-81")));
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("warning:Não existe pagamento para o título NF-81!")});
    // A refusal leaves no report behind, the case imprime guards against.
    EXPECT_EQ(prompt->Relatorio(), nullptr);
    // A date past the accepted window is not bound: nothing is found either.
    prompt->SetDataPagamento(test::kHoje.addDays(3651));
    clearMessages();
    EXPECT_FALSE(prompt->PreparaRecibo(*c, LayoutRecibo::D, 1, QStringLiteral("NF-81")));
    EXPECT_EQ(mostrados().size(), 1);
    titulo(85, QStringLiteral("NF-85"), 70, test::kHoje);
    escolhe({85});
    clearMessages();
    EXPECT_FALSE(prompt->PreparaRecibo(*c, LayoutRecibo::B, 1, QStringLiteral("NF-85")));
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("warning:Não existe pagamento para o título NF-85!")});
}

TEST_F(ReciboJanelas, ThePromptRefusesAnEmptyDate)
{
    prompt->SetDataPagamento(QDate());
    clearMessages();
    prompt->B_OKClick();
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("error:Informe uma data válida !")});
    // Still the dialog's initial result: accepting would have set 1, so the refused OK has not
    // closed the prompt as accepted.
    EXPECT_EQ(prompt->result(), 0);
    EXPECT_EQ(prompt->v_lista_valor_liquidado, QStringLiteral("N"));
}

// The list's receipt action: the selection check, the date of layout C from the title's last payment,
// the prompt, and the preview of the report.
class ReciboAcao : public ReciboJanelas
{
protected:
    // Opens the list on one title; the query is prepared for the key before Open. A second call
    // replaces the window, so a reference returned earlier must not be used after it.
    dataset::Query &abreLista(int chave)
    {
        janela.reset(TF_Titulo_Pagar::create());
        PreparaTituloPagar(*janela->Q_TituloPagar, chave);
        janela->Q_TituloPagar->Open();
        return *janela->Q_TituloPagar;
    }
    // Sets the layout on every configuration row, as the UPDATE has no condition. The tests call
    // it before opening the list and pressing the button.
    void layout(const char *valor)
    {
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET IMPRIME_RECIBO_PAGAR = :V"), {{QStringLiteral("V"), QString::fromLatin1(valor)}});
    }
};

TEST_F(ReciboAcao, TheCurrentTitleMustBeSelected)
{
    abreLista(81);
    // The title is still the current row of the list; being current is not enough without a
    // selection.
    janela->DBGrid1->clearSelection();
    clearMessages();
    janela->B_ReciboClick(janela->B_Recibo);
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("info:ATENÇÃO: É necessário selecionar o(s) Título(s) !")});
}

TEST_F(ReciboAcao, PreviewsTheChosenLayout)
{
    REQUIRE_PDFTOTEXT();
    layout("LAYOUT_E");
    abreLista(81);
    janela->DBGrid1->selectRow(0);
    clearMessages();
    int vistas = 0;
    QStringList textos;
    // Registered before the click, which does not return until the modal preview is closed. The
    // texts are copied while the preview is open and checked afterwards, since an ASSERT inside
    // the handler leaves the handler alone.
    test::onModal(
        [&](QWidget *w) {
            auto *preview = qobject_cast<forms::TF_Preview *>(w);
            ASSERT_NE(preview, nullptr);
            reports::Report *r = preview->ppViewer1->report();
            ASSERT_NE(r, nullptr);
            textos = r->PageTexts(0);
            preview->close();
        },
        &vistas);
    janela->B_ReciboClick(janela->B_Recibo);
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(mostrados().isEmpty()) << mostrados().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("Vencimento(s):")));
    // With title 81 alone selected the words give its 1.234,56, not the 3.234,56 of both titles.
    // PageTexts holds separate pieces as drawn, so contains() has to match a whole piece.
    EXPECT_TRUE(textos.contains(QStringLiteral("(mil duzentos e trinta e quatro reais e cinquenta e seis centavos)")));
    // Only the selected title went to the scratch list.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0")).toInt(), 1);
}

TEST_F(ReciboAcao, LayoutCAsksTheDateOfTheLastPayment)
{
    layout("LAYOUT_C");
    abreLista(82);
    janela->DBGrid1->selectRow(0);
    clearMessages();
    int vistas = 0;
    QString dataProposta;
    test::onModal(
        [&](QWidget *w) {
            auto *p = qobject_cast<TF_Titulo_Pagar_DataPagamento *>(w);
            ASSERT_NE(p, nullptr);
            dataProposta = p->data_pagamento->text();
            p->B_Cancela->click();
        },
        &vistas);
    janela->B_ReciboClick(janela->B_Recibo);
    EXPECT_EQ(vistas, 1);
    // Title 82 was paid on 8 and 17 March; the later date is proposed. Cancelling then ends the
    // action with no preview and no message.
    EXPECT_EQ(dataProposta, QStringLiteral("17/03/2026"));
    EXPECT_TRUE(mostrados().isEmpty());

    // OK with the date proposed: the receipt of that date is previewed.
    vistas = 0;
    QStringList textos;
    test::onModal(
        [&](QWidget *w) {
            auto *p = qobject_cast<TF_Titulo_Pagar_DataPagamento *>(w);
            ASSERT_NE(p, nullptr);
            // The preview's handler has to be registered from within the prompt's, before OK is
            // pressed. Both add to the same counter, hence 2 below.
            test::onModal(
                [&](QWidget *v) {
                    auto *preview = qobject_cast<forms::TF_Preview *>(v);
                    ASSERT_NE(preview, nullptr);
                    textos = preview->ppViewer1->report()->PageTexts(0);
                    preview->close();
                },
                &vistas);
            p->B_OK->click();
        },
        &vistas);
    janela->B_ReciboClick(janela->B_Recibo);
    EXPECT_EQ(vistas, 2);
    // Partial, because title 82 is worth 2.000,00 and has been paid 800,00 + 500,00 = 1.300,00.
    // The receipt shows the 500,00 of the proposed date.
    EXPECT_TRUE(textos.contains(QStringLiteral("referente ao pagamento parcial do(s):")));
    EXPECT_TRUE(textos.contains(QStringLiteral("500,00")));

    // A title without any payment stops before the prompt.
    titulo(86, QStringLiteral("NF-86"), 10, test::kHoje);
    abreLista(86);
    janela->DBGrid1->selectRow(0);
    clearMessages();
    janela->B_ReciboClick(janela->B_Recibo);
    // This message is the button's own, worded differently from the one PreparaRecibo gives with
    // the title's number. No modal handler is registered here, as no window is expected.
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("warning:Não existe Pagamento nesta data!")});
}

} // namespace
