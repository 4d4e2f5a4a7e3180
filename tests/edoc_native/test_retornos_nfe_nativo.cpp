// The native console's reading of the authority's answers to its NF-e: protocols, late answers, the card sales,
// the buyer's key and the cancellation rows.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/SituacaoNFe.h"
#include "edoc_manager/core/VendasCartao.h"
#include "edoc_native/core/TransmissaoNFe.h"
#include "edoc_native/windows/U_eDoc_Nativo.h"
#include "fiscal_services/windows/U_Inutilizacao_eDoc.h"
#include "fiscal_services/core/LayoutNotaFiscal.h"
#include "fiscal_services/windows/U_eDocNFeCancelamento.h"
#include "fiscal_services/windows/U_eDocValidaNumeroNota.h"
#include "fiscal_services/windows/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/Query.h"
#include "platform/db/Database.h"
#include "platform/fiscal/SefazServers.h"
#include "platform/xml/XmlDocument.h"
#include "shell/KorvaCompras.h"
#include "standins/checkout/CheckoutStandin.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/edoc_native/TransmissaoNFeComum.h"
#include "tests/edoc_server/Tx2NFeFixture.h"
#include "tests/support/CupsScheduler.h"
#include "tests/support/OnModal.h"
#include "forms/reports/U_Preview.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/RespostasTardias.h"
#include "tests/support/TestDatabase.h"
#include "xml_binding/nfe_v400/procNFe_v400.walk.h"
#include "tests/support/WindowCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QDir>
#include <QTimeZone>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace transmissao_nfe {

using namespace korva::edoc_native;
using namespace tx2_nfe_golden;
using korva::edoc_native::TF_eDoc_Nativo;
using korva::standins::SefazStandin;

using korva::test::quandoAbrir;

class RetornosNFe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Made first, because attach() below takes a pointer to this connection. Each test gets
        // its own database, so tests can insert fixed ids (5, 6, 7, 21 to 27) without meeting each
        // other's rows.
        banco = test::freshDatabase();
        // The package messages are translated through the module's database.
        database = std::make_unique<db::Database>();
        database->setDatabaseName(QStringLiteral("Data_Base"));
        // attach() receives a raw pointer and ownership stays with banco, so the Database object
        // must go before the connection does.
        database->attach(banco.connection.get());
    }
    // Drops the Database while banco still holds the connection it points to. The member order
    // below gives the same sequence, since members are destroyed in reverse order of declaration.
    void TearDown() override { database.reset(); }
    db::Connection &c() { return *banco.connection; }
    test::FreshDatabase banco;
    std::unique_ptr<db::Database> database;
};

