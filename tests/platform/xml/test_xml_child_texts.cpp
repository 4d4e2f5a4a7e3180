#include "platform/xml/XmlChildTexts.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNode.h"

#include "tests/support/xml_test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korva::xml;
using korva::xml::test::errorOf;

namespace {

// The texts of cProd, xProd, qCom and a:uCom (a qualified tag) of the document element, read in one walk.
struct ChildTextsRow
{
    const char *name;
    const char *xml;
    std::array<QString, 4> expected;
    QString error;
};

std::array<QString, 4> childTextsOfProd(const Node &prod)
{
    return childTexts(prod, {Tag("cProd"), Tag("xProd"), Tag("qCom"), Tag("a:uCom")});
}

TEST(XmlChildTexts, OneWalkReadsWhatEachChildTextReads)
{
    const std::vector<ChildTextsRow> rows = {
        {"in document order", "<r><cProd>P1</cProd><xProd>OLEO</xProd><qCom>2.5</qCom></r>", {"P1", "OLEO", "2.5", ""}, {}},
        {"in another order, among other children", "<r><vProd>9</vProd><qCom>1</qCom><!--c--><xProd>X</xProd> <cProd>C</cProd></r>",
         {"C", "X", "1", ""}, {}},
        {"the first of two", "<r><cProd>1</cProd><cProd>2</cProd></r>", {"1", "", "", ""}, {}},
        {"letter case matters", "<r><cprod>1</cprod><XPROD>2</XPROD></r>", {"", "", "", ""}, {}},
        {"a child of another namespace is not one of the parent's",
         "<r xmlns='urn:a'><cProd xmlns='urn:b'>1</cProd><xProd>2</xProd></r>", {"", "2", "", ""}, {}},
        {"namespace differing in case", "<r xmlns='urn:A'><cProd xmlns='URN:a'>1</cProd></r>", {"1", "", "", ""}, {}},
        {"prefixed children by local and by qualified name",
         "<a:r xmlns:a='urn:a'><a:cProd>1</a:cProd><a:uCom>KG</a:uCom></a:r>", {"1", "", "", "KG"}, {}},
        {"empty elements, CDATA and blanks", "<r><cProd/><xProd><![CDATA[A&B]]></xProd><qCom> </qCom></r>", {"", "A&B", " ", ""}, {}},
        {"no children", "<r/>", {"", "", "", ""}, {}},
        // The errors come in the order of the tags, as reads one after the other raise them.
        {"a child that is not text", "<r><qCom>1</qCom><xProd><b/></xProd><cProd>1<!--c--></cProd></r>", {}, "Element \"cProd\" does not contain a single text node"},
        {"a later child that is not text", "<r><cProd>1</cProd><xProd>A<b/></xProd></r>", {}, "Element \"xProd\" does not contain a single text node"},
    };
    for (const ChildTextsRow &row : rows) {
        SCOPED_TRACE(row.name);
        Document doc = Document::parse(row.xml);
        const QByteArray before = doc.toXml();
        std::array<QString, 4> texts;
        EXPECT_EQ(errorOf([&] { texts = childTextsOfProd(doc.documentElement()); }), row.error);
        if (row.error.isEmpty()) {
            EXPECT_EQ(texts, row.expected);
        }
        EXPECT_EQ(doc.toXml(), before);
        EXPECT_FALSE(doc.isModified());
    }
}

TEST(XmlChildTexts, AbsentParentsReadEmptyUnlessTheDocumentRefusesMissingNodes)
{
    Document doc = Document::parse("<det><imposto/></det>");
    const Node prod = doc.documentElement().child("prod");
    EXPECT_EQ(childTextsOfProd(prod), (std::array<QString, 4>{}));
    EXPECT_EQ(childTextsOfProd(Node()), (std::array<QString, 4>{}));
    EXPECT_FALSE(doc.isModified());

    // Refusing missing nodes: the first tag the element lacks is named, as a read of it alone names it.
    Document refusing = Document::parse("<prod><xProd>X</xProd><cProd>1</cProd></prod>");
    refusing.setMissingNodes(MissingNodes::Fail);
    EXPECT_EQ(errorOf([&] { childTextsOfProd(refusing.documentElement()); }), "Node \"qCom\" not found");
    EXPECT_EQ(childTexts(refusing.documentElement(), {Tag("cProd"), Tag("xProd")}), (std::array<QString, 2>{"1", "X"}));
}

// The first child of each tag, by the lookup rule of child(), in one walk; a tag the element lacks gives a
// null node, and nothing is created or thrown.
TEST(XmlChildTexts, FirstChildrenFindWhatChildFindsAndNullForTheRest)
{
    Document doc = Document::parse("<ICMS xmlns='urn:nfe'><ICMS40><CST>40</CST></ICMS40><ICMS00 xmlns='urn:outro'><CST>00</CST></ICMS00>"
                                   "<ICMS40><CST>41</CST></ICMS40><ICMSSN102><CSOSN>102</CSOSN></ICMSSN102></ICMS>");
    const Node icms = doc.documentElement();
    const auto grupos = firstChildren(icms, {Tag("ICMS00"), Tag("ICMS40"), Tag("ICMSSN102"), Tag("ICMSSN900")});
    // ICMS00 is of another namespace: not one of the group's.
    EXPECT_TRUE(grupos[0].isNull());
    EXPECT_EQ(grupos[1].childText("CST"), "40"); // the first of two
    EXPECT_EQ(grupos[2].childText("CSOSN"), "102");
    EXPECT_TRUE(grupos[3].isNull());
    EXPECT_EQ(grupos[3].childText("CSOSN"), "");

    // Prefixed children by local and by qualified name, the same as child() finds them.
    Document prefixado = Document::parse("<n:imposto xmlns:n='urn:nfe'><n:IPI><n:CST>50</n:CST></n:IPI><n:PIS/></n:imposto>");
    const Node imposto = prefixado.documentElement();
    const auto impostos = firstChildren(imposto, {Tag("IPI"), Tag("n:PIS"), Tag("COFINS")});
    EXPECT_EQ(impostos[0], imposto.child("IPI"));
    EXPECT_EQ(impostos[1], imposto.child("n:PIS"));
    EXPECT_TRUE(impostos[2].isNull());

    // An absent or null parent, even in a document that refuses missing nodes, finds nothing.
    doc.setMissingNodes(MissingNodes::Fail);
    EXPECT_TRUE(firstChildren(Node(), {Tag("ICMS00")})[0].isNull());
    EXPECT_TRUE(firstChildren(icms, {Tag("ICMS90")})[0].isNull());
    EXPECT_FALSE(doc.isModified());
    EXPECT_FALSE(prefixado.isModified());
}

// Names that share their beginning or differ only past their eighth character are told apart, whatever
// their length.
TEST(XmlChildTexts, NamesSharingTheirBeginningAreToldApart)
{
    Document doc = Document::parse("<r><cEANTribX>1</cEANTribX><cEAN>2</cEAN><cEANTrib>3</cEANTrib><vICMSSTRetido>4</vICMSSTRetido>"
                                   "<vICMSSTRet>5</vICMSSTRet><vICMSSTDeson>6</vICMSSTDeson><ICMSSN1020/><ICMSSN102/></r>");
    const Node r = doc.documentElement();
    EXPECT_EQ(childTexts(r, {Tag("cEA"), Tag("cEAN"), Tag("cEANTrib"), Tag("cEANTribX"), Tag("vICMSSTRet"), Tag("vICMSSTDeson"), Tag("vICMSSTRe")}),
              (std::array<QString, 7>{"", "2", "3", "1", "5", "6", ""}));
    const auto grupos = firstChildren(r, {Tag("ICMSSN101"), Tag("ICMSSN102"), Tag("ICMSSN10")});
    EXPECT_TRUE(grupos[0].isNull());
    EXPECT_EQ(grupos[1], r.child("ICMSSN102"));
    EXPECT_TRUE(grupos[2].isNull());

    // A tag asked twice, and tags found out of their order, each get the first child of their name.
    Document repetido = Document::parse("<r><b>1</b><a>2</a><c>3</c><a>4</a><b>5</b></r>");
    EXPECT_EQ(childTexts(repetido.documentElement(), {Tag("a"), Tag("c"), Tag("a"), Tag("b"), Tag("d"), Tag("b")}),
              (std::array<QString, 6>{"2", "3", "2", "1", "", "1"}));
}

} // namespace
