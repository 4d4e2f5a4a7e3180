/*
 * Calls the module's entry points directly, with the fixture supplying the host connection, the
 * session rows and a script that answers and records message dialogs. The tests follow the
 * module's life: load creates the global objects, DBSync attaches the connection and takes its
 * parameters, windows and prints run on it, and LibExit followed by unload frees what was created.
 * Since these objects are globals, the checks read them directly. Print calls pass from the
 * configured export name through the export table to a registered layout, and the tests check both
 * ends of that path.
 */
#include "tests/shell/ModuleFixture.h"
#include "tests/support/OnModal.h"

#include "shell/CustomerPrintExports.h"
#include "shell/PrintExportTable.h"
#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "forms/dialogs/U_Erro.h"
#include "forms/lookups/U_PesquisaGlobal.h"
#include "forms/lookups/U_PesquisaGlobal5Report.h"
#include "platform/core/Clock.h"
#include "platform/dotmatrix/TRDprint.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

#include <functional>
#include <memory>

using namespace korva::forms;
using namespace korva::shell;
using namespace korva::globals;
using namespace korva::entry_invoice;

using namespace korva;

namespace {

class ModuleTest : public test::ModuleFixture
{
};

TEST_F(ModuleTest, LoadCreatesTheGlobalObjectsUnattached)
{
    EXPECT_NE(F_PesquisaGlobal, nullptr);
    EXPECT_NE(F_PesquisaGlobal5Report, nullptr);
    EXPECT_NE(F_Erro, nullptr);
    ASSERT_NE(DataModule_Library, nullptr);
    EXPECT_FALSE(DataModule_Library->Database1->isAttached());
    // The lookup by name yields the very object the data module holds, so code that knows only the
    // name shares its connection.
    EXPECT_EQ(korva::db::Database::byName(QStringLiteral("Data_Base")), DataModule_Library->Database1);
    EXPECT_FALSE(forms::ModuleApplication::instance().hasExceptionEvent());
}

TEST_F(ModuleTest, DBSyncTakesTheSessionRows)
{
    struct Row
    {
        const char *name;
        int order;
        const char *value;
    };
    // One set of session rows with the results expected from it: params lists the NAME=value
    // entries in order, and language is the active language after the call.
    struct Case
    {
        const char *title;
        std::vector<Row> rows;
        QStringList params;
        int language;
    };
    // Rows are taken by their order number and the marker is cut from the name wherever it occurs.
    // With LANGUAGE stored as 1 under order 5 and as 3 under order 3, the list becomes LANGUAGE=3,
    // LANGUAGE=1, and the first entry decides: language 3. Text, an empty value or 7 falls back to
    // language 1, yet the parameter itself is kept as written.
    const Case cases[] = {
        {"no rows", {}, {}, 1},
        {"language 2", {{"*BDE*SERVER NAME", 1, "srv"}, {"*BDE*LANGUAGE", 2, "2"}}, {"SERVER NAME=srv", "LANGUAGE=2"}, 2},
        {"language not a number", {{"*BDE*LANGUAGE", 1, "x"}}, {"LANGUAGE=x"}, 1},
        {"language empty", {{"*BDE*LANGUAGE", 1, ""}}, {"LANGUAGE="}, 1},
        {"language out of range", {{"*BDE*language", 1, "7"}}, {"language=7"}, 1},
        {"repeated name, lower order wins", {{"*BDE*LANGUAGE", 5, "1"}, {"*BDE*LANGUAGE", 3, "3"}}, {"LANGUAGE=3", "LANGUAGE=1"}, 3},
        {"marker twice", {{"*BDE*USER *BDE*NAME", 1, "COMPRAS"}}, {"USER NAME=COMPRAS"}, 1},
        {"rows without the marker stay", {{"OUTRA", 1, "v"}, {"*BDE*DEFAULT COMPANY", 2, "2"}}, {"DEFAULT COMPANY=2"}, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.title);
        // Clears unmarked rows too, which DBSync leaves in place; otherwise they would pile up
        // from case to case and upset the final count.
        host->execute(QStringLiteral("DELETE FROM KORVA.KORVA_SESSION"));
        for (const Row &r : k.rows)
            writeSessionRow(QString::fromUtf8(r.name), r.order, QString::fromUtf8(r.value));
        DBSync(nullptr, host, nullptr);
        EXPECT_TRUE(DataModule_Library->Database1->isAttached());
        EXPECT_EQ(DataModule_Library->Database1->params(), k.params);
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), k.language);
        // Marked rows are consumed by the call, so the same values cannot be taken a second time.
        EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.KORVA_SESSION WHERE NAME LIKE '*BDE*%'")).toInt(), 0);
    }
    EXPECT_EQ(sessionRows(), 1); // the row without the marker
}

