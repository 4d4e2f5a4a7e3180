// The delivery receipts and the stub list both consoles print: the blocks of 13 lines of each invoice, the
// line values and the receipt sentence, which selected NF-e get a receipt and the warning of the others, the
// receipts of a 27-line invoice read back from the PDF (blocks 1, 2 and 3 of 3, the totals on the third), the
// payment receipt by the sales parameter, the slaughter traceability of the orders after the receipts, and the
// stub list.
#include "edoc_manager/windows/DadosComprovanteEntrega.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/windows/RelatorioComprovanteEntrega.h"
#include "platform/db/Connection.h"
#include "tests/edoc_manager/FolhaLidaTeste.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// The expected blocks come from dividing each invoice's line count by 13 and rounding up: 27 lines
// give 3 blocks, 13 give exactly 1, 14 give 2. An invoice without lines gives no block at all, so
// 303 is missing from the expected rows and 304 follows 302 directly.
TEST(ComprovanteEntregaRegras, TheBlocksOfEachInvoice)
{
    const std::vector<BlocoComprovante> b = blocosComprovante({{301, 27}, {302, 13}, {303, 0}, {304, 14}}, 13);
    // The last block keeps its full width instead of stopping at the invoice's last line: block 3
    // of 301 runs from 27 to 39 though the invoice ends at 27, and block 2 of 304 runs from 14 to
    // 26 though it ends at 14. Positions start at 1 again for each invoice.
    const struct
    {
        double id;
        int quebra, final, inicio, fim;
    } esperados[] = {{301, 1, 3, 1, 13}, {301, 2, 3, 14, 26}, {301, 3, 3, 27, 39}, {302, 1, 1, 1, 13}, {304, 1, 2, 1, 13}, {304, 2, 2, 14, 26}};
    // Fatal on purpose: the loop indexes both arrays with the same i, so a differing count must
    // stop the test before it reads past the shorter one.
    ASSERT_EQ(b.size(), std::size(esperados));
    for (std::size_t i = 0; i < b.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b[i].idNotaFiscal, esperados[i].id);
        EXPECT_EQ(b[i].quebra, esperados[i].quebra);
        EXPECT_EQ(b[i].quebraFinal, esperados[i].final);
        EXPECT_EQ(b[i].inicioSelecao, esperados[i].inicio);
        EXPECT_EQ(b[i].fimSelecao, esperados[i].fim);
    }
}