// The same fields mean different things before and after the completion. On input situacao is the
// numeric status and descricaoSituacao the authority's text. On output these have moved to
// codigoRetorno and descricaoRetorno, and situacao holds the one-letter state kept in the invoice
// row.
TEST_F(RetornosNFe, AProtocolIsCompletedFromItsKeyAndStatus)
{
    const struct
    {
        const char *nome;
        QString chave;
        const char *cStat;
        const char *motivo;
        const char *situacao;
        // True in two independent ways: emission type 4 in the key, even with a plain 100, or a
        // reason holding the word EPEC with a blank on both sides. "EPEC:124 RECEBIDO" has neither
        // blank, so it stays false.
        bool epec;
    } casos[] = {
        {"authorised", chave(1234), "100", "Autorizado o uso da NF-e", "A", false},
        {"denied", chave(1234), "110", "Uso Denegado", "G", false},
        {"cancelled", chave(1234), "101", "Cancelamento homologado", "C", false},
        {"rejected", chave(1234), "539", "Rejeicao: Duplicidade", "D", false},
        {"busy", chave(1234), "105", "Lote em processamento", "P", false},
        {"emission type 4", chave(1234, '4'), "100", "Autorizado o uso da NF-e", "A", true},
        // The registration's code is no situation of its own: the EPEC recognition makes it P later.
        {"reason naming EPEC without blanks around", chave(1234), "124", "EPEC:124 RECEBIDO", "D", false},
        {"reason with \" EPEC \"", chave(1234), "124", "Registro EPEC recebido", "D", true},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        edoc::TRetornoManager p;
        p.chaveAcesso = k.chave;
        // The numeric code goes in here, not a letter: 100 becomes A, 110 G, 101 C, 105 P, and the
        // rejection 539 D.
        p.situacao = QLatin1String(k.cStat);
        p.descricaoSituacao = QLatin1String(k.motivo);
        p.protocolo = QStringLiteral("135260000000001");
        // This test inserts no invoice 77, so the number, series, model and check digit below can
        // only come from the key; 77 is just carried to id_documento.
        const edoc::TRetornoManager r = edoc_native::completarRetornoManager(c(), p, 77);
        EXPECT_EQ(r.id_documento, 77);
        // Cut from the 44-digit key with its leading zeros: nine digits for the number and three
        // for the series, so 1234 reads 000001234 and series 1 reads 001.
        EXPECT_EQ(r.numero_documento, QStringLiteral("000001234"));
        EXPECT_EQ(r.serie_documento, QStringLiteral("001"));
        EXPECT_EQ(r.modeloDocumento, QStringLiteral("55"));
        EXPECT_EQ(r.digitoChaveAcesso, k.chave.right(1));
        EXPECT_EQ(r.codigoRetorno, QLatin1String(k.cStat));
        EXPECT_EQ(r.descricaoRetorno, QLatin1String(k.motivo));
        EXPECT_EQ(r.situacao, QLatin1String(k.situacao));
        // Only checked for being filled, since the completion replaces the authority's text here;
        // that text is compared exactly in descricaoRetorno above.
        EXPECT_FALSE(r.descricaoSituacao.isEmpty());
        EXPECT_EQ(r.EPEC, k.epec);
        EXPECT_EQ(r.protocolo, QStringLiteral("135260000000001"));
    }
    // A letter where the status code belongs is no code: the completion says which document it failed on.
    edoc::TRetornoManager letra;
    letra.chaveAcesso = chave(1234);
    // A letter is what a completed return carries, so this is also what completing the same return
    // twice would feed in. The completion must see a raw return once.
    letra.situacao = QStringLiteral("P");
    try {
        edoc_native::completarRetornoManager(c(), letra, 77);
        ADD_FAILURE() << "a letter is no status code";
    } catch (const core::Error &e) {
        // Only the opening of the message is compared, which leaves the detail after it free to
        // change.
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Atenção! O Manager eDoc encontrou problemas com este documento! Verifique! ")));
    }
}

// registroContingencia depends on nothing but the mode and the reason, so no fixture is used. The
// table fixes how strict each mode is: EPEC takes 124 with RECEBIDO or ENVIADO in either letter
// case, DPEC takes RECEBIDO but not ENVIADO, and FS-DA wants more than the bare word REGISTRADA.
// With an empty or Normal mode, a text that EPEC would accept is not a registration.
TEST(RegistroContingencia, EachModeRecognisesItsOwnRegistration)
{
    const struct
    {
        const char *modo;
        const char *motivo;
        bool registro;
    } casos[] = {
        {"EPEC", "EPEC 124 RECEBIDO: Evento registrado", true},
        {"EPEC", "epec 124 enviado", true},
        {"EPEC", "EPEC 124 em analise", false},
        {"EPEC", "Rejeicao: NF-e com Tipo Emissao = 4, sem EPEC correspondente", false},
        {"DPEC", "DPEC 124 RECEBIDO", true},
        {"DPEC", "DPEC 124 ENVIADO", false},
        {"FS-DA", "CT-e REGISTRADA em contingência FS-DA: 999", true},
        {"FS-DA", "REGISTRADA", false},
        {"CONTINGENCIA", "MDF-e registrada", true},
        {"", "EPEC 124 RECEBIDO", false},
        {"Normal", "EPEC 124 RECEBIDO", false},
    };
    // The reason is read as UTF-8 because the FS-DA case has an accent; the modes are plain ASCII,
    // so Latin-1 is enough for them.
    for (const auto &k : casos)
        EXPECT_EQ(edoc_native::registroContingencia(QLatin1String(k.modo), QString::fromUtf8(k.motivo)), k.registro) << k.modo << " " << k.motivo;
}

