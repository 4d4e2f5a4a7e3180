#pragma once

#include "platform/core/Errors.h"

#include <QString>

namespace korva::db {

// The clerk's text of a backend's message: the common refusals of both backends (text too long for its
// column, number out of range, duplicate key, missing mandatory value, broken reference, lock or timeout)
// in Portuguese; any other message unchanged.
QString portugueseDatabaseMessage(const QString &message);

// The text a refusal by that unique index or constraint is told with instead of the common one: the owner of
// the index gives its duplicate rule's own words, so a writer that meets the index gets them too. The name is
// compared without regard to case (PostgreSQL writes it in lower case, SQLite as created).
void setUniqueViolationMessage(const QString &indexName, const QString &message);

// A failure reported by the database or by the connection layer. message() and what() are the clerk's text
// (portugueseDatabaseMessage); databaseText() is the backend's own.
class DatabaseError : public core::Error
{
public:
    explicit DatabaseError(const QString &message, const QString &sql = {}, const QString &nativeCode = {});
    // The message as the backend gave it.
    QString databaseText() const { return m_databaseText; }
    // The statement that failed (after translation), empty when none.
    QString sql() const { return m_sql; }
    // The backend's error code (SQLSTATE on PostgreSQL, the extended result code on SQLite), may be empty.
    QString nativeCode() const { return m_nativeCode; }

private:
    QString m_databaseText;
    QString m_sql;
    QString m_nativeCode;
};

// The connection setting names no usable database (unreadable file, refused login, bad connection string).
class ConnectionError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// The named sequence does not exist; other failures of a sequence read are plain DatabaseErrors.
class SequenceNotFound : public DatabaseError
{
public:
    explicit SequenceNotFound(const QString &sequenceName);
    QString sequenceName() const { return m_sequenceName; }

private:
    QString m_sequenceName;
};

// A call of a database routine that has no stand-in registered.
class RoutineNotFound : public DatabaseError
{
public:
    explicit RoutineNotFound(const QString &routineName);
};

} // namespace korva::db
