// The referenced documents of an entry invoice on the backend under test: each kind stored and read back,
// a whole shipping list, and the refusals of the save.
#include "items/core/DocumentosReferenciados.h"
#include "tests/items/core/DocumentosFixture.h"

using namespace korva;
using namespace korva::items;

namespace {

using DocumentosReferenciados = test::DocumentosFixture;

// One row of each kind, typed as the user types it, stored and read back with what the save completed.
TEST_F(DocumentosReferenciados, EachKindIsStoredAndReadBack)
{
    // Each case pairs the type handed to referenciadora() with the fields typed and the columns
    // expected back. The stored TIPO is a single letter, not the type itself: NE gives E, NS gives
    // S, RG gives R, NP gives P and CT gives C.
    const struct
    {
        const char *caso;
        const char *tipoNota;
        // Holds just what the user enters. Columns found only in esperado, such as
        // NOTA_ENTRADA_RELACIONADA 101 for number 4400, have to be filled in by the save.
        LinhaDocumento digitado;
        // A partial picture of the row: the loop walks this map, so a stored column that is not
        // named here can change without failing the test.
        QVariantMap esperado;
    } casos[] = {
        {"entry invoice by CNPJ and number", "NE",
         {{"CODIGO_FORNECEDOR", QStringLiteral("12345678000199")}, {"NUMERO_DOCUMENTO", QStringLiteral("4400")}},
         {{"TIPO", QStringLiteral("E")}, {"NOTA_ENTRADA_RELACIONADA", 101}, {"NUMERO_DOCUMENTO", QStringLiteral("4400")}, {"SERIE", QStringLiteral("1")}}},
        {"output invoice by number", "NS", {{"NUMERO_DOCUMENTO", QStringLiteral("81001")}},
         {{"TIPO", QStringLiteral("S")}, {"NOTA_SAIDA_RELACIONADA", 301}, {"SEQUENCIAL_ROMANEIO", 55}}},
        {"producer invoice of a cattle receipt", "RG", {{"ID_NOTA_FISCAL_PRODUTOR", 27}},
         {{"TIPO", QStringLiteral("R")}, {"ID_RECEBIMENTO_GADO", 17}, {"VALOR_TOTAL", 48000.0}, {"VALOR_FRETE", 350.0}}},
        {"producer invoice typed in", "NP",
         {{"NP_MODELO_DOCUMENTO_FISCAL", 4}, {"ESPECIE", QStringLiteral("NFP")}, {"NUMERO_DOCUMENTO", QStringLiteral("123")}, {"SERIE", QStringLiteral("U")},
          {"CODIGO_ENTIDADE", 800}, {"NP_ID_PROPRIEDADE_RURAL", 40}, {"DATA_EMISSAO", test::at(2026, 3, 3)}},
         {{"TIPO", QStringLiteral("P")}, {"NP_ID_ENTIDADE", 80}, {"NP_ID_PROPRIEDADE_RURAL", 40}, {"NP_MODELO_DOCUMENTO_FISCAL", 4}}},
        {"electronic producer invoice with the property's key", "NP",
         {{"NP_MODELO_DOCUMENTO_FISCAL", 5}, {"ESPECIE", QStringLiteral("NFe")}, {"NUMERO_DOCUMENTO", QStringLiteral("1")}, {"SERIE", QStringLiteral("1")},
          {"CODIGO_ENTIDADE", 800}, {"NP_ID_PROPRIEDADE_RURAL", 40}, {"DATA_EMISSAO", test::at(2026, 3, 3)},
          {"CHAVE_ACESSO", QStringLiteral("35260311222333000181550010000000011000000019")}},
         {{"TIPO", QStringLiteral("P")}, {"CHAVE_ACESSO", QStringLiteral("35260311222333000181550010000000011000000019")}}},
        {"CT-e of the supplier", "CT", {{"ID_CTE", 9}},
         {{"TIPO", QStringLiteral("C")}, {"NUMERO_DOCUMENTO", QStringLiteral("7788")}, {"SERIE", QStringLiteral("2")}, {"ESPECIE", QStringLiteral("CTe")},
          {"CHAVE_ACESSO", QString(44, QLatin1Char('3'))}}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        // The cases share one database, so the table is emptied first. A row left by the previous
        // case would break the count of one below.
        conn().execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"));
        // The return value is the number of rows written, which is 1 for a single document and
        // more for a whole shipping list.
        EXPECT_EQ(gravaDocumentoReferenciado(conn(), referenciadora(caso.tipoNota), caso.digitado), 1);
        const std::vector<LinhaDocumento> lidas = documentosDaNota(conn(), 100);
        // Asserted rather than expected because lidas[0] is read next. A failure here leaves the
        // test, so the remaining cases do not run.
        ASSERT_EQ(lidas.size(), 1u);
        // The link to entry invoice 100 is not among the typed fields; it comes from the
        // referencing invoice passed to the save.
        EXPECT_EQ(lidas[0].value(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).toInt(), 100);
        // Values are compared as text, so an integer 101 matches whatever numeric type the backend
        // returns, and 48000.0 reads as "48000". A column missing from the row gives an empty text
        // and fails.
        for (auto it = caso.esperado.begin(); it != caso.esperado.end(); ++it)
            EXPECT_EQ(lidas[0].value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    }
}

TEST_F(DocumentosReferenciados, AWholeShippingListGivesOneRowPerAvailableOutputInvoice)
{
    // With a list number and no document number, the save expands list 55 into its output invoices
    // and returns how many rows it added, here 301 and 302.
    EXPECT_EQ(gravaDocumentoReferenciado(conn(), referenciadora("NS"), {{"SEQUENCIAL_ROMANEIO", 55}}), 2);
    QList<int> saidas;
    for (const LinhaDocumento &l : documentosDaNota(conn(), 100)) {
        saidas << l.value(QStringLiteral("NOTA_SAIDA_RELACIONADA")).toInt();
        EXPECT_EQ(l.value(QStringLiteral("SEQUENCIAL_ROMANEIO")).toInt(), 55); // the master list
    }
    // QList equality also compares positions, so documentosDaNota() has to return 301 before 302.
    EXPECT_EQ(saidas, (QList<int>{301, 302}));
    // Again: nothing left to reference.
    EXPECT_EQ(recusa(referenciadora("NS"), {{"SEQUENCIAL_ROMANEIO", 55}}), QStringLiteral("Não existem notas disponíveis para o romaneio informado!"));
}

TEST_F(DocumentosReferenciados, OutputInvoicesBelongToOneEntryInvoiceUnlessTheCategoryAllowsIt)
{
    // A second entry invoice, key 110 and number 5002. The refusals below quote the number, not
    // the key.
    nota(110, 5002, 701, QStringLiteral("A"));
    // Inserted directly instead of through the save, so that 301 already belongs to invoice 110
    // whatever rules the save applies.
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"),
           {{"ID_NOTA_ENTRADA_DOCUMENTOS", 999}, {"SEQUENCIAL_NOTA_ENTRADA", 110}, {"TIPO", QStringLiteral("S")}, {"NOTA_SAIDA_RELACIONADA", 301}});
    EXPECT_EQ(recusa(referenciadora("NS"), {{"NUMERO_DOCUMENTO", QStringLiteral("81001")}}),
              QStringLiteral("Operação não permitida: A Nota Saída Informada já está lançada na Nota Entrada 5002 !"));
    // Output invoice 302 of the list is still free, yet the whole list is refused. One invoice
    // held elsewhere is enough here, unlike the freight rule, which drops that invoice and saves
    // the rest.
    EXPECT_EQ(recusa(referenciadora("NS"), {{"SEQUENCIAL_ROMANEIO", 55}}),
              QStringLiteral("Operação não permitida: Uma ou mais Notas Saída do Romaneio 55 já está(ão) lançada(s) na Nota Entrada 5002 !"));
    // recusa() returns the refusal's text, or "<gravou>" when the save went through. Under
    // category 6 the same output invoice 301 may be related a second time.
    EXPECT_EQ(recusa(referenciadora("NS", 6), {{"NUMERO_DOCUMENTO", QStringLiteral("81001")}}), QStringLiteral("<gravou>"));
}

// A freight document does not reference an output invoice that another freight document (an invoice of a
// freight category) relates: typed by number it is refused with that document's data; a whole shipping list
// leaves it out. An invoice that is not a freight document is not held back.
TEST_F(DocumentosReferenciados, AnOutputInvoiceGoesOnOneFreightDocument)
{
    // Both updates are needed to make 110 a freight document: this one marks category 5 as
    // freight, the later one moves the invoice into it.
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"));
    nota(110, 5002, 701, QStringLiteral("A"));
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 5 WHERE SEQUENCIAL_NOTA_ENTRADA = 110"));
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"),
           {{"ID_NOTA_ENTRADA_DOCUMENTOS", 999}, {"SEQUENCIAL_NOTA_ENTRADA", 110}, {"TIPO", QStringLiteral("S")}, {"NOTA_SAIDA_RELACIONADA", 301}});
    // Category 6 lets an output invoice sit on several entry invoices: only the freight rule holds it back.
    NotaReferenciadora frete = referenciadora("NS", 6);
    // The referencing invoice carries its own freight flag. The last check of this test repeats
    // the save without setting it and expects it to go through.
    frete.notaFrete = true;
    // The text is built from the other document, invoice 110, and not from the one being edited:
    // 5002 is its number.
    EXPECT_EQ(recusa(frete, {{"NUMERO_DOCUMENTO", QStringLiteral("81001")}}),
              QStringLiteral("Não é permitido referenciar esta nota de saída neste documento de frete pois ela está sendo referenciada no documento "
                             "NFe-5002-1 do dia 10/03/2026!"));
    // linhas() is not limited to invoice 100: the one row counted is the 999 inserted above for
    // invoice 110.
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(gravaDocumentoReferenciado(conn(), frete, {{"SEQUENCIAL_ROMANEIO", 55}}), 1); // 302 only
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NOTA_SAIDA_RELACIONADA FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = 100")).toInt(), 302);
    // Clears only the rows of invoice 100. Row 999 has to stay, since the next check is about 301
    // still being held by a freight document.
    conn().execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = 100"));
    EXPECT_EQ(recusa(referenciadora("NS", 6), {{"NUMERO_DOCUMENTO", QStringLiteral("81001")}}), QStringLiteral("<gravou>"));
}

// Every refusal is checked by its exact text, and the row count then shows that none of them left
// a row behind.
TEST_F(DocumentosReferenciados, RefusalsWriteNothing)
{
    // The NP cases fill in the row step by step, which pins the order of the checks: number,
    // species and series come before the rancher, then the property, the issue date and the access
    // key. The key naming CNPJ 99999999000199 also has a wrong check digit, so the CNPJ has to be
    // compared first. For the property's key the weighted sum of the first 43 digits is 321; 321
    // mod 11 is 2, and 11 - 2 gives the check digit 9, so the key ending in 8 is refused.
    const struct
    {
        const char *tipo;
        LinhaDocumento linha;
        // Compared character by character, including the space after the exclamation mark in
        // several texts. It also labels the case when a check fails.
        const char *mensagem;
    } casos[] = {
        {"CT", {}, "Operação não permitida! CTe não informado!"},
        {"NE", {}, "Operação não permitida! Uma nota de entrada deve ser informada!"},
        {"NE", {{"NUMERO_DOCUMENTO", QStringLiteral("9999")}}, "A nota de entrada informada não foi localizada. Por favor, verifique os dados!"},
        {"NE", {{"NUMERO_DOCUMENTO", QStringLiteral("5001")}}, "Operação não permitida! A Nota Fiscal que está sendo editada não pode ser relacionada a ela mesma!"},
        {"NE", {{"NUMERO_DOCUMENTO", QStringLiteral("4401")}}, "Operação não permitida! Nota Fiscal Cancelada ou Denegada!"},
        {"NS", {}, "Operação não permitida! Um romaneio ou uma nota de saída deve ser informada!"},
        {"NS", {{"NUMERO_DOCUMENTO", QStringLiteral("81003")}}, "Operação não permitida! Nota Fiscal Cancelada ou Denegada!"},
        {"NP", {{"NP_MODELO_DOCUMENTO_FISCAL", 4}, {"ESPECIE", QStringLiteral("NFP")}, {"SERIE", QStringLiteral("U")}}, "O número do documento fiscal deve ser informado ! "},
        {"NP", {{"NP_MODELO_DOCUMENTO_FISCAL", 4}, {"NUMERO_DOCUMENTO", QStringLiteral("1")}, {"SERIE", QStringLiteral("U")}}, "A Espécie deve ser informada ! "},
        {"NP", {{"NP_MODELO_DOCUMENTO_FISCAL", 4}, {"ESPECIE", QStringLiteral("NFP")}, {"NUMERO_DOCUMENTO", QStringLiteral("1")}}, "A Série deve ser informada ! "},
        {"NP",
         {{"NP_MODELO_DOCUMENTO_FISCAL", 4}, {"ESPECIE", QStringLiteral("NFP")}, {"NUMERO_DOCUMENTO", QStringLiteral("1")}, {"SERIE", QStringLiteral("U")}},
         "O Pecuarista deve ser informado ! "},
        {"NP",
         {{"NP_MODELO_DOCUMENTO_FISCAL", 4}, {"ESPECIE", QStringLiteral("NFP")}, {"NUMERO_DOCUMENTO", QStringLiteral("1")}, {"SERIE", QStringLiteral("U")},
          {"CODIGO_ENTIDADE", 800}},
         "A Propriedade Rural deve ser informada ! "},
        {"NP",
         {{"NP_MODELO_DOCUMENTO_FISCAL", 4}, {"ESPECIE", QStringLiteral("NFP")}, {"NUMERO_DOCUMENTO", QStringLiteral("1")}, {"SERIE", QStringLiteral("U")},
          {"CODIGO_ENTIDADE", 800}, {"NP_ID_PROPRIEDADE_RURAL", 40}},
         "A Data de Emissão deve ser informada ! "},
        {"NP",
         {{"NP_MODELO_DOCUMENTO_FISCAL", 5}, {"ESPECIE", QStringLiteral("NFe")}, {"NUMERO_DOCUMENTO", QStringLiteral("1")}, {"SERIE", QStringLiteral("1")},
          {"CODIGO_ENTIDADE", 800}, {"NP_ID_PROPRIEDADE_RURAL", 40}, {"DATA_EMISSAO", test::at(2026, 3, 3)}},
         "A chave de acesso deve ser informada quando espécie for NFe! "},
        // The property's valid key of March 2026, typed with an April issue date and another number.
        {"NP",
         {{"NP_MODELO_DOCUMENTO_FISCAL", 5}, {"ESPECIE", QStringLiteral("NFe")}, {"NUMERO_DOCUMENTO", QStringLiteral("2")}, {"SERIE", QStringLiteral("1")},
          {"CODIGO_ENTIDADE", 800}, {"NP_ID_PROPRIEDADE_RURAL", 40}, {"DATA_EMISSAO", test::at(2026, 4, 3)},
          {"CHAVE_ACESSO", QStringLiteral("35260311222333000181550010000000011000000019")}},
         "Divergencia entre Chave de Acesso e Informação Digitada na Nota: \n   Mês Inválido\n   Número inválido\nPor Favor Corrija a Informação e Tente Novamente!"},
        {"NP",
         {{"NP_MODELO_DOCUMENTO_FISCAL", 4}, {"ESPECIE", QStringLiteral("NFP")}, {"NUMERO_DOCUMENTO", QStringLiteral("1")}, {"SERIE", QStringLiteral("U")},
          {"CODIGO_ENTIDADE", 700}, {"NP_ID_PROPRIEDADE_RURAL", 40}, {"DATA_EMISSAO", test::at(2026, 3, 3)}},
         "Propriedade Rural inválida para o Pecuarista informado ! "},
        {"NP",
         {{"NP_MODELO_DOCUMENTO_FISCAL", 5}, {"ESPECIE", QStringLiteral("NFe")}, {"NUMERO_DOCUMENTO", QStringLiteral("1")}, {"SERIE", QStringLiteral("U")},
          {"CODIGO_ENTIDADE", 800}, {"NP_ID_PROPRIEDADE_RURAL", 40}, {"DATA_EMISSAO", test::at(2026, 3, 3)},
          {"CHAVE_ACESSO", QString(QStringLiteral("352603") + QStringLiteral("99999999000199") + QString(24, QLatin1Char('1')))}},
         "O CNPJ 99999999000199 informado na chave de acesso diverge do CNPJ cadastrado na Propriedade rural ou Entidade 11222333000181 !"},
        // The property's CNPJ, but the last digit is not the key's check digit (9).
        {"NP",
         {{"NP_MODELO_DOCUMENTO_FISCAL", 5}, {"ESPECIE", QStringLiteral("NFe")}, {"NUMERO_DOCUMENTO", QStringLiteral("1")}, {"SERIE", QStringLiteral("U")},
          {"CODIGO_ENTIDADE", 800}, {"NP_ID_PROPRIEDADE_RURAL", 40}, {"DATA_EMISSAO", test::at(2026, 3, 3)},
          {"CHAVE_ACESSO", QStringLiteral("35260311222333000181550010000000011000000018")}},
         "Chave de Acesso Inválida!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        EXPECT_EQ(recusa(referenciadora(c.tipo), c.linha).toStdString(), std::string(c.mensagem));
    }
    // Checked once after the loop, as the cases all run on the same table without clearing it: a
    // row written by any of them would show here.
    EXPECT_EQ(linhas(), 0);
    // The same document twice.
    ASSERT_EQ(gravaDocumentoReferenciado(conn(), referenciadora("CT"), {{"ID_CTE", 9}}), 1);
    // The first save of CT-e 9 succeeded, so this refusal comes from the stored row and not from
    // the CT-e itself.
    EXPECT_EQ(recusa(referenciadora("CT"), {{"ID_CTE", 9}}), QStringLiteral("Documento já relacionado!"));
    // With manual apportionment the value is required.
    NotaReferenciadora rateio = referenciadora("NE");
    rateio.rateioManual = 1;
    // Entry invoice 4400 can otherwise be referenced, so the missing VALOR_RATEIO is what stops
    // this save.
    EXPECT_EQ(recusa(rateio, {{"NUMERO_DOCUMENTO", QStringLiteral("4400")}}),
              QStringLiteral("Atenção! Quando a opção Rateio Manual estiver selecionada para os documentos referenciados é obrigatório preencher o Valor de Rateio!"));
    // The one row is the CT-e stored above; neither the repeated CT-e nor the row without a share
    // was added.
    EXPECT_EQ(linhas(), 1);
}

TEST_F(DocumentosReferenciados, AShippingListTheSupplierNeitherCarriedNorReceivedIsRefused)
{
    // List 60 gets a number and a date but no carrier or recipient, so nothing ties it to the
    // supplier.
    insert(QStringLiteral("KORVA_VEN.ROMANEIO"), {{"SEQUENCIAL_ROMANEIO", 60}, {"DATA", test::at(2026, 3, 1)}});
    // verificaRomaneio() answers with an empty text when the list is accepted and with the refusal
    // otherwise. It is called directly here, so no row is saved.
    EXPECT_TRUE(verificaRomaneio(conn(), referenciadora("NS"), 55).isEmpty());
    EXPECT_TRUE(verificaRomaneio(conn(), referenciadora("NS"), 60).startsWith(QStringLiteral("O Romaneio informado não foi transportado")));
}

// The issuer of a producer's NF-e is the property's CNPJ, else the rancher's document (a CPF stands in the
// key padded with zeros to 14 characters); a species written in other capitals than "NFe" is not an NF-e
// whose key is checked; a property without a known state fails on the state.
TEST_F(DocumentosReferenciados, ProducerNFeKeyAgainstTheRanchersDocumentAndState)
{
    // Properties 41 and 42 belong to the same entity and are inserted without a CNPJ, so the key
    // is held against the rancher's document. Only 41 has a postal code, which is what lets its
    // state be known.
    insert(QStringLiteral("KORVA_PEC.PROPRIEDADE_RURAL"),
           {{"ID_PROPRIEDADE_RURAL", 41}, {"DESCRICAO", QStringLiteral("Sítio Ribeirão")}, {"ID_ENTIDADE", 80}, {"CEP", QStringLiteral("14400-000")}});
    insert(QStringLiteral("KORVA_PEC.PROPRIEDADE_RURAL"), {{"ID_PROPRIEDADE_RURAL", 42}, {"DESCRICAO", QStringLiteral("Sem endereço")}, {"ID_ENTIDADE", 80}});
    // The CPF has 11 digits and POSSUI_CNPJ is 0, so the key must carry it as 00012345678909.
    insert(QStringLiteral("KORVA_PEC.PECUARISTA"), {{"ID_PECUARISTA", 1}, {"ID_ENTIDADE", 80}, {"CPF_CNPJ", QStringLiteral("12345678909")}, {"POSSUI_CNPJ", 0}});
    // Only the property, species and key vary. Number 5, series 1 and the March 2026 date agree
    // with chaveCpf, so these fields cannot be the cause of a divergence.
    const auto linha = [](int propriedade, const char *especie, const char *chave) {
        return LinhaDocumento{{"NP_MODELO_DOCUMENTO_FISCAL", 5}, {"ESPECIE", QString::fromLatin1(especie)}, {"NUMERO_DOCUMENTO", QStringLiteral("5")},
                              {"SERIE", QStringLiteral("1")}, {"CODIGO_ENTIDADE", 800}, {"NP_ID_PROPRIEDADE_RURAL", propriedade},
                              {"DATA_EMISSAO", test::at(2026, 3, 3)}, {"CHAVE_ACESSO", QString::fromLatin1(chave)}};
    };
    // Read by position: state 35, year and month 2603, the padded CPF 00012345678909, model 55,
    // series 001, number 000000005, then the emission type, the numeric code and the check digit
    // 4.
    const char *chaveCpf = "35260300012345678909550010000000051000000054";
    EXPECT_EQ(recusa(referenciadora("NP"), linha(41, "NFe", chaveCpf)), QStringLiteral("<gravou>"));
    // Same key as the accepted one, so the property is the only difference, and the state is the
    // only line listed in the divergence.
    EXPECT_EQ(recusa(referenciadora("NP"), linha(42, "NFe", chaveCpf)).toStdString(),
              "Divergencia entre Chave de Acesso e Informação Digitada na Nota: \n   Estado inválido\nPor Favor Corrija a Informação e Tente Novamente!");
    // "123" could not pass as an access key, and property 42 has no state. The save goes through
    // because "NFE" does not match "NFe" and the key is not looked at.
    EXPECT_EQ(recusa(referenciadora("NP"), linha(42, "NFE", "123")), QStringLiteral("<gravou>"));
    // The rows are the first and the last save. They share number, series and rancher but differ
    // in property, species and key, and are not taken for the same document.
    EXPECT_EQ(linhas(), 2);
}

} // namespace
