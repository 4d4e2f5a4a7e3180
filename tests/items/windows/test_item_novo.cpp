// The item window offscreen on the backend under test: values and discounts, the unit cost over a
// complement, field states by CST, the entry-tax rules of a material, the view-only opening, and exits that
// leave a value unchanged.
#include "items/windows/U_MsgRegraNaoLocalizada.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DataControls.h"
#include "tests/globals/GlobalsFixture.h"
#include "tests/support/OnModal.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace korva;
using namespace korva::items;

namespace {

using test::ItemNovoWindow;

// The goods start at 2 × 100.00 = 200.00. The 10 % typed first brings them to 180.00, and the
// 50.00 typed afterwards leaves them there although its own column keeps it. Taking both off would
// give 130.00, and letting the value win would give 150.00.
TEST_F(ItemNovoWindow, TheDiscountPercentageWinsAndTheDiscountValueStays)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    // The checks on the typed values sit inside the handler, so they would pass unnoticed if no
    // window came up. The count of 1 at the end shows that the handler ran.
    int vistas = 0;
    // The handler has to be registered before abre, because it does its work while the window is
    // open. It must also close the window so that abre can return, here through a save that
    // succeeds and in other tests through descarta.
    test::onModal(
        [&](QWidget *) {
            // The percentage goes in before the value on purpose: the value is then the later
            // entry and still loses, so the result cannot come from the last edit winning.
            digita(CampoValor::PercentualDesconto, 10);
            digita(CampoValor::ValorDesconto, 50);
            EXPECT_DOUBLE_EQ(valor("VALOR_MERCADORIA"), 180);
            EXPECT_DOUBLE_EQ(valor("VALOR_DESCONTO_ITEM"), 50);
            janela->B_Grava->click();
        },
        &vistas);
    abre(nota(), 1000, false);
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    // These reads go to the database once abre has returned, so they prove what the save wrote and
    // not merely what the window showed. The stored 50 and 10 no longer explain each other; only
    // the 10 % accounts for the 180.
    EXPECT_DOUBLE_EQ(armazenado("VALOR_MERCADORIA", 1000).toDouble(), 180);
    EXPECT_DOUBLE_EQ(armazenado("VALOR_DESCONTO_ITEM", 1000).toDouble(), 50);
    EXPECT_DOUBLE_EQ(armazenado("PERCENTUAL_DESCONTO_ITEM", 1000).toDouble(), 10);
}

// A discount of 250.00 on goods of 200.00 is put back to 0 in the record with a warning, and the
// goods value stays at 200.00 instead of going to -50.00.
TEST_F(ItemNovoWindow, ADiscountAboveTheTotalIsRefusedAndTheGoodsKeepTheirValue)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    // The optional separates a callback that was never called from one that arrived with
    // habilitado false. A later call overwrites an earlier one, so the checks below see the last
    // notification.
    std::optional<CampoDescontoNota> cabecalho;
    janela->OnCampoDescontoNota = [&](const CampoDescontoNota &d) { cabecalho = d; };
    test::onModal([&](QWidget *) {
        digita(CampoValor::ValorDesconto, 250);
        EXPECT_DOUBLE_EQ(valor("VALOR_DESCONTO_ITEM"), 0);
        EXPECT_DOUBLE_EQ(valor("VALOR_MERCADORIA"), 200);
        descarta();
    });
    abre(nota(), 1000, false);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("warning:O Valor do Desconto não pode ser maior que o Total de Produtos/Serviços.")});
    // The header discount edit was told about the item's discount as typed.
    ASSERT_TRUE(cabecalho.has_value());
    // The header edit is told to disable itself although the item's discount was refused, so the
    // notification does not wait for the value to be accepted.
    EXPECT_FALSE(cabecalho->habilitado);
    // NULL, and not 0, shows that neither the typed 250 nor the zero put in its place reached the
    // table.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT VALOR_DESCONTO_ITEM FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 1000")).isNull(), true);
}

// 10 units for 1,000.00 and a price complement of 100.00: 110.00, whichever invoice is open.
TEST_F(ItemNovoWindow, TheUnitCostCoversTheComplementFromEitherInvoice)
{
    // The header total has to agree with the single 1,000.00 item stored on invoice 100 below.
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 1000 WHERE SEQUENCIAL_NOTA_ENTRADA = 100"));
    notaNoBanco(101, 5002, 100, 5001);
    // The complement has a complement category: its item carries no quantity.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ESTOQUE, NOTA_COMPLEMENTO) "
                        "VALUES (6, 'Complemento de preço', 1, 1)"));
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 6 WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    // The expected cost is (1,000.00 + 100.00) / 10 = 110.00, with the ten units found on this
    // item alone.
    itemNoBanco(1000, 100, 10, 100, 1000, 10);
    // The quantity is zero here, so this item has no divisor of its own. Reaching 110.00 from it
    // means taking the quantity and the goods value from the item of the other invoice.
    itemNoBanco(1001, 101, 0, 0, 100, 0);
    // The first element names std::tuple because a list of bare braces gives the loop no type to
    // deduce. The totals are written as doubles so that both elements fit that one type.
    for (const auto &[notaAberta, item, total] : {std::tuple{100, 1000, 1000.0}, {101, 1001, 100.0}}) {
        SCOPED_TRACE(notaAberta);
        // The handler changes nothing and only saves, so the 110.00 read afterwards comes from the
        // save itself. Each pass checks the item it has just saved.
        test::onModal([&](QWidget *) { janela->B_Grava->click(); });
        NotaItemEntrada n = nota(notaAberta, total);
        // The invoice data handed to abre is separate from the table row, so the category set by
        // the UPDATE above has to be repeated here or the window would be told a different one.
        n.categoria = notaAberta == 101 ? 6 : 5;
        abre(n, item, false);
        EXPECT_DOUBLE_EQ(armazenado("VALOR_UNITARIO", item).toDouble(), 110);
    }
}

