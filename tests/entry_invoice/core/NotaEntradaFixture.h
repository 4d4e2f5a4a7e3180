#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace korva::test {

// A fresh stand-in database reached as "Data_Base", for the suites of the entry-invoice record.
class BancoNotaEntradaTest : public ::testing::Test
{
public:
    void exec(const QString &sql, const db::Params &p = {}) { conn().execute(sql, p); }
    db::Connection &conn() { return *m_db.connection; }
    const db::ConnectionSettings &settings() const { return m_db.settings; }

protected:
    void SetUp() override
    {
        m_db = freshDatabase();
        database = std::make_unique<db::Database>();
        database->setDatabaseName(QStringLiteral("Data_Base"));
        database->attach(m_db.connection.get());
    }
    void TearDown() override
    {
        liberaConsultas();
        database.reset();
        m_db = {};
    }
    // Frees the suite's queries before the database goes.
    virtual void liberaConsultas() {}

    std::unique_ptr<db::Database> database;

private:
    FreshDatabase m_db;
};

} // namespace korva::test
