// A batch of 10 and of 25 NF-e of 20 items sent by the native console (the selection read and checked, each NF-e set to
// processing and composed as TX2, the batch converted, signed, posted to the stand-in authority, its receipt
// consulted, the receipt, processed XML, protocol and situation stored) against the same work done with plain
// libraries: the rows read set-based and stored through Qt SQL, each NFe built with libxml2 (from the documents'
// plain data, converted once beforehand) and signed with xmlsec, the SOAP posts through QNetworkAccessManager, the
// answers read with libxml2.
// The send should cost within twice the raw work.
#include "bench/support/BenchDatabase.h"
#include "bench/support/ConsultasBrutasNFe.h"
#include "bench/support/SqlBruto.h"
#include "bench/support/XmlNFeBruto.h"
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/Tx2NFe.h"
#include "edoc_native/core/TransmissaoNFe.h"
#include "edoc_native/core/Tx2NFeNativo.h"
#include "platform/fiscal/SefazServers.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal/Tx2NFe.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/support/AutoridadeDeTeste.h"
#include "tests/support/ChaveDeTeste.h"
#include "tests/support/VisoesNFeDeTeste.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <xmlsec/crypto.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/crypto.h>
#include <xmlsec/xmlsec.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace korva;
using test::Colunas;

namespace {

constexpr int kNotas = 50;
constexpr int kItens = 20;

// The key of the sale of that number (code 00001234), with its check digit.
QString chave(int numero)
{
    return test::comDigito(QStringLiteral("3526121234567800019555001") + QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + QStringLiteral("100001234"));
}

// The test plant of the NF-e text tests with 50 domestic sales of 20 items each, in typing (each run selects the
// first of them it sends).
bench::Backend *backend(const char *name)
{
    return bench::backend(name, [](db::Connection &c) {
        test::empresaDeTeste(c);
        c.startTransaction();
        for (int n = 1; n <= kNotas; ++n) {
            const int id = 1000 + n;
            Colunas cab = test::cabecalhoBase();
            cab["ID_NOTA"] = id;
            cab["CHAVE_ACESSO"] = chave(id);
            cab["DIGITO_CHAVE"] = chave(id).right(1);
            cab["NUMERO_NOTA"] = QString::number(id);
            // The totals of its 20 contrafile items, as the authority adds them up.
            cab["VALOR_BASE_ICMS"] = QStringLiteral("51000.00");
            cab["VALOR_ICMS"] = QStringLiteral("9180.00");
            cab["VALOR_PRODUTOS"] = QStringLiteral("51000.00");
            cab["VALOR_PIS"] = QStringLiteral("841.60");
            cab["VALOR_COFINS"] = QStringLiteral("3876.00");
            cab["VALOR_NOTA"] = QStringLiteral("51000.00");
            for (int i = 1; i <= kItens; ++i) {
                Colunas item = test::itemContrafile();
                item["ID_NOTA"] = id;
                item["ID_ITEM_NOTA"] = id * 100 + i;
                item["NUMERO_ITEM"] = i;
                test::insere(c, QStringLiteral("KORVA_NFE.VW_ITEM_NFE2"), item);
            }
            test::insere(c, QStringLiteral("KORVA_NFE.NOTA_FISCAL"),
                                   {{"ID_NOTA_FISCAL", id}, {"CODIGO_EMPRESA", 1}, {"CHAVE_ACESSO", chave(id)}, {"SITUACAO", "D"}, {"TIPO_DOCUMENTO", 1},
                                    {"ID_MODELO_DOCUMENTO_EFD", 55}, {"CATEGORIA", 7}, {"NUMERO_DOCUMENTO", id}, {"SERIE", "1"},
                                    {"DATA_EMISSAO", QDateTime(QDate(2026, 12, 14), QTime(9, 30))}, {"FORMA_EMISSAO", 1}});
            test::insereVisaoNFe(c, cab);
            c.execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (1, :I, KORVA.PKG_SESSAO.IDENTIFICADOR)"),
                      {{QStringLiteral("I"), id}});
        }
        c.commit();
    });
}