// One window for every item: each CST sets the fields it governs, whatever the previous item left.
TEST_F(ItemNovoWindow, FieldStatesPerCst)
{
    // A single item serves all the cases, which is why the UPDATE statements of this test need no
    // WHERE.
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '000', ICMS = 12, REDUCAO_ICMS = 10, ICMS_DIFERIDO = 30"));
    const struct
    {
        const char *cst;
        // In these rows the two ST groups are opposites: '010' enables the one with credit and the
        // other codes enable the one without.
        bool reducao, diferimento, stCredito, stSemCredito;
        // These are the rates expected once the window is open, starting from a stored 12, 10 and
        // 30. For example '020' keeps the reduction of 10 and clears the deferral, '051' does the
        // reverse, and '040' clears all three.
        double icms, reducaoValor, diferido;
    } casos[] = {
        {"020", true, false, false, true, 12, 10, 0},
        {"000", false, false, false, true, 12, 0, 0},
        {"051", false, true, false, true, 12, 0, 30},
        {"010", false, false, true, false, 12, 0, 0},
        {"040", false, false, false, true, 0, 0, 0},
    };
    // The order of the cases matters: '000' follows '020' and '010' follows '051', so a field left
    // enabled by the previous opening would show up as a failure.
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.cst);
        // All three rates are stored non-zero again before each opening, so a 0 read in the window
        // was cleared by the code under test and is not left over from the previous case.
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = :C, ICMS = 12, REDUCAO_ICMS = 10, ICMS_DIFERIDO = 30"),
             {{QStringLiteral("C"), QString::fromLatin1(caso.cst)}});
        test::onModal([&](QWidget *) {
            EXPECT_EQ(janela->DBEdit16->isEnabled(), caso.reducao);
            EXPECT_EQ(janela->DBEdit_Diferimento->isEnabled(), caso.diferimento);
            EXPECT_EQ(janela->gbStCredito->isEnabled(), caso.stCredito);
            EXPECT_EQ(janela->gbStSemCredito->isEnabled(), caso.stSemCredito);
            EXPECT_DOUBLE_EQ(valor("ICMS"), caso.icms);
            EXPECT_DOUBLE_EQ(valor("REDUCAO_ICMS"), caso.reducaoValor);
            EXPECT_DOUBLE_EQ(valor("ICMS_DIFERIDO"), caso.diferido);
            descarta();
        });
        abre(nota(), 1000, false);
    }
}

