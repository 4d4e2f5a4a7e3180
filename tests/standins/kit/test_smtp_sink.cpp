// The kit's SMTP sink: a mail with two attachments sent by curl's command line (plain and STARTTLS, AUTH
// PLAIN and LOGIN) arrives byte-identical and decoded; credentials and rejections; the MIME reading.
#include "standins/kit/HttpStandin.h"
#include "standins/kit/SmtpSink.h"
#include "tests/support/Files.h"
#include "tests/support/Pkcs12.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>

using namespace korva;
using korva::standins::MailMessage;
using korva::standins::SmtpSink;

namespace {

// 768 bytes: every byte value three times.
QByteArray binaryAttachment()
{
    QByteArray b;
    // Base64 turns 3 bytes into 4 characters, so these 768 bytes give 1024 characters without
    // padding. NUL, CR and LF are among the values, so data handled as text would not survive.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 256; ++i)
            b += char(i);
    return b;
}

// Ends each line with CRLF, the last one too, so that the boundary after it starts its own line.
// The binary attachment's 1024 characters become 13 lines of 76 and one of 36.
QByteArray wrapped(const QByteArray &base64)
{
    QByteArray out;
    for (qsizetype i = 0; i < base64.size(); i += 76)
        out += base64.mid(i, 76) + "\r\n";
    return out;
}

// The message as a mail client writes it: a text part in ISO-8859-1 quoted-printable (with a line that
// starts with a dot, which SMTP must carry), a binary attachment in base64 and a CSV in quoted-printable
// whose name is written per RFC 2231.
QByteArray mailWithTwoAttachments()
{
    // The checks rely on two MIME rules: the CRLF before a boundary belongs to the boundary and
    // not to the part, and the line above the first boundary belongs to no part. The tests compare
    // what arrives with a second call of this function, so its result must not vary.
    return "From: Compras <compras@frigo.com.br>\r\n"
           "To: fiscal@frigo.com.br\r\n"
           "Cc: copia@frigo.com.br\r\n"
           "Subject: =?UTF-8?B?Tm90YSBmaXNjYWwgbsK6IDEyIOKAkyBhw6fDo28=?=\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed;\r\n"
           " boundary=\"=_fronteira_1\"\r\n"
           "\r\n"
           "Mensagem em MIME.\r\n"
           "--=_fronteira_1\r\n"
           "Content-Type: text/plain; charset=ISO-8859-1\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n"
           "\r\n"
           "Segue a nota de a=E7=FAcar.\r\n"
           ".linha com ponto\r\n"
           "--=_fronteira_1\r\n"
           "Content-Type: application/octet-stream; name=\"boleto.bin\"\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "Content-Disposition: attachment; filename=\"boleto.bin\"\r\n"
           "\r\n" +
           wrapped(binaryAttachment().toBase64()) +
           "--=_fronteira_1\r\n"
           "Content-Type: text/csv; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n"
           "Content-Disposition: attachment; filename*=UTF-8''pre%C3%A7os.csv\r\n"
           "\r\n"
           "C=C3=B3digo;Descri=C3=A7=C3=A3o\r\n"
           "1;A=C3=A7=C3=BAcar =3D 2 kg;linha longa que continua=\r\n"
           " depois da quebra suave\r\n"
           "--=_fronteira_1--\r\n";
}

// The CSV part once decoded: the soft line break is gone, the CRLF between the rows stays and none
// follows the last row. The literals are split after \xb3 and \xba because the next letters, d and
// c, are hexadecimal digits that the escape would take in.
const QByteArray CsvBytes = "C\xc3\xb3" "digo;Descri\xc3\xa7\xc3\xa3o\r\n1;A\xc3\xa7\xc3\xba" "car = 2 kg;linha longa que continua depois da quebra suave";

struct Curl
{
    // Stays -1 when curl did not start, did not finish in time or crashed, which keeps those cases
    // apart from an error that curl itself reports.
    int exitCode = -1;
    QByteArray errors;
};

// Waiting for curl blocks the calling thread without running its event loop, so the sink has to
// answer from another thread.
Curl curlSend(quint16 port, const QString &file, const QStringList &extra)
{
    // -sS turns the progress meter off but keeps error texts on stderr. curl gives up after 10
    // seconds, before the 15-second wait below, so a stalled dialogue ends with curl's own code.
    QStringList args = {QStringLiteral("-sS"), QStringLiteral("--max-time"), QStringLiteral("10"), QStringLiteral("smtp://127.0.0.1:%1").arg(port),
                        QStringLiteral("--mail-from"), QStringLiteral("compras@frigo.com.br"), QStringLiteral("--mail-rcpt"),
                        QStringLiteral("fiscal@frigo.com.br"), QStringLiteral("--mail-rcpt"), QStringLiteral("copia@frigo.com.br"),
                        QStringLiteral("--upload-file"), file};
    args += extra;
    QProcess curl;
    curl.start(QStringLiteral("curl"), args);
    Curl out;
    if (!curl.waitForFinished(15000))
        return out;
    out.exitCode = curl.exitStatus() == QProcess::NormalExit ? curl.exitCode() : -1;
    out.errors = curl.readAllStandardError();
    return out;
}

// The certificates and the message are written once for the suite and then only read. The set-up
// records its outcome in flags, which a test asserts before it uses the files.
class SmtpSinkKit : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        pkiOk = test::writeTestPki(folder->path(), QStringLiteral("senha-smtp"), pki);
        // The file object closes at the end of this function, which flushes the message before a
        // test hands the path to curl.
        QFile f(folder->filePath(QStringLiteral("mensagem.eml")));
        emlOk = f.open(QIODevice::WriteOnly) && f.write(mailWithTwoAttachments()) > 0;
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static QString eml() { return folder->filePath(QStringLiteral("mensagem.eml")); }

