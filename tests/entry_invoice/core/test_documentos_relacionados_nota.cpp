// The detail window's related documents on the backend under test: every kind saved and read back
// through the one list, a whole load list written all or nothing, the manual apportionment's pending
// value and limit, and the freight links with their entry-date question.
#include "entry_invoice/core/DocumentosRelacionadosNota.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "tests/items/core/DocumentosFixture.h"

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// The documents of the referenced-documents fixture, with the values the list adds: totals, the
// freight of what they carry, the producer's supplier and the CT-e's value.
class DocumentosRelacionadosNota : public test::DocumentosFixture
{
protected:
    // The base SetUp has to run first: the UPDATEs below change invoices 100 and 101, output
    // invoice 301, producer invoice 27 and CT-e 9, rows it leaves behind. An UPDATE that matches
    // no row raises nothing, so a changed key there would show up here only as wrong values in the
    // tests.
    void SetUp() override
    {
        DocumentosFixture::SetUp();
        conn().execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET VALOR_TOTAL = 1500 WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
        conn().execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET VALOR_TOTAL = 100 WHERE SEQUENCIAL_NOTA_ENTRADA = 100"));
        // Entry invoice 103, number 4402, is the second document the apportionment and
        // freight-link tests can refer to besides 101, number 4400.
        nota(103, 4402, 701, QStringLiteral("F"));
        // Two purchase orders delivered on 101 (one of them twice): their freight counts once each.
        for (int numero : {11, 12})
            insert(QStringLiteral("KORVA_MAT.ORDEM_COMPRA"), {{"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", numero}, {"CODIGO_EMPRESA", 1},
                                                              {"CODIGO_FORNECEDOR", 701}, {"FRETE", numero == 11 ? 70.0 : 50.0}});
        // Delivery rows 1 and 2 belong to order 11 and row 3 to order 12. Adding up freight per
        // delivery would give 70 + 70 + 50 = 190; the NE case expects 120, so it fails if an order
        // is counted once per delivery.
        int entrega = 1;
        for (int numero : {11, 11, 12})
            insert(QStringLiteral("KORVA_MAT.ORDEM_COMPRA_ENTREGUE"),
                   {{"ID_ORDEM_COMPRA_ENTREGUE", entrega++}, {"SEQUENCIAL_NOTA_ENTRADA", 101}, {"NUMERO_ORDEM_COMPRA", numero}, {"ANO_ORDEM_COMPRA", 2026}});
        // Output invoice 301 reaches its freight through sales order 61: the 45.0 the order pays
        // is what the NS case expects back as VALOR_FRETE, next to the invoice's own total of 800.
        conn().execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET VALOR_TOTAL = 800, SEQUENCIAL_PEDIDO = 61 WHERE SEQUENCIAL_NOTA_SAIDA = 301"));
        insert(QStringLiteral("KORVA_VEN.PEDIDO"), {{"SEQUENCIAL_PEDIDO", 61}, {"VALOR_FRETE_PAGAR", 45.0}});
        // The supplier is tied to producer invoice 27 by entity 80, which the next UPDATE gives to
        // the invoice, not by a supplier code. The RG case expects this supplier's name and CGC
        // through that shared entity.
        insert(QStringLiteral("KORVA_MAT.FORNECEDOR"),
               {{"CODIGO_FORNECEDOR", 702}, {"RAZAO_SOCIAL", QStringLiteral("João Pecuarista")}, {"CGC", QStringLiteral("11222333000181")}, {"ID_ENTIDADE", 80}});
        conn().execute(QStringLiteral("UPDATE KORVA_PEC.NOTA_FISCAL_PRODUTOR SET ID_ENTIDADE = 80, ESPECIE = 'NFP' WHERE ID_NOTA_FISCAL_PRODUTOR = 27"));
        conn().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET VALOR_PRESTACAO_SERVICO_TOTAL = 275.5 WHERE ID_CTE = 9"));
    }
    // Builds the referring invoice as a save receives it. The valorTotal of 100 repeats the
    // VALOR_TOTAL that SetUp stores for invoice 100; keep the two equal, because the pending value
    // is looked up by the invoice's key while the save gets this copy.
    static NotaDocumentos documentos(const char *tipo, int rateioManual = 0)
    {
        NotaDocumentos n;
        n.referencia = referenciadora(tipo);
        n.referencia.rateioManual = rateioManual;
        n.referencia.valorTotal = 100;
        return n;
    }
    // Turns a save into one comparable text: the refusal's message, or the marker <gravou> when
    // the row was written. Only RecusaDocumento is caught, so a database error still escapes and
    // fails the test instead of passing for a refusal.
    QString recusaDe(const NotaDocumentos &n, const items::LinhaDocumento &l)
    {
        try {
            gravaDocumentoRelacionado(conn(), n, l);
        } catch (const items::RecusaDocumento &r) {
            return r.mensagem;
        }
        return QStringLiteral("<gravou>");
    }
    // Counts in the table itself and not through documentosRelacionados(), so a row the list would
    // leave out is still counted when a test claims that nothing was written.
    int linhasDaNota(int nota)
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = :N"), {{QStringLiteral("N"), nota}})
            .toInt();
    }
};

