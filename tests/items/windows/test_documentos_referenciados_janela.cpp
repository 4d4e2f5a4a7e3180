// The referenced-documents dialog offscreen on the backend under test: each kind of the invoice typed into
// its tab, saved and read back; the tab of the kind is the only one shown; a refusal keeps the dialog open.
#include "items/windows/DialogosNota.h"
#include "items/windows/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
#include "platform/core/Messages.h"
#include "tests/items/core/DocumentosFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>

using namespace korva;
using namespace korva::items;

namespace {

using Janela = TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo;

// googletest builds a new object of this class for each test, so the dialog script starts with
// nothing shown and nothing queued. The tests create their own window over the fixture's
// connection, show it, type with `digita`, call the save or close handlers directly and then read
// the stored rows back with `documentosDaNota`.
class DocumentosJanela : public test::DocumentosFixture
{
protected:
    // Types `texto` into the edit of `coluna` on the open tab and leaves it.
    static void digita(Janela &j, const char *coluna, const QString &texto)
    {
        // The lookup is by column name, and several tabs have an edit for the same column:
        // NUMERO_DOCUMENTO is typed on the entry, exit and producer tabs. The caller must
        // therefore have the intended tab in front before calling this.
        QLineEdit *e = j.edit(QString::fromLatin1(coluna));
        // A failed ASSERT leaves just this helper, which is why it returns void. The calling test
        // goes on, so a misspelt column is reported here by name and then usually again by the
        // checks that follow.
        ASSERT_NE(e, nullptr) << coluna;
        e->setFocus();
        e->setText(texto);
        // `setText` does not emit `editingFinished`, so the signal is raised by hand to run
        // whatever the dialog does when the clerk leaves the edit. Without it the text would be
        // there, but no lookup would have filled the related fields.
        Q_EMIT e->editingFinished();
    }
    // The callback turns the dialog it is handed into a test failure that carries the dialog's
    // text. A test that expects a refusal queues its reply with `answer` before the action that
    // raises it; the other tests end by checking that nothing was shown.
    core::DialogScript dialogos{[](const QString &d) { ADD_FAILURE() << "dialog: " << d.toStdString(); }};
};

// Each case goes through the whole path: the kind chooses the tab, the typing fills the row, the
// save stores it, and the stored row is compared by one reference column and by its TIPO. The kind
// handed in has two letters and the stored one a single letter, for example "NE" in and "E"
// stored.
TEST_F(DocumentosJanela, EachKindIsTypedSavedAndReadBack)
{
    const struct
    {
        const char *tipo;
        const char *aba;
        // Runs on the dialog already shown. Besides typing, it checks the fields that the dialog
        // is expected to fill on its own, at the moment they should be filled.
        std::function<void(Janela &)> digitar;
        const char *coluna;
        // Compared through `toInt`, which gives 0 for a null or non-numeric value, so a reference
        // that was not stored cannot match one of these numbers.
        int esperado;
        QString tipoGravado;
    } casos[] = {
        {"NE", "tsNotaEntrada",
         [](Janela &j) {
             // The partner comes before the number because choosing a partner empties the invoice
             // already found, as a later test shows. Typed the other way round, 4400 would be gone
             // by the time of the save.
             digita(j, "CODIGO_FORNECEDOR", QStringLiteral("12345678000199"));
             EXPECT_EQ(j.edit(QStringLiteral("CLIENTE_FORNECEDOR"))->text(), QStringLiteral("Transportes Rio Claro"));
             // The typed number is 4400, while the save must store 101. That identifier is typed
             // nowhere, so it can come just from the lookup that also fills the series and the
             // date.
             digita(j, "NUMERO_DOCUMENTO", QStringLiteral("4400"));
             EXPECT_EQ(j.edit(QStringLiteral("SERIE"))->text(), QStringLiteral("1"));
             EXPECT_EQ(j.edit(QStringLiteral("DATA_ENTRADA"))->text(), QStringLiteral("10/03/2026"));
         },
         "NOTA_ENTRADA_RELACIONADA", 101, QStringLiteral("E")},
        {"NS", "tsNotaSaida", [](Janela &j) { digita(j, "NUMERO_DOCUMENTO", QStringLiteral("81002")); }, "NOTA_SAIDA_RELACIONADA", 302, QStringLiteral("S")},
        {"RG", "tsRecebimento",
         [](Janela &j) {
             // The producer's invoice 27 leads to the cattle receipt: the column checked after the
             // save is ID_RECEBIMENTO_GADO with 17, which this case does not type.
             digita(j, "ID_NOTA_FISCAL_PRODUTOR", QStringLiteral("27"));
             EXPECT_EQ(j.edit(QStringLiteral("DESCRICAO_NOTA"))->text(), QStringLiteral("3321 - 20/02/2026"));
         },
         "ID_RECEBIMENTO_GADO", 17, QStringLiteral("R")},
        {"NP", "tsNotaProdutor",
         [](Janela &j) {
             // A new row starts with model 4 and species "NFP".
             EXPECT_EQ(j.edit(QStringLiteral("NP_MODELO_DOCUMENTO_FISCAL"))->text(), QStringLiteral("4"));
             EXPECT_EQ(j.edit(QStringLiteral("ESPECIE"))->text(), QStringLiteral("NFP"));
             // This kind does not pick a stored document. Number, series, producer and property
             // are typed one by one and are what the row itself keeps.
             digita(j, "NUMERO_DOCUMENTO", QStringLiteral("123"));
             digita(j, "SERIE", QStringLiteral("U"));
             digita(j, "CODIGO_ENTIDADE", QStringLiteral("800"));
             digita(j, "NP_ID_PROPRIEDADE_RURAL", QStringLiteral("40"));
         },
         "NP_ID_PROPRIEDADE_RURAL", 40, QStringLiteral("P")},
        {"CT", "tsCte",
         [](Janela &j) {
             digita(j, "ID_CTE", QStringLiteral("9"));
             EXPECT_EQ(j.edit(QStringLiteral("NUMERO_DOCUMENTO"))->text(), QStringLiteral("7788"));
             EXPECT_EQ(j.edit(QStringLiteral("DATA_EMISSAO"))->text(), QStringLiteral("02/03/2026"));
         },
         "ID_CTE", 9, QStringLiteral("C")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tipo);
        // The cases share one database, and the check below wants exactly one row for the invoice,
        // so the row left by the previous kind has to go first.
        conn().execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"));
        Janela janela(conn(), referenciadora(caso.tipo));
        janela.show();
        // Lets the events posted by `show` be handled before the tabs are examined or typed into.
        QApplication::processEvents();
        EXPECT_EQ(janela.PageControl1->currentWidget()->objectName(), QString::fromLatin1(caso.aba));
        // Checks the pages in both directions: the page of the kind must be visible and the
        // remaining ones must not. A dialog that showed the right tab but left another one open
        // would fail here.
        for (int i = 0; i < janela.PageControl1->count(); ++i)
            EXPECT_EQ(janela.PageControl1->isTabVisible(i), janela.PageControl1->widget(i)->objectName() == QString::fromLatin1(caso.aba));
        caso.digitar(janela);
        janela.B_GravaClick();
        // A QDialog that has not been accepted reports Rejected, so this tells a completed save
        // from one that was refused and left the window open.
        EXPECT_EQ(janela.result(), QDialog::Accepted);
        const std::vector<LinhaDocumento> lidas = documentosDaNota(conn(), 100);
        // Guards the indexing below against an empty vector. Being an ASSERT in the test body, it
        // also ends the loop, so the kinds after a failing one are not tried in that run.
        ASSERT_EQ(lidas.size(), 1u);
        EXPECT_EQ(lidas[0].value(QString::fromLatin1(caso.coluna)).toInt(), caso.esperado);
        EXPECT_EQ(lidas[0].value(QStringLiteral("TIPO")).toString(), caso.tipoGravado);
    }
    // Checked once after the loop, so it covers the five kinds together: an ordinary save must not
    // ask or warn about anything.
    EXPECT_EQ(dialogos.shown().size(), 0u);
}

// The CT tab is saved with nothing typed. The three checks at the end belong together: the refusal
// was shown, the window did not close, and no row was written before the check stopped the save.
TEST_F(DocumentosJanela, ARefusalIsShownAndTheDialogStaysOpen)
{
    Janela janela(conn(), referenciadora("CT"));
    janela.show();
    QApplication::processEvents();
    // Queued before the click because the dialog is answered while `B_GravaClick` is still
    // running. The zero from `pending` afterwards shows that the answer was used, that is, that
    // the refusal really appeared.
    dialogos.answer(core::mrOk, QStringLiteral("Operação não permitida! CTe não informado!"));
    janela.B_GravaClick();
    EXPECT_EQ(dialogos.pending(), 0);
    EXPECT_TRUE(janela.isVisible());
    EXPECT_TRUE(documentosDaNota(conn(), 100).empty());
}

TEST_F(DocumentosJanela, AShippingListOfAnotherPartnerIsRefusedAndEmptied)
{
    // The list is stored with just its number and date. Nothing ties it to the partner of the
    // referencing invoice, which is the condition the dialog has to refuse.
    insert(QStringLiteral("KORVA_VEN.ROMANEIO"), {{"SEQUENCIAL_ROMANEIO", 60}, {"DATA", test::at(2026, 3, 1)}});
    Janela janela(conn(), referenciadora("NS"));
    janela.show();
    QApplication::processEvents();
    // No text is given here because the beginning of the message and its type are examined
    // afterwards from `shown`. That count is an ASSERT, since the next lines index the first
    // entry.
    dialogos.answer(core::mrOk);
    digita(janela, "SEQUENCIAL_ROMANEIO", QStringLiteral("60"));
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_TRUE(dialogos.shown()[0].text.startsWith(QStringLiteral("O Romaneio informado não foi transportado")));
    EXPECT_EQ(dialogos.shown()[0].type, core::mtError);
    EXPECT_TRUE(janela.edit(QStringLiteral("SEQUENCIAL_ROMANEIO"))->text().isEmpty());
    // Changing the tab empties the row.
    janela.linha[QStringLiteral("NUMERO_DOCUMENTO")] = QStringLiteral("81001");
    // The row is filled directly and the page is then changed in code, so the emptying is caused
    // by the change of page and not by leaving an edit. The target tab is not one that the "NS"
    // kind offers to the clerk.
    janela.PageControl1->setCurrentWidget(janela.tsNotaEntrada);
    EXPECT_TRUE(janela.linha.isEmpty());
}

// A stored row of each kind handed in to be changed (as the detail window hands it) shows its document on
// its tab and is saved again under its own key with the same document.
TEST_F(DocumentosJanela, AStoredRowOfEachKindIsSavedAgainUnderItsKeyWithItsDocument)
{
    // Rows are stored through `gravaDocumentoReferenciado` without a window, read back, handed to
    // the dialog and saved untouched. The cycle must change nothing: the same key, document and
    // TIPO.
    const struct
    {
        const char *tipo;
        // Holds little more than the reference, so what the tab shows has to be found from it. The
        // "NE" row, for example, carries 101 and the tab must show 4400. The "NP" row is longer
        // because that kind keeps its own number, series and producer.
        LinhaDocumento linha;
        const char *coluna; // the document's column, shown on the tab
        QString mostrado;
        int esperado;
    } casos[] = {
        {"NE", {{"NOTA_ENTRADA_RELACIONADA", 101}}, "NUMERO_DOCUMENTO", QStringLiteral("4400"), 101},
        {"NS", {{"NOTA_SAIDA_RELACIONADA", 302}}, "NUMERO_DOCUMENTO", QStringLiteral("81002"), 302},
        {"RG", {{"ID_NOTA_FISCAL_PRODUTOR", 27}}, "ID_NOTA_FISCAL_PRODUTOR", QStringLiteral("27"), 27},
        {"NP",
         {{"NP_MODELO_DOCUMENTO_FISCAL", 4}, {"ESPECIE", QStringLiteral("NFP")}, {"NUMERO_DOCUMENTO", QStringLiteral("123")}, {"SERIE", QStringLiteral("U")},
          {"CODIGO_ENTIDADE", 800}, {"NP_ID_PROPRIEDADE_RURAL", 40}, {"DATA_EMISSAO", test::at(2026, 3, 1)}},
         "NP_ID_PROPRIEDADE_RURAL", QStringLiteral("40"), 40},
        {"CT", {{"ID_CTE", 9}}, "ID_CTE", QStringLiteral("9"), 9},
    };
    // Runs parallel to `casos` and is read by position through `i`, so a case that is added,
    // removed or moved needs the same change here. For "NE" the column shown is NUMERO_DOCUMENTO,
    // while the one compared after the save is NOTA_ENTRADA_RELACIONADA.
    const char *colunaDocumento[] = {"NOTA_ENTRADA_RELACIONADA", "NOTA_SAIDA_RELACIONADA", "ID_NOTA_FISCAL_PRODUTOR", "NP_ID_PROPRIEDADE_RURAL", "ID_CTE"};
    int i = 0;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tipo);
        const char *documento = colunaDocumento[i++];
        conn().execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"));
        ASSERT_EQ(gravaDocumentoReferenciado(conn(), referenciadora(caso.tipo), caso.linha), 1);
        const std::vector<LinhaDocumento> antes = documentosDaNota(conn(), 100);
        ASSERT_EQ(antes.size(), 1u);
        // The key is kept from before the window opens. A save that inserted a second row would
        // fail the count below, and one that deleted and inserted again would fail the comparison
        // of keys.
        const int chave = antes[0].value(QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS")).toInt();
        Janela janela(conn(), referenciadora(caso.tipo));
        // The row must be in place before `show`, because the tab is expected to present its
        // document as soon as the window appears, with nothing typed.
        janela.linha = antes[0];
        janela.show();
        QApplication::processEvents();
        EXPECT_EQ(janela.edit(QString::fromLatin1(caso.coluna))->text(), caso.mostrado);
        janela.B_GravaClick();
        EXPECT_EQ(janela.result(), QDialog::Accepted);
        const std::vector<LinhaDocumento> depois = documentosDaNota(conn(), 100);
        ASSERT_EQ(depois.size(), 1u);
        EXPECT_EQ(depois[0].value(QStringLiteral("ID_NOTA_ENTRADA_DOCUMENTOS")).toInt(), chave);
        EXPECT_EQ(depois[0].value(QString::fromLatin1(documento)).toInt(), caso.esperado);
        EXPECT_EQ(depois[0].value(QStringLiteral("TIPO")), antes[0].value(QStringLiteral("TIPO")));
    }
    EXPECT_EQ(dialogos.shown().size(), 0u);
}

