#pragma once

#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "platform/core/Messages.h"
#include "forms/kit/ModuleApplication.h"
#include "globals/U_Datamodule_Library.h"
#include "shell/KorvaCompras.h"
#include "platform/core/Messages.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace korva::test {

// Messages the module showed, in order, as "warning:text" / "error:text".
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
        dialogs = std::make_unique<korva::core::DialogScript>([](const QString &) {});
        db = freshDatabase();
        host = db.connection.get();
        shell::load();
    }
    void TearDown() override
    {
        LibExit();
        shell::unload();
        dialogs.reset();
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

    // The messages shown so far, as "warning:text" / "error:text".
    QStringList messages() const
    {
        QStringList out;
        for (const korva::core::DialogRecord &r : dialogs->shown())
            out << (r.type == korva::core::mtError ? QStringLiteral("error:") : r.type == korva::core::mtWarning ? QStringLiteral("warning:") : QStringLiteral("info:")) + r.text;
        return out;
    }

    FreshDatabase db;
    db::Connection *host = nullptr;
    std::unique_ptr<korva::core::DialogScript> dialogs;
};

} // namespace korva::test
