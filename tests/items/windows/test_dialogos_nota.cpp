// The attachments, receivable-offset and print-options dialogs and the single-invoice report window offscreen
// on the backend under test.
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "items/windows/DialogosNota.h"
#include "items/windows/U_Relatorio_Nota_Entrada_Unica.h"
#include "platform/core/Application.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "tests/globals/GlobalsFixture.h"
#include "tests/support/OnModal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace korva;
using namespace korva::items;

namespace {

// Fixture for the dialog tests. GoogleTest builds a new fixture object for each test, so each one
// starts from the rows that SetUp inserts around invoice 100. Inside a test, expected messages are
// queued with dialogs->answer() before the click that raises them, and results are read back from
// the database, not from the dialog.
class DialogosNota : public test::GlobalsFixture
{
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        // Supplier 701 and client 900 carry the same CGC on purpose: the print options find the
        // invoice's client CNPJ through that match, so changing one of the two numbers breaks
        // PrintOptionsCompleteAndSaveTheInvoice.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC) VALUES (701, 'Matadouro Serra Azul', '12345678000199')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC) VALUES (900, 'Matadouro Serra Azul', '12345678000199')"));
        // The carrier's name is the sales-side register's, by the carrier code the invoice keeps.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL) "
                            "VALUES (3, 30, 'Transportes Rio Claro')"));
        exec(QStringLiteral("INSERT INTO KORVA_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO) VALUES (40, 'Estrada do Pinhal km 12')"));
        // The invoice is open ('A') and is inserted with no client, property or carrier. The print
        // options tests rely on those gaps: the first OK is refused for the missing client, and
        // the property must still read null before a later OK.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SITUACAO, VALOR_TOTAL) "
                            "VALUES (100, 1, 701, 5001, 'A', 1500)"));
        // The handler turns the dialog text it receives into a test failure, so a message that the
        // test did not foresee cannot pass unnoticed.
        dialogs = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "dialog: " << d.toStdString(); });
        // escolheArquivo() hands back a reference to a function shared by the whole class, not by
        // one dialog. It is kept here so that TearDown can put it back.
        anterior = TF_Nota_Entrada_Detalhe_Anexos_Novo::escolheArquivo();
    }
    void TearDown() override
    {
        // The attachment test installs a lambda that refers to one of its own local variables.
        // That variable is gone by now, so the picker has to be restored before another test can
        // call it.
        TF_Nota_Entrada_Detalhe_Anexos_Novo::escolheArquivo() = anterior;
        GlobalsFixture::TearDown();
    }
    // Writes the bytes to a file in the temporary folder and returns its full path. The QFile
    // closes when it leaves scope, so the content is on disk before a caller uses the path.
    // Reusing a name overwrites the earlier file.
    QString arquivo(const char *nome, const QByteArray &conteudo)
    {
        const QString caminho = pasta.filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }
    // The list window's invoice record as the print options edit it.
    std::unique_ptr<dataset::Query> notaDaLista()
    {
        auto q = std::make_unique<dataset::Query>();
        // The left joins keep the invoice row even when it has no client yet, which is how the
        // first print options block starts; an inner join on the client would give an empty
        // dataset there.
        q->SQL().SetText(QStringLiteral("SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.CODIGO_CLIENTE, N.ID_PROPRIEDADE_RURAL, N.SEQUENCIAL_TRANSPORTADORA, "
                                        "CL.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CL.CGC CGC_CLIENTE, F.CGC CGC_FORNECEDOR FROM KORVA_MAT.NOTA_ENTRADA N "
                                        "LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
                                        "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR WHERE N.SEQUENCIAL_NOTA_ENTRADA = 100"));
        auto *upd = new dataset::UpdateSQL(q.get());
        // Only the three invoice columns are written back. The names and CGC fields come from the
        // joined tables, so filling CGC_CLIENTE in the dataset changes nothing in the client
        // register through this statement.
        upd->ModifySQL().SetText(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_CLIENTE = :CODIGO_CLIENTE, ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL, "
                                                "SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA"));
        q->SetUpdateObject(upd);
        // With cached updates an edit stays in the dataset until it is applied, so the tests can
        // tell a value merely typed from one that OK has saved.
        q->SetCachedUpdates(true);
        q->Open();
        return q;
    }
    // Reads the column straight from the table, past any dataset still holding edits, so it shows
    // just what was saved. A column name cannot be a bound parameter, hence the text substitution.
    QVariant armazenado(const char *coluna)
    {
        return c->scalar(QStringLiteral("SELECT %1 FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 100").arg(QLatin1String(coluna)));
    }

    // The folder and the files in it are deleted when the fixture object is destroyed, at the end
    // of each test.
    QTemporaryDir pasta;
    std::function<QString(QWidget *)> anterior;
};

