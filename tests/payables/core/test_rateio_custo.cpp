/*
 * Checks how the value of a payable title is split into cost lines: the stored lines against the
 * title's value, the lines generated from an entry invoice or a percentage table, and the checks
 * on one line being typed. Tests seed rows, open the title with abreLista and pass lista to the
 * functions; a refusal is a recorded message followed by EAbort, which the helpers turn into a
 * string to compare. A title changed by SQL has to be opened again before lista shows the change.
 * LinhaRateioTest adds a second dataset that holds the line under check in memory.
 */
#include "tests/payables/core/PayablesFixture.h"

#include "payables/core/RateioCusto.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/UpdateSQL.h"

#include <algorithm>

using namespace korva::payables;
using namespace korva;

namespace {

class RateioCustoTest : public test::PayablesFixture
{
protected:
    // Replaces the title's lines with the given values; an empty list leaves it without lines. Ids
    // are the title key times 100 plus the position, so title 21 gets 2101, 2102 and so on. Titles
    // do not collide while each has at most 100 lines, and the id keeps the order of the values.
    void linhas(int chave, std::initializer_list<double> valores)
    {
        exec(QStringLiteral("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K"), {{QStringLiteral("K"), chave}});
        int id = chave * 100;
        for (double v : valores)
            exec(QStringLiteral("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES (:I, :K, :V)"),
                 {{QStringLiteral("I"), ++id}, {QStringLiteral("K"), chave}, {QStringLiteral("V"), v}});
    }
    // Reading in id order lets a test state which line took the rounding difference, not just the
    // total.
    QList<double> armazenadas(int chave)
    {
        QList<double> out;
        const db::ResultSet r = c->query(QStringLiteral("SELECT VALOR FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K "
                                                        "ORDER BY ID_CUSTO_TITULO_PAGAR"),
                                         {{QStringLiteral("K"), chave}});
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, 0).toDouble();
        return out;
    }
    // Verifica_Rateio on the title: "" when it passes, else the message shown.
    QString verifica(bool ativa = true)
    {
        // The returned text joins what is recorded, so messages left from a previous call would
        // end up in the result.
        clearMessages();
        bool resetou = false;
        try {
            Verifica_Rateio(*lista, ativa, [&] { resetou = true; });
        } catch (const core::EAbort &) {
            // A refusal must have run the callback and left the title in edit. The Cancel that
            // follows drops that edit, so the next call in the same test starts from an unedited
            // title.
            EXPECT_TRUE(resetou);
            EXPECT_EQ(lista->State(), dataset::dsEdit);
            lista->Cancel();
            return mostrados().join(QLatin1Char('|'));
        }
        // Passing must also be silent: a message shown without an abort fails here.
        EXPECT_TRUE(mostrados().isEmpty());
        return {};
    }
};

TEST_F(RateioCustoTest, StoredLinesMustMatchTheValueToTheCent)
{
    // With 4 as the last argument of titulo the total is compared; with 1, as in the next test,
    // lines adding up to 10 on a title of 1000 pass.
    titulo(21, QStringLiteral("R-1"), 1000, test::kHoje.addDays(3), QStringLiteral("D"), 4);
    abreLista(21);
    // The three lines add up to 999.999, which is 1000.00 once rounded to the cent. The next set,
    // 600 + 399.99 = 999.99, is a full cent short and is refused.
    linhas(21, {333.333, 333.333, 333.333});
    EXPECT_EQ(verifica(), QString());
    linhas(21, {600, 399.99});
    EXPECT_EQ(verifica(), QStringLiteral("error:O total do rateio custo ( 999,99 ) não confere com o \r\nvalor do título ( 1.000,00 ) !"));
    // A title without lines is not exempt: its total counts as 0,00 and is refused like any other
    // difference.
    linhas(21, {});
    EXPECT_EQ(verifica(), QStringLiteral("error:O total do rateio custo ( 0,00 ) não confere com o \r\nvalor do título ( 1.000,00 ) !"));
    // Not checked while the window only shows the title.
    EXPECT_EQ(verifica(false), QString());
}