TEST_F(DocumentosRelacionadosNota, EachKindIsSavedAndReadBackThroughTheList)
{
    const struct
    {
        // The two-letter kind chooses the save path; digitado holds what the user would type,
        // keyed by column name, and esperado the columns to check in the list, where TIPO comes
        // back as a readable label.
        const char *tipoNota;
        items::LinhaDocumento digitado;
        QVariantMap esperado;
    } casos[] = {
        // The supplier's invoice: its data, and 70 + 50 of freight from its two orders.
        {"NE", {{"CODIGO_FORNECEDOR", QStringLiteral("12345678000199")}, {"NUMERO_DOCUMENTO", QStringLiteral("4400")}},
         {{"TIPO", QStringLiteral("Entrada")}, {"NUMERO_DOCUMENTO", QStringLiteral("4400")}, {"CLIENTE_FORNECEDOR", QStringLiteral("Transportes Rio Claro")},
          {"DESCRICAO_FORNECEDOR", QStringLiteral("Transportes Rio Claro")}, {"CODIGO_FORNECEDOR", QStringLiteral("12345678000199")},
          {"VALOR_TOTAL", 1500.0}, {"VALOR_FRETE", 120.0}, {"NOTA_ENTRADA_RELACIONADA", 101}}},
        // An output invoice: the client, the freight its sales order pays, the load list.
        {"NS", {{"NUMERO_DOCUMENTO", QStringLiteral("81001")}},
         {{"TIPO", QStringLiteral("Saída")}, {"NUMERO_DOCUMENTO", QStringLiteral("81001")}, {"CLIENTE_FORNECEDOR", QStringLiteral("Açougue Central")},
          {"VALOR_TOTAL", 800.0}, {"VALOR_FRETE", 45.0}, {"SEQUENCIAL_ROMANEIO", 55}, {"SEQUENCIAL_NOTA_SAIDA", 301}, {"VALOR_RATEIO", 0.0}}},
        // A producer invoice with its cattle receipt: the receipt's freight, the producer's supplier.
        {"RG", {{"ID_NOTA_FISCAL_PRODUTOR", 27}},
         {{"TIPO", QStringLiteral("Recebimento")}, {"NUMERO_DOCUMENTO", QStringLiteral("3321")}, {"ESPECIE", QStringLiteral("NFP")},
          {"CLIENTE_FORNECEDOR", QStringLiteral("João Pecuarista")}, {"CODIGO_FORNECEDOR", QStringLiteral("11222333000181")}, {"VALOR_TOTAL", 48000.0},
          {"VALOR_FRETE", 350.0}, {"ID_RECEBIMENTO_GADO", 17}}},
        // A producer invoice typed in: the rancher's entity and the property's name.
        {"NP",
         {{"NP_MODELO_DOCUMENTO_FISCAL", 4}, {"ESPECIE", QStringLiteral("NFP")}, {"NUMERO_DOCUMENTO", QStringLiteral("123")}, {"SERIE", QStringLiteral("U")},
          {"CODIGO_ENTIDADE", 800}, {"NP_ID_PROPRIEDADE_RURAL", 40}, {"DATA_EMISSAO", test::at(2026, 3, 3)}},
         {{"TIPO", QStringLiteral("Nota Fiscal Produtor")}, {"NUMERO_DOCUMENTO", QStringLiteral("123")}, {"SERIE", QStringLiteral("U")},
          {"CLIENTE_FORNECEDOR", QStringLiteral("João Pecuarista")}, {"CODIGO_ENTIDADE", 800}, {"DESC_PROPRIEDADE_RURAL", QStringLiteral("Fazenda Boa Vista")},
          {"NP_MODELO_DOCUMENTO_FISCAL", 4}, {"VALOR_FRETE", 0.0}}},
        // A CT-e: its value, and the referring invoice's supplier as partner.
        {"CT", {{"ID_CTE", 9}},
         {{"TIPO", QStringLiteral("CT-e")}, {"NUMERO_DOCUMENTO", QStringLiteral("7788")}, {"ESPECIE", QStringLiteral("CTe")}, {"VALOR_TOTAL", 275.5},
          {"CLIENTE_FORNECEDOR", QStringLiteral("Transportes Rio Claro")}, {"CHAVE_ACESSO", QString(44, QLatin1Char('3'))}, {"ID_CTE", 9}}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tipoNota);
        // Each case starts with an empty table, so the single row asserted below can only be the
        // one just saved.
        conn().execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"));
        // The result is the number of rows written: one for a single document, whereas a load list
        // of two invoices returns 2 in a later test.
        EXPECT_EQ(gravaDocumentoRelacionado(conn(), documentos(caso.tipoNota), caso.digitado), 1);
        const db::ResultSet lista = documentosRelacionados(conn(), 100);
        ASSERT_EQ(lista.rowCount(), 1); // one branch only shows the row
        for (auto it = caso.esperado.begin(); it != caso.esperado.end(); ++it) {
            const QVariant lido = lista.value(0, it.key());
            if (it.value().typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(lido.toDouble(), it.value().toDouble()) << it.key().toStdString();
            else
                EXPECT_EQ(lido.toString(), it.value().toString()) << it.key().toStdString();
        }
    }
}

// Rows the dialog does not write: an imported reference that was not found, a row of a document the
// system does not hold, and a row without kind.
TEST_F(DocumentosRelacionadosNota, RowsWithoutAStoredDocumentShowTheirOwnData)
{
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"), {{"ID_NOTA_ENTRADA_DOCUMENTOS", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 100}, {"TIPO", QStringLiteral("I")},
                                                                 {"NUMERO_DOCUMENTO", QStringLiteral("77")}, {"VALOR_RATEIO", 12.5}});
    // Rows of kind E and S that name no stored document are both expected under the label
    // Recebimento, with a description made from their species: NFP gives "NFP não encontrada" and
    // NFe gives "nfe não encontrada".
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"), {{"ID_NOTA_ENTRADA_DOCUMENTOS", 2}, {"SEQUENCIAL_NOTA_ENTRADA", 100}, {"TIPO", QStringLiteral("E")},
                                                                 {"ESPECIE", QStringLiteral("NFP")}, {"NUMERO_DOCUMENTO", QStringLiteral("78")}});
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"), {{"ID_NOTA_ENTRADA_DOCUMENTOS", 3}, {"SEQUENCIAL_NOTA_ENTRADA", 100}, {"TIPO", QStringLiteral("S")},
                                                                 {"ESPECIE", QStringLiteral("NFe")}, {"NUMERO_DOCUMENTO", QStringLiteral("79")}});
    // This fourth row has no TIPO, and the list is expected to leave it out: four rows are
    // inserted and three come back.
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"), {{"ID_NOTA_ENTRADA_DOCUMENTOS", 4}, {"SEQUENCIAL_NOTA_ENTRADA", 100}, {"NUMERO_DOCUMENTO", QStringLiteral("80")}});
    const db::ResultSet lista = documentosRelacionados(conn(), 100);
    ASSERT_EQ(lista.rowCount(), 3);
    const struct
    {
        const char *tipo;
        const char *numero;
        const char *descricaoFornecedor;
        double valorTotal;
    } esperado[] = {
        {"Inconsistência", "77", "", 12.5},
        {"Recebimento", "78", "NFP não encontrada", 0},
        {"Recebimento", "79", "nfe não encontrada", 0},
    };
    // The rows are read by position, so the loop also fixes their order: documents 77, 78 and 79,
    // as their keys ascend. The row count is asserted first so that no index runs past the end.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The expected label has accents and sits in the source as UTF-8; reading it as Latin-1
        // would turn each accented letter into two characters. The document number is plain
        // digits, so Latin-1 is enough there.
        EXPECT_EQ(lista.value(i, QStringLiteral("TIPO")).toString(), QString::fromUtf8(esperado[i].tipo));
        EXPECT_EQ(lista.value(i, QStringLiteral("NUMERO_DOCUMENTO")).toString(), QString::fromLatin1(esperado[i].numero));
        EXPECT_EQ(lista.value(i, QStringLiteral("DESCRICAO_FORNECEDOR")).toString(), QString::fromUtf8(esperado[i].descricaoFornecedor));
        EXPECT_DOUBLE_EQ(lista.value(i, QStringLiteral("VALOR_TOTAL")).toDouble(), esperado[i].valorTotal);
    }
}

