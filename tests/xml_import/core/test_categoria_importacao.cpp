/*
 * Checks what an imported invoice must satisfy before it is saved (its dates, entry category, CFOP
 * and warehouse) and how its XML text is stored. The database tests insert the rows they need,
 * call the import functions, mostly on an ImportacaoXml model, and compare the resulting texts
 * whole. A refusal arrives in one of three ways: as a returned value for the dates, as a dialog
 * for the warehouse, or as a thrown core::Error, which the fixture turns into text. Several tests
 * keep one model or one stored row across steps, so the order of their calls is part of what they
 * check.
 */
#include "xml_import/core/CategoriaImportacao.h"

#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "xml_import/core/ImportacaoXml.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::xml_import;

namespace {

class CategoriaImportacaoTest : public test::BancoNotaEntradaTest
{
protected:
    // Turns a refusal into text: the message of the core::Error that f throws, or an empty string
    // when f returns normally. One EXPECT_EQ can thus cover accepted and refused cases alike. An
    // exception of another type is not caught here and fails the test.
    QString erro(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const core::Error &e) {
            return e.message();
        }
        return {};
    }
};

TEST(DatasImportacao, AgainstTheWorkstationDate)
{
    // The clock is fixed so that the results do not depend on the day of the run. One minute
    // before midnight, an entry dated 20/03/2026 must still count as today.
    core::ScopedClock relogio([] { return QDateTime(QDate(2026, 3, 20), QTime(23, 59)); });
    const QString entrada = QStringLiteral("Operação não realizada! Data Entrada deve ser informada");
    const QString futura = QStringLiteral("Operação não realizada! Data Entrada não pode ser superior a data atual.");
    const QString emissao = QStringLiteral("Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não informada.");
    // An impossible date such as 31/02/2026 gets the same refusal as an empty entry date. In both
    // rows that blame the emission, the entry date is acceptable, so the refusal can come from the
    // emission date alone.
    struct Caso
    {
        const char *entrada, *emissao;
        QString mensagem;
        // True when the refusal concerns the emission date, false when it concerns the entry date.
        // It has no meaning in a row whose message is empty.
        bool naEmissao;
    } casos[] = {
        {"", "07/03/2026", entrada, false},
        {"31/02/2026", "07/03/2026", entrada, false},
        {"21/03/2026", "07/03/2026", futura, false},
        {"20/03/2026", "20/03/2026", QString(), false}, // today passes both
        {"20/03/2026", "21/03/2026", emissao, true},
        {"19/03/2026", "", emissao, true},
    };
    const auto confere = [](const Caso &c) {
        SCOPED_TRACE(std::string(c.entrada) + " / " + c.emissao);
        // The result holds nothing when both dates pass. That case is compared as an empty
        // message, and naEmissao is then left unchecked.
        const auto f = verificaDatas(QString::fromLatin1(c.entrada), QString::fromLatin1(c.emissao));
        EXPECT_EQ(f ? f->mensagem : QString(), c.mensagem);
        if (f) {
            EXPECT_EQ(f->naEmissao, c.naEmissao);
        }
    };
    for (const Caso &c : casos)
        confere(c);
    // The next day at midnight: that day is today and passes, the day after it does not.
    core::ScopedClock meiaNoite([] { return QDateTime(QDate(2026, 3, 21), QTime(0, 0)); });
    // The first clock is still in scope, so these rows also show that the inner one takes
    // precedence: with today still at 20/03/2026, the entry of 21/03/2026 would be refused as a
    // future date.
    const Caso depois[] = {
        {"21/03/2026", "21/03/2026", QString(), false},
        {"22/03/2026", "21/03/2026", futura, false},
        {"21/03/2026", "22/03/2026", emissao, true},
    };
    for (const Caso &c : depois) {
        SCOPED_TRACE("the next day at midnight");
        confere(c);
    }
}

