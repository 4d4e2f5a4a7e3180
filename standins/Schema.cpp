#include "standins/Schema.h"

#include "platform/db/Block.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/ScaleRounding.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>

namespace korva::standins {

namespace {

struct Script
{
    int version;
    QString name;
    QString text;
};

std::vector<Script> scripts()
{
    std::vector<Script> list;
    static const QRegularExpression re(QStringLiteral("^(\\d+)_.*\\.sql$"));
    const QStringList files = QDir(QStringLiteral(":/standins/sql")).entryList(QDir::Files, QDir::Name);
    for (const QString &f : files) {
        const auto m = re.match(f);
        if (!m.hasMatch())
            continue;
        QFile file(QStringLiteral(":/standins/sql/") + f);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        list.push_back({m.captured(1).toInt(), f, QString::fromUtf8(file.readAll())});
    }
    // By number, not by name: "1000_" comes after "999_".
    std::stable_sort(list.begin(), list.end(), [](const Script &a, const Script &b) { return a.version < b.version; });
    return list;
}

QString stripComments(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            lines << line;
    return lines.join(QLatin1Char('\n'));
}

// Adapts a DDL statement of the scripts to the backend.
QString adaptDdl(const QString &statement, db::Backend backend)
{
    QString s = statement;
    static const QRegularExpression index(
        QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(\\w+)\\.(\\w+)\\s+ON\\s+(\\w+)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = index.match(s);
    const bool sqlite = backend == db::Backend::SQLite;
    if (m.hasMatch()) {
        const QString unique = m.captured(1);
        const QString schema = m.captured(2).toUpper();
        const QString name = m.captured(3);
        const QString table = m.captured(4);
        QString head;
        if (sqlite && !db::Dialect::sqliteAttachedSchemas().contains(schema))
            head = QStringLiteral("CREATE %1INDEX %2__%3 ON %2__%4 (").arg(unique, schema, name, table);
        else if (sqlite)
            head = QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (").arg(unique, schema, name, table);
        else
            head = QStringLiteral("CREATE %1INDEX %3 ON %2.%4 (").arg(unique, schema.toLower(), name, table);
        s = head + s.mid(m.capturedEnd());
    }
    if (!sqlite) {
        static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression clob(QStringLiteral("\\bCLOB\\b"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression date(QStringLiteral("\\bDATE\\b"), QRegularExpression::CaseInsensitiveOption);
        s.replace(blob, QStringLiteral("BYTEA"));
        s.replace(clob, QStringLiteral("TEXT"));
        s.replace(date, QStringLiteral("TIMESTAMP(0)"));
    } else {
        static const QRegularExpression clob(QStringLiteral("\\bCLOB\\b"), QRegularExpression::CaseInsensitiveOption);
        s.replace(clob, QStringLiteral("TEXT"));
    }
    return s;
}

void runScript(db::Connection &c, const Script &script)
{
    static const QRegularExpression sequence(QStringLiteral("^\\s*CREATE\\s+SEQUENCE\\s+([\\w.]+)(\\s+START\\s+WITH\\s+(\\d+))?\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const QString &raw : db::splitTopLevel(stripComments(script.text), QLatin1Char(';'))) {
        const QString statement = raw.trimmed();
        if (statement.isEmpty())
            continue;
        if (const auto m = sequence.match(statement); m.hasMatch()) {
            c.createSequence(m.captured(1), m.captured(3).isEmpty() ? 1 : m.captured(3).toLongLong());
            continue;
        }
        // A column that a script of parallel work added already (two scripts may add the same column).
        static const QRegularExpression addColumn(QStringLiteral("^\\s*ALTER\\s+TABLE\\s+([\\w.]+)\\s+ADD\\s+COLUMN\\s+(\\w+)\\s"),
                                                  QRegularExpression::CaseInsensitiveOption);
        if (const auto m = addColumn.match(statement); m.hasMatch()
            && c.query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(m.captured(1))).hasColumn(m.captured(2)))
            continue;
        // A column widened: SQLite keeps no declared length to widen.
        static const QRegularExpression alteraTipo(QStringLiteral("^\\s*ALTER\\s+TABLE\\s+[\\w.]+\\s+ALTER\\s+COLUMN\\s+\\w+\\s+TYPE\\s"),
                                                   QRegularExpression::CaseInsensitiveOption);
        if (c.backend() == db::Backend::SQLite && alteraTipo.match(statement).hasMatch())
            continue;
        try {
            c.execute(adaptDdl(statement, c.backend()));
        } catch (const db::DatabaseError &e) {
            throw db::DatabaseError(QStringLiteral("Falha ao aplicar %1: %2").arg(script.name, e.message()), e.sql(), e.nativeCode());
        }
    }
}

} // namespace

int latestSchemaVersion()
{
    int v = 0;
    for (const Script &s : scripts())
        v = std::max(v, s.version);
    return v;
}

int schemaVersion(db::Connection &c)
{
    if (!c.tableExists(QStringLiteral("KORVA.SCHEMA_VERSAO")))
        return 0;
    return c.scalar(QStringLiteral("SELECT MAX(VERSAO) FROM KORVA.SCHEMA_VERSAO")).toInt();
}

void installSchema(db::Connection &c)
{
    registerRoutines();
    c.installBaseObjects();
    // Every script not applied yet, also one numbered below the latest applied (scripts of parallel
    // work land in any order).
    QSet<int> applied;
    if (c.tableExists(QStringLiteral("KORVA.SCHEMA_VERSAO"))) {
        const db::ResultSet versions = c.query(QStringLiteral("SELECT VERSAO FROM KORVA.SCHEMA_VERSAO"));
        for (int i = 0; i < versions.rowCount(); ++i)
            applied.insert(versions.value(i, 0).toInt());
    }
    bool changed = false;
    for (const Script &s : scripts()) {
        if (applied.contains(s.version))
            continue;
        db::Transaction tx(c);
        runScript(c, s);
        c.execute(QStringLiteral("INSERT INTO KORVA.SCHEMA_VERSAO (VERSAO, APLICADA_EM) VALUES (:V, SYSDATE)"),
                  db::Params{{QStringLiteral("V"), s.version}});
        tx.commit();
        changed = true;
    }
    if (changed)
        db::installScaleRounding(c);
    // The one-row table the routines select from is never analysed by the server on its own (too small):
    // left without statistics it is planned as a table of a thousand rows.
    if (changed && c.backend() == db::Backend::PostgreSQL)
        c.execute(QStringLiteral("ANALYZE KORVA.DUAL"));
    c.installRegisteredFunctions();
}

} // namespace korva::standins