// The test authority (its certificates written once), the stand-in on loopback and the component of the plant.
struct Autoridade
{
    QTemporaryDir pasta;
    QTemporaryDir saida;
    test::TestPki pki;
    standins::SefazStandin sefaz;
    fiscal::TspdNFe nfe;

    Autoridade()
    {
        test::writeTestPki(pasta.path(), test::kSenhaPki, pki);
        sefaz.listen(test::tlsDoServidor(pki));
        sefaz.setCertificadosConfiaveis(test::readFile(pki.caPem));
        sefaz.setDiretorioEsquemas(QStringLiteral(KORVA_XSD_DIR));
        std::vector<fiscal::ServidorSefaz> servidores;
        for (const char *servico : {"Autorizacao", "RetAutorizacao", "ConsultaProtocolo"})
            servidores.push_back({QStringLiteral("NFe"), QLatin1String(servico), QStringLiteral("SP"), 1, QStringLiteral("moNormal"),
                                  sefaz.url(QStringLiteral("/NFe/SP/%1").arg(QLatin1String(servico))).toString()});
        test::configurarComponente(nfe, pki, std::make_shared<fiscal::TabelaServidoresSefaz>(servidores), 30);
        nfe.DiretorioXmlDestinatario() = saida.path();
    }
};

Autoridade &autoridade()
{
    static Autoridade a;
    return a;
}

edoc_manager::ContextoTx2NFe contexto()
{
    edoc_manager::ContextoTx2NFe ctx;
    ctx.ambiente = QStringLiteral("H");
    ctx.codigoCsrt = QStringLiteral("CSRT-BENCH");
    return ctx;
}

// Every NF-e back in typing and unknown to the authority, outside the timing.
void recomeca(db::Connection &c, int notas)
{
    // The first `notas` NF-e selected.
    c.execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR"));
    for (int n = 1; n <= notas; ++n)
        c.execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (1, :I, KORVA.PKG_SESSAO.IDENTIFICADOR)"),
                  {{QStringLiteral("I"), 1000 + n}});
    c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D', NUMERO_PROTOCOLO = NULL, DATA_AUTORIZACAO = NULL, NUMERO_RECIBO = NULL, "
                             "ARQUIVO_NFE = NULL"));
    autoridade().sefaz.carregar({});
}

void Envio(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    backend(name);
    db::Connection &c = *bench::emUso(name, [](db::Connection &) {})->db.connection;
    Autoridade &a = autoridade();
    const int notas = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        recomeca(c, notas);
        state.ResumeTiming();
        const QStringList avisos =
            edoc_manager::verificaSelecaoEnvioNFe(c, edoc_manager::contaNFeSelecionadas(c), edoc_manager::OperacaoEnvio::Envio, {});
        edoc_native::TransmissaoNFe t(c, a.nfe);
        t.aguardar = [](int) {};
        t.contexto = contexto();
        const edoc::TRetornoManager r = t.enviarLoteNFe(edoc_native::lerNFeSelecionadas(c));
        if (!avisos.isEmpty() || r.situacao != QLatin1String("A")) {
            state.SkipWithError(("o lote não foi autorizado: " + QString(avisos.join(QLatin1Char(' ')) + r.descricaoRetorno).toStdString()).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * notas);
}

// ---- The raw side: libxml2, xmlsec, Qt SQL and QNetworkAccessManager directly. ----

const xmlChar *X(const char *s)
{
    return reinterpret_cast<const xmlChar *>(s);
}

// The texts (or, with `serializa`, the markup) of the elements named `nome` of a document, in order (libxml2).
std::vector<std::string> textos(const QByteArray &xml, const char *nome, bool serializa = false)
{
    std::vector<std::string> out;
    xmlDoc *doc = xmlReadMemory(xml.constData(), int(xml.size()), "resposta.xml", nullptr, XML_PARSE_NONET);
    if (!doc)
        return out;
    std::vector<xmlNode *> pilha{xmlDocGetRootElement(doc)};
    while (!pilha.empty()) {
        xmlNode *n = pilha.back();
        pilha.pop_back();
        for (; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE)
                continue;
            if (xmlStrEqual(n->name, X(nome)) && serializa) {
                xmlBuffer *buffer = xmlBufferCreate();
                xmlNodeDump(buffer, doc, n, 0, 0);
                out.emplace_back(reinterpret_cast<const char *>(xmlBufferContent(buffer)), size_t(xmlBufferLength(buffer)));
                xmlBufferFree(buffer);
            } else if (xmlStrEqual(n->name, X(nome))) {
                xmlChar *c = xmlNodeGetContent(n);
                out.emplace_back(reinterpret_cast<const char *>(c));
                xmlFree(c);
            } else if (n->children) {
                pilha.push_back(n->children);
            }
        }
    }
    xmlFreeDoc(doc);
    return out;
}

