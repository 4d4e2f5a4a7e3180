/*
 * Pins down how nodes are looked up, read, written, collected and serialised, mostly through
 * tables of small documents. A lookup that finds nothing yields an absent node, which remembers
 * its name, namespace and parent: reads through it give empty values, and the first write creates
 * the missing chain. A document can be set to refuse missing nodes instead. Reads and failed
 * writes are checked to leave both the serialised bytes and the modified flag as they were, so
 * many tests take toXml() before acting and compare it afterwards.
 */
#include "platform/xml/XmlCollection.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlNode.h"

#include "tests/support/xml_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace korva::xml;
using korva::xml::test::errorOf;

namespace {

// The %1 is a QString placeholder, so expected errors are built through notSingle() and not
// compared with this text directly.
constexpr const char *NotSingle = "Element \"%1\" does not contain a single text node";

QString notSingle(const char *name)
{
    return QString::fromUtf8(NotSingle).arg(QString::fromUtf8(name));
}

// Lookup, namespace and text rules: the text read of one child of the document element.
struct TextRow
{
    const char *name;
    const char *xml;
    // May be a local or a qualified name; the same string goes to childText() and child().
    const char *tag;
    // Compared just when error is empty. Rows whose child is not found expect an empty text and no
    // error.
    QString expected;
    QString error;
};

// Each row is read twice, through childText() and through the child's own text(), so that the two
// paths cannot drift apart.
TEST(XmlNodeRules, TextReadsFollowLookupAndTextRules)
{
    // A child must share its parent's namespace, compared without regard to letter case, while tag
    // names are case sensitive. A parent without a namespace accepts a child of any namespace, but
    // a child without one is not found under a parent that has one. In the UTF-8 row the literal
    // is split after \x9a because the C of CAR would otherwise be read as another hex digit.
    const std::vector<TextRow> rows = {
        {"exact tag", "<r xmlns='urn:a'><CNPJ>1</CNPJ></r>", "CNPJ", "1", {}},
        {"letter case matters", "<r xmlns='urn:a'><cnpj>1</cnpj></r>", "CNPJ", "", {}},
        {"child in another namespace", "<r xmlns='urn:a'><CNPJ xmlns='urn:b'>1</CNPJ></r>", "CNPJ", "", {}},
        {"prefixed child by local name", "<a:r xmlns:a='urn:a'><a:CNPJ>1</a:CNPJ></a:r>", "CNPJ", "1", {}},
        {"prefixed child by qualified name", "<a:r xmlns:a='urn:a'><a:CNPJ>1</a:CNPJ></a:r>", "a:CNPJ", "1", {}},
        {"namespace differing in case", "<r xmlns='urn:A:x'><CNPJ xmlns='URN:a:X'>1</CNPJ></r>", "CNPJ", "1", {}},
        {"parent without namespace", "<r><CNPJ xmlns='urn:b'>1</CNPJ></r>", "CNPJ", "1", {}},
        {"child without namespace", "<a:r xmlns:a='urn:a'><CNPJ>1</CNPJ></a:r>", "CNPJ", "", {}},
        {"blanks kept", "<r><xNome>  ACME  </xNome></r>", "xNome", "  ACME  ", {}},
        {"CDATA content", "<r><xNome><![CDATA[A&B <x>]]></xNome></r>", "xNome", "A&B <x>", {}},
        {"character references", "<r><xNome>A&amp;B &#233;&#x41;</xNome></r>", "xNome", "A&B \u00e9A", {}},
        {"UTF-8 text", "<r><xNome>A\xc3\x87\xc3\x9a" "CAR</xNome></r>", "xNome", "A\u00c7\u00daCAR", {}},
        {"empty element", "<r><cEAN/></r>", "cEAN", "", {}},
        {"empty element with end tag", "<r><cEAN></cEAN></r>", "cEAN", "", {}},
        {"only blanks", "<r><x> </x></r>", "x", " ", {}},
        {"numbers stay text", "<r><v>0.00</v><v>1</v></r>", "v", "0.00", {}},
        {"first of two", "<r><x>1</x><x>2</x></r>", "x", "1", {}},
        {"comment beside text", "<r><xNome>A<!--c--></xNome></r>", "xNome", {}, notSingle("xNome")},
        {"child element", "<r><xNome><b>x</b></xNome></r>", "xNome", {}, notSingle("xNome")},
        {"text and CDATA", "<r><x>a<![CDATA[b]]></x></r>", "x", {}, notSingle("x")},
        {"qualified name in the error", "<a:r xmlns:a='urn:a'><a:x>A<a:b/></a:x></a:r>", "x", {}, notSingle("a:x")},
        {"entity reference is not text", "<!DOCTYPE r [<!ENTITY e 'v'>]><r><x>&e;</x></r>", "x", {}, notSingle("x")},
    };
    for (const TextRow &row : rows) {
        SCOPED_TRACE(row.name);
        Document doc = Document::parse(row.xml);
        const QByteArray before = doc.toXml();
        Node root = doc.documentElement();
        QString value;
        const QString error = errorOf([&] { value = root.childText(row.tag); });
        EXPECT_EQ(error, row.error);
        if (row.error.isEmpty()) {
            EXPECT_EQ(value, row.expected);
            // The same value through the child's own text.
            EXPECT_EQ(root.child(row.tag).text(), row.expected);
        }
        EXPECT_EQ(doc.toXml(), before);
        EXPECT_FALSE(doc.isModified());
    }
}

// Unlike child elements, an attribute in a foreign namespace is found by its local name alone.
TEST(XmlNodeRules, AttributesAreFoundByNameWhateverTheirNamespace)
{
    struct Row
    {
        const char *name;
        const char *xml;
        const char *attribute;
        QString expected;
        bool present;
    };
    // An empty attribute and an absent one both read as an empty string; hasAttribute() is what
    // tells them apart.
    const std::vector<Row> rows = {
        {"plain", "<r versao='4.00'/>", "versao", "4.00", true},
        {"letter case matters", "<r Versao='4.00'/>", "versao", "", false},
        {"namespaced, by local name", "<r xmlns:x='urn:x' x:Id='1'/>", "Id", "1", true},
        {"namespaced, by qualified name", "<r xmlns:x='urn:x' x:Id='1'/>", "x:Id", "1", true},
        {"references resolved", "<r a='x &amp; &#65;'/>", "a", "x & A", true},
        {"empty value", "<r a=''/>", "a", "", true},
        {"absent", "<r/>", "a", "", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Document doc = Document::parse(row.xml);
        const QByteArray before = doc.toXml();
        EXPECT_EQ(doc.documentElement().attribute(row.attribute), row.expected);
        EXPECT_EQ(doc.documentElement().hasAttribute(row.attribute), row.present);
        EXPECT_EQ(doc.toXml(), before);
    }
}

// A recipient identified by CPF, as the issuer's and recipient's groups carry it.
constexpr const char *DestWithCpf = "<infNFe xmlns='http://www.portalfiscal.inf.br/nfe' Id='NFe1'>"
                                    "<dest><CPF>12345678909</CPF><cnpj>1</cnpj></dest></infNFe>";

// One lookup that meets a missing node, kept as a function so that two tests can run it on their
// own documents: one expects an empty value, the other an error.
struct AbsentRow
{
    const char *name;
    std::function<QString(const Node &)> read;
    // The tag named when missing nodes are refused. It is the first missing step of the chain, not
    // the last: cobr, fat, nFat fails on cobr.
    const char *missingTag;
};

const std::vector<AbsentRow> &absentRows()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // for both tests.
    static const std::vector<AbsentRow> rows = {
        {"absent text", [](const Node &n) { return n.child("dest").childText("CNPJ"); }, "CNPJ"},
        {"absent attribute", [](const Node &n) { return n.child("dest").attribute("nItem"); }, "nItem"},
        {"text of an absent element", [](const Node &n) { return n.child("emit").childText("CNPJ"); }, "emit"},
        {"own text of an absent element", [](const Node &n) { return n.child("dest").child("IE").text(); }, "IE"},
        {"text two levels below an absent element",
         [](const Node &n) { return n.child("cobr").child("fat").childText("nFat"); }, "cobr"},
    };
    return rows;
}

// The document holds a lower-case cnpj, so CNPJ counts as absent here although a similar tag is
// there.
TEST(XmlNodeRules, AbsentNodesReadEmptyAndLeaveTheDocumentAsItWas)
{
    Document doc = Document::parse(DestWithCpf);
    const QByteArray before = doc.toXml();
    Node root = doc.documentElement();
    for (const AbsentRow &row : absentRows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.read(root), QString());
    }
    EXPECT_EQ(root.child("dest").childText("CPF"), "12345678909");
    // Looking up an absent child still gives a usable node: it takes the name asked for and the
    // parent's namespace and knows its parent, which is what a later write needs to create it.
    Node cnpj = root.child("dest").child("CNPJ");
    EXPECT_TRUE(cnpj.isAbsent());
    EXPECT_FALSE(cnpj.exists());
    EXPECT_TRUE(cnpj.isElement());
    EXPECT_EQ(cnpj.nodeName(), "CNPJ");
    EXPECT_EQ(cnpj.namespaceURI(), "http://www.portalfiscal.inf.br/nfe");
    EXPECT_EQ(cnpj.parent(), root.child("dest"));
    EXPECT_TRUE(cnpj.childNodes().count() == 0 && cnpj.firstChild().isNull() && cnpj.xml().isEmpty());
    // A collection may be built on an absent parent; it is empty, and counting its items does not
    // create the parent.
    EXPECT_EQ(NodeCollection(root.child("cobr"), "dup").count(), 0);
    EXPECT_EQ(doc.toXml(), before);
    EXPECT_FALSE(doc.isModified());
}