// "Resolve" of an NF-e the authority still has in processing keeps it in P with a line that says so.
// The consultation after a cancellation event that the authority's reader cannot read: with the event's
// registration (135) the cancellation is read from its infEvento part; without it the reader's error stands;
// a readable reply is the reader's.
TEST(ConsultaCancelamento, AnUnreadableReplyWithTheRegistrationGivesTheCancellation)
{
    // The reader is handed in as a function, so lerConsultaCancelamento can be tried with the real
    // reader here and fall back to the text only when that reader throws.
    const auto leitor = [](const QString &texto) { return edoc::LerRetornoSefaz(texto); };
    // Not well-formed on purpose: infEvento is closed, but retEvento, procEventoNFe and
    // retConsSitNFe are not. An XML reader fails on the whole, while the one part that matters for
    // the cancellation is complete.
    const QString truncada = QStringLiteral("<retConsSitNFe versao=\"4.00\"><cStat>101</cStat><procEventoNFe><retEvento><infEvento>"
                                            "<cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>"
                                            "<dhRegEvento>2026-12-17T10:00:05-03:00</dhRegEvento><nProt>135260000000999</nProt></infEvento>");
    const edoc::TRetornoManager r = korva::edoc_native::lerConsultaCancelamento(truncada, leitor);
    // The letter C comes back directly, with no pass through completarRetornoManager. Protocol,
    // text and date below are those inside infEvento.
    EXPECT_EQ(r.situacao, QStringLiteral("C"));
    EXPECT_EQ(r.protocoloCancelamento, QStringLiteral("135260000000999"));
    EXPECT_EQ(r.descricaoRetorno, QStringLiteral("Evento registrado e vinculado a NF-e"));
    EXPECT_EQ(r.dataCancelamento, QStringLiteral("2026-12-17T10:00:05-03:00"));
    QString semRegistro = truncada;
    // Replaces every 135 in the text: the event's status becomes 573 and the protocol
    // 573260000000999, so no trace of the registration's code is left to be matched by accident.
    semRegistro.replace(QStringLiteral("135"), QStringLiteral("573"));
    EXPECT_ANY_THROW(korva::edoc_native::lerConsultaCancelamento(semRegistro, leitor));
    const QString legivel = QStringLiteral("<retConsSitNFe versao=\"4.00\"><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></retConsSitNFe>");
    // A readable reply keeps the raw code 100 in situacao, unlike the C of the fallback above;
    // turning it into a letter is left to the completion.
    EXPECT_EQ(korva::edoc_native::lerConsultaCancelamento(legivel, leitor).situacao, QStringLiteral("100"));
}

TEST_F(RetornosNFe, ResolveOfADocumentStillInProcessingKeepsItInProcessing)
{
    // The row starts in P, the state a resolve begins from, and its key carries number 5, which
    // the log line shows below.
    c().execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, CHAVE_ACESSO) VALUES (5, 1, 'P', :K)"),
                {{QStringLiteral("K"), chave(5)}});
    fiscal::TspdNFe nfe;
    edoc_native::TransmissaoNFe t(c(), nfe);
    QStringList linhas;
    QList<QColor> cores;
    // Text and colour are collected in step, so cores[1] is the colour of linhas[1].
    t.log = [&](const QString &texto, const QColor &cor) {
        linhas << texto;
        cores << cor;
    };
    edoc::TRetornoManager p;
    p.chaveAcesso = chave(5);
    p.situacao = QStringLiteral("105");
    p.descricaoSituacao = QStringLiteral("Lote em processamento");
    // The return is completed first: resolverNFe gets situacao P with code 105 in codigoRetorno,
    // not the raw 105 in situacao.
    const edoc::TRetornoManager r = t.resolverNFe(5, chave(5), edoc_native::completarRetornoManager(c(), p, 5));
    EXPECT_EQ(r.situacao, QStringLiteral("P"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 5")).toString(), QStringLiteral("P"));
    // An ASSERT, because the lines below index both positions and QList does not allow an index
    // past its end.
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0], QStringLiteral("Processando retorno..."));
    // The invoice is named by the nine digits cut from its key, 000000005, and the code and the
    // authority's text are parted by two blanks. The comparison is exact, so a change of wording
    // or spacing must be made here too.
    EXPECT_EQ(linhas[1], QString::fromUtf8("NFe: 000000005 : permanece em Processamento na SEFAZ (Código 105  Lote em processamento). Tente resolver "
                                           "novamente mais tarde."));
    EXPECT_EQ(cores[1], QColor(Qt::red));
}

