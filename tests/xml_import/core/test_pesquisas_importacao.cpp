/*
 * Checks which rows the look-ups of the import offer, in which order and with which default
 * column, by running their SQL on seeded tables. SetUp stores a small set of rows in which some
 * must be left out, such as a blocked material or a warehouse without stock. The first test copies
 * a base state for each case, changes a few fields and passes it with a kind number to
 * pesquisaImportacao, which gives a look-up or nothing. The second calls pesquisaNaturezas
 * directly and keeps changing one state, so its steps build on each other and their order matters.
 */
#include "xml_import/core/PesquisasImportacao.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::xml_import;

namespace {

// Materials 100, 200, 300 active and 400 blocked; orders 2026/15 (material 100), 2026/16 (material 200)
// and 2026/17 (material 300); bulletin 5 holds the product of material 200. Entry natures 1102 ('DE') and
// 2102 ('FE') and exit nature 5102. Company 1 in SC; supplier 701 in PR (entity CNPJ 11444777000161),
// supplier 702 in SC (22333444000172). Material 100 converts into CX and UN and has stock in warehouse 3.
class PesquisasImportacaoTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) VALUES (1, 'FRIGORIFICO UM', 'SC')"));
        // Material 400 is the only one with situation B. It appears in no expected list, which
        // shows that blocked materials are left out.
        for (const auto &[seq, codigo, situacao] : std::initializer_list<std::tuple<int, const char *, const char *>>{
                 {1, "100", "D"}, {2, "200", "D"}, {3, "300", "D"}, {4, "400", "B"}})
            exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_PRODUTO_IMPORTACAO) "
                                "VALUES (:S, :C, :N, :T, :P)"),
                 {{QStringLiteral("S"), seq}, {QStringLiteral("C"), QString::fromLatin1(codigo)},
                  {QStringLiteral("N"), QStringLiteral("MATERIAL %1").arg(QString::fromLatin1(codigo))},
                  {QStringLiteral("T"), QString::fromLatin1(situacao)}, {QStringLiteral("P"), QString(QStringLiteral("P") + QString::fromLatin1(codigo))}});
        // Each order holds a single material, so the codes a look-up puts first tell which orders
        // it used.
        for (const auto &[id, numero, material] : std::initializer_list<std::tuple<int, int, const char *>>{{1, 15, "100"}, {2, 16, "200"}, {3, 17, "300"}})
            exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL) VALUES (:I, 2026, :N, :M)"),
                 {{QStringLiteral("I"), id}, {QStringLiteral("N"), numero}, {QStringLiteral("M"), QString::fromLatin1(material)}});
        // A bulletin's item names a product, not a material. Product 9 is the step that leads from
        // bulletin 5 to material 200.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (9, '200')"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO) VALUES (1, 5, 9)"));
        // The exit nature 5102 is there to be left out: no look-up of natures below may offer it,
        // even when that very code is typed.
        for (const auto &[seq, codigo, tipo, operacao] : std::initializer_list<std::tuple<int, const char *, const char *, const char *>>{
                 {1, "1102", "DE", "E"}, {2, "2102", "FE", "E"}, {3, "5102", "DS", "S"}})
            exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                                "VALUES (:S, :C, 'NATUREZA', :T, :O)"),
                 {{QStringLiteral("S"), seq}, {QStringLiteral("C"), QString::fromLatin1(codigo)}, {QStringLiteral("T"), QString::fromLatin1(tipo)},
                  {QStringLiteral("O"), QString::fromLatin1(operacao)}});
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF) VALUES (50, 'SERRA AZUL', '11444777000161', 'PR')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) VALUES (701, 'SERRA AZUL', '11444777000161', 'PR', 50)"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF) VALUES (60, 'RIO NEGRO', '22333444000172', 'SC')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) VALUES (702, 'RIO NEGRO', '22333444000172', 'SC', 60)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('CX', 'CAIXA')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'UNIDADE')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('KG', 'QUILO')"));
        // Material 100 has no conversion into KG, and material 200 has only that one. The units
        // look-up must therefore give CX and UN for material 100, not every unit in the table.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES ('100', 'UN', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES ('100', 'CX', 12)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES ('200', 'KG', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (3, 'CENTRAL', 1)"));
        // Warehouse 4 belongs to the same company but has no stock row, so the warehouse look-up
        // for material 100 must give only 3.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (4, 'MANUTENCAO', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE) VALUES ('100', 3, 10)"));
    }

    static QStringList codigos(const Pesquisa &p) { return test::codigosPesquisa(p); }
};

