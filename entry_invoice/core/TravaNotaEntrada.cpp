#include "entry_invoice/core/TravaNotaEntrada.h"

#include "platform/db/Connection.h"
#include "platform/db/Params.h"

namespace korva::entry_invoice {

void travaNaTransacao(db::Connection &c, double codigoEmpresa, const QString &chave)
{
    if (chave.isEmpty() || c.backend() != db::Backend::PostgreSQL)
        return;
    c.query(QStringLiteral("SELECT pg_advisory_xact_lock(CAST(:E AS INTEGER), hashtext(CAST(:K AS VARCHAR(200)))) FROM DUAL"),
            db::Params{}.set(QStringLiteral("E"), codigoEmpresa, db::ParamType::Float).set(QStringLiteral("K"), chave, db::ParamType::String));
}

QString ChaveTravaNotaDigitada(bool cliente, double parceiro, double numero, const QString &serie)
{
    return QStringLiteral("%1%2|%3|%4").arg(cliente ? QLatin1Char('C') : QLatin1Char('F')).arg(qint64(parceiro)).arg(qint64(numero)).arg(serie.trimmed());
}

} // namespace korva::entry_invoice
