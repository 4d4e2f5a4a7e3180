#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

struct _xmlNode;

namespace korva::xml {

class Document;
class NodeList;
class NodeCollection;

// What a lookup does when the document lacks the node.
enum class MissingNodes {
    Empty, // reads give "" or an absent element; writes create what is missing (the default)
    Fail   // reads and writes of a missing node throw EXMLDocError "Node "<tag>" not found"
};

// A tag known when the program is built (a string literal): lookups with it skip a check that a tag
// given as a plain pointer needs. Bindings pass every tag this way; both forms find the same nodes.
class Tag
{
public:
    consteval explicit Tag(const char *name) : m_name(name)
    {
        for (; name[m_length] != '\0'; ++m_length) {
            m_qualified = m_qualified || name[m_length] == ':';
            if (m_length < 8)
                m_head |= std::uint64_t(static_cast<unsigned char>(name[m_length])) << (8 * m_length);
        }
    }
    constexpr const char *name() const { return m_name; }
    // What a walk comparing each child's name with several tags checks first: the length, the first eight
    // characters packed (lowest byte first, zeros after the end) and whether the tag is "prefix:local".
    constexpr std::uint32_t length() const { return m_length; }
    constexpr std::uint64_t head() const { return m_head; }
    constexpr bool qualified() const { return m_qualified; }

private:
    const char *m_name;
    std::uint64_t m_head = 0;
    std::uint32_t m_length = 0;
    bool m_qualified = false;
};

namespace detail {
struct NodeAccess;
// The part of a document's shared state that views check inline (the rest is private to the layer).
struct DocumentState
{
    // Grows with every change, so that views can tell whether what they looked up may have moved.
    unsigned long long generation = 1;
    MissingNodes missing = MissingNodes::Empty;
};
// The part of an absent element that views check inline.
struct AbsentState
{
    // The document generation at which the lookup found nothing.
    unsigned long long generation = 0;
};
} // namespace detail

enum class NodeType {
    Null,                  // no node
    Element,               // an element, present or absent
    Text,
    CData,
    Comment,
    ProcessingInstruction,
    EntityReference,       // a reference to an entity of the document type (never expanded)
    Other                  // document type, XInclude marks and the like
};

// A view on one node of a Document; copying it copies the view, and the view keeps the document alive.
//
// Lookups by tag follow one rule: the first child element whose local name (or qualified name) equals the
// tag, letter case significant, and whose namespace URI equals the parent's, compared without letter
// case; a parent without namespace does not compare namespaces, and a parent with one never matches a child
// without one. Attributes are found by local or qualified name, whatever their namespace.
//
// Reads never change the document. A child element that the document lacks comes back as an absent
// element: its reads give "" (or an absent element, or an empty list), and the first write through it
// creates it, with every missing ancestor, in its parent's namespace, as the parent's last child. When the
// document refuses missing nodes (MissingNodes::Fail) the lookup throws EXMLDocError "Node "<tag>" not
// found" instead, and so does a write to a missing child.
//
// The text of an element is defined when it has no child (text "") or exactly one child that is a text or
// CDATA node (its value, unchanged: no trimming, character references resolved). Any other element fails
// a text read or write with EXMLDocError "Element "<qualified name>" does not contain a single text node".
class Node
{
public:
    // A null node: no document, every read empty; writes throw EXMLDocError.
    Node() = default;

    // True when this view names no node at all (default-constructed, or the end of a walk).
    bool isNull() const { return !m_doc; }
    // True when this view is a node present in its document.
    bool exists() const { return m_doc && resolve() != nullptr; }
    // True when this view is an element that the document lacks (created by the first write through it).
    bool isAbsent() const;
    // The kind of node; Element for absent elements, Null for null nodes.
    NodeType nodeType() const;
    // True for elements, present or absent.
    bool isElement() const { return nodeType() == NodeType::Element; }