TEST_F(RateioCustoTest, OnlySpeciesThatAskForItAreChecked)
{
    titulo(22, QStringLiteral("R-2"), 1000, test::kHoje.addDays(3), QStringLiteral("D"), 1);
    abreLista(22);
    linhas(22, {10});
    EXPECT_EQ(verifica(), QString());
    // A new line starts with what is left to distribute: 1000 less the stored 10 gives 990. Title
    // 999 has no lines, and its total comes back as 0.
    EXPECT_DOUBLE_EQ(ValorInicialLinhaRateio(1000, TotalRateioArmazenado(*c, 22)), 990);
    EXPECT_DOUBLE_EQ(ValorInicialLinhaRateio(1000, 600), 400);
    EXPECT_DOUBLE_EQ(TotalRateioArmazenado(*c, 999), 0);
}

TEST_F(RateioCustoTest, EntryInvoiceTitlesTakeTheInvoicesCostRowsToTheCent)
{
    // With this date the title qualifies for generated lines. Moving it to kHoje at the end of the
    // test makes PrecisaGerarCustoTitulo refuse the same title.
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = :D"), {{QStringLiteral("D"), QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
    // The invoice total of 3 matches the three cost rows of 1 below, so each row weighs one third
    // whatever the title's value.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, VALOR_TOTAL) VALUES (88, 1, 3)"));
    // Three equal cost rows: a title of 100 gives 33.33, 33.33 and the remaining 33.34.
    for (int i = 1; i <= 3; ++i)
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR) "
                            "VALUES (:I, 88, :E, 1)"),
             {{QStringLiteral("I"), i}, {QStringLiteral("E"), 40 + i}});
    titulo(23, QStringLiteral("N-88"), 100, test::kHoje.addDays(3), QStringLiteral("M"));
    // The link to the invoice is written before abreLista, so that lista already carries it when
    // the lines are generated.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 88 WHERE SEQUENCIAL_TITULO_PAGAR = 23"));
    abreLista(23);
    EXPECT_TRUE(PrecisaGerarCustoTitulo(*lista, false));
    EXPECT_TRUE(GeraCustoTituloPagar(*lista, false, test::kHoje.addDays(3), {}));
    // The order matters here: the first two lines are rounded and the last one takes 100 - 66.66 =
    // 33.34, so the lines add up to the title exactly.
    EXPECT_EQ(armazenadas(23), (QList<double>{33.33, 33.33, 33.34}));
    // Lines present and the value unchanged: nothing to do.
    EXPECT_FALSE(PrecisaGerarCustoTitulo(*lista, true));
    // A changed value in edit is written first and the title saved, then the lines follow it.
    lista->Edit();
    lista->FieldByName(QStringLiteral("VALOR")).SetValue(200);
    // Counts the calls of the save callback; the title must be saved exactly once for the changed
    // value.
    int gravacoes = 0;
    EXPECT_TRUE(GeraCustoTituloPagar(*lista, true, QDate(), [&] { ++gravacoes; }));
    EXPECT_EQ(gravacoes, 1);
    // 200 / 3 rounds to 66.67 twice and the last line takes 200 - 133.34 = 66.66, this time less
    // than the others. Three values, not six, show that the earlier lines were replaced and not
    // added to.
    EXPECT_EQ(armazenadas(23), (QList<double>{66.67, 66.67, 66.66}));
    // Invoices entered before the cost date are left alone.
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = :D"), {{QStringLiteral("D"), QDateTime(test::kHoje, QTime(0, 0))}});
    EXPECT_FALSE(PrecisaGerarCustoTitulo(*lista, false));
}

