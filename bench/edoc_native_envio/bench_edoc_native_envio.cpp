// A batch of 50 NF-e of 20 items sent by the native console (the selection read and checked, each NF-e set to
// processing and composed as TX2, the batch converted, signed, posted to the stand-in authority, its receipt
// consulted, the receipt, processed XML, protocol and situation stored) against the raw work it wraps: the
// text's statements of every NF-e with their rows read, the conversion and signature of the same batch, the post
// and the receipt's consultation, and one plain update per NF-e with what the send stores.
// The send should cost within twice the raw work.
#include "bench/support/BenchDatabase.h"
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/Tx2NFe.h"
#include "edoc_native/core/TransmissaoNFe.h"
#include "edoc_native/core/Tx2NFeNativo.h"
#include "platform/fiscal/SefazServers.h"
#include "platform/fiscal/SpdComponents.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/support/AutoridadeDeTeste.h"
#include "tests/support/VisoesNFeDeTeste.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using namespace korva;
using test::Colunas;

namespace {

constexpr int kNotas = 50;
constexpr int kItens = 20;

QString chave(int numero)
{
    return QStringLiteral("3526121234567800019555001") + QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + QStringLiteral("1000012340");
}

// The test plant of the NF-e text tests with 50 domestic sales of 20 items each, in typing, all selected.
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
            cab["NUMERO_NOTA"] = QString::number(id);
            test::insere(c, QStringLiteral("KORVA_NFE.VW_NFE2"), cab);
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
void recomeca(db::Connection &c)
{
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
    for (auto _ : state) {
        state.PauseTiming();
        recomeca(c);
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
    state.SetItemsProcessed(state.iterations() * kNotas);
}

void Bruto(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    backend(name);
    db::Connection &c = *bench::emUso(name, [](db::Connection &) {})->db.connection;
    Autoridade &a = autoridade();
    // The batch's text, built once outside the timing.
    QStringList lote;
    std::vector<QString> textos;
    for (int n = 1; n <= kNotas; ++n) {
        edoc::TNFe nfe;
        nfe.id_nota = 1000 + n;
        edoc_native::montarTx2NFe(c, nfe, contexto());
        lote << nfe.NFe;
        textos.push_back(nfe.NFe.join(QLatin1Char('\n')));
    }
    const QString texto = lote.join(QLatin1Char('\n'));
    const QStringList consultas = edoc_manager::consultasTx2NFe();
    for (auto _ : state) {
        state.PauseTiming();
        recomeca(c);
        state.ResumeTiming();
        const db::ResultSet selecao = c.query(QStringLiteral("SELECT ID_NOTA_FISCAL, CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL IN "
                                                             "(SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR)"));
        for (int n = 1; n <= kNotas; ++n) {
            const db::Params p{{QStringLiteral("ID_NOTA"), 1000 + n}};
            for (const QString &sql : consultas) {
                const db::ResultSet r = c.query(sql, p);
                for (int k = 0; k < r.rowCount(); ++k)
                    for (int col = 0; col < r.columnCount(); ++col)
                        benchmark::DoNotOptimize(r.value(k, col));
            }
            c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', ARQUIVO_TX2 = :T WHERE ID_NOTA_FISCAL = :ID_NOTA"),
                      {{QStringLiteral("T"), textos[std::size_t(n - 1)]}, {QStringLiteral("ID_NOTA"), 1000 + n}});
        }
        const edoc::TRetornoManager envio = edoc::LerRetornoEnvioLote(a.nfe.EnviarNF(QStringLiteral("1"), a.nfe.AssinarNota(a.nfe.ConverterLoteParaXml(texto))));
        const edoc::TRetornoRecibo recibo = edoc::LerRetornoRecibo(a.nfe.ConsultarRecibo(envio.recibo), kNotas);
        for (const edoc::TRetornoManager &p : recibo.protNFe) {
            QFile f(QDir(a.nfe.DiretorioXmlDestinatario()).filePath(p.chaveAcesso + QStringLiteral("-nfe.xml")));
            const QString xml = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
            c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A', NUMERO_RECIBO = :R, NUMERO_PROTOCOLO = :N, ARQUIVO_NFE = :X "
                                     "WHERE CHAVE_ACESSO = :K"),
                      {{QStringLiteral("R"), envio.recibo}, {QStringLiteral("N"), p.protocolo}, {QStringLiteral("X"), xml}, {QStringLiteral("K"), p.chaveAcesso}});
        }
        benchmark::DoNotOptimize(selecao.rowCount());
        if (recibo.cStat != QLatin1String("104")) {
            state.SkipWithError("o lote não foi processado");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kNotas);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::registraPorBackend("RawSend", Bruto, benchmark::kMillisecond);
    bench::registraPorBackend("EnviarLoteNFe", Envio, benchmark::kMillisecond);
    return bench::executa();
}