TEST_F(ModuleTest, SecondDBSyncWithoutNewRowsEmptiesTheParameters)
{
    writeSessionRow(QStringLiteral("*BDE*SERVER NAME"), 1, QStringLiteral("servidor-do-host"));
    writeSessionRow(QStringLiteral("*BDE*LANGUAGE"), 2, QStringLiteral("3"));
    DBSync(nullptr, host, nullptr);
    // What the host wrote, not the design-time value.
    EXPECT_EQ(DataModule_Library->Database1->param(QStringLiteral("server name")), QStringLiteral("servidor-do-host"));
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 3);
    EXPECT_TRUE(forms::ModuleApplication::instance().hasExceptionEvent());
    // The first call removed its rows, so this one finds none. The parameters are replaced rather
    // than merged, and the language returns from 3 to 1.
    DBSync(nullptr, host, nullptr);
    EXPECT_TRUE(DataModule_Library->Database1->params().isEmpty());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);
}

TEST_F(ModuleTest, LibExitRemovesTheExceptionEventAndFreesTheDialogs)
{
    DBSync(nullptr, host, nullptr);
    // Shutdown has two stages: LibExit frees the dialogs and the data module and sets their
    // pointers to null, and unload then removes what belongs to the application object.
    LibExit();
    EXPECT_FALSE(forms::ModuleApplication::instance().hasExceptionEvent());
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_NE(F_PesquisaGlobal5Report, nullptr); // stays with the application object
    shell::unload();
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
}

TEST_F(ModuleTest, ModalCallChecksTheClocksWithinAnEighthOfADay)
{
    DBSync(nullptr, host, nullptr);
    const QDateTime server(QDate(2026, 5, 10), QTime(12, 0, 0));
    // Fixes the server's time, so that the comparison depends only on each case's offset and not
    // on when the test runs.
    host->session().setServerClockOverride(server);
    struct Case
    {
        const char *title;
        qint64 offsetSeconds;
        bool shown;
    };
    // An eighth of a day is 24 / 8 = 3 hours, or 10800 seconds. The limit itself is accepted in
    // both directions; 10801 seconds is refused.
    const Case cases[] = {
        {"same time", 0, true},
        {"exactly 3 hours behind", -3 * 3600, true},
        {"exactly 3 hours ahead", 3 * 3600, true},
        {"one second more behind", -3 * 3600 - 1, false},
        {"one second more ahead", 3 * 3600 + 1, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.title);
        // Ends the old script before the next one is built. With the assignment alone, both would
        // exist for a moment and the old one's destructor would run last.
        dialogs.reset();
        dialogs = std::make_unique<korva::core::DialogScript>([](const QString &) {});
        // The local clock: the server's time moved by the offset, for this pass of the loop only.
        core::ScopedClock clock([&] { return server.addSecs(k.offsetSeconds); });
        // Watches for the list window until the call returns: creating it may run events before it shows.
        auto wasShown = std::make_shared<bool>(false);
        // Held by shared pointer because a timer already queued can fire after this pass has
        // ended, when plain locals would be gone.
        auto watching = std::make_shared<bool>(true);
        // The function captures the pointer to itself in order to queue itself again. That cycle
        // would keep it alive for good, so each way out sets it to null; the timer runs its own
        // copy, which this does not destroy.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [wasShown, watching, poll] {
            // Reached after a refused call, when no window ever appeared and the last queued timer
            // is still to fire.
            if (!*watching) {
                *poll = nullptr;
                return;
            }
            if (F_Nota_Entrada_Novo && F_Nota_Entrada_Novo->isVisible()) {
                *wasShown = true;
                // The modal call below returns only once its window is closed, so without this the
                // test would wait there without end.
                F_Nota_Entrada_Novo->close();
                *poll = nullptr;
                return;
            }
            QTimer::singleShot(5, *poll);
        };
        QTimer::singleShot(0, *poll);
        Ex_F_Nota_Entrada_Novo(nullptr, true);
        *watching = false;
        QApplication::processEvents();
        EXPECT_EQ(*wasShown, k.shown);
        // Holds for both outcomes: a modal window is gone after the call, and a refused call
        // leaves none behind.
        EXPECT_EQ(F_Nota_Entrada_Novo, nullptr);
        if (k.shown)
            EXPECT_TRUE(messages().isEmpty());
        else
            EXPECT_EQ(messages(), QStringList{QStringLiteral("warning:Data/hora do servidor é muito diferente do computador local.")});
    }
}

