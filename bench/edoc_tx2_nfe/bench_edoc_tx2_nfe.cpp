// The NF-e's TX2 text of an invoice of 500 (and 1,000) items, built by the managers' builder, against the raw work
// it wraps written by hand and run through Qt SQL directly: the rows it reads fetched set-based (the notes in force
// in one read of their table), a text of their fields in the form of the document's (a line per field with a
// value, its name, "=" and the value), and its store.
// The build should cost within 1.5 times the raw work, and 1,000 items twice 500.
#include "edoc_manager/core/Tx2NFe.h"
#include "edoc_native/core/Tx2NFeNativo.h"
#include "bench/support/BenchDatabase.h"
#include "bench/support/NFeBench.h"
#include "bench/support/ConsultasBrutasNFe.h"
#include "bench/support/SqlBruto.h"
#include "platform/db/Connection.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>

#include <memory>
#include <vector>

using namespace korva;

namespace {

// Invoice `itens` of a company on layout 4.00 with `itens` items (CST 00, PIS and COFINS 01), its charge, the notes in force.
bench::Backend *backend(const char *name)
{
    return bench::backend(name, [](db::Connection &c) {
        for (const char *sql :
             {"INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF, TIPO_PESSOA, REGIME_TRIBUTARIO) VALUES (1, 'FRIGORIFICO', 'SP', 'J', 3)",
              "INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, IDENTIFICACAO_AMBIENTE_NFE, VERSAO_XML, ENVIA_HASH_RESP_TECNICO, ID_CSRT_RESP_TECNICO) "
              "VALUES (1, '2', '4.00', 1, 1)",
              "INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (55, '55')"})
            c.execute(QString::fromUtf8(sql));
        for (const auto &[codigo, versao] : {std::pair{"2020.006", 1.00}, {"2020.006", 1.10}, {"2020.006", 1.20}, {"2020.005", 1.20}}) {
            db::Params p{{QStringLiteral("C"), QString::fromLatin1(codigo)}, {QStringLiteral("D"), QDateTime(QDate(2022, 1, 1), QTime(0, 0))}};
            p.set(QStringLiteral("V"), versao, db::ParamType::Float);
            c.execute(QStringLiteral("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_TECNICO, CODIGO_EMPRESA, MODELO_DOCUMENTO, VERSAO, AMBIENTE, "
                                     "DATA_VIGENCIA) VALUES (:C, 1, '55', :V, 'H', :D)"),
                      p);
        }
        c.startTransaction();
        for (int nota : {500, 1000}) {
            const db::Params n{{QStringLiteral("N"), nota}, {QStringLiteral("K"), QString(QStringLiteral("3526121234567800019555001%1").arg(nota, 9, 10, QLatin1Char('0')) +
                                                                                                 QStringLiteral("1000012340"))}};
            c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, CHAVE_ACESSO, TIPO_DOCUMENTO, ID_MODELO_DOCUMENTO_EFD, "
                                     "FORMA_EMISSAO) VALUES (:N, 1, :K, 1, 55, 1)"),
                      n);
            c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NFE2_VENDA (ID_NOTA, VISUALIZAR, CODIGO_EMPRESA, CUF, NATUREZA_OPERACAO, SERIE, NUMERO_NOTA, "
                                     "DATA_EMISSAOH, TIPO_DOCUMENTO, CMUN_FG, FINALIDADE_EMISSAO, EMIT_DOCUMENTO, EMIT_NOME, EMIT_UF, "
                                     "EMIT_CMUN, DEST_DOCUMENTO, DEST_NOME, DEST_IND_IE, DEST_UF, DEST_CMUN, DEST_IE, VALOR_BASE_ICMS, VALOR_ICMS, VALOR_PRODUTOS, "
                                     "VALOR_NOTA, MODALIDADE_FRETE, INF_CPL, FORMA_PGTO_SEFAZ) VALUES (:N, 1, 1, '35', 'VENDA', '1', :N, "
                                     "'2026-12-14T09:30:15-03:00', 1, '3550308', 1, '12345678000195', 'FRIGORIFICO', 'SP', '3550308', "
                                     "'98765432000198', 'MERCADO', '1', 'SP', '3550308', '222333444555', '1000.00', '180.00', '1000.00', '1000.00', '0', "
                                     "'PEDIDO 1', '15')"),
                      n);
            c.execute(QStringLiteral("INSERT INTO KORVA_NFE.VW_FATURA2 (ID_NOTA_FISCAL, NFAT, VORIG, VLIQ, NDUP, DVENC, VDUP) "
                                     "VALUES (:N, :N, '1000.00', '1000.00', '001', '2027-01-15', '1000.00')"),
                      n);
            for (int i = 1; i <= nota; ++i)
                bench::insereItemNFe(c, nota * 10000 + i, nota, i);
        }
        c.commit();
        // The statistics a live server keeps of its tables (its own analysis runs within a minute of a load
        // like this one): without them the first minute's plans are those of tables of unknown size.
        QSqlQuery(c.qtDatabase()).exec(QStringLiteral("ANALYZE"));
    });
}

edoc_manager::ContextoTx2NFe contexto()
{
    edoc_manager::ContextoTx2NFe ctx;
    ctx.ambiente = QStringLiteral("H");
    ctx.codigoCsrt = QStringLiteral("CSRT-BENCH");
    return ctx;
}

// The raw work, written by hand: the rows of the text read set-based (ConsultasBrutasNFe.h), the text made of
// their fields, a line per field with a value, and stored.
void RawQueries(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    const QSqlDatabase db = backend(name)->db.connection->qtDatabase();
    const int nota = int(state.range(0));
    std::vector<std::unique_ptr<bench_bruto::Sql>> consultas;
    for (const char *sql : bench_bruto::kConsultasNFe)
        consultas.push_back(std::make_unique<bench_bruto::Sql>(db, QString::fromUtf8(sql).arg(nota)));
    bench_bruto::Sql grava(db, QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = :T WHERE ID_NOTA_FISCAL = :N"));
    for (auto _ : state) {
        QString texto;
        for (const auto &consulta : consultas)
            consulta->lePara(texto);
        grava.roda({{"T", texto}, {"N", nota}});
        benchmark::DoNotOptimize(texto.size());
    }
    state.SetItemsProcessed(state.iterations() * nota);
}

void medirTx2NFe(benchmark::State &state, const char *name, const edoc_manager::ContextoTx2NFe &ctx)
{
    if (!bench::available(state, name))
        return;
    db::Connection &c = *backend(name)->db.connection;
    const int nota = int(state.range(0));
    for (auto _ : state) {
        QString chave;
        const QStringList tx2 = edoc_manager::montarTx2NFe(c, nota, ctx, chave);
        benchmark::DoNotOptimize(tx2.size());
    }
    state.SetItemsProcessed(state.iterations() * nota);
}

void Tx2NFe(benchmark::State &state, const char *name)
{
    medirTx2NFe(state, name, contexto());
}

// The native console's text: the same builder with the native rules.
void Tx2NFeNativo(benchmark::State &state, const char *name)
{
    edoc_manager::ContextoTx2NFe ctx = contexto();
    ctx.opcoes = edoc_native::opcoesTx2NFeNativo();
    medirTx2NFe(state, name, ctx);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::registraPorBackend("RawQueries", RawQueries, benchmark::kMillisecond, {500, 1000});
    bench::registraPorBackend("Tx2NFe", Tx2NFe, benchmark::kMillisecond, {500, 1000});
    bench::registraPorBackend("Tx2NFeNativo", Tx2NFeNativo, benchmark::kMillisecond, {500, 1000});
    return bench::executa();
}
