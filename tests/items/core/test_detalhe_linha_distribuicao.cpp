// What the distribution line dialog reads on leaving its fields: the accounts of a direct application by
// the material's group, the asset of a line among the companies of the invoice's group, what the category asks
// of a line and its maintenance and fleet service orders.
#include "items/core/DetalheLinhaDistribuicao.h"
#include "items/core/DialogosNota.h"
#include "platform/db/Connection.h"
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
        ReferenciaNota semReferencia;
        semReferencia.codigoMaterial = QString::fromLatin1(k.material);
        const auto d = EmpenhoAplicacaoDireta(conn(), k.conta, semReferencia, 1);
        if (*k.descricao)
            EXPECT_EQ(d.value_or(QString()), QString::fromLatin1(k.descricao)) << k.material << " " << k.conta;
        else
            EXPECT_FALSE(d.has_value()) << k.material << " " << k.conta;
    }
    ReferenciaNota c;
    c.codigoMaterial = QStringLiteral("C");
    EXPECT_FALSE(EmpenhoAplicacaoDireta(conn(), QVariant(), c, 1).has_value());
}

// The invoice's reference kind on the two account sources of a line that apply it. Company 1 is a branch of
// 10. Invoice 100 refers to invoice 200, whose cost line carries 5201. The stock-expense account of group 30
// (material 'C') is 5301 for company 1 and 5201 for company 10; group 10 (material 'A') has one only for
// company 10 (5101). Under the unified chart 5101, 5201 and 5301 are leaf accounts of company 1.
TEST_F(DetalheLinhaDistCore, TheReferenceKindOnTheLinesAccountSources)
{
    insert(QStringLiteral("KORVA_FIS.FILIAL"), {{"CODIGO_EMPRESA", 10}, {"CODIGO_EMPRESA_FILIAL", 1}});
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"),
           {{"ID_NOTA_ENTRADA_DOCUMENTOS", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 100}, {"TIPO", QStringLiteral("E")}, {"NOTA_ENTRADA_RELACIONADA", 200}});
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_CUSTO"),
           {{"ID_NOTA_ENTRADA_CUSTO", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 200}, {"CODIGO_EMPENHO", 5201}, {"VALOR", 10}});
    for (const auto &[empresa, grupo, conta] : {std::tuple{1, 30, 5301}, {10, 30, 5201}, {10, 10, 5101}})
        insert(QStringLiteral("KORVA_MAT.GRUPO_CONTA_CONTABIL"),
               {{"CODIGO_FAMILIA", 1}, {"CODIGO_GRUPO", grupo}, {"CODIGO_EMPRESA", empresa}, {"CONTA_DESPESA_ESTOQUE", conta}});
    int id = 1;
    for (const char *conta : {"5101", "5201", "5301"})
        insert(QStringLiteral("KORVA_FIS.CONTA_CONTABIL"),
               {{"CODIGO_CONTA_CONTABIL", id++}, {"CODIGO_EMPRESA", 1}, {"CONTA", QString::fromLatin1(conta)}, {"DESCRICAO", QString::fromLatin1(conta)}});

    struct Caso
    {
        bool unificado; // else direct application
        int tipo;
        const char *material;
        QStringList oferecidas; // by the look-up
        QStringList aceitas;    // by the check, among 5101, 5201 and 5301
    };
    const Caso casos[] = {
        {false, 0, "C", {"5101", "5201", "5301"}, {"5101", "5201", "5301"}},
        {false, 1, "C", {"5201"}, {"5201"}},
        {false, 1, "A", {}, {}},
        // Kind 2: the look-up also offers the head company's group account, the check wants the company's.
        {false, 2, "C", {"5201", "5301"}, {"5301"}},
        {false, 2, "A", {"5101"}, {}},
        {true, 0, "C", {"5101", "5201", "5301"}, {"5101", "5201", "5301"}},
        {true, 1, "C", {"5201"}, {"5201"}},
        {true, 2, "C", {"5201", "5301"}, {"5301"}},
        {true, 2, "A", {"5101"}, {}},
    };
    for (const Caso &k : casos) {
        ReferenciaNota r;
        r.tipo = k.tipo;
        r.sequencialNota = 100;
        r.codigoMaterial = QString::fromLatin1(k.material);
        const PesquisaItem p = k.unificado ? pesquisaEmpenho(conn().user(), true, 1, r) : PesquisaEmpenhosAplicacaoDireta(r, 1);
        const db::ResultSet rs = conn().query(p.sql, p.params);
        QStringList oferecidas;
        for (int i = 0; i < rs.rowCount(); ++i)
            oferecidas << QString::number(rs.value(i, p.resultado - 1).toInt());
        oferecidas.sort();
        QStringList aceitas;
        for (int conta : {5101, 5201, 5301})
            if (k.unificado ? empenhoValido(conn(), true, conta, 1, r).has_value() : EmpenhoAplicacaoDireta(conn(), conta, r, 1).has_value())
                aceitas << QString::number(conta);
        EXPECT_EQ(oferecidas, k.oferecidas) << k.unificado << " " << k.tipo << " " << k.material;
        EXPECT_EQ(aceitas, k.aceitas) << k.unificado << " " << k.tipo << " " << k.material;
    }

    // The invoice's own cost line (no material): kind 2 takes the groups of the invoice's items, and its
    // account look-up also the head company's.
    insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {{"SEQUENCIAL_ITEM_ENTRADA", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 100}, {"CODIGO_MATERIAL", QStringLiteral("C")}});
    ReferenciaNota nota;
    nota.tipo = 2;
    nota.sequencialNota = 100;
    const PesquisaItem contas = pesquisaContaContabil(1, nota);
    const db::ResultSet rs = conn().query(contas.sql, contas.params);
    QStringList oferecidas;
    for (int i = 0; i < rs.rowCount(); ++i)
        oferecidas << rs.value(i, 0).toString();
    oferecidas.sort();
    EXPECT_EQ(oferecidas, (QStringList{"5201", "5301"}));
    EXPECT_TRUE(empenhoValido(conn(), true, 5301, 1, nota).has_value());
    EXPECT_FALSE(empenhoValido(conn(), true, 5201, 1, nota).has_value());
}

