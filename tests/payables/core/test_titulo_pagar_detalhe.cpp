/*
 * Runs the rules and queries behind the detail of a payable title against rows that the tests
 * insert. Most tests call a function on the connection, or run the SQL text it returns, and
 * compare the result with values worked out from those rows. The due-term tests hand over the open
 * dataset instead, since the check depends on the title's fields and on whether it is being
 * inserted or edited. Many tests add rows of another title, type or supplier that must not appear,
 * so a query that lost a filter would fail.
 */
#include "tests/payables/core/PayablesFixture.h"

#include "payables/core/TituloPagarDetalhe.h"
#include "platform/dataset/Field.h"

using namespace korva::payables;
using namespace korva;

namespace {

class TituloPagarDetalheDados : public test::PayablesFixture
{
protected:
    // Writes to the current record of the fixture's lista, so the dataset has to be open and in
    // insert or edit before the call.
    void set(const char *campo, const QVariant &v) { lista->FieldByName(QString::fromLatin1(campo)).SetValue(v); }
    // Turns each row into one string of its first columns, so that a whole result compares in a
    // single expectation: a row with 52 and B gives "52|B". A null prints as "<null>", which keeps
    // it apart from an empty string. Columns from colunas onwards are ignored.
    QStringList linhas(const QString &sql, const db::Params &p, int colunas)
    {
        QStringList out;
        const db::ResultSet r = c->query(sql, p);
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList campos;
            for (int j = 0; j < colunas; ++j)
                campos << (r.value(i, j).isNull() ? QStringLiteral("<null>") : r.value(i, j).toString());
            out << campos.join(QLatin1Char('|'));
        }
        return out;
    }
    // Midnight of the day, so that bound dates carry no time of day that could upset a comparison
    // or an order.
    static QDateTime dia(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }
};

// The close check of the term on a new title (issued today), by the collection place's parameters.
TEST_F(TituloPagarDetalheDados, MinimumDueTermOfANewTitle)
{
    // Company 3 asks for 10 days throughout, while company 1's minimum is rewritten by each case.
    // That is how the case with local 3 proves that the collection place decides: company 1 then
    // asks for 0, yet 5 days are refused.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, DIAS_MINIMO_VENCIMENTO) VALUES (3, 3, 10)"));
    const QString recusa = QStringLiteral("O prazo de vencimento deve ser maior que 10 dias!");
    // A term is refused only when it is below a positive minimum. Against 10, a term of 9 days
    // fails and one of 10 passes; a minimum of 0 or -4 asks for nothing, so even 0 days pass;
    // against 1, a due date 2 days before the issue fails.
    const struct
    {
        const char *caso;
        int minimoEmpresa1; // the parameters of company 1
        int local;          // CODIGO_EMPRESA_LOCAL of the title
        int dias;           // due date minus issue date
        bool destinoConversao;
        QString esperado;
    } casos[] = {
        {"5 days, 10 asked", 10, 1, 5, false, recusa},
        {"9 days, 10 asked", 10, 1, 9, false, recusa},
        {"exactly the minimum", 10, 1, 10, false, QString()},
        {"no minimum", 0, 1, 5, false, QString()},
        {"negative minimum", -4, 1, 0, false, QString()},
        {"due before the issue", 1, 1, -2, false, QStringLiteral("O prazo de vencimento deve ser maior que 1 dias!")},
        {"destination of a conversion", 10, 1, 5, true, QString()},
        {"collection place's own parameters", 0, 3, 5, false, recusa},
        {"collection place without parameters", 10, 2, 5, false, QString()},
    };
    // Opened once for all the cases; each one inserts its own new title in this dataset.
    abreLista(1);
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = :M WHERE CODIGO_EMPRESA = 1"), {{QStringLiteral("M"), caso.minimoEmpresa1}});
        // Removes the link left by the conversion case, so that its exemption cannot reach a later
        // one.
        exec(QStringLiteral("DELETE FROM KORVA_FIN.ITEM_CONVERSAO_PAGAR"));
        // No case posts its title. From the second pass on, the previous insert is still pending
        // and has to be dropped before the next.
        if (lista->State() != dataset::dsBrowse)
            lista->Cancel();
        lista->Insert();
        set("CODIGO_EMPRESA_LOCAL", caso.local);
        set("DATA_EMISSAO", QDateTime(test::kHoje, QTime(0, 0)));
        set("DATA_VENCIMENTO", QDateTime(test::kHoje.addDays(caso.dias), QTime(0, 0)));
        // The link uses the key that the new record already carries before it is posted. With 5
        // days against 10 the title would be refused, so the empty answer comes from this row.
        if (caso.destinoConversao)
            exec(QStringLiteral("INSERT INTO KORVA_FIN.ITEM_CONVERSAO_PAGAR (SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO) "
                                "VALUES (1, 999, :K)"),
                 {{QStringLiteral("K"), lista->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value()}});
        // The answer is the message itself, empty when the term is accepted. Passing false says
        // that there are no unsaved changes, so the commitments play no part here.
        EXPECT_EQ(VerificaPrazoVencimento(*lista, false), caso.esperado);
    }
}