// Three pure rules that need no database, which is why they sit outside the fixture: the value of
// a printed line, the text of the receipt sentence and the decision whether an invoice gets a
// receipt, with the warning that goes with a refusal.
TEST(ComprovanteEntregaRegras, TheLineValueTheSentenceAndWhoGetsAReceipt)
{
    // KG: the weight; any other unit: the volumes; plus ICMS-ST, to two places.
    EXPECT_DOUBLE_EQ(valorTotalItemComprovante(QStringLiteral("KG"), 2.5, 4, 3.333, 0.1), 8.43);
    // With the same numbers, CX multiplies the 4 volumes: 4 x 3.333 + 0.1 = 13.432, rounded to
    // 13.43. KG above multiplies the 2.5 of weight: 8.3325 + 0.1 = 8.4325, rounded to 8.43.
    EXPECT_DOUBLE_EQ(valorTotalItemComprovante(QStringLiteral("CX"), 2.5, 4, 3.333, 0.1), 13.43);
    // Unit in lower case with a trailing blank must still count as KG: 10 x 3.5 = 35.00. If the
    // comparison were literal, the 2 volumes would be used and the result would be 7.00.
    EXPECT_DOUBLE_EQ(valorTotalItemComprovante(QStringLiteral("kg "), 10, 2, 3.5, 0), 35.0);
    // The amount is rounded to two places and written the Brazilian way, with a point for
    // thousands and a comma for decimals: 1234.555 becomes 1.234,56. The next case keeps the
    // leading zero of an amount below one, 0,50.
    EXPECT_EQ(dadosReciboComprovante(QStringLiteral("SUPERMERCADO NORTE LTDA"), QStringLiteral("44.555.666/0001-77"), 1234.555),
              QStringLiteral("Recebemos de SUPERMERCADO NORTE LTDA (44.555.666/0001-77) a importância de R$ 1.234,56"));
    EXPECT_EQ(dadosReciboComprovante(QStringLiteral("X"), QStringLiteral("1"), 0.5), QStringLiteral("Recebemos de X (1) a importância de R$ 0,50"));

    // Situations A, C and G pass in issue form 1 without further conditions. D is refused there,
    // but passes when the issue form is 5 or when the document has no fiscal validity; each
    // exception is tried alone, so neither can hide a break in the other. P is refused.
    const struct
    {
        const char *situacao;
        int forma, semValidade;
        bool permitido;
    } casos[] = {{"A", 1, 0, true}, {"C", 1, 0, true}, {"G", 1, 0, true}, {"D", 1, 0, false},
                 {"P", 1, 0, false}, {"D", 5, 0, true}, {"D", 1, 1, true}};
    // The failing case is identified by the streamed situation, issue form and validity flag,
    // since the loop has no trace of its own.
    for (const auto &k : casos)
        EXPECT_EQ(comprovantePermitido({1, QString::fromLatin1(k.situacao), QStringLiteral("1"), k.forma, k.semValidade}), k.permitido)
            << k.situacao << k.forma << k.semValidade;
    // The second argument tells whether other selected documents were printed. When true, a second
    // sentence says so on a new line; when false the warning ends after the refused numbers, which
    // are joined by a comma and a blank.
    EXPECT_EQ(avisoComprovantesRecusados({QStringLiteral("5002"), QStringLiteral("5006")}, true),
              QStringLiteral("Os Documentos 5002, 5006 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!\n"
                             "OS outros Documentos Selecionados foram impressos!"));
    EXPECT_EQ(avisoComprovantesRecusados({QStringLiteral("5002")}, false),
              QStringLiteral("Os Documentos 5002 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!"));
}

