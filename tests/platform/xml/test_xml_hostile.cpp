// Supplier XML is outside input: every hostile document ends in a clear error or a bounded read.

#include "platform/xml/XmlCollection.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"

#include "tests/support/xml_test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace korva::xml;
using korva::xml::test::errorOf;

namespace {

// Hands back a copy of the parse error so that a test can examine its message, detail and line
// after the catch. An empty optional means the document was accepted. The options default to
// ParseOptions{}, which keeps the default size limit, and an exception of another type leaves the
// helper and fails the test.
std::optional<EXMLParseError> parseError(QByteArrayView xml, const ParseOptions &options = {})
{
    try {
        Document::parse(xml, options);
    } catch (const EXMLParseError &error) {
        return error;
    }
    return std::nullopt;
}

// Reads every node of the tree the generic way: own text, attributes, serialised text.
void readEverything(const Node &node, int &errors)
{
    // A refused text read must not end the walk: errorOf catches it, the count goes up by one, and
    // the attribute, the serialised text and the children are still read.
    errors += errorOf([&] { (void)node.text(); }).isEmpty() ? 0 : 1;
    (void)node.attribute("a");
    (void)node.xml();
    // Child nodes are not just elements: texts and entity references come up here too, so a
    // reference kept in the tree gets read as well.
    for (const Node &child : node.childNodes())
        readEverything(child, errors);
}

// A refusal here must carry three things: the Portuguese opening for the user, the parser's own
// detail quoted inside the message, and the line where reading stopped.
TEST(XmlHostileInput, MalformedDocumentsFailWithAClearMessage)
{
    struct Row
    {
        const char *name;
        QByteArray xml;
        int line;
    };
    const std::vector<Row> rows = {
        {"unclosed element", "<nfeProc><NFe>", 1},
        {"mismatched end tag", "<nfeProc>\n<NFe></nfe>\n</nfeProc>", 2},
        {"undeclared prefix", "<nfe:nfeProc/>", 1},
        {"two document elements", "<a/><b/>", 1},
        {"text after the document element", "<a/>x", 1},
        {"empty input", "", 1},
        {"no input at all", QByteArray(), 1},
        {"not XML at all", "%PDF-1.4 \x01\x02", 1},
        {"invalid UTF-8", "<a>\xff\xfe</a>", 1},
        {"attribute without quotes", "<a b=1/>", 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto error = parseError(row.xml);
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->message().startsWith("O documento XML não pôde ser lido: ")) << error->what();
        EXPECT_FALSE(error->detail().isEmpty());
        EXPECT_TRUE(error->message().contains(error->detail()));
        EXPECT_EQ(error->line(), row.line);
    }
}

// Entity errors swap the parser's wording for a Portuguese reason, so the detail must stay out of
// the message here, the opposite of what the malformed documents expect.
TEST(XmlHostileInput, EntityRefusalsAreWordedForTheClerk)
{
    const struct
    {
        const char *name;
        QByteArray xml;
        const char *reason;
    } rows[] = {
        {"unknown entity", "<a>&nbsp;</a>", "o documento usa uma entidade que não declara"},
        {"a lone ampersand", "<a>P & D</a>", "há uma referência a entidade mal formada (um \"&\" solto no texto?)"},
        {"an entity that refers to itself", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", "as entidades do documento se expandem demais ou em ciclo"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto error = parseError(row.xml);
        ASSERT_TRUE(error.has_value());
        // The expected text stops right after "coluna ", which pins the line to 1 and leaves the
        // column number open.
        const QString esperado = QStringLiteral("O documento XML não pôde ser lido: ") + QString::fromUtf8(row.reason) + QStringLiteral(" (linha 1, coluna ");
        EXPECT_TRUE(error->message().startsWith(esperado))
            << error->message().toStdString();
        // The parser's own text stays available, out of the clerk's message.
        EXPECT_FALSE(error->detail().isEmpty());
        EXPECT_FALSE(error->message().contains(error->detail()));
    }
}

// Ten references per level multiply: lol1 stands for 10 copies of "lol", lol2 for 100, and lol9
// for 10^9 copies, about 3 GB of text from a document of under 1 KB.
TEST(XmlHostileInput, EntityExpansionBombIsRefused)
{
    QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE nfeProc [\n <!ENTITY lol \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        bomb += " <!ENTITY lol" + QByteArray::number(level) + " \"";
        // Level 1 has no numbered entity below it, so it refers to plain &lol; while level 2
        // refers to &lol1; and so on upwards.
        for (int i = 0; i < 10; ++i)
            bomb += "&lol" + (level > 1 ? QByteArray::number(level - 1) : QByteArray()) + ";";
        bomb += "\">\n";
    }
    // The last entity is used both as element content and as an attribute value, two places where
    // a parser may expand it.
    bomb += "]>\n<nfeProc><xNome>&lol9;</xNome><b x=\"&lol9;\"/></nfeProc>";
    const auto error = parseError(bomb);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->message().startsWith("O documento XML não pôde ser lido: "));
}

TEST(XmlHostileInput, EntitiesThatParseAreNeverExpanded)
{
    // Small enough for the parser to accept; a read must not multiply it either.
    QByteArray xml = "<!DOCTYPE r [<!ENTITY a \"0123456789\">";
    // Fully expanded, a gives 10 characters, b gives 100 and c gives 1000.
    xml += "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>";
    xml += "<r v=\"&c;\"><x>&c;</x></r>";
    Document doc = Document::parse(xml);
    Node root = doc.documentElement();
    // An attribute read gives the reference back as it was written, not the 1000 characters behind
    // it.
    EXPECT_EQ(root.attribute("v"), "&c;");
    // The x element holds an entity reference node rather than a text node, so the single text
    // rule refuses the read. The reference's own text, read further down, is empty and raises
    // nothing.
    EXPECT_EQ(errorOf([&] { root.childText("x"); }), "Element \"x\" does not contain a single text node");
    EXPECT_EQ(root.child("x").firstChild().nodeType(), NodeType::EntityReference);
    EXPECT_EQ(root.child("x").firstChild().text(), QString());
    // One expanded use of c would add almost 1000 bytes, well past the margin of 100, which leaves
    // room just for small differences in how the document is written out.
    EXPECT_LT(doc.toXml().size(), xml.size() + 100);
}

// Two traps show whether something was loaded: a file with a known word in it, and a local server
// that must see no connection. Parsing may accept or refuse these documents; both outcomes pass as
// long as neither trap is sprung.
TEST(XmlHostileInput, ExternalEntitiesAndDtdsAreNeitherLoadedNorFetched)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile secret(dir.filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("segredo-do-servidor");
    // Closing flushes the word to disk; otherwise the file could still be empty when the parser
    // runs, and its absence from the result would prove nothing.
    secret.close();
    QTcpServer server;
    // No port is given, so the system picks a free one and the addresses below are built from
    // serverPort().
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray http = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    const QByteArray file = "file://" + dir.filePath("secret.txt").toUtf8();

    const std::vector<std::pair<const char *, QByteArray>> rows = {
        {"external DTD", "<!DOCTYPE nfeProc SYSTEM \"" + http + "/nfe.dtd\"><nfeProc><x>1</x></nfeProc>"},
        {"external entity over the network",
         "<!DOCTYPE nfeProc [<!ENTITY e SYSTEM \"" + http + "/e\">]><nfeProc><x>&e;</x></nfeProc>"},
        {"external entity from a file",
         "<!DOCTYPE nfeProc [<!ENTITY e SYSTEM \"" + file + "\">]><nfeProc><x>&e;</x></nfeProc>"},
        {"external parameter entity",
         "<!DOCTYPE nfeProc [<!ENTITY % p SYSTEM \"" + http + "/p.dtd\"> %p;]><nfeProc><x>1</x></nfeProc>"},
        {"parameter entity from a file",
         "<!DOCTYPE nfeProc [<!ENTITY % p SYSTEM \"" + file + "\"> %p;]><nfeProc><x>1</x></nfeProc>"},
        {"XInclude", "<nfeProc xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" + http
                         + "/i.xml\" parse=\"text\"/></nfeProc>"},
    };
    for (const auto &[name, xml] : rows) {
        SCOPED_TRACE(name);
        QByteArray everything;
        try {
            Document doc = Document::parse(xml);
            int errors = 0;
            readEverything(doc.documentElement(), errors);
            everything = doc.toXml() + doc.documentElement().childText("x").toUtf8();
        } catch (const XmlError &error) {
            // The error text is searched as well, because a message could quote the content of a
            // file that had been loaded.
            everything = error.what();
        }
        EXPECT_FALSE(everything.contains("segredo"));
    }
    QCoreApplication::processEvents();
    // Waits up to 200 ms for a connection that might still be arriving, so the check does not pass
    // merely because it looked too early.
    EXPECT_FALSE(server.waitForNewConnection(200));
    EXPECT_FALSE(server.hasPendingConnections());
}

TEST(XmlHostileInput, OversizedDocumentsAreRefusedOrBounded)
{
    // 50 MB: refused before parsing under the default limit.
    const QByteArray payload(50 * 1024 * 1024 - 36, 'A');
    // The tags take 36 bytes, the amount taken off the payload, so the document is exactly
    // 52428800 bytes, and that number appears in the message.
    const QByteArray big = "<nfeProc><infCpl>" + payload + "</infCpl></nfeProc>";
    auto error = parseError(big);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(), QStringLiteral("O documento XML não foi lido: ele tem %1 bytes, acima do limite de "
                                               "16777216 bytes.")
                                    .arg(big.size()));
    EXPECT_EQ(error->line(), 0);

    // Under a limit raised on purpose it is read, and the read gives back exactly what was there.
    ParseOptions generous;
    // 64 MiB is 67108864 bytes, enough for the 52428800 of this document.
    generous.maxBytes = 64 * 1024 * 1024;
    const Document doc = Document::parse(big, generous);
    EXPECT_EQ(doc.documentElement().childText("infCpl").size(), payload.size());

    // Nesting beyond the parser's depth limit.
    QByteArray deep;
    // 20000 tags of three bytes make 60000 bytes, far below the default size limit, so this
    // refusal comes from reading the document and carries that message opening.
    for (int i = 0; i < 20000; ++i)
        deep += "<a>";
    error = parseError(deep);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->message().startsWith("O documento XML não pôde ser lido: "));
}

} // namespace
