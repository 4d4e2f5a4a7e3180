/*
 * Supplies the on-screen half of the core message service: installScreenDialogs registers a
 * callback that shows a DialogRecord as a modal Qt dialog and returns the answer. The callback
 * gives no answer when there is no screen, which leaves the decision to the service. Records,
 * answers and cancelResult are shared with that service, so both sides agree on the result of a
 * dismissed dialog.
 */
#include "platform/ui/ScreenDialogs.h"

#include "platform/core/Messages.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <optional>

namespace korva::ui {

using namespace korva::core;

namespace {

bool headless()
{
    // Checked first because widgets need a QApplication; a console application counts as having no
    // screen.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}


struct ButtonText
{
    TMsgDlgBtn button;
    int result;
    const char *text;
    QMessageBox::ButtonRole role;
};

// Table order decides both the order of adding and the default button: for Abort, Retry and Ignore
// the default is Abort.
const ButtonText kButtons[] = {
    {mbYes, mrYes, "&Sim", QMessageBox::YesRole},
    {mbNo, mrNo, "&Não", QMessageBox::NoRole},
    {mbOK, mrOk, "OK", QMessageBox::AcceptRole},
    {mbCancel, mrCancel, "Cancelar", QMessageBox::RejectRole},
    {mbAbort, mrAbort, "&Anular", QMessageBox::RejectRole},
    {mbRetry, mrRetry, "&Repetir", QMessageBox::AcceptRole},
    {mbIgnore, mrIgnore, "&Ignorar", QMessageBox::AcceptRole},
    {mbAll, mrAll, "&Todos", QMessageBox::YesRole},
    {mbNoToAll, mrNoToAll, "Nã&o para todos", QMessageBox::NoRole},
    {mbYesToAll, mrYesToAll, "Sim para t&odos", QMessageBox::YesRole},
    {mbHelp, mrNone, "A&juda", QMessageBox::HelpRole},
};

// Blocks until the user closes the dialog. It returns a value even on cancel, so an empty optional
// from the callback means "no screen" and not "cancelled".
std::optional<DialogAnswer> showOnScreen(const DialogRecord &r)
{
    if (r.kind == DialogRecord::Input) {
        QInputDialog dlg(QApplication::activeWindow());
        dlg.setWindowTitle(r.caption);
        dlg.setLabelText(r.text);
        dlg.setTextValue(r.defaultValue);
        dlg.setOkButtonText(QStringLiteral("OK"));
        dlg.setCancelButtonText(QStringLiteral("Cancelar"));
        const bool ok = dlg.exec() == QDialog::Accepted;
        return DialogAnswer{ok ? mrOk : mrCancel, ok ? dlg.textValue() : r.defaultValue};
    }
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(r.caption);
    box.setText(r.text);
    switch (r.type) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    // A plain message carries mtInformation too but is shown without an icon; other kinds get the
    // information icon.
    case mtInformation: box.setIcon(r.kind == DialogRecord::Message ? QMessageBox::NoIcon : QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case mtCustom: box.setIcon(QMessageBox::NoIcon); break;
    }
    QHash<QAbstractButton *, int> results;
    QAbstractButton *first = nullptr;
    for (const ButtonText &b : kButtons) {
        if (!(r.buttons & b.button))
            continue;
        QPushButton *button = box.addButton(QString::fromUtf8(b.text), b.role);
        results.insert(button, b.result);
        if (!first)
            first = button;
    }
    if (first)
        box.setDefaultButton(static_cast<QPushButton *>(first));
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    // The fallback covers a box closed with no button reported, for example mrNo for a Yes/No
    // question.
    return DialogAnswer{clicked ? results.value(clicked, cancelResult(r.buttons)) : cancelResult(r.buttons), {}};
}

} // namespace

void installScreenDialogs()
{
    setScreenDialogs([](const DialogRecord &record) -> std::optional<DialogAnswer> {
        // Tested for each dialog rather than at installation, so the callback may be registered
        // before the application object exists.
        if (headless())
            return std::nullopt;
        return showOnScreen(record);
    });
}

} // namespace korva::ui