// Typing another number over a stored entry-invoice row that finds nothing leaves no invoice chosen: the
// save refuses instead of storing the old invoice behind the new number.
TEST_F(DocumentosJanela, ANumberThatFindsNothingDropsTheInvoiceChosenBefore)
{
    // The starting point is a stored reference to invoice 101, which the typing below tries to
    // replace with a number that does not exist.
    ASSERT_EQ(gravaDocumentoReferenciado(conn(), referenciadora("NE"), {{"NOTA_ENTRADA_RELACIONADA", 101}}), 1);
    Janela janela(conn(), referenciadora("NE"));
    janela.linha = documentosDaNota(conn(), 100)[0];
    janela.show();
    QApplication::processEvents();
    digita(janela, "NUMERO_DOCUMENTO", QStringLiteral("9999"));
    // The identifier and the visible number are separate values: the edit keeps 9999 while the
    // identifier must become null. If it kept 101, the save would succeed and tie the row to an
    // invoice the clerk no longer sees.
    EXPECT_TRUE(janela.nota_entrada_relacionada.isNull());
    EXPECT_TRUE(janela.edit(QStringLiteral("SERIE"))->text().isEmpty());
    dialogos.answer(core::mrOk, QStringLiteral("Operação não permitida! Uma nota de entrada deve ser informada!"));
    janela.B_GravaClick();
    EXPECT_EQ(dialogos.pending(), 0);
    // The refusal must leave the database as it was, so the row still points to 101 although the
    // window no longer does.
    EXPECT_EQ(documentosDaNota(conn(), 100)[0].value(QStringLiteral("NOTA_ENTRADA_RELACIONADA")).toInt(), 101);
    // Another partner empties what the earlier one's invoice filled.
    digita(janela, "CODIGO_FORNECEDOR", QStringLiteral("12345678000199"));
    // Fills the invoice again under the first partner, so that the change of partner below has
    // something to empty.
    digita(janela, "NUMERO_DOCUMENTO", QStringLiteral("4400"));
    EXPECT_EQ(janela.nota_entrada_relacionada.toInt(), 101);
    // The second partner is a valid one and its name appears, but number and identifier are
    // dropped, because the invoice found before belonged to the other partner.
    digita(janela, "CODIGO_FORNECEDOR", QStringLiteral("99888777000166"));
    EXPECT_EQ(janela.edit(QStringLiteral("CLIENTE_FORNECEDOR"))->text(), QStringLiteral("Açougue Central"));
    EXPECT_TRUE(janela.edit(QStringLiteral("NUMERO_DOCUMENTO"))->text().isEmpty());
    EXPECT_TRUE(janela.nota_entrada_relacionada.isNull());
}

