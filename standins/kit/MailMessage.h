#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace korva::standins {

// A file a mail carried, decoded.
struct MailAttachment
{
    QString fileName;
    QByteArray contentType; // "application/pdf", lower case, without parameters
    QByteArray data;        // the bytes, transfer encoding undone
};

// A mail as the SMTP sink kept it.
struct MailMessage
{
    // The envelope: MAIL FROM and every RCPT TO, addresses without the angle brackets.
    QByteArray mailFrom;
    QList<QByteArray> recipients;
    // The session: the user of a successful AUTH (empty without one), its mechanism, and whether the
    // message came over TLS (after STARTTLS).
    QString authUser;
    QByteArray authMechanism;
    bool tls = false;

    // The message as received, dot-stuffing undone.
    QByteArray raw;
    // The top-level header lines in order, unfolded, values decoded (RFC 2047 encoded words).
    QList<std::pair<QByteArray, QString>> headers;
    // The text and HTML bodies (the first of each that is no attachment), decoded into text.
    QString text;
    QString html;
    QList<MailAttachment> attachments;

    // The value of the first header of that name (without case); a null string when there is none.
    QString header(const QByteArray &name) const;
    QString subject() const { return header("subject"); }
};

// Reads a mail: headers, MIME multipart (nested), base64 and quoted-printable, charsets UTF-8 and
// ISO-8859-1. A part with a file name, or with "attachment" disposition, is an attachment.
MailMessage parseMail(const QByteArray &raw);

// Decodes RFC 2047 encoded words ("=?UTF-8?B?...?=", "=?ISO-8859-1?Q?...?=") in a header value.
QString decodeHeaderWords(const QByteArray &value);

// Undoes quoted-printable (soft line breaks included).
QByteArray decodeQuotedPrintable(const QByteArray &data);

} // namespace korva::standins
