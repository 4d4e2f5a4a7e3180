/*
 * Checks how a stored payable title is split into cost lines from the purchase orders delivered
 * with its invoice. The fixture stores one company, invoice, title and order that together yield
 * exactly one line, and each test calls GeraCustoTituloPreparado on them, comparing the number it
 * returns with the rows read back from the table. The line's value is the title's value times the
 * order's share of the invoice total, with the order's total first multiplied by its index
 * quotation. The second test breaks one condition at a time and expects no line.
 */
#include "entry_invoice/core/ParcelasNota.h"
#include "platform/db/ResultSet.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// Invoice 1 of company 1 (cost object 40), entered 10/03/2026 and issued 09/03/2026, total 600.00, with the
// stored title 500 of 201.00. Purchase order 2026/7 (total 300.00, budget 3001, index 2) was delivered with it.
class CustoTituloPreparadoTest : public test::BancoNotaEntradaTest
{
protected:
    // The base class goes first, since the statements below run through its exec. The delivery row
    // is what ties order 2026/7 to invoice 1.
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        const char *sqls[] = {
            "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF, CODIGO_OBJETO_CUSTO) VALUES (1, 'Frigorífico Serra Azul', 'SC', 40)",
            "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, "
            "SERIE, ORIGEM, SITUACAO, VALOR_TOTAL, DATA_ENTRADA, DATA_EMISSAO) VALUES (1, 1, 701, 1, 1001, '1', 'M', 'A', 600.00, '2026-03-10', '2026-03-09')",
            "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_NOTA_ENTRADA, VALOR, ORIGEM) "
            "VALUES (500, 1, 701, 1, 201.00, 'M')",
            "INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR_TOTAL, CODIGO_EMPENHO, "
            "CODIGO_INDICE) VALUES (2026, 7, 1, 701, 300.00, 3001, 2)",
            "INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA) "
            "VALUES (1, 1, 7, 2026)",
        };
        for (const char *sql : sqls)
            exec(QString::fromUtf8(sql));
    }
    // The cost lines of title 500 as "cost object|budget|value", with two decimals so that they
    // compare as text. The query sets no order, which is enough while a test expects one line at
    // most.
    QStringList linhas()
    {
        const db::ResultSet r = conn().query(QStringLiteral("SELECT CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR FROM KORVA_FIN.CUSTO_TITULO_PAGAR "
                                                            "WHERE SEQUENCIAL_TITULO_PAGAR = 500"));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << QStringLiteral("%1|%2|%3").arg(r.value(i, 0).toInt()).arg(r.value(i, 1).toInt()).arg(r.value(i, 2).toDouble(), 0, 'f', 2);
        return out;
    }
};

// Without a quotation of the order's index the factor is 1: 300.00 of 600.00 is half of 201.00, 100.50.
// With the index at 2 on the issue date: 600.00 of 600.00, all of 201.00.
TEST_F(CustoTituloPreparadoTest, TheStoredTitleTakesItsOrdersShareOfTheInvoice)
{
    EXPECT_EQ(GeraCustoTituloPreparado(conn(), 1, 500, 600.00, QDate(2026, 3, 1)), 1);
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("40|3001|100.50")});

    // Without this the first line would still be in the table and linhas would return two.
    exec(QStringLiteral("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.INDICE_COTACAO (CODIGO_INDICE, DATA, VALOR) VALUES (2, '2026-03-09', 2)"));
    // The cost-system date now equals the entry date, 10/03, and a line is still made: the limit
    // is inclusive. One day later, in the next test, there is none.
    EXPECT_EQ(GeraCustoTituloPreparado(conn(), 1, 500, 600.00, QDate(2026, 3, 10)), 1);
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("40|3001|201.00")});
}

TEST_F(CustoTituloPreparadoTest, NoLineWithoutTheCostSystemOrAnOrderThatCarriesBoth)
{
    struct Caso
    {
        const char *nome;
        const char *preparo; // run before the call; nullptr: nothing
        // A null value means that the cost system has no start date.
        QVariant dataSistema;
        double total;
    };
    const Caso casos[] = {
        {"no cost-system date", nullptr, QVariant(), 600.00},
        {"cost system after the entry date", nullptr, QDate(2026, 3, 11), 600.00},
        {"invoice total 0", nullptr, QDate(2026, 3, 1), 0},
        {"company without cost object", "UPDATE KORVA_FIS.EMPRESA SET CODIGO_OBJETO_CUSTO = NULL", QDate(2026, 3, 1), 600.00},
        {"order without budget", "UPDATE KORVA_MAT.ORDEM_COMPRA SET CODIGO_EMPENHO = NULL", QDate(2026, 3, 1), 600.00},
        {"no delivered order", "DELETE FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE", QDate(2026, 3, 1), 600.00},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // GoogleTest calls SetUp and TearDown once per test, not per case, so the loop does it by
        // hand; otherwise the UPDATE or DELETE of one case would remain for the next. The last
        // SetUp is matched by GoogleTest's own TearDown.
        TearDown();
        SetUp();
        if (c.preparo)
            exec(QString::fromLatin1(c.preparo));
        EXPECT_EQ(GeraCustoTituloPreparado(conn(), 1, 500, c.total, c.dataSistema), 0);
        EXPECT_TRUE(linhas().isEmpty());
    }
}

} // namespace
