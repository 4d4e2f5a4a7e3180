// The item's tax checks (decisions and the routines that read the tables and show the messages) and the DIFAL
// routines with the stand-in database functions, on the backend under test.
#include "items/core/CustoUnitarioLegado.h"
#include "items/core/ValidacaoImpostos.h"
#include "platform/core/Messages.h"
#include "tests/items/core/ItemsFixture.h"

using namespace korva;
using namespace korva::items;
using korva::core::DialogScript;
using korva::core::mrOk;
using korva::test::at;

namespace {

// Handed to each DialogScript so that it can report a problem through GoogleTest. ADD_FAILURE is
// not fatal: the test is marked as failed but its body goes on, so later expectations still run.
auto failTest = [](const QString &what) { ADD_FAILURE() << what.toStdString(); };

// Builds a CST row from its taxation kind and deferral flag and leaves the other members at their
// defaults. In the ICMS cases kind 1 is the taxed one and kind 2 the untaxed one.
SituacaoTributaria tributada(int tipo, int diferimento = 0)
{
    return SituacaoTributaria{.tipoTributacao = tipo, .diferimento = diferimento};
}

// --- ICMS decisions ---------------------------------------------------------------------------------------------

TEST(AvaliaSituacaoTributariaIcms, MessagesAndControlStates)
{
    // One row of the ICMS table: the input, the CST row and refund flag that the database routine
    // would otherwise read, and then the expected decision.
    struct Case
    {
        const char *name;
        ValidacaoIcms in;
        // No value stands for a CST that the table does not have, as in the first case.
        std::optional<SituacaoTributaria> situacao;
        // 1 lifts the checks for a rate and value above zero: the "posting, ST refund category"
        // case has both at 0 and still passes without a message.
        int ressarcimento;
        bool resultado;
        const char *mensagem;
        // Three outcomes: true makes the rate usable, false locks it, and no value means that the
        // decision leaves the control as it is. The expectation must keep the last two apart.
        std::optional<bool> aliquota;
        // The box gets a decision in the window cases with a known CST; the cases with .validar =
        // true expect no value here.
        std::optional<bool> check;
        bool liberado;
        // True in a single case, transfer 090 with the box unmarked. An unmarked box on CST 000
        // merely leaves the value unreleased, so this flag is not the opposite of liberado.
        bool somenteLeitura;
    };
    // The inputs name just the members that matter, and the rest rely on the defaults of
    // ValidacaoIcms. "posting, rate 0", for example, gives neither rate nor value and expects the
    // rate message, so the rate is checked before the value.
    const Case cases[] = {
        {"unknown CST", {.situacaoTributaria = QStringLiteral("999"), .check = true}, std::nullopt, 0, false,
         "Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!", std::nullopt, std::nullopt, false, false},
        // Posting a taxed CST with rate and value 0: only the rate message.
        {"posting, rate 0", {.situacaoTributaria = QStringLiteral("000"), .validar = true}, tributada(1), 0, false,
         "A alíquota de ICMS deve ser maior que zero. Por favor verifique!", true, std::nullopt, false, false},
        {"posting, value 0", {.situacaoTributaria = QStringLiteral("000"), .validar = true, .aliquota = 12}, tributada(1), 0, false,
         "O valor de ICMS deve ser maior que zero. Por favor verifique!", true, std::nullopt, false, false},
        {"posting, deferred with value 0", {.situacaoTributaria = QStringLiteral("051"), .validar = true, .aliquota = 12}, tributada(1, 1), 0,
         true, "", true, std::nullopt, false, false},
        {"posting, ST refund category", {.situacaoTributaria = QStringLiteral("000"), .validar = true}, tributada(1), 1, true, "", true,
         std::nullopt, false, false},
        // The item window with an untaxed CST on an ordinary category: rate locked, box disabled.
        {"window, untaxed", {.situacaoTributaria = QStringLiteral("040"), .check = true}, tributada(2), 0, true, "", false, false, false, false},
        // The same CST at posting time leaves the rate alone.
        {"posting, untaxed", {.situacaoTributaria = QStringLiteral("040"), .validar = true}, tributada(2), 0, true, "", true, std::nullopt,
         false, false},
        {"window, taxed, box marked", {.situacaoTributaria = QStringLiteral("000"), .check = true}, tributada(1), 0, true, "", true, true, true,
         false},
        {"window, taxed, box unmarked", {.situacaoTributaria = QStringLiteral("000"), .check = false}, tributada(1), 0, true, "", true, true,
         false, false},
        // ICMS transfer with CST 090: rate usable, box enabled; unmarked it locks the value.
        {"transfer 090 marked", {.situacaoTributaria = QStringLiteral("090"), .transferenciaIcms = 1, .check = true}, tributada(2), 0, true, "",
         true, true, true, false},
        {"transfer 090 unmarked", {.situacaoTributaria = QStringLiteral("090"), .transferenciaIcms = 1, .check = false}, tributada(2), 0, true,
         "", true, true, false, true},
        // A special category with another untaxed CST: locked even at posting time.
        {"special regime, 040", {.situacaoTributaria = QStringLiteral("040"), .validar = true, .regimeEspecial = 1}, tributada(2), 0, true, "",
         false, std::nullopt, false, false},
    };
    for (const Case &c : cases) {
        // The rows share the same expectation lines, so without the case name a failure would not
        // tell which row broke.
        SCOPED_TRACE(c.name);
        const EstadoControlesImposto r = AvaliaSituacaoTributariaIcms(c.in, c.situacao, c.ressarcimento);
        EXPECT_EQ(r.resultado, c.resultado);
        // The expected texts are plain char literals with accents, so they must be read as UTF-8
        // to match. An empty literal means that no message is expected.
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
        // Comparing two optionals checks presence as well as value: an undecided control does not
        // pass for a locked one.
        EXPECT_EQ(r.aliquotaUtilizavel, c.aliquota);
        EXPECT_EQ(r.checkHabilitado, c.check);
        EXPECT_EQ(r.valorLiberado, c.liberado);
        EXPECT_EQ(r.valorSomenteLeitura, c.somenteLeitura);
    }
}

// Feeds hand-made IPI rows to the decision function, without a database or dialogs. The row passed
// as second argument decides the outcome, which is why most inputs leave the CST code out.
TEST(AvaliaSituacaoTributariaIpi, MessagesAndControlStates)
{
    const SituacaoTributaria taxed{.tipoTributacao = 1, .operacao = QStringLiteral("E")};
    const SituacaoTributaria zero{.tipoTributacao = 1, .operacao = QStringLiteral("E"), .tributadoAliquotaZero = 1};
    const SituacaoTributaria untaxed{.tipoTributacao = 2, .operacao = QStringLiteral("E")};
    // Same kind as the taxed row, so the exit operation "S" alone can cause the refusal below.
    const SituacaoTributaria exit{.tipoTributacao = 1, .operacao = QStringLiteral("S")};

    EstadoControlesImposto r = AvaliaSituacaoTributariaIpi({.situacaoTributaria = QStringLiteral("50")}, exit);
    EXPECT_FALSE(r.resultado);
    EXPECT_EQ(r.mensagem, QStringLiteral("Código Situação Tributária de IPI informado não é de operações de entrada. Por Favor verifique!"));
    // On an optional, EXPECT_FALSE tests that there is no value, not that the value is false. Here
    // it shows that the function left before deciding on the rate; a locked rate is tested below
    // with EXPECT_EQ(..., false).
    EXPECT_FALSE(r.aliquotaUtilizavel) << "returns at once";
    // Rate 5 passes the rate check and the omitted value counts as 0, so the value message is the
    // one to come.
    r = AvaliaSituacaoTributariaIpi({.validar = true, .aliquota = 5}, taxed);
    EXPECT_EQ(r.mensagem, QStringLiteral("O valor de IPI deve ser maior que zero. Por favor verifique!"));
    EXPECT_FALSE(r.aliquotaUtilizavel) << "returns at once";
    // Zero-rated: no rate check; locked in the window, usable when validating.
    r = AvaliaSituacaoTributariaIpi({.validar = true}, zero);
    // Neither rate nor value is given; the plain taxed row would be refused with the same input.
    EXPECT_TRUE(r.resultado);
    EXPECT_EQ(r.aliquotaUtilizavel, true);
    // Outside validation the zero-rated row locks the rate but keeps the box enabled, and the
    // marked box releases the value. This is where it differs from the untaxed row below, which
    // disables the box too.
    r = AvaliaSituacaoTributariaIpi({.check = true}, zero);
    EXPECT_EQ(r.aliquotaUtilizavel, false);
    EXPECT_EQ(r.checkHabilitado, true);
    EXPECT_TRUE(r.valorLiberado);
    r = AvaliaSituacaoTributariaIpi({.check = true}, untaxed);
    EXPECT_EQ(r.aliquotaUtilizavel, false);
    EXPECT_EQ(r.checkHabilitado, false);
    // The box came in marked: the decision has to clear the mark as well as disable the box, or a
    // disabled box would still claim a released value.
    EXPECT_FALSE(r.checkMarcado);
    EXPECT_FALSE(r.valorLiberado);
}

// PIS and COFINS share one CST row, one rate flag and one box flag in the result, but each has its
// own value release: valorLiberado follows the PIS box and valorCofinsLiberado the COFINS box.
TEST(AvaliaSituacaoTributariaPisCofins, MessagesAndControlStates)
{
    const SituacaoTributaria taxed{.tipoTributacao = 1, .operacao = QStringLiteral("E")};
    const SituacaoTributaria kind2{.tipoTributacao = 2, .operacao = QStringLiteral("E")};
    const SituacaoTributaria kind4{.tipoTributacao = 4, .operacao = QStringLiteral("E")};
    const SituacaoTributaria exit{.tipoTributacao = 1, .operacao = QStringLiteral("S")};

    // Posting with the PIS rate above 0 and the COFINS rate 0: the rate message.
    EstadoControlesImposto r = AvaliaSituacaoTributariaPisCofins({.validar = true, .aliquotaPis = 1.65, .valorPis = 16.5}, taxed);
    // PIS is complete here (1.65 % of 1,000 = 16.50), so the refusal comes from COFINS alone: both
    // taxes must pass, not just one of them.
    EXPECT_FALSE(r.resultado);
    EXPECT_EQ(r.mensagem, QStringLiteral("A alíquota de PIS/Cofins deve ser maior que zero. Por favor verifique!"));
    // Both rates are now above 0 and the COFINS value is still 0, which moves the refusal on from
    // the rate message to the value message.
    r = AvaliaSituacaoTributariaPisCofins({.validar = true, .aliquotaPis = 1.65, .valorPis = 16.5, .aliquotaCofins = 7.6}, taxed);
    EXPECT_EQ(r.mensagem, QStringLiteral("O valor de PIS/Cofins deve ser maior que zero. Por favor verifique!"));
    r = AvaliaSituacaoTributariaPisCofins({.validar = true, .aliquotaPis = 1.65, .valorPis = 16.5, .aliquotaCofins = 7.6, .valorCofins = 76},
                                          taxed);
    EXPECT_TRUE(r.resultado);
    EXPECT_EQ(r.aliquotaUtilizavel, true);
    // Kind 2: fields locked and zeroed, boxes disabled.
    r = AvaliaSituacaoTributariaPisCofins({.checkPis = true, .checkCofins = true}, kind2);
    EXPECT_TRUE(r.resultado);
    EXPECT_EQ(r.aliquotaUtilizavel, false);
    EXPECT_EQ(r.checkHabilitado, false);
    EXPECT_FALSE(r.valorLiberado);
    EXPECT_FALSE(r.valorCofinsLiberado);
    // Another kind, not zero-rated: False with a message that names the field, and no change to the fields.
    r = AvaliaSituacaoTributariaPisCofins({.situacaoTributaria = QStringLiteral("99")}, kind4);
    EXPECT_FALSE(r.resultado);
    // The 99 comes from the input and the 4 from the row, so the text shows that both reach the
    // message.
    EXPECT_EQ(r.mensagem, QStringLiteral("A Situação Tributária de PIS/Cofins 99 tem o Tipo de Tributação 4, que não é aceito no item. Escolha "
                                         "outra situação no campo \"Situação Tributária\" da aba PIS/COFINS ou informe o Tipo de Tributação no "
                                         "cadastro de Situação Tributária de PIS/Cofins."));
    // No value, in contrast to the false of kind 2: a refused kind must not lock the fields, since
    // the user has to pick another CST.
    EXPECT_FALSE(r.aliquotaUtilizavel.has_value());
    // An exit CST still applies the box rules; each box releases its own value.
    r = AvaliaSituacaoTributariaPisCofins({.checkPis = true, .checkCofins = false}, exit);
    // Refused because of the exit operation, yet the box decisions are filled in. The IPI function
    // returns at once in the same situation, so the two cannot be treated alike.
    EXPECT_FALSE(r.resultado);
    EXPECT_EQ(r.checkHabilitado, true);
    EXPECT_TRUE(r.valorLiberado);
    EXPECT_FALSE(r.valorCofinsLiberado);
    r = AvaliaSituacaoTributariaPisCofins({}, std::nullopt);
    EXPECT_EQ(r.mensagem, QStringLiteral("Código Situação Tributária de PIS/Cofins não cadastrado. Por Favor verifique!"));
}

// The box is enabled when both base and rate are above 0, and the value is released when the box
// is marked as well.
TEST(HabilitaCheckLiberacao, IssBoxNeedsBaseAndRate)
{
    struct Case
    {
        double base, aliquota;
        // No value means that there is no box state to work with; the last row then expects no
        // decision on the box and no release.
        std::optional<bool> check;
        std::optional<bool> habilitado;
        bool liberado;
    };
    const Case cases[] = {
        {100, 5, true, true, true},  {100, 5, false, true, false}, {0, 5, true, false, false},
        {100, 0, true, false, false}, {100, 5, std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases) {
        // The value_or is for the trace text alone. The rows with an unmarked box and with no box
        // therefore print alike, as "100 5 false".
        SCOPED_TRACE(testing::Message() << c.base << " " << c.aliquota << " " << c.check.value_or(false));
        const EstadoControlesImposto r = HabilitaCheckLiberacao(c.base, c.aliquota, c.check);
        EXPECT_EQ(r.checkHabilitado, c.habilitado);
        EXPECT_EQ(r.valorLiberado, c.liberado);
        // Mark and release are expected to agree in each row. In the rows with base 0 or rate 0
        // the box comes in marked and must come out unmarked.
        EXPECT_EQ(r.checkMarcado, c.liberado);
    }
}

// --- The routines on the database ----------------------------------------------------------------------------------

class ValidacaoImpostosTest : public test::ItemsDatabaseTest
{
protected:
    // Stores the rows that the derived tests build on. A test that adds rows must keep clear of
    // these codes, and a derived fixture has to call this SetUp before its own inserts.
    void SetUp() override
    {
        ItemsDatabaseTest::SetUp();
        insert(QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA"), {{"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("000")}, {"CODIGO_TIPO_TRIBUTACAO", 1}});
        // Category 5 has the refund flag set, which lets a posting with rate 0 through.
        insert(QStringLiteral("KORVA_MAT.CATEGORIA_NOTA_ENTRADA"), {{"SEQUENCIAL_CATEGORIA_ENTRADA", 5}, {"RESSARCIMENTO_ST", 1}});
        insert(QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA_IPI"),
               {{"CODIGO_SITUACAO_IPI", QStringLiteral("00")}, {"OPERACAO", QStringLiteral("E")}, {"CODIGO_TIPO_TRIBUTACAO", 1}});
        // The two PIS/COFINS codes are opposites: "50" is taxed and not allowed for natural
        // persons, "70" has kind 2 and is allowed.
        insert(QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"),
               {{"CODIGO_SITUACAO_PIS_COFINS", QStringLiteral("50")}, {"OPERACAO", QStringLiteral("E")}, {"CODIGO_TIPO_TRIBUTACAO", 1},
                {"PERMITE_PESSOA_FISICA", 0}});
        insert(QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"),
               {{"CODIGO_SITUACAO_PIS_COFINS", QStringLiteral("70")}, {"OPERACAO", QStringLiteral("E")}, {"CODIGO_TIPO_TRIBUTACAO", 2},
                {"PERMITE_PESSOA_FISICA", 1}});
    }
};