// NF-e 301 (authorised, 27 lines of 10 kg at 3.50 = 945.00, order 900, two titles, shipping list 77),
// 302 in typing in Normal issue (refused), 303 in typing of a category without fiscal validity, 304 denied,
// 305 a manual invoice without order (shipping list 12), 306 of a company the user may not see; all of
// company 1 but 306.
class ComprovanteEntregaTest : public ::testing::Test
{
protected:
    // Runs before each test of the fixture, so every test starts from the same rows in a database
    // of its own and may change parameters or selections without affecting the others.
    void SetUp() override
    {
        db = test::freshDatabase();
        c = db.connection.get();
        // The permission row has to carry the name of the user actually connected, so it is asked
        // from the database instead of being written here. Only company 1 is granted, which is
        // what hides invoice 306 of company 2 from the stub list.
        const QString usuario = c->scalar(QStringLiteral("SELECT TRIM(USER) FROM DUAL")).toString();
        c->execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"), db::Params{{QStringLiteral("U"), usuario}});
        // Two details of these rows matter to the tests. The titles are linked to 3001 in the
        // order 2, 1, so finding 5001/1 printed first cannot come from insertion order. Order 900
        // carries shipping list 77, whose plate QWE4R56 differs from the MNO1P23 that nota()
        // writes on each outgoing note, so the plate printed shows which row it came from.
        for (const char *sql :
             {"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'FRIGORIFICO KORVA LTDA', '11222333000181')",
              "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (2, 'OUTRA EMPRESA', '99888777000166')",
              "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, NOME_FANTASIA, CPF_CNPJ) VALUES (62, 62, 'SUPERMERCADO NORTE LTDA', 'NORTE', '44555666000177')",
              "INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, GERA_DOC_SEM_VALIDADE_FISCAL) VALUES (1, 'VENDA', 0)",
              "INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, GERA_DOC_SEM_VALIDADE_FISCAL) VALUES (2, 'PRONTA ENTREGA', 1)",
              "INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA) VALUES (15, 'JOSE VENDEDOR')",
              "INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'BOLETO', 'BO')",
              "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_ROMANEIO) "
              "VALUES (900, 4500, 15, 1, 1, 77)",
              "INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, PLACA) VALUES (77, 'QWE4R56')",
              "INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (2, 3001)",
              "INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 3001)"})
            c->execute(QString::fromUtf8(sql));
        // Two titles of 472.50 add up to the invoice total of 945.00. They fall due on 15/01/2027
        // and 15/02/2027, because t also serves as the month.
        for (int t = 1; t <= 2; ++t)
            c->execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, DATA_VENCIMENTO, VALOR) VALUES (:T, :N, :D, 472.50)"),
                       db::Params{{QStringLiteral("T"), t}, {QStringLiteral("N"), QStringLiteral("5001/%1").arg(t)}, {QStringLiteral("D"), QDate(2027, t, 15)}});
        // Invoice 301 has an order but NULL as its own shipping list; list 77 is reachable only
        // through order 900. Invoices 305 and 306 are the opposite: no order, and the list on the
        // outgoing note itself.
        nota(301, "A", 1, "5001", 1, "A", "900", "NULL");
        nota(302, "D", 1, "5002", 1, "A", "NULL", "NULL");
        nota(303, "D", 1, "5003", 2, "A", "NULL", "NULL");
        nota(304, "G", 1, "5004", 1, "A", "NULL", "NULL");
        nota(305, "A", 1, "5005", 1, "M", "NULL", "12");
        nota(306, "A", 2, "5006", 1, "M", "NULL", "13");
        // Weight 10 and volumes 2 differ so that a total taken from the wrong column shows: by
        // weight the 27 lines give 27 x 10 x 3.5 = 945.00, by volumes they would give 189.00. The
        // line number ends each description, which lets the tests tell on which sheet a line
        // landed.
        for (int i = 1; i <= 27; ++i)
            c->execute(QStringLiteral("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA, QUANTIDADE, "
                                      "QUANTIDADE_VOLUMES, VALOR_UNITARIO, VALOR_ICMS_ST) VALUES (:I, 301, :P, :D, 'KG', 10, 2, 3.5, 0)"),
                       db::Params{{QStringLiteral("I"), i}, {QStringLiteral("P"), QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'))},
                                  {QStringLiteral("D"), QStringLiteral("CORTE BOVINO %1").arg(i)}});
    }
    // Inserts an invoice together with its outgoing note, always in issue form 1 and with a total
    // of 945, whatever lines it has. The two rows are tied by the invoice id.
    void nota(int id, const char *situacao, int empresa, const char *numero, int categoria, const char *origem, const char *pedido, const char *romaneio)
    {
        c->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, FORMA_EMISSAO, CODIGO_EMPRESA, ESPECIE, SERIE, NUMERO_DOCUMENTO, "
                                  "DATA_EMISSAO, VALOR_TOTAL, NOME_DEST, CNPJ_CPF_DEST, ID_ENTIDADE_DEST, ORIGEM, CHAVE_ACESSO) "
                                  "VALUES (:ID, :S, 1, :E, 'NFe', '1', :N, :DT, 945, 'SUPERMERCADO NORTE LTDA', '44555666000177', 62, :O, :K)"),
                   db::Params{{QStringLiteral("ID"), id},
                              {QStringLiteral("S"), QString::fromLatin1(situacao)},
                              {QStringLiteral("E"), empresa},
                              {QStringLiteral("N"), QString::fromLatin1(numero)},
                              {QStringLiteral("O"), QString::fromLatin1(origem)},
                              {QStringLiteral("DT"), QDate(2026, 12, 15)},
                              {QStringLiteral("K"), QStringLiteral("4226121122233300018155001000%1100012345").arg(id, 6, 10, QLatin1Char('0'))}});
        // pedido and romaneio go into the SQL as text, not as bound values, so that a caller can
        // pass the word NULL and get a real null. They must therefore be a number or NULL. The
        // outgoing note's key is derived from the invoice id: 301 x 10 - 9 = 3001, the number the
        // title links in SetUp refer to; changing the formula breaks those links.
        c->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_PEDIDO, "
                                  "SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, PLACA_VEICULO) VALUES (:NS, :ID, :E, :C, %1, %2, 'MNO1P23')")
                       .arg(QString::fromLatin1(pedido), QString::fromLatin1(romaneio)),
                   db::Params{{QStringLiteral("NS"), id * 10 - 9}, {QStringLiteral("ID"), id}, {QStringLiteral("E"), empresa},
                              {QStringLiteral("C"), categoria}});
    }

    test::FreshDatabase db;
    // Borrowed from db, which owns the connection; valid as long as db lives.
    db::Connection *c = nullptr;
};

