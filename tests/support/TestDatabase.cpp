/*
 * Hands out test databases by copying a template instead of running the schema scripts each time.
 * A fingerprint of the schema, with the demo writer's key when demo data is asked for, names the
 * template. The first caller to need it builds it under a lock and marks it whole, and later
 * callers only copy it, as a PostgreSQL database or as a folder of SQLite files. A FreshDatabase
 * owns its PostgreSQL copy and drops it when destroyed, while SQLite folders stay in a
 * process-wide list until exit.
 */
#include "tests/support/TestDatabase.h"
#include "tests/support/TestBackends.h"

#include "DemoWriterKey.h"

#include "platform/db/Routines.h"
#include "standins/DemoData.h"
#include "standins/Schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <vector>

namespace korva::test {

namespace {

// Owns the folders of the SQLite copies. They outlive the FreshDatabase they were made for, so a
// session opened from its `settings` still has its files; the static list removes them at process
// exit.
std::vector<std::unique_ptr<QTemporaryDir>> &tempDirs()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    return dirs;
}


QString pgAdminTarget()
{
    const QString t = qEnvironmentVariable("KORVA_TEST_PG");
    if (t.isEmpty())
        throw db::ConnectionError(QStringLiteral("KORVA_TEST_PG não definido: informe a conexão do PostgreSQL de testes."));
    return t;
}

// The admin connection string with another database name.
QString pgTargetFor(const QString &dbname)
{
    QString t = pgAdminTarget();
    // Expects the keyword=value form. "host=h dbname=postgres user=u" becomes "host=h
    // dbname=korva_t_5_1 user=u"; with no dbname in it, one is appended.
    static const QRegularExpression re(QStringLiteral("dbname\\s*=\\s*\\S+"));
    if (t.contains(re))
        t.replace(re, QStringLiteral("dbname=") + dbname);
    else
        t += QStringLiteral(" dbname=") + dbname;
    return t;
}

// Digests the contents of the SQL resources and the registered functions, so an edit to either
// gives a new template name and the old template is no longer picked up. File names are not
// hashed, only the order they sort into.
QString schemaFingerprint()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    QDirIterator it(QStringLiteral(":/standins/sql"), QDir::Files);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    // The digest depends on the order of the data, and a directory iterator promises none.
    files.sort();
    for (const QString &f : files) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly))
            h.addData(file.readAll());
    }
    // The stand-in functions are created in the template too: a changed definition must not reuse a
    // template made with the old one.
    standins::registerRoutines();
    const auto &functions = db::RoutineRegistry::instance().functions();
    QStringList names = functions.keys();
    names.sort();
    for (const QString &n : names) {
        h.addData(n.toUtf8());
        h.addData(functions.value(n).postgresDefinition.toUtf8());
    }
    // Twelve hex digits keep the name short.
    return QString::fromLatin1(h.result().toHex().left(12));
}

// The template of the schema and, with the demo, of what wrote it: a demo written by other code (the demo writer
// changed since a reused cluster or folder made its template) is never copied.
QString templateName(bool demo, const QString &demoKey)
{
    // The key goes unquoted into SQL and into a folder name. Upper case would be folded by
    // PostgreSQL in CREATE DATABASE but not in the comparison with datname. The longest template
    // name is 10 + 12 + 6 + 16 = 44 characters, under PostgreSQL's limit of 63.
    static const QRegularExpression chave(QStringLiteral("^[a-z0-9]{1,16}$"));
    if (demo && !chave.match(demoKey).hasMatch())
        throw db::ConnectionError(QStringLiteral("Chave inválida do gerador da demonstração: \"%1\".").arg(demoKey));
    return schemaFingerprint() + (demo ? QStringLiteral("_demo_") + demoKey : QString());
}

// Swallows errors because it runs in a destructor, in a noexcept assignment and while another
// exception is being handled. A database that could not be dropped stays on the server. FORCE ends
// sessions still open on it.
void dropPostgresDatabase(const QString &name)
{
    try {
        auto admin = db::Connection::open(db::ConnectionSettings{pgAdminTarget(), {}, {}});
        admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    } catch (...) {
    }
}

void install(db::Connection &c, bool demo)
{
    standins::installSchema(c);
    if (demo)
        standins::installDemoData(c);
}

