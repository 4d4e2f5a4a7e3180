#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;

namespace {

struct Divergencia
{
    QString tipo, descricao, a, b;
};

QList<Divergencia> valida(db::Connection &c, int nota)
{
    db::Params p;
    p.set(QStringLiteral("SEQUENCIAL_NOTA"), nota, db::ParamType::Integer);
    c.execute(QStringLiteral("BEGIN KORVA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA(:SEQUENCIAL_NOTA); END;"), p);
    const db::ResultSet rs = c.query(QStringLiteral("SELECT TIPO, DESCRICAO, VALOR_A, VALOR_B FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA "
                                                    "WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND SITUACAO = 'P' ORDER BY TIPO DESC"),
                                     db::Params{}.set(QStringLiteral("N"), nota, db::ParamType::Integer));
    QList<Divergencia> out;
    for (int i = 0; i < rs.rowCount(); ++i)
        out.append({rs.value(i, 0).toString(), rs.value(i, 1).toString(), rs.value(i, 2).toString(), rs.value(i, 3).toString()});
    return out;
}

// The three outcomes of a close come from the validation: no item is mandatory, titles that do not add up
// to the total are a warning, and an invoice with items and matching titles (or none) has nothing left.
TEST(StandinValidacaoNotaTest, ItemsAndTitlesGiveEachOutcome)
{
    auto db = test::freshDatabase();
    db::Connection &c = *db.connection;
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL) VALUES (1, 300.00)"));
    auto d = valida(c, 1);
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].tipo, QStringLiteral("O"));
    EXPECT_EQ(d[0].descricao, QStringLiteral("Nota de entrada sem itens."));

    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL) VALUES (10, 1, 300)"));
    EXPECT_TRUE(valida(c, 1).isEmpty()); // no titles yet: nothing to compare

    // Two instalments of 100.00 and 199.99 against 300.00 by the due dates; a title of the invoice that
    // is not among them does not count while the invoice has due dates.
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, VALOR) "
                             "VALUES (20, 1, 100.00), (21, 1, 199.99), (22, 1, 0.01)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR) VALUES (1, 20), (1, 21)"));
    d = valida(c, 1);
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].tipo, QStringLiteral("A"));
    // Written as the Brazilian session writes money.
    EXPECT_EQ(d[0].a, QStringLiteral("299,99"));
    EXPECT_EQ(d[0].b, QStringLiteral("300,00"));

    // Without due dates the invoice's own titles count: 300.00 in all.
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.VENCIMENTOS_NOTA"));
    EXPECT_TRUE(valida(c, 1).isEmpty());
}

TEST(StandinValidacaoNotaTest, ResolvedRowsStayAndPendingOnesAreWrittenAgain)
{
    auto db = test::freshDatabase();
    db::Connection &c = *db.connection;
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL) VALUES (1, 10), (2, 10)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, TIPO, SITUACAO) "
                             "VALUES (901, 1, 'resolvida', 'O', 'R'), (902, 1, 'antiga', 'A', 'P'), (903, 2, 'de outra nota', 'A', 'P')"));
    valida(c, 1);
    const db::ResultSet rs = c.query(QStringLiteral("SELECT DESCRICAO FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA ORDER BY SEQUENCIAL_NOTA_ENTRADA, DESCRICAO"));
    ASSERT_EQ(rs.rowCount(), 3);
    EXPECT_EQ(rs.value(0, 0).toString(), QStringLiteral("Nota de entrada sem itens."));
    EXPECT_EQ(rs.value(1, 0).toString(), QStringLiteral("resolvida"));
    EXPECT_EQ(rs.value(2, 0).toString(), QStringLiteral("de outra nota"));
}

} // namespace
