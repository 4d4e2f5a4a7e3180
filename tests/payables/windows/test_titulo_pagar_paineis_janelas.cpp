/*
 * Drives the payable title's detail window and its dialogs through their own buttons and handlers,
 * then checks both what the widgets show and what the database holds. Each test stores its titles
 * with titulo and opens one with abre, whose returned query q is the record the window edits. A
 * modal dialog is driven by a callback given to onModal before the click that opens it, because
 * that click returns only once the dialog is closed. Messages are emptied with clearMessages just
 * before a step and compared through mostrados after it. Look-up, file choice, file viewer and
 * modality editor are replaced through members of the windows.
 */
#include "tests/payables/windows/JanelasFixture.h"

#include "tests/payables/core/AdiantamentoFixture.h"
#include "tests/support/WindowCheck.h"

#include "payables/core/ModalidadeTitulo.h"
#include "payables/core/ParcelasTituloPagar.h"
#include "payables/windows/U_GerarParcelasContasPagar.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "payables/windows/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "tests/support/OnModal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QTabWidget>
#include <QButtonGroup>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace korva::payables;
using namespace korva;

namespace {

// Takes day, month, year, the reverse of QDate's own order, so d(9, 2, 2025) is 9 February and not
// 2 September.
QDate d(int day, int month, int year) { return QDate(year, month, day); }

// The detail window's areas driven as the user drives them, its dialogs answered from the test.
class PaineisJanelas : public test::JanelasFixture
{
protected:
    // The base SetUp has to run first, since detalhe is used right after it.
    void SetUp() override
    {
        JanelasFixture::SetUp();
        detalhe->AtivaOuDesativa = true;
    }
    // A tab's query read for the title, as the showing does.
    void reabre(dataset::Query *q, const char *parametro, int chave)
    {
        // The query is closed before the parameter changes and opened afterwards, so its rows are
        // those of the new key and not ones read earlier for another title.
        q->Close();
        q->ParamByName(QLatin1String(parametro)).SetValue(chave);
        q->Open();
    }
};

// Title 1234-1/3 asks for two more instalments. They must appear as 2/3 and 3/3, and the window
// must move from the source title to the last one created.
TEST_F(PaineisJanelas, TheGeneratorCreatesTheInstalmentsAndShowsTheLast)
{
    titulo(50, QStringLiteral("1234-1/3"), 1000, d(10, 1, 2025));
    dataset::Query &q = abre(50);
    q.Edit();
    TF_GerarParcelasContasPagar *gerador = detalhe->F_GerarParcelasContasPagar;
    test::onModal([&](QWidget *) {
        EXPECT_EQ(gerador->Edit1->text(), QStringLiteral("1"));
        EXPECT_EQ(gerador->cxDateEdit1->date(), d(10, 1, 2025));
        EXPECT_EQ(gerador->AdrockRadioGroup1->checkedId(), int(PrazoParcela::ProjecaoDias));
        EXPECT_FALSE(gerador->Panel2->isVisible());
        // Each schedule shows only the field it reads: the date, the fixed day or the days between instalments.
        for (const auto &[prazo, data, dia, dias] : {std::tuple{PrazoParcela::DataFixa, true, false, false},
                                                     {PrazoParcela::DiaFixo, false, true, false},
                                                     {PrazoParcela::ProjecaoDias, false, false, true}}) {
            // Names the schedule in a failure message, since the same three checks run for each of
            // them.
            SCOPED_TRACE(int(prazo));
            gerador->AdrockRadioGroup1->button(int(prazo))->click();
            EXPECT_EQ(gerador->cxDateEdit1->isVisible(), data);
            EXPECT_EQ(gerador->edtDiaFixo->isVisible(), dia);
            EXPECT_EQ(gerador->Edit2->isVisible(), dias);
        }
        // ProjecaoDias comes last in the loop, so it is the schedule in force when B_OK is clicked
        // further down. Reordering the list would change the due dates that the test expects.
        EXPECT_EQ(gerador->cxDateEdit1->date(), d(10, 1, 2025)) << "the fixed date starts again from the original due date";
        // Edit1 counts the instalments to add, not the total: 2 here gives 1234-2/3 and 1234-3/3
        // beside the existing 1234-1/3.
        gerador->Edit1->setText(QStringLiteral("2"));
        clearMessages();
        // Both answers are queued before the click, in the order the questions appear: first the
        // confirmation, then the success notice.
        dialogs->answer(core::mrYes, QStringLiteral("Confirma a criação das parcelas?"));
        dialogs->answer(core::mrOk, QStringLiteral("Parcelas geradas com sucesso !"));
        gerador->B_OK->click();
        // Nothing left pending proves that both messages really came up. An unused answer would
        // mean that the generation stopped early.
        EXPECT_EQ(dialogs->pending(), 0);
        gerador->close();
    });
    detalhe->b_parcelaClick();
    // Title 50 is left out of the result, so exactly the generated rows remain, sorted by number
    // with 2/3 before 3/3.
    const db::ResultSet r = c->query(QStringLiteral("SELECT NUMERO_TITULO, DATA_VENCIMENTO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR <> 50 "
                                                    "ORDER BY NUMERO_TITULO"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("1234-2/3"));
    // The instalments lie 30 days apart, counted from 10 January 2025: 30 days later is 9
    // February, 60 days later is 11 March. A step of one calendar month would give 10 February and
    // 10 March instead.
    EXPECT_EQ(r.value(0, 1).toDateTime().date(), d(9, 2, 2025));
    EXPECT_EQ(r.value(1, 0).toString(), QStringLiteral("1234-3/3"));
    EXPECT_EQ(r.value(1, 1).toDateTime().date(), d(11, 3, 2025));
    // The window now shows the last one, in edit.
    EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("1234-3/3"));
    EXPECT_EQ(q.State(), dataset::dsEdit);
    EXPECT_EQ(detalhe->gerou_parcela, 1);
    // Leaves the edit state without saving. The generated rows have already been checked in the
    // database.
    q.Cancel();
}

// "G&erar Parcelas" with its hint opens the generator; for a forecast the collection place is looked up among the
// permitted companies (the button or F3 in the edit), the chosen code written and its name shown.
TEST_F(PaineisJanelas, TheGeneratorsButtonAndTheForecastsCollectionPlaceLookUp)
{
    // The distribution tab's buttons with their access letters.
    EXPECT_EQ(detalhe->b_Adiciona_Custo->text(), QStringLiteral("A&diciona"));
    EXPECT_EQ(detalhe->b_Modifica_Custo->text(), QStringLiteral("M&odifica"));
    EXPECT_EQ(detalhe->b_Exclui_Custo->text(), QStringLiteral("E&xclui"));
    EXPECT_EQ(detalhe->b_parcela->text(), QStringLiteral("G&erar Parcelas"));
    EXPECT_EQ(detalhe->b_parcela->toolTip(), QStringLiteral("Gera as parcelas do Título"));
    titulo(50, QStringLiteral("1234-1/3"), 1000, d(10, 1, 2025));
    abre(50);
    TF_GerarParcelasContasPagar *gerador = detalhe->F_GerarParcelasContasPagar;
    // Keeps a copy of each search the window asks for, so that the definitions can be checked
    // after the dialog has closed.
    QList<DefinicaoPesquisa> pedidas;
    // Stands in for the search window: it records the request and returns 2 as if the user had
    // picked that company.
    detalhe->abrePesquisa = [&](const DefinicaoPesquisa &p) -> QVariant {
        pedidas << p;
        return 2;
    };
    test::onModal([&](QWidget *) {
        // Panel2, hidden when the generator opens, appears with this choice and holds the
        // collection place.
        gerador->cxRadioGroup1->button(1)->click(); // "Previsão"
        ASSERT_TRUE(gerador->Panel2->isVisible());
        // The edit is emptied before each look-up, so the "2" found afterwards can only have come
        // from the search just made.
        gerador->EditEmpresaLocal->clear();
        gerador->B_Local->click();
        EXPECT_EQ(gerador->EditEmpresaLocal->text(), QStringLiteral("2"));
        EXPECT_EQ(gerador->Label10->text(), QStringLiteral("Frigorífico Vizinho"));
        gerador->EditEmpresaLocal->clear();
        // The F3 handling belongs to the edit, so it is given the focus and receives the key
        // itself.
        gerador->EditEmpresaLocal->setFocus();
        QTest::keyClick(gerador->EditEmpresaLocal, Qt::Key_F3);
        EXPECT_EQ(gerador->EditEmpresaLocal->text(), QStringLiteral("2"));
        gerador->close();
    });
    detalhe->b_parcelaClick();
    // One request from the button and one from F3. Both must ask for the same search, which the
    // loop below checks. The size is asserted first, because a loop over an empty list would pass
    // without checking anything.
    ASSERT_EQ(pedidas.size(), 2);
    for (const DefinicaoPesquisa &p : pedidas) {
        EXPECT_EQ(p.dialogo, DefinicaoPesquisa::Global2);
        EXPECT_TRUE(p.sql.contains(QStringLiteral("/*PRG#6123*/")));
        EXPECT_TRUE(p.sql.contains(QStringLiteral("KORVA.EMPRESAS_PERMITIDAS")));
        EXPECT_EQ(p.resultado, 1);
        EXPECT_EQ(p.colunaPadrao, 2);
        EXPECT_EQ(p.operador, 1);
        EXPECT_TRUE(p.palavra);
    }
    // The callback refers to the local list pedidas, so it is removed before that list goes out of
    // scope while the window still exists.
    detalhe->abrePesquisa = {};
}

// Two instalments are asked for, and the second number, 1234-3/3, is already taken by title 60.
// Although 1234-2/3 is free, it must not stay behind: the generation succeeds as a whole or leaves
// nothing.
TEST_F(PaineisJanelas, ARefusedGenerationShowsTheSourceAgain)
{
    titulo(50, QStringLiteral("1234-1/3"), 1000, d(10, 1, 2025));
    titulo(60, QStringLiteral("1234-3/3"), 10, d(10, 1, 2025));
    dataset::Query &q = abre(50);
    TF_GerarParcelasContasPagar *gerador = detalhe->F_GerarParcelasContasPagar;
    test::onModal([&](QWidget *) {
        gerador->Edit1->setText(QStringLiteral("2"));
        clearMessages();
        // Just the confirmation is answered here, since a refused generation never reaches the
        // success notice.
        dialogs->answer(core::mrYes, QStringLiteral("Confirma a criação das parcelas?"));
        gerador->B_OK->click();
        EXPECT_EQ(mostrados().last(), QStringLiteral("warning:Operação não permitida! Já existe um título a pagar com este mesmo número, "
                                                     "fornecedor, espécie e empresa!"));
        // Zero means that no new title was created, so the window has no other record to move to
        // and stays on the source.
        EXPECT_EQ(gerador->v_new_sequencial, 0);
        gerador->close();
    });
    detalhe->b_parcelaClick();
    // The two rows are titles 50 and 60, set up above. A third would be a leftover of the refused
    // generation.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR")).toInt(), 2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("1234-1/3"));
    q.Cancel();
}

// The modality editor as these tests drive it: the row typed by `preenche`, then posted and stored.
struct EditorDeTeste : EditorModalidadeTitulo
{
    // Fills the fields of the current row. It must be set before NovoRegistro or AlteraRegistro
    // runs, because calling an empty std::function throws.
    std::function<void(dataset::Query &)> preenche;
    // Outcome of the latest grava: empty when the row was stored, "recusada" when it was refused.
    // ExcluiRegistro leaves it as it was.
    QString recusa;
    void NovoRegistro(dataset::Query &m) override
    {
        m.Append();
        preenche(m);
        grava(m);
    }
    void AlteraRegistro(dataset::Query &m) override
    {
        m.Edit();
        preenche(m);
        grava(m);
    }
    void ExcluiRegistro(dataset::Query &m) override
    {
        // A deletion does not go through grava, so an abort raised here would reach the caller
        // instead of being noted in recusa.
        m.Delete();
        m.ApplyUpdates();
        m.CommitUpdates();
    }
    // Posts the row, applies it to the database and commits, in that order, so a refusal at one
    // step skips those after it. Just EAbort is taken as a refusal; other exceptions pass through
    // and fail the test.
    void grava(dataset::Query &m)
    {
        recusa.clear();
        try {
            m.Post();
            m.ApplyUpdates();
            m.CommitUpdates();
        } catch (const core::EAbort &) {
            recusa = QStringLiteral("recusada");
            // Drops the refused row or change, so that the dataset is out of its edit state and
            // the next attempt does not start on top of it.
            m.Cancel();
        }
    }
};

// The wallet value is the part of the title's amount not covered by modality rows. The test
// follows it from 1000 with no rows to 600 with a row of 400, and watches how a stored row closes
// the favoured party's edit.
TEST_F(PaineisJanelas, ModalityRowsThroughTheEditorAndTheWalletValue)
{
    titulo(70, QStringLiteral("M-1"), 1000, test::kHoje.addDays(10));
    dataset::Query &q = abre(70);
    q.Edit();
    EditorDeTeste editor;
    // The window reaches its editor through this pointer, so the Click handlers called below run
    // the test's own editor and no dialog opens.
    detalhe->F_Titulo_Pagar_Detalhe_Modalidade = &editor;
    // Builds a fill function for a given bank. All other fields are equal, so the bank alone
    // decides whether the row is refused. The bank is captured by value because the returned
    // function outlives this call.
    const auto pix = [](int banco) {
        return [banco](dataset::Query &m) {
            m.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(banco);
            m.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetValue(QStringLiteral("45"));
            m.FieldByName(QStringLiteral("VALOR")).SetValue(400);
            m.FieldByName(QStringLiteral("TIPO_CHAVE")).SetValue(QStringLiteral("04"));
            m.FieldByName(QStringLiteral("CHAVE_PIX")).SetValue(QStringLiteral("1f0e2d3c-aaaa-bbbb-cccc-123456789abc"));
            m.FieldByName(QStringLiteral("FINALIDADE_DOC")).SetValue(QStringLiteral("20"));
            m.FieldByName(QStringLiteral("TIPO_CONTA")).Clear();
        };
    };
    reabre(detalhe->Q_Titulo_Modalidade, "SEQUENCIAL_TITULO_PAGAR", 70);
    // No row is stored yet, so the whole 1000.00 counts as wallet value and the favoured party may
    // still be typed.
    EXPECT_EQ(detalhe->lblValorCarteira->text(), QStringLiteral("1.000,00"));
    EXPECT_TRUE(detalhe->SpeedButton1->isEnabled());
    EXPECT_TRUE(detalhe->edtFavorecido->isEnabled());
    // Bank 237 refuses the PIX row without account type; the same row at bank 341 is stored.
    editor.preenche = pix(237);
    clearMessages();
    detalhe->SpeedButton1Click();
    EXPECT_EQ(editor.recusa, QStringLiteral("recusada"));
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("warning:Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são "
                                                      "obrigatórios para a modalidade 45.\r\nFavor Verificar!")});
    editor.preenche = pix(341);
    clearMessages();
    detalhe->SpeedButton1Click();
    EXPECT_EQ(editor.recusa, QString());
    // One row and not two: the refused attempt for bank 237 left nothing in the list.
    EXPECT_EQ(detalhe->Q_Titulo_Modalidade->RecordCount(), 1);
    // 1000.00 less the 400.00 of the stored row.
    EXPECT_EQ(detalhe->lblValorCarteira->text(), QStringLiteral("600,00"));
    EXPECT_FALSE(detalhe->edtFavorecido->isEnabled());
    // Reading the rows wrote nothing; the title's own save carries the wallet value.
    EXPECT_TRUE(armazenado("VALOR_CARTEIRA", 70).isNull() || armazenado("VALOR_CARTEIRA", 70).toDouble() != 600);
    detalhe->Grava();
    EXPECT_DOUBLE_EQ(armazenado("VALOR_CARTEIRA", 70).toDouble(), 600);
    // Changing the row's amount past the title's value is refused; deleting it frees the favoured party.
    editor.preenche = [](dataset::Query &m) { m.FieldByName(QStringLiteral("VALOR")).SetValue(1000.01); };
    clearMessages();
    // 1000.01 is one cent above the title's 1000.00, the smallest amount that breaks the limit.
    detalhe->SpeedButton2Click();
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("warning:O valor a pagar não pode ser maior que o valor do título!")});
    // Enabled by hand, as this step is about the deletion. When the window itself enables the
    // button is covered by TheModalityButtonsOnAStoredInstruction.
    detalhe->SpeedButton3->setEnabled(true);
    detalhe->SpeedButton3Click();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE")).toInt(), 0);
    EXPECT_TRUE(detalhe->edtFavorecido->isEnabled());
    // The steps above include a save, so the query may already be back in browse state. Cancel is
    // called just when an edit is still open.
    if (q.State() != dataset::dsBrowse)
        q.Cancel();
}

