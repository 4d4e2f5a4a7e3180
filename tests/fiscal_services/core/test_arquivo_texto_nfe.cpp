/*
 * Runs the NF-e text generation against a prepared database and compares what each run leaves: the
 * file's bytes, the texts kept per invoice, the key lists and the returned result. Most database
 * tests go through gera(), which fixes the moment so that file names can be foretold, and then
 * read the folder and the tables back; the second fixture adds customer returns and cooperative
 * milk to the same data. Rows and parameters that a test sets hold for its later runs, so the
 * order of runs within a test matters. The remaining tests build documents in memory and call the
 * text, name, key and field rules directly, without a database.
 */
#include "fiscal_services/core/ArquivoTextoNFe.h"
#include "globals/U_KORVA.h"
#include "globals/U_Strings.h"
#include "platform/formats/CodePage.h"
#include "tests/fiscal_services/NotasTextoNFe.h"

#include <QFileDevice>

namespace korva::fiscal_services {
namespace {

using test::NotasTextoNFe;

// Each expected file name carries this moment as 14122026093015: day, month, year, hour, minute,
// second. Since the runs share it, two runs over the same range of numbers ask for the same name,
// and that is how the tests reach the "_2" suffix.
const QDateTime kMomento(QDate(2026, 12, 14), QTime(9, 30, 15));

// The helpers query the database afresh at each call and keep nothing, so a test may compare the
// state after each of several runs.
class ArquivoTextoNFeTest : public NotasTextoNFe
{
protected:
    // Fixes the arguments that most tests do not vary: company 1, no first number and the moment
    // kMomento. A test states just the invoices and, where it matters, the type of document.
    ResultadoGeracaoNFe gera(const std::vector<qint64> &seqs, const QString &tpnf = QStringLiteral("ES"), const QString &usuario = QStringLiteral("OPERADOR"))
    {
        // The -1 stands for "no first number", so the documents keep their own. The test of
        // outgoing invoices needs 100 in this place and calls GeraArquivoNFe itself.
        return GeraArquivoNFe(conn(), 1, seqs, tpnf, -1, true, usuario, kMomento);
    }
    // Reads one key list in ascending order, so a comparison does not depend on the order in which
    // the run put the numbers there. Duplicates are not removed: a number put twice shows twice
    // and makes the comparison fail.
    QList<qint64> chave(int k)
    {
        QList<qint64> ids;
        const db::ResultSet rs = conn().query(QStringLiteral("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = :K ORDER BY NUMERO"),
                                              db::Params{{QStringLiteral("K"), k}});
        for (int r = 0; r < rs.rowCount(); ++r)
            ids << rs.value(r, 0).toLongLong();
        return ids;
    }
    // Looks in the table of entry invoices; the texts of outgoing invoices are in
    // ARQUIVO_TEXTO_NFE and need a query of their own. An invoice without a kept text is expected
    // to give an empty string, as the check on 3003 shows.
    QString textoGuardado(qint64 seq)
    {
        return conn()
            .scalar(QStringLiteral("SELECT NFE FROM KORVA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                    db::Params{{QStringLiteral("S"), seq}})
            .toString();
    }
    // Counts rows of the entry table alone. It shows that a repeated run replaces its texts
    // instead of adding to them, and that a run of outgoing invoices leaves this table untouched.
    int textosGuardados() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA")).toInt(); }
};

// Two invoices of supplies generated and one left out: the file holds the two documents record for record as
// the layout fixes them (accents taken out, the letters the code page has and the replacement table has not
// in Windows-1252, carriage returns only), each document's text is kept, key list 2 holds the fiscal ids of
// the documents found and the invoice without registered postal code is listed.
TEST_F(ArquivoTextoNFeTest, EntryInvoicesOfSuppliesGiveTheGoldenFile)
{
    const ResultadoGeracaoNFe r = gera({3001, 3002, 3003});
    // The range is the smallest and the largest number written: 5120 for 3001 and 5122 for 3002.
    // The invoice left out, 5121, lies inside the range, so the name does not tell that it is
    // missing.
    EXPECT_EQ(r.nomeArquivo, QStringLiteral("NFe_5120-5122_OPERADOR_14122026093015.txt"));
    EXPECT_EQ(arquivos(), QStringList{r.nomeArquivo}) << "no temporary file is left behind";
    const QByteArray bytes = conteudo(r.nomeArquivo);
    const QByteArray golden = esperado(QStringLiteral("nfe_texto_ES.txt"));
    // The comparison is made on the raw bytes. Only the failure message turns carriage returns
    // into line feeds, since otherwise a terminal would write the records over one another.
    EXPECT_EQ(bytes, golden) << "\n" << QString::fromLatin1(bytes).replace(QLatin1Char('\r'), QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(bytes.contains('\n'));
    // A hexadecimal escape swallows every hexadecimal digit that follows it. This one ends at "L",
    // and the next one at the blank; before a letter from A to F the literal would have to be
    // split in two.
    EXPECT_TRUE(bytes.contains("M\xDCLLER")) << "Ü in Windows-1252";
    EXPECT_TRUE(bytes.contains("termica \x96 tam")) << "the en dash in Windows-1252";

    // The database keeps Unicode text while the golden file holds Windows-1252 bytes, so the file
    // is decoded before the two are compared.
    EXPECT_EQ(textoGuardado(3001), formats::DeWindows1252(esperado(QStringLiteral("nfe_texto_ES_3001.txt"))));
    // The header says 1 although the file of this run holds two documents: each kept text is a
    // complete file of one document, with its own header.
    EXPECT_TRUE(textoGuardado(3002).startsWith(QStringLiteral("NOTA FISCAL|1|\rA|1.10|NFe3526121234567800019555001000005122")));
    EXPECT_TRUE(textoGuardado(3003).isEmpty());
    // List 1 holds the whole request by invoice sequence, 3003 included. List 2 holds ids of
    // fiscal documents instead: 91 belongs to 3001 and 92 to 3002.
    EXPECT_EQ(chave(1), (QList<qint64>{3001, 3002, 3003}));
    EXPECT_EQ(chave(2), (QList<qint64>{91, 92}));
    EXPECT_EQ(r.gerados, (std::vector<qint64>{3001, 3002}));
    // ASSERT rather than EXPECT, because the next check indexes the vector and reading element 0
    // of an empty one is undefined behaviour.
    ASSERT_EQ(r.naoGeradas.size(), 1u);
    // The entries are texts ready for display: the number is filled with zeros to nine digits
    // (5121 gives 000005121) and the series to three (002).
    EXPECT_EQ(r.naoGeradas[0], (NotaNaoGerada{QStringLiteral("3003"), QStringLiteral("Nota: 000005121"), QStringLiteral("Série: 002"),
                                              QStringLiteral("Destinatário: 7003 - COOPERATIVA SEM CEP")}));
}

// The company's, the supplier's and the carrier's CNPJs go without their masks, a CNPJ with letters keeping them (in
// upper case) and one of digits as always. "12ABC34501DE" gives check digits 3 and 5, "9XK2MPQR0001" 0 and 2,
// "AB12CD34EF56" 0 and 2 (each character worth its code minus 48).
TEST_F(ArquivoTextoNFeTest, CnpjsWithLettersKeepThem)
{
    // The CNPJs in the table must have valid check digits of their own. For "12ABC34501DE", with A
    // worth 17, the weighted sum for the first digit is 459 = 41 x 11 + 8, which gives 11 - 8 = 3;
    // with that 3 appended the second sum is 424 = 38 x 11 + 6, which gives 5. The supplier's
    // lower-case letters in the first row prove the change to upper case.
    const struct
    {
        const char *empresa, *fornecedor, *transportadora, *c02, *e02, *x04;
    } casos[] = {
        {"12.ABC.345/01DE-35", "9x.k2m.pqr/0001-02", "AB.12C.D34/EF56-02", "C02|12ABC34501DE35|", "E02|9XK2MPQR000102|", "X04|AB12CD34EF5602|"},
        {"12.345.678/0001-95", "98.765.432/0001-10", "11.222.333/0001-44", "C02|12345678000195|", "E02|98765432000110|", "X04|11222333000144|"},
    };
    // Both cases update the same three rows: the company, the supplier's entity and the carrier's
    // entity. Each case must therefore set all three before its run, or it would read what the
    // case before it left.
    for (const auto &k : casos) {
        conn().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CGC = :C WHERE CODIGO_EMPRESA = 1"), db::Params{{QStringLiteral("C"), QString::fromLatin1(k.empresa)}});
        conn().execute(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = :C WHERE ID_ENTIDADE = 7001"),
                       db::Params{{QStringLiteral("C"), QString::fromLatin1(k.fornecedor)}});
        conn().execute(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = :C WHERE ID_ENTIDADE = 7040"),
                       db::Params{{QStringLiteral("C"), QString::fromLatin1(k.transportadora)}});
        // The run replaces the kept text of 3001, so the text read next belongs to this case.
        gera({3001});
        // Split into records, the text is searched for whole elements: contains() on the list
        // demands an exact match, so a record with an extra field or a leftover mask fails, where
        // a substring search might let it pass.
        const QStringList registros = textoGuardado(3001).split(QLatin1Char('\r'));
        EXPECT_TRUE(registros.contains(QLatin1String(k.c02))) << k.empresa;
        EXPECT_TRUE(registros.contains(QLatin1String(k.e02))) << k.fornecedor;
        EXPECT_TRUE(registros.contains(QLatin1String(k.x04))) << k.transportadora;
    }
}

// A second run in the same second writes a file of its own beside the first (which stays as it was) and
// replaces the kept texts; the header counts only the documents of its run.
TEST_F(ArquivoTextoNFeTest, SecondRunInTheSameSecondKeepsTheFirstFile)
{
    const ResultadoGeracaoNFe primeira = gera({3001, 3002});
    const ResultadoGeracaoNFe segunda = gera({3001, 3002});
    const ResultadoGeracaoNFe terceira = gera({3001});
    EXPECT_EQ(primeira.nomeArquivo, QStringLiteral("NFe_5120-5122_OPERADOR_14122026093015.txt"));
    // The suffix starts at 2 and stands before the extension. The third run wrote 5120 alone, and
    // the range 5120-5120 makes a name not yet taken, so it gets no suffix although it fell in the
    // same second.
    EXPECT_EQ(segunda.nomeArquivo, QStringLiteral("NFe_5120-5122_OPERADOR_14122026093015_2.txt"));
    EXPECT_EQ(terceira.nomeArquivo, QStringLiteral("NFe_5120-5120_OPERADOR_14122026093015.txt"));
    EXPECT_EQ(arquivos().size(), 3);
    EXPECT_EQ(conteudo(primeira.nomeArquivo), esperado(QStringLiteral("nfe_texto_ES.txt")));
    EXPECT_EQ(conteudo(segunda.nomeArquivo), esperado(QStringLiteral("nfe_texto_ES.txt")));
    // The golden file that serves for the kept text of 3001 serves here for a whole file, because
    // a run of one document writes just that text.
    EXPECT_EQ(conteudo(terceira.nomeArquivo), esperado(QStringLiteral("nfe_texto_ES_3001.txt")));
    // The three runs wrote 2, 2 and 1 texts, yet two rows remain: one per invoice. The third run,
    // which did not ask for 3002, leaves its text in place.
    EXPECT_EQ(textosGuardados(), 2);
    EXPECT_TRUE(primeira.naoGeradas.empty());
    // The mask leaves just the bit for other users, so the remaining permissions may differ from
    // one system to another without failing the check.
    EXPECT_EQ(QFileInfo(QDir(pasta.path()).filePath(primeira.nomeArquivo)).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther)
        << "the outside issuer reads the file";
}

// The invoice that cannot be generated, alone: no file, no text kept, the invoice listed; two requested of
// which one is generated: the header counts one.
TEST_F(ArquivoTextoNFeTest, InvoiceThatCannotBeGeneratedIsListed)
{
    const ResultadoGeracaoNFe so = gera({3003});
    EXPECT_TRUE(so.nomeArquivo.isEmpty());
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_EQ(textosGuardados(), 0);
    ASSERT_EQ(so.naoGeradas.size(), 1u);
    // Index 0 is the invoice's sequence, 1 the number, 2 the series and 3 the recipient, in the
    // order of the full entry compared in the golden-file test.
    EXPECT_EQ(so.naoGeradas[0][1], QStringLiteral("Nota: 000005121"));

    // a requested number that finds no invoice at all is simply not listed
    const ResultadoGeracaoNFe dois = gera({3003, 3002, 999});
    // The header counts the documents written, not the ones requested. Of three requested, one is
    // written and one is listed; 999 shows up in neither place, so the two counts need not add up
    // to the size of the request.
    EXPECT_TRUE(conteudo(dois.nomeArquivo).startsWith("NOTA FISCAL|1|\rA|"));
    ASSERT_EQ(dois.naoGeradas.size(), 1u);
    EXPECT_EQ(dois.naoGeradas[0][0], QStringLiteral("3003"));
}

// A postal code registered without its city still leaves the invoice out; once the code has its city, the
// three invoices go into one file whose header counts three. Without recoverable IPI an item has no O records.
TEST_F(ArquivoTextoNFeTest, ThreeDocumentsAndNoIpiRecords)
{
    // The row exists but its city is null. This tells apart a missing code from an incomplete one:
    // a reader that merely looked for the row would let 3003 through.
    exec("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('99999-999', NULL)");
    // This run also writes a file, with 5120 and 5122, whose name covers the range 5120-5122. The
    // next run covers the same range, and for that reason its name ends in "_2".
    EXPECT_EQ(gera({3001, 3002, 3003}).naoGeradas.size(), 1u);
    exec("UPDATE KORVA_FIN.CEP SET CODIGO_CIDADE = 30 WHERE CEP = '99999-999'");
    exec("UPDATE KORVA.CONFIG_KORVA SET RECUPERA_IPI = 0");
    const ResultadoGeracaoNFe r = gera({3001, 3002, 3003});
    EXPECT_TRUE(r.naoGeradas.empty());
    EXPECT_EQ(r.nomeArquivo, QStringLiteral("NFe_5120-5122_OPERADOR_14122026093015_2.txt"));
    const QByteArray bytes = conteudo(r.nomeArquivo);
    EXPECT_TRUE(bytes.startsWith("NOTA FISCAL|3|\rA|1.10|NFe35261212345678000195550010000051200000030010|\r"));
    EXPECT_FALSE(bytes.contains('\n'));
    // The first A record is counted too, because the carriage return that closes the header stands
    // before it.
    EXPECT_EQ(bytes.count("\rA|"), 3);
    // The bars tie the digits to a whole field; an access key also contains the invoice number,
    // but with other digits around it. The request order was 3001, 3002, 3003 while the file
    // follows the numbers 5120, 5121, 5122.
    EXPECT_TRUE(bytes.contains("|5121|")) << "the third document in number order, between the other two";
    EXPECT_LT(bytes.indexOf("|5121|"), bytes.indexOf("|5122|"));
    EXPECT_FALSE(bytes.contains("\rO|")) << "no IPI records";
    // The item's records in full: from N06 the text goes straight on to Q, so nothing of the IPI
    // is left between the two.
    EXPECT_TRUE(bytes.contains("\rH|1| |\rI|MAT-003| |ETIQUETA ADESIVA|48211000| | |1556|UN|50.0000|0.3500|17.50| |UN|50.0000|0.3500| | | |\r"
                               "M|\rN|\rN06|0|40|\rQ|\rQ04|07|\rS|\rS04|07|\rW|\r"));
}

// Type "F" with a document query in place (three outgoing invoices of shipping lists 55 and 56): in
// homologation with a first number the documents are numbered from it and the file's name carries that range
// and the last document's shipping list; in production, or without a first number, they keep their own
// numbers. The texts are kept per outgoing invoice; the requested invoice the query did not return is listed
// with its customer.
TEST_F(ArquivoTextoNFeTest, OutgoingInvoicesInHomologationAreNumberedFromTheFirstNumber)
{
    exec("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (900, 'MERCADO CENTRAL')");
    // Four invoices are stored, 801 to 804 with the numbers 7001 to 7004, but the reader
    // registered below returns just the first three. The fourth is there to be requested and not
    // found.
    for (int i = 0; i < 4; ++i)
        conn().execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, CODIGO_CLIENTE) "
                                      "VALUES (:S, 1, :N, '1', 900)"),
                       db::Params{{QStringLiteral("S"), 801 + i}, {QStringLiteral("N"), 7001 + i}});
    // Replaces the reader for type "F" and hands back the former one. The registration is not a
    // part of the fixture, so it outlives the test unless the former reader is put back at the
    // end.
    const LeitorDocumentosNFe anterior = SetLeitorDocumentosNFe(QStringLiteral("F"), [](db::Connection &, qint64) {
        std::vector<DocumentoNFe> docs;
        for (int i = 0; i < 3; ++i) {
            DocumentoNFe d;
            d.sequencialNota = 801 + i;
            d.idNotaFiscal = 191 + i;
            d.numero = 7001 + i;
            // Two documents carry 55 and the last one 56. The file name must show 56, which tells
            // the last document's value from the first one's.
            d.campos[QStringLiteral("SEQUENCIAL_ROMANEIO")] = i < 2 ? QStringLiteral("55") : QStringLiteral("56");
            docs.push_back(d);
        }
        return docs;
    });
    // The first case, in homologation with the first number 100, turns 7001, 7002, 7003 into 100,
    // 101, 102. The other two keep their own numbers and so ask for the same name; the third gets
    // "_2", after the closing parenthesis, because the second ran before it. Changing the order of
    // the cases changes the expected names.
    const struct
    {
        int ambiente;
        double nfini;
        const char *nome;
        std::array<const char *, 3> numeros;
    } casos[] = {
        {2, 100, "NFe_100-102_OPERADOR_14122026093015(Romaneio_56).txt", {"|100|", "|101|", "|102|"}},
        {1, 100, "NFe_7001-7003_OPERADOR_14122026093015(Romaneio_56).txt", {"|7001|", "|7002|", "|7003|"}},
        {2, -1, "NFe_7001-7003_OPERADOR_14122026093015(Romaneio_56)_2.txt", {"|7001|", "|7002|", "|7003|"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        parametro("IDENTIFICACAO_AMBIENTE_NFE", c.ambiente);
        const ResultadoGeracaoNFe r = GeraArquivoNFe(conn(), 1, {801, 802, 803, 804}, QStringLiteral("F"), c.nfini, true, QStringLiteral("OPERADOR"), kMomento);
        EXPECT_EQ(r.nomeArquivo, QString::fromUtf8(c.nome));
        const QByteArray bytes = conteudo(r.nomeArquivo);
        EXPECT_TRUE(bytes.startsWith("NOTA FISCAL|3|\r"));
        // Inside the loop this name hides the saved reader of the outer scope, which is put back
        // after it. Here it is the position of the previous document's B record, so that each
        // record has to come after the one before it. A record not found gives -1 and fails the
        // comparison as well.
        qsizetype anterior = 0;
        for (const char *n : c.numeros) {
            // The reader above leaves the other fields of record B unset, and each of these comes
            // out as one blank: six of them stand before the number.
            const qsizetype em = bytes.indexOf(QByteArray(QByteArray("\rB| | | | | | ") + n));
            EXPECT_GT(em, anterior) << n;
            anterior = em;
        }
        EXPECT_EQ(bytes.count("\rX33| |\rY|\rY02|||||\rZ|"), 3) << "the seal and the titles of each outgoing invoice";
        ASSERT_EQ(r.naoGeradas.size(), 1u);
        // The customer comes from the database row of 804, since the reader gave no document for
        // it.
        EXPECT_EQ(r.naoGeradas[0], (NotaNaoGerada{QStringLiteral("804"), QStringLiteral("Nota: 000007004"), QStringLiteral("Série: 001"),
                                                  QStringLiteral("Destinatário: 900 - MERCADO CENTRAL")}));
    }
    // Three runs of three documents leave three rows, not nine: an outgoing invoice's text is
    // replaced by the next run, just as an entry invoice's is.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ARQUIVO_TEXTO_NFE WHERE SEQUENCIAL_NOTA_SAIDA IN (801, 802, 803)")).toInt(), 3);
    EXPECT_EQ(textosGuardados(), 0);
    // The kept text is the last run's, in which the invoice has its own number 7003; the first run
    // had numbered it 102.
    EXPECT_TRUE(conn()
                    .scalar(QStringLiteral("SELECT NFE FROM KORVA_MAT.ARQUIVO_TEXTO_NFE WHERE SEQUENCIAL_NOTA_SAIDA = 803"))
                    .toString()
                    .startsWith(QStringLiteral("NOTA FISCAL|1|\rA| | |\rB| | | | | | |7003|")));
    // Later tests in the same process would otherwise get the three made-up documents above for
    // type "F".
    SetLeitorDocumentosNFe(QStringLiteral("F"), anterior);
}

// The issuer kind decides what a run leaves: 1 only key list 2 for the report; another value the documents
// counted and put on key list 2, no text, no file, no list.
TEST_F(ArquivoTextoNFeTest, IssuerKindDecidesWhatIsWritten)
{
    // The cases run one after another on the same database, and the parameter is set before each
    // run. Kind 1 leaves the list of generated invoices empty although two documents are counted;
    // 3 and 0 fill it.
    const struct
    {
        int tipo;
        std::vector<qint64> gerados;
    } casos[] = {{1, {}}, {3, {3001, 3002}}, {0, {3001, 3002}}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tipo);
        parametro("TIPO_EMISSOR", caso.tipo);
        const ResultadoGeracaoNFe r = gera({3001, 3002, 3003});
        EXPECT_TRUE(r.nomeArquivo.isEmpty());
        EXPECT_TRUE(arquivos().isEmpty());
        // Invoice 3003 cannot be generated here either, but with these kinds it is not reported as
        // such.
        EXPECT_TRUE(r.naoGeradas.empty());
        EXPECT_EQ(textosGuardados(), 0);
        EXPECT_EQ(r.documentos, 2);
        EXPECT_EQ(r.gerados, caso.gerados);
        // The helper would show duplicates, so this also proves that a run empties list 2 before
        // filling it: otherwise the second case would find 91 and 92 twice.
        EXPECT_EQ(chave(2), (QList<qint64>{91, 92}));
    }
}

// Failures carry their step's prefix; a folder that does not exist fails with its own message, after the
// document texts were kept (nothing is undone) and without any file.
TEST_F(ArquivoTextoNFeTest, FailuresSayWhichStepFailed)
{
    // a code outside the seven
    try {
        gera({3001}, QStringLiteral("XX"));
        // Reached just when the call did not throw. ADD_FAILURE records the failure and carries on
        // with the checks below, where FAIL() would leave the test at once.
        ADD_FAILURE() << "no failure";
    } catch (const core::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral(" - Erro ao selecionar os dados da(s) nota(s): \r"))) << e.message().toStdString();
    }
    EXPECT_EQ(textosGuardados(), 0);
    // From here on the parameter names a folder that was not created, so a run goes through the
    // database steps and fails on reaching the file.
    parametro("PASTA_DESTINO_NFE", QString(pasta.path() + QStringLiteral("/nao_existe")));
    try {
        gera({3001});
        ADD_FAILURE() << "no failure";
    } catch (const core::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nao_existe"))) << e.message().toStdString();
    }
    EXPECT_TRUE(arquivos().isEmpty());
    // The count was 0 before this run, so the one text comes from it. A caller that gets the
    // exception must expect the kept text and key list 2 to be already changed.
    EXPECT_EQ(textosGuardados(), 1);
    EXPECT_EQ(chave(2), (QList<qint64>{91}));
}

// Beside the invoices of supplies: the return 3101 (number 6201) of the customer "SUPERMERCADO BOM PREÇO
// LTDA" of Londrina, giving back the outgoing invoices 7801 (with its stored key) and 7795 (series "U-2",
// without key) in three return rows of 3, 1 and 2 units; and the milk of the cooperative member "MARIA
// APARECIDA SOUZA": 3201 (number 6301) from her property with a CNPJ, two collections, and 3202 (6302) from
// her property without CNPJ or address, one collection.
class DevolucoesCooperadosTest : public ArquivoTextoNFeTest
{
protected:
    void SetUp() override
    {
        // Must come first: the rows below go into the database that the base prepares, and they
        // lean on its company 1.
        ArquivoTextoNFeTest::SetUp();
        exec("INSERT INTO KORVA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM) VALUES (3, '0202.30.00')");
        exec("INSERT INTO KORVA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM) VALUES (4, '0401.20.10')");
        exec("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, ID_CLASSIFICACAO_FISCAL) VALUES (804, 'MAT-004', "
             "'CARNE BOVINA DESOSSADA', 3)");
        exec("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, ID_CLASSIFICACAO_FISCAL) VALUES (805, 'MAT-005', "
             "'LEITE CRU REFRIGERADO', 4)");

        // 3101
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, RG_INSCRICAO, UF, ENDERECO, NUMERO, BAIRRO, CIDADE, "
             "CEP, FONE) VALUES (7101, 'SUPERMERCADO BOM PREÇO LTDA', 'J', '44.555.666/0001-77', '90.123.456-78', 'PR', 'RUA SERGIPE', '455', "
             "'CENTRO', 'Londrina', '86010-000', '(43) 3321-4455')");
        exec("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (910, 'SUPERMERCADO BOM PREÇO', 7101)");
        // The two observation columns hold different texts on purpose: OBSERVACOES must stay out
        // of the file and OBSERVACOES_ADICIONAIS must be in it, so a reader that joined or swapped
        // them fails against the golden file.
        conn().execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_CLIENTE, NOTA_ENTRADA, "
                                      "SERIE, DATA_EMISSAO, DATA_ENTRADA, ID_NOTA_FISCAL, TIPO_FRETE, TOTAL_PRODUTOS, FRETE, DESCONTOS, "
                                      "DESPESAS_ACESSORIAS, VALOR_TOTAL, ESPECIE_VOLUMES, PESO_LIQUIDO, PESO_BRUTO, PLACA_VEICULO, UF_PLACA, "
                                      "OBSERVACOES_ADICIONAIS, OBSERVACOES) VALUES (3101, 1, 910, 6201, '1', :D, :D, 191, '1', 411.25, 0, 0, 0, "
                                      "411.25, 'CAIXAS', 12.5, 13.1, 'DEF-4567', 'PR', 'Devolução por avaria', 'não vai ao arquivo')"),
                       db::Params{{QStringLiteral("D"), QDate(2026, 12, 15).startOfDay()}});
        // The amounts agree with one another: 12.5 x 32.90 = 411.25, and 12% of that is 49.35,
        // which is also what the invoice's total and the tax row carry.
        exec("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_MATERIAL, CODIGO_NATUREZA_OPERACAO, "
             "UNIDADE_ENTRADA, QUANTIDADE, QUANTIDADE_UND, VALOR_UNITARIO, VALOR_TOTAL, SITUACAO_TRIBUTARIA_ICMS, MODALIDADE_ICMS, BASE_CALCULO_ICMS, "
             "ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE) VALUES (31, 3101, 804, '1.202', 'KG', 12.5, 40, 32.9, 411.25, '000', 3, 411.25, 12, 49.35)");
        tributo(31, 3101, 1, 411.25, 49.35);
        exec("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO) VALUES (181, '35261112345678000195550010000078010000008501')");
        // This row must exist, without a key, because the run writes the company's substitute
        // registration onto it. Document 181 above belongs to an invoice being returned and must
        // stay without one.
        exec("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL) VALUES (191)");
        // 7801 is inserted before 7795, so the number order expected in the file cannot come from
        // the order of insertion.
        saida(850, 7801, "1", QDate(2026, 11, 20), 181);
        saida(851, 7795, "U-2", QDate(2026, 11, 18), 0);
        // Invoice 850 is returned in two rows, 3 and 2 units, with the row of 851 between them.
        // That makes three rows but two references, and 6 units in all; a reader that wrote one
        // reference per row would repeat 850.
        exec("INSERT INTO KORVA_VEN.DEVOLUCAO_CLIENTE (ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_NOTA_SAIDA, QUANTIDADE_DEVOLVIDA) "
             "VALUES (1, 3101, 850, 3)");
        exec("INSERT INTO KORVA_VEN.DEVOLUCAO_CLIENTE (ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_NOTA_SAIDA, QUANTIDADE_DEVOLVIDA) "
             "VALUES (2, 3101, 851, 1)");
        exec("INSERT INTO KORVA_VEN.DEVOLUCAO_CLIENTE (ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_NOTA_SAIDA, QUANTIDADE_DEVOLVIDA) "
             "VALUES (3, 3101, 850, 2)");
        // Registrations exist for PR and MG alone. The customer's move to SP in a later test
        // therefore finds none, which is the case in which the field is cleared.
        exec("INSERT INTO KORVA_FIS.INSCRICAO_SUBSTITUTO_TRIBUTARIO (CODIGO_EMPRESA, UF, INSCRICAO_ESTADUAL) VALUES (1, 'PR', '9044016688')");
        exec("INSERT INTO KORVA_FIS.INSCRICAO_SUBSTITUTO_TRIBUTARIO (CODIGO_EMPRESA, UF, INSCRICAO_ESTADUAL) VALUES (1, 'MG', '0012345670099')");

        // 3201 and 3202
        exec("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, UF, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP) "
             "VALUES (7201, 'MARIA APARECIDA SOUZA', 'F', '987.654.321-00', 'SP', 'RUA B', '20', 'CENTRO', 'Mirassol', '15130-000')");
        // The property has two registrations with different values, so the golden file tells which
        // of them the reader took.
        exec("INSERT INTO KORVA_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, ENDERECO, BAIRRO, INSCRICAO_ESTADUAL, "
             "INSCRICAO_PRODUTOR, CNPJ, CEP, UF) VALUES (70, 7201, 'SÍTIO SANTA LUZIA', 'BAIRRO DOS PIRES', '111.111.111.111', "
             "'555.123.456.117', '07.123.456/0001-08', '15130-000', 'SP')");
        exec("INSERT INTO KORVA_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, INSCRICAO_ESTADUAL, UF) "
             "VALUES (71, 7201, '555.987.654.110', 'SP')");
        // The total is the sum of the two collections below: 3572.00 + 3479.18 = 7051.18.
        cooperado(3201, 6301, 70, 7051.18, QStringLiteral("Coletas de 01 a 02/12/2026"));
        cooperado(3202, 6302, 71, 1920.00, QString());
        // The collection of the 2nd is inserted before the one of the 1st and also has the higher
        // id, so an order by collection day differs from the order of insertion.
        coleta(17, 3201, 70, QDate(2026, 12, 2), 1520, 2.35, 3572.00);
        coleta(16, 3201, 70, QDate(2026, 12, 1), 1480.5, 2.35, 3479.18);
        coleta(18, 3202, 71, QDate(2026, 12, 3), 800, 2.4, 1920.00);
    }
    // Inserts an outgoing invoice of customer 910. An id of 0 means "no fiscal document" and is
    // bound as a null value; a stored 0 would point to a document that does not exist.
    void saida(qint64 seq, qint64 numero, const char *serie, const QDate &emissao, qint64 idNotaFiscal)
    {
        conn().execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, DATA_EMISSAO, "
                                      "ID_NOTA_FISCAL, CODIGO_CLIENTE) VALUES (:S, 1, :N, :SERIE, :D, :ID, 910)"),
                       db::Params{{QStringLiteral("S"), seq},
                                  {QStringLiteral("N"), numero},
                                  {QStringLiteral("SERIE"), QString::fromLatin1(serie)},
                                  {QStringLiteral("D"), emissao.startOfDay()},
                                  {QStringLiteral("ID"), idNotaFiscal ? QVariant(idNotaFiscal) : QVariant()}});
    }
    // The invoice belongs to a property and names neither supplier nor customer, so the recipient
    // has to be found through the property. Its fiscal id is derived from the sequence: 3201 gives
    // 201 and 3202 gives 202, and the conference test relies on the former. An empty observation
    // is stored as null.
    void cooperado(qint64 seq, qint64 numero, qint64 propriedade, double total, const QString &observacoes)
    {
        conn().execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, "
                                      "DATA_EMISSAO, DATA_ENTRADA, ID_NOTA_FISCAL, ID_PROPRIEDADE_RURAL, TIPO_FRETE, TOTAL_PRODUTOS, FRETE, "
                                      "DESCONTOS, DESPESAS_ACESSORIAS, VALOR_TOTAL, OBSERVACOES) "
                                      "VALUES (:S, 1, :N, '1', :D, :D, :ID, :P, 'C', :T, 0, 0, 0, :T, :OBS)"),
                       db::Params{{QStringLiteral("S"), seq},
                                  {QStringLiteral("N"), numero},
                                  {QStringLiteral("D"), QDate(2026, 12, 5).startOfDay()},
                                  {QStringLiteral("ID"), seq - 3000},
                                  {QStringLiteral("P"), propriedade},
                                  {QStringLiteral("T"), total},
                                  {QStringLiteral("OBS"), observacoes.isEmpty() ? QVariant() : QVariant(observacoes)}});
    }
    // The amount is passed in and not worked out here, so the caller does the rounding: 1480.5 x
    // 2.35 = 3479.175 is given as 3479.18.
    void coleta(qint64 id, qint64 seq, qint64 propriedade, const QDate &dia, double litros, double preco, double valor)
    {
        conn().execute(QStringLiteral("INSERT INTO KORVA_COOP.COLETA_LEITE (ID_COLETA_LEITE, SEQUENCIAL_NOTA_ENTRADA, ID_PROPRIEDADE_RURAL, "
                                      "SEQUENCIAL_MATERIAL, DATA_COLETA, CODIGO_NATUREZA_OPERACAO, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL) "
                                      "VALUES (:I, :S, :P, 805, :D, '1.101', :Q, :U, :V)"),
                       db::Params{{QStringLiteral("I"), id},
                                  {QStringLiteral("S"), seq},
                                  {QStringLiteral("P"), propriedade},
                                  {QStringLiteral("D"), dia.startOfDay()},
                                  {QStringLiteral("Q"), litros},
                                  {QStringLiteral("U"), preco},
                                  {QStringLiteral("V"), valor}});
    }
    // Returns the variant instead of a text so that a test can tell a cleared column from one that
    // holds a value; as a string, null would look like empty.
    QVariant inscricaoSubstituto(qint64 id)
    {
        return conn().scalar(QStringLiteral("SELECT INSCRICAO_SUBST_TRIBUTARIO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
                             db::Params{{QStringLiteral("ID"), id}});
    }
};

