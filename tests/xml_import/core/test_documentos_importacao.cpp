/*
 * Checks how an imported invoice's referenced documents are coloured, looked up and written, and
 * how freight cost is spread from them. The colour test calls a plain function on a table of
 * cases; the others run against a test database that the fixtures fill before each test. A test
 * puts references or a freight row into the memory tables of `modelo`, calls the function under
 * test with it, then reads the result back by SQL or from the model's cost table. The freight
 * fixture builds on the document fixture, so its tests also start with company 1 and invoice 900
 * in place.
 */
#include "xml_import/core/DocumentosImportacao.h"

#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "xml_import/core/ImportacaoXml.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::xml_import;

namespace {

// Every case is listed with its warning text and `saida` flag as well as its colour, since the
// three are decided together. For a CT-e, `naoEncontrada` = 1 gives red even when the kind is
// "Entrada" in situation "F", which is normal once the document is found. Of the two exit cases
// only situation "C" is blue and sets `saida`; "I" stays normal. The last case repeats the first
// with `cte` false and expects no colour or warning.
TEST(CorDocumentoReferenciadoTest, RowsOfACTeByFoundKindAndSituation)
{
    using Cor = CorDocumentoReferenciado::Cor;
    const QString longo = QStringLiteral("Documento referenciado não encontrado em Notas Entrada ou a Nota de Entrada não está fechada");
    struct Caso
    {
        bool cte;
        int naoEncontrada;
        const char *tipo, *situacao;
        Cor cor;
        QString aviso;
        bool saida;
    };
    const Caso casos[] = {
        {true, 1, "Não Encon.", "", Cor::Vermelho, QStringLiteral("Documento Referenciado não encontrado"), false},
        {true, 1, "Entrada", "F", Cor::Vermelho, longo, false},
        {true, 0, "Entrada", "A", Cor::Vermelho, longo, false},
        {true, 0, "Entrada", "F", Cor::Normal, {}, false},
        {true, 0, "Saída", "C", Cor::Azul, QStringLiteral("Documento referenciado como Nota de Saída não autorizado."), true},
        {true, 0, "Saída", "I", Cor::Normal, {}, false},
        {false, 1, "Não Encon.", "", Cor::Normal, {}, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + "/" + c.situacao);
        // The kind holds accented letters and is read as UTF-8; as Latin-1, "Não Encon." and
        // "Saída" would arrive garbled and match no kind. The situation codes are plain ASCII,
        // where both readings agree.
        const auto r = corDocumentoReferenciado(c.cte, c.naoEncontrada, QString::fromUtf8(c.tipo), QString::fromLatin1(c.situacao));
        EXPECT_EQ(r.cor, c.cor);
        EXPECT_EQ(r.aviso, c.aviso);
        EXPECT_EQ(r.saida, c.saida);
    }
}

// Company 1 and invoice 900 being imported. Electronic documents of company 1: key A an outgoing invoice
// (sequencial 51), key B an entry invoice (sequencial 61); key C belongs to company 2. A producer invoice 7 of
// 05/03/2026, kind NFP, number 123, series 1, 1500.00.
class DocumentosImportacaoTest : public test::BancoNotaEntradaTest
{
protected:
    // The base SetUp comes first because the inserts below go through its connection. Ids 1 to 3
    // differ from the sequenciais 51, 61 and 71, so a test that expects "51" also proves which of
    // the two columns was written.
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        test::cadastraEmpresaEEmitente(conn());
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA) VALUES (900, 1)"));
        nota(1, A, 1, 51, 1);
        nota(2, B, 0, 61, 1);
        nota(3, C, 0, 71, 2);
        exec(QStringLiteral("INSERT INTO KORVA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, DATA_EMISSAO, ESPECIE, NUMERO_NOTA_FISCAL_PRODUTOR, SERIE, VALOR_TOTAL) "
                            "VALUES (7, :D, 'NFP', 123, '1', 1500)"),
             {{QStringLiteral("D"), QDate(2026, 3, 5)}});
        // The key lookup depends on this company: key C exists in the table under company 2 and
        // must still count as not found.
        modelo.CodigoEmpresa = 1;
    }
    // `tipo` 1 is an outgoing invoice and 0 an entry invoice; it decides whether a reference to
    // the key is written as "S" or "E".
    void nota(int id, const QString &chave, int tipo, int sequencial, int empresa)
    {
        exec(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, CHAVE_ACESSO, TIPO_DOCUMENTO, CODIGO_EMPRESA) VALUES (:I, :S, :K, :T, :E)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("S"), sequencial}, {QStringLiteral("K"), chave}, {QStringLiteral("T"), tipo}, {QStringLiteral("E"), empresa}});
    }
    // The defaults describe a reference identified by its key alone. Value and date are passed as
    // text, with the day first, and the default date is that of producer invoice 7, so the paper
    // cases only need to vary model, number and value.
    void referencia(const QString &chave, const char *mod = "55", double numero = 0, const char *valor = "0", const char *data = "05/03/2026",
                    const char *serie = "1")
    {
        auto &t = modelo.RxMemoryDocRelacionados;
        t.Append();
        t.FieldByName(QStringLiteral("chaveacesso")).SetValue(chave);
        t.FieldByName(QStringLiteral("Mod")).SetValue(QString::fromLatin1(mod));
        t.FieldByName(QStringLiteral("Nota")).SetValue(numero);
        t.FieldByName(QStringLiteral("Valor")).SetValue(QString::fromLatin1(valor));
        t.FieldByName(QStringLiteral("DataEmissao")).SetValue(QString::fromLatin1(data));
        t.FieldByName(QStringLiteral("especie")).SetValue(QStringLiteral("NFP"));
        t.FieldByName(QStringLiteral("serie")).SetValue(QString::fromLatin1(serie));
        t.Post();
    }
    // The written rows: type, model, entry, exit, key, producer invoice, number, series.
    std::vector<QStringList> gravados()
    {
        // Ordering by the row id returns the rows in the order they were written, which the tests
        // compare with the order of the references.
        const db::ResultSet r = conn().query(QStringLiteral("SELECT TIPO, MODELO, NOTA_ENTRADA_RELACIONADA, NOTA_SAIDA_RELACIONADA, CHAVE_ACESSO, "
                                                            "ID_NOTA_FISCAL_PRODUTOR, NUMERO_DOCUMENTO, SERIE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS "
                                                            "WHERE SEQUENCIAL_NOTA_ENTRADA = 900 ORDER BY ID_NOTA_ENTRADA_DOCUMENTOS"));
        std::vector<QStringList> linhas;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList l;
            for (int c = 0; c < r.columnCount(); ++c) {
                const QVariant v = r.value(i, c);
                // NULL becomes an empty string and numbers pass through a 64-bit integer, so 51
                // reads "51" whatever numeric type the driver returns. A NULL and an empty text
                // therefore look the same in the expected rows.
                l << (v.isNull() ? QString() : v.typeId() == QMetaType::QString ? v.toString() : QString::number(v.toLongLong()));
            }
            linhas.push_back(l);
        }
        return linhas;
    }
    // A summary that was never set is NULL and comes back as an empty string.
    QString resumo()
    {
        return conn().scalar(QStringLiteral("SELECT TIPO_DOCUMENTOS_RELACIONADOS FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 900")).toString();
    }

    const QString A = QStringLiteral("42260311222333000181550010000000511000000510");
    const QString B = QStringLiteral("42260311444777000161550010000000611000000610");
    const QString C = QStringLiteral("42260399888777000166550010000000711000000710");
    // GoogleTest builds a new fixture object for each test, so no references or cost rows carry
    // over from one test to the next.
    ImportacaoXml modelo;
};

