#include "tests/payables/windows/ModalidadeFixture.h"

#include "platform/ui/DataControls.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace korva::payables;
using namespace korva;

namespace {

using test::ModalidadeEditor;

// The old Bradesco page (bank 237 with a layout other than "CNAB 240") and HSBC's, which arrange their own sheets,
// and the showing steps that touch them, the old Bradesco account bank's name and the favoured party's lock.
class ModalidadeFolhas : public ModalidadeEditor
{
protected:
    void SetUp() override
    {
        ModalidadeEditor::SetUp();
        exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO = 237"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR) VALUES (341, 'Itau', NULL), (399, 'HSBC', NULL)"));
    }
    dataset::Field &campo(const char *nome) { return editor->MainTable->FieldByName(QString::fromLatin1(nome)); }
    void bancoFornecedor(int id, const char *banco)
    {
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = %1 WHERE ID_TITULO_PAGAR_MODALIDADE = :I")
                 .arg(QString::fromLatin1(banco)),
             {{QStringLiteral("I"), id}});
    }
    // The entry of the page's list, chosen as the user chooses it.
    void escolhe(const char *lista, int indice)
    {
        auto *combo = editor->controle<QComboBox>(QString::fromLatin1(lista));
        ASSERT_NE(combo, nullptr);
        ASSERT_LT(indice, combo->count());
        combo->activated(indice);
    }
    // The sheet control holding sheet `folha`, its current sheet's name and caption, and whether `folha` is offered.
    QTabWidget *abas(const char *folha) const
    {
        return qobject_cast<QTabWidget *>(editor->controle(QString::fromLatin1(folha))->parentWidget()->parentWidget());
    }
    QString atual(const char *folha) const { return abas(folha)->currentWidget()->objectName(); }
    QString legenda(const char *folha) const
    {
        QTabWidget *t = abas(folha);
        return t->tabText(t->indexOf(editor->controle(QString::fromLatin1(folha))));
    }
    bool oferecida(const char *folha) const { return abaOferecida(folha); }
    bool somenteLeitura(const char *nome) const { return editor->controle<QLineEdit>(QString::fromLatin1(nome))->isReadOnly(); }
    bool mostrado(const char *nome) const { return editor->visivel(QString::fromLatin1(nome)); }
};

