// The conference of an entry invoice without widgets, on the backend under test: the discharge's
// refusals in their order, the users who may discharge, the workflow row and the state it gives the
// window, sending for analysis and undoing it, the physical-reception rows and the payment protocol.
#include "entry_invoice/core/ConferenciaNota.h"
#include "platform/db/ResultSet.h"
#include "tests/items/core/ItemsFixture.h"

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// Invoices 100 (company 1, situation V, number 5001 series 1) and 200 (company 1, situation D).
class ConferenciaNotaTest : public test::ItemsDatabaseTest
{
protected:
    // The base fixture must be set up first, because insert and conn, used by the rows below and
    // by the tests, are inherited from it.
    void SetUp() override
    {
        ItemsDatabaseTest::SetUp();
        // Later tests lean on these values: receptions and complements are tied to the invoice by
        // number 5001 and series 1, V is the situation that undoing a send must restore, and the
        // total of 300 comes back as VALOR_NOTA in the payment protocol.
        insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA"), {{"SEQUENCIAL_NOTA_ENTRADA", 100}, {"CODIGO_EMPRESA", 1}, {"NOTA_ENTRADA", 5001}, {"SERIE", QStringLiteral("1")},
                                                          {"SITUACAO", QStringLiteral("V")}, {"VALOR_TOTAL", 300.0}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 4}});
        // This second invoice shows that a query or update is bound to one invoice. Its rows must
        // stay out of the results for invoice 100, and its situation D must survive what is done
        // to the other.
        insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA"),
               {{"SEQUENCIAL_NOTA_ENTRADA", 200}, {"CODIGO_EMPRESA", 1}, {"NOTA_ENTRADA", 5002}, {"SITUACAO", QStringLiteral("D")}});
    }
    // Adds one divergence. In these tests tipo "O" is the mandatory kind and "A" the other one,
    // while situacao "P" is pending and "R" resolved. The id is repeated in the description, so a
    // list can be checked by its text, as with "Divergência 3". Without a tipoDivergencia an
    // invalid QVariant is passed, standing for no value rather than an empty kind.
    void divergencia(int id, int nota, const char *tipo, const char *situacao, const char *tipoDivergencia = nullptr)
    {
        insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA"),
               {{"ID_NOTA_ENTRADA_DIVERGENCIA", id}, {"SEQUENCIAL_NOTA_ENTRADA", nota}, {"DESCRICAO", QStringLiteral("Divergência %1").arg(id)},
                {"TIPO", QString::fromLatin1(tipo)}, {"SITUACAO", QString::fromLatin1(situacao)},
                {"TIPO_DIVERGENCIA", tipoDivergencia ? QVariant(QString::fromLatin1(tipoDivergencia)) : QVariant()}});
    }
    QVariant valor(const QString &sql) { return conn().scalar(sql); }
};

// recusaBaixa works on plain facts, so this test needs no database. It gives back the text of the
// first refusal that applies, or an empty string when the discharge may go on.
TEST(ConferenciaNotaRegras, DischargeRefusalsInTheirOrder)
{
    const QString rf = QString::fromUtf8(kRecusaBaixaRecepcaoFisica);
    const QString usuario = QString::fromUtf8(kRecusaUsuarioSemPermissao);
    const QString direta = QString::fromUtf8(kRecusaObrigatoria);
    const QString workflow = QString::fromUtf8(kRecusaObrigatoriaWorkflow);
    const struct
    {
        const char *name;
        // The facts are, in order: a physical-reception divergence is pending, the stock control
        // version, the list of users must be consulted, the user is on that list, the discharge
        // goes through the workflow, and a mandatory divergence is pending. The fourth and sixth
        // may be left empty, meaning not known, and an unknown fact refuses nothing.
        FatosBaixa fatos;
        QString esperado;
    } rows[] = {
        {"physical reception under stock control version 2", {true, 2, false, {}, false, {}}, rf},
        {"physical reception under version 1", {true, 1, false, {}, false, {}}, {}},
        {"version 2 without physical reception", {false, 2, false, {}, false, {}}, {}},
        {"a supervisor not listed", {false, 2, true, false, false, {}}, usuario},
        {"a listed supervisor", {false, 2, true, true, false, {}}, {}},
        {"no one logged in yet", {false, 2, true, {}, false, {}}, {}},
        {"the list is not asked for", {false, 2, false, false, false, {}}, {}},
        {"a mandatory divergence, direct", {false, 1, false, {}, false, true}, direta},
        {"a mandatory divergence, workflow", {false, 1, false, {}, true, true}, workflow},
        {"warnings only, workflow", {false, 1, false, {}, true, false}, {}},
        {"physical reception comes before the mandatory one", {true, 2, true, false, true, true}, rf},
        {"the supervisor comes before the mandatory one", {false, 2, true, false, false, true}, usuario},
    };
    // The checks inside the loop are EXPECTs, so one wrong row does not hide the rows after it,
    // and the trace names the row that failed.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(recusaBaixa(row.fatos), row.esperado);
    }
    // The rows above compare against the constant itself and would still pass if its text changed.
    // This line fixes the wording the user reads, accents and quotation marks included.
    EXPECT_EQ(workflow, QStringLiteral("Para baixar divergências pelo workflow é necessário resolver todas as divergências do tipo \"Obrigatório!\""));
}

// Two steps are checked: the one-letter code becomes a word, and the word decides whether the
// window is locked, unlocked or left as it is. The first table takes the words, the second the
// codes.
TEST(ConferenciaNotaRegras, WorkflowSituationLocksOrUnlocks)
{
    const struct
    {
        const char *situacao;
        EfeitoWorkflow efeito;
    } rows[] = {
        {"", EfeitoWorkflow::Destrava},       {"Reprovado", EfeitoWorkflow::Destrava}, {"Pendente", EfeitoWorkflow::Trava},
        {" Vistado ", EfeitoWorkflow::Trava}, {"Aprovado", EfeitoWorkflow::Mantem},
    };
    // An empty situation, meaning no workflow row, unlocks just as a rejection does. " Vistado "
    // still locks, so blanks around the word must be cut before it is compared.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.situacao);
        EXPECT_EQ(efeitoWorkflow(QString::fromLatin1(row.situacao)), row.efeito);
    }
    // A null code and the unknown code X both read as "Pendente". Since that word locks in the
    // table above, a code nobody foresaw ends up locking the window instead of opening it.
    const struct
    {
        QVariant codigo;
        const char *texto;
    } descricoes[] = {{QStringLiteral("R"), "Reprovado"}, {QStringLiteral("A"), "Aprovado"}, {QStringLiteral("V"), "Vistado"},
                      {QStringLiteral("P"), "Pendente"},  {QVariant(), "Pendente"},          {QStringLiteral("X"), "Pendente"}};
    for (const auto &d : descricoes)
        EXPECT_EQ(descricaoSituacaoWorkflow(d.codigo), QString::fromLatin1(d.texto));
}

