#include "entry_invoice/core/ItemEntrada.h"
#include "entry_invoice/core/TributacaoNota.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "tests/entry_invoice/core/ItensNotaFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

class ItemEntradaTest : public test::ItensNotaTest
{
protected:
    // The invoice's tax lines as "kind|treatment|nature|rate|base|value|origin", in a fixed order.
    QStringList linhas()
    {
        const db::ResultSet r = conn().query(QStringLiteral(
            "SELECT CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, ALIQUOTA, BASE_CALCULO, IMPOSTO_CREDITADO, ORIGEM "
            "FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1 "
            "ORDER BY CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, ALIQUOTA, ORIGEM"));
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i)
            l << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                     .arg(r.value(i, 0).toInt())
                     .arg(r.value(i, 1).toInt())
                     .arg(r.value(i, 2).toString())
                     .arg(r.value(i, 3).toDouble(), 0, 'f', 2)
                     .arg(r.value(i, 4).toDouble(), 0, 'f', 2)
                     .arg(r.value(i, 5).toDouble(), 0, 'f', 2)
                     .arg(r.value(i, 6).toString());
        return l;
    }
    // The three items of the worked example, saved one by one; their keys.
    QList<double> tresItens()
    {
        QList<double> chaves;
        for (const Valores &v : {Valores{"101", 10, 10.00, "000", 12, 10, 0, 0, 0, 12.00, 10.00, 1.65, 7.60},
                                 Valores{"102", 20, 10.00, "010", 12, 5, 260.00, 18, 22.80, 24.00, 10.00, 3.30, 15.20},
                                 Valores{"103", 6, 10.00, "040", 0, 0, 0, 0, 0, 0.00, 0.00, 0.99, 4.56}}) {
            const Registro item = novoItem(v);
            chaves << item.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).toDouble();
            grava(item);
        }
        return chaves;
    }
    void excluiSemPerguntas(double chave)
    {
        core::DialogScript script([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        ExcluiItem(conn(), itemGravado(chave), nota(), ctx);
    }
};

TEST_F(ItemEntradaTest, AddingChangingAndDeletingItemsRegeneratesTheTaxLines)
{
    // A line added by hand survives the regeneration; a line without origin does not.
    Registro manual = NovaLinhaTributacao(conn(), 1);
    manual.insert(QStringLiteral("CODIGO_TIPO_IMPOSTO"), 2);
    manual.insert(QStringLiteral("CODIGO_TIPO_TRIBUTACAO"), 3);
    manual.insert(QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("1102"));
    manual.insert(QStringLiteral("BASE_CALCULO"), 5.0);
    GravaLinhaTributacao(conn(), manual, true);
    exec(QStringLiteral("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, "
                        "CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES (900, 1, 1, 1, 1, 1)"));

    const QList<double> chaves = tresItens();
    EXPECT_EQ(linhas(), (QStringList{
                            "1|1|1102|12.00|300.00|36.00|A",  // ICMS 12.00 + 24.00
                            "1|2|1102|0.00|60.00|0.00|A",     // exempt item 103
                            "1|5|1102|18.00|260.00|22.80|A",  // ST of item 102
                            "2|1|1102|5.00|200.00|10.00|A",   // IPI by rate
                            "2|1|1102|10.00|100.00|10.00|A",
                            "2|3|1102|0.00|5.00|0.00|M",      // by hand
                            "3|1|1102|1.65|360.00|5.94|A",    // PIS 1.65 + 3.30 + 0.99
                            "4|1|1102|7.60|360.00|27.36|A",   // COFINS 7.60 + 15.20 + 4.56
                        }));

    // Item 102 goes from 20 to 10 units: ICMS 12.00, ST base 130.00 (23.40 - 12.00), IPI 5.00.
    Registro antigo = itemGravado(chaves[1]);
    Registro alterado = antigo;
    preenche(alterado, Valores{"102", 10, 10.00, "010", 12, 5, 130.00, 18, 11.40, 12.00, 5.00, 1.65, 7.60});
    grava(alterado, antigo);
    EXPECT_EQ(linhas(), (QStringList{
                            "1|1|1102|12.00|200.00|24.00|A",
                            "1|2|1102|0.00|60.00|0.00|A",
                            "1|5|1102|18.00|130.00|11.40|A",
                            "2|1|1102|5.00|100.00|5.00|A",
                            "2|1|1102|10.00|100.00|10.00|A",
                            "2|3|1102|0.00|5.00|0.00|M",
                            "3|1|1102|1.65|260.00|4.29|A",
                            "4|1|1102|7.60|260.00|19.76|A",
                        }));

    excluiSemPerguntas(chaves[0]);
    EXPECT_EQ(linhas(), (QStringList{
                            "1|1|1102|12.00|100.00|12.00|A",
                            "1|2|1102|0.00|60.00|0.00|A",
                            "1|5|1102|18.00|130.00|11.40|A",
                            "2|1|1102|5.00|100.00|5.00|A",
                            "2|3|1102|0.00|5.00|0.00|M",
                            "3|1|1102|1.65|160.00|2.64|A",
                            "4|1|1102|7.60|160.00|12.16|A",
                        }));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA")).toInt(), 2);
}

TEST_F(ItemEntradaTest, TheGeneratedLinesTakeEachKindOnlyFromTheItemsThatHaveIt)
{
    // Items written straight to the table, each with some of the kinds of line and not the others.
    struct Item
    {
        const char *cstIcms;
        double icms, baseIcms, valorIcms, reducao;
        const char *cstIpi; // null: no IPI
        double ipi, baseIpi, valorIpi;
        const char *cstPis, *cstCofins;
        double aliquotaPis, aliquotaCofins, basePisCofins, valorPis, valorCofins;
        double baseSt, aliquotaSt, valorSt, baseIss, aliquotaIss, valorIss;
    };
    const Item itens[] = {
        // ICMS taxed, PIS without COFINS, ISS.
        {"000", 12, 100.00, 12.00, 0, nullptr, 0, 0, 0, "50", nullptr, 1.65, 0, 100.00, 1.65, 0, 0, 0, 0, 50.00, 2, 1.00},
        // A CST the plant does not register (treatment 3) with a reduction, IPI of a blank CST, PIS of an unregistered CST.
        {"090", 7, 80.00, 5.60, 20, "  ", 10, 80.00, 8.00, "99", "50", 0.65, 3, 80.00, 0.52, 2.40, 0, 0, 0, 0, 0, 0},
        // ICMS of no base joins the first item's line; IPI of base and value 0 writes nothing; ST.
        {"000", 12, 0, 0, 0, "50", 10, 0, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 20.00, 18, 3.60, 0, 0, 0},
    };
    int chave = 0;
    for (const Item &i : itens) {
        const auto texto = [](const char *t) { return t ? QVariant(QString::fromLatin1(t)) : QVariant(); };
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                            "CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ICMS, BASE_CALCULO_ICMS, VALOR_ICMS_NFE, REDUCAO_ICMS, "
                            "SITUACAO_TRIBUTARIA_IPI, IPI, BASE_CALCULO_IPI, VALOR_IPI_NFE, SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, "
                            "ALIQUOTA_PIS, ALIQUOTA_COFINS, BASE_CALCULO_PIS, BASE_CALCULO_COFINS, VALOR_PIS_NFE, VALOR_COFINS_NFE, "
                            "BASE_CALCULO_ICMS_ST, ALIQUOTA_ICMS_ST, VALOR_ICMS_ST, BASE_CALCULO_ISS, ALIQUOTA_ISS, VALOR_ISS) "
                            "VALUES (:K, 1, '101', 1, '1102', :CST, :ICMS, :BICMS, :VICMS, :RED, :CSTIPI, :IPI, :BIPI, :VIPI, :CSTPIS, :CSTCOF, "
                            ":APIS, :ACOF, :BPC, :BPC, :VPIS, :VCOF, :BST, :AST, :VST, :BISS, :AISS, :VISS)"),
             {{QStringLiteral("K"), 700 + ++chave}, {QStringLiteral("CST"), texto(i.cstIcms)}, {QStringLiteral("ICMS"), i.icms},
              {QStringLiteral("BICMS"), i.baseIcms}, {QStringLiteral("VICMS"), i.valorIcms}, {QStringLiteral("RED"), i.reducao},
              {QStringLiteral("CSTIPI"), texto(i.cstIpi)}, {QStringLiteral("IPI"), i.ipi}, {QStringLiteral("BIPI"), i.baseIpi},
              {QStringLiteral("VIPI"), i.valorIpi}, {QStringLiteral("CSTPIS"), texto(i.cstPis)}, {QStringLiteral("CSTCOF"), texto(i.cstCofins)},
              {QStringLiteral("APIS"), i.aliquotaPis}, {QStringLiteral("ACOF"), i.aliquotaCofins}, {QStringLiteral("BPC"), i.basePisCofins},
              {QStringLiteral("VPIS"), i.valorPis}, {QStringLiteral("VCOF"), i.valorCofins}, {QStringLiteral("BST"), i.baseSt},
              {QStringLiteral("AST"), i.aliquotaSt}, {QStringLiteral("VST"), i.valorSt}, {QStringLiteral("BISS"), i.baseIss},
              {QStringLiteral("AISS"), i.aliquotaIss}, {QStringLiteral("VISS"), i.valorIss}});
    }
    GeraTributacao(conn(), 1);
    EXPECT_EQ(linhas(), (QStringList{
                            "1|1|1102|12.00|100.00|12.00|A", // first and third items
                            "1|3|1102|7.00|80.00|5.60|A",    // the unregistered CST
                            "1|5|1102|18.00|20.00|3.60|A",   // ST of the third
                            "3|1|1102|1.65|100.00|1.65|A",
                            "3|3|1102|0.65|80.00|0.52|A",
                            "4|1|1102|3.00|80.00|2.40|A",   // COFINS of the second only
                            "11|1|1102|2.00|50.00|1.00|A",  // ISS of the first
                        }));
    // The reduction of the ICMS base goes to its own line only.
    const db::ResultSet reducoes = conn().query(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO, REDUCAO_BASE_ICMS FROM KORVA_MAT.TRIBUTACAO_ENTRADA "
                                                               "WHERE CODIGO_TIPO_IMPOSTO = 1 ORDER BY CODIGO_TIPO_TRIBUTACAO"));
    ASSERT_EQ(reducoes.rowCount(), 3);
    EXPECT_DOUBLE_EQ(reducoes.value(0, 1).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(reducoes.value(1, 1).toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(reducoes.value(2, 1).toDouble(), 0.0);
}

TEST_F(ItemEntradaTest, AFailureAtAnyStatementOfASaveOrADeleteLeavesTheInvoiceAsItWas)
{
    const QList<double> chaves = tresItens();
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA_ADICAO (ID_ITEM_ENTRADA_ADICAO, SEQUENCIAL_ITEM_ENTRADA) VALUES (1, :K)"),
         {{QStringLiteral("K"), chaves[0]}});
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA_BEM (ID_ITEM_ENTRADA_BEM, SEQUENCIAL_ITEM_ENTRADA) VALUES (1, :K)"), {{QStringLiteral("K"), chaves[0]}});
    exec(QStringLiteral("INSERT INTO KORVA_FIS.LOCALIZACAO_BEM (ID_LOCALIZACAO_BEM, SEQUENCIAL_ITEM_ENTRADA) VALUES (1, :K)"), {{QStringLiteral("K"), chaves[0]}});

    // A new item and a change.
    const Registro novo = novoItem(Valores{"101", 3, 10.00, "000", 12, 0, 0, 0, 0, 3.60, 0, 0.50, 2.28});
    EXPECT_GE(falhaEmCadaComando([&] { grava(novo); }), 3);
    const Registro antigo = itemGravado(chaves[1]);
    Registro alterado = antigo;
    preenche(alterado, Valores{"102", 10, 10.00, "010", 12, 5, 130.00, 18, 11.40, 12.00, 5.00, 1.65, 7.60});
    EXPECT_GE(falhaEmCadaComando([&] { grava(alterado, antigo); }), 3);
    // The deletion of an item with its additions and assets.
    EXPECT_GE(falhaEmCadaComando([&] { excluiSemPerguntas(chaves[0]); }), 6);

    // The last run of each, with no statement failing, did all of its work: one item more, one less.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_ADICAO")).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA_BEM")).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.LOCALIZACAO_BEM")).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA")).toInt(), 3);
    EXPECT_DOUBLE_EQ(conn().scalar(QStringLiteral("SELECT QUANTIDADE_UND FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :K"),
                                   {{QStringLiteral("K"), chaves[1]}})
                         .toDouble(),
                     10.0);
}

