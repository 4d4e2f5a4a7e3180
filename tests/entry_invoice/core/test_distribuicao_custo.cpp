/*
 * Runs the cost-distribution rules of an entry invoice against a real connection filled with a
 * small set of rows, and compares the Portuguese messages, totals and button states they return.
 * The fixture inserts the same data before each test; a test then adds, changes or deletes rows
 * through exec and calls the functions with conn(), so data passes from test to rule through the
 * tables. Several rules read the rights of the session's user, which funcionario rewrites, so a
 * rights check has to follow the funcionario call it depends on. Refusals come back as optionals,
 * where an empty one means the action is allowed.
 */
#include "entry_invoice/core/DistribuicaoCustoNota.h"
#include "platform/db/ResultSet.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// Company 1 with branch 2; the session's user is employee 1 and may use cost objects 10 and 12 (12 is
// inactive), not 11. Commitments (accounts): 3001 expenses, 3002 of a group of type "R", 3003 non-operating,
// 3004 expenses but not financial. Ledger accounts of company 1: 500 "3000" (parent of 501), 501 "3001"
// (cost objects 10 and 11 linked), 503 "3003" (no cost centre), 504 "3004"; account 3001 of commitment 3001 is
// linked to cost object 10 for company 1. Invoice 1 of 1000.00 with a line of 600.00; invoice 2 of value 0
// in an ICMS-transfer category with ICMS lines of 120.00 (taxed) and 30.00 (exempt).
class DistribuicaoCustoTest : public test::BancoNotaEntradaTest
{
protected:
    // Runs before every test, so a test may delete or update these rows without affecting the next
    // one's starting data.
    void SetUp() override
    {
        // The inserts below go through the connection, so the base fixture's own set-up has to
        // come first.
        BancoNotaEntradaTest::SetUp();
        // Rows are listed with the referred ones first: account 500 before 501, 503 and 504 that
        // name it as parent, groups before commitments, invoices before their cost and tax lines.
        // Keep that order when adding rows.
        const char *sqls[] = {
            "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) VALUES (1, 'Frigorífico Serra Azul', 'SC')",
            "INSERT INTO KORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 2)",
            "INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (10, 'ABATE', 1)",
            "INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (11, 'DESOSSA', 1)",
            "INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (12, 'GRAXARIA', 0)",
            "INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES (10, 1)",
            "INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES (12, 1)",
            "INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'DESPESAS', 'D')",
            "INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (2, 'RECEITAS', 'R')",
            "INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (3, 'NAO OPERACIONAIS', 'I')",
            "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) VALUES (3001, 'ENERGIA', 1, 1, 1)",
            "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) VALUES (3002, 'VENDAS', 1, 1, 2)",
            "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) VALUES (3003, 'MULTAS', 1, 1, 3)",
            "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) VALUES (3004, 'ESTOQUE', 1, 0, 1)",
            "INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, CONTA) VALUES (3001, 1, 10, '3001')",
            "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, CONTA, POSSUI_CENTRO_CUSTO) VALUES (500, 1, 'DESPESAS', '3000', 1)",
            "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, CONTA, CODIGO_CONTA_PAI, POSSUI_CENTRO_CUSTO) "
            "VALUES (501, 1, 'ENERGIA', '3001', 500, 1)",
            "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, CONTA, CODIGO_CONTA_PAI, POSSUI_CENTRO_CUSTO) "
            "VALUES (503, 1, 'MULTAS', '3003', 500, 0)",
            "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, CONTA, CODIGO_CONTA_PAI, POSSUI_CENTRO_CUSTO) "
            "VALUES (504, 1, 'ESTOQUE', '3004', 500, 1)",
            "INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (501, 10)",
            "INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (501, 11)",
            "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (1, 'COMPRA', 1)",
            "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, NOTA_TRANSFERENCIA_ICMS) VALUES (2, 'TRANSF ICMS', 1, 1)",
            "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, SITUACAO, VALOR_TOTAL) "
            "VALUES (1, 1, 1, 1001, 'A', 1000.00)",
            "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, SITUACAO, VALOR_TOTAL) "
            "VALUES (2, 1, 2, 1002, 'A', 0)",
            "INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, ORIGEM) "
            "VALUES (1, 1, 3001, 10, 600.00, 'M')",
            "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, "
            "IMPOSTO_CREDITADO) VALUES (1, 2, 1, 1, 120.00)",
            "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, "
            "IMPOSTO_CREDITADO) VALUES (2, 2, 1, 2, 30.00)",
        };
        // The statements are narrow literals, and the company name holds an accented letter, so
        // they are decoded as UTF-8; a Latin-1 conversion would store two wrong characters for it.
        for (const char *sql : sqls)
            exec(QString::fromUtf8(sql));
        // Default rights: the basic right is granted, the one over approved titles is not. A test
        // that never calls funcionario itself runs with these.
        funcionario(1, 0);
    }
    // Replaces the employee row, so a test can switch rights midway. The row keeps code 1, which
    // the cost object permissions refer to, and takes the connection's user name, which ties the
    // rights to the session. Although its column speaks of deleting, excluir also decides whether
    // lines may be changed, as the rights test shows.
    void funcionario(int excluir, int alterarAprovado)
    {
        // Clearing the table first keeps a second call from leaving two rows with code 1 and
        // conflicting rights.
        exec(QStringLiteral("DELETE FROM KORVA_RH.FUNCIONARIO"));
        exec(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, PERMITE_EXCLUIR_DISTRIB_FIN, ALTERAR_DISTRIBUICAO) "
                            "VALUES (1, 'CLERK', :U, :E, :A)"),
             {{QStringLiteral("U"), conn().user()}, {QStringLiteral("E"), excluir}, {QStringLiteral("A"), alterarAprovado}});
    }
};