TEST_F(ComprovanteEntregaTest, TheSelectionSplitIntoReceiptsAndRefusals)
{
    // The selection travels through the database: it is written here and selecionaComprovantes
    // gets nothing but the connection, so this call must come first.
    GravaSelecao(*c, 1, {301, 302, 303, 304});
    const SelecaoComprovantes s = selecionaComprovantes(*c);
    // 302 and 303 are both in situation D and issue form 1; only the category separates them.
    // Category 2 of 303 generates documents without fiscal validity, so it is accepted, while 302
    // of category 1 is refused and reported by its document number, not by its id.
    EXPECT_EQ(s.aceitas, (QList<qint64>{301, 303, 304}));
    EXPECT_EQ(s.recusadas, QStringList{QStringLiteral("5002")});
    EXPECT_EQ(geraDocSemValidadeFiscal(*c, 303), 1);
    EXPECT_EQ(geraDocSemValidadeFiscal(*c, 302), 0);
    // No invoice 999 exists; the answer is then 0, the same as for a category with fiscal
    // validity.
    EXPECT_EQ(geraDocSemValidadeFiscal(*c, 999), 0);
}

// A 27-line invoice: blocks of 13, 13 and 1 lines, two receipts a sheet; the totals, titles and sentence on
// the third only; the sales order into key list 13; the payment receipt only when the parameter asks.
TEST_F(ComprovanteEntregaTest, TheReceiptsOfA27LineInvoiceReadBack)
{
    GravaSelecao(*c, 1, {301});
    for (int parametro : {0, 1}) {
        SCOPED_TRACE(parametro);
        // The row is replaced on each pass, so the second pass does not find the parameter of the
        // first beside its own.
        c->execute(QStringLiteral("DELETE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        c->execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_RECIBO_PGTO_ENTREGA) VALUES (1, :P)"),
                   db::Params{{QStringLiteral("P"), parametro}});
        std::vector<std::pair<fiscalprint::FolhaDocumento, bool>> saidas;
        // The callback stands in for the preview or printer and keeps a copy of each sheet set.
        // With true as the argument before it, the callback receives imprimir as false; the stub
        // list test passes false and receives true.
        imprimeComprovante(*c, {301}, 13, true, [&](const fiscalprint::FolhaDocumento &f, bool imprimir) { saidas.emplace_back(f, imprimir); });
        ASSERT_EQ(saidas.size(), 1u);
        EXPECT_FALSE(saidas[0].second);
        const fiscalprint::FolhaDocumento &f = saidas[0].first;
        // Three blocks at two receipts a sheet need two sheets. The count is the same in both
        // passes, so the payment receipt shares the second sheet instead of adding one.
        ASSERT_EQ(f.paginas(), 2);
        const QStringList p1 = f.textos(0), p2 = f.textos(1);
        EXPECT_TRUE(p1.contains(QStringLiteral("1 de 3")));
        EXPECT_TRUE(p1.contains(QStringLiteral("2 de 3")));
        EXPECT_TRUE(p1.contains(QStringLiteral("1a. Via")));
        EXPECT_TRUE(p1.contains(QStringLiteral("2a. Via")));
        // One mark for each block that has a continuation: 1 of 3 and 2 of 3 are on this sheet,
        // the last block is not.
        EXPECT_EQ(p1.count(QStringLiteral("...")), 2);
        EXPECT_TRUE(p1.contains(QStringLiteral("CORTE BOVINO 13")));
        EXPECT_TRUE(p1.contains(QStringLiteral("CORTE BOVINO 26")));
        // textos() gives a list, and contains on a QStringList compares whole entries. The label
        // must be a text of its own to be found, and a search for one line's description does not
        // match a longer one.
        EXPECT_FALSE(p1.contains(QStringLiteral("Itens")));
        EXPECT_TRUE(p2.contains(QStringLiteral("3 de 3")));
        EXPECT_TRUE(p2.contains(QStringLiteral("CORTE BOVINO 27")));
        EXPECT_FALSE(p2.contains(QStringLiteral("CORTE BOVINO 26")));
        EXPECT_TRUE(p2.contains(QStringLiteral("Itens")));
        EXPECT_TRUE(p2.contains(QStringLiteral("945,00")));
        // Title number, due date and value, with the titles parted by a slash; 5001/1 comes first
        // although its link was inserted last.
        EXPECT_TRUE(p2.contains(QStringLiteral("5001/1 15/01/2027 472,50 / 5001/2 15/02/2027 472,50")));
        EXPECT_TRUE(p2.contains(QStringLiteral("Recebemos de SUPERMERCADO NORTE LTDA (44.555.666/0001-77) a importância de R$ 945,00")));
        EXPECT_EQ(p2.contains(QStringLiteral("RECIBO DE PAGAMENTO")), parametro == 1);
        // The list is kept per session, so it must be read through the same connection that ran
        // the print.
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 13 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR")).toInt(), 900);
        // The PDF is read back in the pass without payment receipt only; the other pass ends here.
        if (parametro == 1)
            continue;
        // The folder is removed when dir goes out of scope, so it has to outlive both the text
        // reading and the rendering below.
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("comprovante.pdf"));
        ASSERT_TRUE(test::gravaPdf(arquivo, f.pdf()));
        if (!reporttest::havePdfToText())
            GTEST_SKIP() << "pdftotext missing";
        const QStringList paginas = reporttest::pdfPages(arquivo);
        ASSERT_EQ(paginas.size(), 2);
        // Here each page is a single string and contains looks for a part of it, unlike the
        // whole-entry search in the lists above. The plate expected is that of shipping list 77,
        // reached through the order, not the one on the outgoing note.
        for (const char *t : {"Comprovante de entrega de mercadorias", "1 de 3", "2 de 3", "NFe 5001", "62 - SUPERMERCADO NORTE LTDA", "JOSE VENDEDOR", "QWE4R56"})
            EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(t))) << t;
        EXPECT_TRUE(paginas[1].contains(QStringLiteral("3 de 3")));
        const QImage imagem(reporttest::renderFirstPage(arquivo, QStringLiteral("comprovante-entrega-p1")));
        ASSERT_FALSE(imagem.isNull());
        // Extracted text does not prove that anything visible was drawn; a blank rendering would
        // have no dark pixels and fail here.
        EXPECT_GT(test::pixelsEscuros(imagem), 300);
    }
}

