/*
 * Decodes the usual request body and header formats into ordered name and value pairs, and builds
 * JSON answers. The form, line and cookie parsers each collect pairs and hand them to FormFields,
 * whose lookups scan in the order received. They differ in whether they decode before or after
 * splitting, which decides if an encoded separator counts as one. Nothing is kept between calls.
 */
#include "standins/kit/Bodies.h"

#include <QJsonParseError>
#include <QUrl>

namespace korva::standins {

namespace {

QString formDecode(QByteArray part)
{
    // Must come before the percent-decoding, so that an encoded plus survives: "a+b%2Bc" becomes
    // "a b+c".
    part.replace('+', ' ');
    return QUrl::fromPercentEncoding(part);
}

} // namespace

QString FormFields::value(const QString &name, Qt::CaseSensitivity cs) const
{
    for (const auto &[key, value] : m_fields)
        if (key.compare(name, cs) == 0)
            return value;
    // The same null string also comes back for a field sent without '='; contains() tells the two
    // cases apart.
    return QString();
}

bool FormFields::contains(const QString &name, Qt::CaseSensitivity cs) const
{
    for (const auto &field : m_fields)
        if (field.first.compare(name, cs) == 0)
            return true;
    return false;
}

QStringList FormFields::names() const
{
    QStringList out;
    for (const auto &field : m_fields)
        out << field.first;
    return out;
}

FormFields parseForm(const QByteArray &body)
{
    QList<std::pair<QString, QString>> fields;
    // Splitting comes before decoding, so "a=1%262" stays one field with the value "1&2".
    for (const QByteArray &part : body.split('&')) {
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        if (eq < 0)
            fields.append({formDecode(part), QString()});
        else
            fields.append({formDecode(part.left(eq)), formDecode(part.mid(eq + 1))});
    }
    return FormFields(std::move(fields));
}

FormFields parseEncodedLines(const QByteArray &body)
{
    // Decoding first makes an encoded "%0A" a real line break, which the split below relies on.
    const QString text = QUrl::fromPercentEncoding(body);
    QList<std::pair<QString, QString>> fields;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            fields.append({line, QString()});
        else
            fields.append({line.left(eq), line.mid(eq + 1)});
    }
    return FormFields(std::move(fields));
}

QJsonDocument parseJson(const QByteArray &body, QString *error)
{
    QJsonParseError e;
    QJsonDocument doc = QJsonDocument::fromJson(body, &e);
    if (error)
        *error = e.error == QJsonParseError::NoError ? QString() : e.errorString();
    return doc;
}

CannedResponse jsonAnswer(const QJsonDocument &json, int status)
{
    CannedResponse r;
    r.status = status;
    r.contentType = "application/json; charset=utf-8";
    r.body = json.toJson(QJsonDocument::Compact);
    return r;
}

bool basicCredentials(const RecordedRequest &request, QString &user, QString &password)
{
    const QByteArray header = request.header("authorization").trimmed();
    // The scheme is matched without case; its six characters, blank included, are what mid(6)
    // skips.
    if (!header.toLower().startsWith("basic "))
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(header.mid(6).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    // The first colon ends the user, so "ana:x:y" gives the password "x:y". Both outputs stay
    // untouched whenever false is returned.
    const qsizetype colon = decoded.decoded.indexOf(':');
    if (colon < 0)
        return false;
    user = QString::fromUtf8(decoded.decoded.left(colon));
    password = QString::fromUtf8(decoded.decoded.mid(colon + 1));
    return true;
}

FormFields cookies(const RecordedRequest &request)
{
    QList<std::pair<QString, QString>> fields;
    for (const QByteArray &part : request.header("cookie").split(';')) {
        const QByteArray p = part.trimmed();
        if (p.isEmpty())
            continue;
        const qsizetype eq = p.indexOf('=');
        // Split at the first '=', so "t=a=b" gives the value "a=b".
        fields.append({QString::fromUtf8(eq < 0 ? p : p.left(eq)), eq < 0 ? QString() : QString::fromUtf8(p.mid(eq + 1))});
    }
    return FormFields(std::move(fields));
}

} // namespace korva::standins
