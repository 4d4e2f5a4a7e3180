#pragma once

// The layout-independent part of every XML binding (NF-e, CT-e, each layout in its own namespace).
//
// A binding is generated from a compact element table (see README.md): one view class TXML<Name> per
// element type, with IXML<Name> as its alias, over korva::xml::Node. Member accessors are always
// Get_<tag> and Set_<tag>, with the tag spelled exactly as in the layout, so no tag ever stands alone as a
// C++ name (Get_emit, Get_compl: no clash with keywords or Qt's keyword macros):
//
//   attribute  Get_x() reads the attribute ("" when absent), Set_x() writes it;
//   text       Get_x() reads the text of the first child x ("" when absent), Set_x() writes it, creating it;
//   element    Get_x() returns the first child x as its view (an absent view when there is none);
//   list       Get_x() returns an ElementList (or TextItemList) of every child x;
//   repeating  a group that the layout repeats but older bindings read as one element: Get_x() returns the
//              first item, Get_xList() all of them.
//
// Every view also offers the generic node operations (own text, attributes and children by name, parent,
// siblings, serialised XML). Reads never change the document; see korva::xml::Node for the rules.

#include "platform/xml/XmlCollection.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlNode.h"

#include <QString>

#include <utility>

namespace korva::xml_binding {

// Builds views of generated classes, whose node constructor is private to it.
struct Access
{
    // node as View, unchecked: for accessors whose parent already fixes the class.
    template <class View>
    static View wrap(korva::xml::Node node)
    {
        return View(std::move(node));
    }

    // True when View binds node: an element with one of View's tags (and View's namespace, for roots).
    template <class View>
    static bool binds(const korva::xml::Node &node)
    {
        for (const char *tag : View::boundTags) {
            if (node.matches(tag, View::boundNamespace))
                return true;
        }
        return false;
    }

    // The document element of document, or the absent root of View when the document has none.
    template <class View>
    static korva::xml::Node rootOf(const korva::xml::Document &document)
    {
        return document.rootElement(View::boundTags[0], View::boundNamespace);
    }
};

// node as the view View; throws korva::xml::EIntfCastError "Interface not supported" when View does not bind
// it (an element of another tag, a root outside View's namespace, a null node).
template <class View>
View cast(const korva::xml::Node &node)
{
    if (!Access::binds<View>(node))
        throw korva::xml::EIntfCastError();
    return Access::wrap<View>(node);
}

// The root view of document: its document element, which must be View's tag in View's namespace (else
// EIntfCastError); for a document without document element, an absent root that the first write creates.
template <class View>
View bindRoot(const korva::xml::Document &document)
{
    return cast<View>(Access::rootOf<View>(document));
}

// The child elements of one tag of a host view, as views of the item class Item.
template <class Item>
class ElementList : public korva::xml::NodeCollection
{
public:
    class const_iterator
    {
    public:
        using value_type = Item;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        Item operator*() const { return Access::wrap<Item>(*m_it); }
        const_iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_it;
            return before;
        }
        bool operator==(const const_iterator &other) const { return m_it == other.m_it; }
        bool operator!=(const const_iterator &other) const { return m_it != other.m_it; }

    private:
        friend class ElementList;
        explicit const_iterator(korva::xml::NodeCollection::const_iterator it) : m_it(it) {}
        korva::xml::NodeCollection::const_iterator m_it;
    };

    // An empty list with no host.
    ElementList() = default;
    // The children itemTag of host.
    ElementList(const korva::xml::Node &host, const char *itemTag) : korva::xml::NodeCollection(host, itemTag) {}
    ElementList(const korva::xml::Node &host, korva::xml::Tag itemTag) : korva::xml::NodeCollection(host, itemTag) {}

    // Appends a new, empty item as the host's last child (creating an absent host) and returns it.
    Item Add() { return Access::wrap<Item>(addNode()); }
    // Inserts a new item at position among all the host's child nodes (-1 appends); EListError otherwise.
    Item Insert(int position) { return Access::wrap<Item>(insertNode(position)); }
    // Item at index, from 0 in document order; EListError outside 0..count()-1.
    Item Get_Item(int index) const { return Access::wrap<Item>(node(index)); }

    const_iterator begin() const { return const_iterator(korva::xml::NodeCollection::begin()); }
    const_iterator end() const { return const_iterator(korva::xml::NodeCollection::end()); }
};

// The child elements of one tag of a host view whose text is the value (codes, XPath expressions).
class TextItemList : public korva::xml::NodeCollection
{
public:
    // An empty list with no host.
    TextItemList() = default;
    // The children itemTag of host.
    TextItemList(const korva::xml::Node &host, const char *itemTag) : korva::xml::NodeCollection(host, itemTag) {}
    TextItemList(const korva::xml::Node &host, korva::xml::Tag itemTag) : korva::xml::NodeCollection(host, itemTag) {}

    // Appends a new item holding value as the host's last child and returns it.
    korva::xml::Node Add(const QString &value);
    // Inserts a new item holding value at position among all the host's child nodes (-1 appends).
    korva::xml::Node Insert(int position, const QString &value);
    // Text of the item at index (text rule: EXMLDocError); EListError outside 0..count()-1.
    QString Get_Item(int index) const;
};

} // namespace korva::xml_binding