TEST_F(ItemEntradaTest, SelectionPostsAndItemsWithoutMaterialSkipTheChecks)
{
    const QList<double> chaves = tresItens();
    const QString antes = estado();
    Registro antigo = itemGravado(chaves[0]);
    antigo.insert(QStringLiteral("SELECIONADO"), 0);
    Registro marcado = antigo;
    marcado.insert(QStringLiteral("SELECIONADO"), 1);
    marcado.insert(QStringLiteral("QUANTIDADE_UND"), 0); // would be refused by a real post
    grava(marcado, antigo);
    EXPECT_EQ(estado(), antes);

    // No material: written without the checks (a stock quantity of 0 is not refused).
    Registro semMaterial = NovoItem(conn(), nota(), categoria(), ctx);
    semMaterial.insert(QStringLiteral("CODIGO_ALMOXARIFADO"), 1);
    grava(semMaterial);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA")).toInt(), 4);
}

TEST_F(ItemEntradaTest, ChecksBeforeAnItemIsSaved)
{
    struct Caso
    {
        const char *nome;
        std::function<void(Registro &, ContextoItemEntrada &)> prepara;
        const char *mensagem; // "" : saved
    };
    const Caso casos[] = {
        {"stock quantity 0", [](Registro &r, ContextoItemEntrada &) { r.insert(QStringLiteral("QUANTIDADE_UND"), 0); },
         "Quantidade de estoque deve ser maior que ZERO!\rVerifique a quantidade de compra ou o fator de conversão(Cadastro do Material) da unidade "
         "de medida informada!"},
        {"customs state EX", [](Registro &r, ContextoItemEntrada &) { r.insert(QStringLiteral("UF_DESEMBARACO"), QStringLiteral("EX")); },
         "UF do desembaraço deve ser diferente de EX!"},
        {"negative unit cost", [](Registro &r, ContextoItemEntrada &) { r.insert(QStringLiteral("VALOR_UNITARIO"), -0.01); },
         "O Custo Médio Unitário não pode ficar negativo!  Por favor, verifique se o o valor de desconto do item não está maior que o Total de "
         "Produtos/Serviços!"},
        {"ST CST without ST base", [](Registro &r, ContextoItemEntrada &) { r.insert(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), QStringLiteral("010")); },
         "Informe Base Calculo ICMS ST "},
        // In Brazil the tax-situation checks come first and refuse a CST that is not registered.
        {"unknown ICMS CST", [](Registro &r, ContextoItemEntrada &) { r.insert(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), QStringLiteral("999")); },
         "Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!"},
        {"unregistered IPI CST", [](Registro &r, ContextoItemEntrada &) { r.insert(QStringLiteral("SITUACAO_TRIBUTARIA_IPI"), QStringLiteral("99")); },
         "Código Situação Tributária de IPI não cadastrado. Por Favor verifique!"},
        {"warehouse of another material", [](Registro &r, ContextoItemEntrada &) { r.insert(QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("104")); },
         "ATENÇÃO: O almoxarifado 1 não pertence a empresa 1, ou não pertence ao material 104! Por favor, verifique! "},
        {"intermediary missing", [](Registro &, ContextoItemEntrada &c) { c.tipoIntermediador = 2; },
         "Campo Intermediador não informado.(Aba Importação / Intermediador) \rPor favor, verifique!"},
        {"a valid item", [](Registro &, ContextoItemEntrada &) {}, ""},
    };
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (4, '104', 'Luva', 'UN')"));
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ctx = {};
        Registro item = novoItem(Valores{"101", 1, 10.00, "000", 12, 0, 0, 0, 0, 1.20, 0, 0.17, 0.76});
        caso.prepara(item, ctx);
        QStringList focos;
        ctx.focaCampo = [&](const QString &campo) { focos << campo; };
        const QString antes = estado();
        core::DialogScript script;
        bool abortou = false;
        try {
            GravacaoItem g{item, {}, true};
            GravaItem(conn(), g, nota(), categoria(), ctx);
        } catch (const core::EAbort &) {
            abortou = true;
        }
        const QString esperada = QString::fromUtf8(caso.mensagem);
        EXPECT_EQ(abortou, !esperada.isEmpty());
        EXPECT_EQ(script.texts(), esperada.isEmpty() ? QStringList() : QStringList{esperada});
        if (!esperada.isEmpty()) {
            EXPECT_EQ(estado(), antes);
        }
    }
    // Inside a multi-CT-e batch a refusal raises the batch's message instead of showing it.
    ctx = {};
    ctx.vImportacaoMultiCTe = true;
    Registro item = novoItem(Valores{"101", 0, 10.00, "000", 12});
    core::DialogScript script;
    try {
        GravacaoItem g{item, {}, true};
        GravaItem(conn(), g, nota(), categoria(), ctx);
        ADD_FAILURE() << "saved";
    } catch (const core::Exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Multi CTe importado com inconsistências."));
    }
    EXPECT_TRUE(script.texts().isEmpty());

    // A company abroad skips the Brazilian checks: an unknown ICMS CST meets the register's own refusal
    // further on.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, NOME) VALUES (8451, 8451, 'URUGUAI')"));
    exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET ID_PAIS = 8451 WHERE CODIGO_EMPRESA = 1"));
    ctx = {};
    Registro exterior = novoItem(Valores{"101", 1, 10.00, "999", 12, 0, 0, 0, 0, 1.20, 0, 0.17, 0.76});
    core::DialogScript refusal;
    const auto gravaExterior = [&] {
        GravacaoItem g{exterior, {}, true};
        GravaItem(conn(), g, nota(), categoria(), ctx);
    };
    EXPECT_THROW(gravaExterior(), core::EAbort);
    EXPECT_EQ(refusal.texts(), QStringList{QStringLiteral("Código Situação Tributária ICMS inválido!")});
}