TEST_F(CategoriaImportacaoTest, CategoryFlagsAndPanels)
{
    // Category 1 turns on each flag that is read back below. The transport mode is 2 rather than 1
    // because it is an identifier, so a value copied as a mere yes or no would show.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, REALIZAR_APONTAMENTO_RET_REM, "
                        "SERVICOS, ID_MODALIDADE_TRANSPORTE, CREDITA_ICMS, OBRIGATORIO_ORDEM_COMPRA) VALUES (1, 'COMPRAS', 1, 1, 2, 1, 1)"));
    // Categories 2 and 3 each turn on two panels at once, to show which one wins: the occurrence
    // report over the expense contract in 2, and the cattle purchase order over the occurrence
    // report in 3.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, SOLICITAR_BOLETIM_OCORRENCIA, CONTRATO_DESPESA) "
                        "VALUES (2, 'DEVOLUCAO', 1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, SOLICITAR_BOLETIM_OCORRENCIA, "
                        "EXIGE_ORDEM_COMPRA_ANIMAIS) VALUES (3, 'GADO', 1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, CONTRATO_DESPESA) VALUES (4, 'DESPESAS', 1)"));
    ImportacaoXml m;
    m.nEspecie = QStringLiteral("NFE");
    m.vTipoDocumentoXML = QStringLiteral("NFe");
    ASSERT_TRUE(carregaCategoria(m, QStringLiteral("1")).has_value());
    EXPECT_EQ(m.SeqCategoriaEntrada.toInt(), 1);
    EXPECT_EQ(m.vRealizaApontamentoRetornoNotaRemessa, 1);
    EXPECT_EQ(m.vCategoriaServico, 1);
    EXPECT_EQ(m.vIdModalidadeTransporte, 2);
    EXPECT_EQ(m.V_Categoria_CreditaICMS, 1);
    EXPECT_TRUE(m.painelOrdemCompra);
    EXPECT_TRUE(categoriaExigeOrdemCompra(1));
    // Category 2 exists without the flag and 99 has no row at all. Both answer false, whereas
    // loading an unknown category, further down, is an error.
    EXPECT_FALSE(categoriaExigeOrdemCompra(2));
    EXPECT_FALSE(categoriaExigeOrdemCompra(99));

    // An empty edit keeps the category; only the remittance and transport flags drop.
    EXPECT_FALSE(carregaCategoria(m, QString()).has_value());
    EXPECT_EQ(m.SeqCategoriaEntrada.toInt(), 1);
    EXPECT_EQ(m.vRealizaApontamentoRetornoNotaRemessa, 0);
    EXPECT_EQ(m.vIdModalidadeTransporte, 0);
    EXPECT_EQ(m.vCategoriaServico, 1);

    // The expected state after each load, with at most one panel on. The same model goes through
    // the rows in order, so they also prove that old state is cleared: category 3 must switch off
    // the occurrence report that category 2 switched on.
    struct Painel
    {
        const char *categoria;
        int boletim, contrato, animais;
        bool ordemCompra;
    } paineis[] = {{"2", 1, 0, 0, false}, {"3", 0, 0, 1, false}, {"4", 0, 1, 0, false}};
    for (const Painel &p : paineis) {
        SCOPED_TRACE(p.categoria);
        carregaCategoria(m, QString::fromLatin1(p.categoria));
        EXPECT_EQ(m.solicita_boletim_ocorrencia, p.boletim);
        EXPECT_EQ(m.contrato_despesa, p.contrato);
        EXPECT_EQ(m.ordem_compra_animais, p.animais);
        EXPECT_EQ(m.painelOrdemCompra, p.ordemCompra);
    }
    // A CT-e never shows the purchase orders.
    m.vTipoDocumentoXML = QStringLiteral("CTe");
    // Category 1 did show the purchase orders for an NFe above, so the document type alone makes
    // the difference here.
    carregaCategoria(m, QStringLiteral("1"));
    EXPECT_FALSE(m.painelOrdemCompra);

    // An unknown category throws before the model changes: category 1, loaded just above, is still
    // the current one.
    EXPECT_EQ(erro([&] { carregaCategoria(m, QStringLiteral("77")); }), QStringLiteral("Categoria de entrada não cadastrada"));
    EXPECT_EQ(m.SeqCategoriaEntrada.toInt(), 1);
}