// One dialog object is saved three times: a first insert, a change of description alone, then a
// change of file. The id from the first save is used for every later read of the bytes, which
// proves that the same attachment is updated.
TEST_F(DialogosNota, AnAttachmentKeepsItsBytesUntilAnotherFileIsPicked)
{
    TF_Nota_Entrada_Detalhe_Anexos_Novo dialogo;
    QString escolhido = arquivo("boleto.pdf", QByteArray("PDF-1"));
    // The path is captured by reference, so assigning escolhido again later changes what the
    // picker returns without installing it anew.
    TF_Nota_Entrada_Detalhe_Anexos_Novo::escolheArquivo() = [&](QWidget *) { return escolhido; };
    AnexoNota novo;
    novo.sequencialNota = 100;
    dialogo.anexo = novo;
    dialogo.situacaoNota = QStringLiteral("A");
    dialogo.show();
    dialogo.b_arquivoClick();
    // The picker returned a full path, but the edit shows just the file name.
    EXPECT_EQ(dialogo.DBEdit1->text(), QStringLiteral("boleto.pdf"));
    // Without a description: refused, the dialog stays.
    dialogs->answer(core::mrOk, QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."));
    // Called without core::Guarded, unlike the refused OK clicks in the other tests: the refusal
    // has to be dealt with inside the click, as an exception escaping here would fail the test.
    dialogo.B_GravaClick();
    EXPECT_EQ(dialogs->shown().back().type, core::mtError);
    EXPECT_TRUE(anexosDaNota(*c, 100).empty());
    // The limit holds for text set by code as well as typed text: 300 characters go in and 250
    // remain.
    dialogo.DBMemo1->setPlainText(QString(300, QLatin1Char('d')));
    EXPECT_EQ(dialogo.DBMemo1->toPlainText().size(), 250);
    dialogo.DBMemo1->setPlainText(QStringLiteral("Boleto do frete"));
    dialogo.B_GravaClick();
    // Saving fills in the id of the dialog's own attachment record. The assertion stops the test
    // if it is missing, since the reads below depend on it.
    const double id = dialogo.anexo.idAnexo;
    ASSERT_GT(id, 0);
    EXPECT_EQ(conteudoAnexo(*c, id), QByteArray("PDF-1"));

    // Only the description changed: the stored bytes stay.
    dialogo.show();
    // The path of the file picked earlier must not linger: with it empty, this save has no new
    // file to take bytes from, and PDF-1 has to survive.
    EXPECT_TRUE(dialogo.arquivoAnexado.isEmpty());
    dialogo.DBMemo1->setPlainText(QStringLiteral("Boleto do frete de março"));
    dialogo.B_GravaClick();
    // Still one row, so the second save updated instead of inserting. It is an ASSERT because the
    // next line indexes element 0.
    ASSERT_EQ(anexosDaNota(*c, 100).size(), 1u);
    EXPECT_EQ(anexosDaNota(*c, 100)[0].descricao, QStringLiteral("Boleto do frete de março"));
    EXPECT_EQ(conteudoAnexo(*c, id), QByteArray("PDF-1"));

    // Another file: its name and bytes replace the old ones.
    escolhido = arquivo("boleto-corrigido.pdf", QByteArray("PDF-2"));
    dialogo.show();
    dialogo.b_arquivoClick();
    dialogo.B_GravaClick();
    EXPECT_EQ(anexosDaNota(*c, 100)[0].nomeArquivo, QStringLiteral("boleto-corrigido.pdf"));
    EXPECT_EQ(conteudoAnexo(*c, id), QByteArray("PDF-2"));
}

// Calls gravaAnexo directly, with no dialog in between, so the RecusaAnexo exception itself
// reaches the test and its message can be compared.
TEST_F(DialogosNota, AttachmentsOfAClosedInvoiceAndWithoutAFileAreRefused)
{
    const struct
    {
        const char *situacao;
        const char *nome;
        const char *mensagem;
    } casos[] = {
        {"A", "", "OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."},
        {"F", "x.pdf", "Operação não permitida! A nota está fechada, cancelada ou denegada."},
        {"C", "x.pdf", "Operação não permitida! A nota está fechada, cancelada ou denegada."},
    };
    for (const auto &caso : casos) {
        // Adds the status to the failure output, so a failing case can be told from the others in
        // the loop.
        SCOPED_TRACE(caso.situacao);
        AnexoNota a;
        a.sequencialNota = 100;
        a.nomeArquivo = QString::fromLatin1(caso.nome);
        // The description is filled in for all cases, so a missing description cannot be what
        // causes the refusal.
        a.descricao = QStringLiteral("Descrição");
        try {
            // Non-empty bytes are passed even in the first case, so that refusal rests on the
            // empty file name and not on empty content.
            gravaAnexo(*c, QString::fromLatin1(caso.situacao), a, QByteArray("x"));
            ADD_FAILURE() << "stored";
        } catch (const RecusaAnexo &r) {
            EXPECT_EQ(r.mensagem.toStdString(), std::string(caso.mensagem));
        }
    }
    // Checked once after the loop: none of the three refusals may have left a row behind.
    EXPECT_TRUE(anexosDaNota(*c, 100).empty());
}

// Follows the titles through one confirmed and one cancelled selection. The database count is
// compared with InseriuCompensacao, the flag by which the dialog reports whether it recorded an
// offset.
TEST_F(DialogosNota, OffsetsAreRecordedOnlyForTheSelectedTitles)
{
    // The keys and the due dates are deliberately in different orders: 11 is due on the 10th, 12
    // on the 1st and 13 on the 5th. A grid sorted by key would start with 11, one sorted by due
    // date starts with 12.
    for (const auto &[chave, vencimento] : {std::pair{11, 10}, {12, 1}, {13, 5}})
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE, NUMERO_TITULO, DATA_VENCIMENTO, "
                            "VALOR, CODIGO_INDICE) VALUES (:K, 1, 900, 'TR', :V, 100, 1)"),
             {{QStringLiteral("K"), chave}, {QStringLiteral("V"), QDateTime(QDate(2026, 4, vencimento), QTime(0, 0))}});
    const auto compensados = [this] {
        return c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO WHERE SEQUENCIAL_NOTA_ENTRADA = 100")).toInt();
    };
    TF_Nota_Entrada_Detalhe_Titulos_Compensacao dialogo(*c);
    dialogo.vSequencialNotaEntrada = 100;
    ASSERT_TRUE(dialogo.abre(900, 1, 1));
    EXPECT_EQ(dialogo.DBGrid1->rowCount(), 3);
    EXPECT_EQ(dialogo.DBGrid1->item(0, 4)->text(), QStringLiteral("12")); // due first
    // Three titles of 100 each. No row is selected yet, as the warning below confirms, so this
    // label adds up the listed titles and not the selected ones.
    EXPECT_EQ(dialogo.lblTotal->text(), QStringLiteral("300,00"));
    // Nothing selected: the warning, the dialog stays.
    dialogs->answer(core::mrOk, QStringLiteral("Não há Títulos selecionados!"));
    EXPECT_FALSE(core::Guarded([&] { dialogo.B_OKClick(); }));
    EXPECT_EQ(dialogs->shown().back().type, core::mtWarning);
    // Rows by due date: 12, 13, 11. Select all, invert, then a selected row hidden by a filter: only the
    // visible selected rows count.
    dialogo.marca(1);
    // Inverting a full selection leaves no row checked, so the two checks below start from a clean
    // grid.
    dialogo.marca(-1);
    dialogo.DBGrid1->item(1, 0)->setCheckState(Qt::Checked);
    dialogo.DBGrid1->item(2, 0)->setCheckState(Qt::Checked);
    // Row 2 is title 11, checked just above and now hidden. The next call selects the visible
    // rows, 0 and 1, so OK must record titles 12 and 13 and give a count of 2, although the hidden
    // row was checked too.
    dialogo.DBGrid1->setRowHidden(2, true);
    dialogo.marca(1);
    dialogo.B_OKClick();
    EXPECT_EQ(dialogo.InseriuCompensacao, 1);
    EXPECT_EQ(compensados(), 2);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO WHERE SEQUENCIAL_TITULO_RECEBER = 11")).toInt(), 0);
    // Selecting and cancelling records nothing and reports no offset.
    TF_Nota_Entrada_Detalhe_Titulos_Compensacao outro(*c);
    outro.vSequencialNotaEntrada = 100;
    ASSERT_TRUE(outro.abre(900, 1, 1));
    // The remaining row is title 11, which the first dialog left without an offset.
    EXPECT_EQ(outro.DBGrid1->rowCount(), 1); // the two offset ones are not offered again
    outro.marca(1);
    outro.B_CancelaClick();
    EXPECT_EQ(outro.InseriuCompensacao, 0);
    EXPECT_EQ(compensados(), 2);
}