TEST_F(ItemEntradaTest, NewItemCopiesNatureAndCstOfTheLastItemAndTakesTheCategoryCredits)
{
    const QList<double> chaves = tresItens();
    // The item shown last is not the one with the highest key: the copy comes from the highest key.
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = '1403' WHERE SEQUENCIAL_ITEM_ENTRADA = :K"),
         {{QStringLiteral("K"), chaves[2]}});
    const Registro novo = NovoItem(conn(), nota(), categoria(), ctx);
    EXPECT_EQ(novo.value(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).toString(), QStringLiteral("1403"));
    EXPECT_EQ(novo.value(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).toString(), QStringLiteral("040"));
    EXPECT_EQ(novo.value(QStringLiteral("CREDITA_ICMS")).toString(), QStringLiteral("1"));
    EXPECT_EQ(novo.value(QStringLiteral("CREDITA_IPI")).toString(), QStringLiteral("1"));
    EXPECT_EQ(novo.value(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")).toString(), QStringLiteral("70"));
    EXPECT_EQ(novo.value(QStringLiteral("MOTREDADREM")).toInt(), 9);
    // A company in Brazil (country code 55) keeps the IPI CST it copied; one abroad has it as 003.
    EXPECT_NE(novo.value(QStringLiteral("SITUACAO_TRIBUTARIA_IPI")).toString(), QStringLiteral("003"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, NOME) VALUES (586, 595, 'PARAGUAI')"));
    exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET ID_PAIS = 586 WHERE CODIGO_EMPRESA = 1"));
    EXPECT_EQ(NovoItem(conn(), nota(), categoria(), ctx).value(QStringLiteral("SITUACAO_TRIBUTARIA_IPI")).toString(), QStringLiteral("003"));
    exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET ID_PAIS = 1058 WHERE CODIGO_EMPRESA = 1"));
    EXPECT_GT(novo.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).toDouble(), chaves[2]);
    // Items added together: each its own key, drawn after the last one, and the same copied defaults; none
    // asked for, none given.
    const std::vector<Registro> juntos = NovosItens(conn(), 3, nota(), categoria(), ctx);
    ASSERT_EQ(juntos.size(), 3u);
    double anterior = novo.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).toDouble();
    for (const Registro &r : juntos) {
        EXPECT_GT(r.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).toDouble(), anterior);
        anterior = r.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).toDouble();
        EXPECT_EQ(r.value(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).toString(), QStringLiteral("1403"));
        EXPECT_EQ(r.value(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).toString(), QStringLiteral("040"));
        EXPECT_EQ(r.value(QStringLiteral("CREDITA_IPI")).toString(), QStringLiteral("1"));
    }
    EXPECT_TRUE(NovosItens(conn(), 0, nota(), categoria(), ctx).empty());
    // Without a category row: ICMS credited, IPI not.
    const Registro semCategoria = NovoItem(conn(), nota(), LeCategoriaItens(conn(), 99), ctx);
    EXPECT_EQ(semCategoria.value(QStringLiteral("CREDITA_ICMS")).toString(), QStringLiteral("1"));
    EXPECT_EQ(semCategoria.value(QStringLiteral("CREDITA_IPI")).toString(), QStringLiteral("0"));
}