// One rule is stored for each tax group and each is matched differently: ICMS by the pair of
// states, IPI by the supplier's entity, PIS/COFINS by the category alone. Leaving the material
// code on a new item must find all three, copy their rates and credit flags, and note their ids on
// the item.
TEST_F(ItemNovoWindow, AMaterialWhoseRulesSetTheTaxesFillsThem)
{
    // The automatic taxes depend on this start date; the handler checks vImpostoEntradaAutomatico
    // first, because without it the rules would not be consulted.
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = :D"), {{QStringLiteral("D"), QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, ATIVA) VALUES (900, 1)"));
    // Supplier 701 leads to entity 900, which is the entity that IPI rule 32 is stored for.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (701, 'Salinas do Norte Ltda', 900)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_IMP_ENT_ICMS (ID_PARAMETRO_IMP_ENT_ICMS, SEQUENCIAL_CATEGORIA_ENTRADA, UF_ORIGEM, UF_DESTINO, "
                        "CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, ALIQUOTA_REDUCAO, CREDITA_ICMS) "
                        "VALUES (31, 5, 'SP', 'MG', 2102, '020', 12, 10, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_IMP_ENT_IPI (ID_PARAMETRO_IMP_ENT_IPI, SEQUENCIAL_CATEGORIA_ENTRADA, ID_ENTIDADE, "
                        "CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, CREDITA_IPI) VALUES (32, 5, 900, '50', 5, 1)"));
    // PIS is credited and COFINS is not, so copying one flag into both columns would be caught by
    // the checks on CREDITA_PIS and CREDITA_COFINS.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_IMP_ENT_PISCOFINS (ID_PARAMETRO_IMP_ENT_PISCOFINS, SEQUENCIAL_CATEGORIA_ENTRADA, "
                        "CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA_PIS, ALIQUOTA_COFINS, CREDITA_PIS, CREDITA_COFINS) VALUES (33, 5, '50', 1.65, 7.6, 1, 0)"));
    test::onModal([&](QWidget *) {
        EXPECT_EQ(janela->Q_Item_Entrada->State(), dataset::dsInsert);
        EXPECT_TRUE(janela->vImpostoEntradaAutomatico);
        // SetValue writes to the record without any focus change, so the exit handler has to be
        // called by hand. The name, unit, warehouse and taxes checked below come from that call.
        campo("CODIGO_MATERIAL").SetValue(QStringLiteral("100"));
        janela->DBEdit1Exit();
        EXPECT_EQ(campo("NOME_MATERIAL").AsString(), QStringLiteral("Sal grosso"));
        EXPECT_EQ(campo("CODIGO_UNIDADE_MEDIDA").AsString(), QStringLiteral("KG")) << "the proposed purchase unit";
        EXPECT_EQ(campo("NCM").AsString(), QStringLiteral("25010019"));
        EXPECT_DOUBLE_EQ(valor("CODIGO_ALMOXARIFADO"), 3);
        EXPECT_EQ(campo("CODIGO_NATUREZA_OPERACAO").AsString(), QStringLiteral("2102"));
        EXPECT_DOUBLE_EQ(valor("CODIGO_BASE_CREDITO"), 1) << "the CFOP's exit ran";
        EXPECT_EQ(campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), QStringLiteral("020"));
        EXPECT_DOUBLE_EQ(valor("ICMS"), 12);
        EXPECT_DOUBLE_EQ(valor("REDUCAO_ICMS"), 10);
        EXPECT_EQ(campo("SITUACAO_TRIBUTARIA_IPI").AsString(), QStringLiteral("50"));
        EXPECT_DOUBLE_EQ(valor("IPI"), 5);
        EXPECT_EQ(campo("SITUACAO_TRIBUTARIA_PIS").AsString(), QStringLiteral("50"));
        EXPECT_DOUBLE_EQ(valor("ALIQUOTA_PERCENTUAL_PIS"), 1.65);
        EXPECT_DOUBLE_EQ(valor("ALIQUOTA_PERCENTUAL_COFINS"), 7.6);
        EXPECT_EQ(campo("CREDITA_ICMS").AsString(), QStringLiteral("1"));
        EXPECT_EQ(campo("CREDITA_IPI").AsString(), QStringLiteral("1"));
        EXPECT_EQ(campo("CREDITA_PIS").AsString(), QStringLiteral("1"));
        EXPECT_EQ(campo("CREDITA_COFINS").AsString(), QStringLiteral("0"));
        // The item keeps the id of the rule applied for each tax group, so the three ids have to
        // differ for a mix-up to show.
        EXPECT_DOUBLE_EQ(valor("ID_PARAMETRO_IMP_ENT_ICMS"), 31);
        EXPECT_DOUBLE_EQ(valor("ID_PARAMETRO_IMP_ENT_IPI"), 32);
        EXPECT_DOUBLE_EQ(valor("ID_PARAMETRO_IMP_ENT_PISCOFINS"), 33);
        // What the rules set stays theirs.
        for (QWidget *w : {static_cast<QWidget *>(janela->DBEdit18), static_cast<QWidget *>(janela->DBEdit_CST),
                           static_cast<QWidget *>(janela->DBEdit_AliqICMS), static_cast<QWidget *>(janela->DBEdit16),
                           static_cast<QWidget *>(janela->DBEdit_CSTIPI), static_cast<QWidget *>(janela->DBEdit_AliqPIS),
                           static_cast<QWidget *>(janela->cbCreditaICMS), static_cast<QWidget *>(janela->cbCreditaIPI)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        descarta();
    });
    // Passing std::nullopt in place of an item id opens the window on a new record, which is the
    // dsInsert state checked at the start of the handler.
    abre(nota(), std::nullopt, false);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// Rules switched on and no PIS/COFINS rule: the notice names that tax alone, and every field the rules drive is
// emptied and locked.
TEST_F(ItemNovoWindow, AMissingRuleIsNamedAndTheRuleFieldsAreEmptiedAndLocked)
{
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = :D"), {{QStringLiteral("D"), QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
    // ICMS and IPI both have a matching rule here, which makes PIS/COFINS the one group left
    // without any.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_IMP_ENT_ICMS (ID_PARAMETRO_IMP_ENT_ICMS, SEQUENCIAL_CATEGORIA_ENTRADA, UF_ORIGEM, UF_DESTINO, "
                        "CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA) VALUES (31, 5, 'SP', 'MG', '000', 12)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_IMP_ENT_IPI (ID_PARAMETRO_IMP_ENT_IPI, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_TRIBUTARIA, "
                        "ALIQUOTA) VALUES (32, 5, '50', 5)"));
    // Each flag starts as the opposite of what is expected at the end, so the test fails if the
    // notice never opens.
    bool icms = true, ipi = true, pis = false;
    test::onModal([&](QWidget *) {
        // The PIS fields are filled first so that finding them empty later proves they were
        // cleared, not that they were never set.
        campo("SITUACAO_TRIBUTARIA_PIS").SetValue(QStringLiteral("50"));
        campo("ALIQUOTA_PERCENTUAL_PIS").SetValue(1.65);
        campo("CODIGO_MATERIAL").SetValue(QStringLiteral("100"));
        // The notice opens inside DBEdit1Exit and holds it until it is closed. Its handler must
        // therefore be registered before that call, from within the handler of the item window,
        // and must end by clicking B_OK.
        test::onModal([&](QWidget *aviso) {
            auto *n = qobject_cast<TF_MsgRegraNaoLocalizada *>(aviso);
            ASSERT_NE(n, nullptr);
            // isHidden tells whether the group itself was hidden, whatever the state of its
            // parents, whereas isVisible also depends on the window around it.
            icms = !n->GroupBox_ICMS->isHidden();
            ipi = !n->GroupBox_IPI->isHidden();
            pis = !n->GroupBox_PISCOFINS->isHidden();
            n->B_OK->click();
        });
        janela->DBEdit1Exit();
        // The ICMS and IPI columns are empty as well although their rules were found: one absent
        // rule holds back the whole set.
        for (const char *coluna : {"CODIGO_NATUREZA_OPERACAO", "CODIGO_SITUACAO_TRIBUTARIA", "ICMS", "SITUACAO_TRIBUTARIA_IPI", "IPI",
                                   "SITUACAO_TRIBUTARIA_PIS", "ALIQUOTA_PERCENTUAL_PIS"})
            EXPECT_TRUE(campo(coluna).IsNull()) << coluna;
        for (QWidget *w : {static_cast<QWidget *>(janela->DBEdit18), static_cast<QWidget *>(janela->DBEdit_CST),
                           static_cast<QWidget *>(janela->DBEdit_CSTPIS), static_cast<QWidget *>(janela->b_cst)})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(campo("ID_PARAMETRO_IMP_ENT_ICMS").IsNull()) << "no rule is applied while one is missing";
        descarta();
    });
    abre(nota(), std::nullopt, false);
    EXPECT_FALSE(icms);
    EXPECT_FALSE(ipi);
    EXPECT_TRUE(pis);
}

