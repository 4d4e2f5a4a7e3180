// The endorsement of a CT-e's cargo insurance against the insurer's loopback stand-in: the request on the
// wire byte for byte, each kind of answer read into its record, the CT-e that is not endorsed without a
// call, the cancellation's own XML, and the failures that reach the caller.
#include "fiscal_services/core/U_AverbacaoSeguro.h"
#include "platform/core/ModuleSettings.h"
#include "platform/db/Connection.h"
#include "platform/soap/SoapErrors.h"
#include "platform/xml/XmlErrors.h"
#include "soap_interfaces/U_AverbacaoSeguroATM.h"
#include "standins/soap/AverbacaoStandin.h"
#include "tests/fiscal_services/ServicoAverbacao.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::fiscal_services;
using korva::standins::AverbacaoStandin;
using korva::standins::RecusaAverbacao;

namespace {

// CT-e 789 of series 1 issued by 12.345.678/0001-95 in São Paulo in December 2026 (model 57, normal
// emission); the check digit is not the service's concern.
const QString ChaveCTe = QStringLiteral("35261212345678000195570010000007891000000010");
const QString ChaveOutroCTe = QStringLiteral("35261212345678000195570010000007901000000029");

// The nCT element stays 789 whatever the key is. The tests still expect NumDoc 790 and 791 for
// other keys, so the expected number follows the key in Id and not this element. Both placeholders
// are filled in one arg call, so a percent sign in the inserted text is not substituted again.
QString xmlCTe(const QString &chave, const QString &extra = {})
{
    return QStringLiteral("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><CTe><infCte Id=\"CTe%1\" versao=\"3.00\">"
                          "<ide><nCT>789</nCT></ide>%2</infCte></CTe></cteProc>")
        .arg(chave, extra);
}

// Here the key stands in chCTe instead of in an Id attribute, so a cancellation is matched to its
// CT-e by another path than the CT-e's own XML.
QString xmlCancelamento(const QString &chave)
{
    return QStringLiteral("<procEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><eventoCTe><infEvento>"
                          "<chCTe>%1</chCTe><tpEvento>110111</tpEvento></infEvento></eventoCTe></procEventoCTe>")
        .arg(chave);
}

class AverbacaoSeguro : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(servico.listen());
        configura(servico.endereco());
        m_db = test::freshDatabase();
        // Insurer 1 endorses through the service; insurer 2 does not.
        exec("INSERT INTO KORVA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE, CODIGO_ATM, USUARIO_WEB_SERVICE, SENHA_WEB_SERVICE) "
             "VALUES (1, 'Seguradora Rota', 1, '00012345', 'transportadora', 'S3nha.Averb@ção')");
        // Insurer 2 has no code or login, so a test that reached the service through it would have
        // nothing valid to send.
        exec("INSERT INTO KORVA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE) VALUES (2, 'Seguradora Papel', 0)");
    }
    void TearDown() override
    {
        m_db = {};
        // The folder is set through a static call and would outlive the fixture, while pasta
        // deletes its directory on destruction. Clearing it keeps the next test from reading
        // settings at a path that is gone.
        core::ModuleSettings::setHostFolder(QString());
    }

    // May be called again in the middle of a test. Each call replaces the address and the time
    // limit together, so a limit given earlier does not carry over when only an address is passed.
    void configura(const QString &endereco, int tempoLimiteMs = 0) { test::configuraServicoAverbacao(pasta, endereco, tempoLimiteMs); }

    db::Connection &conn() { return *m_db.connection; }
    void exec(const char *sql) { conn().execute(QString::fromUtf8(sql)); }

    // A CT-e with its insurance line.
    void cte(int id, const QString &xml, int seguradora = 1, int responsavel = 4, const QVariant &situacaoAverbacao = {}, int tipoCte = 0,
             const QString &cancelamento = {})
    {
        // The XML is bound as a parameter because it carries quotes and accented text. An empty
        // cancellation is stored as NULL, not as an empty string.
        conn().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, SITUACAO, TIPO_CTE, ARQUIVO_CTE, XML_CANCELAMENTO, CODIGO_EMPRESA) "
                                      "VALUES (:ID, 'A', :TIPO, :XML, :CANC, 1)"),
                       db::Params{{QStringLiteral("ID"), id}, {QStringLiteral("TIPO"), tipoCte}, {QStringLiteral("XML"), xml},
                                  {QStringLiteral("CANC"), cancelamento.isEmpty() ? QVariant() : QVariant(cancelamento)}});
        // The id is bound once and serves as both the line's own key and the CT-e's, so each CT-e
        // has exactly one insurance line. A default situacaoAverbacao is stored as NULL, the state
        // of a CT-e not yet sent.
        conn().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, RESPONSAVEL_SEGURO, SITUACAO_AVERBACAO) "
                                      "VALUES (:ID, :ID, :SEG, :RESP, :SIT)"),
                       db::Params{{QStringLiteral("ID"), id}, {QStringLiteral("SEG"), seguradora}, {QStringLiteral("RESP"), responsavel},
                                  {QStringLiteral("SIT"), situacaoAverbacao}});
    }

    // Starts from a new record on every call, so no field left by an earlier answer can satisfy a
    // check. Exceptions from the service pass straight through to the test.
    TXMLAverbacao averba(int id, quint8 tipo = AverbacaoCTe)
    {
        TXMLAverbacao r;
        AverbarSeguroCTe(conn(), tipo, r, id);
        return r;
    }

    QTemporaryDir pasta;
    AverbacaoStandin servico{QStringLiteral("transportadora"), QStringLiteral("S3nha.Averb@ção"), QStringLiteral("00012345")};
    test::FreshDatabase m_db;
};

