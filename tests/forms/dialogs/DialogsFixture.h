#pragma once

#include "globals/U_Datamodule_Library.h"
#include "shell/KorvaCompras.h"
#include "platform/core/Messages.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace korva::test {

// The module loaded and attached to a fresh database, as after the host's DBSync.
class DialogsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogs = std::make_unique<korva::core::DialogScript>([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        db = freshDatabase();
        host = db.connection.get();
        shell::load();
        DBSync(nullptr, host, nullptr);
    }
    void TearDown() override
    {
        LibExit();
        shell::unload();
        dialogs.reset();
    }
    // Runs `action` on the next modal window that opens.
    void onModal(std::function<void(QWidget *)> action) { test::onModal(std::move(action), &modalsSeen); }

    FreshDatabase db;
    db::Connection *host = nullptr;
    std::unique_ptr<korva::core::DialogScript> dialogs;
    int modalsSeen = 0;
};

} // namespace korva::test