// The customer's return read from the database: model 55, the customer as recipient, one reference per
// outgoing invoice given back in number order (B14 for the one without key, its series without "U" and
// "-"; B13 with the stored key), the quantity returned as volumes, the additional observations alone and
// the references' observation closing record Z. The company's substitute registration in the customer's
// state goes onto the return's fiscal document.
TEST_F(DevolucoesCooperadosTest, CustomersReturnGivesItsGoldenFile)
{
    const ResultadoGeracaoNFe r = gera({3101}, QStringLiteral("DS"));
    EXPECT_EQ(r.nomeArquivo, QStringLiteral("NFe_6201-6201_OPERADOR_14122026093015.txt"));
    const QByteArray bytes = conteudo(r.nomeArquivo);
    EXPECT_EQ(bytes, esperado(QStringLiteral("nfe_texto_DS_banco.txt")))
        << "\n" << QString::fromLatin1(bytes).replace(QLatin1Char('\r'), QLatin1Char('\n')).toStdString();
    // With a single document the file and the kept text are the same, header included, so one
    // golden file serves for both.
    EXPECT_EQ(textoGuardado(3101), formats::DeWindows1252(esperado(QStringLiteral("nfe_texto_DS_banco.txt"))));
    EXPECT_TRUE(r.naoGeradas.empty());
    EXPECT_EQ(chave(2), (QList<qint64>{191}));
    EXPECT_EQ(inscricaoSubstituto(191).toString(), QStringLiteral("9044016688"));
    EXPECT_TRUE(inscricaoSubstituto(181).isNull()) << "only the return's own document";
}

