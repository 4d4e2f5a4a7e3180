#include "tests/payables/core/PayablesFixture.h"

#include "payables/core/RateioCusto.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"

#include <algorithm>

using namespace korva::payables;
using namespace korva;

namespace {

class RateioCustoTest : public test::PayablesFixture
{
protected:
    void linhas(int chave, std::initializer_list<double> valores)
    {
        exec(QStringLiteral("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K"), {{QStringLiteral("K"), chave}});
        int id = chave * 100;
        for (double v : valores)
            exec(QStringLiteral("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES (:I, :K, :V)"),
                 {{QStringLiteral("I"), ++id}, {QStringLiteral("K"), chave}, {QStringLiteral("V"), v}});
    }
    QList<double> armazenadas(int chave)
    {
        QList<double> out;
        const db::ResultSet r = c->query(QStringLiteral("SELECT VALOR FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K "
                                                        "ORDER BY ID_CUSTO_TITULO_PAGAR"),
                                         {{QStringLiteral("K"), chave}});
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, 0).toDouble();
        return out;
    }
    // Verifica_Rateio on the title: "" when it passes, else the message shown.
    QString verifica(bool ativa = true)
    {
        clearMessages();
        bool resetou = false;
        try {
            Verifica_Rateio(*lista, ativa, [&] { resetou = true; });
        } catch (const core::EAbort &) {
            EXPECT_TRUE(resetou);
            EXPECT_EQ(lista->State(), dataset::dsEdit);
            lista->Cancel();
            return mostrados().join(QLatin1Char('|'));
        }
        EXPECT_TRUE(mostrados().isEmpty());
        return {};
    }
};

TEST_F(RateioCustoTest, StoredLinesMustMatchTheValueToTheCent)
{
    titulo(21, QStringLiteral("R-1"), 1000, test::kHoje.addDays(3), QStringLiteral("D"), 4);
    abreLista(21);
    linhas(21, {333.333, 333.333, 333.333});
    EXPECT_EQ(verifica(), QString());
    linhas(21, {600, 399.99});
    EXPECT_EQ(verifica(), QStringLiteral("error:O total do rateio custo ( 999,99 ) não confere com o \r\nvalor do título ( 1.000,00 ) !"));
    linhas(21, {});
    EXPECT_EQ(verifica(), QStringLiteral("error:O total do rateio custo ( 0,00 ) não confere com o \r\nvalor do título ( 1.000,00 ) !"));
    // Not checked while the window only shows the title.
    EXPECT_EQ(verifica(false), QString());
}

TEST_F(RateioCustoTest, OnlySpeciesThatAskForItAreChecked)
{
    titulo(22, QStringLiteral("R-2"), 1000, test::kHoje.addDays(3), QStringLiteral("D"), 1);
    abreLista(22);
    linhas(22, {10});
    EXPECT_EQ(verifica(), QString());
    EXPECT_DOUBLE_EQ(ValorInicialLinhaRateio(1000, TotalRateioArmazenado(*c, 22)), 990);
    EXPECT_DOUBLE_EQ(ValorInicialLinhaRateio(1000, 600), 400);
    EXPECT_DOUBLE_EQ(TotalRateioArmazenado(*c, 999), 0);
}

TEST_F(RateioCustoTest, EntryInvoiceTitlesTakeTheInvoicesCostRowsToTheCent)
{
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = :D"), {{QStringLiteral("D"), QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, VALOR_TOTAL) VALUES (88, 1, 3)"));
    // Three equal cost rows: a title of 100 gives 33.33, 33.33 and the remaining 33.34.
    for (int i = 1; i <= 3; ++i)
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR) "
                            "VALUES (:I, 88, :E, 1)"),
             {{QStringLiteral("I"), i}, {QStringLiteral("E"), 40 + i}});
    titulo(23, QStringLiteral("N-88"), 100, test::kHoje.addDays(3), QStringLiteral("M"));
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 88 WHERE SEQUENCIAL_TITULO_PAGAR = 23"));
    abreLista(23);
    EXPECT_TRUE(PrecisaGerarCustoTitulo(*lista, false));
    EXPECT_TRUE(GeraCustoTituloPagar(*lista, false, test::kHoje.addDays(3), {}));
    EXPECT_EQ(armazenadas(23), (QList<double>{33.33, 33.33, 33.34}));
    // Lines present and the value unchanged: nothing to do.
    EXPECT_FALSE(PrecisaGerarCustoTitulo(*lista, true));
    // A changed value in edit is written first and the title saved, then the lines follow it.
    lista->Edit();
    lista->FieldByName(QStringLiteral("VALOR")).SetValue(200);
    int gravacoes = 0;
    EXPECT_TRUE(GeraCustoTituloPagar(*lista, true, QDate(), [&] { ++gravacoes; }));
    EXPECT_EQ(gravacoes, 1);
    EXPECT_EQ(armazenadas(23), (QList<double>{66.67, 66.67, 66.66}));
    // Invoices entered before the cost date are left alone.
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = :D"), {{QStringLiteral("D"), QDateTime(test::kHoje, QTime(0, 0))}});
    EXPECT_FALSE(PrecisaGerarCustoTitulo(*lista, false));
}

TEST_F(RateioCustoTest, DistributionTableAddsItsShares)
{
    titulo(24, QStringLiteral("T-1"), 250, test::kHoje.addDays(3));
    exec(QStringLiteral("INSERT INTO KORVA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (5, 'Abate')"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, PERCENTUAL) "
                        "VALUES (1, 5, 41, 33.3333), (2, 5, 42, 33.3333), (3, 5, 43, 33.3334)"));
    linhas(24, {1});
    IncluiCustoPorTabela(*c, 5, 24);
    // 250 x 33.3333 % = 83.33 twice, the last line takes 83.34; the stored line stays.
    QList<double> valores = armazenadas(24);
    std::sort(valores.begin(), valores.end());
    EXPECT_EQ(valores, (QList<double>{1, 83.33, 83.33, 83.34}));
    // A table that does not reach 100 % distributes only its share, line by line.
    exec(QStringLiteral("UPDATE KORVA_GER.TABELA_RATEIO_ITEM SET PERCENTUAL = 10 WHERE ID_TABELA_RATEIO = 5"));
    linhas(24, {});
    IncluiCustoPorTabela(*c, 5, 24);
    EXPECT_EQ(armazenadas(24), (QList<double>{25, 25, 25}));
}

} // namespace
