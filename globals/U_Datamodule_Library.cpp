/*
 * Sets up the module's two database sessions and the translated texts of the grid controls.
 * Database1 gets the parameters of designParams, and DBXConnection opens a second session from the
 * settings Database1 is using. Their after-connect handlers enable the database role and then set
 * the company the session works for; the second session takes it from the first, so it depends on
 * Database1 being usable. The translation is loaded once, while the module is constructed.
 */
#include "globals/U_Datamodule_Library.h"

#include "platform/core/ModuleSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace korva::globals {

TDataModule_Library *DataModule_Library = nullptr;

using korva::db::Params;
using korva::core::ModuleSettings;

namespace {

// Number as the module's format settings read it (',' decimal); `fallback` for anything else.
double textToNumber(const QString &text, double fallback)
{
    // Accepts an optional sign, digits and one decimal comma: "2,5" gives 2.5, while "1.000",
    // "abc" and an empty text give the fallback.
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?\\d+(,\\d*)?\\s*$"));
    if (!re.match(text).hasMatch())
        return fallback;
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : fallback;
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1 = new korva::db::Database(this);
    Database1->setObjectName(QStringLiteral("Database1"));
    Database1->setDatabaseName(QStringLiteral("Data_Base"));
    Database1->setParams(designParams());
    // The callback keeps a bare pointer to this module, which owns the database as its QObject
    // parent.
    Database1->afterConnect = [this](korva::db::Database &d) { Database1AfterConnect(d); };
    DBXConnection = new korva::db::Database(this);
    DBXConnection->setObjectName(QStringLiteral("DBXConnection"));
    DBXConnection->setDatabaseName(QStringLiteral("Global_Library"));
    // Whatever Database1 works on (the host's connection or one of its own): the same database, user and
    // password, in a new session.
    DBXConnection->connector = [this](const QStringList &) { return korva::db::Connection::open(Database1->connection().settings()); };
    DBXConnection->afterConnect = [this](korva::db::Database &d) { DBXConnectionAfterConnect(d); };
    siLangDispatcher_Main = new korva::i18n::TsiLangDispatcher(this);
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    cxLocalizer = std::make_unique<korva::i18n::TcxLocalizer>();
    // Called last, since it loads the texts into the localizer created just above.
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // The current localizer is global but may point to the object this module owns, which is
    // destroyed with it. It is cleared only if it is still this module's; another one set in the
    // meantime stays.
    if (korva::i18n::TcxLocalizer::current() == cxLocalizer.get())
        korva::i18n::TcxLocalizer::setCurrent(nullptr);
    Database1->detach();
}

// One "name=value" line per parameter. Server, user and password are read from ModuleSettings at
// each call, the rest is fixed. DEFAULT COMPANY is read back by Database1AfterConnect to choose
// the starting company.
QStringList TDataModule_Library::designParams()
{
    return {
        QStringLiteral("SERVER NAME=") + ModuleSettings::serverName(),
        QStringLiteral("USER NAME=") + ModuleSettings::userName(),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("DEFAULT COMPANY=1"),
        QStringLiteral("PASSWORD=") + ModuleSettings::password(),
    };
}

void TDataModule_Library::DataModuleCreate()
{
    const QString path = QDir(ModuleSettings::hostFolder()).filePath(QStringLiteral("traducaodevexpress.ini"));
    if (!QFileInfo::exists(path))
        return; // the grid controls keep their own texts
    cxLocalizer->LoadFromFile(path);
    cxLocalizer->setLanguageIndex(1);
    cxLocalizer->setActive(true);
    // Made current last, once the texts are loaded and the localizer is active. Without the file
    // this line is not reached and the current localizer stays as it was.
    korva::i18n::TcxLocalizer::setCurrent(cxLocalizer.get());
}

namespace {

// Enables the module's database role on a connection of the module's own.
void enableRole(korva::db::Connection &c)
{
    const QString rolePassword = ModuleSettings::rolePassword();
    // The role's password is a setting of the installation: with none configured the connection fails
    // here rather than trying a made-up one.
    if (rolePassword.isEmpty())
        throw korva::db::DatabaseError(QStringLiteral("A senha do papel KORVA_USER não está configurada "
                                                      "([Banco] SenhaPapel do korva.ini ou KORVA_ROLE_PASSWORD)."));
    // Oracle's SET ROLE takes no bind variables, so the password becomes part of the statement's
    // text. Limiting it to letters and digits keeps a space or a quote from changing the
    // statement.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9]+$"));
    if (!safe.match(rolePassword).hasMatch())
        throw korva::db::DatabaseError(QStringLiteral("A senha do papel KORVA_USER configurada contém caracteres inválidos."));
    // The role comes first so that it is already in force for the procedure call below and for the
    // company call that follows in both handlers.
    c.execute(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY ") + rolePassword);
    c.execute(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"));
}

} // namespace

void TDataModule_Library::Database1AfterConnect(korva::db::Database &database)
{
    korva::db::Connection &c = database.connection();
    enableRole(c);
    // Company 1 also applies when the parameter is empty or not a number.
    const double empresa = textToNumber(database.param(QStringLiteral("DEFAULT COMPANY")), 1);
    c.execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
              Params{}.set(QStringLiteral("empresa"), empresa, korva::db::ParamType::Float));
}

// The company is asked of Database1's session, not taken from DEFAULT COMPANY, because SetEmpresa
// may have changed it since. After SetEmpresa(3), a DBXConnection opened later starts with company
// 3.
void TDataModule_Library::DBXConnectionAfterConnect(korva::db::Database &database)
{
    korva::db::Connection &c = database.connection();
    enableRole(c);
    // The session works for the company the module's session works for.
    const double empresa = Database1->connection().scalar(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL")).toDouble();
    c.execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
              Params{}.set(QStringLiteral("empresa"), empresa, korva::db::ParamType::Float));
}

// Acts on Database1's session alone: a DBXConnection that is already open keeps the company it was
// given when it connected.
void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    Database1->connection().execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
                                    Params{}.set(QStringLiteral("empresa"), codigo_empresa, korva::db::ParamType::Float));
}

} // namespace korva::globals
