#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlInternal.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

// The lookup, text and creation rules over libxml2's tree, shared by nodes and collections.

namespace korva::xml::detail {


unsigned long long DocumentData::nextSerial()
{
    static std::atomic<unsigned long long> serial{0};
    return ++serial;
}

DocumentData::~DocumentData()
{
    // Detached nodes first: their names live in the document's dictionary.
    for (xmlNodePtr node : detached)
        xmlFreeNode(node);
    xmlFreeDoc(doc);
    if (kept != nullptr)
        xmlDictFree(kept);
}

bool nameMatches(const xmlChar *name, const xmlNs *ns, const char *tag)
{
    if (std::strcmp(chars(name), tag) == 0)
        return true;
    // Qualified form "prefix:local".
    if (ns == nullptr || ns->prefix == nullptr)
        return false;
    const std::size_t prefixLength = std::strlen(chars(ns->prefix));
    return std::strncmp(tag, chars(ns->prefix), prefixLength) == 0 && tag[prefixLength] == ':'
        && std::strcmp(tag + prefixLength + 1, chars(name)) == 0;
}

bool namespaceMatches(const xmlNode *parent, const xmlNode *child, const char *namespaceUri)
{
    if (namespaceUri != nullptr)
        return child->ns != nullptr && xmlStrcasecmp(child->ns->href, xmlChars(namespaceUri)) == 0;
    if (parent->type != XML_ELEMENT_NODE || parent->ns == nullptr)
        return true;
    return child->ns != nullptr
        && (child->ns == parent->ns || xmlStrcasecmp(child->ns->href, parent->ns->href) == 0);
}

bool childMatches(const xmlNode *parent, const xmlNode *child, const char *tag, const char *namespaceUri)
{
    if (child->type != XML_ELEMENT_NODE || !nameMatches(child->name, child->ns, tag))
        return false;
    return namespaceMatches(parent, child, namespaceUri);
}

namespace {

// The document's interned copy of a plain (unprefixed) name: element and attribute names of a document with
// a dictionary all come from it, so a name it lacks occurs nowhere, and the others compare by address.
// Sets *usable to false when the fast comparison does not apply.
const xmlChar *lookUpInterned(const xmlDoc *doc, const char *name, bool *usable)
{
    const xmlChar *interned = xmlDictExists(doc->dict, xmlChars(name), -1);
    // A qualified name ("prefix:local") is never a dictionary name: compared the slow way.
    *usable = interned != nullptr || std::strchr(name, ':') == nullptr;
    return interned;
}

bool sameText(const char *a, const char *b)
{
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The dictionary's copy of a plain name, remembered per thread by the address of the caller's text (bindings
// look the same few literals up again and again) and checked against the text itself.
struct InternedName
{
    const char *key = nullptr;
    const xmlChar *name = nullptr;
    unsigned long long serial = 0;     // the document
    unsigned long long generation = 0; // for a name the dictionary lacked: when that was checked
    char text[24] = {};
};

constexpr std::size_t InternedNames = 1024;

// This thread's cache, owned by a thread-local holder; looked up through a plain pointer, which needs no
// initialisation check on each access.
InternedName *threadNames()
{
    thread_local std::unique_ptr<InternedName[]> owner(new InternedName[InternedNames]);
    return owner.get();
}

// The cache miss of internedName: the dictionary, then the entry is filled.
[[gnu::noinline]] const xmlChar *internedNameMiss(const xmlDoc *doc, const DocumentData *data, InternedName *set,
                                                   const char *name, bool *usable)
{
    if (set == nullptr)
        return lookUpInterned(doc, name, usable);
    if (set[1].key == name && set[1].serial == data->serial
        && (set[1].name != nullptr || set[1].generation == data->generation) && sameText(set[1].text, name)) {
        std::swap(set[0], set[1]);
        *usable = true;
        return set[0].name;
    }
    const xmlChar *interned = lookUpInterned(doc, name, usable);
    if (*usable && std::strlen(name) < sizeof set[0].text) {
        set[1] = set[0];
        InternedName &entry = set[0];
        entry.key = name;
        entry.name = interned;
        entry.serial = data->serial;
        entry.generation = data->generation;
        std::strcpy(entry.text, name);
    }
    return interned;
}

// literal: name is a string literal (a Tag), whose text never changes, so a hit needs no comparison.
inline const xmlChar *internedName(const xmlNode *node, const char *name, bool *usable, bool literal = false)
{
    const xmlDoc *doc = node->doc;
    if (doc == nullptr || doc->dict == nullptr) {
        *usable = false;
        return nullptr;
    }
    const auto *data = static_cast<const DocumentData *>(doc->_private);
    if (data == nullptr)
        return internedNameMiss(doc, data, nullptr, name, usable);
    thread_local InternedName *names = nullptr;
    if (names == nullptr) [[unlikely]]
        names = threadNames();
    // Two entries a set, the one used last first.
    const std::uint64_t hash = std::uint64_t(reinterpret_cast<std::uintptr_t>(name)) * 0x9E3779B97F4A7C15ull;
    InternedName *set = names + ((hash >> 40) % (InternedNames / 2)) * 2;
    const InternedName &entry = set[0];
    if (entry.key == name && entry.serial == data->serial
        && (entry.name != nullptr || entry.generation == data->generation) && (literal || sameText(entry.text, name)))
        [[likely]] {
        *usable = true;
        return entry.name;
    }
    return internedNameMiss(doc, data, set, name, usable);
}

} // namespace

NameKey nameKey(const xmlNode *node, const char *tag, bool literal)
{
    NameKey key{tag, nullptr, false};
    if (literal) {
        key.interned = internedName(node, tag, &key.usable, true);
        return key;
    }
    const xmlDoc *doc = node->doc;
    if (doc != nullptr && doc->dict != nullptr)
        key.interned = lookUpInterned(doc, tag, &key.usable);
    return key;
}

xmlNodePtr nextChild(const xmlNode *parent, xmlNodePtr from, const NameKey &key, const char *namespaceUri)
{
    if (key.usable) {
        if (key.interned == nullptr)
            return nullptr;
        for (xmlNodePtr child = from; child != nullptr; child = child->next) {
            if (child->name == key.interned && child->type == XML_ELEMENT_NODE
                && namespaceMatches(parent, child, namespaceUri))
                return child;
        }
        return nullptr;
    }
    for (xmlNodePtr child = from; child != nullptr; child = child->next) {
        if (childMatches(parent, child, key.tag, namespaceUri))
            return child;
    }
    return nullptr;
}

xmlNodePtr findChild(const xmlNode *parent, const char *tag, const char *namespaceUri, bool literal)
{
    NameKey key{tag, nullptr, false};
    key.interned = internedName(parent, tag, &key.usable, literal);
    return nextChild(parent, parent->children, key, namespaceUri);
}

xmlAttrPtr findAttribute(const xmlNode *element, const char *name, bool literal)
{
    bool interned = false;
    const xmlChar *key = internedName(element, name, &interned, literal);
    if (interned && key == nullptr)
        return nullptr;
    for (xmlAttrPtr attribute = element->properties; attribute != nullptr; attribute = attribute->next) {
        if (interned ? attribute->name == key : nameMatches(attribute->name, attribute->ns, name))
            return attribute;
    }
    return nullptr;
}

QString qualifiedName(const xmlNode *element)
{
    if (element->ns != nullptr && element->ns->prefix != nullptr)
        return toQString(element->ns->prefix) + QLatin1Char(':') + toQString(element->name);
    return toQString(element->name);
}

QString elementText(const xmlNode *element)
{
    const xmlNode *child = element->children;
    if (child == nullptr)
        return QString();
    if (child->next == nullptr && (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE))
        return toQString(child->content);
    throw EXMLDocError::notSingleText(qualifiedName(element));
}

void setElementText(DocumentData &data, xmlNodePtr element, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    const auto *content = xmlChars(utf8.constData());
    const int length = int(utf8.size());
    xmlNodePtr child = element->children;
    if (child == nullptr) {
        xmlAddChild(element, xmlNewDocTextLen(data.doc, content, length));
    } else if (child->next == nullptr && child->type == XML_CDATA_SECTION_NODE && utf8.contains("]]>")) {
        // A CDATA section cannot hold its own end mark: the value becomes plain (escaped) text.
        xmlNodePtr text = xmlNewDocTextLen(data.doc, content, length);
        xmlReplaceNode(child, text);
        data.detached.push_back(child);
    } else if (child->next == nullptr
               && (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)) {
        xmlNodeSetContentLen(child, content, length);
    } else {
        throw EXMLDocError::notSingleText(qualifiedName(element));
    }
    data.changed();
}

void detach(DocumentData &data, xmlNodePtr node)
{
    xmlUnlinkNode(node);
    data.detached.push_back(node);
    data.changed();
}

xmlNodePtr createChild(DocumentData &data, xmlNodePtr parent, const char *tag, const char *namespaceUri,
                       xmlNodePtr before)
{
    const char *colon = std::strchr(tag, ':');
    const char *localName = colon != nullptr ? colon + 1 : tag;
    xmlNsPtr ns = nullptr;
    bool declare = false;
    if (namespaceUri != nullptr) {
        if (parent->type == XML_ELEMENT_NODE)
            ns = xmlSearchNsByHref(data.doc, parent, xmlChars(namespaceUri));
        declare = ns == nullptr && *namespaceUri != '\0';
    } else if (parent->type == XML_ELEMENT_NODE) {
        ns = parent->ns;
    }
    xmlNodePtr node = xmlNewDocNode(data.doc, ns, xmlChars(localName), nullptr);
    if (declare)
        xmlSetNs(node, xmlNewNs(node, xmlChars(namespaceUri), nullptr));
    if (parent->type == XML_DOCUMENT_NODE)
        xmlDocSetRootElement(data.doc, node);
    else if (before != nullptr)
        xmlAddPrevSibling(before, node);
    else
        xmlAddChild(parent, node);
    data.changed();
    return node;
}

namespace {

// Absent views come and go by the thousand while a document is read: their blocks are recycled per thread
// instead of going back to the heap each time.
struct FreeBlocks
{
    struct Block
    {
        Block *next;
    };
    ~FreeBlocks()
    {
        gone = true;
        while (head != nullptr) {
            Block *next = head->next;
            ::operator delete(head);
            head = next;
        }
    }
    Block *head = nullptr;
    int count = 0;
    static thread_local bool gone;
};
thread_local bool FreeBlocks::gone = false;

template <class T>
struct RecyclingAllocator
{
    using value_type = T;
    RecyclingAllocator() = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U> &)
    {
    }

    static FreeBlocks &blocks()
    {
        static_assert(sizeof(T) >= sizeof(FreeBlocks::Block));
        thread_local FreeBlocks free;
        return free;
    }
    T *allocate(std::size_t n)
    {
        if (n == 1 && !FreeBlocks::gone) {
            FreeBlocks &free = blocks();
            if (free.head != nullptr) {
                FreeBlocks::Block *block = free.head;
                free.head = block->next;
                --free.count;
                return reinterpret_cast<T *>(block);
            }
        }
        return static_cast<T *>(::operator new(n * sizeof(T)));
    }
    void deallocate(T *pointer, std::size_t n)
    {
        if (n == 1 && !FreeBlocks::gone) {
            FreeBlocks &free = blocks();
            if (free.count < 4096) {
                auto *block = reinterpret_cast<FreeBlocks::Block *>(pointer);
                block->next = free.head;
                free.head = block;
                ++free.count;
                return;
            }
        }
        ::operator delete(pointer);
    }
    template <class U>
    bool operator==(const RecyclingAllocator<U> &) const
    {
        return true;
    }
};

} // namespace

const char *DocumentData::keep(const char *text)
{
    if (kept == nullptr)
        kept = xmlDictCreate();
    return chars(xmlDictLookup(kept, xmlChars(text), -1));
}

std::shared_ptr<Absent> makeAbsent(DocumentData &data, const char *tag, const char *namespaceUri)
{
    std::shared_ptr<Absent> absent = std::allocate_shared<Absent>(RecyclingAllocator<Absent>());
    const std::size_t length = std::strlen(tag);
    if (length < sizeof absent->shortTag)
        std::memcpy(absent->shortTag, tag, length + 1);
    else
        absent->longTag = tag;
    absent->namespaceUri = namespaceUri != nullptr ? data.keep(namespaceUri) : nullptr;
    absent->generation = data.generation;
    return absent;
}

} // namespace korva::xml::detail