TEST_F(DocumentosImportacaoTest, KeysAreFoundAmongTheCompanysDocumentsAndTheLastFoundDecidesTheSummary)
{
    referencia(A);
    referencia(B);
    referencia(C); // another company's document: informed only
    // The result counts rows written, including those that are only informed: two found plus key C
    // make 3.
    EXPECT_EQ(gravaDocumentosRelacionados(modelo, 900, 1), 3);
    const std::vector<QStringList> esperado{
        {"S", "NFE", "", "51", A, "", "", ""},
        {"E", "NFE", "61", "", B, "", "", ""},
        {"I", "", "", "", C, "", "", ""},
    };
    EXPECT_EQ(gravados(), esperado);
    // B, an entry invoice, is the last reference found. C comes after it but is not found, so it
    // leaves the summary at "NE".
    EXPECT_EQ(resumo(), QStringLiteral("NE"));
}

TEST_F(DocumentosImportacaoTest, NoKeyFoundLeavesTheSummaryAndACategoryThatDoesNotRelateWritesNothing)
{
    referencia(C);
    // The last argument says whether the category relates documents. With 0 nothing is written and
    // the reference stays in the model, so the second call with 1 can still write it.
    EXPECT_EQ(gravaDocumentosRelacionados(modelo, 900, 0), 0);
    EXPECT_TRUE(gravados().empty());
    EXPECT_EQ(gravaDocumentosRelacionados(modelo, 900, 1), 1);
    EXPECT_EQ(resumo(), QString());
}

