#include "entry_invoice/core/NotaEntradaLista.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace korva::entry_invoice;

using namespace korva;

namespace {

// A database reached as "Data_Base" with two suppliers and a handful of invoices of two companies.
class NotaEntradaListaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_db = test::freshDatabase();
        database = std::make_unique<db::Database>();
        database->setDatabaseName(QStringLiteral("Data_Base"));
        database->attach(m_db.connection.get());
        for (const auto &[codigo, nome] : {std::pair{701, "Curtume Vale Verde Ltda"}, {702, "Rações Sul Ltda"}})
            conn().execute(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (:C, :N)"),
                           db::Params{{QStringLiteral("C"), codigo}, {QStringLiteral("N"), QString::fromUtf8(nome)}});
        // (sequential, company, supplier, number, emission, entry, situation, total)
        invoice(11, 1, 701, 20931, QDate(2026, 3, 15), QDate(2026, 3, 16), "F", 1234.56);
        invoice(12, 1, 702, 88, QDate(2026, 3, 17), QDate(2026, 3, 18), "A", 186450.0);
        invoice(13, 1, 0, 5, QDate(2026, 3, 1), QDate(2026, 3, 16), "D", QVariant());
        invoice(14, 2, 701, 999, QDate(2026, 3, 20), QDate(2026, 3, 20), "A", 10.0);
    }
    void TearDown() override
    {
        lista.reset();
        database.reset();
        m_db = {};
    }

    void invoice(int seq, int empresa, int fornecedor, int numero, QDate emissao, QDate entrada, const char *situacao, const QVariant &total)
    {
        conn().execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, "
                                      "SERIE, DATA_EMISSAO, DATA_ENTRADA, SITUACAO, VALOR_TOTAL) VALUES (:S, :E, :F, :N, '1', :DE, :DN, :SIT, :V)"),
                       db::Params{{QStringLiteral("S"), seq},
                                  {QStringLiteral("E"), empresa},
                                  {QStringLiteral("F"), fornecedor ? QVariant(fornecedor) : QVariant()},
                                  {QStringLiteral("N"), numero},
                                  {QStringLiteral("DE"), QDateTime(emissao, QTime(8, 30))},
                                  {QStringLiteral("DN"), QDateTime(entrada, QTime(0, 0))},
                                  {QStringLiteral("SIT"), QString::fromLatin1(situacao)},
                                  {QStringLiteral("V"), total}});
    }

    dataset::Query &open(const QVariant &empresa)
    {
        lista = std::make_unique<dataset::Query>();
        lista->AfterOpen = [](dataset::DataSet &d) { FormataNotaEntradaLista(d); };
        PreparaNotaEntradaLista(*lista);
        AbreNotaEntradaLista(*lista, empresa);
        return *lista;
    }

    // One column of every row, as shown.
    QStringList shown(const QString &field)
    {
        QStringList out;
        for (lista->First(); !lista->Eof(); lista->Next())
            out << lista->FieldByName(field).DisplayText();
        return out;
    }

    db::Connection &conn() { return *m_db.connection; }

    std::unique_ptr<db::Database> database;
    std::unique_ptr<dataset::Query> lista;

private:
    test::FreshDatabase m_db;
};

TEST_F(NotaEntradaListaTest, ListsTheCompanysInvoicesNewestEntryFirstAsShownInPtBr)
{
    open(1);
    // Entries 18/03 (seq 12), then 16/03 twice: the higher sequential first (13, 11). Company 2's
    // invoice is not there; the invoice without supplier still is.
    EXPECT_EQ(shown(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")), (QStringList{"12", "13", "11"}));
    EXPECT_EQ(shown(QStringLiteral("NOTA_ENTRADA")), (QStringList{"88", "5", "20931"}));
    EXPECT_EQ(shown(QStringLiteral("RAZAO_SOCIAL")), (QStringList{QStringLiteral("Rações Sul Ltda"), "", "Curtume Vale Verde Ltda"}));
    EXPECT_EQ(shown(QStringLiteral("VALOR_TOTAL")), (QStringList{"186.450,00", "", "1.234,56"}));
    EXPECT_EQ(shown(QStringLiteral("DATA_EMISSAO")), (QStringList{"17/03/2026", "01/03/2026", "15/03/2026"}));
    EXPECT_EQ(shown(QStringLiteral("DATA_ENTRADA")), (QStringList{"18/03/2026", "16/03/2026", "16/03/2026"}));
    EXPECT_EQ(shown(QStringLiteral("SITUACAO")), (QStringList{"A", "D", "F"}));

    // Another company, bound to the same statement.
    AbreNotaEntradaLista(*lista, 2);
    EXPECT_EQ(shown(QStringLiteral("NOTA_ENTRADA")), QStringList{"999"});
    EXPECT_EQ(shown(QStringLiteral("VALOR_TOTAL")), QStringList{"10,00"});
}

TEST_F(NotaEntradaListaTest, UnknownCompanyListsNothing)
{
    for (const QVariant &empresa : {QVariant(), QVariant(0), QVariant(3)}) {
        SCOPED_TRACE(empresa.toString().toStdString());
        EXPECT_TRUE(open(empresa).IsEmpty());
    }
}

TEST_F(NotaEntradaListaTest, MarkersTakeAConditionAndASortOnBothBackends)
{
    // The filter writes its condition on the line after the WHERE marker; the sort replaces what follows
    // the ORDER BY marker. Both must leave a statement the database runs, with the company still bound.
    const QStringList lines = SQLNotaEntradaLista().split(QLatin1Char('\n'));
    const int where = int(lines.indexOf(QStringLiteral("/* Clausula WHERE */")));
    const int order = int(lines.indexOf(QStringLiteral("/* Clausula ORDER BY */")));
    ASSERT_GE(where, 0);
    ASSERT_GT(order, where);
    QStringList changed = lines.mid(0, order + 1);
    changed.insert(where + 1, QStringLiteral(" AND N.VALOR_TOTAL >= 1000"));
    changed << QStringLiteral("ORDER BY N.NOTA_ENTRADA");

    dataset::Query &q = open(1);
    q.Close();
    q.SQL().SetText(changed.join(QLatin1Char('\n')));
    q.Open();
    EXPECT_EQ(shown(QStringLiteral("NOTA_ENTRADA")), (QStringList{"88", "20931"}));
}

} // namespace