// Leaving the favoured party's edit checks the code: 704 is accepted and fills the bank fields,
// 703 is refused.
TEST_F(PaineisJanelas, TheFavouredPartyMustBeOfTheSuppliersAccounts)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itaú')"));
    exec(QStringLiteral("UPDATE KORVA_FIN.CONTA_CORRENTE_ENTIDADE SET CODIGO_BANCO = 341, AGENCIA = 1500, DIGITO_AGENCIA = '4', CONTA = 98765, "
                        "DIGITO_CONTA = '1', TIPO_PESSOA_FAVORECIDO = 'F'"));
    titulo(72, QStringLiteral("F-1"), 100, test::kHoje.addDays(3));
    dataset::Query &q = abre(72);
    q.Edit();
    // Setting the field and calling the exit handler stands for typing the code and leaving the
    // edit.
    q.FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).SetValue(704);
    detalhe->edtFavorecidoExit();
    // Shown as bank number, dash, name. The account below is built the same way from 98765 and its
    // check digit 1.
    EXPECT_EQ(q.FieldByName(QStringLiteral("BANCO_FAV")).AsString(), QStringLiteral("341-Itaú"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("CONTA_CORRENTE_FAV")).AsString(), QStringLiteral("98765-1"));
    // The account's person type is 'F', so the caption names the CPF, the tax number of a natural
    // person, and not the CNPJ of a company.
    EXPECT_EQ(detalhe->lblCNPJ->text(), QStringLiteral("CPF"));
    q.FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).SetValue(703);
    clearMessages();
    // The handler warns and then aborts, so the exception has to be expected for the test to go on
    // to the checks after it.
    EXPECT_THROW(detalhe->edtFavorecidoExit(), core::EAbort);
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("warning:Favorecido inválido, ou não ativo no Sistema!")});
    // The bank data of 704 must not remain beside the refused code. The typed code itself stays,
    // so the user can correct it.
    EXPECT_TRUE(q.FieldByName(QStringLiteral("BANCO_FAV")).IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).AsInteger(), 703);
    // Without a supplier the look-up is refused.
    q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Clear();
    clearMessages();
    EXPECT_THROW(detalhe->btnFavorecidoClick(), core::EAbort);
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("error:Informe o Fornecedor!")});
    q.Cancel();
}

