// List reports from a grid, the preview window, the print-form click guard and the exports.
#include "tests/support/ReportTestSupport.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/NumEdit.h"
#include "forms/reports/U_Exportar.h"
#include "forms/reports/U_Listagem.h"
#include "forms/reports/U_Listagem5.h"
#include "forms/reports/U_Preview.h"
#include "forms/reports/U_Print_Form.h"
#include "forms/reports/U_Print_Form5.h"
#include "forms/reports/U_RelatorioExportar.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/reports/ReportPreview.h"
#include "platform/ui/DBGrid.h"
#include "platform/core/Messages.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace korva::forms;

using namespace korva;
using namespace korva::dataset;
using namespace korva::reports;

namespace {

auto failTest = [](const QString &what) { ADD_FAILURE() << what.toStdString(); };

// A dataset of `cols` text columns C0..Cn plus a number, and a grid of given column width (pixels).
struct GridFixture
{
    MemoryDataSet ds;
    DataSource source;
    ui::DBGrid grid;

    GridFixture(int cols, int rows, int width = 100)
    {
        for (int c = 0; c < cols; ++c)
            ds.AddFieldDef(QStringLiteral("C%1").arg(c), ftString, 20);
        ds.AddFieldDef(QStringLiteral("VALOR"), ftFloat);
        ds.Open();
        for (int r = 0; r < rows; ++r) {
            QVariantList v;
            for (int c = 0; c < cols; ++c)
                v << QStringLiteral("r%1c%2").arg(r).arg(c);
            v << r * 1.5;
            ds.AppendRecord(v);
        }
        ds.First();
        source.SetDataSet(&ds);
        grid.SetDataSource(&source);
        auto column = [width](const QString &field, const QString &title) {
            ui::GridColumn c;
            c.FieldName = field;
            c.Title = title;
            c.Width = width;
            return c;
        };
        for (int c = 0; c < cols; ++c)
            grid.AddColumn(column(QStringLiteral("C%1").arg(c), QStringLiteral("Coluna %1").arg(c)));
        grid.AddColumn(column(QStringLiteral("VALOR"), QStringLiteral("Valor")));
    }
};

QStringList headerTitles(Band *band)
{
    QStringList out;
    for (const auto &e : band->Elements())
        if (auto *l = dynamic_cast<Label *>(e.get()))
            out << l->Caption();
    return out;
}

} // namespace

// Portrait holds (190 - gaps) / (100 px = 26,5 mm) columns: 6; landscape 9.
TEST(Listagem, ColumnsDecideTheOrientationAndWhatIsLeftOut)
{
    struct Row { int cols; Orientation orientation; int printed; };
    const Row rows[] = {{3, Orientation::Portrait, 4}, {7, Orientation::Landscape, 8}, {12, Orientation::Landscape, 9}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.cols);
        GridFixture f(row.cols, 5);
        TF_Listagem rep;
        const double dateLeft = rep.QRSysData1->Left();
        rep.CriaRelatorio(&f.grid);
        EXPECT_EQ(rep.QuickRep->PageOrientation(), row.orientation);
        const QStringList titles = headerTitles(rep.ColumnHeaderBand1);
        EXPECT_EQ(titles.size(), row.printed);
        EXPECT_EQ(titles.first(), QStringLiteral("Coluna 0")) << "the last columns are the ones left out";
        EXPECT_LE(rep.DetailBand1->RightmostEdge(), rep.DetailBand1->Width());
        if (row.orientation == Orientation::Landscape) {
            EXPECT_DOUBLE_EQ(rep.QRSysData1->Left(), dateLeft + 87);
        }
        const QRectF page = rep.QRSysData2->placedRect(rep.QRBand4->Width());
        EXPECT_DOUBLE_EQ(page.right(), rep.QuickRep->PrintableWidth()) << "page number at the right edge";
    }
}

