#include "platform/db/Connection.h"

#include "platform/db/Block.h"
#include "platform/db/Dialect.h"
#include "platform/db/Identifiers.h"
#include "platform/db/LocalDateTime.h"
#include "platform/db/PasswordHash.h"
#include "platform/db/PostgresInternal.h"
#include "platform/db/RowsInternal.h"
#include "platform/db/ScaleRounding.h"
#include "platform/db/SqliteInternal.h"
#include "platform/db/StatementCache.h"
#include "platform/db/Routines.h"
#include "platform/db/SqlScanner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <limits>
#include <unordered_map>

namespace korva::db {

namespace {


std::atomic<int> g_connectionCounter{0};

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The layer's own date texts ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", with ".zzz"; 'T' accepted between date
// and time when `strict` is false), read without Qt's general parser. An invalid QDateTime when the text
// is not one of them.
QDateTime parseLayerDateTime(const QString &s, bool strict)
{
    auto digits = [&](int from, int count, int &out) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        out = v;
        return true;
    };
    const auto n = s.size();
    if ((n == 10 || n == 19 || n == 23) && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')) {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0, ms = 0;
        bool ok = digits(0, 4, y) && digits(5, 2, mo) && digits(8, 2, d);
        if (ok && n >= 19)
            ok = (s[10] == QLatin1Char(' ') || (!strict && s[10] == QLatin1Char('T'))) && s[13] == QLatin1Char(':') &&
                 s[16] == QLatin1Char(':') && digits(11, 2, h) && digits(14, 2, mi) && digits(17, 2, se);
        if (ok && n == 23)
            ok = s[19] == QLatin1Char('.') && digits(20, 3, ms);
        if (ok) {
            const QDate date(y, mo, d);
            const QTime time(h, mi, se, ms);
            if (date.isValid() && time.isValid())
                return localDateTime(date, time);
        }
    }
    return QDateTime();
}

// The length of a declared text type ("VARCHAR(60)", "CHAR(2)", "CHARACTER VARYING(40)"); 0 for any other.
int textLengthFromDecl(const char *decl)
{
    if (!decl)
        return 0;
    const QByteArray t = QByteArray(decl).toUpper().trimmed();
    if (!t.startsWith("VARCHAR") && !t.startsWith("CHAR") && !t.startsWith("NVARCHAR") && !t.startsWith("NCHAR"))
        return 0;
    const qsizetype open = t.indexOf('('), close = t.indexOf(')');
    if (open < 0 || close <= open + 1)
        return 0;
    bool ok = false;
    const int n = t.mid(open + 1, close - open - 1).trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

ColumnType columnTypeFromDecl(const char *decl)
{
    if (!decl)
        return ColumnType::Unknown;
    const QByteArray t = QByteArray(decl).toUpper();
    if (t.startsWith("INT") || t == "BIGINT" || t == "SMALLINT")
        return ColumnType::Integer;
    if (t.startsWith("NUMERIC") || t.startsWith("NUMBER") || t.startsWith("DECIMAL") || t.startsWith("REAL") ||
        t.startsWith("DOUBLE") || t.startsWith("FLOAT"))
        return ColumnType::Float;
    if (t.startsWith("DATE") || t.startsWith("TIMESTAMP"))
        return ColumnType::DateTime;
    if (t.startsWith("BLOB") || t.startsWith("BYTEA"))
        return ColumnType::Blob;
    if (t.startsWith("BOOL"))
        return ColumnType::Boolean;
    return ColumnType::String;
}

ColumnType columnTypeFromMeta(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return ColumnType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ColumnType::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return ColumnType::DateTime;
    case QMetaType::QByteArray:
        return ColumnType::Blob;
    case QMetaType::Bool:
        return ColumnType::Boolean;
    case QMetaType::QString:
        return ColumnType::String;
    default:
        return ColumnType::Unknown;
    }
}

// Converts `v` in place by the declared type of its column (a value already of that type stays as it is).
void convertValue(QVariant &v, ColumnType type)
{
    if (v.isNull()) {
        if (v.isValid())
            v = QVariant();
        return;
    }
    const int id = v.typeId();
    switch (type) {
    case ColumnType::Integer:
        if (id != QMetaType::Double && id != QMetaType::LongLong) // an INTEGER column holding a fraction keeps it
            v = QVariant(v.toLongLong());
        return;
    case ColumnType::Float:
        if (id != QMetaType::Double)
            v = QVariant(v.toDouble());
        return;
    case ColumnType::DateTime:
        if (id == QMetaType::QDate)
            v = QVariant(v.toDate().startOfDay());
        else if (id != QMetaType::QDateTime)
            v = QVariant(parseDateTime(v.toString()));
        return;
    case ColumnType::String:
        if (id != QMetaType::QString)
            v = QVariant(v.toString());
        return;
    case ColumnType::Blob:
        if (id != QMetaType::QByteArray)
            v = QVariant(v.toByteArray());
        return;
    case ColumnType::Boolean:
        if (id != QMetaType::Bool)
            v = QVariant(v.toBool());
        return;
    case ColumnType::Unknown:
        if (id == QMetaType::QString) {
            // SQLite gives dates of expressions as text in the layer's format.
            // Only a text exactly in that format is taken for a date.
            const QDateTime dt = parseLayerDateTime(v.toString(), true);
            if (dt.isValid())
                v = QVariant(dt);
        }
        return;
    }
}

} // namespace

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.data());
    return nullptr;
}