TEST_F(PesquisasImportacaoTest, KindsOfferTheirRowsWithBoundValues)
{
    // The starting point of all cases: a company in SC, a supplier in PR, and a supplier CFOP
    // starting with 1, which sets no NF-e rule. Unless a case changes this, natures are chosen by
    // comparing the two states, which differ, so the type is FE and the result 2102.
    EstadoPesquisa base;
    base.CodigoEmpresa = 1;
    base.UfDestinatario = QStringLiteral("SC");
    base.CNPJEmitente = QStringLiteral("11444777000161");
    base.codigo_fornecedor = 701;
    base.produtoPara = QStringLiteral("100");
    base.cfopDe = QStringLiteral("1102");
    // Each case names the kind, the change to the base state, the codes expected in order and the
    // default column. For materials the column is 2 once an order is chosen and 3 otherwise. Codes
    // 100 and 200 come twice in the first case because the materials of the orders are put ahead
    // of the full list, not taken out of it. The altered order text matches no order, so only the
    // full list remains, still with column 2.
    struct Caso
    {
        const char *titulo;
        int tipo;
        std::function<void(EstadoPesquisa &)> ajusta;
        QStringList esperado;
        int coluna;
    } casos[] = {
        {"materials of two chosen orders first, then every active material", 0,
         [](EstadoPesquisa &e) { e.ordensCompra = {QStringLiteral("2026/15"), QStringLiteral("2026/16")}; },
         {"100", "200", "100", "200", "300"}, 2},
        {"an order text is a bound value, not SQL", 0,
         [](EstadoPesquisa &e) { e.ordensCompra = {QStringLiteral("2026/15') OR ('1'='1")}; }, {"100", "200", "300"}, 2},
        {"without orders the active materials", 0, [](EstadoPesquisa &) {}, {"100", "200", "300"}, 3},
        {"a current bulletin limits to its materials", 0,
         [](EstadoPesquisa &e) { e.solicitaBoletim = e.haBoletins = true; e.boletimAtual = 5; }, {"200"}, 3},
        {"a bulletin of id 0 offers every active material", 0,
         [](EstadoPesquisa &e) { e.solicitaBoletim = e.haBoletins = true; e.boletimAtual = 0; }, {"100", "200", "300"}, 3},
        {"NF-e supplier CFOP 5: entry natures beginning with 1", 1, [](EstadoPesquisa &e) { e.cfopDe = QStringLiteral("5102"); }, {"1102"}, 2},
        {"NF-e supplier CFOP 6: entry natures beginning with 2", 1, [](EstadoPesquisa &e) { e.cfopDe = QStringLiteral("6101"); }, {"2102"}, 2},
        {"no rule, supplier of another state: 'FE'", 1, [](EstadoPesquisa &) {}, {"2102"}, 2},
        {"no rule, supplier of the company's state: 'DE'", 1, [](EstadoPesquisa &e) { e.CNPJEmitente = QStringLiteral("22333444000172"); }, {"1102"}, 2},
        {"an issuer that is no supplier counts as another state", 1, [](EstadoPesquisa &e) { e.CNPJEmitente = QStringLiteral("99999999000199"); },
         {"2102"}, 2},
        {"a CT-e has no NF-e rule", 1, [](EstadoPesquisa &e) { e.ehNFe = false; e.cfopDe = QStringLiteral("5352"); }, {"2102"}, 2},
        {"ICMS situations", 2, [](EstadoPesquisa &) {}, {}, 2},
        {"warehouses holding the material", 5, [](EstadoPesquisa &) {}, {"3"}, 2},
        {"suppliers", 6, [](EstadoPesquisa &) {}, {"701", "702"}, 2},
        {"units the material converts into", 7, [](EstadoPesquisa &) {}, {"CX", "UN"}, 2},
        {"accounts of a material without group", 8, [](EstadoPesquisa &) {}, {}, 2},
        {"cost objects of the user", 9, [](EstadoPesquisa &e) { e.contaContabil = 3101; }, {}, 2},
        {"remittance invoices", 10, [](EstadoPesquisa &) {}, {}, 2},
    };
    // Some cases expect no rows because SetUp adds none for their kind. They still check that the
    // statement runs with its parameters and that the default column is right. In the case of the
    // supplier from SC only the CNPJ changes while codigo_fornecedor stays 701, so the state
    // compared is the one found by CNPJ.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.titulo);
        // A fresh copy for each case, so that the orders or bulletin set by one do not reach the
        // next.
        EstadoPesquisa e = base;
        c.ajusta(e);
        const std::optional<Pesquisa> p = pesquisaImportacao(c.tipo, e);
        // Stops the test here when there is no look-up, because the lines below read the
        // optional's content.
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->colunaPadrao, c.coluna);
        EXPECT_EQ(codigos(*p), c.esperado);
    }
    // Numbers on either side of the range of kinds, 11 and -1, give an empty optional and not a
    // default look-up.
    EXPECT_FALSE(pesquisaImportacao(11, base).has_value());
    EXPECT_FALSE(pesquisaImportacao(-1, base).has_value());
}