    // Qualified name of an element (prefix:local) or absent element (its tag); "#text", "#cdata-section",
    // "#comment", the target of a processing instruction, the name of an entity reference; "" for null.
    QString nodeName() const;
    // Local name of an element; "" for other nodes.
    QString localName() const;
    // Namespace prefix of an element; "" when it has none.
    QString prefix() const;
    // Namespace URI of an element (for an absent one, the namespace it would be created in); "" when none.
    QString namespaceURI() const;
    // The local name and the namespace URI of a present element as UTF-8 views into the document, without
    // a copy: valid while the element lives and keeps its name, for walks comparing many elements. Empty for
    // other nodes and for absent elements.
    QByteArrayView localNameView() const;
    QByteArrayView namespaceURIView() const;
    // True when this is an element (present or absent) with that local name and, when namespaceUri is not
    // null, a namespace URI equal to it without regard to letter case.
    bool matches(const char *localName, const char *namespaceUri = nullptr) const;
    // The document that holds this node; a null document for null nodes.
    Document document() const;

    // Own text: an element's text by the text rule (throws EXMLDocError), the value of a text, CDATA,
    // comment or processing-instruction node; "" for absent elements, entity references and null nodes.
    QString text() const
    {
        return isKnownAbsent() ? QString() : textOf();
    }
    // Sets the own text: creates an absent element first, then applies the text rule (throws EXMLDocError);
    // on a text, CDATA or comment node sets its value.
    void setText(const QString &value);

    // True when the element carries the attribute (never throws).
    bool hasAttribute(const char *name) const;
    // Value of the attribute; "" when absent (throws EXMLDocError when the document refuses missing nodes).
    // A reference to an entity inside the value reads as the reference itself ("&name;"), never expanded.
    QString attribute(const char *name) const
    {
        return isKnownAbsent() ? QString() : attributeOf(name, false);
    }
    QString attribute(Tag name) const
    {
        return isKnownAbsent() ? QString() : attributeOf(name.name(), true);
    }
    // Sets the attribute that a read would find, or adds it without namespace; creates an absent element.
    void setAttribute(const char *name, const QString &value);
    void setAttribute(Tag name, const QString &value) { setAttribute(name.name(), value); }

    // True when the element has a child element with that tag in its namespace (never throws).
    bool hasChild(const char *tag) const;
    // First child element with that tag in this element's namespace; an absent element when there is none.
    Node child(const char *tag) const;
    Node child(Tag tag) const { return childIn(tag.name(), nullptr, true); }
    // First child element with that tag in the given namespace (compared without letter case); absent when
    // there is none, and then created in that namespace by the first write.
    Node child(const char *tag, const char *namespaceUri) const;
    Node child(Tag tag, const char *namespaceUri) const { return childIn(tag.name(), namespaceUri, true); }
    // Text of the first child element with that tag (text rule); "" when there is none.
    QString childText(const char *tag) const
    {
        return isKnownAbsent() ? QString() : childTextOf(tag, false);
    }
    QString childText(Tag tag) const
    {
        return isKnownAbsent() ? QString() : childTextOf(tag.name(), true);
    }
    // Sets the text of the first child element with that tag, creating it (and this element) when absent.
    void setChildText(const char *tag, const QString &value);
    void setChildText(Tag tag, const QString &value) { setChildText(tag.name(), value); }

    // Parent element (an absent one for a child of an absent element); null for the document element.
    Node parent() const;
    // First child node of any kind; null when there is none (always for absent elements).
    Node firstChild() const;
    // Last child node of any kind; null when there is none.
    Node lastChild() const;
    // Next sibling node of any kind; null at the end (always for absent elements).
    Node nextSibling() const;
    // Previous sibling node of any kind; null at the start.
    Node previousSibling() const;
    // All child nodes, in document order (whitespace text and comments included); empty for absent ones.
    NodeList childNodes() const;

    // Serialised XML of this node and its subtree, in UTF-8, without XML declaration; empty when absent.
    QByteArray xml() const;

