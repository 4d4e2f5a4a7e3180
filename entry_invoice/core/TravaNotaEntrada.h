#pragma once

#include <QString>

namespace korva::db {
class Connection;
}

namespace korva::entry_invoice {

// Inside the save's open transaction on `c`: takes the lock of `chave` within the company until the transaction
// ends, so that two clerks saving one invoice at once check for each other one after the other (PostgreSQL: a
// transaction lock of its own per company and text; SQLite's transactions already take the database's single
// write lock when they begin). The import locks an access key; the typed invoice its supplier, number and
// series (ChaveTravaNotaDigitada).
void travaNaTransacao(korva::db::Connection &c, double codigoEmpresa, const QString &chave);

// The lock's text of a typed invoice: the partner (supplier, or client when there is none), number and series.
QString ChaveTravaNotaDigitada(bool cliente, double parceiro, double numero, const QString &serie);

} // namespace korva::entry_invoice