// The raw side's key, its TLS identity and the plain data of the batch's documents (made once).
struct Bruta
{
    xmlSecKeyPtr chave = nullptr;
    std::string certificado; // the signer's, in base64
    QSslConfiguration tls;
    std::vector<bench_bruto::NoXml> notas;
};

Bruta &bruta(db::Connection &c)
{
    static Bruta b;
    if (b.chave)
        return b;
    Autoridade &a = autoridade();
    if (xmlSecInit() < 0 || xmlSecOpenSSLAppInit(nullptr) < 0 || xmlSecOpenSSLInit() < 0)
        throw std::runtime_error("xmlsec não iniciado");
    const QByteArray pfx = a.pki.clientPkcs12.toLocal8Bit();
    const QByteArray senha = test::kSenhaPki.toUtf8();
    b.chave = xmlSecOpenSSLAppPkcs12Load(pfx.constData(), senha.constData(), nullptr, nullptr);
    if (!b.chave)
        throw std::runtime_error("chave PKCS#12 não lida pelo xmlsec");
    QFile arquivo(a.pki.clientPkcs12);
    arquivo.open(QIODevice::ReadOnly);
    QSslKey chaveTls;
    QSslCertificate certificado;
    QList<QSslCertificate> cadeia;
    if (!QSslCertificate::importPkcs12(&arquivo, &chaveTls, &certificado, &cadeia, senha))
        throw std::runtime_error("PKCS#12 não lido pelo Qt");
    b.certificado = certificado.toDer().toBase64().toStdString();
    b.tls = QSslConfiguration::defaultConfiguration();
    b.tls.setLocalCertificate(certificado);
    b.tls.setPrivateKey(chaveTls);
    b.tls.setCaCertificates(QSslCertificate::fromPath(a.pki.caPem));
    // The plain data of the documents: the batch's text converted once, outside the timing.
    QString lote;
    for (int n = 1; n <= kNotas; ++n) {
        edoc::TNFe nfe;
        nfe.id_nota = 1000 + n;
        edoc_native::montarTx2NFe(c, nfe, contexto());
        lote += nfe.NFe.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    const QByteArray convertido = "<lote>" + fiscal::ConverterTx2NFe(lote).xml() + "</lote>";
    b.notas = bench_bruto::documentosDoLote(convertido.toStdString());
    return b;
}

QByteArray soap(const char *servico, const QByteArray &mensagem)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
                      "<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/") +
           servico + "\">" + mensagem + "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

QByteArray posta(QNetworkAccessManager &rede, const QSslConfiguration &tls, const QUrl &url, const QByteArray &corpo)
{
    QNetworkRequest pedido(url);
    pedido.setSslConfiguration(tls);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/soap+xml; charset=utf-8"));
    pedido.setTransferTimeout(30000);
    QNetworkReply *resposta = rede.post(pedido, corpo);
    QEventLoop espera;
    QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    if (!resposta->isFinished())
        espera.exec();
    const QByteArray out = resposta->readAll();
    const QString erro = resposta->error() == QNetworkReply::NoError ? QString() : resposta->errorString();
    resposta->deleteLater();
    if (!erro.isEmpty())
        throw std::runtime_error(erro.toStdString());
    return out;
}

