// 25 and 50 NF-e of 5 items selected and sent as one batch to the document-manager stand-in, as the server-mode console
// does it (the key list, the selected invoices, the send check, the server's numbering, each invoice in P, its
// carrier rule, its numbering and its TX2 text, the post, the batch's consultation and every answer applied with
// its protocol and XML), against the same work done with Qt SQL, QNetworkAccessManager and libxml2 directly (below).
// The send should cost within twice the raw work.
#include "bench/support/BenchDatabase.h"
#include "bench/support/NFeBench.h"
#include "bench/support/ConsultasBrutasNFe.h"
#include "bench/support/SqlBruto.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_manager/core/Tx2NFe.h"
#include "edoc_server/core/EnvioNFe.h"
#include "platform/db/Connection.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/support/VisoesNFeDeTeste.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace korva;
using korva::standins::GerenciadorDocumentosStandin;

namespace {

constexpr int Notas = 50;
constexpr int Itens = 5;

QString chave(int nota)
{
    return GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), QStringLiteral("2612"), QStringLiteral("12345678000195"), QStringLiteral("55"), 1,
                                                    nota, 1, 5000 + nota);
}

// The plant of the text tests (no technician's hash, no notes in force) and its 50 invoices of 5 items of 20.00: the
// test sale's view row with each invoice's key, number and totals.
bench::Backend *backend(const char *name)
{
    return bench::backend(name, [](db::Connection &c) {
        test::empresaDeTeste(c, false, false);
        c.startTransaction();
        for (int nota = 1; nota <= Notas; ++nota) {
            const QString k = chave(nota);
            c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, CHAVE_ACESSO, SITUACAO, "
                                     "TIPO_DOCUMENTO, FORMA_EMISSAO, ID_MODELO_DOCUMENTO_EFD, DATA_CRIACAO) VALUES (:N, 1, :N, '1', :K, 'D', 1, 1, 55, "
                                     "CURRENT_TIMESTAMP)"),
                      {{QStringLiteral("N"), nota}, {QStringLiteral("K"), k}});
            test::Colunas cab = test::cabecalhoBase();
            cab[QStringLiteral("ID_NOTA")] = nota;
            cab[QStringLiteral("CHAVE_ACESSO")] = k;
            cab[QStringLiteral("SENHA_CHAVE_ACESSO")] = k.mid(35, 8);
            cab[QStringLiteral("DIGITO_CHAVE")] = k.right(1);
            cab[QStringLiteral("NUMERO_NOTA")] = QString::number(nota);
            for (const auto &[coluna, valor] : {std::pair{"VALOR_BASE_ICMS", "100.00"}, {"VALOR_ICMS", "18.00"}, {"VALOR_PRODUTOS", "100.00"},
                                                {"VALOR_PIS", "1.65"}, {"VALOR_COFINS", "7.60"}, {"VALOR_NOTA", "100.00"}})
                cab[QString::fromLatin1(coluna)] = QString::fromLatin1(valor);
            test::insereVisaoNFe(c, cab);
            for (int i = 1; i <= Itens; ++i)
                bench::insereItemNFe(c, nota * 100 + i, nota, i);
        }
        c.commit();
    });
}

edoc_manager::ContextoTx2NFe contexto()
{
    edoc_manager::ContextoTx2NFe ctx;
    ctx.ambiente = QStringLiteral("H");
    return ctx;
}

// A server of its own for each run (the one before keeps the batch's documents as final), and a client on it.
struct Servidor
{
    std::unique_ptr<GerenciadorDocumentosStandin> standin;
    edoc_manager::ClienteManager cliente;

    void novo()
    {
        standin = std::make_unique<GerenciadorDocumentosStandin>();
        standin->listen();
        standin->adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
        edoc_manager::ParametrosClienteManager p;
        p.host = QStringLiteral("127.0.0.1");
        p.porta = QString::number(standin->porta());
        p.grupo = QStringLiteral("G1");
        p.usuario = QStringLiteral("u");
        p.senha = QStringLiteral("s");
        p.delimitador = QStringLiteral("|");
        p.cnpj = QStringLiteral("12345678000195");
        cliente.configura(p);
    }
};

// Every invoice back in typing, as before the clerk's send.
void restaura(db::Connection &c)
{
    c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D', FORMA_EMISSAO = 1, NUMERO_PROTOCOLO = NULL, DATA_AUTORIZACAO = NULL, "
                             "ARQUIVO_NFE = NULL"));
}