// Three independent blocks, one window each, follow the lookups that the save test does not reach.
// Nothing is saved here: the checks look at the edits, the row and the chosen identifiers.
TEST_F(DocumentosJanela, TheOtherTabsFillFromWhatIsTyped)
{
    {
        SCOPED_TRACE("NS: a number within the typed list");
        Janela janela(conn(), referenciadora("NS"));
        janela.show();
        QApplication::processEvents();
        digita(janela, "SEQUENCIAL_ROMANEIO", QStringLiteral("55"));
        // The list typed is 55, yet 81002 is expected to find invoice 302 and to change the list
        // shown to 56. The list follows the invoice that was found, so the two edits cannot
        // disagree.
        digita(janela, "NUMERO_DOCUMENTO", QStringLiteral("81002"));
        EXPECT_EQ(janela.nota_saida_relacionada.toInt(), 302);
        EXPECT_EQ(janela.edit(QStringLiteral("CLIENTE_FORNECEDOR"))->text(), QStringLiteral("Açougue Central"));
        EXPECT_EQ(janela.edit(QStringLiteral("SEQUENCIAL_ROMANEIO"))->text(), QStringLiteral("56"));
        // Another list empties the invoice of the one before.
        digita(janela, "SEQUENCIAL_ROMANEIO", QStringLiteral("55"));
        // Typing the list again drops the invoice although it had just been found. Edit and
        // identifier are both checked, since an identifier left behind an empty edit would still
        // be saved.
        EXPECT_TRUE(janela.edit(QStringLiteral("NUMERO_DOCUMENTO"))->text().isEmpty());
        EXPECT_TRUE(janela.nota_saida_relacionada.isNull());
    }
    {
        SCOPED_TRACE("RG: supplier, producer invoice and receipt");
        Janela janela(conn(), referenciadora("RG"));
        janela.show();
        QApplication::processEvents();
        digita(janela, "CODIGO_FORNECEDOR", QString());
        EXPECT_EQ(janela.edit(QStringLiteral("CODIGO_FORNECEDOR"))->text(), QStringLiteral("0"));
        EXPECT_EQ(janela.edit(QStringLiteral("DESCRICAO_FORNECEDOR"))->text(), QStringLiteral("<Todos>"));
        digita(janela, "ID_NOTA_FISCAL_PRODUTOR", QStringLiteral("27"));
        EXPECT_EQ(janela.edit(QStringLiteral("ID_RECEBIMENTO_GADO"))->text(), QStringLiteral("17"));
        EXPECT_EQ(janela.edit(QStringLiteral("VALOR_TOTAL"))->text(), QStringLiteral("48000"));
        // The freight is changed behind the open dialog. Leaving the receipt with the same number
        // 17 must read it again, so the 400 can come just from a new query and not from what the
        // dialog loaded a moment before.
        conn().execute(QStringLiteral("UPDATE KORVA_PEC.RECEBIMENTO_GADO SET VALOR_FRETE = 400 WHERE ID_RECEBIMENTO_GADO = 17"));
        digita(janela, "ID_RECEBIMENTO_GADO", QStringLiteral("17"));
        EXPECT_DOUBLE_EQ(janela.linha.value(QStringLiteral("VALOR_FRETE")).toDouble(), 400.0);
    }
    {
        SCOPED_TRACE("NP: models, producer and property");
        Janela janela(conn(), referenciadora("NP"));
        janela.show();
        QApplication::processEvents();
        // The same edit is followed through three models: read-only under 4, open under 5,
        // read-only again under 6.
        QLineEdit *chave = janela.edit(QStringLiteral("CHAVE_ACESSO"));
        EXPECT_TRUE(chave->isReadOnly());
        digita(janela, "NP_MODELO_DOCUMENTO_FISCAL", QStringLiteral("5"));
        EXPECT_EQ(janela.edit(QStringLiteral("ESPECIE"))->text(), QStringLiteral("NFe"));
        EXPECT_FALSE(chave->isReadOnly());
        // Any text will do here. It is set without leaving the edit, because the sole purpose is
        // to have something that the change to model 6 must empty.
        chave->setText(QString(44, QLatin1Char('1')));
        digita(janela, "NP_MODELO_DOCUMENTO_FISCAL", QStringLiteral("6"));
        EXPECT_EQ(janela.edit(QStringLiteral("ESPECIE"))->text(), QStringLiteral("NF"));
        EXPECT_TRUE(chave->isReadOnly());
        EXPECT_TRUE(chave->text().isEmpty());
        // Choosing producer 800 fills the name and also the property 40 with its description,
        // without the property being typed.
        digita(janela, "CODIGO_ENTIDADE", QStringLiteral("800"));
        EXPECT_EQ(janela.edit(QStringLiteral("CLIENTE_FORNECEDOR"))->text(), QStringLiteral("João Pecuarista"));
        EXPECT_EQ(janela.edit(QStringLiteral("NP_ID_PROPRIEDADE_RURAL"))->text(), QStringLiteral("40"));
        EXPECT_EQ(janela.edit(QStringLiteral("DESC_PROPRIEDADE_RURAL"))->text(), QStringLiteral("Fazenda Boa Vista"));
        dialogos.answer(core::mrOk, QStringLiteral("O Código selecionado não é um pecuarista válido! "));
        // Code 700 is refused as a producer, and the name of producer 800 must not remain beside
        // it. The queued answer above includes the space at the end of the message.
        digita(janela, "CODIGO_ENTIDADE", QStringLiteral("700"));
        EXPECT_EQ(dialogos.pending(), 0);
        EXPECT_TRUE(janela.edit(QStringLiteral("CLIENTE_FORNECEDOR"))->text().isEmpty());
    }
}