TEST_F(DocumentosRelacionadosNota, ALoadListIsInsertedWholeOrNotAtAll)
{
    // The second row's key is already taken by another invoice's row: its insert fails after the first.
    const qint64 proxima = conn().nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA_DOCUMENTOS"));
    // The call above used up the value proxima, so the save draws proxima + 1 for its first row
    // and proxima + 2 for its second. With proxima = 5 the blocked key is 7: row 6 goes in, row 7
    // collides. This holds while the sequence steps by one and nothing else draws from it.
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"), {{"ID_NOTA_ENTRADA_DOCUMENTOS", proxima + 2}, {"SEQUENCIAL_NOTA_ENTRADA", 101}, {"TIPO", QStringLiteral("E")}});
    // The failure is a key collision reported by the database, not a RecusaDocumento, so the test
    // accepts whatever type is thrown and then checks the effects.
    EXPECT_ANY_THROW(gravaDocumentoRelacionado(conn(), documentos("NS"), {{"SEQUENCIAL_ROMANEIO", 55}}));
    EXPECT_EQ(linhasDaNota(100), 0);
    // A transaction left open by the failed save would swallow the statements that follow, so the
    // connection has to be back outside one.
    EXPECT_FALSE(conn().inTransaction());

    // Once the key is free, the whole list (301 and 302 of the child list; 303 is cancelled) goes in.
    conn().execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    // One typed row with a load list's number becomes one stored row per invoice of the list, and
    // the result counts both.
    EXPECT_EQ(gravaDocumentoRelacionado(conn(), documentos("NS"), {{"SEQUENCIAL_ROMANEIO", 55}}), 2);
    const db::ResultSet lista = documentosRelacionados(conn(), 100);
    ASSERT_EQ(lista.rowCount(), 2);
    EXPECT_EQ(lista.value(0, QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).toInt(), 301);
    EXPECT_EQ(lista.value(1, QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).toInt(), 302);
}

