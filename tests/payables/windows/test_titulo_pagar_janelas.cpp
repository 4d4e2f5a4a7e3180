/*
 * Runs the payables list, the title detail and the cost distribution line through their own
 * handlers, then compares the record, the stored row and the messages shown. A test usually stores
 * titles with titulo(), selects one with abre(key) and works on the dataset it returns. Checks on
 * an open window are handed to test::onModal before the call that shows it, because that call
 * returns only once the window has closed. Messages accumulate in mostrados(), so clearMessages()
 * comes before the step whose messages are compared.
 */
#include "tests/payables/windows/JanelasFixture.h"

#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DataControls.h"
#include "tests/support/OnModal.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QTabWidget>
#include <QLineEdit>
#include <QToolButton>

#include <map>

using namespace korva::payables;
using namespace korva;

namespace {

// Adds nothing to JanelasFixture; googletest takes the suite's name from the class, so the tests
// here are listed under this one.
class TituloPagarJanelas : public test::JanelasFixture
{
};

// Fills a new record in the dataset, leaves the number and the fine to the window's exit handlers,
// saves with the button and reads the row back by its key.
TEST_F(TituloPagarJanelas, AddingAnInstalmentStoresTheTitleWithItsNumberNormalised)
{
    // Key 1 matches no title, so the dataset opens empty and Insert starts the record. The key is
    // filled by the insert itself, which is why it can be read before the save and used to find
    // the row afterwards.
    dataset::Query &q = abre(1);
    ASSERT_TRUE(q.IsEmpty());
    q.Insert();
    const int chave = int(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger());
    q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(701);
    q.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).SetValue(QStringLiteral("Curtume Vale Verde Ltda"));
    q.FieldByName(QStringLiteral("VALOR")).SetValue(1500);
    q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).SetValue(QDateTime(test::kHoje.addDays(20), QTime(0, 0)));
    q.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).SetValue(QDateTime(test::kHoje.addDays(20), QTime(0, 0)));
    detalhe->AtivaOuDesativa = true;
    int vistas = 0;
    test::onModal(
        [&](QWidget *) {
            EXPECT_TRUE(detalhe->DBEdit7->isEnabled());
            // Setting the text moves no focus, so the exit handler is called by hand. By the time
            // the row is stored the accent is gone and "$" has become a dot: "ÁGUA$1" ends as
            // "AGUA.1".
            detalhe->DBEdit1->setText(QStringLiteral("ÁGUA$1"));
            detalhe->DBEdit1Exit();
            // The fine percentage gives the fine: 2 % of 1500.
            q.FieldByName(QStringLiteral("JUROS_MULTA")).SetValue(2);
            detalhe->dbMultaPercExit();
            EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("MULTA")).AsFloat(), 30);
            detalhe->B_Grava->click();
        },
        &vistas);
    detalhe->ShowModal();
    EXPECT_EQ(vistas, 1);
    // Browse state means the insert was posted and is not still pending; the stored columns below
    // confirm it from the database side.
    EXPECT_EQ(q.State(), dataset::dsBrowse);
    EXPECT_EQ(armazenado("NUMERO_TITULO", chave).toString(), QStringLiteral("AGUA.1"));
    EXPECT_DOUBLE_EQ(armazenado("MULTA", chave).toDouble(), 30);
    // The test never sets ORIGEM, so the "D" is filled in by the code under test.
    EXPECT_EQ(armazenado("ORIGEM", chave).toString(), QStringLiteral("D"));
}

// Both passes start from the same two dates, 30 days ahead, and differ only in
// InsereDataVencimentoTitulo. With "S" the dates must survive the showing of the window.
TEST_F(TituloPagarJanelas, ANewInstalmentKeepsItsDueDateOnlyWhenTheInvoiceSuppliedIt)
{
    for (const char *fornecida : {"S", ""}) {
        SCOPED_TRACE(fornecida);
        dataset::Query &q = abre(1);
        q.Insert();
        q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).SetValue(QDateTime(test::kHoje.addDays(30), QTime(0, 0)));
        q.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).SetValue(QDateTime(test::kHoje.addDays(30), QTime(0, 0)));
        detalhe->flag = QStringLiteral("Adiciona");
        detalhe->InsereDataVencimentoTitulo = QString::fromLatin1(fornecida);
        detalhe->AtivaOuDesativa = true;
        bool temData = false;
        // The dates are read while the window is open, because it is the showing that decides
        // their fate and the Cancel below discards the record. temData is true only when both
        // dates are still there.
        test::onModal([&](QWidget *) {
            temData = !q.FieldByName(QStringLiteral("DATA_VENCIMENTO")).IsNull() && !q.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).IsNull();
            q.Cancel();
            detalhe->close();
        });
        detalhe->ShowModal();
        EXPECT_EQ(temData, *fornecida == 'S');
    }
}

// Two clicks on the same record walk through the checks made before a save, in their order.
TEST_F(TituloPagarJanelas, SavingWithoutNumberOrSpeciesStopsBeforeTheDatabase)
{
    dataset::Query &q = abre(1);
    q.Insert();
    q.FieldByName(QStringLiteral("CODIGO_ESPECIE")).Clear();
    detalhe->AtivaOuDesativa = true;
    test::onModal([&](QWidget *) {
        clearMessages();
        // Number and species are both missing at this click, yet only the number is reported: the
        // checks stop at the first failure. With the number filled in, the second click gets as
        // far as the species.
        detalhe->B_Grava->click();
        q.FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(QStringLiteral("X-1"));
        detalhe->B_Grava->click();
        EXPECT_EQ(mostrados(), (QStringList{QStringLiteral("error:Numero do Titulo Precisa Ser Preenchido !"),
                                            QStringLiteral("error:Espécie de Título não permitida para o usuário! Por favor, verifique!")}));
        EXPECT_TRUE(detalhe->isVisible());
        q.Cancel();
        detalhe->close();
    });
    detalhe->ShowModal();
    // No other title is stored in this test, so a count of zero shows that neither click inserted
    // a row.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR")).toInt(), 0);
}

