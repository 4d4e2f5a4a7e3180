#pragma once

#include "platform/db/Connection.h"

#include <memory>

namespace korva::test {

// The backend the suites run on: KORVA_TEST_DB=sqlite (default) or postgres; for postgres,
// KORVA_TEST_PG holds a connection string to a server on which databases may be created.
db::Backend testBackend();
const char *testBackendName();

// A new, empty database with the ERP stand-in schema (and, when asked, the demo data) installed.
// Each call gives a database of its own, removed when the process ends.
struct FreshDatabase
{
    db::ConnectionSettings settings; // opens further sessions on the same database
    std::unique_ptr<db::Connection> connection;
    QString postgresName;            // the database to drop when done (PostgreSQL)

    FreshDatabase() = default;
    FreshDatabase(FreshDatabase &&other) noexcept;
    FreshDatabase &operator=(FreshDatabase &&other) noexcept;
    ~FreshDatabase();
};
FreshDatabase freshDatabase(bool withDemoData = false);
// The same, the demo (when asked) copied from the template written by the demo writer of `demoKey` (lower-case
// letters and digits), made when the backend holds none: a template is reused only by the code that wrote it.
FreshDatabase freshDatabase(bool withDemoData, const QString &demoKey);
// The key of this build's demo writer: a digest of its sources, taken by the build.
QString demoWriterKey();
// Removes the template of the schema (and of `demoKey`, with the demo) from the backend, when it is there.
void dropTemplate(bool withDemoData, const QString &demoKey);

// A second session on the database of `settings`.
std::unique_ptr<db::Connection> openAgain(const db::ConnectionSettings &settings);

} // namespace korva::test