TEST_F(DocumentosRelacionadosNota, ManualApportionmentStartsWithThePendingValueAndStopsAtTheTotal)
{
    // Not stored yet: nothing pending.
    EXPECT_DOUBLE_EQ(items::retornaValorPendenteRel(conn(), 999), 0);
    // Invoice 100 is stored with a total of 100 and has no document rows yet, so the whole total
    // is still pending.
    EXPECT_DOUBLE_EQ(items::retornaValorPendenteRel(conn(), 100), 100);
    // The 1 switches manual apportionment on; the first save below is refused only because it then
    // lacks VALOR_RATEIO.
    const NotaDocumentos nota = documentos("NE", 1);
    EXPECT_EQ(recusaDe(nota, {{"NUMERO_DOCUMENTO", QStringLiteral("4400")}}),
              QStringLiteral("Atenção! Quando a opção Rateio Manual estiver selecionada para os documentos referenciados é obrigatório preencher o Valor de Rateio!"));
    EXPECT_EQ(recusaDe(nota, {{"NUMERO_DOCUMENTO", QStringLiteral("4400")}, {"VALOR_RATEIO", 60.0}}), QStringLiteral("<gravou>"));
    // Pending is the stored total less what the saved rows already take, 100 - 60 = 40, and
    // novaLinhaDocumento() offers the same 40 as the starting value of the next row.
    EXPECT_DOUBLE_EQ(items::retornaValorPendenteRel(conn(), 100), 40);
    EXPECT_DOUBLE_EQ(novaLinhaDocumento(conn(), nota).value(QStringLiteral("VALOR_RATEIO")).toDouble(), 40);
    // One cent more than the total is refused; exactly the total passes.
    EXPECT_EQ(recusaDe(nota, {{"NUMERO_DOCUMENTO", QStringLiteral("4402")}, {"VALOR_RATEIO", 40.01}}),
              QStringLiteral("Atenção! O valor do Rateio dos documentos referenciados de Entrada R$ 100,01 ultrapassou o valor da nota Fiscal R$ 100! Por Favor Verifique!"));
    // The refused 40.01 would have brought the sum to 100.01; the count stays at the one row of
    // 60, so the limit is checked without leaving a row behind.
    EXPECT_EQ(linhasDaNota(100), 1);
    EXPECT_EQ(recusaDe(nota, {{"NUMERO_DOCUMENTO", QStringLiteral("4402")}, {"VALOR_RATEIO", 40.0}}), QStringLiteral("<gravou>"));
    EXPECT_DOUBLE_EQ(items::retornaValorPendenteRel(conn(), 100), 0);
}