TEST(ConferenciaNotaRegras, ToleranceWeightDifferenceAndProtocolMasks)
{
    // The number takes eight characters, right-aligned, with a decimal comma and two decimals, and
    // the percent sign follows. So 5 gets four leading blanks, 12.5 three and 100 two, which keeps
    // the values lined up in a column.
    EXPECT_EQ(toleranciaDesc(5.0), QStringLiteral("    5,00%"));
    EXPECT_EQ(toleranciaDesc(12.5), QStringLiteral("   12,50%"));
    EXPECT_EQ(toleranciaDesc(100.0), QStringLiteral("  100,00%"));
    // No tolerance gives an empty text, which keeps it apart from a tolerance of zero.
    EXPECT_EQ(toleranciaDesc(QVariant()), QString());

    // Only the whole part of the difference counts: -0.4 becomes 0 and is not negative, while -1.0
    // and -1.7 are. A missing difference is not negative either.
    const struct
    {
        QVariant diferenca;
        bool negativa;
    } pesos[] = {{-0.4, false}, {-1.0, true}, {-1.7, true}, {0.0, false}, {3.2, false}, {QVariant(), false}};
    for (const auto &p : pesos) {
        SCOPED_TRACE(p.diferenca.toString().toStdString());
        EXPECT_EQ(diferencaPesoNegativa(p.diferenca), p.negativa);
    }

    // The argument chooses the pair of masks. 5860 gives the grouped masks that the rows call
    // Paraguayan, and 1058 takes the path for any other country, where numbers pass through
    // unchanged.
    const MascarasProtocolo py = mascarasProtocolo(5860);
    const MascarasProtocolo br = mascarasProtocolo(1058);
    // The grouped mask has room for 13 digits and shorter numbers are filled with zeros on the
    // left: the 11 digits of 10011234567 become 0010011234567 and then 001-001-1234567. A number
    // of 14 digits does not fit and comes back as it was, so no digit is lost.
    const struct
    {
        const char *name;
        QString mascara, numero, esperado;
    } rows[] = {
        {"Paraguayan invoice number", py.nota, QStringLiteral("10011234567"), QStringLiteral("001-001-1234567")},
        {"Paraguayan title with its check digit", py.titulo, QStringLiteral("10011234567-8"), QStringLiteral("001-001-1234567-8")},
        {"Paraguayan number longer than the mask", py.nota, QStringLiteral("99910011234567"), QStringLiteral("99910011234567")},
        {"any other country: the plain title", br.titulo, QStringLiteral("1001/1"), QStringLiteral("1001/1")},
        {"any other country: the plain invoice", br.nota, QStringLiteral("1001"), QStringLiteral("1001")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(formataNumeroProtocolo(row.mascara, row.numero), row.esperado);
    }
}

// The rules come from three tables: how divergences are discharged, whether the user must be
// authorised, and which users are. Each is kept per company, so company 2, which has no rows here,
// serves as the counter-example.
TEST_F(ConferenciaNotaTest, ParametersAndAuthorisedUsers)
{
    // This must run before the inserts below, as it checks the default used when the company has
    // no parameter row.
    EXPECT_EQ(parametrosBaixa(conn(), 1).formaBaixar, 0) << "no parameter row: direct";
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_PARAMETROS"), {{"CODIGO_EMPRESA", 1}, {"FORMA_BAIXAR_DIVERGENCIA", 3}});
    insert(QStringLiteral("KORVA_MAT.PARAMETRO_MATERIAIS"), {{"CODIGO_EMPRESA", 1}, {"PERMITE_BAIXAR_DIVERGENCIA_NE", 1}});
    insert(QStringLiteral("KORVA_MAT.PARAMETRO_MATERIAIS_USUARIO_CP"), {{"CODIGO_EMPRESA", 1}, {"USUARIO", QStringLiteral("SUPERVISOR")}});
    // Read again after the inserts: the same call that gave 0 must now give 3, so the parameters
    // have to come from the current rows and not from the earlier answer.
    const ParametrosBaixa p = parametrosBaixa(conn(), 1);
    EXPECT_EQ(p.formaBaixar, 3);
    EXPECT_TRUE(p.exigeUsuarioAutorizado);
    // A company without a parameter row does not ask for an authorised user.
    EXPECT_FALSE(parametrosBaixa(conn(), 2).exigeUsuarioAutorizado);
    const struct
    {
        double empresa;
        const char *usuario;
        bool pode;
    } rows[] = {{1, "SUPERVISOR", true}, {1, " supervisor ", true}, {1, "OUTRO", false}, {2, "SUPERVISOR", false}, {1, "' OR '1'='1", false}};
    // The typed name is trimmed and put in upper case before it is looked up, so " supervisor "
    // matches. The user is listed for company 1 only and is refused for company 2. The last name
    // contains quotes and SQL words and must be compared as plain text, matching nobody.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.usuario);
        EXPECT_EQ(usuarioPodeBaixar(conn(), row.empresa, QString::fromLatin1(row.usuario)), row.pode);
    }
}

// The validation leaves a mandatory divergence on an invoice without items; resolved rows do not count,
// and a physical-reception row is found by its kind.
// The direct discharge records who discharged: the supervisor who confirmed it with his password, as typed at
// the login (blanks cut, in the database's upper-case user names), not the clerk whose session it runs in;
// without a confirmation (none asked for, or only blanks) the session's database user.
TEST_F(ConferenciaNotaTest, TheDirectDischargeRecordsTheSupervisorWhoConfirmedIt)
{
    // The expected user is asked of the database, so the test does not depend on the account it
    // runs under.
    const QString sessao = valor(QStringLiteral("SELECT USER FROM DUAL")).toString();
    ASSERT_FALSE(sessao.isEmpty());
    // If the session itself belonged to SUPERVISOR, the rows with and without a confirmation would
    // expect the same name and prove nothing, so the test stops here in that case.
    ASSERT_NE(sessao, QStringLiteral("SUPERVISOR"));
    const struct
    {
        const char *nome;
        QString supervisor;
        QString esperado;
    } casos[] = {{"confirmed as typed", QStringLiteral("SUPERVISOR"), QStringLiteral("SUPERVISOR")},
                 {"typed in lower case with blanks", QStringLiteral(" supervisor "), QStringLiteral("SUPERVISOR")},
                 {"no confirmation asked for", QString(), sessao},
                 {"only blanks", QStringLiteral("   "), sessao}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The result carries who discharged, why and when. No date is passed in, so its exact
        // value cannot be predicted and only its validity is checked below.
        const BaixaDireta b = leBaixaDireta(conn(), 1, QStringLiteral("Desconto aceito"), caso.supervisor);
        EXPECT_EQ(b.usuario, caso.esperado);
        EXPECT_EQ(b.justificativa, QStringLiteral("Desconto aceito"));
        EXPECT_TRUE(b.data.isValid());
    }
}

// temDivergenciaPendente looks at invoice, type and pending state together, and
// temDivergenciaRecepcaoFisica looks at the kind. The rows are added so that each condition is the
// one that decides at some point.
TEST_F(ConferenciaNotaTest, PendingDivergencesAfterTheValidation)
{
    // Invoice 100 has no items in this test, which is what makes the validation record a mandatory
    // divergence. Invoice 200 is not validated and has none yet.
    validaNota(conn(), 100);
    EXPECT_TRUE(temDivergenciaPendente(conn(), 100, QStringLiteral("O")));
    EXPECT_FALSE(temDivergenciaPendente(conn(), 200, QStringLiteral("O")));
    // Right type but already resolved, so the mandatory check for invoice 200 must stay false.
    divergencia(901, 200, "O", "R");
    // Pending, but of type A and kind RF: it answers the check for type A and the
    // physical-reception check, and must leave the one for type O false.
    divergencia(902, 200, "A", "P", "RF");
    EXPECT_FALSE(temDivergenciaPendente(conn(), 200, QStringLiteral("O")));
    EXPECT_TRUE(temDivergenciaPendente(conn(), 200, QStringLiteral("A")));
    EXPECT_TRUE(temDivergenciaRecepcaoFisica(conn(), 200));
    // Invoice 100 does have a pending divergence, the one from the validation, but not of the
    // physical-reception kind.
    EXPECT_FALSE(temDivergenciaRecepcaoFisica(conn(), 100));
}

// The workflow rows form a history per invoice, and the latest one gives the state. An invoice
// without rows has an empty state, which efeitoWorkflow treats as unlocked.
TEST_F(ConferenciaNotaTest, WorkflowRowsDecideByTheLatest)
{
    EXPECT_EQ(situacaoWorkflowAtual(conn(), 100), QString());
    // The id of the new row is returned, so the row can be read back by its key without guessing
    // which one was written.
    const double id = gravaWorkflowPendente(conn(), 100, QStringLiteral("ANA"), test::at(2026, 3, 20, 9, 30), QStringLiteral("Peso conferido"));
    const db::ResultSet rs = conn().query(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA, USUARIO, SITUACAO, JUSTIFICATIVA, DATA FROM "
                                                         "KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW WHERE ID_APROVACAO_DIVERG_WORKFLOW = :I"),
                                          db::Params{}.set(QStringLiteral("I"), id, db::ParamType::Float));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, 0).toInt(), 100);
    EXPECT_EQ(rs.value(0, 1).toString(), QStringLiteral("ANA"));
    // The caller passes no situation, so the P is set by gravaWorkflowPendente itself.
    EXPECT_EQ(rs.value(0, 2).toString(), QStringLiteral("P"));
    EXPECT_EQ(rs.value(0, 3).toString(), QStringLiteral("Peso conferido"));
    // The time of day must survive as well, not just the date.
    EXPECT_EQ(rs.value(0, 4).toDateTime(), test::at(2026, 3, 20, 9, 30));
    EXPECT_EQ(situacaoWorkflowAtual(conn(), 100), QStringLiteral("Pendente"));
    // The row written for invoice 100 must not give invoice 200 a state.
    EXPECT_EQ(situacaoWorkflowAtual(conn(), 200), QString());
    // Rejected outside the module: a later row decides.
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW SET SITUACAO = 'R'"));
    // This row is both written later and dated a day later, so it is the latest by either measure.
    // The rejected row stays in the table beside it and must no longer count.
    gravaWorkflowPendente(conn(), 100, QStringLiteral("ANA"), test::at(2026, 3, 21), QStringLiteral("De novo"));
    EXPECT_EQ(situacaoWorkflowAtual(conn(), 100), QStringLiteral("Pendente"));
    // Choosing the row by its justification changes only the newer one. The older row stays
    // rejected, so "Vistado" can only come from the latest row.
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW SET SITUACAO = 'V' WHERE JUSTIFICATIVA = 'De novo'"));
    EXPECT_EQ(situacaoWorkflowAtual(conn(), 100), QStringLiteral("Vistado"));
}

