#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace korva::db {

enum class Backend;

// A statement in the backend's SQL, with the parameter name of each '?' placeholder in order.
struct TranslatedStatement
{
    QString sql;
    QStringList parameters;
    QVector<int> placeholderPositions; // index in `sql` of each '?'
    bool isBlock = false; // an anonymous block (BEGIN ... END;), run by the block interpreter
    bool isNoOp = false;  // a statement the stand-in accepts and ignores (SET ROLE)
    bool usesSessionTables = false; // reads or writes a table private to the session (see Dialect::sessionTables)
    // SQLite: the quoted names of the statement that hold a lower-case letter ("Fantasia"). SQLite does not
    // tell a quoted alias from an unquoted one; a result column of one of these names keeps it as written,
    // as PostgreSQL and the ERP's database give it.
    QStringList quotedNames;
    // PostgreSQL: the text with its placeholders numbered ($1, $2 ...) as the server takes it, made once
    // with the kept translation (a statement of a batch of many rows holds thousands of them).
    QByteArray serverText;
};

// Whether the statement is a query or a data change (SELECT, WITH, INSERT, UPDATE, DELETE, VALUES), not a
// definition or a setting.
bool isDataStatement(const QString &sql);

// The translated statement with its placeholders numbered as PostgreSQL takes them ($1, $2 ...).
QByteArray numberedPlaceholders(const TranslatedStatement &t);

// What differs between the backends. The module writes Oracle-flavoured portable SQL:
// - named parameters ":NAME" (a name may repeat);
// - SEQ.NEXTVAL / SEQ.CURRVAL, SYSDATE, USER, UID, NVL(...);
// - calls of registered database functions by their dotted names, with or without "()";
// - the ERP's schemas as qualifiers (on SQLite the first ones are attached databases, the rest live in
//   the main database as SCHEMA__TABLE).
// Comments (the "/* Clausula WHERE */" markers among them) and string literals pass unchanged.
class Dialect
{
public:
    explicit Dialect(Backend backend);

    Backend backend() const { return m_backend; }
    // Translates a statement (cached per text). The result is a copy of the kept translation (its text and
    // lists shared, not copied): the store may grow or be cleared while the statement runs, since statements
    // run on its behalf (the session's lists made on their first use) translate others.
    TranslatedStatement translate(const QString &sql) const;

    // The ERP schemas the stand-in provides, upper case.
    static const QStringList &schemas();
    // Schemas that SQLite attaches as databases of their own (its limit is ten).
    static const QStringList &sqliteAttachedSchemas();
    // Scratch tables whose rows belong to the session that wrote them ("KORVA.CLAUSULA_IN"): a query or a
    // data change names the session's own temporary copy of the table instead, created with the same
    // columns on first use; definitions (CREATE, ALTER) still act on the shared table.
    static const QStringList &sessionTables();
    // The name of the session's copy of a session table in this backend's SQL.
    QString sessionTableName(const QString &table) const;
    // Whether the text is an anonymous block.
    static bool isBlock(const QString &sql);

private:
    TranslatedStatement translateUncached(const QString &sql) const;

    Backend m_backend;
    mutable QHash<QString, TranslatedStatement> m_cache;
    mutable int m_registryGeneration = -1;
};

} // namespace korva::db
