// Every member of every binding, read over the fixtures, against a dump checked in beside each fixture
// ("<fixture>.dump.txt": one "path = value" line per non-empty value, sorted). A member bound to the
// wrong node, or as an attribute instead of an element, reads another value or none and shows in the
// diff. The dumps were generated once and checked against the documents by hand; a run never writes
// them. After a deliberate change of a binding or a fixture, a developer writes them again with
// KORVA_XML_WRITE_DUMPS=1 (that run fails, so that it cannot pass unseen) and reviews the diff.
#include "xml_binding/cte_v104/procCTe_v104.walk.h"
#include "xml_binding/cte_v200/procCTe_v200.walk.h"
#include "xml_binding/nfe_v200/procNFe_v200.walk.h"
#include "xml_binding/nfe_v310/procNFe_v310.walk.h"
#include "xml_binding/nfe_v400/procNFe_v400.walk.h"

#include "tests/support/xml_test_support.h"

#include <QFile>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace {

using korva::xml::Document;
using korva::xml::Node;
using korva::xml::XmlError;
using korva::xml::test::readFixture;

// A value on one line: line breaks and tabs written as escapes, a backslash doubled.
QString oneLine(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    value.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    value.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return value;
}

// "[n]" (from 1) when the element has siblings of its own name, "" when it is the only one.
QString positionOf(const Node &node)
{
    const QString name = node.localName();
    const QString ns = node.namespaceURI();
    const auto same = [&](const Node &other) {
        return other.isElement() && other.localName() == name && other.namespaceURI() == ns;
    };
    int before = 0;
    for (Node n = node.previousSibling(); !n.isNull() && n.exists(); n = n.previousSibling())
        before += same(n) ? 1 : 0;
    bool after = false;
    for (Node n = node.nextSibling(); !after && !n.isNull() && n.exists(); n = n.nextSibling())
        after = same(n);
    return before == 0 && !after ? QString() : QStringLiteral("[%1]").arg(before + 1);
}

// Collects "path = value" for every non-empty value of the present elements (and the own text of an
// element without child elements, as "element path = text"). A read that raises is
// written as "path = !message". Elements a binding offers twice (the first item of a repeating group,
// then the whole list) give the same lines, kept once.
class DumpVisitor
{
public:
    explicit DumpVisitor(const QString &rootPath) { m_frames.push_back({rootPath, {}}); }

    template <class Read>
    void value(const char *tag, Read read)
    {
        QString text;
        try {
            text = read();
        } catch (const XmlError &error) {
            text = QLatin1Char('!') + error.message();
        }
        m_frames.back().values.push_back({QString::fromUtf8(tag), text});
    }

    template <class View, class Walk>
    void element(const char *tag, const View &child, Walk walk)
    {
        if (!child.exists())
            return;
        m_frames.push_back({m_frames.back().path + QLatin1Char('/') + QString::fromUtf8(tag) + positionOf(child), {}});
        try {
            walk();
            // An element of values and attributes only (the signature value): its own text.
            if (!hasChildElements(child)) {
                if (const QString text = child.text(); !text.isEmpty())
                    m_lines << m_frames.back().path + QStringLiteral(" = ") + oneLine(text);
            }
        } catch (const XmlError &error) {
            m_lines << m_frames.back().path + QStringLiteral(" = !") + error.message();
        }
        close();
    }

    // The sorted lines, each once.
    QStringList lines()
    {
        while (!m_frames.empty())
            close();
        m_lines.sort(Qt::CaseSensitive);
        m_lines.removeDuplicates();
        return m_lines;
    }

private:
    static bool hasChildElements(const Node &node)
    {
        for (const Node &n : node.childNodes())
            if (n.isElement())
                return true;
        return false;
    }

    struct Frame
    {
        QString path;
        std::vector<std::pair<QString, QString>> values; // tag, value, in reading order
    };

