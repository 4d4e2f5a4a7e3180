// The native console's CT-e rules without widgets: the mode box by state, the emission form of each mode, the
// CT-e service status against the stand-in authority (the contingency server asked when the state's is out),
// the lists of a caller's CT-e and of trips on a seeded database, the send check of trip CT-e whose NF-e are not
// authorised, the XML file of one CT-e and the failure panel's text.
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/GerenciaCTeViagem.h"
#include "edoc_native/core/ConsoleCTeNativo.h"
#include "edoc_native/core/TransmissaoCTe.h"
#include "globals/ErroRotina.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SefazServers.h"
#include "platform/fiscal/SpdComponents.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VisoesCTeDeTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace console_cte_nativo_test {

using namespace korva;
namespace em = korva::edoc_manager;
using korva::edoc_native::CTeSelecionado;
using korva::test::insere;

TEST(ModosCTeNativo, TheModeBoxOfEachState)
{
    // The two lists differ only in their third entry, the contingency server that serves the
    // state.
    const QStringList sp = {QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SVC-SP"), QStringLiteral("EPEC"), QStringLiteral("NFF")};
    const QStringList rs = {QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SVC-RS"), QStringLiteral("EPEC"), QStringLiteral("NFF")};
    // The "mg" row shows that the state is matched whatever its case. An empty state loses the
    // contingency entry altogether, leaving four modes, and gets an empty label.
    const struct
    {
        const char *uf;
        QStringList nomes;
        const char *rotulo;
    } casos[] = {{"SP", sp, "Situação SVC-SP"},
                 {"mg", sp, "Situação SVC-SP"},
                 {"RR", sp, "Situação SVC-SP"},
                 {"CE", rs, "Situação SVC-RS"},
                 {"RS", rs, "Situação SVC-RS"},
                 {"DF", rs, "Situação SVC-RS"},
                 {"", {QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("EPEC"), QStringLiteral("NFF")}, ""}};
    for (const auto &c : casos) {
        const em::ListaModosCTe l = em::ModosCTeDoEstado(QString::fromLatin1(c.uf));
        EXPECT_EQ(l.nomes, c.nomes) << c.uf;
        EXPECT_EQ(l.rotuloScan, QString::fromUtf8(c.rotulo)) << c.uf;
    }
    // The two lists hold the 27 states once each.
    const char *estados[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                             "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    // An empty result here would mean a state that is in neither list.
    for (const char *uf : estados)
        EXPECT_FALSE(em::ContingenciaSvcCTe(QLatin1String(uf)).isEmpty()) << uf;
}

TEST(ModosCTeNativo, EachModeItsCodeAndComponentMode)
{
    // The last two rows show that a mode is found whatever its case and with spaces around it:
    // "nff" gives 3 like "NFF", and " epec " gives 2.
    const struct
    {
        const char *nome;
        int codigo;
        const char *modo;
    } casos[] = {{"Normal", 1, "moNormal"}, {"FS-DA", 5, "moFSDA"}, {"SVC-RS", 7, "moSVCRS"}, {"SVC-SP", 8, "moSVCSP"},
                 {"EPEC", 2, "moEPEC"},     {"NFF", 3, "moNFF"},    {"nff", 3, "moNFF"},     {" epec ", 2, "moEPEC"}};
    for (const auto &c : casos) {
        const std::optional<edoc_native::TFormaEmissao> f = edoc_native::FormaEmissaoCTe(QLatin1String(c.nome));
        // Asserted rather than expected, because the next line reads through the optional, which
        // must not be done when it is empty.
        ASSERT_TRUE(f.has_value()) << c.nome;
        EXPECT_EQ(f->codigo, c.codigo) << c.nome;
        // The expected mode is wrapped in an optional, so a missing result fails the comparison
        // without being read.
        EXPECT_EQ(edoc_native::ModoOperacaoCTe(QLatin1String(c.nome)), std::optional<QString>(QLatin1String(c.modo))) << c.nome;
    }
    // Names outside the CT-e list give no value in both functions. They do not fall back to
    // Normal, so a caller has to deal with the empty result.
    for (const char *outro : {"", "SCAN", "SVC-AN", "Contingência"}) {
        EXPECT_FALSE(edoc_native::FormaEmissaoCTe(QString::fromUtf8(outro)).has_value()) << outro;
        EXPECT_FALSE(edoc_native::ModoOperacaoCTe(QString::fromUtf8(outro)).has_value()) << outro;
    }
}

TEST(ModosCTeNativo, TheFailurePanelsTextBySize)
{
    // 99 and 100 characters are the two sides of the limit. The length counted is that of the text
    // received: with the two line breaks put before it the short one has 101, and it still gets
    // the large format.
    const QString curto(99, QLatin1Char('x'));
    const edoc_native::FormatoFalhaComunicacao a = edoc_native::formatoFalhaComunicacao(curto);
    EXPECT_EQ(a.texto, QStringLiteral("\n\n") + curto);
    EXPECT_EQ(a.tamanho, 12);
    EXPECT_TRUE(a.negrito);
    EXPECT_TRUE(a.centralizado);
    const QString longo(100, QLatin1Char('x'));
    const edoc_native::FormatoFalhaComunicacao b = edoc_native::formatoFalhaComunicacao(longo);
    // From 100 characters on the text comes back unchanged, without the leading line breaks.
    EXPECT_EQ(b.texto, longo);
    EXPECT_EQ(b.tamanho, 8);
    EXPECT_FALSE(b.negrito);
    EXPECT_FALSE(b.centralizado);
}

// The CT-e status of a company in SP: the state's server and SVC-SP, each its own address at the stand-in; the
// state's address can be a closed port (the normal server out).
class StatusServicoCTeTest : public test::ComPkiDeTeste
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        ASSERT_TRUE(test::iniciaAutoridade(sefaz, pki, QStringLiteral(KORVA_XSD_DIR)));
        test::configuraComponenteDeTeste(cte, pki);
        // The clerk left the component in NFF: the queries do not change that.
        cte.ModoOperacao = QStringLiteral("moNFF");
    }
    void servidores(const QString &normal)
    {
        const std::vector<fiscal::ServidorSefaz> rows = {
            {QStringLiteral("CTe"), QStringLiteral("StatusServico"), QStringLiteral("SP"), 1, QStringLiteral("moNormal"), normal},
            {QStringLiteral("CTe"), QStringLiteral("StatusServico"), QStringLiteral("SP"), 1, QStringLiteral("moSVCSP"),
             sefaz.url(QStringLiteral("/svcsp/StatusServico")).toString()},
            {QStringLiteral("CTe"), QStringLiteral("StatusServico"), QStringLiteral("SP"), 1, QStringLiteral("moSVCRS"),
             sefaz.url(QStringLiteral("/svcrs/StatusServico")).toString()}};
        cte.Servidores = std::make_shared<fiscal::TabelaServidoresSefaz>(rows);
    }
    QList<QByteArray> caminhos() const
    {
        QList<QByteArray> c;
        for (const auto &r : sefaz.requisicoes())
            c << r.path;
        return c;
    }

    standins::SefazStandin sefaz;
    fiscal::TspdCTe cte;
};

TEST_F(StatusServicoCTeTest, BothServersAreAskedAndTheModeIsPutBack)
{
    servidores(sefaz.url(QStringLiteral("/sp/StatusServico")).toString());
    const edoc_native::StatusServicoNFe s = edoc_native::consultarStatusServicoCTe(cte);
    EXPECT_EQ(s.sefaz, QString::fromUtf8("Serviço em operação"));
    EXPECT_EQ(s.scan, QString::fromUtf8("Serviço em operação"));
    // Exact list and order: the state's server first, then the SVC-SP one. The SVC-RS row is in
    // the table too, and SP must not use it.
    EXPECT_EQ(caminhos(), (QList<QByteArray>{"/sp/StatusServico", "/svcsp/StatusServico"}));
    EXPECT_EQ(cte.ModoOperacao, QStringLiteral("moNFF"));
}

TEST_F(StatusServicoCTeTest, WithTheStatesServerOutTheContingencyServerStillAnswers)
{
    // A port nobody listens on.
    servidores(QStringLiteral("https://127.0.0.1:1/sp/StatusServico"));
    const edoc_native::StatusServicoNFe s = edoc_native::consultarStatusServicoCTe(cte);
    // The failure becomes a text instead of an exception leaving the call, so the second server is
    // still asked.
    EXPECT_EQ(s.sefaz, QString::fromUtf8("Não foi possível verificar o status do serviço"));
    EXPECT_EQ(s.scan, QString::fromUtf8("Serviço em operação"));
    EXPECT_EQ(caminhos(), QList<QByteArray>{"/svcsp/StatusServico"});
    // The mode is put back also when the first query failed halfway.
    EXPECT_EQ(cte.ModoOperacao, QStringLiteral("moNFF"));
}

TEST_F(StatusServicoCTeTest, AStateWithoutContingencyServerIsNotAsked)
{
    servidores(sefaz.url(QStringLiteral("/sp/StatusServico")).toString());
    sefaz.setStatusServico(108, QStringLiteral("Servico Paralisado Momentaneamente (curto prazo)"));
    // Without a state there is no contingency server to choose, and the second line of the result
    // gets a fixed text.
    cte.UF.clear();
    const edoc_native::StatusServicoNFe s = edoc_native::consultarStatusServicoCTe(cte);
    EXPECT_EQ(s.scan, QString::fromUtf8("UF não possui servidor de SCAN"));
    EXPECT_EQ(cte.ModoOperacao, QStringLiteral("moNFF"));
    // Both contingency paths are checked, since neither may serve as a default. Whether the normal
    // server is asked without a state is left open here.
    EXPECT_FALSE(caminhos().contains("/svcsp/StatusServico"));
    EXPECT_FALSE(caminhos().contains("/svcrs/StatusServico"));
}

// The consumer invoice's line: the NFC-e component's own status, its state's text when it is out.
TEST_F(StatusServicoCTeTest, TheConsumerInvoicesStatusIsTheNFCeComponents)
{
    // A separate component with its own table, whose single row is for NFCe. The CT-e component of
    // the fixture takes no part in this test.
    fiscal::TspdNFCe nfce;
    test::configuraComponenteDeTeste(nfce, pki);
    nfce.Servidores = std::make_shared<fiscal::TabelaServidoresSefaz>(std::vector<fiscal::ServidorSefaz>{
        {QStringLiteral("NFCe"), QStringLiteral("StatusServico"), QStringLiteral("SP"), 1, QStringLiteral("moNormal"),
         sefaz.url(QStringLiteral("/nfce/StatusServico")).toString()}});
    EXPECT_EQ(edoc_native::consultarStatusServicoNFCe(nfce), QString::fromUtf8("Serviço em operação"));
    sefaz.setStatusServico(108, QStringLiteral("Servico Paralisado Momentaneamente (curto prazo)"));
    // When the authority answers that it is stopped, its own reason is returned, not the general
    // text for a failed connection.
    EXPECT_EQ(edoc_native::consultarStatusServicoNFCe(nfce), QStringLiteral("Servico Paralisado Momentaneamente (curto prazo)"));
    // Two calls make two requests, so the status is asked again each time and not remembered.
    EXPECT_EQ(caminhos(), (QList<QByteArray>{"/nfce/StatusServico", "/nfce/StatusServico"}));
}

TEST(ExportarXMLCTe, TheStoredXmlBecomesTheKeysFile)
{
    // The folder and what was written in it are removed when this object goes out of scope.
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString xml = QStringLiteral("<cteProc versao=\"4.00\"><CTe/></cteProc>");
    // The last argument is the separator used to take apart a stored text that carries an error
    // instead of XML.
    const QString arquivo = edoc_native::exportarXMLCTe(test::kChaveCTe, pasta.path(), xml, QStringLiteral("|"));
    EXPECT_EQ(arquivo, QDir(pasta.path()).filePath(test::kChaveCTe + QStringLiteral(".xml")));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared as bytes: the file holds the XML in UTF-8 with nothing added before or after it.
    EXPECT_EQ(f.readAll(), xml.toUtf8());

    // The first key is a path of exactly 44 characters, 10 of "../../etc/" plus 34 of the real
    // key, so its length alone would not refuse it. The second has an error text in place of the
    // XML, whose message is the field after the first separator. The third has no XML at all.
    const struct
    {
        QString chave, xml, motivo;
    } recusas[] = {{QStringLiteral("../../etc/") + test::kChaveCTe.left(34), xml, QString::fromUtf8("Chave de acesso inválida")},
                   {test::kChaveCTe, QStringLiteral("EXCEPTION|Arquivo nao encontrado|"), QStringLiteral("Arquivo nao encontrado")},
                   {test::kChaveCTe, QString(), QString::fromUtf8("não possui XML armazenado")}};
    for (const auto &r : recusas) {
        try {
            edoc_native::exportarXMLCTe(r.chave, pasta.path(), r.xml, QStringLiteral("|"));
            // Reached only when the export did not throw.
            ADD_FAILURE() << r.motivo.toStdString();
        } catch (const globals::ErroRotina &e) {
            // Every refusal starts with the same heading, followed by a carriage return and then
            // its own reason.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Problemas ao exportar XML!\r"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(r.motivo)) << e.message().toStdString();
        }
    }
    // Only the file of the accepted export is there: the refused calls left no other file, not
    // even an empty one.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{test::kChaveCTe + QStringLiteral(".xml")});
}

// The plant's CT-e whose key carries its CNPJ with letters names its file the same way; a key with letters
// anywhere else, or in lower case, is no key and names nothing.
TEST(ExportarXMLCTe, AKeyWithLettersInItsCnpjNamesTheFile)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString xml = QStringLiteral("<cteProc versao=\"4.00\"><CTe/></cteProc>");
    // The CNPJ takes characters 7 to 20 of the key, here 55SG3666AB0190, and it is the only part
    // that may hold letters.
    const QString chave = QStringLiteral("42260355SG3666AB0190570010000009011000009014");
    EXPECT_EQ(edoc_native::exportarXMLCTe(chave, pasta.path(), xml, QStringLiteral("|")), QDir(pasta.path()).filePath(chave + QStringLiteral(".xml")));
    // The first key is the same one with its letters in lower case; it is refused rather than
    // converted. The second has valid letters in the CNPJ but an A in place of the final check
    // digit 4.
    for (const QString &recusada : {QStringLiteral("42260355sg3666ab0190570010000009011000009014"), QStringLiteral("42260355SG3666AB019057001000000901100000901A")})
        EXPECT_THROW(edoc_native::exportarXMLCTe(recusada, pasta.path(), xml, QStringLiteral("|")), globals::ErroRotina) << recusada.toStdString();
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{chave + QStringLiteral(".xml")});
}