TEST_F(PesquisasImportacaoTest, StateExceptionAndTypedCfopCheck)
{
    // Company in SC, supplier in PR and no NF-e rule, so without an exception only 2102 is
    // offered. The steps below change one condition at a time to show what it takes for 1102 to
    // join it.
    EstadoPesquisa e;
    e.CodigoEmpresa = 1;
    e.UfDestinatario = QStringLiteral("SC");
    e.CNPJEmitente = QStringLiteral("11444777000161");
    e.cfopDe = QStringLiteral("1102");
    e.categoria = QStringLiteral("7");
    // The exception ties category 7 to SC, the state of the company. The row alone changes
    // nothing: the first check still gives only 2102.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_EXCECAO_UF_CFOP (SEQUENCIAL_CATEGORIA_ENTRADA, UF) VALUES (7, 'SC')"));
    EXPECT_EQ(codigos(pesquisaNaturezas(e)), QStringList{QStringLiteral("2102")}); // interstate transport not admitted
    // With both the exception row and this permission, the natures of the company's own state are
    // offered next to the interstate ones.
    e.permiteTransporteInterestadual = true;
    EXPECT_EQ(codigos(pesquisaNaturezas(e)), (QStringList{QStringLiteral("1102"), QStringLiteral("2102")}));
    // Category 8 has no exception row, so the permission by itself is not enough either and the
    // list is back to 2102.
    e.categoria = QStringLiteral("8");
    EXPECT_EQ(codigos(pesquisaNaturezas(e)), QStringList{QStringLiteral("2102")});
    // The check of a typed CFOP: the supplier by its CNPJ, and only the typed code.
    e.permiteTransporteInterestadual = false;
    // A typed code narrows the same look-up and does not bypass its conditions. So 2102 is found,
    // 1102 is not because the supplier is from another state, and 5102 is not because it is an
    // exit nature. An empty result means that the typed code is not admitted.
    EXPECT_EQ(codigos(pesquisaNaturezas(e, QStringLiteral("2102"))), QStringList{QStringLiteral("2102")});
    EXPECT_TRUE(codigos(pesquisaNaturezas(e, QStringLiteral("1102"))).isEmpty());
    EXPECT_TRUE(codigos(pesquisaNaturezas(e, QStringLiteral("5102"))).isEmpty());
}

} // namespace
