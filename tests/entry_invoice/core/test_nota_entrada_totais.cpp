/*
 * Exercises the arithmetic and the edit handlers behind an entry invoice's header values. One
 * fixture works on a single in-memory record: a test loads the example values, calls
 * CalculaValorTotal or a TotaisNotaEntrada handler, and reads the record back, while callbacks in
 * ContextoTotais note what was asked of the form. The other fixture puts items and products in a
 * database, so that PesoNota, AtualizaValorNota and ItensComDesconto derive their results from
 * rows. The state of the record, browsing or in edit, decides what several of these calls do.
 */
#include "entry_invoice/core/NotaEntradaTotais.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/dataset/Query.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// Shared by the fixture, the text-value test and the weights test, each of which declares its
// record from this list. A column that the code under test reads has to be here, since a missing
// one makes the total fail with core::Error.
const char *const kValores[] = {"SEQUENCIAL_NOTA_ENTRADA", "TOTAL_PRODUTOS", "FRETE", "DESPESAS_ACESSORIAS", "VALOR_IPI", "VICMSMONORETEN",
                                "SUBSTITUICAO_ICMS", "VALOR_SERVICO", "DESCONTOS", "VALOR_TOTAL", "PESO_BRUTO", "PESO_LIQUIDO",
                                "VALOR_IMPOSTO_IMPORTACAO", "QBCMONORETEN"};

// The header values of one invoice record, in memory.
class TotaisTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *c : kValores)
            nota.AddFieldDef(QString::fromLatin1(c), dataset::ftFloat);
        // The fields are declared before opening. The record is then posted, so a test starts on a
        // stored, browsing record with only its key filled.
        nota.Open();
        nota.Append();
        set("SEQUENCIAL_NOTA_ENTRADA", 1);
        nota.Post();
    }
    void set(const char *c, const QVariant &v) { nota.FieldByName(QString::fromLatin1(c)).SetValue(v); }
    QVariant get(const char *c) { return nota.FieldByName(QString::fromLatin1(c)).Value(); }
    // Products 100.00, freight 10.00, expenses 5.00, IPI 2.50, single-phase ICMS 0, ICMS-ST 3.00, services 0,
    // discounts 1.50.
    void valoresDoExemplo()
    {
        // Edit is entered only from browsing, so the helper can also be called on a record already
        // being edited. It leaves the record in edit, and the tests rely on that for their later
        // set() calls.
        if (nota.State() == dataset::dsBrowse)
            nota.Edit();
        set("TOTAL_PRODUTOS", 100.00);
        set("FRETE", 10.00);
        set("DESPESAS_ACESSORIAS", 5.00);
        set("VALOR_IPI", 2.50);
        set("VICMSMONORETEN", 0.0);
        set("SUBSTITUICAO_ICMS", 3.00);
        set("VALOR_SERVICO", 0.0);
        set("DESCONTOS", 1.50);
        set("VALOR_TOTAL", 0.0);
    }

    dataset::MemoryDataSet nota;
};

TEST_F(TotaisTest, TotalOfTheWorkedExampleAndNullsAsZero)
{
    // 100.00 + 10.00 + 5.00 + 2.50 + 0 + 3.00 + 0 - 1.50 = 119.00; the discount is the one value
    // subtracted.
    valoresDoExemplo();
    // Posting returns the record to browsing, so the edit state checked after the calculation can
    // only come from CalculaValorTotal itself.
    nota.Post();
    CalculaValorTotal(nota); // puts a browsing record in edit
    EXPECT_EQ(nota.State(), dataset::dsEdit);
    EXPECT_DOUBLE_EQ(get("VALOR_TOTAL").toDouble(), 119.00);
    set("FRETE", QVariant());
    set("DESCONTOS", QVariant());
    // With freight and discount null the sum is 100.00 + 5.00 + 2.50 + 3.00 = 110.50. This call
    // also finds the record already in edit.
    CalculaValorTotal(nota);
    EXPECT_DOUBLE_EQ(get("VALOR_TOTAL").toDouble(), 110.50);
}

