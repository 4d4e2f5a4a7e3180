#pragma once

#include "standins/kit/HttpStandin.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QString>

#include <utility>

namespace korva::standins {

// The fields of a form body, in the order received; a name may repeat.
class FormFields
{
public:
    FormFields() = default;
    explicit FormFields(QList<std::pair<QString, QString>> fields) : m_fields(std::move(fields)) {}

    const QList<std::pair<QString, QString>> &fields() const { return m_fields; }
    qsizetype size() const { return m_fields.size(); }
    // The value of the first field of that name; names compared without case by default.
    QString value(const QString &name, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
    bool contains(const QString &name, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
    QStringList names() const;

private:
    QList<std::pair<QString, QString>> m_fields;
};

// "a=1&b=2": fields split at '&', each name and value percent-decoded ('+' read as a blank, as forms
// write it). A part without '=' is a name with an empty value.
FormFields parseForm(const QByteArray &body);

// A body that is one percent-encoded text of "name=value" lines (CR LF or LF between them): the whole
// body decoded first ('+' kept as it is), then split into lines, each at its first '='. Empty lines are
// skipped.
FormFields parseEncodedLines(const QByteArray &body);

// The body as JSON; a null document and `error` filled when it is not JSON.
QJsonDocument parseJson(const QByteArray &body, QString *error = nullptr);

// An answer with that JSON (compact, UTF-8) and "application/json; charset=utf-8".
CannedResponse jsonAnswer(const QJsonDocument &json, int status = 200);

// The user and password of a Basic authorization header; false when there is none or it is malformed.
bool basicCredentials(const RecordedRequest &request, QString &user, QString &password);

// The pairs of a "Cookie:" header ("a=1; b=2"), values as sent.
FormFields cookies(const RecordedRequest &request);

} // namespace korva::standins