// Sent, the invoice keeps its situation aside; undone, it gets it back, unless the console resolved one
// of its divergences.
TEST_F(ConferenciaNotaTest, SendForAnalysisAndUndo)
{
    // Reads the current and the set-aside situation afresh at each call, so every step below
    // compares the stored state. A NULL in either column reads as an empty string.
    auto situacoes = [&] {
        const db::ResultSet rs = conn().query(QStringLiteral("SELECT SITUACAO, SITUACAO_ANTERIOR FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 100"));
        return std::pair{rs.value(0, 0).toString(), rs.value(0, 1).toString()};
    };
    // The divergence starts pending. It is the one that is resolved and reopened below to block
    // and then allow the undo.
    divergencia(1, 100, "A", "P");
    // The same button serves both directions, and the invoice's situation chooses its caption: V
    // offers sending, and O, the situation after sending, offers undoing.
    EXPECT_EQ(legendaEnviarAnalise(QStringLiteral("V")), QStringLiteral("Enviar para Análise"));
    enviaParaAnalise(conn(), 100);
    // The extra parentheses around the pair are required, because the preprocessor would otherwise
    // take the comma inside the braces as a separator between macro arguments. The same holds for
    // the other braced lists compared in this file.
    EXPECT_EQ(situacoes(), (std::pair{QStringLiteral("O"), QStringLiteral("V")}));
    EXPECT_EQ(legendaEnviarAnalise(QStringLiteral("O")), QStringLiteral("Desfazer Envio"));

    // Stands in for the console resolving the divergence while the invoice is under analysis.
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA SET SITUACAO = 'R' WHERE ID_NOTA_ENTRADA_DIVERGENCIA = 1"));
    // The refusal comes back as text, and an empty string means the undo was done. A caller has to
    // look at the result, since a refusal leaves the invoice sent.
    EXPECT_EQ(desfazEnvioAnalise(conn(), 100), QString::fromUtf8(kRecusaDesfazerEnvio));
    EXPECT_EQ(situacoes(), (std::pair{QStringLiteral("O"), QStringLiteral("V")})) << "refused: nothing changed";

    // With the divergence pending again nothing stands in the way, so the same call now succeeds.
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA SET SITUACAO = 'P' WHERE ID_NOTA_ENTRADA_DIVERGENCIA = 1"));
    EXPECT_EQ(desfazEnvioAnalise(conn(), 100), QString());
    // Undoing both restores V and clears the set-aside situation, so no old value is left behind
    // for a later send.
    EXPECT_EQ(situacoes(), (std::pair{QStringLiteral("V"), QString()}));
    // Neither the send nor the undo may touch another invoice.
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 200")).toString(), QStringLiteral("D"));
}

// The conference lists: the console takes divergences off the invoice's page and shows those not resolved.
TEST_F(ConferenciaNotaTest, DivergenceListsWithAndWithoutTheConsole)
{
    // Divergence 1 stays free of any occurrence, 2 and 3 are each tied to one below, and 4 belongs
    // to the other invoice and must not show up in any list.
    divergencia(1, 100, "O", "P");
    divergencia(2, 100, "A", "P");
    divergencia(3, 100, "A", "P");
    divergencia(4, 200, "A", "P");
    // The occurrences differ in situation: 10 is A, shown later as awaiting approval, and 11 is R.
    // That difference, together with the situation of their items, splits divergences 2 and 3
    // between the open list and the resolved one.
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_OCORRENCIA"), {{"ID_NOTA_ENTRADA_OCORRENCIA", 10}, {"SEQUENCIAL_NOTA_ENTRADA", 100}, {"SITUACAO", QStringLiteral("A")}});
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_OCORRENCIA"), {{"ID_NOTA_ENTRADA_OCORRENCIA", 11}, {"SEQUENCIAL_NOTA_ENTRADA", 100}, {"SITUACAO", QStringLiteral("R")}});
    insert(QStringLiteral("KORVA_MAT.OCORRENCIAS_COMPRAS"), {{"ID_OCORRENCIAS_COMPRAS", 7}, {"DESCRICAO", QStringLiteral("Devolver")}});
    // Ties divergence 2 to the open occurrence 10, and the next insert ties divergence 3 to
    // occurrence 11. Only the second names a purchase occurrence, number 7, whose description is
    // read back at the end.
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM"), {{"ID_NOTA_ENTRADA_OCORR_ITEM", 1}, {"ID_NOTA_ENTRADA_OCORRENCIA", 10}, {"ID_NOTA_ENTRADA_DIVERGENCIA", 2},
                                                                 {"TIPO_DIVERGENCIA", QStringLiteral("NO")}, {"SITUACAO", QStringLiteral("N")}});
    insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM"), {{"ID_NOTA_ENTRADA_OCORR_ITEM", 2}, {"ID_NOTA_ENTRADA_OCORRENCIA", 11}, {"ID_NOTA_ENTRADA_DIVERGENCIA", 3},
                                                                 {"TIPO_DIVERGENCIA", QStringLiteral("NF")}, {"SITUACAO", QStringLiteral("A")}, {"ID_OCORRENCIAS_COMPRAS", 7}});
    // Runs a list for invoice 100 and returns the divergence ids in the order of the query, so
    // order is checked too. A negative console means that the CONSOLE parameter is not bound at
    // all, as for the purchase list, which is run without it.
    auto ids = [&](const QString &sql, int console) {
        db::Params p = db::Params{}.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 100, db::ParamType::Integer);
        if (console >= 0)
            p.set(QStringLiteral("CONSOLE"), console, db::ParamType::Integer);
        const db::ResultSet rs = conn().query(sql, p);
        QList<int> out;
        for (int i = 0; i < rs.rowCount(); ++i)
            out << rs.value(i, QStringLiteral("ID_NOTA_ENTRADA_DIVERGENCIA")).toInt();
        return out;
    };
    // With the console off, the page shows all three divergences. With it on, 2 and 3 leave the
    // page because they belong to occurrences, and only 1 remains.
    EXPECT_EQ(ids(SQLDivergenciasNota(), 0), (QList<int>{1, 2, 3}));
    EXPECT_EQ(ids(SQLDivergenciasNota(), 1), (QList<int>{1}));
    // Of the two divergences tied to an occurrence, only 2 is still open. Divergence 3 belongs to
    // the resolved list checked below.
    EXPECT_EQ(ids(SQLDivergenciasCompra(), -1), (QList<int>{2}));
    const db::ResultSet compra = conn().query(SQLDivergenciasCompra(), db::Params{}.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 100, db::ParamType::Integer));
    EXPECT_EQ(compra.value(0, QStringLiteral("SITUACAO_OCORRENCIA")).toString(), QStringLiteral("Aguardando Aprovação"));
    EXPECT_EQ(compra.value(0, QStringLiteral("SITUACAO")).toString(), QStringLiteral("P")) << "the invoice is not closed";
    // The stored codes come back as words: kind NF as "Nota Entrada x Físico" and item situation A
    // as "Aprovada". The single row must be that of divergence 3.
    const db::ResultSet resolvidas = conn().query(SQLItensOcorrencias(), db::Params{}.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 100, db::ParamType::Integer));
    ASSERT_EQ(resolvidas.rowCount(), 1);
    EXPECT_EQ(resolvidas.value(0, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("Divergência 3"));
    EXPECT_EQ(resolvidas.value(0, QStringLiteral("DESCRICAO_TIPO_DIVERGENCIA")).toString(), QStringLiteral("Nota Entrada x Físico"));
    EXPECT_EQ(resolvidas.value(0, QStringLiteral("DESCRICAO_SITUACAO")).toString(), QStringLiteral("Aprovada"));
    EXPECT_EQ(resolvidas.value(0, QStringLiteral("DESCRICAO_OCORRENCIA")).toString(), QStringLiteral("Devolver"));
}

