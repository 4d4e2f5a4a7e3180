#include <gtest/gtest.h>

#include "platform/core/Messages.h"
#include "tests/support/OnModal.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace {

// A modal window that no test closes fails the test and is closed, so that a suite never hangs.
void watchModalWindows(QApplication &app)
{
    auto *timer = new QTimer(&app);
    auto seen = std::make_shared<QPointer<QWidget>>();
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [seen, ticks] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || w != seen->data()) {
            *seen = w;
            *ticks = 0;
            return;
        }
        if (++*ticks < 20) // 10 s
            return;
        ADD_FAILURE() << "janela modal sem roteiro: " << w->objectName().toStdString() << " \""
                      << w->windowTitle().toStdString() << "\"";
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
        else
            w->close();
        *ticks = 0;
    });
    timer->start(500);
}

// Several tests run in one process: what one test armed to wait for a window ends with that test.
class EndOfTest : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo &) override { ++korva::test::modalWaitGeneration(); }
};

} // namespace

// Every suite runs with a QApplication so that windows and dialogs can be created headless. A dialog that
// no script answers fails the current test instead of waiting for ever.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // CTest runs a suite as several processes, each a group of its cases; with KORVA_TEST_RESULTS_DIR (set by
    // the test command) each process writes its cases' results there, so that the command can count every
    // case run, failed and skipped.
    // A process a test starts (a child run of this executable among them) writes no results of its own.
    const QString results = qEnvironmentVariable("KORVA_TEST_RESULTS_DIR");
    qunsetenv("KORVA_TEST_RESULTS_DIR");
    if (!results.isEmpty())
        ::testing::GTEST_FLAG(output) = QStringLiteral("xml:%1/%2-%3.xml")
                                            .arg(results, QFileInfo(QString::fromLocal8Bit(argv[0])).fileName())
                                            .arg(QCoreApplication::applicationPid())
                                            .toStdString();
    ::testing::InitGoogleTest(&argc, argv);
    korva::core::setUnscriptedDialogHandler([](const korva::core::DialogRecord &r) {
        ADD_FAILURE() << "diálogo sem roteiro: " << r.caption.toStdString() << ": " << r.text.toStdString();
    });
    watchModalWindows(app);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndOfTest);
    return RUN_ALL_TESTS();
}
