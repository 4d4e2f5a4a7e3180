#include "platform/xml/XmlChildTexts.h"

#include "platform/xml/XmlInternal.h"

#include <cstring>
#include <vector>

namespace korva::xml::detail {

namespace {

// The first child of `element` matching each tag, in one walk; null where none matches. A plain tag is
// compared with the child's name as text (a handful of short names: cheaper than asking the document's
// dictionary for each); the namespace rule, and qualified tags, go through the layer's own lookup rule.
class Busca
{
public:
    Busca(const xmlNode *element, const Tag *tags, std::size_t count)
    {
        if (count > kFew) {
            m_manyFound.resize(count);
            m_manyQualified.resize(count);
            m_found = m_manyFound.data();
            m_qualified = m_manyQualified.data();
        }
        for (std::size_t i = 0; i < count; ++i) {
            m_found[i] = nullptr;
            m_qualified[i] = std::strchr(tags[i].name(), ':') != nullptr;
        }
        std::size_t left = count;
        for (xmlNodePtr child = element->children; child != nullptr && left > 0; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            const char *name = chars(child->name);
            for (std::size_t i = 0; i < count; ++i) {
                if (m_found[i] != nullptr)
                    continue;
                const char *tag = tags[i].name();
                if (!m_qualified[i] && (name[0] != tag[0] || std::strcmp(name, tag) != 0))
                    continue;
                if (childMatches(element, child, tag, nullptr)) {
                    m_found[i] = child;
                    --left;
                }
            }
        }
    }
    xmlNodePtr found(std::size_t i) const { return m_found[i]; }

private:
    static constexpr std::size_t kFew = 16;
    xmlNodePtr m_fewFound[kFew];
    unsigned char m_fewQualified[kFew];
    std::vector<xmlNodePtr> m_manyFound;
    std::vector<unsigned char> m_manyQualified;
    xmlNodePtr *m_found = m_fewFound;
    unsigned char *m_qualified = m_fewQualified;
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