TEST_F(ValidacaoImpostosTest, SituationChecksReadTheTablesAndShowTheirMessage)
{
    DialogScript dialogs(failTest);
    // The answer is queued before the call that shows the message, because the routine shows it
    // before it returns and the dialog has to find its answer waiting.
    dialogs.answer(mrOk, QStringLiteral("Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!"));
    EXPECT_FALSE(ValidaSituacaoTributariaIcms(conn(), {.situacaoTributaria = QStringLiteral("999")}).resultado);
    // Category 5 refunds ST: no rate message at 0.
    EXPECT_TRUE(ValidaSituacaoTributariaIcms(conn(), {.situacaoTributaria = QStringLiteral("000"), .validar = true, .categoria = QStringLiteral("5")})
                    .resultado);
    // A category that is not a number reads as 0: an ordinary category, the rate message.
    dialogs.answer(mrOk, QStringLiteral("A alíquota de ICMS deve ser maior que zero. Por favor verifique!"));
    // The text "x" must not fail or match category 5. Read as 0, it finds no refund flag, so the
    // same input that passed with category 5 is now refused.
    EXPECT_FALSE(ValidaSituacaoTributariaIcms(conn(), {.situacaoTributaria = QStringLiteral("000"), .validar = true, .categoria = QStringLiteral("x")})
                     .resultado);
    dialogs.answer(mrOk, QStringLiteral("A alíquota de IPI deve ser maior que zero. Por favor verifique!"));
    // "00" is stored as a taxed entry code, so the lookup succeeds and the refusal comes from the
    // missing rate. "99" further down has no row and gets the other message.
    EXPECT_FALSE(ValidaSituacaoTributariaIpi(conn(), {.situacaoTributaria = QStringLiteral("00"), .validar = true}).resultado);
    dialogs.answer(mrOk, QStringLiteral("Código Situação Tributária de IPI não cadastrado. Por Favor verifique!"));
    EXPECT_FALSE(ValidaSituacaoTributariaIpi(conn(), {.situacaoTributaria = QStringLiteral("99")}).resultado);
    // Code 70 has kind 2: the check passes without a dialog but still locks the rate, so a true
    // result does not mean that the controls stay unchanged.
    const EstadoControlesImposto pis = ValidaSituacaoTributariaPisCofins(conn(), {.situacaoTributaria = QStringLiteral("70"), .checkPis = true});
    EXPECT_TRUE(pis.resultado);
    EXPECT_EQ(pis.aliquotaUtilizavel, false);
    EXPECT_EQ(dialogs.pending(), 0);
    // Four answers were queued for six calls. Together with the empty queue, this count shows that
    // the category 5 call and the PIS/COFINS call showed nothing.
    EXPECT_EQ(dialogs.shown().size(), 4u);
}

