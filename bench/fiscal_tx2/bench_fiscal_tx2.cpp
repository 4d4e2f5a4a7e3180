// TX2 -> NF-e XML -> signature, through the fiscal kit, against the raw work it wraps: the same documents built node
// by node with libxml2, each signed with the libxmlsec1 C API in its own tree (no project code) and serialised.
// Batches of 10, 50 and 100 documents of 20 items, so that the growth with the batch shows.
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/Tx2NFe.h"
#include "platform/fiscal/XmlSignature.h"
#include "tests/support/Files.h"
#include "tests/support/Pkcs12.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <xmlsec/crypto.h>
#include <xmlsec/keys.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <map>
#include <memory>
#include <string>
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
    std::map<int, QString> lotes; // by the number of documents
    QString grande;
    xmlSecKeyPtr chaveBruta = nullptr;

    Ambiente()
    {
        if (!test::writeTestPki(pasta.path(), QStringLiteral("bench-1"), pki))
            throw std::runtime_error("PKI de teste não gravada");
        // The raw side's library, set up on its own before the kit is first called.
        xmlInitParser();
        if (xmlSecInit() < 0 || xmlSecCheckVersion() != 1 || xmlSecOpenSSLAppInit(nullptr) < 0 || xmlSecOpenSSLInit() < 0)
            throw std::runtime_error("xmlsec não iniciado");
        const QByteArray pfx = pki.clientPkcs12.toLocal8Bit();
        chaveBruta = xmlSecOpenSSLAppPkcs12Load(pfx.constData(), "bench-1", nullptr, nullptr);
        if (!chaveBruta)
            throw std::runtime_error("chave PKCS#12 não lida pelo xmlsec");
        certificado = std::make_unique<fiscal::Certificate>(fiscal::Certificate::load(pki.clientPkcs12, QStringLiteral("bench-1")));
        for (const int documentos : {10, 50, 100}) {
            QString lote;
            for (int n = 1; n <= documentos; ++n)
                lote += documento(n, 20);
            lotes[documentos] = lote;
        }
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
    const QString &lote = a.lotes.at(int(state.range(0)));
    for (auto _ : state) {
        const QByteArray xml = fiscal::ConverterTx2NFe(lote).xml();
        benchmark::DoNotOptimize(fiscal::AssinarLote(xml, "infNFe", *a.certificado));
    }
}
BENCHMARK(BM_Tx2LoteAssinado)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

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

const xmlChar *X(const char *s)
{
    return reinterpret_cast<const xmlChar *>(s);
}

// The enveloped signature of the NFe's infNFe, appended to the NFe, as the national layout asks: inclusive C14N,
// RSA-SHA1, one reference to "#<Id>" with the enveloped and C14N transforms, SHA-1, the certificate in KeyInfo.
void assinar(xmlDoc *doc, xmlNode *nfe, xmlSecKeyPtr chave)
{
    xmlNode *inf = nfe->children;
    xmlAttr *id = xmlHasProp(inf, X("Id"));
    xmlChar *valor = xmlNodeListGetString(doc, id->children, 1);
    xmlAddID(nullptr, doc, valor, id);
    const std::string uri = std::string("#") + reinterpret_cast<const char *>(valor);
    xmlFree(valor);
    xmlNode *assinatura = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    xmlAddChild(nfe, assinatura);
    xmlNode *ref = xmlSecTmplSignatureAddReference(assinatura, xmlSecTransformSha1Id, nullptr, X(uri.c_str()), nullptr);
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId);
    xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId);
    xmlSecTmplX509DataAddCertificate(xmlSecTmplKeyInfoAddX509Data(xmlSecTmplSignatureEnsureKeyInfo(assinatura, nullptr)));
    xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
    ctx->signKey = xmlSecKeyDuplicate(chave);
    if (xmlSecDSigCtxSign(ctx, assinatura) < 0)
        throw std::runtime_error("assinatura xmlsec falhou");
    xmlSecDSigCtxDestroy(ctx);
}

// The raw work for a batch: each document built, signed in its own tree and serialised.
std::vector<std::string> loteBruto(const std::vector<No> &notas, xmlSecKeyPtr chave)
{
    std::vector<std::string> out;
    out.reserve(notas.size());
    for (const No &infNFe : notas) {
        xmlDoc *doc = xmlNewDoc(X("1.0"));
        xmlNode *nfe = xmlNewNode(nullptr, X("NFe"));
        xmlNs *ns = xmlNewNs(nfe, X("http://www.portalfiscal.inf.br/nfe"), nullptr);
        xmlSetNs(nfe, ns);
        xmlDocSetRootElement(doc, nfe);
        construir(nfe, infNFe, ns);
        assinar(doc, nfe, chave);
        xmlBuffer *buffer = xmlBufferCreate();
        xmlNodeDump(buffer, doc, nfe, 0, 0);
        out.emplace_back(reinterpret_cast<const char *>(xmlBufferContent(buffer)), size_t(xmlBufferLength(buffer)));
        xmlBufferFree(buffer);
        xmlFreeDoc(doc);
    }
    return out;
}

std::string valorDaAssinatura(const std::string &xml)
{
    const size_t inicio = xml.find("<SignatureValue>");
    return inicio == std::string::npos ? std::string() : xml.substr(inicio, xml.find("</SignatureValue>") - inicio);
}

void BM_Libxml2XmlsecLoteAssinado(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const QString &lote = a.lotes.at(int(state.range(0)));
    // The plain data of the documents (outside the timing); the kit's signed batch only checks the raw result.
    const QByteArray convertido = "<lote>" + fiscal::ConverterTx2NFe(lote).xml() + "</lote>";
    xmlDoc *origem = xmlReadMemory(convertido.constData(), int(convertido.size()), nullptr, nullptr, XML_PARSE_NONET);
    std::vector<No> notas;
    for (xmlNode *n = xmlDocGetRootElement(origem)->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE)
            notas.push_back(copiar(n->children));
    xmlFreeDoc(origem);
    const std::vector<QByteArray> kit = fiscal::AssinarLote(fiscal::ConverterTx2NFe(lote).xml(), "infNFe", *a.certificado);
    const std::vector<std::string> bruto = loteBruto(notas, a.chaveBruta);
    if (bruto.size() != kit.size() || valorDaAssinatura(bruto.back()).empty() ||
        valorDaAssinatura(bruto.back()) != valorDaAssinatura(kit.back().toStdString()))
        throw std::runtime_error("a assinatura bruta difere da do kit");
    for (auto _ : state)
        benchmark::DoNotOptimize(loteBruto(notas, a.chaveBruta));
}
BENCHMARK(BM_Libxml2XmlsecLoteAssinado)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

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