// The same approved title is opened twice through the list's change button, with the company
// parameter at 0 and then at 1. At 0 it stays in browse with its edits disabled; at 1 it goes into
// edit.
TEST_F(TituloPagarJanelas, AnApprovedTitleOpensToLookOnlyUnlessTheCompanyAllowsChanges)
{
    titulo(31, QStringLiteral("AP-1"), 100, test::kHoje.addDays(4));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO) VALUES (1, 31, 'A')"));
    for (int altera : {0, 1}) {
        SCOPED_TRACE(altera);
        exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = :A"), {{QStringLiteral("A"), altera}});
        dataset::Query &q = abre(31);
        ASSERT_EQ(q.RecordCount(), 1);
        dataset::TDataSetState estado = dataset::dsInactive;
        test::onModal([&](QWidget *) {
            // The state is taken while the window is open, as closing it may change the state.
            estado = q.State();
            EXPECT_EQ(detalhe->DBEdit7->isEnabled(), altera == 1);
            detalhe->close();
        });
        // The button's handler shows the detail window by itself, so there is no ShowModal here,
        // and AtivaOuDesativa is set by the handler instead of by the test.
        janela->B_AlteraClick();
        EXPECT_EQ(detalhe->AtivaOuDesativa, altera == 1);
        EXPECT_EQ(estado, altera == 1 ? dataset::dsEdit : dataset::dsBrowse);
        // The pass that allows changes can leave the record in edit; it is cancelled so that the
        // dataset is back in browse.
        if (q.State() != dataset::dsBrowse)
            q.Cancel();
    }
}

// One record stays in edit through all the steps. Each step writes a code into the field and calls
// that field's exit by hand, since SetValue does not move the focus; the final Cancel throws
// everything away.
TEST_F(TituloPagarJanelas, HeaderExitsRefuseWhatTheUserMayNotUse)
{
    titulo(71, QStringLiteral("H-1"), 10, test::kHoje.addDays(2));
    dataset::Query &q = abre(71);
    q.Edit();
    // A company the user may not use: raised, the typed code stays.
    q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(2);
    // Caught by hand because the text of the exception is compared. ADD_FAILURE is reached only if
    // nothing was raised; it records the failure without ending the test.
    try {
        detalhe->DBEdit20Exit();
        ADD_FAILURE() << "no refusal";
    } catch (const core::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Empresa não permitida!"));
    }
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(), 2);
    q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(3);
    detalhe->DBEdit20Exit();
    EXPECT_EQ(q.FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA")).AsString(), QStringLiteral("Serra Azul Filial"));
    // A species the user may not use is cleared.
    clearMessages();
    q.FieldByName(QStringLiteral("CODIGO_ESPECIE")).SetValue(QStringLiteral("NF"));
    // Refusals come in two forms. The company's exit raises an exception that carries the text;
    // the species and the blocked supplier show their message first and then raise EAbort, so the
    // text is looked for in mostrados().
    EXPECT_THROW(detalhe->DBEdit15Exit(), core::EAbort);
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("info:Espécie de título não permitida para o usuário! Por favor, verifique!")});
    EXPECT_TRUE(q.FieldByName(QStringLiteral("CODIGO_ESPECIE")).IsNull());
    // A blocked supplier: its name and tax number are already in the record when the message shows.
    exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET BLOQUEADO = 1, CGC = '12345678000190' WHERE CODIGO_FORNECEDOR = 704"));
    clearMessages();
    q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(704);
    EXPECT_THROW(detalhe->DBEdit2Exit(), core::EAbort);
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("warning:Não é possível realizar esta operação com um fornecedor bloqueado")});
    EXPECT_EQ(q.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).AsString(), QStringLiteral("Favorecida Ltda"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("CGC_FORNECEDOR")).AsString(), QStringLiteral("12345678000190"));
    // The currency: its description, or a warning for an empty code.
    q.FieldByName(QStringLiteral("CODIGO_INDICE")).SetValue(1);
    detalhe->DBEdit4Exit();
    EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO_INDICE")).AsString(), QStringLiteral("Real"));
    clearMessages();
    q.FieldByName(QStringLiteral("CODIGO_INDICE")).Clear();
    // An empty currency only warns: the exit returns normally, unlike the refusals above.
    detalhe->DBEdit4Exit();
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("warning:Moeda Inválida")});
    // An inactive supplier leaves no name: the save will refuse it.
    q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(702);
    // No exception here either. The record still held the name of supplier 704 from the step
    // before, so a null name proves that the exit cleared it and did not merely fail to fill it.
    detalhe->DBEdit2Exit();
    EXPECT_TRUE(q.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).IsNull());
    q.Cancel();
}