// Choosing entries of the old Bradesco list: the sheet alone, the value, the balance-check times, the DOC/TED type,
// the tracked titles' bar-code data by the supplier bank and the boleto bank's exit.
TEST_F(ModalidadeFolhas, OldBradescoListArrangesItsSheets)
{
    linha(1, 237, "01");
    bancoFornecedor(1, "341");
    edita(1, [&] {
        ASSERT_TRUE(oferecida("TabBradesco"));
        escolhe("DBComboBox1", 4); // TED CIP
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("07"));
        EXPECT_EQ(campo("DESCRICAO_MODALIDADE").AsString(), QStringLiteral("TED CIP"));
        EXPECT_EQ(atual("TabSheet_doc"), QStringLiteral("TabSheet_doc"));
        EXPECT_EQ(legenda("TabSheet_doc"), QStringLiteral("TED CIP"));
        for (const char *f : {"TabSheet_cc", "TabSheet_terceiro", "TabSheet_ChequeOp", "TabDDA"})
            EXPECT_FALSE(oferecida(f)) << f;
        EXPECT_TRUE(somenteLeitura("DBEdit1"));
        EXPECT_TRUE(mostrado("AdrockDBDateTimeEdit4"));
        // An edited row keeps its titularity; the click shows the full purpose group for an empty one.
        EXPECT_TRUE(campo("CAMPO_LIVRE").IsNull());
        EXPECT_TRUE(mostrado("AdrockRadioGroup3"));
        EXPECT_FALSE(mostrado("AdrockRadioGroup4"));
        // Leaving the DOC sheet's balance-check time gives the empty titularity "C".
        auto *hora = editor->controle<ui::DBEdit>(QStringLiteral("AdrockDBDateTimeEdit4"));
        ASSERT_TRUE(hora->OnExit);
        hora->OnExit(hora);
        EXPECT_EQ(campo("CAMPO_LIVRE").AsString(), QStringLiteral("C"));

        escolhe("DBComboBox1", 3); // Crédito Conta Corrente Real Time
        EXPECT_EQ(atual("TabSheet_cc"), QStringLiteral("TabSheet_cc"));
        EXPECT_EQ(legenda("TabSheet_cc"), QStringLiteral("Crédito em Conta Corrente Real Time"));
        EXPECT_FALSE(somenteLeitura("DBEdit1"));
        EXPECT_TRUE(mostrado("AdrockDBDateTimeEdit1"));
        EXPECT_FALSE(mostrado("AdrockRadioGroup5"));

        escolhe("DBComboBox1", 0); // Crédito Conta Corrente
        EXPECT_FALSE(mostrado("AdrockDBDateTimeEdit1"));
        // The rules show the document-type group here, but it has no items of its own to choose: it stays hidden.
        EXPECT_FALSE(mostrado("AdrockRadioGroup5"));
        EXPECT_EQ(campo("INSTRUCAO").AsString(), QString());

        // Tracked titles: the bar-code data for another bank's title, not for Bradesco's own.
        escolhe("DBComboBox1", 7);
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("30"));
        EXPECT_EQ(atual("TabDDA"), QStringLiteral("TabDDA"));
        EXPECT_EQ(legenda("TabDDA"), QStringLiteral("Rastreamento de Titulos (DDA)"));
        EXPECT_TRUE(mostrado("Panel14"));
        EXPECT_NE(editor->controle(QStringLiteral("dbeReconhecimentoDividaDDA")), nullptr);
        campo("CODIGO_BANCO_FORNECEDOR").SetValue(237);
        escolhe("DBComboBox1", 7);
        EXPECT_FALSE(mostrado("Panel14"));

        // A third party's boleto: the boleto bank's exit names the bank.
        campo("CODIGO_BANCO_FORNECEDOR").SetValue(341);
        escolhe("DBComboBox1", 6);
        EXPECT_EQ(atual("TabSheet_terceiro"), QStringLiteral("TabSheet_terceiro"));
        EXPECT_EQ(editor->controle<QLabel>(QStringLiteral("lbbanco"))->text(), QStringLiteral("Itau"));
        EXPECT_TRUE(somenteLeitura("DBEdit1"));
        EXPECT_EQ(mostrados(), QStringList());
    });
}

// Choosing entries of HSBC's list: HSBC's bank into an empty one with the bank's exit, branch and account locked
// by the entry, the INSS code shown only for federal taxes; other banks' titles drop HSBC; the empty entry does
// nothing.
TEST_F(ModalidadeFolhas, HsbcListArrangesItsSheetsAndItsBank)
{
    linha(1, 399, "01");
    edita(1, [&] {
        ASSERT_TRUE(oferecida("TabHSBC"));
        escolhe("DBComboBox2", 1); // Crédito Administrativo
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("02"));
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 399);
        EXPECT_EQ(editor->controle<QLabel>(QStringLiteral("lblNomeDBEdit6"))->text(), QStringLiteral("HSBC"));
        EXPECT_EQ(legenda("TabSheet1"), QStringLiteral("Crédito Administrativo"));
        EXPECT_FALSE(somenteLeitura("DBEdit7"));
        EXPECT_TRUE(somenteLeitura("DBEdit8"));
        EXPECT_FALSE(mostrado("DBEdit11"));

        campo("CODIGO_BANCO_FORNECEDOR").SetValue(341);
        escolhe("DBComboBox2", 5); // Arrecadação de Tributos Federais
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 341);
        EXPECT_EQ(campo("FINALIDADE_DOC").AsString(), QStringLiteral("95"));
        EXPECT_TRUE(editor->controle<ui::DBRadioGroup>(QStringLiteral("AdrockDBRadioGroup12"))->ReadOnly());
        EXPECT_TRUE(somenteLeitura("DBEdit7"));
        EXPECT_TRUE(mostrado("DBEdit11"));
        EXPECT_TRUE(mostrado("Label17"));

        campo("CODIGO_BANCO_FORNECEDOR").SetValue(399);
        escolhe("DBComboBox2", 7); // other banks' titles
        EXPECT_TRUE(campo("CODIGO_BANCO_FORNECEDOR").IsNull());
        EXPECT_EQ(campo("FINALIDADE_DOC").AsString(), QStringLiteral("1"));
        EXPECT_EQ(campo("TIPO_CONTA").AsInteger(), 1);
        EXPECT_EQ(atual("TabSheet2"), QStringLiteral("TabSheet2"));
        EXPECT_FALSE(oferecida("TabSheet1"));

        escolhe("DBComboBox2", 8); // the empty entry
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("31"));
        EXPECT_EQ(atual("TabSheet2"), QStringLiteral("TabSheet2"));
        EXPECT_EQ(mostrados(), QStringList());
    });
}