// Two kinds of lookup: the CFOP check tells an exit code from an unknown one, and the credit
// checks need a row that links the CFOP to the credit code, then return its description.
TEST_F(ValidacaoImpostosTest, CfopAndCreditChecks)
{
    // The sequence number (1) and the code ("1102") differ on purpose: the calls below pass 1102,
    // so a lookup by sequence number would find nothing.
    insert(QStringLiteral("KORVA_MAT.NATUREZA_OPERACAO"),
           {{"SEQUENCIAL_NATUREZA_OPERACAO", 1}, {"CODIGO_NATUREZA_OPERACAO", QStringLiteral("1102")}, {"OPERACAO", QStringLiteral("E")}});
    insert(QStringLiteral("KORVA_MAT.NATUREZA_OPERACAO"),
           {{"SEQUENCIAL_NATUREZA_OPERACAO", 2}, {"CODIGO_NATUREZA_OPERACAO", QStringLiteral("5102")}, {"OPERACAO", QStringLiteral("S")}});
    insert(QStringLiteral("KORVA_FIS.TIPO_CREDITO_PIS_COFINS"), {{"CODIGO_CREDITO", 1}, {"DESCRICAO", QStringLiteral("Alíquota básica")}});
    // Links credit type 1 to CFOP 1102. The description sits in the table of types, so a
    // successful check needs both rows.
    insert(QStringLiteral("KORVA_FIS.TIPO_CREDITO_CFOP"), {{"CODIGO_NATUREZA_OPERACAO", 1102}, {"CODIGO_TIPO_CREDITO", 1}});
    insert(QStringLiteral("KORVA_FIS.BASE_CREDITO_PIS_COFINS"), {{"CODIGO_CREDITO", 2}, {"DESCRICAO", QStringLiteral("Bens para revenda")}});
    insert(QStringLiteral("KORVA_FIS.BASE_CREDITO_CFOP"), {{"CODIGO_NATUREZA_OPERACAO", 1102}, {"CODIGO_BASE_CREDITO", 2}});

    DialogScript dialogs(failTest);
    EXPECT_TRUE(ValidaCfopEntrada(conn(), 1102));
    dialogs.answer(mrOk, QStringLiteral("O CFOP informado não é de Entrada! Por favor, verifique! "));
    // 5102 is stored with operation "S" and gets the message about the entry operation; 1999 is
    // not stored and gets the one about an invalid CFOP.
    EXPECT_FALSE(ValidaCfopEntrada(conn(), 5102));
    dialogs.answer(mrOk, QStringLiteral("É necessário informar um CFOP válido! Por favor verifique!"));
    EXPECT_FALSE(ValidaCfopEntrada(conn(), 1999));

    // Starts with an old text to show that the routine overwrites it, both on success and on
    // refusal.
    QString descricao = QStringLiteral("antiga");
    EXPECT_TRUE(ValidaTipoCreditoCfop(conn(), descricao, 1102, 1));
    EXPECT_EQ(descricao, QStringLiteral("Alíquota básica"));
    dialogs.answer(mrOk, QStringLiteral("Tipo de Crédito não permitido para o CFOP 1102! "));
    EXPECT_FALSE(ValidaTipoCreditoCfop(conn(), descricao, 1102, 3));
    // A refusal empties the description, so the text of the previous type cannot stay beside a
    // refused code.
    EXPECT_TRUE(descricao.isEmpty());
    EXPECT_TRUE(ValidaBaseCreditoCfop(conn(), descricao, 1102, 2));
    EXPECT_EQ(descricao, QStringLiteral("Bens para revenda"));
    dialogs.answer(mrOk, QStringLiteral("Base de Crédito não permitido para o CFOP 2102! "));
    // Credit base 2 exists but is linked to 1102 and not to 2102: a known code is not enough
    // without the link.
    EXPECT_FALSE(ValidaBaseCreditoCfop(conn(), descricao, 2102, 2));
    EXPECT_EQ(dialogs.pending(), 0);
}

