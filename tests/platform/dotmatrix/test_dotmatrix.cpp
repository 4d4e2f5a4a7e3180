#include "platform/dotmatrix/PageRenderers.h"
#include "platform/dotmatrix/PrinterOutput.h"
#include "platform/dotmatrix/TRDprint.h"
#include "platform/dotmatrix/dialogs/DotMatrixDialogs.h"

#include "tests/support/CupsScheduler.h"
#include "tests/support/Files.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

using namespace korva::dotmatrix;

namespace {

// Hooks for one test: kit errors counted, the set-up answered as told, the preview recorded.
struct Hooks
{
    QStringList errors;
    bool setupAnswer = true;
    int setups = 0;
    int previews = 0;
    bool previewPrints = false;

    Hooks()
    {
        kitHooks().error = [this](const QString &m) { errors << m; };
        kitHooks().setup = [this](TRDprint &) { ++setups; return setupAnswer; };
        kitHooks().preview = [this](TRDprint &report, const Document &) {
            ++previews;
            if (previewPrints)
                report.sendJob();
            return previewPrints;
        };
    }
    ~Hooks() { kitHooks() = KitHooks{}; }
};

// What the object holds after a sequence of operations.
struct StateCase
{
    const char *name;
    std::function<void(TRDprint &, TRDprint &)> run; // the object under test and a second one
    int placed;                                      // texts on the first page of the first object
    int errors;                                      // kit messages
    TRDprint::Estado estado;
};

} // namespace

TEST(DotMatrixReport, StateTable)
{
    const StateCase cases[] = {
        {"imp_before_open", [](TRDprint &r, TRDprint &) { r.Imp(1, 1, "x"); }, 0, 1, TRDprint::Estado::Fechado},
        {"novapagina_and_close_before_open", [](TRDprint &r, TRDprint &) { r.Novapagina(); r.Fechar(); }, 0, 2,
         TRDprint::Estado::Fechado},
        {"setup_before_open", [](TRDprint &r, TRDprint &) { r.Setup(); }, 0, 1, TRDprint::Estado::Fechado},
        {"open_twice_same_object", [](TRDprint &r, TRDprint &) { r.Abrir(); r.Imp(1, 1, "a"); r.Abrir(); r.Imp(2, 1, "b"); },
         2, 1, TRDprint::Estado::Aberto},
        {"second_object_while_one_open", [](TRDprint &r, TRDprint &o) { r.Abrir(); o.Abrir(); o.Imp(1, 1, "x"); r.Imp(1, 1, "a"); },
         1, 2, TRDprint::Estado::Aberto},
        {"out_of_range_ignored_silently",
         [](TRDprint &r, TRDprint &) {
             r.TamanhoQteColunas = 50;
             r.Abrir();
             r.Imp(0, 1, "line 0");
             r.Imp(1000, 1, "line 1000");
             r.Imp(1, 0, "column 0");
             r.Imp(1, 51, "column 51");
             r.Imp(-3, 10, "negative");
             r.Imp(1, 1, "");
             r.Imp(999, 50, "last line and column, running past the edge");
             r.Imp(80, 1, "below the page length");
         },
         2, 0, TRDprint::Estado::Aberto},
        {"cancelled_setup_abandons", [](TRDprint &r, TRDprint &) { r.Abrir(); r.Imp(1, 1, "a"); r.Setup(); r.Imp(2, 1, "b"); },
         1, 1, TRDprint::Estado::Abandonado},
        {"close_after_abandon_is_silent",
         [](TRDprint &r, TRDprint &) { r.Abrir(); r.Setup(); EXPECT_FALSE(r.Fechar()); }, 0, 0, TRDprint::Estado::Fechado},
        {"abandon_frees_the_process", [](TRDprint &r, TRDprint &o) { r.Abrir(); r.Setup(); o.Abrir(); o.Abortar(); }, 0, 0,
         TRDprint::Estado::Abandonado},
        {"abort_frees_the_process", [](TRDprint &r, TRDprint &o) { o.Abrir(); o.Abortar(); r.Abrir(); r.Imp(1, 1, "a"); }, 1, 0,
         TRDprint::Estado::Aberto},
        {"imp_after_close", [](TRDprint &r, TRDprint &) { r.Abrir(); r.Imp(1, 1, "a"); r.Fechar(); r.Imp(2, 1, "b"); }, 1, 1,
         TRDprint::Estado::Fechado},
    };
    QTemporaryDir dir;
    for (const StateCase &c : cases) {
        SCOPED_TRACE(c.name);
        Hooks hooks;
        hooks.setupAnswer = false;
        TRDprint report;
        TRDprint other;
        report.ArquivoSaida = dir.filePath(QStringLiteral("job.prn"));
        c.run(report, other);
        EXPECT_EQ(report.documento().pages.empty() ? 0 : int(report.documento().pages.front().textos.size()), c.placed);
        EXPECT_EQ(hooks.errors.size(), c.errors) << hooks.errors.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(report.estado(), c.estado);
        report.Abortar();
        other.Abortar();
        EXPECT_FALSE(TRDprint::reportOpen());
    }
}