TEST_F(ItemEntradaTest, ItemQueryReadsTheItemsWithTheirComputedColumns)
{
    const QList<double> chaves = tresItens();
    // The books hold the first item's PIS credit in two shares, internal market and not taxed, and its exempt ICMS.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.V_NOTA_ENTRADA_PIS_COFINS (ID_ITEM_NOTA, SEQUENCIAL_NOTA_ENTRADA, BASE_PIS_MI, VALOR_PIS_MI, "
                        "BASE_PIS_NT, VALOR_PIS_NT, BASE_COFINS_EX, VALOR_COFINS_EX) VALUES (:K, 1, 60, 0.99, 40, 0.66, 100, 7.60)"),
         {{QStringLiteral("K"), chaves[0]}});
    exec(QStringLiteral("INSERT INTO KORVA_FIS.V_NOTA_ENTRADA_ICMS (ID_ITEM_NOTA, SEQUENCIAL_NOTA_ENTRADA, VALOR_ICMS_ISENTAS) VALUES (:K, 1, 25)"),
         {{QStringLiteral("K"), chaves[0]}});
    // Whether the item is entered by lot and validity is its material's.
    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = 'S' WHERE CODIGO_MATERIAL = '101'"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) VALUES ('101', 701, 'SAL-25')"));
    const db::ResultSet r = conn().query(SQLItemEntrada(), {{QStringLiteral("sequencial_nota_entrada"), 1}});
    ASSERT_EQ(r.rowCount(), 3);
    EXPECT_EQ(r.value(0, QStringLiteral("SELECIONADO")).toInt(), 0);
    EXPECT_EQ(r.value(0, QStringLiteral("NOME_MATERIAL")).toString(), QStringLiteral("Sal grosso"));
    EXPECT_EQ(r.value(0, QStringLiteral("MATERIAL")).toString(), QStringLiteral("101 - Sal grosso"));
    EXPECT_EQ(r.value(0, QStringLiteral("CODIGO_MATERIAL_FORNECEDOR")).toString(), QStringLiteral("SAL-25"));
    EXPECT_EQ(r.value(0, QStringLiteral("NOME_ALMOXARIFADO")).toString(), QStringLiteral("CENTRAL"));
    EXPECT_EQ(r.value(0, QStringLiteral("LIBERADO_VALOR_ICMS_NFE1")).toInt(), 0);
    EXPECT_EQ(r.value(1, QStringLiteral("DESCRICAO_SITUACAO_TRIBUTARIA")).toString(), QStringLiteral("Tributada com ST"));
    EXPECT_EQ(r.value(2, QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).toInt(), 2);
    EXPECT_EQ(r.value(0, QStringLiteral("UTILIZA_LOTE_VALIDADE")).toString(), QStringLiteral("S"));
    EXPECT_TRUE(r.value(1, QStringLiteral("UTILIZA_LOTE_VALIDADE")).isNull());
    // Credit base and value are the sums of the three shares (60 + 40, 0.99 + 0.66); an item the books do not
    // hold shows zeros.
    const struct
    {
        const char *coluna;
        double primeiro;
    } livros[] = {{"BASE_CREDITO_PIS", 100}, {"VALOR_CREDITO_PIS", 1.65}, {"VALOR_PIS_MI", 0.99}, {"VALOR_PIS_NT", 0.66}, {"VALOR_PIS_EX", 0},
                  {"BASE_CREDITO_COFINS", 100}, {"VALOR_CREDITO_COFINS", 7.6}, {"VALOR_ICMS_ISENTAS", 25}, {"VALOR_ICMS_OUTRAS", 0}};
    for (const auto &l : livros) {
        EXPECT_NEAR(r.value(0, QString::fromLatin1(l.coluna)).toDouble(), l.primeiro, 1e-9) << l.coluna;
        EXPECT_EQ(r.value(1, QString::fromLatin1(l.coluna)).toDouble(), 0.0) << l.coluna;
    }
    EXPECT_EQ(r.value(2, QStringLiteral("DESCRICAO_NATUREZA_OPERACAO")).toString(), QStringLiteral("Compra para comercialização"));
    // The written values follow the statements' rules: the ICMS rate into ALIQUOTA_ICMS_NFE, the ICMS CST into both columns.
    EXPECT_DOUBLE_EQ(r.value(1, QStringLiteral("ALIQUOTA_ICMS_NFE")).toDouble(), 12.0);
    EXPECT_EQ(r.value(1, QStringLiteral("SITUACAO_TRIBUTARIA_ICMS")).toString(), QStringLiteral("010"));
    EXPECT_DOUBLE_EQ(r.value(1, QStringLiteral("BASE_CALCULO_COFINS")).toDouble(), 200.0);
    EXPECT_EQ(r.value(1, QStringLiteral("SITUACAO_TRIBUTARIA_COFINS")).toString(), QStringLiteral("50"));
}

