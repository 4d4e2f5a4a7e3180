#pragma once

#include "entry_invoice/U_Nota_Entrada_Novo.h"
#include "frame/Messages.h"
#include "frame/ModuleApplication.h"
#include "frame/U_Datamodule_Library.h"
#include "module/KorvaCompras.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace korva::test {

// Messages the module showed, in order.
inline QStringList &shownMessages()
{
    static QStringList list;
    return list;
}

// The module loaded as at start-up, on a fresh database standing for the host's session.
class ModuleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shownMessages().clear();
        frame::setMessageSink([](const QString &kind, const QString &text) { shownMessages() << kind + QLatin1Char(':') + text; });
        db = freshDatabase();
        host = db.connection.get();
        module::load();
    }
    void TearDown() override
    {
        LibExit();
        module::unload();
        frame::setMessageSink(nullptr);
    }
    // Writes the host's session rows: (name without marker, order, value).
    void writeSessionRow(const QString &name, int order, const QString &value)
    {
        host->execute(QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME, N_VALUE, C_VALUE) VALUES (:N, :O, :V)"),
                      db::Params{{QStringLiteral("N"), name}, {QStringLiteral("O"), order}, {QStringLiteral("V"), value}});
    }
    int sessionRows()
    {
        return host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.KORVA_SESSION")).toInt();
    }

    FreshDatabase db;
    db::Connection *host = nullptr;
};

} // namespace korva::test