namespace {

QVariant fromSqliteValue(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

// How SQLite stores a value: null, an integer, a double, bytes, or a text (a date as the layer's text).
struct SqliteCell
{
    enum Kind { Null, Integer, Real, Bytes, Text } kind = Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;
    QString text;
};

SqliteCell sqliteCell(const QVariant &v)
{
    SqliteCell c;
    if (v.isNull() || !v.isValid())
        return c;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        c.kind = SqliteCell::Integer;
        c.integer = v.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        c.kind = SqliteCell::Real;
        c.real = v.toDouble();
        break;
    case QMetaType::QByteArray:
        c.kind = SqliteCell::Bytes;
        c.bytes = v.toByteArray();
        break;
    case QMetaType::QDateTime:
        c.kind = SqliteCell::Text;
        c.text = sqliteDateText(v.toDateTime());
        break;
    case QMetaType::QDate:
        c.kind = SqliteCell::Text;
        c.text = sqliteDateText(v.toDate().startOfDay());
        break;
    default:
        c.kind = SqliteCell::Text;
        c.text = v.toString();
        break;
    }
    return c;
}

// A function's result: an empty text is null.
void toSqliteResult(sqlite3_context *ctx, const QVariant &v)
{
    const SqliteCell c = sqliteCell(v);
    switch (c.kind) {
    case SqliteCell::Null:
        sqlite3_result_null(ctx);
        return;
    case SqliteCell::Integer:
        sqlite3_result_int64(ctx, c.integer);
        return;
    case SqliteCell::Real:
        sqlite3_result_double(ctx, c.real);
        return;
    case SqliteCell::Bytes:
        sqlite3_result_blob(ctx, c.bytes.constData(), int(c.bytes.size()), SQLITE_TRANSIENT);
        return;
    case SqliteCell::Text:
        if (c.text.isEmpty()) {
            sqlite3_result_null(ctx);
            return;
        }
        const QByteArray t = c.text.toUtf8();
        sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
}

struct SqliteFunctionContext
{
    Connection *connection;
    ScalarBody body;
};

void sqliteFunctionCallback(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *fc = static_cast<SqliteFunctionContext *>(sqlite3_user_data(ctx));
    QVector<QVariant> args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args << fromSqliteValue(argv[i]);
    try {
        toSqliteResult(ctx, fc->body(*fc->connection, args));
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void sqliteFunctionDestroy(void *p)
{
    delete static_cast<SqliteFunctionContext *>(p);
}

} // namespace

// A date and time as the layer writes it into SQLite (and sends it to PostgreSQL).
QString sqliteDateText(const QDateTime &dt)
{
    if (dt.time().msec() != 0)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return dt.toString(kDateTimeFormat);
}

// A result column's name as the ERP's database gives it: an unquoted name in upper case; a quoted alias
// that no unquoted name could spell ("Descrição", "Valor Total") exactly as written, and so a quoted name
// with a lower-case letter ("Fantasia"), which SQLite gives as it gives an unquoted one: `quoted` holds those
// of the statement. PostgreSQL folds unquoted names to lower case, so there a name with a capital letter was
// quoted.
QString columnName(const QString &name, bool postgres, const QStringList &quoted)
{
    if (postgres)
        return name == name.toLower() ? name.toUpper() : name;
    if (quoted.contains(name))
        return name;
    for (QChar ch : name) {
        const char16_t u = ch.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '$' || u == '#'))
            return name;
    }
    return name.toUpper();
}

// Parses the layer's own date texts quickly; anything else goes through Qt's parser.
QDateTime parseDateTime(const QString &s)
{
    QDateTime dt = parseLayerDateTime(s, false);
    if (dt.isValid())
        return dt;
    dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt;
}


namespace {

// The library's statement behind a prepared query of the driver; null when the driver hands out none.
sqlite3_stmt *sqliteStatement(const QSqlQuery &q)
{
    const QVariant h = q.result()->handle();
    return h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0 ? *static_cast<sqlite3_stmt *const *>(h.constData()) : nullptr;
}

// Binds `v` to parameter `i` (from 1) of `stmt`.
void bindSqlite(sqlite3_stmt *stmt, int i, const QVariant &v)
{
    const SqliteCell c = sqliteCell(v);
    switch (c.kind) {
    case SqliteCell::Null:
        sqlite3_bind_null(stmt, i);
        return;
    case SqliteCell::Integer:
        sqlite3_bind_int64(stmt, i, c.integer);
        return;
    case SqliteCell::Real:
        sqlite3_bind_double(stmt, i, c.real);
        return;
    case SqliteCell::Bytes:
        sqlite3_bind_blob(stmt, i, c.bytes.constData(), int(c.bytes.size()), SQLITE_TRANSIENT);
        return;
    case SqliteCell::Text:
        sqlite3_bind_text16(stmt, i, c.text.utf16(), int(c.text.size() * 2), SQLITE_TRANSIENT);
        return;
    }
}

QVariant sqliteBindValue(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    if (v.typeId() == QMetaType::QDateTime)
        return QVariant(sqliteDateText(v.toDateTime()));
    if (v.typeId() == QMetaType::QDate)
        return QVariant(sqliteDateText(v.toDate().startOfDay()));
    return v;
}

// A savepoint set or released changes no definition: the statements prepared before stay (a batch sets and
// releases one around its rows, and the next batch finds its statements prepared).
bool setsOrReleasesSavepoint(const QString &sql)
{
    const int i = skipSqlBlanks(sql, 0);
    for (const QLatin1String w : {QLatin1String("SAVEPOINT"), QLatin1String("RELEASE")})
        if (sql.size() > i + w.size() && QStringView(sql).mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0 && !isSqlNameChar(sql[i + w.size()]))
            return true;
    return false;
}

} // namespace

Backend ConnectionSettings::backend() const
{
    const QString t = target.trimmed();
    if (t.startsWith(QLatin1String("postgresql://")) || t.startsWith(QLatin1String("postgres://")))
        return Backend::PostgreSQL;
    static const QRegularExpression kv(QStringLiteral("(^|\\s)(host|dbname|port|user|hostaddr)\\s*="));
    if (kv.match(t).hasMatch())
        return Backend::PostgreSQL;
    return Backend::SQLite;
}

Connection::Connection(const ConnectionSettings &settings)
    : m_settings(settings), m_backend(settings.backend()),
      m_qtName(QStringLiteral("korva_db_%1").arg(++g_connectionCounter)), m_dialect(std::make_unique<Dialect>(m_backend)),
      m_cache(std::make_unique<StatementCache>(m_qtName))
{
}

Connection::~Connection()
{
    if (m_inTransaction) {
        try {
            rollback();
        } catch (...) {
        }
    }
    m_cache->clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_qtName);
}