TEST(DotMatrixReport, DestroyingAnOpenReportFreesTheProcess)
{
    Hooks hooks;
    {
        TRDprint report;
        report.Abrir();
        EXPECT_TRUE(TRDprint::reportOpen());
    }
    EXPECT_FALSE(TRDprint::reportOpen());
}

TEST(DotMatrixReport, PlacesTextsWithoutControlCharactersAndDropsTheTrailingEmptyPage)
{
    Hooks hooks;
    QTemporaryDir dir;
    TRDprint report;
    report.ArquivoSaida = dir.filePath(QStringLiteral("job.prn"));
    report.TamanhoQteColunas = 20;
    report.TamanhoQteLinhas = 4;
    report.Abrir();
    report.Imp(1, 3, QStringLiteral("a\r\nb\x1b@\fc\td"));
    report.ImpF(2, 1, QStringLiteral("XY"), TFonte{TTipoFonte::negrito, TTipoFonte::comp12});
    report.Novapagina();
    report.Imp(1, 1, QStringLiteral("p2"));
    report.Novapagina();
    EXPECT_TRUE(report.Fechar());

    ASSERT_EQ(report.documento().pages.size(), 2u);
    EXPECT_EQ(renderPlacements(report.documento()),
              QStringLiteral("1 001 003 a  b @ c d\n1 002 001 [negrito,comp12] XY\n2 001 001 p2\n"));
    EXPECT_EQ(renderText(report.documento()), QStringLiteral("  a  b @ c d\nXY\n\n\n\fp2\n\n\n\n"));
    EXPECT_FALSE(korva::test::readFile(report.ArquivoSaida).contains("\x1b@\f")); // ESC only as the job's own reset
}

TEST(DotMatrixReport, TextRendererOverwritesInPlacingOrderAndGrowsBelowThePage)
{
    Document d;
    d.geometry.colunas = 10;
    d.geometry.linhas = 2;
    d.pages.resize(1);
    d.pages[0].textos = {{1, 1, QStringLiteral("abcdef"), {}}, {1, 3, QStringLiteral("XY"), {}}, {4, 8, QStringLiteral("long text"), {}}};
    EXPECT_EQ(renderText(d), QStringLiteral("abXYef\n\n\n       long text\n"));
}

