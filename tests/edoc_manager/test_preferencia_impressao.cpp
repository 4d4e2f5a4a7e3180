#include "edoc_manager/core/PreferenciaImpressao.h"

#include <gtest/gtest.h>

using namespace korva::edoc_manager;

namespace {

TEST(PreferenciaImpressaoRegras, ThePrinterListAndTheChosenPrinter)
{
    const struct
    {
        const char *caso, *lista, *guardada;
        QStringList nomes;
        int posicao;
    } casos[] = {
        {"two names each followed by ;", "Impressora Padrão eDoc; HP Fiscal ;", "HP Fiscal",
         {QStringLiteral("Impressora Padrão eDoc"), QStringLiteral("HP Fiscal")}, 1},
        {"an empty entry between two", "A;;B", "B", {QStringLiteral("A"), QStringLiteral("B")}, 1},
        {"a printer no longer listed", "A;B", "C", {QStringLiteral("A"), QStringLiteral("B")}, 0},
        {"the last without ;", "A; B", "B", {QStringLiteral("A"), QStringLiteral("B")}, 1},
        {"blank", " ; ", "", {}, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const QStringList nomes = impressorasEdoc(QString::fromUtf8(c.lista));
        EXPECT_EQ(nomes, c.nomes);
        EXPECT_EQ(posicaoImpressora(nomes, QString::fromUtf8(c.guardada)), c.posicao);
    }
    EXPECT_EQ(obterImpressoraEdoc(true, 1, QStringLiteral("HP Fiscal")), QStringLiteral("HP Fiscal"));
    EXPECT_EQ(obterImpressoraEdoc(true, 0, QStringLiteral("Impressora Padrão eDoc")), QString()) << "the default printer";
    EXPECT_EQ(obterImpressoraEdoc(false, 1, QStringLiteral("HP Fiscal")), QString());
}

} // namespace