std::unique_ptr<Connection> Connection::open(const ConnectionSettings &settings)
{
    std::unique_ptr<Connection> c(new Connection(settings));
    if (c->m_backend == Backend::SQLite)
        c->openSqlite();
    else
        c->openPostgres();
    c->m_session.setChangeHook([raw = c.get()](const Session &s) { raw->mirrorSession(s); });
    c->login();
    return c;
}

QSqlDatabase Connection::qtDatabase() const
{
    return QSqlDatabase::database(m_qtName, false);
}

void Connection::openSqlite()
{
    const QString path = m_settings.target.trimmed();
    if (path.isEmpty())
        throw ConnectionError(QStringLiteral("Nenhum banco de dados informado."));
    const bool memory = path == QLatin1String(":memory:");
    if (!memory) {
        const QFileInfo info(path);
        if (!info.absoluteDir().exists())
            throw ConnectionError(QStringLiteral("Pasta do banco de dados não existe: %1").arg(info.absolutePath()));
        if (info.exists() && !info.isFile())
            throw ConnectionError(QStringLiteral("O caminho do banco de dados não é um arquivo: %1").arg(path));
    }
    // A database file made here is its user's alone (0600): it holds the plant's passwords. It is made empty
    // before the library opens it, which takes it as a new database; the journals the library writes beside a
    // file take that file's permissions. A file that exists keeps its own.
    const auto criaPrivado = [](const QString &arquivo) {
        if (QFileInfo::exists(arquivo))
            return;
        QFile f(arquivo);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            f.close();
        QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    if (!memory)
        criaPrivado(path);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_qtName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open())
        throw ConnectionError(QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(path, db.lastError().text()));
    sqlite3 *h = sqliteHandle(db);
    if (!h)
        throw ConnectionError(QStringLiteral("O driver SQLite não expõe a conexão."));
    // As on the other databases, a double-quoted word is a name and never a text: a mistyped column fails
    // instead of reading as a constant.
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    auto execRaw = [&](const QString &sql) {
        char *err = nullptr;
        if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err ? err : "erro");
            sqlite3_free(err);
            throw ConnectionError(QStringLiteral("Não foi possível preparar o banco de dados %1: %2").arg(path, msg), sql);
        }
    };
    // A file that is not a database fails here rather than at the first query.
    execRaw(QStringLiteral("PRAGMA journal_mode=DELETE"));
    for (const QString &schema : Dialect::sqliteAttachedSchemas()) {
        QString file = memory ? QStringLiteral(":memory:") : path + QLatin1Char('.') + schema.toLower();
        if (!memory)
            criaPrivado(file);
        file.replace(QLatin1Char('\''), QLatin1String("''"));
        execRaw(QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(file, schema));
        execRaw(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(schema));
    }
    execRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS main.DUAL (DUMMY VARCHAR(1))"));
    execRaw(QStringLiteral("INSERT INTO main.DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM main.DUAL)"));
    execRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS KORVA.KORVA_SEQUENCES (NAME VARCHAR(100) PRIMARY KEY, "
                           "LAST_VALUE INTEGER NOT NULL, INCREMENT_BY INTEGER NOT NULL DEFAULT 1)"));

    // The layer's own functions.
    auto add = [&](const char *name, int arity, ScalarBody body) {
        auto *ctx = new SqliteFunctionContext{this, std::move(body)};
        sqlite3_create_function_v2(h, name, arity, SQLITE_UTF8, ctx, sqliteFunctionCallback, nullptr, nullptr,
                                   sqliteFunctionDestroy);
    };
    add("KORVA__SYSDATE", 0, [](Connection &c, const QVector<QVariant> &) { return QVariant(c.serverDateTime()); });
    add("KORVA__NEXTVAL", 1,
        [](Connection &c, const QVector<QVariant> &a) { return QVariant(c.nextSequenceValue(a.value(0).toString())); });
    add("KORVA__CURRVAL", 1, [](Connection &c, const QVector<QVariant> &a) {
        const QString name = a.value(0).toString().toUpper();
        auto it = c.m_currval.find(name);
        if (it == c.m_currval.end())
            throw DatabaseError(QStringLiteral("CURRVAL da sequence %1 ainda não definido nesta sessão").arg(name));
        return QVariant(it->second);
    });
    // Oracle's padding, which SQLite lacks: the result has exactly n characters; NULL for NULL or n < 1.
    auto pad = [](bool left) {
        return [left](Connection &, const QVector<QVariant> &a) -> QVariant {
            if (a.size() < 2 || a[0].isNull() || a[1].isNull())
                return QVariant();
            const int n = a[1].toInt();
            const QString fill = a.size() > 2 ? a[2].toString() : QStringLiteral(" ");
            if (n < 1 || fill.isEmpty())
                return QVariant();
            QString s = a[0].toString();
            if (s.size() >= n)
                return QVariant(s.left(n));
            QString padding;
            while (padding.size() < n - s.size())
                padding += fill;
            padding.truncate(n - s.size());
            return QVariant(left ? padding + s : s + padding);
        };
    };
    add("LPAD", -1, pad(true));
    add("RPAD", -1, pad(false));
    // A value of a NUMERIC(p,s) column at its scale (the scale rounding's triggers); anything but a real as it is.
    add("KORVA__ESCALA", 2, [](Connection &, const QVector<QVariant> &a) -> QVariant {
        const QVariant &v = a.value(0);
        if (v.typeId() != QMetaType::Double)
            return v;
        return QVariant(roundToScale(v.toDouble(), a.value(1).toInt()));
    });
    add("KORVA__SESSION_USER", 0, [](Connection &c, const QVector<QVariant> &) { return QVariant(c.user()); });
    add("KORVA__SESSION_UID", 0, [](Connection &c, const QVector<QVariant> &) { return QVariant(c.userId()); });
    installSqliteFunctions();
}

void Connection::installSqliteFunctions()
{
    sqlite3 *h = sqliteHandle(qtDatabase());
    const RoutineRegistry &registry = RoutineRegistry::instance();
    for (const ScalarFunction &f : registry.functions()) {
        if (!f.sqlite)
            continue;
        auto *ctx = new SqliteFunctionContext{this, f.sqlite};
        sqlite3_create_function_v2(h, sqliteFunctionName(f.name).toUtf8().constData(), f.arity,
                                   SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0), ctx,
                                   sqliteFunctionCallback, nullptr, nullptr, sqliteFunctionDestroy);
    }
    m_functionsGeneration = registry.generation();
}

