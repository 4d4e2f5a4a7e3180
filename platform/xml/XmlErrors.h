#pragma once

#include "platform/core/Errors.h"

#include <QString>

namespace korva::xml {

// Base of every error of the XML layer: a message for the user, also available as UTF-8 through what().
class XmlError : public core::Error
{
public:
    using core::Error::Error;
};

// A lookup or a text operation on a document failed.
class EXMLDocError : public XmlError
{
public:
    using XmlError::XmlError;

    // "Node "<name>" not found": a lookup found nothing and the document refuses missing nodes.
    static EXMLDocError nodeNotFound(const QString &name);
    // "Element "<qualified name>" does not contain a single text node".
    static EXMLDocError notSingleText(const QString &qualifiedName);
};

// "Interface not supported": a node was taken as a view that does not bind it.
class EIntfCastError : public XmlError
{
public:
    EIntfCastError();
};

// "List index out of bounds (<index>)".
class EListError : public XmlError
{
public:
    explicit EListError(int index);

    // The index that was refused.
    int index() const { return m_index; }

private:
    int m_index;
};

// A document could not be parsed: not well-formed, refused by the safety rules, or too large.
class EXMLParseError : public XmlError
{
public:
    // message: the whole text for the user; detail: the parser's own text; line and column from 1, 0 if unknown.
    EXMLParseError(const QString &message, const QString &detail, int line, int column);

    // The parser's own (technical) text.
    const QString &detail() const { return m_detail; }
    // Line of the error, from 1; 0 when not known.
    int line() const { return m_line; }
    // Column of the error, from 1; 0 when not known.
    int column() const { return m_column; }

private:
    QString m_detail;
    int m_line;
    int m_column;
};

} // namespace korva::xml
