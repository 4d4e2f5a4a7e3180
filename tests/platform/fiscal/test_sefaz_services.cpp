#include "edoc/core/EdocComponentes.h"
#include "edoc/core/RetornoSefaz.h"
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/SefazTransport.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal/XmlSignature.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/support/Files.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/Pkcs12.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <functional>
#include <memory>

using namespace korva;
using namespace korva::fiscal;
using korva::standins::DocumentoAutoridade;
using korva::standins::SefazStandin;

namespace {

// The password of the test certificates, kept by name so that the tests can also look for it in
// messages where it must not appear.
const QString kSenha = korva::test::kSenhaPki;
// The company that owns the client certificate. It is also the recipient of the documents loaded
// below, which entitles it to manifest on them and to receive them by distribution.
const QString kEmpresa = QStringLiteral("12345678000195");

// Keys of documents of a supplier in SP (CNPJ 98765432000198), series 1, number n.
QString chave(const char *modelo, int n)
{
    // Adds up to 44 characters: state 35, 2603 and CNPJ (20), model (2), series (3), number padded
    // to nine, then nine for form of issue and code, and one last digit. That digit is n % 10 and
    // is not worked out from the others, so chave("55", 103) ends in 3. Tests that need a true
    // check digit write their keys in full.
    return QStringLiteral("35260398765432000198") + QLatin1String(modelo) + QStringLiteral("001") +
           QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0')) + QStringLiteral("100000001") + QString::number(n % 10);
}
const QString kNFeAutorizada = chave("55", 1);
const QString kNFeCancelada = chave("55", 2);
const QString kNFeDenegada = chave("55", 3);
// Number 9 is left out of documentos(), so the authority answers that it does not know this key.
const QString kNFeDesconhecida = chave("55", 9);
const QString kCTeAutorizado = chave("57", 1);
const QString kCTeCancelado = chave("57", 2);
// The CT-e counterpart, equally absent from documentos().
const QString kCTeDesconhecido = chave("57", 9);

std::vector<DocumentoAutoridade> documentos()
{
    using S = DocumentoAutoridade::Situacao;
    // `protCanc` stays empty for documents that are not cancelled.
    auto doc = [](const QString &k, S s, const char *prot, const char *protCanc = "") {
        DocumentoAutoridade d;
        d.chave = k;
        d.situacao = s;
        d.protocolo = QLatin1String(prot);
        d.dhRecbto = QStringLiteral("2026-03-10T09:15:00-03:00");
        d.protocoloCancelamento = QLatin1String(protCanc);
        // Set on all the documents, cancelled or not; the tests expect a date of cancellation just
        // for the cancelled ones, so the situation decides what is reported.
        d.dhCancelamento = QStringLiteral("2026-03-11T10:00:00-03:00");
        d.destinatario = kEmpresa;
        // The ampersand has to be escaped in the XML the authority builds; a reply that carried it
        // raw would not be well formed.
        d.nomeEmitente = QStringLiteral("FORNECEDOR DE SAL & CIA");
        d.valor = QStringLiteral("1530.25");
        return d;
    };
    return {doc(kNFeAutorizada, S::Autorizado, "135260000100001"), doc(kNFeCancelada, S::Cancelado, "135260000100002", "135260000200002"),
            doc(kNFeDenegada, S::Denegado, "135260000100003"), doc(kCTeAutorizado, S::Autorizado, "135260000300001"),
            doc(kCTeCancelado, S::Cancelado, "135260000300002", "135260000400002")};
}

// The messages of the national schemas that `xml` breaks; empty when it is valid.
QString schemaErrors(const QByteArray &xml, const char *xsd)
{
    // Static, so that the schemas object is made at the first call and shared by all later ones.
    static korva::standins::EsquemasNacionais esquemas(QStringLiteral(KORVA_XSD_DIR));
    return esquemas.erros(xml, xsd);
}

class SefazServices : public test::ComPkiDeTeste
{
protected:

    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        ASSERT_TRUE(sefaz.listen(test::tlsDoServidor(pki)));
        sefaz.setCertificadosConfiaveis(test::readFile(pki.caPem));
        sefaz.carregar(documentos());
        std::vector<ServidorSefaz> rows;
        // Makes 2 x 4 x 2 = 16 rows, each with its own path, such as /NFe/SP/StatusServico. Having
        // both SP and AN for all services lets a request sent to the wrong one arrive, where its
        // path gives it away.
        for (const char *doc : {"NFe", "CTe"})
            for (const char *service : {"StatusServico", "ConsultaProtocolo", "RecepcaoEvento", "DistribuicaoDFe"})
                for (const char *uf : {"SP", "AN"})
                    rows.push_back({QLatin1String(doc), QLatin1String(service), QLatin1String(uf), 1, QStringLiteral("moNormal"),
                                    url(QStringLiteral("/%1/%2/%3").arg(QLatin1String(doc), QLatin1String(uf), QLatin1String(service)))});
        // The one row outside normal mode, for the test of operation modes. There is deliberately
        // none for the CT-e or for another contingency.
        rows.push_back({QStringLiteral("NFe"), QStringLiteral("StatusServico"), QStringLiteral("SP"), 1, QStringLiteral("moSVCAN"),
                        url(QStringLiteral("/svcan/StatusServico"))});
        servers = std::make_shared<TabelaServidoresSefaz>(rows);
        configure(nfe);
        configure(cte);
    }

    QString url(const QString &path) const { return sefaz.url(path).toString(); }

    // Takes the base class, so that both components get the same certificate, table and time limit
    // of 2 seconds. The test of timeouts counts on that limit.
    void configure(TspdComponent &c) const
    {
        test::configurarComponente(c, pki, servers, 2);
    }

    // The national message `name` of the last request the stand-in received.
    QByteArray lastMessage(const char *name) const
    {
        // Taking the last element of an empty list is not allowed, hence the test first. The
        // result is empty both when nothing was sent and when the last request has no such
        // element, so callers check for that before using it.
        return sefaz.requisicoes().isEmpty() ? QByteArray() : ElementoXml(sefaz.requisicoes().last().body, QLatin1String(name));
    }

    // Declared ahead of the components, so it is destroyed after them.
    SefazStandin sefaz;
    std::shared_ptr<TabelaServidoresSefaz> servers;
    TspdNFe nfe;
    TspdCTe cte;
};

// Without a time zone on purpose: the manifestation can take the zone as a separate argument,
// while other calls append it to the text. A manifestation given neither is refused.
const QString kDataHora = QStringLiteral("2026-03-12T08:30:00");
// Long enough for the minimum of 15 characters, with accents that must survive the encoding. The
// signature test looks for its first word in order to change it, so that word must stay.
const QString kJustificativa = QStringLiteral("Mercadoria não foi entregue ao frigorífico");

// --- requests against the national schemas --------------------------------------------------------------

