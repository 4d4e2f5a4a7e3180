// The import of a supplier's NF-e of 100 and of 500 items end to end (the document parsed and bound, loaded,
// the mapping grid built from the remembered mappings, the save with its one transaction and commit),
// against the writes of such a save run raw through Qt SQL in one transaction: the header, per item the item
// row, the three situation look-ups, the unit conversion and the four remembered mappings. Each iteration
// imports a document of its own access key. The backend is chosen like the suites' (KORVA_TEST_DB,
// KORVA_TEST_PG).

#include "bench/support/BenchDatabase.h"
#include "bench/support/ImportacaoXmlBench.h"
#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "tests/support/TestDatabase.h"
#include "xml_import/core/GravacaoImportacao.h"
#include "xml_import/core/ImportacaoXml.h"
#include "xml_import/core/MapeamentoImportacao.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

using namespace korva;
using namespace korva::xml_import;

namespace {

db::Connection *g_conexao = nullptr;
int g_documento = 0; // the access keys already used

using bench::importacao::codigoMaterial;
using bench::importacao::fornecedor;

void preenche(db::Connection &c)
{
    bench::importacao::preenche(c, QStringLiteral("PR"), {100, 500});
}

// Parse, load, map and save one document; the invoice's key, or 0 with the error in `erro`.
double importa(int itens, QString &erro)
{
    ImportacaoXml m;
    m.CodigoEmpresa = 1;
    m.UfEmpresa = QStringLiteral("PR");
    m.nEspecie = QStringLiteral("NFE");
    m.SetXML(bench::importacao::documento(itens, ++g_documento));
    m.ExecutaWS(m.nEspecie);
    core::DialogScript dialogos;
    m.CarregaDadosNotaFiscal();
    buscaDeParaCategoria(m, {QStringLiteral("7"), QDate(2026, 3, 10)});
    // The recipient's confirmation is not part of what is measured (it is the authority's round trip).
    m.nEspecie.clear();
    ServicosGravacao s;
    s.fechaNota = [](double) {};
    try {
        return gravaImportacao(m, {QStringLiteral("10/03/2026"), QStringLiteral("09/03/2026"), QStringLiteral("7"), QString(), QString()}, s).nota;
    } catch (const core::Error &e) {
        erro = e.message();
    }
    return 0;
}

void BM_Importacao(benchmark::State &state)
{
    const int itens = int(state.range(0));
    double nota = 0;
    for (auto _ : state) {
        QString erro;
        nota = importa(itens, erro);
        if (nota == 0) {
            state.SkipWithError(erro.toUtf8().constData());
            return;
        }
    }
    state.counters["itens"] = itens;
    // What the last import wrote: one item per grid row.
    state.counters["itens_gravados"] = g_conexao->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                                                         db::Params{}.set(QStringLiteral("N"), nota, db::ParamType::Float))
                                           .toDouble();
}

// The save's writes run raw: prepared once per statement text, values bound in placeholder order.
class Bruta
{
public:
    explicit Bruta(db::Connection &c) : m_c(c) {}
    bool executa(const QString &sql, const db::Params &p)
    {
        const db::TranslatedStatement &t = m_c.dialect().translate(sql);
        QString texto = t.sql;
        QVariantList valores;
        const bool sqlite = m_c.backend() == db::Backend::SQLite;
        for (int k = int(t.placeholderPositions.size()) - 1; k >= 0; --k) {
            const QVariant v = p.value(t.parameters[k]);
            if (sqlite)
                valores.prepend(v);
            else
                texto.replace(t.placeholderPositions[k], 1, bench::sqlLiteral(v));
        }
        QSqlQuery q(m_c.qtDatabase());
        q.setForwardOnly(true);
        if (!q.prepare(texto))
            return falha(q);
        for (int i = 0; i < valores.size(); ++i)
            q.bindValue(i, valores[i]);
        if (!q.exec())
            return falha(q);
        while (q.next())
            benchmark::DoNotOptimize(q.value(0));
        return true;
    }
    QString erro;

private:
    bool falha(const QSqlQuery &q)
    {
        erro = q.lastError().text();
        return false;
    }
    db::Connection &m_c;
};

