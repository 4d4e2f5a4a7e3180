// libFuzzer target: parse any input and read everything, generically and through the NF-e 4.00 binding.
// Whatever the input, this must end in a korva::xml error or a clean read, and reads must leave the
// document as it was.

#include "xml_binding/nfe_v400/procNFe_v400.h"
#include "xml_binding/nfe_v400/procNFe_v400.walk.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct ReadingVisitor
{
    qsizetype characters = 0;

    template <class Read>
    void value(const char *, Read read)
    {
        try {
            characters += read().size();
        } catch (const korva::xml::XmlError &) {
        }
    }

    template <class View, class Walk>
    void element(const char *, const View &, Walk walk)
    {
        try {
            walk();
        } catch (const korva::xml::XmlError &) {
        }
    }
};

void readNode(const korva::xml::Node &node, qsizetype &characters)
{
    characters += node.nodeName().size() + node.localName().size() + node.namespaceURI().size();
    try {
        characters += node.text().size();
    } catch (const korva::xml::XmlError &) {
    }
    characters += node.attribute("Id").size() + (node.hasChild("det") ? 1 : 0);
    (void)node.child("infNFe").childText("Id");
    (void)korva::xml::NodeCollection(node, "det").count();
    for (const korva::xml::Node &child : node.childNodes()) {
        if (child.parent() != node)
            std::abort();
        readNode(child, characters);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    korva::xml::Document doc;
    try {
        doc = korva::xml::Document::parse(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const korva::xml::EXMLParseError &) {
        return 0;
    }
    const QByteArray before = doc.toXml();
    qsizetype characters = 0;
    readNode(doc.documentElement(), characters);
    (void)doc.documentElement().xml();

    ReadingVisitor visitor;
    try {
        procNFe_v400::walk(procNFe_v400::BindNfeProc(doc), visitor);
    } catch (const korva::xml::EIntfCastError &) {
        // Not an NF-e: read it through the views anyway, which must hold on any element.
        procNFe_v400::walk(korva::xml_binding::Access::wrap<procNFe_v400::IXMLTNfeProc>(doc.documentElement()),
                           visitor);
    }
    if (doc.isModified() || doc.toXml() != before)
        std::abort();
    // What the layer writes out, it reads back.
    try {
        if (korva::xml::Document::parse(before).toXml() != before)
            std::abort();
    } catch (const korva::xml::EXMLParseError &) {
        std::abort();
    }
    return 0;
}
