/*
 * Makes saves of the same entry invoice wait for each other: on PostgreSQL a second transaction
 * stops at an advisory lock until the first ends, while an empty key or another backend takes no
 * lock here.
 */
#include "entry_invoice/core/TravaNotaEntrada.h"

#include "entry_invoice/core/NotaEntradaRegistro.h"

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/Params.h"

#include <mutex>

namespace korva::entry_invoice {

void registraMensagemNotaDuplicada()
{
    static std::once_flag feito;
    std::call_once(feito, [] { db::setUniqueViolationMessage(QStringLiteral("UX_NOTA_ENTRADA_NUMERO_VIVA"), MensagemNotaDuplicada()); });
}

void travaNaTransacao(db::Connection &c, double codigoEmpresa, const QString &chave)
{
    registraMensagemNotaDuplicada();
    if (chave.isEmpty() || c.backend() != db::Backend::PostgreSQL)
        return;
    // Only a hash of the text is locked; two different texts with the same hash merely wait for
    // each other.
    c.query(QStringLiteral("SELECT pg_advisory_xact_lock(CAST(:E AS INTEGER), hashtext(CAST(:K AS VARCHAR(200)))) FROM DUAL"),
            db::Params{}.set(QStringLiteral("E"), codigoEmpresa, db::ParamType::Float).set(QStringLiteral("K"), chave, db::ParamType::String));
}

QString ChaveTravaNotaDigitada(bool cliente, double parceiro, double numero, const QString &serie)
{
    // Supplier 12, number 345 and series " 1 " give F12|345|1.
    return QStringLiteral("%1%2|%3|%4").arg(cliente ? QLatin1Char('C') : QLatin1Char('F')).arg(qint64(parceiro)).arg(qint64(numero)).arg(serie.trimmed());
}

} // namespace korva::entry_invoice