// Order 900 shipped two batches of its item (3,50 a kg) from two carcasses of slaughter batch 81 (10/12/2026,
// bovine): 20 kg in 2 boxes from sequence 14, 12,345 kg in 1 box from sequence 3. With the company's traceability
// parameter on, a third page lists them by slaughter sequence (3 first: 12,345 x 3,50 = 43,21; then 14: 70,00)
// and the payment receipt is left out; with it off, the receipts alone and the payment receipt.
TEST_F(ComprovanteEntregaTest, TheTraceabilityOfTheOrdersFollowsTheReceipts)
{
    // The path from a shipped batch to its slaughter: ITEM_PEDIDO_LOTE 1 points to entry lot 51,
    // that to quartering 61, that to slaughter record 71 with sequence 14; the second goes 52, 62,
    // 72 to sequence 3. Both records belong to slaughter lot 81, which gives the date and, through
    // cattle purchase order 91, the receipt with the species. Sequence 14 is inserted first, so
    // insertion order cannot pass for the expected sorting.
    for (const char *sql : {
             "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO) VALUES (501, 'CONTRAFILE BOVINO')",
             "INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, VALOR_UNITARIO) VALUES (9001, 900, 501, 3.5)",
             "INSERT INTO KORVA_PEC.GRUPO_ESPECIE (ID_GRUPO_ESPECIE, DESCRICAO) VALUES (1, 'BOVINOS')",
             "INSERT INTO KORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, ID_GRUPO_ESPECIE) VALUES (1, 91, 1)",
             "INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA_ABATE, ID_ORDEM_COMPRA_GADO) VALUES (81, '2026-12-10', 91)",
             "INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, SEQUENCIAL_ABATE) VALUES (71, 1, 81, 14)",
             "INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, SEQUENCIAL_ABATE) VALUES (72, 1, 81, 3)",
             "INSERT INTO KORVA_PCP.QUARTEIO (ID_QUARTEIO, ID_REGISTRO_ABATE, BANDA) VALUES (61, 71, 1)",
             "INSERT INTO KORVA_PCP.QUARTEIO (ID_QUARTEIO, ID_REGISTRO_ABATE, BANDA) VALUES (62, 72, 2)",
             "INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, ID_QUARTEIO) VALUES (51, 1, 501, 61)",
             "INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, ID_QUARTEIO) VALUES (52, 1, 501, 62)",
             "INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, ID_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, ID_LOTE, QUANTIDADE, PESO) "
             "VALUES (1, 9001, 501, 51, 2, 20)",
             "INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, ID_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, ID_LOTE, QUANTIDADE, PESO) "
             "VALUES (2, 9001, 501, 52, 1, 12.345)",
         })
        c->execute(QString::fromUtf8(sql));
    GravaSelecao(*c, 1, {301});
    // The payment receipt parameter stays at 1 in both passes, so its absence in the first one can
    // come only from the traceability parameter.
    for (const int rastreia : {1, 0}) {
        SCOPED_TRACE(rastreia);
        c->execute(QStringLiteral("DELETE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        c->execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_RECIBO_PGTO_ENTREGA, IMP_RASTREAB_COMPROV_ENTREGA) VALUES (1, 1, :R)"),
                   db::Params{{QStringLiteral("R"), rastreia}});
        std::vector<fiscalprint::FolhaDocumento> saidas;
        imprimeComprovante(*c, {301}, 13, true, [&](const fiscalprint::FolhaDocumento &f, bool) { saidas.push_back(f); });
        ASSERT_EQ(saidas.size(), 1u);
        const fiscalprint::FolhaDocumento &f = saidas[0];
        ASSERT_EQ(f.paginas(), rastreia ? 3 : 2);
        EXPECT_EQ(f.textos(1).contains(QStringLiteral("RECIBO DE PAGAMENTO")), rastreia == 0);
        if (!rastreia) {
            // With the parameter off the query itself returns nothing, though the shipped batches
            // are still in the tables.
            EXPECT_TRUE(rastreabilidadeComprovante(*c).empty());
            continue;
        }
        const std::vector<RastreabilidadeComprovante> linhas = rastreabilidadeComprovante(*c);
        ASSERT_EQ(linhas.size(), 2u);
        const struct
        {
            // Ordered by slaughter sequence. The total is the weight times the 3.5 of the order
            // item, to two places: 12.345 x 3.5 = 43.2075, so 43.21. The quantity is the number of
            // boxes and takes no part in it.
            int sequencia;
            double quantidade, peso, total;
        } esperadas[] = {{3, 1, 12.345, 43.21}, {14, 2, 20, 70.0}};
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(linhas[i].especie, QStringLiteral("BOVINOS"));
            EXPECT_EQ(linhas[i].sequenciaAbate, esperadas[i].sequencia);
            EXPECT_EQ(linhas[i].dataAbate, QDate(2026, 12, 10));
            EXPECT_DOUBLE_EQ(linhas[i].quantidade, esperadas[i].quantidade);
            EXPECT_DOUBLE_EQ(linhas[i].peso, esperadas[i].peso);
            EXPECT_DOUBLE_EQ(linhas[i].valorTotal, esperadas[i].total);
            EXPECT_EQ(linhas[i].produto, QStringLiteral("CONTRAFILE BOVINO"));
            EXPECT_EQ(linhas[i].cliente, QStringLiteral("62 - SUPERMERCADO NORTE LTDA"));
            EXPECT_EQ(linhas[i].cnpj, QStringLiteral("44.555.666/0001-77"));
            EXPECT_EQ(linhas[i].pedido, QStringLiteral("4500"));
            EXPECT_EQ(linhas[i].documento, QStringLiteral("NFe 5001"));
            // The issue date of the invoice, distinct from the slaughter date of 10/12/2026
            // checked above.
            EXPECT_EQ(linhas[i].data, QDate(2026, 12, 15));
        }
        const QStringList p3 = f.textos(2);
        for (const char *t : {"Rastreabilidade dos Produtos", "62 - SUPERMERCADO NORTE LTDA", "4500", "NFe 5001", "BOVINOS", "10/12/2026",
                              "12,345", "43,21", "20,000", "70,00", "CONTRAFILE BOVINO"})
            EXPECT_TRUE(p3.contains(QString::fromUtf8(t))) << t;
        // Sequence 3 is listed before sequence 14.
        EXPECT_LT(p3.indexOf(QStringLiteral("43,21")), p3.indexOf(QStringLiteral("70,00")));
    }
}