TEST_F(DocumentosRelacionadosNota, ANewProducerInvoiceRowTakesTheInvoicesSupplierAndProperty)
{
    NotaDocumentos nota = documentos("NP");
    nota.razaoSocialFornecedor = QStringLiteral("Transportes Rio Claro");
    nota.idPropriedadeRural = 40;
    nota.descPropriedadeRural = QStringLiteral("Fazenda Boa Vista");
    nota.dataEmissao = QDate(2026, 3, 1);
    // The row is prepared before the user types anything. CODIGO_ENTIDADE is expected to hold 701,
    // the supplier of the referring invoice, and the issue date is copied from that invoice.
    items::LinhaDocumento l = novaLinhaDocumento(conn(), nota);
    EXPECT_EQ(l.value(QStringLiteral("ESPECIE")).toString(), QStringLiteral("NFP"));
    EXPECT_EQ(l.value(QStringLiteral("TIPO")).toString(), QStringLiteral("P"));
    EXPECT_EQ(l.value(QStringLiteral("NP_MODELO_DOCUMENTO_FISCAL")).toInt(), 4);
    EXPECT_EQ(l.value(QStringLiteral("CODIGO_ENTIDADE")).toInt(), 701);
    EXPECT_EQ(l.value(QStringLiteral("NP_ID_PROPRIEDADE_RURAL")).toInt(), 40);
    EXPECT_EQ(l.value(QStringLiteral("DATA_EMISSAO")).toDate(), QDate(2026, 3, 1));
    // Without a property the partner columns stay empty.
    nota.idPropriedadeRural = QVariant();
    l = novaLinhaDocumento(conn(), nota);
    // contains() is used because value() returns an empty variant both for a missing key and for
    // an empty one; the columns must be absent, not merely empty.
    EXPECT_FALSE(l.contains(QStringLiteral("CODIGO_ENTIDADE")));
    EXPECT_FALSE(l.contains(QStringLiteral("NP_ID_PROPRIEDADE_RURAL")));
}

