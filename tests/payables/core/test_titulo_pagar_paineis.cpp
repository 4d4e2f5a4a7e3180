/*
 * Checks the data behind the panels of a payable title: currency figures, the favoured party's
 * account, reloading, quotations, the titles of an invoice, the balance of an advance and offsets
 * against receivables. The figures are tested as plain calculations; the other tests derive from a
 * fixture that adds a bank, account details and title 95 to the prepared database. They write rows
 * with exec or the helpers of the test namespace, then run a panel's function or statement on the
 * same connection c. The two tests that go through a table of cases clear the tables they use
 * before each case, so no case sees the rows of another.
 */
#include "tests/payables/core/PayablesFixture.h"

#include "tests/payables/core/AdiantamentoFixture.h"

#include "payables/core/TituloPagarPaineis.h"
#include "platform/dataset/Field.h"

#include <functional>

using namespace korva::payables;
using namespace korva;

namespace {

TEST(FigurasMoeda, NationalAndForeignIndex)
{
    // With index 1 the title keeps the value and the quotation multiplies the total: 100 at 2
    // gives a total of 200 and a title of 100. With index 2 it is the other way round: the total
    // stays 100 and the title becomes 520 at 5.2. The updated value follows the multiplied figure,
    // and the open value is the input in all three cases.
    const struct
    {
        double valor;
        int indice;
        double cotacao, total, titulo, atualizado;
    } casos[] = {{100, 1, 1, 100, 100, 100}, {100, 2, 5.2, 100, 520, 520}, {100, 1, 2, 200, 100, 200}};
    for (const auto &k : casos) {
        const FigurasMoeda f = CalculaFigurasMoeda(k.valor, k.indice, k.cotacao);
        EXPECT_DOUBLE_EQ(f.valorTotal, k.total);
        EXPECT_DOUBLE_EQ(f.valorTitulo, k.titulo);
        EXPECT_DOUBLE_EQ(f.valorAtualizado, k.atualizado);
        EXPECT_DOUBLE_EQ(f.valorAberto, k.valor);
    }
    EXPECT_EQ(RotuloDocumentoFavorecido(QStringLiteral("J")), QStringLiteral("CNPJ"));
    EXPECT_EQ(RotuloDocumentoFavorecido(QStringLiteral("F")), QStringLiteral("CPF"));
    // Without a person type the label falls back to CPF, so the caller needs no check of its own.
    EXPECT_EQ(RotuloDocumentoFavorecido(QString()), QStringLiteral("CPF"));
}

class PaineisTest : public test::PayablesFixture
{
protected:
    // Every row of the tables gone (a case of a table starts afresh).
    void esvazia(std::initializer_list<const char *> tabelas)
    {
        // A table name cannot be bound as a parameter, so it is put into the text. The tables are
        // emptied in the order given.
        for (const char *tabela : tabelas)
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
    }
    void SetUp() override
    {
        PayablesFixture::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Bradesco')"));
        // Fills in account 55, through which 704 is the favoured party of supplier 701. The
        // account digit is left null to show how a missing digit is displayed.
        exec(QStringLiteral("UPDATE KORVA_FIN.CONTA_CORRENTE_ENTIDADE SET CODIGO_BANCO = 237, AGENCIA = 1234, DIGITO_AGENCIA = '3', CONTA = 56789, "
                            "DIGITO_CONTA = NULL, TIPO_PESSOA_FAVORECIDO = 'J' WHERE ID_CONTA_CORRENTE_ENTIDADE = 55"));
        exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET CGC = '11222333000181' WHERE CODIGO_FORNECEDOR = 704"));
        titulo(95, QStringLiteral("F-1"), 250, test::kHoje.addDays(7));
    }
};

TEST_F(PaineisTest, TheFavouredPartyComesFromTheSuppliersAccounts)
{
    // The favoured code comes first, then the title's supplier. An account is found only for the
    // right pair, and existe has to be checked before the other members are used.
    const ContaFavorecido conta = LeContaFavorecido(*c, 704, 701);
    ASSERT_TRUE(conta.existe);
    EXPECT_EQ(conta.razaoSocial, QStringLiteral("Favorecida Ltda"));
    EXPECT_EQ(conta.tipoPessoaFavorecido, QStringLiteral("J"));
    // The same favoured code on another supplier's title, or a supplier that is not favoured.
    EXPECT_FALSE(LeContaFavorecido(*c, 704, 703).existe);
    EXPECT_FALSE(LeContaFavorecido(*c, 701, 701).existe);

    dataset::Query &t = abreLista(95);
    // The dataset must be in edit mode before fields are set. The favoured code is set here by
    // hand, while AplicaContaFavorecido fills in the fields that describe the account.
    t.Edit();
    t.FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).SetValue(704);
    AplicaContaFavorecido(t, conta);
    // Code and name are joined with a dash, as are the agency and its digit below.
    EXPECT_EQ(t.FieldByName(QStringLiteral("BANCO_FAV")).AsString(), QStringLiteral("237-Bradesco"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO_AGENCIA_FAV")).AsString(), QStringLiteral("1234-3"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("CONTA_CORRENTE_FAV")).AsString(), QStringLiteral("56789-")); // no digit: trailing dash
    EXPECT_EQ(t.FieldByName(QStringLiteral("CGC_FAVORECIDO")).AsString(), QStringLiteral("11222333000181"));
    // The edit goes to the database in three steps: the record is posted, the pending updates are
    // applied, then they are committed. The list opened afterwards must build the same texts from
    // its own statement, so both ways of composing them have to stay in step.
    t.Post();
    t.ApplyUpdates();
    t.CommitUpdates();
    // Read again, the list shows the same.
    abreLista(95);
    EXPECT_EQ(lista->FieldByName(QStringLiteral("RAZAO_FAVORECIDO")).AsString(), QStringLiteral("Favorecida Ltda"));
    EXPECT_EQ(lista->FieldByName(QStringLiteral("BANCO_FAV")).AsString(), QStringLiteral("237-Bradesco"));
    EXPECT_EQ(lista->FieldByName(QStringLiteral("CONTA_CORRENTE_FAV")).AsString(), QStringLiteral("56789-"));
    EXPECT_EQ(lista->FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO_CCE")).AsString(), QStringLiteral("J"));
    // An invalid one clears what is shown.
    lista->Edit();
    // Code 999 has no account, so the result has existe false and the shown fields become null
    // instead of keeping the previous party.
    AplicaContaFavorecido(*lista, LeContaFavorecido(*c, 999, 701));
    EXPECT_TRUE(lista->FieldByName(QStringLiteral("BANCO_FAV")).IsNull());
    EXPECT_TRUE(lista->FieldByName(QStringLiteral("RAZAO_FAVORECIDO")).IsNull());
    // Drops the cleared fields, which were needed for the check alone.
    lista->Cancel();
}

TEST_F(PaineisTest, ReloadingReadsTheStoredTitleWithoutWritingIt)
{
    dataset::Query &t = abreLista(95);
    t.Edit();
    // An edit that is never posted; the reload must discard it.
    t.FieldByName(QStringLiteral("VALOR")).SetValue(999);
    // The database changed the title meanwhile (an occurrence updated its number).
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET NUMERO_TITULO = 'F-1A' WHERE SEQUENCIAL_TITULO_PAGAR = 95"));
    // Emptied so that the later check on mostrados sees just what the reload itself shows.
    clearMessages();
    RecarregaTitulo(t, true);
    // The dataset stays in edit mode with the stored data in it: the new number is read, and the
    // typed 999 gives way to the stored 250.
    EXPECT_EQ(t.State(), dataset::dsEdit);
    EXPECT_EQ(t.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("F-1A"));
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("VALOR")).AsFloat(), 250);
    EXPECT_TRUE(mostrados().isEmpty());
    // Reads the table directly, because the field alone could not tell whether 999 had been
    // written on the way.
    EXPECT_DOUBLE_EQ(c->scalar(QStringLiteral("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 95")).toDouble(), 250);
    t.Cancel();
}

TEST_F(PaineisTest, QuotationAndSalesOrder)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (2, 'Dólar')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.INDICE_COTACAO (CODIGO_INDICE, DATA, VALOR) VALUES (2, :D, 5.2)"),
         {{QStringLiteral("D"), QDateTime(test::kHoje.addDays(-3), QTime(0, 0))}});
    // VALOR is the title's own quotation and ORIGEM decides whether it is used. The index has one
    // quotation, three days old, and it still applies on HOJE.
    auto cotacao = [&](const char *origem) {
        return c->query(SQLCotacao(), {{QStringLiteral("ORIGEM"), QString::fromLatin1(origem)}, {QStringLiteral("VALOR"), 4.9},
                                       {QStringLiteral("CODIGO_INDICE"), 2}, {QStringLiteral("HOJE"), QDateTime(test::kHoje, QTime(0, 0))}});
    };
    // Under origin T the first column is the bound 4.9 and the second the index's 5.2. Under D the
    // first column also takes the index's quotation.
    const db::ResultSet contrato = cotacao("T");
    EXPECT_DOUBLE_EQ(contrato.value(0, 0).toDouble(), 4.9);
    EXPECT_DOUBLE_EQ(contrato.value(0, 1).toDouble(), 5.2);
    EXPECT_DOUBLE_EQ(cotacao("D").value(0, 0).toDouble(), 5.2);

    exec(QStringLiteral("INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO) VALUES (31, 'Exportação lote 31')"));
    EXPECT_EQ(DescricaoOrdemVenda(QStringLiteral("31")), QStringLiteral("Exportação lote 31"));
    // An unknown order and a text that is no number both give an empty description, not an error.
    // Qt treats a null and an empty string as equal, so either would pass.
    EXPECT_EQ(DescricaoOrdemVenda(QStringLiteral("32")), QString());
    EXPECT_EQ(DescricaoOrdemVenda(QStringLiteral("3x")), QString());
}

