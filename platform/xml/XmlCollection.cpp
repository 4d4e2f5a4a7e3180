/*
 * Finds, adds and removes the child elements of one host that carry the collection's tag, reading
 * libxml2's live tree instead of keeping a list. Walks go through nextItem, which skips children
 * that do not match, and index access goes through itemAt, which remembers the last item it
 * reached. That memory holds for one value of the document's generation counter, so it is dropped
 * once the tree changes. Reads treat an absent host as empty, while insertNode creates it.
 */
#include "platform/xml/XmlCollection.h"

#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlInternal.h"

namespace korva::xml {

using namespace detail;

NodeCollection::NodeCollection(const Node &host, const char *itemTag)
    : m_host(host)
    , m_tag(itemTag)
{
}

// Keeps the tag's own pointer besides the copy in m_tag, so that nextItem can ask for the key as a
// literal; that text has to outlive the collection.
NodeCollection::NodeCollection(const Node &host, Tag itemTag)
    : m_host(host)
    , m_tag(itemTag.name())
    , m_literal(itemTag.name())
{
}

_xmlNode *NodeCollection::hostElement() const
{
    if (m_host.isNull())
        return nullptr;
    xmlNodePtr host = NodeAccess::resolve(m_host);
    return host != nullptr && host->type == XML_ELEMENT_NODE ? host : nullptr;
}

_xmlNode *NodeCollection::nextItem(_xmlNode *host, _xmlNode *from) const
{
    // A name the dictionary has stays there; one it lacks is looked up again after a change.
    const unsigned long long generation = NodeAccess::data(m_host).generation;
    if (m_internedGeneration == 0 || (m_interned == nullptr && m_internedGeneration != generation)) {
        const NameKey key = m_literal != nullptr ? nameKey(host, m_literal, true) : nameKey(host, m_tag.c_str());
        m_interned = key.interned;
        m_internedUsable = key.usable;
        m_internedGeneration = generation;
    }
    return nextChild(host, from, NameKey{m_tag.c_str(), m_interned, m_internedUsable}, nullptr);
}

_xmlNode *NodeCollection::itemAt(int index) const
{
    if (index < 0)
        return nullptr;
    xmlNodePtr host = hostElement();
    if (host == nullptr)
        return nullptr;
    const unsigned long long generation = NodeAccess::data(m_host).generation;
    int position = 0;
    xmlNodePtr item = nullptr;
    // Resumes from the remembered item when it lies at or before index: with item 3 remembered,
    // index 5 takes two steps, while index 2 starts again from the first item. An index past the
    // end leaves the memory as it was.
    if (m_cacheGeneration == generation && m_cacheIndex >= 0 && m_cacheIndex <= index) {
        position = m_cacheIndex;
        item = m_cacheNode;
    } else {
        item = nextItem(host, host->children);
    }
    while (item != nullptr && position < index) {
        item = nextItem(host, item->next);
        ++position;
    }
    if (item != nullptr) {
        m_cacheIndex = position;
        m_cacheNode = item;
        m_cacheGeneration = generation;
    }
    return item;
}

Node NodeCollection::wrap(_xmlNode *node) const
{
    return NodeAccess::make(NodeAccess::state(m_host), node);
}

int NodeCollection::count() const
{
    xmlNodePtr host = hostElement();
    if (host == nullptr)
        return 0;
    int count = 0;
    for (xmlNodePtr item = nextItem(host, host->children); item != nullptr; item = nextItem(host, item->next))
        ++count;
    return count;
}

Node NodeCollection::node(int index) const
{
    xmlNodePtr item = itemAt(index);
    if (item == nullptr)
        throw EListError(index);
    return wrap(item);
}

QString NodeCollection::itemText(int index) const
{
    xmlNodePtr item = itemAt(index);
    if (item == nullptr)
        throw EListError(index);
    return elementText(item);
}

Node NodeCollection::addNode()
{
    return insertNode(-1);
}

Node NodeCollection::insertNode(int position)
{
    if (m_host.isNull())
        throw EXMLDocError::nodeNotFound(QString::fromStdString(m_tag));
    // Checked before anything is created, so that a refused position leaves the document as it was.
    xmlNodePtr host = hostElement();
    xmlNodePtr before = nullptr;
    if (position != -1) {
        int index = 0;
        xmlNodePtr child = host != nullptr ? host->children : nullptr;
        // Counts child nodes of any kind. With two of them, position 2 leaves child null and so
        // appends, while position 3 stops at index 2 and is refused. A host not there yet accepts
        // 0 or -1.
        for (; child != nullptr && index < position; child = child->next)
            ++index;
        if (position < 0 || index < position)
            throw EListError(position);
        before = child;
    }
    // Creates a missing host, which throws when the document refuses missing nodes; before is null
    // in that case, as there were no children to count.
    host = NodeAccess::materialise(m_host);
    if (host->type != XML_ELEMENT_NODE)
        throw EXMLDocError::nodeNotFound(QString::fromStdString(m_tag));
    DocumentData &data = NodeAccess::data(m_host);
    return wrap(createChild(data, host, m_tag.c_str(), nullptr, before));
}

Node NodeCollection::addText(const QString &value)
{
    Node item = addNode();
    setElementText(NodeAccess::data(m_host), NodeAccess::resolve(item), value);
    return item;
}

Node NodeCollection::insertText(int position, const QString &value)
{
    Node item = insertNode(position);
    setElementText(NodeAccess::data(m_host), NodeAccess::resolve(item), value);
    return item;
}

void NodeCollection::removeAt(int index)
{
    xmlNodePtr item = itemAt(index);
    if (item == nullptr)
        throw EListError(index);
    detach(NodeAccess::data(m_host), item);
}

int NodeCollection::remove(const Node &item)
{
    xmlNodePtr host = hostElement();
    // An absent item passes this test but resolves to null, which matches no candidate, so it also
    // gives -1.
    if (host == nullptr || item.isNull() || NodeAccess::state(item) != NodeAccess::state(m_host))
        return -1;
    xmlNodePtr target = NodeAccess::resolve(item);
    int index = 0;
    for (xmlNodePtr candidate = nextItem(host, host->children); candidate != nullptr;
         candidate = nextItem(host, candidate->next), ++index) {
        if (candidate == target) {
            detach(NodeAccess::data(m_host), candidate);
            return index;
        }
    }
    return -1;
}

void NodeCollection::clear()
{
    xmlNodePtr host = hostElement();
    if (host == nullptr)
        return;
    xmlNodePtr item = nextItem(host, host->children);
    while (item != nullptr) {
        // The successor is looked up first, because detach takes item out of the tree and with it
        // the link to its next sibling.
        xmlNodePtr next = nextItem(host, item->next);
        detach(NodeAccess::data(m_host), item);
        item = next;
    }
}

NodeCollection::const_iterator NodeCollection::begin() const
{
    xmlNodePtr host = hostElement();
    return const_iterator(this, host != nullptr ? nextItem(host, host->children) : nullptr);
}

// The iterator hands over just the node, so the host is read from its parent link: the current
// item must still be in place when the iterator advances.
_xmlNode *NodeCollection::following(_xmlNode *node) const
{
    return nextItem(node->parent, node->next);
}

} // namespace korva::xml
