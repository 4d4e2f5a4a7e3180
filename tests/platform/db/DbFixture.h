#pragma once

#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace korva::test {

// A fresh database of the suites' backend for each test, and its connection.
class FreshConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = freshDatabase();
        c = db.connection.get();
    }
    int logRows() { return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_KORVA")).toInt(); }

    FreshDatabase db;
    db::Connection *c = nullptr;
};

} // namespace korva::test