// Each row of the table is one line typed by the user plus the outcome expected. Rows are
// independent, since the check is given the whole line and context each time and the loop inserts
// nothing between them.
TEST_F(DistribuicaoCustoTest, TheLineChecksWithTheirMessages)
{
    const QString semPermissao = QStringLiteral("Objeto Custo e Empenho não cadastrados ou não permitido para o usuário!");
    const QString semPermissaoUnificado = QStringLiteral("Objeto Custo e Conta Contábil não cadastrados ou não permitido para o usuário!");
    const QString grupo = QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !");
    const struct
    {
        const char *caso;
        // Selects the mode in which the line is checked as a ledger account. The same pair, 3001
        // with object 11, is refused in both modes, but the text names "Empenho" when this is
        // false and "Conta Contábil" when it is true.
        bool unificado;
        // Number of cost objects on the header's account, used by the unified rows. With 2, the
        // user's permission is checked and object 11 is refused there; with 1, that check is
        // passed over and object 12 is refused later, with another text and type.
        int possuiObjetoCabecalho;
        // An empty value stands for a field left blank. A blank cost object is not itself an
        // error: 3001 with only ledger account "3001" is accepted.
        QVariant empenho, objeto, conta;
        // Empty when the line must be accepted.
        QString mensagem;
        // Compared only on a refusal, like the field after it, so the values in accepted rows have
        // no effect. In this table the refusals about the user's permission are warnings and the
        // rest are errors.
        core::TMsgDlgType tipo;
        CampoCusto campo;
        // Key the check must hand back for the typed account number: "3001" resolves to 501. The
        // other rows expect none, including "3000", which does exist as key 500 but is refused for
        // having children.
        QVariant contaContabil;
    } casos[] = {
        {"account and cost object of the user", false, 0, 3001, 10, {}, {}, core::mtWarning, CampoCusto::Nenhum, {}},
        {"cost object of another user", false, 0, 3001, 11, {}, semPermissao, core::mtWarning, CampoCusto::ObjetoCusto, {}},
        {"cost object not linked to the account", false, 0, 3003, 10, {}, semPermissao, core::mtWarning, CampoCusto::ObjetoCusto, {}},
        {"account of a revenue group", false, 0, 3002, {}, {}, grupo, core::mtError, CampoCusto::Nenhum, {}},
        {"unknown ledger account", false, 0, 3001, {}, QStringLiteral("9999"), QStringLiteral("Conta Contábil inválida !"), core::mtError,
         CampoCusto::ContaContabil, {}},
        {"ledger account with children", false, 0, 3001, {}, QStringLiteral("3000"), QStringLiteral("Conta Contábil não é do último nível !"), core::mtError,
         CampoCusto::ContaContabil, {}},
        {"leaf ledger account: the line takes its key", false, 0, 3001, {}, QStringLiteral("3001"), {}, core::mtWarning, CampoCusto::Nenhum, 501},
        {"unified: linked cost object of the user", true, 2, 3001, 10, {}, {}, core::mtWarning, CampoCusto::Nenhum, {}},
        {"unified: another user's object, header account with several", true, 2, 3001, 11, {}, semPermissaoUnificado, core::mtWarning,
         CampoCusto::ObjetoCusto, {}},
        // With one object on the header's account the user check lets it by; the account's own objects do not.
        {"unified: inactive object", true, 1, 3001, 12, {},
         QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "), core::mtError, CampoCusto::Nenhum, {}},
        {"unified: account without cost centre", true, 0, 3003, 10, {},
         QStringLiteral("Objeto de Custo não Permitido! A Conta Contábil 3003 não requer Objeto de Custo! Verifique o Cadastro de Plano de Contas !"),
         core::mtError, CampoCusto::Nenhum, {}},
        {"unified: account not financial", true, 0, 3004, {}, {},
         QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! "
                        "É necessário configurá-la no cadastro de Plano de Contas! "),
         core::mtError, CampoCusto::Nenhum, {}},
    };
    for (const auto &c : casos) {
        // The fourth context value is 0 here, meaning the invoice refers to no others; the next
        // test passes 1 to get the narrower choice of accounts.
        const VerificacaoLinhaCusto v =
            VerificaLinhaCusto(conn(), LinhaCusto{c.empenho, c.objeto, c.conta}, ContextoLinhaCusto{1, 1, c.unificado, 0, c.possuiObjetoCabecalho});
        // A missing refusal is compared as an empty text, so one comparison covers both accepted
        // and refused rows, and a failure prints the text that was returned.
        EXPECT_EQ(v.recusa ? v.recusa->texto : QString(), c.mensagem) << c.caso;
        if (v.recusa) {
            EXPECT_EQ(v.recusa->tipo, c.tipo) << c.caso;
            EXPECT_EQ(v.recusa->campo, c.campo) << c.caso;
        }
        // A null key counts as 0 on both sides, so a row without an expected key fails if the
        // check returns one.
        EXPECT_EQ(v.codigoContaContabil.isNull() ? 0 : v.codigoContaContabil.toInt(), c.contaContabil.isNull() ? 0 : c.contaContabil.toInt()) << c.caso;
    }
}