// The percentage discount and the daily discount cannot stand together: the exit of the one typed
// last zeroes the other.
TEST_F(TituloPagarJanelas, DiscountsExcludeEachOtherAndTheLimitDateStaysBeforeTheDueDate)
{
    titulo(72, QStringLiteral("D-1"), 200, test::kHoje.addDays(5));
    dataset::Query &q = abre(72);
    q.Edit();
    q.FieldByName(QStringLiteral("DESCONTO_DIARIO")).SetValue(2);
    q.FieldByName(QStringLiteral("DESCONTO")).SetValue(5);
    q.FieldByName(QStringLiteral("DESC_TIPO_DESCONTO")).SetValue(QStringLiteral("%"));
    q.FieldByName(QStringLiteral("DATA_DESCONTO")).SetValue(QDateTime(test::kHoje, QTime(0, 0)));
    // The record enters with both discounts, 2 a day and 5 %. Leaving the percentage field zeroes
    // the daily one and recalculates the net value. The limit date is today, so the limit day
    // itself still earns the discount.
    detalhe->AdrockDBCalcEdit4Exit();
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("DESCONTO_DIARIO")).AsFloat(), 0);
    EXPECT_TRUE(detalhe->DBDateEdit4->isEnabled());
    // 5 % of 200 until today: the net value is 190.
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("VALOR_LIQUIDO")).AsFloat(), 190);
    // The daily discount typed last wins the other way round.
    q.FieldByName(QStringLiteral("DESCONTO_DIARIO")).SetValue(1);
    // The limit date goes away together with the discount it belonged to, so both are checked
    // after the daily discount takes over.
    detalhe->DBEdit16Exit();
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("DESCONTO")).AsFloat(), 0);
    EXPECT_TRUE(q.FieldByName(QStringLiteral("DATA_DESCONTO")).IsNull());
    // A limit date after the due date is refused and cleared.
    q.FieldByName(QStringLiteral("DATA_DESCONTO")).SetValue(QDateTime(test::kHoje.addDays(6), QTime(0, 0)));
    clearMessages();
    // The title is due in 5 days and the limit is set to 6, so one day past the due date is enough
    // for the refusal. The exit informs and clears the date but raises nothing.
    detalhe->DBEdit8Exit();
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("info:ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!")});
    EXPECT_TRUE(q.FieldByName(QStringLiteral("DATA_DESCONTO")).IsNull());
    q.Cancel();
}

// Both titles contain "ABC", but only one begins with it, which tells a search by beginning from a
// search anywhere in the number.
TEST_F(TituloPagarJanelas, SearchPanelBindsThePatternTyped)
{
    titulo(41, QStringLiteral("ABC-1"), 10, test::kHoje.addDays(2));
    titulo(42, QStringLiteral("XABC"), 10, test::kHoje.addDays(2));
    // The entry for all companies, with 0 as its data, is added by hand, as this test does not
    // call FormShow.
    janela->Combo_Empresa->addItem(QStringLiteral("<Todas>"), 0);
    janela->Word_Search->setText(QStringLiteral("abc"));
    janela->ComboBox2->setCurrentText(QStringLiteral("Iniciado"));
    janela->B_Pesquisa->click();
    // The typed "abc" is upper-cased, gets its "%" at the end only and goes in as a parameter
    // value, not as SQL text. "ABC%" matches ABC-1 and leaves out XABC.
    EXPECT_EQ(janela->Q_TituloPagar->ParamByName(QStringLiteral("NUMERO_TITULO")).Value().toString(), QStringLiteral("ABC%"));
    ASSERT_EQ(janela->Q_TituloPagar->RecordCount(), 1);
    EXPECT_EQ(janela->Q_TituloPagar->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("ABC-1"));
    // A date field offers only comparisons.
    janela->ComboBox1->setCurrentIndex(7);
    // Changing the field is enough to refill ComboBox2; no search is run in between.
    EXPECT_EQ(janela->ComboBox2->itemText(0), QStringLiteral("="));
    EXPECT_EQ(janela->ComboBox2->count(), 6);
}

// Follows one distribution line from its proposed value through a refused save and an accepted
// one, then checks the total of the stored lines against the title's value.
TEST_F(TituloPagarJanelas, DistributionLineNeedsAnAccountAndStartsWithWhatIsLeft)
{
    // The title is worth 1000 and the line inserted next already takes 600, which leaves 400 for
    // the new line.
    titulo(51, QStringLiteral("R-51"), 1000, test::kHoje.addDays(4), QStringLiteral("D"), 4);
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) "
                        "VALUES (5001, 51, 41, 600)"));
    // Commitment 42 of company 1 through a cost object the user may use.
    exec(QStringLiteral("INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 'D')"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) "
                        "VALUES (42, 'Manutenção', 1, 1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (900, 'Abate', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES (900, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, CONTA) VALUES (42, 1, 900, '42')"));
    exec(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 1"));
    abre(51);
    detalhe->AtivaOuDesativa = true;
    // The detail window itself is never shown in this test, so the distribution is opened by a
    // direct call before a line is added.
    detalhe->abreRateio();
    TF_Titulo_Pagar_Detalhe_Custo *linha = detalhe->F_Titulo_Pagar_Detalhe_Custo;
    // The window met here is the line's, shown by Adiciona1Click further down, not the title's
    // detail.
    test::onModal([&](QWidget *) {
        dataset::Query &custo = *detalhe->Q_Custo_Titulo_Pagar;
        EXPECT_DOUBLE_EQ(custo.FieldByName(QStringLiteral("VALOR")).AsFloat(), 400);
        clearMessages();
        // The new line has no commitment yet, so this save only informs; the window has to stay
        // open for the second attempt.
        linha->B_Grava->click();
        EXPECT_EQ(mostrados(), QStringList{QStringLiteral("info:Cadastre um empenho válido!")});
        EXPECT_TRUE(linha->isVisible());
        custo.FieldByName(QStringLiteral("CODIGO_EMPENHO")).SetValue(42);
        custo.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).SetValue(900);
        clearMessages();
        linha->B_Grava->click();
        EXPECT_EQ(mostrados(), QStringList{});
        // The test sets only the two codes. The description, made of the code in brackets and the
        // name, is filled in by the window.
        EXPECT_EQ(custo.FieldByName(QStringLiteral("DESCRICAO_EMPENHO")).AsString(), QStringLiteral("(42) Manutenção"));
        // Reached only when the second save did not close the window. Cancelling and closing lets
        // Adiciona1Click return, so the failed checks are reported instead of the test waiting on
        // an open window.
        if (linha->isVisible()) {
            custo.Cancel();
            linha->close();
        }
    });
    detalhe->Adiciona1Click();
    EXPECT_DOUBLE_EQ(c->scalar(QStringLiteral("SELECT SUM(VALOR) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 51")).toDouble(), 1000);
    // The stored lines now match the value: the check passes; a changed value does not.
    clearMessages();
    // The check accepts the lines by returning without a message: 600 + 400 equals the title's
    // 1000.
    detalhe->Verifica_Rateio();
    EXPECT_TRUE(mostrados().isEmpty());
    // One cent is taken off directly in the database, behind the datasets, and the check still
    // notices it, so it works on the stored lines: 599.99 + 400 = 999.99 against 1000.00.
    exec(QStringLiteral("UPDATE KORVA_FIN.CUSTO_TITULO_PAGAR SET VALOR = 599.99 WHERE ID_CUSTO_TITULO_PAGAR = 5001"));
    EXPECT_THROW(detalhe->Verifica_Rateio(), core::EAbort);
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("error:O total do rateio custo ( 999,99 ) não confere com o \r\nvalor do título ( 1.000,00 ) !")});
}