// The envelope as the service expects it, written by hand: ISO-8859-1 declared and used ("ç" and "ã" as
// single bytes, the em dash beyond Latin-1 as a character reference), rpc/encoded (encoding style on the
// operation, every parameter typed xsd:string, unqualified), the CT-e's XML escaped as text.
TEST_F(AverbacaoSeguro, TheRequestIsTheHandWrittenEnvelope)
{
    // Each character class appears once: "ã" fits in one Latin-1 byte (E3), the em dash U+2014
    // becomes the decimal reference 8212, and the ampersand already escaped in the stored XML is
    // escaped a second time, so that decoding once gives the stored text back.
    cte(10, QStringLiteral("<cteProc><CTe><infCte Id=\"CTe%1\">Frete São Paulo — Curitiba &amp; volta</infCte></CTe></cteProc>").arg(ChaveCTe));
    averba(10);
    const auto pedidos = servico.http().requests();
    ASSERT_EQ(pedidos.size(), 1);
    // A plain byte literal, because the accented letters must be single bytes whatever the
    // encoding of this source. A hex escape takes in every hex digit after it, so E3 works here
    // only because "o" follows; before a letter from a to f the literal would have to be split.
    const QByteArray esperado =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:ns1=\"urn:ATMWebSvr\">"
        "<soap:Body><ns1:averbaCTe20 soap:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
        "<usuario xsi:type=\"xsd:string\">transportadora</usuario>"
        "<senha xsi:type=\"xsd:string\">S3nha.Averb@\xE7\xE3o</senha>"
        "<codatm xsi:type=\"xsd:string\">00012345</codatm>"
        "<xmlCTe xsi:type=\"xsd:string\">&lt;cteProc&gt;&lt;CTe&gt;&lt;infCte Id=\"CTe35261212345678000195570010000007891000000010\"&gt;"
        "Frete S\xE3o Paulo &#8212; Curitiba &amp;amp; volta&lt;/infCte&gt;&lt;/CTe&gt;&lt;/cteProc&gt;</xmlCTe>"
        "</ns1:averbaCTe20></soap:Body></soap:Envelope>";
    // Compared as bytes, so even a change in attribute order or prefix fails, though it would mean
    // the same XML.
    EXPECT_EQ(pedidos[0].body, esperado);
    EXPECT_EQ(pedidos[0].urlPath(), QStringLiteral("/index.soap"));
    EXPECT_EQ(pedidos[0].header("Content-Type"), "text/xml; charset=ISO-8859-1");
    // The double quotes belong to the header's value, and the action is the operation's namespace
    // and name joined by "#".
    EXPECT_EQ(pedidos[0].header("SOAPAction"), "\"urn:ATMWebSvr#averbaCTe20\"");
}

