#include "tests/shell/ModuleFixture.h"

#include "platform/core/ModuleSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>

using namespace korva;
using namespace korva::globals;
using korva::test::ScopedEnv;

namespace {

class SegundaConexaoTest : public test::ModuleFixture
{
protected:
    int cupons(db::Connection &c, int id)
    {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :I"), {{QStringLiteral("I"), id}}).toInt();
    }
    void insereCupom(db::Connection &c, int id)
    {
        c.execute(QStringLiteral("INSERT INTO KORVA_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, SITUACAO) VALUES (:I, 1, 'B')"), {{QStringLiteral("I"), id}});
    }
};

// With the host's connection handed over, the second connection is a session of its own on the same
// database and user, for the host session's company; what each session commits the other reads, and the
// second connection's work stays when the host's transaction is rolled back.
TEST_F(SegundaConexaoTest, IsASessionOfItsOwnOnTheHostsDatabase)
{
    const ScopedEnv rolePassword("KORVA_ROLE_PASSWORD", "ABC123");
    DBSync(nullptr, host, nullptr);
    host->session().setEmpresa(2);
    db::Database *segunda = DataModule_Library->DBXConnection;
    EXPECT_EQ(db::Database::byName(QStringLiteral("Global_Library")), segunda);
    EXPECT_FALSE(segunda->connected()) << "opened at its first use only";
    db::Connection &c = segunda->connection();
    EXPECT_NE(&c, host);
    EXPECT_EQ(c.user(), host->user());
    EXPECT_EQ(c.backend(), host->backend());
    EXPECT_DOUBLE_EQ(c.scalar(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL")).toDouble(), 2);
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")).toDateTime().isValid());

    insereCupom(*host, 1);
    EXPECT_EQ(cupons(c, 1), 1) << "the host's committed row";
    insereCupom(c, 2); // commits by itself
    EXPECT_EQ(cupons(*host, 2), 1);
    host->startTransaction();
    insereCupom(*host, 3);
    EXPECT_EQ(cupons(c, 3), 0) << "the host's uncommitted row is not the second session's";
    host->rollback();
    EXPECT_EQ(cupons(*host, 2), 1) << "the second connection's row is not undone by the host's rollback";
    EXPECT_EQ(cupons(c, 3), 0);

    // A query of the module that names the second connection reads through it.
    dataset::Query q;
    q.SetDatabaseName(QStringLiteral("Global_Library"));
    q.SQL().SetText(QStringLiteral("SELECT COUNT(*) AS N FROM KORVA_PDV.CUPOM"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), 2);
    q.Close();

    // A new handle from the host starts a new session on the second connection.
    DBSync(nullptr, host, nullptr);
    EXPECT_FALSE(segunda->connected());
}

// It opens as the module's own connections do: without the role's password configured it is refused
// with the message that says where to configure it, and the host's session is left as it was.
TEST_F(SegundaConexaoTest, WithoutTheRolePasswordItIsRefused)
{
    const ScopedEnv rolePassword("KORVA_ROLE_PASSWORD", nullptr);
    core::ModuleSettings::setHostFolder(QDir::tempPath() + QStringLiteral("/korva-no-settings-here"));
    DBSync(nullptr, host, nullptr);
    try {
        DataModule_Library->DBXConnection->connection();
        ADD_FAILURE() << "the second connection opened without a role password";
    } catch (const db::DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("A senha do papel KORVA_USER não está configurada "
                                              "([Banco] SenhaPapel do korva.ini ou KORVA_ROLE_PASSWORD)."));
    }
    EXPECT_FALSE(DataModule_Library->DBXConnection->connected());
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT 1 FROM DUAL")).toInt(), 1);
    core::ModuleSettings::setHostFolder(QString());
}

} // namespace
