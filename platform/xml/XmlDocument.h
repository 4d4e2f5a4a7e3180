#pragma once

#include "platform/xml/XmlNode.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace korva::xml {

namespace detail {
struct DocumentData;
} // namespace detail

// Options of Document::parse.
struct ParseOptions
{
    // Larger inputs are refused before parsing.
    qsizetype maxBytes = 16 * 1024 * 1024;
};

// An XML document: owns its tree; copies share it (nodes keep it alive too). A document and its views are
// used from one thread at a time; a handle may be handed to another thread.
//
// Parsing treats every input as hostile: no network access, no external DTD or entity is loaded, entities
// are never substituted (a reference stays a reference node), whitespace, comments and CDATA are kept as
// they are, and documents above ParseOptions::maxBytes are refused.
class Document
{
public:
    // A null document: no tree; documentElement() is null.
    Document() = default;

    // A new, empty document (no document element).
    static Document create();
    // Parses xml; throws EXMLParseError (Portuguese message with the parser's text) when the input is too
    // large, not well-formed, not namespace-well-formed, or uses a forbidden construct.
    static Document parse(QByteArrayView xml, const ParseOptions &options = {});

    // True for a null document.
    bool isNull() const { return !m_data; }

    // The document element; null when the document has none.
    Node documentElement() const;
    // The document element; when the document has none, an absent element with that tag in that
    // namespace (namespaceUri may be null), which the first write creates with the namespace declared.
    Node rootElement(const char *tag, const char *namespaceUri) const;

    // What lookups do with missing nodes.
    MissingNodes missingNodes() const;
    // Sets what lookups do with missing nodes.
    void setMissingNodes(MissingNodes policy);

    // True once anything was written to the tree (reads never set it).
    bool isModified() const;
    // Sets or clears the modified mark.
    void setModified(bool modified);

    // The serialised document in UTF-8, with its XML declaration; empty for a null document.
    QByteArray toXml() const;

private:
    friend class Node;
    explicit Document(std::shared_ptr<detail::DocumentData> data) : m_data(std::move(data)) {}

    std::shared_ptr<detail::DocumentData> m_data;
};

} // namespace korva::xml
