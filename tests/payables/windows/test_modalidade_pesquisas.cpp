#include "tests/payables/windows/ModalidadeFixture.h"

#include "forms/kit/LookupDialog.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DataControls.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace korva::payables;
using namespace korva;

namespace {

using test::ModalidadeEditor;

// The editor's look-up buttons: what they write into the row, the exit they run after, the messages of a
// refused exit, and the banks' form lists chosen outside edit.
class ModalidadePesquisas : public ModalidadeEditor
{
protected:
    void SetUp() override
    {
        ModalidadeEditor::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (341, 'Itau'), (756, 'Sicoob')"));
        exec(QStringLiteral("INSERT INTO KORVA_RH.PARAMETRO_PAGAMENTO_INSS (ID_PARAMETRO_PAGAMENTO_INSS, CODIGO, DESCRICAO) VALUES (7, '2100', 'GPS empresa'), "
                            "(8, '2208', 'GPS contribuinte')"));
    }
    dataset::Field &campo(const char *nome) { return editor->MainTable->FieldByName(QString::fromLatin1(nome)); }
    QString texto(const char *label) const
    {
        auto *l = editor->controle<QLabel>(QString::fromLatin1(label));
        return l ? l->text() : QStringLiteral("<sem %1>").arg(QString::fromLatin1(label));
    }
    void clica(const char *botao)
    {
        auto *b = editor->controle<QToolButton>(QString::fromLatin1(botao));
        ASSERT_NE(b, nullptr) << botao;
        b->click();
    }
    // The look-up answered with `valor`; what it was asked goes to `pedida`, how often to `vezes`.
    void responde(const QVariant &valor)
    {
        vezes = 0;
        editor->abrePesquisa = [this, valor](const PesquisaCadastro &p) {
            pedida = p;
            ++vezes;
            return valor;
        };
    }
    PesquisaCadastro pedida;
    int vezes = 0;
};

// Answers the real look-up dialog with the row whose column `coluna` (1-based) reads `valor`; the first column
// of every row listed goes to `listados`.
void pesquisasEscolheNoDialogo(int coluna, const QString &valor, QStringList *listados)
{
    test::onModal([coluna, valor, listados](QWidget *w) {
        auto *d = qobject_cast<forms::LookupDialog *>(w);
        ASSERT_NE(d, nullptr);
        dataset::Query &q = *d->Query;
        for (q.First(); !q.Eof(); q.Next())
            *listados << q.Fields(0).AsString();
        for (q.First(); !q.Eof(); q.Next())
            if (q.Fields(coluna - 1).AsString() == valor)
                break;
        d->B_OK->click();
    });
}

// Every boleto-bank and favoured-account-bank button writes the bank chosen into CODIGO_BANCO_FORNECEDOR and
// runs its edit's exit, which names the bank; they all list every bank by name and return the code.
TEST_F(ModalidadePesquisas, BankLookUpsWriteTheBankAndRunTheirExit)
{
    linha(1, 1, "31");
    const struct
    {
        const char *botao;
        const char *nome;
    } casos[] = {
        // The boleto's bank.
        {"psqBancoBB", "lblBancoForn"},
        {"SpeedButton10", "Label21"},
        {"psqBancoReal", "lblBancoFornReal"},
        {"psqBancoUnb", "lblBancoFornUnb"},
        {"psqBancoCtb", "lblBancoFornCtb"},
        {"psqBancoItau", "lblBancoFornItau"},
        {"psqBancoSantander", "lblBancoFornSantander"},
        {"psqBancoBradesco1", "lblBancoFornBradesco"},
        {"B_Banco_Pagfor", "lbbanco"},
        {"SpBBancoFornSicoob", "LblBancoFornSicoob"},
        {"btnSofisaBancoTT", "LblBancoFornSofisa"},
        {"btnSafraBancoTT", "LblBancoFornSafra"},
        {"btnBanrisulBancoTT", "LblBancoFornBanrisul"},
        // The favoured party's account bank (the DOC sheet's button runs the credit sheet's exit).
        {"psqBancoBB1", "lblNomedbeCodBancoForn"},
        {"psqBancoSantander1", "lblNomedbeCodBancoFornSantander"},
        {"psqBancoBradesco", "lblNomedbeCodBancoFornBradesco"},
        {"SpeedButton4", "lblNomeDBEdit115"},
        {"SpeedButton2", "lblNomeDBEdit19"},
        {"SpeedButton3", "lblNomeDBEdit19"},
        {"psqBancoItau1", "lblNomedbeCodBancoFornItau"},
        {"psqBancoReal1", "lblNomedbeCodBancoFornReal"},
        {"SpeedButton8", "lblNomeDBEdit6"},
        {"psqBancoUnb1", "lblNomedbeCodBancoFornUnb"},
        {"psqBancoCtb1", "lblNomedbeCodBancoFornCtb"},
        {"SpeedButton29", "lblNomeDBEdit156"},
        {"btnSafraBancoFornecedor", "lblNomeedtSafraBancoFornecedor"},
        {"btnSofisaBancoFornecedor", "lblNomeedtSofisaBancoFornecedor"},
        {"btnBanrisulBancoFornecedor", "lblNomeedtBanrisulBancoFornecedor"},
    };
    edita(1, [&] {
        for (const auto &c : casos) {
            SCOPED_TRACE(c.botao);
            if (auto *l = editor->controle<QLabel>(QString::fromLatin1(c.nome)))
                l->clear();
            campo("CODIGO_BANCO_FORNECEDOR").Clear();
            clearMessages();
            responde(341);
            clica(c.botao);
            ASSERT_EQ(vezes, 1);
            EXPECT_EQ(pedida.resultado, 2);
            EXPECT_TRUE(pedida.palavra);
            EXPECT_FALSE(pedida.sql.contains(QStringLiteral("REMESSA_PAGAMENTO_ELETRONICO")));
            EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 341);
            EXPECT_EQ(texto(c.nome), QStringLiteral("Itau"));
            EXPECT_EQ(mostrados(), QStringList());
        }
    });
}

