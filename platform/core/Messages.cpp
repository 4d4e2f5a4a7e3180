/*
 * Turns each message, question and input request into a DialogRecord and hands it to runDialog,
 * which decides who answers. A script in place comes first, then the screen function, then the
 * unscripted-dialog handler. Scripts form a stack through g_script and m_previous, and a script
 * uses up its prepared steps in the order they were added. Answers travel back as a DialogAnswer,
 * from which the calling function takes the button or the text.
 */
#include "platform/core/Messages.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace korva::core {

namespace {

// Top of the stack of scripts, null when none is in place. Not owned: a script registers itself
// when built and unlinks itself when destroyed.
DialogScript *g_script = nullptr;
std::function<void(const DialogRecord &)> g_unscripted;
ScreenDialogs g_screen;

QString kindName(DialogRecord::Kind k)
{
    switch (k) {
    case DialogRecord::Message: return QStringLiteral("ShowMessage");
    case DialogRecord::Question: return QStringLiteral("MessageDlg");
    case DialogRecord::Box: return QStringLiteral("MessageBox");
    case DialogRecord::Input: return QStringLiteral("InputBox");
    }
    return QString();
}

QString describe(const DialogRecord &r)
{
    // One arg() call inserts the three texts together, so a "%1" or "%2" inside a caption or
    // message is left as it is.
    return QStringLiteral("%1 \"%2\": %3").arg(kindName(r.kind), r.caption, r.text);
}

QString appTitle()
{
    const QString t = QGuiApplication::applicationDisplayName();
    return t.isEmpty() ? QCoreApplication::applicationName() : t;
}

TMsgDlgButtons boxButtons(int flags)
{
    // The low four bits hold one button set, not a combination: MB_YESNO | MB_ICONWARNING is 0x34,
    // which masks to 0x4 and gives Yes and No. MB_OK and unlisted values end in the default.
    switch (flags & 0xF) {
    case MB_OKCANCEL: return mbOK | mbCancel;
    case MB_ABORTRETRYIGNORE: return mbAbort | mbRetry | mbIgnore;
    case MB_YESNOCANCEL: return mbYes | mbNo | mbCancel;
    case MB_YESNO: return mbYes | mbNo;
    case MB_RETRYCANCEL: return mbRetry | mbCancel;
    default: return mbOK;
    }
}

TMsgDlgType boxIcon(int flags)
{
    // The next four bits hold the icon: 0x34 masks to 0x30, a warning.
    switch (flags & 0xF0) {
    case MB_ICONERROR: return mtError;
    case MB_ICONQUESTION: return mtConfirmation;
    case MB_ICONWARNING: return mtWarning;
    case MB_ICONINFORMATION: return mtInformation;
    default: return mtCustom;
    }
}

QString captionOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QStringLiteral("Aviso");
    case mtError: return QStringLiteral("Erro");
    case mtInformation: return QStringLiteral("Informação");
    case mtConfirmation: return QStringLiteral("Confirmação");
    case mtCustom: break;
    }
    return appTitle();
}

} // namespace

DialogScript::DialogScript(std::function<void(const QString &)> onUnexpected)
    : m_onUnexpected(std::move(onUnexpected)), m_previous(g_script)
{
    g_script = this;
}

DialogScript::~DialogScript()
{
    // Works as a stack: scripts have to be destroyed in the reverse order of their creation.
    if (g_script == this)
        g_script = m_previous;
}

DialogScript &DialogScript::answer(int result, const QString &expectedText)
{
    m_answers.push_back({{result, {}}, expectedText, false});
    return *this;
}

DialogScript &DialogScript::input(const QString &text)
{
    m_answers.push_back({{mrOk, text}, {}, true});
    return *this;
}

DialogScript &DialogScript::cancelInput()
{
    m_answers.push_back({{mrCancel, {}}, {}, true});
    return *this;
}

QStringList DialogScript::texts() const
{
    QStringList out;
    for (const DialogRecord &r : m_shown)
        out << r.text;
    return out;
}