// Showing a stored row arranges the old Bradesco and HSBC sheets from its code without writing; the old Bradesco
// account bank gets its name.
TEST_F(ModalidadeFolhas, ShowingArrangesTheStoredCodeWithoutWrites)
{
    linha(1, 237, "05");
    linha(2, 399, "34");
    linha(3, 399, "31");
    bancoFornecedor(1, "341");
    bancoFornecedor(3, "341");
    edita(1, [&] {
        EXPECT_EQ(atual("TabSheet_cc"), QStringLiteral("TabSheet_cc"));
        EXPECT_EQ(legenda("TabSheet_cc"), QStringLiteral("Crédito em Conta Corrente Real Time"));
        EXPECT_TRUE(mostrado("AdrockDBDateTimeEdit1"));
        EXPECT_FALSE(mostrado("AdrockRadioGroup5"));
        EXPECT_EQ(editor->controle<QLabel>(QStringLiteral("lblNomeDBEdit19"))->text(), QStringLiteral("Itau"));
    });
    edita(2, [&] {
        EXPECT_EQ(legenda("TabSheet1"), QStringLiteral("Arrecadação de Tributos Federeais"));
        EXPECT_TRUE(mostrado("DBEdit11"));
        EXPECT_TRUE(somenteLeitura("DBEdit8"));
        EXPECT_TRUE(editor->controle<ui::DBRadioGroup>(QStringLiteral("AdrockDBRadioGroup12"))->ReadOnly());
        EXPECT_TRUE(campo("FINALIDADE_DOC").IsNull());
        EXPECT_TRUE(campo("CODIGO_BANCO_FORNECEDOR").IsNull());
    });
    edita(3, [&] {
        EXPECT_EQ(atual("TabSheet2"), QStringLiteral("TabSheet2"));
        EXPECT_EQ(legenda("TabSheet2"), QStringLiteral("Liquidação de Títulos em Carteira em outros Bancos"));
        EXPECT_FALSE(oferecida("TabSheet1"));
        EXPECT_EQ(editor->controle<QLabel>(QStringLiteral("Label21"))->text(), QStringLiteral("Itau"));
        EXPECT_TRUE(campo("TIPO_CONTA").IsNull());
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 341);
    });
}