TEST_F(DistribuicaoCustoTest, AnInvoiceReferringToOtherInvoicesTakesOnlyTheirAccounts)
{
    // Invoice 1 refers to invoice 3, whose distribution uses account 3003 only.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO, NOTA_ENTRADA_RELACIONADA) "
                        "VALUES (1, 1, 'E', 3)"));
    // Only the link and this distribution line are added for invoice 3; no NOTA_ENTRADA row is
    // inserted for it here. The accounts allowed to invoice 1 are taken from the lines of the
    // invoice it refers to.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR, ORIGEM) "
                        "VALUES (2, 3, 3003, 10.00, 'M')"));
    // Unified mode with the fourth value set to 1, which turns on the limit to the referred
    // invoices' accounts.
    const ContextoLinhaCusto referenciada{1, 1, true, 1, 0};
    // Account 3003 has no cost centre, so the line carries no cost object; with one it would meet
    // the refusal shown in the table above.
    EXPECT_FALSE(VerificaLinhaCusto(conn(), LinhaCusto{3003, {}, {}}, referenciada).recusa);
    // Account 3001 with object 10 is accepted in the unified table above. Here it is refused
    // because invoice 3 distributes only to 3003.
    const VerificacaoLinhaCusto outra = VerificaLinhaCusto(conn(), LinhaCusto{3001, 10, {}}, referenciada);
    // ASSERT, not EXPECT: the next line dereferences the optional, which must not happen when it
    // is empty.
    ASSERT_TRUE(outra.recusa);
    EXPECT_TRUE(outra.recusa->texto.startsWith(QStringLiteral("Conta Contábil inválida, não pertencente")));
}