TEST_F(TotaisTest, TotalThatCannotBeComputedIsReportedAndLeavesTheTotal)
{
    dataset::MemoryDataSet semColuna; // a record without VICMSMONORETEN
    for (const char *c : {"TOTAL_PRODUTOS", "FRETE", "DESPESAS_ACESSORIAS", "VALOR_IPI", "SUBSTITUICAO_ICMS", "VALOR_SERVICO", "DESCONTOS", "VALOR_TOTAL"})
        semColuna.AddFieldDef(QString::fromLatin1(c), dataset::ftFloat);
    semColuna.Open();
    semColuna.Append();
    semColuna.FieldByName(QStringLiteral("TOTAL_PRODUTOS")).SetValue(100.0);
    // 77.0 matches neither zero nor the products value, so a total that was cleared or partly
    // summed before the error would show.
    semColuna.FieldByName(QStringLiteral("VALOR_TOTAL")).SetValue(77.0);
    EXPECT_THROW(CalculaValorTotal(semColuna), core::Error);
    EXPECT_DOUBLE_EQ(semColuna.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 77.0);

    dataset::MemoryDataSet texto; // a value that is not a number
    // Same columns as the fixture, except that FRETE is declared as text so that it can hold a
    // word.
    for (const char *c : kValores)
        texto.AddFieldDef(QString::fromLatin1(c), QLatin1String(c) == QLatin1String("FRETE") ? dataset::ftString : dataset::ftFloat, 20);
    texto.Open();
    texto.Append();
    texto.FieldByName(QStringLiteral("FRETE")).SetValue(QStringLiteral("dez"));
    texto.FieldByName(QStringLiteral("VALOR_TOTAL")).SetValue(77.0);
    // The exception is caught by hand because its message matters too: it must name the column
    // that could not be read. ADD_FAILURE does not end the test, so the total is still checked
    // afterwards.
    try {
        CalculaValorTotal(texto);
        ADD_FAILURE() << "no error";
    } catch (const core::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("FRETE"))) << e.message().toStdString();
    }
    EXPECT_DOUBLE_EQ(texto.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 77.0);
}

TEST_F(TotaisTest, ValueEditsEnterAndExit)
{
    int recalculos = 0;
    QList<bool> descontoItens;
    ContextoTotais ctx;
    // Both callbacks capture locals by reference, so the counter and the list must outlive the
    // handlers' calls.
    ctx.RecalculaImpostoItens = [&] { ++recalculos; };
    ctx.habilitaDescontoItens = [&](bool on) { descontoItens << on; };
    TotaisNotaEntrada t(nota, ctx);
    valoresDoExemplo();

    // Leaving "Valor Produtos" with 0 keeps the total; with a value, computes it.
    set("TOTAL_PRODUTOS", 0.0);
    // The item taxes are recalculated even when the products value is 0 and the total is left
    // alone.
    t.DBEdit7Exit();
    EXPECT_DOUBLE_EQ(get("VALOR_TOTAL").toDouble(), 0.0);
    EXPECT_EQ(recalculos, 1);
    set("TOTAL_PRODUTOS", 100.0);
    t.DBEdit7Exit();
    EXPECT_DOUBLE_EQ(get("VALOR_TOTAL").toDouble(), 119.0);
    EXPECT_DOUBLE_EQ(t.new_total_produtos, 100.0);

    // Freight and IPI compute it whatever the products value.
    set("TOTAL_PRODUTOS", 0.0);
    set("FRETE", 20.0);
    // 0 + 20.00 + 5.00 + 2.50 + 3.00 - 1.50 = 29.00. Clearing the IPI next takes off 2.50 and
    // gives 26.50.
    t.DBEdit6Exit();
    EXPECT_DOUBLE_EQ(get("VALOR_TOTAL").toDouble(), 29.0);
    set("VALOR_IPI", 0.0);
    t.DBEdit27Exit();
    EXPECT_DOUBLE_EQ(get("VALOR_TOTAL").toDouble(), 26.5);

    // The header discount switches the item discounts off and back on.
    set("TOTAL_PRODUTOS", 100.0);
    t.DBEdit9Enter();
    set("DESCONTOS", 5.0);
    // A discount of 5.00 sends false to the callback and the later 0.0 sends true, which gives the
    // list {false, true}.
    t.DBEdit8Exit();
    set("DESCONTOS", 0.0);
    t.DBEdit8Exit();
    EXPECT_EQ(descontoItens, (QList<bool>{false, true}));
    EXPECT_DOUBLE_EQ(t.new_descontos, 0.0);
    EXPECT_DOUBLE_EQ(t.old_despesas_acessorias, 5.0);

    // Exits of a browsing record do nothing.
    set("VALOR_TOTAL", 999.0);
    // The values now add up to 100 + 20 + 5 + 0 + 3 - 0 = 128, so a handler that still calculated
    // would replace the 999.
    nota.Post();
    t.DBEdit6Exit();
    t.DBEdit7Exit();
    EXPECT_DOUBLE_EQ(get("VALOR_TOTAL").toDouble(), 999.0);
    EXPECT_EQ(nota.State(), dataset::dsBrowse);
}