void Connection::openPostgres()
{
    QString host, dbname, user, password, options;
    int port = 5432;
    const QString t = m_settings.target.trimmed();
    QStringList extra;
    if (t.startsWith(QLatin1String("postgresql://")) || t.startsWith(QLatin1String("postgres://"))) {
        const QUrl url(t);
        if (!url.isValid())
            throw ConnectionError(QStringLiteral("Endereço PostgreSQL inválido."));
        host = url.host();
        port = url.port(5432);
        dbname = url.path().mid(1);
        user = url.userName();
        password = url.password();
        const QUrlQuery q(url);
        for (const auto &[k, v] : q.queryItems(QUrl::FullyDecoded))
            extra << k + QLatin1Char('=') + v;
    } else {
        static const QRegularExpression kv(QStringLiteral("(\\w+)\\s*=\\s*('(?:[^'\\\\]|\\\\.)*'|\\S+)"));
        auto it = kv.globalMatch(t);
        while (it.hasNext()) {
            const auto m = it.next();
            const QString k = m.captured(1).toLower();
            QString v = m.captured(2);
            if (v.startsWith(QLatin1Char('\'')))
                v = v.mid(1, v.size() - 2).replace(QLatin1String("\\'"), QLatin1String("'"));
            if (k == QLatin1String("host") || k == QLatin1String("hostaddr"))
                host = v;
            else if (k == QLatin1String("port"))
                port = v.toInt();
            else if (k == QLatin1String("dbname"))
                dbname = v;
            else if (k == QLatin1String("user"))
                user = v;
            else if (k == QLatin1String("password"))
                password = v;
            else
                extra << k + QLatin1Char('=') + v;
        }
    }
    // ERP user names are case-insensitive; their roles are created in lower case.
    if (!m_settings.user.isEmpty())
        user = m_settings.user.trimmed().toLower();
    if (!m_settings.password.isEmpty())
        password = m_settings.password;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_qtName);
    db.setHostName(host);
    db.setPort(port);
    db.setDatabaseName(dbname);
    db.setUserName(user);
    db.setPassword(password);
    if (!extra.isEmpty())
        db.setConnectOptions(extra.join(QLatin1Char(';')));
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!db.open()) {
        const QString where = QStringLiteral("%1:%2/%3").arg(host.isEmpty() ? QStringLiteral("localhost") : host).arg(port).arg(dbname);
        throw ConnectionError(QStringLiteral("Não foi possível conectar ao PostgreSQL (%1, usuário %2): %3")
                                  .arg(where, user, db.lastError().databaseText().trimmed()));
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET standard_conforming_strings = on"));
    q.exec(QStringLiteral("SET client_min_messages = warning"));
    // The large texts the module stores (a document's TX2 text or XML, hundreds of kilobytes for an invoice of
    // many items) compressed by the server's fast method: its default one costs the server a few milliseconds
    // per document. Any server reads either; one without the method keeps its default (the setting fails).
    q.exec(QStringLiteral("SET default_toast_compression = lz4"));
}

void Connection::login()
{
    if (m_backend == Backend::PostgreSQL) {
        const ResultSet r = query(QStringLiteral(
            "SELECT UPPER(CAST(CURRENT_USER AS VARCHAR)) U, (SELECT CAST(oid AS BIGINT) FROM pg_roles WHERE rolname = CURRENT_USER) I"));
        m_user = r.value(0, 0).toString();
        m_userId = r.value(0, 1).toLongLong();
        mirrorSession(m_session);
        return;
    }
    if (m_settings.user.isEmpty()) {
        m_user = QStringLiteral("KORVA");
        m_userId = 0;
        return;
    }
    const QString name = m_settings.user.trimmed().toUpper();
    if (!tableExists(QStringLiteral("KORVA.USUARIO_BANCO")))
        throw ConnectionError(QStringLiteral("O banco de dados não tem usuários cadastrados."));
    const ResultSet r = query(QStringLiteral("SELECT USER_ID, SENHA_HASH FROM KORVA.USUARIO_BANCO WHERE USUARIO = :USUARIO"),
                              Params{{QStringLiteral("USUARIO"), name}});
    if (r.isEmpty() || !verifyPassword(m_settings.password, r.value(0, 1).toString()))
        throw ConnectionError(QStringLiteral("Usuário ou senha inválidos (%1).").arg(name));
    m_user = name;
    m_userId = r.value(0, 0).toLongLong();
}


void Connection::mirrorSession(const Session &s)
{
    if (m_backend != Backend::PostgreSQL)
        return;
    PostgresBinding values;
    values.addText(QByteArray::number(s.empresa(), 'g', 17));
    values.addText(s.noInsert() ? "1" : "0");
    values.addText(s.noUpdate() ? "1" : "0");
    values.addText(s.noDelete() ? "1" : "0");
    values.addText(s.serverClockOverride() ? sqliteDateText(*s.serverClockOverride()).toUtf8() : QByteArray()); // '' clears it
    // Outside the statement savepoints: a statement undone later does not undo the session's settings.
    bool noSavepoint = false;
    PGresult *res = execBound(postgresHandle(qtDatabase()), QByteArrayLiteral("SELECT set_config('korva.empresa', $1, false), set_config('korva.no_insert', $2, false), "
                                                   "set_config('korva.no_update', $3, false), set_config('korva.no_delete', $4, false), "
                                                   "set_config('korva.sysdate', $5, false)"),
                          values, &m_cache->postgres, false, false, noSavepoint, QStringLiteral("set_config"));
    PQclear(res);
}

QString Connection::translate(const QString &sql) const
{
    return m_dialect->translate(sql).sql;
}

ResultSet Connection::query(const QString &sql, Params &params)
{
    return run(sql, params);
}

ResultSet Connection::query(const QString &sql, const Params &params)
{
    Params copy = params;
    return run(sql, copy);
}

int Connection::execute(const QString &sql, Params &params)
{
    return run(sql, params).rowsAffected();
}