// Four codes cover the ways out of the material field: unknown, blocked and without a warehouse, a
// warehouse of another company replaced through the stock table, and the plain case where the
// material's own warehouse is used.
TEST_F(ItemNovoWindow, MaterialExitChecksTheCodeAndFindsTheWarehouse)
{
    // Material 200 is blocked by SITUACAO 'B' and is stored without a warehouse, so it draws two
    // messages in one exit.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO) "
                        "VALUES (2, '200', 'Sal refinado', 'KG', 'B')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (4, 'Outra empresa', 2)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (6, 'Depósito', 1)"));
    // Material 300 names warehouse 4, which belongs to company 2. It must end up with warehouse 6
    // of company 1, through its active ESTOQUE row.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, CODIGO_ALMOXARIFADO) "
                        "VALUES (3, '300', 'Embalagem', 'KG', 4)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, ATIVO) VALUES ('300', 6, '1')"));
    const struct
    {
        const char *codigo;
        // The order of the messages counts. For '200' the blocked notice comes first and does not
        // stop the exit: the name is still filled and the warehouse is looked for afterwards.
        QStringList mensagens;
        QString nome;
        QVariant almoxarifado;
    } casos[] = {
        {"999", {QStringLiteral("error:Código Informado não é um material cadastrado!")}, QString(), QVariant()},
        {"200",
         {QStringLiteral("info:Código informado pertence a um material Bloqueado, verifique!"), QStringLiteral("error:Este material não possui almoxarifado !")},
         QStringLiteral("Sal refinado"), QVariant()},
        // The material's own warehouse is another company's: the company's lowest active stock warehouse.
        {"300", {}, QStringLiteral("Embalagem"), 6},
        {"100", {}, QStringLiteral("Sal grosso"), 3},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.codigo);
        clearMessages();
        // The results are copied out inside the handler because descarta throws the new record
        // away before abre returns.
        QString nome;
        QVariant almoxarifado;
        test::onModal([&](QWidget *) {
            campo("CODIGO_MATERIAL").SetValue(QString::fromLatin1(caso.codigo));
            janela->DBEdit1Exit();
            nome = campo("NOME_MATERIAL").AsString();
            almoxarifado = campo("CODIGO_ALMOXARIFADO").Value();
            descarta();
        });
        abre(nota(), std::nullopt, false);
        EXPECT_EQ(messages(), caso.mensagens);
        EXPECT_EQ(nome, caso.nome);
        // A null QVariant converts to 0, which would look like a warehouse numbered 0. Mapping
        // null to -1 on both sides keeps "no warehouse" apart from any code.
        EXPECT_EQ(almoxarifado.isNull() ? -1 : almoxarifado.toInt(), caso.almoxarifado.isNull() ? -1 : caso.almoxarifado.toInt());
    }
}

// The supplier's own code 'SG-25' must lead to material 100 and fill the same name, unit and
// warehouse as typing the material code would. A code that is not registered is reported and
// leaves the material already found in place.
TEST_F(ItemNovoWindow, TheSuppliersCodeFindsTheMaterial)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) VALUES ('100', 701, 'SG-25')"));
    test::onModal([&](QWidget *) {
        // Edit1 is set as plain text, not through a field of the record, so Edit1Exit has to run
        // for the code to reach CODIGO_MATERIAL_FORNECEDOR.
        janela->Edit1->setText(QStringLiteral("SG-25"));
        janela->Edit1Exit();
        EXPECT_EQ(campo("CODIGO_MATERIAL").AsString(), QStringLiteral("100"));
        EXPECT_EQ(campo("NOME_MATERIAL").AsString(), QStringLiteral("Sal grosso"));
        EXPECT_EQ(campo("CODIGO_MATERIAL_FORNECEDOR").AsString(), QStringLiteral("SG-25"));
        EXPECT_EQ(campo("CODIGO_UNIDADE_MEDIDA").AsString(), QStringLiteral("KG"));
        EXPECT_DOUBLE_EQ(valor("CODIGO_ALMOXARIFADO"), 3);
        janela->Edit1->setText(QStringLiteral("XX"));
        janela->Edit1Exit();
        EXPECT_EQ(campo("CODIGO_MATERIAL").AsString(), QStringLiteral("100")) << "an unknown code changes no material";
        descarta();
    });
    abre(nota(), std::nullopt, false);
    // A single message for two exits also shows that the successful search said nothing.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("error:Código Material Fornecedor não Cadastrado !")});
}

