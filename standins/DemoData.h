#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::standins {

// Creates (or updates the password of) a database user: a login role on PostgreSQL, a row with a salted
// hash on SQLite. The password is not kept anywhere else.
void createDatabaseUser(db::Connection &connection, const QString &user, const QString &password, bool supervisor = false);

// Fills an empty stand-in database with the data of a small meat-packing plant: companies, states,
// suppliers and carriers with valid CNPJ/CPF, materials with their warehouses, stock and units, the tax
// situations and the entry categories' mappings, title species, banks with their bar-code types, clients,
// a few entry invoices (the NF-e with valid access keys) and the documents addressed to the plant with their
// XML (an NF-e and a CT-e of layout 4.00). The clerk "COMPRAS" and the connection's own user get the
// companies, categories and title species. Does nothing when the data is already there; a demo database of
// an earlier build gets what it lacks.
void installDemoData(db::Connection &connection);

// Gives the demo clerk, the connection's user and `users` every company, entry category and title species,
// and makes each an employee who sees every payable title (rows already there are kept).
void grantDemoRights(db::Connection &connection, const QStringList &users);

// True when the database holds the demo plant (company 1 with the demo's CNPJ).
bool isDemoDatabase(db::Connection &connection);
QString demoCompanyCnpj();

// A document the suppliers addressed to the demo company, as stored.
struct DemoDocument
{
    QString chave;
    QString especie; // "NFE" or "CTE"
    QString nomeEmitente;
    QString valor;   // "2320.00"
    QByteArray xml;  // the processed document (nfeProc / cteProc)
};
std::vector<DemoDocument> demoAddressedDocuments(db::Connection &connection);

// A demo document's template (a resource of standins/demo) with each "{NAME}" of `campos` replaced by its
// value, as it stands (the caller escapes what XML needs escaped). Throws db::DatabaseError when the resource
// is missing.
QByteArray fillDemoTemplate(const char *recurso, const QHash<QString, QString> &campos);

// The companies' electronic-document parameters (the plant through the document-manager server at
// 127.0.0.1:18080, the branch in process with a certificate generated for the database) and a few own
// NF-e, CT-e and MDF-e in each situation, the authorised and cancelled NF-e with the processed document (and
// cancellation event) the module would have stored, signed with a certificate made at install. Part of
// installDemoData.
void installDemoEdoc(db::Connection &connection);

} // namespace korva::standins