// The stub list of the NF-e the user may see: the manual invoice of shipping list 12 before the billed one of
// 77; the other company's invoice left out.
TEST_F(ComprovanteEntregaTest, TheStubList)
{
    RelatorioCanhotos relatorio;
    std::vector<fiscalprint::FolhaDocumento> saidas;
    // No GravaSelecao here: the ids go in as an argument, and canhotos below reads the resulting
    // list with only the connection, so it has to be called after this.
    imprimirRelacaoCanhotos(*c, relatorio, {301, 305, 306}, false, [&](const fiscalprint::FolhaDocumento &f, bool imprimir) {
        EXPECT_TRUE(imprimir);
        saidas.push_back(f);
    });
    const std::vector<Canhoto> lista = canhotos(*c);
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].numero, QStringLiteral("5005"));
    EXPECT_EQ(lista[0].romaneio, QStringLiteral("12"));
    // Shipping list 12 has no row in ROMANEIO, so the plate is the one stored on the outgoing
    // note. Without an order there is no representative either, and the field stays empty.
    EXPECT_EQ(lista[0].placa, QStringLiteral("MNO1P23"));
    EXPECT_TRUE(lista[0].representante.isEmpty());
    EXPECT_EQ(lista[1].numero, QStringLiteral("5001"));
    EXPECT_EQ(lista[1].representante, QStringLiteral("JOSE VENDEDOR"));
    EXPECT_EQ(lista[1].especieCobranca, QStringLiteral("BOLETO"));
    EXPECT_EQ(lista[1].romaneio, QStringLiteral("77"));
    // Here the plate of shipping list 77 wins over the MNO1P23 that the outgoing note of 301 also
    // carries.
    EXPECT_EQ(lista[1].placa, QStringLiteral("QWE4R56"));
    EXPECT_EQ(lista[1].cnpjCliente, QStringLiteral("44.555.666/0001-77"));
    EXPECT_EQ(lista[1].serieTexto(), QStringLiteral("SÉRIE : 1"));
    EXPECT_EQ(lista[1].numeroTexto(), QStringLiteral("No. 5001"));
    ASSERT_EQ(saidas.size(), 1u);
    const QStringList textos = saidas[0].textos(0);
    EXPECT_TRUE(textos.contains(QStringLiteral("No. 5005")));
    EXPECT_TRUE(textos.contains(QStringLiteral("No. 5001")));
    EXPECT_FALSE(textos.contains(QStringLiteral("No. 5006")));
    EXPECT_EQ(relatorio.logotipoTag(), 1);

    // Nothing of the selection the user may see: no report.
    saidas.clear();
    // The callback must not be called at all, rather than receive a document without pages; saidas
    // is emptied first so that the document of the earlier call does not count.
    imprimirRelacaoCanhotos(*c, relatorio, {306}, true, [&](const fiscalprint::FolhaDocumento &f, bool) { saidas.push_back(f); });
    EXPECT_TRUE(saidas.empty());
}

} // namespace