// Every late answer on an authorised NF-e (a batch still in processing, the duplicate the second console gets, a
// rejection, an uncatalogued error): the row stays authorised with its protocol and emission form, with a red
// line that says why.
TEST_F(RetornosNFe, ALateAnswerLeavesAnAuthorisedNFeAuthorised)
{
    // One row serves all the late answers and is not reset between them. An answer that altered it
    // would make the following ones fail as well, so the first failing SCOPED_TRACE is the one to
    // look at.
    c().execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, CHAVE_ACESSO, NUMERO_PROTOCOLO, "
                               "FORMA_EMISSAO) VALUES (6, 1, 'A', :K, '135260000000006', 1)"),
                {{QStringLiteral("K"), chave(6)}});
    fiscal::TspdNFe nfe;
    edoc_native::TransmissaoNFe t(c(), nfe);
    for (const test::RespostaTardia &k : test::kRespostasTardias) {
        SCOPED_TRACE(k.cStat);
        QStringList linhas;
        QList<QColor> cores;
        // Set anew on each pass because the lambda refers to the lists of this pass; the one from
        // the pass before would point to lists already destroyed.
        t.log = [&](const QString &texto, const QColor &cor) {
            linhas << texto;
            cores << cor;
        };
        edoc::TRetornoManager p;
        p.chaveAcesso = chave(6);
        p.situacao = QLatin1String(k.cStat);
        p.descricaoSituacao = QLatin1String(k.motivo);
        // The return goes through the same completion as a timely one, so it arrives with a letter
        // such as P or D; keeping the row at A is the work of setarSituacaoNFePorRetorno.
        t.setarSituacaoNFePorRetorno(edoc_native::completarRetornoManager(c(), p, 6), true);
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 6")).toString(), QStringLiteral("A"));
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT NUMERO_PROTOCOLO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 6")).toString(),
                  QStringLiteral("135260000000006"));
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT FORMA_EMISSAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 6")).toInt(), 1);
        // Comparing the whole list also proves there is exactly one line per answer: neither
        // silence nor a second message passes.
        EXPECT_EQ(linhas, QStringList{test::linhaRespostaTardia("NF-e", 6, k)});
        // value(0) gives an invalid colour when nothing was logged, so the check fails instead of
        // indexing an empty list.
        EXPECT_EQ(cores.value(0), QColor(Qt::red));
    }
}

// A late "authorised" for an authorised NF-e, without a protocol or with another one, with the processed XML of
// that other answer: the row keeps its protocol, date and XML, with a red line that says why. The same
// authorisation read again changes nothing and says nothing.
TEST_F(RetornosNFe, ALateAuthorisationLeavesTheAuthorisedNFeAsItWas)
{
    // Differs from the answer's XML only in its text (guardado against outro), enough to tell
    // which of the two the row holds at the end.
    const QString guardado = QStringLiteral("<nfeProc versao=\"4.00\">guardado</nfeProc>");
    // Protocol, authorisation date and XML are all filled, because each is something a second
    // authorisation could overwrite.
    c().execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, CHAVE_ACESSO, NUMERO_PROTOCOLO, "
                               "DATA_AUTORIZACAO, ARQUIVO_NFE, FORMA_EMISSAO) VALUES (7, 1, 'A', :K, '135260000000007', :D, :X, 1)"),
                db::Params{{QStringLiteral("K"), chave(7)}, {QStringLiteral("X"), guardado}}
                    .set(QStringLiteral("D"), QDateTime(QDate(2026, 12, 17), QTime(10, 0, 5)), db::ParamType::DateTime));
    fiscal::TspdNFe nfe;
    edoc_native::TransmissaoNFe t(c(), nfe);
    std::vector<std::pair<QString, QString>> casos; // protocol of the answer, the line it gives (none: no line)
    for (const test::AutorizacaoTardia &k : test::kAutorizacoesTardias)
        casos.push_back({QLatin1String(k.protocolo), test::linhaAutorizacaoTardia("NF-e", 7, QStringLiteral("135260000000007"), k)});
    // The protocol already in the row: the answer counts as the same authorisation read again, and
    // the empty string stands for no line expected.
    casos.push_back({QStringLiteral("135260000000007"), QString()});
    for (const auto &[protocolo, linha] : casos) {
        SCOPED_TRACE(protocolo.toStdString());
        QStringList linhas;
        QList<QColor> cores;
        t.log = [&](const QString &texto, const QColor &cor) {
            linhas << texto;
            cores << cor;
        };
        edoc::TRetornoManager p;
        p.chaveAcesso = chave(7);
        p.situacao = QStringLiteral("100");
        p.descricaoSituacao = QStringLiteral("Autorizado o uso da NF-e");
        p.protocolo = protocolo;
        // A day later than the stored 17 December 10:00:05, so a date taken from the answer would
        // show in the check below.
        p.dataAutorizacao = QStringLiteral("2026-12-18T11:30:00-03:00");
        p.XML = QStringList{QStringLiteral("<nfeProc versao=\"4.00\">outro</nfeProc>")};
        t.setarSituacaoNFePorRetorno(edoc_native::completarRetornoManager(c(), p, 7), true);
        // The processed file of that answer, as the batch stores it.
        edoc_native::setarXmlNFe(c(), 7, p.XML->join(QString()));
        // Read in one query, so the four columns are checked together as the row stands after both
        // writes.
        const db::ResultSet r = c().query(QStringLiteral("SELECT SITUACAO, NUMERO_PROTOCOLO, DATA_AUTORIZACAO, ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL "
                                                         "WHERE ID_NOTA_FISCAL = 7"));
        EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("A"));
        EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("135260000000007"));
        EXPECT_EQ(r.value(0, 2).toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(10, 0, 5)));
        EXPECT_EQ(r.value(0, 3).toString(), guardado);
        // An empty expected text becomes an empty list, not a list with one empty line, so the
        // repeated authorisation must log nothing at all.
        EXPECT_EQ(linhas, linha.isEmpty() ? QStringList{} : QStringList{linha});
        if (!linha.isEmpty()) {
            EXPECT_EQ(cores.value(0), QColor(Qt::red));
        }
    }
}

