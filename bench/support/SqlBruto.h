#pragma once

// The raw sides' statements through Qt SQL directly, on the connection a benchmark set up: a statement is prepared
// once and run with its values bound by name, its rows read with QSqlQuery, nothing of the module's database layer.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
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

    // Runs it and appends every row's fields to `texto` in the form of a document's text; returns the rows read.
    int lePara(QString &texto, std::initializer_list<std::pair<const char *, QVariant>> valores = {})
    {
        QSqlQuery &q = roda(valores);
        const Campos campos(q);
        int linhas = 0;
        while (q.next()) {
            campos.acrescenta(q, texto);
            ++linhas;
        }
        return linhas;
    }

    // The fields of the current row of a query as a document's text has them: a line per field that has a
    // value, its name, "=" and the value.
    class Campos
    {
    public:
        explicit Campos(const QSqlQuery &q)
        {
            const QSqlRecord r = q.record();
            for (int c = 0; c < r.count(); ++c)
                m_nomes << r.fieldName(c).toUpper() + QLatin1Char('=');
        }
        void acrescenta(const QSqlQuery &q, QString &texto) const
        {
            for (int c = 0; c < m_nomes.size(); ++c) {
                const QString valor = q.value(c).toString();
                if (!valor.isEmpty())
                    texto += m_nomes.at(c) + valor + QLatin1Char('\n');
            }
        }

    private:
        QStringList m_nomes;
    };

private:
    QSqlQuery m_q;
};

} // namespace bench_bruto