// The substitute registration follows the customer's state, is cleared where the company holds none, and is
// written also when the issuer reads the database (no text); the issuer kind 1 writes nothing.
TEST_F(DevolucoesCooperadosTest, SubstituteRegistrationByTheCustomersState)
{
    // The text "antes" is put there before each run, which makes three outcomes distinct: a number
    // was written, null was written, or nothing was written and "antes" is still there. The last
    // case expects the third outcome.
    const struct
    {
        const char *uf;
        int emissor;
        const char *esperado; // nullptr: null
    } casos[] = {{"MG", 2, "0012345670099"}, {"SP", 2, nullptr}, {"MG", 3, "0012345670099"}, {"MG", 1, "antes"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.uf) + " " + std::to_string(c.emissor));
        // Needed before each case and not just once: the previous run has changed the column, and
        // a run that wrote nothing would otherwise seem to have written the earlier value.
        exec("UPDATE KORVA_NFE.NOTA_FISCAL SET INSCRICAO_SUBST_TRIBUTARIO = 'antes' WHERE ID_NOTA_FISCAL = 191");
        // The state is changed on the customer's entity and nowhere on the invoice, so the
        // registration has to follow the customer's record as it stands at the time of the run.
        conn().execute(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET UF = :UF WHERE ID_ENTIDADE = 7101"),
                       db::Params{{QStringLiteral("UF"), QString::fromLatin1(c.uf)}});
        parametro("TIPO_EMISSOR", c.emissor);
        const ResultadoGeracaoNFe r = gera({3101}, QStringLiteral("DS"));
        // The document is counted with all three issuer kinds, also with kind 1, which writes
        // nothing to it.
        EXPECT_EQ(r.documentos, 1);
        const QVariant v = inscricaoSubstituto(191);
        // Null is checked before the text, because a null variant converts to an empty string and
        // would not show the difference.
        EXPECT_EQ(v.isNull(), c.esperado == nullptr);
        if (c.esperado) {
            EXPECT_EQ(v.toString(), QString::fromLatin1(c.esperado));
        }
    }
}

