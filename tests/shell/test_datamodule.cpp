/*
 * Checks how the data module finds its settings and connects, using a fresh test database or a
 * temporary host folder. DataModuleTest works on the DataModule_Library of the loaded module,
 * closing its Database1 and swapping parameters and connector before connection() opens it again.
 * The other two fixtures build a TDataModule_Library of their own once the file it reads is in
 * place, since its texts and parameters are checked right after construction. Host folder and
 * environment variables are process-wide, so tests that change them reset them afterwards.
 */
#include "tests/shell/ModuleFixture.h"

#include "platform/core/ModuleSettings.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace korva::globals;
using namespace korva::forms;
using namespace korva::entry_invoice;
using namespace korva::shell;

using namespace korva;

using korva::test::ScopedEnv;

namespace {

class DataModuleTest : public test::ModuleFixture
{
protected:
    // Asks the database session itself, so the result is what the server holds and not a value
    // kept in the module.
    double currentCompany(db::Connection &c) { return c.scalar(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL")).toDouble(); }
};

// Before the host hands over its connection, the data module connects by itself and sets the company
// from DEFAULT COMPANY.
TEST_F(DataModuleTest, ConnectingByItselfSetsTheDefaultCompany)
{
    struct Case
    {
        const char *value;
        double company;
    };
    // "3,0" is read with a decimal comma and gives 3, while "x" is no number and gives 1. "1.5"
    // also expects 1, which alone doesn't tell truncation from falling back to 1.
    const Case cases[] = {{"2", 2}, {"x", 1}, {"", 1}, {"3,0", 3}, {"1.5", 1}};
    const ScopedEnv rolePassword("KORVA_ROLE_PASSWORD", "ABC123");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.value);
        db::Database *d = DataModule_Library->Database1;
        d->close();
        QStringList params = TDataModule_Library::designParams();
        // Matches the designed entry literally: "3,0" turns it into "DEFAULT COMPANY=3,0". Were
        // the designed entry different, nothing would be replaced and each case would run with the
        // designed company.
        params.replaceInStrings(QStringLiteral("DEFAULT COMPANY=1"), QStringLiteral("DEFAULT COMPANY=") + QString::fromUtf8(k.value));
        d->setParams(params);
        const db::ConnectionSettings settings = db.settings;
        // The connector ignores the parameters it receives and opens the test database, so the
        // company must reach the session by another step of connecting. It captures a copy of the
        // settings and doesn't depend on the fixture.
        d->connector = [settings](const QStringList &) { return db::Connection::open(settings); };
        EXPECT_DOUBLE_EQ(currentCompany(d->connection()), k.company);
    }
}

// The role's password is a setting: without one the connection of its own fails with a message saying
// where to configure it, and no made-up password is tried.
TEST_F(DataModuleTest, ConnectingByItselfWithoutTheRolePasswordFails)
{
    const ScopedEnv rolePassword("KORVA_ROLE_PASSWORD", nullptr);
    // The password can also come from korva.ini, so the host folder points where no such file is
    // expected.
    core::ModuleSettings::setHostFolder(QDir::tempPath() + QStringLiteral("/korva-no-settings-here"));
    db::Database *d = DataModule_Library->Database1;
    d->close();
    d->setParams(TDataModule_Library::designParams());
    const db::ConnectionSettings settings = db.settings;
    d->connector = [settings](const QStringList &) { return db::Connection::open(settings); };
    try {
        d->connection();
        // Records the failure without leaving the test, so the host folder is still reset below.
        ADD_FAILURE() << "the connection opened without a role password";
    } catch (const db::DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A senha do papel KORVA_USER não está configurada "
                                              "([Banco] SenhaPapel do korva.ini ou KORVA_ROLE_PASSWORD)."));
    }
    core::ModuleSettings::setHostFolder(QString());
}

TEST_F(DataModuleTest, SetEmpresaChangesTheSessionsCompany)
{
    // Hands over the host's connection first; reading the company back through host then shows
    // that SetEmpresa acts on that same session.
    DBSync(nullptr, host, nullptr);
    DataModule_Library->SetEmpresa(2);
    EXPECT_DOUBLE_EQ(currentCompany(*host), 2);
}