TEST_F(DistribuicaoCustoTest, TotalsAndTheNewLine)
{
    // Invoice 1 is worth 1000.00 and has one line of 600.00, which leaves 400.00 to distribute.
    const TotalCusto t = LeTotalCusto(conn(), 1);
    EXPECT_DOUBLE_EQ(t.valorTotal, 1000.00);
    EXPECT_DOUBLE_EQ(t.valorDistribuido, 600.00);
    EXPECT_DOUBLE_EQ(t.aDistribuir, 400.00);
    // An ICMS-transfer invoice of value 0 distributes its credited ICMS, the exempt line left out.
    EXPECT_DOUBLE_EQ(LeTotalCusto(conn(), 2).aDistribuir, 120.00);
    // The credited ICMS stands in only while the invoice's value is 0. With a value of 50.00 that
    // value is distributed, and the 120.00 of ICMS no longer counts.
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET VALOR_TOTAL = 50.00 WHERE SEQUENCIAL_NOTA_ENTRADA = 2"));
    EXPECT_DOUBLE_EQ(LeTotalCusto(conn(), 2).aDistribuir, 50.00);

    // A new line is proposed with the whole remainder, here 1000.00 - 600.00 = 400.00, and with
    // origin "M", the origin of the manual lines in the rights test.
    const Registro nova = NovaLinhaCusto(conn(), 1);
    EXPECT_EQ(nova.value(QStringLiteral("ORIGEM")).toString(), QStringLiteral("M"));
    EXPECT_DOUBLE_EQ(nova.value(QStringLiteral("VALOR")).toDouble(), 400.00);
    // Only a positive key is required, not a particular number.
    EXPECT_GT(nova.value(QStringLiteral("ID_NOTA_ENTRADA_CUSTO")).toDouble(), 0);

    // Adding: nothing left once something was distributed is refused; nothing distributed at all is not.
    EXPECT_EQ(RecusaAdicaoCusto(TotalCusto{1000, 1000, 0}).value_or(RecusaCusto{}).texto, QStringLiteral("Não há mais Saldo a ser Distribuído!!!"));
    // The remainder is 0 here too, as in the refused case; what differs is that nothing has been
    // distributed yet.
    EXPECT_FALSE(RecusaAdicaoCusto(TotalCusto{0, 0, 0}));
    EXPECT_FALSE(RecusaAdicaoCusto(TotalCusto{1000, 600, 400}));
    // The cost-system date guard.
    const QString guarda = QStringLiteral("Data de Entrada menor que a Data do Sistema de Custo!!!");
    // The first argument is the cost system's date and the second the entry date. An entry on the
    // 10th is refused against a system date of the 11th; equal dates pass, and so does a blank
    // date on either side.
    EXPECT_EQ(RecusaDataSistemaCusto(QDate(2026, 3, 11), QDate(2026, 3, 10)).value_or(RecusaCusto{}).texto, guarda);
    EXPECT_FALSE(RecusaDataSistemaCusto(QDate(2026, 3, 10), QDate(2026, 3, 10)));
    EXPECT_FALSE(RecusaDataSistemaCusto(QVariant(), QDate(2026, 3, 10)));
    EXPECT_FALSE(RecusaDataSistemaCusto(QDate(2026, 3, 11), QVariant()));
}