void BM_RawQt(benchmark::State &state)
{
    const int itens = int(state.range(0));
    db::Connection &c = *g_conexao;
    for (auto _ : state) {
        Bruta b(c);
        QSqlDatabase banco = c.qtDatabase();
        banco.transaction();
        const double nota = double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA")));
        bool ok = b.executa(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_FORNECEDOR, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, "
                                           "ESPECIE, DATA_EMISSAO, DATA_ENTRADA, VALOR_TOTAL, SITUACAO, SEQUENCIAL_CATEGORIA_ENTRADA, IMPORTADA) "
                                           "VALUES (:N, :F, 1, '4567', '1', 'NFe', :D, :D, 0, 'A', 7, 1)"),
                            db::Params{}
                                .set(QStringLiteral("N"), nota, db::ParamType::Float)
                                .set(QStringLiteral("F"), fornecedor(itens), db::ParamType::Float)
                                .set(QStringLiteral("D"), QDateTime(QDate(2026, 3, 10), QTime()), db::ParamType::DateTime));
        for (int i = 0; ok && i < itens; ++i) {
            const QString material = codigoMaterial(itens, i);
            const db::Params cod{{QStringLiteral("C"), QStringLiteral("050")}};
            ok = b.executa(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_IPI = :C"), cod) &&
                 b.executa(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :C"), cod) &&
                 b.executa(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE CODIGO_SITUACAO_PIS_COFINS = :C"), cod);
            db::Params p;
            p.set(QStringLiteral("S"), double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_ITEM_ENTRADA"))), db::ParamType::Float)
                .set(QStringLiteral("N"), nota, db::ParamType::Float)
                .set(QStringLiteral("M"), material)
                .set(QStringLiteral("Q"), 50.0, db::ParamType::Float)
                .set(QStringLiteral("V"), 45.0, db::ParamType::Float);
            ok = ok && b.executa(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                                                "CODIGO_ALMOXARIFADO, QUANTIDADE, QUANTIDADE_UND, QUANTIDADE_CONVERSAO, VALOR_UNITARIO, VALOR_MERCADORIA, VALOR_TOTAL, "
                                                "CODIGO_UNIDADE_MEDIDA, UNIDADE_ENTRADA, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_IPI, "
                                                "SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE, "
                                                "BASE_CALCULO_IPI, ALIQUOTA_IPI_NFE, VALOR_IPI_NFE, BASE_CALCULO_PIS, BASE_CALCULO_COFINS, VALOR_PIS_NFE, VALOR_COFINS_NFE) "
                                                "VALUES (:S, :N, :M, 10, :Q, :Q, 10, 0.9, :V, :V, 'KG', 'KG', '1101', '000', '050', '50', '50', :V, 12, 5.4, :V, 5, "
                                                "2.25, :V, :V, 0.74, 3.42)"),
                                 p);
            const db::Params mem{{QStringLiteral("M"), material}, {QStringLiteral("C"), 7}};
            ok = ok &&
                 b.executa(QStringLiteral("UPDATE KORVA_MAT.CONVERSAO_UNIDADE SET FATOR_CONVERSAO = 5 WHERE CODIGO_MATERIAL = :M AND UNIDADE_MEDIDA_CONVERSAO = 'CX'"), mem) &&
                 b.executa(QStringLiteral("UPDATE KORVA_MAT.DEPARA_NATUREZA_OPERACAO SET CODIGO_NATUREZA_OPERACAO_PARA = '1101' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C "
                                          "AND CODIGO_NATUREZA_OPERACAO_DE = '5101'"), mem) &&
                 b.executa(QStringLiteral("UPDATE KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA SET CODIGO_ST_PARA = '000' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C AND CODIGO_ST_DE = '000'"), mem) &&
                 b.executa(QStringLiteral("UPDATE KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI SET CODIGO_SITUACAO_IPI_PARA = '050' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C "
                                          "AND CODIGO_SITUACAO_IPI_DE = '050'"), mem) &&
                 b.executa(QStringLiteral("UPDATE KORVA_MAT.DEPARA_ST_PIS_COFINS SET CODIGO_ST_PIS_COFINS_PARA = '50' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C "
                                          "AND CODIGO_ST_PIS_COFINS_DE = '01'"), mem);
        }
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
    benchmark::AddCustomContext("backend", test::testBackendName());
    core::ScopedClock relogio([] { return QDateTime(QDate(2026, 3, 20), QTime(10, 0)); });
    g_conexao = bench::backend(test::testBackendName(), preenche)->db.connection.get();
    bench::registraPorTamanho("Importacao", BM_Importacao, benchmark::kMillisecond, {100, 500});
    bench::registraPorTamanho("RawQt", BM_RawQt, benchmark::kMillisecond, {100, 500});
    return bench::executa();
}