TEST_F(RateioCustoTest, DistributionTableAddsItsShares)
{
    titulo(24, QStringLiteral("T-1"), 250, test::kHoje.addDays(3));
    exec(QStringLiteral("INSERT INTO KORVA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (5, 'Abate')"));
    // The percentages add up to exactly 100, the condition under which the last line takes the
    // remainder instead of its own rounded share.
    exec(QStringLiteral("INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, PERCENTUAL) "
                        "VALUES (1, 5, 41, 33.3333), (2, 5, 42, 33.3333), (3, 5, 43, 33.3334)"));
    linhas(24, {1});
    IncluiCustoPorTabela(*c, 5, 24);
    // 250 x 33.3333 % = 83.33 twice, the last line takes 83.34; the stored line stays.
    QList<double> valores = armazenadas(24);
    // Sorted because this check is about the values and not about which ids the new lines get next
    // to the stored 2401.
    std::sort(valores.begin(), valores.end());
    EXPECT_EQ(valores, (QList<double>{1, 83.33, 83.33, 83.34}));
    // A table that does not reach 100 % distributes only its share, line by line.
    exec(QStringLiteral("UPDATE KORVA_GER.TABELA_RATEIO_ITEM SET PERCENTUAL = 10 WHERE ID_TABELA_RATEIO = 5"));
    // IncluiCustoPorTabela adds to what is stored, so the lines are cleared first. Each share is
    // then 10 % of 250 = 25; the three cover 75 and the other 175 stay undistributed.
    linhas(24, {});
    IncluiCustoPorTabela(*c, 5, 24);
    EXPECT_EQ(armazenadas(24), (QList<double>{25, 25, 25}));
}

// Commitment 41 of company 1 (expenses group) through the cost object 900 the user may use; 43 of a
// revenue group; 44 linked to 900 for company 1 but through no object the user has.
class LinhaRateioTest : public RateioCustoTest
{
protected:
    void SetUp() override
    {
        RateioCustoTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 'D'), (2, 'R')"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) "
                            "VALUES (41, 'Abate', 1, 1, 1), (43, 'Receita', 1, 1, 2), (44, 'Fretes', 1, 1, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (900, 'Abate', 1), (901, 'Desossa', 1)"));
        // The only grant seeded here is for 900, while 901 is active and linked but not the
        // user's. The refusals in the line tests rest on that difference.
        exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES (900, 1)"));
        // 41 is linked to both objects and 44 to 901 alone. An ungranted object can therefore be
        // refused on an account the user may use, apart from an account refused as a whole.
        exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO) VALUES "
                            "(41, 1, 900), (41, 1, 901), (43, 1, 900), (44, 1, 901)"));
        // The id 7 and the code 120 differ, so a test can tell whether the typed code was resolved
        // to the id or just copied.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.HISTORICO (ID_HISTORICO, CODIGO_HISTORICO, DESCRICAO) VALUES (7, 120, 'Pagamento')"));
        // The first permission is given and the second withheld; PermissionToChangeTheDistribution
        // starts from this pair. The UPDATE has no WHERE and covers the whole table.
        exec(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 1, ALTERAR_DISTRIBUICAO = 0"));
        titulo(81, QStringLiteral("L-81"), 500, test::kHoje.addDays(5));
        abreLista(81);
        linha = std::make_unique<dataset::Query>();
        // Insert, modify and delete each get a statement that is a bare SQL comment, and changes
        // are cached. The line can be edited like a stored one without a row reaching
        // CUSTO_TITULO_PAGAR.
        semEscrita = std::make_unique<dataset::UpdateSQL>();
        for (auto kind : {dataset::ukInsert, dataset::ukModify, dataset::ukDelete})
            semEscrita->SQL(kind).SetText(QStringLiteral("/* memory only */"));
        linha->SetUpdateObject(semEscrita.get());
        linha->SetCachedUpdates(true);
        // ID_HISTORICO is selected twice; the alias gives the line a separate field for the typed
        // code beside the one for the resolved id. Title 81 has no stored lines, so the dataset
        // opens empty.
        linha->SQL().SetText(QStringLiteral("SELECT ID_CUSTO_TITULO_PAGAR, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, ID_HISTORICO, ID_HISTORICO CODIGO_HISTORICO "
                                            "FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 81"));
        linha->Open();
    }
    // linha points at semEscrita through SetUpdateObject, so it is released first. Left to the
    // destructors, the members would go in reverse order of declaration, semEscrita before linha.
    // Both go before the base fixture is torn down.
    void TearDown() override
    {
        linha.reset();
        semEscrita.reset();
        RateioCustoTest::TearDown();
    }
    // The line check on a new line: "" when it passes, else the message.
    QString verificaLinha(const QVariant &empenho, const QVariant &objeto, const ContextoLinhaRateio &contexto = {})
    {
        // The previous call leaves its inserted line pending; it is dropped so that each check
        // starts from a blank line.
        if (linha->State() != dataset::dsBrowse)
            linha->Cancel();
        linha->Insert();
        linha->FieldByName(QStringLiteral("CODIGO_EMPENHO")).SetValue(empenho);
        linha->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).SetValue(objeto);
        // Code 120 is filled in for each line, so a check that passes has a history to resolve.
        linha->FieldByName(QStringLiteral("CODIGO_HISTORICO")).SetValue(120);
        clearMessages();
        try {
            VerificaLinhaRateio(*lista, *linha, contexto);
        } catch (const core::EAbort &) {
            return mostrados().join(QLatin1Char('|'));
        }
        // Messages are returned on the normal path too, so an empty string means that nothing was
        // shown. The text alone does not tell whether the check aborted.
        return mostrados().join(QLatin1Char('|'));
    }
    std::unique_ptr<dataset::Query> linha;
    std::unique_ptr<dataset::UpdateSQL> semEscrita;
};