// The title has the invoice origin "M" and is still deleted, because FormShow was not called for
// the list. The last test of this suite covers the same origin once the list has been shown.
TEST_F(TituloPagarJanelas, DeletingAnInvoiceTitleWhileTheListIsNotShown)
{
    titulo(61, QStringLiteral("NF-61"), 10, test::kHoje.addDays(2), QStringLiteral("M"));
    abre(61);
    clearMessages();
    // The answer is registered with the text of its question before the click, since the question
    // comes up inside the handler.
    dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir registro?"));
    janela->B_ExcluiClick();
    EXPECT_TRUE(armazenado("SEQUENCIAL_TITULO_PAGAR", 61).isNull());
    EXPECT_TRUE(janela->Log_Korva.startsWith(QStringLiteral("Número: NF-61; Emissao: ")));
}

// A deleted title is audited as it was when the audit is on ("ativa_log_auditoria" 0): its text goes to
// KORVA.LOG_KORVA and the window's audit text is emptied; with the audit off nothing is written and the text stays.
TEST_F(TituloPagarJanelas, ADeletedTitleIsAuditedWhenTheAuditIsOn)
{
    // An UPDATE on an empty table changes nothing and raises no error, so a configuration row must
    // exist before the loop sets the flag.
    if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
        exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) VALUES (0)"));
    for (const int ativa : {1, 0}) {
        SCOPED_TRACE(ativa);
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET ATIVA_LOG_AUDITORIA = :A"), {{QStringLiteral("A"), ativa}});
        // Gives each pass a key and number of its own: 63 with the flag at 1, then 62 with the
        // flag at 0. The log is searched by that number, so one pass cannot find the other's
        // entry.
        const int chave = 62 + ativa;
        titulo(chave, QStringLiteral("NF-%1").arg(chave), 10, test::kHoje.addDays(2), QStringLiteral("M"));
        abre(chave);
        clearMessages();
        dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir registro?"));
        janela->B_ExcluiClick();
        ASSERT_TRUE(armazenado("SEQUENCIAL_TITULO_PAGAR", chave).isNull());
        // The semicolon in the pattern closes the number: "NF-62;%" does not match a title
        // numbered NF-620.
        const db::ResultSet log = c->query(QStringLiteral("SELECT FORM, ACTION, OBSERVACAO FROM KORVA.LOG_KORVA WHERE OBSERVACAO LIKE :T"),
                                           {{QStringLiteral("T"), QStringLiteral("Número: NF-%1;%").arg(chave)}});
        // The flag reads the other way round from its name: 0 is the value with which the deletion
        // is logged.
        if (ativa == 0) {
            ASSERT_EQ(log.rowCount(), 1);
            EXPECT_EQ(log.value(0, 0).toString(), QStringLiteral("F_Titulo_Pagar"));
            EXPECT_EQ(log.value(0, 1).toString(), QStringLiteral("Exclusão"));
            EXPECT_TRUE(log.value(0, 2).toString().startsWith(QStringLiteral("Número: NF-62; Emissao: ")));
            EXPECT_TRUE(janela->Log_Korva.isEmpty());
        } else {
            EXPECT_EQ(log.rowCount(), 0);
            EXPECT_TRUE(janela->Log_Korva.startsWith(QStringLiteral("Número: NF-63; Emissao: ")));
        }
    }
}

// The close: Cancel at the question keeps the window and the record; Yes saves, and a title due sooner
// than the company's minimum term after its issue is refused with the window left open.
TEST_F(TituloPagarJanelas, ClosingAsksAboutChangesThenChecksTheMinimumDueTerm)
{
    // The minimum is 10 days, while the title below is issued today and due in 5. It can therefore
    // be saved but must not let the window close.
    exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 10 WHERE CODIGO_EMPRESA = 1"));
    dataset::Query &q = abre(1);
    q.Insert();
    const int chave = int(q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger());
    q.FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).SetValue(1);
    q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(701);
    q.FieldByName(QStringLiteral("RAZAO_SOCIAL_FORNECEDOR")).SetValue(QStringLiteral("Curtume Vale Verde Ltda"));
    q.FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(QStringLiteral("P-1"));
    q.FieldByName(QStringLiteral("VALOR")).SetValue(100);
    q.FieldByName(QStringLiteral("DATA_EMISSAO")).SetValue(QDateTime(test::kHoje, QTime(0, 0)));
    for (const char *campo : {"DATA_VENCIMENTO", "DATA_VENCIMENTO_ORIGINAL"})
        q.FieldByName(QString::fromLatin1(campo)).SetValue(QDateTime(test::kHoje.addDays(5), QTime(0, 0)));
    detalhe->AtivaOuDesativa = true;
    const QString pergunta = QStringLiteral("Dados alterados. Deseja gravar o registro?");
    const QString prazo = QStringLiteral("O prazo de vencimento deve ser maior que 10 dias!");
    int vistas = 0;
    test::onModal(
        [&](QWidget *) {
            clearMessages();
            dialogs->answer(core::mrCancel, pergunta);
            // Cancel leaves everything as it was: the window is open, the record is still an
            // unsaved insert with its number, and the database has no row for its key.
            detalhe->close();
            EXPECT_TRUE(detalhe->isVisible());
            EXPECT_EQ(q.State(), dataset::dsInsert);
            EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("P-1"));
            EXPECT_TRUE(armazenado("NUMERO_TITULO", chave).isNull());

            clearMessages();
            dialogs->answer(core::mrYes, pergunta);
            // The save comes before the check of the term. The messages are the question and then
            // the refusal, and P-1 is already stored although the window stays open on the
            // document tab.
            detalhe->close();
            EXPECT_EQ(mostrados(), (QStringList{QStringLiteral("info:") + pergunta, QStringLiteral("info:") + prazo}));
            EXPECT_TRUE(detalhe->isVisible());
            EXPECT_EQ(armazenado("NUMERO_TITULO", chave).toString(), QStringLiteral("P-1"));
            EXPECT_EQ(detalhe->PageControl1->currentWidget(), detalhe->tsDocumento);

            // A minimum of 0 never refuses.
            exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 0"));
            clearMessages();
            // Nothing has changed since the save, so this close asks no question. The minimum was
            // set to 0 while the window was open and already counts, so it is read again at the
            // close.
            detalhe->close();
            EXPECT_TRUE(mostrados().isEmpty());
            EXPECT_FALSE(detalhe->isVisible());
        },
        &vistas);
    detalhe->ShowModal();
    EXPECT_EQ(vistas, 1);
    // The flag stays false because the changes were saved; the next test gets it true by answering
    // No.
    EXPECT_FALSE(detalhe->nao_gravou);
}