// Runs an occurrence that changes the title's number in the database, and checks that the window
// saves its pending edits beforehand and shows the new number afterwards.
TEST_F(PaineisJanelas, AnOccurrenceIsStoredAndTheTitleReadBack)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, COMPLEMENTO, "
                        "ATUALIZA_TITULO) VALUES (2, 'Alteração do número', 'C', 'U', 1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR_USUARIO (ID_OCORRENCIA_PAGAR, USUARIO) VALUES (2, :U)"), {{QStringLiteral("U"), c->user().toUpper()}});
    titulo(80, QStringLiteral("1234-1"), 500, test::kHoje.addDays(5));
    dataset::Query &q = abre(80);
    q.Edit();
    // An unsaved edit made on purpose. If the window read the title back without saving it first,
    // this note would be lost, and the check on OBSERVACAO below would fail.
    q.FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("antes da ocorrência"));
    reabre(detalhe->Q_HistoricoOcorrencia, "sequencial_titulo_pagar", 80);
    TF_Titulo_Pagar_Detalhe_Ocorrencia *dialogo = detalhe->F_Titulo_Pagar_Detalhe_Ocorrencia;
    test::onModal([&](QWidget *) {
        dataset::Query &o = *detalhe->Q_HistoricoOcorrencia;
        EXPECT_FALSE(dialogo->DBEdit2->isEnabled());
        o.FieldByName(QStringLiteral("ID_OCORRENCIA_PAGAR")).SetValue(2);
        // Leaving the type edit is what makes the dialog look up type 2 and propose a value.
        dialogo->DBEdit1Exit();
        // The type proposes the title's number; the user types the new one.
        EXPECT_EQ(dialogo->AdrockMaskEdit1->text(), QStringLiteral("1234-1"));
        dialogo->AdrockMaskEdit1->setText(QStringLiteral("1234-1B"));
        // The typed text reaches the field at once, before the dialog is saved.
        EXPECT_EQ(o.FieldByName(QStringLiteral("COMPLEMENTO")).AsString(), QStringLiteral("1234-1B"));
        // Leaving the type edit again keeps what was typed.
        dialogo->DBEdit1Exit();
        // The first exit proposed 1234-1. A second proposal would overwrite the user's 1234-1B, so
        // the handler may fill in the number only once for the chosen type.
        EXPECT_EQ(dialogo->AdrockMaskEdit1->text(), QStringLiteral("1234-1B"));
        clearMessages();
        dialogo->B_Grava->click();
        EXPECT_TRUE(mostrados().isEmpty()) << mostrados().join(QLatin1Char('|')).toStdString();
        // The save may already have closed the dialog. It is closed here just if it is still open,
        // so that the click which opened it can return.
        if (dialogo->isVisible())
            dialogo->close();
    });
    detalhe->b_add_ocorrenciaClick();
    // The title was saved first (its note), then read back with what the database changed.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_OCORRENCIA")).toInt(), 1);
    EXPECT_EQ(armazenado("NUMERO_TITULO", 80).toString(), QStringLiteral("1234-1B"));
    EXPECT_EQ(armazenado("OBSERVACAO", 80).toString(), QStringLiteral("antes da ocorrência"));
    // The new number was written by the database and not typed into q, so finding it here shows
    // that the title was read again. It must also be back in edit, so the user can carry on.
    EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("1234-1B"));
    EXPECT_EQ(q.State(), dataset::dsEdit);
    EXPECT_EQ(detalhe->Q_HistoricoOcorrencia->RecordCount(), 1);
    // Deleting needs the employee's right.
    clearMessages();
    // The test's user has not been given the right to delete, so the handler informs and aborts
    // before removing anything.
    EXPECT_THROW(detalhe->b_del_ocorrenciaClick(), core::EAbort);
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("info:Usuário não possui permissão para excluir a Ocorrência !")});
    q.Cancel();
}

