// The components' e-mail of the documents, through the stand-in kit's SMTP sink: the XML and the PDF arrive
// byte-identical over STARTTLS and over TLS from the first byte; a refused login, a refused recipient, a
// server without TLS, an unreadable attachment and a server that is not there end in a Portuguese message
// and leave nothing delivered.
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal/MailSender.h"
#include "standins/kit/HttpStandin.h"
#include "standins/kit/SmtpSink.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QSslSocket>
#include <QTcpServer>

#include <functional>

using namespace korva;
using namespace korva::fiscal;
using korva::standins::MailMessage;
using korva::standins::SmtpSink;

namespace {

// The same constant fills the settings, the sink's required login and the searches for a leak, so
// those searches look for exactly the value the component was given.
const QString Senha = QStringLiteral("s3nh@-do-smtp");

// A PDF-like file with every byte value, so that any re-encoding of the attachment shows.
QByteArray pdfBytes()
{
    // The opening line and the four high bytes come first. With the 256 values appended below and
    // the closing marker, the result is 15 + 256 + 7 = 278 bytes.
    QByteArray b("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    // The values are appended one at a time because a QByteArray built from a plain literal stops
    // at the first zero byte, and zero is the first value here.
    for (int i = 0; i < 256; ++i)
        b += char(i);
    return b + "\n%%EOF\n";
}

// Accented letters and both kinds of line ending, LF after the declaration and CRLF at the end,
// make a charset conversion or a line-ending normalisation show up as a difference.
const QByteArray XmlBytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cteProc><xNome>Frigorífico São José</xNome></cteProc>\r\n";

// Gives each test its own temporary directory with the two attachments, a TLS configuration for
// the sink and a filled-in set of mail settings. The keys and certificates come from the base
// class, whose pkiOk must be true before they are used.
class DocumentEmail : public test::ComPkiDeTeste
{
protected:
    // Must stay repeatable: the failures test calls it again for each case, and it then rewrites
    // the same two paths in the same directory.
    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        ASSERT_TRUE(dir.isValid());
        // The delivery test expects these two names, without the directory, as the attachments'
        // file names, so a change here has to be made there too.
        xml = dir.filePath(QStringLiteral("35260312345678000190570010000012341000012345.xml"));
        pdf = dir.filePath(QStringLiteral("35260312345678000190570010000012341000012345.pdf"));
        ASSERT_TRUE(test::writeBytes(xml, XmlBytes));
        ASSERT_TRUE(test::writeBytes(pdf, pdfBytes()));
    }

    QSslConfiguration tls() const { return standins::serverTls(test::readFile(pki.serverCertPem), test::readFile(pki.serverKeyPem)); }

    // The settings the manager gives before each send.
    void configura(TspdComponent &c, quint16 porta, bool implicito) const
    {
        // The failure tests expect this address inside the error text, followed by the port.
        c.EmailSettings.ServidorSmtp = QStringLiteral("127.0.0.1");
        c.EmailSettings.Porta = porta;
        c.EmailSettings.Remetente = QStringLiteral("fiscal@serraalta.example");
        c.EmailSettings.Usuario = QStringLiteral("fiscal");
        c.EmailSettings.Senha = Senha;
        c.EmailSettings.Destinatarios = QStringLiteral("compras@cliente.example");
        c.EmailSettings.CC = QStringLiteral("contador@cliente.example");
        c.EmailSettings.BCC = QStringLiteral("arquivo@serraalta.example");
        c.EmailSettings.Assunto = QStringLiteral("Envio de Conhecimento Transporte Eletrônico CT-e: 1234");
        c.EmailSettings.Mensagem = QStringLiteral("Segue em anexo o XML e o PDF do Conhecimento Transporte Eletrônico");
        c.EmailSettings.TlsImplicito = implicito;
        // The test authority is trusted explicitly. The failure case that clears this setting
        // shows the same server certificate being refused without it.
        c.EmailSettings.CertificadosConfiaveis = pki.caPem;
        c.TimeoutSegundos = 10;
    }

    QTemporaryDir dir;
    QString xml;
    QString pdf;
};

TEST_F(DocumentEmail, EachComponentDeliversBothFilesByteIdentical)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS in this Qt";
    TspdNFe nfe;
    TspdCTe cte;
    TspdMDFe mdfe;
    // The settings go in through the pointer and the send goes through the lambda, so both must
    // name the same object in a row. The argument order differs: the NF-e call takes the PDF first
    // and the other two take the XML first, yet the message is expected to carry the XML first in
    // all three.
    const struct
    {
        const char *name;
        TspdComponent *componente;
        bool implicito;
        std::function<void()> envia;
    } cases[] = {
        {"NF-e over STARTTLS", &nfe, false, [&] { nfe.EnviarNotaDestinatarioAnexos(pdf, xml); }},
        {"CT-e over STARTTLS", &cte, false, [&] { cte.EnviarConhecimentoTomadorAnexos(xml, pdf); }},
        {"MDF-e over smtps, recipient given in the call", &mdfe, true, [&] { mdfe.EnviaEmailXMLMDFe(xml, pdf, QStringLiteral("compras@cliente.example")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new sink for each case keeps the count of one message and the transcript free of what
        // the previous component sent.
        SmtpSink sink;
        ASSERT_TRUE(c.implicito ? sink.listenImplicitTls(tls()) : sink.listen(tls()));
        sink.requireCredentials(QStringLiteral("fiscal"), Senha);
        // The port is read after the sink has started listening, so this call cannot move above
        // the listen.
        configura(*c.componente, sink.port(), c.implicito);
        // With the setting emptied, the address expected below can only come from the argument.
        // The copy and the blind copy still come from the settings.
        if (c.componente == &mdfe)
            mdfe.EmailSettings.Destinatarios.clear(); // the call's recipient is the one used
        ASSERT_NO_THROW(c.envia());

        const QList<MailMessage> messages = sink.messages();
        ASSERT_EQ(messages.size(), 1);
        const MailMessage &m = messages[0];
        EXPECT_TRUE(m.tls);
        EXPECT_EQ(m.authUser, QStringLiteral("fiscal"));
        EXPECT_EQ(m.mailFrom, "fiscal@serraalta.example");
        // The envelope is compared in order: main recipient, copy, blind copy. The extra
        // parentheses keep the commas of the list from splitting the macro's arguments.
        EXPECT_EQ(m.recipients, (QList<QByteArray>{"compras@cliente.example", "contador@cliente.example", "arquivo@serraalta.example"}));
        EXPECT_EQ(m.header("to"), QStringLiteral("compras@cliente.example"));
        EXPECT_EQ(m.header("cc"), QStringLiteral("contador@cliente.example"));
        // The raw message is searched whole, while the envelope check above has already shown that
        // the blind copy was a recipient.
        EXPECT_FALSE(m.raw.contains("arquivo@serraalta.example")) << "the blind copy is in no header";
        EXPECT_EQ(m.subject(), QStringLiteral("Envio de Conhecimento Transporte Eletrônico CT-e: 1234"));
        EXPECT_EQ(m.text, QStringLiteral("Segue em anexo o XML e o PDF do Conhecimento Transporte Eletrônico"));
        ASSERT_EQ(m.attachments.size(), 2);
        EXPECT_EQ(m.attachments[0].fileName, QStringLiteral("35260312345678000190570010000012341000012345.xml"));
        EXPECT_EQ(m.attachments[0].contentType, "application/xml");
        EXPECT_EQ(m.attachments[0].data, XmlBytes);
        EXPECT_EQ(m.attachments[1].fileName, QStringLiteral("35260312345678000190570010000012341000012345.pdf"));
        EXPECT_EQ(m.attachments[1].contentType, "application/pdf");
        EXPECT_EQ(m.attachments[1].data, pdfBytes());
        // The sink gives out a digest of the password it received, so the expected value is hashed
        // the same way, from UTF-8 and written in hexadecimal.
        EXPECT_EQ(sink.lastPasswordSha256(), QCryptographicHash::hash(Senha.toUtf8(), QCryptographicHash::Sha256).toHex());
        // Checked in both directions: the command must appear when the connection starts in the
        // clear and must be absent when TLS runs from the first byte.
        EXPECT_EQ(sink.transcript().contains("STARTTLS"), !c.implicito);
    }
}

// Every failure names what went wrong in Portuguese (with the server's refusal when it answered one), never
// the password, and the sink holds no message afterwards.
TEST_F(DocumentEmail, FailuresExplainThemselvesAndDeliverNothing)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS in this Qt";
    const struct
    {
        const char *name;
        std::function<bool(SmtpSink &)> prepara; // listens and scripts the sink
        std::function<void(TspdCTe &)> estraga;  // changes the settings or the files
        // A fragment looked for inside the message, not the whole of it. Where it includes the
        // PDF's path it stays valid through the loop, because the repeated set-up assigns the same
        // path.
        QString esperado;
        bool conecta; // whether the sender may reach the server at all
    } cases[] = {
        {"login refused",
         [&](SmtpSink &s) { s.requireCredentials(QStringLiteral("fiscal"), QStringLiteral("outra")); return s.listen(tls()); }, {},
         QStringLiteral("o servidor recusou o usuário ou a senha. Resposta do servidor: 535 5.7.8 Credenciais inválidas"), true},
        {"copy recipient refused: the main one gets nothing either",
         [&](SmtpSink &s) { s.reject(SmtpSink::Step::RcptTo, "550 5.1.1 Caixa postal inexistente"); return s.listen(tls()); }, {},
         QStringLiteral("o servidor recusou o envio. Resposta do servidor: 550 5.1.1 Caixa postal inexistente"), true},
        {"message refused at the end of its data",
         [&](SmtpSink &s) { s.reject(SmtpSink::Step::Data, "554 5.7.1 Mensagem recusada"); return s.listen(tls()); }, {},
         QStringLiteral("Resposta do servidor: 554 5.7.1 Mensagem recusada"), true},
        {"server without STARTTLS: the login never goes in the clear", [](SmtpSink &s) { return s.listen(); }, {},
         QStringLiteral("o servidor não oferece conexão segura (STARTTLS)"), true},
        {"certificate of an authority not trusted", [&](SmtpSink &s) { return s.listen(tls()); },
         [](TspdCTe &c) { c.EmailSettings.CertificadosConfiaveis.clear(); }, QStringLiteral("o certificado do servidor não é confiável"), true},
        {"PDF not there: nothing is sent", [&](SmtpSink &s) { return s.listen(tls()); },
         [&](TspdCTe &) { QFile::remove(pdf); }, QStringLiteral("Não foi possível ler o anexo do e-mail: ") + pdf, false},
        {"no sender configured", [&](SmtpSink &s) { return s.listen(tls()); },
         [](TspdCTe &c) { c.EmailSettings.Remetente.clear(); }, QStringLiteral("O remetente do e-mail não está configurado."), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case that removes the PDF would otherwise leave the next one, without a sender, with
        // a missing attachment as well.
        SetUp(); // the files again
        SmtpSink sink;
        ASSERT_TRUE(c.prepara(sink));
        // A new component for each case, so a setting cleared by one does not reach the next.
        TspdCTe cte;
        configura(cte, sink.port(), false);
        // Runs after the settings are filled in, which would otherwise overwrite the change. Cases
        // with nothing to spoil hold an empty function, and calling that would throw.
        if (c.estraga)
            c.estraga(cte);
        try {
            cte.EnviarConhecimentoTomadorAnexos(xml, pdf);
            ADD_FAILURE() << "reported as sent";
        } catch (const EmailError &e) {
            EXPECT_TRUE(e.message().contains(c.esperado)) << e.what();
            EXPECT_FALSE(e.message().contains(Senha)) << e.what();
            // Failures found before any connection carry their own text, so the prefix naming the
            // server and port is required only of the cases that reach it.
            if (c.conecta) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível enviar o e-mail pelo servidor 127.0.0.1:%1: ").arg(sink.port())))
                    << e.what();
            }
        }
        EXPECT_TRUE(sink.messages().isEmpty());
        // The sink is listening in these cases too, so an empty transcript shows that the
        // component stopped by itself and not that there was nobody to answer.
        if (!c.conecta) {
            EXPECT_TRUE(sink.transcript().isEmpty()) << "the server was called";
        }
        for (const QByteArray &line : sink.transcript())
            EXPECT_FALSE(line.contains(Senha.toUtf8()));
    }
}

TEST_F(DocumentEmail, UnreachableServerIsNamed)
{
    // Listening without naming a port makes the system pick a free one. It has to be read before
    // the close, since a closed server reports port 0, and after the close nothing of this test
    // answers there.
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    const quint16 porta = livre.serverPort();
    livre.close();
    TspdNFe nfe;
    configura(nfe, porta, true);
    try {
        nfe.EnviarNotaDestinatarioAnexos(pdf, xml);
        ADD_FAILURE() << "reported as sent";
    } catch (const EmailError &e) {
        // The whole text is compared here, not a fragment, so any change of wording in this
        // message breaks the test.
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível enviar o e-mail pelo servidor 127.0.0.1:%1: o servidor não aceitou a conexão "
                                              "(fora do ar ou porta errada).")
                                   .arg(porta));
    }
}

// The smtps setting and the trusted authorities come from the component's file.
TEST_F(DocumentEmail, IniGivesImplicitTlsAndAuthorities)
{
    const QString ini = dir.filePath(QStringLiteral("mdfeConfig.ini"));
    // The keys in the file are not all spelled like the fields: Servidor here stands beside a
    // field called ServidorSmtp. The test checks the last three values and sends nothing.
    ASSERT_TRUE(test::writeBytes(ini, "[Email]\nServidor=smtp.serraalta.example\nPorta=465\nTlsImplicito=true\nCertificadosConfiaveis=/etc/korva/smtp-ca.pem\n"));
    TspdMDFe mdfe;
    mdfe.LoadConfig(ini);
    EXPECT_TRUE(mdfe.EmailSettings.TlsImplicito);
    EXPECT_EQ(mdfe.EmailSettings.Porta, 465);
    EXPECT_EQ(mdfe.EmailSettings.CertificadosConfiaveis, QStringLiteral("/etc/korva/smtp-ca.pem"));
    // A second component that loads no file shows the default, apart from the value just read into
    // the first.
    TspdMDFe padrao;
    EXPECT_FALSE(padrao.EmailSettings.TlsImplicito) << "STARTTLS unless the file says otherwise";
}

} // namespace