TEST_F(SefazServices, EveryRequestFollowsTheNationalSchema)
{
    // Each row gives a call, the element to cut out of its request and the schema for that
    // element. The manifestation can be named by its short number or by its full code, and both
    // forms appear; the numbers 1 to 4 stand for events 210200, 210210, 210220 and 210240.
    const struct
    {
        const char *name;
        std::function<void()> call;
        const char *message;
        const char *xsd;
    } cases[] = {
        {"NF-e status", [&] { nfe.StatusDoServico(); }, "consStatServ", "nfe_v4.00/consStatServ_v4.00.xsd"},
        {"NF-e consultation", [&] { nfe.ConsultarNF(kNFeAutorizada); }, "consSitNFe", "nfe_v4.00/consSitNFe_v4.00.xsd"},
        {"awareness", [&] { nfe.EnviarManifestacaoDestinatario("2", kNFeAutorizada, kEmpresa, "ignored", kDataHora, 1, "-03:00"); },
         "envEvento", "nfe_evento_mde/envConfRecebto_v1.00.xsd"},
        {"confirmation", [&] { nfe.EnviarManifestacaoDestinatario("210200", kNFeAutorizada, kEmpresa, "", kDataHora + "-03:00"); },
         "envEvento", "nfe_evento_mde/envConfRecebto_v1.00.xsd"},
        {"unknown operation without justification",
         [&] { nfe.EnviarManifestacaoDestinatario("3", kNFeDenegada, kEmpresa, "", kDataHora, 1, "-03:00"); }, "envEvento",
         "nfe_evento_mde/envConfRecebto_v1.00.xsd"},
        {"unknown operation with justification",
         [&] { nfe.EnviarManifestacaoDestinatario("3", kNFeDenegada, kEmpresa, kJustificativa, kDataHora, 2, "-03:00"); }, "envEvento",
         "nfe_evento_mde/envConfRecebto_v1.00.xsd"},
        {"operation not performed",
         [&] { nfe.EnviarManifestacaoDestinatario("4", kNFeCancelada, kEmpresa, kJustificativa + " <&>", kDataHora, 1, "-04:00"); },
         "envEvento", "nfe_evento_mde/envConfRecebto_v1.00.xsd"},
        {"NF-e distribution by last NSU", [&] { nfe.ConsultarDistribuicaoDFe("35", kEmpresa, "0"); }, "distDFeInt",
         "nfe_dist_dfe/distDFeInt_v1.01.xsd"},
        {"NF-e distribution by NSU", [&] { nfe.ConsultarDistribuicaoDFe("35", kEmpresa, "2", nkEspecifico); }, "distDFeInt",
         "nfe_dist_dfe/distDFeInt_v1.01.xsd"},
        {"NF-e distribution by key", [&] { nfe.ConsultarDistribuicaoDFeChave("35", kEmpresa, kNFeAutorizada); }, "distDFeInt",
         "nfe_dist_dfe/distDFeInt_v1.01.xsd"},
        {"CT-e status", [&] { cte.StatusDoServico(); }, "consStatServCTe", "cte_v4.00/consStatServCTe_v4.00.xsd"},
        {"CT-e consultation", [&] { cte.ConsultarCT(kCTeAutorizado); }, "consSitCTe", "cte_v4.00/consSitCTe_v4.00.xsd"},
        {"CT-e disagreement", [&] { cte.EnviarDesacordo(kCTeAutorizado, kDataHora + "-03:00", kJustificativa, "01"); }, "eventoCTe",
         "cte_v4.00/eventoCTe_v4.00.xsd"},
        {"CT-e distribution by last NSU", [&] { cte.ConsultarDistribuicaoDFe("35", kEmpresa, "0"); }, "distDFeInt",
         "cte_dist_dfe/distDFeInt_v1.00.xsd"},
        {"CT-e distribution by NSU", [&] { cte.ConsultarDistribuicaoDFe("35", kEmpresa, "4", nkEspecifico); }, "distDFeInt",
         "cte_dist_dfe/distDFeInt_v1.00.xsd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The reply is dropped, because this test is about the request. It does not matter here
        // whether the authority accepts the event.
        c.call();
        const QByteArray message = lastMessage(c.message);
        // An empty message would say nothing about the schema, so the test stops here if the
        // element was not found.
        ASSERT_FALSE(message.isEmpty());
        // The errors are compared as text, so a failure prints what the schema objected to.
        EXPECT_EQ(schemaErrors(message, c.xsd).toStdString(), "");
    }
    // The disagreement's own group, which the event schema leaves open, against its schema.
    QByteArray group;
    // The disagreement is not the last request, as the CT-e distributions follow it in the table,
    // so lastMessage would not find the group. The loop goes through all requests and keeps the
    // first match.
    for (const auto &r : sefaz.requisicoes())
        if (group.isEmpty())
            group = ElementoXml(r.body, QStringLiteral("evPrestDesacordo"));
    ASSERT_FALSE(group.isEmpty());
    EXPECT_EQ(schemaErrors(group, "cte_v4.00/evPrestDesacordo_v4.00.xsd").toStdString(), "");
}

// The recipient's confirmation and the carrier's disagreement name a CNPJ whose first 12 characters hold letters
// as they name one of digits, for keys of either kind. The keys' issuer 9XK2MPQR000102 (SP); their check digits
// worked out by hand with each letter worth its code minus 48.
TEST_F(SefazServices, EventsNameCnpjsAndKeysWithLetters)
{
    // Check digit: A letter counts as its code less 48, so X is 88 - 48 = 40. The weighted sum of
    // this key is 1429, whose remainder by 11 is 10, and 11 - 10 gives 1.
    const QString nfeAlfanumerica = QStringLiteral("3526039XK2MPQR000102550010000000011000000011");
    // Model 57 raises a digit of weight 7 by two, so the sum becomes 1443, the remainder 2 and the
    // check digit 9.
    const QString cteAlfanumerico = QStringLiteral("3526039XK2MPQR000102570010000000011000000019");
    // `documento` holds the complete element, so a row also proves which tag is chosen: 14
    // characters give CNPJ, with or without letters, and 11 digits give CPF. The row with blanks
    // around the number expects them to be gone from the message.
    const struct
    {
        const char *name;
        QString chave, cnpj;
        QByteArray documento; // the element naming the party
    } cases[] = {
        {"digits", kNFeAutorizada, kEmpresa, "<CNPJ>12345678000195</CNPJ>"},
        {"recipient with letters", kNFeAutorizada, QStringLiteral("12ABC34501DE35"), "<CNPJ>12ABC34501DE35</CNPJ>"},
        {"key with letters", nfeAlfanumerica, kEmpresa, "<CNPJ>12345678000195</CNPJ>"},
        {"both with letters", nfeAlfanumerica, QStringLiteral(" 12ABC34501DE35 "), "<CNPJ>12ABC34501DE35</CNPJ>"},
        {"a person", nfeAlfanumerica, QStringLiteral("52998224725"), "<CPF>52998224725</CPF>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Event 1 is the confirmation, which needs no justification.
        nfe.EnviarManifestacaoDestinatario("1", c.chave, c.cnpj, "", kDataHora, 1, "-03:00");
        const QByteArray evento = lastMessage("envEvento");
        ASSERT_FALSE(evento.isEmpty());
        EXPECT_TRUE(evento.contains(c.documento)) << evento.constData();
        // The key must reach the message with its letters unchanged and in upper case.
        EXPECT_TRUE(evento.contains(QByteArray("<chNFe>" + c.chave.toLatin1() + "</chNFe>"))) << evento.constData();
        // The identifier is ID, the event's code, the key and the sequence in two digits. It
        // matters beyond its looks, since the signature refers to the event by it.
        EXPECT_TRUE(evento.contains(QByteArray("Id=\"ID210200" + c.chave.toLatin1() + "01\""))) << evento.constData();
    }
    // The CT-e schema in force takes the letters: the disagreement of a key with letters follows it.
    cte.EnviarDesacordo(cteAlfanumerico, kDataHora + "-03:00", kJustificativa);
    const QByteArray desacordo = lastMessage("eventoCTe");
    ASSERT_FALSE(desacordo.isEmpty());
    EXPECT_TRUE(desacordo.contains(QByteArray("<chCTe>" + cteAlfanumerico.toLatin1() + "</chCTe>"))) << desacordo.constData();
    // The CT-e event is checked against its schema as well, so a pattern there that took digits
    // alone would show.
    EXPECT_EQ(schemaErrors(desacordo, "cte_v4.00/eventoCTe_v4.00.xsd").toStdString(), "");
}

// Every request is a SOAP 1.2 envelope with the operation's action, at the address of its service.
TEST_F(SefazServices, RequestsAreSoap12EnvelopesWithTheOperationsAction)
{
    // Three calls that differ in where they go: the state's status, the national distribution and
    // an event of the CT-e. The checks below read them by position.
    nfe.StatusDoServico();
    nfe.ConsultarDistribuicaoDFeChave("35", kEmpresa, kNFeAutorizada);
    cte.EnviarDesacordo(kCTeAutorizado, kDataHora + "-03:00", kJustificativa);
    const auto &r = sefaz.requisicoes();
    // Must be fatal: the lines below index the list up to 2.
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].path, "/NFe/SP/StatusServico");
    // In SOAP 1.2 the action travels as a parameter of the content type and not in a header of its
    // own.
    EXPECT_EQ(r[0].header("content-type"),
              "application/soap+xml; charset=utf-8; action=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF\"");
    EXPECT_TRUE(r[0].body.contains("<soap12:Envelope")) << r[0].body.constData();
    EXPECT_TRUE(r[0].body.contains("xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\""));
    // Covers the join as well: the message follows the opening tag directly, with no XML
    // declaration or blank between them.
    EXPECT_TRUE(r[0].body.contains("<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\"><consStatServ"));
    // The state goes into the message as its numeric code, 35 for SP, while the table of addresses
    // knows it by its letters.
    EXPECT_TRUE(r[0].body.contains("<cUF>35</cUF>"));
    // The message calls the test environment 2, whereas the table of addresses has it as 1 and
    // production as 0. The two numberings must not be mixed up.
    EXPECT_TRUE(r[0].body.contains("<tpAmb>2</tpAmb>"));
    // The distribution goes to the national environment, its message inside the operation's element.
    EXPECT_EQ(r[1].path, "/NFe/AN/DistribuicaoDFe");
    // One element more than in the status request: the operation's element holds the namespace and
    // wraps nfeDadosMsg.
    EXPECT_TRUE(r[1].body.contains(
        "<nfeDistDFeInteresse xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe\"><nfeDadosMsg><distDFeInt"));
    // The CT-e event goes to the state of the key, from the company's CNPJ, numbered as the layout says.
    EXPECT_EQ(r[2].path, "/CTe/SP/RecepcaoEvento");
    // The sequence has three digits in a CT-e event's identifier, against two in the NF-e's. For
    // sequence 1 that is 001 and 01.
    EXPECT_TRUE(r[2].body.contains(QByteArray("Id=\"ID610110" + kCTeAutorizado.toUtf8() + "001\"")));
    // The call is not given a CNPJ, so the author of the event has to come from the component's
    // own settings or certificate.
    EXPECT_TRUE(r[2].body.contains("<CNPJ>12345678000195</CNPJ>"));
    EXPECT_TRUE(r[2].body.contains("<nSeqEvento>1</nSeqEvento>"));
}

