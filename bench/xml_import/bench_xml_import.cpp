// The import's mapping grid of a supplier's NF-e of 500 and of 1,000 items, every item remembered by an
// earlier import, built by the core (the remembered mappings read with a fixed number of statements),
// against the statements that build issues run raw through Qt SQL. Each size has its own supplier, whose
// memory holds exactly the document's products. The backend is chosen like the suites' (KORVA_TEST_DB,
// KORVA_TEST_PG).

#include "bench/support/BenchDatabase.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "tests/support/TestDatabase.h"
#include "xml_import/core/ImportacaoXml.h"
#include "xml_import/core/MapeamentoImportacao.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>
#include <memory>

using namespace korva;
using namespace korva::xml_import;

namespace {

const int kTamanhos[] = {500, 1000};

db::Connection *g_conexao = nullptr;

db::Connection &conexao()
{
    return *g_conexao;
}

QString cnpj(int itens)
{
    return QStringLiteral("%1").arg(itens, 14, 10, QLatin1Char('0'));
}

QString codigoProduto(int itens, int i)
{
    return QStringLiteral("P%1-%2").arg(itens).arg(i, 5, 10, QLatin1Char('0'));
}

QString codigoMaterial(int itens, int i)
{
    return QString::number(itens * 10 + i);
}

// Supplier, materials and every mapping of a document of `itens` items, in one transaction.
void preencheFornecedor(db::Connection &c, int itens)
{
    db::Transaction t(c);
    const int fornecedor = 9000 + itens;
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF) VALUES (:F, 'FORNECEDOR', :C, 'PR')"),
              db::Params{{QStringLiteral("F"), QVariant(fornecedor)}, {QStringLiteral("C"), QVariant(cnpj(itens))}});
    for (int i = 0; i < itens; ++i) {
        const QString material = codigoMaterial(itens, i);
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, "
                                 "ID_CLASSIFICACAO_FISCAL, CODIGO_ALMOXARIFADO) VALUES (:S, :M, :N, 'KG', 'D', 3, 10)"),
                  db::Params{{QStringLiteral("S"), QVariant(itens * 10 + i)}, {QStringLiteral("M"), QVariant(material)}, {QStringLiteral("N"), QVariant(QStringLiteral("MATERIAL ") + material)}});
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) VALUES (:M, :F, :P)"),
                  db::Params{{QStringLiteral("M"), QVariant(material)}, {QStringLiteral("F"), QVariant(fornecedor)}, {QStringLiteral("P"), QVariant(codigoProduto(itens, i))}});
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES (:M, 'CX', 5)"),
                  {{QStringLiteral("M"), material}});
    }
    t.commit();
}

void preenche(db::Connection &c)
{
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'FRIGORIFICO', '11222333000181', 'SC')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (7, 'COMPRAS', 1)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (10, 'CENTRAL', 1)"));
    for (const char *u : {"KG", "CX"})
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES (:U, :U)"), {{QStringLiteral("U"), QString::fromLatin1(u)}});
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_NATUREZA_OPERACAO VALUES (1, 7, '5101', '1101')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA VALUES (1, 7, '000', '000')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI VALUES (1, 7, '050', '050')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_ST_PIS_COFINS VALUES (1, 7, '01', '50')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, ALIQ_PIS_NAO_CUMULATIVO, "
                             "ALIQ_COFINS_NAO_CUMULATIVO) VALUES ('50', 'CREDITO', 'E', 1.65, 7.6)"));
    for (int n : kTamanhos)
        preencheFornecedor(c, n);
    QSqlQuery(c.qtDatabase()).exec(QStringLiteral("ANALYZE"));
}

// A processed NF-e 4.00 of `itens` items of the supplier of that size, each with ICMS, IPI, PIS and COFINS.
QByteArray documento(int itens)
{
    QByteArray dets;
    for (int i = 0; i < itens; ++i)
        dets += QStringLiteral(
                    "<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO %1</xProd><NCM>39232190</NCM><CFOP>5101</CFOP>"
                    "<uCom>CX</uCom><qCom>10.0000</qCom><vUnCom>4.5000000000</vUnCom><vProd>45.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>CX</uTrib>"
                    "<qTrib>10.0000</qTrib><vUnTrib>4.5000000000</vUnTrib><vDesc>1.00</vDesc><indTot>1</indTot></prod><imposto>"
                    "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>45.00</vBC><pICMS>12.00</pICMS><vICMS>5.40</vICMS></ICMS00></ICMS>"
                    "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>45.00</vBC><pIPI>5.0000</pIPI><vIPI>2.25</vIPI></IPITrib></IPI>"
                    "<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISAliq></PIS>"
                    "<COFINS><COFINSAliq><CST>01</CST><vBC>45.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>3.42</vCOFINS></COFINSAliq></COFINS>"
                    "</imposto></det>")
                    .arg(i + 1)
                    .arg(codigoProduto(itens, i))
                    .toUtf8();
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>"
                             "<infNFe versao=\"4.00\" Id=\"NFe41260311444777000161550010000045671000045674\"><ide><nNF>4567</nNF>"
                             "<dhEmi>2026-03-05T08:15:00-03:00</dhEmi></ide><emit><CNPJ>")
           + cnpj(itens).toUtf8() + QByteArrayLiteral("</CNPJ><enderEmit><UF>PR</UF></enderEmit></emit><dest><CNPJ>11222333000181</CNPJ></dest>") + dets
           + QByteArrayLiteral("</infNFe></NFe></nfeProc>");
}