// Each payment-code button writes the code chosen and runs the code's exit: the key and the description.
TEST_F(ModalidadePesquisas, PaymentCodeLookUpsWriteTheCodeAndItsDescription)
{
    linha(1, 341, "17");
    const struct
    {
        const char *botao;
        const char *descricao;
    } casos[] = {{"SpeedButton9", "lblDescricaoPagamentoHSBC"},           {"psqCodigoPagamentoItau", "lblDescricaoPagamentoItau"},
                 {"psqCodigoPagamentoBradesco", "lblDescricaoPagamentoBradesco"}, {"SpBCodigoPagamentoSicoob", "lblDescricaoPagamentoSicoob"},
                 {"btnSofisaTributoCodPagamento", "lblDescricaoPagamentoSofisa"}, {"btnBanrisulTributoCodPagamento", "lblDescricaoPagamentoBanrisul"}};
    edita(1, [&] {
        for (const auto &c : casos) {
            SCOPED_TRACE(c.botao);
            campo("CODIGO_PARAMETRO_PAG_INSS").Clear();
            campo("ID_PARAMETRO_PAGAMENTO_INSS").Clear();
            campo("DESCRICAO_PARAMETRO_PAG_INSS").Clear();
            responde(2208);
            clica(c.botao);
            ASSERT_EQ(vezes, 1);
            EXPECT_EQ(pedida.resultado, 1);
            EXPECT_EQ(campo("CODIGO_PARAMETRO_PAG_INSS").AsString(), QStringLiteral("2208"));
            EXPECT_EQ(campo("ID_PARAMETRO_PAGAMENTO_INSS").AsInteger(), 8);
            EXPECT_EQ(texto(c.descricao), QStringLiteral("GPS contribuinte"));
        }
    });
}

