#include "standins/kit/MailMessage.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <cctype>

namespace korva::standins {

namespace {

struct Part
{
    QList<std::pair<QByteArray, QByteArray>> headers; // raw values, unfolded
    QByteArray body;

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return QByteArray();
    }
};

Part splitPart(const QByteArray &data)
{
    Part part;
    qsizetype end = data.indexOf("\r\n\r\n");
    qsizetype skip = 4;
    const qsizetype lfEnd = data.indexOf("\n\n");
    if (end < 0 || (lfEnd >= 0 && lfEnd < end)) {
        end = lfEnd;
        skip = 2;
    }
    if (data.startsWith("\r\n") || data.startsWith("\n")) {
        part.body = data.mid(data.startsWith("\r\n") ? 2 : 1);
        return part;
    }
    const QByteArray head = end < 0 ? data : data.left(end);
    part.body = end < 0 ? QByteArray() : data.mid(end + skip);
    for (QByteArray line : head.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if ((line.startsWith(' ') || line.startsWith('\t')) && !part.headers.isEmpty()) {
            part.headers.last().second += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            part.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return part;
}

// "type/subtype; a=1; b="x y"": the lower-case value and the parameters (names lower case); RFC 2231
// "name*=charset''%xx" values decoded.
QByteArray splitParameters(const QByteArray &value, QHash<QByteArray, QString> &parameters)
{
    QList<QByteArray> pieces;
    QByteArray current;
    bool quoted = false;
    for (char c : value) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            pieces << current;
            current.clear();
            continue;
        }
        current += c;
    }
    pieces << current;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray p = pieces[i].trimmed();
        const qsizetype eq = p.indexOf('=');
        if (eq <= 0)
            continue;
        QByteArray name = p.left(eq).trimmed().toLower();
        QByteArray v = p.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        if (name.endsWith('*')) {
            name.chop(1);
            const qsizetype first = v.indexOf('\'');
            const qsizetype second = first < 0 ? -1 : v.indexOf('\'', first + 1);
            const QByteArray charset = first < 0 ? QByteArray("utf-8") : v.left(first);
            const QByteArray bytes = QByteArray::fromPercentEncoding(second < 0 ? v : v.mid(second + 1));
            QStringDecoder decoder(charset.constData());
            parameters.insert(name, decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes));
        } else {
            parameters.insert(name, decodeHeaderWords(v));
        }
    }
    return pieces.value(0).trimmed().toLower();
}

QString textOf(const QByteArray &bytes, const QString &charset)
{
    QStringDecoder decoder(charset.isEmpty() ? "utf-8" : charset.toLatin1().constData());
    return decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes);
}

QByteArray transferDecoded(const Part &part)
{
    const QByteArray encoding = part.header("content-transfer-encoding").trimmed().toLower();
    if (encoding == "base64")
        return QByteArray::fromBase64(part.body);
    if (encoding == "quoted-printable")
        return decodeQuotedPrintable(part.body);
    return part.body;
}

QList<QByteArray> splitMultipart(const QByteArray &body, const QByteArray &boundary)
{
    QList<QByteArray> parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        qsizetype start = at + delimiter.size();
        if (body.mid(start, 2) == "--")
            break; // closing delimiter
        const qsizetype lineEnd = body.indexOf('\n', start);
        if (lineEnd < 0)
            break;
        start = lineEnd + 1;
        const qsizetype next = body.indexOf(QByteArray("\n" + delimiter), start);
        if (next < 0)
            break;
        qsizetype end = next;
        if (end > start && body[end - 1] == '\r')
            --end;
        parts << body.mid(start, end - start);
        at = next + 1;
    }
    return parts;
}

void walk(const Part &part, MailMessage &mail)
{
    QHash<QByteArray, QString> typeParameters;
    QByteArray type = splitParameters(part.header("content-type"), typeParameters);
    if (type.isEmpty())
        type = "text/plain";
    if (type.startsWith("multipart/")) {
        const QByteArray boundary = typeParameters.value("boundary").toUtf8();
        if (boundary.isEmpty())
            return;
        for (const QByteArray &child : splitMultipart(part.body, boundary))
            walk(splitPart(child), mail);
        return;
    }
    QHash<QByteArray, QString> dispositionParameters;
    const QByteArray disposition = splitParameters(part.header("content-disposition"), dispositionParameters);
    QString fileName = dispositionParameters.value("filename");
    if (fileName.isEmpty())
        fileName = typeParameters.value("name");
    const QByteArray data = transferDecoded(part);
    const bool attachment = disposition == "attachment" || !fileName.isEmpty();
    if (!attachment && type == "text/plain" && mail.text.isNull()) {
        mail.text = textOf(data, typeParameters.value("charset"));
        return;
    }
    if (!attachment && type == "text/html" && mail.html.isNull()) {
        mail.html = textOf(data, typeParameters.value("charset"));
        return;
    }
    mail.attachments.append({fileName, type, data});
}

} // namespace

QString MailMessage::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QString();
}

QByteArray decodeQuotedPrintable(const QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size());
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c != '=') {
            out += c;
            continue;
        }
        if (i + 1 < data.size() && data[i + 1] == '\n') { // soft break, LF only
            i += 1;
            continue;
        }
        if (i + 2 < data.size() && data[i + 1] == '\r' && data[i + 2] == '\n') { // soft break
            i += 2;
            continue;
        }
        const auto hex = [&](qsizetype at) { return at < data.size() && std::isxdigit(static_cast<unsigned char>(data[at])); };
        if (hex(i + 1) && hex(i + 2)) {
            out += char(data.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += c; // a lone '=' stays
        }
    }
    return out;
}

QString decodeHeaderWords(const QByteArray &value)
{
    static const QRegularExpression word(QStringLiteral("=\\?([^?]+)\\?([bBqQ])\\?([^?]*)\\?="));
    const QString text = QString::fromUtf8(value);
    QString out;
    qsizetype last = 0;
    bool previousWasWord = false;
    QRegularExpressionMatchIterator it = word.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString between = text.mid(last, m.capturedStart() - last);
        // Blanks between two encoded words are not part of the text.
        if (!(previousWasWord && between.trimmed().isEmpty()))
            out += between;
        QByteArray bytes = m.captured(3).toLatin1();
        if (m.captured(2).compare(QLatin1String("b"), Qt::CaseInsensitive) == 0) {
            bytes = QByteArray::fromBase64(bytes);
        } else {
            bytes.replace('_', ' ');
            bytes = decodeQuotedPrintable(bytes);
        }
        out += textOf(bytes, m.captured(1));
        last = m.capturedEnd();
        previousWasWord = true;
    }
    out += text.mid(last);
    return out;
}

MailMessage parseMail(const QByteArray &raw)
{
    MailMessage mail;
    mail.raw = raw;
    const Part top = splitPart(raw);
    for (const auto &[name, value] : top.headers)
        mail.headers.append({name, decodeHeaderWords(value)});
    walk(top, mail);
    return mail;
}

} // namespace korva::standins