// Follows a file from disk into the database and out again to the viewer, comparing the bytes at
// each end.
TEST_F(PaineisJanelas, AnAttachmentIsStoredWithItsFileAndOpenedAsACopy)
{
    titulo(90, QStringLiteral("A-1"), 100, test::kHoje.addDays(5));
    dataset::Query &q = abre(90);
    q.Edit();
    // Qt replaces the XXXXXX with characters of its own, so the name is not known beforehand and
    // the checks ask fileName() for it.
    QTemporaryFile arquivo(QDir::tempPath() + QStringLiteral("/boleto-XXXXXX.pdf"));
    ASSERT_TRUE(arquivo.open());
    // The length is given because the content holds a zero byte: 15 characters of text plus the
    // bytes 0 and 1 make 17. Without it the array would end at the zero, and a store that cuts
    // binary data there would go unnoticed.
    const QByteArray bytes("%PDF-1.4 boleto\x00\x01", 17);
    arquivo.write(bytes);
    // Closing writes out the buffered bytes, so the dialog reads the complete file. The file
    // itself stays on disk until arquivo is destroyed.
    arquivo.close();
    TF_Titulo_Pagar_Detalhe_Anexos *dialogo = detalhe->F_Titulo_Pagar_Detalhe_Anexos;
    // Takes the place of the file picker and returns the temporary file's full path.
    dialogo->escolheArquivo = [&] { return arquivo.fileName(); };
    reabre(detalhe->Q_TituloPagarAnexos, "SEQUENCIAL_TITULO_PAGAR", 90);
    detalhe->tabAnexosShow();
    EXPECT_FALSE(detalhe->B_ModificaAnexos->isEnabled());
    test::onModal([&](QWidget *) {
        dataset::Query &a = *detalhe->Q_TituloPagarAnexos;
        clearMessages();
        // The first save is tried without a file. It must be refused and leave the dialog open,
        // since the steps below go on in the same one.
        dialogo->B_Grava->click();
        EXPECT_EQ(mostrados(), QStringList{QStringLiteral("error:OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique.")});
        dialogo->B_AnexoClick();
        // The name alone is kept, without the folder it was chosen from.
        EXPECT_EQ(a.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString(), QFileInfo(arquivo.fileName()).fileName());
        a.FieldByName(QStringLiteral("DESCRICAO")).SetValue(QStringLiteral("Boleto"));
        clearMessages();
        dialogo->B_Grava->click();
        EXPECT_TRUE(mostrados().isEmpty()) << mostrados().join(QLatin1Char('|')).toStdString();
        if (dialogo->isVisible())
            dialogo->close();
    });
    detalhe->B_AdicionaAnexosClick();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ARQUIVO FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE SEQUENCIAL_TITULO_PAGAR = 90")).toByteArray(), bytes);
    ASSERT_EQ(detalhe->Q_TituloPagarAnexos->RecordCount(), 1);
    EXPECT_TRUE(detalhe->B_ModificaAnexos->isEnabled());
    // Opening hands a private copy to the viewer; nothing is run.
    QUrl aberto;
    // Takes the place of the system's viewer: it notes the address it is given and reports
    // success.
    detalhe->abreArquivo = [&](const QUrl &u) {
        aberto = u;
        return true;
    };
    detalhe->cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick();
    ASSERT_TRUE(aberto.isLocalFile());
    // A path other than the chosen file shows that the viewer gets the stored content, so changes
    // made there do not touch the user's file.
    EXPECT_NE(aberto.toLocalFile(), arquivo.fileName());
    QFile copia(aberto.toLocalFile());
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), bytes);
    // A program stored as an attachment is not handed over.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_ANEXOS SET NOME_ARQUIVO = 'instala.sh'"));
    // Emptied so that the address from the first opening cannot pass for one handed over now.
    aberto.clear();
    clearMessages();
    detalhe->cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick();
    EXPECT_TRUE(aberto.isEmpty());
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("warning:ATENÇÃO! Por segurança, arquivos do tipo de \"instala.sh\" não são abertos pelo sistema.")});
    q.Cancel();
}

