#include "tests/payables/core/PayablesFixture.h"

#include "payables/core/ParcelasTituloPagar.h"
#include "platform/core/Errors.h"
#include "tests/support/TestDatabase.h"

#include <barrier>
#include <mutex>
#include <thread>

using namespace korva::payables;
using namespace korva;

namespace {

QDate d(int day, int month, int year) { return QDate(year, month, day); }

TEST(ParcelasVencimento, EachScheduleFromTheStartDate)
{
    const struct
    {
        PrazoParcela prazo;
        QDate inicio;
        int dias, diaFixo;
        QList<QDate> esperados;
    } casos[] = {
        // "Projeção Dias": 30 days apart from the original due date.
        {PrazoParcela::ProjecaoDias, d(10, 1, 2025), 30, 0, {d(9, 2, 2025), d(11, 3, 2025)}},
        // "Dia Fixo" from the last day of January: the last day of each shorter month.
        {PrazoParcela::DiaFixo, d(31, 1, 2025), 0, 0, {d(28, 2, 2025), d(31, 3, 2025), d(30, 4, 2025)}},
        {PrazoParcela::DiaFixo, d(31, 1, 2024), 0, 0, {d(29, 2, 2024), d(31, 3, 2024), d(30, 4, 2024)}},
        // A day that February lacks, but not the month's last: back to it in March.
        {PrazoParcela::DiaFixo, d(30, 1, 2025), 0, 0, {d(28, 2, 2025), d(30, 3, 2025)}},
        // The end of February counts as the end of every month.
        {PrazoParcela::DiaFixo, d(28, 2, 2025), 0, 0, {d(31, 3, 2025), d(30, 4, 2025)}},
        // The day field sets the day of the month, the month's last when shorter; across the year.
        {PrazoParcela::DiaFixo, d(31, 1, 2025), 0, 10, {d(10, 2, 2025), d(10, 3, 2025)}},
        {PrazoParcela::DiaFixo, d(5, 12, 2025), 0, 31, {d(31, 1, 2026), d(28, 2, 2026)}},
        // "Data Fixa": every instalment on the start date.
        {PrazoParcela::DataFixa, d(15, 6, 2025), 30, 0, {d(15, 6, 2025), d(15, 6, 2025), d(15, 6, 2025)}},
    };
    for (const auto &c : casos) {
        QList<QDate> obtidos;
        for (int i = 1; i <= c.esperados.size(); ++i)
            obtidos << VencimentoParcela(c.prazo, c.inicio, i, c.dias, c.diaFixo);
        EXPECT_EQ(obtidos, c.esperados) << int(c.prazo) << " " << c.inicio.toString(Qt::ISODate).toStdString();
    }
}

TEST(ParcelasNumeracao, NextNumbersFromTheSourceNumber)
{
    const struct
    {
        const char *origem;
        QStringList esperados;
    } casos[] = {
        {"1234-1/3", {QStringLiteral("1234-2/3"), QStringLiteral("1234-3/3")}},
        {"1234-1", {QStringLiteral("1234-2")}},
        {"1234/3", {QStringLiteral("1234-4")}},
        {"1234-10/12", {QStringLiteral("1234-11/12")}},
        {"ABC-X/3", {QStringLiteral("ABC-1/3")}},
        // Without a separator the source is the first instalment (not "-1235").
        {"1234", {QStringLiteral("1234-2"), QStringLiteral("1234-3")}},
        // An empty instalment part counts as the first; blanks around it are dropped.
        {"NF- /2", {QStringLiteral("NF-2/2")}},
        {"NF-01 -B", {QStringLiteral("NF-2/B")}},
    };
    for (const auto &c : casos) {
        const NumeroParcelado n = DecompoeNumeroTitulo(QString::fromLatin1(c.origem));
        QStringList obtidos;
        for (int i = 0; i < c.esperados.size(); ++i)
            obtidos << NumeroParcela(n, PrimeiraParcelaNova(n) + i);
        EXPECT_EQ(obtidos, c.esperados) << c.origem;
    }
}

TEST(ParcelasRateio, LinesSpreadInProportionNeverBelowZero)
{
    // 600 + 400 over an instalment of 300: 180 + 120 (not 600 and -300).
    EXPECT_EQ(RateiaLinhas({600, 400}, 300), (QList<double>{180, 120}));
    // Thirds: the last line takes the cent the rounding leaves.
    EXPECT_EQ(RateiaLinhas({100, 100, 100}, 100), (QList<double>{33.33, 33.33, 33.34}));
    // Lines that already add up to the instalment stay as they are, to the cent.
    EXPECT_EQ(RateiaLinhas({333.333, 666.667}, 1000), (QList<double>{333.333, 666.667}));
    EXPECT_EQ(RateiaLinhas({}, 500), QList<double>{});
}

class ParcelasTest : public test::PayablesFixture
{
protected:
    void SetUp() override
    {
        PayablesFixture::SetUp();
        titulo(50, QStringLiteral("1234-1/3"), 1000, d(10, 1, 2025));
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET CAMPO_LIVRE = '1234567890', NOSSO_NUMERO = '777', FATOR_VENCIMENTO = '9999', "
                            "DIGITO_CODIGO_BARRA = '5', CODIGO_BANCO_FORNECEDOR = 237, OBSERVACAO = 'Lote 7', CODIGO_OBJETO_CUSTO = 12 "
                            "WHERE SEQUENCIAL_TITULO_PAGAR = 50"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, VALOR) "
                            "VALUES (5001, 50, 31, 600)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, VALOR) "
                            "VALUES (5002, 50, 32, 400)"));
    }
    PedidoParcelas pedido(int quantidade)
    {
        PedidoParcelas p;
        p.origem = 50;
        p.quantidade = quantidade;
        p.prazo = PrazoParcela::ProjecaoDias;
        p.inicio = d(10, 1, 2025);
        p.dias = 30;
        return p;
    }
    // The message of a refused run ("" when it passed).
    QString gera(const PedidoParcelas &p, ParcelasGeradas *out = nullptr)
    {
        clearMessages();
        try {
            const ParcelasGeradas g = GeraParcelas(*c, p);
            if (out)
                *out = g;
        } catch (const core::EAbort &) {
            return mostrados().join(QLatin1Char('|'));
        }
        return {};
    }
    int titulos() { return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR")).toInt(); }
    int linhas() { return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR")).toInt(); }
};

TEST_F(ParcelasTest, TwoInstalmentsCopyTheTitleAndSpreadItsDistribution)
{
    ParcelasGeradas g;
    ASSERT_EQ(gera(pedido(2), &g), QString());
    ASSERT_EQ(g.chaves.size(), 2);
    const db::ResultSet r = c->query(QStringLiteral("SELECT NUMERO_TITULO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, ORIGEM, CODIGO_FORNECEDOR, "
                                                    "CODIGO_BANCO_FORNECEDOR, OBSERVACAO, CAMPO_LIVRE, NOSSO_NUMERO, FATOR_VENCIMENTO, "
                                                    "DIGITO_CODIGO_BARRA, USUARIO_CRIACAO, SITUACAO_APROVACAO FROM KORVA_FIN.TITULO_PAGAR "
                                                    "WHERE SEQUENCIAL_TITULO_PAGAR <> 50 ORDER BY NUMERO_TITULO"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("1234-2/3"));
    EXPECT_EQ(r.value(0, 1).toDateTime().date(), d(9, 2, 2025));
    EXPECT_EQ(r.value(0, 2).toDateTime().date(), d(9, 2, 2025));
    EXPECT_EQ(r.value(1, 0).toString(), QStringLiteral("1234-3/3"));
    EXPECT_EQ(r.value(1, 1).toDateTime().date(), d(11, 3, 2025));
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(r.value(i, 3).toDouble(), 1000);
        EXPECT_EQ(r.value(i, 4).toString(), QStringLiteral("D"));
        EXPECT_EQ(r.value(i, 5).toInt(), 701);
        EXPECT_EQ(r.value(i, 6).toInt(), 237);
        EXPECT_EQ(r.value(i, 7).toString(), QStringLiteral("Lote 7"));
        // The source's boleto is not the instalment's.
        for (int col = 8; col <= 11; ++col)
            EXPECT_TRUE(r.value(i, col).isNull()) << col;
        EXPECT_EQ(r.value(i, 12).toString().toUpper(), c->user().toUpper());
        EXPECT_EQ(r.value(i, 13).toString(), QStringLiteral("N")); // the database's default
    }
    // The distribution copied for each instalment (equal value: as it is).
    const db::ResultSet custo = c->query(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, VALOR FROM KORVA_FIN.CUSTO_TITULO_PAGAR "
                                                        "WHERE SEQUENCIAL_TITULO_PAGAR = :K ORDER BY CODIGO_OBJETO_CUSTO"),
                                         {{QStringLiteral("K"), g.chaves[1]}});
    ASSERT_EQ(custo.rowCount(), 2);
    EXPECT_EQ(custo.value(0, 1).toInt(), 31);
    EXPECT_DOUBLE_EQ(custo.value(0, 2).toDouble(), 600);
    EXPECT_DOUBLE_EQ(custo.value(1, 2).toDouble(), 400);
}

