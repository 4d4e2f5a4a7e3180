#pragma once

#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/core/Messages.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

namespace korva::test {

// A fresh database reached as "Data_Base", with a small table of products, and a dialog script that
// fails the test on any dialog it was not told about.
class FormsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogs = std::make_unique<korva::core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        m_db = freshDatabase();
        database = std::make_unique<db::Database>();
        database->setDatabaseName(QStringLiteral("Data_Base"));
        database->attach(m_db.connection.get());
        conn().executeScript(QStringLiteral("CREATE TABLE FRM_PRODUTO (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), "
                                            "VALOR NUMERIC(15,2), ATIVO INTEGER, DATA_CADASTRO DATE)"));
        const char *names[] = {"BOI GORDO", "Carne de boi", "GOTA D'AGUA", "FRANGO"};
        for (int i = 0; i < 4; ++i)
            conn().execute(QStringLiteral("INSERT INTO FRM_PRODUTO (ID, NOME, VALOR, ATIVO, DATA_CADASTRO) VALUES (:ID, :NOME, :VALOR, :ATIVO, :DATA)"),
                           db::Params{{QStringLiteral("ID"), i + 1},
                                      {QStringLiteral("NOME"), QString::fromUtf8(names[i])},
                                      {QStringLiteral("VALOR"), (i + 1) * 10.0},
                                      {QStringLiteral("ATIVO"), i == 3 ? 0 : 1},
                                      {QStringLiteral("DATA"), QDateTime(QDate(2026, 1, i + 1), QTime(0, 0))}});
    }
    void TearDown() override
    {
        products.reset();
        database.reset();
        m_db = {};
        dialogs.reset();
    }

    db::Connection &conn() { return *m_db.connection; }

    // The product list with cached updates, as a list window hands it to a detail window.
    dataset::Query &openProducts()
    {
        upd = std::make_unique<dataset::UpdateSQL>();
        upd->InsertSQL().Add(QStringLiteral("INSERT INTO FRM_PRODUTO (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)"));
        upd->ModifySQL().Add(QStringLiteral("UPDATE FRM_PRODUTO SET NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID"));
        upd->DeleteSQL().Add(QStringLiteral("DELETE FROM FRM_PRODUTO WHERE ID = :OLD_ID"));
        products = std::make_unique<dataset::Query>();
        products->SQL().Add(QStringLiteral("SELECT ID, NOME, VALOR FROM FRM_PRODUTO"));
        products->SQL().Add(QStringLiteral("/* Clausula WHERE */"));
        products->SQL().Add(QStringLiteral("/* Clausula ORDER BY */"));
        products->SQL().Add(QStringLiteral("ORDER BY ID"));
        products->SetCachedUpdates(true);
        products->SetUpdateObject(upd.get());
        products->Open();
        return *products;
    }

    QString storedName(int id)
    {
        return conn().scalar(QStringLiteral("SELECT NOME FROM FRM_PRODUTO WHERE ID = :ID"), db::Params{{QStringLiteral("ID"), id}}).toString();
    }
    int storedCount() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM FRM_PRODUTO")).toInt(); }

    void setRights(bool noInsert, bool noUpdate, bool noDelete) { conn().session().setRights(noInsert, noUpdate, noDelete); }

    std::unique_ptr<korva::core::DialogScript> dialogs;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<dataset::UpdateSQL> upd;
    std::unique_ptr<dataset::Query> products;

private:
    FreshDatabase m_db;
};

} // namespace korva::test
