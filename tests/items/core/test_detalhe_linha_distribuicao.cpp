// What the distribution line dialog reads on leaving its fields: the accounts of a direct application by
// the material's group, and the asset of a line among the companies of the invoice's group.
#include "items/core/DetalheLinhaDistribuicao.h"
#include "tests/items/core/ItemsFixture.h"

using namespace korva;
using namespace korva::items;

namespace {

// Groups of family 1: 10 with its own account 5101, 20 without one and 5201 listed for it, 30 allowing
// every consumption account. Accounts of a 'D' group: 5101, 5201, 5301 (active) and 5302 (inactive); 5401
// belongs to an 'R' group. Materials 'A' (group 10), 'B' (20), 'C' (30).
class DetalheLinhaDistCore : public test::ItemsDatabaseTest
{
protected:
    void SetUp() override
    {
        ItemsDatabaseTest::SetUp();
        insert(QStringLiteral("KORVA_GER.GRUPO_EMPENHO"), {{"CODIGO_GRUPO_EMPENHO", 1}, {"DESCRICAO", QStringLiteral("Despesas")}, {"TIPO", QStringLiteral("D")}});
        insert(QStringLiteral("KORVA_GER.GRUPO_EMPENHO"), {{"CODIGO_GRUPO_EMPENHO", 2}, {"DESCRICAO", QStringLiteral("Receitas")}, {"TIPO", QStringLiteral("R")}});
        struct Conta
        {
            int codigo, ativo, grupo;
            const char *descricao;
        };
        for (const Conta &k : {Conta{5101, 1, 1, "Sal"}, {5201, 1, 1, "Embalagens"}, {5301, 1, 1, "Limpeza"}, {5302, 0, 1, "Antiga"}, {5401, 1, 2, "Venda"}})
            insert(QStringLiteral("KORVA_GER.EMPENHO"), {{"CODIGO_EMPENHO", k.codigo}, {"DESCRICAO", QString::fromLatin1(k.descricao)}, {"ATIVO", k.ativo},
                                                         {"TIPO_EMPENHO_FINANCEIRO", 1}, {"CODIGO_GRUPO_EMPENHO", k.grupo}});
        insert(QStringLiteral("KORVA_MAT.GRUPO"), {{"CODIGO_FAMILIA", 1}, {"CODIGO_GRUPO", 10}, {"CODIGO_EMPENHO", 5101}, {"PERMITE_TODAS_CONTAS_CONSUMO", 0}});
        insert(QStringLiteral("KORVA_MAT.GRUPO"), {{"CODIGO_FAMILIA", 1}, {"CODIGO_GRUPO", 20}, {"CODIGO_EMPENHO", QVariant()}, {"PERMITE_TODAS_CONTAS_CONSUMO", 0}});
        insert(QStringLiteral("KORVA_MAT.GRUPO"), {{"CODIGO_FAMILIA", 1}, {"CODIGO_GRUPO", 30}, {"CODIGO_EMPENHO", QVariant()}, {"PERMITE_TODAS_CONTAS_CONSUMO", 1}});
        insert(QStringLiteral("KORVA_MAT.GRUPO_OBJETO_EMPENHO"), {{"CODIGO_FAMILIA", 1}, {"CODIGO_GRUPO", 20}, {"CODIGO_EMPENHO", 5201}});
        // Listed for group 10 as well: a group with its own account keeps to it.
        insert(QStringLiteral("KORVA_MAT.GRUPO_OBJETO_EMPENHO"), {{"CODIGO_FAMILIA", 1}, {"CODIGO_GRUPO", 10}, {"CODIGO_EMPENHO", 5301}});
        int seq = 1;
        for (const auto &[material, grupo] : {std::pair{"A", 10}, {"B", 20}, {"C", 30}})
            insert(QStringLiteral("KORVA_MAT.MATERIAL"), {{"SEQUENCIAL_MATERIAL", seq++}, {"CODIGO_MATERIAL", QString::fromLatin1(material)},
                                                          {"NOME", QString::fromLatin1(material)}, {"CODIGO_FAMILIA", 1}, {"CODIGO_GRUPO", grupo}});
    }
};

TEST_F(DetalheLinhaDistCore, DirectApplicationKeepsToTheAccountsOfTheMaterialsGroup)
{
    struct Caso
    {
        const char *material;
        int conta;
        const char *descricao; // empty: refused
    };
    for (const Caso &k : {Caso{"A", 5101, "Sal"}, {"A", 5301, ""}, {"B", 5201, "Embalagens"}, {"B", 5101, ""}, {"C", 5301, "Limpeza"}, {"C", 5302, ""},
                          {"C", 5401, ""}, {"C", 9999, ""}}) {
        const auto d = EmpenhoAplicacaoDireta(conn(), k.conta, QString::fromLatin1(k.material));
        if (*k.descricao)
            EXPECT_EQ(d.value_or(QString()), QString::fromLatin1(k.descricao)) << k.material << " " << k.conta;
        else
            EXPECT_FALSE(d.has_value()) << k.material << " " << k.conta;
    }
    EXPECT_FALSE(EmpenhoAplicacaoDireta(conn(), QVariant(), QStringLiteral("C")).has_value());
}

// Company 1 is a branch of 10, which has another branch 2; company 3 is apart.
TEST_F(DetalheLinhaDistCore, TheAssetOfALineAmongTheCompaniesOfTheGroup)
{
    insert(QStringLiteral("KORVA_FIS.FILIAL"), {{"CODIGO_EMPRESA", 10}, {"CODIGO_EMPRESA_FILIAL", 1}});
    insert(QStringLiteral("KORVA_FIS.FILIAL"), {{"CODIGO_EMPRESA", 10}, {"CODIGO_EMPRESA_FILIAL", 2}});
    struct Bem
    {
        int id, codigo, empresa;
        QVariant objeto, baixa;
    };
    for (const Bem &b : {Bem{1, 60, 1, 8, QVariant()}, {2, 61, 10, QVariant(), QVariant()}, {3, 62, 2, QVariant(), QDate(2025, 6, 30)}, {4, 63, 3, QVariant(), QVariant()}})
        insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", b.id}, {"CODIGO_BEM", b.codigo}, {"DESCRICAO", QStringLiteral("Bem %1").arg(b.codigo)},
                                                 {"CODIGO_EMPRESA", b.empresa}, {"CODIGO_OBJETO_CUSTO", b.objeto}, {"DATA_BAIXA", b.baixa}});
    struct Caso
    {
        int codigo;
        bool encontrado, ativo;
    };
    for (const Caso &k : {Caso{60, true, true}, {61, true, true}, {62, true, false}, {63, false, false}, {99, false, false}}) {
        const BemLinhaDistribuicao b = LeBemLinhaDistribuicao(conn(), k.codigo, 1);
        EXPECT_EQ(b.encontrado, k.encontrado) << k.codigo;
        EXPECT_EQ(b.ativo, k.ativo) << k.codigo;
    }
    const BemLinhaDistribuicao b = LeBemLinhaDistribuicao(conn(), 60, 1);
    EXPECT_EQ(b.descricao, QStringLiteral("Bem 60"));
    EXPECT_EQ(b.codigoObjetoCusto.toInt(), 8);
}

} // namespace
