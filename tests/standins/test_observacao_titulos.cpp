/*
 * Fills and then clears the item note on a payable title through two database procedures. One
 * invoice with one title is inserted, then 900 items in a single transaction, committed before the
 * first call. Both calls take the same bound invoice key, and the title's row is read back after
 * each.
 */
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;

namespace {

// The item list written on an invoice's titles at the close fits the column: 900 items of 6-character codes
// make a list of 7,205 characters, cut to 3,997 and "..."; cleared again by the reopen.
TEST(StandinObservacaoTitulosTest, ALongItemListFitsTheColumnAndIsClearedAgain)
{
    auto db = test::freshDatabase();
    db::Connection &c = *db.connection;
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL) VALUES (1, 10)"));
    // The title is number 5 but carries invoice key 1. The procedures receive only the invoice
    // key, so they have to reach the title through this column.
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, VALOR) VALUES (5, 1, 10)"));
    c.startTransaction();
    // The codes run from M10000 to M10899, so each has the 6 characters that the length sum counts
    // on.
    for (int i = 0; i < 900; ++i)
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL) VALUES (:K, 1, :M)"),
                  {{QStringLiteral("K"), 100 + i}, {QStringLiteral("M"), QStringLiteral("M%1").arg(10000 + i)}});
    c.commit();
    db::Params k;
    k.set(QStringLiteral("N"), 1, db::ParamType::Integer);
    c.execute(QStringLiteral("BEGIN KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO(:N); END;"), k);
    const QString obs = c.scalar(QStringLiteral("SELECT OBSERVACAO_ITENS FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 5")).toString();
    EXPECT_EQ(obs.size(), 4000);
    EXPECT_TRUE(obs.startsWith(QStringLiteral("Itens: M10000, M10001, "))) << obs.left(40).toStdString();
    EXPECT_TRUE(obs.endsWith(QStringLiteral("..."))) << obs.right(20).toStdString();
    c.execute(QStringLiteral("BEGIN KORVA_FIN.PKG_TITULO_PAGAR.APAGAR_ITENS_OBS_TITULO(:N); END;"), k);
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT OBSERVACAO_ITENS FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 5")).isNull());
}

} // namespace