TEST_F(TotaisTest, ImportUnderTheCat108RuleNeverChangesTheTotal)
{
    ContextoTotais ctx;
    ctx.v_nf_importacao_cat108 = true;
    TotaisNotaEntrada t(nota, ctx);
    valoresDoExemplo();
    set("VALOR_TOTAL", 42.0);
    // The example values would give 119.00. Keeping 42.00 shows that these handlers leave the
    // total alone while the flag is set, even with a non-zero products value.
    t.DBEdit7Exit();
    t.DBEdit6Exit();
    t.DBEdit8Exit();
    t.DBEdit10Enter();
    EXPECT_DOUBLE_EQ(get("VALOR_TOTAL").toDouble(), 42.0);
}

TEST_F(TotaisTest, ProductsValueOfABulletinCategory)
{
    bool boletins = true;
    ContextoTotais ctx;
    ctx.solicitarBoletimOcorrencia = true;
    // The answer is read from the local flag at each call, so the same handler object can be
    // tested with and without bulletins.
    ctx.possuiBoletins = [&] { return boletins; };
    TotaisNotaEntrada t(nota, ctx);
    valoresDoExemplo();
    core::DialogScript script;
    // With a bulletin linked, entering the field shows the message and aborts before the value is
    // touched.
    EXPECT_THROW(t.DBEdit7Enter(), core::EAbort);
    EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8("Não é possível alterar o \"Valor Produtos\", pois existe Boletim de Ocorrencia "
                                                            "vinculado na Nota de Entrada ")});
    EXPECT_DOUBLE_EQ(get("TOTAL_PRODUTOS").toDouble(), 100.0);
    boletins = false;
    // Without bulletins, entering the field clears the products value and keeps the former 100.00
    // in old_total_produtos.
    t.DBEdit7Enter();
    EXPECT_DOUBLE_EQ(get("TOTAL_PRODUTOS").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(t.old_total_produtos, 100.0);
}

// Items in the database: the weights and the item-derived header values.
class TotaisBancoTest : public test::BancoNotaEntradaTest
{
protected:
    void exec(const char *sql) { conn().execute(QString::fromUtf8(sql)); }
};

