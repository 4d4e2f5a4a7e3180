#pragma once

#include "platform/xml/XmlNode.h"

#include <QString>

#include <string>

namespace korva::xml {

// The child elements of one host element that carry one item tag, in document order: a repeating group.
// Items are matched like a child lookup (tag exact, the host's namespace compared without letter case);
// other children (other tags, text, comments) may lie between them. A collection on an absent host is
// empty, and its first add creates the host. Indexes count from 0; a bad index throws EListError.
class NodeCollection
{
public:
    using const_iterator = detail::ChildIterator<NodeCollection>;

    // An empty collection with no host.
    NodeCollection() = default;
    // The children of host that carry itemTag.
    NodeCollection(const Node &host, const char *itemTag);
    NodeCollection(const Node &host, Tag itemTag);

    // The element whose children the items are.
    const Node &host() const { return m_host; }
    // The item tag.
    const std::string &itemTag() const { return m_tag; }

    // Number of items.
    int count() const;
    // Item at index.
    Node node(int index) const;
    // Text of the item at index, by the text rule (throws EXMLDocError).
    QString itemText(int index) const;

    // Appends a new, empty item element as the host's last child and returns it.
    Node addNode();
    // Inserts a new item element at position among all the host's child nodes (other elements and
    // whitespace text count too); -1 or the number of child nodes appends; other positions throw EListError.
    Node insertNode(int position);
    // addNode(), then sets the new item's text.
    Node addText(const QString &value);
    // insertNode(position), then sets the new item's text.
    Node insertText(int position, const QString &value);

    // Takes the item at index out of the document.
    void removeAt(int index);
    // Takes item out of the document and returns the index it had; -1 (and no change) when not an item.
    int remove(const Node &item);
    // Takes every item out of the document.
    void clear();

    const_iterator begin() const;
    const_iterator end() const { return {}; }

private:
    friend class detail::ChildIterator<NodeCollection>;
    Node nodeAt(_xmlNode *node) const { return wrap(node); }
    _xmlNode *following(_xmlNode *node) const;
    _xmlNode *hostElement() const;
    _xmlNode *nextItem(_xmlNode *host, _xmlNode *from) const;
    _xmlNode *itemAt(int index) const;
    Node wrap(_xmlNode *node) const;

    Node m_host;
    std::string m_tag;
    const char *m_literal = nullptr; // the item tag when given as a Tag
    // The document's copy of the item tag, looked up once per collection (see nextItem).
    mutable const unsigned char *m_interned = nullptr;
    mutable bool m_internedUsable = false;
    mutable unsigned long long m_internedGeneration = 0;
    // Last item reached by index, so that walking by index is linear; valid for one document generation.
    mutable int m_cacheIndex = -1;
    mutable _xmlNode *m_cacheNode = nullptr;
    mutable unsigned long long m_cacheGeneration = 0;
};

} // namespace korva::xml