TEST(DotMatrixReport, EscPStreamPositionsEachTextAbsolutely)
{
    Document d;
    d.geometry = Geometry{20, 3, TLinha::Seis, TSize::S10cpp};
    d.pages.resize(1);
    d.pages[0].textos = {{3, 2, QString::fromUtf8("é"), {}}, {1, 5, QStringLiteral("C"), TFonte{TTipoFonte::negrito}}, {1, 1, QStringLiteral("AB"), {}}};
    // Worked out by hand: reset, 1/6" spacing, form length 3, 10 cpi; then line 1 with "AB" at 0/60",
    // "C" in bold at 24/60" (column 5 at 10 cpi), two line feeds, "e" at 6/60", the form feed, the reset.
    const QByteArray expected = QByteArray("\x1b@" "\x1b" "2" "\x1b" "C\x03" "\x12\x1bP", 10)
                                + QByteArray("\x1b$\x00\x00" "\x12\x1bP" "AB", 9)
                                + QByteArray("\x1b$\x18\x00" "\x12\x1bP" "\x1b" "E" "C" "\x1b" "F", 12)
                                + QByteArray("\r\n\r\n")
                                + QByteArray("\x1b$\x06\x00" "\x12\x1bP" "e", 8)
                                + QByteArray("\r\f\x1b@", 4);
    EXPECT_EQ(renderEscP(d).toHex(' '), expected.toHex(' '));

    // A comp12 text on a 20 cpi grid at column 150 lands at 149 * 3 = 447/60" in 12 cpi; 8 lpi sets ESC 0.
    Document wide;
    wide.geometry = Geometry{170, 72, TLinha::Oito, TSize::S20cpp};
    wide.pages.resize(1);
    wide.pages[0].textos = {{1, 150, QStringLiteral("001234"), TFonte{TTipoFonte::comp12}}};
    const QByteArray job = renderEscP(wide);
    EXPECT_TRUE(job.startsWith(QByteArray("\x1b@\x1b" "0" "\x1b" "CH" "\x12\x1bM\x0f", 11))) << job.toHex(' ').toStdString();
    EXPECT_TRUE(job.contains(QByteArray("\x1b$\xbf\x01" "\x12\x1bM" "001234", 13))) << job.toHex(' ').toStdString();
}

TEST(DotMatrixReport, EscPPageRangeAndCopies)
{
    Document d;
    d.geometry = Geometry{20, 2, TLinha::Seis, TSize::S10cpp};
    d.pages.resize(3);
    d.pages[0].textos = {{1, 1, QStringLiteral("one"), {}}};
    d.pages[1].textos = {{1, 1, QStringLiteral("two"), {}}};
    d.pages[2].textos = {{1, 1, QStringLiteral("three"), {}}};
    EscPOptions o;
    o.firstPage = 2;
    o.lastPage = 2;
    o.copies = 2;
    const QByteArray job = renderEscP(d, o);
    EXPECT_EQ(job.count("two"), 2);
    EXPECT_FALSE(job.contains("one"));
    EXPECT_FALSE(job.contains("three"));
    EXPECT_EQ(job.count('\f'), 2);
}

TEST(DotMatrixReport, Transliteration)
{
    EXPECT_EQ(transliterate(QString::fromUtf8("Ação São João ÇÃÕ ü ñ º ß"), true), QStringLiteral("Acao Sao Joao CAO u n o ss"));
    EXPECT_EQ(transliterate(QString::fromUtf8("€ ☃"), true), QStringLiteral("? ?"));
    // For a Latin-1 printer the accented letters stay; what Latin-1 lacks is replaced.
    EXPECT_EQ(transliterate(QString::fromUtf8("Ação – €"), false), QString::fromUtf8("Ação - ?"));
}

TEST(DotMatrixOutput, DeviceMustExistAndFileIsReplaced)
{
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("lp0"));
    EXPECT_THROW(sendToDevice("x", device), OutputError);
    EXPECT_FALSE(QFile::exists(device)); // nothing created under a mistyped name

    {
        QFile f(device);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Hooks hooks;
    TRDprint report;
    report.UsaGerenciadorImpr = false;
    report.Porta = QStringLiteral("LPT9");
    setPortDevice(QStringLiteral("lpt9"), device);
    report.Abrir();
    report.Imp(1, 1, QStringLiteral("porta"));
    EXPECT_TRUE(report.Fechar());
    EXPECT_EQ(korva::test::readFile(device), report.job());
    EXPECT_TRUE(report.job().contains("porta"));

    const QString file = dir.filePath(QStringLiteral("saida.prn"));
    sendToFile("old contents, longer", file);
    sendToFile("new", file);
    EXPECT_EQ(korva::test::readFile(file), QByteArray("new"));
}