// With the material typed 'P', the click that would mark the box is undone: the box ends
// unchecked, the column holds '0', and the user is told why.
TEST_F(ItemNovoWindow, AProductIsNotAppliedDirectly)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET TIPO_MATERIAL = 'P'"));
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    test::onModal([&](QWidget *) {
        janela->cbTipoAplicacao->click();
        EXPECT_FALSE(janela->cbTipoAplicacao->isChecked());
        EXPECT_EQ(campo("APLICACAO_DIRETA").AsString(), QStringLiteral("0"));
        descarta();
    });
    abre(nota(), 1000, false);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("error:ATENÇÃO! Não é possível selecionar a opção Aplicação Direta pois se trata de um produto e "
                                                     "Aplicação Direta somente é permitido para Material e Serviço. Por favor verifique.")});
}

// Without the right to change items, and on a closed invoice or one awaiting analysis: nothing can be saved
// and leaving discards what reached the record, without a question.
TEST_F(ItemNovoWindow, AViewOnlyOpeningAllowsNoChange)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    const struct
    {
        // The first case is locked by the caller's flag with the invoice in state 'A'; the other
        // two leave the flag off and are locked by the invoice's state alone.
        bool somenteLeitura;
        const char *situacao;
    } casos[] = {{true, "A"}, {false, "F"}, {false, "O"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.situacao);
        test::onModal([&](QWidget *) {
            EXPECT_FALSE(janela->B_Grava->isEnabled());
            EXPECT_FALSE(janela->B_Novo->isEnabled());
            EXPECT_TRUE(janela->DBEdit14->ReadOnly());
            EXPECT_TRUE(janela->DBEdit17->ReadOnly());
            EXPECT_TRUE(janela->DBEdit_AliqICMS->ReadOnly());
            // The record is changed directly because the edits are read-only. This gives the
            // window an unsaved 150 that it must neither store nor ask about.
            campo("VALOR_UNITARIO_ITEM").SetValue(150);
            // B_Grava is disabled, and Qt ignores click() on a disabled button, so nothing is
            // saved and B_Sair is what closes the window.
            janela->B_Grava->click();
            janela->B_Sair->click();
        });
        NotaItemEntrada n = nota();
        n.situacao = QString::fromLatin1(caso.situacao);
        abre(n, 1000, caso.somenteLeitura);
        EXPECT_FALSE(janela->isVisible());
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
        // The table must still hold 100, not the 150 placed in the record.
        EXPECT_DOUBLE_EQ(armazenado("VALOR_UNITARIO_ITEM", 1000).toDouble(), 100);
    }
    // The same window opened for changes again saves.
    test::onModal([&](QWidget *) {
        // The window object is the same one that was locked in the three passes above, so opening
        // it for changes has to undo the disabled buttons and the read-only edits.
        EXPECT_TRUE(janela->B_Grava->isEnabled());
        EXPECT_FALSE(janela->DBEdit14->ReadOnly());
        digita(CampoValor::ValorUnitario, 150);
        janela->B_Grava->click();
    });
    abre(nota(), 1000, false);
    // Two units at the new price of 150.00 give 300.00.
    EXPECT_DOUBLE_EQ(armazenado("VALOR_MERCADORIA", 1000).toDouble(), 300);
}

// B_Novo saves the current item and moves to a new record without closing the window. The first
// item, 4 × 2.50 = 10.00, is stored by then, while the second is discarded, which leaves one row.
TEST_F(ItemNovoWindow, NovoSavesTheItemAndStartsTheNextOne)
{
    test::onModal([&](QWidget *) {
        campo("CODIGO_MATERIAL").SetValue(QStringLiteral("100"));
        janela->DBEdit1Exit();
        digita(CampoValor::Quantidade, 4);
        digita(CampoValor::ValorUnitario, 2.5);
        // The key has to be read before B_Novo: afterwards the same field belongs to the next
        // item.
        const double primeiro = valor("SEQUENCIAL_ITEM_ENTRADA");
        janela->B_Novo->click();
        EXPECT_EQ(janela->Q_Item_Entrada->State(), dataset::dsInsert);
        EXPECT_NE(valor("SEQUENCIAL_ITEM_ENTRADA"), primeiro);
        EXPECT_TRUE(janela->DBEdit1->isEnabled());
        EXPECT_DOUBLE_EQ(armazenado("VALOR_MERCADORIA", int(primeiro)).toDouble(), 10);
        EXPECT_EQ(armazenado("CODIGO_ALMOXARIFADO", int(primeiro)).toInt(), 3) << "the material's warehouse of the company";
        descarta();
    });
    abre(nota(), std::nullopt, false);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA")).toInt(), 1);
}

