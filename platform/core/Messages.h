#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace korva::core {

// Every message box, question and input box of the module goes through these functions. A test puts a
// DialogScript in place: it gives the scripted answers in order, records the texts shown and reports
// any dialog it was not told about.

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn {
    mbYes = 0x1,
    mbNo = 0x2,
    mbOK = 0x4,
    mbCancel = 0x8,
    mbAbort = 0x10,
    mbRetry = 0x20,
    mbIgnore = 0x40,
    mbAll = 0x80,
    mbNoToAll = 0x100,
    mbYesToAll = 0x200,
    mbHelp = 0x400,
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)

// Results of MessageDlg; MessageBox answers with the same numbers (IDOK = mrOk ... IDNO = mrNo).
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// Flags of MessageBox: one button set and one icon.
enum : int {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONASTERISK = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// A text with the application's title and an OK button.
void ShowMessage(const QString &text);
// A message with an icon and buttons; returns the button pressed (mrYes = 6...).
int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
// A message box with a title of its own; `flags` combine MB_ buttons and icon; returns IDOK...IDNO.
int MessageBox(const QString &text, const QString &caption, int flags = MB_OK);
// Asks for a text; gives `defaultValue` when cancelled.
QString InputBox(const QString &caption, const QString &prompt, const QString &defaultValue);
// Asks for a text; false when cancelled (value unchanged).
bool InputQuery(const QString &caption, const QString &prompt, QString &value);

// One dialog shown (or about to be).
struct DialogRecord
{
    enum Kind { Message, Question, Box, Input } kind = Message;
    QString caption;
    QString text;   // the message, or the prompt of an input
    TMsgDlgType type = mtInformation;
    TMsgDlgButtons buttons = mbOK;
    QString defaultValue; // inputs
};

// The answer to one dialog.
struct DialogAnswer
{
    int result = mrOk;            // button pressed (inputs: mrOk or mrCancel)
    QString text;                 // inputs: the text typed
};

// Answers dialogs without showing them (tests, automatic runs). Only one script is in place at a time;
// its destruction puts back the real dialogs (or the script it replaced).
class DialogScript
{
public:
    // `onUnexpected` is called with a description of each dialog the script has no answer for
    // (tests pass a function that fails the test); that dialog is answered with Cancel.
    explicit DialogScript(std::function<void(const QString &)> onUnexpected = {});
    ~DialogScript();
    DialogScript(const DialogScript &) = delete;
    DialogScript &operator=(const DialogScript &) = delete;

    // The next dialog is answered with `result`; with `expectedText` set, a dialog with another text is
    // reported as unexpected.
    DialogScript &answer(int result, const QString &expectedText = {});
    // The next input is answered with `text` (OK) or cancelled.
    DialogScript &input(const QString &text);
    DialogScript &cancelInput();

    // Every dialog shown, in order.
    const std::vector<DialogRecord> &shown() const { return m_shown; }
    // Their texts, in order.
    QStringList texts() const;
    // Answers not used yet.
    int pending() const { return int(m_answers.size() - m_next); }
    int unexpectedCount() const { return m_unexpected; }

private:
    friend DialogAnswer runDialog(const DialogRecord &record);
    DialogAnswer take(const DialogRecord &record);

    struct Step
    {
        DialogAnswer answer;
        QString expectedText;
        bool isInput = false;
    };
    std::vector<Step> m_answers;
    std::size_t m_next = 0;
    std::vector<DialogRecord> m_shown;
    int m_unexpected = 0;
    std::function<void(const QString &)> m_onUnexpected;
    DialogScript *m_previous = nullptr;
};

// Called for a dialog raised without a script while the application runs without a screen (offscreen
// tests), where a real dialog would wait for ever. The default writes the dialog to the error output and
// ends the process with a failure; test mains may put a function that fails the current test instead.
void setUnscriptedDialogHandler(std::function<void(const DialogRecord &)> handler);

// Shows dialogs on screen: gives the answer, or nothing when there is no screen to show them on. The
// widget layer puts one in place (korva::ui::installScreenDialogs); without one, every dialog that no
// script answers goes to the unscripted-dialog handler.
using ScreenDialogs = std::function<std::optional<DialogAnswer>(const DialogRecord &)>;
void setScreenDialogs(ScreenDialogs screen);

// The answer of a dialog closed without a button.
int cancelResult(TMsgDlgButtons buttons);

// Shows one dialog: through the script in place, or on screen.
DialogAnswer runDialog(const DialogRecord &record);

// Shortcuts of the module over the message service.
void showWarning(const QString &text);
void showError(const QString &text);
// A warning box with a title of its own (".:: Advertência ::.").
void showWarning(const QString &text, const QString &title);

} // namespace korva::core

Q_DECLARE_OPERATORS_FOR_FLAGS(korva::core::TMsgDlgButtons)