// The supplier leads to the entity, and the entity's type "F" or "J" decides whether the CST's
// permission for natural persons matters at all.
TEST_F(ValidacaoImpostosTest, NaturalPersonCheck)
{
    insert(QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 1}, {"TIPO_ENTIDADE", QStringLiteral("F")}});
    insert(QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 2}, {"TIPO_ENTIDADE", QStringLiteral("J")}});
    insert(QStringLiteral("KORVA_MAT.FORNECEDOR"), {{"CODIGO_FORNECEDOR", 10}, {"ID_ENTIDADE", 1}});
    insert(QStringLiteral("KORVA_MAT.FORNECEDOR"), {{"CODIGO_FORNECEDOR", 20}, {"ID_ENTIDADE", 2}});
    DialogScript dialogs(failTest);
    // Code 50 is not allowed for natural persons, but supplier 20 belongs to entity 2 of type "J",
    // so that permission does not count.
    EXPECT_TRUE(ValidaPisCofinsPessoaFisica(conn(), QStringLiteral("50"), 20)) << "a legal person is never refused";
    EXPECT_TRUE(ValidaPisCofinsPessoaFisica(conn(), QStringLiteral("70"), 10));
    EXPECT_TRUE(ValidaPisCofinsPessoaFisica(conn(), QStringLiteral("50"), 99)) << "no supplier";
    // Queued without an expected text, because the text is checked below, where just its beginning
    // is fixed.
    dialogs.answer(mrOk);
    EXPECT_FALSE(ValidaPisCofinsPessoaFisica(conn(), QStringLiteral("50"), 10));
    // Fatal on purpose: the next lines read entry 0, which an empty list does not have. The count
    // of 1 also shows that the three accepted calls showed no dialog.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown().at(0).caption, QStringLiteral("..:: Atenção ::.."));
    EXPECT_TRUE(dialogs.shown().at(0).text.startsWith(QStringLiteral("Situação Tributária 50 de Pis/Cofins não permitida para pessoa física!\r\n")));
}