TEST_F(ModuleTest, ModelessCallsLeaveOneWindowEach)
{
    DBSync(nullptr, host, nullptr);
    Ex_F_Nota_Entrada_Novo(nullptr, false);
    TF_Nota_Entrada_Novo *first = F_Nota_Entrada_Novo;
    Ex_F_Nota_Entrada_Novo(nullptr, false);
    TF_Nota_Entrada_Novo *second = F_Nota_Entrada_Novo;
    ASSERT_NE(first, nullptr);
    // The global names the window opened last, so the first has to be remembered before the second
    // call overwrites it.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    // Closing only hides; the windows live until the module is unloaded.
    first->close();
    EXPECT_FALSE(first->isVisible());
    // Closing the older window does not disturb the global, which still names the newer one.
    EXPECT_EQ(F_Nota_Entrada_Novo, second);
}

TEST_F(ModuleTest, PrintExportsForwardToTheLayoutOfTheSameName)
{
    ASSERT_EQ(shell::printExports().size(), 18u);
    for (const shell::PrintExport &e : shell::printExports()) {
        SCOPED_TRACE(e.exportName);
        // The two names differ only by the prefix: ex_imprime_nota_entrada_tamisk runs the layout
        // imprime_nota_entrada_tamisk.
        EXPECT_EQ(QString::fromLatin1(e.exportName), QStringLiteral("ex_") + QString::fromLatin1(e.layoutName));
        EXPECT_EQ(shell::findPrintExport(QString::fromLatin1(e.exportName)), e.routine);
    }
    // The table holds print exports only, so another real export is not found. Upper case does not
    // match either, and an empty name gives null.
    EXPECT_EQ(shell::findPrintExport(QStringLiteral("LibExit")), nullptr);
    EXPECT_EQ(shell::findPrintExport(QStringLiteral("EX_IMPRIME_NOTA_ENTRADA_KELVORA")), nullptr);
    EXPECT_EQ(shell::findPrintExport(QString()), nullptr);

    QObject owner;
    // A made-up address: the layout below merely stores it for comparison, and nothing may follow
    // it.
    auto *report = reinterpret_cast<korva::dotmatrix::TRDprint *>(0x1234);
    QObject *seenOwner = nullptr;
    korva::dotmatrix::TRDprint *seenReport = nullptr;
    double seenKey = 0;
    // Records its arguments instead of printing, to show that the export passes owner, report and
    // key through unchanged.
    shell::registerCustomerLayout(QStringLiteral("imprime_nota_entrada_kelvora"), [&](QObject *o, korva::dotmatrix::TRDprint *r, double k) {
        seenOwner = o;
        seenReport = r;
        seenKey = k;
    });
    shell::findPrintExport(QStringLiteral("ex_imprime_nota_entrada_kelvora"))(&owner, report, 987654.0);
    EXPECT_EQ(seenOwner, &owner);
    EXPECT_EQ(seenReport, report);
    EXPECT_EQ(seenKey, 987654.0);
    // A layout name nothing is registered under: the caller hears of it.
    EXPECT_THROW(shell::printWithLayout(QStringLiteral("imprime_nota_entrada_inexistente"), &owner, report, 1), std::runtime_error);
}