// An empty justification falls back to the stored one, then to the system's text.
TEST_F(RetornosNFe, TheDatabaseCancellationsJustificationFallsBack)
{
    // Three steps of precedence. A given text wins even over a stored one; two blanks count as
    // empty and give way to the stored text; with nothing given and a null in the row, the
    // system's text is used.
    const struct
    {
        const char *dada;
        QVariant guardada;
        const char *usada;
    } casos[] = {
        {"Erro de preco no pedido do cliente", QStringLiteral("Outra"), "Erro de preco no pedido do cliente"},
        {"  ", QStringLiteral("Justificativa guardada na nota"), "Justificativa guardada na nota"},
        {"", QVariant(), "Erro na Digitação da Nota Fiscal"},
    };
    int id = 10;
    for (const auto &k : casos) {
        SCOPED_TRACE(k.usada);
        // Each case has its own invoice, 11, 12 and 13, so the query by id below finds that case's
        // cancellation alone.
        ++id;
        db::Params p{{QStringLiteral("I"), id}};
        // The type is stated because the last case passes an empty QVariant, which has no type of
        // its own from which to bind the null.
        p.set(QStringLiteral("J"), k.guardada, db::ParamType::String);
        c().execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, JUSTIFICATIVA_CANCELAMENTO) "
                                   "VALUES (:I, 1, 'A', :J)"),
                    p);
        fiscal::TspdNFe nfe;
        // A new object for each case: dadosCancelamento leaves its data in the object, and a
        // justification from the case before must not reach the next one.
        edoc_native::TransmissaoNFe t(c(), nfe);
        // Must come before cancelarNFePacote, which receives only the invoice and the date and
        // takes the justification from what is set here.
        t.dadosCancelamento(QString::fromUtf8(k.dada), QStringLiteral("N"), 0, 0, 0, true);
        edoc_native::NFeSelecionada n;
        n.id_nota_fiscal = id;
        t.cancelarNFePacote(n, QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        // Read from the cancellation's own table, not from the invoice, whose
        // JUSTIFICATIVA_CANCELAMENTO is only the source of the fallback.
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT JUSTIFICATIVA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP WHERE ID_NOTA_FISCAL = :I"),
                             {{QStringLiteral("I"), id}})
                      .toString(),
                  QString::fromUtf8(k.usada));
        // The numeric arguments of dadosCancelamento were all zero, and the column is stored as
        // null, not as 0.
        EXPECT_TRUE(c().scalar(QStringLiteral("SELECT ID_RECEPCAO_FISICA FROM KORVA_NFE.NOTA_FISCAL_CANCELAMENTO_ERP WHERE ID_NOTA_FISCAL = :I"),
                               {{QStringLiteral("I"), id}})
                        .isNull());
    }
}

} // namespace transmissao_nfe