TEST_F(DataModuleTest, DesignParametersAreTheDesignedOnes)
{
    const QStringList params = TDataModule_Library::designParams();
    EXPECT_TRUE(params.contains(QStringLiteral("DEFAULT COMPANY=1")));
    EXPECT_TRUE(params.contains(QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT")));
}

// The grid controls' texts come from "traducaodevexpress.ini" beside the host executable.
class TranslationFileTest : public ::testing::Test
{
protected:
    void TearDown() override { core::ModuleSettings::setHostFolder(QString()); }
    // A null content means no file. The folder is shared by the cases of a test, so the previous
    // file is removed first, and the new one is written before the constructor runs.
    std::unique_ptr<TDataModule_Library> createWith(const QByteArray *content)
    {
        core::ModuleSettings::setHostFolder(dir.path());
        QFile::remove(dir.filePath(QStringLiteral("traducaodevexpress.ini")));
        if (content) {
            QFile f(dir.filePath(QStringLiteral("traducaodevexpress.ini")));
            f.open(QIODevice::WriteOnly);
            f.write(*content);
        }
        return std::make_unique<TDataModule_Library>();
    }
    QTemporaryDir dir;
};

TEST_F(TranslationFileTest, LanguageOfIndexOneOrTheLast)
{
    struct Case
    {
        const char *title;
        const char *content; // nullptr: no file
        bool active;
        const char *language;
        const char *text; // of the key "sdxCancel"
    };
    // Sections count from zero: of English, Portuguese and Spanish, index 1 is Portuguese; with a
    // single section there is no index 1 and the last one is taken. Without a file the caller's
    // default text comes back. The Latin-1 literal is split so that the "e" isn't read as part of
    // the hex escape.
    const Case cases[] = {
        {"no file", nullptr, false, "", "Cancel"},
        {"one language", "[Portuguese]\nsdxCancel=Cancelar\n", true, "Portuguese", "Cancelar"},
        {"three languages", "; textos\n[English]\nsdxCancel=Cancel it\n[Portuguese]\nsdxCancel=Cancelar\n[Spanish]\nsdxCancel=Cancelar (es)\n",
         true, "Portuguese", "Cancelar"},
        {"latin-1 file", "[Portuguese]\nsdxCancel=Op\xe7\xf5" "es\n", true, "Portuguese", "Opções"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.title);
        const QByteArray content = k.content ? QByteArray(k.content) : QByteArray();
        auto dm = createWith(k.content ? &content : nullptr);
        EXPECT_EQ(dm->cxLocalizer->Active(), k.active);
        EXPECT_EQ(dm->cxLocalizer->Language(), QString::fromUtf8(k.language));
        EXPECT_EQ(dm->cxLocalizer->text(QStringLiteral("sdxCancel"), QStringLiteral("Cancel")), QString::fromUtf8(k.text));
    }
}

// The connection the data module makes by itself takes its server, user and password from "korva.ini"
// beside the host executable, the password also from KORVA_DB_PASSWORD; there is none built in.
class ConnectionSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // qgetenv gives an empty result for an unset variable as well as an empty one, so the flag
        // is needed to restore the right state.
        m_hadEnvironment = qEnvironmentVariableIsSet("KORVA_DB_PASSWORD");
        m_environment = qgetenv("KORVA_DB_PASSWORD");
        qunsetenv("KORVA_DB_PASSWORD");
        core::ModuleSettings::setHostFolder(dir.path());
    }
    void TearDown() override
    {
        core::ModuleSettings::setHostFolder(QString());
        if (m_hadEnvironment)
            qputenv("KORVA_DB_PASSWORD", m_environment);
        else
            qunsetenv("KORVA_DB_PASSWORD");
    }
    QTemporaryDir dir;

private:
    bool m_hadEnvironment = false;
    QByteArray m_environment;
};

TEST_F(ConnectionSettingsTest, ServerUserAndPasswordComeFromTheSettingsOnly)
{
    struct Case
    {
        const char *title;
        const char *ini;         // nullptr: no file
        const char *environment; // nullptr: not set
        const char *server;
        const char *user;
        const char *password;
    };
    // In the third case both sources give a password and the environment variable wins.
    const Case cases[] = {
        {"nothing configured", nullptr, nullptr, "", "", ""},
        {"korva.ini", "[Banco]\nServidor=ERP01\nUsuario=COMPRAS\nSenha=Ini.Senha-1\n", nullptr, "ERP01", "COMPRAS", "Ini.Senha-1"},
        {"the environment before the file", "[Banco]\nSenha=Ini.Senha-1\n", "Env.Senha-2", "", "", "Env.Senha-2"},
        {"the environment alone", nullptr, "Env.Senha-2", "", "", "Env.Senha-2"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.title);
        const QString iniPath = dir.filePath(QStringLiteral("korva.ini"));
        QFile::remove(iniPath);
        if (k.ini) {
            // The inner block closes the file, which flushes it, before the data module is built.
            QFile f(iniPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(k.ini);
        }
        if (k.environment)
            qputenv("KORVA_DB_PASSWORD", k.environment);
        else
            qunsetenv("KORVA_DB_PASSWORD");
        TDataModule_Library dm;
        EXPECT_EQ(dm.Database1->param(QStringLiteral("SERVER NAME")).toStdString(), k.server);
        EXPECT_EQ(dm.Database1->param(QStringLiteral("USER NAME")).toStdString(), k.user);
        EXPECT_EQ(dm.Database1->param(QStringLiteral("PASSWORD")).toStdString(), k.password);
    }
}

TEST_F(TranslationFileTest, AnUnreadableFileFailsTheCreation)
{
    // The second line has no "=", and the error leaves the constructor, so no half-loaded data
    // module is returned.
    const QByteArray broken("[Portuguese]\nlinha sem igual\n");
    EXPECT_THROW(createWith(&broken), std::runtime_error);
}

} // namespace