// With changes not stored, the least minimum of the commitments of the stored distribution replaces the
// company's (0 included); without changes, or without commitment parameters, the company's stays. A
// title in edit is never refused.
TEST_F(TituloPagarDetalheDados, MinimumDueTermOfTheCommitments)
{
    // Every company gets 10, so the company's answer does not depend on the collection place of
    // title 41.
    exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 10"));
    titulo(41, QStringLiteral("C-1"), 300, test::kHoje); // issued 5 days ago, due today
    // Commitments 50 and 51 share the title's 300 as 100 and 200. Each code also serves as the key
    // of its row.
    for (const auto &[empenho, valor] : {std::pair{50, 100}, {51, 200}})
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) "
                            "VALUES (:I, 41, :E, :V)"),
             {{QStringLiteral("I"), empenho}, {QStringLiteral("E"), empenho}, {QStringLiteral("V"), valor}});
    dataset::Query &q = abreLista(41);
    ASSERT_EQ(q.RecordCount(), 1);
    // Gives the pair of the minimum in force and the days from issue to due date. The dates never
    // change in this test, so the second number stays 5 and only the first one moves.
    const auto prazo = [&](bool alterado) {
        const PrazoVencimento p = LePrazoVencimento(q, alterado);
        return std::pair{p.minimo, p.dias};
    };
    EXPECT_EQ(prazo(true), (std::pair{10, 5})); // no commitment parameters
    // The least of 7 and 4 is 4. Commitment 52 asks for 0 but is not in the title's distribution
    // yet, so it must not lower the result.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS_EMPENHO (ID_PARAMETRO, CODIGO_EMPENHO, DIAS_MINIMO_VENCIMENTO) VALUES (1, 50, 7), (1, 51, 4), (1, 52, 0)"));
    EXPECT_EQ(prazo(true), (std::pair{4, 5}));
    EXPECT_EQ(prazo(false), (std::pair{10, 5}));
    // The flag alone changes the verdict on the same rows: 5 days are short of the company's 10
    // but enough for the commitments' 4.
    EXPECT_EQ(VerificaPrazoVencimento(q, false), QStringLiteral("O prazo de vencimento deve ser maior que 10 dias!"));
    EXPECT_EQ(VerificaPrazoVencimento(q, true), QString());
    // Now the least of 7 and 6 is 6, which 5 days do not reach, and the message quotes the
    // commitment's minimum instead of the company's 10.
    exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS_EMPENHO SET DIAS_MINIMO_VENCIMENTO = 6 WHERE CODIGO_EMPENHO = 51"));
    EXPECT_EQ(VerificaPrazoVencimento(q, true), QStringLiteral("O prazo de vencimento deve ser maior que 6 dias!"));
    // Moves the second share to commitment 52, so the least of 7 and 0 is 0. A stored 0 therefore
    // counts as a value and is not skipped as if it were missing.
    exec(QStringLiteral("UPDATE KORVA_FIN.CUSTO_TITULO_PAGAR SET CODIGO_EMPENHO = 52 WHERE CODIGO_EMPENHO = 51"));
    EXPECT_EQ(prazo(true), (std::pair{0, 5})); // a commitment without a term lifts the company's
    // Every commitment asks for 9 days below, which a term of 5 does not meet, so the acceptance
    // can only come from the edit state.
    q.Edit();
    exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS_EMPENHO SET DIAS_MINIMO_VENCIMENTO = 9"));
    EXPECT_EQ(VerificaPrazoVencimento(q, true), QString());
    q.Cancel();
}