// The access key shows grouped in its edit; the row, its checks and the stored reference keep the 44 digits:
// a CT-e's key read from the document, and a producer's NF-e key typed as the edit shows it.
TEST_F(DocumentosJanela, TheAccessKeyShowsGroupedAndIsKeptAsItsDigits)
{
    // The 44 digits split into groups of 2, 4, 14, 2, 3, 9, 9 and 1, and the 14 in the third group
    // take the punctuation of a CNPJ. Here that gives 35, 2106, 12.345.678/0001-99, 57, 001,
    // 000001234, 100001234 and 5.
    const QString cteChave = QStringLiteral("35210612345678000199570010000012341000012345");
    const QString cteMostrada = QStringLiteral("35-2106-12.345.678/0001-99-57-001-000001234-100001234-5");
    // Issued by the property's CNPJ 11222333000181 (digits 7 to 20 of the key), check digit 9.
    const QString npChave = QStringLiteral("35260311222333000181550010000001231000001239");
    const QString npMostrada = QStringLiteral("35-2603-11.222.333/0001-81-55-001-000000123-100000123-9");
    // Returns the stored key when the invoice has exactly one row. Otherwise it returns a text
    // such as "<2 linhas>", so the comparison fails with the row count in the message and an empty
    // vector is not indexed.
    const auto gravada = [this] {
        const std::vector<LinhaDocumento> lidas = documentosDaNota(conn(), 100);
        return lidas.size() == 1 ? lidas[0].value(QStringLiteral("CHAVE_ACESSO")).toString() : QStringLiteral("<%1 linhas>").arg(lidas.size());
    };
    {
        SCOPED_TRACE("CT: the CT-e's key");
        // The key is put on the stored CT-e before the window opens, since on this tab it is read
        // from the document once ID_CTE is left, and not typed.
        conn().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET CHAVE_ACESSO = :C WHERE ID_CTE = 9"), {{QStringLiteral("C"), cteChave}});
        Janela janela(conn(), referenciadora("CT"));
        janela.show();
        QApplication::processEvents();
        digita(janela, "ID_CTE", QStringLiteral("9"));
        EXPECT_EQ(janela.edit(QStringLiteral("CHAVE_ACESSO"))->text(), cteMostrada);
        EXPECT_EQ(janela.linha.value(QStringLiteral("CHAVE_ACESSO")).toString(), cteChave);
        janela.B_GravaClick();
        EXPECT_EQ(janela.result(), QDialog::Accepted);
        EXPECT_EQ(gravada(), cteChave);
    }
    {
        SCOPED_TRACE("NP: a typed NF-e key");
        // The CT block above left its row behind, and `gravada` needs a single row to return a
        // key.
        conn().execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"));
        Janela janela(conn(), referenciadora("NP"));
        janela.show();
        QApplication::processEvents();
        // The model goes first for two reasons: model 5 opens the key's edit, and a change of
        // model can empty the key. Both would spoil a key typed earlier.
        digita(janela, "NP_MODELO_DOCUMENTO_FISCAL", QStringLiteral("5"));
        // Number 123 and series 1 agree with the key, which carries 000000123 and 001 in those
        // places. The date typed below agrees with its 2603, read as year and month.
        digita(janela, "NUMERO_DOCUMENTO", QStringLiteral("123"));
        digita(janela, "SERIE", QStringLiteral("1"));
        digita(janela, "CODIGO_ENTIDADE", QStringLiteral("800"));
        digita(janela, "NP_ID_PROPRIEDADE_RURAL", QStringLiteral("40"));
        digita(janela, "DATA_EMISSAO", QStringLiteral("03/03/2026")); // the key's month
        // The key is typed with its punctuation, as the clerk would see it. The save must check
        // and store the bare 44 digits, or the comparison with `npChave` fails.
        digita(janela, "CHAVE_ACESSO", npMostrada);
        janela.B_GravaClick();
        EXPECT_EQ(janela.result(), QDialog::Accepted) << "the check reads the key's digits";
        EXPECT_EQ(gravada(), npChave);
    }
    EXPECT_EQ(dialogos.shown().size(), 0u);
}