// Each block opens its own query and so rereads what the block before it stored. The blocks
// therefore depend on their order: the property and carrier saved under method A are the starting
// values for method C.
TEST_F(DialogosNota, PrintOptionsCompleteAndSaveTheInvoice)
{
    // Method A: the client is required; the cooperative's property is written only on OK.
    {
        std::unique_ptr<dataset::Query> nota = notaDaLista();
        TF_Nota_Entrada_Impressao opcoes(*nota, QStringLiteral("METODO_A"));
        opcoes.mostra();
        // isVisibleTo tells whether the panel would show if the dialog did, so it works here
        // although show() has not been called.
        EXPECT_TRUE(opcoes.pnCliente->isVisibleTo(&opcoes));
        EXPECT_TRUE(opcoes.pnPropriedade->isVisibleTo(&opcoes));
        dialogs->answer(core::mrOk, QStringLiteral("Cliente não cadastrado !"));
        EXPECT_FALSE(core::Guarded([&] { opcoes.B_OKClick(); }));
        EXPECT_EQ(dialogs->shown().back().type, core::mtError);
        opcoes.DBEdit1->setText(QStringLiteral("900"));
        // Setting text by code moves no focus, so the exit handler that looks up the name has to
        // be called by hand.
        opcoes.DBEdit1Exit();
        EXPECT_EQ(opcoes.DBText1->text(), QStringLiteral("Matadouro Serra Azul"));
        opcoes.Edit_Propriedade->setText(QStringLiteral("40"));
        opcoes.Edit_PropriedadeExit();
        EXPECT_EQ(opcoes.lblPropriedade->text(), QStringLiteral("Estrada do Pinhal km 12"));
        EXPECT_TRUE(armazenado("ID_PROPRIEDADE_RURAL").isNull());
        // The carrier is found by its sequential code, 30, and not by its ID, which is 3 for the
        // same row.
        opcoes.DBEdit2->setText(QStringLiteral("30"));
        opcoes.DBEdit2Exit();
        EXPECT_EQ(opcoes.lblTransportadora->text(), QStringLiteral("Transportes Rio Claro"));
        opcoes.B_OKClick();
        EXPECT_EQ(opcoes.result(), QDialog::Accepted);
        EXPECT_EQ(opcoes.propriedadeEscolhida, 40);
        EXPECT_EQ(armazenado("CODIGO_CLIENTE").toInt(), 900);
        EXPECT_EQ(armazenado("ID_PROPRIEDADE_RURAL").toInt(), 40);
        EXPECT_EQ(armazenado("SEQUENCIAL_TRANSPORTADORA").toInt(), 30);
        // The invoice had no client CNPJ: the client registered with the supplier's CNPJ gives it.
        EXPECT_EQ(nota->FieldByName(QStringLiteral("CGC_CLIENTE")).AsString(), QStringLiteral("12345678000199"));
    }
    // Method C: no client row and no client required; Cancel leaves no property chosen.
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_CLIENTE = NULL"));
    {
        // Opened after the client was cleared: the record has no client but still holds property
        // 40 and carrier 30.
        std::unique_ptr<dataset::Query> nota = notaDaLista();
        TF_Nota_Entrada_Impressao opcoes(*nota, QStringLiteral("METODO_C"));
        opcoes.mostra();
        EXPECT_FALSE(opcoes.pnCliente->isVisibleTo(&opcoes));
        // Shown with the carrier the invoice now holds.
        EXPECT_EQ(opcoes.lblTransportadora->text(), QStringLiteral("Transportes Rio Claro"));
        opcoes.B_OKClick();
        EXPECT_EQ(opcoes.result(), QDialog::Accepted);
        EXPECT_EQ(armazenado("ID_PROPRIEDADE_RURAL").toInt(), 40);
        // A second dialog over the same record. The invoice still holds property 40, yet the
        // cancelled dialog must report 0 as its choice.
        TF_Nota_Entrada_Impressao cancelado(*nota, QStringLiteral("METODO_C"));
        cancelado.mostra();
        cancelado.B_CancelaClick();
        EXPECT_EQ(cancelado.propriedadeEscolhida, 0);
        // Drops any edit that the cancelled dialog may have left open on the shared record.
        nota->Cancel();
    }
    // Another method: the property row is hidden and the property cleared on OK.
    {
        std::unique_ptr<dataset::Query> nota = notaDaLista();
        TF_Nota_Entrada_Impressao opcoes(*nota, QStringLiteral("METODO_B"));
        opcoes.mostra();
        EXPECT_FALSE(opcoes.pnPropriedade->isVisibleTo(&opcoes));
        // The client typed and OK pressed with the focus still in its edit: the edit's exit runs first.
        opcoes.show();
        opcoes.activateWindow();
        opcoes.DBEdit1->setFocus();
        QApplication::processEvents();
        // Stops the test if the focus did not arrive. The exit is not called by hand in this
        // block, so without focus the OK below would not exercise it.
        ASSERT_EQ(opcoes.focusWidget(), opcoes.DBEdit1);
        opcoes.DBEdit1->setText(QStringLiteral("900"));
        opcoes.B_OKClick();
        // The stored property was 40 until this OK, so null here shows that it was really cleared
        // and not just left empty.
        EXPECT_TRUE(armazenado("ID_PROPRIEDADE_RURAL").isNull());
        EXPECT_EQ(opcoes.propriedadeEscolhida, 0);
    }
}