// Invoice 801 is linked to both titles, so opening either one must lead to the list of two due
// dates.
TEST_F(PaineisJanelas, TheInvoiceTabListsItsTitlesAndAttachments)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, VALOR_TOTAL) VALUES (801, 1001, 1, 600)"));
    titulo(96, QStringLiteral("N-1"), 300, test::kHoje.addDays(30), QStringLiteral("M"));
    titulo(97, QStringLiteral("N-2"), 300, test::kHoje.addDays(60), QStringLiteral("M"));
    // There is no WHERE, so titles 96 and 97, the two stored so far, both receive the invoice.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 801"));
    abre(96);
    reabre(detalhe->Q_NotaEntrada, "SEQUENCIAL_TITULO_PAGAR", 96);
    ASSERT_FALSE(detalhe->Q_NotaEntrada->IsEmpty());
    EXPECT_TRUE(detalhe->B_AnexosNotaEntrada->isEnabled());
    clearMessages();
    detalhe->B_AnexosNotaEntradaClick();
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("warning:ATENÇÃO! A Nota Fiscal selecionada não possue anexos.")});
    // Starts at -1 so that a callback that never ran, or met another window, cannot be taken for
    // an empty list.
    int linhas = -1;
    test::onModal([&](QWidget *w) {
        auto *v = qobject_cast<TF_Titulo_Pagar_Vencimentos_Notas_Entrada *>(w);
        // EXPECT with an if, and not ASSERT, because ASSERT would return from the callback before
        // w->close() and leave the modal window open.
        EXPECT_NE(v, nullptr);
        if (v) {
            linhas = v->Q_VencimentosNotaEntrada->RecordCount();
            EXPECT_EQ(v->Q_VencimentosNotaEntrada->FieldByName(QStringLiteral("VALOR")).DisplayText(), QStringLiteral("300,00"));
        }
        w->close();
    });
    detalhe->SpeedButton6Click();
    EXPECT_EQ(linhas, 2);
}