namespace transmissao_nfe {

using korva::edoc_native::remessaSemChaveAdquirente;
using korva::edoc_native::SQLNFeCancelamentoNativo;

// The shipping list's card sales: the pre-authorisation is checked on the invoices being sent (in typing) and on the
// authorised ones of the selection; each refusal says why and sets the invoice in processing; a failed capture
// afterwards does the same.
TEST_F(RetornosNFe, TheCardPreAuthorisationIsCheckedOnTheInvoicesBeingSent)
{
    // Fixes the server's day at 17 December 10:00, so that amanha and ontem lie exactly one day on
    // either side whatever the real date.
    c().session().setServerClockOverride(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    // Kind 1 is the card with the API integration and kind 2 a bank slip without it. Only invoices
    // whose order uses kind 1 are expected to be consulted.
    c().execute(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, TIPO_INTEGRACAO_API) VALUES (1, 'CARTAO', 'CT', 1)"));
    c().execute(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (2, 'BOLETO', 'BO')"));
    const QDateTime amanha(QDate(2026, 12, 18), QTime(10, 0)), ontem(QDate(2026, 12, 16), QTime(10, 0));
    const struct
    {
        int id;
        const char *situacao;
        int especie;
        QDateTime vigencia;
        // Status 7 and status 2 both get past the status check, as invoice 24 is refused for its
        // amount and not its status; 3 is the one reported as Negado.
        int status;
        double autorizado;
    } notas[] = {
        {21, "D", 1, amanha, 7, 1000},  // valid
        {22, "D", 1, ontem, 7, 1000},   // expired
        {23, "D", 1, amanha, 3, 1000},  // denied
        {24, "D", 1, amanha, 2, 500},   // less than the invoice's 900
        {25, "A", 1, ontem, 7, 1000},   // authorised already, expired
        {26, "D", 2, ontem, 3, 0},      // no card
        {27, "D", 1, amanha, 7, 1000},  // the checkout refuses the consultation
    };
    for (const auto &n : notas) {
        // One set of parameters feeds all the inserts of the pass, and the other ids derive from
        // :I. Invoice 21 gets number 121, order 5021, output invoice 3021 and card history rows
        // 210 and 211.
        const db::Params p = db::Params{}
                                 .set(QStringLiteral("I"), n.id)
                                 .set(QStringLiteral("S"), QString::fromLatin1(n.situacao))
                                 .set(QStringLiteral("E"), n.especie)
                                 .set(QStringLiteral("V"), n.vigencia)
                                 .set(QStringLiteral("T"), n.status)
                                 .set(QStringLiteral("A"), n.autorizado, db::ParamType::Float);
        c().execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SITUACAO, VALOR_TOTAL) "
                                   "VALUES (:I, 1, :I + 100, :S, 900)"),
                    p);
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, ID_ESPECIE_COBRANCA) VALUES (:I + 5000, :E)"), p);
        // The output invoice is the only link between the NF-e and its order, and so to the charge
        // kind and the card history.
        c().execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO) "
                                   "VALUES (:I + 3000, 1, :I, :I + 5000)"),
                    p);
        // An older row of the order that would pass: the latest one counts.
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA, "
                                   "VIGENCIA_AUTORIZACAO, VALOR, STATUS) VALUES (:I * 10, :I + 5000, 'F', '2026-12-01', '2027-01-01', 5000, 7)"),
                    p);
        // The row under test, later than the other both in date and in id (211 against 210). Were
        // the older one used, with 5000 authorised until January, invoices 22 to 25 would all
        // pass.
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA, "
                                   "VIGENCIA_AUTORIZACAO, VALOR, STATUS) VALUES (:I * 10 + 1, :I + 5000, 'F', '2026-12-10', :V, :A, :T)"),
                    p);
        // The selection is not passed as an argument: it is read from this table under the
        // session's identifier, so the rows must be written on the connection that runs the check.
        c().execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (1, :I, KORVA.PKG_SESSAO.IDENTIFICADOR)"), p);
    }
    QStringList consultados, vermelhas;
    // Keeps the red lines only, so progress messages in other colours do not disturb the
    // comparison.
    const auto log = [&](const QString &texto, const QColor &cor) {
        if (cor == QColor(Qt::red))
            vermelhas << texto;
    };
    const auto emProcessamento = [this](double id) { korva::edoc_manager::reterNFeEmProcessamento(c(), id); };
    // The callback stands for the checkout's consultation: OK accepts, and anything else is both
    // the refusal and the text logged for it. The answer is the set of refused invoice ids, not
    // order numbers.
    const std::set<int> recusadas = edoc_manager::consultarPagamentosCartao(
        c(),
        [&](const QString &pedido) {
            consultados << pedido;
            return pedido == QLatin1String("5027") ? QStringLiteral("Pedido sem link de pagamento") : QStringLiteral("OK");
        },
        log, emProcessamento);
    // Orders already expired or denied are consulted too, so the consultation does not depend on
    // the stored history. Order 5026 is missing because its kind is not the card.
    EXPECT_EQ(consultados, (QStringList{"5021", "5022", "5023", "5024", "5025", "5027"}));
    EXPECT_EQ(recusadas, (std::set<int>{22, 23, 24, 25, 27}));
    // One line per refusal, in the order of the invoices. For invoice 24 the amounts are compared,
    // 900 against 500, and written with a decimal comma.
    EXPECT_EQ(vermelhas, (QStringList{QString::fromUtf8("A Pré Autorização do Cartão de Crédito do Pedido 5022 expirou!"),
                                      QString::fromUtf8("A Pré Autorização do Cartão de Crédito do Pedido 5023 está com status (Negado)"),
                                      QString::fromUtf8("O Valor da Nota Fiscal (900,00) ultrapassa o valor Pré Autorizado no Cartão de Crédito (500,00)"),
                                      QString::fromUtf8("A Pré Autorização do Cartão de Crédito do Pedido 5025 expirou!"),
                                      QStringLiteral("Pedido sem link de pagamento")}));
    const auto situacao = [this](int id) {
        return c().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), {{QStringLiteral("I"), id}}).toString();
    };
    // Invoice 21 passed every check and 26 was never subject to them, so both keep the state they
    // came with.
    for (const int id : {21, 26})
        EXPECT_EQ(situacao(id), QStringLiteral("D")) << id;
    // Invoice 25 goes from A to P here: being authorised already does not spare it when its
    // pre-authorisation has expired.
    for (const int id : {22, 23, 24, 25, 27})
        EXPECT_EQ(situacao(id), QStringLiteral("P")) << id;

    // Invoice 21 authorised by the send; the capture failing sets it in processing for a later resolve.
    c().execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 21"));
    // Emptied so that the comparison below sees the capture's lines alone.
    vermelhas.clear();
    QStringList capturados;
    // Works on the same selection as the consultation, still in the table. Only 21 is authorised
    // by now, as the refused ones are in P and 26 in D, so a single order reaches the callback.
    edoc_manager::capturarTransacoesCartao(
        c(),
        [&](const QString &pedido) {
            capturados << pedido;
            return QStringLiteral("Transação não encontrada");
        },
        log, emProcessamento);
    EXPECT_EQ(capturados, QStringList{"5021"});
    EXPECT_EQ(vermelhas, QStringList{QString::fromUtf8("Transação não encontrada")});
    // The capture reports failure through the same emProcessamento callback, which takes the
    // invoice from A back to P.
    EXPECT_EQ(situacao(21), QStringLiteral("P"));
}

