/*
 * Opens the detail window of a payable title and checks its payment history: the totals, the
 * national and foreign panels, the quotation of the day and the printed report. Each test passes
 * its checks to mostra as a callback, which runs while the window is on screen. Printing happens
 * inside that callback through imprime, which catches the preview opened on top and hands back the
 * detail window's report. Foreign cases store a quotation first and open the title in edit,
 * because they change its currency on the way.
 */
#include "tests/payables/core/HistoricoFixture.h"
#include "tests/payables/windows/JanelasFixture.h"

#include "forms/reports/U_Preview.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Historico.h"
#include "platform/dataset/Field.h"
#include "platform/reports/ReportPreview.h"
#include "platform/ui/DataControls.h"
#include "tests/support/OnModal.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/WindowCheck.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

using namespace korva::payables;
using namespace korva;

namespace {

// The history tab of the detail window shown on the list's record, and its report.
class HistoricoJanelas : public test::HistoricoFixtureDe<test::JanelasFixture>
{
protected:
    // Shows the detail of title `chave` (in edit when `editar`), runs `acao` while it is on screen and
    // closes it.
    void mostra(int chave, bool editar, const std::function<void()> &acao)
    {
        dataset::Query &q = abre(chave);
        if (editar) {
            // Raised before Edit, so that anything reacting to the change of state already finds
            // it set.
            detalhe->AtivaOuDesativa = true;
            q.Edit();
        }
        mostraDetalhe(q, [&](QWidget *) { acao(); });
    }
    // Prints the history from `disparo` and gives the report the preview received (nullptr: none).
    TRB_HistoricoPagamento *imprime(const std::function<void()> &disparo, QStringList *textos = nullptr)
    {
        int previas = 0;
        // Has to be armed before disparo runs: the preview is modal, so the trigger does not
        // return until this callback has closed it.
        test::onModal(
            [&](QWidget *w) {
                auto *preview = qobject_cast<forms::TF_Preview *>(w);
                // When something other than the preview comes up, the failure names its class and
                // the messages shown so far.
                ASSERT_NE(preview, nullptr) << w->metaObject()->className() << " " << mostrados().join(QLatin1Char('|')).toStdString();
                // The texts are taken while the preview is still open, and from the first page
                // only.
                if (textos)
                    *textos = preview->ppViewer1->report()->PageTexts(0);
                preview->close();
            },
            &previas);
        disparo();
        // Exactly one modal window must have appeared; none or several give nullptr. The report is
        // read from the detail window, so it is used inside mostra's callback.
        return previas == 1 ? detalhe->RB_Relatorio : nullptr;
    }
};

TEST_F(HistoricoJanelas, ThePaymentsOfTheTitleWithTheNationalFiguresAndTheirReport)
{
    mostra(95, false, [&] {
        // Looked up by its sheet, so the check does not depend on the order of the tabs; indexOf
        // gives -1 for a sheet that is not in the control.
        const int aba = detalhe->PageControl1->indexOf(detalhe->tsHistoricoPagamento);
        ASSERT_GE(aba, 0);
        EXPECT_EQ(detalhe->PageControl1->tabText(aba), QStringLiteral("Histórico Pagamento"));
        EXPECT_EQ(detalhe->Q_Baixa->RecordCount(), 7);
        EXPECT_TRUE(detalhe->b_imprimir->isEnabled());
        // A national title: no quotation nor foreign panel, the national figures in full width.
        EXPECT_EQ(detalhe->lbMoedaNacional->text(), QStringLiteral("Moeda Nacional (R$) "));
        EXPECT_TRUE(detalhe->pnlMoedaEstrangeira->isHidden());
        EXPECT_TRUE(detalhe->pnlCotacao->isHidden());
        // The full width; beside the foreign panel the same panel is 409 wide, as the foreign
        // title's test checks.
        EXPECT_EQ(detalhe->pnlMoedaNacional->width(), 608);
        EXPECT_TRUE(detalhe->LbEstrangeira1->isHidden());
        EXPECT_TRUE(detalhe->lblCotacaoDia->isHidden());
        EXPECT_EQ(detalhe->txtLiquidadoNacional->text(), QStringLiteral("510,00"));
        EXPECT_EQ(detalhe->txtEmAberto->text(), QStringLiteral("500,00"));
        // The settled gross amount leaves out the modality's payment; the tab still lists it.
        EXPECT_DOUBLE_EQ(detalhe->TotalBaixado(), 490);
        // Counted a second time because TotalBaixado has run in between: working out the total
        // must not leave the grid's query filtered.
        EXPECT_EQ(detalhe->Q_Baixa->RecordCount(), 7);

        // The skip leaves only this callback, so mostra still finishes. The checks above have run
        // by then, while those on the report and on the print shortcut are left out.
        if (!reporttest::havePdfToText())
            GTEST_SKIP() << "pdftotext (poppler-utils) não instalado";
        QStringList textos;
        TRB_HistoricoPagamento *r = imprime([&] { detalhe->b_imprimir->click(); }, &textos);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(textos.contains(QStringLiteral("(DEV-NF: 4455)")));
        // Without the foreign line "Em Aberto" takes its place.
        EXPECT_FALSE(r->lblLiquidadoEstrangeira->Enabled());
        EXPECT_DOUBLE_EQ(r->lblEmAberto->Geometry().top(), 21.96);
        const QString pdf = reporttest::artifactsDir() + QStringLiteral("/historico_pagamento.pdf");
        QString erro;
        ASSERT_TRUE(r->ExportToPdf(pdf, &erro)) << erro.toStdString();
        EXPECT_TRUE(QFileInfo::exists(reporttest::renderFirstPage(pdf, QStringLiteral("historico_pagamento"))));
        const QStringList paginas = reporttest::pdfPages(pdf);
        ASSERT_EQ(paginas.size(), 1);
        // Runs of spaces and line breaks become single spaces, so a whole printed row can be
        // searched as one string, such as "300,00 15,00 5,00 310,00", where 300 + 15 - 5 = 310.
        const QString pagina = paginas.first().simplified();
        for (const char *esperado :
             {"Histórico Pagamento", "Empresa:", "Serra Azul", "Fornecedor:", "Curtume Vale Verde Ltda", "N° Título:", "F-1",
              "Vencimento:", "28/03/2026", "Valor:", "1.000,00", "Conc.", "Acréscimos", "Documento", "Usuário", "08/03/2026", "(3) CH-1",
              "300,00 15,00 5,00 310,00 237 1234 56789", "(DEV-NF: 4455)", "(DUP) F-1", "(4) EST-1", "Original", "Atualizado", "Liquidado",
              "510,00", "Em Aberto", "500,00", "KORVA - Sistemas Corporativos (RB)", "Emissão :"})
            EXPECT_TRUE(pagina.contains(QString::fromUtf8(esperado))) << esperado << "\nin: " << pagina.toStdString();

        // The tab's print shortcut does the same.
        EXPECT_NE(imprime([&] { detalhe->Imprime->trigger(); }), nullptr);
    });
}

TEST_F(HistoricoJanelas, ATitleWithoutPaymentsPrintsNothing)
{
    titulo(97, QStringLiteral("F-3"), 10, test::kHoje);
    mostra(97, false, [&] {
        EXPECT_TRUE(detalhe->Q_Baixa->IsEmpty());
        EXPECT_FALSE(detalhe->b_imprimir->isEnabled());
        clearMessages();
        // The handler is called directly because click() does nothing on a disabled button, and
        // the message comes from the handler itself.
        detalhe->b_imprimirClick();
        EXPECT_EQ(detalhe->RB_Relatorio, nullptr); // no report was laid out
        EXPECT_EQ(mostrados(), QStringList{QStringLiteral("info:Não há Dados para Imprimir! ")});
        EXPECT_DOUBLE_EQ(detalhe->TotalBaixado(), 0);
    });
}

TEST_F(HistoricoJanelas, AForeignTitleShowsItsPaymentCurrenciesAndTheQuotationOfTheDay)
{
    tituloEstrangeiro();
    exec(QStringLiteral("INSERT INTO KORVA_FIN.INDICE_COTACAO (CODIGO_INDICE, DATA, VALOR) VALUES (3, :D, 6.1234)"), {{QStringLiteral("D"), dia(-1)}});
    mostra(96, true, [&] {
        EXPECT_FALSE(detalhe->pnlMoedaEstrangeira->isHidden());
        EXPECT_FALSE(detalhe->pnlCotacao->isHidden());
        EXPECT_EQ(detalhe->pnlMoedaNacional->width(), 409);
        // The part before the parentheses follows the title's own currency: US$ here, EUR once
        // index 3 is set below, while "(EUR)" stays.
        EXPECT_EQ(detalhe->lbMoedaEstrangeira->text(), QStringLiteral("US$ (EUR) "));
        EXPECT_EQ(detalhe->LbEstrangeira1->text(), QStringLiteral("Liquidado (EUR) "));
        EXPECT_EQ(detalhe->txtLiquidadoEstrangeira1->text(), QStringLiteral("24,00"));
        EXPECT_EQ(detalhe->LbEstrangeira2->text(), QStringLiteral("Liquidado (US$) "));
        EXPECT_EQ(detalhe->txtLiquidadoEstrangeira2->text(), QStringLiteral("11,00"));
        // Dollars are the first foreign currency: no "Cotação Dia"; euros have one.
        EXPECT_TRUE(detalhe->lblCotacaoDia->isHidden());
        // Plays a clerk typing 3 and leaving the edit: the text and the dataset field are both set
        // by hand, then the exit handler is called, since focus never moves here. That handler
        // brings up the quotation and renews the captions.
        detalhe->DBEdit4->setText(QStringLiteral("3"));
        janela->Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_INDICE")).SetValue(3);
        detalhe->DBEdit4Exit();
        EXPECT_FALSE(detalhe->lblCotacaoDia->isHidden());
        // The date is that of the stored quotation, dia(-1), and 6.1234 is shown with three
        // decimals.
        EXPECT_EQ(detalhe->txtCotacaoDia->text(), QStringLiteral("18/03/2026 - 6,123"));
        EXPECT_EQ(detalhe->lbMoedaEstrangeira->text(), QStringLiteral("EUR (EUR) "));

        // The foreign line printed in the report's summary, "Em Aberto" below it.
        TRB_HistoricoPagamento *r = imprime([&] { detalhe->b_imprimir->click(); });
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->lblLiquidadoEstrangeira->Enabled());
        EXPECT_EQ(r->lblLiquidadoEstrangeira->Caption(), QStringLiteral("Liquidado (EUR) "));
        // Five units lower than in the national report, 26.96 against 21.96, because the foreign
        // line now takes the upper place.
        EXPECT_DOUBLE_EQ(r->lblEmAberto->Geometry().top(), 21.96 + 5);
    });
}

