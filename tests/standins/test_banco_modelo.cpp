// The test databases' demo templates, on the backend the suite runs on: a template is kept by what wrote it, so
// that a developer's reused cluster or template folder never hands out a demo that other demo code wrote.
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using namespace korva;

// Every demo written draws a new password for the plant's document-manager login: two databases copied from one
// template share it, two written apart do not.
QString senhaDoGerenciador(test::FreshDatabase &banco)
{
    return banco.connection->scalar(QStringLiteral("SELECT EDOC_SENHA FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1")).toString();
}

TEST(BancoModelo, TheDemoTemplateIsKeptByTheDemoWriterThatWroteIt)
{
    const QString a = QStringLiteral("testea1"), b = QStringLiteral("testeb2");
    // Any template a run before this one left under these keys.
    test::dropTemplate(true, a);
    test::dropTemplate(true, b);
    QString primeira, mesma, outra;
    {
        test::FreshDatabase banco = test::freshDatabase(true, a);
        primeira = senhaDoGerenciador(banco);
    }
    {
        test::FreshDatabase banco = test::freshDatabase(true, a);
        mesma = senhaDoGerenciador(banco);
    }
    {
        test::FreshDatabase banco = test::freshDatabase(true, b);
        outra = senhaDoGerenciador(banco);
    }
    test::dropTemplate(true, a);
    test::dropTemplate(true, b);
    ASSERT_FALSE(primeira.isEmpty());
    EXPECT_EQ(mesma, primeira) << "the same demo writer made its template again";
    EXPECT_FALSE(outra.isEmpty());
    EXPECT_NE(outra, primeira) << "another demo writer reused the template of the first";
}

// The build's own key is the one freshDatabase(true) keeps its template by, and a key that cannot name a
// template is refused rather than used.
TEST(BancoModelo, TheBuildsKeyNamesTheTemplateAndABadKeyIsRefused)
{
    const QString chave = test::demoWriterKey();
    EXPECT_EQ(chave.size(), 12);
    for (const QChar ch : chave)
        EXPECT_TRUE((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || (ch >= QLatin1Char('a') && ch <= QLatin1Char('f'))) << chave.toStdString();
    {
        test::FreshDatabase padrao = test::freshDatabase(true);
        test::FreshDatabase daChave = test::freshDatabase(true, chave);
        EXPECT_EQ(senhaDoGerenciador(daChave), senhaDoGerenciador(padrao));
    }
    for (const char *ruim : {"", "a;drop", "Maiuscula", "abcdefghijklmnopq"}) {
        SCOPED_TRACE(ruim);
        EXPECT_THROW(test::freshDatabase(true, QString::fromLatin1(ruim)), db::ConnectionError);
    }
}

} // namespace
