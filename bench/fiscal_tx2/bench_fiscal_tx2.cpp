// TX2 -> NF-e XML -> signature, through the fiscal kit, against the raw work it wraps: the same documents built node
// by node with libxml2, serialised, and signed the same way.
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/Tx2NFe.h"
#include "platform/fiscal/XmlSignature.h"
#include "tests/support/Files.h"
#include "tests/support/Pkcs12.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace korva;

namespace {

// The domestic sale of the suites with `itens` items, as document `numero` of a batch (its own key).
QString documento(int numero, int itens)
{
    const QString base = QString::fromUtf8(test::readFile(QStringLiteral(KORVA_FISCAL_FIXTURES "/tx2/venda_interna.tx2")));
    const qsizetype inicio = base.indexOf(QStringLiteral("INCLUIRITEM"));
    const qsizetype fim = base.indexOf(QStringLiteral("INCLUIRITEM"), inicio + 1);
    const QString item = base.mid(inicio, fim - inicio);
    QString corpo;
    for (int i = 1; i <= itens; ++i)
        corpo += QString(item).replace(QStringLiteral("NITEM_H02=1\n"), QStringLiteral("NITEM_H02=%1\n").arg(i));
    QString tx2 = base.left(inicio) + corpo + base.mid(base.indexOf(QStringLiteral("INCLUIRPARTE=YA")));
    // The key's number (the check digit does not matter to the layout).
    tx2.replace(QStringLiteral("NFe35261212345678000195550010000012341000012340"),
                QStringLiteral("NFe3526121234567800019555001%1").arg(numero, 9, 10, QLatin1Char('0')) + QStringLiteral("1%1").arg(numero, 8, 10, QLatin1Char('0')) +
                    QString::number(numero % 10));
    return tx2;
}

struct Ambiente
{
    QTemporaryDir pasta;
    test::TestPki pki;
    std::unique_ptr<fiscal::Certificate> certificado;
    QString lote;
    QString grande;

    Ambiente()
    {
        if (!test::writeTestPki(pasta.path(), QStringLiteral("bench-1"), pki))
            throw std::runtime_error("PKI de teste não gravada");
        certificado = std::make_unique<fiscal::Certificate>(fiscal::Certificate::load(pki.clientPkcs12, QStringLiteral("bench-1")));
        for (int n = 1; n <= 50; ++n)
            lote += documento(n, 20);
        grande = documento(1, 990);
    }
};

Ambiente &ambiente()
{
    static Ambiente a;
    return a;
}

void BM_Tx2LoteAssinado(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        const QByteArray xml = fiscal::ConverterTx2NFe(a.lote).xml();
        benchmark::DoNotOptimize(fiscal::AssinarLote(xml, "infNFe", *a.certificado));
    }
}
BENCHMARK(BM_Tx2LoteAssinado)->Unit(benchmark::kMillisecond);

// The element tree of the converted documents, kept as plain data: what a hand-written libxml2 builder would hold.
struct No
{
    std::string nome;
    std::string texto;
    std::vector<std::pair<std::string, std::string>> atributos;
    std::vector<No> filhos;
};

No copiar(xmlNode *n)
{
    No out{reinterpret_cast<const char *>(n->name), {}, {}, {}};
    for (xmlAttr *a = n->properties; a; a = a->next) {
        xmlChar *v = xmlNodeGetContent(reinterpret_cast<xmlNode *>(a));
        out.atributos.emplace_back(reinterpret_cast<const char *>(a->name), reinterpret_cast<const char *>(v));
        xmlFree(v);
    }
    for (xmlNode *c = n->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE)
            out.filhos.push_back(copiar(c));
        else if (c->type == XML_TEXT_NODE)
            out.texto += reinterpret_cast<const char *>(c->content);
    }
    return out;
}

void construir(xmlNode *pai, const No &n, xmlNs *ns)
{
    xmlNode *e = xmlNewChild(pai, ns, reinterpret_cast<const xmlChar *>(n.nome.c_str()), nullptr);
    for (const auto &[k, v] : n.atributos)
        xmlNewProp(e, reinterpret_cast<const xmlChar *>(k.c_str()), reinterpret_cast<const xmlChar *>(v.c_str()));
    if (!n.texto.empty())
        xmlNodeAddContent(e, reinterpret_cast<const xmlChar *>(n.texto.c_str()));
    for (const No &f : n.filhos)
        construir(e, f, ns);
}

void BM_Libxml2LoteAssinado(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const QByteArray convertido = "<lote>" + fiscal::ConverterTx2NFe(a.lote).xml() + "</lote>";
    xmlDoc *origem = xmlReadMemory(convertido.constData(), int(convertido.size()), nullptr, nullptr, XML_PARSE_NONET);
    std::vector<No> notas;
    for (xmlNode *n = xmlDocGetRootElement(origem)->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            notas.push_back(copiar(n->children));
    xmlFreeDoc(origem);
    for (auto _ : state) {
        QByteArray xml;
        for (const No &infNFe : notas) {
            xmlDoc *doc = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
            xmlNode *nfe = xmlNewNode(nullptr, reinterpret_cast<const xmlChar *>("NFe"));
            xmlNs *ns = xmlNewNs(nfe, reinterpret_cast<const xmlChar *>("http://www.portalfiscal.inf.br/nfe"), nullptr);
            xmlSetNs(nfe, ns);
            xmlDocSetRootElement(doc, nfe);
            construir(nfe, infNFe, ns);
            xmlBuffer *buffer = xmlBufferCreate();
            xmlNodeDump(buffer, doc, nfe, 0, 0);
            xml.append(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
            xmlBufferFree(buffer);
            xmlFreeDoc(doc);
        }
        benchmark::DoNotOptimize(fiscal::AssinarLote(xml, "infNFe", *a.certificado));
    }
}
BENCHMARK(BM_Libxml2LoteAssinado)->Unit(benchmark::kMillisecond);

void BM_Tx2Documento990Itens(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        const QByteArray xml = fiscal::ConverterTx2NFe(a.grande).xml();
        benchmark::DoNotOptimize(fiscal::AssinarLote(xml, "infNFe", *a.certificado));
    }
}
BENCHMARK(BM_Tx2Documento990Itens)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