int Connection::execute(const QString &sql, const Params &params)
{
    Params copy = params;
    return run(sql, copy).rowsAffected();
}

QVariant Connection::scalar(const QString &sql, const Params &params)
{
    return query(sql, params).scalar();
}

void Connection::executeScript(const QString &script)
{
    for (const QString &statement : splitTopLevel(script, QLatin1Char(';'))) {
        if (statement.trimmed().isEmpty())
            continue;
        Params none;
        run(statement, none);
    }
}

namespace {

// Creates the session's copies of the session tables when they are not there yet.
void ensureSessionTables(Connection &c)
{
    for (const QString &table : Dialect::sessionTables()) {
        const QString copy = c.dialect().sessionTableName(table);
        const QString shared = table.mid(table.indexOf(QLatin1Char('.')) + 1);
        const QString schema = table.left(table.indexOf(QLatin1Char('.')));
        if (c.backend() == Backend::PostgreSQL) {
            c.execute(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (LIKE %2 INCLUDING DEFAULTS)").arg(shared.toLower(), table.toLower()));
            c.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_%1_chave ON %2 (chave)").arg(shared.toLower(), copy));
            // A copy made before the shared table gained a column (the schema brought up to date in this
            // session) gets it, its rows kept.
            const ResultSet missing = c.query(
                QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod) FROM pg_attribute a WHERE a.attrelid = '%1'::regclass "
                               "AND a.attnum > 0 AND NOT a.attisdropped AND a.attname NOT IN (SELECT b.attname FROM pg_attribute b "
                               "WHERE b.attrelid = '%2'::regclass AND b.attnum > 0 AND NOT b.attisdropped) ORDER BY a.attnum")
                    .arg(table.toLower(), copy));
            for (int i = 0; i < missing.rowCount(); ++i)
                c.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(copy, missing.value(i, 0).toString(), missing.value(i, 1).toString()));
            continue;
        }
        // The copy takes the shared table's declared types, so that its values read back alike.
        const ResultSet columns = c.query(QStringLiteral("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info('%1', '%2') ORDER BY cid")
                                            .arg(shared, schema));
        if (columns.isEmpty())
            throw DatabaseError(QStringLiteral("Tabela %1 não existe no banco de dados.").arg(table));
        // A column added to a table that has rows cannot be NOT NULL without a default: the added ones are not.
        const auto definition = [&columns](int i, bool withNotNull) {
            QString d = columns.value(i, 0).toString() + QLatin1Char(' ') + columns.value(i, 1).toString();
            if (withNotNull && columns.value(i, 2).toInt() != 0)
                d += QStringLiteral(" NOT NULL");
            if (!columns.value(i, 3).isNull())
                d += QStringLiteral(" DEFAULT ") + columns.value(i, 3).toString();
            return d;
        };
        QStringList definitions;
        for (int i = 0; i < columns.rowCount(); ++i)
            definitions << definition(i, true);
        c.execute(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (%2)").arg(shared, definitions.join(QStringLiteral(", "))));
        c.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS temp.IX_%1_CHAVE ON %1 (CHAVE)").arg(shared));
        // As above: the columns the shared table gained since the copy was made.
        const ResultSet existing = c.query(QStringLiteral("SELECT name FROM pragma_table_info('%1', 'temp')").arg(shared));
        QStringList present;
        for (int i = 0; i < existing.rowCount(); ++i)
            present << existing.value(i, 0).toString().toUpper();
        for (int i = 0; i < columns.rowCount(); ++i)
            if (!present.contains(columns.value(i, 0).toString().toUpper()))
                c.execute(QStringLiteral("ALTER TABLE temp.%1 ADD COLUMN %2").arg(shared, definition(i, false)));
    }
}