FreshDatabase freshPostgres(bool demo, const QString &demoKey)
{
    static int counter = 0;
    auto admin = db::Connection::open(db::ConnectionSettings{pgAdminTarget(), {}, {}});
    const QString tpl = QStringLiteral("korva_tpl_") + templateName(demo, demoKey);
    // One template per schema version (and demo writer), made once for all test processes of the run.
    admin->execute(QStringLiteral("SELECT pg_advisory_lock(424242)"));
    // The advisory lock belongs to the admin session, so it is released on both ways out: after
    // the template is ready, or in the catch below. The server frees it by itself if the process
    // dies.
    try {
        // A template is marked as one only once it is whole: one that a failed or killed process left
        // half-made is made again.
        const db::ResultSet feito =
            admin->query(QStringLiteral("SELECT datistemplate FROM pg_database WHERE datname = :N"), db::Params{{QStringLiteral("N"), tpl}});
        // No row means the template was never built; a row with the flag false means a build was
        // cut short, and it is dropped first; true means it can be copied as it is.
        if (feito.isEmpty() || !feito.value(0, QStringLiteral("DATISTEMPLATE")).toBool()) {
            if (!feito.isEmpty())
                admin->execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(tpl));
            admin->execute(QStringLiteral("CREATE DATABASE %1").arg(tpl));
            try {
                // This session closes at the end of the inner try. PostgreSQL refuses to copy a
                // database that has other sessions on it.
                auto c = db::Connection::open(db::ConnectionSettings{pgTargetFor(tpl), {}, {}});
                install(*c, demo);
            } catch (...) {
                // A template left half-made would be copied by every later test of the run.
                dropPostgresDatabase(tpl);
                throw;
            }
            admin->execute(QStringLiteral("ALTER DATABASE %1 WITH IS_TEMPLATE true").arg(tpl));
        }
        // Only building needs the lock. Other processes need not wait while this one copies a
        // finished template.
        admin->execute(QStringLiteral("SELECT pg_advisory_unlock(424242)"));
        // Process id and counter keep parallel tests apart: the third database of process 4321 is
        // korva_t_4321_3. The drop below clears a leftover from an earlier process that had the
        // same id.
        const QString name = QStringLiteral("korva_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        admin->execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name, tpl));
        FreshDatabase f;
        // Set before the session is opened, so if opening throws, the destructor of `f` drops the
        // database just created.
        f.postgresName = name;
        f.settings.target = pgTargetFor(name);
        f.connection = db::Connection::open(f.settings);
        standins::registerRoutines();
        return f;
    } catch (...) {
        // The failure may come before or after the unlock above; releasing whatever the session
        // holds fits both.
        admin->execute(QStringLiteral("SELECT pg_advisory_unlock_all()"));
        throw;
    }
}

// Copies every file of one database (its main file and the file of each attached schema) into `to`.
void copyDatabaseFiles(const QString &from, const QString &to)
{
    const QDir source(from);
    // Takes plain files only, without subfolders. QFile::copy does not overwrite, so `to` must not
    // hold files of the same names.
    for (const QString &name : source.entryList(QDir::Files)) {
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name)))
            throw db::ConnectionError(QStringLiteral("Não foi possível copiar o banco modelo de testes (%1).").arg(name));
    }
}

// The folder of the SQLite template databases: KORVA_TEST_TEMPLATE_DIR when the test command sets one for
// its run (shared by every test process of that run), else a folder of this process alone.
QString sqliteTemplateRoot()
{
    const QString shared = qEnvironmentVariable("KORVA_TEST_TEMPLATE_DIR");
    if (!shared.isEmpty())
        return shared;
    static QTemporaryDir own;
    return own.path();
}

// Template name to folder, so only the first use in this process takes the file lock. Removing a
// template must also remove its entry here, or the next call would copy from a folder that is
// gone.
QHash<QString, QString> &sqliteTemplatesMade()
{
    static QHash<QString, QString> made;
    return made;
}

// The template for this schema version (and demo writer), made once: building the schema from its scripts
// takes far longer than copying its files.
QString sqliteTemplate(bool demo, const QString &demoKey)
{
    const QString name = QStringLiteral("sqlite_") + templateName(demo, demoKey);
    // Creates an empty entry that is filled in at the end; if the build throws, it stays empty and
    // the next call tries again. Nothing may insert into the hash in between, as that could
    // invalidate the reference.
    QString &known = sqliteTemplatesMade()[name];
    if (!known.isEmpty())
        return known;
    const QDir root(sqliteTemplateRoot());
    const QString dir = root.filePath(name);
    // Lies beside the folder, not in it, because the folder may be deleted while the lock is held.
    QLockFile lock(root.filePath(name + QStringLiteral(".lock")));
    // Zero means a lock never goes stale by age. With Qt's default of 30 seconds, a waiting
    // process could take over the lock during a slow build.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw db::ConnectionError(QStringLiteral("Não foi possível travar o banco modelo de testes."));
    // Looked at only under the lock, so a process that waited finds the template the other one
    // made. A folder without the marker is an unfinished build and is made again.
    if (!QFileInfo::exists(QDir(dir).filePath(QStringLiteral("pronto")))) {
        QDir(dir).removeRecursively();
        if (!root.mkpath(name))
            throw db::ConnectionError(QStringLiteral("Não foi possível criar a pasta do banco modelo de testes."));
        {
            // The inner block closes the session before the marker is written, so the files are
            // complete on disk when they are copied.
            db::ConnectionSettings settings;
            settings.target = QDir(dir).filePath(QStringLiteral("korva.db"));
            auto c = db::Connection::open(settings);
            install(*c, demo);
        }
        QFile ready(QDir(dir).filePath(QStringLiteral("pronto")));
        if (!ready.open(QIODevice::WriteOnly))
            throw db::ConnectionError(QStringLiteral("Não foi possível marcar o banco modelo de testes."));
    }
    known = dir;
    return known;
}