// Company 1 is a branch of 10, which has another branch 2; company 3 is apart. A line's asset is fleet
// equipment or an industrial object: 60 active equipment (cost object 8), 61 an industrial object of
// company 10, 62 inactive equipment of company 2, 63 active equipment of company 3, 64 neither, 65 inactive
// equipment that is an industrial object as well.
TEST_F(DetalheLinhaDistCore, TheAssetOfALineAmongTheCompaniesOfTheGroup)
{
    insert(QStringLiteral("KORVA_FIS.FILIAL"), {{"CODIGO_EMPRESA", 10}, {"CODIGO_EMPRESA_FILIAL", 1}});
    insert(QStringLiteral("KORVA_FIS.FILIAL"), {{"CODIGO_EMPRESA", 10}, {"CODIGO_EMPRESA_FILIAL", 2}});
    struct Bem
    {
        int id, codigo, empresa;
        QVariant objeto;
        const char *equipamento; // ATIVO_INATIVO of its fleet equipment, empty when none
        bool industria;
    };
    for (const Bem &b : {Bem{1, 60, 1, 8, "A", false}, {2, 61, 10, QVariant(), "", true}, {3, 62, 2, QVariant(), "I", false},
                         {4, 63, 3, QVariant(), "A", false}, {5, 64, 1, QVariant(), "", false}, {6, 65, 1, QVariant(), "I", true}}) {
        insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", b.id}, {"CODIGO_BEM", b.codigo}, {"DESCRICAO", QStringLiteral("Bem %1").arg(b.codigo)},
                                                 {"CODIGO_EMPRESA", b.empresa}, {"CODIGO_OBJETO_CUSTO", b.objeto}});
        if (*b.equipamento)
            insert(QStringLiteral("KORVA_FRO.EQUIPAMENTO"), {{"CODIGO_EQUIPAMENTO", 100 + b.id}, {"ID_BEM", b.id}, {"ATIVO_INATIVO", QString::fromLatin1(b.equipamento)}});
        if (b.industria)
            insert(QStringLiteral("KORVA_MAN.OBJETO_INDUSTRIA"), {{"ID_OBJETO_INDUSTRIA", 200 + b.id}, {"ID_BEM", b.id}, {"DESCRICAO", QStringLiteral("Caldeira")}});
    }
    struct Caso
    {
        int codigo;
        bool encontrado, ativo;
    };
    for (const Caso &k : {Caso{60, true, true}, {61, true, true}, {62, true, false}, {63, false, false}, {64, false, false}, {65, true, true},
                          {99, false, false}}) {
        const BemLinhaDistribuicao b = LeBemLinhaDistribuicao(conn(), k.codigo, 1);
        EXPECT_EQ(b.encontrado, k.encontrado) << k.codigo;
        EXPECT_EQ(b.ativo, k.ativo) << k.codigo;
    }
    const BemLinhaDistribuicao b = LeBemLinhaDistribuicao(conn(), 60, 1);
    EXPECT_EQ(b.descricao, QStringLiteral("Bem 60"));
    EXPECT_EQ(b.codigoObjetoCusto.toInt(), 8);

    // The look-up offers the active equipment and the industrial objects of every company, by description.
    const db::ResultSet rs = conn().query(SqlBensLinhaDistribuicao());
    QStringList oferecidos;
    for (int r = 0; r < rs.rowCount(); ++r)
        oferecidos << rs.value(r, 1).toString();
    EXPECT_EQ(oferecidos, (QStringList{"60", "61", "63", "65"}));
}