TEST_F(TotaisBancoTest, WeightsCountTheNetByUnitAndTheTareOncePerItem)
{
    // This row supplies the 1 in the tare of product 2, which points to it by ID_EMBALAGEM.
    exec("INSERT INTO KORVA_VEN.EMBALAGEM (ID_EMBALAGEM, PESO) VALUES (1, 1.0)");
    exec("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, PESO_LIQUIDO) VALUES (1, 'CARNE', 1.0)");
    exec("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, PESO_LIQUIDO, APURACAO_QUANTIDADE_EXPEDIDA, QUANTIDADE_EMBALAGEM, "
         "EMBALAGEM_INDIVIDUAL, EMBALAGEM_COLETIVA, ID_EMBALAGEM) VALUES (2, 'CAIXA', 20.0, 0, 2, 0.5, 0.25, 1)");
    // 12.5 kg; 3 boxes of 20 kg (tare 2 x 0.5 + 1 + 0.25 = 2.25, once); an item without a product.
    exec("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, UNIDADE_ENTRADA, QUANTIDADE) "
         "VALUES (1, 7, 'CARNE', 'KG', 12.5)");
    exec("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, UNIDADE_ENTRADA, QUANTIDADE, "
         "QUANTIDADE_CAIXA) VALUES (2, 7, 'CAIXA', 'CX', 60, 3)");
    // No PRODUTO row has this code, so its 1000 kg must appear in neither weight.
    exec("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, UNIDADE_ENTRADA, QUANTIDADE) "
         "VALUES (3, 7, 'SEM PRODUTO', 'KG', 1000)");
    dataset::MemoryDataSet nota;
    for (const char *c : kValores)
        nota.AddFieldDef(QString::fromLatin1(c), dataset::ftFloat);
    nota.Open();
    nota.Append();
    nota.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(7);
    PesoNota(nota, conn());
    // Net is 12.5 + 3 x 20 = 72.5. Gross adds the tare of 2.25 once, giving 74.75; counted per box
    // it would add 6.75 and give 79.25.
    EXPECT_DOUBLE_EQ(nota.FieldByName(QStringLiteral("PESO_LIQUIDO")).AsFloat(), 72.5);
    EXPECT_DOUBLE_EQ(nota.FieldByName(QStringLiteral("PESO_BRUTO")).AsFloat(), 74.75);
    // The same record is reused, so the weights of invoice 7 must be overwritten with a real zero,
    // not kept or set to null.
    nota.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(8); // no items
    PesoNota(nota, conn());
    EXPECT_DOUBLE_EQ(nota.FieldByName(QStringLiteral("PESO_BRUTO")).AsFloat(), 0.0);
    EXPECT_FALSE(nota.FieldByName(QStringLiteral("PESO_LIQUIDO")).IsNull());
}

TEST_F(TotaisBancoTest, ItemDerivedValuesAreSummedAndSaved)
{
    exec("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, VALOR_ICMS_ST, VALOR_FRETE, VALOR_IMPOSTO_IMPORTACAO, "
         "QBCMONORETEN, VICMSMONORETEN, VALOR_DESCONTO) VALUES (1, 7, 1.25, 10, 0, 2, 0.5, 0)");
    exec("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, VALOR_ICMS_ST, VALOR_FRETE, VALOR_IMPOSTO_IMPORTACAO, "
         "QBCMONORETEN, VICMSMONORETEN, PERCENTUAL_DESCONTO) VALUES (2, 7, 1.75, 5, 3, 1, 0.25, 2)");
    dataset::Query nota;
    // The row is built from constants, with the header values at zero, so the sums found later can
    // only come from the items.
    nota.SQL().SetText(QStringLiteral("SELECT 7 SEQUENCIAL_NOTA_ENTRADA, 0.0 SUBSTITUICAO_ICMS, 0.0 FRETE, 0.0 VALOR_IMPOSTO_IMPORTACAO, "
                                      "0.0 QBCMONORETEN, 0.0 VICMSMONORETEN FROM KORVA.DUAL"));
    nota.SetCachedUpdates(true);
    nota.Open();
    int gravacoes = 0;
    // The callback stands for the form's save. It posts the record, so finding it in edit
    // afterwards means that it was put back in edit after the save.
    AtualizaValorNota(nota, [&] {
        ++gravacoes;
        nota.Post();
    });
    EXPECT_EQ(gravacoes, 1);
    EXPECT_EQ(nota.State(), dataset::dsEdit);
    // Each value is the sum over the two items, for example 1.25 + 1.75 = 3.0 for ICMS-ST and 10 +
    // 5 = 15 for freight.
    EXPECT_DOUBLE_EQ(nota.FieldByName(QStringLiteral("SUBSTITUICAO_ICMS")).AsFloat(), 3.0);
    EXPECT_DOUBLE_EQ(nota.FieldByName(QStringLiteral("FRETE")).AsFloat(), 15.0);
    EXPECT_DOUBLE_EQ(nota.FieldByName(QStringLiteral("VALOR_IMPOSTO_IMPORTACAO")).AsFloat(), 3.0);
    EXPECT_DOUBLE_EQ(nota.FieldByName(QStringLiteral("QBCMONORETEN")).AsFloat(), 3.0);
    EXPECT_DOUBLE_EQ(nota.FieldByName(QStringLiteral("VICMSMONORETEN")).AsFloat(), 0.75);
    // Item 2 carries a percentage discount: the header discount is locked; another invoice has none.
    EXPECT_TRUE(ItensComDesconto(conn(), 7));
    EXPECT_FALSE(ItensComDesconto(conn(), 8));
}

} // namespace
