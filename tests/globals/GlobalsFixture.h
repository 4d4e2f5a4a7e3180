/*
 * Gives each test a new database, a data module attached to it and a recorder for the dialogs
 * shown. SetUp publishes the module through the global pointer DataModule_Library, so the routines
 * under test reach the same connection the test fills with exec. A test can open more connections
 * under other users with sessionAs and make one current with use. TearDown takes everything down
 * in the reverse direction, module before sessions.
 */
#pragma once

#include "platform/core/Messages.h"
#include "globals/U_Datamodule_Library.h"
#include "globals/U_KORVA.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/PasswordHash.h"
#include "tests/support/TestDatabase.h"

#include "platform/core/Messages.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <memory>

namespace korva::test {

// A fresh stand-in database as the module's connection "Data_Base" (the data module attached to it).
class GlobalsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first so that a dialog shown by the later steps of SetUp already has a recorder.
        clearMessages();
        fresh = freshDatabase();
        c = fresh.connection.get();
        dataModule = std::make_unique<korva::globals::TDataModule_Library>();
        korva::globals::DataModule_Library = dataModule.get();
        use(*c);
        korva::globals::setListWindowCreated(false);
    }
    void TearDown() override
    {
        korva::globals::setListWindowCreated(false);
        // The global only borrows the module, so it is cleared before the module is destroyed; the
        // sessions go after the module because use may have attached it to one of them.
        korva::globals::DataModule_Library = nullptr;
        dataModule.reset();
        sessions.clear();
        dialogs.reset();
    }

    // Messages the routines showed, "warning:text" / "error:text", in order.
    QStringList messages() const
    {
        QStringList out;
        for (const korva::core::DialogRecord &r : dialogs->shown())
            out << (r.type == korva::core::mtError ? QStringLiteral("error:") : r.type == korva::core::mtWarning ? QStringLiteral("warning:") : QStringLiteral("info:")) + r.text;
        return out;
    }
    void clearMessages()
    {
        // Destroys the old script before the new one is built; a plain assignment would have both
        // alive for a moment.
        dialogs.reset();
        dialogs = std::make_unique<korva::core::DialogScript>([](const QString &) {});
    }
    std::unique_ptr<korva::core::DialogScript> dialogs;

    // Makes `connection` the module's connection.
    void use(db::Connection &connection) { dataModule->Database1->attach(&connection); }

    // Runs on the first connection even after use has switched the module to another session.
    void exec(const QString &sql, const db::Params &params = {}) { c->execute(sql, params); }

    // A new session on the test database as the database user `user` ("KORVA" is the schema owner).
    db::Connection &sessionAs(const QString &user)
    {
        const QString password = QStringLiteral("senha-de-teste");
        db::ConnectionSettings s = fresh.settings;
        if (c->backend() == db::Backend::SQLite) {
            if (user.compare(QLatin1String("KORVA"), Qt::CaseInsensitive) != 0) {
                // Ids count on from the sessions already open: 700 for the first, 701 for the
                // second.
                exec(QStringLiteral("INSERT INTO KORVA.USUARIO_BANCO (USUARIO, USER_ID, SENHA_HASH) VALUES (:U, :I, :H)"),
                     db::Params{{QStringLiteral("U"), user.toUpper()}, {QStringLiteral("I"), 700 + int(sessions.size())},
                                {QStringLiteral("H"), db::hashPassword(password)}});
                s.user = user;
                s.password = password;
            }
        } else {
            // PostgreSQL folds unquoted names to lower case, so the login must use the folded
            // form.
            const QString role = user.toLower();
            QSqlQuery q(c->qtDatabase());
            auto run = [&](const QString &sql) {
                if (!q.exec(sql))
                    ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            };
            // Roles belong to the cluster, which the test processes share: the first one creates it.
            run(QStringLiteral("DO $$ BEGIN CREATE ROLE %1 LOGIN PASSWORD '%2'; "
                               "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$")
                    .arg(role, password));
            for (const QString &schema : db::Dialect::schemas()) {
                run(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema.toLower(), role));
                // Covers only the tables that exist at this moment; one created later needs its
                // own grant.
                run(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA %1 TO %2").arg(schema.toLower(), role));
                run(QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(schema.toLower(), role));
            }
            run(QStringLiteral("GRANT SELECT ON public.dual TO %1").arg(role));
            s.user = role;
            s.password = password;
        }
        // The vector holds pointers, so a returned reference stays valid when later sessions make
        // it grow, until TearDown.
        sessions.push_back(db::Connection::open(s));
        return *sessions.back();
    }

    FreshDatabase fresh;
    db::Connection *c = nullptr;
    std::unique_ptr<korva::globals::TDataModule_Library> dataModule;
    std::vector<std::unique_ptr<db::Connection>> sessions;
};

} // namespace korva::test
