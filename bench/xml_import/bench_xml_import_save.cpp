// The import of a supplier's NF-e of 100 and of 500 items end to end (the document parsed and bound, loaded,
// the mapping grid built from the remembered mappings, the save with its one transaction and commit), on
// SQLite and PostgreSQL in one run (PostgreSQL with KORVA_TEST_PG), against the rows such a save writes sent
// raw through Qt SQL in one transaction as bulk statements: one multi-row insert per table (the header with
// the received XML, the items) and one statement per remembered mapping and for the unit conversions. The import
// should cost within twice the raw rows, and PostgreSQL within twice SQLite. The counters `carga_ms` (parse,
// load and mapping grid) and `gravacao_ms` (the save) split the import's time. Each iteration imports a
// document of its own access key. `ImportacaoLegada` imports the same document as an NF-e 3.10 through the
// older window's model and its save's rules (the invoice left open); it should cost within three times the
// raw rows.

#include "bench/support/BenchDatabase.h"
#include "bench/support/ImportacaoXmlBench.h"
#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Lote.h"
#include "tests/support/TestDatabase.h"
#include "xml_import/core/GravacaoImportacao.h"
#include "xml_import/core/ImportacaoLegada.h"
#include "xml_import/core/ImportacaoXml.h"
#include "xml_import/core/MapeamentoImportacao.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <string>
#include <utility>

using namespace korva;
using namespace korva::xml_import;

namespace {

int g_documento = 0; // the access keys already used

using bench::importacao::codigoMaterial;
using bench::importacao::fornecedor;

void preenche(db::Connection &c)
{
    bench::importacao::preenche(c, QStringLiteral("PR"), {100, 500});
    // The older window refuses a tax code its situation table does not hold: the document's codes are there,
    // taxed, as a code missing from its table counts for the current window.
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA) "
                             "VALUES ('000', 1, 0)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, CODIGO_TIPO_TRIBUTACAO) VALUES ('050', 1)"));
    c.execute(QStringLiteral("UPDATE KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET CODIGO_TIPO_TRIBUTACAO = 1 WHERE CODIGO_SITUACAO_PIS_COFINS = '50'"));
}

struct Tempos
{
    double carga = 0, gravacao = 0; // ms
};

// Parse, load, map (`prepara`) and save one document of layout `versao` by `politica`; the invoice's key, or 0
// with the error in `erro`.
template <class Modelo>
double importaDocumento(int itens, const QByteArray &versao, QString &erro, Tempos &t, void (*prepara)(Modelo &), const PoliticaGravacao &politica)
{
    QElapsedTimer relogio;
    relogio.start();
    Modelo m;
    m.CodigoEmpresa = 1;
    m.UfEmpresa = QStringLiteral("PR");
    m.nEspecie = QStringLiteral("NFE");
    m.SetXML(bench::importacao::documento(itens, ++g_documento, versao));
    m.ExecutaWS(m.nEspecie);
    core::DialogScript dialogos;
    double nota = 0;
    try {
        prepara(m);
        t.carga += double(relogio.nsecsElapsed()) / 1e6;
        relogio.restart();
        ServicosGravacao s;
        s.fechaNota = [](double) {};
        s.abreNota = [](double) {};
        nota = gravaImportacao(m, {QStringLiteral("10/03/2026"), QStringLiteral("09/03/2026"), QStringLiteral("7"), QString(), QString()}, s, politica)
                   .nota;
    } catch (const core::EAbort &) {
        erro = QStringLiteral("silent abort");
    } catch (const core::Error &e) {
        erro = e.message();
    }
    t.gravacao += double(relogio.nsecsElapsed()) / 1e6;
    return nota;
}

// The current window's import of an NF-e 4.00.
double importa(int itens, QString &erro, Tempos &t)
{
    return importaDocumento<ImportacaoXml>(itens, QByteArrayLiteral("4.00"), erro, t, [](ImportacaoXml &m) {
        m.CarregaDadosNotaFiscal();
        buscaDeParaCategoria(m, {QStringLiteral("7"), QDate(2026, 3, 10)});
        // The recipient's confirmation is not part of what is measured (it is the authority's round trip).
        m.nEspecie.clear();
    }, PoliticaGravacao{});
}

