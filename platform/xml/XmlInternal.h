#pragma once

// Private to the XML layer: the shared state of a document and the lookup rules over libxml2's tree.

#include "platform/xml/XmlDocument.h"

#include <QString>

#include <libxml/tree.h>

#include <cstring>
#include <string>
#include <vector>

namespace korva::xml::detail {

struct DocumentData : DocumentState
{
    explicit DocumentData(xmlDocPtr document) : doc(document) { doc->_private = this; }
    ~DocumentData();
    DocumentData(const DocumentData &) = delete;
    DocumentData &operator=(const DocumentData &) = delete;

    // Called after every change of the tree's structure or content.
    void changed()
    {
        ++generation;
        modified = true;
    }

    xmlDocPtr doc;
    bool modified = false;
    // Nodes taken out of the tree; kept until the document goes, so that views on them stay valid.
    std::vector<xmlNodePtr> detached;
    // A copy of text that lives as long as the document (namespaces of absent elements).
    const char *keep(const char *text);
    // Pool of those copies; created on first use. The document's own dictionary is left alone, so that a name
    // it lacks still tells that no element carries it.
    xmlDictPtr kept = nullptr;

    // Tells documents apart in the per-thread cache of names (see internedName).
    const unsigned long long serial = nextSerial();
    static unsigned long long nextSerial();
};

// One missing level below the anchor of an absent element.
struct Absent : AbsentState
{
    const Absent *parent() const { return static_cast<const Absent *>(up.get()); }
    const char *tag() const { return longTag.empty() ? shortTag : longTag.c_str(); }

    std::shared_ptr<const AbsentState> up; // the missing parent; null when the parent is the anchor
    const char *namespaceUri = nullptr;    // null: the parent's; else a text of DocumentData::keep
    char shortTag[32];
    std::string longTag;                   // a tag too long for shortTag
};

// A new absent level for tag (namespaceUri null: the parent's namespace), found missing at this generation.
std::shared_ptr<Absent> makeAbsent(DocumentData &data, const char *tag, const char *namespaceUri);

inline DocumentData &dataOf(const std::shared_ptr<DocumentState> &state) { return static_cast<DocumentData &>(*state); }

struct NodeAccess
{
    static Node make(const std::shared_ptr<DocumentState> &doc, xmlNodePtr node) { return Node(doc, node); }
    static const std::shared_ptr<DocumentState> &state(const Node &node) { return node.m_doc; }
    static DocumentData &data(const Node &node) { return dataOf(node.m_doc); }
    static xmlNodePtr resolve(const Node &node) { return node.resolve(); }
    static xmlNodePtr materialise(const Node &node) { return node.materialise(); }
};

inline const char *chars(const xmlChar *text) { return reinterpret_cast<const char *>(text); }
inline const xmlChar *xmlChars(const char *text) { return reinterpret_cast<const xmlChar *>(text); }
inline QString toQString(const xmlChar *text) { return text ? QString::fromUtf8(chars(text)) : QString(); }

// Local or qualified name of an element or attribute equals tag.
bool nameMatches(const xmlChar *name, const xmlNs *ns, const char *tag);
// child is an element found by tag under parent: name rule, then namespace rule (namespaceUri null: the
// parent's namespace; otherwise that namespace, compared without letter case).
bool childMatches(const xmlNode *parent, const xmlNode *child, const char *tag, const char *namespaceUri);
// The namespace rule alone, for a child whose name is known to match.
bool namespaceMatches(const xmlNode *parent, const xmlNode *child, const char *namespaceUri);
// literal: tag is a string literal (see Tag).
xmlNodePtr findChild(const xmlNode *parent, const char *tag, const char *namespaceUri, bool literal = false);
// How a lookup compares names: by the dictionary's address when usable (interned null: no element has
// the name), by text otherwise.
struct NameKey
{
    const char *tag;
    const xmlChar *interned;
    bool usable;
};
// The key of tag in node's document, straight from the dictionary (for texts that do not stay put, like a
// collection's own copy of its item tag).
NameKey nameKey(const xmlNode *node, const char *tag, bool literal = false);
// The first child from `from` on (a child of parent, or null) that a lookup of the key finds.
xmlNodePtr nextChild(const xmlNode *parent, xmlNodePtr from, const NameKey &key, const char *namespaceUri);
xmlAttrPtr findAttribute(const xmlNode *element, const char *name, bool literal = false);
QString qualifiedName(const xmlNode *element);
// Text of an element by the text rule; throws EXMLDocError.
QString elementText(const xmlNode *element);
// Sets the text of an element by the text rule; throws EXMLDocError.
void setElementText(DocumentData &data, xmlNodePtr element, const QString &value);
// Takes a node out of the tree, keeping it alive with the document.
void detach(DocumentData &data, xmlNodePtr node);
// Creates an element with tag under parent (the parent's namespace, or namespaceUri when not null) and
// appends it, or inserts it before `before` when not null.
xmlNodePtr createChild(DocumentData &data, xmlNodePtr parent, const char *tag, const char *namespaceUri,
                       xmlNodePtr before = nullptr);

} // namespace korva::xml::detail
