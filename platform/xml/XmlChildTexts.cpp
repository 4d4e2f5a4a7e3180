#include "platform/xml/XmlChildTexts.h"

#include "platform/xml/XmlInternal.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace korva::xml::detail {

namespace {

// The first child of `element` matching each tag, in one walk; null where none matches. A plain tag is
// compared with the child's name by its length and first characters (a handful of short names: cheaper
// than asking the document's dictionary for each), then by the namespace rule; qualified tags go through
// the layer's own lookup rule. Tags given in the order the children come are found with the fewest
// comparisons.
class Busca
{
public:
    Busca(const xmlNode *element, const Tag *tags, std::size_t count)
    {
        if (count > kFew) {
            m_manyFound.resize(count);
            m_found = m_manyFound.data();
        }
        for (std::size_t i = 0; i < count; ++i)
            m_found[i] = nullptr;
        std::size_t left = count;
        std::size_t first = 0; // the tags before it are all found (tags given in document order are passed over)
        for (xmlNodePtr child = element->children; child != nullptr && left > 0; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            const char *name = chars(child->name);
            std::uint64_t head = 0;
            std::uint32_t length = 0;
            for (; name[length] != '\0'; ++length)
                if (length < 8)
                    head |= std::uint64_t(static_cast<unsigned char>(name[length])) << (8 * length);
            for (std::size_t i = first; i < count; ++i) {
                if (m_found[i] != nullptr)
                    continue;
                const Tag &tag = tags[i];
                const bool found = tag.qualified()
                                       ? childMatches(element, child, tag.name(), nullptr)
                                       : tag.head() == head && tag.length() == length
                                             && (length <= 8 || std::memcmp(name + 8, tag.name() + 8, length - 8) == 0)
                                             && namespaceMatches(element, child, nullptr);
                if (found) {
                    m_found[i] = child;
                    --left;
                }
            }
            while (first < count && m_found[first] != nullptr)
                ++first;
        }
    }
    xmlNodePtr found(std::size_t i) const { return m_found[i]; }

private:
    static constexpr std::size_t kFew = 16;
    xmlNodePtr m_fewFound[kFew];
    std::vector<xmlNodePtr> m_manyFound;
    xmlNodePtr *m_found = m_fewFound;
};

// The present element a walk looks into; null for null and absent views and other kinds of node.
xmlNodePtr presentElement(const Node &parent)
{
    xmlNodePtr element = parent.isNull() ? nullptr : NodeAccess::resolve(parent);
    return element != nullptr && element->type == XML_ELEMENT_NODE ? element : nullptr;
}

} // namespace

void childTexts(const Node &parent, const Tag *tags, std::size_t count, QString *texts)
{
    const xmlNodePtr element = presentElement(parent);
    // Absent parents, other node kinds and documents that refuse missing nodes read child by child, so that
    // they give exactly the single reads' results and errors.
    if (element == nullptr || NodeAccess::data(parent).missing != MissingNodes::Empty) {
        for (std::size_t i = 0; i < count; ++i)
            texts[i] = parent.childText(tags[i]);
        return;
    }
    const Busca busca(element, tags, count);
    for (std::size_t i = 0; i < count; ++i)
        texts[i] = busca.found(i) ? elementText(busca.found(i)) : QString();
}

void firstChildren(const Node &parent, const Tag *tags, std::size_t count, Node *children)
{
    for (std::size_t i = 0; i < count; ++i)
        if (!children[i].isNull())
            children[i] = Node();
    const xmlNodePtr element = presentElement(parent);
    if (element == nullptr)
        return;
    const Busca busca(element, tags, count);
    for (std::size_t i = 0; i < count; ++i)
        if (busca.found(i))
            children[i] = NodeAccess::make(NodeAccess::state(parent), busca.found(i));
}

} // namespace korva::xml::detail