// A CFOP is checked on leaving its field against the partner's state and against its credit setup.
// 2102 passes for a partner in SP but is refused for MG and EX, while 1102 is refused for SP
// unless the invoice is a freight one.
TEST_F(ItemNovoWindow, TheCfopMustSuitThePartnersState)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                        "VALUES (2, '1102', 'Compra no estado', 'DE', 'E')"));
    // 1102 gets both a credit base and a credit type, and 1949 gets neither. That is why 1949 with
    // a partner in MG passes the state check and still ends in the parametrization error.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.BASE_CREDITO_CFOP (CODIGO_NATUREZA_OPERACAO, CODIGO_BASE_CREDITO) VALUES (1102, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.TIPO_CREDITO_CFOP (CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_CREDITO) VALUES (1102, 2)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                        "VALUES (3, '1949', 'Outra entrada', 'DE', 'E')"));
    const struct
    {
        const char *cfop;
        const char *ufParceiro;
        int frete;
        QString mensagem;
        // The DIFAL tab follows the CFOP and not the outcome of the check: in these rows it shows
        // with 2102 even where the code is refused, and stays away with 1102 and 1949.
        bool difal;
    } casos[] = {
        {"2102", "SP", 0, QString(), true},
        {"1102", "SP", 0, QStringLiteral("error:Não pode utilizar este CFOP, pois não é Fora do Estado!"), false},
        {"2102", "MG", 0, QStringLiteral("error:Não pode utilizar este CFOP, pois não é de Dentro do Estado!"), true},
        {"2102", "EX", 0, QStringLiteral("error:Não pode utilizar esta CFOP, pois não é Exportação/Importação !"), true},
        {"1102", "SP", 1, QString(), false}, // a freight invoice: no state check
        {"1949", "MG", 0,
         QStringLiteral("error:É necessário parametrizar a Base de Crédito e o Tipo de Crédito no cadastro de Natureza de Operação, para o CFOP "
                        "1949! Por favor, verifique!"),
         false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::string(caso.cfop) + " " + caso.ufParceiro);
        clearMessages();
        bool difal = false;
        test::onModal([&](QWidget *) {
            // Enter and exit are called around the change just as moving the focus would do,
            // because SetValue triggers neither.
            janela->DBEdit18Enter();
            campo("CODIGO_NATUREZA_OPERACAO").SetValue(QString::fromLatin1(caso.cfop));
            janela->DBEdit18Exit();
            difal = janela->PageControl4->isTabVisible(janela->PageControl4->indexOf(janela->TSDIFAL));
            descarta();
        });
        NotaItemEntrada n = nota();
        n.ufParceiro = QString::fromLatin1(caso.ufParceiro);
        n.ehFrete = caso.frete;
        abre(n, 1000, false);
        EXPECT_EQ(messages(), caso.mensagem.isEmpty() ? QStringList{} : QStringList{caso.mensagem});
        EXPECT_EQ(difal, caso.difal);
    }
}

// Remember on entering, compare on leaving: an exit that left its value as it was rebuilds no base and
// changes no column; a real change rebuilds the bases from the new goods value.
TEST_F(ItemNovoWindow, LeavingAFieldUnchangedRecalculatesNothing)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    // Taxed ICMS 12 % on a base of 200.00; IPI 5 % and ISS 2 % on a base of 150.00 and PIS/COFINS on 160.00,
    // bases typed apart from the goods value.
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '000', ICMS = 12, REDUCAO_ICMS = 0, "
                        "BASE_CALCULO_ICMS = 200, VALOR_ICMS_NFE = 24, SITUACAO_TRIBUTARIA_IPI = '50', IPI = 5, BASE_CALCULO_IPI = 150, "
                        "VALOR_IPI_NFE = 7.5, SITUACAO_TRIBUTARIA_PIS = '50', ALIQUOTA_PERCENTUAL_PIS = 1.65, ALIQUOTA_PERCENTUAL_COFINS = 7.6, "
                        "BASE_CALCULO_PIS = 160, BASE_CALCULO_COFINS = 160, VALOR_PIS_NFE = 2.64, VALOR_COFINS_NFE = 12.16, "
                        "BASE_CALCULO_ISS = 150, ALIQUOTA_ISS = 2, VALOR_ISS = 3, VALOR_DESONERACAO = 0, VALOR_TOTAL = 200, VALOR_UNITARIO = 100"));
    // The header repeats the 200.00 of goods with no discount, charges or freight, so it adds
    // nothing to the item's bases and the results below follow from the goods value alone.
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 200, DESCONTOS = 0, DESPESAS_ACESSORIAS = 0, FRETE = 0 WHERE SEQUENCIAL_NOTA_ENTRADA = 100"));
    test::onModal([&](QWidget *) {
        // The snapshot lists every column as name=value, so a change in a field that nobody
        // thought to check still fails, and the failure text names it.
        const auto retrato = [&] {
            QStringList v;
            for (int i = 0; i < janela->Q_Item_Entrada->FieldCount(); ++i)
                v << janela->Q_Item_Entrada->Fields(i).FieldName() + QLatin1Char('=') + janela->Q_Item_Entrada->Fields(i).AsString();
            return v;
        };
        const QStringList antes = retrato();
        // An unchanged record could also mean that the exits did nothing. Comparing this counter
        // afterwards rules that out.
        const int recalculos = janela->recalculos;
        // Inside this loop c is the value being visited and hides the connection of the same name
        // used elsewhere in the tests.
        for (CampoValor c : {CampoValor::ValorUnitario, CampoValor::PercentualDesconto, CampoValor::ValorDesconto, CampoValor::ValorMercadoria,
                             CampoValor::ValorIpi, CampoValor::Frete, CampoValor::Quantidade}) {
            janela->EntraCampoValor(c);
            janela->SaiCampoValor(c);
        }
        // The stored bases of 150.00 and 160.00 differ from the 200.00 of goods, so a rebuild
        // would turn them into 200.00 and show up here.
        EXPECT_EQ(retrato().join(QLatin1Char('\n')).toStdString(), antes.join(QLatin1Char('\n')).toStdString());
        EXPECT_GT(janela->recalculos, recalculos) << "the exits still ran the recalculation";
        // Two units at 110.00 make 220.00, and the IPI, PIS and ISS bases leave their typed
        // amounts for it. The values follow: 12 % is 26.40, 5 % is 11.00, 1.65 % is 3.63, 7.6 % is
        // 16.72 and 2 % is 4.40.
        digita(CampoValor::ValorUnitario, 110);
        EXPECT_DOUBLE_EQ(valor("VALOR_MERCADORIA"), 220);
        EXPECT_NEAR(valor("BASE_CALCULO_ICMS"), 220, 1e-9);
        EXPECT_NEAR(valor("VALOR_ICMS_NFE"), 26.4, 1e-9);
        EXPECT_NEAR(valor("BASE_CALCULO_IPI"), 220, 1e-9);
        EXPECT_NEAR(valor("VALOR_IPI_NFE"), 11, 1e-9);
        EXPECT_NEAR(valor("BASE_CALCULO_PIS"), 220, 1e-9);
        EXPECT_NEAR(valor("VALOR_PIS_NFE"), 3.63, 1e-9);
        EXPECT_NEAR(valor("VALOR_COFINS_NFE"), 16.72, 1e-9);
        EXPECT_NEAR(valor("BASE_CALCULO_ISS"), 220, 1e-9);
        EXPECT_NEAR(valor("VALOR_ISS"), 4.4, 1e-9);
        descarta();
    });
    abre(nota(), 1000, false);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// The same through the focus: entering the edit remembers, typing and leaving it recomputes.