TEST_F(ParcelasTest, AFailureAtAnyInstalmentLeavesNoInstalment)
{
    // The key the second instalment will get is already taken: its insert fails.
    const qint64 proximo = c->nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_TITULO_PAGAR"));
    titulo(int(proximo + 2), QStringLiteral("OUTRO-1"), 10, d(1, 2, 2025));
    const int antes = titulos();
    const int linhasAntes = linhas();
    EXPECT_THROW(GeraParcelas(*c, pedido(3)), db::DatabaseError);
    EXPECT_EQ(titulos(), antes);
    EXPECT_EQ(linhas(), linhasAntes);
    EXPECT_FALSE(c->inTransaction());
}

TEST_F(ParcelasTest, ARefusedRunWritesNothing)
{
    const int antes = titulos();
    // The third instalment's number is taken for the same company, species and supplier.
    titulo(60, QStringLiteral("1234-4/3"), 10, d(1, 2, 2025));
    EXPECT_EQ(gera(pedido(3)), QStringLiteral("warning:Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, "
                                              "espécie e empresa!"));
    EXPECT_EQ(titulos(), antes + 1);
    // Another supplier's title of the same number is no duplicate.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET CODIGO_FORNECEDOR = 704 WHERE SEQUENCIAL_TITULO_PAGAR = 60"));
    EXPECT_EQ(gera(pedido(3)), QString());
    EXPECT_EQ(titulos(), antes + 4);

    EXPECT_EQ(gera(pedido(0)), QStringLiteral("error:Digite a quantidade de parcelas !"));
    PedidoParcelas previsao = pedido(1);
    previsao.previsao = true;
    previsao.emissao = d(2, 1, 2025);
    EXPECT_EQ(gera(previsao), QStringLiteral("error:É necessário informar a Empresa Local!  "));
    previsao.empresaLocal = 3;
    previsao.emissao = QDate();
    EXPECT_EQ(gera(previsao), QStringLiteral("error:É necessário informar data de Emissão!  "));
    EXPECT_EQ(titulos(), antes + 4);
}