// --- signatures --------------------------------------------------------------------------------------------

bool xmlsec1Verifies(const QString &file, const QString &ca, const char *ns)
{
    // Checks with an independent program, so that a mistake shared by the signing and the
    // verifying code does not go unnoticed. The id-attr option declares Id of infEvento to be an
    // identifier; without a DTD the program could not otherwise resolve the signature's reference
    // to "#ID...".
    QProcess p;
    p.start(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), ca,
                                        QStringLiteral("--id-attr:Id"), QStringLiteral("%1:infEvento").arg(QLatin1String(ns)), file});
    // Also false if the program cannot be started. The callers expect a good signature to verify
    // before they expect a bad one to fail, so an absent program shows up as a failure.
    if (!p.waitForFinished(20000))
        return false;
    // A crashed process can leave a meaningless exit code, so the way it ended is tested first.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Two verifiers, xmlsec1 and VerificarAssinatura, must agree on the same bytes, first as sent and
// then with one letter changed.
TEST_F(SefazServices, SignedEventsVerifyAndFailOnceOneByteChanges)
{
    // Event 4 is used because it carries a justification, which gives the test a text inside the
    // signed part to alter.
    nfe.EnviarManifestacaoDestinatario("4", kNFeAutorizada, kEmpresa, kJustificativa, kDataHora, 1, "-03:00");
    // The signature belongs to the single event, not to the batch around it, so the `evento`
    // element is cut out.
    const QByteArray nfeEvent = lastMessage("evento");
    cte.EnviarDesacordo(kCTeAutorizado, kDataHora + "-03:00", kJustificativa);
    const QByteArray cteEvent = lastMessage("eventoCTe");
    // The namespace is part of each row because xmlsec1 must be told the full name of the element
    // that holds the Id.
    const struct
    {
        const char *name;
        QByteArray xml;
        const char *ns;
    } cases[] = {
        {"NF-e manifestation", nfeEvent, "http://www.portalfiscal.inf.br/nfe"},
        {"CT-e disagreement", cteEvent, "http://www.portalfiscal.inf.br/cte"},
    };
    const QByteArray ca = test::readFile(pki.caPem);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.xml.isEmpty());
        // The national form: RSA-SHA1, SHA-1 digest, canonical XML, enveloped, the certificate in KeyInfo.
        EXPECT_TRUE(c.xml.contains("Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\""));
        // The digest has its own algorithm entry, separate from that of the signature checked
        // before it.
        EXPECT_TRUE(c.xml.contains("Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\""));
        EXPECT_TRUE(c.xml.contains("Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\""));
        EXPECT_TRUE(c.xml.contains("Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\""));
        EXPECT_TRUE(c.xml.contains("<X509Certificate>"));
        // The signature stands beside infEvento, directly after it, and not inside it.
        EXPECT_TRUE(c.xml.contains("</infEvento><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"));

        // Both rows and both versions of the XML use this one file, so it is truncated on each
        // opening.
        const QString file = folder->filePath(QStringLiteral("evento.xml"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bytes are written as they were received. Reformatting or another encoding would
        // alter the signed content.
        out.write(c.xml);
        out.close();
        EXPECT_TRUE(xmlsec1Verifies(file, pki.caPem, c.ns));
        // The certificate comes from within the signature itself, so validity also depends on its
        // chaining to the authority passed here.
        EXPECT_EQ(VerificarAssinatura(c.xml, QStringLiteral("infEvento"), ca).resultado, VerificacaoAssinatura::Resultado::Valida);

        // One byte of the signed content changed: the justification's first letter.
        QByteArray changed = c.xml;
        // The search must succeed, since index -1 would be used in the assignment below.
        const qsizetype at = changed.indexOf("Mercadoria");
        ASSERT_GT(at, 0);
        // M becomes N: the length is unchanged and the XML stays well formed, so the digest is
        // what fails and not the parsing.
        changed[at] = 'N';
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(changed);
        out.close();
        EXPECT_FALSE(xmlsec1Verifies(file, pki.caPem, c.ns));
        EXPECT_EQ(VerificarAssinatura(changed, QStringLiteral("infEvento"), ca).resultado, VerificacaoAssinatura::Resultado::Invalida);
    }
    // A certificate that does not chain to the trusted one does not verify either.
    const QByteArray stranger = test::readFile(pki.serverCertPem);
    // The server's certificate takes the place of the authority. The event is untouched, so the
    // chain alone is the reason for the refusal.
    EXPECT_EQ(VerificarAssinatura(nfeEvent, QStringLiteral("infEvento"), stranger).resultado, VerificacaoAssinatura::Resultado::Invalida);
}