TEST_F(ItemNovoWindow, TheValueEditsRememberOnFocusAndCompareOnLeaving)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    test::onModal([&](QWidget *w) {
        // An edit has the focus only in the active window, so the window is activated first and
        // the events are processed before hasFocus is checked.
        w->activateWindow();
        janela->DBEdit14->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(janela->DBEdit14->hasFocus());
        // Selecting the old text makes the typed 120 replace it instead of being inserted into it.
        janela->DBEdit14->selectAll();
        QTest::keyClicks(janela->DBEdit14, QStringLiteral("120"));
        // Moving the focus to another edit is what fires the exit. Processing the events lets it
        // finish before the results, 2 × 120.00 = 240.00, are read.
        janela->DBEdit12->setFocus();
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO_ITEM"), 120);
        EXPECT_DOUBLE_EQ(valor("VALOR_MERCADORIA"), 240);
        // The remembered value is still the one from entering after the exit has run, so mudou()
        // goes on reporting the change.
        EXPECT_TRUE(janela->valores[CampoValor::ValorUnitario].mudou());
        descarta();
    });
    abre(nota(), 1000, false);
}

// While the box is marked, the typed IPI survives an exit that changes nothing. A real change of
// an input clears the mark, locks the edit again and returns to the calculated value.
TEST_F(ItemNovoWindow, AMarkedReleaseBoxKeepsItsValueUntilAnInputChanges)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    // 9.99 is deliberately not the calculated 5 % of 200.00, which is 10.00, so any recalculation
    // would be visible.
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET SITUACAO_TRIBUTARIA_IPI = '50', IPI = 5, BASE_CALCULO_IPI = 200, VALOR_IPI_NFE = 9.99, "
                        "LIBERADO_VALOR_IPI_NFE = 1"));
    test::onModal([&](QWidget *) {
        EXPECT_FALSE(janela->DBEdit_ValorIPINFE->ReadOnly()) << "released for typing";
        janela->EntraCampoValor(CampoValor::Frete);
        janela->SaiCampoValor(CampoValor::Frete);
        EXPECT_DOUBLE_EQ(valor("VALOR_IPI_NFE"), 9.99) << "unchanged freight: the typed IPI stays";
        // The freight of 20.00 joins the IPI base: 200.00 + 20.00 = 220.00.
        digita(CampoValor::Frete, 20);
        EXPECT_FALSE(janela->chkLiberadoIPI->isChecked());
        EXPECT_TRUE(janela->DBEdit_ValorIPINFE->ReadOnly());
        EXPECT_NEAR(valor("VALOR_IPI_NFE"), 11, 1e-9) << "5 % of 220.00";
        descarta();
    });
    abre(nota(), 1000, false);
}