// --- DIFAL ------------------------------------------------------------------------------------------------------------

TEST_F(ValidacaoImpostosTest, DifalBaseAndValueOnTheDatabase)
{
    // Single base: the goods value, 6 % of it. Double base: (1000 - 120) / 0.82 = 1073.1707 -> 1073.17, value
    // 1073.17 x 0.18 - 120 = 73.1706 -> 73.17.
    EXPECT_DOUBLE_EQ(CalculaBaseDifal(conn(), QStringLiteral("U"), 1000, 6, 12, 18, 0, 0), 1000);
    // The value is taken from the base passed last: 1,000 x 6 % = 60.
    EXPECT_DOUBLE_EQ(CalculaValorDifal(conn(), QStringLiteral("U"), 1000, 6, 12, 18, 1000), 60);
    EXPECT_DOUBLE_EQ(CalculaBaseDifal(conn(), QStringLiteral("D"), 1000, 6, 12, 18, 0, 0), 1073.17);
    // Form "D" works from the rates 12 and 18 and not from the 6 % difference, which would give
    // 1,073.17 x 0.06 = 64.39.
    EXPECT_DOUBLE_EQ(CalculaValorDifal(conn(), QStringLiteral("D"), 1000, 6, 12, 18, 1073.17), 73.17);
    // A released base is the typed one; the value follows it.
    const DifalResultado typed = CalculaDifal(conn(), QStringLiteral("U"), 1000, 6, 12, 18, 1, 500);
    EXPECT_DOUBLE_EQ(typed.base, 500);
    // 500 x 6 % = 30; the goods value of 1,000 would have given 60.
    EXPECT_DOUBLE_EQ(typed.valor, 30);
    // Cents by the database's ROUND, halves away from zero on the decimal digits: 0.125 gives 0.13, 1.005 gives 1.01.
    EXPECT_DOUBLE_EQ(CalculaValorDifal(conn(), QStringLiteral("U"), 0, 100, 0, 0, 0.125), 0.13);
    // As a double, 1.005 lies slightly below its decimal value, so rounding the binary number
    // would give 1.00. The expectation holds only if the decimal digits are rounded.
    EXPECT_DOUBLE_EQ(CalculaBaseDifal(conn(), QStringLiteral("U"), 1.005, 0, 0, 0, 0, 0), 1.01);
    // The difference of the rates, nulls as 0.
    EXPECT_DOUBLE_EQ(CalculaDiferencialAliquota(conn(), 18, 12), 6);
    // The difference is taken without its sign, so the order of the two rates does not matter.
    EXPECT_DOUBLE_EQ(CalculaDiferencialAliquota(conn(), 12, 18), 6);
    EXPECT_DOUBLE_EQ(CalculaDiferencialAliquota(conn(), QVariant(), 12), 12);
}