TEST_F(LinhaRateioTest, LineChecksInOrder)
{
    // The case of 44 with 901 would fail the object check as well, since 901 is not granted, but
    // the account's message is the one shown: the account is checked first. 43 with 900 passes
    // both and stops at the type of its group.
    const struct
    {
        const char *nome;
        QVariant empenho, objeto;
        const char *mensagem;
    } casos[] = {
        {"granted account and object", 41, 900, ""},
        {"account without an object of the user", 44, 901, "warning:Empenho Inexistente ou não permitido para o usuário!"},
        {"object of the account not granted", 41, 901, "warning:Objeto Custo Inexistente ou não permitido para o usuário!"},
        {"no cost object", 41, QVariant(), "warning:Empenho não cadastrado ou não permitido para o objeto de custo!"},
        {"revenue group", 43, 900, "error:O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(verificaLinha(caso.empenho, caso.objeto), QString::fromUtf8(caso.mensagem));
    }
    EXPECT_EQ(linha->FieldByName(QStringLiteral("ID_HISTORICO")).Value().toInt(), 0); // the refused line never got that far
    // A passing check also writes to the line: the typed code 120 becomes ID_HISTORICO 7.
    verificaLinha(41, 900);
    EXPECT_EQ(linha->FieldByName(QStringLiteral("ID_HISTORICO")).Value().toInt(), 7);
}

// With the unified chart the account is a ledger account of the company (CONTA = the account's code):
//   41 (expenses) with objects 900 (the user's) and 901 linked, cost objects taken;
//   44 (expenses) with no object linked and taking none;
//   46 (expenses) with 900 alone linked; 47 (expenses) with 901 and 904 linked, none of them the user's;
//   45 (expenses) has no ledger account.
TEST_F(LinhaRateioTest, LineChecksWithTheUnifiedChart)
{
    exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) "
                        "VALUES (45, 'Sem conta', 1, 1, 1), (46, 'Energia', 1, 1, 1), (47, 'Viagens', 1, 1, 1)"));
    // Object 904 is active but is granted to nobody here, so its link to 47 does not help the
    // user.
    exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (904, 'Expedição', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, POSSUI_CENTRO_CUSTO) VALUES "
                        "(5041, 1, '41', 1), (5044, 1, '44', 0), (5046, 1, '46', 1), (5047, 1, '47', 1)"));
    // The links go by CODIGO_CONTA_CONTABIL, 5041 for account '41', so a join on CONTA would find
    // no object at all.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES "
                        "(5041, 900), (5041, 901), (5046, 900), (5047, 901), (5047, 904)"));
    ContextoLinhaRateio unificado;
    unificado.unificado = unificado.unificadoDialogo = true;
    ContextoLinhaRateio preencheObjeto = unificado; // the dialog's account check fills the single object
    // The check is expected to call this while it runs. It fills the object that the typed line
    // left empty, which is why 46 passes with this context and is refused with the plain one.
    preencheObjeto.verificaContaContabil = [this] { linha->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).SetValue(900); };
    const struct
    {
        const char *nome;
        QVariant empenho, objeto;
        // A reference, so both contexts must stay alive and unchanged while the cases run; they
        // are declared above the table for that reason.
        const ContextoLinhaRateio &contexto;
        const char *mensagem;
    } casos[] = {
        {"granted object of the account", 41, 900, unificado, ""},
        {"account with none of the user's objects", 47, 904, unificado, "warning:Conta Contábil Inexistente ou não permitida para o usuário!"},
        {"object not the user's", 41, 901, unificado,
         "warning:Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a conta, verifique no Plano de Contas "
         "Unificado, aba Objeto Custo!"},
        {"no object where the account has several", 41, QVariant(), unificado,
         "warning:Conta Contábil não cadastrada ou não permitida para o objeto de custo!"},
        {"an account that takes no object", 44, 900, unificado, ""},
        {"no ledger account", 45, QVariant(), unificado,
         "error:Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "},
        {"single object left empty", 46, QVariant(), unificado, "error:Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "},
        {"single object filled by the dialog", 46, QVariant(), preencheObjeto, ""},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(verificaLinha(caso.empenho, caso.objeto, caso.contexto), QString::fromUtf8(caso.mensagem));
    }
    // An account that takes no cost object loses the one typed.
    verificaLinha(44, 900, unificado);
    // The check empties the field itself. That is how 44 with 900 passes in the table above
    // although no object is linked to the account.
    EXPECT_TRUE(linha->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).IsNull());

    // Without the user checks (METODO_C) the object is still asked to be the user's for the account.
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET CALCULO_FATURAMENTO = 'METODO_C'"));
    // 901 is linked to 41 but not granted. With and without the unified chart the refusal now has
    // the same text, where the two modes had different messages before the setting was changed.
    EXPECT_EQ(verificaLinha(41, 901, unificado), QStringLiteral("warning:Objeto Custo não cadastrado ou não permitido para o usuário!"));
    EXPECT_EQ(verificaLinha(41, 901), QStringLiteral("warning:Objeto Custo não cadastrado ou não permitido para o usuário!"));
    EXPECT_EQ(verificaLinha(41, 900), QString());
}