TEST(XmlNodeRules, RefusingMissingNodesFailsNamingTheTag)
{
    Document doc = Document::parse(DestWithCpf);
    // The setting belongs to the document and takes effect on lookups made after parsing; the
    // nodes need no setting of their own.
    doc.setMissingNodes(MissingNodes::Fail);
    const QByteArray before = doc.toXml();
    Node root = doc.documentElement();
    for (const AbsentRow &row : absentRows()) {
        SCOPED_TRACE(row.name);
        const char *tag = row.missingTag;
        // The own text of an absent IE is refused at the lookup of IE itself.
        EXPECT_EQ(errorOf([&] { row.read(root); }), QStringLiteral("Node \"%1\" not found").arg(QString::fromUtf8(tag)));
    }
    // Writes are refused as well: in this mode setChildText() does not create the missing child.
    EXPECT_EQ(errorOf([&] { root.child("dest").setChildText("CNPJ", "1"); }), "Node \"CNPJ\" not found");
    EXPECT_EQ(root.child("dest").childText("CPF"), "12345678909");
    // hasChild() is the way to ask about an optional element in this mode, since it answers false
    // instead of failing.
    EXPECT_FALSE(root.hasChild("emit"));
    EXPECT_EQ(doc.toXml(), before);
    EXPECT_FALSE(doc.isModified());
}

