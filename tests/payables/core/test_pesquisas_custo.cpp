/*
 * Runs the look-up definitions for destinations, cost objects and accounting histories against
 * seeded tables, and compares the codes they list with the functions that accept or refuse a typed
 * code. SetUp writes one shared set of commitments, ledger accounts, objects and links, and
 * codigos executes a definition and collects its result column. The first two tests walk small
 * case tables over those seeds, so a change to one seeded row can move the expected set of several
 * cases.
 */
#include "tests/payables/core/PayablesFixture.h"

#include "payables/core/CustoTituloPagar.h"

#include <set>

using namespace korva::payables;
using namespace korva;

namespace {

// Commitments of company 1: 41 (active, expenses group, leaf account, linked to the user's object 900),
// 42 (inactive), 47 (linked only to object 901, not the user's; its account has a child) and 48 (a leaf
// account without links). Account 41 has two linked objects, 900 and 904; 903 is the user's too but
// linked to nothing.
class PesquisasCustoTest : public test::PayablesFixture
{
protected:
    void SetUp() override
    {
        PayablesFixture::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 'D')"));
        // Commitment 42 has the same type, group, kind of account and granted object 900 as 41 and
        // differs in ATIVO, so its absence from the lists comes down to the inactive flag.
        exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) VALUES "
                            "(41, 'Abate', 1, 1, 1), (42, 'Inativo', 0, 1, 1), (47, 'Sintética', 1, 1, 1), (48, 'Fretes', 1, 1, 1)"));
        // CONTA carries the commitment code as text, which ties commitment 41 to account 1. Row 4
        // names '47' as CONTA_PAI, and that is what makes 47 a parent account and keeps it out of
        // the unified list.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CONTA_PAI, POSSUI_CENTRO_CUSTO, CODIGO_EMPRESA) "
                            "VALUES (1, '41', 'Abate', NULL, 1, 1), (2, '42', 'Inativo', NULL, 1, 1), (3, '47', 'Sintética', NULL, 1, 1), "
                            "(4, '47.1', 'Analítica', '47', 1, 1), (5, '48', 'Fretes', NULL, 1, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (900, 'Abate', 1), (901, 'Desossa', 1), "
                            "(903, 'Graxaria', 1), (904, 'Câmara', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (1, 900), (1, 904)"));
        // Object 901 gets no row for employee 1, so the link from 47 to 901 below grants nothing.
        exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES (900, 1), (903, 1), (904, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, CONTA) VALUES "
                            "(41, 1, 900, '41'), (42, 1, 900, '42'), (47, 1, 901, '47')"));
    }
    // The codes of the look-up's returned column.
    std::set<int> codigos(const DefinicaoPesquisa &d)
    {
        const db::ResultSet rs = c->query(d.sql);
        std::set<int> out;
        // resultado counts columns from one while value takes a zero-based index: 2 reads index 1.
        // The set drops order and duplicates, so a code returned twice looks the same as one
        // returned once.
        for (int i = 0; i < rs.rowCount(); ++i)
            out.insert(rs.value(i, d.resultado - 1).toInt());
        return out;
    }
};

