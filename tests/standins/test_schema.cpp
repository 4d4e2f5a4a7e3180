#include "platform/db/Connection.h"
#include "standins/DemoData.h"
#include "standins/Documents.h"
#include "standins/Schema.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;

namespace {

TEST(StandinSchemaTest, InstallingAgainKeepsTheData)
{
    auto db = test::freshDatabase();
    db::Connection &c = *db.connection;
    EXPECT_EQ(standins::schemaVersion(c), standins::latestSchemaVersion());
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, OBSERVACOES) VALUES (77, 'mantida')"));
    const qint64 next = c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA"));
    const int applied = c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.SCHEMA_VERSAO")).toInt();
    standins::installSchema(c);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT OBSERVACOES FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 77")).toString(),
              QStringLiteral("mantida"));
    EXPECT_EQ(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA")), next + 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.SCHEMA_VERSAO")).toInt(), applied); // nothing applied twice
}

// Scripts of work done side by side land in any order: one numbered below the latest applied one is
// still applied when it is new to the database.
TEST(StandinSchemaTest, AScriptBelowTheLatestAppliedIsStillApplied)
{
    auto db = test::freshDatabase();
    db::Connection &c = *db.connection;
    ASSERT_GT(standins::latestSchemaVersion(), 100);
    c.execute(QStringLiteral("DROP TABLE KORVA_NFE.SERVIDORES_SEFAZ"));
    c.execute(QStringLiteral("DELETE FROM KORVA.SCHEMA_VERSAO WHERE VERSAO = 100"));
    standins::installSchema(c);
    EXPECT_TRUE(c.tableExists(QStringLiteral("KORVA_NFE.SERVIDORES_SEFAZ")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.SCHEMA_VERSAO WHERE VERSAO = 100")).toInt(), 1);
    EXPECT_EQ(standins::schemaVersion(c), standins::latestSchemaVersion());
}

TEST(StandinSchemaTest, DemoDataLooksLikeAPlant)
{
    auto db = test::freshDatabase(true);
    db::Connection &c = *db.connection;
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")).toInt(), 2);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ESTADO")).toInt(), 27);
    EXPECT_GE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = 1")).toInt(), 5);
    // Every invoice names a supplier and a category that exist.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA NE "
                                      "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR "
                                      "LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA "
                                      "WHERE F.CODIGO_FORNECEDOR IS NULL OR C.SEQUENCIAL_CATEGORIA_ENTRADA IS NULL"))
                  .toInt(),
              0);
    // Installing the demo again adds nothing.
    standins::installDemoData(c);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA")).toInt(), 2);
}

TEST(StandinDocumentsTest, CheckDigitsOfKnownDocuments)
{
    // Published example numbers.
    EXPECT_EQ(standins::cnpjWithDigits(QStringLiteral("112223330001")), QStringLiteral("11222333000181"));
    EXPECT_EQ(standins::cpfWithDigits(QStringLiteral("123456789")), QStringLiteral("12345678909"));
    EXPECT_EQ(standins::cpfWithDigits(QStringLiteral("111444777")), QStringLiteral("11144477735"));
}

TEST(StandinUsersTest, PasswordsAreNotKeptInClear)
{
    auto db = test::freshDatabase();
    db::Connection &c = *db.connection;
    standins::createDatabaseUser(c, QStringLiteral("fiscal"), QStringLiteral("Segredo.42"));
    standins::createDatabaseUser(c, QStringLiteral("fiscal"), QStringLiteral("Outro.43")); // a new password replaces the old
    const QString stored = c.scalar(QStringLiteral("SELECT SENHA_HASH FROM KORVA.USUARIO_BANCO WHERE USUARIO = 'FISCAL'")).toString();
    if (c.backend() == db::Backend::PostgreSQL) {
        // The server checks the password: the user table keeps none, the role keeps a SCRAM verifier.
        EXPECT_EQ(stored.toStdString(), "-");
        const QString verifier = c.scalar(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = 'fiscal'")).toString();
        EXPECT_TRUE(verifier.startsWith(QLatin1String("SCRAM-SHA-256$"))) << verifier.toStdString();
        EXPECT_FALSE(verifier.contains(QStringLiteral("Outro")));
    } else {
        // A salted hash: not the password, and another one for the same password.
        EXPECT_FALSE(stored.isEmpty());
        EXPECT_FALSE(stored.contains(QStringLiteral("Outro")));
        standins::createDatabaseUser(c, QStringLiteral("fiscal"), QStringLiteral("Outro.43"));
        EXPECT_NE(c.scalar(QStringLiteral("SELECT SENHA_HASH FROM KORVA.USUARIO_BANCO WHERE USUARIO = 'FISCAL'")).toString(), stored);
    }
    db::ConnectionSettings s = db.settings;
    s.user = QStringLiteral("FISCAL");
    s.password = QStringLiteral("Outro.43");
    EXPECT_NO_THROW(db::Connection::open(s));
    s.password = QStringLiteral("Segredo.42");
    EXPECT_THROW(db::Connection::open(s), db::ConnectionError);
    EXPECT_THROW(standins::createDatabaseUser(c, QStringLiteral("x; drop role y"), QStringLiteral("p")), db::DatabaseError);
}

} // namespace