TEST(Listagem, HiddenColumnsOnlyInTheFiveVariantAndItsAlignment)
{
    GridFixture f(3, 2);
    f.grid.Columns(1).Visible = false;
    f.grid.Columns(3).Alignment = Qt::AlignCenter;
    TF_Listagem dois;
    dois.CriaRelatorio(&f.grid);
    EXPECT_EQ(headerTitles(dois.ColumnHeaderBand1),
              (QStringList{QStringLiteral("Coluna 0"), QStringLiteral("Coluna 2"), QStringLiteral("Valor")}));
    auto *valor2 = static_cast<DataText *>(dois.DetailBand1->FindElement(QStringLiteral("QRDBText_VALOR")));
    ASSERT_TRUE(valor2);
    EXPECT_TRUE(valor2->Alignment() & Qt::AlignHCenter) << "the column's own alignment";

    TF_Listagem5 cinco;
    cinco.CriaRelatorio(&f.grid);
    EXPECT_EQ(headerTitles(cinco.ColumnHeaderBand1).size(), 4);
    auto *valor5 = cinco.DetailBand1->FindElement(QStringLiteral("QRDBText_VALOR"));
    auto *texto5 = cinco.DetailBand1->FindElement(QStringLiteral("QRDBText_C0"));
    EXPECT_TRUE(valor5->Alignment() & Qt::AlignRight);
    EXPECT_TRUE(texto5->Alignment() & Qt::AlignLeft);
    EXPECT_EQ(cinco.QRLabel4->Caption(), QStringLiteral(" KORVA - Sistemas Corporativos"));
}

TEST(Listagem, EmptyDatasetPrintsNothing)
{
    GridFixture f(3, 0);
    TF_Listagem rep;
    rep.CriaRelatorio(&f.grid);
    EXPECT_EQ(rep.QuickRep->PageCount(), 0);
    rep.Preview(); // opens no window: nothing to show
    TF_Listagem semDados;
    ui::DBGrid vazio;
    semDados.CriaRelatorio(&vazio);
    EXPECT_EQ(semDados.QuickRep->DataSet(), nullptr);
    EXPECT_TRUE(headerTitles(semDados.ColumnHeaderBand1).isEmpty());
}

TEST(Listagem, PdfOfALandscapeListReadsBack)
{
    if (!reporttest::havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) não instalado";
    GridFixture f(7, 90);
    TF_Listagem rep;
    rep.CriaRelatorio(&f.grid);
    rep.QRLabel1->SetCaption(QStringLiteral("Listagem de Teste"));
    const QString pdf = reporttest::artifactsDir() + QStringLiteral("/listagem.pdf");
    ASSERT_TRUE(rep.ExportToPdf(pdf));
    const QStringList pages = reporttest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), rep.QuickRep->PageCount());
    ASSERT_GE(pages.size(), 2);
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        const QString &t = pages[p];
        for (const char *s : {"KORVA - Sistemas Corporativos", "Emissão:", "Página:", "Listagem de Teste", "Coluna 6"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    }
    EXPECT_TRUE(pages.first().contains(QStringLiteral("r0c6")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("r89c0")));
    // A float field without a display format prints in the general format: 89 * 1,5 = "133,5".
    EXPECT_TRUE(pages.last().contains(QRegularExpression(QStringLiteral("(?<![\\d,])133,5(?![\\d])"))))
        << "VALOR of the last row";
    EXPECT_TRUE(QFileInfo::exists(reporttest::renderFirstPage(pdf, QStringLiteral("listagem-p1"))));
}

