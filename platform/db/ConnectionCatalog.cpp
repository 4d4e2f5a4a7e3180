// The connection's sequences (drawn one at a time or, on SQLite, a batch's in one statement), the server's clock,
// the look-up of tables and the layer's own objects installed in a new database: the parts of Connection that
// speak to the catalogue rather than run the callers' statements.
#include "platform/db/Connection.h"

#include "platform/db/Dialect.h"
#include "platform/db/Identifiers.h"
#include "platform/db/LocalDateTime.h"
#include "platform/db/Routines.h"
#include "platform/db/SqliteInternal.h"

#include <QDateTime>
#include <QSqlDatabase>

#include <sqlite3.h>

#include <vector>

namespace korva::db {

qint64 Connection::nextSequenceValue(const QString &sequence)
{
    const QString name = sequence.trimmed().toUpper();
    if (!isQualifiedSqlName(name, 3))
        throw SequenceNotFound(sequence);
    if (m_backend == Backend::SQLite)
        return nextSqliteSequenceValues(name, 1).front();
    qint64 value = 0;
    try {
        value = query(QStringLiteral("SELECT nextval(:SEQUENCIA)"), Params{{QStringLiteral("SEQUENCIA"), name.toLower()}}).scalar().toLongLong();
    } catch (const DatabaseError &e) {
        if (e.nativeCode() == QLatin1String("42P01"))
            throw SequenceNotFound(name);
        throw;
    }
    m_currval[name] = value;
    return value;
}

std::vector<qint64> Connection::nextSqliteSequenceValues(const QString &sequence, int n)
{
    const QString name = sequence.trimmed().toUpper();
    if (!isQualifiedSqlName(name, 3))
        throw SequenceNotFound(sequence);
    std::vector<qint64> values;
    if (n <= 0)
        return values;
    sqlite3 *h = sqliteHandle(qtDatabase());
    sqlite3_stmt *stmt = nullptr;
    const char *sql = "UPDATE KORVA.KORVA_SEQUENCES SET LAST_VALUE = LAST_VALUE + INCREMENT_BY * ?2 WHERE NAME = ?1 RETURNING LAST_VALUE, INCREMENT_BY";
    if (sqlite3_prepare_v2(h, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(h)), QString::fromLatin1(sql));
    const QByteArray text = name.toUtf8();
    sqlite3_bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 2, n);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(stmt);
        if (rc == SQLITE_DONE)
            throw SequenceNotFound(name);
        throw DatabaseError(msg, QString::fromLatin1(sql));
    }
    // The last value drawn and the step: the ones before it follow back from it.
    const qint64 last = sqlite3_column_int64(stmt, 0);
    const qint64 step = sqlite3_column_int64(stmt, 1);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    values.reserve(std::size_t(n));
    for (int k = 0; k < n; ++k)
        values.push_back(last - step * qint64(n - 1 - k));
    m_currval[name] = last;
    return values;
}

bool Connection::sequenceExists(const QString &sequence)
{
    const QString name = sequence.trimmed().toUpper();
    if (m_backend == Backend::SQLite)
        return !query(QStringLiteral("SELECT 1 FROM KORVA.KORVA_SEQUENCES WHERE NAME = :N"), Params{{QStringLiteral("N"), name}}).isEmpty();
    const QStringList parts = name.toLower().split(QLatin1Char('.'));
    const QString schema = parts.size() > 1 ? parts.first() : QStringLiteral("public");
    return !query(QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                 "WHERE c.relkind = 'S' AND n.nspname = :S AND c.relname = :N"),
                  Params{{QStringLiteral("S"), schema}, {QStringLiteral("N"), parts.last()}})
                .isEmpty();
}