TEST_F(DocumentosImportacaoTest, PaperAndProducerInvoicesAreFoundByTheirOwnValues)
{
    referencia({}, "04", 123, "0");          // no value: date, kind, number and series alone
    referencia({}, "4", 123, "1500.00");      // its own value matches
    referencia({}, "01", 123, "999.00");      // another value: informed only, with its number, series and date
    referencia({}, "55", 123, "0");           // neither a key nor a paper model: says nothing, not written
    EXPECT_EQ(gravaDocumentosRelacionados(modelo, 900, 1), 3);
    // A producer invoice that is found is written by its id 7, with number and series left empty.
    // One that is not found keeps number 123 and series 1 and takes its kind from model "01",
    // giving "NF" although the reference says NFP.
    const std::vector<QStringList> esperado{
        {"R", "NFP", "", "", "", "7", "", ""},
        {"R", "NFP", "", "", "", "7", "", ""},
        {"I", "NF", "", "", "", "", "123", "1"},
    };
    EXPECT_EQ(gravados(), esperado);
    // Only the informed row stores the issue date; the two found rows do not. It also proves the
    // text 05/03/2026 is read as 5 March, not 3 May.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE DATA_EMISSAO = :D"), {{QStringLiteral("D"), QDate(2026, 3, 5)}}).toInt(), 1);
}

TEST_F(DocumentosImportacaoTest, CardBulletinAndTheFinancialRuleStart)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'CARTAO', 'CT')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (2, 'BOLETO', 'BL')"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, ID_ESPECIE_COBRANCA) VALUES (10, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, ID_ESPECIE_COBRANCA) VALUES (11, 2)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 11, 900)"));
    // Invoice 900 is so far linked only to order 11, whose billing kind is BL. Adding order 10, of
    // kind CT, turns the answer to true although order 11 is still linked, so one card order is
    // enough. Invoice 901 has no bulletin and gives false.
    EXPECT_FALSE(boletimPedidoCartao(900));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_ENTRADA) VALUES (2, 10, 900)"));
    EXPECT_TRUE(boletimPedidoCartao(900));
    EXPECT_FALSE(boletimPedidoCartao(901));
}

// Freight category 9 (FRETE 1, cost object 5) on a CT-e grid of one freight row of 100.00 net. The referenced
// entry invoice 800 of company 1 (total 300.00) has three items of 100.00 whose materials' family and group have
// stock account 40.
class FreteImportacaoTest : public DocumentosImportacaoTest
{
protected:
    // The account is reached in steps: item of invoice 800, its material, the material's family 1
    // and group 2, then account 40 for company 1. A break in any of these inserts would leave the
    // items without a stock account.
    void SetUp() override
    {
        DocumentosImportacaoTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, FRETE, OBJETO_CUSTO_FRETE) VALUES (9, 'FRETE', 1, 1, 5)"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO) VALUES (5, 'LOGISTICA')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, CONTA) VALUES (40, 1, 'ESTOQUE', '40')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.GRUPO_CONTA_CONTABIL (CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_EMPRESA, CONTA_ESTOQUE) VALUES (1, 2, 1, 40)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, VALOR_TOTAL) VALUES (800, 1, 300)"));
        for (int i = 1; i <= 3; ++i) {
            // Gives materials 2001 to 2003, kept apart from the freight row's own 3001, so the
            // code in a cost row shows which side it came from.
            const db::Params p{{QStringLiteral("I"), i}, {QStringLiteral("M"), QStringLiteral("200%1").arg(i)}};
            exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES (:I, :M, 'ITEM', 1, 2)"), p);
            exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, VALOR_TOTAL) VALUES (:I, 800, :M, 100)"), p);
        }
        modelo.SeqCategoriaEntrada = 9;
        auto &g = modelo.RxMemoryData;
        g.Append();
        modelo.campoGrade("id_item").SetValue(1);
        modelo.campoGrade("ProdutoPara").SetValue(QStringLiteral("3001"));
        modelo.campoGrade("ProdutoValor").SetValue(100.0);
        modelo.campoGrade("ProdutoValorLiquido").SetValue(100.0);
        g.Post();
    }
    // Each row reads account, cost object, value and material code, with empty text where a column
    // has no value.
    std::vector<QStringList> custos() { return test::linhasCusto(modelo); }
};