// Creation runs from the outside in: toma03 is appended to ide first, then toma to toma03, both
// with the prefix a of the parent.
TEST(XmlNodeWrites, WriteThroughAnAbsentChainCreatesItLastInTheParentsNamespace)
{
    Document doc = Document::parse("<a:r xmlns:a='urn:a'><a:ide><a:cUF>51</a:cUF></a:ide></a:r>");
    Node ide = doc.documentElement().child("ide");
    Node toma03 = ide.child("toma03");
    ASSERT_TRUE(toma03.isAbsent());
    toma03.setChildText("toma", "0");
    EXPECT_TRUE(doc.isModified());
    // The variable was obtained before the element existed, yet it now stands for the created
    // element, so callers need not look it up again after a write.
    EXPECT_TRUE(toma03.exists());
    EXPECT_EQ(toma03.childText("toma"), "0");
    EXPECT_EQ(ide.child("toma03").child("toma").prefix(), "a");
    // The declaration of the prefix stands on r, but serialising ide alone repeats it so that the
    // fragment can be read by itself.
    EXPECT_EQ(ide.xml(), "<a:ide xmlns:a=\"urn:a\"><a:cUF>51</a:cUF><a:toma03><a:toma>0</a:toma></a:toma03></a:ide>");
    // A second write finds what the first created.
    toma03.setChildText("toma", "3");
    // Had the second write failed to find the first element, a second toma03 would be counted
    // here.
    EXPECT_EQ(NodeCollection(ide, "toma03").count(), 1);
    EXPECT_EQ(ide.child("toma03").childText("toma"), "3");
}