// The counterpart of answering Yes: the pending number N-2 is discarded, the window closes and the
// row keeps N-1.
TEST_F(TituloPagarJanelas, NoAtTheQuestionDropsTheChangesAndCloses)
{
    titulo(33, QStringLiteral("N-1"), 100, test::kHoje.addDays(4));
    dataset::Query &q = abre(33);
    q.Edit();
    q.FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(QStringLiteral("N-2"));
    detalhe->AtivaOuDesativa = true;
    // Unlike other tests, this one does not cancel the record before closing: the close must find
    // it changed, or the question would not be asked.
    test::onModal([&](QWidget *) {
        clearMessages();
        dialogs->answer(core::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        detalhe->close();
    });
    detalhe->ShowModal();
    EXPECT_TRUE(detalhe->nao_gravou);
    // Browse state shows that the close cancelled the edit itself, with no Cancel from the test.
    EXPECT_EQ(q.State(), dataset::dsBrowse);
    EXPECT_EQ(armazenado("NUMERO_TITULO", 33).toString(), QStringLiteral("N-1"));
}

// The tabs each showing offers, from what the title has around it.
TEST_F(TituloPagarJanelas, ShowingOffersTheTabsTheTitleHasRowsFor)
{
    // Title 41 is an advance (origin "A") and 42 an ordinary title. The rows added later link the
    // two, so 42 gets all four tabs while 41 was first seen with none.
    titulo(41, QStringLiteral("ADT-1"), 500, test::kHoje.addDays(4), QStringLiteral("A"));
    titulo(42, QStringLiteral("T-42"), 200, test::kHoje.addDays(4));
    // Shows one title read-only and returns what its window offered: the four optional tabs by
    // object name, the caption of the invoice tab and whether the settlement group is there. It is
    // all gathered while the window is open.
    const auto mostra = [&](int chave) {
        std::map<QString, bool> abas;
        QString legenda;
        bool tipoBaixa = false;
        abre(chave);
        detalhe->AtivaOuDesativa = false;
        test::onModal([&](QWidget *) {
            for (QWidget *aba : {detalhe->tsHistoricoCancelamentoPagFor, detalhe->tsHistoricoAprovacao, detalhe->tsConversao, detalhe->tsTitulosAdiantamento})
                abas[aba->objectName()] = detalhe->abaVisivel(aba);
            legenda = detalhe->PageControl1->tabText(detalhe->PageControl1->indexOf(detalhe->tsNotaEntrada));
            // isVisibleTo asks whether the group would be seen if its page were in front.
            // isVisible would be false whenever another tab is the current one.
            tipoBaixa = detalhe->gbTipoBaixa->isVisibleTo(detalhe->tsNotaEntrada);
            detalhe->close();
        });
        detalhe->ShowModal();
        return std::tuple{abas, legenda, tipoBaixa};
    };
    auto [abas, legenda, tipoBaixa] = mostra(41);
    EXPECT_EQ(legenda, QStringLiteral("Compensação"));
    EXPECT_TRUE(tipoBaixa);
    for (const auto &[aba, visivel] : abas)
        EXPECT_FALSE(visivel) << aba.toStdString();

    // These statements supply the reasons for the four tabs. Three are rows that name title 42;
    // the approval tab has no row of its own here and opens because the company now requires 2
    // approvals.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_ELETRONICO (ID_PAGAMENTO_ELETRONICO, NUMERO_PAGAMENTO) VALUES (1, 501)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.HISTORICO_CANCELAMENTO_PAGFOR (ID_HISTORICO_CANCELAMENTO_PAGFOR, SEQUENCIAL_TITULO_PAGAR, "
                        "ID_PAGAMENTO_ELETRONICO, RETORNO) VALUES (1, 42, 1, 'E')"));
    exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS SET QTDE_APROVACAO_FINANCEIRA = 2"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.ITEM_CONVERSAO_PAGAR (SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO) "
                        "VALUES (5, 41, 42)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO (ID_PAGAMENTO_TIT_COM_ADIANT, SEQUENCIAL_TITULO_PAGAR, "
                        "SEQUENCIAL_TITULO_ADIANTAMENTO, VALOR_PAGO) VALUES (1, 42, 41, 150)"));
    // std::tie assigns the second showing to the same three names, so the first results are gone
    // from here on.
    std::tie(abas, legenda, tipoBaixa) = mostra(42);
    EXPECT_EQ(legenda, QStringLiteral("Nota Entrada"));
    EXPECT_FALSE(tipoBaixa);
    for (const auto &[aba, visivel] : abas)
        EXPECT_TRUE(visivel) << aba.toStdString();
    // The advance lists the title it paid.
    abre(41);
    // Opened again now that a payment of 150 links advance 41 to title 42; that link is the single
    // row expected.
    test::onModal([&](QWidget *) { detalhe->close(); });
    detalhe->ShowModal();
    EXPECT_EQ(detalhe->Q_TipoBaixa->RecordCount(), 1);
}

