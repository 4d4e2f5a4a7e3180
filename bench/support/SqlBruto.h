#pragma once

// The raw sides' statements through Qt SQL directly, on the connection a benchmark set up: a statement is prepared
// once and run with its values bound by name, its rows read with QSqlQuery, nothing of the module's database layer.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace bench_bruto {

class Sql
{
public:
    Sql(const QSqlDatabase &db, const QString &sql) : m_q(db)
    {
        m_q.setForwardOnly(true);
        if (!m_q.prepare(sql))
            throw std::runtime_error(QString(QStringLiteral("prepare: ") + m_q.lastError().text() + QStringLiteral(" em ") + sql).toStdString());
    }

    // Runs the statement with `valores` bound by name; returns itself for reading its rows.
    QSqlQuery &roda(std::initializer_list<std::pair<const char *, QVariant>> valores = {})
    {
        for (const auto &[nome, valor] : valores)
            m_q.bindValue(QLatin1Char(':') + QLatin1String(nome), valor);
        if (!m_q.exec())
            throw std::runtime_error(QString(QStringLiteral("exec: ") + m_q.lastError().text() + QStringLiteral(" em ") + m_q.lastQuery()).toStdString());
        return m_q;
    }

    // Runs it and appends every row's fields to `texto`, a line per row; returns the rows read.
    int lePara(QString &texto, std::initializer_list<std::pair<const char *, QVariant>> valores = {})
    {
        QSqlQuery &q = roda(valores);
        int linhas = 0;
        const int colunas = q.record().count();
        while (q.next()) {
            for (int c = 0; c < colunas; ++c)
                texto += q.value(c).toString() + QLatin1Char('|');
            texto += QLatin1Char('\n');
            ++linhas;
        }
        return linhas;
    }

private:
    QSqlQuery m_q;
};

} // namespace bench_bruto
