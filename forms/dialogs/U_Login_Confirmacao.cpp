/*
 * Proves a user and password by opening a second connection with them, apart from the module's
 * own. confirmaUsuario runs the dialog; its OK button reaches confirmaLogin, which copies the
 * module's parameters, replaces server, user and password, and tries them on Database_Login. The
 * result travels back in conectou and current_user, so these are set before the dialog closes. A
 * refusal keeps the dialog open for another try, and done closes the proving connection on the way
 * out.
 */
#include "forms/dialogs/U_Login_Confirmacao.h"

#include "globals/U_KORVA.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/core/Application.h"
#include "platform/core/Messages.h"

#include <QScopeGuard>
#include <QToolButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include <memory>

using namespace korva::globals;

namespace korva::forms {

TF_Login_Confirmacao *F_Login_Confirmacao = nullptr;

using namespace korva;

namespace {

// Names match without regard to case and the line is rewritten with the given spelling: "server
// name=X" with SERVER NAME and Y becomes "SERVER NAME=Y". Only the first match changes; a list
// without one gets a new line at the end.
void setLine(QStringList &lines, const QString &name, const QString &value)
{
    for (QString &line : lines)
        if (line.section(QLatin1Char('='), 0, 0).compare(name, Qt::CaseInsensitive) == 0) {
            line = name + QLatin1Char('=') + value;
            return;
        }
    lines << name + QLatin1Char('=') + value;
}

} // namespace

bool confirmaLogin(db::Database &modulo, db::Database &prova, const QString &usuario, const QString &senha)
{
    prova.close();
    // Without a user or a password the connection settings would fall back on the host's own login.
    if (usuario.trimmed().isEmpty() || senha.isEmpty())
        return false;
    bool ok = false;
    try {
        QStringList params = modulo.params();
        QString server = modulo.param(QStringLiteral("SERVER NAME"));
        // A module connected without this parameter still has a target in its live settings.
        if (server.isEmpty() && modulo.connected())
            server = modulo.connection().settings().target;
        db::ConnectionSettings check;
        check.target = server;
        // A missing SQLite file would be created empty by the attempt.
        if (check.backend() == db::Backend::SQLite && !QFileInfo(server).isFile())
            return false;
        setLine(params, QStringLiteral("SERVER NAME"), server);
        setLine(params, QStringLiteral("USER NAME"), usuario);
        setLine(params, QStringLiteral("PASSWORD"), senha);
        prova.setParams(params);
        // Asking for the connection is the proof itself: it uses the parameters just set, and an
        // exception counts as a refusal.
        prova.connection();
        ok = true;
    } catch (...) {
        ok = false;
    }
    // The proof is over: neither the connection nor the parameter list keeps the password.
    prova.close();
    QStringList params = prova.params();
    setLine(params, QStringLiteral("PASSWORD"), QString());
    prova.setParams(params);
    return ok;
}

TF_Login_Confirmacao::TF_Login_Confirmacao(QWidget *parent) : TFilter(parent)
{
    setObjectName(QStringLiteral("F_Login_Confirmacao"));
    setWindowTitle(QStringLiteral("Login"));
    setModal(true);

    Label1 = forms::control<QLabel>(Client, "Label1", ui::ControlKind::None, QStringLiteral("Digite o nome do usuário e a senha"));
    Label2 = forms::control<QLabel>(Client, "Label2", ui::ControlKind::None, QStringLiteral("Usuário"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3 = forms::control<QLabel>(Client, "Label3", ui::ControlKind::None, QStringLiteral("Senha"));
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Image1 = forms::control<QLabel>(Client, "Image1", ui::ControlKind::None);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(32, 32));
    Usuario = forms::control<QLineEdit>(Client, "Usuario", ui::ControlKind::None);
    Senha = forms::control<QLineEdit>(Client, "Senha", ui::ControlKind::None);
    Senha->setEchoMode(QLineEdit::Password);
    // The password goes as typed: a forced case would make passwords with capitals impossible.

    auto *grid = new QGridLayout(Client);
    grid->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(Label1, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 1);
    grid->addWidget(Usuario, 1, 2);
    grid->addWidget(Label3, 2, 1);
    grid->addWidget(Senha, 2, 2);

    // setText does not emit textEdited, so the handler does not call itself. It does move the
    // cursor to the end, hence the saved position: typing b in the middle of AC leaves the cursor
    // after the B.
    connect(Usuario, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = Usuario->cursorPosition();
            Usuario->setText(upper);
            Usuario->setCursorPosition(pos);
        }
    });
    // Covers text that arrived without typing, such as the name set in showEvent.
    connect(Usuario, &QLineEdit::editingFinished, this, [this] { Usuario->setText(Usuario->text().toUpper()); });