TEST_F(ValidacaoImpostosTest, DifalSplitWithTheDatabaseFunctions)
{
    // Form "D", destination 18, poverty 2, interstate 12, base 1,000.00: destination base 1,100.00, poverty 20.00,
    // destination 80.00, origin 0.00.
    DifalPartilhaResultado r = CalculaDifalPartilha(conn(), DifalPartilha{.forma = QStringLiteral("D"), .aliquotaDestino = 18,
                                                                          .aliquotaInterestadual = 12, .percentualPobreza = 2,
                                                                          .baseIcms = 1000, .valorMercadoria = 1000});
    // The fund's 2 points join the 18 in the divisor: (1,000 - 120) / 0.80 = 1,100.
    EXPECT_DOUBLE_EQ(r.baseDestino, 1100);
    // The fund gets 2 % of 1,000; on the destination base it would be 22.00.
    EXPECT_DOUBLE_EQ(r.valorCombatePobreza, 20);
    // 1,100 x 20 % = 220, less the interstate 120 leaves 100, and less the fund's 20 leaves 80.
    EXPECT_DOUBLE_EQ(r.valorDestino, 80);
    // No share is given with form "D", and the destination still gets the whole remainder. In the
    // form "U" case below, the share of 40 splits the value.
    EXPECT_DOUBLE_EQ(r.valorInicio, 0);
    // Form "D" without fund: the database's double base (1,073.17) and value (73.17) as they come.
    r = CalculaDifalPartilha(conn(), DifalPartilha{.forma = QStringLiteral("D"), .aliquotaDestino = 18, .aliquotaInterestadual = 12,
                                                   .baseIcms = 1000, .valorMercadoria = 1000});
    EXPECT_DOUBLE_EQ(r.baseDestino, 1073.17);
    EXPECT_DOUBLE_EQ(r.valorDestino, 73.17);
    // Form "U", share 40: value 6 % of 1,000 = 60; destination 24.00, origin 36.00.
    r = CalculaDifalPartilha(conn(), DifalPartilha{.forma = QStringLiteral("U"), .aliquotaDestino = 18, .aliquotaInterestadual = 12,
                                                   .percentualPartilha = 40, .baseIcms = 1000, .valorMercadoria = 1000});
    EXPECT_DOUBLE_EQ(r.baseDestino, 1000);
    EXPECT_DOUBLE_EQ(r.valorDestino, 24);
    // The origin gets what the destination leaves: 60 - 24 = 36.
    EXPECT_DOUBLE_EQ(r.valorInicio, 36);
    // No destination rate: the warning and zeros.
    r = CalculaDifalPartilha(conn(), DifalPartilha{.forma = QStringLiteral("D"), .aliquotaInterestadual = 12, .baseIcms = 1000,
                                                   .valorMercadoria = 1000});
    // This test has no DialogScript: the warning comes back in the result and it is for the caller
    // to show it. Comparing with the function keeps the wording in one place.
    EXPECT_EQ(r.aviso, AvisoAliquotaDestinoDifal());
    EXPECT_DOUBLE_EQ(r.baseDestino, 0);
}