TEST_F(FreteImportacaoTest, FreightOfTheReferencedEntryInvoiceGoesToItsItemsStockAccountsToTheCent)
{
    // This flag makes the freight follow the referenced invoice. The next test leaves it unset and
    // adds no reference, and gets a single row with account 0.
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET OBTER_CONTA_DOC_REFERENCIADO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 9"));
    auto &docs = modelo.RxMemoryDocRelacionados;
    docs.Append();
    docs.FieldByName(QStringLiteral("tipo_doc")).SetValue(QStringLiteral("Entrada"));
    docs.FieldByName(QStringLiteral("sequencial_nota")).SetValue(800);
    docs.Post();
    // Any dialog raised during the distribution is reported as a test failure, with its text.
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    distribuiCustoFrete(modelo);
    // Each item is 100 of 300, so its share of 100.00 is 33.333, rounded to 33.33. Three of those
    // make 99.99; the last row carries the missing cent as 33.34, so the rows add up to the
    // freight exactly.
    const std::vector<QStringList> esperado{{"40", "5", "33.33", "3001"}, {"40", "5", "33.33", "3001"}, {"40", "5", "33.34", "3001"}};
    EXPECT_EQ(custos(), esperado);

    // An exit invoice referenced: nothing.
    modelo.RxMDistribuicaoCusto.EmptyTable();
    // The same row is edited and still points to 800, so the kind alone decides that nothing is
    // distributed. The cost table was emptied first, or the rows of the first call would still be
    // there.
    docs.Edit();
    docs.FieldByName(QStringLiteral("tipo_doc")).SetValue(QStringLiteral("Saída"));
    docs.Post();
    distribuiCustoFrete(modelo);
    EXPECT_TRUE(custos().empty());
}

TEST_F(FreteImportacaoTest, FreightWithoutAnAccountOfItsOwnIsOneRowOfTheTotal)
{
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    distribuiCustoFrete(modelo);
    EXPECT_EQ(custos(), (std::vector<QStringList>{{"0", "5", "100.00", "3001"}}));

    // Not a freight category: nothing.
    modelo.RxMDistribuicaoCusto.EmptyTable();
    // The model still names category 9; the next call picks up the changed FRETE, so the rule is
    // read from the database on each distribution.
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 0"));
    distribuiCustoFrete(modelo);
    EXPECT_TRUE(custos().empty());
}

TEST_F(FreteImportacaoTest, MultiCTeBatchRowOnlyDuringTheBatch)
{
    modelo.MultiCte_CONTA = 40;
    modelo.MultiCte_DESCR_CONTA_CONTABIL_MC = QStringLiteral("ESTOQUE LOTE");
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    distribuiCustoMultiCTe(modelo);
    EXPECT_TRUE(custos().empty());
    // This flag is global and outlives the fixture, so it has to be set back to false before the
    // test ends, or later tests would run as if inside a batch. EXPECT_THROW does not stop the
    // test when it fails, so the reset after it is still reached.
    entry_invoice::vImportacaoMultiCTe = true;
    distribuiCustoMultiCTe(modelo);
    modelo.MultiCte_CONTA = 41; // unknown account: raised in the batch
    EXPECT_THROW(distribuiCustoMultiCTe(modelo), core::Error);
    entry_invoice::vImportacaoMultiCTe = false;
    // Checked after the call that threw: there is still one row, so the failed call added nothing.
    // The row has account 40, no cost object and the full 100.00.
    EXPECT_EQ(custos(), (std::vector<QStringList>{{"40", "", "100.00", "3001"}}));
    // The description comes from the model's "ESTOQUE LOTE", not from the account table, where
    // account 40 is "ESTOQUE".
    EXPECT_EQ(modelo.RxMDistribuicaoCusto.valueAt(0, modelo.RxMDistribuicaoCusto.FieldByName(QStringLiteral("ContaContabil"))).toString(), QStringLiteral("ESTOQUE LOTE"));
}

} // namespace