TEST_F(TituloPagarDetalheDados, FinancialApprovalsAskedByTheCompany)
{
    EXPECT_EQ(QtdeAprovacaoFinanceira(*c, 1), 1); // an empty count counts as one
    EXPECT_EQ(QtdeAprovacaoFinanceira(*c, 2), 0); // no parameters
    // Companies 1 and 3 end up with different counts, 2 and 3, so that the calls without a company
    // show which one they take.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, QTDE_APROVACAO_FINANCEIRA) VALUES (3, 3, 3)"));
    exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS SET QTDE_APROVACAO_FINANCEIRA = 2 WHERE CODIGO_EMPRESA = 1"));
    EXPECT_EQ(QtdeAprovacaoFinanceira(*c, 1), 2);
    // Company 0 and a null company are treated alike: both get 3, the higher of the two counts,
    // and not the 0 of a company without parameters.
    EXPECT_EQ(QtdeAprovacaoFinanceira(*c, 0), 3);
    EXPECT_EQ(QtdeAprovacaoFinanceira(*c, QVariant()), 3);
}

TEST_F(TituloPagarDetalheDados, ChequeRequestDistributionSwitchConversionAndPayments)
{
    titulo(51, QStringLiteral("A"), 10, test::kHoje);
    titulo(52, QStringLiteral("B"), 10, test::kHoje);
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET PEDIDO_CHEQUE = 1 WHERE SEQUENCIAL_TITULO_PAGAR = 52"));
    // Title 51 has nothing stored in PEDIDO_CHEQUE, and that reads as not requested.
    EXPECT_FALSE(PedidoChequeEfetuado(*c, 51));
    EXPECT_TRUE(PedidoChequeEfetuado(*c, 52));

    exec(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET ALTERAR_DISTRIBUICAO = 0"));
    EXPECT_EQ(UsuarioAlteraDistribuicao(*c), std::optional<bool>(false));
    // The value 2 also reads as true, so the switch must not be tested for equality with 1.
    exec(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET ALTERAR_DISTRIBUICAO = 2"));
    EXPECT_EQ(UsuarioAlteraDistribuicao(*c), std::optional<bool>(true));
    // Without an employee row the answer is empty rather than false, so a caller can tell an
    // unknown user from one who may not change the distribution.
    exec(QStringLiteral("DELETE FROM KORVA_RH.FUNCIONARIO"));
    EXPECT_EQ(UsuarioAlteraDistribuicao(*c), std::nullopt);

    // Conversion 8 turns title 51 into title 52. ConversaoDoTitulo finds it from either side,
    // whereas DestinoConversao is true only for the title that the conversion produced.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.ITEM_CONVERSAO_PAGAR (SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO) "
                        "VALUES (8, 51, 52)"));
    EXPECT_EQ(ConversaoDoTitulo(*c, 51).toInt(), 8);
    EXPECT_EQ(ConversaoDoTitulo(*c, 52).toInt(), 8);
    EXPECT_TRUE(ConversaoDoTitulo(*c, 53).isNull());
    EXPECT_FALSE(DestinoConversao(*c, 51));
    EXPECT_TRUE(DestinoConversao(*c, 52));
    // Both queries take the conversion's key, not a title's, and each lists one side of it.
    EXPECT_EQ(linhas(SQLConversaoDestino(), {{QStringLiteral("SEQUENCIAL_CONVERSAO"), 8}}, 2), QStringList{QStringLiteral("52|B")});
    EXPECT_EQ(linhas(SQLConversaoOrigem(), {{QStringLiteral("SEQUENCIAL_CONVERSAO"), 8}}, 2), QStringList{QStringLiteral("51|A")});

    EXPECT_FALSE(PossuiPagamentos(*c, 51));
    // A payment of 5 on a title of 10 is enough: the check asks whether a payment exists, not
    // whether the title is settled.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, VALOR_BRUTO) VALUES (1, 51, 5)"));
    EXPECT_TRUE(PossuiPagamentos(*c, 51));
    EXPECT_FALSE(PossuiPagamentos(*c, 52));
}