// The preview pages through a 9-page list with the page edit's keys and prints to a PDF printer.
TEST(Preview, KeysZoomAndPrinting)
{
    GridFixture f(3, 400);
    TF_Listagem rep;
    rep.CriaRelatorio(&f.grid);
    const int pages = rep.QuickRep->PageCount();
    ASSERT_GE(pages, 6);
    TF_Preview w;
    w.Attach(rep.QuickRep);
    w.resize(900, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
    EXPECT_EQ(w.ppViewer1->zoomMode(), ReportPreview::PageWidth);
    EXPECT_EQ(w.L_Status->text(), QStringLiteral("Página 1 de %1").arg(pages));

    w.NumEdit1->setFocus();
    QApplication::processEvents();
    w.NumEdit1->selectAll();
    QTest::keyClicks(w.NumEdit1, QStringLiteral("5"));
    QTest::keyClick(w.NumEdit1, Qt::Key_Return);
    EXPECT_EQ(w.ppViewer1->currentPage(), 5);
    QTest::keyClick(w.NumEdit1, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.ppViewer1->currentPage(), pages);
    EXPECT_EQ(int(w.NumEdit1->Value()), pages);
    QTest::keyClick(w.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w.ppViewer1->currentPage(), 1);
    // PgDn scrolls inside the page until its bottom, then shows the next page from its top.
    ASSERT_FALSE(w.ppViewer1->atBottom()) << "a page at page width is taller than the window";
    for (int i = 0; i < 100 && w.ppViewer1->currentPage() == 1; ++i)
        QTest::keyClick(w.NumEdit1, Qt::Key_PageDown);
    EXPECT_EQ(w.ppViewer1->currentPage(), 2);
    EXPECT_TRUE(w.ppViewer1->atTop());
    QTest::keyClick(w.NumEdit1, Qt::Key_PageUp);
    EXPECT_EQ(w.ppViewer1->currentPage(), 1) << "at the top PgUp shows the previous page";
    EXPECT_TRUE(w.ppViewer1->atBottom());
    QTest::keyClick(w.NumEdit1, Qt::Key_Home);
    EXPECT_TRUE(w.ppViewer1->atTop());
    QTest::keyClick(w.NumEdit1, Qt::Key_Down);
    EXPECT_FALSE(w.ppViewer1->atTop()) << "an arrow scrolls one step";
    QTest::keyClick(w.NumEdit1, Qt::Key_End);
    EXPECT_TRUE(w.ppViewer1->atBottom());
    EXPECT_EQ(w.ppViewer1->currentPage(), 1) << "End scrolls inside the page";

    // Ctrl+Z focuses the zoom list, Ctrl+G the page edit.
    QTest::keyClick(w.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.AdrockComboBox1);
    QTest::keyClick(w.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.NumEdit1);

    // Zoom list.
    w.AdrockComboBox1->setCurrentText(QStringLiteral("Página Inteira"));
    w.AdrockComboBox1Change();
    EXPECT_EQ(w.ppViewer1->zoomMode(), ReportPreview::WholePage);
    EXPECT_TRUE(w.ppViewer1->atTop() && w.ppViewer1->atBottom()) << "the whole page fits";
    w.AdrockComboBox1->setCurrentText(QStringLiteral("50%"));
    w.AdrockComboBox1Change();
    EXPECT_EQ(w.ppViewer1->zoomPercentage(), 50);
    EXPECT_EQ(QApplication::focusWidget(), w.NumEdit1);

    // Printing through a PDF printer (the print dialog answered by the test).
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("impresso.pdf"));
    auto previous = SetPrinterChooser([&](QPrinter &p, QWidget *) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(out);
        return true;
    });
    w.B_Imprime->click();
    SetPrinterChooser(previous);
    ASSERT_TRUE(QFileInfo::exists(out));
    if (reporttest::havePdfToText()) {
        EXPECT_EQ(reporttest::pdfPages(out).size(), pages);
    }

    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

namespace {

// A report window whose preview click lasts long enough to be clicked again.
class ReentrantForm : public TF_Print_Form
{
public:
    int runs = 0;
    bool fail = false;
    void B_VisualizaClick(QObject *sender) override
    {
        ++runs;
        EXPECT_EQ(sender, B_Visualiza);
        EXPECT_TRUE(BotaoClicado());
        B_Visualiza->click(); // the second click while the first is running
        if (fail)
            throw std::runtime_error("falha do relatório");
    }
};

class ReentrantForm5 : public TF_Print_Form5
{
public:
    int runs = 0;
    void B_ImprimeClick(QObject *) override
    {
        ++runs;
        B_Imprime->click();
    }
};

} // namespace