TEST_F(ItemEntradaTest, DeletingSelectedItems)
{
    const QList<double> chaves = tresItens();
    const auto grade = [&](std::initializer_list<int> marcados) {
        std::vector<Registro> itens;
        int i = 0;
        for (double k : chaves) {
            Registro r = itemGravado(k);
            if (r.isEmpty() || r.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).isNull()) {
                ++i;
                continue;
            }
            r.insert(QStringLiteral("SELECIONADO"), std::find(marcados.begin(), marcados.end(), i) != marcados.end() ? 1 : 0);
            itens.push_back(r);
            ++i;
        }
        return itens;
    };
    {
        core::DialogScript script;
        EXPECT_EQ(ExcluiItensSelecionados(conn(), grade({}), nota(), ctx), 0);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Não há ítens selecionados!")});
    }
    {
        core::DialogScript script;
        script.answer(core::mrNo, QStringLiteral("Deseja excluir todos os registros selecionados?"));
        EXPECT_EQ(ExcluiItensSelecionados(conn(), grade({0}), nota(), ctx), 0);
    }
    // Printed labels: No leaves the item and its rows in place.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, ETIQUETA_IMPRESSA) VALUES (1, :K, 1)"),
         {{QStringLiteral("K"), chaves[0]}});
    {
        const QString antes = estado();
        core::DialogScript script;
        script.answer(core::mrYes).answer(core::mrNo);
        EXPECT_THROW(ExcluiItensSelecionados(conn(), grade({0}), nota(), ctx), core::EAbort);
        EXPECT_EQ(estado(), antes);
        EXPECT_TRUE(script.texts().value(1).startsWith(QStringLiteral("Atenção!Existem etiquetas impressas")));
    }
    {
        core::DialogScript script;
        script.answer(core::mrYes).answer(core::mrYes);
        EXPECT_EQ(ExcluiItensSelecionados(conn(), grade({0}), nota(), ctx), 1);
    }
    // An imported invoice deletes all of its items or none.
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = '1'"));
    {
        core::DialogScript script;
        EXPECT_THROW(ExcluiItensSelecionados(conn(), grade({1}), nota(), ctx), core::EAbort);
        EXPECT_TRUE(script.texts().value(0).startsWith(QStringLiteral("Atenção! \r\nSelecione Todos os itens")));
    }
    // The last item of a company that makes DIFAL titles takes those titles with it.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, GERAR_TITULO_PAGAR_DIFAL) VALUES (1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, "
                        "CODIGO_TIPO_TRIBUTACAO, DIFERENCIAL_ALIQUOTA, ORIGEM) VALUES (800, 1, 1, 4, 1, 'M')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TRIBUTACAO_ENTRADA) VALUES (1, 1, 800)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA) VALUES (2, 1)"));
    {
        core::DialogScript script;
        script.answer(core::mrYes);
        EXPECT_EQ(ExcluiItensSelecionados(conn(), grade({1, 2}), nota(), ctx), 2);
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA")).toInt(), 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM KORVA_FIN.TITULO_PAGAR")).toInt(), 2);
}