TEST_F(ValidacaoImpostosTest, PisCofinsCreditRateFromTheObservationAndThePresumedCredit)
{
    insert(QStringLiteral("KORVA_FIS.CLASSIFICACAO_FISCAL"), {{"ID_CLASSIFICACAO_FISCAL", 77}, {"CREDITO_PRESUMIDO_PIS_COFINS", 50}});
    insert(QStringLiteral("KORVA_FIS.CLASSIFICACAO_FISCAL"), {{"ID_CLASSIFICACAO_FISCAL", 88}, {"CREDITO_PRESUMIDO_PIS_COFINS", 60}});
    // No presumed credit is set here, so the column stays null. Product 3002 uses this
    // classification to force the step back to the material's one.
    insert(QStringLiteral("KORVA_FIS.CLASSIFICACAO_FISCAL"), {{"ID_CLASSIFICACAO_FISCAL", 99}});
    insert(QStringLiteral("KORVA_MAT.MATERIAL"), {{"SEQUENCIAL_MATERIAL", 1}, {"CODIGO_MATERIAL", QStringLiteral("3001")}, {"ID_CLASSIFICACAO_FISCAL", 77}});
    insert(QStringLiteral("KORVA_VEN.PRODUTO"), {{"SEQUENCIAL_PRODUTO", 1}, {"CODIGO_MATERIAL", QStringLiteral("3001")}, {"ID_CLASSIFICACAO_FISCAL", 88}});
    insert(QStringLiteral("KORVA_MAT.MATERIAL"), {{"SEQUENCIAL_MATERIAL", 2}, {"CODIGO_MATERIAL", QStringLiteral("3002")}, {"ID_CLASSIFICACAO_FISCAL", 77}});
    // For company 2 this gives 50 % of 2 %, that is 0.01: the product's classification is found
    // but has no percentage to offer.
    insert(QStringLiteral("KORVA_VEN.PRODUTO"), {{"SEQUENCIAL_PRODUTO", 2}, {"CODIGO_MATERIAL", QStringLiteral("3002")}, {"ID_CLASSIFICACAO_FISCAL", 99}});
    insert(QStringLiteral("KORVA_MAT.MATERIAL"), {{"SEQUENCIAL_MATERIAL", 3}, {"CODIGO_MATERIAL", QStringLiteral("3003")}});
    // PIS of CFOP 1102: 1.65 for every company, 2.00 for company 2.
    insert(QStringLiteral("KORVA_MAT.OBSERVACAO_IMPOSTO"), {{"SEQUENCIAL_NATUREZA_OPERACAO", 1102}, {"CODIGO_TIPO_IMPOSTO", 3}, {"ALIQUOTA", 1.65}});
    // The row with a company stands beside the one without. Company 2 must get its own 2.00, while
    // company 1 has no row and falls back to the general 1.65.
    insert(QStringLiteral("KORVA_MAT.OBSERVACAO_IMPOSTO"),
           {{"SEQUENCIAL_NATUREZA_OPERACAO", 1102}, {"CODIGO_TIPO_IMPOSTO", 3}, {"CODIGO_EMPRESA", 2}, {"ALIQUOTA", 2}});
    // This routine returns a percentage (1.65), whereas BuscaAliquotaPisCofins returns a fraction
    // (0.0165). Mixing the two would be wrong by a factor of 100.
    EXPECT_DOUBLE_EQ(BuscaAliquotaObservacaoImposto(conn(), 3, 1102, 1), 1.65);
    EXPECT_DOUBLE_EQ(BuscaAliquotaObservacaoImposto(conn(), 3, 1102, 2), 2);
    // Tax type 4 has no row for this CFOP: the answer is 0 and not an error.
    EXPECT_DOUBLE_EQ(BuscaAliquotaObservacaoImposto(conn(), 4, 1102, 1), 0);
    // The product's classification (60) wins over the material's (50): 0.6 x 1.65 % = 0.0099.
    EXPECT_NEAR(BuscaAliquotaPisCofins(conn(), QStringLiteral("3001"), 1102, 1, 3), 0.0099, 1e-12);
    // The product's classification without a presumed credit: the material's 50 %.
    EXPECT_NEAR(BuscaAliquotaPisCofins(conn(), QStringLiteral("3002"), 1102, 2, 3), 0.01, 1e-12);
    // No classification: the plain rate.
    EXPECT_NEAR(BuscaAliquotaPisCofins(conn(), QStringLiteral("3003"), 1102, 1, 3), 0.0165, 1e-12);
    EXPECT_DOUBLE_EQ(BuscaAliquotaPisCofins(conn(), QStringLiteral("3001"), 1102, 1, 4), 0) << "no COFINS observation";
}

// Sets up one candidate per source of the DIFAL form, each with its own letter, so that the letter
// returned tells which source won.
class FormaCalculoDifalTest : public ValidacaoImpostosTest
{
protected:
    void SetUp() override
    {
        ValidacaoImpostosTest::SetUp();
        // The flag turns the rule lookup on; the first test later sets it to 0. The entry date
        // used by item(), 10 March 2026, lies after the start date stored here.
        insert(QStringLiteral("KORVA.CONFIG_KORVA"), {{"INICIO_IMPOSTO_ENTRADA_AUTO", at(2026, 1, 1)}, {"ATIVA_NOTA_ENTRADA_UNIFICADA", 1}});
        insert(QStringLiteral("KORVA_MAT.FORNECEDOR"), {{"CODIGO_FORNECEDOR", 10}, {"FORMA_CALCULO_DIFAL", QStringLiteral("U")}});
        // Supplier 11 exists but has no form, which is a different case from supplier 99, who has
        // no row.
        insert(QStringLiteral("KORVA_MAT.FORNECEDOR"), {{"CODIGO_FORNECEDOR", 11}});
        insert(QStringLiteral("KORVA_FIS.CLASSIFICACAO_FISCAL"),
               {{"ID_CLASSIFICACAO_FISCAL", 77}, {"POSSUI_EXCECAO_REGRA_DIFAL", 1}, {"FORMA_CALCULO_DIFAL", QStringLiteral("X")}});
        insert(QStringLiteral("KORVA_MAT.MATERIAL"), {{"SEQUENCIAL_MATERIAL", 1}, {"CODIGO_MATERIAL", QStringLiteral("3001")}, {"ID_CLASSIFICACAO_FISCAL", 77}});
    }
    // Stores a rule for category 5 and the route SP to MG, the same values that item() uses, so
    // that just the arguments decide whether it fits. A null argument leaves that criterion open.
    void rule(int id, const QVariant &natureza, const QVariant &classificacao, const char *forma, const QVariant &cfop = QVariant())
    {
        insert(QStringLiteral("KORVA_FIS.PARAMETRO_IMP_ENT_ICMS"),
               {{"ID_PARAMETRO_IMP_ENT_ICMS", id}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 5}, {"UF_ORIGEM", QStringLiteral("SP")},
                {"UF_DESTINO", QStringLiteral("MG")}, {"NATUREZA_ESTABELECIMENTO", natureza}, {"ID_CLASSIFICACAO_FISCAL", classificacao},
                {"CODIGO_NATUREZA_OPERACAO", cfop}, {"DIFAL_FORMA_CALCULO", QString::fromLatin1(forma)}});
    }
    // An item that fits the rules on category, states, nature 2 and classification 77. Tests vary
    // the supplier, the material and the CFOP.
    FormaCalculoDifal item(double fornecedor, double material = 3001, double cfop = 2102)
    {
        return FormaCalculoDifal{.situacaoTributaria = QStringLiteral("000"), .ufOrigem = QStringLiteral("SP"), .ufDestino = QStringLiteral("MG"),
                                 .codigoFornecedor = fornecedor, .codigoMaterial = material, .categoria = 5, .natureza = 2,
                                 .classificacao = 77, .cfop = cfop, .dataEntrada = at(2026, 3, 10)};
    }
};

