/*
 * Implements handles on libxml2 nodes that may be null, present or absent. An absent handle holds
 * an anchor in the tree, m_node, and a chain of missing levels below it, m_absent. Reads call
 * resolve, which looks the chain up again after a change and gives null while it is still missing;
 * writes call materialise, which creates the missing levels. The document's generation counter
 * tells whether a new lookup is needed, so direct writes to the tree must be followed by
 * changed(). The document's MissingNodes policy decides whether a missing node is an error or
 * reads as empty.
 */
#include "platform/xml/XmlNode.h"

#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlInternal.h"

#include <libxml/xmlsave.h>

#include <cstring>

namespace korva::xml {

namespace detail {
namespace {

// Works from the anchor inwards: for c below b below the anchor, b is looked up first and c is
// then searched in what was found. The result is not stored, so once the document has changed,
// later calls search again.
xmlNodePtr resolveAbsent(const DocumentData &data, xmlNodePtr anchor, const Absent *absent)
{
    // Nothing changed since the lookup found nothing: still absent.
    if (absent->generation == data.generation)
        return nullptr;
    xmlNodePtr parent = absent->up ? resolveAbsent(data, anchor, absent->parent()) : anchor;
    // The anchor is the document node itself when the absent element is the document element.
    if (parent == nullptr || (parent->type != XML_ELEMENT_NODE && parent->type != XML_DOCUMENT_NODE))
        return nullptr;
    return findChild(parent, absent->tag(), absent->namespaceUri);
}

// Creates the missing levels from the outermost inwards and returns the innermost.
xmlNodePtr materialiseAbsent(DocumentData &data, xmlNodePtr anchor, const Absent *absent)
{
    xmlNodePtr parent = absent->up ? materialiseAbsent(data, anchor, absent->parent()) : anchor;
    // A level that has been created meanwhile is reused, so two handles on the same missing
    // element write to one element instead of creating two.
    if (xmlNodePtr found = findChild(parent, absent->tag(), absent->namespaceUri))
        return found;
    if (parent->type == XML_DOCUMENT_NODE) {
        // The document already has another document element: this one can never be created.
        if (xmlDocGetRootElement(data.doc) != nullptr)
            throw EIntfCastError();
    } else if (data.missing == MissingNodes::Fail) {
        throw EXMLDocError::nodeNotFound(QString::fromUtf8(absent->tag()));
    }
    return createChild(data, parent, absent->tag(), absent->namespaceUri);
}

// Gives the missing level next to the anchor, the one an error should name: when b is missing
// below the anchor and c was asked for below b, that is b.
const Absent *topMissing(const Absent *absent)
{
    while (absent->up)
        absent = absent->parent();
    return absent;
}

// Namespace an absent element is looked up and created in; null when none.
const char *effectiveNamespace(xmlNodePtr anchor, const Absent *absent)
{
    // The innermost level with a namespace of its own wins; levels without one inherit from the
    // level above, and in the end from the anchor element.
    for (; absent != nullptr; absent = absent->parent()) {
        if (absent->namespaceUri != nullptr)
            return absent->namespaceUri;
    }
    if (anchor->type == XML_ELEMENT_NODE && anchor->ns != nullptr)
        return chars(anchor->ns->href);
    return nullptr;
}

// Compares two chains from the innermost level outwards. Tags are compared as they were asked for,
// so a prefixed and an unprefixed form of one name differ, and so do an inherited namespace and
// the same one given explicitly.
bool sameChain(const Absent *a, const Absent *b)
{
    for (; a != nullptr && b != nullptr; a = a->parent(), b = b->parent()) {
        if (a == b)
            return true;
        // Namespaces are texts of one document's pool: they compare by address.
        if (std::strcmp(a->tag(), b->tag()) != 0 || a->namespaceUri != b->namespaceUri)
            return false;
    }
    // Equal here just when both chains ended together, both being null; chains of different length
    // leave one pointer set.
    return a == b;
}

QString attributeValue(const xmlAttr *attribute)
{
    const xmlNode *child = attribute->children;
    if (child != nullptr && child->next == nullptr && child->type == XML_TEXT_NODE)
        return toQString(child->content);
    // The parser leaves entity references unexpanded, so a value may be split into several nodes.
    // A text x, a reference to e and a text y are joined as x&e;y.
    QString value;
    for (; child != nullptr; child = child->next) {
        if (child->type == XML_TEXT_NODE)
            value += toQString(child->content);
        else if (child->type == XML_ENTITY_REF_NODE)
            value += QLatin1Char('&') + toQString(child->name) + QLatin1Char(';');
    }
    return value;
}

QByteArray serialise(xmlNodePtr node)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL);
    xmlSaveTree(save, node);
    // Closing flushes what the save context still holds, so it has to come before the buffer is
    // read.
    xmlSaveClose(save);
    QByteArray result(chars(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return result;
}

} // namespace
} // namespace detail

using namespace detail;

// Without absent, node is the node meant; with it, node is the anchor that the missing levels hang
// from.
Node::Node(std::shared_ptr<DocumentState> doc, _xmlNode *node, std::shared_ptr<const AbsentState> absent)
    : m_doc(std::move(doc))
    , m_node(node)
    , m_absent(std::move(absent))
{
}

namespace {

// The downcast holds because makeAbsent builds the levels as Absent.
const Absent *absentOf(const std::shared_ptr<const AbsentState> &state)
{
    return static_cast<const Absent *>(state.get());
}

} // namespace

_xmlNode *Node::resolveAbsent() const
{
    return detail::resolveAbsent(dataOf(m_doc), m_node, absentOf(m_absent));
}

// The handle itself is not updated: an absent one keeps its chain and finds the created element by
// lookup the next time.
_xmlNode *Node::materialise() const
{
    if (!m_doc)
        throw EXMLDocError::nodeNotFound(QString());
    if (!m_absent)
        return m_node;
    return materialiseAbsent(dataOf(m_doc), m_node, absentOf(m_absent));
}

void Node::refuseAbsent() const
{
    throwNotFound(topMissing(absentOf(m_absent))->tag());
}

void Node::throwNotFound(const char *tag)
{
    throw EXMLDocError::nodeNotFound(QString::fromUtf8(tag));
}

// Turns false as soon as the element exists, even when another handle created it.
bool Node::isAbsent() const
{
    return m_absent && resolve() == nullptr;
}

NodeType Node::nodeType() const
{
    if (!m_doc)
        return NodeType::Null;
    xmlNodePtr node = resolve();
    // A handle that still resolves to nothing stands for an element to be created, so it reports
    // the type it would have.
    if (node == nullptr)
        return NodeType::Element;
    switch (node->type) {
    case XML_ELEMENT_NODE:
        return NodeType::Element;
    case XML_TEXT_NODE:
        return NodeType::Text;
    case XML_CDATA_SECTION_NODE:
        return NodeType::CData;
    case XML_COMMENT_NODE:
        return NodeType::Comment;
    case XML_PI_NODE:
        return NodeType::ProcessingInstruction;
    case XML_ENTITY_REF_NODE:
        return NodeType::EntityReference;
    default:
        return NodeType::Other;
    }
}

QString Node::nodeName() const
{
    if (!m_doc)
        return QString();
    xmlNodePtr node = resolve();
    if (node == nullptr)
        return QString::fromUtf8(absentOf(m_absent)->tag());
    switch (node->type) {
    case XML_ELEMENT_NODE:
        return qualifiedName(node);
    case XML_TEXT_NODE:
        return QStringLiteral("#text");
    case XML_CDATA_SECTION_NODE:
        return QStringLiteral("#cdata-section");
    case XML_COMMENT_NODE:
        return QStringLiteral("#comment");
    default:
        return toQString(node->name);
    }
}

QString Node::localName() const
{
    if (!m_doc)
        return QString();
    xmlNodePtr node = resolve();
    // A missing element has just the tag it was asked for, so a prefix is cut off here: ns:item
    // gives item.
    if (node == nullptr) {
        const char *tag = absentOf(m_absent)->tag();
        const char *colon = std::strchr(tag, ':');
        return QString::fromUtf8(colon != nullptr ? colon + 1 : tag);
    }
    return node->type == XML_ELEMENT_NODE ? toQString(node->name) : QString();
}

// Empty for an absent element, even when its tag was given with a prefix.
QString Node::prefix() const
{
    xmlNodePtr node = m_doc ? resolve() : nullptr;
    if (node == nullptr || node->type != XML_ELEMENT_NODE || node->ns == nullptr)
        return QString();
    return toQString(node->ns->prefix);
}

QString Node::namespaceURI() const
{
    if (!m_doc)
        return QString();
    xmlNodePtr node = resolve();
    // Reports the namespace in which the element would be created.
    if (node == nullptr) {
        const char *uri = effectiveNamespace(m_node, absentOf(m_absent));
        return uri != nullptr ? QString::fromUtf8(uri) : QString();
    }
    if (node->type != XML_ELEMENT_NODE || node->ns == nullptr)
        return QString();
    return toQString(node->ns->href);
}

// Points into the tree's own text without copying it, so the view must not outlive the document.
// Unlike localName(), it is empty for an absent element.
QByteArrayView Node::localNameView() const
{
    const xmlNodePtr node = m_doc ? resolve() : nullptr;
    if (node == nullptr || node->type != XML_ELEMENT_NODE || node->name == nullptr)
        return {};
    return QByteArrayView(reinterpret_cast<const char *>(node->name));
}

QByteArrayView Node::namespaceURIView() const
{
    const xmlNodePtr node = m_doc ? resolve() : nullptr;
    if (node == nullptr || node->type != XML_ELEMENT_NODE || node->ns == nullptr || node->ns->href == nullptr)
        return {};
    return QByteArrayView(reinterpret_cast<const char *>(node->ns->href));
}

// The local name must match exactly, the namespace without regard to letter case. A null
// namespaceUri accepts any namespace or none; otherwise an element without a namespace does not
// match. An absent element is judged by its tag and the namespace it would get.
bool Node::matches(const char *localName, const char *namespaceUri) const
{
    if (!m_doc)
        return false;
    xmlNodePtr node = resolve();
    const char *name = nullptr;
    const char *uri = nullptr;
    if (node == nullptr) {
        const char *tag = absentOf(m_absent)->tag();
        const char *colon = std::strchr(tag, ':');
        name = colon != nullptr ? colon + 1 : tag;
        uri = effectiveNamespace(m_node, absentOf(m_absent));
    } else {
        if (node->type != XML_ELEMENT_NODE)
            return false;
        name = chars(node->name);
        uri = node->ns != nullptr ? chars(node->ns->href) : nullptr;
    }
    if (std::strcmp(name, localName) != 0)
        return false;
    if (namespaceUri == nullptr)
        return true;
    return uri != nullptr && xmlStrcasecmp(xmlChars(uri), xmlChars(namespaceUri)) == 0;
}

// A null handle gives a null document, since the cast of an empty pointer stays empty.
Document Node::document() const
{
    return Document(std::static_pointer_cast<DocumentData>(m_doc));
}

QString Node::textOf() const
{
    if (!m_doc)
        return QString();
    xmlNodePtr node = resolve();
    if (node == nullptr) {
        refuseIfAbsentRefused();
        return QString();
    }
    switch (node->type) {
    case XML_ELEMENT_NODE:
        return elementText(node);
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
        return toQString(node->content);
    default:
        return QString();
    }
}

void Node::setText(const QString &value)
{
    xmlNodePtr node = materialise();
    switch (node->type) {
    case XML_ELEMENT_NODE:
        setElementText(dataOf(m_doc), node, value);
        return;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: {
        // For these types libxml2 stores the bytes as given, without parsing entities, so a & in
        // value stays a plain character.
        const QByteArray utf8 = value.toUtf8();
        xmlNodeSetContentLen(node, xmlChars(utf8.constData()), int(utf8.size()));
        // The write went straight to libxml2; without this call the document would not count as
        // modified.
        dataOf(m_doc).changed();
        return;
    }
    default:
        throw EXMLDocError::notSingleText(nodeName());
    }
}

// Does not consult the MissingNodes policy, so it can be used to test for an attribute before a
// read that might be refused.
bool Node::hasAttribute(const char *name) const
{
    xmlNodePtr node = m_doc ? resolve() : nullptr;
    return node != nullptr && node->type == XML_ELEMENT_NODE && findAttribute(node, name) != nullptr;
}

// Common start of the attribute and child text reads. Null means that there is nothing to read and
// the caller returns an empty string; an absent element may be refused here with an error instead.
_xmlNode *Node::readableElement() const
{
    if (!m_doc)
        return nullptr;
    xmlNodePtr node = resolve();
    if (node == nullptr) {
        refuseIfAbsentRefused();
        return nullptr;
    }
    return node->type == XML_ELEMENT_NODE ? node : nullptr;
}

QString Node::attributeOf(const char *name, bool literal) const
{
    xmlNodePtr node = readableElement();
    if (node == nullptr)
        return QString();
    if (xmlAttrPtr attribute = findAttribute(node, name, literal))
        return attributeValue(attribute);
    // Reached when the attribute is lacking; one that is present but empty has already been
    // returned above.
    throwIfRefusing(name);
    return QString();
}

void Node::setAttribute(const char *name, const QString &value)
{
    xmlNodePtr node = materialise();
    if (node->type != XML_ELEMENT_NODE)
        throw EXMLDocError::nodeNotFound(QString::fromUtf8(name));
    // The MissingNodes policy is not asked about the attribute itself: a new one is added even
    // when lookups refuse missing nodes.
    const QByteArray utf8 = value.toUtf8();
    xmlAttrPtr existing = findAttribute(node, name);
    // An existing attribute is written under its own namespace and name, because name may have
    // matched it in its qualified form; passing name on could add a second attribute. A new one
    // gets no namespace.
    if (existing != nullptr)
        xmlSetNsProp(node, existing->ns, existing->name, xmlChars(utf8.constData()));
    else
        xmlSetNsProp(node, nullptr, xmlChars(name), xmlChars(utf8.constData()));
    dataOf(m_doc).changed();
}

bool Node::hasChild(const char *tag) const
{
    xmlNodePtr node = m_doc ? resolve() : nullptr;
    return node != nullptr && node->type == XML_ELEMENT_NODE && findChild(node, tag, nullptr) != nullptr;
}

Node Node::child(const char *tag) const
{
    return childIn(tag, nullptr, false);
}

Node Node::child(const char *tag, const char *namespaceUri) const
{
    return childIn(tag, namespaceUri, false);
}

// Gives the child when it exists, a null node below anything that is not an element, and otherwise
// an absent handle, unless the policy refuses it. Nothing is added to the tree here.
Node Node::childIn(const char *tag, const char *namespaceUri, bool literal) const
{
    if (!m_doc)
        return Node();
    xmlNodePtr node = resolve();
    std::shared_ptr<const AbsentState> up;
    if (node != nullptr) {
        if (node->type != XML_ELEMENT_NODE)
            return Node();
        if (xmlNodePtr found = findChild(node, tag, namespaceUri, literal))
            return Node(m_doc, found);
        throwIfRefusing(tag);
    } else {
        refuseIfAbsentRefused();
        // The new level goes below the levels already missing and the anchor stays the same. From
        // an existing a, asking for b and then c gives anchor a with the chain b, c, and a write
        // to c creates both.
        up = m_absent;
        node = m_node;
    }
    std::shared_ptr<Absent> absent = makeAbsent(dataOf(m_doc), tag, namespaceUri);
    absent->up = std::move(up);
    return Node(m_doc, node, std::move(absent));
}

// Reads the text directly from the found child, so a missing one costs no absent level as it would
// through child().
QString Node::childTextOf(const char *tag, bool literal) const
{
    xmlNodePtr node = readableElement();
    if (node == nullptr)
        return QString();
    if (xmlNodePtr found = findChild(node, tag, nullptr, literal))
        return elementText(found);
    throwIfRefusing(tag);
    return QString();
}

void Node::setChildText(const char *tag, const QString &value)
{
    // Tested before materialise, whose own error for a null handle would carry an empty name
    // instead of tag.
    if (!m_doc)
        throw EXMLDocError::nodeNotFound(QString::fromUtf8(tag));
    xmlNodePtr node = materialise();
    if (node->type != XML_ELEMENT_NODE)
        throw EXMLDocError::nodeNotFound(QString::fromUtf8(tag));
    xmlNodePtr target = findChild(node, tag, nullptr);
    if (target == nullptr) {
        // Under a refusing policy a missing child is an error here too, not a reason to create it.
        throwIfRefusing(tag);
        target = createChild(dataOf(m_doc), node, tag, nullptr);
    }
    setElementText(dataOf(m_doc), target, value);
}

Node Node::parent() const
{
    if (!m_doc)
        return Node();
    xmlNodePtr node = resolve();
    if (node == nullptr) {
        // The parent of a missing level is the missing level above it, with the same anchor; for
        // the outermost one it is the anchor.
        if (absentOf(m_absent)->up)
            return Node(m_doc, m_node, absentOf(m_absent)->up);
        node = m_node;
    } else {
        node = node->parent;
    }
    // The document node is not offered as a parent, so the document element has a null one.
    if (node == nullptr || node->type != XML_ELEMENT_NODE)
        return Node();
    return Node(m_doc, node);
}

// Returns a child of any kind, whitespace text included. Null and absent handles give a null node
// without asking the policy, as in the other navigation methods below.
Node Node::firstChild() const
{
    xmlNodePtr node = m_doc ? resolve() : nullptr;
    if (node == nullptr || node->type != XML_ELEMENT_NODE || node->children == nullptr)
        return Node();
    return Node(m_doc, node->children);
}

Node Node::lastChild() const
{
    xmlNodePtr node = m_doc ? resolve() : nullptr;
    if (node == nullptr || node->type != XML_ELEMENT_NODE || node->last == nullptr)
        return Node();
    return Node(m_doc, node->last);
}

Node Node::nextSibling() const
{
    xmlNodePtr node = m_doc ? resolve() : nullptr;
    if (node == nullptr || node->next == nullptr)
        return Node();
    return Node(m_doc, node->next);
}

Node Node::previousSibling() const
{
    xmlNodePtr node = m_doc ? resolve() : nullptr;
    if (node == nullptr || node->prev == nullptr)
        return Node();
    return Node(m_doc, node->prev);
}

// The list reads the tree anew when it is used, so it follows later changes.
NodeList Node::childNodes() const
{
    return NodeList(*this);
}

QByteArray Node::xml() const
{
    xmlNodePtr node = m_doc ? resolve() : nullptr;
    if (node == nullptr)
        return QByteArray();
    // With no element above it, the node has no outside namespace declarations to bring along and
    // can be written directly.
    if (node->type != XML_ELEMENT_NODE || node->parent == nullptr || node->parent->type == XML_DOCUMENT_NODE)
        return serialise(node);
    // A copy in a scratch document declares the namespaces that ancestors declare for the subtree.
    xmlDocPtr scratch = xmlNewDoc(xmlChars("1.0"));
    // The 1 asks for a deep copy. Working on a copy leaves the document's tree, generation and
    // modified mark untouched.
    xmlNodePtr copy = xmlDocCopyNode(node, scratch, 1);
    // As the root, the copy belongs to scratch and is freed with it, which is why it is serialised
    // before that.
    xmlDocSetRootElement(scratch, copy);
    QByteArray result = serialise(copy);
    xmlFreeDoc(scratch);
    return result;
}

// Existing nodes are equal when they are the same libxml2 node, so an absent handle whose element
// has since been created equals a direct handle on it. Two missing ones need the same anchor and
// matching chains.
bool Node::operator==(const Node &other) const
{
    if (m_doc != other.m_doc)
        return false;
    if (!m_doc)
        return true;
    xmlNodePtr mine = resolve();
    xmlNodePtr theirs = other.resolve();
    if (mine != nullptr || theirs != nullptr)
        return mine == theirs;
    return m_node == other.m_node && sameChain(absentOf(m_absent), absentOf(other.m_absent));
}

Node NodeList::nodeAt(_xmlNode *node) const
{
    return NodeAccess::make(NodeAccess::state(m_parent), node);
}

// Moves on without filtering, unlike NodeCollection, so text and comments are visited too.
_xmlNode *NodeList::following(_xmlNode *node) const
{
    return node->next;
}

// Counts nodes of any kind: one child element between two stretches of whitespace makes 3.
int NodeList::count() const
{
    xmlNodePtr node = m_parent.isNull() ? nullptr : NodeAccess::resolve(m_parent);
    if (node == nullptr || node->type != XML_ELEMENT_NODE)
        return 0;
    int count = 0;
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next)
        ++count;
    return count;
}

// Walks from the first child at each call, so iterating is cheaper than calling this in a loop
// over indexes. With a null or absent parent, whatever index is given throws.
Node NodeList::at(int index) const
{
    xmlNodePtr node = m_parent.isNull() ? nullptr : NodeAccess::resolve(m_parent);
    if (index >= 0 && node != nullptr && node->type == XML_ELEMENT_NODE) {
        int position = 0;
        for (xmlNodePtr child = node->children; child != nullptr; child = child->next, ++position) {
            if (position == index)
                return NodeAccess::make(NodeAccess::state(m_parent), child);
        }
    }
    throw EListError(index);
}

NodeList::const_iterator NodeList::begin() const
{
    xmlNodePtr node = m_parent.isNull() ? nullptr : NodeAccess::resolve(m_parent);
    if (node == nullptr || node->type != XML_ELEMENT_NODE)
        return end();
    return const_iterator(this, node->children);
}

} // namespace korva::xml