// A scheduler that cannot be reached fails the job with the spooler's message, at once and without
// leaving the report open.
TEST(DotMatrixOutput, QueueFailureIsReported)
{
    QTemporaryDir dir;
    korva::test::ScopedEnv server("CUPS_SERVER", dir.filePath(QStringLiteral("nenhum.sock")).toLocal8Bit().constData());
    Hooks hooks;
    TRDprint report;
    report.Impressora = QStringLiteral("nenhuma");
    report.Abrir();
    report.Imp(1, 1, QStringLiteral("x"));
    QElapsedTimer clock;
    clock.start();
    try {
        report.Fechar();
        ADD_FAILURE() << "the job was reported as sent";
    } catch (const OutputError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Não foi possível conectar ao spooler de impressão"))) << e.what();
    }
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_THROW(sendToQueue("x", QStringLiteral("q"), QStringLiteral("t")), OutputError);
    EXPECT_FALSE(TRDprint::reportOpen());
}


TEST(DotMatrixOutput, RawJobThroughACupsQueue)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    korva::test::CupsScheduler scheduler;
    QString why;
    if (!scheduler.start(why, listener.serverPort()))
        GTEST_SKIP() << "no CUPS scheduler on this machine (" << why.toStdString() << "); the device test covers the output";
    korva::test::ScopedEnv server("CUPS_SERVER", scheduler.socket().toLocal8Bit().constData());
    // No program can be found while the job is sent: it goes through the API, not through `lp`.
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", empty.path().toLocal8Bit());

    Hooks hooks;
    TRDprint report;
    report.Impressora = QStringLiteral("korva_teste");
    report.TamanhoQteColunas = 40;
    report.Abrir();
    report.Imp(1, 1, QString::fromUtf8("Impressão de teste"));
    report.Imp(2, 10, QStringLiteral("linha 2"));
    const bool sent = report.Fechar();
    qputenv("PATH", path);
    ASSERT_TRUE(sent);

    const QByteArray received = korva::test::receiveJob(listener);
    EXPECT_EQ(received.toHex(' '), report.job().toHex(' '));
}

TEST(DotMatrixDialogs, SetupStoresTheChoicesAndPreviewPrints)
{
    TRDprint report;
    report.Copias = 1;
    SetupDialog setup(report);
    setup.E_Impressora->setText(QStringLiteral(" fila1 "));
    setup.CB_Spooler->setChecked(false);
    setup.CB_Preview->setChecked(true);
    setup.SE_Copias->setValue(3);
    setup.SE_PaginaInicial->setValue(2);
    setup.apply();
    EXPECT_EQ(report.Impressora, QStringLiteral("fila1"));
    EXPECT_FALSE(report.UsaGerenciadorImpr);
    EXPECT_TRUE(report.OpcoesPreview.Preview);
    EXPECT_EQ(report.Copias, 3);
    EXPECT_EQ(report.PaginaInicial, 2);

    QTemporaryDir dir;
    report.ArquivoSaida = dir.filePath(QStringLiteral("preview.prn"));
    report.PaginaInicial = 1;
    Document d;
    d.geometry.colunas = 10;
    d.pages.resize(2);
    d.pages[0].textos = {{1, 2, QStringLiteral("um"), {}}};
    d.pages[1].textos = {{1, 1, QStringLiteral("dois"), {}}};
    PreviewDialog preview(report, d);
    EXPECT_EQ(preview.pageCount(), 2);
    EXPECT_TRUE(preview.M_Pagina->toPlainText().startsWith(QStringLiteral(" um")));
    preview.showPage(5);
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_TRUE(preview.M_Pagina->toPlainText().startsWith(QStringLiteral("dois")));
    EXPECT_FALSE(preview.printed());
}

TEST(DotMatrixReport, PreviewDecidesWhetherTheReportWasPrinted)
{
    QTemporaryDir dir;
    for (const bool prints : {false, true}) {
        Hooks hooks;
        hooks.previewPrints = prints;
        TRDprint report;
        report.OpcoesPreview.Preview = true;
        report.ArquivoSaida = dir.filePath(QStringLiteral("p%1.prn").arg(prints));
        report.Abrir();
        report.Imp(1, 1, QStringLiteral("x"));
        EXPECT_EQ(report.Fechar(), prints);
        EXPECT_EQ(hooks.previews, 1);
        EXPECT_EQ(QFile::exists(report.ArquivoSaida), prints);
        EXPECT_TRUE(report.OpcoesPreview.Preview); // the choice stays on the object
    }
}
