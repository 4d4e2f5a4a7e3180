/*
 * Checks the display formats of the invoice lists without any table rows. Each step opens a
 * one-row query whose literals are aliased to a list's column names, passes it to that list's
 * formatting function, then compares the text its fields show. The fixture holds one query at a
 * time, so the values must be read before the next one is opened.
 */
#include "entry_invoice/core/FormatosNota.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

class FormatosNotaTest : public test::BancoNotaEntradaTest
{
protected:
    // Drops the query through the base fixture's hook; the pointer may already be empty, which
    // reset accepts.
    void liberaConsultas() override { query.reset(); }
    // Takes the select list as SQL text. The reference returned is valid only until the next call,
    // which replaces the query and destroys the old one.
    dataset::Query &abre(const QString &colunas)
    {
        query = std::make_unique<dataset::Query>();
        query->SQL().SetText(QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM DUAL"));
        query->Open();
        return *query;
    }
    // Reads the query opened last, so a call before the first abre would dereference a null
    // pointer.
    QString mostra(const char *campo) const { return query->FieldByName(QString::fromLatin1(campo)).DisplayText(); }
    std::unique_ptr<dataset::Query> query;
};

// What each list shows of its values, in the country's form (worked out from the lists' formats).
TEST_F(FormatosNotaTest, TheListsShowMoneyQuantitiesAndRatesInTheCountrysForm)
{
    FormataItensEntrada(abre(QStringLiteral("42300.0 VALOR_TOTAL, 12.5 QUANTIDADE_CONVERSAO, 1920.0 VALOR_UNITARIO_ITEM, 18.0 ICMS, "
                                            "7.25 VALOR_UNITARIO, 1.65 ALIQUOTA_PERCENTUAL_PIS, 3.0 QUANTIDADE_CAIXA, 0.0 POSSUI_COMPOSICAO")));
    EXPECT_EQ(mostra("VALOR_TOTAL"), QStringLiteral("42.300,00"));
    EXPECT_EQ(mostra("QUANTIDADE_CONVERSAO"), QStringLiteral("12,5000"));
    // Unit values carry seven decimals, against four for rates and converted quantities and two
    // for totals.
    EXPECT_EQ(mostra("VALOR_UNITARIO_ITEM"), QStringLiteral("1.920,0000000"));
    EXPECT_EQ(mostra("ICMS"), QStringLiteral("18,0000"));
    EXPECT_EQ(mostra("VALOR_UNITARIO"), QStringLiteral("7,2500000"));
    EXPECT_EQ(mostra("ALIQUOTA_PERCENTUAL_PIS"), QStringLiteral("1,6500"));
    // With POSSUI_COMPOSICAO at 0, the box count has no decimals.
    EXPECT_EQ(mostra("QUANTIDADE_CAIXA"), QStringLiteral("3"));

    // The boxes of a composite product count in fractions.
    FormataItensEntrada(abre(QStringLiteral("3.0 QUANTIDADE_CAIXA, 1.0 POSSUI_COMPOSICAO")));
    EXPECT_EQ(mostra("QUANTIDADE_CAIXA"), QStringLiteral("3,00"));

    FormataTitulosPagar(abre(QStringLiteral("1920.0 VALOR_TITULO, 0.5 MULTA")));
    EXPECT_EQ(mostra("VALOR_TITULO"), QStringLiteral("1.920,00"));
    EXPECT_EQ(mostra("MULTA"), QStringLiteral("0,50"));

    FormataTributacao(abre(QStringLiteral("1234.5 BASE_CALCULO, 12.0 ALIQUOTA, 148.14 IMPOSTO_CREDITADO")));
    EXPECT_EQ(mostra("BASE_CALCULO"), QStringLiteral("1.234,50"));
    EXPECT_EQ(mostra("ALIQUOTA"), QStringLiteral("12,0000"));
    EXPECT_EQ(mostra("IMPOSTO_CREDITADO"), QStringLiteral("148,14"));

    FormataOutraTributacao(abre(QStringLiteral("1500.0 BASE_CALCULO, 1.5 ALIQUOTA")));
    EXPECT_EQ(mostra("BASE_CALCULO"), QStringLiteral("1.500,00"));
    EXPECT_EQ(mostra("ALIQUOTA"), QStringLiteral("1,5000"));

    FormataDistribuicaoCusto(abre(QStringLiteral("2500.75 VALOR")));
    EXPECT_EQ(mostra("VALOR"), QStringLiteral("2.500,75"));
}

} // namespace
