/*
 * Builds the messages of the XML layer's errors around the refused name or index, and stores the
 * numbers that callers may want to read back.
 */
#include "platform/xml/XmlErrors.h"

namespace korva::xml {

EXMLDocError EXMLDocError::nodeNotFound(const QString &name)
{
    return EXMLDocError(QStringLiteral("Node \"%1\" not found").arg(name));
}

EXMLDocError EXMLDocError::notSingleText(const QString &qualifiedName)
{
    return EXMLDocError(QStringLiteral("Element \"%1\" does not contain a single text node").arg(qualifiedName));
}

EIntfCastError::EIntfCastError()
    : XmlError(QStringLiteral("Interface not supported"))
{
}

EListError::EListError(int index)
    : XmlError(QStringLiteral("List index out of bounds (%1)").arg(index))
    , m_index(index)
{
}

// The base class gets message as it stands; detail, line and column are stored beside it, not
// added to it.
EXMLParseError::EXMLParseError(const QString &message, const QString &detail, int line, int column)
    : XmlError(message)
    , m_detail(detail)
    , m_line(line)
    , m_column(column)
{
}

} // namespace korva::xml