// A signature that verifies but not in the national form (exclusive canonical XML, SHA-256) is not accepted.
TEST_F(SefazServices, ASignatureOutsideTheNationalFormIsNotAccepted)
{
    // The signature is made with xmlsec1, because the components produce the national form and
    // could not supply this one.
    const QString tmpl = folder->filePath(QStringLiteral("modelo.xml"));
    const QString out = folder->filePath(QStringLiteral("assinado.xml"));
    QFile f(tmpl);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // DigestValue, SignatureValue and X509Certificate are left empty for xmlsec1 to fill in. The
    // reference "#ID1" must match the Id of infEvento.
    f.write("<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"ID1\"><cOrgao>91</cOrgao></infEvento>"
            "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
            "<CanonicalizationMethod Algorithm=\"http://www.w3.org/2001/10/xml-exc-c14n#\"/>"
            "<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/><Reference URI=\"#ID1\"><Transforms>"
            "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/></Transforms>"
            "<DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><DigestValue/></Reference></SignedInfo><SignatureValue/>"
            "<KeyInfo><X509Data><X509Certificate/></X509Data></KeyInfo></Signature></evento>");
    f.close();
    QProcess sign;
    // Signs with the company's own key, so neither the key nor the chain gives a reason for
    // refusal.
    sign.start(QStringLiteral("xmlsec1"), {QStringLiteral("--sign"), QStringLiteral("--pkcs12"), pki.clientPkcs12, QStringLiteral("--pwd"), kSenha,
                                           QStringLiteral("--id-attr:Id"), QStringLiteral("http://www.portalfiscal.inf.br/nfe:infEvento"),
                                           QStringLiteral("--output"), out, tmpl});
    ASSERT_TRUE(sign.waitForFinished(20000));
    // On failure the program's own error output is shown, which tells a bad template from a bad
    // password.
    ASSERT_EQ(sign.exitCode(), 0) << sign.readAllStandardError().constData();
    const QByteArray signedXml = test::readFile(out);
    // This step gives the test its meaning: the signature is mathematically right, so the refusal
    // below can come from its form alone.
    ASSERT_TRUE(xmlsec1Verifies(out, pki.caPem, "http://www.portalfiscal.inf.br/nfe"));
    const VerificacaoAssinatura v = VerificarAssinatura(signedXml, QStringLiteral("infEvento"), test::readFile(pki.caPem));
    // Asks merely that the result is not valid and that a reason is given; which of the other
    // results applies is left open.
    EXPECT_NE(v.resultado, VerificacaoAssinatura::Resultado::Valida);
    EXPECT_FALSE(v.motivo.isEmpty());
}

// The stand-in refuses a tampered signature (297) or a batch without one (225, the schema) with the national codes, and records nothing.
TEST_F(SefazServices, TheStandinRefusesABadOrMissingSignature)
{
    // A regular event is sent first to obtain a correctly signed envelope, which the two altered
    // requests are made from.
    nfe.EnviarManifestacaoDestinatario("2", kNFeAutorizada, kEmpresa, "", kDataHora, 1, "-03:00");
    const QByteArray signedRequest = sefaz.requisicoes().last().body;
    sefaz.carregar(documentos()); // forget the event
    // Event 2 went out as 210210, awareness. The search confirms this before the digits are
    // overwritten.
    const qsizetype at = signedRequest.indexOf("<tpEvento>210210");
    ASSERT_GT(at, 0);
    QByteArray tampered = signedRequest;
    // "<tpEvento>" is 10 characters long, so the replacement starts at the code and covers its 6
    // digits. Awareness turns into confirmation, with the old signature left in place.
    tampered.replace(at + 10, 6, "210200");
    QByteArray unsigned_ = signedRequest;
    // SignedInfo and SignatureMethod lie further inside, so the first match is the opening tag of
    // the whole signature.
    const qsizetype from = unsigned_.indexOf("<Signature");
    // sizeof counts the closing zero of the literal, hence the 1 taken off: 13 - 1 = 12 characters
    // of "</Signature>". `to` is thus the position just after the tag, and the removal takes the
    // entire element.
    const qsizetype to = unsigned_.indexOf("</Signature>") + int(sizeof "</Signature>") - 1;
    unsigned_.remove(from, to - from);
    const struct
    {
        const char *name;
        QByteArray body;
        const char *status;
    } cases[] = {{"tampered", tampered, "297"},
                 // The signature is mandatory in the event's schema: the batch itself is refused.
                 {"missing", unsigned_, "225"}};
    // The connection still uses the company's certificate, so the refusal concerns the message and
    // not the TLS link.
    const Certificate certificate = Certificate::load(pki.clientPkcs12, kSenha);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The call is put together by hand, because the component would build and sign a new event
        // and the altered one would never be sent.
        ChamadaSefaz call;
        call.endereco = sefaz.url(QStringLiteral("/NFe/AN/RecepcaoEvento"));
        call.acao = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4/nfeRecepcaoEvento";
        call.envelope = c.body;
        call.timeoutMs = 2000;
        call.certificadosConfiaveis = pki.caPem;
        const QByteArray reply = MensagemDoRetorno(EnviarSoap(call, certificate), QStringLiteral("retEnvEvento"), true);
        const edoc::TRetornoManager r = edoc::LerRetornoSefaz(QString::fromUtf8(reply));
        // Looks for the code anywhere in the reply, as the two refusals stand at different levels:
        // the bad signature on the event, the absent one on the batch.
        EXPECT_TRUE(reply.contains(QByteArray(QByteArray("<cStat>") + c.status + "</cStat>"))) << reply.toStdString();
        EXPECT_TRUE(r.protocoloCancelamento.isEmpty());
    }
    // Holds because the authority was loaded again after the first, regular event; otherwise that
    // one would still be listed.
    EXPECT_TRUE(sefaz.eventos().empty());
}

// --- round trips ------------------------------------------------------------------------------------------

enum class Reader { Status, General, Situation, CteEvent };

// Lets a row choose its reader by value, so that one reply can be read in two ways and the
// differences put side by side in the table.
edoc::TRetornoManager read(Reader reader, const QString &reply)
{
    switch (reader) {
    case Reader::Status:
        return edoc::LerRetornoStatusServico(reply);
    case Reader::General:
        return edoc::LerRetornoSefaz(reply);
    case Reader::Situation:
        return edoc::LerRetornoConsultaSituacao(reply);
    case Reader::CteEvent:
        return edoc::LerRetornoEventoCTe(reply);
    }
    // Reached only for a value outside the enumeration; the cases above return for all its
    // members.
    return {};
}