// Every print export reaches its form from the list window's dispatch: for a key without invoice each form
// says so, returns normally and leaves no report open.
TEST_F(ModuleTest, EveryPrintExportPrintsFromTheListWindowsDispatch)
{
    DBSync(nullptr, host, nullptr);
    korva::dotmatrix::TRDprint report;
    QObject owner;
    for (const shell::PrintExport &e : shell::printExports()) {
        SCOPED_TRACE(e.exportName);
        host->execute(QStringLiteral("DELETE FROM KORVA.CONFIG_KORVA"));
        // The dispatch learns from this row which export to run, so rewriting it on each pass
        // leads the same call to a different form.
        host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (IMPRIME_NOTA_ENTRADA) VALUES (:N)"),
                      db::Params{{QStringLiteral("N"), QString::fromLatin1(e.exportName)}});
        // The dialog record grows through the whole loop, so the check is for one more than before
        // rather than for a fixed number.
        const int before = int(dialogs->shown().size());
        korva::entry_invoice::ExecutaRotinaImpressao(&owner, &report, 424242);
        ASSERT_EQ(int(dialogs->shown().size()), before + 1);
        EXPECT_EQ(messages().last(), QStringLiteral("warning:Nota Fiscal não encontrada para impressão."));
        EXPECT_FALSE(korva::dotmatrix::TRDprint::reportOpen());
    }
}

// The list window's print runs the export the configuration names, looked up in the module's table of
// print exports once the module is loaded: any other name, an export that is not a print export among
// them, is refused as a routine that cannot be found.
TEST_F(ModuleTest, ListWindowPrintFollowsTheConfiguration)
{
    DBSync(nullptr, host, nullptr);
    korva::dotmatrix::TRDprint report;
    QObject owner;
    // The configured name is trimmed, then has to equal an export name: the entry with blanks
    // around it prints, while a layout name without its prefix is refused.
    const struct
    {
        const char *configured; // nullptr: no row
        const char *message;    // nullptr: refused as not found
    } cases[] = {
        {nullptr, nullptr},
        {"", nullptr},
        {"ex_nao_existe", nullptr},
        {"LibExit", nullptr},
        {"DBSync", nullptr},
        {"imprime_nota_entrada_tamisk", nullptr}, // the layout's name, not the export's
        {" ex_imprime_nota_entrada_miravex ", "warning:Nota Fiscal não encontrada para impressão."},
        {"ex_imprime_nota_entrada_tamisk", "warning:Nota Fiscal não encontrada para impressão."},
        {"ex_imprime_nota_entrada_brustanCP", "warning:Nota Fiscal não encontrada para impressão."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.configured ? c.configured : "(no row)");
        // For the case without a name the table stays empty, which is a different input from a row
        // holding an empty text; both are refused.
        host->execute(QStringLiteral("DELETE FROM KORVA.CONFIG_KORVA"));
        if (c.configured)
            host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (IMPRIME_NOTA_ENTRADA) VALUES (:N)"),
                          db::Params{{QStringLiteral("N"), QString::fromUtf8(c.configured)}});
        const int before = int(dialogs->shown().size());
        if (!c.message) {
            EXPECT_THROW(korva::entry_invoice::ExecutaRotinaImpressao(&owner, &report, 424242), korva::entry_invoice::ErroCarregandoDll);
            // A refusal reaches the caller as an exception alone; no dialog is shown for it.
            EXPECT_EQ(int(dialogs->shown().size()), before);
            continue;
        }
        // A key without invoice: the form says so and returns normally (the silent abort stays inside
        // the module); no report is left open.
        korva::entry_invoice::ExecutaRotinaImpressao(&owner, &report, 424242);
        ASSERT_EQ(int(dialogs->shown().size()), before + 1);
        EXPECT_EQ(messages().last(), QString::fromUtf8(c.message));
        EXPECT_FALSE(korva::dotmatrix::TRDprint::reportOpen());
    }
}

TEST_F(ModuleTest, UnhandledExceptionsReachTheErrorWindowOnceAttached)
{
    DBSync(nullptr, host, nullptr);
    QString shown;
    int windows = 0;
    // Has to be in place before the exception is thrown: the error window is modal and would
    // otherwise hold guarded with nobody to close it.
    test::onModal(
        [&shown](QWidget *w) {
            ASSERT_EQ(w, F_Erro);
            shown = F_Erro->Memo1->toPlainText();
            F_Erro->reject();
        },
        &windows);
    // guarded catches the exception and hands it to the event that DBSync attached, so it does not
    // leave this line.
    forms::guarded([] { throw korva::db::DatabaseError(QStringLiteral("ORA-00001: chave duplicada")); });
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(shown, QStringLiteral("ORA-00001: chave duplicada"));
    // The text went to the error window alone, not to a message dialog as well.
    EXPECT_TRUE(messages().isEmpty());
}

} // namespace