// OK runs the exit of the edit the focus is in, and only that one: a carrier typed over by code, its edit
// never entered nor left, is not taken; the client typed in the focused edit is.
TEST_F(DialogosNota, PrintOptionsOkRunsTheExitOfTheFocusedEditOnly)
{
    // Carrier 31 is registered so that its absence from the result cannot be put down to an
    // unknown code.
    exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL) VALUES (4, 31, 'Frota Própria')"));
    // The starting values make both outcomes visible: the client must go from null to 900, while
    // the carrier must stay at 30 and not become 31.
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_CLIENTE = NULL, SEQUENCIAL_TRANSPORTADORA = 30"));
    std::unique_ptr<dataset::Query> nota = notaDaLista();
    TF_Nota_Entrada_Impressao opcoes(*nota, QStringLiteral("METODO_B"));
    opcoes.mostra();
    opcoes.show();
    opcoes.activateWindow();
    opcoes.DBEdit1->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(opcoes.focusWidget(), opcoes.DBEdit1);
    // Typed while the focus is in the client edit, so no exit follows for the carrier.
    opcoes.DBEdit2->setText(QStringLiteral("31"));
    opcoes.DBEdit1->setText(QStringLiteral("900"));
    opcoes.B_OKClick();
    EXPECT_EQ(opcoes.result(), QDialog::Accepted);
    EXPECT_EQ(armazenado("CODIGO_CLIENTE").toInt(), 900);
    EXPECT_EQ(armazenado("SEQUENCIAL_TRANSPORTADORA").toInt(), 30) << "the carrier's exit did not run";
}