// The rows form one story and may not be reordered. Awareness turns the later distribution by key
// from the summary resNFe into the full nfeProc, the repeated events are refused because the first
// ones were recorded, and the event protocols end in 1 to 5 in the order of the accepted events.
TEST_F(SefazServices, EachOperationAndOutcomeGivesTheReadersFieldsAndLetter)
{
    // For values that depend on the moment of the run, such as the time an event was registered.
    const QString any = QStringLiteral("*"); // any text but the empty one
    // Expected where the reader must leave a field empty. Comparison as std::string treats null
    // and empty text alike.
    const QString none;
    // The authority's 2026-03-10T09:15:00-03:00 in the form the readers give: day first, the hour
    // as written and the zone dropped.
    const QString aut = QStringLiteral("10/03/2026 09:15:00");
    // The cancelled documents show why the reader matters. For the NF-e, the general reader gives
    // the protocol and date of cancellation and the situation reader leaves both empty; for the
    // CT-e, the latter gives the status and its text alone. The letter comes from the status in
    // both cases: 100 and 138 give A, 101 and 135 give C, 110 gives G, and the other codes here
    // give D.
    const struct
    {
        const char *name;
        std::function<QString()> call;
        Reader reader;
        QString situacao;
        QString descricao; // descricaoSituacao (descricaoRetorno for the status)
        QString chaveAcesso;
        QString protocolo;
        QString dataAutorizacao;
        QString protocoloCancelamento;
        QString dataCancelamento;
        const char *letra;
        const char *documento = ""; // the start of the distributed document, unzipped
    } cases[] = {
        {"NF-e status", [&] { return nfe.StatusDoServico(); }, Reader::Status, "107", "Servico em Operacao", none, none, none, none, none, "D"},
        {"CT-e status", [&] { return cte.StatusDoServico(); }, Reader::Status, "107", "Servico em Operacao", none, none, none, none, none, "D"},
        {"NF-e authorised", [&] { return nfe.ConsultarNF(kNFeAutorizada); }, Reader::General, "100", "Autorizado o uso da NF-e", kNFeAutorizada,
         "135260000100001", aut, none, none, "A"},
        {"NF-e authorised, situation", [&] { return nfe.ConsultarNF(kNFeAutorizada); }, Reader::Situation, "100", "Autorizado o uso da NF-e",
         kNFeAutorizada, "135260000100001", aut, none, none, "A"},
        {"NF-e cancelled", [&] { return nfe.ConsultarNF(kNFeCancelada); }, Reader::General, "101", "Cancelamento de NF-e homologado",
         kNFeCancelada, "135260000100002", aut, "135260000200002", "11/03/2026 10:00:00", "C"},
        // The authorisation protocol beside the cancellation does not make the document authorised again.
        {"NF-e cancelled, situation", [&] { return nfe.ConsultarNF(kNFeCancelada); }, Reader::Situation, "101",
         "Cancelamento de NF-e homologado", kNFeCancelada, "135260000100002", aut, none, none, "C"},
        {"NF-e denied", [&] { return nfe.ConsultarNF(kNFeDenegada); }, Reader::General, "110", "Uso Denegado", kNFeDenegada, "135260000100003",
         aut, none, none, "G"},
        {"NF-e not found", [&] { return nfe.ConsultarNF(kNFeDesconhecida); }, Reader::General, "217",
         "Rejeicao: NF-e nao consta na base de dados da SEFAZ", none, none, none, none, none, "D"},
        {"CT-e authorised", [&] { return cte.ConsultarCT(kCTeAutorizado); }, Reader::General, "100", "Autorizado o uso do CT-e", kCTeAutorizado,
         "135260000300001", aut, none, none, "A"},
        {"CT-e cancelled", [&] { return cte.ConsultarCT(kCTeCancelado); }, Reader::General, "101", "Cancelamento de CT-e homologado",
         kCTeCancelado, "135260000300002", aut, "135260000400002", "11/03/2026 10:00:00", "C"},
        {"CT-e cancelled, situation", [&] { return cte.ConsultarCT(kCTeCancelado); }, Reader::Situation, "101", "Cancelamento de CT-e homologado",
         none, none, none, none, none, "C"},
        {"CT-e not found", [&] { return cte.ConsultarCT(kCTeDesconhecido); }, Reader::General, "217",
         "Rejeicao: CT-e nao consta na base de dados da SEFAZ", none, none, none, none, none, "D"},
        {"distribution by key before any manifestation",
         [&] { return nfe.ConsultarDistribuicaoDFeChave("35", kEmpresa, kNFeAutorizada); }, Reader::Situation, "138", "Documento localizado",
         none, none, none, none, none, "A", "<resNFe"},
        {"awareness", [&] { return nfe.EnviarManifestacaoDestinatario("2", kNFeAutorizada, kEmpresa, "", kDataHora, 1, "-03:00"); },
         Reader::General, "135", "Evento registrado e vinculado a NF-e", kNFeAutorizada, none, none, "135260000000001", any, "C"},
        {"awareness again", [&] { return nfe.EnviarManifestacaoDestinatario("2", kNFeAutorizada, kEmpresa, "", kDataHora, 1, "-03:00"); },
         Reader::General, "573", "Rejeicao: Duplicidade de evento", kNFeAutorizada, none, none, none, any, "D"},
        {"distribution by key after awareness", [&] { return nfe.ConsultarDistribuicaoDFeChave("35", kEmpresa, kNFeAutorizada); },
         Reader::Situation, "138", "Documento localizado", none, none, none, none, none, "A", "<nfeProc"},
        {"confirmation", [&] { return nfe.EnviarManifestacaoDestinatario("1", kNFeAutorizada, kEmpresa, "", kDataHora, 1, "-03:00"); },
         Reader::General, "135", "Evento registrado e vinculado a NF-e", kNFeAutorizada, none, none, "135260000000002", any, "C"},
        {"unknown operation",
         [&] { return nfe.EnviarManifestacaoDestinatario("3", kNFeDenegada, kEmpresa, kJustificativa, kDataHora, 1, "-03:00"); },
         Reader::General, "135", "Evento registrado e vinculado a NF-e", kNFeDenegada, none, none, "135260000000003", any, "C"},
        {"operation not performed",
         [&] { return nfe.EnviarManifestacaoDestinatario("4", kNFeCancelada, kEmpresa, kJustificativa, kDataHora, 1, "-03:00"); },
         Reader::General, "135", "Evento registrado e vinculado a NF-e", kNFeCancelada, none, none, "135260000000004", any, "C"},
        {"manifestation of an unknown key",
         [&] { return nfe.EnviarManifestacaoDestinatario("2", kNFeDesconhecida, kEmpresa, "", kDataHora, 1, "-03:00"); }, Reader::General,
         "494", "Rejeicao: Chave de Acesso inexistente", kNFeDesconhecida, none, none, none, any, "D"},
        {"CT-e disagreement", [&] { return cte.EnviarDesacordo(kCTeAutorizado, kDataHora + "-03:00", kJustificativa, "01"); }, Reader::CteEvent,
         "135", "Evento registrado e vinculado a CT-e", kCTeAutorizado, "135260000000005", any, none, none, "C"},
        {"CT-e disagreement again", [&] { return cte.EnviarDesacordo(kCTeAutorizado, kDataHora + "-03:00", kJustificativa, "01"); },
         Reader::CteEvent, "631", "Rejeicao: Duplicidade de evento", kCTeAutorizado, none, any, none, none, "D"},
        {"CT-e disagreement of an unknown key", [&] { return cte.EnviarDesacordo(kCTeDesconhecido, kDataHora + "-03:00", kJustificativa); },
         Reader::CteEvent, "217", "Rejeicao: CT-e nao consta na base de dados da SEFAZ", kCTeDesconhecido, none, any, none, none, "D"},
        {"NF-e distribution of NSU 1", [&] { return nfe.ConsultarDistribuicaoDFe("35", kEmpresa, "1", nkEspecifico); }, Reader::Situation, "138",
         "Documento localizado", none, none, none, none, none, "A", "<resNFe"},
        {"CT-e distribution of NSU 4", [&] { return cte.ConsultarDistribuicaoDFe("35", kEmpresa, "4", nkEspecifico); }, Reader::Situation, "138",
         "Documento localizado", none, none, none, none, none, "A", "<cteProc"},
        {"distribution of a key not known", [&] { return nfe.ConsultarDistribuicaoDFeChave("35", kEmpresa, kNFeDesconhecida); },
         Reader::Situation, "137", "Nenhum documento localizado", none, none, none, none, none, "D"},
    };
    // Compares one field, or for "*" asks only that it is not empty, and names the field in the
    // failure message.
    auto check = [&](const char *field, const QString &actual, const QString &expected) {
        if (expected == any)
            EXPECT_FALSE(actual.isEmpty()) << field;
        else
            EXPECT_EQ(actual.toStdString(), expected.toStdString()) << field;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString reply;
        // A refusal by the authority is an answer and not an error, so even the rejected rows must
        // come back without an exception.
        ASSERT_NO_THROW(reply = c.call());
        // The reader is the one the row names, not one derived from the operation.
        const edoc::TRetornoManager r = read(c.reader, reply);
        check("situacao", r.situacao, c.situacao);
        // The status reader puts the authority's text in another field than the rest.
        check("descricao", c.reader == Reader::Status ? r.descricaoRetorno : r.descricaoSituacao, c.descricao);
        check("chaveAcesso", r.chaveAcesso, c.chaveAcesso);
        check("protocolo", r.protocolo, c.protocolo);
        check("dataAutorizacao", r.dataAutorizacao, c.dataAutorizacao);
        check("protocoloCancelamento", r.protocoloCancelamento, c.protocoloCancelamento);
        check("dataCancelamento", r.dataCancelamento, c.dataCancelamento);
        // Derived from the code just read, so an unread code, which toInt turns into 0, would show
        // up here too.
        EXPECT_EQ(edoc::RetornaSituacaoPorStatus(r.situacao.toInt()).toStdString(), c.letra);
        ASSERT_TRUE(r.XML.has_value());
        EXPECT_FALSE(reply.contains(QLatin1String("exception"), Qt::CaseInsensitive));
        // Tests the first character: the default is an empty string, so rows without a distributed
        // document skip this part.
        if (*c.documento) {
            // The document travels as compressed data in base64 text. Extraction and unpacking are
            // two steps, and the beginning of the result tells a summary from a complete document.
            const QByteArray doc = TspdComponent::DescompactarXMLZip(edoc::ExtrairDocZip(reply).toLatin1());
            EXPECT_TRUE(doc.startsWith(c.documento)) << doc.left(80).constData();
        }
    }
    // Nine events were attempted and five accepted. The duplicates (573, 631) and the unknown keys
    // (494, 217) must not be recorded, and the check is fatal because the list is indexed next.
    ASSERT_EQ(sefaz.eventos().size(), 5u);
    EXPECT_EQ(sefaz.eventos()[0].tipo, QStringLiteral("210210"));
    EXPECT_EQ(sefaz.eventos()[1].tipo, QStringLiteral("210200"));
    EXPECT_EQ(sefaz.eventos()[2].tipo, QStringLiteral("210220"));
    EXPECT_EQ(sefaz.eventos()[3].tipo, QStringLiteral("210240"));
    EXPECT_EQ(sefaz.eventos()[4].tipo, QStringLiteral("610110"));
}