// The older dialog relates by its tab: "Novo" stores and stays with the tab emptied, "Grava" stores and
// closes.
TEST_F(DocumentosJanela, TheOlderDialogRelatesAndStaysWithNovoAndClosesWithGrava)
{
    // No kind is given, so the clerk chooses what to relate by changing the tab. One window stores
    // two references here, one with each of its two saving buttons.
    TF_Nota_Entrada_Detalhe_Documentos_Novo janela(conn(), referenciadora(""));
    janela.show();
    QApplication::processEvents();
    EXPECT_TRUE(janela.PageControl1->isTabVisible(janela.PageControl1->indexOf(janela.tsNotaSaida)));
    janela.PageControl1->setCurrentWidget(janela.tsNotaSaida);
    digita(janela, "NUMERO_DOCUMENTO", QStringLiteral("81001"));
    janela.B_NovoClick();
    EXPECT_TRUE(janela.isVisible());
    // After "Novo" the window stays open, and the number just stored must be gone; otherwise the
    // next click could relate the same invoice again.
    EXPECT_TRUE(janela.edit(QStringLiteral("NUMERO_DOCUMENTO"))->text().isEmpty());
    janela.PageControl1->setCurrentWidget(janela.tsNotaEntrada);
    digita(janela, "NUMERO_DOCUMENTO", QStringLiteral("4400"));
    janela.B_GravaClick();
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    // `gravadas` counts what this window stored over its whole life, so the save by "Novo" and the
    // one by "Grava" add up to 2.
    EXPECT_EQ(janela.gravadas, 2);
    const std::vector<LinhaDocumento> lidas = documentosDaNota(conn(), 100);
    ASSERT_EQ(lidas.size(), 2u);
    // The rows are expected in the order they were stored: 81001, found as invoice 301, by "Novo"
    // first, then 4400, found as 101, by "Grava".
    EXPECT_EQ(lidas[0].value(QStringLiteral("NOTA_SAIDA_RELACIONADA")).toInt(), 301);
    EXPECT_EQ(lidas[1].value(QStringLiteral("NOTA_ENTRADA_RELACIONADA")).toInt(), 101);
    EXPECT_EQ(dialogos.shown().size(), 0u);
}

