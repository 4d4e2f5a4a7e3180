/*
 * Turns the session's parameter rows into text, removing them once read, and fetches the server's
 * clock, using the shared Database1 connection unless a caller passes another.
 */
#include "frame/U_KORVA.h"

#include "frame/U_Datamodule_Library.h"
#include "platform/db/Connection.h"

namespace {
korva::db::Connection &dataBase()
{
    return DataModule_Library->Database1->connection();
}
} // namespace

QString LeParametrosSessao(korva::db::Connection &c)
{
    const korva::db::ResultSet rows =
        c.query(QStringLiteral("select * from korva.korva_session where name like '*BDE*%' order by n_value"));
    const int name = rows.columnIndex(QStringLiteral("NAME"));
    const int value = rows.columnIndex(QStringLiteral("C_VALUE"));
    QString text;
    // A row named "*BDE*LANG" with value "PT" becomes "LANG=PT". With no matching rows the text
    // stays empty.
    for (const auto &row : rows.rows())
        text += row[name].toString().remove(QStringLiteral("*BDE*"), Qt::CaseSensitive) + QLatin1Char('=') + row[value].toString() +
                QLatin1Char('\n');
    c.execute(QStringLiteral("delete korva.korva_session where name like '*BDE*%'"));
    return text;
}

QString LeParametrosSessao()
{
    return LeParametrosSessao(dataBase());
}

QDateTime DataHoraServidor()
{
    return dataBase().serverDateTime();
}
