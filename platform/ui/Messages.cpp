/*
 * Turns message, question, box and input calls into a DialogRecord and decides who answers it. The
 * public calls fill in a record and pass it to runDialog, which tries the innermost live
 * DialogScript, then, without a screen, the unscripted handler, and otherwise a modal Qt dialog.
 * The active script and the handler are globals, so a script has to exist before the code that
 * opens the dialogs it answers. Whoever answers, a dialog that is dismissed or unexpected comes
 * back as a cancel result, so callers need no separate path for tests.
 */
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

namespace korva::ui {

namespace {

// Innermost live script, not owned; null while none exists. The constructor and destructor of
// DialogScript maintain it.
DialogScript *g_script = nullptr;
// While this is empty, an unscripted dialog without a screen aborts the process.
std::function<void(const DialogRecord &)> g_unscripted;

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
    // The three-argument arg() substitutes in one pass, so a dialog text that itself contains "%1"
    // is printed unchanged.
    return QStringLiteral("%1 \"%2\": %3").arg(kindName(r.kind), r.caption, r.text);
}

bool headless()
{
    // A missing application or a plain QCoreApplication cannot show widgets, so both count as
    // headless before the platform name is looked at.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

QString appTitle()
{
    const QString t = QGuiApplication::applicationDisplayName();
    return t.isEmpty() ? QCoreApplication::applicationName() : t;
}

struct ButtonText
{
    TMsgDlgBtn button;
    int result;
    const char *text;
    QMessageBox::ButtonRole role;
};

// The order matters: showOnScreen adds buttons in this order and makes the first one present the
// default, whatever order the caller combined the flags in. The texts are decoded as UTF-8.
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

// The result when no button was picked: Cancel if offered, then No, then Abort. For example mbYes
// | mbNo gives mrNo, while mbOK alone falls through to mrCancel, a result that no button of that
// box carries.
int cancelResult(TMsgDlgButtons buttons)
{
    if (buttons & mbCancel)
        return mrCancel;
    if (buttons & mbNo)
        return mrNo;
    if (buttons & mbAbort)
        return mrAbort;
    return mrCancel;
}

DialogAnswer showOnScreen(const DialogRecord &r)
{
    if (r.kind == DialogRecord::Input) {
        QInputDialog dlg(QApplication::activeWindow());
        dlg.setWindowTitle(r.caption);
        dlg.setLabelText(r.text);
        dlg.setTextValue(r.defaultValue);
        dlg.setOkButtonText(QStringLiteral("OK"));
        dlg.setCancelButtonText(QStringLiteral("Cancelar"));
        const bool ok = dlg.exec() == QDialog::Accepted;
        // Cancelling discards what was typed and hands back the default value, as a scripted
        // cancel does.
        return {ok ? mrOk : mrCancel, ok ? dlg.textValue() : r.defaultValue};
    }
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(r.caption);
    box.setText(r.text);
    switch (r.type) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(r.kind == DialogRecord::Message ? QMessageBox::NoIcon : QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case mtCustom: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Maps the added buttons back to their mr results, since Qt reports the button object that was
    // clicked.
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
    // clickedButton() may be null when the box was closed without a choice; cancelResult then
    // supplies the answer.
    return {clicked ? results.value(clicked, cancelResult(r.buttons)) : cancelResult(r.buttons), {}};
}

// The low four bits select the button set, so icon bits in the same flags do not disturb it; an
// unlisted value gives a lone OK button.
TMsgDlgButtons boxButtons(int flags)
{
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
    // The next four bits select the icon. MB_YESNO | MB_ICONQUESTION thus gives mtConfirmation
    // here and Yes/No in boxButtons.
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

// Scripts nest: the new one takes over and remembers its predecessor, which resumes once the inner
// script is destroyed.
DialogScript::DialogScript(std::function<void(const QString &)> onUnexpected)
    : m_onUnexpected(std::move(onUnexpected)), m_previous(g_script)
{
    g_script = this;
}

DialogScript::~DialogScript()
{
    if (g_script == this)
        g_script = m_previous;
}

// Queues the reply to one non-input dialog. An empty expectedText accepts whatever text is shown.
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

// Answers one dialog from the queue. Steps are consumed strictly in order, and the kind is checked
// before the text.
DialogAnswer DialogScript::take(const DialogRecord &record)
{
    // Recorded before the checks, so texts() lists unexpected dialogs too.
    m_shown.push_back(record);
    const bool isInput = record.kind == DialogRecord::Input;
    auto unexpected = [&](const QString &why) {
        ++m_unexpected;
        if (m_onUnexpected)
            m_onUnexpected(why + QStringLiteral(": ") + describe(record));
        // After reporting, the caller still gets a cancel answer, so execution goes on if the
        // callback returns.
        return DialogAnswer{isInput ? int(mrCancel) : cancelResult(record.buttons), record.defaultValue};
    };
    if (m_next >= m_answers.size())
        return unexpected(QStringLiteral("diálogo não esperado"));
    // The step is used up even if it does not match; the next dialog is compared with the
    // following step.
    const Step &step = m_answers[m_next++];
    if (step.isInput != isInput)
        return unexpected(isInput ? QStringLiteral("pedido de texto no lugar de uma mensagem")
                                  : QStringLiteral("mensagem no lugar de um pedido de texto"));
    if (!step.expectedText.isEmpty() && step.expectedText != record.text)
        return unexpected(QStringLiteral("texto diferente do esperado (\"%1\")").arg(step.expectedText));
    DialogAnswer a = step.answer;
    // cancelInput() stores no text, so the default is filled in here, where the record is known.
    if (isInput && a.result != mrOk)
        a.text = record.defaultValue;
    return a;
}

void setUnscriptedDialogHandler(std::function<void(const DialogRecord &)> handler)
{
    g_unscripted = std::move(handler);
}

DialogAnswer runDialog(const DialogRecord &record)
{
    // A script takes precedence even when a screen is available, so scripted runs never open a
    // window.
    if (g_script)
        return g_script->take(record);
    if (headless()) {
        if (g_unscripted) {
            g_unscripted(record);
        } else {
            // Nobody could close a dialog here, so the run stops with its text instead of waiting.
            // The flush comes first because abort() need not write out buffered streams.
            std::fprintf(stderr, "Diálogo sem roteiro em execução sem tela: %s\n", describe(record).toLocal8Bit().constData());
            std::fflush(stderr);
            std::abort();
        }
        return {record.kind == DialogRecord::Input ? int(mrCancel) : cancelResult(record.buttons), record.defaultValue};
    }
    return showOnScreen(record);
}

void ShowMessage(const QString &text)
{
    DialogRecord r;
    r.kind = DialogRecord::Message;
    r.caption = appTitle();
    r.text = text;
    r.type = mtInformation;
    // Sets what cancelResult sees as well: with OK alone, a dismissed message yields mrCancel,
    // which ShowMessage ignores.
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
    // An empty set would leave the box with no button to press, so it becomes OK.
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
    // Cancelling and accepting the unchanged default look the same to the caller; InputQuery tells
    // them apart.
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
    // On cancel, value keeps what the caller passed in.
    if (a.result != mrOk)
        return false;
    value = a.text;
    return true;
}

} // namespace korva::ui
