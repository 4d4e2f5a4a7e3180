// The report layer: band order, page breaks, groups and totals, formats, PDF output.
#include "tests/support/ReportTestSupport.h"

#include "platform/core/Clock.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/reports/Report.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

using namespace korva;
using namespace korva::dataset;
using namespace korva::reports;

namespace {

// Sales by region: 3 regions of 40 rows each, in region order.
std::unique_ptr<MemoryDataSet> vendas(int porRegiao = 40)
{
    // The rows are appended already in region order, so each group field value forms one unbroken
    // run. VALOR is the item number times 10.5, so item 1 gives 10.5 and item 40 gives 420. The
    // day is 1 + i % 28, which stays between 1 and 28 and so is a valid March date for each item.
    auto ds = std::make_unique<MemoryDataSet>();
    ds->AddFieldDef(QStringLiteral("REGIAO"), ftString, 10);
    ds->AddFieldDef(QStringLiteral("ITEM"), ftInteger);
    ds->AddFieldDef(QStringLiteral("VALOR"), ftFloat);
    ds->AddFieldDef(QStringLiteral("DATA"), ftDate);
    ds->Open();
    for (const char *r : {"NORTE", "SUL", "LESTE"})
        for (int i = 1; i <= porRegiao; ++i)
            ds->AppendRecord({QString::fromLatin1(r), i, i * 10.5, QDate(2024, 3, 1 + i % 28)});
    // Callers get the data set on its first record; DatasetIsLeftOnItsRecord counts its move from
    // there.
    ds->First();
    return ds;
}

// declare fills both pointers with the addresses of totals that AddTotal returned by reference, so
// they are of use only while report and its bands exist.
struct Layout
{
    Report report;
    Total *groupSum = nullptr;
    Total *grandSum = nullptr;
};

// The report keeps working on the data set after this returns, so the data set has to outlive it.
// The tests create the data set before the Layout, which means the Layout is destroyed first.
void declare(Layout &l, DataSet *ds)
{
    Report &r = l.report;
    r.SetDataSet(ds);
    r.AddBand(BandType::PageHeader, 10).AddLabel(QStringLiteral("CABECALHO"), {0, 0, 60, 8});
    r.AddBand(BandType::Title, 10).AddLabel(QStringLiteral("TITULO UNICO"), {0, 0, 60, 8});
    r.AddBand(BandType::ColumnHeader, 6).AddLabel(QStringLiteral("COLUNAS"), {0, 0, 60, 6});
    // Header and footer name the same field, REGIAO; a change in its value closes one group and
    // opens the next.
    Band &gh = r.AddBand(BandType::GroupHeader, 6).SetGroupField(QStringLiteral("REGIAO"));
    gh.AddDataText(QStringLiteral("REGIAO"), {0, 0, 40, 6}).SetBold(true);
    Band &d = r.AddBand(BandType::Detail, 5);
    d.AddDataText(QStringLiteral("ITEM"), {0, 0, 20, 5});
    d.AddDataText(QStringLiteral("VALOR"), {30, 0, 30, 5}).SetDisplayFormat(QStringLiteral("#,##0.00")).SetAlignment(Qt::AlignRight);
    d.AddDataText(QStringLiteral("DATA"), {70, 0, 30, 5}).SetDisplayFormat(QStringLiteral("dd/mm/yy"));
    Band &gf = r.AddBand(BandType::GroupFooter, 6).SetGroupField(QStringLiteral("REGIAO"));
    // The band decides the scope of a total: the same Sum over VALOR covers one region here and
    // the whole data set in the Summary band below.
    l.groupSum = &gf.AddTotal(TotalKind::Sum, QStringLiteral("VALOR"), {30, 0, 30, 6});
    // The quoted part of the format is printed as it stands, so a sum of 63 becomes "GRUPO 63,00".
    // The two prefixes let the tests tell group totals, the grand total and plain row values
    // apart.
    l.groupSum->SetDisplayFormat(QStringLiteral("\"GRUPO \"#,##0.00"));
    l.grandSum = &r.AddBand(BandType::Summary, 8).AddTotal(TotalKind::Sum, QStringLiteral("VALOR"), {30, 0, 40, 8});
    l.grandSum->SetDisplayFormat(QStringLiteral("\"GERAL \"#,##0.00"));
    Band &pf = r.AddBand(BandType::PageFooter, 8);
    pf.AddSysData(SysDataKind::PageOfPages, {0, 0, 30, 8}).SetPrefix(QStringLiteral("Pág. ")).SetBandAlign(BandAlign::Right);
}

QStringList allTexts(Report &r)
{
    QStringList out;
    for (int i = 0; i < r.PageCount(); ++i)
        out << r.PageTexts(i);
    return out;
}

} // namespace