// Each outcome the service gives, read into the record; the second endorsement of a document comes back
// as error "001" and counts as endorsed with the first one's protocol.
TEST_F(AverbacaoSeguro, EachAnswerIsReadIntoTheRecord)
{
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    cte(10, xmlCTe(ChaveCTe));
    cte(11, xmlCTe(ChaveOutroCTe));
    // The refusal is tied to this key alone, so CT-e 10 is still accepted. Its values come back as
    // ValorEnviado 250000.00 and as ValorEsperado and Limite, both 200000.00.
    servico.recusa(ChaveOutroCTe, {QStringLiteral("310"), QStringLiteral("Valor da mercadoria acima do limite da apólice."),
                                   QStringLiteral("250000.00"), QStringLiteral("200000.00"), QStringLiteral("200000.00")});

    TXMLAverbacao r = averba(10);
    EXPECT_EQ(r.tipoRetorno, TTipoRetorno::trAverbado);
    // The key's padding is gone: 000000789 is expected as 789 and series 001 as 1. The issuer's 14
    // digits stay whole.
    EXPECT_EQ(r.NumDoc, "789");
    EXPECT_EQ(r.SerieDoc, "1");
    EXPECT_EQ(r.FilialDoc, "1");
    EXPECT_EQ(r.CNPJEmissor, "12345678000195");
    EXPECT_EQ(r.ProtocoloAverbacao, "071800000000001");
    EXPECT_EQ(r.DataAverbacao, hoje);
    EXPECT_EQ(r.HoraAverbacao.size(), 8);
    EXPECT_TRUE(r.CodigoErro.isEmpty());
    EXPECT_TRUE(r.XML.contains(u"<AVERBADO>"));

    const TXMLAverbacao denovo = averba(10);
    EXPECT_EQ(denovo.tipoRetorno, TTipoRetorno::trAverbado);
    // An endorsed record can carry an error code, so success must be judged by tipoRetorno and not
    // by an empty CodigoErro.
    EXPECT_EQ(denovo.CodigoErro, "001");
    EXPECT_EQ(denovo.ProtocoloAverbacao, "071800000000001");
    EXPECT_EQ(denovo.DataAverbacao, r.DataAverbacao);
    EXPECT_EQ(denovo.HoraAverbacao, r.HoraAverbacao);

    r = averba(11);
    EXPECT_EQ(r.tipoRetorno, TTipoRetorno::trErroAverbacao);
    EXPECT_EQ(r.NumDoc, "790");
    EXPECT_EQ(r.CodigoErro, "310");
    EXPECT_EQ(r.ValorEnviado, "250000.00");
    EXPECT_EQ(r.ValorEsperado, "200000.00");
    EXPECT_EQ(r.Limite, "200000.00");
    EXPECT_EQ(r.DescCompletaErro, QStringLiteral("Valor da mercadoria acima do limite da apólice."));
    EXPECT_TRUE(r.ProtocoloAverbacao.isEmpty());

    // Switched on last because it stays on for the rest of the test and would turn the earlier
    // outcomes into trTeste.
    servico.setModoTeste(true);
    cte(12, xmlCTe(QStringLiteral("35261212345678000195570010000007911000000037")));
    r = averba(12);
    EXPECT_EQ(r.tipoRetorno, TTipoRetorno::trTeste);
    EXPECT_EQ(r.NumDoc, "791");
    // Number 2 although this is the fourth call: the repeat of CT-e 10 reused protocol 1 and the
    // refusal of CT-e 11 took none.
    EXPECT_EQ(r.ProtocoloAverbacao, "071800000000002");
}

