// The list's cheque request offscreen: the selected titles printed (to PDF, read back) with their late
// interest and discount up to the server's day, and marked as requested only once printed.
#include "tests/payables/windows/JanelasFixture.h"

#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/reports/Report.h"
#include "platform/ui/DBGrid.h"
#include "tests/support/ReportTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QCheckBox>

using namespace korva;
using namespace korva::payables;

namespace {

// Three open titles of supplier 701 ("Curtume Vale Verde Ltda") on the server's day 18/03/2026:
// 81 CH-1 200.00 due 08/03 with 2.50 a day late and 5 % discount: 10 days late, 25.00 interest, 10.00
// discount, 215.00 asked; 82 CH-2 1000.00 due 23/03 with 3.00 a day: not due yet, no interest, 1000.00;
// 83 CH-3 50.00, never selected.
class SolicitacaoCheque : public test::JanelasFixture
{
protected:
    void SetUp() override
    {
        JanelasFixture::SetUp();
        titulo(81, QStringLiteral("CH-1"), 200, test::kHoje.addDays(-10));
        titulo(82, QStringLiteral("CH-2"), 1000, test::kHoje.addDays(5));
        titulo(83, QStringLiteral("CH-3"), 50, test::kHoje.addDays(2));
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET MORA_DIARIA = 2.5, DESCONTO = 5 WHERE SEQUENCIAL_TITULO_PAGAR = 81"));
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET MORA_DIARIA = 3 WHERE SEQUENCIAL_TITULO_PAGAR = 82"));
        // Every open title listed, overdue or not.
        janela->CheckBox1->setChecked(true);
        janela->CheckBox3->setChecked(true);
        janela->B_PesquisaClick();
    }
    void TearDown() override
    {
        reports::SetPrinterChooser(m_anterior);
        JanelasFixture::TearDown();
    }
    // The print dialog answered with a PDF printer writing `arquivo` (or cancelled).
    void impressora(const QString &arquivo, bool confirma = true)
    {
        m_anterior = reports::SetPrinterChooser([arquivo, confirma, this](QPrinter &p, QWidget *) {
            ++m_dialogos;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(arquivo);
            return confirma;
        });
    }
    void seleciona(std::initializer_list<int> chaves)
    {
        ui::DBGrid &g = *janela->DBGrid1;
        g.clearSelection();
        dataset::Query &q = *janela->Q_TituloPagar;
        for (int i = 0; i < q.RecordCount(); ++i)
            for (int chave : chaves)
                if (q.valueAt(i, q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))).toInt() == chave)
                    g.selectionModel()->select(g.model()->index(g.RowOfRecord(i), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QList<int> marcados()
    {
        QList<int> r;
        const db::ResultSet rs =
            c->query(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM KORVA_FIN.TITULO_PAGAR WHERE PEDIDO_CHEQUE = 1 ORDER BY 1"));
        for (int i = 0; i < rs.rowCount(); ++i)
            r << rs.value(i, 0).toInt();
        return r;
    }

    reports::PrinterChooser m_anterior;
    int m_dialogos = 0;
    QTemporaryDir m_pasta;
};

TEST_F(SolicitacaoCheque, TheSelectedTitlesArePrintedWithInterestAndDiscountAndMarked)
{
    ASSERT_EQ(janela->Q_TituloPagar->RecordCount(), 3);
    // Kept beside the other reports' artifacts, to look at.
    const QString pdf = reporttest::artifactsDir() + QStringLiteral("/solicitacao_cheque.pdf");
    QFile::remove(pdf);
    impressora(pdf);
    seleciona({81, 82});
    EXPECT_TRUE(janela->b_solicitacao->isHidden());
    janela->b_solicitacao->click();
    EXPECT_EQ(m_dialogos, 1);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(marcados(), (QList<int>{81, 82}));
    if (!reporttest::havePdfToText())
        GTEST_SKIP() << "pdftotext missing";
    const QStringList paginas = reporttest::pdfPages(pdf);
    ASSERT_EQ(paginas.size(), 1);
    const QString &texto = paginas.first();
    for (const char *esperado : {"Solicitação de Cheque", "Valor Solicitado", "CH-1", "08/03/2026", "Curtume Vale Verde Ltda", "200,00", "25,00",
                                 "10,00", "215,00", "CH-2", "23/03/2026", "1.000,00", "1.215,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("CH-3")));
    // The overdue title comes first (by due date).
    EXPECT_LT(texto.indexOf(QStringLiteral("CH-1")), texto.indexOf(QStringLiteral("CH-2")));
}

// Nothing is printed or marked: the print dialog cancelled; no row selected (after the dialog); an empty list
// (no dialog at all).
TEST_F(SolicitacaoCheque, NothingIsMarkedWithoutAPrinterOrASelectedRow)
{
    const QString pdf = m_pasta.filePath(QStringLiteral("nada.pdf"));
    impressora(pdf, false);
    seleciona({81});
    janela->b_solicitacaoClick();
    EXPECT_EQ(m_dialogos, 1);

    reports::SetPrinterChooser(m_anterior);
    impressora(pdf);
    seleciona({});
    janela->b_solicitacaoClick();
    EXPECT_EQ(m_dialogos, 2);

    exec(QStringLiteral("DELETE FROM KORVA_FIN.TITULO_PAGAR"));
    janela->B_PesquisaClick();
    ASSERT_TRUE(janela->Q_TituloPagar->IsEmpty());
    janela->b_solicitacaoClick();
    EXPECT_EQ(m_dialogos, 2);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(marcados().isEmpty());
}

// A request that does not reach the printer is told and leaves the titles unmarked.
TEST_F(SolicitacaoCheque, AFailedPrintMarksNothing)
{
    impressora(QStringLiteral("/nonexistent-folder/solicitacao.pdf"));
    seleciona({81, 82});
    EXPECT_THROW(janela->b_solicitacaoClick(), core::Exception);
    EXPECT_TRUE(marcados().isEmpty());
}

} // namespace