// Invoice 100 of category 1 (assets, industrial maintenance), 101 of category 2 (fleet orders), 102 of
// category 3 (orders not required).
TEST_F(DetalheLinhaDistCore, WhatTheCategoryAsksOfALine)
{
    struct Caso
    {
        int nota, informar, exige;
        const char *tipo;
        bool equipamento, manutencao, frotas;
    };
    const Caso casos[] = {{100, 1, 1, "M", true, true, false}, {101, 0, 1, "f", false, false, true}, {102, 1, 0, "M", true, false, false}};
    for (const Caso &k : casos) {
        insert(QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"), {{"SEQUENCIAL_CATEGORIA_ENTRADA", k.nota - 99}, {"INFORMAR_EQUIPAMENTO_ITEM", k.informar},
                                                                    {"EXIGE_OS_MNT_APLICACAO_DIRETA", k.exige}, {"TIPO_OS_APLICACAO_DIRETA", QString::fromLatin1(k.tipo)}});
        insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA"), {{"SEQUENCIAL_NOTA_ENTRADA", k.nota}, {"SEQUENCIAL_CATEGORIA_ENTRADA", k.nota - 99}});
    }
    for (const Caso &k : casos) {
        const CategoriaLinhaDistribuicao c = LeCategoriaLinhaDistribuicao(conn(), k.nota);
        EXPECT_EQ(c.informarEquipamento, k.equipamento) << k.nota;
        EXPECT_EQ(c.manutencaoIndustrial(), k.manutencao) << k.nota;
        EXPECT_EQ(c.ordemFrotas(), k.frotas) << k.nota;
    }
    EXPECT_FALSE(LeCategoriaLinhaDistribuicao(conn(), 999).exigeOs);
}

// Maintenance orders 501 (open), 502 (closed), 503 (open, newer); purchase requests of invoice 100's orders
// name 503 and 502, a request of another invoice names 501.
TEST_F(DetalheLinhaDistCore, TheMaintenanceOrdersOfALine)
{
    insert(QStringLiteral("KORVA_MAN.OBJETO_INDUSTRIA"), {{"ID_OBJETO_INDUSTRIA", 1}, {"DESCRICAO", QStringLiteral("Caldeira")}});
    insert(QStringLiteral("KORVA_MAN.ORDEM_SERVICO"), {{"SEQUENCIAL_ORDEM_SERVICO", 501}, {"ID_OBJETO_INDUSTRIA", 1}, {"DESCRICAO", QStringLiteral("Troca de válvula")},
                                                      {"DATA_ABERTURA", QDate(2026, 1, 5)}});
    insert(QStringLiteral("KORVA_MAN.ORDEM_SERVICO"), {{"SEQUENCIAL_ORDEM_SERVICO", 502}, {"DESCRICAO", QStringLiteral("Revisão")},
                                                      {"DATA_ABERTURA", QDate(2026, 1, 2)}, {"DATA_ENCERRAMENTO", QDate(2026, 1, 3)}});
    insert(QStringLiteral("KORVA_MAN.ORDEM_SERVICO"), {{"SEQUENCIAL_ORDEM_SERVICO", 503}, {"ID_OBJETO_INDUSTRIA", 1}, {"DATA_ABERTURA", QDate(2026, 2, 1)}});
    struct Pedido
    {
        int nota, numero, item;
        QVariant ordem;
    };
    for (const Pedido &p : {Pedido{100, 7, 71, 503}, {100, 8, 81, 502}, {100, 8, 82, QVariant()}, {200, 9, 91, 501}}) {
        insert(QStringLiteral("KORVA_MAT.ORDEM_COMPRA_ENTREGUE"), {{"ID_ORDEM_COMPRA_ENTREGUE", p.item}, {"SEQUENCIAL_NOTA_ENTRADA", p.nota},
                                                                   {"NUMERO_ORDEM_COMPRA", p.numero}, {"ANO_ORDEM_COMPRA", 2026}});
        insert(QStringLiteral("KORVA_MAT.ITEM_COMPRA"), {{"ID_ITEM_COMPRA", p.item}, {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", p.numero},
                                                         {"CODIGO_MATERIAL", QStringLiteral("A")}});
        insert(QStringLiteral("KORVA_MAT.SOLICITACAO_COMPRA"), {{"ID_SOLICITACAO_COMPRA", p.item}, {"ID_ITEM_COMPRA", p.item}, {"SEQUENCIAL_ORDEM_SERVICO", p.ordem}});
    }
    EXPECT_EQ(OrdensServicoIndustrialNota(conn(), 100), (QVector<double>{502, 503}));
    EXPECT_EQ(OrdensServicoIndustrialNota(conn(), 100, true), (QVector<double>{503})) << "502 is closed";
    EXPECT_TRUE(OrdensServicoIndustrialNota(conn(), 300).isEmpty());

    // An order is read by number whether open or not.
    EXPECT_EQ(DescricaoOrdemServicoManutencao(conn(), 502).value_or(QStringLiteral("?")), QStringLiteral("Revisão"));
    EXPECT_FALSE(DescricaoOrdemServicoManutencao(conn(), 599).has_value());
    EXPECT_FALSE(DescricaoOrdemServicoManutencao(conn(), QVariant()).has_value());

    // The look-up offers the open ones, newest first.
    const db::ResultSet rs = conn().query(SqlOrdensServicoManutencao());
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.value(0, 0).toInt(), 503);
    EXPECT_EQ(rs.value(0, 1).toString(), QStringLiteral("Caldeira")) << "an order without a description shows its object's";
    EXPECT_EQ(rs.value(1, 0).toInt(), 501);
}