// A category that moves no stock has no quantities or values unless the invoice brings orders or reports.
TEST_F(ItemNovoWindow, QuantitiesOfACategoryThatMovesNoStock)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    // Both discounts are stored non-zero so that the zeros expected in the first pass must come
    // from the window clearing them.
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_DESCONTO_ITEM = 5, PERCENTUAL_DESCONTO_ITEM = 1"));
    // The pass without orders comes first and is discarded, so the stored amounts are intact when
    // the second pass expects to find them.
    for (bool ordens : {false, true}) {
        SCOPED_TRACE(ordens);
        test::onModal([&](QWidget *) {
            for (QWidget *w : {static_cast<QWidget *>(janela->DBEdit13), static_cast<QWidget *>(janela->DBEdit14),
                               static_cast<QWidget *>(janela->DBEdit12), static_cast<QWidget *>(janela->DBEdit17)})
                EXPECT_EQ(w->isEnabled(), ordens) << w->objectName().toStdString();
            EXPECT_DOUBLE_EQ(valor("QUANTIDADE_CONVERSAO"), ordens ? 2 : 0);
            EXPECT_DOUBLE_EQ(valor("QUANTIDADE_UND"), ordens ? 2 : 0);
            EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO_ITEM"), ordens ? 100 : 0);
            EXPECT_DOUBLE_EQ(valor("VALOR_DESCONTO_ITEM"), ordens ? 5 : 0);
            EXPECT_DOUBLE_EQ(valor("PERCENTUAL_DESCONTO_ITEM"), ordens ? 1 : 0);
            descarta();
        });
        NotaItemEntrada n = nota();
        // The stock behaviour is taken from the invoice data given to abre, so no category row
        // needs changing.
        n.estoque = 0;
        n.ordensOuBoletim = ordens;
        abre(n, 1000, false);
    }
}

// The credit boxes take the credited taxes off the unit cost: 200.00 less 12 % ICMS over 2 units.
TEST_F(ItemNovoWindow, ACreditBoxRecomputesTheUnitCost)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '000', ICMS = 12, "
                        "BASE_CALCULO_ICMS = 200, VALOR_ICMS_NFE = 24"));
    test::onModal([&](QWidget *) {
        // The first call sets the starting cost with no credit marked: 200.00 / 2 = 100.00.
        janela->Valor_Unitario();
        EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO"), 100);
        janela->cbCreditaICMS->click();
        EXPECT_EQ(campo("CREDITA_ICMS").AsString(), QStringLiteral("1"));
        // The credited ICMS of 24.00 comes off before dividing: (200.00 - 24.00) / 2 = 88.00.
        EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO"), 88);
        janela->cbCreditaICMS->click();
        EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO"), 100);
        descarta();
    });
    abre(nota(), 1000, false);
}

// The base box releases the ICMS base for typing; clicking it off rebuilds the base and the values from it.
TEST_F(ItemNovoWindow, TheBaseReleaseBoxLetsTheBaseBeTypedAndItsClearingRebuildsIt)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '000', ICMS = 12, "
                        "BASE_CALCULO_ICMS = 200, VALOR_ICMS_NFE = 24, SITUACAO_TRIBUTARIA_PIS = '50', ALIQUOTA_PERCENTUAL_PIS = 1.65, "
                        "ALIQUOTA_PERCENTUAL_COFINS = 7.6, BASE_CALCULO_PIS = 200, BASE_CALCULO_COFINS = 200, VALOR_PIS_NFE = 3.3, "
                        "VALOR_COFINS_NFE = 15.2"));
    test::onModal([&](QWidget *) {
        EXPECT_TRUE(janela->DBEdit_BaseICMS->ReadOnly());
        janela->chkLiberadaBaseICMS->click();
        EXPECT_FALSE(janela->DBEdit_BaseICMS->ReadOnly());
        // SetValue runs no exit, so the ICMS value still belongs to the old base of 200.00 until
        // something recomputes it.
        campo("BASE_CALCULO_ICMS").SetValue(150);
        janela->chkLiberadoICMS->click(); // the value box off again recomputes the value from the typed base
        janela->chkLiberadoICMS->click();
        // 12 % of the typed 150.00 is 18.00, which shows that clearing the value box keeps a
        // released base and recalculates from it.
        EXPECT_NEAR(valor("VALOR_ICMS_NFE"), 18, 1e-9);
        // Clearing the base box discards the typed 150.00: the base returns to the 200.00 of goods
        // and the value to 24.00. PIS ends at 1.65 % of 200.00 = 3.30, the amount it started with.
        janela->chkLiberadaBaseICMS->click();
        EXPECT_TRUE(janela->DBEdit_BaseICMS->ReadOnly());
        EXPECT_NEAR(valor("BASE_CALCULO_ICMS"), 200, 1e-9);
        EXPECT_NEAR(valor("VALOR_ICMS_NFE"), 24, 1e-9);
        EXPECT_NEAR(valor("VALOR_PIS_NFE"), 3.3, 1e-9);
        descarta();
    });
    abre(nota(), 1000, false);
}

// The price applies to the purchase unit and the cost to the stock unit. Three 'SC' at a factor of
// 25 are 75 stock units, the goods are 3 × 100.00 = 300.00, and the unit cost is 300.00 / 75 =
// 4.00.
TEST_F(ItemNovoWindow, QuantityTimesTheFactorOfThePurchaseUnit)
{
    itemNoBanco(1000, 100, 2, 100, 200, 2);
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES ('100', 'SC', 25)"));
    // The item is stored in the material's own unit, so it is switched to 'SC' before opening for
    // the conversion row to apply.
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_UNIDADE_MEDIDA = 'SC'"));
    test::onModal([&](QWidget *) {
        digita(CampoValor::Quantidade, 3);
        EXPECT_DOUBLE_EQ(valor("QUANTIDADE_UND"), 75);
        EXPECT_DOUBLE_EQ(valor("VALOR_MERCADORIA"), 300);
        EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO"), 4) << "300.00 over 75 stock units";
        // The window keeps the stock quantity in this member as well, and it has to agree with
        // QUANTIDADE_UND after the exit.
        EXPECT_DOUBLE_EQ(janela->qtd_estoque_new, 75);
        descarta();
    });
    abre(nota(), 1000, false);
}

} // namespace