TEST_F(ItemEntradaTest, WarehouseCheck)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.ESTOQUE SET ATIVO = 0 WHERE CODIGO_MATERIAL = '103'"));
    struct Caso
    {
        double almoxarifado, empresa, material;
        const char *nome;
        const char *mensagem;
    };
    const Caso casos[] = {
        {1, 1, 101, "CENTRAL", ""},
        {1, 1, 103, "", "Operação não permitida! Almoxarifado 1 desativado para o Material 103! Verifique o cadastro de Materiais!"},
        {1, 2, 101, "", "ATENÇÃO: O almoxarifado 1 não pertence a empresa 2, ou não pertence ao material 101! Por favor, verifique! "},
    };
    for (const Caso &c : casos) {
        core::DialogScript script;
        EXPECT_EQ(ValidaAlmoxarifado(conn(), c.almoxarifado, c.empresa, c.material), QString::fromUtf8(c.nome));
        EXPECT_EQ(script.texts().join(QString()), QString::fromUtf8(c.mensagem));
    }
}

TEST_F(ItemEntradaTest, CompositeItemsAndImportDocuments)
{
    const QList<double> chaves = tresItens();
    EXPECT_FALSE(existemItensCompostos(conn(), 1));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, ROMANEIO_COMPOSICAO) VALUES (1, '101', 0)"));
    EXPECT_FALSE(existemItensCompostos(conn(), 1));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO) VALUES (1, 1)"));
    EXPECT_TRUE(existemItensCompostos(conn(), 1));
    exec(QStringLiteral("DELETE FROM KORVA_VEN.COMPOSICAO"));
    exec(QStringLiteral("UPDATE KORVA_VEN.PRODUTO SET ROMANEIO_COMPOSICAO = 1"));
    EXPECT_TRUE(existemItensCompostos(conn(), 1));

    // The first missing import field is named, in the order of the fields.
    Registro item = itemGravado(chaves[0]);
    item.insert(QStringLiteral("DESPESAS_ADUANEIRAS"), QVariant());
    item.insert(QStringLiteral("IOF"), QVariant());
    QStringList focos;
    ctx.focaCampo = [&](const QString &c) { focos << c; };
    const QStringList campos = {"TIPO_DI", "NUMERO_DI", "DATA_REGISTRO_DI", "ID_ENTIDADE_EXPORTADOR", "UF_DESEMBARACO", "LOCAL_DESEMBARACO",
                                "DATA_DESEMBARACO", "BASE_CALCULO_IMPORTACAO", "DESPESAS_ADUANEIRAS", "IOF"};
    const QVariant valores[] = {0, QStringLiteral("21/0001"), QDate(2026, 1, 5), 50, QStringLiteral("SC"), QStringLiteral("Itajaí"),
                                QDate(2026, 1, 6), 1000.0, 0.0, 0.0};
    for (int i = 0; i < campos.size(); ++i) {
        core::DialogScript script;
        EXPECT_THROW(validaDadosImportacao(item, ctx), core::EAbort) << campos[i].toStdString();
        EXPECT_EQ(focos.value(i), campos[i]);
        item.insert(campos[i], valores[i]);
    }
    core::DialogScript script;
    validaDadosImportacao(item, ctx); // TIPO_DI 0 and amounts of 0 count as given, but not a base of 0
    item.insert(QStringLiteral("BASE_CALCULO_IMPORTACAO"), 0.0);
    EXPECT_THROW(validaDadosImportacao(item, ctx), core::EAbort);
    EXPECT_EQ(script.texts().value(0), QStringLiteral("Para nota de importação é necessário informar a base de Cálculo do Imposto de Importação!"));
}