void Connection::createSequence(const QString &sequence, qint64 start)
{
    const QString name = sequence.trimmed().toUpper();
    if (!isQualifiedSqlName(name, 3))
        throw DatabaseError(QStringLiteral("Nome de sequence inválido: %1").arg(sequence));
    if (sequenceExists(name))
        return;
    if (m_backend == Backend::SQLite)
        execute(QStringLiteral("INSERT INTO KORVA.KORVA_SEQUENCES (NAME, LAST_VALUE, INCREMENT_BY) VALUES (:N, :V, 1)"),
                Params{{QStringLiteral("N"), name}, {QStringLiteral("V"), start - 1}});
    else
        execute(QStringLiteral("CREATE SEQUENCE %1 START WITH %2").arg(name.toLower()).arg(start));
}

QDateTime Connection::serverDateTime()
{
    if (const auto o = m_session.serverClockOverride())
        return *o;
    if (m_backend == Backend::SQLite) {
        QDateTime now = QDateTime::currentDateTime();
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        return now;
    }
    return query(QStringLiteral("SELECT LOCALTIMESTAMP(0)")).scalar().toDateTime();
}

bool Connection::tableExists(const QString &qualifiedName)
{
    const QStringList parts = qualifiedName.trimmed().toUpper().split(QLatin1Char('.'));
    const QString schema = parts.size() > 1 ? parts.first() : QString();
    const QString table = parts.last();
    if (m_backend == Backend::SQLite) {
        QString master = QStringLiteral("main.sqlite_master");
        QString name = table;
        if (!schema.isEmpty()) {
            if (Dialect::sqliteAttachedSchemas().contains(schema))
                master = schema + QStringLiteral(".sqlite_master");
            else
                name = schema + QStringLiteral("__") + table;
        }
        return !query(QStringLiteral("SELECT 1 FROM %1 WHERE type IN ('table', 'view') AND UPPER(name) = :N").arg(master),
                      Params{{QStringLiteral("N"), name}})
                    .isEmpty();
    }
    return !query(QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                 "WHERE c.relkind IN ('r', 'v', 'p') AND n.nspname = :S AND c.relname = :N"),
                  Params{{QStringLiteral("S"), schema.isEmpty() ? QStringLiteral("public") : schema.toLower()},
                         {QStringLiteral("N"), table.toLower()}})
                .isEmpty();
}

void Connection::installBaseObjects()
{
    if (m_backend == Backend::SQLite)
        return; // created on open
    for (const QString &schema : Dialect::schemas())
        rawExec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(schema.toLower()));
    rawExec(QStringLiteral("CREATE TABLE IF NOT EXISTS public.dual (dummy VARCHAR(1))"));
    rawExec(QStringLiteral("INSERT INTO public.dual (dummy) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM public.dual)"));
    rawExec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION korva.korva_sysdate() RETURNS TIMESTAMP(0) LANGUAGE sql STABLE AS $$ "
        "SELECT COALESCE(CAST(NULLIF(current_setting('korva.sysdate', true), '') AS TIMESTAMP(0)), LOCALTIMESTAMP(0)) $$"));
    rawExec(QStringLiteral("CREATE OR REPLACE FUNCTION korva.korva_session_uid() RETURNS BIGINT LANGUAGE sql STABLE AS $$ "
                           "SELECT CAST(oid AS BIGINT) FROM pg_roles WHERE rolname = CURRENT_USER $$"));
}

namespace {

// The statements of a definition text, one per call: split at the ';' outside quotes and $$ bodies.
QStringList splitDefinitions(const QString &text)
{
    QStringList out;
    QString current;
    bool body = false;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (!quoted && ch == QLatin1Char('$') && i + 1 < text.size() && text[i + 1] == QLatin1Char('$')) {
            body = !body;
            current += QStringLiteral("$$");
            ++i;
            continue;
        }
        if (!body && ch == QLatin1Char('\''))
            quoted = !quoted;
        if (!body && !quoted && ch == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
            continue;
        }
        current += ch;
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

} // namespace

void Connection::installRegisteredFunctions()
{
    if (m_backend == Backend::SQLite) {
        installSqliteFunctions();
        return;
    }
    for (const ScalarFunction &f : RoutineRegistry::instance().functions())
        for (const QString &definition : splitDefinitions(f.postgresDefinition))
            rawExec(definition);
}

} // namespace korva::db