    // Writes the values of the innermost element; a tag read more than once (a list of text items) is
    // numbered from 1.
    void close()
    {
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        QMap<QString, int> total;
        for (const auto &v : frame.values)
            ++total[v.first];
        QMap<QString, int> seen;
        for (const auto &[tag, text] : frame.values) {
            const int n = ++seen[tag];
            if (text.isEmpty())
                continue;
            const QString index = total.value(tag) > 1 ? QStringLiteral("[%1]").arg(n) : QString();
            m_lines << frame.path + QLatin1Char('/') + tag + index + QStringLiteral(" = ") + oneLine(text);
        }
    }

    std::vector<Frame> m_frames;
    QStringList m_lines;
};

template <class Root>
QStringList dumpOf(const Root &root)
{
    DumpVisitor visitor(root.localName());
    walk(root, visitor);
    return visitor.lines();
}

struct DumpCase
{
    const char *fixture;
    std::function<QStringList(const Document &)> dump;
};

QString dumpPath(const char *fixture)
{
    QString name = QString::fromUtf8(fixture);
    name.chop(4); // ".xml"
    return QStringLiteral(KORVA_XML_FIXTURES "/") + name + QStringLiteral(".dump.txt");
}

QStringList readDump(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines of `a` that `b` lacks (both sorted).
QStringList missingFrom(const QStringList &a, const QStringList &b)
{
    QStringList out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

TEST(XmlBindingDump, EveryMemberOverEveryFixtureReadsTheCheckedInValues)
{
    const auto nfe400 = [](const Document &d) { return dumpOf(procNFe_v400::BindNfeProc(d)); };
    const auto cte200 = [](const Document &d) { return dumpOf(procCTe_v200::BindCteProc(d)); };
    const DumpCase cases[] = {
        {"35240512345678000195550010000012341100001239-procNFe.xml", nfe400},
        {"51240600012345678909558900000000571202406015-procNFe.xml", nfe400},
        {"52160607384916000131550010000048211304821177-procNFe.xml", [](const Document &d) { return dumpOf(procNFe_v310::BindNfeProc(d)); }},
        {"51120503162745000145550020000013571201357916-procNFe.xml", [](const Document &d) { return dumpOf(procNFe_v200::BindNfeProc(d)); }},
        {"51110858103647000129570010000001041644130017-procCTe.xml", [](const Document &d) { return dumpOf(procCTe_v104::BindCteProc(d)); }},
        // CT-e 2.00, and 3.00 and 4.00 read through the 2.00 binding.
        {"51150558103647000129570010000008821403122777-procCTe.xml", cte200},
        {"35230807395124000162570020000152301726049180-procCTe.xml", cte200},
        {"35230907395124000162570020000158771119375800-procCTe.xml", cte200},
        {"41250332461857000103570010000047111309172650-procCTe.xml", cte200},
        {"41250432461857000103570010000048021518403271-procCTe.xml", cte200},
    };
    const bool write = qEnvironmentVariableIsSet("KORVA_XML_WRITE_DUMPS");
    for (const DumpCase &c : cases) {
        SCOPED_TRACE(c.fixture);
        Document doc = Document::parse(readFixture(c.fixture));
        const QByteArray before = doc.toXml();
        const QStringList actual = c.dump(doc);
        EXPECT_EQ(doc.toXml(), before);
        const QString path = dumpPath(c.fixture);
        if (write) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
            out.write((actual.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
            ADD_FAILURE() << "written " << path.toStdString() << ": review it, then run again without KORVA_XML_WRITE_DUMPS";
            continue;
        }
        const QStringList expected = readDump(path);
        ASSERT_FALSE(expected.isEmpty()) << "no dump " << path.toStdString();
        if (actual == expected)
            continue;
        std::string diff;
        const QStringList gone = missingFrom(expected, actual);
        const QStringList added = missingFrom(actual, expected);
        for (const QString &line : gone)
            diff += "- " + line.toStdString() + '\n';
        for (const QString &line : added)
            diff += "+ " + line.toStdString() + '\n';
        ADD_FAILURE() << "the binding reads other values than " << path.toStdString() << " (- expected, + read):\n" << diff;
    }
}

} // namespace