// A title naming a favoured party: its account and document cannot be changed on any page, their edits take the
// button face; the supplier-bank look-ups are off but Banrisul's, Safra's and Sofisa's. Without one all stay usable.
TEST_F(ModalidadeFolhas, FavouredPartyLocksTheFavouredAccount)
{
    linha(1, 237, "01");
    const QColor face = QApplication::palette().color(QPalette::Button);
    const char *const edits[] = {"DBEdit19", "DBEdit6", "DBEdit7", "DBEdit4", "DBEdit5", "edtSofisaFavorecido"};
    const char *const desligados[] = {"SpeedButton2", "SpeedButton8", "psqBancoBB1", "psqBancoItau1", "psqBancoBradesco", "SpeedButton29"};
    edita(1, [&] {
        for (const char *e : edits)
            EXPECT_FALSE(somenteLeitura(e)) << e;
        for (const char *b : desligados)
            EXPECT_TRUE(editor->controle(QString::fromLatin1(b))->isEnabled()) << b;
    });
    detalhe->MainTable->FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).SetValue(5);
    edita(1, [&] {
        for (const char *e : edits) {
            EXPECT_TRUE(somenteLeitura(e)) << e;
            EXPECT_EQ(editor->controle(QString::fromLatin1(e))->palette().color(QPalette::Base), face) << e;
        }
        for (const char *b : desligados)
            EXPECT_FALSE(editor->controle(QString::fromLatin1(b))->isEnabled()) << b;
        for (const char *b : {"btnBanrisulBancoFornecedor", "btnSafraBancoFornecedor", "btnSofisaBancoFornecedor"})
            EXPECT_TRUE(editor->controle(QString::fromLatin1(b))->isEnabled()) << b;
        EXPECT_FALSE(editor->B_AtualizaCadForn->isEnabled());
    });
}

// The favoured account's bank, branch and account edits that the pages' rules name are edits of the row: they show
// and take its columns, and a title with a favoured party locks them as it locks the others.
TEST_F(ModalidadeFolhas, RuleNamedAccountEditsAreBoundToTheRow)
{
    linha(1, 1, "03");
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = 341, CODIGO_AGENCIA_FORNECEDOR = '1234', "
                        "CONTA_CORRENTE_FORNECEDOR = '98765' WHERE ID_TITULO_PAGAR_MODALIDADE = 1"));
    const struct
    {
        const char *edit, *mostra;
    } casos[] = {{"dbeCodBancoForn", "341"},     {"dbeCodBancoFornSantander", "341"}, {"dbeCodBancoFornReal", "341"},
                 {"dbAgFornBB", "1234"},         {"dbCcFornBB", "98765"},             {"dbCcFornItau", "98765"},
                 {"dbAgFornBradesco", "1234"},   {"dbDigCcFornReal", ""},
                 {"edtBanrisulAgencia", "1234"}, {"edtBanrisulConta", "98765"},       {"edtBanrisulDigitoAgencia", ""},
                 {"edtSafraAgencia", "1234"},    {"edtSafraConta", "98765"},          {"edtSafraDigitoConta", ""}};
    edita(1, [&] {
        for (const auto &c : casos) {
            auto *e = editor->controle<ui::DBEdit>(QString::fromLatin1(c.edit));
            ASSERT_NE(e, nullptr) << c.edit;
            EXPECT_EQ(e->text(), QString::fromLatin1(c.mostra)) << c.edit;
            EXPECT_FALSE(e->isReadOnly()) << c.edit;
        }
        // Typing into Banco do Brasil's bank edit writes the row's column; leaving it names the bank.
        auto *banco = editor->controle<ui::DBEdit>(QStringLiteral("dbeCodBancoForn"));
        banco->setText(QStringLiteral("237"));
        Q_EMIT banco->textEdited(banco->text());
        banco->UpdateRecord();
        ASSERT_TRUE(banco->OnExit);
        banco->OnExit(banco);
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 237);
        EXPECT_EQ(editor->controle<QLabel>(QStringLiteral("lblNomedbeCodBancoForn"))->text(), QStringLiteral("Bradesco"));
    });
    detalhe->MainTable->FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).SetValue(5);
    edita(1, [&] {
        for (const auto &c : casos)
            EXPECT_TRUE(somenteLeitura(c.edit)) << c.edit;
    });
}

