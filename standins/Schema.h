#pragma once

namespace korva::db {
class Connection;
}

namespace korva::standins {

// Registers the stand-ins of the ERP's database routines and inline functions (idempotent).
void registerRoutines();

// Brings the database to the newest stand-in schema: the layer's base objects, the versioned scripts not
// yet applied (each in its own transaction, recorded in KORVA.SCHEMA_VERSAO) and the inline functions.
// Data already present is kept.
void installSchema(db::Connection &connection);

// Highest schema version applied, 0 for an empty database.
int schemaVersion(db::Connection &connection);
// Newest version this build knows.
int latestSchemaVersion();

} // namespace korva::standins
