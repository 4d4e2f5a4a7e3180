// A statement's named values: a name found whatever its case, set once however often it is set, in lists
// short and long (a long list, as the merged rows of a statement of several rows, is looked up by index).

#include "platform/db/Params.h"

#include <gtest/gtest.h>

using namespace korva::db;

namespace {

TEST(ParamsTest, NamesAreFoundWhateverTheirCaseInShortAndLongLists)
{
    for (const int tamanho : {3, 24, 25, 200}) {
        SCOPED_TRACE(tamanho);
        Params p;
        for (int i = 0; i < tamanho; ++i)
            p.set(QStringLiteral("Valor_%1").arg(i), i);
        // Set again under another case: the same parameter, not a new one.
        p.set(QStringLiteral("VALOR_0"), 100);
        p.set(QStringLiteral("valor_%1").arg(tamanho - 1), -1);
        EXPECT_EQ(p.count(), tamanho);
        EXPECT_EQ(p.value(QStringLiteral("valor_0")).toInt(), 100);
        EXPECT_EQ(p.value(QStringLiteral("VALOR_%1").arg(tamanho - 1)).toInt(), -1);
        if (tamanho > 2) {
            EXPECT_EQ(p.value(QStringLiteral("vAlOr_1")).toInt(), 1);
        }
        EXPECT_FALSE(p.contains(QStringLiteral("VALOR_%1").arg(tamanho)));
        EXPECT_FALSE(p.contains(QStringLiteral("VALOR")));
        // The name keeps the spelling it was first given.
        EXPECT_EQ(p.find(QStringLiteral("VALOR_0"))->name, QStringLiteral("Valor_0"));
    }
}

TEST(ParamsTest, ALongListCopiedMovedOrClearedAndFilledAgainFindsItsOwnValues)
{
    Params p;
    for (int i = 0; i < 40; ++i)
        p.set(QStringLiteral("A%1").arg(i), i);
    ASSERT_EQ(p.value(QStringLiteral("a39")).toInt(), 39); // the index is built
    Params copia = p;
    copia.set(QStringLiteral("A39"), 390);
    EXPECT_EQ(copia.value(QStringLiteral("a39")).toInt(), 390);
    EXPECT_EQ(p.value(QStringLiteral("a39")).toInt(), 39);
    Params movida = std::move(p);
    EXPECT_EQ(movida.value(QStringLiteral("A10")).toInt(), 10);
    // The list moved from is filled again with other names: the old ones are not found in it.
    for (int i = 0; i < 30; ++i)
        p.set(QStringLiteral("B%1").arg(i), -i);
    EXPECT_FALSE(p.contains(QStringLiteral("A10")));
    EXPECT_EQ(p.value(QStringLiteral("b29")).toInt(), -29);
    movida.clear();
    for (int i = 0; i < 30; ++i)
        movida.set(QStringLiteral("C%1").arg(i), i * 2);
    EXPECT_FALSE(movida.contains(QStringLiteral("A10")));
    EXPECT_EQ(movida.value(QStringLiteral("c25")).toInt(), 50);
    EXPECT_EQ(movida.count(), 30);
}

TEST(ParamsTest, AccentedNamesMatchWithoutRegardToCase)
{
    for (const int outros : {0, 30}) {
        SCOPED_TRACE(outros);
        Params p;
        for (int i = 0; i < outros; ++i)
            p.set(QStringLiteral("X%1").arg(i), i);
        p.set(QStringLiteral("DESCRIÇÃO"), QStringLiteral("a"));
        p.set(QStringLiteral("K1"), QStringLiteral("b"));
        p.set(QStringLiteral("A@"), QStringLiteral("c"));
        EXPECT_EQ(p.value(QStringLiteral("descrição")).toString(), QStringLiteral("a"));
        EXPECT_EQ(p.value(QStringLiteral("DESCRIÇAO")).toString(), QString());
        // The Kelvin sign folds to the letter k, as Qt compares names.
        EXPECT_EQ(p.value(QStringLiteral("\u212A1")).toString(), QStringLiteral("b"));
        EXPECT_EQ(p.value(QStringLiteral("k1")).toString(), QStringLiteral("b"));
        // Signs next to the letters in the code table are not letters of another case.
        EXPECT_EQ(p.value(QStringLiteral("a`")).toString(), QString());
        EXPECT_EQ(p.value(QStringLiteral("a@")).toString(), QStringLiteral("c"));
        EXPECT_EQ(p.count(), outros + 3);
    }
}

} // namespace