TEST_F(PaineisTest, AnInvoicesTitlesAreListedOncePerInstalmentRow)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, VALOR_TOTAL) VALUES (801, 1, 900)"));
    // The three due dates fall in a different order from the keys: title 98 is due in 10 days, 96
    // in 30 and 97 in 60, which is the order expected below.
    titulo(96, QStringLiteral("N-1"), 300, test::kHoje.addDays(30), QStringLiteral("M"));
    titulo(97, QStringLiteral("N-2"), 300, test::kHoje.addDays(60), QStringLiteral("M"));
    titulo(98, QStringLiteral("ADT-1"), 300, test::kHoje.addDays(10), QStringLiteral("A"));
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 801 WHERE SEQUENCIAL_TITULO_PAGAR IN (96, 97)"));
    // 97 points at the invoice and is also in its instalment rows; 98 (an advance) only in the rows.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO) VALUES (801, 97, 300)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO) VALUES (801, 98, 100)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA, VALOR_BRUTO) VALUES (1, 96, :D, 120)"),
         {{QStringLiteral("D"), QDateTime(test::kHoje.addDays(-1), QTime(0, 0))}});
    // The statement gathers titles in two ways, by their own link to the invoice and by the
    // instalment rows. Title 97 is reached by both and must appear once.
    const db::ResultSet r = c->query(SQLVencimentosNotaEntrada(), {{QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 801}});
    QStringList linhas;
    for (int i = 0; i < r.rowCount(); ++i)
        linhas << r.value(i, QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).toString() + QLatin1Char(' ') + r.value(i, QStringLiteral("ORIGEM")).toString()
                + QLatin1Char(' ') + r.value(i, QStringLiteral("CODIGO_ESPECIE")).toString() + QLatin1Char(' ')
                + QString::number(r.value(i, QStringLiteral("VALOR_LIQUIDADO")).toDouble());
    // All share the emission date: by due date.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("98 Adiantamentos DUP 0"), QStringLiteral("96 Notas de Entradas DUP 120"),
                                   QStringLiteral("97 Notas de Entradas DUP 0")}));
}