QList<qint64> primeiras(int notas)
{
    QList<qint64> ids;
    for (int nota = 1; nota <= notas; ++nota)
        ids << nota;
    return ids;
}

void SelecionaEEnvia(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    db::Connection &c = *backend(name)->db.connection;
    Servidor servidor;
    for (auto _ : state) {
        state.PauseTiming();
        restaura(c);
        servidor.novo();
        state.ResumeTiming();
        edoc_manager::Selecao s;
        s.notas = primeiras(int(state.range(0)));
        edoc_manager::gravaSelecao(c, s);
        QList<edoc_manager::NFeSelecionada> notas = edoc_manager::leNFeSelecionadas(c);
        const QStringList avisos = edoc_manager::verificaSelecaoEnvioNFe(c, int(notas.size()), edoc_manager::OperacaoEnvio::Envio, {});
        edoc_server::EnvioNFe envio(c, servidor.cliente, {}, contexto(), {});
        envio.enviarLoteNFe(notas, false);
        benchmark::DoNotOptimize(avisos.size());
    }
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL WHERE SITUACAO = 'A'")).toInt() != int(state.range(0)))
        state.SkipWithError("nem todas as NF-e autorizadas");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A plain HTTP exchange with the stand-in through QNetworkAccessManager, the login in its cookie.
class HttpBruto
{
public:
    void servidor(quint16 porta) { m_base = QStringLiteral("http://127.0.0.1:%1/ManagerAPIWeb/").arg(porta); }

    QByteArray pede(const QString &caminho, const QByteArray *corpo = nullptr)
    {
        QNetworkRequest pedido(QUrl(m_base + caminho, QUrl::TolerantMode));
        pedido.setRawHeader("Cookie", "ManagerAPIWeb=cnpj=12345678000195&grupo=G1&usuario=u&senha=s;");
        pedido.setTransferTimeout(30000);
        if (corpo)
            pedido.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        QNetworkReply *resposta = corpo ? m_rede.post(pedido, *corpo) : m_rede.get(pedido);
        QEventLoop espera;
        QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
        if (!resposta->isFinished())
            espera.exec();
        const QByteArray corpoResposta = resposta->readAll();
        if (resposta->error() != QNetworkReply::NoError)
            throw std::runtime_error(resposta->errorString().toStdString());
        resposta->deleteLater();
        return corpoResposta;
    }

private:
    QNetworkAccessManager m_rede;
    QString m_base;
};

// The raw work of the send, through Qt SQL and QNetworkAccessManager directly: the selected invoices read with their
// state, the configuration asked for, the batch put in P and its carrier rule checked in one statement each, the
// rows of the batch's texts read set-based and a text per invoice made of them and stored, the post and the batch's
// consultation, every answer's processed NF-e read by libxml2, its key checked and validated by the national schema
// (as the console checks what it stores), and applied in one transaction. The batch's TX2 body (what the stand-in checks by the
// layout's rules) is made once beforehand; the raw side makes and stores a text of its own from the rows it read.
void RawStatementsAndRequests(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    db::Connection &c = *backend(name)->db.connection;
    const int notas = int(state.range(0));
    Servidor servidor;
    QStringList lote{QStringLiteral("NumLote=1"), QStringLiteral("Formato=tx2")};
    QStringList ids;
    for (int nota = 1; nota <= notas; ++nota) {
        QString k;
        lote << edoc_manager::montarTx2NFe(c, nota, contexto(), k);
        ids << QString::number(nota);
    }
    const QByteArray corpo = "arquivo=" + QUrl::toPercentEncoding(lote.join(QStringLiteral("\r\n")));
    const QString lista = ids.join(QLatin1Char(','));
    QSqlDatabase db = c.qtDatabase();
    using bench_bruto::Sql;
    Sql selecao(db, QStringLiteral("SELECT ID_NOTA_FISCAL, SERIE, NUMERO_DOCUMENTO, SITUACAO, CHAVE_ACESSO, TIPO_DOCUMENTO, FORMA_EMISSAO, "
                                   "CODIGO_EMPRESA FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL IN (%1) ORDER BY DATA_CRIACAO, SERIE, NUMERO_DOCUMENTO")
                       .arg(lista));
    Sql emP(db, QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', USUARIO_TRANSMISSAO = :U WHERE ID_NOTA_FISCAL IN (%1)").arg(lista));
    Sql transportadora(db, QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.VW_NFE2 WHERE ID_NOTA IN (%1) AND MODALIDADE_FRETE IN ('0', '1', '2') "
                                          "AND (TRANSP_DOCUMENTO IS NULL OR TRIM(TRANSP_DOCUMENTO) = '')")
                              .arg(lista));
    bench_bruto::TextosNFe textos(db, lista);
    std::vector<int> numeros;
    for (int nota = 1; nota <= notas; ++nota)
        numeros.push_back(nota);
    Sql autoriza(db, QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A', DATA_AUTORIZACAO = :DATA, NUMERO_PROTOCOLO = :PROTOCOLO, "
                                    "ARQUIVO_NFE = :XML WHERE CHAVE_ACESSO = :K"));
    const QString consulta = QStringLiteral("nfe/consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,dtCancelamento,"
                                            "dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFe&Filtro=lote=1");
    // The processed NF-e's schema, parsed once by libxml2 as a plain program keeps it.
    xmlSchemaParserCtxtPtr leitor = xmlSchemaNewParserCtxt(KORVA_XSD_DIR "/nfe_v4.00/procNFe_v4.00.xsd");
    std::unique_ptr<xmlSchema, void (*)(xmlSchemaPtr)> esquema(xmlSchemaParse(leitor), xmlSchemaFree);
    xmlSchemaFreeParserCtxt(leitor);
    if (!esquema) {
        state.SkipWithError("o esquema do NF-e processado não foi lido");
        return;
    }
    // The processed document of the key `k`, well formed, of that key and valid by the schema.
    const auto confere = [&esquema](const QByteArray &xml, const QString &k) {
        std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
            xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING), xmlFreeDoc);
        if (!doc || !xml.contains(QByteArray(QByteArray("Id=\"NFe") + k.toLatin1() + '"')))
            return false;
        std::unique_ptr<xmlSchemaValidCtxt, void (*)(xmlSchemaValidCtxtPtr)> validacao(xmlSchemaNewValidCtxt(esquema.get()), xmlSchemaFreeValidCtxt);
        return xmlSchemaValidateDoc(validacao.get(), doc.get()) == 0;
    };
    HttpBruto http;
    for (auto _ : state) {
        state.PauseTiming();
        restaura(c);
        servidor.novo();
        http.servidor(servidor.standin->porta());
        state.ResumeTiming();
        QString selecionadas;
        int naoDigitadas = 0;
        QSqlQuery &s = selecao.roda();
        while (s.next()) {
            naoDigitadas += s.value(3).toString() != QLatin1String("D");
            selecionadas += s.value(0).toString() + s.value(4).toString();
        }
        benchmark::DoNotOptimize(http.pede(QStringLiteral("nfe/modo?GetConfig=1")));
        db.transaction();
        emP.roda({{"U", QStringLiteral("BENCH")}});
        db.commit();
        QSqlQuery &t = transportadora.roda();
        if (t.next() && t.value(0).toInt() > 0)
            state.SkipWithError("transportadora não informada");
        textos.leEGrava(db, numeros);
        benchmark::DoNotOptimize(http.pede(QStringLiteral("nfe/envia"), &corpo));
        const QString resposta = QString::fromUtf8(http.pede(consulta));
        db.transaction();
        for (const QString &linha : resposta.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList campos = linha.split(QLatin1Char('|'));
            const QString xml = campos.mid(12).join(QLatin1Char('|'));
            // The answer's XML comes after "<![CDATA[", the processed document through its closing root.
            const qsizetype fim = xml.indexOf(QLatin1String("</nfeProc>"));
            if (fim < 0 || !confere(xml.mid(9, fim + 10 - 9).toUtf8(), campos.value(1))) {
                state.SkipWithError("o documento processado recebido não confere");
                return;
            }
            autoriza.roda({{"DATA", QDateTime::fromString(campos.value(8), QStringLiteral("dd/MM/yyyy HH:mm:ss"))},
                           {"PROTOCOLO", campos.value(0)},
                           {"XML", xml},
                           {"K", campos.value(1)}});
        }
        db.commit();
        benchmark::DoNotOptimize(naoDigitadas);
        benchmark::DoNotOptimize(selecionadas.size());
    }
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL WHERE SITUACAO = 'A'")).toInt() != notas)
        state.SkipWithError("nem todas as NF-e autorizadas");
    state.SetItemsProcessed(state.iterations() * notas);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::registraPorBackend("RawStatementsAndRequests", RawStatementsAndRequests, benchmark::kMillisecond, {25, 50});
    bench::registraPorBackend("SelecionaEEnvia", SelecionaEEnvia, benchmark::kMillisecond, {25, 50});
    return bench::executa();
}