TEST_F(DocumentosRelacionadosNota, ChoosingTheKindShowsTheApportionmentAndFreightColumns)
{
    const struct
    {
        const char *tipo;
        // The first two flags go in, the last two are expected. In these rows the manual
        // apportionment shows for NE, and the freight value for NS only while both input flags are
        // set.
        bool ehFrete, fechamento, rateio, frete;
    } casos[] = {
        {"NE", true, true, true, false},  {"NS", true, true, false, true}, {"NS", false, true, false, false},
        {"NS", true, false, false, false}, {"CT", true, true, false, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo);
        const EstadoTipoDocumentos e = estadoTipoDocumentos(QString::fromLatin1(c.tipo), c.ehFrete, c.fechamento);
        EXPECT_EQ(e.rateioManualVisivel, c.rateio);
        EXPECT_EQ(e.valorFreteVisivel, c.frete);
    }
}

TEST_F(DocumentosRelacionadosNota, AFreightLinkAsksOnlyWhenTheEntryDatesDiffer)
{
    QStringList perguntas;
    // Makes the question call-back with a fixed answer. The answer is captured by value because
    // the returned lambda outlives this call, while the questions go by reference into the one
    // list the test reads.
    const auto responde = [&](bool sim) {
        return [&perguntas, sim](const QString &p) {
            perguntas << p;
            return sim;
        };
    };
    // 101 entered on 10/03/2026 like the freight invoice: no question.
    EXPECT_GT(gravaFreteNota(conn(), 100, QDate(2026, 3, 10), 101, responde(false)), 0);
    EXPECT_TRUE(perguntas.isEmpty());
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET DATA_ENTRADA = :D WHERE SEQUENCIAL_NOTA_ENTRADA = 103"), {{QStringLiteral("D"), QDate(2026, 3, 8)}});
    // With the entry moved to 08/03 the question is put and answered no: the result is 0 and no
    // link is stored, as the count of two links further down confirms.
    EXPECT_EQ(gravaFreteNota(conn(), 100, QDate(2026, 3, 10), 103, responde(false)), 0);
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_EQ(perguntas[0], QStringLiteral("A nota entrada 4402 a qual irá fazer o rateio possui data entrada 08/03/2026 diferente da nota do frete 10/03/2026, "
                                           "deseja prosseguir ?"));
    EXPECT_GT(gravaFreteNota(conn(), 100, QDate(2026, 3, 10), 103, responde(true)), 0);
    const db::ResultSet links = conn().query(SQLFreteNota(), {{QStringLiteral("SEQUENCIAL_NOTA_FRETE"), 100}});
    ASSERT_EQ(links.rowCount(), 2);
    EXPECT_EQ(links.value(1, QStringLiteral("NOTA_ENTRADA")).toInt(), 4402);
    EXPECT_EQ(links.value(1, QStringLiteral("RAZAO_SOCIAL")).toString(), QStringLiteral("Transportes Rio Claro"));
    // A link is removed by its own key, not by the invoice's: deleting the first leaves the link
    // to 4402 in place.
    excluiFreteNota(conn(), links.value(0, QStringLiteral("SEQUENCIAL_FRETE_NOTA_ENTRADA")).toDouble());
    EXPECT_EQ(conn().query(SQLFreteNota(), {{QStringLiteral("SEQUENCIAL_NOTA_FRETE"), 100}}).rowCount(), 1);
}

} // namespace