// The balance of advance 91 (1000.00, of supplier advance 5 with 1000.00 advanced), worked out by hand from
// the sources it counts: refunds are what was received of the refund receivables (120 of 300), instalment rows
// and titles paid with the advance are offsets, an advance-type occurrence offsets what is left, its own
// invoice without instalment rows offsets the smaller of the invoice (400) and the advance. Only the titles it
// paid count for a travel advance; nothing counts for a title that is no advance or was redirected.
TEST_F(PaineisTest, TheAdvanceBalanceCountsItsOffsetsAndRefunds)
{
    // The invoice, the occurrence type and title 92 are created once, since the clean-up in the
    // loop leaves them in place. They count for nothing until a case links them to advance 91.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, VALOR_TOTAL) VALUES (60, 1, 400)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO) VALUES (7, 'ADIANTAMENTO')"));
    titulo(92, QStringLiteral("D-92"), 150, test::kHoje);
    // With linha false the statement must return no row at all, which differs from a row of zeros,
    // and the three amounts are then not compared.
    const struct
    {
        const char *caso;
        std::function<void()> prepara;
        bool linha;
        double compensado, ressarcido, saldo;
    } casos[] = {
        {"unused", [] {}, true, 0, 0, 1000},
        {"refund, instalment row and a title paid",
         [this] {
             // The offsets are 200 + 150 = 350. Of the refund of 300 just the 120 received counts,
             // so 1000 - 350 - 120 leaves 530.
             test::ressarcimento(*c, 300, 120);
             test::parcelaNota(*c, 91, 200);
             test::pagoComAdiantamento(*c, 1, 92, 91, 150);
         },
         true, 350, 120, 530},
        {"own invoice without instalment rows",
         [this] { exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 60 WHERE SEQUENCIAL_TITULO_PAGAR = 91")); }, true, 400, 0,
         600},
        {"occurrence of the advance type",
         [this] {
             // The occurrence counts as an advance because the company's parameters name type 7.
             // The instalment row offsets 200 and the occurrence the remaining 800, so the total
             // is 1000 and not 1200.
             exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS SET OCORRENCIA_ADIANTAMENTO = 7 WHERE CODIGO_EMPRESA = 1"));
             exec(QStringLiteral("INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
                                 "COMPLEMENTO) VALUES (1, 7, 91, 'X')"));
             test::parcelaNota(*c, 91, 200);
         },
         true, 1000, 0, 0},
        {"travel advance",
         [this] {
             // A refund and an instalment row are created as well, to show that they are ignored
             // here: 1000 - 150 leaves 850.
             exec(QStringLiteral("INSERT INTO KORVA_VEN.ADIANTAMENTO_VIAGEM (ID_ADIANTAMENTO_VIAGEM, SEQUENCIAL_TITULO_PAGAR) VALUES (1, 91)"));
             test::ressarcimento(*c, 300, 300);
             test::parcelaNota(*c, 91, 200);
             test::pagoComAdiantamento(*c, 1, 92, 91, 150);
         },
         true, 150, 0, 850},
        {"redirected", [this] { exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'R' WHERE SEQUENCIAL_TITULO_PAGAR = 91")); },
         false, 0, 0, 0},
        {"not an advance", [this] { exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET ORIGEM = 'D' WHERE SEQUENCIAL_TITULO_PAGAR = 91")); }, false,
         0, 0, 0},
        {"distribution on an account that does not exist",
         [this] { exec(QStringLiteral("UPDATE KORVA_FIN.CUSTO_TITULO_PAGAR SET CODIGO_EMPENHO = 99")); }, false, 0, 0, 0},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caso);
        esvazia({"KORVA_FIN.CUSTO_TITULO_PAGAR", "KORVA_FIN.ADIANTAMENTO_FORNECEDOR", "KORVA_FIN.ADIANTAMENTO_RESARCIMENTO", "KORVA_FIN.TITULO_RECEBER",
                 "KORVA_MAT.VENCIMENTOS_NOTA", "KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO", "KORVA_FIN.HISTORICO_OCORRENCIA", "KORVA_VEN.ADIANTAMENTO_VIAGEM",
                 "KORVA_GER.EMPENHO"});
        // Only the advance is removed from this table, because title 92 has to survive for the
        // cases in which the advance pays it.
        exec(QStringLiteral("DELETE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 91"));
        // The parameter row itself is kept and just its setting is cleared; otherwise the
        // occurrence type chosen by one case would still be in force for the following ones.
        exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS SET OCORRENCIA_ADIANTAMENTO = NULL"));
        titulo(91, QStringLiteral("AD-91"), 1000, test::kHoje.addDays(10));
        // The title is created as an ordinary one and then turned into an advance. The case's own
        // preparation comes last, as several cases update rows that must already exist.
        test::tornaAdiantamento(*c, 91);
        k.prepara();
        const db::ResultSet r = c->query(SQLTotalAdiantamento(), {{QStringLiteral("Chave"), 91}});
        if (!k.linha) {
            // Only what the advance paid would count, and it paid nothing here.
            EXPECT_EQ(r.rowCount(), 0);
            continue;
        }
        // Stops the test if the row is missing, since the reads below depend on it.
        ASSERT_EQ(r.rowCount(), 1);
        EXPECT_DOUBLE_EQ(r.value(0, QStringLiteral("VALOR_ADIANTAMENTO")).toDouble(), 1000);
        EXPECT_DOUBLE_EQ(r.value(0, QStringLiteral("T_COMPENSADO")).toDouble(), k.compensado);
        EXPECT_DOUBLE_EQ(r.value(0, QStringLiteral("T_RESARCIDO")).toDouble(), k.ressarcido);
        EXPECT_DOUBLE_EQ(r.value(0, QStringLiteral("SALDO")).toDouble(), k.saldo);
    }
}

// The sales-order panel needs the title settled in a transaction of receipts under a settlement type of kind
// "CD", the receipt's client being the title's supplier (entity 9001 of supplier 701).
TEST_F(PaineisTest, ATitleIsOffsetAgainstReceivablesOnlyUnderKindCDWithItsSuppliersClient)
{
    // Each of the two refused transactions differs from the accepted one in a single point, the
    // kind or the client, so a failure shows which condition was lost. A null tipo means that no
    // transaction is created.
    const struct
    {
        const char *caso;
        const char *tipo;
        int entidadeCliente;
        bool compensado;
    } casos[] = {{"kind CD, the supplier's client", "CD", 9001, true},
                 {"another kind", "DI", 9001, false},
                 {"another party's client", "CD", 9004, false},
                 {"no transaction", nullptr, 0, false}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caso);
        // Here all titles are deleted, 95 included, so title 71 can be created afresh under the
        // same key in each round.
        esvazia({"KORVA_FIN.CLIENTE", "KORVA_FIN.TIPO_BAIXA", "KORVA_FIN.TRANSACAO_RECEBER_PAGAR", "KORVA_FIN.TRANSACAO_TITULO_PAGAR",
                 "KORVA_FIN.TRANSACAO_TIPO_BAIXA", "KORVA_FIN.RECEBIMENTO_FATURA", "KORVA_FIN.TRANSACAO_LIQUIDACAO", "KORVA_FIN.TITULO_PAGAR"});
        titulo(71, QStringLiteral("OV-1"), 100, test::kHoje);
        if (k.tipo)
            test::compensacaoRecebimento(*c, 71, QString::fromLatin1(k.tipo), k.entidadeCliente);
        EXPECT_EQ(TituloCompensadoPorRecebimento(*c, 71), k.compensado);
    }
    // A null key, as on a title not yet stored, answers false instead of failing.
    EXPECT_FALSE(TituloCompensadoPorRecebimento(*c, QVariant()));
}

} // namespace