    Query1 = new dataset::Query(this);

    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SQL().SetText(QStringLiteral("SELECT /*PRG #4760*/ * FROM DUAL"));
    Database_Login = new db::Database(this);
    Database_Login->setObjectName(QStringLiteral("Database_Login"));
    // Without a name of its own in the registry: the module's queries never reach the proving connection.

    // After the base's Enter rule, so that this window's own keys come first.
    qApp->installEventFilter(this);
}

TF_Login_Confirmacao::~TF_Login_Confirmacao()
{
    qApp->removeEventFilter(this);
}

// Installed on the application, so it sees the events of other windows too; the checks pass on
// whatever is not a key press for the focused widget of this dialog. Escape in either field
// cancels and Enter in Senha confirms; true stops the event there.
bool TF_Login_Confirmacao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || w->window() != this)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Escape && (w == Usuario || w == Senha)) {
        B_Cancela->click();
        return true;
    }
    if (enter && w == Senha) {
        B_OK->click();
        return true;
    }
    // Enter elsewhere in the dialog is swallowed, so in Usuario it does not confirm.
    return enter; // the form-wide Enter rule does not apply here
}

void TF_Login_Confirmacao::showEvent(QShowEvent *event)
{
    TFilter::showEvent(event);
    // Once per showing: after a refused attempt the name typed stays for the next one.
    if (!m_userSet) {
        m_userSet = true;
        Usuario->setText(UsuarioAtual());
    }
    korva::core::Guarded([this] { Query1->Open(); });
    // A name already filled in sends the focus straight to the password.
    if (Usuario->isEnabled() && Usuario->text().isEmpty())
        Usuario->setFocus();
    else
        Senha->setFocus();
}

// accept and reject both end here, so either way of closing drops the connection and lets the next
// showing fill in the current user again.
void TF_Login_Confirmacao::done(int result)
{
    Database_Login->close();
    m_userSet = false;
    TFilter::done(result);
}

void TF_Login_Confirmacao::B_OKClick()
{
    bool ok = false;
    try {
        // Query1 is reopened to reach the module's database through it; without one, or on an
        // exception, ok stays false and the attempt counts as refused.
        Query1->Close();
        Query1->Open();
        if (db::Database *modulo = Query1->Database())
            ok = forms::confirmaLogin(*modulo, *Database_Login, Usuario->text(), Senha->text());
    } catch (...) {
        ok = false;
    }
    if (ok) {
        // The outcome is stored before accept, because confirmaUsuario reads it as soon as exec
        // returns.
        current_user = Usuario->text();
        conectou = true;
        Senha->clear();
        accept();
        return;
    }
    conectou = false;
    korva::core::MessageDlg(QStringLiteral("Senha e usuário não combinam !"), korva::core::mtError, korva::core::mbOK);
    Senha->setFocus();
}

void TF_Login_Confirmacao::B_CancelaClick()
{
    conectou = false;
    reject();
}

// Reads the user from the dialog that is up, or from this one when the global pointer is empty. No
// matching employee row means no permission.
bool TF_Login_Confirmacao::permiteClienteDevRomaneio()
{
    dataset::Query q;
    q.SQL().SetText(QStringLiteral("SELECT PERMITE_CLIENTE_DEV_ROMANEIO\n  FROM KORVA_RH.FUNCIONARIO\n WHERE USERNAME = :USUARIO"));
    q.ParamByName(QStringLiteral("USUARIO")).SetAsString(F_Login_Confirmacao ? F_Login_Confirmacao->Usuario->text() : Usuario->text());
    q.Open();
    return !q.IsEmpty() && q.Fields(0).AsInteger() == 1;
}

std::optional<QString> confirmaUsuario(QWidget *parent)
{
    auto login = std::make_unique<TF_Login_Confirmacao>(parent);
    F_Login_Confirmacao = login.get();
    // Declared after login, so it runs first on return: the global pointer is empty before the
    // dialog is deleted.
    const auto solta = qScopeGuard([] { F_Login_Confirmacao = nullptr; });
    login->exec();
    if (!login->conectou)
        return std::nullopt;
    return login->current_user;
}

} // namespace korva::forms
