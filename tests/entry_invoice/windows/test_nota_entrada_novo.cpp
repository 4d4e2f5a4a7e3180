#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"
#include "shell/KorvaCompras.h"
#include "standins/DemoData.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTimer>
#include <QToolButton>

using namespace korva::globals;
using namespace korva::entry_invoice;
using namespace korva::shell;

using namespace korva;

namespace {

// The server's clock while the demo data is written and the window runs: the demo invoices are dated
// from it (emission "days ago" at 08:30, entry one day later).
const QDateTime kServer(QDate(2026, 3, 20), QTime(12, 0, 0));

// The module loaded as the host loads it, on the demo plant, with company 1 current; company 2 has one
// invoice of its own that company 1 must never see.
class NotaEntradaNovoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogs = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        db = test::freshDatabase();
        host = db.connection.get();
        host->session().setServerClockOverride(kServer);
        standins::installDemoData(*host);
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, "
                                     "SERIE, DATA_EMISSAO, DATA_ENTRADA, SITUACAO, VALOR_TOTAL) "
                                     "VALUES (900, 2, 105, 31337, '2', :D, :D, 'A', 77.7)"),
                      db::Params{{QStringLiteral("D"), QDateTime(QDate(2026, 3, 19), QTime(0, 0))}});
        shell::load();
        DBSync(nullptr, host, nullptr);
        host->session().setEmpresa(1);
    }
    void TearDown() override
    {
        LibExit();
        shell::unload();
        dialogs.reset();
    }

    // The grid of the window as the user sees it: one list of cell texts per row.
    static std::vector<QStringList> rows(const ui::DBGrid &grid)
    {
        std::vector<QStringList> out;
        const QAbstractItemModel *m = grid.model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->data(m->index(r, c), Qt::DisplayRole).toString();
            out.push_back(cells);
        }
        return out;
    }
    static QStringList column(const ui::DBGrid &grid, int c)
    {
        QStringList out;
        for (const QStringList &row : rows(grid))
            out << row.value(c);
        return out;
    }
    static ui::DBGrid *gridOf(QWidget *window) { return window->findChild<ui::DBGrid *>(QStringLiteral("view_NotasEntrada")); }

    test::FreshDatabase db;
    db::Connection *host = nullptr;
    std::unique_ptr<core::DialogScript> dialogs;
};

TEST_F(NotaEntradaNovoTest, EntryPointShowsTheCurrentCompanysInvoicesInPtBr)
{
    Ex_F_Nota_Entrada_Novo(nullptr, false);
    TF_Nota_Entrada_Novo *w = F_Nota_Entrada_Novo;
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->objectName(), QStringLiteral("F_Nota_Entrada_Novo"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Notas Entrada"));
    ui::DBGrid *grid = gridOf(w);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->DataSet(), w->findChild<dataset::Query *>(QStringLiteral("Q_Nota_Entrada")));
    EXPECT_EQ(w->MainTable, grid->DataSet());

    QStringList captions;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        captions << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(captions, (QStringList{"Sequencial", "Nota", QStringLiteral("Série"), "Fornecedor", QStringLiteral("Emissão"), "Entrada",
                                     QStringLiteral("Situação"), "Valor Total"}));

    // The five demo invoices of company 1, newest entry first; company 2's number 31337 is not there.
    // (Nota, Série, Fornecedor, Emissão, Entrada, Situação, Valor Total), worked out from the demo:
    // emission = 20/03/2026 minus the invoice's days, entry one day later.
    const std::vector<QStringList> expected = {
        {"1554", "1", QStringLiteral("Química Cerrado Indústria Ltda"), "19/03/2026", "20/03/2026", "A", "987,65"},
        {"88", "1", QStringLiteral("José Aparecido Moreira"), "17/03/2026", "18/03/2026", "A", "42.300,00"},
        {"7720", "1", QStringLiteral("Salinas do Norte Comércio de Sal Ltda"), "15/03/2026", "16/03/2026", "D", "3.260,00"},
        {"20931", "1", "Embalagens Pantanal Ltda", "11/03/2026", "12/03/2026", "F", "15.874,40"},
        {"4512", "1", QStringLiteral("Agropecuária Boa Vista S.A."), "08/03/2026", "09/03/2026", "F", "186.450,00"},
    };
    const std::vector<QStringList> shown = rows(*grid);
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t r = 0; r < shown.size(); ++r)
        EXPECT_EQ(shown[r].mid(1), expected[r]) << "row " << r;
    // Money and numbers are right-aligned, texts left.
    EXPECT_TRUE(grid->model()->data(grid->model()->index(0, 7), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_FALSE(grid->model()->data(grid->model()->index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);

    // Another company current: a new window lists only that company's invoice.
    host->session().setEmpresa(2);
    Ex_F_Nota_Entrada_Novo(nullptr, false);
    ASSERT_NE(F_Nota_Entrada_Novo, w);
    const std::vector<QStringList> other = rows(*gridOf(F_Nota_Entrada_Novo));
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].mid(1), (QStringList{"31337", "2", QStringLiteral("Química Cerrado Indústria Ltda"), "19/03/2026", "19/03/2026", "A", "77,70"}));
    // The first window still shows its own company.
    EXPECT_EQ(column(*grid, 1).size(), 5);
}

TEST_F(NotaEntradaNovoTest, ModalCallEndsWhenTheWindowClosesAndFreesIt)
{
    core::ScopedClock clock([] { return kServer; });
    struct Case
    {
        const char *title;
        bool waitForTheList; // false: closed by an event that runs while the window is being shown
        int rowsSeen;
    };
    const Case cases[] = {
        {"Sair once the list is open", true, 5},
        {"closed while showing", false, -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.title);
        int rowsSeen = -1;
        std::function<void()> step;
        step = [&] {
            TF_Nota_Entrada_Novo *w = F_Nota_Entrada_Novo;
            if (!w || !w->isVisible())
                return;
            if (k.waitForTheList) {
                if (!w->MainTable->Active()) {
                    QTimer::singleShot(0, step);
                    return;
                }
                rowsSeen = gridOf(w)->model()->rowCount();
            }
            w->B_Sair->click();
        };
        QTimer::singleShot(0, step);
        Ex_F_Nota_Entrada_Novo(nullptr, true);
        QApplication::processEvents();
        EXPECT_EQ(rowsSeen, k.rowsSeen);
        EXPECT_EQ(F_Nota_Entrada_Novo, nullptr);
    }
    EXPECT_TRUE(dialogs->shown().empty());
}

TEST_F(NotaEntradaNovoTest, TitleClickSortsTheListAndClickingAgainReverses)
{
    Ex_F_Nota_Entrada_Novo(nullptr, false);
    ui::DBGrid *grid = gridOf(F_Nota_Entrada_Novo);
    ASSERT_NE(grid, nullptr);
    const int valorTotal = 7;
    grid->horizontalHeader()->sectionClicked(valorTotal);
    EXPECT_EQ(column(*grid, valorTotal), (QStringList{"987,65", "3.260,00", "15.874,40", "42.300,00", "186.450,00"}));
    grid->horizontalHeader()->sectionClicked(valorTotal);
    EXPECT_EQ(column(*grid, valorTotal), (QStringList{"186.450,00", "42.300,00", "15.874,40", "3.260,00", "987,65"}));
    // The sort keeps the company: company 2's invoice does not come in.
    EXPECT_FALSE(column(*grid, 1).contains(QStringLiteral("31337")));
    EXPECT_TRUE(dialogs->shown().empty());
}

} // namespace
