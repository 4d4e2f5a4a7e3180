/*
 * Checks the login confirmation window against a database user created for each test: which
 * passwords it accepts, what state a refusal or a cancel leaves, and that the module's own
 * connection is unaffected. Where a refusal is expected, the answer to its message is queued
 * before attempt, because the click runs the whole check before returning.
 */
#include "tests/forms/dialogs/DialogsFixture.h"

#include "globals/U_KORVA.h"
#include "forms/dialogs/U_Login_Confirmacao.h"
#include "platform/db/Database.h"
#include "standins/DemoData.h"

#include <QLineEdit>
#include <QToolButton>

using namespace korva::globals;
using namespace korva::forms;
using namespace korva::shell;

namespace korva::test {
namespace {

class LoginTest : public DialogsFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp must come first: host is null until it has opened the database.
        DialogsFixture::SetUp();
        // Roles are shared by every database of a PostgreSQL server: one name per test process.
        user = QStringLiteral("SUP%1").arg(QCoreApplication::applicationPid());
        standins::createDatabaseUser(*host, user, QStringLiteral("Segredo1"), true);
    }
    // Types the user and password into the shown window and presses OK.
    void attempt(TF_Login_Confirmacao &w, const QString &usuario, const QString &senha)
    {
        w.Usuario->setText(usuario);
        w.Senha->setText(senha);
        w.B_OK->click();
    }
    // Holds "SUP" plus the process id, for example SUP4321 for process 4321.
    QString user;
};

TEST_F(LoginTest, RightPasswordProvesAndWrongOneIsRefused)
{
    const struct
    {
        const char *name;
        const char *senha;
        bool proves;
    } rows[] = {
        {"the password as typed", "Segredo1", true},
        {"the same letters in lower case", "segredo1", false},
        {"a wrong password", "outra", false},
        {"no password", "", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A new window for each row, so no result carries over from the previous attempt.
        TF_Login_Confirmacao w;
        w.show();
        // The window opens with the current user already filled in.
        EXPECT_EQ(w.Usuario->text(), UsuarioAtual());
        if (!row.proves)
            dialogs->answer(korva::core::mrOk, QStringLiteral("Senha e usuário não combinam !"));
        attempt(w, user, QString::fromUtf8(row.senha));
        EXPECT_EQ(w.conectou, row.proves);
        EXPECT_EQ(w.isVisible(), !row.proves);
        if (row.proves) {
            EXPECT_EQ(w.current_user, user);
            EXPECT_EQ(w.result(), QDialog::Accepted);
        } else {
            // The name typed stays for the next attempt.
            EXPECT_EQ(w.Usuario->text(), user);
        }
        // Success or refusal, the login connection ends closed and its password parameter empty.
        EXPECT_FALSE(w.Database_Login->connected());
        EXPECT_TRUE(w.Database_Login->param(QStringLiteral("PASSWORD")).isEmpty());
        // Zero means the queued answer was used, so the refusal message did appear.
        EXPECT_EQ(dialogs->pending(), 0);
    }
}

TEST_F(LoginTest, UnknownUserIsRefusedAndCancelLeavesItFalse)
{
    TF_Login_Confirmacao w;
    w.show();
    dialogs->answer(korva::core::mrOk, QStringLiteral("Senha e usuário não combinam !"));
    attempt(w, QStringLiteral("NINGUEM"), QStringLiteral("Segredo1"));
    EXPECT_FALSE(w.conectou);
    EXPECT_TRUE(w.isVisible());
    // Cancelling after a refused attempt closes the window as Rejected.
    w.B_Cancela->click();
    EXPECT_FALSE(w.conectou);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(LoginTest, ModuleConnectionIsUntouched)
{
    const QString before = host->user();
    TF_Login_Confirmacao w;
    w.show();
    attempt(w, user, QStringLiteral("Segredo1"));
    ASSERT_TRUE(w.conectou);
    EXPECT_EQ(UsuarioAtual(), before);
    // The host connection must still run queries, not just report the same user.
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT 1 FROM DUAL")).toInt(), 1);
}

} // namespace
} // namespace korva::test