// The same document as an NF-e 3.10 through the older window's model, read, mapped and saved by the older
// window's rules (no confirmation; the invoice stays open).
double importaLegada(int itens, QString &erro, Tempos &t)
{
    return importaDocumento<ImportacaoLegada>(itens, QByteArrayLiteral("3.10"), erro, t, [](ImportacaoLegada &m) {
        m.carregaDocumentoXML();
        buscaDeParaCategoria(m, {QStringLiteral("7"), QDate(2026, 3, 10)});
    }, politicaGravacaoLegada());
}

using Importa = double (*)(int, QString &, Tempos &);

void Importacao(benchmark::State &state, const char *name, Importa importador)
{
    if (!bench::available(state, name))
        return;
    db::Connection &c = *bench::emUso(name, preenche)->db.connection;
    const int itens = int(state.range(0));
    double nota = 0;
    Tempos t;
    for (auto _ : state) {
        QString erro;
        nota = importador(itens, erro, t);
        if (nota == 0) {
            state.SkipWithError(erro.toUtf8().constData());
            return;
        }
    }
    state.counters["itens"] = itens;
    state.counters["carga_ms"] = t.carga / double(state.iterations());
    state.counters["gravacao_ms"] = t.gravacao / double(state.iterations());
    // What the last import wrote: one item per grid row.
    state.counters["itens_gravados"] = c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                                                db::Params{}.set(QStringLiteral("N"), nota, db::ParamType::Float))
                                        .toDouble();
}

// Runs one raw statement through Qt SQL, the module's SQL translated for the backend, the values written
// as literals; false with the error kept.
class Bruta
{
public:
    explicit Bruta(db::Connection &c) : m_c(c) {}
    bool executa(const QString &sql)
    {
        QSqlQuery q(m_c.qtDatabase());
        q.setForwardOnly(true);
        if (!q.exec(m_c.translate(sql))) {
            erro = q.lastError().text();
            return false;
        }
        while (q.next())
            benchmark::DoNotOptimize(q.value(0));
        return true;
    }
    QString erro;

private:
    db::Connection &m_c;
};