// Whether the statement changes the definition of a session table (ALTER TABLE KORVA.CLAUSULA_IN ...): the
// session's copy is then brought up to the new definition on its next use.
bool altersSessionTable(const QString &sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    if (i == sql.size() || sql[i].toUpper() != QLatin1Char('A'))
        return false;
    static const QRegularExpression alter(QStringLiteral("^\\s*ALTER\\s+TABLE\\s+([\\w.]+)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = alter.match(sql);
    return m.hasMatch() && Dialect::sessionTables().contains(m.captured(1).toUpper());
}

} // namespace

QString failedTransactionMessage()
{
    return QStringLiteral("Um comando desta transação falhou: a operação foi desfeita e nada dela foi gravado.");
}

ResultSet Connection::run(const QString &sql, Params &params)
{
    if (m_backend == Backend::SQLite && m_functionsGeneration != RoutineRegistry::instance().generation())
        installSqliteFunctions();
    const TranslatedStatement t = m_dialect->translate(sql);
    if (t.isBlock)
        return runBlock(sql, params);
    if (t.isNoOp)
        return ResultSet();
    if (t.usesSessionTables && !m_cache->sessionTablesReady) {
        ensureSessionTables(*this);
        m_cache->sessionTablesReady = true;
    }
    if (altersSessionTable(sql))
        m_cache->sessionTablesReady = false;
    noteCommand(t.sql);
    if (m_backend == Backend::SQLite) {
        if (isDataStatement(t.sql) || setsOrReleasesSavepoint(t.sql))
            return runSqlite(t, params);
        ResultSet rs = runSqlite(t, params);
        m_cache->dropIdle();
        return rs;
    }
    return runPostgres(t, params);
}

namespace {

// The rows of an executed SQLite statement, one at a time: values converted by the declared type of their
// column; an expression column takes the class of its first value. The rows are read from the library's
// statement itself (the driver's execution has stepped onto the first row already), each value made once in
// its final form, without the driver's copy of every row; a statement the driver does not hand out is read
// through the query.
class SqliteRows
{
public:
    SqliteRows(QSqlQuery &q, const TranslatedStatement &t) : m_q(q), m_sql(t.sql)
    {
        QVector<ColumnType> declared;
        QVector<int> lengths;
        m_stmt = sqliteStatement(q);
        if (m_stmt) {
            const int n = sqlite3_column_count(m_stmt);
            declared.resize(n);
            lengths.resize(n);
            for (int i = 0; i < n; ++i) {
                const char *decl = sqlite3_column_decltype(m_stmt, i);
                declared[i] = columnTypeFromDecl(decl);
                lengths[i] = textLengthFromDecl(decl);
            }
        }
        const QSqlRecord rec = q.record();
        m_n = int(std::max<qsizetype>(0, rec.count()));
        if (m_stmt && m_n != declared.size())
            m_stmt = nullptr;
        m_cols.resize(m_n);
        m_types.resize(m_n);
        m_known.resize(m_n);
        for (int i = 0; i < m_n; ++i) {
            m_cols[i].name = columnName(rec.fieldName(i), false, t.quotedNames);
            m_cols[i].type = m_types[i] = i < declared.size() ? declared[i] : ColumnType::Unknown;
            m_cols[i].length = i < lengths.size() ? lengths[i] : 0;
            m_known[i] = m_types[i] != ColumnType::Unknown;
        }
    }
    const QVector<Column> &columns() const { return m_cols; }
    // Reads the next row into `row`; false after the last. Throws DatabaseError when the statement fails
    // on a row (a function's error, a constraint met while reading): the rows read are not the result.
    bool next(ResultSet::Row &row)
    {
        if (!(m_stmt ? step() : m_q.next()))
            return false;
        // An empty `row` is filled value by value, without making each one empty first; a row of the size
        // is overwritten.
        const bool fill = row.size() != m_n;
        if (fill) {
            row.clear();
            row.reserve(m_n);
        }
        QVariant *cells = fill ? nullptr : row.data();
        for (int i = 0; i < m_n; ++i) {
            // The usual cells are told apart without converting: a null, a text of a text column (moved into
            // a cell that holds a text: no value made and freed in between).
            const int kind = m_stmt ? sqlite3_column_type(m_stmt, i) : -1;
            if (kind == SQLITE_TEXT && m_types[i] == ColumnType::String) {
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
                QString s = QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, i));
                if (fill)
                    row.emplaceBack(s);
                else
                    cells[i].setValue(std::move(s));
                continue;
            }
            QVariant v;
            if (kind != SQLITE_NULL) {
                v = m_stmt ? value(i) : m_q.value(i);
                convertValue(v, m_types[i]);
                if (!m_known[i] && !v.isNull()) {
                    m_types[i] = m_cols[i].type = columnTypeFromMeta(v.typeId());
                    m_known[i] = true;
                }
            }
            if (fill)
                row.emplaceBack(std::move(v));
            else if (v.isValid() || cells[i].isValid())
                cells[i] = std::move(v);
        }
        return true;
    }

private:
    bool step()
    {
        if (m_first) {
            // The driver's execution stepped once: a row is there when the statement has data.
            m_first = false;
            return sqlite3_data_count(m_stmt) > 0;
        }
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        sqlite3 *h = sqlite3_db_handle(m_stmt);
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(h)), m_sql, QString::number(sqlite3_extended_errcode(h)));
    }
    // The value of column `i` of the current row as the driver gives it: null, a 64-bit integer, a double,
    // bytes or a text.
    QVariant value(int i) const
    {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(m_stmt, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, i));
        case SQLITE_BLOB: {
            const char *bytes = static_cast<const char *>(sqlite3_column_blob(m_stmt, i));
            return QVariant(QByteArray(bytes, sqlite3_column_bytes(m_stmt, i)));
        }
        default: {
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, i)));
        }
        }
    }

    QSqlQuery &m_q;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_first = true;
    int m_n = 0;
    QVector<Column> m_cols;
    QVector<ColumnType> m_types;
    QVector<bool> m_known;
};

// A prepared statement of the cache, executed; released when the guard goes.
struct SqliteRun
{
    SqliteRun(StatementCache &c, StatementCache::Entry *e) : cache(c), entry(e) {}
    SqliteRun(const SqliteRun &) = delete;
    SqliteRun &operator=(const SqliteRun &) = delete;
    ~SqliteRun() { cache.release(entry); }
    StatementCache &cache;
    StatementCache::Entry *entry;
};

// Binds and executes a statement of the cache; the entry stays busy until released. Throws DatabaseError.
StatementCache::Entry *execSqlite(StatementCache &cache, const TranslatedStatement &t, Params &params)
{
    QString error;
    StatementCache::Entry *e = cache.get(t.sql, &error);
    if (!e)
        throw DatabaseError(error, t.sql);
    e->busy = true;
    QSqlQuery &q = *e->query;
    for (int i = 0; i < t.parameters.size(); ++i) {
        const Param *p = params.find(t.parameters[i]);
        q.bindValue(i, sqliteBindValue(p ? normalizedValue(*p) : QVariant()));
    }
    if (!q.exec()) {
        const QSqlError err = q.lastError();
        cache.release(e);
        throw DatabaseError(err.databaseText().isEmpty() ? err.text() : err.databaseText(), t.sql, err.nativeErrorCode());
    }
    return e;
}

} // namespace

PostgresStatements *postgresStatementsOf(const QSqlDatabase &db)
{
    StatementCache *cache = StatementCache::of(db.connectionName());
    return cache ? &cache->postgres : nullptr;
}