TEST_F(PesquisasCustoTest, TheDestinationLookUpListsWhatTheLineAccepts)
{
    const struct
    {
        bool unificado;
        int empresa;
        // 48 has a leaf account but no EMPENHO_CONTA row, so it appears only with the unified
        // chart. Company 2 has neither accounts nor links here and lists nothing either way.
        std::set<int> esperado;
    } casos[] = {{false, 1, {41}}, {true, 1, {41, 48}}, {false, 2, {}}, {true, 2, {}}};
    for (const auto &k : casos) {
        SCOPED_TRACE(testing::Message() << k.unificado << " " << k.empresa);
        const DefinicaoPesquisa d = PesquisaDestino(k.unificado, k.empresa);
        EXPECT_EQ(d.dialogo, DefinicaoPesquisa::Global5);
        EXPECT_EQ(d.resultado, 2);
        EXPECT_EQ(d.colunaPadrao, 1);
        EXPECT_EQ(d.operador, 1);
        EXPECT_TRUE(d.palavra);
        const std::set<int> listados = codigos(d);
        // The loop after this puts all four seeded codes to DestinoPermitido, so it has to refuse
        // the unlisted ones as well as accept the listed ones.
        EXPECT_EQ(listados, k.esperado);
        // The same rule decides what the edit's exit accepts.
        for (int codigo : {41, 42, 47, 48})
            EXPECT_EQ(DestinoPermitido(*c, k.unificado, codigo, k.empresa), listados.count(codigo) == 1) << codigo;
    }
    const db::ResultSet colunas = c->query(PesquisaDestino(true, 1).sql);
    // Index 1 is the column that resultado 2 returns, and its heading changes with the flag. Case
    // is ignored, so the check holds however the database spells the alias.
    EXPECT_EQ(colunas.columns().at(1).name.compare(QStringLiteral("Conta Contábil"), Qt::CaseInsensitive), 0);
    EXPECT_EQ(c->query(PesquisaDestino(false, 1).sql).columns().at(1).name.compare(QStringLiteral("Código Empenho"), Qt::CaseInsensitive), 0);
    // Only a whole number reaches the statement.
    EXPECT_FALSE(PesquisaDestino(false, QStringLiteral("1 OR 1 = 1")).sql.contains(QStringLiteral("OR 1 = 1")));
}

TEST_F(PesquisasCustoTest, TheCostObjectLookUpFollowsTheDestination)
{
    // Object 904 is linked to the account of 41 but not to the commitment in EMPENHO_CONTA, so it
    // appears for 41 only with the flag on.
    const struct
    {
        bool unificado;
        int empenho;
        std::set<int> esperado;
    } casos[] = {
        {false, 41, {900}},           // linked to the commitment for the company and the user's
        {false, 47, {}},              // 901 is not the user's
        {true, 41, {900, 904}},       // the account's own objects when it has more than one
        {true, 48, {900, 903, 904}},  // otherwise every active object of the user
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(testing::Message() << k.unificado << " " << k.empenho);
        const DefinicaoPesquisa d = PesquisaObjetoCusto(*c, k.unificado, k.empenho, 1);
        EXPECT_EQ(d.resultado, 2);
        const std::set<int> listados = codigos(d);
        EXPECT_EQ(listados, k.esperado);
        // 901 is in none of the expected sets, so it must be refused in each case.
        for (int objeto : {900, 901, 903, 904})
            EXPECT_EQ(ObjetoCustoPermitido(*c, k.unificado, objeto, k.empenho, 1), listados.count(objeto) == 1) << objeto;
    }
}

TEST_F(PesquisasCustoTest, AccountingHistoriesAndTheirPanelSwitch)
{
    // The smaller id has the later description, so a list sorted by id would start with 77 and
    // fail the check on the first row.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.HISTORICO (ID_HISTORICO, CODIGO_HISTORICO, DESCRICAO) VALUES (1, 77, 'Pagamento de frete'), "
                        "(2, 12, 'Abatimento')"));
    const DefinicaoPesquisa d = PesquisaHistoricoContabil();
    EXPECT_EQ(d.resultado, 1);
    EXPECT_EQ(d.colunaPadrao, 2);
    EXPECT_EQ(d.operador, 3);
    const db::ResultSet rs = c->query(d.sql);
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.value(0, 0).toInt(), 12); // by description
    EXPECT_EQ(DescricaoHistorico(*c, 77), QStringLiteral("Pagamento de frete"));
    // An unknown code and a null one both give an empty description instead of an error.
    EXPECT_TRUE(DescricaoHistorico(*c, 5).isEmpty());
    EXPECT_TRUE(DescricaoHistorico(*c, QVariant()).isEmpty());

    // The switch is tried with no parameter row, with 0 and with 1: a missing row counts as off.
    EXPECT_FALSE(VisualizaHistoricoTituloPagar(*c));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES ('p$_visualiza_historico_titulo_pagar', 0)"));
    EXPECT_FALSE(VisualizaHistoricoTituloPagar(*c));
    exec(QStringLiteral("UPDATE KORVA_FIS.PARAMETRO_CONTABIL SET VALOR_N = 1"));
    EXPECT_TRUE(VisualizaHistoricoTituloPagar(*c));
}

} // namespace