// The "Empresa" label of the entry, exit and cattle tabs shows the invoice's company; the share row ("Valor
// Rateio", label and edit) is there only under manual apportionment.
TEST_F(DocumentosJanela, TheTabsShowTheInvoicesCompanyAndTheShareRowOnlyUnderManualApportionment)
{
    // Manual apportionment is tried on and off for the entry kind. The two other kinds are there
    // for the company label, with the share row still checked as absent.
    const struct
    {
        const char *tipo;
        int rateioManual;
        bool comRateio;
    } casos[] = {{"NE", 0, false}, {"NE", 1, true}, {"NS", 0, false}, {"RG", 0, false}};
    for (const auto &caso : casos) {
        // Both values go into the trace because "NE" appears twice and the kind alone would not
        // tell which case failed.
        SCOPED_TRACE(std::string(caso.tipo) + " " + std::to_string(caso.rateioManual));
        NotaReferenciadora n = referenciadora(caso.tipo);
        n.rateioManual = caso.rateioManual;
        n.empresa = QStringLiteral("Frigorífico Vale Verde");
        Janela janela(conn(), n);
        janela.show();
        QApplication::processEvents();
        QWidget *aba = janela.PageControl1->currentWidget();
        // The company label has a different name on each tab, so it is looked for by the common
        // beginning of the name among the children of the tab in front, and exactly one is
        // expected.
        const QList<QLabel *> rotulos = aba->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^lblEmpresa")));
        ASSERT_EQ(rotulos.size(), 1);
        EXPECT_TRUE(rotulos.first()->isVisible());
        EXPECT_EQ(rotulos.first()->text(), QStringLiteral("Frigorífico Vale Verde"));
        // The cast is unchecked, so the entry tab must keep a QFormLayout. It is needed for
        // `labelForField`, which finds the label paired with the edit without relying on the
        // label's own name.
        auto *formulario = static_cast<QFormLayout *>(janela.tsNotaEntrada->layout());
        QLineEdit *rateio = janela.tsNotaEntrada->findChild<QLineEdit *>(QStringLiteral("edtValorRateio"));
        ASSERT_NE(rateio, nullptr);
        QWidget *rotuloRateio = formulario->labelForField(rateio);
        ASSERT_NE(rotuloRateio, nullptr);
        EXPECT_EQ(qobject_cast<QLabel *>(rotuloRateio)->text(), QStringLiteral("Valor Rateio"));
        // `isVisibleTo` tells whether the edit would show if its tab did. The "NS" and "RG" cases
        // have another tab in front, where `isVisible` would be false for the whole page and would
        // prove nothing about the share row.
        EXPECT_EQ(rateio->isVisibleTo(janela.tsNotaEntrada), caso.comRateio);
        EXPECT_EQ(rotuloRateio->isVisibleTo(janela.tsNotaEntrada), caso.comRateio);
    }
}