TEST_F(TituloPagarDetalheDados, ApprovalHistoryStartsWithTheCreation)
{
    titulo(61, QStringLiteral("H"), 10, test::kHoje);
    titulo(62, QStringLiteral("I"), 10, test::kHoje);
    // Both titles get a creator, so the history of 61 would show a second creation row if that
    // part of the query were not limited to the title.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET USUARIO_CRIACAO = 'ANA', DATA_CRIACAO = :D"), {{QStringLiteral("D"), dia(2026, 3, 1)}});
    // The keys are inserted out of order to show that the history sorts by them. Type X has no
    // text of its own and falls to "Pendente", and event 5 belongs to title 62 and must stay out.
    const struct
    {
        int id;
        int titulo;
        const char *tipo;
    } eventos[] = {{7, 61, "A"}, {3, 61, "V"}, {9, 61, "R"}, {11, 61, "N"}, {12, 61, "X"}, {5, 62, "A"}};
    for (const auto &e : eventos)
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO, USUARIO) "
                            "VALUES (:I, :T, :P, 'BIA')"),
             {{QStringLiteral("I"), e.id}, {QStringLiteral("T"), e.titulo}, {QStringLiteral("P"), QString::fromLatin1(e.tipo)}});
    // The first line comes from the title's own creation columns and not from an approval row; its
    // key 0 puts it ahead of the stored events.
    EXPECT_EQ(linhas(SQLHistoricoAprovacao(), {{QStringLiteral("sequencial_titulo_pagar"), 61}}, 4),
              (QStringList{QStringLiteral("0|C|Criação|ANA"), QStringLiteral("3|V|Visto|BIA"), QStringLiteral("7|A|Aprovação|BIA"),
                           QStringLiteral("9|R|Redirecionada|BIA"), QStringLiteral("11|N|Não Aprovado|BIA"), QStringLiteral("12|X|Pendente|BIA")}));
}

TEST_F(TituloPagarDetalheDados, CancelledPaymentsAndSettlementsOfTheTitleNewestFirst)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, DESCRICAO_MODALIDADE) "
                        "VALUES (4, 71, 'Boleto')"));
    // The payment numbers are the keys plus 500, which is why the insert below subtracts 500:
    // number 502 is stored as key 2.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_ELETRONICO (ID_PAGAMENTO_ELETRONICO, NUMERO_PAGAMENTO) VALUES (1, 501), (2, 502), (3, 503)"));
    // Row 5 has the latest cancellation of all but belongs to title 72. Rows 1 and 4 hold
    // settlement days on either side of the limit passed to the query, and row 3 has an invalid
    // date, which is bound as null.
    const struct
    {
        int id, titulo, pagamento;
        const char *retorno;
        QDateTime cancelamento, baixa;
    } pagfor[] = {{1, 71, 501, "E", dia(2026, 1, 5), dia(1899, 12, 30)},
                  {2, 71, 502, "O", dia(2026, 2, 5), dia(2026, 2, 1)},
                  {3, 71, 503, "R", dia(2026, 1, 20), QDateTime()},
                  {4, 71, 501, "F", dia(2026, 1, 1), dia(1900, 1, 1)},
                  {5, 72, 501, "E", dia(2026, 3, 1), QDateTime()}};
    for (const auto &p : pagfor)
        exec(QStringLiteral("INSERT INTO KORVA_FIN.HISTORICO_CANCELAMENTO_PAGFOR (ID_HISTORICO_CANCELAMENTO_PAGFOR, SEQUENCIAL_TITULO_PAGAR, "
                            "ID_PAGAMENTO_ELETRONICO, ID_TITULO_PAGAR_MODALIDADE, RETORNO, DATA_CANCELAMENTO, DATA_BAIXA) VALUES (:I, :T, :P, 4, :R, :C, :B)"),
             {{QStringLiteral("I"), p.id},
              {QStringLiteral("T"), p.titulo},
              {QStringLiteral("P"), p.pagamento - 500},
              {QStringLiteral("R"), QString::fromLatin1(p.retorno)},
              {QStringLiteral("C"), p.cancelamento},
              {QStringLiteral("B"), p.baixa.isValid() ? QVariant(p.baixa) : QVariant()}});
    // A settlement day before inicio is shown as null, and one equal to it is kept: 30/12/1899
    // disappears while 01/01/1900 stays. The row itself is listed in both cases.
    const db::ResultSet r = c->query(SQLHistoricoCancelamentoPagFor(),
                                     {{QStringLiteral("sequencial_titulo_pagar"), 71}, {QStringLiteral("inicio"), dia(1900, 1, 1)}});
    QStringList vistos;
    for (int i = 0; i < r.rowCount(); ++i)
        vistos << QStringLiteral("%1|%2|%3|%4")
                      .arg(r.value(i, 0).toString(), r.value(i, 2).toString(), r.value(i, 3).toString(),
                           r.value(i, 6).isNull() ? QStringLiteral("<null>") : r.value(i, 6).toDateTime().date().toString(Qt::ISODate));
    // Newest cancellation first: 05/02, 20/01, 05/01 and 01/01. Payment 501 appears twice because
    // each cancellation is a line of its own.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("502|Boleto|OK|2026-02-01"), QStringLiteral("503|Boleto|Rejeitado|<null>"),
                                   QStringLiteral("501|Boleto|Enviado|<null>"), QStringLiteral("501|Boleto|Finalizado|1900-01-01")}));

    // Rows 1 and 4 are the ones to find; row 2 has the right document but type R, and row 3 is of
    // document 72. VALOR repeats the key, so the amount also identifies the row.
    for (const auto &[id, tipo, documento, criacao] : {std::tuple{1, "P", 71, dia(2026, 1, 1)}, std::tuple{2, "R", 71, dia(2026, 2, 1)},
                                                       std::tuple{3, "P", 72, dia(2026, 2, 1)}, std::tuple{4, "P", 71, dia(2026, 3, 1)}})
        exec(QStringLiteral("INSERT INTO KORVA_FIN.HISTORICO_CANCELAMENTO_LIQUIDA (ID_HISTORICO_CANCELAMENTO, TIPO, ID_DOCUMENTO, DATA_CRIACAO, VALOR) "
                            "VALUES (:I, :T, :D, :C, :I)"),
             {{QStringLiteral("I"), id}, {QStringLiteral("T"), QString::fromLatin1(tipo)}, {QStringLiteral("D"), documento}, {QStringLiteral("C"), criacao}});
    const db::ResultSet l = c->query(SQLHistoricoCancelamento(), {{QStringLiteral("sequencial_titulo"), 71}});
    ASSERT_EQ(l.rowCount(), 2);
    // Row 4, cancelled in March, comes before row 1, cancelled in January.
    EXPECT_EQ(l.value(0, 3).toInt(), 4);
    EXPECT_EQ(l.value(1, 3).toInt(), 1);
}

