// Parsing and reading every member of a 500-item and a 1,000-item NF-e through the binding, against a plain
// libxml2 parse of the same bytes (with the same parser options). The first argument of each case is the
// number of items.

#include "xml_binding/nfe_v400/procNFe_v400.h"
#include "xml_binding/nfe_v400/procNFe_v400.walk.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <chrono>
#include <map>
#include <cstdlib>
#include <iostream>

namespace {

// The processed fixture with its items repeated up to `items`, without indentation (as issuers send it).
QByteArray invoiceWithItems(int items)
{
    QFile file(QStringLiteral(KORVA_XML_FIXTURES "/35240512345678000195550010000012341100001239-procNFe.xml"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::cerr << "fixture not found\n";
        std::exit(1);
    }
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    const qsizetype first = text.indexOf(QStringLiteral("<det nItem=\"1\">"));
    const qsizetype end = text.indexOf(QStringLiteral("<total>"));
    const QString dets = text.mid(first, end - first);
    QStringList samples;
    for (qsizetype at = 0; at < dets.size();) {
        const qsizetype next = dets.indexOf(QStringLiteral("</det>"), at) + 6;
        samples << dets.mid(at, next - at);
        at = next;
    }
    QString body;
    for (int i = 0; i < items; ++i) {
        QString det = samples[i % samples.size()];
        det.replace(QRegularExpression(QStringLiteral("^<det nItem=\"\\d+\">")),
                    QStringLiteral("<det nItem=\"%1\">").arg(i + 1));
        body += det;
    }
    return (text.left(first) + body + text.mid(end)).toUtf8();
}

const QByteArray &invoice(int items)
{
    static std::map<int, QByteArray> bytes;
    auto it = bytes.find(items);
    if (it == bytes.end())
        it = bytes.emplace(items, invoiceWithItems(items)).first;
    return it->second;
}

// Reads every member of every element the invoice holds, and offers every absent one too (ICMS00 to
// ICMSSN900 of each item, its PIS and COFINS groups...); with descendAbsent also every member below those.
struct SummingVisitor
{
    bool descendAbsent = false;
    qsizetype characters = 0;
    int values = 0;

    template <class Read>
    void value(const char *, Read read)
    {
        characters += read().size();
        ++values;
    }

    template <class View, class Walk>
    void element(const char *, const View &child, Walk walk)
    {
        if (descendAbsent || child.exists())
            walk();
    }
};

void plainParse(const QByteArray &bytes)
{
    constexpr int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES
        | XML_PARSE_COMPACT;
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, options);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
}

int parseAndReadEveryMember(const QByteArray &bytes, bool descendAbsent = false)
{
    const korva::xml::Document doc = korva::xml::Document::parse(bytes);
    SummingVisitor visitor;
    visitor.descendAbsent = descendAbsent;
    procNFe_v400::walk(procNFe_v400::BindNfeProc(doc), visitor);
    benchmark::DoNotOptimize(visitor.characters);
    return visitor.values;
}

void PlainLibxml2Parse(benchmark::State &state)
{
    const QByteArray &bytes = invoice(int(state.range(0)));
    for (auto _ : state)
        plainParse(bytes);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BindingParseAndReadEveryMember(benchmark::State &state)
{
    const QByteArray &bytes = invoice(int(state.range(0)));
    int values = 0;
    for (auto _ : state)
        values = parseAndReadEveryMember(bytes);
    state.counters["members"] = values;
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// Both in each iteration, so that a busy machine weighs on both alike: "ratio" is binding / plain.
// Second argument 1: also every member below the absent groups.
void BindingAgainstPlainParse(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const QByteArray &bytes = invoice(int(state.range(0)));
    Clock::duration plain{};
    Clock::duration binding{};
    for (auto _ : state) {
        const auto start = Clock::now();
        plainParse(bytes);
        const auto middle = Clock::now();
        parseAndReadEveryMember(bytes, state.range(1) != 0);
        binding += Clock::now() - middle;
        plain += middle - start;
    }
    const double iterations = double(state.iterations());
    state.counters["plain_ms"] = std::chrono::duration<double, std::milli>(plain).count() / iterations;
    state.counters["binding_ms"] = std::chrono::duration<double, std::milli>(binding).count() / iterations;
    state.counters["ratio"] = double(binding.count()) / double(plain.count());
}

void DocumentParseOnly(benchmark::State &state)
{
    const QByteArray &bytes = invoice(int(state.range(0)));
    for (auto _ : state) {
        const korva::xml::Document doc = korva::xml::Document::parse(bytes);
        benchmark::DoNotOptimize(doc);
    }
}

void BindingReadEveryMemberOnly(benchmark::State &state)
{
    const korva::xml::Document doc = korva::xml::Document::parse(invoice(int(state.range(0))));
    int values = 0;
    for (auto _ : state) {
        SummingVisitor visitor;
        visitor.descendAbsent = state.range(1) != 0;
        procNFe_v400::walk(procNFe_v400::BindNfeProc(doc), visitor);
        benchmark::DoNotOptimize(visitor.characters);
        values = visitor.values;
    }
    state.counters["members"] = values;
}

} // namespace

BENCHMARK(PlainLibxml2Parse)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BindingParseAndReadEveryMember)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(DocumentParseOnly)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BindingReadEveryMemberOnly)->ArgsProduct({{500, 1000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BindingAgainstPlainParse)->ArgsProduct({{500, 1000}, {0, 1}})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