TEST(PrintForm, SecondClickWhileRunningIsIgnored)
{
    korva::core::DialogScript script(failTest);
    ReentrantForm form;
    form.show();
    form.B_Visualiza->click();
    EXPECT_EQ(form.runs, 1);
    EXPECT_FALSE(form.BotaoClicado());
    form.B_Visualiza->click();
    EXPECT_EQ(form.runs, 2) << "a later click runs again";

    // An error in the report clears the guard too.
    script.answer(korva::core::mrOk);
    form.fail = true;
    form.B_Visualiza->click();
    EXPECT_FALSE(form.BotaoClicado());
    EXPECT_EQ(form.runs, 3);
    EXPECT_TRUE(form.B_Imprime->isEnabled());

    ReentrantForm5 form5;
    form5.show();
    form5.B_Imprime->click();
    EXPECT_EQ(form5.runs, 1);
    EXPECT_FALSE(form5.B_Exportar->isVisibleTo(&form5));
    EXPECT_FALSE(form5.B_Envia->isVisibleTo(&form5));
}

// The "5" base previews a report in a maximised modal preview and releases the window afterwards.
TEST(PrintForm, PreviewShowsTheReportModallyAndReleasesTheWindow)
{
    GridFixture f(2, 3);
    TF_Listagem rep;
    rep.CriaRelatorio(&f.grid);
    TF_Print_Form5 form;
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
        ASSERT_TRUE(preview);
        shown = true;
        EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
        // The whole free area of the screen, not a strip of the page.
        EXPECT_EQ(preview->size(), forms::screenArea(preview).size());
        EXPECT_EQ(preview->ppViewer1->report(), rep.QuickRep);
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    form.Preview(form.B_Visualiza, rep.QuickRep);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(form.findChildren<TF_Preview *>().isEmpty());
}

namespace {

std::unique_ptr<MemoryDataSet> notas()
{
    auto ds = std::make_unique<MemoryDataSet>();
    ds->AddFieldDef(QStringLiteral("NUMERO"), ftInteger);
    ds->AddFieldDef(QStringLiteral("FORNECEDOR"), ftString, 40);
    ds->AddFieldDef(QStringLiteral("VALOR"), ftFloat);
    ds->AddFieldDef(QStringLiteral("EMISSAO"), ftDate);
    ds->AddFieldDef(QStringLiteral("ENTRADA"), ftDateTime);
    ds->Open();
    ds->Fields(1).SetDisplayLabel(QStringLiteral("Fornecedor"));
    ds->AppendRecord({101, QStringLiteral("FRIGORÍFICO <A&B>"), 1234.5, QDate(2024, 2, 29), QDateTime(QDate(2024, 3, 1), QTime(8, 30))});
    ds->AppendRecord({102, QVariant(), 0.25, QVariant(), QVariant()});
    ds->First();
    return ds;
}

} // namespace

TEST(Exportar, SpreadsheetHasNamesAndTypedCells)
{
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("notas.xlsx"));
    auto ds = notas();
    ds->Next();
    QStringList opened;
    auto previous = exportar::SetAbridorArquivo([&](const QString &p) { opened << p; return true; });
    {
        korva::core::DialogScript script(failTest);
        script.answer(korva::core::IDYES, QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"));
        TF_Print_Form5 form;
        form.exportar_excel2(ds.get(), xlsx);
        EXPECT_EQ(script.pending(), 0);
    }
    exportar::SetAbridorArquivo(previous);
    EXPECT_EQ(opened, QStringList{xlsx});
    EXPECT_EQ(ds->RecNo(), 2) << "the query stays on its record";

    QString sheet;
    const auto cells = reporttest::readSheet(xlsx, &sheet);
    EXPECT_EQ(sheet, QStringLiteral("Relatório"));
    const char *names[] = {"NUMERO", "Fornecedor", "VALOR", "EMISSAO", "ENTRADA"};
    const char *cols = "ABCDE";
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        const QString ref = QLatin1Char(cols[i]) + QStringLiteral("1");
        const QString type = cells.value(ref).type;
        EXPECT_TRUE(type == u"s" || type == u"inlineStr") << "a text cell, not " << type.toStdString();
        EXPECT_EQ(cells.value(ref).value, QString::fromUtf8(names[i]));
    }
    EXPECT_EQ(cells.value(QStringLiteral("A2")).type, QString());
    EXPECT_EQ(cells.value(QStringLiteral("A2")).value, QStringLiteral("101"));
    EXPECT_EQ(cells.value(QStringLiteral("B2")).value, QStringLiteral("FRIGORÍFICO <A&B>"));
    EXPECT_EQ(cells.value(QStringLiteral("C2")).value.toDouble(), 1234.5);
    // Dates are serial numbers with a date style.
    EXPECT_EQ(cells.value(QStringLiteral("D2")).value, QStringLiteral("45351"));
    EXPECT_FALSE(cells.value(QStringLiteral("D2")).style.isEmpty());
    EXPECT_NEAR(cells.value(QStringLiteral("E2")).value.toDouble(), 45352 + 8.5 / 24, 1e-6);
    EXPECT_FALSE(cells.contains(QStringLiteral("B3"))) << "NULL leaves the cell empty";
    EXPECT_EQ(cells.value(QStringLiteral("C3")).value.toDouble(), 0.25);
}