FreshDatabase freshSqlite(bool demo, const QString &demoKey)
{
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        throw db::ConnectionError(QStringLiteral("Não foi possível criar a pasta temporária do banco de testes."));
    copyDatabaseFiles(sqliteTemplate(demo, demoKey), dir->path());
    // The marker came along with the copy and has a meaning only in the template folder.
    QFile::remove(dir->filePath(QStringLiteral("pronto")));
    FreshDatabase f;
    f.settings.target = dir->filePath(QStringLiteral("korva.db"));
    tempDirs().push_back(std::move(dir));
    standins::registerRoutines();
    f.connection = db::Connection::open(f.settings);
    // SQLite keeps such functions per session, not in the database file, so the copied files do
    // not bring them along.
    f.connection->installRegisteredFunctions();
    return f;
}

FreshDatabase freshOn(db::Backend backend, bool demo, const QString &demoKey)
{
    return backend == db::Backend::PostgreSQL ? freshPostgres(demo, demoKey) : freshSqlite(demo, demoKey);
}

} // namespace

// Exchanging the name leaves the source's empty, so only one of the two objects drops the
// database.
FreshDatabase::FreshDatabase(FreshDatabase &&other) noexcept
    : settings(std::move(other.settings)), connection(std::move(other.connection)), postgresName(std::exchange(other.postgresName, {}))
{
}

FreshDatabase &FreshDatabase::operator=(FreshDatabase &&other) noexcept
{
    if (this != &other) {
        // Gives up its own session and database before taking over the other's. Without the self
        // check, assigning an object to itself would drop its own database.
        connection.reset();
        if (!postgresName.isEmpty())
            dropPostgresDatabase(postgresName);
        settings = std::move(other.settings);
        connection = std::move(other.connection);
        postgresName = std::exchange(other.postgresName, {});
    }
    return *this;
}

FreshDatabase::~FreshDatabase()
{
    // Members are destroyed only after this body, so the session has to be closed by hand before
    // the drop.
    connection.reset();
    if (!postgresName.isEmpty())
        dropPostgresDatabase(postgresName);
}

// Case does not matter. An unset or unknown value gives SQLite.
db::Backend testBackend()
{
    const QString b = qEnvironmentVariable("KORVA_TEST_DB").toLower();
    return b == QLatin1String("postgres") || b == QLatin1String("postgresql") ? db::Backend::PostgreSQL : db::Backend::SQLite;
}

const char *testBackendName()
{
    return testBackend() == db::Backend::PostgreSQL ? "postgres" : "sqlite";
}

QString demoWriterKey()
{
    return QStringLiteral(KORVA_DEMO_WRITER_KEY);
}

FreshDatabase freshDatabase(bool withDemoData)
{
    return freshDatabase(withDemoData, demoWriterKey());
}

FreshDatabase freshDatabase(bool withDemoData, const QString &demoKey)
{
    return freshOn(testBackend(), withDemoData, demoKey);
}

FreshDatabase freshDatabaseOn(db::Backend backend, bool withDemoData)
{
    return freshOn(backend, withDemoData, demoWriterKey());
}

void dropTemplate(bool withDemoData, const QString &demoKey)
{
    const QString name = templateName(withDemoData, demoKey);
    if (testBackend() == db::Backend::PostgreSQL) {
        const QString tpl = QStringLiteral("korva_tpl_") + name;
        auto admin = db::Connection::open(db::ConnectionSettings{pgAdminTarget(), {}, {}});
        if (!admin->query(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :N"), db::Params{{QStringLiteral("N"), tpl}}).isEmpty()) {
            // PostgreSQL refuses to drop a database still flagged as a template.
            admin->execute(QStringLiteral("ALTER DATABASE %1 WITH IS_TEMPLATE false").arg(tpl));
            admin->execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(tpl));
        }
        return;
    }
    const QString sqliteName = QStringLiteral("sqlite_") + name;
    sqliteTemplatesMade().remove(sqliteName);
    QDir(QDir(sqliteTemplateRoot()).filePath(sqliteName)).removeRecursively();
}

bool postgresConfigured()
{
    return !qEnvironmentVariable("KORVA_TEST_PG").isEmpty();
}

std::unique_ptr<db::Connection> openAgain(const db::ConnectionSettings &settings)
{
    return db::Connection::open(settings);
}

} // namespace korva::test