// Trips 1 and 2 of the plant (emitter entity 1, CNPJ 12345678000195); CT-e 101 linked through order 11 of trip
// 1, CT-e 102 named by order 12 of trip 1 (no order links it), CT-e 103 of trip 1 but open, CT-e 104 of trip 1
// issued by another CNPJ, CT-e 105 of trip 2. Order 11 carries the sales invoices of NF-e 501 (authorised) and
// 502 (typing), order 12 the one of NF-e 503 (processing).
class ListasCTeBanco : public ::testing::Test
{
protected:
    void SetUp() override
    {
        banco = test::freshDatabase();
        insere(c(), QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 1}, {"NOME", "FRIGORIFICO KORVA LTDA"}, {"CPF_CNPJ", "12345678000195"}});
        // Entities 1 and 2 share a CNPJ and entity 3 has another, so a match by CNPJ gives a
        // different result from a match by entity id.
        insere(c(), QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 2}, {"NOME", "KORVA FILIAL"}, {"CPF_CNPJ", "12345678000195"}});
        insere(c(), QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 3}, {"NOME", "OUTRA TRANSPORTADORA"}, {"CPF_CNPJ", "99888777000166"}});
        insere(c(), QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 20}, {"NOME", "MERCADO CENTRAL DE CARNES LTDA"}, {"CPF_CNPJ", "44555666000181"}});
        insere(c(), QStringLiteral("KORVA_FIS.CATEGORIA_CTE"), {{"ID_CATEGORIA_CTE", 1}, {"DESCRICAO", "FRETE"}, {"DOCUMENTO_MANUAL", 0}});
        // No CT-e starts in the manual category; the test that needs one moves CT-e 105 into it.
        insere(c(), QStringLiteral("KORVA_FIS.CATEGORIA_CTE"), {{"ID_CATEGORIA_CTE", 2}, {"DESCRICAO", "MANUAL"}, {"DOCUMENTO_MANUAL", 1}});
        for (int v : {1, 2})
            insere(c(), QStringLiteral("KORVA_FIS.CTE_VIAGEM"), {{"ID_CTE_VIAGEM", v}, {"DATA_EMISSAO", QDate(2026, 12, 14)}, {"ID_EMITENTE", 1}});
        // CT-e 101 is the only one that points at an order itself (11); the others are reached
        // through orders that name them.
        cte(101, "D", 1, 2, 11);
        cte(102, "A", 1, 2, QVariant());
        cte(103, "D", 0, 2, QVariant());
        cte(104, "D", 1, 3, QVariant());
        cte(105, "P", 1, 1, QVariant());
        // Order 11 names no CT-e (0), so its invoice 1501 belongs to CT-e 101 only through the
        // link held by the CT-e.
        pedido(11, 1, 0, 1501);
        pedido(12, 1, 102, 1503);
        pedido(13, 1, 103, QVariant());
        pedido(14, 1, 104, QVariant());
        pedido(15, 2, 105, QVariant());
        // A second order naming CT-e 102 lists it once.
        pedido(16, 1, 102, QVariant());
        // CT-e 101's own order carries a second invoice.
        pedido(17, 1, 0, 1502);
        // CT-e 101 now has both kinds of link: to NF-e 501 through its own column and order 11,
        // and to NF-e 502 through order 17, which names it.
        c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE_VIAGEM_PEDIDO SET ID_CTE = 101 WHERE ID_CTE_VIAGEM_PEDIDO = 17"));
        nota(1501, 501, "A");
        nota(1502, 502, "D");
        nota(1503, 503, "P");
        // Row 5 has the lowest id but another value in RESPONSAVEL_SEGURO. Rows 7 and 9 share the
        // value 4, and 7 is the lower of the two.
        insere(c(), QStringLiteral("KORVA_FIS.CTE_SEGURO"), {{"ID_CTE_SEGURO", 7}, {"ID_CTE", 102}, {"RESPONSAVEL_SEGURO", 4}, {"SITUACAO_AVERBACAO", "A"},
                                                            {"NUMERO_AVERBACAO", "AV-7"}});
        insere(c(), QStringLiteral("KORVA_FIS.CTE_SEGURO"), {{"ID_CTE_SEGURO", 5}, {"ID_CTE", 102}, {"RESPONSAVEL_SEGURO", 0}, {"SITUACAO_AVERBACAO", "P"},
                                                            {"NUMERO_AVERBACAO", "AV-5"}});
        insere(c(), QStringLiteral("KORVA_FIS.CTE_SEGURO"), {{"ID_CTE_SEGURO", 9}, {"ID_CTE", 102}, {"RESPONSAVEL_SEGURO", 4}, {"SITUACAO_AVERBACAO", "C"},
                                                            {"NUMERO_AVERBACAO", "AV-9"}});
    }
    db::Connection &c() { return *banco.connection; }
    // The CT-e all carry the same access key, so the tests tell them apart by id or number. Two
    // ids differ on purpose: 102 is of type 1, and 105 has a null total.
    void cte(int id, const char *situacao, int fechado, int emitente, const QVariant &pedidoViagem)
    {
        insere(c(), QStringLiteral("KORVA_FIS.CTE"),
               {{"ID_CTE", id}, {"SITUACAO", situacao}, {"NUMERO_DOCUMENTO", QString::number(id)}, {"SERIE", "1"}, {"ESPECIE", "CTe"},
                {"DATA_EMISSAO", QDate(2026, 12, 14)}, {"CHAVE_ACESSO", test::kChaveCTe}, {"CODIGO_EMPRESA", 1}, {"FECHADO", fechado},
                {"ID_ENTIDADE_EMITENTE", emitente}, {"DESTINATARIO_ID_ENTIDADE", 20}, {"FORMA_EMISSAO", 1}, {"TIPO_CTE", id == 102 ? 1 : 0},
                {"ID_CATEGORIA_CTE", 1}, {"VALOR_PRESTACAO_SERVICO_TOTAL", id == 105 ? QVariant() : QVariant(1530.25)},
                {"ID_CTE_VIAGEM_PEDIDO", pedidoViagem}});
    }
    // An idCte of 0 means that the order names no CT-e, and a null notaSaida that it carries no
    // invoice.
    void pedido(int id, int viagem, int idCte, const QVariant &notaSaida)
    {
        insere(c(), QStringLiteral("KORVA_FIS.CTE_VIAGEM_PEDIDO"),
               {{"ID_CTE_VIAGEM_PEDIDO", id}, {"ID_CTE_VIAGEM", viagem}, {"ID_CTE", idCte}, {"SEQUENCIAL_NOTA_SAIDA", notaSaida}});
    }
    // Writes the NF-e and the sales invoice that points at it. Orders refer to the invoice by
    // sequencial, while the messages show the NF-e's numero, as in 1502 and 502.
    void nota(int sequencial, int numero, const char *situacao)
    {
        insere(c(), QStringLiteral("KORVA_NFE.NOTA_FISCAL"),
               {{"ID_NOTA_FISCAL", numero}, {"CODIGO_EMPRESA", 1}, {"NUMERO_DOCUMENTO", numero}, {"SERIE", "1"}, {"SITUACAO", situacao}});
        insere(c(), QStringLiteral("KORVA_MAT.NOTA_SAIDA"), {{"SEQUENCIAL_NOTA_SAIDA", sequencial}, {"CODIGO_EMPRESA", 1}, {"ID_NOTA_FISCAL", numero}});
    }
    // id:SEL:column values of a list, one a row.
    QStringList linhas(const QString &sql, const QStringList &colunas)
    {
        QStringList out;
        const db::ResultSet r = c().query(sql);
        for (int i = 0; i < r.rowCount(); ++i) {
            // A null column becomes an empty text, so a row without insurance ends in two bare
            // colons.
            QStringList v{r.value(i, QStringLiteral("ID_CTE")).toString(), r.value(i, QStringLiteral("SEL")).toString()};
            for (const QString &col : colunas)
                v << r.value(i, col).toString();
            out << v.join(QLatin1Char(':'));
        }
        return out;
    }
    // Builds the selection without reading the database: the situation is "D" whatever the row
    // holds, and a test that needs another changes the entry afterwards.
    std::vector<CTeSelecionado> selecao(std::initializer_list<int> ids)
    {
        std::vector<CTeSelecionado> s;
        for (int id : ids)
            s.push_back({double(id), QString::number(id), test::kChaveCTe, QStringLiteral("D"), 1, 1});
        return s;
    }

    test::FreshDatabase banco;
};