// The status goes to the server of the operation mode; a mode without one is refused before anything is sent.
TEST_F(SefazServices, TheStatusHonoursTheOperationMode)
{
    // The table has an address for this mode in the status of the NF-e, at a path of its own.
    nfe.ModoOperacao = QStringLiteral("moSVCAN");
    // Any code other than the usual 107 will do: it shows that the answer was read from this
    // server's reply.
    sefaz.setStatusServico(108, QStringLiteral("Servico Paralisado Momentaneamente"));
    const edoc::TRetornoManager r = edoc::LerRetornoStatusServico(nfe.StatusDoServico());
    EXPECT_EQ(r.situacao, QStringLiteral("108"));
    ASSERT_EQ(sefaz.requisicoes().size(), 1);
    EXPECT_EQ(sefaz.requisicoes()[0].path, "/svcan/StatusServico");
    // No row of the table names this mode, so the lookup finds nothing and there is no falling
    // back to normal mode.
    nfe.ModoOperacao = QStringLiteral("moSVCRS");
    try {
        nfe.StatusDoServico();
        ADD_FAILURE() << "did not throw";
    } catch (const OperacaoFiscalError &e) {
        // The message is meant for the user, so it spells out service, document, state,
        // environment and mode, the last as "SVC-RS" and not by its internal name.
        EXPECT_EQ(e.message(), QStringLiteral("Não há endereço da SEFAZ para a consulta do status do serviço da NF-e da UF SP em homologação no modo \"SVC-RS\". Peça a quem "
                                              "cadastra os servidores da SEFAZ que inclua este endereço, ou escolha outro modo de emissão."));
    }
    // Still the one request from before: the refusal came ahead of any connection.
    EXPECT_EQ(sefaz.requisicoes().size(), 1);
}

// The addresses come from the settings table, on either backend: the status reaches the stand-in through them.
TEST_F(SefazServices, TheAddressesComeFromTheSettingsTable)
{
    test::FreshDatabase db = test::freshDatabase();
    // Rows 1 and 2 differ only in environment and address. If the lookup ignored the environment,
    // the status might go to the production row, whose host cannot be resolved, and the test would
    // fail.
    const struct
    {
        int id;
        const char *documento, *servico, *uf;
        int ambiente;
        const char *modo;
        QString endereco;
    } rows[] = {
        {1, "NFe", "StatusServico", "SP", 1, "moNormal", url(QStringLiteral("/tabela/NFe/status"))},
        {2, "NFe", "StatusServico", "SP", 0, "moNormal", QStringLiteral("https://producao.invalid/status")},
        {3, "CTe", "StatusServico", "SP", 1, "moSVCSP", url(QStringLiteral("/tabela/CTe/svcsp"))},
    };
    // The values are bound as parameters, which lets the same statement run on either backend.
    for (const auto &r : rows)
        db.connection->execute(QStringLiteral("INSERT INTO KORVA_NFE.SERVIDORES_SEFAZ (ID_SERVIDOR_SEFAZ, DOCUMENTO, SERVICO, UF, AMBIENTE, MODO, "
                                              "ENDERECO) VALUES (:ID, :DOC, :SERV, :UF, :AMB, :MODO, :END)"),
                               db::Params{{QStringLiteral("ID"), r.id},
                                          {QStringLiteral("DOC"), QString::fromLatin1(r.documento)},
                                          {QStringLiteral("SERV"), QString::fromLatin1(r.servico)},
                                          {QStringLiteral("UF"), QString::fromLatin1(r.uf)},
                                          {QStringLiteral("AMB"), r.ambiente},
                                          {QStringLiteral("MODO"), QString::fromLatin1(r.modo)},
                                          {QStringLiteral("END"), r.endereco}});
    // The table is read once into memory; the components then look addresses up there and not in
    // the database.
    const auto table = std::make_shared<TabelaServidoresSefaz>(edoc::LerServidoresSefaz(*db.connection));
    nfe.Servidores = table;
    cte.Servidores = table;
    // The CT-e has no row for normal mode, so it must ask in this one.
    cte.ModoOperacao = QStringLiteral("moSVCSP");
    EXPECT_EQ(edoc::LerRetornoStatusServico(nfe.StatusDoServico()).situacao, QStringLiteral("107"));
    EXPECT_EQ(edoc::LerRetornoStatusServico(cte.StatusDoServico()).situacao, QStringLiteral("107"));
    ASSERT_EQ(sefaz.requisicoes().size(), 2);
    // The paths differ from those of the fixture's own table, which proves that the addresses came
    // from the database.
    EXPECT_EQ(sefaz.requisicoes()[0].path, "/tabela/NFe/status");
    EXPECT_EQ(sefaz.requisicoes()[1].path, "/tabela/CTe/svcsp");
    // Names compare without case; another environment or state has no address.
    EXPECT_EQ(table->endereco(QStringLiteral("nfe"), ServicoSefaz::StatusServico, QStringLiteral("sp"), 0, QStringLiteral("MONORMAL")),
              QStringLiteral("https://producao.invalid/status"));
    // An address that is not there is an empty string at this level; turning it into an error is
    // left to the component.
    EXPECT_TRUE(table->endereco(QStringLiteral("NFe"), ServicoSefaz::StatusServico, QStringLiteral("RS"), 1, QStringLiteral("moNormal")).isEmpty());
    // The database rows cover the status alone. Consultation therefore has no address, although
    // the fixture's first table had one.
    EXPECT_THROW(nfe.ConsultarNF(kNFeAutorizada), OperacaoFiscalError);
}

