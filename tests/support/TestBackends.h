#pragma once

#include "tests/support/TestDatabase.h"

namespace korva::test {

// A fresh database as freshDatabase() gives, on the backend named whatever the suites run on (PostgreSQL
// needs KORVA_TEST_PG).
FreshDatabase freshDatabaseOn(db::Backend backend, bool withDemoData = false);
// Whether a PostgreSQL server for tests is configured (KORVA_TEST_PG).
bool postgresConfigured();

} // namespace korva::test