TEST_F(ParcelasTest, AForecastTakesItsOwnPlaceAndEmission)
{
    PedidoParcelas p = pedido(1);
    p.previsao = true;
    p.empresaLocal = 3;
    p.emissao = d(2, 1, 2025);
    ParcelasGeradas g;
    ASSERT_EQ(gera(p, &g), QString());
    const db::ResultSet r = c->query(QStringLiteral("SELECT ORIGEM, CODIGO_EMPRESA_LOCAL, DATA_EMISSAO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
                                     {{QStringLiteral("K"), g.chaves[0]}});
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("P"));
    EXPECT_EQ(r.value(0, 1).toInt(), 3);
    EXPECT_EQ(r.value(0, 2).toDateTime().date(), d(2, 1, 2025));
}

TEST_F(ParcelasTest, TheLastInstalmentOfAnInvoiceTakesWhatTheInvoiceLeaves)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, VALOR_TOTAL) VALUES (90, 1, 1000)"));
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = 400, ORIGEM = 'M', SEQUENCIAL_NOTA_ENTRADA = 90 WHERE SEQUENCIAL_TITULO_PAGAR = 50"));
    titulo(51, QStringLiteral("1234-9/9"), 300, d(10, 1, 2025), QStringLiteral("M"));
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 90 WHERE SEQUENCIAL_TITULO_PAGAR = 51"));
    const int antes = titulos();
    // Two instalments of 400 would take the invoice's titles to 1500 of 1000: refused, nothing written.
    EXPECT_EQ(gera(pedido(2)), QStringLiteral("warning:Operação não permitida! As parcelas ultrapassam o valor total da nota de entrada. "
                                              "Por favor verifique a quantidade de parcelas."));
    EXPECT_EQ(titulos(), antes);
    // One: the 300 left; the distribution (600 + 400 of a title of 400) spread over it.
    ParcelasGeradas g;
    ASSERT_EQ(gera(pedido(1), &g), QString());
    EXPECT_EQ(g.valores, QList<double>{300});
    const db::ResultSet custo = c->query(QStringLiteral("SELECT VALOR FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K "
                                                        "ORDER BY CODIGO_OBJETO_CUSTO"),
                                         {{QStringLiteral("K"), g.chaves[0]}});
    ASSERT_EQ(custo.rowCount(), 2);
    EXPECT_DOUBLE_EQ(custo.value(0, 0).toDouble(), 180);
    EXPECT_DOUBLE_EQ(custo.value(1, 0).toDouble(), 120);
    // The invoice now fully billed (400 + 300 + 300 = 1000): a remainder of exactly 0 leaves nothing for another
    // instalment, which is refused rather than made of the source's 400.
    const int depois = titulos();
    EXPECT_EQ(gera(pedido(1)), QStringLiteral("warning:Operação não permitida! As parcelas ultrapassam o valor total da nota de entrada. "
                                              "Por favor verifique a quantidade de parcelas."));
    EXPECT_EQ(titulos(), depois);
}