TEST(Exportar, SpreadsheetFailureKeepsTheWindowAndSaysSo)
{
    auto ds = notas();
    korva::core::DialogScript script(failTest);
    script.answer(korva::core::IDOK, QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice."));
    TF_Print_Form5 form;
    form.exportar_excel2(ds.get(), QStringLiteral("/nao/existe/pasta/x.xlsx"));
    EXPECT_EQ(script.pending(), 0);
}

TEST(Exportar, PdfAsksBeforeOverwriting)
{
    GridFixture f(2, 3);
    TF_Listagem rep;
    rep.CriaRelatorio(&f.grid);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("antigo");
    }
    TF_Print_Form5 form;
    {
        korva::core::DialogScript script(failTest);
        script.answer(korva::core::mrNo, QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"));
        form.exportar_pdf(rep.QuickRep, pdf);
        EXPECT_EQ(script.texts().size(), 1) << "no success message";
    }
    QFile check(pdf);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("antigo"));
    check.close();
    {
        korva::core::DialogScript script(failTest);
        script.answer(korva::core::mrYes).answer(korva::core::mrOk, QStringLiteral("Relatório exportado com sucesso"));
        form.exportar_pdf(rep.QuickRep, pdf);
        EXPECT_EQ(script.pending(), 0);
    }
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_TRUE(check.readAll().startsWith("%PDF"));
}

TEST(Exportar, DialogNeedsAPathAndDispatchesByFormat)
{
    GridFixture f(2, 3);
    TF_Listagem rep;
    rep.CriaRelatorio(&f.grid);
    QTemporaryDir dir;
    TF_RelatorioExportar w;
    w.Q_Registro = &f.ds;
    w.ppRelatorio = rep.QuickRep;
    w.show();
    EXPECT_EQ(w.cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
    EXPECT_EQ(w.B_Localiza->text(), QStringLiteral("&Salvar"));
    EXPECT_EQ(w.B_Localiza->toolTip(), QStringLiteral("Salvar"));
    EXPECT_FALSE(w.b_imprime->isVisibleTo(&w));
    EXPECT_FALSE(w.b_detalhe->isVisibleTo(&w));
    {
        korva::core::DialogScript script(failTest);
        script.answer(korva::core::mrOk, QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        w.B_Localiza->click();
        EXPECT_EQ(script.pending(), 0);
    }
    w.SaveDialog1 = [&] { return dir.filePath(QStringLiteral("saida")); };
    w.b_arquivo->click();
    EXPECT_EQ(w.caminho->text(), dir.filePath(QStringLiteral("saida")));
    w.cxComboFormaExportar->setCurrentText(QStringLiteral("PDF"));
    {
        korva::core::DialogScript script(failTest);
        script.answer(korva::core::mrOk, QStringLiteral("Relatório exportado com sucesso"));
        w.B_Localiza->click();
    }
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("saida.pdf"))));
}
