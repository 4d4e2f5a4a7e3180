#include "tests/payables/core/PayablesFixture.h"

#include "payables/core/CustoTituloPagar.h"

using namespace korva::payables;
using namespace korva;

namespace {

// Commitments 41 (active, expenses group), 42 (inactive), 43 (group of another type), 45 and 46; their
// ledger accounts: 41 with the cost-centre flag and one linked object (900), 44 without the flag, 45 with
// a child account, 46 of company 1 (of which 3 is a branch) with two linked objects. The user may use
// the cost objects 900 and 902 (902 inactive), not 901.
class CustoTituloPagarTest : public test::PayablesFixture
{
protected:
    void SetUp() override
    {
        PayablesFixture::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 'D'), (2, 'R')"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) VALUES "
                            "(41, ' Despesas de abate ', 1, 1, 1), (42, 'Inativo', 0, 1, 1), (43, 'Receitas', 1, 1, 2), (44, 'Fretes', 1, 1, 1), "
                            "(45, 'Sintética', 1, 1, 1), (46, 'Energia', 1, 1, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CONTA_PAI, POSSUI_CENTRO_CUSTO, CODIGO_EMPRESA) "
                            "VALUES (1, '41', 'Despesas de abate', NULL, 1, 1), (2, '44', 'Fretes', NULL, 0, 1), (3, '45', 'Sintética', NULL, 1, 1), "
                            "(4, '45.1', 'Analítica', '45', 1, 1), (5, '46', 'Energia', NULL, 1, 1), (6, '42', 'Inativo', NULL, 1, 1), "
                            "(7, '43', 'Receitas', NULL, 1, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 3)"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (900, 'Abate', 1), (901, 'Desossa', 1), "
                            "(902, 'Antigo', 0)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (1, 900), (5, 900), (5, 901)"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES (900, 1), (902, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, CONTA) VALUES "
                            "(41, 1, 900, '41'), (41, 1, 901, '41'), (43, 1, 900, '43'), (44, 1, NULL, '44')"));
    }
};

TEST_F(CustoTituloPagarTest, TheAccountDecidesTheCostObject)
{
    const ContaContabil unica = LeContaContabil(*c, 41, 1);
    ASSERT_TRUE(unica.encontrada);
    EXPECT_EQ(unica.possuiObjetoCusto, 1);
    EXPECT_EQ(unica.codigoObjetoCusto.toInt(), 900);
    EXPECT_EQ(unica.descricaoObjetoCusto, QStringLiteral("Abate"));
    EXPECT_EQ(DecideObjetoCusto(unica), ObjetoCustoDaConta::Preenche);
    // Two linked objects, read for the branch through its parent company: the user chooses.
    const ContaContabil duas = LeContaContabil(*c, 46, 3);
    EXPECT_EQ(duas.possuiObjetoCusto, 2);
    EXPECT_TRUE(duas.codigoObjetoCusto.isNull());
    EXPECT_EQ(DecideObjetoCusto(duas), ObjetoCustoDaConta::Libera);
    EXPECT_EQ(DecideObjetoCusto(LeContaContabil(*c, 44, 1)), ObjetoCustoDaConta::Limpa);
    // No account of company 2: cleared and locked as well.
    EXPECT_FALSE(LeContaContabil(*c, 41, 2).encontrada);
    EXPECT_EQ(DecideObjetoCusto(LeContaContabil(*c, 41, 2)), ObjetoCustoDaConta::Limpa);
}

TEST_F(CustoTituloPagarTest, DestinationsAllowedInEachMode)
{
    const struct
    {
        bool unificado;
        int codigo, empresa;
        bool permitido;
    } casos[] = {
        {true, 41, 1, true},  {true, 42, 1, false}, {true, 43, 1, false}, {true, 45, 1, false}, {true, 46, 3, true}, {true, 41, 2, false},
        {false, 41, 1, true}, {false, 41, 2, false}, {false, 43, 1, false}, {false, 44, 1, false}, {false, 46, 1, false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.unificado << " " << caso.codigo << " " << caso.empresa);
        EXPECT_EQ(DestinoPermitido(*c, caso.unificado, caso.codigo, caso.empresa), caso.permitido);
    }
    EXPECT_TRUE(MensagemDestinoRecusado(false).startsWith(QStringLiteral("Este empenho pode não estar cadastrado")));
    EXPECT_TRUE(MensagemDestinoRecusado(true).startsWith(QStringLiteral("Esta conta contábil pode não estar cadastrada")));
}

TEST_F(CustoTituloPagarTest, CostObjectsTheUserMayUseForTheDestination)
{
    const struct
    {
        bool unificado;
        int objeto, codigo, empresa;
        bool permitido;
    } casos[] = {
        {false, 900, 41, 1, true},
        {false, 901, 41, 1, false}, // linked to the commitment, not granted to the user
        {false, 902, 41, 1, false}, // inactive
        {false, 900, 44, 1, false}, // not linked to that commitment
        {true, 900, 46, 3, true},   // one of the account's two objects
        {true, 900, 44, 1, true},   // an account with no linked objects takes any granted object
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.unificado << " " << caso.objeto << " " << caso.codigo);
        EXPECT_EQ(ObjetoCustoPermitido(*c, caso.unificado, caso.objeto, caso.codigo, caso.empresa), caso.permitido);
    }
}

TEST_F(CustoTituloPagarTest, DescriptionsAndTheResultingLedgerAccount)
{
    EXPECT_EQ(DescricaoEmpenho(*c, 41), QStringLiteral("(41) Despesas de abate"));
    EXPECT_EQ(DescricaoEmpenho(*c, 99), QString());
    EXPECT_EQ(RotuloContaContabil(*c, 41, 1, 900), QStringLiteral("41 - Despesas de abate"));
    // Without an object, the commitment's row without one; none for 41.
    EXPECT_EQ(RotuloContaContabil(*c, 44, 1, QVariant()), QStringLiteral("44 - Fretes"));
    EXPECT_EQ(RotuloContaContabil(*c, 41, 1, QVariant()), QString());
}

} // namespace
