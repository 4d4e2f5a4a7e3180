// What the referenced-documents dialog's look-ups offer on the backend under test: only documents the
// save would take.
#include "items/core/DocumentosReferenciados.h"
#include "platform/db/ResultSet.h"
#include "tests/items/core/DocumentosFixture.h"

using namespace korva;
using namespace korva::items;

namespace {

using PesquisasDocumentos = test::DocumentosFixture;

QList<int> oferecidos(db::Connection &c, const PesquisaDocumento &p)
{
    db::Params params = p.params;
    const db::ResultSet r = c.query(QStringLiteral("SELECT * FROM (") + p.sql + QStringLiteral(") X"), params);
    QList<int> chaves;
    for (int i = 0; i < r.rowCount(); ++i)
        chaves << r.value(i, p.resultado - 1).toInt();
    std::sort(chaves.begin(), chaves.end());
    return chaves;
}

TEST_F(PesquisasDocumentos, TheEntryInvoiceLookUpLeavesOutItselfCancelledAndReferencedInvoices)
{
    // Invoice 103 is a valid candidate of the same supplier as 104. 104 differs in its status, so
    // its absence from the results below comes from the status alone.
    nota(103, 4402, 701, QStringLiteral("A"));
    nota(104, 4403, 701, QStringLiteral("R")); // denied
    // A second supplier with another tax number, so that the filter by number has something to
    // leave out: invoice 105 appears in the open search and drops out of the filtered one.
    insert(QStringLiteral("KORVA_MAT.FORNECEDOR"), {{"CODIGO_FORNECEDOR", 705}, {"RAZAO_SOCIAL", QStringLiteral("Outro")}, {"CGC", QStringLiteral("55444333000122")}});
    nota(105, 4404, 705, QStringLiteral("A"));
    const NotaReferenciadora n = referenciadora("NE");
    EXPECT_EQ(oferecidos(conn(), pesquisaNotaEntradaReferenciada(n, QString())), (QList<int>{101, 103, 105}));
    EXPECT_EQ(oferecidos(conn(), pesquisaNotaEntradaReferenciada(n, QStringLiteral("12345678000199"))), (QList<int>{101, 103}));
    // Saving a reference to 103 must take it off the next list. The ASSERT stops the test if
    // nothing was saved, because the list after it would then prove nothing.
    ASSERT_EQ(gravaDocumentoReferenciado(conn(), n, {{"NOTA_ENTRADA_RELACIONADA", 103}}), 1);
    EXPECT_EQ(oferecidos(conn(), pesquisaNotaEntradaReferenciada(n, QString())), (QList<int>{101, 105}));
}

TEST_F(PesquisasDocumentos, TheCteLookUpOffersThePartnersAuthorisedCteNotTakenByAnotherInvoice)
{
    // Each of the three rows misses one condition. CT-e 10 names entity 70 but does not have
    // status A; 11 has both but is already tied to invoice 101; 12 has status A but names only
    // entity 80. That leaves 9.
    insert(QStringLiteral("KORVA_FIS.CTE"), {{"ID_CTE", 10}, {"SITUACAO", QStringLiteral("C")}, {"NUMERO_DOCUMENTO", QStringLiteral("7789")}, {"ID_ENTIDADE_TOMADOR", 70}});
    insert(QStringLiteral("KORVA_FIS.CTE"), {{"ID_CTE", 11}, {"SITUACAO", QStringLiteral("A")}, {"NUMERO_DOCUMENTO", QStringLiteral("7790")}, {"ID_ENTIDADE_REMETENTE", 70}});
    insert(QStringLiteral("KORVA_FIS.CTE"), {{"ID_CTE", 12}, {"SITUACAO", QStringLiteral("A")}, {"NUMERO_DOCUMENTO", QStringLiteral("7791")}, {"ID_ENTIDADE_EMITENTE", 80}});
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"), {{"ID_NOTA_ENTRADA_DOCUMENTOS", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 101}, {"TIPO", QStringLiteral("C")}, {"ID_CTE", 11}});
    EXPECT_EQ(oferecidos(conn(), pesquisaCte(conn(), referenciadora("CT"))), (QList<int>{9}));
}

// Shipping list 55 was carried by carrier 30, whose entity is the supplier's; list 60 has no carrier and no
// invoice to the supplier. Output invoices: 301 on 55, 302 on 56 (55 its master), 303 cancelled on 55.
TEST_F(PesquisasDocumentos, TheShippingListAndOutputInvoiceLookUpsKeepToTheSupplierAndTheList)
{
    insert(QStringLiteral("KORVA_VEN.ROMANEIO"), {{"SEQUENCIAL_ROMANEIO", 60}, {"DATA", test::at(2026, 3, 5)}});
    const NotaReferenciadora n = referenciadora("NS");
    EXPECT_EQ(oferecidos(conn(), pesquisaRomaneio(n)), (QList<int>{55}));
    // By the list: the list's and its subordinate list's, never the cancelled one; without a list only
    // those the supplier carried (302's list 56 has no carrier and its customer is not the supplier).
    EXPECT_EQ(oferecidos(conn(), pesquisaNotaSaida(n, 55)), (QList<int>{301, 302}));
    // The link between lists works downwards only: searching on 55 also finds the invoice of its
    // subordinate 56, while searching on 56 does not bring in 301 from its master.
    EXPECT_EQ(oferecidos(conn(), pesquisaNotaSaida(n, 56)), (QList<int>{302}));
    EXPECT_EQ(oferecidos(conn(), pesquisaNotaSaida(n, QVariant())), (QList<int>{301}));
    ASSERT_EQ(gravaDocumentoReferenciado(conn(), n, {{"NOTA_SAIDA_RELACIONADA", 301}}), 1);
    EXPECT_EQ(oferecidos(conn(), pesquisaNotaSaida(n, 55)), (QList<int>{302}));

    // A typed number is found within the same bounds (the save refuses what is already referenced).
    const struct
    {
        const char *numero;
        QVariant romaneio;
        int esperado; // 0: none
    } casos[] = {{"81001", QVariant(), 301}, {"81002", QVariant(), 0}, {"81002", 55, 302}, {"81001", 56, 0}, {"99999", 55, 0}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero);
        // An empty result converts to 0, which is why 0 stands for not found in the table.
        EXPECT_EQ(buscaNotaSaida(conn(), n, QString::fromLatin1(c.numero), c.romaneio).toInt(), c.esperado);
    }
}

