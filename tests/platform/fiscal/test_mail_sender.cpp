/*
 * Checks how an e-mail is turned into MIME bytes and how a send fails, without needing a mail
 * server. The cases start from one valid message built by a local helper. The composing test
 * compares it with fixed bytes, the refusal test spoils one field at a time, and the failure test
 * sends it to a closed local port. Composing and sending both report failure by throwing
 * EmailError.
 */
#include "platform/fiscal/MailSender.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>
#include <QTcpServer>
#include <QTimeZone>

using namespace korva::fiscal;

namespace {

MensagemEmail mensagem()
{
    MensagemEmail m;
    m.remetente = QStringLiteral("nfe@serraalta.example");
    m.para = {QStringLiteral("compras@cliente.example")};
    m.copia = {QStringLiteral("fiscal@cliente.example")};
    m.copiaOculta = {QStringLiteral("arquivo@serraalta.example")};
    // The Ô takes two bytes in UTF-8, so these 28 characters are 29 bytes and their base64 is 40
    // characters ending in one "=".
    m.assunto = QStringLiteral("NOTA FISCAL ELETRÔNICA : 501");
    m.texto = QStringLiteral("Segue em anexo o XML.");
    m.anexos = {{QStringLiteral("501.xml"), QStringLiteral("application/xml"), QByteArray("<nfeProc/>")}};
    return m;
}

// The message on the wire, worked out by hand: the subject in an encoded word of its UTF-8, the text and
// the attachment in base64, the blind copy in no header, CRLF line ends.
TEST(MailSender, MessageIsComposedAsMime)
{
    // A fixed offset of -3 * 3600 = -10800 seconds gives "-0300" in the Date header whatever the
    // time zone of the machine running the test.
    const QDateTime data(QDate(2026, 3, 20), QTime(14, 5, 9), QTimeZone(-3 * 3600));
    const QByteArray mime = composeEmail(mensagem(), data, "FRONTEIRA");
    const QByteArray esperado =
        "Date: Fri, 20 Mar 2026 14:05:09 -0300\r\n"
        "From: nfe@serraalta.example\r\n"
        "To: compras@cliente.example\r\n"
        "Cc: fiscal@cliente.example\r\n"
        "Subject: =?UTF-8?B?Tk9UQSBGSVNDQUwgRUxFVFLDlE5JQ0EgOiA1MDE=?=\r\n";
    ASSERT_TRUE(mime.startsWith(esperado)) << mime.constData();
    // Headers and body are compared in two pieces because the Message-ID, which has no fixed
    // expected value, stands between Subject and MIME-Version.
    const QByteArray corpo = mime.mid(mime.indexOf("MIME-Version"));
    EXPECT_EQ(corpo,
              QByteArray("MIME-Version: 1.0\r\n"
                         "Content-Type: multipart/mixed; boundary=\"FRONTEIRA\"\r\n\r\n"
                         "--FRONTEIRA\r\n"
                         "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                         "U2VndWUgZW0gYW5leG8gbyBYTUwu\r\n"
                         "--FRONTEIRA\r\n"
                         "Content-Type: application/xml; name=\"501.xml\"\r\n"
                         "Content-Transfer-Encoding: base64\r\n"
                         "Content-Disposition: attachment; filename=\"501.xml\"\r\n\r\n"
                         "PG5mZVByb2MvPg==\r\n"
                         "--FRONTEIRA--\r\n"));
    EXPECT_FALSE(mime.contains("arquivo@serraalta.example"));
    const int id = int(mime.indexOf("Message-ID: <"));
    ASSERT_GE(id, 0);
    // The length, the next CRLF minus `id`, cuts out just this header line. Its identifier must
    // end in the sender's own domain.
    EXPECT_TRUE(mime.mid(id, mime.indexOf("\r\n", id) - id).endsWith("@serraalta.example>"));
}

// Headers cannot be smuggled in through an address, the subject or an attachment's name.
TEST(MailSender, InjectedHeadersAndBadAddressesAreRefused)
{
    const struct
    {
        const char *title;
        std::function<void(MensagemEmail &)> estraga;
    } cases[] = {
        {"line break in the subject", [](MensagemEmail &m) { m.assunto = QStringLiteral("NF-e\r\nBcc: todos@fora.example"); }},
        {"two addresses in one", [](MensagemEmail &m) { m.para = {QStringLiteral("a@x.example, b@y.example")}; }},
        {"header in an address", [](MensagemEmail &m) { m.copia = {QStringLiteral("a@x.example\r\nBcc: b@y.example")}; }},
        {"no at sign", [](MensagemEmail &m) { m.remetente = QStringLiteral("nfe.serraalta.example"); }},
        {"bad blind copy", [](MensagemEmail &m) { m.copiaOculta = {QStringLiteral("<b@y.example>")}; }},
        {"no recipient", [](MensagemEmail &m) { m.para.clear(); }},
        {"quote in an attachment name", [](MensagemEmail &m) { m.anexos[0].nome = QStringLiteral("a\".xml"); }},
        {"path in an attachment name", [](MensagemEmail &m) { m.anexos[0].nome = QStringLiteral("../a.xml"); }},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.title);
        // A fresh message for each case keeps one case's damage out of the next, so a refusal can
        // only come from the field just changed.
        MensagemEmail m = mensagem();
        k.estraga(m);
        EXPECT_THROW(composeEmail(m, QDateTime::currentDateTime()), EmailError);
    }
}

// A server that is not there fails the send at once with a Portuguese message that names it and never
// the password.
TEST(MailSender, UnreachableServerFailsWithoutTheSecret)
{
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    // The system picks a free port in listen(), and it must be read before close(), after which
    // serverPort() returns 0.
    const quint16 porta = livre.serverPort();
    livre.close(); // nothing listens there now
    ServidorSmtp s;
    s.host = QStringLiteral("127.0.0.1");
    s.porta = porta;
    s.usuario = QStringLiteral("nfe");
    s.senha = QStringLiteral("segredo-do-smtp");
    s.timeoutSegundos = 5;
    QElapsedTimer relogio;
    relogio.start();
    try {
        enviaEmail(s, mensagem(), QDateTime::currentDateTime());
        // Reached only if the send returns normally; without it a missing exception would let the
        // test pass.
        ADD_FAILURE() << "a send without a server was reported as done";
    } catch (const EmailError &e) {
        const QString texto = e.message();
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Não foi possível enviar o e-mail pelo servidor 127.0.0.1:%1").arg(porta))) << e.what();
        EXPECT_FALSE(texto.contains(QStringLiteral("segredo")));
    }
    // The limit is the 5 second timeout plus one second of slack.
    EXPECT_LT(relogio.elapsed(), 6000);
    // A host with characters no host name has must also end in EmailError; it runs after the time
    // check, so it does not count towards it.
    s.host = QStringLiteral("smtp.example;rm -rf");
    EXPECT_THROW(enviaEmail(s, mensagem(), QDateTime::currentDateTime()), EmailError);
}

} // namespace
