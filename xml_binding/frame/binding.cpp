/*
 * Implements the text list's value-based calls by forwarding to its NodeCollection base.
 */
#include "xml_binding/frame/binding.h"

namespace korva::xml_binding {

korva::xml::Node TextItemList::Add(const QString &value)
{
    return addText(value);
}

korva::xml::Node TextItemList::Insert(int position, const QString &value)
{
    return insertText(position, value);
}

QString TextItemList::Get_Item(int index) const
{
    // index counts items only, unlike Insert's position among all child nodes.
    return itemText(index);
}

} // namespace korva::xml_binding