// Banrisul's favoured account under a title's favoured party: choosing "Dados Bancários", which frees the account
// of a title without one, leaves it locked; the bank look-up stays usable.
TEST_F(ModalidadeFolhas, FavouredPartyKeepsBanrisulAccountLockedWhateverTheKeyType)
{
    linha(1, 41, "45");
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET TIPO_CHAVE = '03', CHAVE_PIX = '39053344705' WHERE ID_TITULO_PAGAR_MODALIDADE = 1"));
    detalhe->MainTable->FieldByName(QStringLiteral("CODIGO_FAVORECIDO")).SetValue(5);
    const char *const conta[] = {"edtBanrisulBancoFornecedor", "edtBanrisulAgencia", "edtBanrisulDigitoAgencia", "edtBanrisulConta", "edtBanrisulDigitoConta"};
    edita(1, [&] {
        auto *grupo = editor->controle<ui::DBRadioGroup>(QStringLiteral("ckb_Banrisul_tipo_chave_pix"));
        ASSERT_NE(grupo, nullptr);
        grupo->button(4)->click(); // "Dados Bancários"
        EXPECT_EQ(campo("TIPO_CHAVE").AsString(), QStringLiteral("05"));
        for (const char *c : conta)
            EXPECT_TRUE(somenteLeitura(c)) << c;
        EXPECT_TRUE(editor->controle(QStringLiteral("btnBanrisulBancoFornecedor"))->isEnabled());
    });
}

// Showing the Banco do Brasil page puts its person-type group back to the regular font; the group shows and takes
// the favoured party's person type.
TEST_F(ModalidadeFolhas, ShowingTheBancoDoBrasilPageResetsItsPersonTypeFont)
{
    linha(1, 1, "01");
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET TIPO_PESSOA_FAVORECIDO = 'J' WHERE ID_TITULO_PAGAR_MODALIDADE = 1"));
    edita(1, [&] {
        auto *grupo = editor->controle<ui::DBRadioGroup>(QStringLiteral("rgTipoPessoaBB"));
        ASSERT_NE(grupo, nullptr);
        EXPECT_EQ(grupo->ItemIndex(), 1);
        grupo->button(0)->click();
        EXPECT_EQ(campo("TIPO_PESSOA_FAVORECIDO").AsString(), QStringLiteral("F"));
        QFont negrito = grupo->font();
        negrito.setBold(true);
        negrito.setItalic(true);
        grupo->setFont(negrito);
        QWidget *aba = editor->controle(QStringLiteral("TabBrasil"));
        aba->hide();
        aba->show();
        EXPECT_FALSE(grupo->font().bold());
        EXPECT_FALSE(grupo->font().italic());
    });
}

