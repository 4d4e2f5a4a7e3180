// TX2 -> NF-e XML -> schema check -> signature, through the fiscal kit, against the raw work it wraps: the same
// documents built node by node with libxml2, each signed with the libxmlsec1 C API in its own tree, validated by the
// national schema with libxml2's schema validation (no project code) and serialised.
// Batches of 10, 50 and 100 documents of 20 items, so that the growth with the batch shows.
#include "platform/fiscal/Certificate.h"
#include "platform/fiscal/Tx2NFe.h"
#include "bench/support/XmlNFeBruto.h"
#include "platform/fiscal/XmlSignature.h"
#include "tests/support/ChaveDeTeste.h"
#include "tests/support/Files.h"
#include "tests/support/Pkcs12.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <xmlsec/crypto.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>
#include <xmlsec/xmlsec.h>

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
    // The key's number, with its check digit (the kit refuses any other before it signs).
    tx2.replace(QStringLiteral("NFe35261212345678000195550010000012341000012340"),
                QStringLiteral("NFe") + test::comDigito(QStringLiteral("3526121234567800019555001%1").arg(numero, 9, 10, QLatin1Char('0')) +
                                                        QStringLiteral("1%1").arg(numero, 8, 10, QLatin1Char('0'))));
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
    xmlSchemaPtr esquemaBruto = nullptr; // the NF-e's national schema, parsed by libxml2 for the raw side
    std::string certificadoBruto;        // the signer's certificate (DER in base64), the one the layout takes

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
        QFile arquivo(pki.clientPkcs12);
        QSslKey chaveTls;
        QSslCertificate assinante;
        if (!arquivo.open(QIODevice::ReadOnly) || !QSslCertificate::importPkcs12(&arquivo, &chaveTls, &assinante, nullptr, "bench-1"))
            throw std::runtime_error("PKCS#12 não lido pelo Qt");
        certificadoBruto = assinante.toDer().toBase64().toStdString();
        xmlSchemaParserCtxtPtr leitor = xmlSchemaNewParserCtxt(KORVA_XSD_DIR "/nfe_v4.00/nfe_v4.00.xsd");
        esquemaBruto = xmlSchemaParse(leitor);
        xmlSchemaFreeParserCtxt(leitor);
        if (!esquemaBruto)
            throw std::runtime_error("esquema da NF-e não lido pelo libxml2");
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

// The raw work for a batch: each document built, signed in its own tree, validated by the schema and serialised
// (XmlNFeBruto.h).
std::vector<std::string> loteBruto(const std::vector<bench_bruto::NoXml> &notas, xmlSecKeyPtr chave, const std::string &certificado,
                                   xmlSchemaPtr esquema)
{
    std::vector<std::string> out;
    out.reserve(notas.size());
    for (const bench_bruto::NoXml &infNFe : notas)
        out.push_back(bench_bruto::nfeAssinada(infNFe, chave, certificado, esquema));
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
    const std::vector<bench_bruto::NoXml> notas = bench_bruto::documentosDoLote(convertido.toStdString());
    const std::vector<QByteArray> kit = fiscal::AssinarLote(fiscal::ConverterTx2NFe(lote).xml(), "infNFe", *a.certificado);
    const std::vector<std::string> bruto = loteBruto(notas, a.chaveBruta, a.certificadoBruto, a.esquemaBruto);
    if (bruto.size() != kit.size() || valorDaAssinatura(bruto.back()).empty() ||
        valorDaAssinatura(bruto.back()) != valorDaAssinatura(kit.back().toStdString()))
        throw std::runtime_error("a assinatura bruta difere da do kit");
    for (auto _ : state)
        benchmark::DoNotOptimize(loteBruto(notas, a.chaveBruta, a.certificadoBruto, a.esquemaBruto));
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