TEST_F(AverbacaoSeguro, TheCancellationSendsTheStoredCancellationXml)
{
    // Both XMLs of this row carry the same key, so only the comparison of the whole text below
    // proves which of them was sent.
    cte(20, xmlCTe(ChaveCTe), 1, 4, {}, 0, xmlCancelamento(ChaveCTe));
    const TXMLAverbacao r = averba(20, AverbacaoCancelamento);
    // An accepted cancellation has the same outcome as an endorsement; the caller tells them apart
    // by the type it asked for.
    EXPECT_EQ(r.tipoRetorno, TTipoRetorno::trAverbado);
    const auto recebidas = servico.averbacoes();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_TRUE(recebidas[0].cancelamento);
    EXPECT_EQ(recebidas[0].chave, ChaveCTe);
    EXPECT_EQ(recebidas[0].xml, xmlCancelamento(ChaveCTe));
}

// A CT-e that the query does not find for endorsement, or an insurer that does not use the service: the
// outcome says why and nothing is sent.
TEST_F(AverbacaoSeguro, WithoutAnInsurerToCallNothingIsSent)
{
    struct Caso
    {
        const char *nome;
        int seguradora, responsavel;
        QVariant situacao;
        int tipoCte;
        TTipoRetorno esperado;
    };
    // The first three cases each change one value from the defaults that lead to an endorsement,
    // and the query then finds no insurer. The last keeps the pending state "P", which the query
    // accepts, so the insurer is found and its own setting decides, giving a different outcome.
    const Caso casos[] = {
        {"insurance of another responsible", 1, 0, {}, 0, TTipoRetorno::trNaoPossuiSeguradora},
        {"endorsement cancelled at the insurer", 1, 4, QStringLiteral("C"), 0, TTipoRetorno::trNaoPossuiSeguradora},
        {"not a normal CT-e", 1, 4, {}, 1, TTipoRetorno::trNaoPossuiSeguradora},
        {"insurer without the service", 2, 4, QStringLiteral("P"), 0, TTipoRetorno::trNaoUtilizaWebService},
    };
    int id = 30;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        cte(id, xmlCTe(ChaveCTe), c.seguradora, c.responsavel, c.situacao, c.tipoCte);
        EXPECT_EQ(averba(id).tipoRetorno, c.esperado);
        ++id;
    }
    // No row has id 99: an unknown CT-e ends like one filtered out, without an exception.
    EXPECT_EQ(averba(99).tipoRetorno, TTipoRetorno::trNaoPossuiSeguradora);
    // Covers all five calls above and must stay before CT-e 40, which does send a request.
    EXPECT_TRUE(servico.http().requests().isEmpty());
    // Pending ('P' or none) is endorsed.
    cte(40, xmlCTe(ChaveCTe), 1, 4, QStringLiteral("P"));
    EXPECT_EQ(averba(40).tipoRetorno, TTipoRetorno::trAverbado);
}

TEST_F(AverbacaoSeguro, TheLoginIsCheckedAndNeverShown)
{
    exec("UPDATE KORVA_FIS.SEGURADORA SET SENHA_WEB_SERVICE = 'errada' WHERE ID_SEGURADORA = 1");
    cte(10, xmlCTe(ChaveCTe));
    const TXMLAverbacao r = averba(10);
    EXPECT_EQ(r.tipoRetorno, TTipoRetorno::trErroAverbacao);
    // A refused login is an answer of the service and comes back in the record, unlike a failed
    // call, which throws.
    EXPECT_EQ(r.CodigoErro, "900");
    EXPECT_FALSE(r.XML.contains(u"errada"));
}