// HSBC's account type and the old Bradesco tracked titles' account and document types: the codes bound to the row,
// and what leaving the account types writes.
TEST_F(ModalidadeFolhas, AccountAndDocumentTypeGroupsAndTheirExits)
{
    // Each item is a code of the row's column: a click writes it.
    const auto itens = [&](const char *nome, const char *coluna, const QStringList &codigos) {
        auto *grupo = editor->controle<ui::DBRadioGroup>(QString::fromLatin1(nome));
        ASSERT_NE(grupo, nullptr) << nome;
        EXPECT_EQ(grupo->Items(), codigos) << nome;
        for (int i = 0; i < codigos.size(); ++i) {
            grupo->button(i)->click();
            EXPECT_EQ(campo(coluna).AsString(), codigos[i]) << nome;
        }
        campo(coluna).Clear();
    };
    // Leaving a group: the focus from one of its items to a control outside it.
    const auto sai = [&](const char *nome) {
        auto *grupo = editor->controle<ui::DBRadioGroup>(QString::fromLatin1(nome));
        editor->activateWindow();
        grupo->button(0)->setFocus();
        QApplication::processEvents();
        editor->DBEdit2->setFocus();
        QApplication::processEvents();
    };
    linha(1, 399, "01");
    edita(1, [&] {
        itens("AdrockDBRadioGroup6", "TIPO_CONTA", {QStringLiteral("1"), QStringLiteral("2")});
        EXPECT_TRUE(campo("FINALIDADE_DOC").IsNull());
        sai("AdrockDBRadioGroup6");
        EXPECT_EQ(campo("FINALIDADE_DOC").AsString(), QStringLiteral("20"));
        campo("FINALIDADE_DOC").SetValue(QStringLiteral("05"));
        sai("AdrockDBRadioGroup6");
        EXPECT_EQ(campo("FINALIDADE_DOC").AsString(), QStringLiteral("05"));
    });
    linha(2, 237, "01");
    edita(2, [&] {
        escolhe("DBComboBox1", 7); // tracked titles
        itens("cxDBRadioGroup10", "TIPO_CONTA", {QStringLiteral("1"), QStringLiteral("2")});
        itens("cxDBRadioGroup18", "TIPO_DOCUMENTO", {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05")});
        ASSERT_TRUE(mostrado("cxDBRadioGroup18"));
        EXPECT_TRUE(campo("TIPO_DOCUMENTO").IsNull());
        sai("cxDBRadioGroup10");
        EXPECT_EQ(campo("TIPO_DOCUMENTO").AsString(), QStringLiteral("01"));
        campo("TIPO_DOCUMENTO").SetValue(QStringLiteral("03"));
        sai("cxDBRadioGroup10");
        EXPECT_EQ(campo("TIPO_DOCUMENTO").AsString(), QStringLiteral("03"));
        // With the document type hidden nothing is written.
        campo("TIPO_DOCUMENTO").Clear();
        editor->controle(QStringLiteral("cxDBRadioGroup18"))->hide();
        sai("cxDBRadioGroup10");
        EXPECT_TRUE(campo("TIPO_DOCUMENTO").IsNull());
    });
}

// Saving a PIX transfer checks the key of the row's own PIX page first: a bad one is told and nothing is saved.
// The old Bradesco boleto code's clear button empties the code.
TEST_F(ModalidadeFolhas, SavingAPixTransferChecksItsKeyAndTheBoletoCodeClears)
{
    exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 240' WHERE CODIGO_BANCO = 237"));
    linha(1, 237, "45");
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET TIPO_CHAVE = '02', CHAVE_PIX = 'sem.arroba' WHERE ID_TITULO_PAGAR_MODALIDADE = 1"));
    edita(1, [&] {
        ASSERT_TRUE(oferecida("TabBradescoCNAB240"));
        clearMessages();
        editor->B_Grava->click();
        EXPECT_EQ(mostrados(), QStringList{QStringLiteral("error:O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.")});
        EXPECT_EQ(editor->MainTable->State(), dataset::dsEdit);
    });
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT CHAVE_PIX FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 1")).toString(),
              QStringLiteral("sem.arroba"));

    exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO = 237"));
    linha(2, 237, "31");
    edita(2, [&] {
        QLineEdit *codigo = edit("ed_Codigo_Barra");
        codigo->setText(QStringLiteral("1234"));
        editor->controle<QToolButton>(QStringLiteral("SpeedButton1"))->click();
        EXPECT_TRUE(codigo->text().isEmpty());
    });
}

// Showing a database-list bank's collection row runs its boleto bank's exit: the bank's name stays on the sheet.
TEST_F(ModalidadeFolhas, ShowingACollectionRowNamesItsBoletoBank)
{
    linha(1, 637, "30");
    bancoFornecedor(1, "341");
    edita(1, [&] {
        EXPECT_TRUE(mostrado("tabSofisaTT"));
        EXPECT_EQ(editor->controle<QLabel>(QStringLiteral("LblBancoFornSofisa"))->text(), QStringLiteral("Itau"));
    });
}

} // namespace
