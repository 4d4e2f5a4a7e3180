#pragma once

// What the conference reports read from their result sets.
#include "platform/db/ResultSet.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace korva::edoc_manager::conferencia {

// The column's text trimmed, empty for a null.
inline QString texto(const db::ResultSet &r, int i, const char *coluna)
{
    const QVariant v = r.value(i, QString::fromLatin1(coluna));
    return v.isNull() ? QString() : v.toString().trimmed();
}

// An amount in pt-BR with `casas` decimals, empty for a null.
inline QString valorBr(const QVariant &v, int casas = 2)
{
    return v.isNull() ? QString() : QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', casas);
}

// A date column as a date: a date, a timestamp, or a text opening with YYYY-MM-DD; invalid otherwise.
inline QDate dataDe(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

// The date as dd/MM/yyyy; empty for a null, the text as it came when it is no date.
inline QString dataBr(const QVariant &v)
{
    if (v.isNull())
        return QString();
    const QDate d = dataDe(v);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
}

} // namespace korva::edoc_manager::conferencia