// --- distribution over pages ----------------------------------------------------------------------------

TEST_F(SefazServices, ADistributionOfSeveralPagesReturnsEveryDocumentOnceUnzipped)
{
    std::vector<DocumentoAutoridade> docs;
    // Keys 101 to 105, all addressed to the company, so each can be recognised in the result by
    // its number.
    for (int n = 1; n <= 5; ++n) {
        DocumentoAutoridade d;
        d.chave = chave("55", 100 + n);
        d.protocolo = QStringLiteral("13526000090000%1").arg(n);
        d.dhRecbto = QStringLiteral("2026-03-10T09:15:00-03:00");
        d.destinatario = kEmpresa;
        docs.push_back(d);
    }
    // A document for another company, which must take up a number in the sequence without being
    // delivered.
    DocumentoAutoridade other;
    other.chave = chave("55", 200);
    other.destinatario = QStringLiteral("11222333000181");
    // Inserted as the third document and so given NSU 3, leaving a gap in the company's own
    // sequence: 1, 2, 4, 5, 6.
    docs.insert(docs.begin() + 2, other);
    sefaz.carregar(docs);
    // Two per page forces the download to go on by itself from the last number of each page.
    sefaz.setTamanhoPagina(2);

    QString last;
    // Starting from 0 asks for everything, and `last` receives the point where the next download
    // is to begin.
    const std::vector<DocumentoDistribuido> got = nfe.BaixarDocumentosDestinados("35", kEmpresa, "0", &last);
    // NSU 3 is the other company's.
    const struct
    {
        const char *nsu;
        int number;
    } expected[] = {{"000000000000001", 101}, {"000000000000002", 102}, {"000000000000004", 103}, {"000000000000005", 104}, {"000000000000006", 105}};
    // Fatal, because the loop indexes `expected` by the number of documents received.
    ASSERT_EQ(got.size(), std::size(expected));
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].nsu.toStdString(), expected[i].nsu);
        // Before any manifestation the recipient is given the summary, not the complete document.
        EXPECT_EQ(got[i].schema, QStringLiteral("resNFe_v1.01.xsd"));
        EXPECT_TRUE(got[i].xml.startsWith("<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\""));
        EXPECT_TRUE(got[i].xml.contains(QByteArray("<chNFe>" + chave("55", expected[i].number).toUtf8() + "</chNFe>")));
    }
    // The number is kept at its full 15 digits and is passed back in that form below.
    EXPECT_EQ(last, QStringLiteral("000000000000006"));
    // The other company's document is left out before the pages are cut: 1 and 2, 4 and 5, then 6.
    // Had it filled a place, the split would be different.
    EXPECT_EQ(sefaz.requisicoes().size(), 3); // pages of 2, 2 and 1

    // After awareness of one document, the next download from there brings its complete XML and the event.
    nfe.EnviarManifestacaoDestinatario("2", chave("55", 103), kEmpresa, "", kDataHora, 1, "-03:00");
    // Continues after 6. Awareness has added two entries at the end of the sequence, 7 for the
    // complete document and 8 for the event, so the five summaries do not come again.
    const std::vector<DocumentoDistribuido> more = nfe.BaixarDocumentosDestinados("35", kEmpresa, last, &last);
    ASSERT_EQ(more.size(), 2u);
    // The schema name tells the kinds apart: procNFe is the document with its protocol, resEvento
    // the summary of an event.
    EXPECT_EQ(more[0].schema, QStringLiteral("procNFe_v4.00.xsd"));
    EXPECT_TRUE(more[0].xml.contains("<protNFe versao=\"4.00\">"));
    EXPECT_EQ(more[1].schema, QStringLiteral("resEvento_v1.01.xsd"));
    EXPECT_EQ(last, QStringLiteral("000000000000008"));
    // Nothing new: one page answered 137, nothing returned.
    EXPECT_TRUE(nfe.BaixarDocumentosDestinados("35", kEmpresa, last).empty());
}

// --- refusals and failures ------------------------------------------------------------------------------

TEST_F(SefazServices, TlsRefusesAClientWithoutTheCompanysCertificateAndAServerNotTrusted)
{
    // No client certificate at all.
    QNetworkAccessManager manager;
    // Made with Qt directly, since the component does not go out without a certificate.
    QNetworkRequest request(sefaz.url(QStringLiteral("/NFe/SP/StatusServico")));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The server's authority is accepted here, so the absent client certificate is the one thing
    // wrong with the connection.
    tls.addCaCertificates(QSslCertificate::fromPath(pki.caPem));
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/soap+xml"));
    std::unique_ptr<QNetworkReply> reply(manager.post(request, QByteArrayLiteral("<x/>")));
    // The request runs asynchronously, so a local loop waits for it to finish.
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Ends the wait after 5 seconds if no answer comes; isFinished below then reports it.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(reply->isFinished());
    EXPECT_NE(reply->error(), QNetworkReply::NoError);
    // No HTTP status at all: the connection was refused in TLS, before the authority read a
    // request.
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 0);

    // A certificate the authority's chain does not know.
    nfe.CaminhoCertificado = pki.strangerPkcs12;
    // The stranger's certificate opens with the same password, so the failure arises in the
    // connection and not on loading.
    try {
        nfe.StatusDoServico();
        ADD_FAILURE() << "did not throw";
    } catch (const ComunicacaoSefazError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("SEFAZ"))) << e.message().toStdString();
    }
    // Neither attempt got as far as a request.
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());

    // The company's certificate, but a server whose authority the kit was not told to trust.
    nfe.CaminhoCertificado = pki.clientPkcs12;
    // The address and the client certificate are right again; what is gone is the list of
    // authorities accepted for the server. The refusal now comes from the client's side.
    nfe.CertificadosConfiaveis.clear();
    try {
        nfe.StatusDoServico();
        ADD_FAILURE() << "did not throw";
    } catch (const ComunicacaoSefazError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Falha na conexão segura com a SEFAZ"))) << e.message().toStdString();
        // The reason in Portuguese, not the network layer's English.
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("): o certificado do servidor não é de uma autoridade confiável."))) << e.message().toStdString();
    }
    // The client broke off during the handshake, so the message, with the company's data in it,
    // was not sent.
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());
}

