#pragma once

#include "platform/db/Database.h"
#include "platform/i18n/GridLocalizer.h"
#include "platform/i18n/LangDispatcher.h"

#include <QObject>

#include <memory>

namespace korva::globals {

// The module's one data module: the connection "Data_Base", the second connection "Global_Library", the
// language dispatcher and the grid controls' localiser.
class TDataModule_Library : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject *owner = nullptr);
    ~TDataModule_Library() override;

    korva::db::Database *Database1 = nullptr;
    // The second connection (database name "Global_Library"): a session of its own on the database and
    // with the user of Database1, opened at its first use. Point-of-sale statements and the managers'
    // server date run on it; its statements commit on their own, apart from Database1's transaction.
    korva::db::Database *DBXConnection = nullptr;
    korva::i18n::TsiLangDispatcher *siLangDispatcher_Main = nullptr;
    std::unique_ptr<korva::i18n::TcxLocalizer> cxLocalizer;

    // Makes a company the session's current company.
    void SetEmpresa(double codigo_empresa);

    // The parameter list Database1 has before the host hands over its connection.
    static QStringList designParams();

private:
    void DataModuleCreate();
    void Database1AfterConnect(korva::db::Database &database);
    void DBXConnectionAfterConnect(korva::db::Database &database);
};

extern TDataModule_Library *DataModule_Library;

} // namespace korva::globals