TEST(XmlNodeWrites, ElementInAnotherNamespaceIsCreatedWithItsDeclaration)
{
    constexpr const char *ds = "http://www.w3.org/2000/09/xmldsig#";
    Document doc = Document::parse("<NFe xmlns='http://www.portalfiscal.inf.br/nfe'><infNFe/></NFe>");
    Node signature = doc.documentElement().child("Signature", ds);
    // A child of an absent node takes that node's namespace, not the one of the document element,
    // so SignedInfo falls under the signature's namespace without being told.
    EXPECT_EQ(signature.child("SignedInfo").namespaceURI(), ds);
    // Setting an attribute is enough to create the chain: Signature is appended after infNFe, then
    // SignedInfo inside it. The namespace declaration is written once, on Signature, because
    // SignedInfo inherits it.
    signature.child("SignedInfo").setAttribute("Id", "s1");
    EXPECT_EQ(doc.documentElement().xml(),
              "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe/>"
              "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo Id=\"s1\"/></Signature></NFe>");
    // Without a namespace argument the search uses the parent's namespace, so the new element is
    // not found that way. With the argument it is, whatever the letter case of the namespace.
    EXPECT_FALSE(doc.documentElement().hasChild("Signature"));
    EXPECT_TRUE(doc.documentElement().child("Signature", "HTTP://WWW.W3.ORG/2000/09/XMLDSIG#").exists());
}