// Each column's number in row `linha` of `rs`.
void conferenciaValores(const db::ResultSet &rs, int linha, std::initializer_list<std::pair<const char *, double>> valores)
{
    // A NULL or absent number converts to 0 here, so an expected 0 does not tell an empty cell
    // from a real zero. The column name is added to the message, since many columns are checked in
    // one call.
    for (const auto &[coluna, valor] : valores)
        EXPECT_DOUBLE_EQ(rs.value(linha, QString::fromLatin1(coluna)).toDouble(), valor) << coluna;
}

// The detail sums of the invoice's items and of its reception (weights only in KG), the comparison rows
// the sums give per material, and the close's check of a difference out of the company's tolerance.
// Invoice 100: M1 (KG) 120.5 kg / 4 boxes, M2 (UN) 10 / 10; its reception 5001/1 received M1 70 + 48 =
// 118 kg / 3 and M2 9 / 9; a reception of series 2 is another invoice's. Differences: M1 -2.5 kg, -1
// piece; M2 no weight, -1 piece. Invoice 200 (M1 999 kg) has no reception.
TEST_F(ConferenciaNotaTest, PhysicalReceptionRows)
{
    // The unit is what matters in these two materials: M1 in KG takes part in the weight sums,
    // while M2 in UN is compared by pieces only.
    insert(QStringLiteral("KORVA_MAT.MATERIAL"), {{"SEQUENCIAL_MATERIAL", 1}, {"CODIGO_MATERIAL", QStringLiteral("M1")}, {"NOME", QStringLiteral("Sebo")}, {"CODIGO_UNIDADE_MEDIDA", QStringLiteral("KG")}});
    insert(QStringLiteral("KORVA_MAT.MATERIAL"), {{"SEQUENCIAL_MATERIAL", 2}, {"CODIGO_MATERIAL", QStringLiteral("M2")}, {"NOME", QStringLiteral("Caixa")}, {"CODIGO_UNIDADE_MEDIDA", QStringLiteral("UN")}});
    insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {{"SEQUENCIAL_ITEM_ENTRADA", 1}, {"SEQUENCIAL_NOTA_ENTRADA", 100}, {"CODIGO_MATERIAL", QStringLiteral("M1")}, {"QUANTIDADE", 120.5}, {"QUANTIDADE_CAIXA", 4}});
    insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {{"SEQUENCIAL_ITEM_ENTRADA", 2}, {"SEQUENCIAL_NOTA_ENTRADA", 100}, {"CODIGO_MATERIAL", QStringLiteral("M2")}, {"QUANTIDADE", 10}, {"QUANTIDADE_CAIXA", 10}});
    insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {{"SEQUENCIAL_ITEM_ENTRADA", 3}, {"SEQUENCIAL_NOTA_ENTRADA", 200}, {"CODIGO_MATERIAL", QStringLiteral("M1")}, {"QUANTIDADE", 999}});
    insert(QStringLiteral("KORVA_VEN.RECEPCAO_PRODUTO"), {{"ID_RECEPCAO_PRODUTO", 60}, {"NUMERO_NOTA_ENTRADA", 5001}, {"SERIE", QStringLiteral("1")}});
    // Same number but series 2, with 500 kg and 50 pieces of M1 attached below. If the series were
    // ignored, M1 would show 618 kg instead of 118.
    insert(QStringLiteral("KORVA_VEN.RECEPCAO_PRODUTO"), {{"ID_RECEPCAO_PRODUTO", 61}, {"NUMERO_NOTA_ENTRADA", 5001}, {"SERIE", QStringLiteral("2")}});
    insert(QStringLiteral("KORVA_VEN.ITEM_RECEPCAO_MATERIAL"), {{"ID_ITEM_RECEPCAO_MATERIAL", 1}, {"ID_RECEPCAO_PRODUTO", 60}, {"CODIGO_MATERIAL", QStringLiteral("M1")}, {"PESO", 70}, {"QUANTIDADE", 2}});
    insert(QStringLiteral("KORVA_VEN.ITEM_RECEPCAO_MATERIAL"), {{"ID_ITEM_RECEPCAO_MATERIAL", 2}, {"ID_RECEPCAO_PRODUTO", 60}, {"CODIGO_MATERIAL", QStringLiteral("M1")}, {"PESO", 48}, {"QUANTIDADE", 1}});
    insert(QStringLiteral("KORVA_VEN.ITEM_RECEPCAO_MATERIAL"), {{"ID_ITEM_RECEPCAO_MATERIAL", 3}, {"ID_RECEPCAO_PRODUTO", 60}, {"CODIGO_MATERIAL", QStringLiteral("M2")}, {"PESO", 9}, {"QUANTIDADE", 9}});
    insert(QStringLiteral("KORVA_VEN.ITEM_RECEPCAO_MATERIAL"), {{"ID_ITEM_RECEPCAO_MATERIAL", 4}, {"ID_RECEPCAO_PRODUTO", 61}, {"CODIGO_MATERIAL", QStringLiteral("M1")}, {"PESO", 500}, {"QUANTIDADE", 50}});
    // The detail query and the comparison query further down name their invoice parameter
    // differently, so the bound names cannot be exchanged.
    const db::ResultSet det = conn().query(SQLDivergenciaRecepcaoFisicaDet(), db::Params{}.set(QStringLiteral("p_sequencial_nota"), 100, db::ParamType::Integer));
    ASSERT_EQ(det.rowCount(), 2);
    // M2 expects weight 0 on both sides although its rows carry 10 and 9: for a unit other than KG
    // those figures must not be taken as kilos.
    const struct
    {
        const char *material;
        double pesoNota, qtdeNota, pesoRecepcao, qtdeRecepcao;
    } esperado[] = {{"M1", 120.5, 4, 118, 3}, {"M2", 0, 10, 0, 9}};
    // Rows are matched by position, so the query must return the materials in code order. The row
    // count was asserted first to keep the index within the result.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(esperado[i].material);
        EXPECT_EQ(det.value(i, QStringLiteral("CODIGO_MATERIAL_PAI")).toString(), QString::fromLatin1(esperado[i].material));
        EXPECT_DOUBLE_EQ(det.value(i, QStringLiteral("PESO_NOTA")).toDouble(), esperado[i].pesoNota);
        EXPECT_DOUBLE_EQ(det.value(i, QStringLiteral("QTDE_NOTA")).toDouble(), esperado[i].qtdeNota);
        EXPECT_DOUBLE_EQ(det.value(i, QStringLiteral("PESO_RECEPCAO")).toDouble(), esperado[i].pesoRecepcao);
        EXPECT_DOUBLE_EQ(det.value(i, QStringLiteral("QTDE_RECEPCAO")).toDouble(), esperado[i].qtdeRecepcao);
    }

    // The tolerance is a percentage kept per company. The loop further down updates this same row,
    // so it has to exist by then.
    insert(QStringLiteral("KORVA_VEN.PARAMETROS"), {{"CODIGO_EMPRESA", 1}, {"LIMITE_QUEBRA_PESO", 10}});
    const db::ResultSet mestre = conn().query(SQLDivergenciaRecepcaoFisica(), db::Params{}.set(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"), 100, db::ParamType::Integer));
    ASSERT_EQ(mestre.rowCount(), 2);
    // Differences are received minus invoiced: 118 - 120.5 = -2.5 kg and 3 - 4 = -1 piece. A
    // shortage is therefore negative.
    const struct
    {
        const char *material, *produto, *unidade;
        double pesoNota, qtdeNota, pesoRecepcao, qtdeRecepcao, difPeso, difQtde;
    } comparacao[] = {{"M1", "M1 - Sebo", "KG", 120.5, 4, 118, 3, -2.5, -1}, {"M2", "M2 - Caixa", "UN", 0, 10, 0, 9, 0, -1}};
    for (int i = 0; i < 2; ++i) {
        const auto &e = comparacao[i];
        SCOPED_TRACE(e.material);
        EXPECT_EQ(mestre.value(i, QStringLiteral("CODIGO_MATERIAL")).toString(), QString::fromLatin1(e.material));
        EXPECT_EQ(mestre.value(i, QStringLiteral("PRODUTO")).toString(), QString::fromUtf8(e.produto));
        EXPECT_EQ(mestre.value(i, QStringLiteral("UNIDADE")).toString(), QString::fromLatin1(e.unidade));
        conferenciaValores(mestre, i,
                           {{"TOLERANCIA", 10}, {"PESO_NOTA", e.pesoNota}, {"QTDE_NOTA", e.qtdeNota}, {"PESO_RECEPCAO", e.pesoRecepcao},
                            {"QTDE_RECEPCAO", e.qtdeRecepcao}, {"DIFERENCA_PESO", e.difPeso}, {"DIFERENCA_QTDE", e.difQtde}});
        EXPECT_EQ(mestre.value(i, QStringLiteral("DESCONSIDERAR")).toString(), QStringLiteral("0"));
    }
    // 10 %: M1's one piece of four is out (0.4 allowed), M2's one of ten is not (1 allowed).
    EXPECT_DOUBLE_EQ(mestre.value(0, QStringLiteral("DIFERENCA_AJUSTE_MANUAL")).toDouble(), 1);
    // The advice on how to resolve appears only where the difference is beyond the tolerance, so
    // M2's row below leaves it empty.
    EXPECT_EQ(mestre.value(0, QStringLiteral("COMO_RESOLVER")).toString(), QString::fromUtf8(kComoResolverRecepcao));
    EXPECT_DOUBLE_EQ(mestre.value(1, QStringLiteral("DIFERENCA_AJUSTE_MANUAL")).toDouble(), 0);
    EXPECT_TRUE(mestre.value(1, QStringLiteral("COMO_RESOLVER")).toString().isEmpty());

    // The close's check for each tolerance: 25 % allows M1's one piece of four exactly (not more than 1)
    // and its 2.5 kg (30.125 allowed); 24 % allows 0.96 pieces; no limit allows nothing. Invoice 200's
    // 999 kg never arrived; a material left out never counts.
    const struct
    {
        QVariant limite;
        int nota;
        bool diferenca;
    } casos[] = {{10, 100, true}, {25, 100, false}, {24, 100, true}, {QVariant(), 100, true}, {1000, 200, false}, {99, 200, true}, {0, 300, false}};
    // For invoice 200, 1000 % of 999 kg allows 9990 kg and the missing 999 pass, while 99 % allows
    // 989.01 kg and they do not. Invoice 300 does not exist: without rows to compare there is no
    // difference, even with a limit of 0.
    for (const auto &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.limite.toString()).arg(c.nota).toStdString());
        // The parameter type is stated because one of the limits is an empty QVariant, which
        // carries no type of its own.
        conn().execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET LIMITE_QUEBRA_PESO = :L WHERE CODIGO_EMPRESA = 1"),
                       db::Params{}.set(QStringLiteral("L"), c.limite, db::ParamType::Float));
        EXPECT_EQ(possuiDiferencaRecepcaoFisica(conn(), c.nota), c.diferenca);
    }
    // The loop ended with the limit at 0, under which 999 kg missing would count. The false answer
    // below can therefore come only from the material being left out, not from a tolerance.
    insert(QStringLiteral("KORVA_MAT.RECEPCAO_FISICA_DESCONSIDERADA"), {{"SEQUENCIAL_NOTA_ENTRADA", 200}, {"CODIGO_MATERIAL", QStringLiteral("M1")}});
    EXPECT_FALSE(possuiDiferencaRecepcaoFisica(conn(), 200));
    // Leaving a material out does not remove its row: it is still listed with its full difference
    // of -999 kg, but flagged, and without advice on how to resolve it.
    const db::ResultSet deixado = conn().query(SQLDivergenciaRecepcaoFisica(), db::Params{}.set(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"), 200, db::ParamType::Integer));
    ASSERT_EQ(deixado.rowCount(), 1);
    EXPECT_EQ(deixado.value(0, QStringLiteral("DESCONSIDERAR")).toString(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(deixado.value(0, QStringLiteral("DIFERENCA_PESO")).toDouble(), -999);
    EXPECT_TRUE(deixado.value(0, QStringLiteral("COMO_RESOLVER")).toString().isEmpty());
}

// Every source of the detail rows, on invoice 100 of supplier 7 (entity 70): the invoice's items M1
// (1,000 kg, 20 boxes), P05 (1 kg, 1 box) and the composition P10 (50 kg, 2 boxes), made of C1 (3) and
// of the product X13 without a material code (2); C1 is also a component of P05. Each source also has a
// row it must leave out. Sums and differences worked out by hand:
//   M1: reception 900 (material) + 50 (shipped quantities, 0 pieces counted as 1) + 5 (an item of C1's
//       product whose origin is M1's) = 955 kg, 18 + 1 + 1 = 20 pieces; re-invoiced 10 kg / 1; complement
//       15 kg / 1; return 15 kg / 1. Difference 955 + 10 + 15 + 15 - 1000 = -5 kg, 20 + 1 + 1 + 1 - 20 = 3.
//   P10: reception 40 kg, 5 pieces (its composition 3 + 2); C1 under P10 (the larger of P05 and P10):
//        the return batch's 12 kg / 1, adjustments entry 2 and output 0.5; X13 under P10: 6 kg / 1.
//        Difference 40 + 12 + 6 + 0.5 - 2 - 50 = 6.5 kg, 5 + 1 + 1 - 2 = 5 pieces.
TEST_F(ConferenciaNotaTest, PhysicalReceptionDetailSources)
{
    // From here on the invoice has a supplier, and through it entity 70, so a reception with the
    // same number and series must also be of that entity to count.
    conn().execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_FORNECEDOR = 7 WHERE SEQUENCIAL_NOTA_ENTRADA = 100"));
    insert(QStringLiteral("KORVA_MAT.FORNECEDOR"), {{"CODIGO_FORNECEDOR", 7}, {"ID_ENTIDADE", 70}});
    int seqMaterial = 0;
    for (const char *m : {"M1", "P05", "P10", "C1"})
        insert(QStringLiteral("KORVA_MAT.MATERIAL"), {{"SEQUENCIAL_MATERIAL", ++seqMaterial}, {"CODIGO_MATERIAL", QString::fromLatin1(m)},
                                                      {"NOME", QStringLiteral("Material %1").arg(QLatin1String(m))}, {"CODIGO_UNIDADE_MEDIDA", QStringLiteral("KG")}});
    // The two flags decide how pieces are counted for a received product: composicao marks a
    // product made of components, and expedida one whose shipped quantity is used. With neither, a
    // received item counts as one piece.
    auto produto = [&](int seq, QVariant material, int composicao = 0, int expedida = 0) {
        insert(QStringLiteral("KORVA_VEN.PRODUTO"), {{"SEQUENCIAL_PRODUTO", seq}, {"CODIGO_MATERIAL", material}, {"CODIGO_UNIDADE_MEDIDA", QStringLiteral("KG")},
                                                     {"ROMANEIO_COMPOSICAO", composicao}, {"APURACAO_QUANTIDADE_EXPEDIDA", expedida}});
    };
    produto(10, QStringLiteral("P10"), 1);
    produto(11, QStringLiteral("M1"));
    produto(12, QStringLiteral("C1"));
    // A product without a material code. It can reach the result only as a component, identified
    // by the product code and description given to it next.
    produto(13, QVariant());
    conn().execute(QStringLiteral("UPDATE KORVA_VEN.PRODUTO SET CODIGO_PRODUTO = 'X13', DESCRICAO = 'Miúdo' WHERE SEQUENCIAL_PRODUTO = 13"));
    produto(15, QStringLiteral("M1"), 0, 1);
    produto(16, QStringLiteral("P05"));
    insert(QStringLiteral("KORVA_VEN.COMPOSICAO"), {{"ID_COMPOSICAO", 1}, {"SEQUENCIAL_PRODUTO", 10}, {"SEQUENCIAL_PRODUTO_COMPONENTE", 12}, {"QUANTIDADE", 3}});
    insert(QStringLiteral("KORVA_VEN.COMPOSICAO"), {{"ID_COMPOSICAO", 2}, {"SEQUENCIAL_PRODUTO", 10}, {"SEQUENCIAL_PRODUTO_COMPONENTE", 13}, {"QUANTIDADE", 2}});
    // Makes C1 a component of two materials that are both on the invoice. Its rows must go under
    // one parent only, P10, the larger code, or its weight would be counted twice.
    insert(QStringLiteral("KORVA_VEN.COMPOSICAO"), {{"ID_COMPOSICAO", 3}, {"SEQUENCIAL_PRODUTO", 16}, {"SEQUENCIAL_PRODUTO_COMPONENTE", 12}, {"QUANTIDADE", 1}});
    auto item = [&](int seq, int nota, const char *material, double peso, double caixas) {
        insert(QStringLiteral("KORVA_MAT.ITEM_ENTRADA"), {{"SEQUENCIAL_ITEM_ENTRADA", seq}, {"SEQUENCIAL_NOTA_ENTRADA", nota}, {"CODIGO_MATERIAL", QString::fromLatin1(material)},
                                                          {"QUANTIDADE", peso}, {"QUANTIDADE_CAIXA", caixas}});
    };
    item(1, 100, "M1", 1000, 20);
    item(2, 100, "P05", 1, 1);
    item(3, 100, "P10", 50, 2);

    // The reception of number 5001 series 1: of supplier 7's entity, and one of another entity.
    insert(QStringLiteral("KORVA_VEN.RECEPCAO_PRODUTO"), {{"ID_RECEPCAO_PRODUTO", 60}, {"NUMERO_NOTA_ENTRADA", 5001}, {"SERIE", QStringLiteral("1")}, {"ID_ENTIDADE", 70}});
    // Number and series match the invoice, so only the entity keeps this reception out.
    insert(QStringLiteral("KORVA_VEN.RECEPCAO_PRODUTO"), {{"ID_RECEPCAO_PRODUTO", 61}, {"NUMERO_NOTA_ENTRADA", 5001}, {"SERIE", QStringLiteral("1")}, {"ID_ENTIDADE", 99}});
    insert(QStringLiteral("KORVA_VEN.ITEM_RECEPCAO_MATERIAL"), {{"ID_ITEM_RECEPCAO_MATERIAL", 1}, {"ID_RECEPCAO_PRODUTO", 60}, {"CODIGO_MATERIAL", QStringLiteral("M1")}, {"PESO", 900}, {"QUANTIDADE", 18}});
    auto recebido = [&](int id, int recepcao, int prod, QVariant origem, double peso, double quantidade) {
        insert(QStringLiteral("KORVA_VEN.ITEM_RECEPCAO_PRODUTO"), {{"ID_ITEM_RECEPCAO_PRODUTO", id}, {"ID_RECEPCAO_PRODUTO", recepcao}, {"SEQUENCIAL_PRODUTO", prod},
                                                                   {"SEQUENCIAL_PRODUTO_ORIGEM", origem}, {"PESO", peso}, {"QUANTIDADE", quantidade}});
    };
    // Product 15 belongs to M1 and uses the shipped quantity. That quantity is 0 here, and it must
    // still count as one piece.
    recebido(1, 60, 15, {}, 50, 0);
    // The product received is C1's but its origin is product 11, of M1, so the 5 kg go to M1. The
    // 7 pieces must not be used: they would raise M1 from 20 pieces to 26.
    recebido(2, 60, 12, 11, 5, 7);
    // For a composition, the pieces come from its components, 3 + 2 = 5 for this one item, and not
    // from the 9 given here.
    recebido(3, 60, 10, {}, 40, 9);
    // The component without a material code is received by itself and appears under P10 as 6 kg
    // and one piece.
    recebido(4, 60, 13, {}, 6, 0);
    recebido(5, 61, 11, {}, 500, 5); // another supplier's

    // Bulletin 80: one order re-invoiced without a reception of its own, one with, one not re-invoiced;
    // what the return batch received of its item of C1's product.
    insert(QStringLiteral("KORVA_VEN.BOLETIM_OCORRENCIA_DEV"), {{"ID_BOLETIM_OCORRENCIA_DEV", 80}, {"SEQUENCIAL_NOTA_ENTRADA", 100}});
    // Only order 300 should count, with 10 kg. The other weights are large and distinct, so a sum
    // that is wrong shows which order slipped in: 710 would mean 301 and 810 would mean 302.
    const struct
    {
        int pedido, refaturamento, recepcaoFisica;
        double peso;
    } pedidos[] = {{300, 1, 0, 10}, {301, 1, 1, 700}, {302, 0, 0, 800}};
    for (const auto &p : pedidos) {
        insert(QStringLiteral("KORVA_VEN.BOLETIM_PEDIDO_REFATURADO"), {{"ID_BOLETIM_PEDIDO_REFATURADO", p.pedido}, {"ID_BOLETIM_OCORRENCIA_DEV", 80}, {"SEQUENCIAL_PEDIDO", p.pedido},
                                                                       {"REFATURAMENTO", p.refaturamento}, {"RECEPCAO_FISICA", p.recepcaoFisica}});
        // Product 11 belongs to M1, which is why the re-invoiced weight appears on that material's
        // row.
        insert(QStringLiteral("KORVA_VEN.ITEM_PEDIDO"), {{"ID_ITEM_PEDIDO", p.pedido}, {"SEQUENCIAL_PEDIDO", p.pedido}, {"SEQUENCIAL_PRODUTO", 11}, {"PESO", p.peso}, {"QUANTIDADE", 1}});
    }
    insert(QStringLiteral("KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM"), {{"ID_BOLETIM_OCORRENCIA_DEV_ITEM", 81}, {"ID_BOLETIM_OCORRENCIA_DEV", 80}, {"SEQUENCIAL_PRODUTO", 12}});
    // The batch reaches the invoice through the bulletin item and the bulletin. Its 12 kg are
    // added to C1's reception, but its 4 pieces count as one.
    insert(QStringLiteral("KORVA_VEN.ITEM_LOTE_DEVOLUCAO"), {{"ID_ITEM_LOTE_DEVOLUCAO", 1}, {"ID_BOLETIM_OCORRENCIA_DEV_ITEM", 81}, {"PESO", 12}, {"QUANTIDADE", 4}});

    // Complements of 5001/1: closed and of supplier 7; still open; of another supplier.
    const struct
    {
        int seq, fornecedor;
        const char *situacao;
        double peso;
    } complementos[] = {{101, 7, "F", 15}, {102, 7, "A", 100}, {103, 8, "F", 200}};
    for (const auto &c : complementos) {
        // The complement has its own number, 7101 for instance, and points at the original invoice
        // through NOTA_COMPLEMENTO and SERIE_COMPLEMENTO. Only the closed one of the same supplier
        // may add its 15 kg.
        insert(QStringLiteral("KORVA_MAT.NOTA_ENTRADA"), {{"SEQUENCIAL_NOTA_ENTRADA", c.seq}, {"CODIGO_EMPRESA", 1}, {"NOTA_ENTRADA", 7000 + c.seq}, {"SITUACAO", QString::fromLatin1(c.situacao)},
                                                          {"CODIGO_FORNECEDOR", c.fornecedor}, {"NOTA_COMPLEMENTO", 5001}, {"SERIE_COMPLEMENTO", QStringLiteral("1")}});
        // The invoice's sequence doubles as the item's key. Starting at 101, it cannot collide
        // with items 1 to 3 above.
        item(c.seq, c.seq, "M1", c.peso, 1);
    }

    // Returns: one issued, one cancelled.
    for (const auto &[devolucao, saida, situacao, peso] : {std::tuple{90, 900, "I", 15.0}, std::tuple{91, 901, "C", 400.0}}) {
        // The two returns are linked in the same way and differ in the situation of their outgoing
        // invoice. The cancelled one carries 400 kg, which would be plain to see in M1's 15.
        insert(QStringLiteral("KORVA_MAT.NOTA_SAIDA"), {{"SEQUENCIAL_NOTA_SAIDA", saida}, {"CODIGO_EMPRESA", 1}, {"SITUACAO", QString::fromLatin1(situacao)}});
        insert(QStringLiteral("KORVA_MAT.NOTA_DEVOLUCAO"), {{"ID_NOTA_DEVOLUCAO", devolucao}, {"SEQUENCIAL_NOTA_SAIDA", saida}});
        insert(QStringLiteral("KORVA_MAT.ENTRADA_NOTA_DEVOLUCAO"), {{"ID_ENTRADA_NOTA_DEVOLUCAO", devolucao}, {"SEQUENCIAL_NOTA_ENTRADA", 100}, {"ID_NOTA_DEVOLUCAO", devolucao}});
        insert(QStringLiteral("KORVA_MAT.ITEM_NOTA_DEVOLUCAO"), {{"ID_ITEM_NOTA_DEVOLUCAO", devolucao}, {"ID_NOTA_DEVOLUCAO", devolucao}, {"CODIGO_MATERIAL", QStringLiteral("M1")},
                                                               {"PESO", peso}, {"QUANTIDADE", 1}});
    }

    // Adjustments: of the component C1 (entry and output), of M1 (no component: left out), of another invoice.
    const struct
    {
        int id, nota;
        const char *material, *operacao;
        double quantidade;
    } ajustes[] = {{1, 100, "C1", "E", 2}, {2, 100, "C1", "S", 0.5}, {3, 100, "M1", "E", 9}, {4, 200, "C1", "E", 30}};
    // An entry (E) is subtracted from the difference and an output (S) is added. Only rows 1 and 2
    // qualify, giving C1 an entry of 2 and an output of 0.5.
    for (const auto &a : ajustes)
        insert(QStringLiteral("KORVA_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE"), {{"ID_AJUSTE", a.id}, {"SEQUENCIAL_NOTA_ENTRADA", a.nota}, {"CODIGO_MATERIAL", QString::fromLatin1(a.material)},
                                                                            {"OPERACAO", QString::fromLatin1(a.operacao)}, {"QUANTIDADE", a.quantidade}});

    const db::ResultSet det = conn().query(SQLDivergenciaRecepcaoFisicaDet(), db::Params{}.set(QStringLiteral("p_sequencial_nota"), 100, db::ParamType::Integer));
    // Rows are expected by parent material and then by product, so C1 and X13 stand around P10
    // within its group. A component has zeros on the invoice side, because only the parent was
    // invoiced.
    const struct
    {
        const char *produto, *pai, *material;
        double pesoNota, qtdeNota, pesoRecepcao, qtdeRecepcao, pesoRefat, qtdeRefat, pesoCompl, qtdeCompl, pesoDev, qtdeDev, ajusteEntrada, ajusteSaida;
    } esperado[] = {
        {"M1", "M1", "M1", 1000, 20, 955, 20, 10, 1, 15, 1, 15, 1, 0, 0},
        {"P05", "P05", "P05", 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"C1", "P10", "C1", 0, 0, 12, 1, 0, 0, 0, 0, 0, 0, 2, 0.5},
        {"P10", "P10", "P10", 50, 2, 40, 5, 0, 0, 0, 0, 0, 0, 0, 0},
        {"X13", "P10", nullptr, 0, 0, 6, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    // This has to stop the test on a mismatch, since the loop uses the row number as an index into
    // the expected table.
    ASSERT_EQ(det.rowCount(), int(std::size(esperado)));
    for (int i = 0; i < det.rowCount(); ++i) {
        const auto &e = esperado[i];
        SCOPED_TRACE(e.produto);
        EXPECT_EQ(det.value(i, QStringLiteral("PRODUTO")).toString(), QString::fromLatin1(e.produto));
        EXPECT_EQ(det.value(i, QStringLiteral("CODIGO_MATERIAL_PAI")).toString(), QString::fromLatin1(e.pai));
        // X13 has no material code, so its cell must be empty while the parent column still says
        // P10.
        EXPECT_EQ(det.value(i, QStringLiteral("CODIGO_MATERIAL")).toString(), e.material ? QString::fromLatin1(e.material) : QString());
        conferenciaValores(det, i,
                           {{"PESO_NOTA", e.pesoNota}, {"QTDE_NOTA", e.qtdeNota}, {"PESO_RECEPCAO", e.pesoRecepcao}, {"QTDE_RECEPCAO", e.qtdeRecepcao},
                            {"PESO_REFATURAMENTO", e.pesoRefat}, {"QTDE_REFATURAMENTO", e.qtdeRefat}, {"PESO_COMPLEMENTO", e.pesoCompl},
                            {"QTDE_COMPLEMENTO", e.qtdeCompl}, {"PESO_DEVOLUCAO", e.pesoDev}, {"QTDE_DEVOLUCAO", e.qtdeDev},
                            {"QTDE_AJUSTE_ENTRADA", e.ajusteEntrada}, {"QTDE_AJUSTE_SAIDA", e.ajusteSaida}});
    }
    EXPECT_EQ(det.value(4, QStringLiteral("DESCRICAO_PRODUTO")).toString(), QStringLiteral("Miúdo"));

    const struct
    {
        const char *pai;
        double peso, qtde;
    } diferencas[] = {{"M1", -5, 3}, {"P05", -1, -1}, {"P10", 6.5, 5}, {"ZZ", 0, 0}};
    // diferencaRecepcao adds up all the detail rows of one parent. P10 takes in three rows: 40 +
    // 12 + 6 kg received, plus 0.5, less 2 and the 50 invoiced, gives 6.5. The adjustments enter
    // the weight only, so the pieces are 7 - 2 = 5. A parent without rows, such as ZZ, gives zero
    // for both.
    for (const auto &d : diferencas) {
        SCOPED_TRACE(d.pai);
        const DiferencaRecepcao r = diferencaRecepcao(det, QString::fromLatin1(d.pai));
        EXPECT_DOUBLE_EQ(r.peso, d.peso);
        EXPECT_DOUBLE_EQ(r.qtde, d.qtde);
    }

    // The comparison rows: one per parent material with the sums of its detail rows. Tolerance 20 %: M1's
    // 5 kg of 1,000 and 3 pieces of 20 (4 allowed) are within it, P05's 1 kg of 1 is not; P10 is left out.
    insert(QStringLiteral("KORVA_VEN.PARAMETROS"), {{"CODIGO_EMPRESA", 1}, {"LIMITE_QUEBRA_PESO", 20}});
    // P10 would be out of tolerance, with 5 pieces of difference against 0.4 allowed, so the 0
    // expected for it below comes from its being left out.
    insert(QStringLiteral("KORVA_MAT.RECEPCAO_FISICA_DESCONSIDERADA"), {{"SEQUENCIAL_NOTA_ENTRADA", 100}, {"CODIGO_MATERIAL", QStringLiteral("P10")}});
    const db::ResultSet mestre = conn().query(SQLDivergenciaRecepcaoFisica(), db::Params{}.set(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"), 100, db::ParamType::Integer));
    const struct
    {
        const char *material;
        double pesoNota, qtdeNota, pesoRecepcao, qtdeRecepcao, pesoRefat, qtdeRefat, pesoCompl, qtdeCompl, pesoDev, qtdeDev, ajusteEntrada, ajusteSaida,
            difPeso, difQtde, ajusteManual;
        const char *desconsiderar;
    } comparacao[] = {
        {"M1", 1000, 20, 955, 20, 10, 1, 15, 1, 15, 1, 0, 0, -5, 3, 0, "0"},
        {"P05", 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, 1, "0"},
        {"P10", 50, 2, 58, 7, 0, 0, 0, 0, 0, 0, 2, 0.5, 6.5, 5, 0, "1"},
    };
    ASSERT_EQ(mestre.rowCount(), int(std::size(comparacao)));
    for (int i = 0; i < mestre.rowCount(); ++i) {
        const auto &e = comparacao[i];
        SCOPED_TRACE(e.material);
        // Both %1 marks are replaced by the one argument, so M1 gives "M1 - Material M1".
        EXPECT_EQ(mestre.value(i, QStringLiteral("PRODUTO")).toString(), QStringLiteral("%1 - Material %1").arg(QLatin1String(e.material)));
        // Several columns have other names here than in the detail query, such as
        // PESO_NF_COMPLEMENTO for PESO_COMPLEMENTO and AJUSTE_ENTRADA for QTDE_AJUSTE_ENTRADA.
        conferenciaValores(mestre, i,
                           {{"PESO_NOTA", e.pesoNota}, {"QTDE_NOTA", e.qtdeNota}, {"PESO_RECEPCAO", e.pesoRecepcao}, {"QTDE_RECEPCAO", e.qtdeRecepcao},
                            {"PESO_REFATURAMENTO", e.pesoRefat}, {"QTDE_REFATURAMENTO", e.qtdeRefat}, {"PESO_NF_COMPLEMENTO", e.pesoCompl},
                            {"QTDE_NF_COMPLEMENTO", e.qtdeCompl}, {"PESO_NF_DEVOLUCAO", e.pesoDev}, {"QTDE_NF_DEVOLUCAO", e.qtdeDev},
                            {"AJUSTE_ENTRADA", e.ajusteEntrada}, {"AJUSTE_SAIDA", e.ajusteSaida}, {"DIFERENCA_PESO", e.difPeso},
                            {"DIFERENCA_QTDE", e.difQtde}, {"DIFERENCA_AJUSTE_MANUAL", e.ajusteManual}});
        EXPECT_EQ(mestre.value(i, QStringLiteral("DESCONSIDERAR")).toString(), QString::fromLatin1(e.desconsiderar));
    }
}

// How a cell of the reception grid is drawn: a material left out struck through in black; the weight
// difference red and bold when what is shown, as a whole number, is below zero; the selected row white
// on navy, the weight difference keeping its colours while the highlight switch is on.
TEST(ConferenciaNotaRegras, PhysicalReceptionCellStyle)
{
    // A default QColor is invalid and stands for no colour chosen, which is different from black
    // or white.
    const QColor navy(10, 36, 106), red(Qt::red), black(Qt::black), white(Qt::white), none;
    const struct
    {
        const char *name;
        // The fields are, in order: the material is left out, the cell is in the weight-difference
        // column, its value, the row is selected, and the highlight switch is on.
        CelulaRecepcao celula;
        QColor fundo, texto;
        bool negrito, riscado;
    } rows[] = {
        {"a plain cell", {false, false, 12.0, false, false}, none, none, false, false},
        {"a material left out", {true, false, 12.0, false, false}, none, black, false, true},
        {"difference -2.25", {false, true, -2.25, false, false}, none, red, true, false},
        {"difference -0.5 is 0 as a whole number", {false, true, -0.5, false, false}, none, black, false, false},
        {"difference -0.99996 shows as -1,0000", {false, true, -0.99996, false, false}, none, red, true, false},
        {"difference -0.99994 shows as -0,9999", {false, true, -0.99994, false, false}, none, black, false, false},
        {"difference 3", {false, true, 3.0, false, false}, none, black, false, false},
        {"no difference", {false, true, QVariant(), false, false}, none, black, false, false},
        {"left out with a negative difference", {true, true, -4.0, false, false}, none, red, true, true},
        {"selected plain cell", {false, false, 12.0, true, false}, navy, white, false, false},
        {"selected negative difference", {false, true, -4.0, true, false}, navy, white, true, false},
        {"selected negative difference, switch on", {false, true, -4.0, true, true}, none, red, true, false},
        {"selected plain cell, switch on", {false, false, 12.0, true, true}, navy, white, false, false},
    };
    // The value is rounded to the four decimals shown before its whole part is taken: -0.99996
    // becomes -1.0000 and is red, while -0.99994 becomes -0.9999, whose whole part is 0, and stays
    // black. The styles also combine: a material left out with a negative difference is struck
    // through, yet red and bold. Selection replaces the colours but keeps the bold.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const EstiloCelulaRecepcao e = estiloCelulaRecepcao(row.celula);
        EXPECT_EQ(e.fundo, row.fundo);
        EXPECT_EQ(e.texto, row.texto);
        EXPECT_EQ(e.negrito, row.negrito);
        EXPECT_EQ(e.riscado, row.riscado);
    }
}

// The protocol: the invoice's own titles and those reached through its instalment links, not the
// advances, by due date; the payee's bank only when the title names one.
TEST_F(ConferenciaNotaTest, ProtocolRows)
{
    insert(QStringLiteral("KORVA_MAT.FORNECEDOR"), {{"CODIGO_FORNECEDOR", 701}, {"RAZAO_SOCIAL", QStringLiteral("CURTUME D'OESTE LTDA")}, {"CGC", QStringLiteral("04252011000110")}});
    insert(QStringLiteral("KORVA_FIN.BANCO"), {{"CODIGO_BANCO", 237}, {"NOME", QStringLiteral("BANCO DO OESTE")}});
    // nota, origem and banco may each be missing. Without an origem an empty value is passed
    // rather than a text, which gives the query a title of unknown origin to deal with.
    auto titulo = [&](int seq, QVariant nota, const char *numero, QDate vencimento, const char *origem, QVariant banco = {}) {
        insert(QStringLiteral("KORVA_FIN.TITULO_PAGAR"), {{"SEQUENCIAL_TITULO_PAGAR", seq}, {"SEQUENCIAL_NOTA_ENTRADA", nota}, {"NUMERO_TITULO", QString::fromLatin1(numero)},
                                                          {"DATA_VENCIMENTO", QDateTime(vencimento, QTime(0, 0))}, {"ORIGEM", origem ? QVariant(QString::fromLatin1(origem)) : QVariant()},
                                                          {"CODIGO_FORNECEDOR", 701}, {"VALOR", 100.0}, {"CODIGO_BANCO_FORNECEDOR", banco}});
    };
    // Added first but due last, so the expected order can only come from the due date. It is also
    // the only title that names a bank.
    titulo(1, 100, "5001/2", QDate(2026, 5, 10), "N", 237);
    // A title without an origin must stay in the list. In SQL a plain "not equal to A" is not true
    // for NULL, so leaving out the advances needs to allow for it.
    titulo(2, 100, "5001/1", QDate(2026, 4, 10), nullptr);
    // An advance, by its origin A. It has the earliest due date and would head the list if it were
    // let through.
    titulo(3, 100, "5001/A", QDate(2026, 4, 1), "A");
    // Names no invoice itself and is reached only through the instalment link added below.
    titulo(4, QVariant(), "GRUPO/1", QDate(2026, 4, 20), "N");
    titulo(5, 100, "OUTRA/1", QDate(2026, 4, 5), "N"); // linked to invoice 200 through VENCIMENTOS_NOTA
    insert(QStringLiteral("KORVA_MAT.VENCIMENTOS_NOTA"), {{"SEQUENCIAL_NOTA_ENTRADA", 100}, {"SEQUENCIAL_TITULO_PAGAR", 4}});
    // Title 5 names invoice 100, but its instalment link points to 200, and the link prevails: the
    // title must be missing from the protocol of invoice 100.
    insert(QStringLiteral("KORVA_MAT.VENCIMENTOS_NOTA"), {{"SEQUENCIAL_NOTA_ENTRADA", 200}, {"SEQUENCIAL_TITULO_PAGAR", 5}});
    const db::ResultSet rs = conn().query(SQLProtocolo(), db::Params{}.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 100, db::ParamType::Integer));
    QStringList titulos;
    for (int i = 0; i < rs.rowCount(); ++i)
        titulos << rs.value(i, QStringLiteral("TITULO")).toString();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("5001/1"), QStringLiteral("GRUPO/1"), QStringLiteral("5001/2")}));
    ASSERT_EQ(rs.rowCount(), 3);
    // Without a bank the cell is null, not a label with an empty code and name.
    EXPECT_TRUE(rs.value(0, QStringLiteral("BANCO_FAV")).isNull());
    EXPECT_EQ(rs.value(2, QStringLiteral("BANCO_FAV")).toString(), QStringLiteral("237 - BANCO DO OESTE"));
    EXPECT_EQ(rs.value(2, QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).toString(), QStringLiteral("701 - CURTUME D'OESTE LTDA"));
    // This is the total of the invoice, 300, and not the 100 of the title on the same row.
    EXPECT_DOUBLE_EQ(rs.value(2, QStringLiteral("VALOR_NOTA")).toDouble(), 300.0);
}

} // namespace