TEST_F(CategoriaImportacaoTest, CfopScopeOfTheOperation)
{
    // The invoice number opens each refusal text, and the issuer's and recipient's states differ.
    ImportacaoXml m;
    m.NumeroNota = QStringLiteral("4567");
    m.UF = QStringLiteral("PR");
    m.UfDestinatario = QStringLiteral("SC");
    const QString dentro = QStringLiteral("4567 - O CFOP informado %1 está inválido para esta operação! Somente é permitido gravar CFOP de Entrada "
                                          "para utilização Dentro do Estado! Por favor, verifique!");
    const QString fora = QStringLiteral("4567 - O CFOP informado %1 está inválido para esta operação! Somente é permitido gravar CFOP de Entrada "
                                        "para utilização Fora do Estado! Por favor, verifique!");
    const QString exporta = QStringLiteral("4567 - O CFOP informado %1 está inválido para esta operação! Somente é permitido gravar CFOP de "
                                           "Entrada para utilização em Exportação! Por favor, verifique!");
    // This exception row is there for the whole table, yet the CT-e is refused while the
    // interstate flag is 0. The last two cases differ in that flag alone, so the row counts just
    // when the flag is 1.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_EXCECAO_UF_CFOP (SEQUENCIAL_CATEGORIA_ENTRADA, UF) VALUES (7, 'SC')"));
    // The first digit of the issuer's code sets the scope the entry code must have. 5102 takes
    // 1102 but refuses 2102 with the in-state text, 6102 refuses 1102 with the out-of-state text,
    // and 7101 refuses 2101 with the export text. A code such as 1201, already an entry code, is
    // let through even against 5102.
    struct Caso
    {
        const char *titulo, *tipo, *de, *para;
        int interestadual;
        QString esperado;
    } casos[] = {
        {"NF-e in-state, entry in-state", "NFe", "5102", "1102", 0, {}},
        {"NF-e in-state, entry out-of-state", "NFe", "5102", "2102", 0, dentro.arg(QStringLiteral("2102"))},
        {"NF-e out-of-state", "NFe", "6102", "1102", 0, fora.arg(QStringLiteral("1102"))},
        {"NF-e export", "NFe", "7101", "2101", 0, exporta.arg(QStringLiteral("2101"))},
        {"NF-e issued as an entry passes", "NFe", "1201", "5102", 0, {}},
        {"CT-e between states", "CTe", "6352", "1352", 0, fora.arg(QStringLiteral("1352"))},
        {"CT-e with the category's state exception", "CTe", "6352", "1352", 1, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        m.vTipoDocumentoXML = QString::fromLatin1(c.tipo);
        m.vPermiteTrasporteInterestadual = c.interestadual;
        // The refusal names the entry code, not the issuer's: 6352 against 1352 complains of 1352.
        EXPECT_EQ(erro([&] { validaEscopoCfop(m, QString::fromLatin1(c.de), QString::fromLatin1(c.para), QStringLiteral("7")); }), c.esperado);
    }
}

TEST_F(CategoriaImportacaoTest, WarehouseOfTheMaterial)
{
    // The quantity is zero on purpose: a stock row for the material and warehouse is enough to
    // permit the pair, whatever the balance.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE) VALUES ('100', 3, 0)"));
    EXPECT_TRUE(validaAlmoxarifadoMaterial(100, 3));
    const QString aviso = QStringLiteral("ATENÇÃO: O almoxarifado 4 não está permitido para o material/produto 100!\r\n"
                                         "Verifique no Cadastro de Materiais, aba Estoque, os almoxarifados permitidos.");
    {
        // The callback records a test failure, while the one expected dialog is announced with its
        // answer. The block ends the script before the batch case, where no dialog is expected.
        core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        dialogs.answer(core::mrOk, aviso);
        EXPECT_FALSE(validaAlmoxarifadoMaterial(100, 4));
        EXPECT_EQ(dialogs.shown().size(), 1u);
    }
    // While several CT-e are imported together the same text is thrown instead of shown, so the
    // caller gets an error rather than a false result.
    entry_invoice::GuardaFlag lote(entry_invoice::vImportacaoMultiCTe, true);
    EXPECT_EQ(erro([] { validaAlmoxarifadoMaterial(100, 4); }), aviso);
}

TEST_F(CategoriaImportacaoTest, StoredXmlIsTheReceivedTextWhole)
{
    // The invoice row must exist beforehand, since storing the XML fills a column of an existing
    // row. Number 999 below has none and gives an error instead of passing silently.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA) VALUES (501, 1, 4567)"));
    ImportacaoXml m;
    // Longer than any short column, with accents and a comment kept as received.
    const QByteArray texto = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- recebido -->\n<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                             + QByteArray(6000, ' ') + "<x>Açougue</x></nfeProc>\n";
    m.SetXML(texto);
    gravaArquivoXML(m, 501);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT ARQUIVO_XML FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 501")).toString().toUtf8(), texto);
    EXPECT_EQ(erro([&] { gravaArquivoXML(m, 999); }), QStringLiteral("O XML não foi gravado: nota de entrada 999 não encontrada."));
}

TEST_F(CategoriaImportacaoTest, StoredXmlOfALatin1OrUtf16FileIsItsTextNotItsBytes)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA) VALUES (501, 1, 4567)"));
    // Reads the column again at each call, so every comparison sees what is stored at that moment.
    const auto armazenado = [&] { return conn().scalar(QStringLiteral("SELECT ARQUIVO_XML FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 501")).toString(); };
    const QString latin = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<nfeProc><x>Açougue São José</x></nfeProc>\n");
    ImportacaoXml m;
    m.SetXML(latin.toLatin1()); // "ç" is the one byte E7 here, which is no UTF-8
    gravaArquivoXML(m, 501);
    EXPECT_EQ(armazenado(), latin);

    // UTF-16 with its byte-order mark, little-endian: two bytes a character.
    const QString utf16 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><nfeProc><x>Açougue</x></nfeProc>");
    QByteArray bytes("\xFF\xFE", 2);
    // The low byte of each character goes first, as the FF FE mark announces: "ç" (U+00E7) becomes
    // E7 00.
    for (const QChar ch : utf16)
        bytes += char(ch.unicode() & 0xFF), bytes += char(ch.unicode() >> 8);
    m.SetXML(bytes);
    // Storing again for the same invoice replaces the earlier text.
    gravaArquivoXML(m, 501);
    EXPECT_EQ(armazenado(), utf16);

    // An encoding the reader cannot decode is refused, not stored as garbage.
    m.SetXML("<?xml version=\"1.0\" encoding=\"X-DESCONHECIDA\"?><a/>");
    EXPECT_EQ(erro([&] { gravaArquivoXML(m, 501); }), QStringLiteral("A codificação \"X-DESCONHECIDA\" do arquivo XML não é suportada."));
    // The refusal leaves the row as it was, still holding the UTF-16 document of the previous
    // step.
    EXPECT_EQ(armazenado(), utf16);
}

} // namespace