TEST_F(PesquisasDocumentos, TheCattleTabLookUpsKeepToFreightCOrdersWithAReceipt)
{
    // Order 8 has freight 'F': its producer invoice 28 and receipt 18 are never offered; order 9 has a
    // producer invoice but no receipt.
    insert(QStringLiteral("KORVA_PEC.ORDEM_COMPRA_GADO"), {{"ID_ORDEM_COMPRA_GADO", 8}, {"TIPO_FRETE", QStringLiteral("F")}, {"ID_ENTIDADE", 80}});
    insert(QStringLiteral("KORVA_PEC.RECEBIMENTO_GADO"), {{"ID_RECEBIMENTO_GADO", 18}, {"ID_ORDEM_COMPRA_GADO", 8}, {"VALOR_FRETE", 10.0}});
    insert(QStringLiteral("KORVA_PEC.NOTA_FISCAL_PRODUTOR"), {{"ID_NOTA_FISCAL_PRODUTOR", 28}, {"ID_ORDEM_COMPRA_GADO", 8}, {"NUMERO", QStringLiteral("1")}});
    insert(QStringLiteral("KORVA_PEC.ORDEM_COMPRA_GADO"), {{"ID_ORDEM_COMPRA_GADO", 9}, {"TIPO_FRETE", QStringLiteral("C")}, {"ID_ENTIDADE", 80}});
    insert(QStringLiteral("KORVA_PEC.NOTA_FISCAL_PRODUTOR"), {{"ID_NOTA_FISCAL_PRODUTOR", 29}, {"ID_ORDEM_COMPRA_GADO", 9}, {"NUMERO", QStringLiteral("2")}});
    // Supplier 702 is the producer's entity.
    insert(QStringLiteral("KORVA_MAT.FORNECEDOR"), {{"CODIGO_FORNECEDOR", 702}, {"RAZAO_SOCIAL", QStringLiteral("João Pecuarista")}, {"ID_ENTIDADE", 80}});
    const NotaReferenciadora n = referenciadora("RG");
    // Supplier "0", passed as text, stands for every supplier. A receipt narrows the search to the
    // invoices of its own order, so 17 gives 27; 18 belongs to order 8, whose freight is 'F', and
    // gives nothing.
    const struct
    {
        const char *caso;
        QVariant fornecedor, recebimento;
        QList<int> esperados;
    } casos[] = {
        {"every supplier", QStringLiteral("0"), QVariant(), {27}},
        {"the producer's supplier", 702, QVariant(), {27}},
        {"another supplier", 701, QVariant(), {}},
        {"its receipt", QStringLiteral("0"), 17, {27}},
        {"a receipt of another order", QStringLiteral("0"), 18, {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(oferecidos(conn(), pesquisaNotaProdutor(n, c.fornecedor, c.recebimento)), c.esperados);
    }
    // Searching for receipts keeps to the same orders: invoice 27 leads to receipt 17, and without
    // an invoice receipt 18 still stays out because its order has freight 'F'.
    EXPECT_EQ(oferecidos(conn(), pesquisaRecebimentoGado(27)), (QList<int>{17}));
    EXPECT_EQ(oferecidos(conn(), pesquisaRecebimentoGado(QVariant())), (QList<int>{17}));
    ASSERT_EQ(gravaDocumentoReferenciado(conn(), n, {{"ID_NOTA_FISCAL_PRODUTOR", 27}}), 1);
    EXPECT_EQ(oferecidos(conn(), pesquisaNotaProdutor(n, QStringLiteral("0"), QVariant())), (QList<int>{}));

    // An empty supplier code is turned into "0" and described as all suppliers, which matches the
    // value pesquisaNotaProdutor takes for no filter.
    LinhaDocumento l{{QStringLiteral("CODIGO_FORNECEDOR"), QString()}};
    preencheFornecedorRecebimento(conn(), l);
    EXPECT_EQ(l.value(QStringLiteral("CODIGO_FORNECEDOR")).toString(), QStringLiteral("0"));
    EXPECT_EQ(l.value(QStringLiteral("DESCRICAO_FORNECEDOR")).toString(), QStringLiteral("<Todos>"));
    l[QStringLiteral("CODIGO_FORNECEDOR")] = QStringLiteral("702");
    preencheFornecedorRecebimento(conn(), l);
    EXPECT_EQ(l.value(QStringLiteral("DESCRICAO_FORNECEDOR")).toString(), QStringLiteral("João Pecuarista"));
    ASSERT_TRUE(preencheRecebimento(conn(), 17, l));
    EXPECT_DOUBLE_EQ(l.value(QStringLiteral("VALOR_FRETE")).toDouble(), 350.0);
    // An unknown receipt gives false, so the caller can tell it from a receipt that was found.
    EXPECT_FALSE(preencheRecebimento(conn(), 99, l));
}

TEST_F(PesquisasDocumentos, AProducerBringsItsFirstPropertyOnlyWhenItChanges)
{
    // Entity 81 is a producer without property; entity 70 (the carrier) is no producer.
    insert(QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 81}, {"CODIGO_ENTIDADE", 801}, {"NOME", QStringLiteral("Sem Terra")}});
    insert(QStringLiteral("KORVA_VEN.RELACIONAMENTO_ENTIDADE"), {{"ID_ENTIDADE", 81}, {"ID_TIPO_ENTIDADE", 5005}});
    insert(QStringLiteral("KORVA_PEC.PROPRIEDADE_RURAL"), {{"ID_PROPRIEDADE_RURAL", 41}, {"DESCRICAO", QStringLiteral("Sítio Dois")}, {"ID_ENTIDADE", 80}});
    // The look-up returns the entity codes 800 and 801, not the ids 80 and 81. Producer 801 is
    // offered although it has no property.
    EXPECT_EQ(oferecidos(conn(), pesquisaPecuarista()), (QList<int>{800, 801}));
    EXPECT_EQ(oferecidos(conn(), pesquisaPropriedadePecuarista(800)), (QList<int>{40, 41}));

    const QString naoPecuarista = QStringLiteral("O Código selecionado não é um pecuarista válido! ");
    const QString semPropriedade = QStringLiteral("Não existe Propriedade Rural cadastrada para o Pecuarista! ");
    // anterior is the producer code before the change and decides whether the property is
    // replaced. From empty to 800, property 41 gives way to the first one, 40. From 800 to 800, 41
    // stays and no description is filled in. A code that is no producer leaves the property alone,
    // while a producer without property clears it.
    const struct
    {
        const char *caso;
        QVariant codigo, anterior, propriedadeAntes;
        QString mensagem, nome;
        int propriedade; // 0: none
        QString descricao;
    } casos[] = {
        {"a new producer takes its first property", 800, QVariant(), 41, QString(), QStringLiteral("João Pecuarista"), 40, QStringLiteral("Fazenda Boa Vista")},
        {"the same producer keeps the property typed", 800, 800, 41, QString(), QStringLiteral("João Pecuarista"), 41, QString()},
        {"not a producer", 700, QVariant(), 41, naoPecuarista, QString(), 41, QString()},
        {"a producer without property", 801, 800, 41, semPropriedade, QString(), 0, QString()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        LinhaDocumento l{{QStringLiteral("CODIGO_ENTIDADE"), c.codigo}, {QStringLiteral("NP_ID_PROPRIEDADE_RURAL"), c.propriedadeAntes}};
        // An empty text means success. In both refused cases the name stays empty as well, even
        // for 801, which is a producer.
        EXPECT_EQ(preenchePecuarista(conn(), l, c.anterior), c.mensagem);
        EXPECT_EQ(l.value(QStringLiteral("CLIENTE_FORNECEDOR")).toString(), c.nome);
        EXPECT_EQ(l.value(QStringLiteral("NP_ID_PROPRIEDADE_RURAL")).toInt(), c.propriedade);
        EXPECT_EQ(l.value(QStringLiteral("DESC_PROPRIEDADE_RURAL")).toString(), c.descricao);
    }
    // A property's description only when it is the producer's.
    LinhaDocumento l{{QStringLiteral("CODIGO_ENTIDADE"), 800}, {QStringLiteral("NP_ID_PROPRIEDADE_RURAL"), 41}};
    preenchePropriedade(conn(), l);
    EXPECT_EQ(l.value(QStringLiteral("DESC_PROPRIEDADE_RURAL")).toString(), QStringLiteral("Sítio Dois"));
    // The property is the same, but the producer is now 801, who does not own it, so the
    // description filled in a moment ago has to be cleared.
    l[QStringLiteral("CODIGO_ENTIDADE")] = 801;
    preenchePropriedade(conn(), l);
    EXPECT_TRUE(l.value(QStringLiteral("DESC_PROPRIEDADE_RURAL")).toString().isEmpty());
}

TEST(ModeloDocumentoProdutor, EachModelGivesItsSpeciesAndOnlyTheElectronicOneTakesAKey)
{
    // Model 9 stands for one that is not known: it gives an empty species and takes no key, and
    // raises no error. Models 1 and 4 share the species NFP.
    const struct
    {
        int modelo;
        const char *especie;
        bool chave;
    } casos[] = {{1, "NFP", false}, {4, "NFP", false}, {5, "NFe", true}, {6, "NF", false}, {7, "GTA", false}, {9, "", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.modelo);
        const ModeloDocumento m = modeloDocumento(c.modelo);
        EXPECT_EQ(m.especie, QString::fromLatin1(c.especie));
        EXPECT_EQ(m.chave, c.chave);
    }
}

TEST_F(PesquisasDocumentos, ThePartnerLookUpOffersOnlyPartnersWithEntryInvoices)
{
    // Customer 900 has no entry invoice; customer 901 has one.
    insert(QStringLiteral("KORVA_FIN.CLIENTE"), {{"CODIGO_CLIENTE", 901}, {"RAZAO_SOCIAL", QStringLiteral("Frigorífico Sul")}, {"CGC", QStringLiteral("44333222000111")}});
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA"), {{"SEQUENCIAL_NOTA_ENTRADA", 110}, {"CODIGO_EMPRESA", 1}, {"CODIGO_CLIENTE", 901}, {"NOTA_ENTRADA", 10}});
    const PesquisaDocumento p = pesquisaParceiroNota();
    db::Params params = p.params;
    // Sorted by the second column to give the rows a fixed order, since the tax numbers are
    // compared as a list. The number is read from the column that p.resultado names, again counted
    // from 1.
    const db::ResultSet r = conn().query(QStringLiteral("SELECT * FROM (") + p.sql + QStringLiteral(") X ORDER BY 2"), params);
    QStringList cnpjs;
    for (int i = 0; i < r.rowCount(); ++i)
        cnpjs << r.value(i, p.resultado - 1).toString();
    // The first number belongs to the supplier of the fixture's invoices and the second to
    // customer 901. Suppliers and customers are thus offered together, each once however many
    // invoices it has.
    EXPECT_EQ(cnpjs, (QStringList{QStringLiteral("12345678000199"), QStringLiteral("44333222000111")}));
}

} // namespace