// Three ways to fail times three operations, nine runs in all, covering a plain query and the two
// kinds of event.
TEST_F(SefazServices, AStandinThatHangsOrAnswersGarbageEndsWithinTheTimeoutAndNothingIsRegistered)
{
    // `message` is the start of the expected text. The 2 seconds in the first are the limit the
    // fixture sets; change one and the other must follow.
    const struct
    {
        const char *name;
        SefazStandin::Modo modo;
        const char *message;
    } cases[] = {
        {"hangs", SefazStandin::Modo::Travar, "A SEFAZ não respondeu em 2 segundos"},
        {"answers garbage", SefazStandin::Modo::Lixo, "Retorno inválido da SEFAZ: a resposta não é um XML."},
        {"closes the connection", SefazStandin::Modo::Fechar, "Falha na comunicação com a SEFAZ"},
    };
    const struct
    {
        const char *name;
        std::function<QString()> call;
    } operations[] = {
        {"status", [&] { return nfe.StatusDoServico(); }},
        {"awareness", [&] { return nfe.EnviarManifestacaoDestinatario("2", kNFeAutorizada, kEmpresa, "", kDataHora, 1, "-03:00"); }},
        {"disagreement", [&] { return cte.EnviarDesacordo(kCTeAutorizado, kDataHora + "-03:00", kJustificativa); }},
    };
    for (const auto &c : cases)
        for (const auto &op : operations) {
            SCOPED_TRACE(std::string(c.name) + " / " + op.name);
            // Set for each run, before the call it is to affect.
            sefaz.setModo(c.modo);
            QElapsedTimer clock;
            clock.start();
            try {
                op.call();
                ADD_FAILURE() << "did not throw";
            } catch (const ComunicacaoSefazError &e) {
                // The literals are UTF-8 with accents, so they are converted explicitly; reading
                // them as Latin-1 would not match.
                EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
                // The certificate's password must not leak into a text that is shown or logged.
                EXPECT_FALSE(e.message().contains(kSenha));
                // No English reason of the network layer reaches the clerk.
                for (const char *ingles : {"error", "closed", "Connection", "host", "SSL"})
                    EXPECT_FALSE(e.message().contains(QLatin1String(ingles))) << e.message().toStdString();
            }
            // Leaves room above the limit of 2 seconds, yet not enough for a second wait: trying
            // again after a hang would take 4000 ms or more and fail here.
            EXPECT_LT(clock.elapsed(), 4000);
        }
    // An event whose answer was lost could have been recorded all the same. This makes sure that
    // no failed run did so.
    EXPECT_TRUE(sefaz.eventos().empty());
}

// Values the layouts do not accept are refused before anything is sent.
TEST_F(SefazServices, InvalidInputIsRefusedBeforeSending)
{
    // Each row has one unacceptable value among good ones, and the exact message. Replacing at
    // index 30 puts the X at character 31, inside the document's number (characters 26 to 34);
    // index 10 falls within the CNPJ, where a letter is allowed but not in lower case. The texts
    // "curta" and "ruim" have 5 and 4 characters, under the minimum of 15.
    const struct
    {
        const char *name;
        std::function<void()> call;
        QString message;
    } cases[] = {
        {"short key", [&] { nfe.ConsultarNF(QStringLiteral("3526")); },
         QStringLiteral("Chave de acesso inválida: \"3526\" (a chave tem 44 dígitos).")},
        // Letters stand only in the issuer's CNPJ (characters 7 to 18), in upper case.
        {"key with a letter in its number", [&] { cte.ConsultarCT(QString(kCTeAutorizado).replace(30, 1, QStringLiteral("X"))); },
         QStringLiteral("Chave de acesso inválida: \"%1\" (a chave tem 44 dígitos).").arg(QString(kCTeAutorizado).replace(30, 1, QStringLiteral("X")))},
        {"key with a lower-case letter in its CNPJ", [&] { cte.ConsultarCT(QString(kCTeAutorizado).replace(10, 1, QStringLiteral("x"))); },
         QStringLiteral("Chave de acesso inválida: \"%1\" (a chave tem 44 dígitos).").arg(QString(kCTeAutorizado).replace(10, 1, QStringLiteral("x")))},
        {"recipient's CNPJ in lower case",
         [&] { nfe.EnviarManifestacaoDestinatario("1", kNFeAutorizada, QStringLiteral("12abc34501de35"), "", kDataHora, 1, "-03:00"); },
         QStringLiteral("CNPJ ou CPF inválido: \"12abc34501de35\".")},
        {"recipient's CNPJ with a letter in its check digits",
         [&] { nfe.EnviarManifestacaoDestinatario("1", kNFeAutorizada, QStringLiteral("12ABC34501DE3A"), "", kDataHora, 1, "-03:00"); },
         QStringLiteral("CNPJ ou CPF inválido: \"12ABC34501DE3A\".")},
        {"recipient's CNPJ with its mask",
         [&] { nfe.EnviarManifestacaoDestinatario("1", kNFeAutorizada, QStringLiteral("12.ABC.345/01DE-35"), "", kDataHora, 1, "-03:00"); },
         QStringLiteral("CNPJ ou CPF inválido: \"12.ABC.345/01DE-35\".")},
        {"unknown event", [&] { nfe.EnviarManifestacaoDestinatario("5", kNFeAutorizada, kEmpresa, "", kDataHora, 1, "-03:00"); },
         QStringLiteral("Evento de manifestação do destinatário desconhecido: \"5\".")},
        {"operation not performed without justification",
         [&] { nfe.EnviarManifestacaoDestinatario("4", kNFeAutorizada, kEmpresa, "curta", kDataHora, 1, "-03:00"); },
         QStringLiteral("A justificativa deve ter de 15 a 255 caracteres.")},
        {"date-time without zone or time zone",
         [&] { nfe.EnviarManifestacaoDestinatario("2", kNFeAutorizada, kEmpresa, "", kDataHora, 1, ""); },
         QStringLiteral("Fuso horário do evento não informado ou inválido: \"\".")},
        {"date-time in another form", [&] { cte.EnviarDesacordo(kCTeAutorizado, "12/03/2026 08:30", kJustificativa); },
         QStringLiteral("Data e hora do evento inválida: \"12/03/2026 08:30\".")},
        {"short observation", [&] { cte.EnviarDesacordo(kCTeAutorizado, kDataHora + "-03:00", "ruim"); },
         QStringLiteral("A observação deve ter de 15 a 255 caracteres.")},
        {"CNPJ with a mask", [&] { nfe.ConsultarDistribuicaoDFe("35", "12.345.678/0001-95", "0"); },
         QStringLiteral("CNPJ ou CPF inválido: \"12.345.678/0001-95\".")},
        {"state code", [&] { nfe.ConsultarDistribuicaoDFeChave("SP", kEmpresa, kNFeAutorizada); }, QStringLiteral("Código da UF inválido: \"SP\".")},
        {"NSU", [&] { nfe.ConsultarDistribuicaoDFe("35", kEmpresa, "12a"); }, QStringLiteral("Número de sequência (NSU) inválido: \"12a\".")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "did not throw";
        } catch (const OperacaoFiscalError &e) {
            // Compared in full, since the message quotes the refused value back to the user and
            // that part has to be right as well.
            EXPECT_EQ(e.message().toStdString(), c.message.toStdString());
        }
    }
    // One check after the loop covers all the rows: a single request sent by any of them would be
    // in the list.
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());
    // Without the table of addresses nothing can be sent.
    nfe.Servidores.reset();
    // A null table is reported as an ordinary error of the operation and must not be dereferenced.
    EXPECT_THROW(nfe.StatusDoServico(), OperacaoFiscalError);
}

// A wrong certificate password is the certificate's own error, and the password is not in its message.
TEST_F(SefazServices, AWrongCertificatePasswordIsReportedWithoutThePassword)
{
    // The file remains the right one, so the password is the only reason for failure.
    nfe.SenhaCertificado = QStringLiteral("errada-123");
    try {
        nfe.ConsultarNF(kNFeAutorizada);
        ADD_FAILURE() << "did not throw";
    } catch (const CertificateError &e) {
        // Equality with the full text also shows that the password tried is not quoted. The type
        // of error matters too: it is the certificate's and not a failure of communication.
        EXPECT_EQ(e.message(), QStringLiteral("Senha do certificado digital incorreta."));
    }
    // The certificate is opened before the connection is made, so the authority sees nothing of
    // this attempt.
    EXPECT_TRUE(sefaz.requisicoes().isEmpty());
}

} // namespace