TEST_F(ParcelasTest, TwoClerksSplittingOneTitleAtOnceNeverRepeatANumberNorPassTheInvoiceTotal)
{
    // An invoice of 3000.00 with one title 1234-1/3 of 1000.00, which two clerks split into two instalments at
    // the same moment, each on a session of their own, in 5 rounds. The first run writes 1234-2/3 (1000.00,
    // the title's value) and 1234-3/3 (1000.00, what the invoice leaves: 3000 - 1000 - 1000); the second then
    // finds 1234-2/3 taken and is refused. The invoice's titles stay three, adding up to 3000.00.
    // (SQLite's write lock makes the two runs serial; PostgreSQL lets them overlap.)
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, VALOR_TOTAL) VALUES (90, 1, 3000)"));
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = 'M', SEQUENCIAL_NOTA_ENTRADA = 90 WHERE SEQUENCIAL_TITULO_PAGAR = 50"));
    constexpr int kRodadas = 5;
    int recusas = 0;
    QStringList erros;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        exec(QStringLiteral("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR <> 50"));
        exec(QStringLiteral("DELETE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR <> 50"));
        std::barrier juntos(2);
        std::mutex m;
        auto clerk = [&]() {
            auto outra = test::openAgain(fresh.settings);
            outra->session().setEmpresa(1);
            juntos.arrive_and_wait();
            try {
                GeraParcelas(*outra, pedido(2));
            } catch (const core::EAbort &) {
                std::lock_guard<std::mutex> trava(m);
                ++recusas;
            } catch (const std::exception &e) {
                std::lock_guard<std::mutex> trava(m);
                erros << QString::fromUtf8(e.what());
            }
        };
        std::thread a(clerk), b(clerk);
        a.join();
        b.join();
        const db::ResultSet r = c->query(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT NUMERO_TITULO), SUM(VALOR) FROM KORVA_FIN.TITULO_PAGAR "
                                                        "WHERE SEQUENCIAL_NOTA_ENTRADA = 90"));
        EXPECT_EQ(r.value(0, 0).toInt(), 3) << "round " << rodada;
        EXPECT_EQ(r.value(0, 1).toInt(), 3) << "round " << rodada;
        EXPECT_DOUBLE_EQ(r.value(0, 2).toDouble(), 3000.00) << "round " << rodada;
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(recusas, kRodadas) << "the second clerk of each round is refused";
}

} // namespace