// KORVA_WINDOW_PICTURES=<folder> keeps a picture of the window at the clerk's screen size, to look at.
void retrata(QWidget *w, const QString &nome)
{
    // With the variable unset the text is empty and nothing is written, so an ordinary run leaves
    // no files. The result of save is not checked, so pictures never decide whether a test passes.
    const QString pasta = qEnvironmentVariable("KORVA_WINDOW_PICTURES");
    if (!pasta.isEmpty())
        w->grab().save(pasta + QLatin1Char('/') + nome + QStringLiteral(".png"));
}

// The sales-order panel of "Documento" shows, with the order's description, only for a title settled against
// receivables of kind "CD"; another title keeps it hidden.
TEST_F(PaineisJanelas, TheSalesOrderPanelShowsOnlyForATitleOffsetAgainstReceivables)
{
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO) VALUES (31, 'Exportação lote 31')"));
    titulo(71, QStringLiteral("OV-1"), 100, test::kHoje.addDays(3));
    titulo(72, QStringLiteral("OV-2"), 100, test::kHoje.addDays(3));
    // Both titles get order 31. The offset of kind "CD" added to 71 is then their sole difference,
    // which shows that the order number alone does not open the panel.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET ID_ORDEM_VENDA = 31"));
    test::compensacaoRecebimento(*c, 71, QStringLiteral("CD"), 9001);
    for (const auto &[chave, visivel] : {std::pair{71, true}, {72, false}}) {
        SCOPED_TRACE(chave);
        dataset::Query &q = abre(chave);
        // chave and visivel are copied in by name because C++17 does not let a lambda capture
        // structured bindings through a plain [&].
        mostraDetalhe(q, [&, chave = chave, visivel = visivel](QWidget *w) {
            // resize sets the area inside the frame, so the frame's share is taken off first: with
            // a frame adding 16 by 39 pixels, the inside is 16 narrower and 39 lower than the
            // maximum. The events are then processed so that the layout has settled before
            // anything is checked.
            w->resize(test::MaxWindowSize - (w->frameGeometry().size() - w->size()));
            QApplication::processEvents();
            EXPECT_EQ(detalhe->pnlOrdemVenda->isVisible(), visivel);
            if (!visivel)
                return;
            EXPECT_EQ(detalhe->edtOrdemExp->text(), QStringLiteral("31"));
            // The exit handler looks up the description for the order number in the edit.
            detalhe->edtOrdemExpExit();
            EXPECT_EQ(detalhe->lblOrdemVenda->text(), QStringLiteral("Exportação lote 31"));
            const QStringList faltas = test::windowFaults(w);
            EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
            retrata(w, QStringLiteral("detalhe-ordem-venda-%1").arg(chave));
        });
    }
}