// The statements run on the database: the real dialog lists the banks, the payment codes and the boleto bank's
// bar-code types, and its choice reaches the row.
TEST_F(ModalidadePesquisas, TheLookUpDialogListsFromTheDatabase)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES "
                        "(92, 341, 'Itau padrao', 1), (93, 341, 'Itau outro', 0), (94, 237, 'Bradesco', 1)"));
    linha(1, 341, "31");
    edita(1, [&] {
        editor->abrePesquisa = {};
        // The button's dialog answered with the row whose column reads `valor`: the first column of what it listed.
        const auto lista = [&](const char *botao, int coluna, const char *valor) {
            QStringList listados;
            pesquisasEscolheNoDialogo(coluna, QString::fromLatin1(valor), &listados);
            clica(botao);
            listados.sort();
            return listados;
        };
        EXPECT_EQ(lista("psqBancoItau", 2, "341"), (QStringList{QStringLiteral("Banco do Brasil"), QStringLiteral("Banrisul"), QStringLiteral("Bradesco"),
                                                                QStringLiteral("Caixa"), QStringLiteral("Itau"), QStringLiteral("Sicoob")}));
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 341);
        EXPECT_EQ(campo("ID_TIPO_CODBAR").AsInteger(), 92); // the bank's default type
        // Only the types of the boleto's bank.
        EXPECT_EQ(lista("psqTipoCodBarItau", 2, "93"), (QStringList{QStringLiteral("Itau outro"), QStringLiteral("Itau padrao")}));
        EXPECT_EQ(campo("ID_TIPO_CODBAR").AsInteger(), 93);
        EXPECT_EQ(texto("lblTipoCodBarItau"), QStringLiteral("Itau outro"));
        EXPECT_EQ(lista("psqCodigoPagamentoItau", 1, "2100"), (QStringList{QStringLiteral("2100"), QStringLiteral("2208")}));
        EXPECT_EQ(campo("ID_PARAMETRO_PAGAMENTO_INSS").AsInteger(), 7);
        EXPECT_EQ(texto("lblDescricaoPagamentoItau"), QStringLiteral("GPS empresa"));
    });
}

// A look-up's value that its exit refuses shows the exit's own message; a cancelled look-up changes nothing and
// runs no exit; the type look-up without a boleto bank opens nothing.
TEST_F(ModalidadePesquisas, RefusedAndCancelledLookUps)
{
    linha(1, 756, "01");
    // What is left after the refusal: a column of the row, or else the bank's name label.
    const struct
    {
        const char *botao;
        QVariant valor;
        const char *mensagem;
        const char *coluna;
        const char *nome;
        const char *fica;
    } casos[] = {
        {"SpeedButton29", 999, "error:Banco do Fornecedor não Localizado! Por favor, verifique!", nullptr, "lblNomeDBEdit156", ""},
        {"btnSofisaBancoFornecedor", 999, "error:Banco do Fornecedor não Localizado! Por favor, verifique!", nullptr, "lblNomeedtSofisaBancoFornecedor", ""},
        {"psqBancoBradesco", 999, "error:Banco não encontrado. Verifique!", "CODIGO_BANCO_FORNECEDOR", nullptr, "999"},
        {"psqBancoBradesco1", 999, "error:Banco não encontrado. Verifique!", "CODIGO_BANCO_FORNECEDOR", nullptr, "999"},
        {"btnSofisaTributoCodPagamento", 9999, "error:Atenção! \rCódigo de Pagamento não localizado!", "ID_PARAMETRO_PAGAMENTO_INSS", nullptr, ""},
        {"psqCodigoPagamentoBradesco", 9999, "error:Atenção! \rCódigo de Pagamento não localizado!", "DESCRICAO_PARAMETRO_PAG_INSS", nullptr, ""},
    };
    const auto nome = [&](const char *label) { return editor->controle<QLabel>(QString::fromLatin1(label)); };
    edita(1, [&] {
        for (const auto &c : casos) {
            SCOPED_TRACE(c.botao);
            if (c.nome)
                nome(c.nome)->setText(QStringLiteral("Antigo"));
            campo("ID_PARAMETRO_PAGAMENTO_INSS").SetValue(7);
            campo("DESCRICAO_PARAMETRO_PAG_INSS").SetValue(QStringLiteral("GPS empresa"));
            clearMessages();
            responde(c.valor);
            clica(c.botao);
            EXPECT_EQ(mostrados(), QStringList{QString::fromUtf8(c.mensagem)});
            EXPECT_EQ(c.coluna ? campo(c.coluna).AsString() : nome(c.nome)->text(), QString::fromLatin1(c.fica));
        }
        // Cancelled: the row as it was, no exit (no message for the unknown bank still in the row).
        campo("CODIGO_BANCO_FORNECEDOR").SetValue(999);
        nome("lblNomeDBEdit156")->setText(QStringLiteral("Antigo"));
        clearMessages();
        responde(QVariant());
        clica("SpeedButton29");
        EXPECT_EQ(vezes, 1);
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 999);
        EXPECT_EQ(nome("lblNomeDBEdit156")->text(), QStringLiteral("Antigo"));
        EXPECT_EQ(mostrados(), QStringList());
        // The type without a boleto bank: no dialog, no message.
        campo("CODIGO_BANCO_FORNECEDOR").Clear();
        responde(93);
        clica("SpBTipoCodigoBarraSicoob");
        EXPECT_EQ(vezes, 0);
        EXPECT_EQ(mostrados(), QStringList());
    });
}