// Failures of the call reach the caller as exceptions whose text never carries the password.
TEST_F(AverbacaoSeguro, FailuresOfTheCallReachTheCaller)
{
    cte(10, xmlCTe(ChaveCTe));
    configura(servico.endereco(), 300);
    // Affects the next request only, so it is set right before the call it should spoil.
    servico.http().failNext(standins::HttpStandin::Fault::NoAnswer);
    try {
        averba(10);
        FAIL() << "the call should time out";
    } catch (const soap::SoapTransportError &e) {
        EXPECT_EQ(e.reason(), soap::SoapTransportError::Reason::Timeout);
        EXPECT_FALSE(e.message().contains(u"S3nha"));
    }
    servico.http().failNext(standins::HttpStandin::Fault::ServerError);
    EXPECT_THROW(averba(10), soap::SoapTransportError);
    // Without a host the service cannot be called; an insecure remote host is refused before sending.
    configura(QString());
    EXPECT_THROW(averba(10), soap::SoapError);
    // Names under .example are reserved and do not resolve, so the reason InsecureEndpoint shows
    // that the address was refused for its scheme and not for a failed connection.
    configura(QStringLiteral("http://averbacao.seguradora.example"));
    try {
        averba(10);
        FAIL() << "plain http to a remote host";
    } catch (const soap::SoapTransportError &e) {
        EXPECT_EQ(e.reason(), soap::SoapTransportError::Reason::InsecureEndpoint);
    }
    EXPECT_THROW(averba(10, 2), core::Exception);
    // The two are the timeout and the server error, which also shows that neither was retried. The
    // empty host, the refused host and type 2 added none.
    EXPECT_EQ(servico.http().requests().size(), 2);
}

// Answers written by hand, read without the service.
TEST(LerRetornoAverbacao, TheAnswerIsReadByItsTextAndItsElements)
{
    struct Caso
    {
        const char *nome;
        const char *resposta;
        TTipoRetorno tipo;
        const char *protocolo;
        const char *codigo;
        const char *descricao;
    };
    // The last two cases show the order of work: the outcome is first chosen by searching the
    // answer's text for a tag, then its element is looked up in the parsed XML. A CDATA section
    // holding the AVERBADO tag passes the search but has no such element, so the record turns into
    // an error naming AVERBADO. With no known tag the answer is treated as an error, and the
    // missing element named is ERRO.
    const Caso casos[] = {
        {"an error 001 is an earlier endorsement",
         "<R><ERRO><ERRODETALHE><CODIGO>001</CODIGO><PROTOCOLO><PROTOCOLONUMERO>9</PROTOCOLONUMERO></PROTOCOLO></ERRODETALHE></ERRO></R>",
         TTipoRetorno::trAverbado, "9", "001", ""},
        {"another error keeps its detail", "<R><ERRO><ERRODETALHE><CODIGO>002</CODIGO><DESCCOMPLETA>Apólice vencida</DESCCOMPLETA></ERRODETALHE></ERRO></R>",
         TTipoRetorno::trErroAverbacao, "", "002", "Apólice vencida"},
        {"tags in other letters", "<r><averbado><protocolo><protocolonumero>77</protocolonumero></protocolo></averbado></r>",
         TTipoRetorno::trAverbado, "77", "", ""},
        {"a test answer", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R><TESTE><NUMDOC>5</NUMDOC><PROTOCOLO><PROTOCOLONUMERO>8</PROTOCOLONUMERO>"
                          "</PROTOCOLO></TESTE></R>",
         TTipoRetorno::trTeste, "8", "", ""},
        {"the word without its element is no endorsement", "<R><MSG><![CDATA[<AVERBADO>]]></MSG></R>", TTipoRetorno::trErroAverbacao, "", "",
         "A resposta do serviço de averbação não traz o elemento AVERBADO."},
        {"no outcome at all", "<R><OUTRA/></R>", TTipoRetorno::trErroAverbacao, "", "", "A resposta do serviço de averbação não traz o elemento ERRO."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const TXMLAverbacao r = LerRetornoAverbacao(QString::fromUtf8(c.resposta));
        EXPECT_EQ(r.tipoRetorno, c.tipo);
        EXPECT_EQ(r.ProtocoloAverbacao, QString::fromUtf8(c.protocolo));
        EXPECT_EQ(r.CodigoErro, QString::fromUtf8(c.codigo));
        EXPECT_EQ(r.DescCompletaErro, QString::fromUtf8(c.descricao));
        // The raw answer is kept whole in every outcome, also when no element could be read from
        // it.
        EXPECT_EQ(r.XML, QString::fromUtf8(c.resposta));
    }
    // Text that is not well-formed throws, even though it contains the AVERBADO tag; only
    // well-formed answers lacking the element become an error record.
    EXPECT_THROW(LerRetornoAverbacao(QStringLiteral("<R><AVERBADO>")), xml::XmlError);
}

} // namespace