// With approvals in use and changes of approved titles allowed, an approved title keeps what was
// approved; a forecast ("P") keeps species, value and due dates open. Payments fix the currency.
TEST_F(TituloPagarJanelas, AnApprovedTitleKeepsWhatWasApproved)
{
    // Both switches are needed for this case: approvals in use, and changes to approved titles
    // allowed. Without the second the window would open to look only, as the earlier test with the
    // parameter at 0 shows.
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET APROVACAO_PAGAMENTO = 1"));
    exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = 1"));
    // Origin "D" uses key 91 and the forecast "P" key 92, so the two passes do not share a title.
    for (const char *origem : {"D", "P"}) {
        SCOPED_TRACE(origem);
        const int chave = *origem == 'D' ? 91 : 92;
        titulo(chave, QStringLiteral("AP"), 100, test::kHoje.addDays(4), QString::fromLatin1(origem));
        // The approval is stored in two places, as the status on the title and as a row of type
        // "A" in the approval table.
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A' WHERE SEQUENCIAL_TITULO_PAGAR = :K"), {{QStringLiteral("K"), chave}});
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO) VALUES (:K, :K, 'A')"),
             {{QStringLiteral("K"), chave}});
        abre(chave);
        std::map<QString, bool> estado;
        test::onModal([&](QWidget *) {
            // The states are collected by object name and compared as a whole, so a failure shows
            // all the controls that differ and not just the first.
            for (QWidget *w : std::initializer_list<QWidget *>{detalhe->DBEdit15, detalhe->DBEdit2, detalhe->DBDateEdit2, detalhe->DBDateEdit3,
                                                                detalhe->DBEdit7, detalhe->AdrockDBCalcEdit4, detalhe->DBComboBox1, detalhe->DBDateEdit4,
                                                                detalhe->DBEdit1, detalhe->DBEdit8, detalhe->dbMultaPerc, detalhe->DBEdit9, detalhe->dbMoraPerc,
                                                                detalhe->DBEdit12, detalhe->DBEdit10, detalhe->DBEdit11, detalhe->DBEdit14,
                                                                detalhe->dbEdtTaxaBoleto, detalhe->DBEdit13})
                estado[w->objectName()] = w->isEnabled();
            // The two memos are judged by ReadOnly, not by isEnabled; the value is negated so that
            // true means editable for them as well.
            estado[QStringLiteral("edmObservacao")] = !detalhe->edmObservacao->ReadOnly();
            estado[QStringLiteral("edmObservacaoPagEletronico")] = !detalhe->edmObservacaoPagEletronico->ReadOnly();
            detalhe->MainTable->Cancel();
            detalhe->close();
        });
        janela->B_AlteraClick();
        const bool previsao = *origem == 'P';
        // Only the four entries set to previsao change with the origin: the species, the two due
        // dates and the value. The supplier and the discount controls are locked in both passes,
        // and the rest stays open in both.
        const std::map<QString, bool> esperado = {
            {"DBEdit15", previsao},     {"DBEdit2", false},        {"DBDateEdit2", previsao}, {"DBDateEdit3", previsao}, {"DBEdit7", previsao},
            {"AdrockDBCalcEdit4", false}, {"DBComboBox1", false},  {"DBDateEdit4", false},    {"DBEdit1", true},         {"DBEdit8", true},
            {"dbMultaPerc", true},      {"DBEdit9", true},         {"dbMoraPerc", true},      {"DBEdit12", true},        {"DBEdit10", true},
            {"DBEdit11", true},         {"DBEdit14", true},        {"dbEdtTaxaBoleto", true}, {"DBEdit13", true},        {"edmObservacao", true},
            {"edmObservacaoPagEletronico", true}};
        EXPECT_EQ(estado, esperado);
    }
}

TEST_F(TituloPagarJanelas, PaymentsKeepTheCurrencyAndAChequeRequestIsNoticedOnce)
{
    titulo(93, QStringLiteral("PG"), 100, test::kHoje.addDays(4));
    // Updates the whole table, which here holds only title 93.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET PEDIDO_CHEQUE = 1"));
    // The first pass has no payment, and the second adds one of 40 on a title of 100, so a part
    // payment is enough to lock the currency edit and its button.
    for (bool pago : {false, true}) {
        SCOPED_TRACE(pago);
        if (pago)
            exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, VALOR_BRUTO) VALUES (1, 93, 40)"));
        abre(93);
        bool moeda = false, botao = false;
        clearMessages();
        test::onModal([&](QWidget *) {
            moeda = detalhe->DBEdit4->isEnabled();
            botao = detalhe->b_indice->isEnabled();
            detalhe->MainTable->Cancel();
            detalhe->close();
        });
        janela->B_AlteraClick();
        EXPECT_EQ(moeda, !pago);
        EXPECT_EQ(botao, !pago);
        // Messages are cleared before each opening, so the notice must appear exactly once per
        // opening, whether or not there is a payment.
        EXPECT_EQ(mostrados(), QStringList{QStringLiteral("info:ATENÇÃO: Já foi efetuado um pedido de cheque para este título !")});
    }
}