// The advance 91 (1000.00; 120.00 of its 300.00 refund received, 200.00 offset by an instalment row, 150.00 paid
// of title 92) shows its balance on "Compensação": 350.00 offset, 120.00 refunded, 530.00 left. Title 92, paid
// by advances 91 (150.00) and 93 (50.00), shows no balance but "Total Pago" 200,00 on "Títulos de Adiantamento".
TEST_F(PaineisJanelas, TheAdvanceFiguresShowTheBalanceAndWhatTheAdvancesPaid)
{
    titulo(91, QStringLiteral("AD-91"), 1000, test::kHoje.addDays(10));
    test::tornaAdiantamento(*c, 91);
    test::ressarcimento(*c, 300, 120);
    test::parcelaNota(*c, 91, 200);
    titulo(92, QStringLiteral("D-92"), 200, test::kHoje.addDays(2));
    titulo(93, QStringLiteral("AD-93"), 50, test::kHoje.addDays(2), QStringLiteral("A"));
    // The paid title comes before the advance that pays it: row 1 settles 150.00 of title 92 from
    // advance 91.
    test::pagoComAdiantamento(*c, 1, 92, 91, 150);
    test::pagoComAdiantamento(*c, 2, 92, 93, 50);

    dataset::Query &q = abre(91);
    mostraDetalhe(q, [&](QWidget *w) {
        w->resize(test::MaxWindowSize - (w->frameGeometry().size() - w->size()));
        QApplication::processEvents();
        EXPECT_EQ(detalhe->PageControl1->tabText(detalhe->PageControl1->indexOf(detalhe->tsNotaEntrada)), QStringLiteral("Compensação"));
        // A page that is not the current tab reports its widgets as not visible, so the tab is
        // selected before p_Total is checked.
        detalhe->PageControl1->setCurrentWidget(detalhe->tsNotaEntrada);
        QApplication::processEvents();
        EXPECT_TRUE(detalhe->p_Total->isVisible());
        EXPECT_EQ(detalhe->txtValorAdiantamento->text(), QStringLiteral("1.000,00"));
        EXPECT_EQ(detalhe->txtCompensado->text(), QStringLiteral("350,00"));
        EXPECT_EQ(detalhe->txtRessarcido->text(), QStringLiteral("120,00"));
        // 1000.00 - 350.00 - 120.00 = 530.00. Of the refund, just the 120.00 received counts;
        // taking the full 300.00 would give 350.00.
        EXPECT_EQ(detalhe->txtSaldo->text(), QStringLiteral("530,00"));
        for (const auto &[valor, legenda] : {std::pair{"txtValorAdiantamento", "Valor Título"}, {"txtCompensado", "Compensado"},
                                             {"txtRessarcido", "Ressarcido"}, {"txtSaldo", "Saldo"}}) {
            // Each caption is found by its object name, "Label_" followed by the name of its
            // figure. findChild gives null when there is none, hence the assertion before the text
            // is read.
            auto *rotulo = detalhe->p_Total->findChild<QLabel *>(QStringLiteral("Label_") + QString::fromLatin1(valor));
            ASSERT_NE(rotulo, nullptr) << valor;
            // The captions contain accented letters and are read as UTF-8, while the object names
            // above are plain ASCII.
            EXPECT_EQ(rotulo->text(), QString::fromUtf8(legenda));
        }
        const QStringList faltas = test::windowFaults(w);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
        retrata(w, QStringLiteral("detalhe-compensacao"));
    });

    dataset::Query &q92 = abre(92);
    mostraDetalhe(q92, [&](QWidget *w) {
        w->resize(test::MaxWindowSize - (w->frameGeometry().size() - w->size()));
        QApplication::processEvents();
        // isVisibleTo asks whether the panel would show if its tab did. Plain isVisible would be
        // false just because another tab is in front, and would prove nothing.
        EXPECT_FALSE(detalhe->p_Total->isVisibleTo(detalhe->tsNotaEntrada));
        ASSERT_TRUE(detalhe->abaVisivel(detalhe->tsTitulosAdiantamento));
        detalhe->PageControl1->setCurrentWidget(detalhe->tsTitulosAdiantamento);
        QApplication::processEvents();
        // 150.00 from advance 91 and 50.00 from advance 93, which settles title 92 in full.
        EXPECT_EQ(detalhe->txtTotalPago->text(), QStringLiteral("200,00"));
        const QStringList faltas = test::windowFaults(w);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
        retrata(w, QStringLiteral("detalhe-titulos-adiantamento"));
    });
}

