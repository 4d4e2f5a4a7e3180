// Undoing the billing of CT-e through the CT-e package's stand-in: the trips billed through a shipping
// list's invoices, the package each path calls, each CT-e committed on its own and the run stopping at the
// first refusal.
#include "edoc_manager/core/DesfazerFaturamentoCTe.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

class DesfazerFaturamentoCTeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_db = test::freshDatabase();
        // Shipping list 7 with outgoing notes 71 and 72; note 81 belongs to shipping list 8.
        exec("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (71, 7, 1)");
        exec("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (72, 7, 1)");
        exec("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (81, 8, 1)");
        // CT-e 1 to 3 on trip 5 (2 authorised), CT-e 4 on trip 6 through note 72 and on trip 9 through note 81.
        cte(1, "D");
        cte(2, "A");
        cte(3, "P");
        cte(4, "D");
        exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (51, 5, 1, 71)");
        exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (52, 5, 2, NULL)");
        exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (53, 5, 3, NULL)");
        exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (61, 6, 4, 72)");
        exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (91, 9, 4, 81)");
    }

    db::Connection &conn() { return *m_db.connection; }
    void exec(const char *sql) { conn().execute(QString::fromUtf8(sql)); }
    void cte(int id, const char *situacao)
    {
        conn().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, SITUACAO, NUMERO_DOCUMENTO, CODIGO_EMPRESA) VALUES (:ID, :S, :N, 1)"),
                       db::Params{{QStringLiteral("ID"), id}, {QStringLiteral("S"), QString::fromLatin1(situacao)},
                                  {QStringLiteral("N"), QString::number(1000 + id)}});
    }
    QStringList restantes()
    {
        QStringList r;
        const db::ResultSet rs = conn().query(QStringLiteral("SELECT C.ID_CTE, (SELECT COUNT(*) FROM KORVA_FIS.CTE_VIAGEM_PEDIDO VP WHERE VP.ID_CTE = C.ID_CTE) "
                                                             "FROM KORVA_FIS.CTE C ORDER BY 1"));
        for (int i = 0; i < rs.rowCount(); ++i)
            r << QStringLiteral("%1:%2").arg(rs.value(i, 0).toInt()).arg(rs.value(i, 1).toInt());
        return r;
    }

    test::FreshDatabase m_db;
};

TEST_F(DesfazerFaturamentoCTeTest, TheTripsBilledThroughTheShippingListsInvoices)
{
    EXPECT_EQ(viagensFaturadasRomaneio(conn(), 7), (QList<double>{5, 6}));
    EXPECT_EQ(viagensFaturadasRomaneio(conn(), 8), (QList<double>{9}));
    EXPECT_TRUE(viagensFaturadasRomaneio(conn(), 99).isEmpty());
}

// A trip order of a shipping list's invoice billed a CT-e only while the CT-e exists, linked either way: shipping list
// 10's order names a CT-e that is gone (nothing billed), shipping list 11's order is the one CT-e 5 points at.
TEST_F(DesfazerFaturamentoCTeTest, AnOrderWithoutACTeBilledNothing)
{
    exec("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (82, 10, 1)");
    exec("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (83, 11, 1)");
    exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (92, 11, 99, 82)");
    exec("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (93, 12, 98, 83)");
    cte(5, "D");
    exec("UPDATE KORVA_FIS.CTE SET ID_CTE_VIAGEM_PEDIDO = 93 WHERE ID_CTE = 5");
    EXPECT_TRUE(viagensFaturadasRomaneio(conn(), 10).isEmpty());
    EXPECT_EQ(viagensFaturadasRomaneio(conn(), 11), (QList<double>{12}));
}

// Three CT-e of trip 5 with the second authorised: the first is undone and committed, the run stops at the
// second with the package's refusal, the third stays billed.
TEST_F(DesfazerFaturamentoCTeTest, TheRunStopsAtTheFirstRefusalKeepingWhatWasUndone)
{
    QList<double> desfeitos;
    try {
        desfaturarCTes(conn(), false, 5, {1, 2, 3}, [&](double id) { desfeitos << id; });
        FAIL() << "CT-e 2 is authorised";
    } catch (const core::Error &e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("O CT-e 1002 já foi transmitido e não pode ter o faturamento desfeito."))) << e.message().toStdString();
    }
    EXPECT_EQ(desfeitos, (QList<double>{1}));
    conn().rollback();
    EXPECT_EQ(restantes(), (QStringList{QStringLiteral("2:1"), QStringLiteral("3:1"), QStringLiteral("4:2")}));
}

// The two package calls: the trip's, which refuses a CT-e of another trip, and the shipping list's (trip 0),
// which takes the CT-e out of every trip order.
TEST_F(DesfazerFaturamentoCTeTest, EachPathCallsItsPackage)
{
    EXPECT_THROW(desfaturarCTe(conn(), false, 5, 4), core::Error);
    EXPECT_EQ(restantes().last(), QStringLiteral("4:2"));
    desfaturarCTe(conn(), false, 5, 3);
    EXPECT_EQ(restantes(), (QStringList{QStringLiteral("1:1"), QStringLiteral("2:1"), QStringLiteral("4:2")}));
    desfaturarCTe(conn(), true, 0, 4);
    EXPECT_EQ(restantes(), (QStringList{QStringLiteral("1:1"), QStringLiteral("2:1")}));
}

TEST(DesfazerFaturamentoCTe, TheQuestion)
{
    EXPECT_EQ(perguntaDesfazerFaturamentoCTe(), QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?"));
}

} // namespace
