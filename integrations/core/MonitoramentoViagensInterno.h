#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <utility>

namespace korva::db {
class Connection;
class ResultSet;
} // namespace korva::db

namespace korva::integrations::internal {

// A JSON value that keeps the members of its objects in the order written or added: the trip services read
// and write their documents in a fixed order, which Qt's objects (sorted by key) do not keep.
struct NoJson
{
    enum class Tipo { Nulo, Texto, Numero, Logico, Objeto, Lista };
    Tipo tipo = Tipo::Nulo;
    QString valor; // a text's characters, a number as written, "true" or "false"
    QList<std::pair<QString, NoJson>> membros;
    QList<NoJson> itens;

    static NoJson texto(const QString &t);
    static NoJson objeto();
    static NoJson lista();
    NoJson &add(const QString &chave, const NoJson &v);
    NoJson &add(const QString &chave, const QString &t) { return add(chave, texto(t)); }
    NoJson &append(const NoJson &v);
    // Indented with four blanks a level, "key": value, as the services' own documents are written.
    QString indentado() const;
    QString compacto() const;
};

// The JSON text read in order; `ok` false when it is no JSON.
NoJson lerJson(const QByteArray &texto, bool *ok);
// The first non-empty value of the key (without case, trimmed) searched depth-first, into an array's first
// element only; raises when that element is no object, or the text no JSON object.
QString campoNaOrdem(const QByteArray &texto, const QString &chave);

// A value placed in a service's address as one path segment: a plate, a tax number or an id of the
// database never changes which resource is called.
QString segmento(const QString &valor);

// The trip services' texts: a date and time in ISO 8601 with milliseconds and "Z" (the local value marked
// as UTC, as the services read it; empty when invalid), a number's text with its commas made points, a JSON
// literal (true, false, null or a number), an address with each placeholder replaced by its value as one
// path segment, an id as a whole number.
QString isoUtc(const QDateTime &momento);
QString comPonto(const QString &t);
NoJson literal(const char *valor);
QString comValores(const QString &url, const QList<std::pair<QString, QString>> &valores);
QString chaveNumero(double valor);
// A call's reply, or the message of the error being handled when there is none.
QString retornoOuErro(const QString &resposta);

// The first row of a result whose column holds that number; empty when none does.
QVariantMap linhaDe(const db::ResultSet &r, const char *coluna, double valor);
// One row of a result as a map of its columns (upper-case names); empty past the end.
QVariantMap linha(const db::ResultSet &r, int i);
// A column as text: empty for null, a whole number without decimals.
QString texto(const QVariantMap &m, const char *coluna);
QString textoJson(const QJsonValue &v);
QJsonObject objetoJson(const QString &texto, bool *ok);

// A name or street as the services take it: "Ç", "Ã" and "Õ" as "C", "A" and "O".
QString semAcentosDeNome(QString t);
// A value of the database as the services read it: the shortest text of the number, with a point; empty
// for null.
QString numeroTexto(const QVariant &v);

// The distinct route ids and points of interest of the shipping list's orders that have a point.
QList<std::pair<QString, QString>> pontosDaRota(db::Connection &c, int codigoEmpresa, double sequencialRomaneio);

} // namespace korva::integrations::internal