// The three look-ups (button or F3): what each lists, the chosen code in the edit with its name; the
// cooperative's properties of method A only of the invoice client's entity.
TEST_F(DialogosNota, PrintOptionsLookUpsFillTheirRows)
{
    // Ties client 900 to entity 70, the same as property 41 below. Property 40 from SetUp has no
    // entity, which makes it the row that the filtered look-up must leave out.
    exec(QStringLiteral("UPDATE KORVA_FIN.CLIENTE SET ID_ENTIDADE = 70 WHERE CODIGO_CLIENTE = 900"));
    exec(QStringLiteral("INSERT INTO KORVA_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, ID_ENTIDADE) VALUES (41, 'Linha Alta', 70)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL) VALUES (4, 31, 'Frota Própria')"));
    std::unique_ptr<dataset::Query> nota = notaDaLista();
    TF_Nota_Entrada_Impressao opcoes(*nota, QStringLiteral("METODO_A"));
    opcoes.mostra();
    // Answers the next look-up with the row whose column 2 (the code) reads `codigo`; what it listed.
    const auto responde = [](const QString &codigo, QStringList *listados) {
        // Must be called before the click or key press, because opening the look-up blocks until
        // it closes. The code is captured by value, as the string passed in may be a temporary;
        // the list is captured by pointer and has to outlive the look-up.
        test::onModal(
            [codigo, listados](QWidget *modal) {
                auto *p = qobject_cast<forms::TF_PesquisaGlobal5 *>(modal);
                ASSERT_NE(p, nullptr);
                dataset::Query &q = *p->Query;
                // The first pass only collects the codes. Field indexes start at 0, so Fields(1)
                // is the second column.
                for (q.First(); !q.Eof(); q.Next())
                    *listados << q.Fields(1).Value().toString();
                // The second pass has an empty body on purpose: it stops with the cursor on the
                // wanted row, and OK then takes the current row.
                for (q.First(); !q.Eof() && q.Fields(1).Value().toString() != codigo; q.Next()) {
                }
                p->B_OK->click();
            },
            nullptr);
    };
    QStringList clientes, propriedades, transportadoras;
    responde(QStringLiteral("900"), &clientes);
    // The client is picked before the property because the invoice starts with none, and method A
    // filters the properties by the client's entity.
    opcoes.b_cliente->click();
    EXPECT_TRUE(clientes.contains(QStringLiteral("900"))) << clientes.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(opcoes.DBEdit1->text(), QStringLiteral("900"));
    EXPECT_EQ(opcoes.DBText1->text(), QStringLiteral("Matadouro Serra Azul"));
    responde(QStringLiteral("41"), &propriedades);
    opcoes.b_propriedade->click();
    EXPECT_EQ(propriedades, QStringList{QStringLiteral("41")}); // 40 belongs to no entity of the client
    EXPECT_EQ(opcoes.lblPropriedade->text(), QStringLiteral("Linha Alta"));
    responde(QStringLiteral("31"), &transportadoras);
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    // sendEvent delivers the key at once and returns after the handler has finished, so the
    // look-up has already been answered by the next line, and an event on the stack is fine.
    QApplication::sendEvent(opcoes.DBEdit2, &f3);
    EXPECT_TRUE(transportadoras.contains(QStringLiteral("30")) && transportadoras.contains(QStringLiteral("31")));
    EXPECT_EQ(opcoes.lblTransportadora->text(), QStringLiteral("Frota Própria"));
    opcoes.B_OKClick();
    EXPECT_EQ(armazenado("CODIGO_CLIENTE").toInt(), 900);
    EXPECT_EQ(armazenado("ID_PROPRIEDADE_RURAL").toInt(), 41);
    EXPECT_EQ(armazenado("SEQUENCIAL_TRANSPORTADORA").toInt(), 31);
}