// The cooperative members' milk read from the database: the property with a CNPJ is the legal-person
// recipient at the property's address; the one without CNPJ or address gives the member's CPF and address
// and the property's registration; one item per collection by collection day, in litres, CST 40, without
// IPI records although IPI is recovered.
TEST_F(DevolucoesCooperadosTest, CooperativeMilkGivesItsGoldenFile)
{
    const ResultadoGeracaoNFe r = gera({3202, 3201}, QStringLiteral("EC"));
    EXPECT_EQ(r.nomeArquivo, QStringLiteral("NFe_6301-6302_OPERADOR_14122026093015.txt"));
    const QByteArray bytes = conteudo(r.nomeArquivo);
    EXPECT_EQ(bytes, esperado(QStringLiteral("nfe_texto_EC_banco.txt")))
        << "\n" << QString::fromLatin1(bytes).replace(QLatin1Char('\r'), QLatin1Char('\n')).toStdString();
    // The request named 3202 first; the result follows the invoice numbers 6301 and 6302.
    EXPECT_EQ(r.gerados, (std::vector<qint64>{3201, 3202}));
    EXPECT_EQ(textosGuardados(), 2);
    EXPECT_TRUE(r.naoGeradas.empty());
}

// The purchase return 860 (number 7810) to the supplier of 3001, giving back the entry invoices 5120 (no key
// stored: B14 with the supplier's state and the company's CNPJ) and 5121 (its key stored: B13), by the
// carrier 40, one item with ICMS, IPI, PIS and COFINS; 861 is an outgoing invoice to the same supplier
// without a return record.
TEST_F(DevolucoesCooperadosTest, PurchaseReturnGivesItsGoldenFile)
{
    exec("UPDATE KORVA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = '41261255444333000122550020000051211000051214' WHERE SEQUENCIAL_NOTA_ENTRADA = 3003");
    // Both invoices are made alike, with the numbers 7810 and 7811 and the fiscal ids 260 and 261.
    // Just 860 gets a return record below, so that record is the one thing that decides which of
    // them is generated.
    for (int i = 0; i < 2; ++i)
        conn().execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, DATA_EMISSAO, "
                                      "DATA_SAIDA, ID_NOTA_FISCAL, CODIGO_FORNECEDOR, TOTAL_PRODUTOS, FRETE, DESCONTOS, DESPESAS_ACESSORIAS, "
                                      "VALOR_TOTAL, TIPO_FRETE, SEQUENCIAL_TRANSPORTADORA, OBSERVACOES_CORPO, OBSERVACOES_ADICIONAIS) "
                                      "VALUES (:S, 1, :N, '1', :EM, :SA, :ID, 501, 51.00, 0, 0, 0, 56.10, 'C', 40, "
                                      "'Devolução de óleo fora da especificação', 'Lote 42')"),
                       db::Params{{QStringLiteral("S"), 860 + i},
                                  {QStringLiteral("N"), 7810 + i},
                                  {QStringLiteral("EM"), QDate(2026, 12, 16).startOfDay()},
                                  {QStringLiteral("SA"), QDate(2026, 12, 17).startOfDay()},
                                  {QStringLiteral("ID"), 260 + i}});
    exec("INSERT INTO KORVA_MAT.NOTA_DEVOLUCAO (ID_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA, QUANTIDADE_VOLUMES, ESPECIE_VOLUMES, PESO_LIQUIDO, "
         "PESO_BRUTO) VALUES (1, 860, 2, 'TAMBORES', 2, 2.35)");
    exec("INSERT INTO KORVA_MAT.ENTRADA_NOTA_DEVOLUCAO (ID_ENTRADA_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_DEVOLUCAO) VALUES (1, 3003, 1)");
    exec("INSERT INTO KORVA_MAT.ENTRADA_NOTA_DEVOLUCAO (ID_ENTRADA_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_DEVOLUCAO) VALUES (2, 3001, 1)");
    // The amounts follow from one another: 2 x 25.50 = 51.00; ICMS 18% gives 9.18; IPI 10% gives
    // 5.10, which brings the invoice's total to 56.10; PIS 1.65% gives 0.8415, stored as 0.84;
    // COFINS 7.6% gives 3.876, stored as 3.88.
    exec("INSERT INTO KORVA_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_MATERIAL, CODIGO_NATUREZA_OPERACAO, "
         "UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, SITUACAO_TRIBUTARIA_ICMS, MODALIDADE_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS, "
         "VALOR_ICMS, SITUACAO_TRIBUTARIA_IPI, BASE_CALCULO_IPI, ALIQUOTA_IPI, VALOR_IPI, SITUACAO_TRIBUTARIA_PIS, BASE_CALCULO_PIS, "
         "ALIQUOTA_PIS, VALOR_PIS, SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_COFINS, ALIQUOTA_COFINS, VALOR_COFINS) VALUES (61, 860, 801, "
         "'5.202', 'LT', 2, 25.5, 51.00, '000', 3, 51.00, 18, 9.18, '050', 51.00, 10, 5.10, '001', 51.00, 1.65, 0.84, '001', 51.00, 7.6, 3.88)");

    const ResultadoGeracaoNFe r = gera({861, 860}, QStringLiteral("DE"));
    // Both ends of the range are 7810: the requested 7811 was not written and so does not widen
    // it.
    EXPECT_EQ(r.nomeArquivo, QStringLiteral("NFe_7810-7810_OPERADOR_14122026093015.txt"));
    const QByteArray bytes = conteudo(r.nomeArquivo);
    EXPECT_EQ(bytes, esperado(QStringLiteral("nfe_texto_DE_banco.txt")))
        << "\n" << QString::fromLatin1(bytes).replace(QLatin1Char('\r'), QLatin1Char('\n')).toStdString();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT NFE FROM KORVA_MAT.ARQUIVO_TEXTO_NFE WHERE SEQUENCIAL_NOTA_SAIDA = 860")).toString(),
              formats::DeWindows1252(esperado(QStringLiteral("nfe_texto_DE_banco.txt"))));
    EXPECT_EQ(textosGuardados(), 0) << "an outgoing invoice's text is kept with the outgoing invoices";
    // Fiscal id 261 is absent: an invoice for which no document was found does not reach list 2,
    // although it was requested.
    EXPECT_EQ(chave(2), (QList<qint64>{260}));
    ASSERT_EQ(r.naoGeradas.size(), 1u);
    // The recipient is shown as supplier code and name. The conference rows give the same supplier
    // as "AGROPECUÁRIA MÜLLER & FILHOS LTDA", so the two texts come from different columns and
    // should not be unified.
    EXPECT_EQ(r.naoGeradas[0], (NotaNaoGerada{QStringLiteral("861"), QStringLiteral("Nota: 000007811"), QStringLiteral("Série: 001"),
                                              QStringLiteral("Destinatário: 501 - AGROPECUÁRIA MÜLLER LTDA")}));
}