int runSqliteRows(const QSqlDatabase &db, const std::vector<RowsStatement> &statements, const std::vector<Params> &rows)
{
    const TranslatedStatement &single = statements.back().t;
    const int perRow = int(single.parameters.size());
    RowValues values(single.parameters);
    // Each statement from the connection's cache, prepared once for every batch of the connection.
    StatementCache *cache = StatementCache::of(db.connectionName());
    if (!cache)
        throw DatabaseError(QStringLiteral("Conexão fechada."));
    std::vector<std::optional<SqliteRun>> prepared(statements.size());
    int changed = 0;
    std::size_t next = 0;
    for (std::size_t s = 0; s < statements.size(); ++s) {
        const TranslatedStatement &t = statements[s].t;
        // The error names the single-row statement, as it would for the failing row alone.
        const auto failure = [&single](const QSqlError &err) {
            return DatabaseError(err.databaseText().isEmpty() ? err.text() : err.databaseText(), single.sql, err.nativeErrorCode());
        };
        const std::size_t size = std::size_t(statements[s].rows);
        for (; rows.size() - next >= size; next += size) {
            if (!prepared[s]) {
                QString error;
                StatementCache::Entry *e = cache->get(t.sql, &error);
                if (!e)
                    throw DatabaseError(error, t.sql);
                e->busy = true;
                prepared[s].emplace(*cache, e);
            }
            QSqlQuery &q = *prepared[s]->entry->query;
            // The values bound to the library's statement itself and the statement stepped there: the driver's
            // positional binding names every placeholder anew for every value (most of a batch's time).
            sqlite3_stmt *stmt = sqliteStatement(q);
            if (stmt && sqlite3_bind_parameter_count(stmt) == int(t.parameters.size())) {
                sqlite3_reset(stmt);
                for (int i = 0; i < t.parameters.size(); ++i) {
                    const Param *p = values.find(rows[next + std::size_t(i / perRow)], i % perRow);
                    bindSqlite(stmt, i + 1, p ? normalizedValue(*p) : QVariant());
                }
                const int rc = sqlite3_step(stmt);
                sqlite3 *h = sqlite3_db_handle(stmt);
                if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
                    const QString message = QString::fromUtf8(sqlite3_errmsg(h));
                    const QString code = QString::number(sqlite3_extended_errcode(h));
                    sqlite3_reset(stmt);
                    throw DatabaseError(message, single.sql, code);
                }
                changed += sqlite3_changes(h);
                sqlite3_reset(stmt);
                continue;
            }
            for (int i = 0; i < t.parameters.size(); ++i) {
                const Param *p = values.find(rows[next + std::size_t(i / perRow)], i % perRow);
                q.bindValue(i, sqliteBindValue(p ? normalizedValue(*p) : QVariant()));
            }
            if (!q.exec())
                throw failure(q.lastError());
            changed += q.numRowsAffected();
        }
    }
    return changed;
}

ResultSet Connection::runSqlite(const TranslatedStatement &t, Params &params)
{
    SqliteRun run{*m_cache, execSqlite(*m_cache, t, params)};
    QSqlQuery &q = *run.entry->query;
    ResultSet rs;
    if (q.isSelect()) {
        SqliteRows rows(q, t);
        ResultSet::Row row;
        while (rows.next(row))
            rs.appendRow(std::exchange(row, {}));
        rs.setColumns(rows.columns());
    } else {
        rs.setRowsAffected(q.numRowsAffected());
    }
    return rs;
}


PGresult *Connection::execPostgres(const TranslatedStatement &t, Params &params)
{
    // The statement with its placeholders numbered as the server takes them; the values go apart.
    const QByteArray text = numberedPostgresText(t);
    PostgresBinding binding;
    for (const QString &name : t.parameters) {
        const Param *p = params.find(name);
        binding.add(p ? normalizedValue(*p) : QVariant());
    }
    const bool keep = !t.parameters.isEmpty() || isDataStatement(t.sql);
    PGconn *pg = postgresHandle(qtDatabase());
    if (pg && m_inTransaction && PQtransactionStatus(pg) == PQTRANS_INERROR)
        throw DatabaseError(failedTransactionMessage(), t.sql, QStringLiteral("25P02"));
    return execBound(pg, text, binding, keep ? &m_cache->postgres : nullptr, m_inTransaction, m_inTransaction && m_statementSavepoints,
                     m_pgStatementSavepoint, t.sql, &m_observer);
}

ResultSet Connection::runPostgres(const TranslatedStatement &t, Params &params)
{
    PGresult *res = execPostgres(t, params);
    ResultSet rs;
    if (PQresultStatus(res) == PGRES_TUPLES_OK)
        rs = readPostgresRows(res);
    else
        rs.setRowsAffected(QByteArray(PQcmdTuples(res)).toInt());
    PQclear(res);
    return rs;
}

void Connection::forEachRow(const QString &sql, const Params &params, const RowVisitor &each)
{
    forEachRow(sql, params, ColumnsVisitor(), each);
}

void Connection::forEachRow(const QString &sql, const Params &params, const ColumnsVisitor &columns, const RowVisitor &each)
{
    if (m_backend == Backend::SQLite && m_functionsGeneration != RoutineRegistry::instance().generation())
        installSqliteFunctions();
    const TranslatedStatement t = m_dialect->translate(sql);
    if (t.isBlock)
        throw DatabaseError(QStringLiteral("Um bloco anônimo não é lido linha a linha."), sql);
    if (t.isNoOp)
        return;
    if (t.usesSessionTables && !m_cache->sessionTablesReady) {
        ensureSessionTables(*this);
        m_cache->sessionTablesReady = true;
    }
    Params copy = params;
    ResultSet::Row row;
    noteCommand(t.sql);
    if (m_backend == Backend::SQLite) {
        SqliteRun run{*m_cache, execSqlite(*m_cache, t, copy)};
        QSqlQuery &q = *run.entry->query;
        if (!q.isSelect())
            return;
        SqliteRows rows(q, t);
        if (columns)
            columns(rows.columns());
        while (rows.next(row))
            each(row);
        return;
    }
    struct Clear
    {
        PGresult *res;
        ~Clear() { PQclear(res); }
    } res{execPostgres(t, copy)};
    if (PQresultStatus(res.res) != PGRES_TUPLES_OK)
        return;
    PostgresRows rows(res.res);
    if (columns)
        columns(rows.columns());
    for (int r = 0; r < rows.rowCount(); ++r) {
        rows.read(r, row);
        each(row);
    }
}

