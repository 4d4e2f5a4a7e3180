#include <gtest/gtest.h>

#include "platform/ui/Messages.h"

#include <QApplication>

// Every suite runs with a QApplication so that windows and dialogs can be created headless. A dialog that
// no script answers fails the current test instead of waiting for ever.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    korva::ui::setUnscriptedDialogHandler([](const korva::ui::DialogRecord &r) {
        ADD_FAILURE() << "diálogo sem roteiro: " << r.caption.toStdString() << ": " << r.text.toStdString();
    });
    return RUN_ALL_TESTS();
}
