// 50 NF-e of 5 items selected and sent as one batch to the document-manager stand-in, as the server-mode console
// does it (the key list, the selected invoices, the send check, the server's numbering, each invoice in P, its
// carrier rule, its numbering and its TX2 text, the post, the batch's consultation and every answer applied with
// its protocol and XML), against the raw work it wraps: the same statements sent straight to the connection with
// their rows read, and the same three requests with a batch text made beforehand.
// The send should cost within twice the raw work.
#include "bench/support/BenchDatabase.h"
#include "bench/support/NFeBench.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/ConsultasEdoc.h"
#include "edoc_manager/core/SelecaoNFe.h"
#include "edoc_manager/core/Tx2NFe.h"
#include "edoc_server/core/EnvioNFe.h"
#include "platform/db/Connection.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QUrl>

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

bench::Backend *backend(const char *name)
{
    return bench::backend(name, [](db::Connection &c) {
        for (const char *sql :
             {"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF, TIPO_PESSOA, REGIME_TRIBUTARIO) VALUES (1, 'FRIGORIFICO', 'SP', 'J', 3)",
              "INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, IDENTIFICACAO_AMBIENTE_NFE, VERSAO_XML, ENVIA_HASH_RESP_TECNICO) VALUES (1, '2', '4.00', 0)",
              "INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (55, '55')"})
            c.execute(QString::fromUtf8(sql));
        c.startTransaction();
        for (int nota = 1; nota <= Notas; ++nota) {
            const db::Params n{{QStringLiteral("N"), nota}, {QStringLiteral("K"), chave(nota)}};
            c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, CHAVE_ACESSO, SITUACAO, "
                                     "TIPO_DOCUMENTO, FORMA_EMISSAO, ID_MODELO_DOCUMENTO_EFD, DATA_CRIACAO) VALUES (:N, 1, :N, '1', :K, 'D', 1, 1, 55, "
                                     "CURRENT_TIMESTAMP)"),
                      n);
            c.execute(QStringLiteral("INSERT INTO KORVA_NFE.VW_NFE2 (ID_NOTA, VISUALIZAR, CODIGO_EMPRESA, CHAVE_ACESSO, CUF, NATUREZA_OPERACAO, SERIE, NUMERO_NOTA, "
                                     "MODELO_DOCUMENTO, DATA_EMISSAOH, TIPO_DOCUMENTO, CMUN_FG, FORMA_EMISSAO, DIGITO_CHAVE, FINALIDADE_EMISSAO, EMIT_DOCUMENTO, "
                                     "EMIT_NOME, EMIT_UF, EMIT_CMUN, DEST_DOCUMENTO, DEST_NOME, DEST_IND_IE, DEST_UF, DEST_CMUN, DEST_IE, VALOR_BASE_ICMS, "
                                     "VALOR_ICMS, VALOR_PRODUTOS, VALOR_NOTA, MODALIDADE_FRETE, TRANSP_DOCUMENTO, INF_CPL, FORMA_PGTO_SEFAZ) VALUES (:N, 1, 1, :K, "
                                     "'35', 'VENDA', '1', :N, '55', '2026-12-14T09:30:15-03:00', 1, '3550308', '1', '0', 1, '12345678000195', 'FRIGORIFICO', "
                                     "'SP', '3550308', '98765432000198', 'MERCADO', '1', 'SP', '3550308', '222333444555', '100.00', '18.00', '100.00', "
                                     "'100.00', '0', '11222333000181', 'PEDIDO 1', '15')"),
                      n);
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

QList<qint64> todas()
{
    QList<qint64> ids;
    for (int nota = 1; nota <= Notas; ++nota)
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
        s.notas = todas();
        edoc_manager::gravaSelecao(c, s);
        QList<edoc_manager::NFeSelecionada> notas = edoc_manager::leNFeSelecionadas(c);
        const QStringList avisos = edoc_manager::verificaSelecaoEnvioNFe(c, int(notas.size()), edoc_manager::OperacaoEnvio::Envio, {});
        edoc_server::EnvioNFe envio(c, servidor.cliente, {}, contexto(), {});
        envio.enviarLoteNFe(notas, false);
        benchmark::DoNotOptimize(avisos.size());
    }
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL WHERE SITUACAO = 'A'")).toInt() != Notas)
        state.SkipWithError("nem todas as NF-e autorizadas");
    state.SetItemsProcessed(state.iterations() * Notas);
}

void lerTudo(const db::ResultSet &r)
{
    for (int k = 0; k < r.rowCount(); ++k)
        for (int col = 0; col < r.columnCount(); ++col)
            benchmark::DoNotOptimize(r.value(k, col));
}

void RawStatementsAndRequests(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    db::Connection &c = *backend(name)->db.connection;
    Servidor servidor;
    // The batch text and the stored texts, made once outside the timing.
    QStringList lote{QStringLiteral("NumLote=1"), QStringLiteral("Formato=tx2")};
    QList<QString> textos;
    for (int nota = 1; nota <= Notas; ++nota) {
        QString k;
        const QStringList tx2 = edoc_manager::montarTx2NFe(c, nota, contexto(), k);
        lote << tx2;
        textos << QString(tx2.join(QLatin1Char('\n')).size(), QLatin1Char('x'));
    }
    const QStringList consultas = edoc_manager::consultasTx2NFe();
    const QString corpo = QStringLiteral("arquivo=") + QString::fromLatin1(QUrl::toPercentEncoding(lote.join(QStringLiteral("\r\n"))));
    for (auto _ : state) {
        state.PauseTiming();
        restaura(c);
        servidor.novo();
        state.ResumeTiming();
        // The key list and the selection.
        c.execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR"));
        c.execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 10 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR"));
        for (int nota = 1; nota <= Notas; ++nota)
            c.execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (1, :N, KORVA.PKG_SESSAO.IDENTIFICADOR)"),
                      {{QStringLiteral("N"), nota}});
        lerTudo(c.query(edoc_manager::SQLNFeSelecionada()));
        benchmark::DoNotOptimize(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL IN (SELECT NUMERO FROM "
                                                         "KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR) AND SITUACAO <> 'D'")));
        benchmark::DoNotOptimize(servidor.cliente.get(QStringLiteral("nfe/modo?GetConfig=1")));
        benchmark::DoNotOptimize(c.nextSequenceValue(QStringLiteral("KORVA_NFE.SQ_NUMERO_LOTE")));
        // Each invoice: in P, its carrier rule, its numbering, its text's statements and the text stored.
        for (int nota = 1; nota <= Notas; ++nota) {
            const db::Params p{{QStringLiteral("ID"), nota}};
            c.startTransaction();
            c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', USUARIO_TRANSMISSAO = TRIM(USER) WHERE ID_NOTA_FISCAL = :ID"), p);
            c.commit();
            c.execute(QStringLiteral("BEGIN KORVA_NFE.PKG_NOTA_FISCAL.VALIDAREGRATRANSPORTADORA(:P_ID_NOTA); END;"), {{QStringLiteral("P_ID_NOTA"), nota}});
            lerTudo(c.query(QStringLiteral("SELECT NUMERO_DOCUMENTO, SERIE, CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"), p));
            const db::Params n{{QStringLiteral("ID_NOTA"), nota}};
            for (const QString &sql : consultas)
                lerTudo(c.query(sql, n));
            const QString modelo = edoc_manager::buscarModeloDocumentoNFe(c, nota);
            for (const auto &[codigo, versao] : {std::pair{"2020.006", 1.10}, {"2020.006", 1.20}, {"2020.005", 1.00}, {"2020.005", 1.20}, {"2023.004", 1.11},
                                                 {"2019.001", 1.62}, {"2020.006", 1.00}})
                benchmark::DoNotOptimize(edoc_manager::notaTecnicaEmVigor(c, QString::fromLatin1(codigo), modelo, QStringLiteral("H"), versao, 1));
            benchmark::DoNotOptimize(edoc_manager::buscarCnpjIntermediadorNFe(c, nota));
            benchmark::DoNotOptimize(edoc_manager::buscarPerfilIntermediadorNFe(c, nota));
            c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = :T WHERE ID_NOTA_FISCAL = :ID_NOTA"),
                      {{QStringLiteral("T"), textos[nota - 1]}, {QStringLiteral("ID_NOTA"), nota}});
        }
        // The post and the batch's consultation.
        benchmark::DoNotOptimize(servidor.cliente.postCorpo(QStringLiteral("nfe/envia"), corpo.toLatin1()));
        const QString resposta = servidor.cliente.get(edoc_server::EnvioNFe::caminhoConsultaLote(1));
        benchmark::DoNotOptimize(c.scalar(QStringLiteral("SELECT KORVA_NFE.DESCRICAO_SITUACAO('A', 'NF') FROM DUAL")));
        // Each answer: authorised with its protocol, date and XML.
        for (const QString &linha : resposta.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList campos = linha.split(QLatin1Char('|'));
            const QString k = campos.value(1);
            db::Params p{{QStringLiteral("K"), k}, {QStringLiteral("PROTOCOLO"), campos.value(0)}, {QStringLiteral("XML"), campos.mid(12).join(QLatin1Char('|'))}};
            p.set(QStringLiteral("DATA"), QDateTime::fromString(campos.value(8), QStringLiteral("dd/MM/yyyy HH:mm:ss")), db::ParamType::DateTime);
            c.startTransaction();
            c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A', DATA_AUTORIZACAO = :DATA, NUMERO_PROTOCOLO = :PROTOCOLO, "
                                     "ARQUIVO_NFE = :XML WHERE CHAVE_ACESSO = :K"),
                      p);
            c.commit();
        }
    }
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL WHERE SITUACAO = 'A'")).toInt() != Notas)
        state.SkipWithError("nem todas as NF-e autorizadas");
    state.SetItemsProcessed(state.iterations() * Notas);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::registraPorBackend("RawStatementsAndRequests", RawStatementsAndRequests, benchmark::kMillisecond);
    bench::registraPorBackend("SelecionaEEnvia", SelecionaEEnvia, benchmark::kMillisecond);
    return bench::executa();
}