TEST_F(ItemEntradaTest, QuickSearchByCodeWithTextThatIsNotANumber)
{
    core::DialogScript script;
    EXPECT_EQ(CodigoPesquisaItem(QStringLiteral("102")), 102.0);
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(CodigoPesquisaItem(QStringLiteral("sal")), 0.0);
    EXPECT_EQ(script.texts().value(0),
              QStringLiteral("O valor inserido não é válido. Por favor, insira um número ou escolha a opção \"DESCRIÇÃO\" no campo de Pesquisa"));
}

} // namespace

namespace {

class ComandosItensTest : public ItemEntradaTest
{
protected:
    // New items of invoice 1, one of each material and unit given, each 10 units of 10.00 with ICMS 12 %, IPI
    // 10 %, PIS and COFINS.
    std::vector<GravacaoItem> novos(const std::vector<std::pair<const char *, const char *>> &materiais)
    {
        std::vector<GravacaoItem> gravar;
        std::size_t i = 0;
        for (Registro &novo : NovosItens(conn(), int(materiais.size()), nota(), categoria(), ctx)) {
            GravacaoItem g{std::move(novo), {}, true};
            preenche(g.item, {materiais[i].first, 10, 10.00, "000", 12, 10, 0, 0, 0, 12.00, 10.00, 1.65, 7.60});
            g.item.insert(QStringLiteral("UNIDADE_ENTRADA"), QString::fromLatin1(materiais[i].second));
            gravar.push_back(std::move(g));
            ++i;
        }
        return gravar;
    }
    // The statements a save of `quantos` new items of invoice 1 sends, by text (how many times each).
    std::map<QString, int> comandosAoGravar(int quantos)
    {
        const char *materiais[] = {"101", "102", "103"};
        std::vector<std::pair<const char *, const char *>> m;
        for (int i = 0; i < quantos; ++i)
            m.emplace_back(materiais[i % 3], "UN");
        std::vector<GravacaoItem> gravar = novos(m);
        const NotaItens n = nota();
        const CategoriaItens cat = categoria();
        std::map<QString, int> vistos;
        // The layer's statement savepoints (PostgreSQL: a statement prepared in a transaction takes one) are not the
        // rules' statements.
        conn().observeCommands([&](const QString &sql) {
            if (!sql.contains(QLatin1String("korva_stmt")))
                ++vistos[sql.simplified()];
        });
        core::DialogScript script([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        GravaItens(conn(), gravar, n, cat, ctx);
        conn().observeCommands({});
        return vistos;
    }
};

} // namespace

TEST_F(ComandosItensTest, ASaveOfManyItemsReadsTheInvoicesConstantRowsOnce)
{
    // Three items and nine items of one nature, one ICMS, IPI and PIS/COFINS situation, one supplier and the
    // three materials of one warehouse: the nature, the situations, the supplier's kind, the ST flag and
    // operation, the materials' conversions and the warehouse are read once for the whole save, so that nine
    // items send the same statements as three. Only the conversion routine's own reads run for each item
    // (SQLite, whose stand-in of the routine reads the material's unit and its conversion for each call).
    const std::map<QString, int> tres = comandosAoGravar(3);
    const std::map<QString, int> nove = comandosAoGravar(9);
    const auto daRotina = [&](const QString &sql) {
        return conn().backend() == db::Backend::SQLite &&
               (sql.startsWith(QLatin1String("SELECT CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.MATERIAL WHERE")) ||
                sql.startsWith(QLatin1String("SELECT FATOR_CONVERSAO FROM KORVA_MAT.CONVERSAO_UNIDADE WHERE")));
    };
    // (The reads for all items are one statement whatever their number, its text longer for more items.)
    const auto total = [&](const std::map<QString, int> &vistos) {
        int soma = 0;
        for (const auto &[sql, vezes] : vistos)
            if (!daRotina(sql))
                soma += vezes;
        return soma;
    };
    QStringList porItem;
    for (const auto &[sql, vezes] : nove) {
        const auto it = tres.find(sql);
        if (!daRotina(sql) && (it == tres.end() || it->second != vezes))
            porItem << QStringLiteral("%1 x %2 (3 items: %3)").arg(vezes).arg(sql.left(160)).arg(it == tres.end() ? 0 : it->second);
    }
    EXPECT_EQ(total(nove), total(tres)) << porItem.join(QLatin1Char('\n')).toStdString();
    // The checks' reads: the nature, its ST operation, the ICMS situation (its row, its kind and deferral, its
    // ST flag), the IPI and PIS/COFINS situations, the category's ST refund, the supplier's kind, the converted
    // quantities and the warehouses (one statement each for all items); then the transaction, the items'
    // insert and the regeneration of the tax lines.
    EXPECT_LT(total(nove), 30);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1")).toInt(), 12);
}

TEST_F(ComandosItensTest, ItemsSavedTogetherTakeTheirOwnConversionAndWarehouse)
{
    // 101 bought in boxes of 12 units, 102 in its own unit, 103 in boxes it has no conversion for (the item's
    // own quantity then stands); and a fourth material stocked nowhere.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('CX', 'CAIXA')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES ('101', 'CX', 12)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (4, '104', 'Luva', 'UN')"));
    const NotaItens n = nota();
    const CategoriaItens cat = categoria();
    {
        std::vector<GravacaoItem> gravar = novos({{"101", "CX"}, {"102", "UN"}, {"103", "CX"}});
        core::DialogScript script([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        GravaItens(conn(), gravar, n, cat, ctx);
        const db::ResultSet r = conn().query(QStringLiteral("SELECT CODIGO_MATERIAL, QUANTIDADE FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1 "
                                                            "ORDER BY CODIGO_MATERIAL"));
        ASSERT_EQ(r.rowCount(), 3);
        EXPECT_DOUBLE_EQ(r.value(0, 1).toDouble(), 120.0);
        EXPECT_DOUBLE_EQ(r.value(1, 1).toDouble(), 10.0);
        EXPECT_DOUBLE_EQ(r.value(2, 1).toDouble(), 10.0);
        EXPECT_EQ(gravar[0].item.value(QStringLiteral("NOME_ALMOXARIFADO")).toString(), QStringLiteral("CENTRAL"));
    }
    // The second of two items is of a material the warehouse does not stock: refused by its message, and
    // neither is written.
    const QString antes = estado();
    std::vector<GravacaoItem> gravar = novos({{"102", "UN"}, {"104", "UN"}});
    core::DialogScript script;
    EXPECT_THROW(GravaItens(conn(), gravar, n, cat, ctx), core::EAbort);
    EXPECT_EQ(script.texts(),
              QStringList{QStringLiteral("ATENÇÃO: O almoxarifado 1 não pertence a empresa 1, ou não pertence ao material 104! Por favor, verifique! ")});
    EXPECT_EQ(estado(), antes);
}

TEST_F(ComandosItensTest, EachItemSavedTogetherPassesTheTaxChecksByItsOwnValues)
{
    // Three items of one save: the first two alike, the third differing in one value a check reads. The
    // checks of the first pass for the second; the third is checked on its own values and refused by the
    // check's message, and none of the three is written.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, "
                        "SUBSTITUICAO_TRIBUTARIA, CODIGO_TIPO_REDUCAO) VALUES ('020', 'Com redução de base', 1, 0, 1)"));
    const QString aliquotaIcms = QStringLiteral("A alíquota de ICMS deve ser maior que zero. Por favor verifique!");
    const QString valorIcms = QStringLiteral("O valor de ICMS deve ser maior que zero. Por favor verifique!");
    const QString aliquotaPis = QStringLiteral("A alíquota de PIS/Cofins deve ser maior que zero. Por favor verifique!");
    const QString valorPis = QStringLiteral("O valor de PIS/Cofins deve ser maior que zero. Por favor verifique!");
    struct Caso
    {
        const char *coluna;
        QVariant valor;
        QString mensagem; // empty: all three saved
    };
    const Caso casos[] = {
        {"CODIGO_NATUREZA_OPERACAO", QStringLiteral("5102"), QStringLiteral("É necessário informar um CFOP válido! Por favor verifique!")},
        {"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("999"), QStringLiteral("Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!")},
        {"ICMS", 0.0, aliquotaIcms},
        {"VALOR_ICMS_NFE", 0.0, valorIcms},
        {"SITUACAO_TRIBUTARIA_IPI", QStringLiteral("99"), QStringLiteral("Código Situação Tributária de IPI não cadastrado. Por Favor verifique!")},
        {"IPI", 0.0, QStringLiteral("A alíquota de IPI deve ser maior que zero. Por favor verifique!")},
        {"VALOR_IPI_NFE", 0.0, QStringLiteral("O valor de IPI deve ser maior que zero. Por favor verifique!")},
        {"SITUACAO_TRIBUTARIA_PIS", QStringLiteral("99"),
         QStringLiteral("Código Situação Tributária de PIS/Cofins não cadastrado. Por Favor verifique!")},
        {"ALIQUOTA_PERCENTUAL_PIS", 0.0, aliquotaPis},
        {"VALOR_PIS_NFE", 0.0, valorPis},
        {"ALIQUOTA_PERCENTUAL_COFINS", 0.0, aliquotaPis},
        {"VALOR_COFINS_NFE", 0.0, valorPis},
        // Read after the tax situations: the CST's ST flag and its reduction kind.
        {"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("010"), QStringLiteral("Informe Base Calculo ICMS ST ")},
        {"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("020"),
         QStringLiteral("Atenção! Para CST de ICMS que utilize Redução da Base de Cálculo, é necessário informar a Aliquota de Redução.")},
        {"VALOR_ICMS_NFE", 12.01, QString()},
    };
    const NotaItens n = nota();
    const CategoriaItens cat = categoria();
    for (const Caso &caso : casos) {
        SCOPED_TRACE(std::string(caso.coluna) + " = " + caso.valor.toString().toStdString());
        std::vector<GravacaoItem> gravar = novos({{"101", "UN"}, {"102", "UN"}, {"103", "UN"}});
        gravar[2].item.insert(QString::fromLatin1(caso.coluna), caso.valor);
        const QString antes = estado();
        core::DialogScript script;
        bool recusado = false;
        try {
            GravaItens(conn(), gravar, n, cat, ctx);
        } catch (const core::EAbort &) {
            recusado = true;
        }
        EXPECT_EQ(recusado, !caso.mensagem.isEmpty());
        EXPECT_EQ(script.texts(), caso.mensagem.isEmpty() ? QStringList() : QStringList{caso.mensagem});
        if (recusado) {
            EXPECT_EQ(estado(), antes);
        }
    }
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1")).toInt(), 3);
}