// The raw work: the selection read, the batch put in processing and its texts' rows read set-based and stored
// (Qt SQL); each NFe built with libxml2 and signed with xmlsec, the batch posted and its receipt consulted
// (QNetworkAccessManager over the authority's TLS), the answers read with libxml2; the receipt, protocol and
// processed XML of every NF-e stored in one transaction.
void Bruto(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    backend(name);
    db::Connection &c = *bench::emUso(name, [](db::Connection &) {})->db.connection;
    Autoridade &a = autoridade();
    Bruta &b = bruta(c);
    const int notas = int(state.range(0));
    QStringList ids;
    for (int n = 1; n <= notas; ++n)
        ids << QString::number(1000 + n);
    const QString lista = ids.join(QLatin1Char(','));
    QSqlDatabase db = c.qtDatabase();
    using bench_bruto::Sql;
    Sql selecao(db, QStringLiteral("SELECT ID_NOTA_FISCAL, CHAVE_ACESSO, SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL IN (%1)").arg(lista));
    Sql emP(db, QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL IN (%1)").arg(lista));
    bench_bruto::TextosNFe textosTx2(db, lista);
    std::vector<int> selecionadas;
    for (int n = 1; n <= notas; ++n)
        selecionadas.push_back(1000 + n);
    Sql autoriza(db, QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A', NUMERO_RECIBO = :R, NUMERO_PROTOCOLO = :P, ARQUIVO_NFE = :X "
                                    "WHERE CHAVE_ACESSO = :K"));
    const QUrl autorizacao = a.sefaz.url(QStringLiteral("/NFe/SP/Autorizacao"));
    const QUrl retAutorizacao = a.sefaz.url(QStringLiteral("/NFe/SP/RetAutorizacao"));
    QNetworkAccessManager rede;
    for (auto _ : state) {
        state.PauseTiming();
        recomeca(c, notas);
        state.ResumeTiming();
        int digitadas = 0;
        QSqlQuery &s = selecao.roda();
        while (s.next())
            digitadas += s.value(2).toString() == QLatin1String("D");
        db.transaction();
        emP.roda();
        db.commit();
        textosTx2.leEGrava(db, selecionadas);
        std::vector<std::string> assinadas;
        std::string lote = "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>1</idLote><indSinc>0</indSinc>";
        for (int n = 0; n < notas; ++n) {
            assinadas.push_back(bench_bruto::nfeAssinada(b.notas[std::size_t(n)], b.chave, b.certificado));
            lote += assinadas.back();
        }
        lote += "</enviNFe>";
        const QByteArray retorno = posta(rede, b.tls, autorizacao, soap("NFeAutorizacao4", QByteArray::fromStdString(lote)));
        const std::vector<std::string> recibos = textos(retorno, "nRec");
        if (recibos.empty()) {
            state.SkipWithError(("o lote não foi recebido: " + retorno.left(400).toStdString()).c_str());
            break;
        }
        const QByteArray consulta = "<consReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><nRec>" +
                                    QByteArray::fromStdString(recibos.front()) + "</nRec></consReciNFe>";
        const QByteArray protocolos = posta(rede, b.tls, retAutorizacao, soap("NFeRetAutorizacao4", consulta));
        const std::vector<std::string> chaves = textos(protocolos, "chNFe"), numeros = textos(protocolos, "nProt");
        const std::vector<std::string> prot = textos(protocolos, "protNFe", true);
        db.transaction();
        for (std::size_t i = 0; i < chaves.size() && i < numeros.size(); ++i) {
            const std::string &nfe = assinadas[std::min(i, assinadas.size() - 1)];
            const QString processado = QStringLiteral("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">") +
                                       QString::fromStdString(nfe) + (i < prot.size() ? QString::fromStdString(prot[i]) : QString()) +
                                       QStringLiteral("</nfeProc>");
            autoriza.roda({{"R", QString::fromStdString(recibos.front())},
                           {"P", QString::fromStdString(numeros[i])},
                           {"X", processado},
                           {"K", QString::fromStdString(chaves[i])}});
        }
        db.commit();
        benchmark::DoNotOptimize(digitadas);
        if (int(chaves.size()) != notas) {
            state.SkipWithError(("o lote não foi processado: " + protocolos.left(400).toStdString()).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * notas);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::registraPorBackend("RawSend", Bruto, benchmark::kMillisecond, {10, 25});
    bench::registraPorBackend("EnviarLoteNFe", Envio, benchmark::kMillisecond, {10, 25});
    return bench::executa();
}