TEST_F(DistribuicaoCustoTest, RightsToChangeAndDeleteLines)
{
    const LinhaDistribuicao manual{1, 3001, QStringLiteral("M")};
    // Two titles, of which only the second is approved. Changing a line looks at the whole list,
    // so a single approved title is enough to refuse; deleting is given one title, so the two
    // elements are also used separately below.
    const std::vector<TituloAprovacao> aprovado{{QStringLiteral("N"), QStringLiteral("M")}, {QStringLiteral("A"), QStringLiteral("M")}};
    // A title with these two values does not count as approved or endorsed for the change check.
    const std::vector<TituloAprovacao> previsao{{QStringLiteral("V"), QStringLiteral("P")}};
    const QString alterar = QStringLiteral("Usuário não possui permissão para alterar a Distribuição Financeira !");
    const QString alterarAprovado = QStringLiteral("Usuário não possui permissão para alterar a Distribuição Financeira de Títulos Aprovados ou Vistados !");
    const QString excluir = QStringLiteral("Usuário não possui permissão para excluir a Distribuição Financeira !");
    const QString excluirAprovado = QStringLiteral("Usuário não possui permissão para excluir a Distribuição Financeira de Títulos Aprovados ou Vistados !");
    const auto texto = [](const std::optional<RecusaCusto> &r) { return r ? r->texto : QString(); };

    // Right to delete, not over approved titles.
    EXPECT_EQ(texto(RecusaModificacaoCusto(conn(), manual, true, aprovado)), alterarAprovado);
    // Same user and same approved title as the call before; with the third argument false the
    // titles do not block the change.
    EXPECT_EQ(texto(RecusaModificacaoCusto(conn(), manual, false, aprovado)), QString());
    EXPECT_EQ(texto(RecusaModificacaoCusto(conn(), manual, true, previsao)), QString());
    EXPECT_EQ(texto(RecusaExclusaoCusto(conn(), true, aprovado[1])), excluirAprovado);
    EXPECT_EQ(texto(RecusaExclusaoCusto(conn(), true, aprovado[0])), QString());
    // With the right over approved titles added, the very call refused above goes through.
    funcionario(1, 1);
    EXPECT_EQ(texto(RecusaModificacaoCusto(conn(), manual, true, aprovado)), QString());
    // The reverse combination: the right over approved titles does not replace the basic one, so
    // changing and deleting are both refused even with no title involved.
    funcionario(0, 1);
    EXPECT_EQ(texto(RecusaModificacaoCusto(conn(), manual, true, {})), alterar);
    EXPECT_EQ(texto(RecusaExclusaoCusto(conn(), false, std::nullopt)), excluir);
    // A user without a row has no right to change, but the approved-title right does not stop him.
    exec(QStringLiteral("DELETE FROM KORVA_RH.FUNCIONARIO"));
    EXPECT_EQ(texto(RecusaModificacaoCusto(conn(), manual, true, aprovado)), alterar);
    // possuiRegistro tells a user without a row from one whose row has both rights set to 0.
    EXPECT_FALSE(LePermissaoDistribuicao(conn()).possuiRegistro);

    // Lines of the items' distribution are changed through the items, whatever the rights.
    funcionario(1, 1);
    // Full rights and no titles, so the refusal can only come from the line's origin "A".
    const std::optional<RecusaCusto> daOrigem = RecusaModificacaoCusto(conn(), LinhaDistribuicao{1, 3001, QStringLiteral("A")}, false, {});
    ASSERT_TRUE(daOrigem);
    EXPECT_TRUE(daOrigem->texto.endsWith(QStringLiteral("verifique as configurações de Conta Contábil e Objeto de Custo do Material!")));
    EXPECT_EQ(daOrigem->tipo, core::mtInformation);
    // The line checked next has origin "M" and was accepted earlier. This row of the items'
    // distribution has the same invoice and commitment, 1 and 3001, and that match alone makes the
    // line one to be changed through the item.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO) VALUES (1, 1, 3001)"));
    EXPECT_EQ(texto(RecusaModificacaoCusto(conn(), manual, false, {})),
              QStringLiteral("Não é permitido alterar esta Distribuição Financeira pois ela é proveniente da distribuição do item. "
                             "Por favor, altere a distribuição pelo item !"));
}

TEST_F(DistribuicaoCustoTest, DistributionFromATable)
{
    // With the fixture's line of 600.00 gone, the totals and the single line for object 10 below
    // come from the table alone.
    exec(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_CUSTO"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (7, 'ENERGIA POR SETOR')"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) "
                        "VALUES (1, 7, 3001, 10, 33.33)"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) "
                        "VALUES (2, 7, 3001, 11, 66.67)"));
    EXPECT_EQ(DescricaoTabelaRateio(conn(), QStringLiteral("7")), QStringLiteral("ENERGIA POR SETOR"));
    // The key arrives as text. Anything that is not a plain key must give an empty description,
    // not be taken into the query's condition, where this text would match every table.
    EXPECT_EQ(DescricaoTabelaRateio(conn(), QStringLiteral("7 OR 1=1")), QString());
    EXPECT_EQ(PerguntaTabelaRateio(QStringLiteral("ENERGIA POR SETOR")),
              QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela ENERGIA POR SETOR?"));
    // The percentages add up to 100, so the invoice is fully distributed: 333.30 to object 10 and
    // 666.70 to object 11. Object 11 gets its share although the user may not pick it on a typed
    // line.
    AplicaTabelaRateio(conn(), 7, 1);
    const TotalCusto t = LeTotalCusto(conn(), 1);
    EXPECT_DOUBLE_EQ(t.valorDistribuido, 1000.00);
    EXPECT_DOUBLE_EQ(t.aDistribuir, 0);
    EXPECT_DOUBLE_EQ(conn().scalar(QStringLiteral("SELECT VALOR FROM KORVA_MAT.NOTA_ENTRADA_CUSTO WHERE CODIGO_OBJETO_CUSTO = 10")).toDouble(), 333.30);
    // The listing returns both lines, so finding ABATE in row 0 depends on its order as well as on
    // the join that brings the description.
    EXPECT_EQ(conn().query(SQLDistribuicaoCusto(), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 1}}).value(0, QStringLiteral("DESCRICAO_OBJETO_CUSTO")).toString(),
              QStringLiteral("ABATE"));
}