// The look-ups write the choice and run the field's exit; a cancelled one changes nothing; F3 in the
// edit runs its look-up. A contract of another supplier is refused on leaving the contract field.
TEST_F(TituloPagarJanelas, LookUpsWriteTheChoiceAndRunTheExit)
{
    titulo(94, QStringLiteral("L-1"), 100, test::kHoje.addDays(4), QStringLiteral("T"));
    dataset::Query &q = abre(94);
    q.Edit();
    // The lambda below holds this by reference, so each step sets the next answer simply by
    // assigning to it.
    QVariant resposta;
    QStringList pedidas;
    detalhe->abrePesquisa = [&](const DefinicaoPesquisa &d) {
        // Keeps only the table searched: the text after the first " FROM ", cut at the next space.
        // "SELECT ... FROM KORVA_FIS.EMPRESA ..." gives "KORVA_FIS.EMPRESA".
        pedidas << d.sql.section(QStringLiteral(" FROM "), 1, 1).section(QLatin1Char(' '), 0, 0);
        return resposta;
    };
    resposta = 3;
    detalhe->b_EmpresaClick();
    EXPECT_EQ(q.FieldByName(QStringLiteral("RAZAO_SOCIAL_EMPRESA")).AsString(), QStringLiteral("Serra Azul Filial"));
    // An empty QVariant is what a cancelled look-up returns; the supplier must remain 701.
    resposta = QVariant();
    detalhe->b_FornecedorClick();
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsInteger(), 701);
    resposta = QStringLiteral("TIT");
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    // sendEvent delivers the key at once, so the look-up and the exit have both run when it
    // returns.
    QApplication::sendEvent(detalhe->DBEdit15, &f3);
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_ESPECIE")).AsString(), QStringLiteral("TIT"));
    // The look-up answers only with the code. The description can be there only because the exit
    // ran after the code was written.
    EXPECT_EQ(q.FieldByName(QStringLiteral("DESCRICAO_ESPECIE_TITULO")).AsString(), QStringLiteral("TIT"));
    // The cancelled supplier search is in the list too: it was opened and merely changed nothing.
    EXPECT_EQ(pedidas, (QStringList{QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("KORVA_MAT.FORNECEDOR"), QStringLiteral("KORVA_FIN.ESPECIE_TITULO")}));

    exec(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, TIPO) VALUES (1, 'FO')"));
    // Contract 20 belongs to the title's supplier 701, and 21 to supplier 704.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR) VALUES (20, 1, 701), (21, 1, 704)"));
    resposta = 21;
    detalhe->B_ContratoClick(); // written without the exit
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID_CONTRATO")).AsInteger(), 21);
    detalhe->DBEdit18->setText(QStringLiteral("21"));
    clearMessages();
    EXPECT_THROW(detalhe->DBEdit18Exit(), core::EAbort);
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("warning:Este contrato não pertence a este fornecedor !")});
    // The supplier's own contract must pass; an exception here would fail the test.
    q.FieldByName(QStringLiteral("ID_CONTRATO")).SetValue(20);
    detalhe->DBEdit18Exit();
    q.Cancel();
}

// The modality button saves the title first, lets the editor add its row and puts the title back in edit.
TEST_F(TituloPagarJanelas, AddingAModalitySavesTheTitleFirst)
{
    // Takes the place of the modality editor. Only the call that adds a record does anything, and
    // it runs whatever function the test has put in acao.
    struct Editor : EditorModalidadeTitulo
    {
        std::function<void(dataset::Query &)> acao;
        void NovoRegistro(dataset::Query &m) override { acao(m); }
        void AlteraRegistro(dataset::Query &) override {}
        void ExcluiRegistro(dataset::Query &) override {}
    } editor;
    titulo(95, QStringLiteral("M-1"), 100, test::kHoje.addDays(4));
    dataset::Query &q = abre(95);
    q.Edit();
    q.FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(QStringLiteral("M-2"));
    QVariant guardado;
    editor.acao = [&](dataset::Query &) {
        // Read at the moment the editor is called, the only point that proves the order: the title
        // must already be stored as M-2 before a modality is added.
        guardado = armazenado("NUMERO_TITULO", 95);
        // The row goes in by SQL and not through the dataset received, so the count and the total
        // of 100 checked below show that the window reads both again after the editor returns.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES (1, 95, 100)"));
    };
    // The window is given the address of a local object, so the editor has to stay alive until the
    // click has been handled.
    detalhe->F_Titulo_Pagar_Detalhe_Modalidade = &editor;
    detalhe->SpeedButton1Click();
    EXPECT_EQ(guardado.toString(), QStringLiteral("M-2"));
    EXPECT_EQ(q.State(), dataset::dsEdit);
    EXPECT_EQ(detalhe->Q_Titulo_Modalidade->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(detalhe->Q_Total_Modalidade->FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 100);
    q.Cancel();
}

// Choosing the modality tab reads its rows again.
TEST_F(TituloPagarJanelas, TheModalityTabReadsItsRowsAgain)
{
    titulo(98, QStringLiteral("MT"), 100, test::kHoje.addDays(4));
    abre(98);
    // Both start at -1, which no row count can be, so a lambda that never ran is not mistaken for
    // an empty tab.
    int antes = -1, depois = -1;
    test::onModal([&](QWidget *) {
        antes = detalhe->Q_Titulo_Modalidade->RecordCount();
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES (2, 98, 100)"));
        // The row was inserted behind the open dataset, so only a new read can find it. QTabWidget
        // signals a change only when the current tab really changes, so the modality tab must not
        // be the one in front already.
        detalhe->PageControl1->setCurrentWidget(detalhe->tsModalidade);
        depois = detalhe->Q_Titulo_Modalidade->RecordCount();
        detalhe->close();
    });
    detalhe->ShowModal();
    EXPECT_EQ(antes, 0);
    EXPECT_EQ(depois, 1);
}

// Leaving the invoice origins for "Outras Despesas" asks before unlinking the invoices: No goes back to
// the previous origin, Yes unlinks them in the database at once.
TEST_F(TituloPagarJanelas, AnOriginWithoutInvoicesUnlinksThemOnceConfirmed)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA) VALUES (801, 1001)"));
    titulo(96, QStringLiteral("V-1"), 100, test::kHoje.addDays(4), QStringLiteral("T"));
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 801 WHERE SEQUENCIAL_TITULO_PAGAR = 96"));
    const QString pergunta = QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?");
    // The position of a letter in letrasOrigem() is also the id of its button in the group, so the
    // button is found without fixing the order of the origins.
    const int despesas = detalhe->letrasOrigem().indexOf(QLatin1Char('D'));
    // No comes first because it leaves invoice 801 linked. Yes removes the link for good, and
    // after it there would be nothing left to ask about.
    for (const core::TModalResult resposta : {core::mrNo, core::mrYes}) {
        SCOPED_TRACE(int(resposta));
        dataset::Query &q = abre(96);
        QString origem;
        int notas = -1;
        test::onModal([&](QWidget *) {
            clearMessages();
            dialogs->answer(resposta, pergunta);
            detalhe->RG_OrigemItens->button(despesas)->click();
            EXPECT_EQ(mostrados(), QStringList{QStringLiteral("warning:") + pergunta});
            // Origin and invoice count are read before the Cancel, which would bring the old
            // origin back in the record.
            origem = q.FieldByName(QStringLiteral("ORIGEM")).AsString();
            notas = detalhe->Q_NotaEntrada->RecordCount();
            q.Cancel();
            detalhe->close();
        });
        janela->B_AlteraClick();
        const bool sim = resposta == core::mrYes;
        EXPECT_EQ(origem, sim ? QStringLiteral("D") : QStringLiteral("T"));
        EXPECT_EQ(notas, sim ? 0 : 1);
        // The unlinking is not undone by cancelling the title.
        EXPECT_EQ(armazenado("SEQUENCIAL_NOTA_ENTRADA", 96).isNull(), sim);
    }
}