// The remittance on behalf of a buyer on shipping list 500: order 61 of a category that demands the buyer's sale
// key; the list is refused while the key is missing or the remittance is open.
TEST_F(RetornosNFe, ARemittanceOnBehalfOfABuyerNeedsTheBuyersKeyAndTheClosedList)
{
    const QString chaveVenda = QStringLiteral("35261298765432000198550010000000991000000991");
    struct Caso
    {
        const char *nome;
        const char *situacaoPedido;
        // The demand belongs to the order's category, not to the order. When it is 0, neither the
        // missing key nor the open list matters.
        int exigeChave;
        bool comChave;
        bool fechada;
        bool recusada;
    };
    // The first three cases show that both conditions are needed, key and closed list. The other
    // three leave both unmet and are still accepted, because the order is cancelled or returned or
    // its category makes no demand.
    const Caso casos[] = {
        {"key missing, list closed", "A", 1, false, true, true},
        {"key given, list open", "A", 1, true, false, true},
        {"key given, list closed", "A", 1, true, true, false},
        {"cancelled order", "C", 1, false, false, false},
        {"returned order", "R", 1, false, false, false},
        {"category without the demand", "A", 0, false, false, false},
    };
    c().execute(QStringLiteral("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (9, 'REMESSA CONTA E ORDEM')"));
    c().execute(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (500)"));
    c().execute(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (61, 500, 9)"));
    c().execute(QStringLiteral("INSERT INTO KORVA_VEN.NOTA_VENDA_ADQUIRENTE (ID_NOTA_VENDA_ADQUIRENTE, SEQUENCIAL_PEDIDO) VALUES (1, 61)"));
    QStringList linhas;
    const auto log = [&linhas](const QString &texto, const QColor &) { linhas << texto; };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        // The updates of this loop have no WHERE clause: the test works with a single order,
        // category, sale note and list, which each case rewrites in full, so nothing carries over
        // from the case before.
        c().execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET SITUACAO = :S"), {{QStringLiteral("S"), QString::fromLatin1(k.situacaoPedido)}});
        c().execute(QStringLiteral("UPDATE KORVA_VEN.CATEGORIA_PEDIDO SET EXIGIR_CHAVE_ADIQUIRENTE_ROMAN = :E"), {{QStringLiteral("E"), k.exigeChave}});
        // The null is built with a type, string here and date below, because a bare QVariant would
        // give the binding none.
        c().execute(QStringLiteral("UPDATE KORVA_VEN.NOTA_VENDA_ADQUIRENTE SET CHAVE_ACESSO_NOTA_VENDA = :K"),
                    {{QStringLiteral("K"), k.comChave ? QVariant(chaveVenda) : QVariant(QMetaType(QMetaType::QString))}});
        c().execute(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET DATA_FECHAMENTO_REMESSA = :D"),
                    {{QStringLiteral("D"), k.fechada ? QVariant(QDateTime(QDate(2026, 12, 16), QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime))}});
        EXPECT_EQ(remessaSemChaveAdquirente(c(), 500, log), k.recusada);
        // Another list is not concerned.
        EXPECT_FALSE(remessaSemChaveAdquirente(c(), 501, log));
    }
    // Checked after all the cases, refusals included: the function answers through its return
    // value alone and leaves the log untouched.
    EXPECT_TRUE(linhas.isEmpty());
}

// The cancellation dialog's rows: NF-e 1 of order 61 with two items shipped by the bar-code reader and one
// weighed, NF-e 2 of order 62 without reader items, NF-e 3 without an output invoice, NF-e 4 not selected.
TEST_F(RetornosNFe, TheCancellationRowsCountTheOrdersItemsShippedByTheReader)
{
    // Four invoices alike in all but id and number (101 to 104), so the differences in the result
    // come only from the links and the selection below.
    for (int id : {1, 2, 3, 4})
        c().execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO) "
                                   "VALUES (:I, 1, 'A', :N, '1', :D)"),
                    {{QStringLiteral("I"), id}, {QStringLiteral("N"), 100 + id}, {QStringLiteral("D"), QDateTime(QDate(2026, 12, 14), QTime(9, 0))}});
    // Output invoices 11 and 12 tie NF-e 1 to order 61 and NF-e 2 to order 62; 3 and 4 get none.
    for (int id : {1, 2})
        c().execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO) "
                                   "VALUES (:S, 1, :I, :P)"),
                    {{QStringLiteral("S"), 10 + id}, {QStringLiteral("I"), id}, {QStringLiteral("P"), 60 + id}});
    // Items 1 and 2 of order 61 have mode L, the one counted. Items 3 and 4 have mode P and must
    // not add to the count.
    for (const auto &[item, pedido, modo] : {std::tuple{1, 61, "L"}, {2, 61, "L"}, {3, 61, "P"}, {4, 62, "P"}})
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, MODO_EMBARQUE) VALUES (:I, :P, :M)"),
                    {{QStringLiteral("I"), item}, {QStringLiteral("P"), pedido}, {QStringLiteral("M"), QString::fromLatin1(modo)}});
    // Invoice 4 is left out of the selection, which is the only reason it is missing from the
    // rows.
    for (int id : {1, 2, 3})
        c().execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (1, :I, KORVA.PKG_SESSAO.IDENTIFICADOR)"),
                    {{QStringLiteral("I"), id}});
    // The SQL takes no parameters; it finds the selection through the session's rows in
    // CLAUSULA_IN, so it must run on the connection that inserted them.
    const db::ResultSet r = c().query(SQLNFeCancelamentoNativo());
    QStringList linhas;
    for (int i = 0; i < r.rowCount(); ++i)
        linhas << r.value(i, QStringLiteral("NUMERO_DOCUMENTO")).toString() + QLatin1Char(':') + r.value(i, QStringLiteral("QTD_ITENS_LEITOR")).toString();
    // NF-e 1 appears once with 2, not once per item. NF-e 3 has no order to count from and still
    // gives a row with 0, neither dropped nor null. The order of the rows is compared as well.
    EXPECT_EQ(linhas, (QStringList{"101:2", "102:0", "103:0"}));
}


} // namespace transmissao_nfe