ResultSet Connection::runBlock(const QString &sql, Params &params)
{
    auto it = m_blocks.find(sql);
    if (it == m_blocks.end()) {
        if (m_blocks.size() > 512)
            m_blocks.clear();
        it = m_blocks.emplace(sql, parseBlock(sql)).first;
    }
    const std::vector<BlockStatement> statements = it->second;

    // The block is atomic: in a transaction of its own when none is open, behind a savepoint otherwise.
    bool implicit = !m_inTransaction;
    bool savepoint = false;
    if (implicit) {
        startTransaction();
    } else {
        rawExec(QStringLiteral("SAVEPOINT korva_block"));
        savepoint = true;
    }
    const RoutineRegistry &registry = RoutineRegistry::instance();
    try {
        for (std::size_t s = 0; s < statements.size(); ++s) {
            const BlockStatement &st = statements[s];
            switch (st.kind) {
            case BlockStatement::Kind::Null:
                break;
            case BlockStatement::Kind::Sql:
                run(st.text, params);
                break;
            case BlockStatement::Kind::Commit:
            case BlockStatement::Kind::Rollback:
                if (st.kind == BlockStatement::Kind::Commit && commitsDeferred())
                    break;
                if (savepoint) {
                    rawExec(QStringLiteral("RELEASE SAVEPOINT korva_block"));
                    savepoint = false;
                }
                if (st.kind == BlockStatement::Kind::Commit)
                    commit();
                else
                    rollback();
                if (s + 1 < statements.size()) {
                    startTransaction();
                    implicit = true;
                } else {
                    implicit = false;
                }
                break;
            case BlockStatement::Kind::Call:
            case BlockStatement::Kind::Assign: {
                const Routine *r = st.text.isEmpty() ? nullptr : registry.routine(st.text);
                if (!r) {
                    if (st.kind == BlockStatement::Kind::Call)
                        throw RoutineNotFound(st.text);
                    // An expression or an inline function: evaluated by the database.
                    QString expr;
                    if (st.text.isEmpty()) {
                        expr = st.arguments.front().value;
                    } else {
                        QStringList args;
                        for (const auto &a : st.arguments)
                            args << a.value;
                        expr = st.text + (st.hasArgumentList ? QLatin1Char('(') + args.join(QLatin1String(", ")) + QLatin1Char(')') : QString());
                    }
                    const QVariant v = run(QStringLiteral("SELECT ") + expr + QStringLiteral(" FROM DUAL"), params).scalar();
                    params[st.target].value = v;
                    break;
                }
                Params actual;
                std::vector<std::pair<QString, QString>> binds; // formal -> caller's variable
                for (std::size_t a = 0; a < st.arguments.size(); ++a) {
                    const auto &arg = st.arguments[a];
                    QString formal = arg.formal;
                    if (formal.isEmpty()) {
                        if (a >= std::size_t(r->parameters.size()))
                            throw DatabaseError(QStringLiteral("Número de argumentos incorreto na chamada de %1").arg(r->name), sql);
                        formal = r->parameters[int(a)];
                    }
                    if (arg.value.startsWith(QLatin1Char(':')) && isSqlName(QStringView(arg.value).mid(1))) {
                        const QString var = arg.value.mid(1);
                        const Param *p = params.find(var);
                        actual.set(formal, p ? normalizedValue(*p) : QVariant());
                        binds.emplace_back(formal, var);
                    } else {
                        actual.set(formal, evaluateLiteral(arg.value, params));
                    }
                }
                r->body(*this, actual);
                for (const auto &[formal, var] : binds)
                    params[var].value = actual.value(formal);
                if (st.kind == BlockStatement::Kind::Assign)
                    params[st.target].value = actual.value(r->result.isEmpty() ? QStringLiteral("RESULT") : r->result);
                break;
            }
            }
        }
        if (savepoint)
            rawExec(QStringLiteral("RELEASE SAVEPOINT korva_block"));
        else if (implicit && m_inTransaction)
            commit();
    } catch (...) {
        try {
            if (savepoint) {
                m_cache->sessionTablesReady = false; // made inside the block, they went with it
                rawExec(QStringLiteral("ROLLBACK TO SAVEPOINT korva_block"));
                rawExec(QStringLiteral("RELEASE SAVEPOINT korva_block"));
            } else if (implicit && m_inTransaction) {
                rollback();
            }
        } catch (...) {
        }
        throw;
    }
    return ResultSet();
}

QVariant Connection::evaluateLiteral(const QString &text, Params &params)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QVariant();
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    if (number.match(t).hasMatch())
        return t.contains(QLatin1Char('.')) ? QVariant(t.toDouble()) : QVariant(t.toLongLong());
    if (t.startsWith(QLatin1Char('\'')) && [&] {
            const SqlPiece p = sqlPieceAt(t, 0);
            return p.closed && p.end == t.size();
        }()) {
        const QString s = t.mid(1, t.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    return run(QStringLiteral("SELECT ") + t + QStringLiteral(" FROM DUAL"), params).scalar();
}

void Connection::rawExec(const QString &sql)
{
    noteCommand(sql);
    if (m_backend == Backend::PostgreSQL) {
        PGconn *pg = postgresHandle(qtDatabase());
        if (!pg)
            throw DatabaseError(QStringLiteral("Conexão com o PostgreSQL indisponível."), sql);
        // A savepoint of the layer's own must not outlive its statement: it is released, in the same
        // round trip, before another command runs (COMMIT and ROLLBACK take it with the transaction).
        const bool release = m_pgStatementSavepoint && sql != QLatin1String("COMMIT") && sql != QLatin1String("ROLLBACK") &&
                             PQtransactionStatus(pg) != PQTRANS_INERROR;
        m_pgStatementSavepoint = false;
        const QByteArray text = sql.toUtf8();
        std::optional<PostgresFailure> failure;
        if (!release) {
            PGresult *res = PQexecParams(pg, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
            if (!succeeded(res))
                failure = postgresFailure(pg, res);
            PQclear(res);
        } else {
            if (PQenterPipelineMode(pg) != 1)
                throw DatabaseError(busyConnectionMessage(pg), sql);
            PQsendQueryParams(pg, "RELEASE SAVEPOINT korva_stmt", 0, nullptr, nullptr, nullptr, nullptr, 0);
            PQsendQueryParams(pg, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
            PQpipelineSync(pg);
            for (int step = 0; step < 2; ++step)
                PQclear(nextPipelineResult(pg, failure));
            endPipeline(pg);
        }
        if (failure)
            throw DatabaseError(failure->message, sql, failure->code);
        return;
    }
    QSqlQuery q(qtDatabase());
    if (!q.exec(sql))
        throw DatabaseError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText(), sql,
                            q.lastError().nativeErrorCode());
}

} // namespace korva::db