TEST_F(DistribuicaoCustoTest, HeaderAccountCheckAndTitleButtons)
{
    // Ledger account 501 starts with objects 10 and 11; removing the second link leaves exactly
    // one, which is what makes the header fill it in by itself.
    exec(QStringLiteral("DELETE FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = 11"));
    // One cost object: filled and locked.
    const ObjetoCustoCabecalho um = VerificaContaContabil(conn(), 3001, 1, QStringLiteral("A"));
    EXPECT_EQ(um.acao, ObjetoCustoCabecalho::Preenche);
    EXPECT_EQ(um.codigoObjetoCusto.toInt(), 10);
    EXPECT_EQ(um.descricaoObjetoCusto, QStringLiteral("ABATE"));
    EXPECT_FALSE(um.botaoHabilitado);
    // A cost centre without a single object: freed, except on a closed invoice.
    const ObjetoCustoCabecalho livre = VerificaContaContabil(conn(), 3004, 1, QStringLiteral("A"));
    EXPECT_EQ(livre.acao, ObjetoCustoCabecalho::Libera);
    EXPECT_TRUE(livre.altera && livre.botaoHabilitado && !livre.somenteLeitura);
    EXPECT_FALSE(VerificaContaContabil(conn(), 3004, 1, QStringLiteral("F")).altera);
    // No cost centre: cleared and locked.
    const ObjetoCustoCabecalho sem = VerificaContaContabil(conn(), 3003, 1, QStringLiteral("A"));
    EXPECT_EQ(sem.acao, ObjetoCustoCabecalho::Limpa);
    EXPECT_TRUE(sem.altera && !sem.botaoHabilitado && sem.somenteLeitura);

    const QDate sistema(2026, 3, 1);
    const QDate entrada(2026, 3, 10);
    const TotalCusto falta{1000, 600, 400};
    const TotalCusto inteiro{1000, 1000, 0};
    // The result is an optional: EXPECT_FALSE means that no button states are returned at all, not
    // that the buttons are off. That happens without a system date and, on the next line, when the
    // system date is later than the entry.
    EXPECT_FALSE(BotoesTitulosPorCusto(QVariant(), entrada, inteiro, QStringLiteral("A"), 0, 0));
    EXPECT_FALSE(BotoesTitulosPorCusto(QDate(2026, 3, 11), entrada, inteiro, QStringLiteral("A"), 0, 0));
    // Adding and deleting need a full distribution, situation "A" and both numbers at 0. Situation
    // "F" or an obrigatorio of 2 leaves only changing, while a remainder of 400 or a credito of 1
    // turns off all three, even on an "F" invoice.
    const struct
    {
        TotalCusto total;
        const char *situacao;
        int obrigatorio, credito;
        bool adiciona, modifica, exclui;
    } casos[] = {
        {falta, "A", 0, 0, false, false, false},  {inteiro, "A", 0, 0, true, true, true},   {inteiro, "A", 0, 1, false, false, false},
        {inteiro, "F", 0, 0, false, true, false}, {inteiro, "A", 2, 0, false, true, false}, {inteiro, "F", 0, 1, false, false, false},
    };
    for (const auto &c : casos) {
        const auto b = BotoesTitulosPorCusto(sistema, entrada, c.total, QString::fromLatin1(c.situacao), c.obrigatorio, c.credito);
        // Stops the test if no states came back, since the lines below dereference the optional.
        ASSERT_TRUE(b);
        // The row's values are printed one after the other without separators, so a failure in the
        // last row shows F01.
        EXPECT_EQ(b->adiciona, c.adiciona) << c.situacao << c.obrigatorio << c.credito;
        EXPECT_EQ(b->modifica, c.modifica) << c.situacao << c.obrigatorio << c.credito;
        EXPECT_EQ(b->exclui, c.exclui) << c.situacao << c.obrigatorio << c.credito;
    }
}

} // namespace