// The quotation of the day is a row of its own on the "Documento" tab: shown for euros, it lies over no other
// control (it stood over the company's caption).
TEST_F(HistoricoJanelas, TheQuotationOfTheDayHasARowOfItsOwnOnTheDocumentTab)
{
    tituloEstrangeiro();
    exec(QStringLiteral("INSERT INTO KORVA_FIN.INDICE_COTACAO (CODIGO_INDICE, DATA, VALOR) VALUES (3, :D, 6.1234)"), {{QStringLiteral("D"), dia(-1)}});
    mostra(96, true, [&] {
        detalhe->DBEdit4->setText(QStringLiteral("3"));
        janela->Q_TituloPagar->FieldByName(QStringLiteral("CODIGO_INDICE")).SetValue(3);
        detalhe->DBEdit4Exit();
        // The tab is brought to the front and pending events are processed before any geometry is
        // read, so that the layout has settled.
        detalhe->PageControl1->setCurrentWidget(detalhe->tsDocumento);
        QApplication::processEvents();
        EXPECT_FALSE(detalhe->txtCotacaoDia->isHidden());
        const QStringList faltas = test::windowFaults(detalhe);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
        const QRect cotacao = detalhe->txtCotacaoDia->geometry();
        auto *empresa = detalhe->findChild<QLabel *>(QStringLiteral("Label_DBEdit20"));
        EXPECT_TRUE(empresa && !empresa->geometry().intersects(cotacao));
        // Without the company label an empty rectangle is used, which intersects nothing; a
        // missing label is therefore reported by the check before this one.
        EXPECT_FALSE(detalhe->lblCotacaoDia->geometry().intersects(empresa ? empresa->geometry() : QRect()));
    });
}

} // namespace