    // True when both views name the same node (absent elements: the same place and tag) of one document.
    bool operator==(const Node &other) const;
    bool operator!=(const Node &other) const { return !(*this == other); }

private:
    friend class Document;
    friend class NodeList;
    friend class NodeCollection;
    friend struct detail::NodeAccess;

    Node(std::shared_ptr<detail::DocumentState> doc, _xmlNode *node,
         std::shared_ptr<const detail::AbsentState> absent = {});

    // The node itself when present (also an absent element that a later write created); null otherwise.
    _xmlNode *resolve() const
    {
        if (!m_absent)
            return m_node;
        if (m_absent->generation == m_doc->generation)
            return nullptr;
        return resolveAbsent();
    }
    _xmlNode *resolveAbsent() const;
    // An absent element known to be still absent in a document that reads missing nodes as empty: its
    // reads are empty without a lookup (checked inline, as bindings read thousands of them).
    bool isKnownAbsent() const
    {
        return m_absent && m_absent->generation == m_doc->generation && m_doc->missing == MissingNodes::Empty;
    }
    QString textOf() const;
    QString attributeOf(const char *name, bool literal) const;
    QString childTextOf(const char *tag, bool literal) const;
    // The present element that a read looks into; null for null and absent views and other node kinds. An
    // absent view throws first when the document refuses missing nodes.
    _xmlNode *readableElement() const;
    // The element, created with its missing ancestors when absent; throws when it cannot exist.
    _xmlNode *materialise() const;
    // Lookup of a child element; never throws. namespaceUri null: the parent's namespace rule.
    Node childIn(const char *tag, const char *namespaceUri, bool literal) const;
    void throwIfRefusing(const char *tag) const
    {
        if (m_doc->missing == MissingNodes::Fail) [[unlikely]]
            throwNotFound(tag);
    }
    // For an absent view: throws when the document refuses missing nodes, naming the first missing tag.
    void refuseIfAbsentRefused() const
    {
        if (m_doc->missing == MissingNodes::Fail) [[unlikely]]
            refuseAbsent();
    }
    [[noreturn]] void refuseAbsent() const;
    [[noreturn]] static void throwNotFound(const char *tag);

    std::shared_ptr<detail::DocumentState> m_doc;
    // The node; for an absent element, the nearest ancestor that existed when it was looked up.
    _xmlNode *m_node = nullptr;
    // Set for absent elements (a detail::Absent): the chain of missing tags below m_node.
    std::shared_ptr<const detail::AbsentState> m_absent;
};

namespace detail {
// Forward iterator over the nodes that Owner picks among the children of one element.
template <class Owner>
class ChildIterator
{
public:
    using value_type = Node;
    using difference_type = std::ptrdiff_t;
    ChildIterator() = default;
    ChildIterator(const Owner *owner, _xmlNode *node) : m_owner(owner), m_node(node) {}
    Node operator*() const { return m_owner->nodeAt(m_node); }
    ChildIterator &operator++()
    {
        m_node = m_owner->following(m_node);
        return *this;
    }
    ChildIterator operator++(int)
    {
        ChildIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const ChildIterator &other) const { return m_node == other.m_node; }
    bool operator!=(const ChildIterator &other) const { return m_node != other.m_node; }

private:
    const Owner *m_owner = nullptr;
    _xmlNode *m_node = nullptr;
};
} // namespace detail

// All child nodes of one node, in document order.
class NodeList
{
public:
    using const_iterator = detail::ChildIterator<NodeList>;

    NodeList() = default;
    explicit NodeList(const Node &parent) : m_parent(parent) {}

    // The node whose children these are.
    const Node &parent() const { return m_parent; }
    // Number of child nodes.
    int count() const;
    // Child node at index, from 0; throws EListError outside 0..count()-1.
    Node at(int index) const;

    const_iterator begin() const;
    const_iterator end() const { return {}; }

private:
    friend class detail::ChildIterator<NodeList>;
    Node nodeAt(_xmlNode *node) const;
    _xmlNode *following(_xmlNode *node) const;

    Node m_parent;
};

} // namespace korva::xml