TEST_F(LinhaRateioTest, MinimumDueTermUnlessReleasedOrTheAccountSaysOtherwise)
{
    // Issued 5 days ago, due in 5: a term of 10 days.
    exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 15 WHERE CODIGO_EMPRESA = 1"));
    EXPECT_EQ(verificaLinha(41, 900), QStringLiteral("info:O prazo de vencimento deve ser maior que 15 dias!"));
    // The release names the company, supplier, title number, user in upper case and due date of
    // title 81. With it, the same term of 10 days passes under the minimum of 15.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.LIBERACAO_VENCIMENTO_PAGAR (CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, USUARIO_LIBERADO, DATA_VENCIMENTO) "
                        "VALUES (1, 701, 'L-81', :U, :D)"),
         {{QStringLiteral("U"), c->user().toUpper()}, {QStringLiteral("D"), QDateTime(test::kHoje.addDays(5), QTime(0, 0))}});
    EXPECT_EQ(verificaLinha(41, 900), QString());
    // The release is removed so that the next pass is owed to the account's own minimum alone.
    exec(QStringLiteral("DELETE FROM KORVA_FIN.LIBERACAO_VENCIMENTO_PAGAR"));
    // A per-account minimum of 0 replaces the company's.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS_EMPENHO (ID_PARAMETRO, CODIGO_EMPENHO, DIAS_MINIMO_VENCIMENTO) VALUES (1, 41, 0)"));
    EXPECT_EQ(verificaLinha(41, 900), QString());
    // 10 days are fewer than 12, so the line is refused again. The message quotes 12 and not the
    // company's 15, which shows whose minimum was applied.
    exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS_EMPENHO SET DIAS_MINIMO_VENCIMENTO = 12"));
    EXPECT_EQ(verificaLinha(41, 900), QStringLiteral("info:O prazo de vencimento deve ser maior que 12 dias!"));
}

