#pragma once

// A dataset query's statement run raw through Qt SQL, on the connection a benchmark set up: the text as the
// backend takes it, prepared by Qt SQL with the query's values (bound in placeholder order on SQLite, written in
// as literals on PostgreSQL, whose raw prepare cannot type the parameters of a select list), its rows read with
// QSqlQuery; nothing of the module's database layer runs it.
#include "bench/support/BenchDatabase.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>

namespace korva::bench {

// The statement of `q` ready to run raw (exec() it); `texto`, when given, receives the text with its values.
inline QSqlQuery consultaBruta(db::Connection &c, dataset::Query &q, QString *texto = nullptr)
{
    const bool sqlite = c.backend() == db::Backend::SQLite;
    const db::TranslatedStatement t = c.dialect().translate(q.SQL().Text());
    auto valor = [&](int i) { return q.ParamByName(t.parameters[i]).Value(); };
    QSqlQuery r(c.qtDatabase());
    r.setForwardOnly(true);
    QString sql = t.sql;
    if (!sqlite)
        for (int i = int(t.placeholderPositions.size()) - 1; i >= 0; --i)
            sql.replace(t.placeholderPositions[i], 1, sqlLiteral(valor(i)));
    if (texto)
        *texto = sql;
    if (!r.prepare(sql))
        std::fprintf(stderr, "prepare: %s\n", qPrintable(r.lastError().text()));
    if (sqlite)
        for (int i = 0; i < t.parameters.size(); ++i) {
            QVariant v = valor(i);
            if (v.typeId() == QMetaType::QDateTime)
                v = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            r.bindValue(i, v);
        }
    return r;
}

// Runs a raw statement and reads every value of every row; returns the rows read, or -1 with the error in `erro`.
inline qint64 leTudo(QSqlQuery &r, QString *erro = nullptr)
{
    if (!r.exec()) {
        if (erro)
            *erro = r.lastError().text();
        return -1;
    }
    qint64 linhas = 0;
    const int campos = r.record().count();
    while (r.next()) {
        for (int i = 0; i < campos; ++i)
            benchmark::DoNotOptimize(r.value(i));
        ++linhas;
    }
    return linhas;
}

} // namespace korva::bench
