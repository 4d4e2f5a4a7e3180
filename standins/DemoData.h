#pragma once

#include <QString>

namespace korva::db {
class Connection;
}

namespace korva::standins {

// Creates (or updates the password of) a database user: a login role on PostgreSQL, a row with a salted
// hash on SQLite. The password is not kept anywhere else.
void createDatabaseUser(db::Connection &connection, const QString &user, const QString &password, bool supervisor = false);

// Fills an empty stand-in database with the data of a small meat-packing plant: companies, states,
// suppliers and carriers with valid CNPJ/CPF, materials, warehouses, entry categories and a few entry
// invoices. Does nothing when the companies are already there.
void installDemoData(db::Connection &connection);

// The companies' electronic-document parameters (the plant through the document-manager server at
// 127.0.0.1:18080, the branch in process with a certificate generated for the database) and a few own
// NF-e, CT-e and MDF-e in each situation. Part of installDemoData.
void installDemoEdoc(db::Connection &connection);

} // namespace korva::standins