// F3 in a look-up edit presses its button: on the payment codes only while the button is shown; SICOOB's
// bar-code type has no F3.
TEST_F(ModalidadePesquisas, F3OpensTheLookUpOfTheEdit)
{
    linha(1, 756, "01");
    edita(1, [&] {
        const auto f3 = [&](const char *edit) {
            auto *e = editor->controle<QWidget>(QString::fromLatin1(edit));
            EXPECT_NE(e, nullptr) << edit;
            if (e)
                QTest::keyClick(e, Qt::Key_F3);
        };
        responde(341);
        f3("DBEdit156");
        EXPECT_EQ(vezes, 1);
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 341);
        responde(2100);
        f3("Edt_CodigoPagamentoSicoob");
        EXPECT_EQ(vezes, 1);
        editor->controle(QStringLiteral("SpBCodigoPagamentoSicoob"))->hide();
        responde(2100);
        f3("Edt_CodigoPagamentoSicoob");
        EXPECT_EQ(vezes, 0);
        responde(93);
        f3("DBEdTipoCodBarSicoob");
        EXPECT_EQ(vezes, 0);
    });
}

// A look-up on a row that is not being edited puts it into edit, as typing would; a row that cannot be edited
// takes nothing and opens no dialog.
TEST_F(ModalidadePesquisas, ALookUpOutsideEditPutsTheRowIntoEdit)
{
    linha(1, 1, "31");
    edita(1, [&] {
        dataset::Query &m = *editor->MainTable;
        m.Cancel();
        ASSERT_EQ(m.State(), dataset::dsBrowse);
        responde(341);
        clica("psqBancoBB");
        EXPECT_EQ(m.State(), dataset::dsEdit);
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 341);
        EXPECT_EQ(texto("lblBancoForn"), QStringLiteral("Itau"));
        m.Cancel();
        detalhe->DS_Titulo_Modalidade->SetAutoEdit(false);
        responde(237);
        clica("psqBancoBB");
        EXPECT_EQ(vezes, 0);
        EXPECT_EQ(m.State(), dataset::dsBrowse);
        EXPECT_TRUE(campo("CODIGO_BANCO_FORNECEDOR").IsNull());
        detalhe->DS_Titulo_Modalidade->SetAutoEdit(true);
    });
}

// (SICOOB's forms are the stand-in's list of the bank.)
// SICOOB's form list chosen while the row is not being edited: the row goes into edit and takes the form and its
// description; a row that cannot be edited keeps its form and the list shows it again.
TEST_F(ModalidadePesquisas, SicoobFormListOutsideEdit)
{
    linha(1, 756, "01");
    edita(1, [&] {
        dataset::Query &m = *editor->MainTable;
        auto *lista = editor->controle<QComboBox>(QStringLiteral("DBLkC_ModalidadeSicoob"));
        ASSERT_NE(lista, nullptr);
        const int contas = lista->findData(QStringLiteral("11"));
        const int credito = lista->findData(QStringLiteral("01"));
        ASSERT_GE(contas, 0);
        ASSERT_GE(credito, 0);
        EXPECT_EQ(lista->currentIndex(), credito);
        m.Cancel();
        lista->setCurrentIndex(contas);
        Q_EMIT lista->activated(contas);
        EXPECT_EQ(m.State(), dataset::dsEdit);
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("11"));
        EXPECT_EQ(campo("DESCRICAO_MODALIDADE").AsString(), QStringLiteral("Pagamento de Contas e Tributos com Código de Barras"));
        // Not editable: the row's form shown again.
        m.Cancel();
        detalhe->DS_Titulo_Modalidade->SetAutoEdit(false);
        lista->setCurrentIndex(contas);
        Q_EMIT lista->activated(contas);
        EXPECT_EQ(m.State(), dataset::dsBrowse);
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("01"));
        EXPECT_EQ(lista->currentIndex(), credito);
        detalhe->DS_Titulo_Modalidade->SetAutoEdit(true);
    });
}