// Closing the older dialog, by "Sair" or after relating with "Grava", leaves every edit and label empty; the
// next showing fills the company labels again.
TEST_F(DocumentosJanela, ClosingTheOlderDialogClearsEveryEditAndLabel)
{
    conn().execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Frigorífico Vale Verde')"));
    // The session belongs to the connection and not to the window, so its company is kept here and
    // put back at the end of the test.
    const double antes = conn().session().empresa();
    conn().session().setEmpresa(7);
    const struct
    {
        const char *nome;
        std::function<void(TF_Nota_Entrada_Detalhe_Documentos_Novo &)> fecha;
        // Rows expected after closing: leaving by "Sair" stores nothing, while "Grava" stores the
        // invoice typed.
        size_t gravadas;
    } casos[] = {
        {"Sair", [](TF_Nota_Entrada_Detalhe_Documentos_Novo &j) { j.B_SairClick(); }, 0},
        {"Grava", [](TF_Nota_Entrada_Detalhe_Documentos_Novo &j) { j.B_GravaClick(); }, 1},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        conn().execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"));
        TF_Nota_Entrada_Detalhe_Documentos_Novo janela(conn(), referenciadora(""));
        janela.show();
        QApplication::processEvents();
        digita(janela, "CODIGO_FORNECEDOR", QStringLiteral("12345678000199"));
        digita(janela, "NUMERO_DOCUMENTO", QStringLiteral("4400"));
        // The edits must be filled before the window is closed; otherwise finding them empty
        // afterwards would say nothing about the clearing.
        ASSERT_EQ(janela.edit(QStringLiteral("CLIENTE_FORNECEDOR"))->text(), QStringLiteral("Transportes Rio Claro"));
        ASSERT_EQ(janela.edit(QStringLiteral("SERIE"))->text(), QStringLiteral("1"));
        caso.fecha(janela);
        QApplication::processEvents();
        EXPECT_FALSE(janela.isVisible());
        EXPECT_EQ(documentosDaNota(conn(), 100).size(), caso.gravadas);
        // Collects name and text of whatever is still filled, so one failure lists all the
        // leftovers at once. `findChildren` searches the pages behind the front one as well.
        QStringList cheios;
        for (QLineEdit *e : janela.findChildren<QLineEdit *>())
            if (!e->text().isEmpty())
                cheios << e->objectName() + QLatin1Char('=') + e->text();
        for (QLabel *l : {janela.lblEmpresaEntrada, janela.lblEmpresaSaida, janela.lblEmpresaRecebimento})
            if (!l->text().isEmpty())
                cheios << l->objectName() + QLatin1Char('=') + l->text();
        EXPECT_TRUE(cheios.isEmpty()) << cheios.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(janela.nota_entrada_relacionada.isNull());
        // The same object is shown a second time. The company label must be written again on
        // showing, with the code padded from 7 to "07", while the partner typed before must not
        // return.
        janela.show();
        QApplication::processEvents();
        EXPECT_EQ(janela.lblEmpresaEntrada->text(), QStringLiteral("07 Frigorífico Vale Verde"));
        EXPECT_TRUE(janela.edit(QStringLiteral("CODIGO_FORNECEDOR"))->text().isEmpty());
        janela.hide();
    }
    conn().session().setEmpresa(antes);
    EXPECT_EQ(dialogos.shown().size(), 0u);
}

