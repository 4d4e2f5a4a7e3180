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

// ALTER TABLE <schema>.<table> ALTER COLUMN <column> TYPE <type>: the column given another declared type.
const QRegularExpression &alteraTipoColuna()
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*ALTER\\s+TABLE\\s+(\\w+)\\.(\\w+)\\s+ALTER\\s+COLUMN\\s+(\\w+)\\s+TYPE\\s+(.+?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// SQLite has no statement that changes a column's declared type, and the declared type is what gives a text
// column its width (the data set refuses a longer text before the write): the table's definition in the
// schema table is rewritten with the new type, as the library's documentation describes for changes that
// leave the stored rows as they are (the affinity of VARCHAR(n) is TEXT whatever n). Nothing is written when
// the column is declared so already. A column or table the definition does not hold fails.
void alteraTipoNoSqlite(db::Connection &c, const QString &schema, const QString &tabela, const QString &coluna, const QString &tipo,
                        const QString &origem)
{
    const QString esquema = schema.toUpper();
    const bool anexado = db::Dialect::sqliteAttachedSchemas().contains(esquema);
    const QString catalogo = anexado ? esquema + QStringLiteral(".sqlite_schema") : QStringLiteral("main.sqlite_schema");
    const QString nome = anexado ? tabela.toUpper() : esquema + QStringLiteral("__") + tabela.toUpper();
    const db::ResultSet r = c.query(QStringLiteral("SELECT name, sql FROM %1 WHERE type = 'table' AND UPPER(name) = :N").arg(catalogo),
                                    db::Params{{QStringLiteral("N"), nome}});
    if (r.isEmpty())
        throw db::DatabaseError(QStringLiteral("Falha ao aplicar %1: a tabela %2.%3 não existe.").arg(origem, schema, tabela));
    const QString definicao = r.value(0, 1).toString();
    // The column's name at the start of the definition or after "(" or ",", then its type up to the
    // constraints, the next column or the end.
    const QRegularExpression colunaRe(QStringLiteral("([(,]\\s*\"?%1\"?\\s+)([A-Za-z_][A-Za-z_0-9 ]*?(\\s*\\([^)]*\\))?)(?=\\s*(,|\\)|\\bNOT\\b|\\bNULL\\b|"
                                             "\\bDEFAULT\\b|\\bPRIMARY\\b|\\bUNIQUE\\b|\\bCHECK\\b|\\bREFERENCES\\b|\\bCOLLATE\\b|\\bCONSTRAINT\\b|$))")
                                          .arg(QRegularExpression::escape(coluna)),
                                      QRegularExpression::CaseInsensitiveOption);
    const auto m = colunaRe.match(definicao);
    if (!m.hasMatch())
        throw db::DatabaseError(QStringLiteral("Falha ao aplicar %1: a coluna %2 de %3.%4 não foi encontrada.").arg(origem, coluna, schema, tabela));
    const QString novoTipo = tipo.simplified();
    if (m.captured(2).simplified().compare(novoTipo, Qt::CaseInsensitive) == 0)
        return;
    QString nova = definicao;
    nova.replace(m.capturedStart(2), m.capturedLength(2), novoTipo);
    const QString pragma = anexado ? esquema + QLatin1Char('.') : QStringLiteral("main.");
    const int versao = c.scalar(QStringLiteral("PRAGMA %1schema_version").arg(pragma)).toInt();
    c.execute(QStringLiteral("PRAGMA writable_schema = ON"));
    try {
        c.execute(QStringLiteral("UPDATE %1 SET sql = :S WHERE type = 'table' AND name = :N").arg(catalogo),
                  db::Params{{QStringLiteral("S"), nova}, {QStringLiteral("N"), r.value(0, 0)}});
        // The new version makes every session read the definition again.
        c.execute(QStringLiteral("PRAGMA %1schema_version = %2").arg(pragma).arg(versao + 1));
    } catch (...) {
        c.execute(QStringLiteral("PRAGMA writable_schema = RESET"));
        throw;
    }
    c.execute(QStringLiteral("PRAGMA writable_schema = RESET"));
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
        // A column widened: the same declared width on both backends.
        if (const auto m = alteraTipoColuna().match(statement); m.hasMatch() && c.backend() == db::Backend::SQLite) {
            alteraTipoNoSqlite(c, m.captured(1), m.captured(2), m.captured(3), m.captured(4), script.name);
            continue;
        }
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
    // A SQLite database made when its widenings were skipped: each column given the type its scripts give it.
    if (c.backend() == db::Backend::SQLite)
        for (const Script &s : scripts()) {
            if (!applied.contains(s.version))
                continue;
            for (const QString &raw : db::splitTopLevel(stripComments(s.text), QLatin1Char(';')))
                if (const auto m = alteraTipoColuna().match(raw.trimmed()); m.hasMatch()) {
                    db::Transaction tx(c);
                    alteraTipoNoSqlite(c, m.captured(1), m.captured(2), m.captured(3), m.captured(4), s.name);
                    tx.commit();
                }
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