// Every bank's form list behaves as SICOOB's outside edit: the row goes into edit and takes the form chosen; a row
// that cannot be edited keeps its form and the list shows it again (HSBC's empty entry too).
TEST_F(ModalidadePesquisas, FormListsOfEveryBankOutsideEdit)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (399, 'HSBC')"));
    const struct
    {
        int banco;
        const char *lista, *guardada, *escolhida;
    } casos[] = {{1, "dbFormaLancamento", "01", "05"}, {341, "dbFormaLancamentoItau", "01", "05"}, {399, "DBComboBox2", "01", "05"},
                 {399, "DBComboBox2", "01", ""}, {237, "DBCBFormaLancamentoBradesco", "01", "03"}};
    int id = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.lista) + " " + c.escolhida);
        linha(++id, c.banco, c.guardada);
        edita(id, [&] {
            dataset::Query &m = *editor->MainTable;
            auto *lista = editor->controle<QComboBox>(QString::fromLatin1(c.lista));
            ASSERT_NE(lista, nullptr);
            const int guardada = lista->findData(QString::fromLatin1(c.guardada));
            const int escolhida = lista->findData(QString::fromLatin1(c.escolhida));
            ASSERT_GE(guardada, 0);
            ASSERT_GE(escolhida, 0);
            const bool vazia = *c.escolhida == '\0';
            m.Cancel();
            lista->setCurrentIndex(escolhida);
            Q_EMIT lista->activated(escolhida);
            EXPECT_EQ(m.State(), vazia ? dataset::dsBrowse : dataset::dsEdit);
            EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QString::fromLatin1(vazia ? c.guardada : c.escolhida));
            EXPECT_EQ(lista->currentIndex(), vazia ? guardada : escolhida);
            m.Cancel();
            detalhe->DS_Titulo_Modalidade->SetAutoEdit(false);
            lista->setCurrentIndex(escolhida);
            Q_EMIT lista->activated(escolhida);
            EXPECT_EQ(m.State(), dataset::dsBrowse);
            EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QString::fromLatin1(c.guardada));
            EXPECT_EQ(lista->currentIndex(), guardada);
            detalhe->DS_Titulo_Modalidade->SetAutoEdit(true);
        });
    }
}

// Citibank's branch and Unibanco's GPS look-ups outside edit: the row goes into edit and takes the value as text; a
// row that cannot be edited asks nothing and takes nothing.
TEST_F(ModalidadePesquisas, CitibankBranchAndUnibancoGpsLookUpsOutsideEdit)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (409, 'Unibanco'), (745, 'Citibank')"));
    const struct
    {
        int banco;
        const char *forma, *botao, *coluna, *valor;
    } casos[] = {{745, "073", "psqFilialCitiBank", "CODIGO_FILIAL", "0012"},
                 {409, "07", "psqCodPagGPSUnb", "CODIGO_RECEITA_TRIBUTO", "2100"},
                 {409, "07", "psqTipoDocUnb", "TIPO_DOCUMENTO", "3"}};
    int id = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.botao);
        linha(++id, c.banco, c.forma);
        edita(id, [&] {
            dataset::Query &m = *editor->MainTable;
            m.Cancel();
            responde(QString::fromLatin1(c.valor));
            clica(c.botao);
            EXPECT_EQ(vezes, 1);
            EXPECT_EQ(m.State(), dataset::dsEdit);
            EXPECT_EQ(campo(c.coluna).AsString(), QString::fromLatin1(c.valor));
            m.Cancel();
            detalhe->DS_Titulo_Modalidade->SetAutoEdit(false);
            clica(c.botao);
            EXPECT_EQ(vezes, 1);
            EXPECT_EQ(m.State(), dataset::dsBrowse);
            EXPECT_TRUE(campo(c.coluna).IsNull());
            detalhe->DS_Titulo_Modalidade->SetAutoEdit(true);
            editor->abrePesquisa = {};
        });
    }
}

// The old Bradesco page's layout group: with a boleto bank it runs the bank's exit (the default type derived, the
// bank named); without one it only rebuilds the grid. The caption label follows the choice.
TEST_F(ModalidadePesquisas, OldBradescoLayoutRunsTheBankExit)
{
    exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO = 237"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (92, 341, 'Itau padrao', 1)"));
    linha(1, 237, "31");
    edita(1, [&] {
        ASSERT_TRUE(abaOferecida("TabBradesco"));
        auto *linhaDig = editor->controle<QRadioButton>(QStringLiteral("rg_Linha_Barra.1"));
        auto *barra = editor->controle<QRadioButton>(QStringLiteral("rg_Linha_Barra.0"));
        ASSERT_NE(linhaDig, nullptr);
        linhaDig->click();
        EXPECT_EQ(texto("lb_Linha_Barra"), QStringLiteral("Linha Digitável"));
        EXPECT_TRUE(campo("ID_TIPO_CODBAR").IsNull());
        EXPECT_EQ(texto("lbbanco"), QString());
        campo("CODIGO_BANCO_FORNECEDOR").SetValue(341);
        barra->click();
        EXPECT_EQ(texto("lb_Linha_Barra"), QStringLiteral("Código de Barra"));
        EXPECT_EQ(campo("ID_TIPO_CODBAR").AsInteger(), 92);
        EXPECT_EQ(texto("lbbanco"), QStringLiteral("Itau"));
        EXPECT_EQ(texto("lblTipoCodBar"), QStringLiteral("Itau padrao"));
    });
}

