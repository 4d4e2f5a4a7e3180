#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace korva::db {

// One statement of an anonymous block "BEGIN ...; ...; END;".
struct BlockStatement
{
    enum class Kind { Commit, Rollback, Null, Call, Assign, Sql };
    Kind kind = Kind::Null;
    QString text;      // Sql: the statement; Call/Assign: the routine name
    QString target;    // Assign: the bind variable that receives the result (without ':')
    struct Argument
    {
        QString formal; // "name => value" notation, upper case; empty when positional
        QString value;  // the argument's text
    };
    std::vector<Argument> arguments;
    bool hasArgumentList = false;
};

// Parses the body of an anonymous block. Throws DatabaseError for what it cannot run.
std::vector<BlockStatement> parseBlock(const QString &block);

// Splits text on `separator` outside string literals, comments and parentheses.
QStringList splitTopLevel(const QString &text, QChar separator);

} // namespace korva::db