TEST_F(LinhaRateioTest, EntryInvoiceTitlesKeepTheInvoicesDistribution)
{
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = :D"), {{QStringLiteral("D"), QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
    // The entry date of 2 March 2026 falls after the cost date of 1 January 2026, and that locks
    // the distribution.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, ORIGEM, DATA_ENTRADA) VALUES (91, 'M', :D)"),
         {{QStringLiteral("D"), QDateTime(QDate(2026, 3, 2), QTime(0, 0))}});
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = 'M', SEQUENCIAL_NOTA_ENTRADA = 91 WHERE SEQUENCIAL_TITULO_PAGAR = 81"));
    // SetUp opened the title before its origin and invoice were written, so it is opened again to
    // pick them up.
    abreLista(81);
    const QString trava = QStringLiteral("error:Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de "
                                         "Entrada, é necessário ajustar a Distribuição Financeira da Nota!");
    EXPECT_EQ(verificaLinha(41, 900), trava);
    // verificaLinha leaves the lock message recorded; without this the comparison after the
    // deletion check would find it twice.
    clearMessages();
    EXPECT_THROW(VerificaExclusaoLinhaRateio(*lista), core::EAbort);
    EXPECT_EQ(mostrados(), QStringList{trava});
    // Invoices entered before the date are free.
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET DATA_ENTRADA = :D"), {{QStringLiteral("D"), QDateTime(QDate(2025, 12, 31), QTime(0, 0))}});
    // The entry date is now the day before the cost date. lista is not opened again, so the check
    // has to take the invoice's date from the database.
    EXPECT_EQ(verificaLinha(41, 900), QString());
}

TEST_F(LinhaRateioTest, PermissionToChangeTheDistribution)
{
    clearMessages();
    // The title is not approved yet, so the first flag is enough and the missing second one does
    // not matter.
    Verifica_Permissao_Distribuicao(*lista, OperacaoRateio::Adicionar);
    EXPECT_TRUE(mostrados().isEmpty());
    // Approved title with approval on: the second flag is asked, except for a forecast.
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET APROVACAO_PAGAMENTO = 1"));
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'V' WHERE SEQUENCIAL_TITULO_PAGAR = 81"));
    abreLista(81);
    EXPECT_THROW(Verifica_Permissao_Distribuicao(*lista, OperacaoRateio::Adicionar), core::EAbort);
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("info:Usuário não possui permissão para adicionar a Distribuição Financeira de Títulos "
                                                      "Aprovados ou Vistados !")});
    // Origin 'P' marks the forecast: approval, status and both flags stay as they were, and the
    // same user is now let through.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = 'P' WHERE SEQUENCIAL_TITULO_PAGAR = 81"));
    abreLista(81);
    clearMessages();
    Verifica_Permissao_Distribuicao(*lista, OperacaoRateio::Alterar);
    EXPECT_TRUE(mostrados().isEmpty());
    // Without the first flag nothing is allowed.
    exec(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 0"));
    // The title is still a forecast here, so that exception covers the second flag and not the
    // first. No clearMessages is needed, as the list was just found empty.
    EXPECT_THROW(Verifica_Permissao_Distribuicao(*lista, OperacaoRateio::Excluir), core::EAbort);
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("info:Usuário não possui permissão para excluir a Distribuição Financeira !")});
    // The first argument is the amount still missing. Null counts as nothing distributed and
    // reports the whole 1000, while 0.0 gives no notice, so null must not be turned into zero on
    // the way.
    EXPECT_EQ(AvisoFaltaDistribuir(QVariant(), 1000), QStringLiteral("Atenção! Faltam 1.000,00 a serem distribuídos na apuração dos custos!!!"));
    EXPECT_EQ(AvisoFaltaDistribuir(0.0, 1000), QString());
}

} // namespace