// Asking for the root of an empty document creates nothing: documentElement() stays null until the
// first write, after which it equals the node obtained earlier.
TEST(XmlNodeWrites, EmptyDocumentGetsItsRootOnTheFirstWrite)
{
    Document doc = Document::create();
    Node root = doc.rootElement("nfeProc", "http://www.portalfiscal.inf.br/nfe");
    EXPECT_TRUE(root.isAbsent());
    EXPECT_EQ(root.attribute("versao"), QString());
    EXPECT_TRUE(doc.documentElement().isNull());
    root.setAttribute("versao", "4.00");
    EXPECT_EQ(doc.documentElement(), root);
    EXPECT_EQ(doc.toXml(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"/>\n");
}

// Text is written into an empty element, or over its single text or CDATA node. Where a read would
// be refused for mixed content, the write is refused with the same error and nothing changes.
TEST(XmlNodeWrites, TextWritesFollowTheTextRule)
{
    struct Row
    {
        const char *name;
        const char *xml;
        QString value;
        QByteArray expected; // serialised child; empty when the write fails
    };
    // CDATA stays CDATA unless the value contains ]]>, which would end the section early: a]]>b is
    // then written as ordinary text with the > escaped.
    const std::vector<Row> rows = {
        {"empty element", "<r><x/></r>", "a < b & c", "<x>a &lt; b &amp; c</x>"},
        {"text replaced", "<r><x>old</x></r>", "new", "<x>new</x>"},
        {"CDATA kept", "<r><x><![CDATA[old]]></x></r>", "<new>", "<x><![CDATA[<new>]]></x>"},
        {"CDATA end mark becomes text", "<r><x><![CDATA[old]]></x></r>", "a]]>b", "<x>a]]&gt;b</x>"},
        {"absent child created", "<r/>", "1", "<x>1</x>"},
        {"comment beside text", "<r><x>a<!--c--></x></r>", "1", ""},
        {"child element", "<r><x><y/></x></r>", "1", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Document doc = Document::parse(row.xml);
        const QByteArray before = doc.toXml();
        Node root = doc.documentElement();
        const QString error = errorOf([&] { root.setChildText("x", row.value); });
        // An empty expected value marks a row whose write must fail; the other rows must read back
        // exactly the value written.
        if (row.expected.isEmpty()) {
            EXPECT_EQ(error, notSingle("x"));
            EXPECT_EQ(doc.toXml(), before);
            EXPECT_FALSE(doc.isModified());
        } else {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(root.child("x").xml(), row.expected);
            EXPECT_EQ(root.childText("x"), row.value);
            EXPECT_TRUE(doc.isModified());
        }
    }
}

TEST(XmlNodeWrites, AttributeWritesReplaceWhatAReadFinds)
{
    Document doc = Document::parse("<r xmlns:x='urn:x' x:Id='1'/>");
    Node root = doc.documentElement();
    // The write finds x:Id by its local name, as a read does, and changes it in place, so no
    // second Id appears. No attribute matches versao, so that one is added without a prefix.
    root.setAttribute("Id", "2");
    root.setAttribute("versao", "4.00");
    EXPECT_EQ(root.attribute("Id"), "2");
    EXPECT_EQ(root.xml(), "<r xmlns:x=\"urn:x\" x:Id=\"2\" versao=\"4.00\"/>");
}

// Items of one tag among other children, whitespace and comments.
constexpr const char *Rem = "<rem xmlns='urn:c'>\n"
                            "  <infNF>1</infNF>\n"
                            "  <infOutros>a</infOutros>\n"
                            "  <!-- note -->\n"
                            "  <infNFe>x</infNFe>\n"
                            "  <infNF>2</infNF>\n"
                            "  <infNF xmlns='urn:other'>foreign</infNF>\n"
                            "  <infOutros>b</infOutros>\n"
                            "  <infOutros>c</infOutros>\n"
                            "</rem>";

TEST(XmlNodeCollection, ItemsAreTheChildrenOfOneTagInDocumentOrder)
{
    Document doc = Document::parse(Rem);
    Node rem = doc.documentElement();
    // The infNF of urn:other is left out, hence two items and not three, and infNFe is not taken
    // for infNF although it begins with the same letters.
    const std::vector<std::pair<const char *, QStringList>> rows = {
        {"infNF", {"1", "2"}}, {"infOutros", {"a", "b", "c"}}, {"infNFe", {"x"}}, {"infCTe", {}}};
    for (const auto &[tag, texts] : rows) {
        SCOPED_TRACE(tag);
        NodeCollection items(rem, tag);
        // Stops here on a wrong count, because the index checks below would otherwise ask for
        // items that do not exist.
        ASSERT_EQ(items.count(), texts.size());
        QStringList iterated;
        for (const Node &item : items)
            iterated << item.text();
        EXPECT_EQ(iterated, texts);
        for (int i = 0; i < texts.size(); ++i)
            EXPECT_EQ(items.itemText(i), texts[i]);
        // Valid indexes end at count - 1, so the count itself is the first one refused: 2 for
        // infNF, and 0 for infCTe, which has no items.
        EXPECT_EQ(errorOf([&] { items.node(int(texts.size())); }),
                  QStringLiteral("List index out of bounds (%1)").arg(texts.size()));
        EXPECT_EQ(errorOf([&] { items.node(-1); }), "List index out of bounds (-1)");
    }
    // Walking backwards by index gives the same items as walking forwards.
    NodeCollection outros(rem, "infOutros");
    // Jumps from 2 back to 0 and on to 1, so an item lookup must not depend on the indexes being
    // asked in rising order.
    EXPECT_EQ(outros.itemText(2), "c");
    EXPECT_EQ(outros.itemText(0), "a");
    EXPECT_EQ(outros.itemText(1), "b");
    EXPECT_FALSE(doc.isModified());
}

// Two kinds of index meet in this test: inserts take a position among all child nodes, while
// node(), itemText() and removeAt() count just the items of the collection's tag.
TEST(XmlNodeCollection, AddInsertAndRemove)
{
    Document doc = Document::parse("<r><a>1</a> <b/></r>");
    Node root = doc.documentElement();
    NodeCollection items(root, "a");
    // The new item goes after the last child of the parent, past <b/>, and not next to the
    // previous <a>.
    items.addText("2");
    EXPECT_EQ(root.xml(), "<r><a>1</a> <b/><a>2</a></r>");
    // Positions count every child node: <a>, the blank, <b>, <a>.
    items.insertText(0, "0");
    // After the insert at 0 the children are <a>0, <a>1, the blank, <b/>, <a>2, so position 2 puts
    // x in front of the blank.
    items.insertText(2, "x");
    EXPECT_EQ(root.xml(), "<r><a>0</a><a>1</a><a>x</a> <b/><a>2</a></r>");
    const QByteArray before = root.xml();
    // Positions are checked before the parent is touched, so a refused insert leaves its content
    // as it was.
    EXPECT_EQ(errorOf([&] { items.insertNode(99); }), "List index out of bounds (99)");
    EXPECT_EQ(errorOf([&] { items.insertNode(-2); }), "List index out of bounds (-2)");
    EXPECT_EQ(root.xml(), before);
    // The parent has six child nodes now, so position 6 is one past the last and appends.
    items.insertText(6, "end");
    EXPECT_EQ(items.itemText(items.count() - 1), "end");

    // Item index 2 is x, because the items are 0, 1, x, 2 and end; the blank and <b/> do not
    // count.
    Node x = items.node(2);
    // Returns the index the item had, or -1 when the node is not an item of this collection, as
    // with x once it is removed or with a child of another tag.
    EXPECT_EQ(items.remove(x), 2);
    EXPECT_EQ(items.remove(x), -1);
    EXPECT_EQ(items.remove(root.child("b")), -1);
    // A view on a removed item stays readable.
    EXPECT_EQ(x.text(), "x");
    EXPECT_TRUE(x.parent().isNull());
    // Takes out the item 0, leaving 1, 2 and end; index 3 is therefore the first one out of range
    // below.
    items.removeAt(0);
    EXPECT_EQ(root.xml(), "<r><a>1</a> <b/><a>2</a><a>end</a></r>");
    EXPECT_EQ(errorOf([&] { items.removeAt(3); }), "List index out of bounds (3)");
    // Removes the items of this tag and leaves the other children, here the blank and <b/>.
    items.clear();
    EXPECT_EQ(root.xml(), "<r> <b/></r>");
    EXPECT_EQ(items.count(), 0);
}

TEST(XmlNodeCollection, FirstAddOnAnAbsentHostCreatesIt)
{
    Document doc = Document::parse("<cobr xmlns='urn:n'><fat/></cobr>");
    NodeCollection lacres(doc.documentElement().child("vol"), "lacres");
    EXPECT_EQ(lacres.count(), 0);
    // With no items the one valid position would be 0. The refused insert must not create vol as a
    // side effect, which the modified flag confirms.
    EXPECT_EQ(errorOf([&] { lacres.insertNode(1); }), "List index out of bounds (1)");
    EXPECT_FALSE(doc.isModified());
    // Adding creates the absent vol first and then lacres inside it. The same collection, built
    // before vol existed, counts the new item afterwards.
    lacres.addNode().setChildText("nLacre", "L1");
    EXPECT_EQ(lacres.count(), 1);
    EXPECT_EQ(doc.documentElement().xml(),
              "<cobr xmlns=\"urn:n\"><fat/><vol><lacres><nLacre>L1</nLacre></lacres></vol></cobr>");
}

TEST(XmlNodeWalk, SiblingsChildrenParentsAndIdentity)
{
    Document doc = Document::parse("<cobr xmlns='urn:n'>\n <fat/>\n <dup>1</dup>\n <dup>2</dup><!--x--><dup>3</dup>\n</cobr>");
    Node cobr = doc.documentElement();
    QStringList dups;
    // nextSibling() also stops at blanks, comments and other tags, so each node is tested with
    // matches() before its text is taken.
    for (Node node = cobr.child("dup"); !node.isNull(); node = node.nextSibling()) {
        if (node.matches("dup", "urn:n"))
            dups << node.text();
    }
    EXPECT_EQ(dups, QStringList({"1", "2", "3"}));
    // The nine are four blank texts, fat, three dup and the comment. There is no blank around the
    // comment, which puts it at index 6, right after the second dup at 5.
    EXPECT_EQ(cobr.childNodes().count(), 9);
    EXPECT_EQ(cobr.childNodes().at(1).localName(), "fat");
    EXPECT_EQ(cobr.childNodes().at(0).nodeType(), NodeType::Text);
    EXPECT_EQ(cobr.childNodes().at(6).nodeType(), NodeType::Comment);
    EXPECT_EQ(errorOf([&] { cobr.childNodes().at(9); }), "List index out of bounds (9)");
    int iterated = 0;
    for (const Node &node : cobr.childNodes())
        iterated += node.parent() == cobr ? 1 : 0;
    EXPECT_EQ(iterated, 9);
    // The document element has no parent node; a walk upwards ends here with a null node.
    EXPECT_TRUE(cobr.parent().isNull());
    // Equality is about the node meant, not the object: two separate lookups of the same element
    // compare equal.
    EXPECT_EQ(cobr.child("dup"), cobr.child("dup"));
    EXPECT_NE(cobr.child("dup"), cobr.child("fat"));
    // Absent nodes have no element to compare, yet two lookups of the same missing chain are
    // equal, and lookups of different missing tags are not.
    EXPECT_EQ(cobr.child("pag").child("detPag"), cobr.child("pag").child("detPag"));
    EXPECT_NE(cobr.child("pag"), cobr.child("transp"));
    EXPECT_EQ(cobr.child("fat").document().toXml(), doc.toXml());
}

TEST(XmlNodeSerialisation, SubtreeCarriesItsNamespaceAndTheDocumentRoundTrips)
{
    const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">\n"
                            "  <NFe><infNFe Id=\"NFe1\"><emit><xNome>S\xc3\x83O JO\xc3\x83O &amp; CIA</xNome></emit>"
                            "</infNFe></NFe>\n</nfeProc>\n";
    Document doc = Document::parse(text);
    // Compared byte for byte, so the line breaks, indentation, accented letters and the escaped
    // ampersand must all survive parsing and writing.
    EXPECT_EQ(doc.toXml(), text);
    // The namespace is declared on nfeProc, three levels above emit, and is repeated on the
    // fragment so that it keeps its meaning outside the document.
    EXPECT_EQ(doc.documentElement().child("NFe").child("infNFe").child("emit").xml(),
              "<emit xmlns=\"http://www.portalfiscal.inf.br/nfe\"><xNome>S\xc3\x83O JO\xc3\x83O &amp; CIA</xNome></emit>");
    // A second round trip must give the same bytes again, so repeated loading and saving does not
    // change a document little by little.
    EXPECT_EQ(Document::parse(doc.toXml()).toXml(), text);
}

} // namespace