// HSBC's boleto page has its own "Cadastrar Bancos".
TEST_F(ModalidadePesquisas, HsbcBoletoPageOpensTheBankRegister)
{
    linha(1, 1, "31");
    int aberturas = 0;
    editor->abreCadastroBancos = [&](QWidget *) { ++aberturas; };
    edita(1, [&] {
        auto *b = editor->controle<QToolButton>(QStringLiteral("SpeedButton11"));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->toolTip(), QStringLiteral("Cadastrar Bancos"));
        b->click();
    });
    EXPECT_EQ(aberturas, 1);
}

} // namespace

namespace {

// The old Bradesco DOC sheet: leaving the full purpose group proposes the account type "01" for an empty one
// or the credit sheet's "1" and "2"; a DOC account type stays.
TEST_F(ModalidadePesquisas, LeavingTheDocPurposeProposesTheAccountType)
{
    exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO = 237"));
    linha(1, 237, "03");
    const struct
    {
        QVariant antes;
        const char *depois;
    } casos[] = {{QVariant(), "01"}, {QStringLiteral("1"), "01"}, {QStringLiteral("2"), "01"}, {QStringLiteral("12"), "12"}, {QStringLiteral("03"), "03"}};
    edita(1, [&] {
        auto *conta = editor->controle<ui::DBRadioGroup>(QStringLiteral("AdrockDBRadioGroup1"));
        ASSERT_NE(conta, nullptr);
        for (const auto &c : casos) {
            SCOPED_TRACE(c.antes.toString().toStdString());
            campo("TIPO_CONTA").SetValue(c.antes);
            editor->FinalidadeDocExit();
            EXPECT_EQ(campo("TIPO_CONTA").AsString(), QString::fromLatin1(c.depois));
        }
        // The group shows the row's account type.
        EXPECT_EQ(conta->ItemIndex(), 2);
    });
}

// Sofisa's second clear button of the bills-and-taxes code empties the code and the row's bar code.
TEST_F(ModalidadePesquisas, SofisaSecondClearButtonEmptiesTheCode)
{
    linha(1, 637, "11");
    edita(1, [&] {
        campo("CODIGO_BARRA_BOLETO").SetValue(QStringLiteral("82620000001234512342025013100000000000000000"));
        auto *codigo = editor->controle<QLineEdit>(QStringLiteral("EdtCodBarraSofisaCtaTriComCodigoBarra"));
        ASSERT_NE(codigo, nullptr);
        codigo->setText(QStringLiteral("8262"));
        clica("btnCodBarraSofisaCtaTriComCodigoBarra");
        EXPECT_EQ(codigo->text(), QString());
        EXPECT_TRUE(campo("CODIGO_BARRA_BOLETO").IsNull());
    });
}

} // namespace

namespace {

// The old Bradesco and HSBC forms of entry take no keys: only the mouse chooses.
TEST_F(ModalidadePesquisas, OldBradescoAndHsbcFormListsTakeNoKeys)
{
    exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO = 237"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR) VALUES (399, 'HSBC', 'PAGFOR')"));
    linha(1, 237, "01");
    linha(2, 399, "01");
    for (const auto &[id, nome] : {std::pair{1, "DBComboBox1"}, {2, "DBComboBox2"}}) {
        SCOPED_TRACE(nome);
        edita(id, [&] {
            auto *lista = editor->controle<QComboBox>(QString::fromLatin1(nome));
            ASSERT_NE(lista, nullptr);
            ASSERT_GT(lista->count(), 2);
            const int antes = lista->currentIndex();
            for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_A})
                QTest::keyClick(lista, k);
            EXPECT_EQ(lista->currentIndex(), antes);
            EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("01"));
        });
    }
}

} // namespace