// The model of a size, bound once.
ImportacaoXml &modelo(int itens)
{
    static std::map<int, std::unique_ptr<ImportacaoXml>> modelos;
    auto &m = modelos[itens];
    if (!m) {
        m = std::make_unique<ImportacaoXml>();
        m->CodigoEmpresa = 1;
        m->UfEmpresa = QStringLiteral("SC");
        m->SetXML(documento(itens));
        m->ExecutaWS(QStringLiteral("NFE"));
        m->vTipoDocumentoXML = QStringLiteral("NFe");
    }
    return *m;
}

// The grid starts empty, as the window opens it.
void esvazia(ImportacaoXml &m)
{
    m.RxMemoryData.EmptyTable();
    m.old_Categoria = 0;
}

void monta(ImportacaoXml &m)
{
    buscaDeParaCategoria(m, {QStringLiteral("7"), QDate(2026, 3, 10)});
}

void BM_Grade(benchmark::State &state)
{
    ImportacaoXml &m = modelo(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        esvazia(m);
        state.ResumeTiming();
        monta(m);
    }
    if (m.RxMemoryData.RecordCount() != state.range(0) || m.RxMemoryData.FieldByName(QStringLiteral("ProdutoPara")).Value().toString().isEmpty())
        state.SkipWithError("grade incompleta");
    state.counters["linhas"] = m.RxMemoryData.RecordCount();
    state.counters["instrucoes"] = consultasUltimaMontagem();
}

struct Bruta
{
    QString sql;
    QVariantList valores; // SQLite: in placeholder order
};

// The statements of one build, translated for the backend.
std::vector<Bruta> brutas(int itens)
{
    esvazia(modelo(itens));
    monta(modelo(itens));
    db::Connection &c = conexao();
    const bool sqlite = c.backend() == db::Backend::SQLite;
    std::vector<Bruta> r;
    for (const InstrucaoMontagem &i : instrucoesUltimaMontagem()) {
        const db::TranslatedStatement &t = c.dialect().translate(i.sql);
        Bruta b{t.sql, {}};
        for (int k = int(t.placeholderPositions.size()) - 1; k >= 0; --k) {
            const QVariant v = i.parametros.value(t.parameters[k]);
            if (sqlite)
                b.valores.prepend(v);
            else
                b.sql.replace(t.placeholderPositions[k], 1, bench::sqlLiteral(v));
        }
        r.push_back(b);
    }
    return r;
}

void BM_RawQt(benchmark::State &state)
{
    const std::vector<Bruta> instrucoes = brutas(int(state.range(0)));
    db::Connection &c = conexao();
    qint64 linhas = 0;
    for (auto _ : state) {
        linhas = 0;
        for (const Bruta &b : instrucoes) {
            QSqlQuery q(c.qtDatabase());
            q.setForwardOnly(true);
            if (!q.prepare(b.sql)) {
                state.SkipWithError(q.lastError().text().toUtf8().constData());
                return;
            }
            for (int i = 0; i < b.valores.size(); ++i)
                q.bindValue(i, b.valores[i]);
            if (!q.exec()) {
                state.SkipWithError(q.lastError().text().toUtf8().constData());
                return;
            }
            const int campos = q.record().count();
            while (q.next()) {
                for (int i = 0; i < campos; ++i)
                    benchmark::DoNotOptimize(q.value(i));
                ++linhas;
            }
        }
    }
    state.counters["linhas_lidas"] = double(linhas);
    state.counters["instrucoes"] = double(instrucoes.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("backend", test::testBackendName());
    g_conexao = bench::backend(test::testBackendName(), preenche)->db.connection.get();
    for (int n : kTamanhos) {
        benchmark::RegisterBenchmark("Grade", BM_Grade)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("RawQt", BM_RawQt)->Arg(n)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::databases().clear();
    return 0;
}
