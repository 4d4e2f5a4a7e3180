/*
 * Decides whether a given database can be used: it is installed, accepted as it stands or refused
 * with an exception. preparaBancoInformado registers the routines first, then relies on bancoVazio
 * to tell a new database from one that holds other tables, which is not installed into unless
 * `instalar` asks for it.
 */
#include "host/BancoInformado.h"

#include "platform/db/Connection.h"
#include "standins/DemoData.h"
#include "standins/Schema.h"

#include <stdexcept>

namespace korva::host {

bool bancoVazio(db::Connection &c)
{
    // The connection's own objects (DUAL, the sequences' table of the SQLite layer) do not count.
    if (c.tableExists(QStringLiteral("KORVA.SCHEMA_VERSAO")) || c.tableExists(QStringLiteral("KORVA.KORVA_SESSION")))
        return false;
    if (c.backend() == db::Backend::SQLite)
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'table' AND UPPER(name) <> 'DUAL'")).toInt() == 0;
    // information_schema.tables lists views as well as tables, and only those the connected user
    // has access to.
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema NOT IN ('pg_catalog', 'information_schema') "
                                   "AND LOWER(table_name) <> 'dual'"))
               .toInt() == 0;
}

void preparaBancoInformado(db::Connection &c, bool instalar)
{
    standins::registerRoutines();
    if (instalar || bancoVazio(c)) {
        standins::installSchema(c);
        standins::installDemoData(c);
        return;
    }
    // Both tables are required, so a database holding just one is neither empty nor accepted.
    if (!c.tableExists(QStringLiteral("KORVA.SCHEMA_VERSAO")) || !c.tableExists(QStringLiteral("KORVA.KORVA_SESSION")))
        throw std::runtime_error(QStringLiteral("O banco informado não tem as tabelas do ERP. Para criar nele o esquema e os dados de "
                                                "demonstração, rode novamente com --instalar-demo.")
                                     .toStdString());
    const int versao = standins::schemaVersion(c);
    // Only an older schema is refused; an equal or newer version passes.
    if (versao < standins::latestSchemaVersion())
        throw std::runtime_error(QStringLiteral("O esquema do banco informado está na versão %1 e esta versão do módulo precisa da %2. "
                                                "Rode novamente com --instalar-demo para atualizá-lo (os dados são mantidos).")
                                     .arg(versao)
                                     .arg(standins::latestSchemaVersion())
                                     .toStdString());
}

} // namespace korva::host