// The rows of one import as bulk statements: the header with the received XML; the items' keys drawn in one
// statement and the items in one multi-row insert; the four remembered mappings and the unit conversions.
void RawBulk(benchmark::State &state, const char *name)
{
    if (!bench::available(state, name))
        return;
    db::Connection &c = *bench::emUso(name, preenche)->db.connection;
    const int itens = int(state.range(0));
    // Literals as each backend writes them (SQLite keeps a date-time as its text).
    const bool sqlite = c.backend() == db::Backend::SQLite;
    const auto l = [sqlite](const QVariant &v) {
        QString t = bench::sqlLiteral(v);
        return sqlite && t.startsWith(QLatin1String("TIMESTAMP ")) ? t.mid(10) : t;
    };
    const QString xml = QString::fromUtf8(bench::importacao::documento(itens, 1));
    static int numero = 900000; // the raw invoices' numbers, apart from the imported documents'
    for (auto _ : state) {
        ++numero;
        Bruta b(c);
        QSqlDatabase banco = c.qtDatabase();
        banco.transaction();
        const double nota = double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA")));
        bool ok = b.executa(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_FORNECEDOR, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, "
                                           "ESPECIE, DATA_EMISSAO, DATA_ENTRADA, VALOR_TOTAL, SITUACAO, SEQUENCIAL_CATEGORIA_ENTRADA, IMPORTADA, ARQUIVO_XML) "
                                           "VALUES (%1, %2, 1, '%5', '1', 'NFe', %3, %3, 0, 'A', 7, 1, %4)")
                                .arg(l(nota), l(fornecedor(itens)), l(QDateTime(QDate(2026, 3, 10), QTime())), l(xml), QString::number(numero)));
        std::vector<qint64> chaves;
        try {
            chaves = db::valoresSequencia(c, QStringLiteral("KORVA_MAT.SQ_ITEM_ENTRADA"), itens);
        } catch (const core::Error &e) {
            b.erro = e.message();
            ok = false;
        }
        QString valores;
        for (int i = 0; ok && i < itens; ++i)
            valores += QStringLiteral("%1(%2, %3, '%4', 10, 50, 50, 10, 0.9, 45, 45, 'KG', 'KG', '1101', '000', '050', '50', '50', 45, 12, 5.4, 45, 5, "
                                      "2.25, 45, 45, 0.74, 3.42)")
                           .arg(i > 0 ? QStringLiteral(", ") : QString(), l(double(chaves[std::size_t(i)])), l(nota), codigoMaterial(itens, i));
        ok = ok && b.executa(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                                            "CODIGO_ALMOXARIFADO, QUANTIDADE, QUANTIDADE_UND, QUANTIDADE_CONVERSAO, VALOR_UNITARIO, VALOR_MERCADORIA, VALOR_TOTAL, "
                                            "CODIGO_UNIDADE_MEDIDA, UNIDADE_ENTRADA, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_IPI, "
                                            "SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE, "
                                            "BASE_CALCULO_IPI, ALIQUOTA_IPI_NFE, VALOR_IPI_NFE, BASE_CALCULO_PIS, BASE_CALCULO_COFINS, VALOR_PIS_NFE, VALOR_COFINS_NFE) "
                                            "VALUES ") +
                                 valores);
        const QString materiais = QStringLiteral("SELECT CODIGO_MATERIAL FROM KORVA_MAT.MATERIAL WHERE SEQUENCIAL_MATERIAL BETWEEN %1 AND %2")
                                      .arg(itens * 10)
                                      .arg(itens * 11 - 1);
        ok = ok &&
             b.executa(QStringLiteral("UPDATE KORVA_MAT.CONVERSAO_UNIDADE SET FATOR_CONVERSAO = 5 WHERE UNIDADE_MEDIDA_CONVERSAO = 'CX' AND CODIGO_MATERIAL IN (") +
                       materiais + QLatin1Char(')')) &&
             b.executa(QStringLiteral("UPDATE KORVA_MAT.DEPARA_NATUREZA_OPERACAO SET CODIGO_NATUREZA_OPERACAO_PARA = '1101' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 7 "
                                      "AND CODIGO_NATUREZA_OPERACAO_DE = '5101'")) &&
             b.executa(QStringLiteral("UPDATE KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA SET CODIGO_ST_PARA = '000' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 7 AND CODIGO_ST_DE = '000'")) &&
             b.executa(QStringLiteral("UPDATE KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI SET CODIGO_SITUACAO_IPI_PARA = '050' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 7 "
                                      "AND CODIGO_SITUACAO_IPI_DE = '050'")) &&
             b.executa(QStringLiteral("UPDATE KORVA_MAT.DEPARA_ST_PIS_COFINS SET CODIGO_ST_PIS_COFINS_PARA = '50' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 7 "
                                      "AND CODIGO_ST_PIS_COFINS_DE = '01'"));
        banco.commit();
        if (!ok) {
            state.SkipWithError(b.erro.toUtf8().constData());
            return;
        }
    }
    state.counters["itens"] = itens;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::ScopedClock relogio([] { return QDateTime(QDate(2026, 3, 20), QTime(10, 0)); });
    // One backend after the other: the import's module state follows the backend of "Data_Base" once.
    for (const char *b : {"sqlite", "postgres"}) {
        if (!bench::backendPedido(b))
            continue;
        const auto registra = [b](const char *nome, auto fn) {
            benchmark::RegisterBenchmark((std::string(nome) + "/" + b).c_str(), fn, b)->Unit(benchmark::kMillisecond)->Arg(100)->Arg(500);
        };
        registra("RawBulk", RawBulk);
        registra("Importacao", [](benchmark::State &s, const char *n) { Importacao(s, n, importa); });
        registra("ImportacaoLegada", [](benchmark::State &s, const char *n) { Importacao(s, n, importaLegada); });
    }
    return bench::executa();
}