// Asset 70 is equipment 170 with orders 601 (open, 10/03/2026), 602 (closed) and 604 (open, newer);
// asset 71 is equipment 171 with order 603 (open).
TEST_F(DetalheLinhaDistCore, TheFleetOrdersOfAnAsset)
{
    for (const auto &[id, codigo] : {std::pair{1, 70}, {2, 71}}) {
        insert(QStringLiteral("KORVA_FIS.BEM"), {{"ID_BEM", id}, {"CODIGO_BEM", codigo}, {"DESCRICAO", QStringLiteral("Caminhão")}, {"CODIGO_EMPRESA", 1}});
        insert(QStringLiteral("KORVA_FRO.EQUIPAMENTO"), {{"CODIGO_EQUIPAMENTO", 100 + codigo}, {"ID_BEM", id}, {"ATIVO_INATIVO", QStringLiteral("A")}});
    }
    struct Ordem
    {
        int numero, equipamento;
        QDate abertura, encerramento;
    };
    for (const Ordem &o : {Ordem{601, 170, QDate(2026, 3, 10), QDate()}, {602, 170, QDate(2026, 3, 1), QDate(2026, 3, 2)},
                           {603, 171, QDate(2026, 3, 11), QDate()}, {604, 170, QDate(2026, 4, 2), QDate()}})
        insert(QStringLiteral("KORVA_FRO.ORDEM_SERVICO"), {{"SEQUENCIAL_ORDEM_SERVICO", o.numero}, {"CODIGO_EQUIPAMENTO", o.equipamento},
                                                          {"DATA_ABERTURA", o.abertura}, {"DATA_ENCERRAMENTO", o.encerramento.isValid() ? QVariant(o.encerramento) : QVariant()}});
    struct Caso
    {
        QVariant bem, ordem;
        QDate abertura; // invalid: refused
    };
    for (const Caso &k : {Caso{70, 601, QDate(2026, 3, 10)}, {70, 602, QDate()}, {70, 603, QDate()}, {71, 603, QDate(2026, 3, 11)}, {QVariant(), 601, QDate()},
                          {70, 0, QDate()}}) {
        const std::optional<QDate> d = AberturaOrdemServicoFrotas(conn(), k.bem, k.ordem);
        EXPECT_EQ(d.value_or(QDate()), k.abertura) << k.bem.toString().toStdString() << "/" << k.ordem.toInt();
    }
    const db::ResultSet rs = conn().query(SqlOrdensServicoFrotas(), db::Params{}.set(QStringLiteral("B"), 70, db::ParamType::Float));
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.value(0, 0).toInt(), 604);
    EXPECT_EQ(rs.value(1, 0).toInt(), 601);
}

TEST(DetalheLinhaDistOrdem, WhatALineShowsOfItsOrder)
{
    EXPECT_EQ(DescricaoOrdemServicoLinha(QDate(2026, 3, 10), QStringLiteral("Revisão")), QStringLiteral("10/03/2026"));
    EXPECT_EQ(DescricaoOrdemServicoLinha(QVariant(), QStringLiteral("Revisão")), QStringLiteral("Revisão"));
    EXPECT_EQ(DescricaoOrdemServicoLinha(QVariant(), QString(300, QLatin1Char('x'))).size(), 255);
    EXPECT_TRUE(DescricaoOrdemServicoLinha(QVariant(), QVariant()).isEmpty());
}

} // namespace