TEST(ReportLayer, BandsPrintInOrderAcrossPages)
{
    auto ds = vendas();
    Layout l;
    declare(l, ds.get());
    const int pages = l.report.PageCount();
    // The details alone need 120 * 5 = 600 mm, while two A4 sheets are 594 mm high even before
    // margins and the other bands.
    ASSERT_GE(pages, 3) << "120 rows of 5 mm do not fit on two A4 pages";
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p);
        const QStringList t = l.report.PageTexts(p);
        EXPECT_EQ(t.first(), QStringLiteral("CABECALHO"));
        EXPECT_EQ(t.contains(QStringLiteral("TITULO UNICO")), p == 0);
        EXPECT_TRUE(t.contains(QStringLiteral("COLUNAS")));
        EXPECT_EQ(t.last(), QStringLiteral("Pág. %1 / %2").arg(p + 1).arg(pages)) << "footer closes every page";
    }
    // Every row printed exactly once, details inside the printable area.
    const QStringList all = allTexts(l.report);
    // QStringList::count matches whole strings, so the prefixed totals do not count. 10,50 is item
    // 1 and 420,00 is item 40, each once per region; a row lost or repeated at these ends of a
    // group would change the 3.
    EXPECT_EQ(all.count(QStringLiteral("10,50")), 3);
    EXPECT_EQ(all.count(QStringLiteral("420,00")), 3);
    for (int p = 0; p < pages; ++p)
        for (const DrawOp &op : l.report.PageAt(p).ops)
            EXPECT_LE(op.rect.bottom(), 297 - 10 + 1e-6);
}

TEST(ReportLayer, GroupFootersTotalTheirGroupAndSummaryTheWhole)
{
    // Three rows per region keep everything on one page: 10 + 10 + 6 for the top bands, 3 * (6 +
    // 15 + 6) for the groups and 8 + 8 for the last two make 123 mm.
    auto ds = vendas(3);
    Layout l;
    declare(l, ds.get());
    ASSERT_EQ(l.report.PageCount(), 1);
    const QStringList t = l.report.PageTexts(0);
    // 10,5 + 21 + 31,5 = 63 per region.
    EXPECT_EQ(t.count(QStringLiteral("GRUPO 63,00")), 3);
    EXPECT_TRUE(t.contains(QStringLiteral("GERAL 189,00")));
    const qsizetype norte = t.indexOf(QStringLiteral("NORTE")), sul = t.indexOf(QStringLiteral("SUL"));
    const qsizetype firstFooter = t.indexOf(QStringLiteral("GRUPO 63,00"));
    EXPECT_LT(norte, firstFooter);
    EXPECT_LT(firstFooter, sul) << "the first group closes before the second opens";
    EXPECT_TRUE(t.contains(QStringLiteral("02/03/24"))) << "the date's own display format";
    // Printing again gives the same totals (they start over).
    l.report.Prepare();
    EXPECT_TRUE(l.report.PageTexts(0).contains(QStringLiteral("GERAL 189,00")));
}

TEST(ReportLayer, DatasetIsLeftOnItsRecord)
{
    auto ds = vendas(3);
    // Four on from the first record is the fifth, the second SUL row. It is neither the first nor
    // the last, so a report that merely rewound or stopped at the end would be noticed.
    ds->MoveBy(4);
    const int rec = ds->RecNo();
    Layout l;
    declare(l, ds.get());
    l.report.Prepare();
    EXPECT_EQ(ds->RecNo(), rec);
}

TEST(ReportLayer, EmptyDatasetPrintsNothingWhenAsked)
{
    auto ds = vendas(0);
    Layout l;
    declare(l, ds.get());
    l.report.SetPrintIfEmpty(true);
    EXPECT_EQ(l.report.PageCount(), 1) << "bands without details";
    l.report.SetPrintIfEmpty(false);
    // Pages were laid out by the PageCount call above, so the layout is run again under the new
    // setting before counting.
    l.report.Prepare();
    EXPECT_EQ(l.report.PageCount(), 0);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("vazio.pdf"));
    QString error;
    // With no pages the export has to return false, explain itself in error and leave no file
    // behind.
    EXPECT_FALSE(l.report.ExportToPdf(pdf, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST(ReportLayer, LandscapeAndBandAlignment)
{
    Report r;
    Band &b = r.AddBand(BandType::PageHeader, 10);
    Element &e = b.AddLabel(QStringLiteral("X"), {0, 0, 20, 5}).SetBandAlign(BandAlign::Right);
    // A4 portrait is 210 mm wide and loses a 10 mm margin on each side, which leaves 190. The
    // right alignment overrides the x of 0 given to the label.
    EXPECT_DOUBLE_EQ(e.placedRect(b.Width()).right(), 190);
    r.SetOrientation(Orientation::Landscape);
    EXPECT_EQ(r.PageSize(), QSizeF(297, 210));
    // Width is asked for again after the turn, and the same element now ends at 297 - 20 = 277.
    EXPECT_DOUBLE_EQ(e.placedRect(b.Width()).right(), 277);
    ASSERT_EQ(r.PageCount(), 1);
    // placedRect is relative to the band, whereas the drawing operations are in page coordinates:
    // 10 + 277 = 287.
    EXPECT_DOUBLE_EQ(r.PageAt(0).ops.front().rect.right(), 287) << "margin + printable width";
}

TEST(ReportLayer, PdfHasThePagesAndTexts)
{
    if (!reporttest::havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) não instalado";
    // The clock is fixed so that the DateTime element prints a known text, checked on the last
    // page.
    core::ScopedClock clock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
    auto ds = vendas();
    Layout l;
    declare(l, ds.get());
    l.report.AddBand(BandType::PageFooter, 5).AddSysData(SysDataKind::DateTime, {0, 0, 50, 5});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("vendas.pdf"));
    ASSERT_TRUE(l.report.ExportToPdf(pdf));
    const QStringList pages = reporttest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), l.report.PageCount());
    EXPECT_TRUE(pages.first().contains(QStringLiteral("TITULO UNICO")));
    // Items 1 to 40 add up to 820, times 10.5 is 8.610 per region, and three regions make 25.830.
    EXPECT_TRUE(pages.last().contains(QStringLiteral("GERAL 25.830,00")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("06/05/2024 07:08:09")));
}