DialogAnswer DialogScript::take(const DialogRecord &record)
{
    // Recorded before any check, so shown() and texts() include the unexpected dialogs too.
    m_shown.push_back(record);
    const bool isInput = record.kind == DialogRecord::Input;
    auto unexpected = [&](const QString &why) {
        ++m_unexpected;
        if (m_onUnexpected)
            m_onUnexpected(why + QStringLiteral(": ") + describe(record));
        return DialogAnswer{isInput ? int(mrCancel) : cancelResult(record.buttons), record.defaultValue};
    };
    if (m_next >= m_answers.size())
        return unexpected(QStringLiteral("diálogo não esperado"));
    // The step is used up before it is checked; after a mismatch the next dialog meets the
    // following step.
    const Step &step = m_answers[m_next++];
    if (step.isInput != isInput)
        return unexpected(isInput ? QStringLiteral("pedido de texto no lugar de uma mensagem")
                                  : QStringLiteral("mensagem no lugar de um pedido de texto"));
    // An empty expected text accepts any text; otherwise the whole text has to be equal.
    if (!step.expectedText.isEmpty() && step.expectedText != record.text)
        return unexpected(QStringLiteral("texto diferente do esperado (\"%1\")").arg(step.expectedText));
    DialogAnswer a = step.answer;
    // A cancelled input carries the default text, as an unexpected one does.
    if (isInput && a.result != mrOk)
        a.text = record.defaultValue;
    return a;
}

int cancelResult(TMsgDlgButtons buttons)
{
    // The order is a preference: Yes and No give mrNo, while OK alone gives mrCancel although no
    // such button is offered.
    if (buttons & mbCancel)
        return mrCancel;
    if (buttons & mbNo)
        return mrNo;
    if (buttons & mbAbort)
        return mrAbort;
    return mrCancel;
}

void setScreenDialogs(ScreenDialogs screen)
{
    g_screen = std::move(screen);
}

void setUnscriptedDialogHandler(std::function<void(const DialogRecord &)> handler)
{
    g_unscripted = std::move(handler);
}

DialogAnswer runDialog(const DialogRecord &record)
{
    // A script answers even the dialogs it did not expect, so neither the screen nor the handler
    // is reached while one is in place.
    if (g_script)
        return g_script->take(record);
    if (g_screen) {
        // An empty optional means that there is no screen, and the dialog goes on to the handler
        // below.
        if (std::optional<DialogAnswer> answer = g_screen(record))
            return *answer;
    }
    {
        if (g_unscripted) {
            g_unscripted(record);
        } else {
            std::fprintf(stderr, "Diálogo sem roteiro em execução sem tela: %s\n", describe(record).toLocal8Bit().constData());
            std::fflush(stderr);
            std::abort();
        }
        // Reached only when a handler was set and returned; the default branch ends the process.
        return {record.kind == DialogRecord::Input ? int(mrCancel) : cancelResult(record.buttons), record.defaultValue};
    }
}

void ShowMessage(const QString &text)
{
    DialogRecord r;
    r.kind = DialogRecord::Message;
    r.caption = appTitle();
    r.text = text;
    r.type = mtInformation;
    r.buttons = mbOK;
    runDialog(r);
}

int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    DialogRecord r;
    r.kind = DialogRecord::Question;
    r.caption = captionOf(type);
    r.text = text;
    r.type = type;
    // An empty button set would leave the dialog without a way to answer, so it becomes OK.
    r.buttons = buttons ? buttons : TMsgDlgButtons(mbOK);
    return runDialog(r).result;
}

int MessageBox(const QString &text, const QString &caption, int flags)
{
    DialogRecord r;
    r.kind = DialogRecord::Box;
    r.caption = caption;
    r.text = text;
    r.type = boxIcon(flags);
    r.buttons = boxButtons(flags);
    return runDialog(r).result;
}

QString InputBox(const QString &caption, const QString &prompt, const QString &defaultValue)
{
    DialogRecord r;
    r.kind = DialogRecord::Input;
    r.caption = caption;
    r.text = prompt;
    r.defaultValue = defaultValue;
    const DialogAnswer a = runDialog(r);
    // The caller cannot tell a cancel from an accepted default here; InputQuery makes that
    // difference.
    return a.result == mrOk ? a.text : defaultValue;
}

bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    DialogRecord r;
    r.kind = DialogRecord::Input;
    r.caption = caption;
    r.text = prompt;
    r.defaultValue = value;
    const DialogAnswer a = runDialog(r);
    if (a.result != mrOk)
        return false;
    value = a.text;
    return true;
}

void showWarning(const QString &text)
{
    MessageDlg(text, mtWarning, mbOK);
}

void showError(const QString &text)
{
    MessageDlg(text, mtError, mbOK);
}

void showWarning(const QString &text, const QString &title)
{
    MessageBox(text, title, MB_OK | MB_ICONWARNING);
}

} // namespace korva::core
