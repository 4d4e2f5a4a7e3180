// Receivable offsets of an entry invoice on the backend under test: which titles are offered, and that the
// scratch list of one session never reaches the offsets of another.
#include "items/core/CompensacaoTitulos.h"
#include "tests/items/core/ItemsFixture.h"

using namespace korva;
using namespace korva::items;

namespace {

class CompensacaoTitulos : public test::ItemsDatabaseTest
{
protected:
    void SetUp() override
    {
        ItemsDatabaseTest::SetUp();
        insert(QStringLiteral("KORVA_FIN.CLIENTE"), {{"CODIGO_CLIENTE", 900}, {"RAZAO_SOCIAL", QStringLiteral("Frigorífico do Vale Verde Indústria e Comércio Ltda")}});
        conn().execute(QStringLiteral("UPDATE KORVA_FIN.INDICE SET CIFRA = 'R$' WHERE CODIGO_INDICE = 1"));
        //       key  company due date   value  received  currency  written off
        titulo(11, 1, QDate(2026, 4, 10), 500, 0, 1, false);
        titulo(12, 1, QDate(2026, 4, 1), 300, 100, 1, false);  // 200 open, due first
        titulo(13, 1, QDate(2026, 4, 5), 300, 300, 1, false);  // nothing open
        titulo(14, 1, QDate(2026, 4, 6), 800, 0, 2, false);    // other currency
        titulo(15, 2, QDate(2026, 4, 7), 900, 0, 1, false);    // other company
        titulo(16, 1, QDate(2026, 4, 8), 100, 0, 1, true);     // written off
    }
    void titulo(int chave, int empresa, const QDate &vencimento, double valor, double recebido, int moeda, bool baixado)
    {
        insert(QStringLiteral("KORVA_FIN.TITULO_RECEBER"),
               {{"SEQUENCIAL_TITULO_RECEBER", chave}, {"CODIGO_EMPRESA", empresa}, {"CODIGO_CLIENTE", 900}, {"NUMERO_TITULO", QStringLiteral("TR-%1").arg(chave)},
                {"DATA_VENCIMENTO", vencimento.startOfDay()}, {"VALOR", valor}, {"VALOR_RECEBIDO", recebido}, {"CODIGO_INDICE", moeda},
                {"DATA_BAIXA", baixado ? QVariant(vencimento.startOfDay()) : QVariant()}});
    }
    static QList<int> chaves(const std::vector<TituloCompensacao> &t)
    {
        QList<int> k;
        for (const TituloCompensacao &x : t)
            k << int(x.sequencialTituloReceber);
        return k;
    }
    QList<int> compensados(db::Connection &c, int nota)
    {
        const db::ResultSet r = c.query(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO WHERE SEQUENCIAL_NOTA_ENTRADA = :N "
                                                       "ORDER BY SEQUENCIAL_TITULO_RECEBER"),
                                        {{QStringLiteral("N"), nota}});
        QList<int> k;
        for (const auto &row : r.rows())
            k << row.at(0).toInt();
        return k;
    }
};

TEST_F(CompensacaoTitulos, OffersOpenTitlesOfTheCurrencyAndCompanyByDueDate)
{
    const std::vector<TituloCompensacao> t = titulosCompensacao(conn(), 900, 1, 1, 100);
    EXPECT_EQ(chaves(t), (QList<int>{12, 11}));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_DOUBLE_EQ(t[0].valorAberto, 200);
    EXPECT_EQ(t[0].favorecido, QStringLiteral("Frigorífico do Vale Verde Indústria e Co")); // 40 characters
    EXPECT_EQ(t[0].cifra, QStringLiteral("R$"));
    // No currency and no company: any.
    EXPECT_EQ(chaves(titulosCompensacao(conn(), 900, QVariant(), 0, 100)), (QList<int>{12, 14, 15, 11}));
    // Already offset against this invoice: not offered again (but still to another invoice).
    registraCompensacao(conn(), 100, {12});
    EXPECT_EQ(chaves(titulosCompensacao(conn(), 900, 1, 1, 100)), (QList<int>{11}));
    EXPECT_EQ(chaves(titulosCompensacao(conn(), 900, 1, 1, 101)), (QList<int>{12, 11}));
}

TEST_F(CompensacaoTitulos, OffsetsOfTwoSessionsNeverMix)
{
    // A scratch list another session left committed under the same key (as an interrupted offset did).
    std::unique_ptr<db::Connection> outra = test::openAgain(conn().settings());
    outra->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (3, 15)"));
    EXPECT_EQ(registraCompensacao(conn(), 100, {11, 12}), 2);
    EXPECT_EQ(registraCompensacao(*outra, 200, {14}), 1);
    EXPECT_EQ(compensados(conn(), 100), (QList<int>{11, 12}));
    EXPECT_EQ(compensados(*outra, 200), (QList<int>{14}));
    // Nothing of either list outlives its operation.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 3")).toInt(), 0);

    if (conn().backend() == db::Backend::PostgreSQL) {
        // A session halfway through its offset (its list written, not committed) while another one records
        // its own: neither sees the other's list.
        outra->startTransaction();
        outra->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (3, 16)"));
        EXPECT_EQ(registraCompensacao(conn(), 101, {11}), 1);
        outra->rollback();
        EXPECT_EQ(compensados(conn(), 101), (QList<int>{11}));
    }
}

TEST_F(CompensacaoTitulos, OneStatementRecordsTheTitlesInDueDateOrder)
{
    EXPECT_EQ(registraCompensacao(conn(), 100, {11, 12, 13}), 3);
    const db::ResultSet r = conn().query(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, ID_NOTA_ENTRADA_COMPENSACAO, SEQUENCIAL_TITULO_PAGAR "
                                                        "FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO"));
    ASSERT_EQ(r.rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(r.value(i, 1).isNull());
        EXPECT_TRUE(r.value(i, 2).isNull());
    }
    EXPECT_EQ(registraCompensacao(conn(), 100, {}), 0);
}

} // namespace
