// The module's list windows print their grid through the list reports.
#include "forms/reports/ListReportHook.h"
#include "forms/bases/U_EntryGrid2.h"
#include "forms/bases/U_EntryGrid5.h"
#include "forms/reports/U_Listagem.h"
#include "forms/reports/U_Preview.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "platform/ui/DBGrid.h"
#include "tests/shell/ModuleFixture.h"

#include <QApplication>
#include <QTimer>

using namespace korva::forms;
using namespace korva::globals;
using namespace korva::entry_invoice;
using namespace korva::shell;

using namespace korva;

namespace {

class ListPrintTest : public test::ModuleFixture
{
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        produtos.AddFieldDef(QStringLiteral("CODIGO"), dataset::ftInteger);
        produtos.AddFieldDef(QStringLiteral("NOME"), dataset::ftString, 40);
        produtos.Open();
        produtos.AppendRecord({7, QStringLiteral("Carne de boi")});
        produtos.AppendRecord({8, QStringLiteral("Frango")});
        produtos.First();
        source.SetDataSet(&produtos);
    }

    // Clicks the print action of a list window and returns the texts of the first page previewed
    // (closing the preview), or an empty list when no preview opened.
    template <class Window> QStringList printList(Window &w)
    {
        auto *grid = new ui::DBGrid(w.Client);
        grid->SetDataSource(&source);
        for (const char *f : {"CODIGO", "NOME"}) {
            ui::GridColumn c;
            c.FieldName = QString::fromLatin1(f);
            c.Width = 120;
            grid->AddColumn(c);
        }
        w.Grid = grid;
        w.setWindowTitle(QStringLiteral("Produtos"));
        QStringList texts;
        QTimer::singleShot(0, [&] {
            auto *preview = qobject_cast<TF_Preview *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            texts = preview->ppViewer1->report()->PageTexts(0);
            preview->close();
        });
        w.B_PrintClick();
        QApplication::processEvents();
        return texts;
    }

    dataset::MemoryDataSet produtos;
    dataset::DataSource source;
};

} // namespace

TEST_F(ListPrintTest, ModuleLoadConnectsThePrintActionToTheListReports)
{
    EXPECT_EQ(forms::listReportPreview(), &VisualizaListagem);
    {
        SCOPED_TRACE("TF_EntryGrid2 -> TF_Listagem");
        TF_EntryGrid2 w;
        const QStringList t = printList(w);
        EXPECT_TRUE(t.contains(QStringLiteral("Listagem Produtos")));
        EXPECT_TRUE(t.contains(QStringLiteral("Carne de boi")));
        EXPECT_TRUE(t.contains(QStringLiteral("KORVA - Sistemas Corporativos")));
    }
    {
        SCOPED_TRACE("TF_EntryGrid5 -> TF_Listagem5");
        TF_EntryGrid5 w;
        const QStringList t = printList(w);
        EXPECT_TRUE(t.contains(QStringLiteral("Listagem Produtos")));
        EXPECT_TRUE(t.contains(QStringLiteral("Frango")));
        EXPECT_TRUE(t.contains(QStringLiteral(" KORVA - Sistemas Corporativos"))) << "the \"5\" footer";
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('\n')).toStdString();
}
