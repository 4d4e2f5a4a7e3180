#include "platform/db/ScaleRounding.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace korva::db {

double roundToScale(double value, int scale)
{
    if (!std::isfinite(value) || scale < 0)
        return value;
    const QByteArray text = QByteArray::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = text.indexOf('.');
    if (dot < 0 || text.size() - dot - 1 <= scale)
        return value;
    const bool negative = text.startsWith('-');
    QByteArray digits = text.mid(negative ? 1 : 0, dot - (negative ? 1 : 0)) + text.mid(dot + 1, scale);
    const bool up = text[dot + 1 + scale] >= '5';
    if (up) {
        qsizetype i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
        if (i < 0)
            digits.prepend('1');
    }
    QByteArray rounded = digits.left(digits.size() - scale);
    if (rounded.isEmpty())
        rounded = "0";
    if (scale > 0)
        rounded += '.' + digits.right(scale);
    const double result = rounded.toDouble();
    return negative && result != 0 ? -result : (negative ? 0.0 : result);
}

void installScaleRounding(Connection &c)
{
    if (c.backend() != Backend::SQLite)
        return;
    static const QRegularExpression scaled(QStringLiteral("^\\s*(NUMERIC|DECIMAL|NUMBER)\\s*\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\)\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList databases = Dialect::sqliteAttachedSchemas();
    databases.prepend(QStringLiteral("main"));
    Transaction transaction(c);
    for (const QString &database : databases) {
        // The layer's triggers are made again from the tables as they are now.
        const ResultSet old = c.query(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'trigger' AND name LIKE 'KORVA\\_ESCALA\\_%' ESCAPE '\\'")
                                        .arg(database));
        for (int i = 0; i < old.rowCount(); ++i)
            c.execute(QStringLiteral("DROP TRIGGER %1.\"%2\"").arg(database, old.value(i, 0).toString()));
        const ResultSet tables = c.query(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                                      "AND UPPER(sql) NOT LIKE '%WITHOUT ROWID%' ORDER BY name")
                                           .arg(database));
        for (int t = 0; t < tables.rowCount(); ++t) {
            const QString table = tables.value(t, 0).toString();
            const ResultSet columns =
                c.query(QStringLiteral("SELECT name, type FROM pragma_table_info(:T, :D) ORDER BY cid"), Params{{QStringLiteral("T"), table}, {QStringLiteral("D"), database}});
            // An insert is checked and rounded by one trigger of each kind for the whole row (a trigger
            // fired per column of a wide table cost more than the insert itself); an update by the
            // triggers of the columns it sets.
            QStringList rounds, tooLarges, roundings;
            for (int i = 0; i < columns.rowCount(); ++i) {
                const auto m = scaled.match(columns.value(i, 1).toString());
                if (!m.hasMatch())
                    continue;
                const QString column = columns.value(i, 0).toString();
                const QString scale = m.captured(3);
                const int integerDigits = std::max(0, m.captured(2).toInt() - scale.toInt());
                // Only a real value with more decimals than the scale is written again, and only its own
                // column, so that triggers on other columns do not fire.
                const QString when = QStringLiteral("typeof(NEW.\"%1\") = 'real' AND NEW.\"%1\" <> KORVA__ESCALA(NEW.\"%1\", %2)").arg(column, scale);
                const QString update = QStringLiteral("UPDATE \"%1\" SET \"%2\" = KORVA__ESCALA(\"%2\", %3) WHERE rowid = NEW.rowid").arg(table, column, scale);
                // A value that does not fit the column once rounded is refused, as PostgreSQL refuses it.
                // Rounding moves a value by less than 1: a smaller one is not looked at further.
                const QString tooLarge = QStringLiteral("typeof(NEW.\"%1\") IN ('real', 'integer') AND abs(NEW.\"%1\") > %4 AND abs(KORVA__ESCALA(NEW.\"%1\", %2)) >= 1e%3")
                                             .arg(column, scale)
                                             .arg(integerDigits)
                                             .arg(QStringLiteral("1e%1 - 1").arg(integerDigits));
                rounds << QLatin1Char('(') + when + QLatin1Char(')');
                tooLarges << QLatin1Char('(') + tooLarge + QLatin1Char(')');
                roundings << QStringLiteral(" %1 AND %2;").arg(update, when);
                const QString name = QStringLiteral("KORVA_ESCALA_%1_%2").arg(table, column);
                c.execute(QStringLiteral("CREATE TRIGGER %1.\"%2_U\" AFTER UPDATE OF \"%3\" ON \"%4\" WHEN %5 BEGIN %6; END").arg(database, name, column, table, when, update));
                c.execute(QStringLiteral("CREATE TRIGGER %1.\"%2_PU\" BEFORE UPDATE OF \"%3\" ON \"%4\" WHEN %5 BEGIN SELECT RAISE(ABORT, 'numeric field overflow'); END")
                              .arg(database, name, column, table, tooLarge));
            }
            if (rounds.isEmpty())
                continue;
            const QString name = QStringLiteral("KORVA_ESCALA_%1").arg(table);
            c.execute(QStringLiteral("CREATE TRIGGER %1.\"%2_I\" AFTER INSERT ON \"%3\" WHEN %4 BEGIN%5 END")
                          .arg(database, name, table, rounds.join(QStringLiteral(" OR ")), roundings.join(QString())));
            c.execute(QStringLiteral("CREATE TRIGGER %1.\"%2_PI\" BEFORE INSERT ON \"%3\" WHEN %4 BEGIN SELECT RAISE(ABORT, 'numeric field overflow'); END")
                          .arg(database, name, table, tooLarges.join(QStringLiteral(" OR "))));
        }
    }
    transaction.commit();
}

} // namespace korva::db
