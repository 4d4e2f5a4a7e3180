// The import's mapping grid of a supplier's NF-e of 500 and of 1,000 items, every item remembered by an
// earlier import, built by the core (the remembered mappings read with a fixed number of statements),
// against the same grid built raw: the document read with libxml2, the mappings read set-based through Qt SQL
// directly and a row made per item. Each size has its own supplier, whose
// memory holds exactly the document's products. The backend is chosen like the suites' (KORVA_TEST_DB,
// KORVA_TEST_PG).

#include "bench/support/BenchDatabase.h"
#include "bench/support/ImportacaoXmlBench.h"
#include "bench/support/SqlBruto.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "tests/support/TestDatabase.h"
#include "xml_import/core/ImportacaoXml.h"
#include "xml_import/core/MapeamentoImportacao.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace korva;
using namespace korva::xml_import;

namespace {

db::Connection *g_conexao = nullptr;

db::Connection &conexao()
{
    return *g_conexao;
}

void preenche(db::Connection &c)
{
    bench::importacao::preenche(c, QStringLiteral("SC"), {500, 1000});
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
        m->SetXML(bench::importacao::documento(itens));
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

// ---- The raw side: the same grid built without the module, through libxml2 and Qt SQL directly. ----

// An item of the document as the grid shows it.
struct ItemXml
{
    QString cProd, xProd, NCM, CFOP, uCom, qCom, vUnCom, vProd, orig, CST, cstIpi, cstPis;
};

struct DocumentoBruto
{
    QString cnpj;
    std::vector<ItemXml> itens;
};

QString textoDe(xmlNode *n)
{
    xmlChar *c = xmlNodeGetContent(n);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(c));
    xmlFree(c);
    return s;
}

// Every element under `n`, by name, into `f` (`dentro`: the name of the nearest tax group, for CST).
void percorre(xmlNode *n, const std::function<void(const char *, const char *, xmlNode *)> &f, const char *grupo = "")
{
    for (xmlNode *k = n->children; k; k = k->next) {
        if (k->type != XML_ELEMENT_NODE)
            continue;
        const char *nome = reinterpret_cast<const char *>(k->name);
        f(grupo, nome, k);
        const bool imposto = !strcmp(nome, "ICMS") || !strcmp(nome, "IPI") || !strcmp(nome, "PIS") || !strcmp(nome, "COFINS");
        percorre(k, f, imposto ? nome : grupo);
    }
}

// The document read with libxml2 (as the model holds it read before the grid is built).
DocumentoBruto leDocumento(const QByteArray &xml)
{
    DocumentoBruto d;
    xmlDoc *doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    if (!doc)
        throw std::runtime_error("XML inválido");
    bool noEmitente = false;
    percorre(xmlDocGetRootElement(doc), [&](const char *grupo, const char *nome, xmlNode *n) {
        if (!strcmp(nome, "emit"))
            noEmitente = true;
        else if (noEmitente && !strcmp(nome, "CNPJ") && d.cnpj.isEmpty())
            d.cnpj = textoDe(n);
        else if (!strcmp(nome, "det")) {
            ItemXml it;
            percorre(n, [&](const char *g, const char *campo, xmlNode *v) {
                const QString t = [&] { return textoDe(v); }();
                if (!strcmp(campo, "cProd")) it.cProd = t;
                else if (!strcmp(campo, "xProd")) it.xProd = t;
                else if (!strcmp(campo, "NCM")) it.NCM = t;
                else if (!strcmp(campo, "CFOP")) it.CFOP = t;
                else if (!strcmp(campo, "uCom")) it.uCom = t;
                else if (!strcmp(campo, "qCom")) it.qCom = t;
                else if (!strcmp(campo, "vUnCom")) it.vUnCom = t;
                else if (!strcmp(campo, "vProd")) it.vProd = t;
                else if (!strcmp(campo, "orig")) it.orig = t;
                else if (!strcmp(campo, "CST") || !strcmp(campo, "CSOSN")) {
                    if (!strcmp(g, "ICMS")) it.CST = t;
                    else if (!strcmp(g, "IPI")) it.cstIpi = t;
                    else if (!strcmp(g, "PIS")) it.cstPis = t;
                }
            });
            d.itens.push_back(std::move(it));
        }
    });
    xmlFreeDoc(doc);
    return d;
}

// A row of the grid.
struct LinhaGrade
{
    QString produtoDe, descricaoDe, produtoPara, descricaoPara, unidadePara, naturezaPara, cstPara, ipiPara, pisPara, unidadeDe;
    QVariant almoxarifado, fator, quantidade, valorUnitario, valorTotal, classificacao;
};

struct Material
{
    QString codigo, nome, unidade;
    QVariant almoxarifado, classificacao;
    QHash<QString, QVariant> fatores; // unit -> factor
};

// The grid built raw: the supplier's remembered products with their materials, stock and conversions in one
// statement, the category's four mappings in one statement each, the category's row; a row per item, its
// mappings looked up in hashes.
void BM_RawGrade(benchmark::State &state)
{
    const int itens = int(state.range(0));
    const DocumentoBruto doc = leDocumento(bench::importacao::documento(itens));
    const QSqlDatabase db = conexao().qtDatabase();
    using bench_bruto::Sql;
    Sql materiais(db, QStringLiteral("SELECT MF.CODIGO_MATERIAL_FORNECEDOR, M.CODIGO_MATERIAL, M.NOME, M.CODIGO_UNIDADE_MEDIDA, M.ID_CLASSIFICACAO_FISCAL, "
                                     "COALESCE(M.CODIGO_ALMOXARIFADO, (SELECT MIN(E.CODIGO_ALMOXARIFADO) FROM KORVA_MAT.ESTOQUE E "
                                     "WHERE E.CODIGO_MATERIAL = M.CODIGO_MATERIAL)), C.UNIDADE_MEDIDA_CONVERSAO, C.FATOR_CONVERSAO "
                                     "FROM KORVA_MAT.FORNECEDOR F JOIN KORVA_MAT.MATERIAL_FORNECEDOR MF ON MF.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR "
                                     "JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL "
                                     "LEFT JOIN KORVA_MAT.CONVERSAO_UNIDADE C ON C.CODIGO_MATERIAL = M.CODIGO_MATERIAL WHERE F.CGC = :CGC"));
    Sql categoria(db, QStringLiteral("SELECT DESCRICAO, DEVOLUCAO, INFORMAR_QTDE_AUX_MOV_ESTOQUE FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA "
                                     "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 7"));
    Sql naturezas(db, QStringLiteral("SELECT CODIGO_NATUREZA_OPERACAO_DE, CODIGO_NATUREZA_OPERACAO_PARA FROM KORVA_MAT.DEPARA_NATUREZA_OPERACAO "
                                     "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 7"));
    Sql icms(db, QStringLiteral("SELECT CODIGO_ST_DE, CODIGO_ST_PARA FROM KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 7"));
    Sql ipi(db, QStringLiteral("SELECT CODIGO_SITUACAO_IPI_DE, CODIGO_SITUACAO_IPI_PARA FROM KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI "
                               "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 7"));
    Sql pis(db, QStringLiteral("SELECT CODIGO_ST_PIS_COFINS_DE, CODIGO_ST_PIS_COFINS_PARA FROM KORVA_MAT.DEPARA_ST_PIS_COFINS "
                               "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 7"));
    std::vector<LinhaGrade> grade;
    for (auto _ : state) {
        grade.clear();
        grade.reserve(doc.itens.size());
        QHash<QString, Material> porProduto;
        QSqlQuery &m = materiais.roda({{"CGC", doc.cnpj}});
        while (m.next()) {
            Material &mat = porProduto[m.value(0).toString()];
            if (mat.codigo.isEmpty()) {
                mat.codigo = m.value(1).toString();
                mat.nome = m.value(2).toString();
                mat.unidade = m.value(3).toString();
                mat.classificacao = m.value(4);
                mat.almoxarifado = m.value(5);
            }
            if (!m.value(6).isNull())
                mat.fatores.insert(m.value(6).toString(), m.value(7));
        }
        const auto mapa = [](Sql &sql) {
            QHash<QString, QString> h;
            QSqlQuery &q = sql.roda();
            while (q.next())
                h.insert(q.value(0).toString(), q.value(1).toString());
            return h;
        };
        QSqlQuery &cat = categoria.roda();
        benchmark::DoNotOptimize(cat.next());
        const QHash<QString, QString> natureza = mapa(naturezas), cst = mapa(icms), cstIpi = mapa(ipi), cstPis = mapa(pis);
        for (const ItemXml &it : doc.itens) {
            LinhaGrade l;
            l.produtoDe = it.cProd;
            l.descricaoDe = it.xProd;
            l.unidadeDe = it.uCom;
            l.quantidade = it.qCom.toDouble();
            l.valorUnitario = it.vUnCom.toDouble();
            l.valorTotal = it.vProd.toDouble();
            l.naturezaPara = natureza.value(it.CFOP);
            l.cstPara = cst.value(it.orig + it.CST, cst.value(it.CST));
            l.ipiPara = cstIpi.value(it.cstIpi);
            l.pisPara = cstPis.value(it.cstPis);
            const auto mat = porProduto.constFind(it.cProd);
            if (mat != porProduto.constEnd()) {
                l.produtoPara = mat->codigo;
                l.descricaoPara = mat->nome;
                l.unidadePara = mat->unidade;
                l.almoxarifado = mat->almoxarifado;
                l.classificacao = mat->classificacao;
                l.fator = mat->fatores.value(it.uCom, 1);
            }
            grade.push_back(std::move(l));
        }
    }
    if (int(grade.size()) != itens || grade.back().produtoPara.isEmpty())
        state.SkipWithError("grade incompleta");
    state.counters["linhas"] = double(grade.size());
    state.counters["instrucoes"] = 6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("backend", test::testBackendName());
    g_conexao = bench::backend(test::testBackendName(), preenche)->db.connection.get();
    bench::registraPorTamanho("Grade", BM_Grade, benchmark::kMillisecond, {500, 1000});
    bench::registraPorTamanho("RawGrade", BM_RawGrade, benchmark::kMillisecond, {500, 1000});
    return bench::executa();
}