    static inline QTemporaryDir *folder = nullptr;
    static inline test::TestPki pki;
    static inline bool pkiOk = false;
    static inline bool emlOk = false;
};

TEST_F(SmtpSinkKit, AMailWithTwoAttachmentsArrivesByteIdenticalOverPlainAndStartTls)
{
    ASSERT_TRUE(pkiOk && emlOk);
    const struct
    {
        const char *name;
        bool startTls;
        const char *mechanism;
    } cases[] = {
        {"plain connection, AUTH PLAIN", false, "PLAIN"},
        {"STARTTLS, AUTH LOGIN", true, "LOGIN"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.startTls && !QSslSocket::supportsSsl())
            continue;
        SmtpSink sink;
        ASSERT_TRUE(c.startTls ? sink.listen(standins::serverTls(test::readFile(pki.serverCertPem), test::readFile(pki.serverKeyPem))) : sink.listen());
        // curl splits name and password at the first colon. The login option holds it to the
        // mechanism that the row names.
        QStringList extra = {QStringLiteral("--user"), QStringLiteral("compras:s3nh@-smtp"), QStringLiteral("--login-options"),
                             QStringLiteral("AUTH=%1").arg(QLatin1String(c.mechanism))};
        // --ssl-reqd makes curl fail rather than go on in plain text when STARTTLS is not
        // available. With --cacert it checks the server against the test CA, so the certificate
        // must also be valid for 127.0.0.1.
        if (c.startTls)
            extra += {QStringLiteral("--ssl-reqd"), QStringLiteral("--cacert"), pki.caPem};
        const Curl sent = curlSend(sink.port(), eml(), extra);
        ASSERT_EQ(sent.exitCode, 0) << sent.errors.constData();

        // Nothing waits here, so the sink must have stored the message by the time curl exits. The
        // local list keeps the reference m valid.
        const QList<MailMessage> messages = sink.messages();
        ASSERT_EQ(messages.size(), 1);
        const MailMessage &m = messages[0];
        EXPECT_EQ(m.mailFrom, "compras@frigo.com.br");
        EXPECT_EQ(m.recipients, (QList<QByteArray>{"fiscal@frigo.com.br", "copia@frigo.com.br"}));
        EXPECT_EQ(m.authUser, QStringLiteral("compras"));
        EXPECT_EQ(m.authMechanism, QByteArray(c.mechanism));
        EXPECT_EQ(m.tls, c.startTls);
        // curl sends the dotted line as "..linha com ponto", since a lone dot ends the data. The
        // sink has to take off that one dot and no more.
        EXPECT_EQ(m.raw, mailWithTwoAttachments()) << "dot-stuffing undone, nothing else changed";
        EXPECT_EQ(m.subject(), QStringLiteral("Nota fiscal nº 12 – ação"));
        EXPECT_EQ(m.header("cc"), QStringLiteral("copia@frigo.com.br"));
        EXPECT_EQ(m.text, QStringLiteral("Segue a nota de açúcar.\r\n.linha com ponto"));
        ASSERT_EQ(m.attachments.size(), 2);
        EXPECT_EQ(m.attachments[0].fileName, QStringLiteral("boleto.bin"));
        EXPECT_EQ(m.attachments[0].contentType, "application/octet-stream");
        EXPECT_EQ(m.attachments[0].data, binaryAttachment());
        EXPECT_EQ(m.attachments[1].fileName, QStringLiteral("preços.csv"));
        EXPECT_EQ(m.attachments[1].contentType, "text/csv");
        // An attachment stays bytes: its transfer encoding is undone, but its charset is not
        // applied.
        EXPECT_EQ(m.attachments[1].data, CsvBytes);

        // The password is kept only as its SHA-256, and the transcript hides the AUTH payloads.
        EXPECT_EQ(sink.lastPasswordSha256(), "26fe5f4148b16c3c789dcc83fbb8864338db0dbb1b7a5307609f3f1b81f2fa12");
        const QList<QByteArray> transcript = sink.transcript();
        // The list's contains compares whole entries, so the mechanism must stand alone on its
        // line, and the payload must be recorded as exactly three asterisks.
        EXPECT_TRUE(transcript.contains(QByteArray("AUTH ") + c.mechanism)) << transcript.join('|').constData();
        EXPECT_TRUE(transcript.contains("***")) << transcript.join('|').constData();
        // Here contains searches within the line. The base64 forms are looked for too, because
        // AUTH carries credentials that way.
        for (const QByteArray &line : transcript) {
            EXPECT_FALSE(line.contains("s3nh@")) << line.constData();
            EXPECT_FALSE(line.contains("czNuaEAtc210cA==") || line.contains("AGNvbXByYXMAczNuaEAtc210cA==")) << line.constData();
        }
        EXPECT_EQ(transcript.contains("STARTTLS"), c.startTls);
    }
}