// The conference report reads back what the runs put on key list 2: the purchase return as an outgoing
// invoice (its return record's volumes and weights, the ICMS of its items, its receivable title), the
// cooperative member's milk with the member as recipient and one row per collection.
TEST_F(DevolucoesCooperadosTest, ConferenceRowsOfReturnsAndMilk)
{
    exec("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, DATA_EMISSAO, DATA_SAIDA, ID_NOTA_FISCAL, "
         "CODIGO_FORNECEDOR, TOTAL_PRODUTOS, FRETE, DESCONTOS, VALOR_TOTAL, SEQUENCIAL_TRANSPORTADORA, OBSERVACOES_CORPO) VALUES (860, 1, 7810, "
         "'1', '2026-12-16', '2026-12-17', 260, 501, 51.00, 0, 0, 56.10, 40, 'Devolução de óleo')");
    exec("INSERT INTO KORVA_MAT.NOTA_DEVOLUCAO (ID_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA, QUANTIDADE_VOLUMES, ESPECIE_VOLUMES, PESO_LIQUIDO, "
         "PESO_BRUTO) VALUES (1, 860, 2, 'TAMBORES', 2, 2.35)");
    exec("INSERT INTO KORVA_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_MATERIAL, CODIGO_NATUREZA_OPERACAO, "
         "UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, BASE_CALCULO_ICMS, VALOR_ICMS) VALUES (61, 860, 801, '5.202', 'LT', 2, 25.5, 51.00, "
         "51.00, 9.18)");
    // The title's value, 1056.10, differs from the invoice's total of 56.10, so the expected text
    // shows that the amount was taken from the title.
    exec("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, DATA_VENCIMENTO, VALOR) "
         "VALUES (5, 1, '7810/1', '2027-01-15', 1056.10)");
    exec("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (5, 860)");
    // No generation runs in this test: list 2 is filled by hand with the fiscal ids of the
    // purchase return (260) and of the milk invoice 3201 (201). The report takes no ids as an
    // argument, so the list must be ready before the call.
    globals::LimpaClausulaIn(2);
    for (int id : {260, 201})
        globals::InsereClausulaIn(2, QVariant(id));

    const std::vector<LinhaConferenciaNFe> linhas = LinhasConferenciaNFe(conn());
    // The rows come by invoice number, 6301 before 7810, although 260 was put on the list first.
    // For milk the item's code is the id of the collection, 16 and 17, and not the material's
    // code, so each collection can be told apart. A title is written as number, due date and value
    // in Brazilian notation: 1056.10 becomes 1.056,10.
    const struct
    {
        const char *nota, *tipo, *destinatario, *volumes, *faturas, *item, *descricao;
        double quantidade, valorItem, baseIcms, valorIcms, pesoBruto;
    } esperadas[] = {
        {"000006301", "0 - Entrada", "MARIA APARECIDA SOUZA", "", "", "16", "LEITE CRU REFRIGERADO", 1480.5, 3479.18, 0, 0, 0},
        {"000006301", "0 - Entrada", "MARIA APARECIDA SOUZA", "", "", "17", "LEITE CRU REFRIGERADO", 1520, 3572.00, 0, 0, 0},
        {"000007810", "1 - Saída", "AGROPECUÁRIA MÜLLER & FILHOS LTDA", "TAMBORES", "7810/1 - 15/01/2027 - 1.056,10", "MAT-001",
         "ÓLEO LUBRIFICANTE", 2, 51.00, 51.00, 9.18, 2.35},
    };
    // Stops the test when the sizes differ, since the loop runs over the rows found and would read
    // past the end of the table if there were more of them.
    ASSERT_EQ(linhas.size(), std::size(esperadas));
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        SCOPED_TRACE(esperadas[i].nota);
        const auto &v = linhas[i].valores;
        const auto &e = esperadas[i];
        EXPECT_EQ(v.value(QStringLiteral("NOTA")).toString(), QString::fromLatin1(e.nota));
        EXPECT_EQ(v.value(QStringLiteral("TIPO_NOTA")).toString(), QString::fromUtf8(e.tipo));
        EXPECT_EQ(v.value(QStringLiteral("DESTINATARIO")).toString(), QString::fromUtf8(e.destinatario));
        EXPECT_EQ(v.value(QStringLiteral("VOLUMES")).toString(), QString::fromLatin1(e.volumes));
        EXPECT_EQ(v.value(QStringLiteral("FATURAS")).toString(), QString::fromLatin1(e.faturas));
        EXPECT_EQ(v.value(QStringLiteral("CODIGO_ITEM")).toString(), QString::fromLatin1(e.item));
        EXPECT_EQ(v.value(QStringLiteral("DESCRICAO_ITEM")).toString(), QString::fromUtf8(e.descricao));
        EXPECT_DOUBLE_EQ(v.value(QStringLiteral("QUANTIDADE")).toDouble(), e.quantidade);
        EXPECT_DOUBLE_EQ(v.value(QStringLiteral("VALOR_ITEM")).toDouble(), e.valorItem);
        EXPECT_DOUBLE_EQ(v.value(QStringLiteral("BASE_ICMS")).toDouble(), e.baseIcms);
        EXPECT_DOUBLE_EQ(v.value(QStringLiteral("VALOR_ICMS")).toDouble(), e.valorIcms);
        EXPECT_DOUBLE_EQ(v.value(QStringLiteral("PESO_BRUTO")).toDouble(), e.pesoBruto);
    }
}