// The invoices a title pays: the linked invoice while it has no instalment rows, else the invoices of
// the title's instalment rows.
TEST_F(TituloPagarDetalheDados, InvoicesPaidByTheTitle)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES (4, 'Insumos')"));
    for (const auto &[seq, numero] : {std::pair{801, 1001}, {802, 1002}})
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, SEQUENCIAL_CATEGORIA_ENTRADA, VALOR_TOTAL) "
                            "VALUES (:S, :N, 4, 900)"),
             {{QStringLiteral("S"), seq}, {QStringLiteral("N"), numero}});
    titulo(81, QStringLiteral("N-1"), 300, test::kHoje);
    // The link on the title stays at 801 until the end of the test, so the later results show what
    // takes its place.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 801 WHERE SEQUENCIAL_TITULO_PAGAR = 81"));
    const db::Params chave{{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), 81}};
    EXPECT_EQ(linhas(SQLNotaEntradaTitulo(), chave, 2), QStringList{QStringLiteral("801|1001")});
    EXPECT_EQ(c->query(SQLNotaEntradaTitulo(), chave).value(0, 6).toString(), QStringLiteral("4 - Insumos"));
    // The instalment of invoice 801 belongs to title 82, so only 802 is reached through title 81's
    // own instalments, and the direct link to 801 no longer counts.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO) VALUES (801, 82, 150), "
                        "(802, 81, 120)"));
    EXPECT_EQ(linhas(SQLNotaEntradaTitulo(), chave, 2), QStringList{QStringLiteral("802|1002")});
    // The purchase orders the invoice received, each once, in order.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA) "
                        "VALUES (1, 802, 77, 2026), (2, 802, 12, 2025), (3, 802, 77, 2026)"));
    // Order 12/2025 was stored between the two rows of 77/2026, yet it is listed first and the
    // repeated order only once.
    EXPECT_EQ(c->query(SQLNotaEntradaTitulo(), chave).value(0, 10).toString(), QStringLiteral("12/2025, 77/2026"));

    // A title that pays a cattle settlement: the settlement's invoices, with the cattle order and the
    // settlement's day, and none of the others.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, SEQUENCIAL_CATEGORIA_ENTRADA, VALOR_TOTAL) "
                        "VALUES (803, 1003, 4, 5000), (804, 1004, 4, 7000)"));
    exec(QStringLiteral("INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, DATA_ACERTO) VALUES (9, 4412, :D)"),
         {{QStringLiteral("D"), dia(2026, 3, 5)}});
    exec(QStringLiteral("INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA) VALUES (9, 803), (9, 804)"));
    // This row ties the settlement to the title and makes it win over both other sources, the
    // instalment of 802 and the link to 801, which are still stored.
    exec(QStringLiteral("INSERT INTO KORVA_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO, SEQUENCIAL_TITULO_PAGAR) VALUES (9, 81)"));
    EXPECT_EQ(linhas(SQLNotaEntradaTitulo(), chave, 2), (QStringList{QStringLiteral("803|1003"), QStringLiteral("804|1004")}));
    // Column 10, which listed the purchase orders before, now holds the cattle order and the
    // settlement's day, on the second invoice as well.
    EXPECT_EQ(c->query(SQLNotaEntradaTitulo(), chave).value(1, 10).toString(), QStringLiteral("4412 - 05/03/2026"));
}

