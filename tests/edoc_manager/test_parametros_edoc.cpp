#include "edoc_manager/core/ParametrosEdoc.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// Company 1 in MG with its parameters (the server's password among them), company 2 in PR without any.
TEST(ParametrosEdoc, OneRowPerCompanyWithItsDefaultsAndWithoutThePassword)
{
    test::FreshDatabase db = test::freshDatabase();
    db::Connection &c = *db.connection;
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'UM', '11.222.333/0001-81', 'MG')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (2, 'DOIS', '04252011000110', 'PR')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_SENHA, IMPRESSORAS_EDOC, QTD_DIAS_NOTIFICACAO, "
                             "ATIVA_CONTROLE_EPEC, CONTROLE_EPEC_INTERVALO) VALUES (1, 'manager.local', 'segredo', 'A;B', 30, 1, 15)"));
    const auto parametros = [&](int empresa) { return c.query(SQLParametrosEdoc(), {{QStringLiteral("CODIGO_EMPRESA"), empresa}}); };

    const db::ResultSet um = parametros(1);
    ASSERT_EQ(um.rowCount(), 1);
    EXPECT_FALSE(um.hasColumn(QStringLiteral("EDOC_SENHA")));
    EXPECT_EQ(um.value(0, QStringLiteral("EDOC_HOST")).toString(), QStringLiteral("manager.local"));
    EXPECT_EQ(um.value(0, QStringLiteral("CNPJ")).toString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(um.value(0, QStringLiteral("SVC")).toString(), QStringLiteral("SVC-AN"));
    EXPECT_EQ(um.value(0, QStringLiteral("IMPRESSORAS_EDOC")).toString(), QStringLiteral("A;B"));
    EXPECT_EQ(um.value(0, QStringLiteral("QTD_DIAS_NOTIFICACAO")).toInt(), 30);
    EXPECT_EQ(um.value(0, QStringLiteral("ATIVA_CONTROLE_EPEC")).toInt(), 1);
    EXPECT_EQ(um.value(0, QStringLiteral("CONTROLE_EPEC_INTERVALO")).toInt(), 15);

    // A company without parameters still has its row, with the defaults.
    const db::ResultSet dois = parametros(2);
    ASSERT_EQ(dois.rowCount(), 1);
    EXPECT_EQ(dois.value(0, QStringLiteral("CODIGO_EMPRESA")).toInt(), 2);
    EXPECT_EQ(dois.value(0, QStringLiteral("SVC")).toString(), QStringLiteral("SVC-RS"));
    EXPECT_TRUE(dois.value(0, QStringLiteral("EDOC_HOST")).isNull());
    EXPECT_EQ(dois.value(0, QStringLiteral("QTD_DIAS_NOTIFICACAO")).toInt(), 50);
    EXPECT_EQ(dois.value(0, QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE")).toString(), QStringLiteral("2"));
    EXPECT_EQ(dois.value(0, QStringLiteral("ATIVA_CONTROLE_EPEC")).toInt(), 0);
    EXPECT_EQ(dois.value(0, QStringLiteral("CONTROLE_EPEC_INTERVALO")).toInt(), 0);
    EXPECT_EQ(parametros(3).rowCount(), 0);
}

} // namespace