// The exchange closing shows for a foreign currency only; a national title opened for change loses
// the closing it still had. A pending forecast may only become an expense.
TEST_F(TituloPagarJanelas, ExchangeClosingAndPendingForecast)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$')"));
    titulo(97, QStringLiteral("X-1"), 100, test::kHoje.addDays(4), QStringLiteral("P"));
    // Both passes start from a title that has an exchange closing of 5.1 stored; only the currency
    // set in the loop differs.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_FECHAMENTO_CAMBIO = :D, VALOR_FECHAMENTO_CAMBIO = 5.1"),
         {{QStringLiteral("D"), QDateTime(test::kHoje, QTime(0, 0))}});
    for (int indice : {2, 1}) {
        SCOPED_TRACE(indice);
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET CODIGO_INDICE = :I"), {{QStringLiteral("I"), indice}});
        dataset::Query &q = abre(97);
        bool painel = false;
        QVariant valor;
        QStringList origens;
        test::onModal([&](QWidget *) {
            painel = detalhe->pnlFechamentoCambio->isVisibleTo(detalhe);
            // Read before the Cancel, since the closing is dropped from the record when the window
            // opens for change. A null value converts to 0, the figure expected for the national
            // currency.
            valor = q.FieldByName(QStringLiteral("VALOR_FECHAMENTO_CAMBIO")).Value();
            // Collects the letters of the origins still enabled among the seven buttons; for a
            // pending forecast only "D" may remain, whatever the currency.
            for (int i = 0; i < 7; ++i)
                if (detalhe->RG_OrigemItens->button(i)->isEnabled())
                    origens << QString(detalhe->letrasOrigem()[i]);
            q.Cancel();
            detalhe->close();
        });
        janela->B_AlteraClick();
        EXPECT_EQ(painel, indice == 2);
        EXPECT_DOUBLE_EQ(valor.toDouble(), indice == 2 ? 5.1 : 0);
        EXPECT_EQ(origens, QStringList{QStringLiteral("D")});
    }
}

} // namespace

namespace {

// The list fills the record rules' context as it goes: the company chosen in its filter is the company of
// a new title (the session's is 1), and once shown, a title of an invoice (origin "M") is deleted only from
// the invoice's own window.
TEST_F(TituloPagarJanelas, TheListGivesTheRulesItsCompanyFilterAndItsShowing)
{
    titulo(62, QStringLiteral("NF-62"), 10, test::kHoje.addDays(2), QStringLiteral("M"));
    janela->FormShow();
    const int filial = janela->Combo_Empresa->findData(3);
    // findData returns -1 when company 3 is not in the filter; the test stops there instead of
    // going on with no company selected.
    ASSERT_GE(filial, 0);
    janela->Combo_Empresa->setCurrentIndex(filial);
    // Setting the index from code does not open or close the list, so the close-up handler is
    // called by hand to pass the company on.
    janela->Combo_EmpresaCloseUp();
    dataset::Query &t = *janela->Q_TituloPagar;
    t.Insert();
    EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(), 3);
    t.Cancel();

    abre(62);
    // Two answers are prepared: Yes to the deletion, then OK to the notice that refuses it.
    dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir registro?"));
    dialogs->answer(core::mrOk, QStringLiteral("Atenção! Só é permitido excluir Títulos de Origem Notas de Entrada, Contratos, Adiantamentos e "
                                               "Conversão por suas respectivas Telas!"));
    // Whether the refusal also raises an exception is left open. What counts is checked
    // afterwards: pending() at 0 means both dialogs appeared, and the title is still stored.
    try {
        janela->B_ExcluiClick();
    } catch (...) {
    }
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(armazenado("SEQUENCIAL_TITULO_PAGAR", 62).toInt(), 62);
}

} // namespace