// What each header look-up lists (column 1 and the column it returns).
TEST_F(TituloPagarDetalheDados, HeaderLookUpsListWhatTheUserMayChoose)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco Um'), (2, 'Caixa Dois')"));
    // Type 1 names no supplier, while types 2 and 3 name 701 themselves; the contracts below use
    // this to reach a supplier in two ways.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, TIPO, CODIGO_FORNECEDOR_TIT) VALUES (1, 'FO', NULL), (2, 'DP', 701), "
                        "(3, 'XX', 701)"));
    // Contract 30 names supplier 701 itself, and 31 gets it from its type. Contract 32 is of
    // supplier 704. Contract 33 names 701 both ways, so what keeps it out is its type XX.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR, CODIGO_EMPRESA) VALUES (30, 1, 701, 1), "
                        "(31, 2, NULL, 1), (32, 1, 704, 1), (33, 3, 701, 1)"));
    // Returns the column that the dialog would give back. The definition counts columns from 1 and
    // the result set from 0, hence the subtraction. In this test the name hides the fixture's
    // dataset.
    const auto lista = [&](const DefinicaoPesquisa &d, const db::Params &p = {}) {
        QStringList out;
        const db::ResultSet r = c->query(d.sql, p);
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, d.resultado - 1).toString();
        return out;
    };
    // The companies, species, suppliers and index are not inserted here, so these expectations
    // change with the fixture's base rows.
    EXPECT_EQ(lista(PesquisaEmpresa()), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(lista(PesquisaEspecie()), (QStringList{QStringLiteral("DUP"), QStringLiteral("RAT"), QStringLiteral("TIT")}));
    // Sorted here because only the set of suppliers matters, not the order in which the query
    // returns them.
    QStringList fornecedores = lista(PesquisaFornecedor());
    fornecedores.sort();
    EXPECT_EQ(fornecedores, (QStringList{QStringLiteral("701"), QStringLiteral("703"), QStringLiteral("704")}));
    // The caller supplies the whole pattern, percent sign included; "Caixa%" keeps bank 2 and
    // drops "Banco Um".
    EXPECT_EQ(lista(PesquisaBanco(), {{QStringLiteral("wordsearch"), QStringLiteral("Caixa%")}}), QStringList{QStringLiteral("2")});
    EXPECT_EQ(lista(PesquisaIndice()), QStringList{QStringLiteral("1")});
    EXPECT_EQ(lista(PesquisaContrato(701)), (QStringList{QStringLiteral("30"), QStringLiteral("31")}));
    // A null supplier must not match contract 31, whose own supplier is null too.
    EXPECT_TRUE(lista(PesquisaContrato(QVariant())).isEmpty());
    // The check of a single contract agrees with the list: 32 fails by its supplier and 33 by its
    // type.
    EXPECT_TRUE(ContratoDoFornecedor(*c, 30, 701));
    EXPECT_FALSE(ContratoDoFornecedor(*c, 32, 701));
    EXPECT_FALSE(ContratoDoFornecedor(*c, 33, 701));
}

} // namespace