// The "Modalidade Pagamento" buttons on a title with a stored instruction, opened (and opened again): a plain
// title may change and delete it; a closed invoice's title may change it but not delete it; the tax line of an
// open invoice may do both.
TEST_F(PaineisJanelas, TheModalityButtonsOnAStoredInstruction)
{
    const struct
    {
        // The name of the case appears in failure messages. The two flags after the key describe
        // the situation, and the last two the expected state of the change and delete buttons.
        const char *caso;
        int chave;
        bool fechada, tributacao;
        bool modifica, exclui;
    } casos[] = {
        {"plain title", 73, false, false, true, true},
        {"title of a closed invoice", 74, true, false, true, false},
        {"tax line of an open invoice", 75, false, true, true, true},
    };
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (1, 'Banco do Brasil', 'CNAB 240', 1)"));
    for (const auto &k : casos) {
        titulo(k.chave, QStringLiteral("MP-%1").arg(k.chave), 500, test::kHoje.addDays(5));
        if (k.tributacao)
            exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_TRIBUTACAO_ENTRADA = 9 WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
                 {{QStringLiteral("K"), k.chave}});
        // The row's own key is the title's key plus 100 (173, 174, 175), which keeps the three
        // distinct.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO_MODALIDADE, "
                            "MODALIDADE_PAGAMENTO, VALOR) VALUES (:I, :K, 1, '31', 200)"),
             {{QStringLiteral("I"), k.chave + 100}, {QStringLiteral("K"), k.chave}});
    }
    for (const auto &k : casos) {
        // The second opening starts from the button states left by the first, so it shows whether
        // they are worked out anew each time.
        for (int abertura = 1; abertura <= 2; ++abertura) {
            SCOPED_TRACE(std::string(k.caso) + (abertura == 1 ? ", opened" : ", opened again"));
            // Set for each case before opening, so that the closed state of title 74 does not
            // carry over to title 75.
            detalhe->v_nota_entrada_fechado = k.fechada;
            dataset::Query &q = abre(k.chave);
            mostraDetalhe(q, [&](QWidget *) {
                // The expected states hold for a title with an instruction, so an empty list would
                // make the two checks below meaningless.
                ASSERT_FALSE(detalhe->Q_Titulo_Modalidade->IsEmpty());
                EXPECT_EQ(detalhe->SpeedButton2->isEnabled(), k.modifica) << "Modifica";
                EXPECT_EQ(detalhe->SpeedButton3->isEnabled(), k.exclui) << "Exclui";
            });
            // q refers to the window's own query. Closing it makes the next abre start from a
            // closed query, also when it opens the same title again.
            q.Close();
        }
    }
    detalhe->v_nota_entrada_fechado = false;
}

} // namespace
