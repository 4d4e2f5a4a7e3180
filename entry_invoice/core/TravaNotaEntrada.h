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

// Makes the database's refusal of a second live invoice of one supplier, number and series (its unique index,
// met by a writer that did not take the lock above) read as the record's duplicate message. Once per process;
// the record and the lock call it.
void registraMensagemNotaDuplicada();

} // namespace korva::entry_invoice