// Tries an empty destination, an unknown company and then an existing one, and covers both the
// preview and the print button, which share the same requirement.
TEST_F(DialogosNota, TheSingleInvoiceReportNeedsAnExistingDestination)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Filial Norte')"));
    TF_Rel_Nota_Entrada_Unica janela(*c, 100);
    // The value -1 stands for "the output step never ran"; it is checked after the two refusals.
    int destino = -1;
    bool imprimiu = false;
    // Stands in as the output step: it notes the destination company that the report carries and
    // whether printing was asked for.
    janela.saida = [&](TF_Relatorio_Nota_Entrada_Unica &r, bool imprime) {
        destino = r.EmpresaDestino;
        imprimiu = imprime;
    };
    dialogs->answer(core::mrOk, QStringLiteral("A empresa destino deve ser informada!"));
    EXPECT_FALSE(core::Guarded([&] { janela.B_VisualizaClick(nullptr); }));
    janela.edtEmpresaDestino->setText(QStringLiteral("8"));
    dialogs->answer(core::mrOk, QStringLiteral("A empresa 8 não existe."));
    EXPECT_FALSE(core::Guarded([&] { janela.B_ImprimeClick(nullptr); }));
    EXPECT_EQ(destino, -1);
    janela.edtEmpresaDestino->setText(QStringLiteral("7"));
    janela.B_ImprimeClick(nullptr);
    // No exit handler was called for the edit, so the click itself looked up the company and
    // filled in its name.
    EXPECT_EQ(janela.lblEmpresaDestino->text(), QStringLiteral("Filial Norte"));
    EXPECT_EQ(destino, 7);
    EXPECT_TRUE(imprimiu);
    // No scripted answer is left over, so both refusal messages really appeared.
    EXPECT_EQ(dialogs->pending(), 0);
}

} // namespace
