#pragma once

#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace korva::test {

// A fresh stand-in database (no demo data) on the backend under test, with a helper that inserts one row
// from (column, value) pairs, every value bound.
class ItemsDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override { m_db = freshDatabase(); }
    void TearDown() override { m_db = {}; }

    db::Connection &conn() { return *m_db.connection; }
    // Opens further sessions on the same database.
    const db::ConnectionSettings &settings() const { return m_db.settings; }

    void insert(const QString &table, std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        QStringList columns;
        QStringList marks;
        db::Params p;
        for (const auto &[column, value] : values) {
            columns << QString::fromLatin1(column);
            marks << QStringLiteral(":") + QString::fromLatin1(column);
            p.set(QString::fromLatin1(column), value);
        }
        conn().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))), p);
    }

private:
    FreshDatabase m_db;
};

inline QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace korva::test