// The older dialog's tabs show the session's company as its two-digit code and name.
TEST_F(DocumentosJanela, TheOlderDialogShowsTheSessionsCompanyOnBothTabs)
{
    conn().execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Frigorífico Vale Verde')"));
    const double antes = conn().session().empresa();
    conn().session().setEmpresa(7);
    TF_Nota_Entrada_Detalhe_Documentos_Novo janela(conn(), referenciadora(""));
    janela.show();
    QApplication::processEvents();
    EXPECT_EQ(janela.lblEmpresaEntrada->text(), QStringLiteral("07 Frigorífico Vale Verde"));
    EXPECT_EQ(janela.lblEmpresaSaida->text(), QStringLiteral("07 Frigorífico Vale Verde"));
    // Company 0 stands for a session without a company: the text is then empty, with no "00" in
    // front of a missing name.
    conn().session().setEmpresa(0);
    EXPECT_TRUE(empresaSessaoDocumentos(conn()).isEmpty());
    conn().session().setEmpresa(antes);
}

// The producer invoice's model comes from its list of five; the model chosen sets the species and whether the
// access key is typed.
TEST_F(DocumentosJanela, TheProducerInvoiceModelIsChosenFromItsList)
{
    // The list order is not the model order. Positions 0 to 4 stand for models 1, 4, 5, 6 and 7,
    // so a new row with model 4 must show position 1.
    Janela janela(conn(), referenciadora("NP"));
    janela.show();
    QApplication::processEvents();
    QStringList titulos;
    for (int i = 0; i < janela.cbModelo->count(); ++i)
        titulos << janela.cbModelo->itemText(i);
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("1B - Nota Fiscal Avulsa"), QStringLiteral("04 - Nota Fiscal de Produtor"),
                                    QStringLiteral("55 - Nota Fiscal Eletrônica"), QStringLiteral("01 - Nota Fiscal Modelo 1"),
                                    QStringLiteral("GTA - Guia Trânsito Animal")}));
    EXPECT_EQ(janela.cbModelo->currentText(), QStringLiteral("04 - Nota Fiscal de Produtor"));
    const struct
    {
        int indice;
        int modelo;
        const char *especie;
        // True where the key is to be typed. Of the cases listed, that is model 5 alone.
        bool chave;
    } casos[] = {{2, 5, "NFe", true}, {3, 6, "NF", false}, {4, 7, "GTA", false}, {0, 1, "NFP", false}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.indice);
        // `activated` is the signal of a choice made by the user and does not move the list by
        // itself. The check of `currentIndex` below therefore shows that the dialog brings the
        // list into line with the chosen model.
        Q_EMIT janela.cbModelo->activated(caso.indice);
        EXPECT_EQ(janela.edit(QStringLiteral("NP_MODELO_DOCUMENTO_FISCAL"))->text().toInt(), caso.modelo);
        EXPECT_EQ(janela.edit(QStringLiteral("ESPECIE"))->text(), QString::fromLatin1(caso.especie));
        EXPECT_EQ(!janela.edit(QStringLiteral("CHAVE_ACESSO"))->isReadOnly(), caso.chave);
        EXPECT_EQ(janela.cbModelo->currentIndex(), caso.indice);
    }
}

// An invoice without a kind of referenced documents offers the entry, exit and cattle tabs; the focus starts in
// the first edit typed into on the tab shown.
TEST_F(DocumentosJanela, TheTabsOfAnInvoiceWithoutAKindAndTheFirstFocusedEdit)
{
    // The names are compared as a list, so the order of the tabs counts as well as which ones are
    // visible.
    const struct
    {
        const char *tipo;
        QStringList abas;
        const char *focado;
    } casos[] = {{"", {QStringLiteral("tsNotaEntrada"), QStringLiteral("tsNotaSaida"), QStringLiteral("tsRecebimento")}, "edtCnpj"},
                 {"NS", {QStringLiteral("tsNotaSaida")}, "edtRomaneio"},
                 {"RG", {QStringLiteral("tsRecebimento")}, "edtFornecedorRG"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tipo);
        Janela janela(conn(), referenciadora(caso.tipo));
        janela.show();
        // The window is activated before events are processed, so that the focus set on showing is
        // settled when it is read.
        janela.activateWindow();
        QApplication::processEvents();
        QStringList visiveis;
        for (int i = 0; i < janela.PageControl1->count(); ++i)
            if (janela.PageControl1->isTabVisible(i))
                visiveis << janela.PageControl1->widget(i)->objectName();
        EXPECT_EQ(visiveis, caso.abas);
        // `focusWidget` is null when no child has received the focus; the ASSERT keeps the next
        // line from reading a name through that pointer.
        ASSERT_NE(janela.focusWidget(), nullptr);
        EXPECT_EQ(janela.focusWidget()->objectName(), QString::fromLatin1(caso.focado));
    }
}

} // namespace