// The file's name: the user and the suffix lose the characters a file name cannot hold.
// The key of a written NF-e: its issuer's CNPJ with or without its mask, letters and all, and the check digit of
// the national rule (each letter worth its code minus 48: for 4126039XK2MPQR00010255001000001234100001234 the
// weighted sum is 1486 = 135 x 11 + 1, digit 0); a key of digits as the corpus's real NF-e has it.
TEST(ChaveAcessoNFe, IssuersOfDigitsAndOfLetters)
{
    // The first key, taken apart: 41, 2603 (year and month), 9XK2MPQR000102, 55, 001, 000001234,
    // 100001234 and the check digit 0, 44 characters in all. Series and number are filled with
    // zeros to three and nine digits. The last row gives a CNPJ of 13 digits, which is filled with
    // a zero on the left and leads to the same key as the masked one above it.
    const struct
    {
        const char *uf;
        QDate emissao;
        const char *cnpj;
        int serie;
        qint64 numero, codigo;
        const char *chave;
    } casos[] = {
        {"41", QDate(2026, 3, 6), "9XK2MPQR000102", 1, 1234, 100001234, "4126039XK2MPQR000102550010000012341000012340"},
        {"41", QDate(2026, 3, 6), "9X.K2M.PQR/0001-02", 1, 1234, 100001234, "4126039XK2MPQR000102550010000012341000012340"},
        {"33", QDate(2018, 7, 2), "02.414.602/0001-10", 1, 702001, 100021202, "33180702414602000110550010007020011000212025"},
        {"33", QDate(2018, 7, 2), "2414602000110", 1, 702001, 100021202, "33180702414602000110550010007020011000212025"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ChaveAcessoNFe(QLatin1String(c.uf), c.emissao, QLatin1String(c.cnpj), QStringLiteral("55"), c.serie, c.numero, c.codigo),
                  QLatin1String(c.chave))
            << c.cnpj;
}

// Forbidden characters are dropped, not replaced, and the rest closes up: "DOM\OPER:ADOR" gives
// DOMOPERADOR and "(Rom:a|neio_9)" gives (Romaneio_9). Parentheses and underscores stay. A range
// of one number is still written with both ends, as in 7-7. The function gets no folder, so the
// "_2" for a name already taken is not its work.
TEST(NomeArquivoNFe, NameRule)
{
    const struct
    {
        qint64 menor, maior;
        const char *usuario, *sufixo, *nome;
    } casos[] = {
        {5120, 5122, "OPERADOR", "", "NFe_5120-5122_OPERADOR_14122026093015.txt"},
        {7, 7, "DOM\\OPER:ADOR", "", "NFe_7-7_DOMOPERADOR_14122026093015.txt"},
        {100, 102, "A*B?C\"D<E>F|G/H", "(Romaneio_55)", "NFe_100-102_ABCDEFGH_14122026093015(Romaneio_55).txt"},
        {1, 2, "X", "(Rom:a|neio_9)", "NFe_1-2_X_14122026093015(Romaneio_9).txt"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(NomeArquivoNFe(c.menor, c.maior, QString::fromUtf8(c.usuario), kMomento, QString::fromUtf8(c.sufixo)),
                  QString::fromUtf8(c.nome));
}

// The ICMS record by situation: which fields follow the origin.
TEST(TextoDocumentoNFe, IcmsRecordBySituation)
{
    // These are the columns that the N records draw on, set once for all the cases; each case adds
    // its own CST. pMVast is a single blank, which must come out as an empty-looking field "| |"
    // and not vanish, or the fields after it would move. PIS and COFINS stay at 07 so that no
    // other records vary.
    ColunasNFe base{{QStringLiteral("orig"), QStringLiteral("0")},      {QStringLiteral("modBC"), QStringLiteral("3")},
                    {QStringLiteral("vBC"), QStringLiteral("100.00")},  {QStringLiteral("pICMS"), QStringLiteral("12.00")},
                    {QStringLiteral("vICMS"), QStringLiteral("12.00")}, {QStringLiteral("modBCST"), QStringLiteral("3")},
                    {QStringLiteral("pMVast"), QStringLiteral(" ")},    {QStringLiteral("pRedBCST"), QStringLiteral("10.00")},
                    {QStringLiteral("vBCST"), QStringLiteral("90.00")}, {QStringLiteral("pICMSST"), QStringLiteral("18.00")},
                    {QStringLiteral("vICMSST"), QStringLiteral("4.20")}, {QStringLiteral("pRedBC"), QStringLiteral("20.00")},
                    {QStringLiteral("CST_PIS"), QStringLiteral("07")},  {QStringLiteral("TAG_Q"), QStringLiteral("04")},
                    {QStringLiteral("CST_CONFINS"), QStringLiteral("07")}, {QStringLiteral("TAG_S"), QStringLiteral("04")}};
    const struct
    {
        // Taking "10" field by field: orig 0, CST 10, modBC 3, vBC 100.00, pICMS 12.00, vICMS
        // 12.00, then the substitution fields modBCST 3, pMVast blank, pRedBCST 10.00, vBCST
        // 90.00, pICMSST 18.00 and vICMSST 4.20. "20" has pRedBC 20.00 before the base, "30" has
        // the substitution fields alone, and 61 takes the same short N06 form as 40, 41 and 50.
        const char *cst, *registro;
    } casos[] = {
        {"00", "N02|0|00|3|100.00|12.00|12.00|"},
        {"10", "N03|0|10|3|100.00|12.00|12.00|3| |10.00|90.00|18.00|4.20|"},
        {"20", "N04|0|20|3|20.00|100.00|12.00|12.00|"},
        {"30", "N05|0|30|3| |10.00|90.00|18.00|4.20|"},
        {"40", "N06|0|40|"},
        {"41", "N06|0|41|"},
        {"50", "N06|0|50|"},
        {"51", "N07|0|51|3|20.00|100.00|12.00|12.00|"},
        {"60", "N08|0|60|90.00|4.20|"},
        {"70", "N09|0|70|3|20.00|100.00|12.00|12.00|3| |10.00|90.00|18.00|4.20|"},
        {"90", "N10|0|90|3|20.00|100.00|12.00|12.00|3| |10.00|90.00|18.00|4.20|"},
        {"61", "N06|0|61|"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cst);
        DocumentoNFe d;
        // A copy, so that the CST and the tag of one case do not reach the next.
        ColunasNFe item = base;
        item[QStringLiteral("CST")] = QString::fromLatin1(c.cst);
        // The tag is worked out from the CST, as a query would deliver it, so the CST has to be
        // set on the line before.
        item[QStringLiteral("TAG_N")] = TagIcmsNFe(item[QStringLiteral("CST")]);
        d.itens.push_back(item);
        QString obs;
        const QString texto = TextoDocumentoNFe(QStringLiteral("ES"), d, 1, obs);
        // The closing "\rN|\r" and "\rQ|\r" hold the expected record between them, so a second N
        // record or an extra field at its end makes the search fail.
        EXPECT_TRUE(texto.contains(QStringLiteral("\rN|\r") + QString::fromLatin1(c.registro) + QStringLiteral("\rQ|\r")))
            << texto.toStdString();
    }
}

// PIS and COFINS records by situation (the tag as the query assigns it), with the R records of PIS except
// for 07.
TEST(TextoDocumentoNFe, PisAndCofinsRecordsBySituation)
{
    // The R records repeat the PIS figures: R holds the value 3.30 and R02 the base 200.00 with
    // the rate 1.65. They appear even with 04 and 50, whose Q04 record holds the situation alone;
    // 07 uses the same Q04 but has no R records. 200.00 at 1.65% is 3.30, and at 7.60% it is
    // 15.20.
    const struct
    {
        // 01 and 02 write base, rate and value; 03 writes qBCProd and vAliqProd in place of base
        // and rate; 99 is split into two records, the value in Q05 and base and rate in Q07, and
        // likewise S05 and S07 for COFINS.
        const char *cst, *pis, *cofins;
    } casos[] = {
        {"01", "Q|\rQ02|01|200.00|1.65|3.30|\rR|3.30|\rR02|200.00|1.65|\r", "S|\rS02|01|200.00|7.60|15.20|\r"},
        {"02", "Q|\rQ02|02|200.00|1.65|3.30|\rR|3.30|\rR02|200.00|1.65|\r", "S|\rS02|02|200.00|7.60|15.20|\r"},
        {"03", "Q|\rQ03|03|8.0000|3.3000|3.30|\rR|3.30|\rR02|200.00|1.65|\r", "S|\rS03|03|8.0000|15.2000|15.20|\r"},
        {"04", "Q|\rQ04|04|\rR|3.30|\rR02|200.00|1.65|\r", "S|\rS04|04|\r"},
        {"07", "Q|\rQ04|07|\r", "S|\rS04|07|\r"},
        {"99", "Q|\rQ05|99|3.30|\rQ07|200.00|1.65|\rR|3.30|\rR02|200.00|1.65|\r", "S|\rS05|99|15.20|\rS07|200.00|7.60|\r"},
        {"50", "Q|\rQ04|50|\rR|3.30|\rR02|200.00|1.65|\r", "S|\rS04|50|\r"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cst);
        const QString cst = QString::fromLatin1(c.cst);
        // Columns are found by name, so the keys must be spelt exactly as here, CST_CONFINS
        // included. Every column that one of the situations may need is filled, which lets the
        // test see that the others leave out what they must not write.
        ColunasNFe i{{QStringLiteral("CST"), QStringLiteral("40")},       {QStringLiteral("TAG_N"), QStringLiteral("06")},
                     {QStringLiteral("orig"), QStringLiteral("0")},       {QStringLiteral("CST_PIS"), cst},
                     {QStringLiteral("TAG_Q"), TagPisCofinsNFe(cst)},     {QStringLiteral("vBC_PIS"), QStringLiteral("200.00")},
                     {QStringLiteral("pPIS"), QStringLiteral("1.65")},    {QStringLiteral("vPIS"), QStringLiteral("3.30")},
                     {QStringLiteral("qBCProd"), QStringLiteral("8.0000")}, {QStringLiteral("vAliqProd"), QStringLiteral("3.3000")},
                     {QStringLiteral("CST_CONFINS"), cst},                {QStringLiteral("TAG_S"), TagPisCofinsNFe(cst)},
                     {QStringLiteral("vBC_COFINS"), QStringLiteral("200.00")}, {QStringLiteral("pCOFINS"), QStringLiteral("7.60")},
                     {QStringLiteral("vCOFINS"), QStringLiteral("15.20")}, {QStringLiteral("qBCProd_COFINS"), QStringLiteral("8.0000")},
                     {QStringLiteral("vAliqProd_COFINS"), QStringLiteral("15.2000")}};
        DocumentoNFe d;
        d.itens.push_back(i);
        QString obs;
        const QString texto = TextoDocumentoNFe(QStringLiteral("ES"), d, 1, obs);
        // The search runs without a gap from the N06 record through PIS and COFINS to record W, so
        // a record too many or in the wrong order anywhere between them fails.
        EXPECT_TRUE(texto.contains(QStringLiteral("\rN06|0|40|\r") + QString::fromLatin1(c.pis) + QString::fromLatin1(c.cofins) +
                                   QStringLiteral("W|\r")))
            << texto.toStdString();
    }
}

// The field rules the queries apply.
TEST(RegrasCamposNFe, FieldRules)
{
    // Only digits are kept. Up to ten of them stay as they are; of a longer number the first digit
    // is dropped and the next ten are taken. 17991112222 gives 7991112222, and 5517991112222 gives
    // 5179911122, so the result is not simply the last ten digits.
    const struct
    {
        const char *fone, *esperado;
    } fones[] = {{"(17) 3222-1000", "1732221000"}, {"(17) 99111-2222", "7991112222"}, {"3222-1000", "32221000"},
                 {"+55 17 99111-2222", "5179911122"}, {"", ""}};
    for (const auto &f : fones)
        EXPECT_EQ(FoneNFe(QString::fromLatin1(f.fone)), QString::fromLatin1(f.esperado)) << f.fone;

    // Every word gets a capital, small words such as "do" included, and the rest goes to lower
    // case, accented letters too. An apostrophe also starts a new word: "d'oeste" gives "D'Oeste".
    EXPECT_EQ(IniciaisMaiusculas(QStringLiteral("SÃO JOSÉ DO RIO PRETO")), QStringLiteral("São José Do Rio Preto"));
    EXPECT_EQ(IniciaisMaiusculas(QStringLiteral("santa bárbara d'oeste")), QStringLiteral("Santa Bárbara D'Oeste"));

    // With state SP and type "J" the registration is filled with zeros to twelve digits:
    // 12.345.678 loses its dots and gets four zeros in front. The state is compared without regard
    // to case, as "sp" shows. Type "P" loses the dots but is not filled, and a word such as
    // "isento" is kept in upper case.
    EXPECT_EQ(CompletaInscricaoEstadual(QStringLiteral("123.456.789.110"), QStringLiteral("SP"), QStringLiteral("J")), QStringLiteral("123456789110"));
    EXPECT_EQ(CompletaInscricaoEstadual(QStringLiteral("12.345.678"), QStringLiteral("sp"), QStringLiteral("J")), QStringLiteral("000012345678"));
    EXPECT_EQ(CompletaInscricaoEstadual(QStringLiteral("isento"), QStringLiteral("PR"), QStringLiteral("J")), QStringLiteral("ISENTO"));
    EXPECT_EQ(CompletaInscricaoEstadual(QStringLiteral("123.456"), QStringLiteral("SP"), QStringLiteral("P")), QStringLiteral("123456"));

    EXPECT_EQ(ValorNFe(1234.5), QStringLiteral("1234.50"));
    // As a double, 1.005 lies slightly below its decimal value, so rounding the binary number
    // directly would give 1.00. The function has to round the decimal form.
    EXPECT_EQ(ValorNFe(1.005), QStringLiteral("1.01")) << "the decimal value rounds half up, as the database does";
    // A negative amount that rounds to zero must lose its sign; "-0.00" must not reach the file.
    EXPECT_EQ(ValorNFe(-0.001), QStringLiteral("0.00"));
    EXPECT_EQ(ValorNFe(18.3333, 4), QStringLiteral("18.3333"));

    // The last two digits count, so 040 gives 40, and a single digit is filled to two. The second
    // argument stands in only for a blank situation: "0" gives 00 although 40 was offered, while
    // two blanks give the 52 offered.
    EXPECT_EQ(CstNFe(QStringLiteral("040"), QStringLiteral("40")), QStringLiteral("40"));
    EXPECT_EQ(CstNFe(QStringLiteral("0"), QStringLiteral("40")), QStringLiteral("00"));
    EXPECT_EQ(CstNFe(QStringLiteral("  "), QStringLiteral("52")), QStringLiteral("52"));
    EXPECT_EQ(TagIpiNFe(QStringLiteral("49")), QStringLiteral("07"));
    EXPECT_EQ(TagIpiNFe(QStringLiteral("52")), QStringLiteral("08"));
}

} // namespace
} // namespace korva::fiscal_services

namespace korva::fiscal_services {
namespace {

// One document of each of the six other types as its query would give it (the columns that matter set, the
// others blank), written as the generator puts it into the file: the records particular to each type (the
// delivery place, the seal and the titles of "F"; the referenced documents of "A", "DE" and "DS" with the
// observation they add; the observation of "FE"; the milk item of "EC") in their places.
TEST(TextoDocumentoNFe, OtherDocumentTypesGiveTheirGoldenFiles)
{
    // Keys are plain ASCII, but values may hold accented letters of this UTF-8 source, hence the
    // two different conversions.
    const auto colunas = [](std::initializer_list<std::pair<const char *, const char *>> l) {
        ColunasNFe c;
        for (const auto &[k, v] : l)
            c[QString::fromLatin1(k)] = QString::fromUtf8(v);
        return c;
    };
    // Gives the columns shared by all the types; the three arguments are the ones that differ
    // between them. Each call returns a fresh map, so a case may change its own without touching
    // the others.
    const auto base = [&](const char *indPag, const char *tpNF, const char *finNFe) {
        ColunasNFe c = colunas({{"versao", "1.10"}, {"id", "NFe35261212345678000195550010000000100000000107"}, {"cUF", "35"},
                                {"cNF", "000000010"}, {"natOp", "5101"}, {"mod", "55"}, {"serie", "1"}, {"dEmi", "2026-12-14"},
                                {"dSaiEnt", "2026-12-14"}, {"cMunFG", "3549805"}, {"tpImp", "1"}, {"tpEmis", "1"}, {"cDV", "7"},
                                {"tpAmb", "2"}, {"procEmi", "3"}, {"verProc", "KORVA 3.2"}, {"TAG_E02_03", "02"},
                                {"CNPJdest", "98765432000110"}, {"modFrete", "1"}, {"CPF_CNPJ_TRANS", "X05|"}});
        c[QStringLiteral("indPag")] = QString::fromLatin1(indPag);
        c[QStringLiteral("tpNF")] = QString::fromLatin1(tpNF);
        c[QStringLiteral("finNFe")] = QString::fromLatin1(finNFe);
        return c;
    };
    const auto item = [&](const char *cProd, const char *unidade) {
        return colunas({{"cProd", cProd}, {"xProd", "PRODUTO"}, {"uCom", unidade}, {"uTrib", unidade}, {"CST", "40"}, {"TAG_N", "06"},
                        {"orig", "0"}, {"CST_PIS", "07"}, {"TAG_Q", "04"}, {"CST_CONFINS", "07"}, {"TAG_S", "04"}});
    };
    struct Caso
    {
        const char *tipo;
        DocumentoNFe documento;
        qint64 numero;
        // The text already present when the references step begins. It is not empty for "DE" and
        // "FE" alone.
        const char *observacao;
    };
    std::vector<Caso> casos;
    {
        DocumentoNFe d;
        d.campos = base("1", "1", "1");
        // Laid over the shared columns, so a key given here wins and the others remain. The map is
        // a temporary, and asKeyValueRange() called on one moves it into the range it returns,
        // which keeps it alive for the whole loop.
        for (const auto &[k, v] : colunas({{"sequencial_local_entrega", "12"}, {"CNPJentr", " "}, {"xLgrentr", "CALLE 5"}, {"nroentr", "100"},
                                           {"xCplentr", " "}, {"xBairroentr", "CENTRO"}, {"cMunentr", "9999999"}, {"xMunentr", "Exterior"},
                                           {"UFentr", "EX"}, {"nLacre", "L-5501"}, {"infCpl", "Romaneio 77. "}})
                                    .asKeyValueRange())
            d.campos[k] = v;
        d.itens.push_back(item("P1", " "));
        // The first title carries the figures of the whole invoice, 1000.00, beside its own
        // instalment; the second has just an instalment. The two instalments of 500.00 make up the
        // total.
        d.titulos.push_back(colunas({{"NFAT", "100"}, {"VORIG", "1000.00"}, {"VDESC", " "}, {"VLIQ", "1000.00"}, {"NDUP", "100/1"},
                                     {"DVENC", "2027-01-13"}, {"VDUP", "500.00"}}));
        d.titulos.push_back(colunas({{"NDUP", "100/2"}, {"DVENC", "2027-02-12"}, {"VDUP", "500.00"}}));
        casos.push_back({"F", d, 100, ""});
    }
    {
        DocumentoNFe d;
        d.campos = base("0", "1", "2");
        d.campos[QStringLiteral("infCpl")] = QStringLiteral("Vlr frete: 10,00. ");
        d.itens.push_back(item("P1", " "));
        // One reference has its access key, the next has a blank in its place and gives state,
        // year and month, CNPJ, model, series and number instead. Both forms are thus written
        // within one document.
        d.referencias.push_back(colunas({{"refNFe", "35261112345678000195550010000000991000000995"}, {"TIPO", "D"},
                                         {"observacao", " Nota fiscal Nro. 99 emitida em: 14/11/2026"}}));
        d.referencias.push_back(colunas({{"refNFe", " "}, {"cUF", "35"}, {"AAMM", "2611"}, {"CNPJ", "12345678000195"}, {"mod", "01"}, {"serie", "1"},
                                         {"nNF", "98"}, {"TIPO", "D"}, {"observacao", " Nota fiscal Nro. 98 emitida em: 10/11/2026"}}));
        casos.push_back({"A", d, 10, ""});
    }
    {
        DocumentoNFe d;
        d.campos = base("0", "1", "1");
        d.campos[QStringLiteral("infCpl")] = QStringLiteral("Devolução parcial. Lote 9.");
        d.itens.push_back(item("P1", " "));
        d.referencias.push_back(colunas({{"refNFe", ""}, {"cUF", "35"}, {"AAMM", "2610"}, {"CNPJ", "12345678000195"}, {"mod", "01"}, {"serie", "2"},
                                         {"nNF", "4471"}, {"TIPO", "C"}, {"observacao", " Nota fiscal Nro. 4471 emitida em: 05/10/2026"}}));
        casos.push_back({"DE", d, 10, "ICMS Nat. Op.: 5.202 "});
    }
    {
        DocumentoNFe d;
        d.campos = base("0", "0", "1");
        d.itens.push_back(item("P1", " "));
        d.referencias.push_back(colunas({{"refNFe", "35261112345678000195550010000012341000012340"}, {"TIPO", " "},
                                         {"observacao", " Nota fiscal Nro. 1234 emitida em: 01/11/2026"}}));
        casos.push_back({"DS", d, 10, ""});
    }
    {
        DocumentoNFe d;
        d.campos = base("2", "0", "1");
        d.campos[QStringLiteral("infCpl")] = QStringLiteral("Desconto: 150,00. ");
        d.itens.push_back(item("P1", " "));
        casos.push_back({"FE", d, 10, "Total NFP.: 15.000,00; Desdobramento da(s) NPR(s).: Vlr.: 7.500,00 Venc.: 10/01/2027;"});
    }
    {
        DocumentoNFe d;
        d.campos = base("0", "0", "1");
        d.itens.push_back(item("1234", "LT"));
        casos.push_back({"EC", d, 10, ""});
    }
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        // A copy that can be changed: TextoDocumentoNFe takes the observation by reference and
        // adds the text of the references to it.
        QString observacao = QString::fromUtf8(c.observacao);
        // The order matters: accents are removed while the text is still Unicode, and only what
        // the replacement table does not cover is then left to the code page conversion.
        const QByteArray bytes =
            formats::ParaWindows1252(globals::RemoveAcentos(TextoDocumentoNFe(QString::fromLatin1(c.tipo), c.documento, c.numero, observacao)));
        QFile f(test::dadosServicos(QStringLiteral("nfe_texto_%1.txt").arg(QString::fromLatin1(c.tipo))));
        // A golden file that cannot be opened ends the whole test, so the types after it are not
        // checked in that run.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(bytes, f.readAll()) << "\n" << QString::fromLatin1(bytes).replace(QLatin1Char('\r'), QLatin1Char('\n')).toStdString();
    }
}

// The observation text the references step leaves is cut at 4,344 characters.
TEST(TextoDocumentoNFe, ObservationStopsAt4344Characters)
{
    DocumentoNFe d;
    d.referencias.push_back({{QStringLiteral("refNFe"), QStringLiteral("35261112345678000195550010000012341000012340")},
                             {QStringLiteral("observacao"), QString(5000, QLatin1Char('x'))}});
    // Input and output at once: the text given here stays at the front and the references step
    // adds its own behind it.
    QString observacao = QStringLiteral("Obs");
    const QString texto = TextoDocumentoNFe(QStringLiteral("DS"), d, 1, observacao);
    // "Obs" has 3 characters and the introduction of the references 31, which leaves room for
    // 4,310 of the 5,000 x's. The limit therefore covers the whole observation, not just the part
    // added.
    EXPECT_EQ(observacao.size(), 4344);
    EXPECT_TRUE(observacao.startsWith(QStringLiteral("Obs Entrada devolução referente a:xxx")));
    // Record Z closes the document and holds the text as cut, so what the caller gets back in the
    // variable is the same observation that was written.
    EXPECT_TRUE(texto.endsWith(QStringLiteral("\rZ| | ") + observacao + QStringLiteral("|\r")));
}

} // namespace
} // namespace korva::fiscal_services