TEST_F(SmtpSinkKit, WrongCredentialsAndScriptedRejectionsKeepNoMessage)
{
    ASSERT_TRUE(emlOk);
    // A row without a step leaves the refusal to the password check. The others carry the right
    // password, so that the scripted reply is what stops curl.
    const struct
    {
        const char *name;
        QString password;
        std::optional<SmtpSink::Step> step;
        QByteArray reply;
    } cases[] = {
        {"wrong password", QStringLiteral("errada"), std::nullopt, {}},
        {"recipient refused", QStringLiteral("s3nh@-smtp"), SmtpSink::Step::RcptTo, "550 5.1.1 Caixa postal inexistente"},
        {"data refused", QStringLiteral("s3nh@-smtp"), SmtpSink::Step::Data, "554 5.7.1 Mensagem recusada"},
        {"sender refused", QStringLiteral("s3nh@-smtp"), SmtpSink::Step::MailFrom, "553 5.7.1 Remetente recusado"},
        {"greeting refused", QStringLiteral("s3nh@-smtp"), SmtpSink::Step::Greeting, "421 4.3.2 Fora do ar"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpSink sink;
        ASSERT_TRUE(sink.listen());
        sink.requireCredentials(QStringLiteral("compras"), QStringLiteral("s3nh@-smtp"));
        // Set before curl connects, since the greeting is the first thing a client receives.
        if (c.step)
            sink.reject(*c.step, c.reply);
        const Curl sent = curlSend(sink.port(), eml(), {QStringLiteral("--user"), QStringLiteral("compras:") + c.password});
        EXPECT_NE(sent.exitCode, 0);
        // -1 is not 0 either, so without this check a missing or hanging curl would pass for a
        // refusal.
        EXPECT_NE(sent.exitCode, -1) << "curl did not finish";
        EXPECT_TRUE(sink.messages().isEmpty());
    }
    // Without the rejection the same sink takes the mail.
    SmtpSink sink;
    ASSERT_TRUE(sink.listen());
    // The same step and reply as in the refused row above. This sink asks for no credentials and
    // curl sends none, so the user stays empty.
    sink.reject(SmtpSink::Step::RcptTo, "550 5.1.1 Caixa postal inexistente");
    sink.clearRejections();
    EXPECT_EQ(curlSend(sink.port(), eml(), {}).exitCode, 0);
    ASSERT_EQ(sink.messages().size(), 1);
    EXPECT_TRUE(sink.messages()[0].authUser.isEmpty());
}

TEST(MailReading, HeaderWordsQuotedPrintableAndNestedParts)
{
    // The blank between two encoded words goes, so Pe and dido join, but the one before 12 stays.
    // Charset and encoding letters count in either case, and raw UTF-8 passes unchanged.
    const struct
    {
        const char *name;
        QByteArray value;
        QString decoded;
    } words[] = {
        {"plain text", "Boleto de março", QStringLiteral("Boleto de março")},
        {"base64 UTF-8", "=?UTF-8?B?YcOnw6Nv?=", QStringLiteral("ação")},
        {"Q in ISO-8859-1 with underscore blanks", "=?ISO-8859-1?Q?Nota_de_a=E7=FAcar?=", QStringLiteral("Nota de açúcar")},
        {"blanks between two words dropped", "=?UTF-8?Q?Pe?= =?UTF-8?Q?dido?= 12", QStringLiteral("Pedido 12")},
        {"text around a word kept", "Re: =?utf-8?q?Fatura_n=C2=BA_3?= (urgente)", QStringLiteral("Re: Fatura nº 3 (urgente)")},
    };
    for (const auto &c : words) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(standins::decodeHeaderWords(c.value), c.decoded);
    }
    // =3D becomes an equals sign, and the soft breaks after b and c vanish, whether CRLF or a bare
    // LF. An equals sign without two hexadecimal digits after it, as before the blank and ZZ,
    // stays as it is.
    EXPECT_EQ(standins::decodeQuotedPrintable("a=3Db=\r\nc=\nd= e=ZZ"), "a=bcd= e=ZZ");

    // The outer boundary is bare and the inner one quoted; both must be read. The PDF part has no
    // Content-Disposition, yet the name in its content type has to make it an attachment.
    const QByteArray mail = "Subject: alternativa\r\n"
                            "Content-Type: multipart/mixed; boundary=externo\r\n"
                            "\r\n"
                            "--externo\r\n"
                            "Content-Type: multipart/alternative; boundary=\"interno\"\r\n"
                            "\r\n"
                            "--interno\r\n"
                            "Content-Type: text/plain; charset=utf-8\r\n"
                            "\r\n"
                            "texto\r\n"
                            "--interno\r\n"
                            "Content-Type: text/html; charset=utf-8\r\n"
                            "Content-Transfer-Encoding: base64\r\n"
                            "\r\n"
                            "PGI+aHRtbDwvYj4=\r\n"
                            "--interno--\r\n"
                            "--externo\r\n"
                            "Content-Type: application/pdf; name=\"=?UTF-8?Q?Cobran=C3=A7a.pdf?=\"\r\n"
                            "Content-Transfer-Encoding: base64\r\n"
                            "\r\n"
                            "JVBERi0=\r\n"
                            "--externo--\r\n";
    const MailMessage m = standins::parseMail(mail);
    EXPECT_EQ(m.subject(), QStringLiteral("alternativa"));
    // Both alternatives are kept, each in its own field, and neither counts as an attachment.
    EXPECT_EQ(m.text, QStringLiteral("texto"));
    EXPECT_EQ(m.html, QStringLiteral("<b>html</b>"));
    ASSERT_EQ(m.attachments.size(), 1);
    EXPECT_EQ(m.attachments[0].fileName, QStringLiteral("Cobrança.pdf"));
    EXPECT_EQ(m.attachments[0].data, "%PDF-");
}

} // namespace
