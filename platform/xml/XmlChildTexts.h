#pragma once

#include "platform/xml/XmlNode.h"

#include <QString>

#include <array>
#include <cstddef>

namespace korva::xml {

namespace detail {
void childTexts(const Node &parent, const Tag *tags, std::size_t count, QString *texts);
void firstChildren(const Node &parent, const Tag *tags, std::size_t count, Node *children);
}

// The texts of several children of one element read in one walk over its children: element i of the result
// is exactly what parent.childText(tags[i]) gives (the first child with that tag, the text rule, "" when there
// is none, and the same errors, raised in the order of the tags). For elements read field by field, like the
// items of a document.
template <std::size_t N>
std::array<QString, N> childTexts(const Node &parent, const Tag (&tags)[N])
{
    std::array<QString, N> texts;
    detail::childTexts(parent, tags, N, texts.data());
    return texts;
}

// The first child element of each tag, found in one walk over the children by the lookup rule of
// Node::child: element i is the child that parent.child(tags[i]) finds when the element has one, and a null
// node when it has none (never an absent element, so nothing is created by a later write through it, and
// nothing is thrown, whatever the document's MissingNodes). For choices among alternative groups.
template <std::size_t N>
std::array<Node, N> firstChildren(const Node &parent, const Tag (&tags)[N])
{
    std::array<Node, N> children;
    detail::firstChildren(parent, tags, N, children.data());
    return children;
}

} // namespace korva::xml