TEST_F(ListasCTeBanco, TheCallersCTeAreTheClosedOnesOfItsList)
{
    // Written out of order, while the rows are expected by ascending id, so the order comes from
    // the query and not from the selection. CT-e 104 is left out of the selection.
    em::GravaSelecao(c(), em::ChaveCTeGerenciar, {105, 103, 102, 101});
    // Done in this test only. In the trip test CT-e 105 keeps its first category, and there it
    // comes ticked.
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ID_CATEGORIA_CTE = 2 WHERE ID_CTE = 105"));
    const QStringList colunas = {QStringLiteral("SITUACAO_NOTA"), QStringLiteral("DESCRICAO_TIPO_CTE"), QStringLiteral("MODO"),
                                 QStringLiteral("NOME"), QStringLiteral("NUMERO_AVERBACAO"), QStringLiteral("SITUACAO_AVERBACAO")};
    const QStringList l = linhas(em::SQLCTeGerenciados(), colunas);
    // 103 is open; 105 in processing is not ticked because its category is manual; 102 authorised is not ticked,
    // its insurance is the carrier's first row (7, not 5 nor 9).
    ASSERT_EQ(l.size(), 3) << l.join(QLatin1Char('\n')).toStdString();
    // Reads as id 101, ticked, then the six columns; the name is that of issuer 2, and both
    // insurance columns are empty.
    EXPECT_EQ(l[0], QString::fromUtf8("101:1:Digitação:Normal:Normal:KORVA FILIAL::"));
    EXPECT_EQ(l[1], QString::fromUtf8("102:0:Autorizada:Complemento de Valores:Normal:KORVA FILIAL:AV-7:Aut"));
    EXPECT_EQ(l[2], QString::fromUtf8("105:0:Processamento:Normal:Normal:FRIGORIFICO KORVA LTDA::"));
    const db::ResultSet v = c().query(em::SQLCTeGerenciados());
    // Row 2 is CT-e 105, seeded with a null total, which must read as zero.
    EXPECT_DOUBLE_EQ(v.value(2, QStringLiteral("VALOR_PREST_SERVICO_TOTAL")).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(v.value(0, QStringLiteral("VALOR_PREST_SERVICO_TOTAL")).toDouble(), 1530.25);
}

TEST_F(ListasCTeBanco, ATripListsItsOwnIssuersClosedCTeOnce)
{
    em::GravaSelecao(c(), em::ChaveViagensGerenciar, {1});
    const QStringList l = linhas(em::SQLViagemGerenciada(), {QStringLiteral("ID_CTE_VIAGEM"), QStringLiteral("DESTINATARIO_RAZAO_SOCIAL")});
    // 103 is open and 104 has an issuer with another CNPJ, so both are missing. 101 and 102 come
    // from entity 2 while the trip is of entity 1, and they stay because the CNPJ is the same. 102
    // appears once although orders 12 and 16 both name it.
    EXPECT_EQ(l, (QStringList{QStringLiteral("101:1:1:MERCADO CENTRAL DE CARNES LTDA"), QStringLiteral("102:0:1:MERCADO CENTRAL DE CARNES LTDA")}));
    em::GravaSelecao(c(), em::ChaveViagensGerenciar, {1, 2});
    // Trip 2 adds 105, ticked while in processing; the authorised 102 stays unticked.
    EXPECT_EQ(linhas(em::SQLViagemGerenciada(), {}), (QStringList{QStringLiteral("101:1"), QStringLiteral("102:0"), QStringLiteral("105:1")}));
}

TEST_F(ListasCTeBanco, TripCTeWithNFeNotAuthorisedAreNotSent)
{
    // 501 is not named because it is authorised. Each remaining pair gives one entry, joined by
    // commas: 101 through order 17 and 102 through order 12.
    EXPECT_EQ(edoc_native::NotasNaoAutorizadasDosCTe(c(), selecao({101, 102})), QStringLiteral("CTe 101 - NFe 502,CTe 102 - NFe 503"));
    // The order of 105 carries no invoice, so there is nothing to report and the text is empty.
    EXPECT_EQ(edoc_native::NotasNaoAutorizadasDosCTe(c(), selecao({105})), QString());
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A'"));
    EXPECT_EQ(edoc_native::NotasNaoAutorizadasDosCTe(c(), selecao({101, 102})), QString());

    // Only 502 goes back to typing, which leaves CT-e 101 as the one with a pending invoice.
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 502"));
    fiscal::TspdCTe spd;
    edoc_native::TransmissaoCTe t(c(), spd);
    QStringList avisos;
    // The warning is collected in a list, so the test can count the calls as well as read the
    // text.
    t.aviso = [&avisos](const QString &a) { avisos << a; };
    // On the CT-e tab the trip's invoices are not looked at.
    EXPECT_TRUE(t.validarSelecaoCTe(selecao({101}), QLatin1Char('E')));
    // Off until set, which is why the call above accepted the same CT-e. Whoever sends from the
    // trip tab must set it before validating.
    t.verificarNotasViagem = true;
    // A resolve does not look at them either.
    std::vector<CTeSelecionado> emProcessamento = selecao({101});
    // Put in processing so that the entry suits the "R" operation tried next.
    emProcessamento[0].situacao = QStringLiteral("P");
    EXPECT_TRUE(t.validarSelecaoCTe(emProcessamento, QLatin1Char('R')));
    EXPECT_FALSE(t.validarSelecaoCTe(selecao({101}), QLatin1Char('E')));
    // One warning for three validations, so the two accepted ones were silent. It holds the list
    // built by NotasNaoAutorizadasDosCTe after the fixed text.
    EXPECT_EQ(avisos, QStringList{QString::fromUtf8("Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\rVerifique: \rCTe 101 - NFe 502")});
}

TEST_F(ListasCTeBanco, TheSelectionIsReadInTheGridsOrder)
{
    em::GravaSelecao(c(), em::ChaveSelecao, {105, 101, 102});
    // The result follows the ids given here, not ascending order. 999 does not exist and is
    // skipped without leaving a gap, and 102 is stored in the selection but was not asked for.
    const std::vector<CTeSelecionado> s = edoc_native::LerCTeSelecionados(c(), {105, 999, 101});
    // Asserted because both elements are read by index below.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].numero_documento, QStringLiteral("105"));
    // The situation comes from the database row, unlike in selecao(), which sets "D" for all.
    EXPECT_EQ(s[0].situacao, QStringLiteral("P"));
    EXPECT_EQ(s[1].numero_documento, QStringLiteral("101"));
    EXPECT_EQ(s[1].fechado, 1);
}

} // namespace console_cte_nativo_test
