#pragma once

#include <QString>
#include <QStringView>

namespace korva::db {

// The one check of the names that are written into an SQL text (tables, columns, sequences, key fields,
// parameters): a letter or '_' first, then ASCII letters, digits, '_', '$' and '#'. Anything else (blanks,
// quotes, ';', operators, an empty text, a digit first) is refused, so a name that passes cannot change
// the statement it is written into.
bool isSqlName(QStringView name);

// Up to `maxParts` names joined by '.': "TABELA", "SCHEMA.TABELA", "SCHEMA.TABELA.COLUNA".
bool isQualifiedSqlName(QStringView name, int maxParts = 3);

// A character a name may hold after its first one (letters of any script, as the SQL texts' parameter
// names may be accented).
bool isSqlNameChar(QChar c);
// A character a parameter or identifier may start with.
bool isSqlNameStart(QChar c);

} // namespace korva::db