TEST_F(FormaCalculoDifalTest, RulesThenClassificationThenSupplier)
{
    EXPECT_EQ(BuscaFormaCalculoDifal(conn(), item(10)), QStringLiteral("X")) << "the classification's exception before the supplier";
    // Material 4000 is not stored, while the item still carries classification 77. The exception
    // is thus found through the material's row and not through the classification in the item.
    EXPECT_EQ(BuscaFormaCalculoDifal(conn(), item(10, 4000)), QStringLiteral("U")) << "another material: the supplier's form";
    // Comparing with QString() does not tell a null string from an empty one; what counts is that
    // the default "U" is not put in.
    EXPECT_EQ(BuscaFormaCalculoDifal(conn(), item(11, 4000)), QString()) << "the supplier's null form wins as empty text";
    EXPECT_EQ(BuscaFormaCalculoDifal(conn(), item(99, 4000)), QStringLiteral("U")) << "no row at all";
    rule(1, QVariant(), QVariant(), "A");   // nothing set: order 7
    rule(2, QVariant(), 77, "B");           // classification only: order 5
    rule(3, 2, QVariant(), "C", 1102);      // nature only, another CFOP: does not fit
    // Rules 1 and 2 fit and order 5 comes before 7. Rule 3 asks for CFOP 1102 and the item has
    // 2102.
    EXPECT_EQ(BuscaFormaCalculoDifal(conn(), item(10)), QStringLiteral("B"));
    // An item CFOP of 0 fits rules of any CFOP: the nature rule (order 4) wins.
    EXPECT_EQ(BuscaFormaCalculoDifal(conn(), item(10, 3001, 0)), QStringLiteral("C"));
    rule(4, 2, 77, "D"); // nature and classification: order 2
    // Rule 4 fits the CFOP 2102 too, as its own CFOP is open, and order 2 comes before the 5 of
    // rule 2.
    EXPECT_EQ(BuscaFormaCalculoDifal(conn(), item(10)), QStringLiteral("D"));
    // Without the unified entry invoice the rules take no part.
    conn().execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET ATIVA_NOTA_ENTRADA_UNIFICADA = 0"));
    // The four rules are still stored, yet the answer is the classification's "X" again, as before
    // the first rule.
    EXPECT_EQ(BuscaFormaCalculoDifal(conn(), item(10)), QStringLiteral("X"));
}

TEST_F(FormaCalculoDifalTest, LegacyDifalLooksTheFormUpAgain)
{
    rule(1, QVariant(), QVariant(), "D");
    // Goods value and ICMS base differ so that the result shows which one was used: 900 would give
    // (900 - 108) / 0.82 = 965.85. The form is not passed in; it comes from the open rule, ahead
    // of the classification's "X".
    DifalItemLegado e{.forma = item(10), .valorMercadoria = 900, .baseIcms = 1000, .diferencialAliquota = 6, .aliquotaEstadoOrigem = 12,
                      .aliquotaIcmsInterno = 18};
    DifalItemLegadoResultado r = calcularDifalItem(conn(), e);
    EXPECT_EQ(r.forma, QStringLiteral("D"));
    EXPECT_DOUBLE_EQ(r.base, 1073.17) << "from the ICMS base, not the goods value";
    EXPECT_DOUBLE_EQ(r.valor, 73.17);
    // No goods: base and value stay.
    e.valorMercadoria = 0;
    // 5 and 7 match no calculated amount and differ from each other, so a recalculated or swapped
    // result would show.
    e.baseDigitada = 5;
    e.valorAtual = 7;
    r = calcularDifalItem(conn(), e);
    // The form is still looked up when there are no goods; just the calculation is skipped.
    EXPECT_EQ(r.forma, QStringLiteral("D"));
    EXPECT_DOUBLE_EQ(r.base, 5);
    EXPECT_DOUBLE_EQ(r.valor, 7);
}

} // namespace
