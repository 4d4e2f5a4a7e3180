#include "tests/payables/windows/ModalidadeFixture.h"

#include "platform/ui/DataControls.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace korva::payables;
using namespace korva;

namespace {

using test::ModalidadeEditor;

// Leaving the paying bank: the favoured party's bank proposed, the bank's name and layout, the refusal of a
// bank that cannot carry an electronic payment.
class ModalidadeBancos : public ModalidadeEditor
{
protected:
    void SetUp() override
    {
        ModalidadeEditor::SetUp();
        exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'S', LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO IN (1, 41)"));
        exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'S' WHERE CODIGO_BANCO = 237"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (341, 'Itau', 'PAGFOR', 'S'), "
                            "(33, 'Santander', NULL, 'S')"));
        exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET CODIGO_BANCO = 237 WHERE CODIGO_FORNECEDOR = 701"));
    }
    dataset::Field &campo(const char *nome) { return editor->MainTable->FieldByName(QString::fromLatin1(nome)); }
    int abasVisiveis() const
    {
        int n = 0;
        for (int i = 0; i < editor->PageControl1->count(); ++i)
            n += editor->PageControl1->isTabVisible(i) ? 1 : 0;
        return n;
    }
};

TEST_F(ModalidadeBancos, PayingBankChecksNameLayoutAndTab)
{
    linha(1, 1, "01");
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = 341 WHERE ID_TITULO_PAGAR_MODALIDADE = 1"));
    const struct
    {
        int banco;
        bool aceito;
        const char *aba; // the one tab offered after the exit
        const char *nome;
    } casos[] = {
        {237, true, "TabBradescoCNAB240", "Bradesco"},
        {41, true, "tabBanrisul", "Banrisul"},
        {104, false, nullptr, ""}, // registered, but not for electronic remittance
        {33, false, nullptr, "Santander"}, // remittance without a layout: named, still refused
        {999, false, nullptr, ""},
    };
    edita(1, [&] {
        for (const auto &k : casos) {
            SCOPED_TRACE(k.banco);
            campo("CODIGO_BANCO_MODALIDADE").SetValue(k.banco);
            // Another bank typed on the tab: an edited row gets its stored account bank back.
            campo("CODIGO_BANCO_FORNECEDOR").SetValue(104);
            clearMessages();
            EXPECT_EQ(editor->DBEdit2Exit(), k.aceito);
            EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 341);
            EXPECT_EQ(editor->lblBancoModalidade->text(), QString::fromUtf8(k.nome));
            if (k.aceito) {
                EXPECT_EQ(mostrados(), QStringList());
                EXPECT_EQ(abasVisiveis(), 1);
                EXPECT_TRUE(abaOferecida(k.aba));
            } else {
                EXPECT_EQ(mostrados(), QStringList{QStringLiteral("error:Banco não Localizado! Por favor, verifique!")});
                EXPECT_EQ(abasVisiveis(), 0);
            }
        }
        // Bradesco with another layout: the other Bradesco tab.
        exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO = 237"));
        campo("CODIGO_BANCO_MODALIDADE").SetValue(237);
        EXPECT_TRUE(editor->DBEdit2Exit());
        EXPECT_TRUE(abaOferecida("TabBradesco"));
        EXPECT_FALSE(abaOferecida("TabBradescoCNAB240"));
        // An empty bank: no message, every tab hidden, the account bank untouched.
        campo("CODIGO_BANCO_FORNECEDOR").SetValue(104);
        campo("CODIGO_BANCO_MODALIDADE").Clear();
        clearMessages();
        EXPECT_TRUE(editor->DBEdit2Exit());
        EXPECT_EQ(mostrados(), QStringList());
        EXPECT_EQ(abasVisiveis(), 0);
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 104);
    });
}

// A stored row without an account bank falls back on the supplier's bank, then on an active account of its
// entity; with neither, 0.
TEST_F(ModalidadeBancos, EditedRowWithoutStoredBankTakesSupplierThenAccount)
{
    linha(1, 1, "01");
    const struct
    {
        const char *fornecedor; // the supplier's bank
        const char *conta;      // the entity's active account's bank
        int espera;
    } casos[] = {{"237", "33", 237}, {"NULL", "33", 33}, {"NULL", "NULL", 0}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.espera);
        exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET CODIGO_BANCO = %1 WHERE CODIGO_FORNECEDOR = 701").arg(QString::fromLatin1(k.fornecedor)));
        exec(QStringLiteral("UPDATE KORVA_FIN.CONTA_CORRENTE_ENTIDADE SET CODIGO_BANCO = %1 WHERE ID_CONTA_CORRENTE_ENTIDADE = 55").arg(QString::fromLatin1(k.conta)));
        edita(1, [&] {
            campo("CODIGO_BANCO_FORNECEDOR").SetValue(104);
            EXPECT_TRUE(editor->DBEdit2Exit());
            EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), k.espera);
        });
    }
}

// The paying bank's look-up lists only banks enabled for electronic remittance and runs the bank's check at
// once; a cancelled one changes nothing. F3 in the bank's edit opens it.
TEST_F(ModalidadeBancos, PayingBankLookUpRunsTheCheck)
{
    linha(1, 1, "01");
    edita(1, [&] {
        QStringList pedidos;
        QVariant resposta = 237;
        editor->abrePesquisa = [&](const payables::PesquisaCadastro &p) {
            pedidos << p.sql;
            return resposta;
        };
        QTest::keyClick(editor->DBEdit2, Qt::Key_F3);
        ASSERT_EQ(pedidos.size(), 1);
        EXPECT_TRUE(pedidos[0].contains(QStringLiteral("REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL")));
        EXPECT_EQ(campo("CODIGO_BANCO_MODALIDADE").AsInteger(), 237);
        EXPECT_TRUE(abaOferecida("TabBradescoCNAB240"));
        EXPECT_EQ(editor->lblBancoModalidade->text(), QStringLiteral("Bradesco"));
        resposta = QVariant();
        editor->SpeedButton6->click();
        EXPECT_EQ(pedidos.size(), 2);
        EXPECT_EQ(campo("CODIGO_BANCO_MODALIDADE").AsInteger(), 237);
        EXPECT_TRUE(abaOferecida("TabBradescoCNAB240"));
        editor->abrePesquisa = {};
    });
}

// Citibank's branch: its name when the credit page is shown and when the code is left; the look-up writes
// the code only.
TEST_F(ModalidadeBancos, CitibankBranchNameFollowsTheCode)
{
    linha(1, 745, "073");
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_FILIAL = '016' WHERE ID_TITULO_PAGAR_MODALIDADE = 1"));
    edita(1, [&] {
        auto *nome = editor->controle<QLabel>(QStringLiteral("lblFilialCitiBank"));
        ASSERT_NE(nome, nullptr);
        EXPECT_TRUE(editor->visivel(QStringLiteral("pnlFilialCCCtb")));
        EXPECT_EQ(nome->text(), QStringLiteral("RIBEIRÃO PRETO"));
        editor->abrePesquisa = [&](const payables::PesquisaCadastro &) { return QVariant(QStringLiteral("021")); };
        QTest::keyClick(editor->controle(QStringLiteral("dbeFilialCitiBank")), Qt::Key_F3);
        EXPECT_EQ(campo("CODIGO_FILIAL").AsString(), QStringLiteral("021"));
        EXPECT_EQ(nome->text(), QStringLiteral("RIBEIRÃO PRETO"));
        editor->dbeFilialCitiBankExit();
        EXPECT_EQ(nome->text(), QStringLiteral("CAMPO GRANDE"));
        campo("CODIGO_FILIAL").SetValue(QStringLiteral("999"));
        editor->dbeFilialCitiBankExit();
        EXPECT_EQ(nome->text(), QString());
        editor->abrePesquisa = {};
    });
}

// Banrisul's clearing house is bound to the row: DOC or TED on a form other than the PIX transfer drops the
// PIX key and keeps its controls off; PIX there is refused.
TEST_F(ModalidadeBancos, BanrisulClearingHouseAndThePixKey)
{
    linha(1, 41, "01");
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET TIPO_CHAVE = '02', CHAVE_PIX = 'A@B.COM' WHERE ID_TITULO_PAGAR_MODALIDADE = 1"));
    edita(1, [&] {
        auto *grupo = editor->controle<ui::DBRadioGroup>(QStringLiteral("rgpBanrisulCamaraCompensacao"));
        ASSERT_NE(grupo, nullptr);
        ASSERT_TRUE(grupo->isEnabled());
        clearMessages();
        grupo->button(1)->click();
        EXPECT_EQ(campo("CODIGO_COMPENSACAO").AsString(), QStringLiteral("018"));
        EXPECT_TRUE(campo("CHAVE_PIX").IsNull());
        EXPECT_TRUE(campo("TIPO_CHAVE").IsNull());
        EXPECT_FALSE(editor->controle(QStringLiteral("pnlBanrisulPix"))->isEnabled());
        EXPECT_EQ(mostrados(), QStringList());
        grupo->button(2)->click();
        EXPECT_EQ(mostrados(), QStringList{QStringLiteral("info:Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"")});
    });
}

// "Pagamento de FGTS" ticked on a new row makes the contributor type 2; a stored row keeps its own.
TEST_F(ModalidadeBancos, FgtsPaymentSetsTheContributorTypeOfANewRow)
{
    const auto marca = [&] {
        auto *caixa = editor->controle<ui::DBCheckBox>(QStringLiteral("ckPagFGTSBB"));
        ASSERT_NE(caixa, nullptr);
        ASSERT_TRUE(editor->visivel(QStringLiteral("ckPagFGTSBB")));
        caixa->click();
        EXPECT_EQ(campo("PAGAMENTO_FGTS").AsInteger(), 1);
    };
    novo([&] {
        campo("CODIGO_BANCO_MODALIDADE").SetValue(1);
        ASSERT_TRUE(editor->DBEdit2Exit());
        campo("MODALIDADE_PAGAMENTO").SetValue(QStringLiteral("11"));
        editor->ConfiguraFormaLancamento();
        marca();
        EXPECT_EQ(campo("TIPO_CONTRIBUINTE").AsInteger(), 2);
    });
    linha(1, 1, "11");
    edita(1, [&] {
        marca();
        EXPECT_TRUE(campo("TIPO_CONTRIBUINTE").IsNull());
    });
}

// The other banks' "Pagamento de FGTS" boxes, on their bills-and-taxes sheets, do the same on a new row.
TEST_F(ModalidadeBancos, FgtsBoxesOfTheDatabaseListBanks)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (756, 'Sicoob', 'PAGFOR', 'S'), "
                        "(637, 'Sofisa', 'PAGFOR', 'S')"));
    const struct
    {
        int banco;
        const char *caixa;
    } casos[] = {{756, "CkBPgtoFGTSSicoob"}, {637, "cxDBCheckBox1"}, {41, "cxDBCheckBox2"}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caixa);
        novo([&] {
            campo("CODIGO_BANCO_MODALIDADE").SetValue(k.banco);
            ASSERT_TRUE(editor->DBEdit2Exit());
            campo("MODALIDADE_PAGAMENTO").SetValue(QStringLiteral("11"));
            auto *caixa = editor->controle<ui::DBCheckBox>(QString::fromLatin1(k.caixa));
            ASSERT_NE(caixa, nullptr);
            EXPECT_EQ(caixa->text(), QStringLiteral("Pagamento de FGTS"));
            caixa->click();
            EXPECT_EQ(campo("PAGAMENTO_FGTS").AsInteger(), 1);
            EXPECT_EQ(campo("TIPO_CONTRIBUINTE").AsInteger(), 2);
        });
    }
}

// The PIX key-type groups are bound to the row: a type chosen is stored, the key's limit follows it; Itaú
// empties the key, Bradesco keeps it.
TEST_F(ModalidadeBancos, PixKeyTypeGroupsStoreTheTypeAndSetTheLimit)
{
    exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 240' WHERE CODIGO_BANCO = 237"));
    linha(1, 341, "45");
    linha(2, 237, "45");
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET TIPO_CHAVE = '02', CHAVE_PIX = 'A@B.COM' WHERE ID_TITULO_PAGAR_MODALIDADE IN (1, 2)"));
    const struct
    {
        int id;
        const char *grupo;
        const char *chave;
        bool esvazia;
    } casos[] = {{1, "cxTipoChave", "memoChave", true}, {2, "cxDBRG_tipo_chave_pix", "DBM_chave_pix", false}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.grupo);
        edita(k.id, [&] {
            auto *grupo = editor->controle<ui::DBRadioGroup>(QString::fromLatin1(k.grupo));
            ASSERT_NE(grupo, nullptr);
            EXPECT_EQ(grupo->ItemIndex(), 1); // "E-mail" read from the row
            ASSERT_TRUE(grupo->isEnabled());
            QLineEdit *chave = edit(k.chave);
            ASSERT_NE(chave, nullptr);
            EXPECT_EQ(chave->text(), QStringLiteral("A@B.COM"));
            grupo->button(3)->click(); // "Chave Aleatória"
            EXPECT_EQ(campo("TIPO_CHAVE").AsString(), QStringLiteral("04"));
            EXPECT_EQ(chave->maxLength(), 40);
            EXPECT_EQ(campo("CHAVE_PIX").AsString(), k.esvazia ? QString() : QStringLiteral("A@B.COM"));
            EXPECT_EQ(chave->text(), k.esvazia ? QString() : QStringLiteral("A@B.COM"));
            grupo->button(0)->click(); // "Telefone"
            EXPECT_EQ(campo("TIPO_CHAVE").AsString(), QStringLiteral("01"));
            EXPECT_EQ(chave->maxLength(), 14);
        });
    }
}

// Banrisul: a real key locks the favoured account and its bank look-up; "Dados Bancários" frees them.
TEST_F(ModalidadeBancos, BanrisulKeyTypeLocksTheFavouredAccount)
{
    linha(1, 41, "45");
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET TIPO_CHAVE = '03', CHAVE_PIX = '39053344705' WHERE ID_TITULO_PAGAR_MODALIDADE = 1"));
    const char *const conta[] = {"edtBanrisulBancoFornecedor", "edtBanrisulAgencia", "edtBanrisulDigitoAgencia", "edtBanrisulConta", "edtBanrisulDigitoConta"};
    edita(1, [&] {
        const auto bloqueada = [&](bool espera) {
            for (const char *c : conta) {
                QLineEdit *e = edit(c);
                ASSERT_NE(e, nullptr) << c;
                EXPECT_EQ(e->isReadOnly(), espera) << c;
            }
            EXPECT_EQ(editor->controle(QStringLiteral("btnBanrisulBancoFornecedor"))->isEnabled(), !espera);
        };
        auto *grupo = editor->controle<ui::DBRadioGroup>(QStringLiteral("ckb_Banrisul_tipo_chave_pix"));
        ASSERT_NE(grupo, nullptr);
        ASSERT_EQ(grupo->Items().size(), 5);
        EXPECT_EQ(grupo->ItemIndex(), 2);
        bloqueada(true); // as shown: CPF/CNPJ
        grupo->button(4)->click();
        EXPECT_EQ(campo("TIPO_CHAVE").AsString(), QStringLiteral("05"));
        bloqueada(false);
        grupo->button(1)->click();
        bloqueada(true);
        // Another form of entry turns the group off and frees the account.
        campo("MODALIDADE_PAGAMENTO").SetValue(QStringLiteral("01"));
        editor->ConfiguraFormaLancamento();
        bloqueada(false);
    });
}

// Unibanco's tax sheet: the GPS code and the document type come from the GPS list, each writing its own column;
// F3 asks only while the GPS button is offered (form "07").
TEST_F(ModalidadeBancos, UnibancoGpsCodeAndDocumentTypeLookUps)
{
    linha(1, 409, "07");
    edita(1, [&] {
        QList<payables::PesquisaCadastro> pedidos;
        QVariant resposta = QStringLiteral("2100");
        editor->abrePesquisa = [&](const payables::PesquisaCadastro &p) {
            pedidos << p;
            return resposta;
        };
        ASSERT_TRUE(editor->visivel(QStringLiteral("psqCodPagGPSUnb")));
        QTest::keyClick(editor->controle(QStringLiteral("dbeCodReceitaUnb")), Qt::Key_F3);
        ASSERT_EQ(pedidos.size(), 1);
        EXPECT_EQ(pedidos[0].sql, SQLTipoDocUnb());
        EXPECT_EQ(pedidos[0].resultado, 1);
        EXPECT_FALSE(pedidos[0].palavra);
        EXPECT_EQ(campo("CODIGO_RECEITA_TRIBUTO").AsString(), QStringLiteral("2100"));
        EXPECT_TRUE(campo("TIPO_DOCUMENTO").IsNull());
        resposta = QStringLiteral("3");
        QTest::keyClick(editor->controle(QStringLiteral("dbeTipoDocUnb")), Qt::Key_F3);
        ASSERT_EQ(pedidos.size(), 2);
        EXPECT_EQ(pedidos[1].resultado, 3);
        EXPECT_EQ(campo("TIPO_DOCUMENTO").AsString(), QStringLiteral("3"));
        EXPECT_EQ(campo("CODIGO_RECEITA_TRIBUTO").AsString(), QStringLiteral("2100"));
        // A cancelled look-up writes nothing.
        resposta = QVariant();
        editor->PesquisaGpsUnibanco(false);
        EXPECT_EQ(campo("CODIGO_RECEITA_TRIBUTO").AsString(), QStringLiteral("2100"));
        // Another tax form hides the GPS button: F3 no longer asks.
        campo("MODALIDADE_PAGAMENTO").SetValue(QStringLiteral("05"));
        editor->ConfiguraFormaLancamento();
        ASSERT_FALSE(editor->visivel(QStringLiteral("psqCodPagGPSUnb")));
        QTest::keyClick(editor->controle(QStringLiteral("dbeCodReceitaUnb")), Qt::Key_F3);
        EXPECT_EQ(pedidos.size(), 3);
        editor->abrePesquisa = {};
    });
}

// The old Bradesco DOC sheet: the titularity chooses the purpose group; leaving it gives an empty purpose 1.
TEST_F(ModalidadeBancos, BradescoDocTedTitularityAndPurpose)
{
    exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO = 237"));
    linha(1, 237, "03");
    edita(1, [&] {
        auto *tipo = editor->controle<ui::DBRadioGroup>(QStringLiteral("AdrockRadioGroup2"));
        ASSERT_NE(tipo, nullptr);
        tipo->button(1)->click();
        EXPECT_EQ(campo("CAMPO_LIVRE").AsString(), QStringLiteral("D"));
        EXPECT_TRUE(editor->visivel(QStringLiteral("AdrockRadioGroup4")));
        EXPECT_FALSE(editor->visivel(QStringLiteral("AdrockRadioGroup3")));
        editor->TipoDocTedExit();
        EXPECT_EQ(campo("FINALIDADE_DOC").AsString(), QStringLiteral("1"));
        tipo->button(0)->click();
        EXPECT_EQ(campo("CAMPO_LIVRE").AsString(), QStringLiteral("C"));
        EXPECT_TRUE(editor->visivel(QStringLiteral("AdrockRadioGroup3")));
        EXPECT_FALSE(editor->visivel(QStringLiteral("AdrockRadioGroup4")));
        campo("FINALIDADE_DOC").SetValue(QStringLiteral("12"));
        editor->TipoDocTedExit();
        EXPECT_EQ(campo("FINALIDADE_DOC").AsString(), QStringLiteral("12"));
    });
}

// Santander's list: another entry proposes the supplier's bank and warns when the title asks for an electronic
// payment the entry cannot send; the current account asks for a Santander account and takes bank 33.
TEST_F(ModalidadeBancos, SantanderChoiceProposesTheSupplierBankAndWarns)
{
    janela->Q_TituloPagar->FieldByName(QStringLiteral("OBSERVACAO_PAGFOR")).SetValue(QStringLiteral("PAGAR VIA REMESSA"));
    linha(1, 33, "03");
    edita(1, [&] {
        auto *lista = editor->controle<QComboBox>(QStringLiteral("dbFormaLancamentoSantander"));
        ASSERT_NE(lista, nullptr);
        clearMessages();
        editor->FormaLancamentoChange(33, lista->findData(QStringLiteral("17")));
        EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("17"));
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 237); // the supplier's
        EXPECT_EQ(mostrados(), QStringList{QStringLiteral("warning:Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade "
                                                          "selecionada não permite o envio.\nPor Favor verificar.")});
        clearMessages();
        editor->FormaLancamentoChange(33, lista->findData(QStringLiteral("20")));
        EXPECT_EQ(mostrados(), QStringList());
        editor->FormaLancamentoChange(33, lista->findData(QStringLiteral("01")));
        EXPECT_EQ(mostrados(), QStringList{QStringLiteral("info:Atenção !\n\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para "
                                                          "efetuar o pagamento!!")});
        EXPECT_EQ(campo("CODIGO_BANCO_FORNECEDOR").AsInteger(), 33);
        EXPECT_EQ(campo("CODIGO_COMPENSACAO").AsString(), QStringLiteral("000"));
        clearMessages();
        editor->FormaLancamentoChange(33, lista->findData(QStringLiteral("01")));
        EXPECT_EQ(mostrados(), QStringList()); // now a Santander account
    });
}

// Itaú's PIX transfer takes the supplier's key into a row without one; a key already typed stays.
TEST_F(ModalidadeBancos, PixTransferTakesTheSuppliersKey)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET CHAVE_PIX = 'FORN@EXEMPLO.COM', TIPO_CHAVE = '02' WHERE CODIGO_FORNECEDOR = 701"));
    linha(1, 341, "01");
    linha(2, 341, "01");
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET CHAVE_PIX = 'MINHA-CHAVE', CODIGO_BANCO_FORNECEDOR = 341 "
                        "WHERE ID_TITULO_PAGAR_MODALIDADE = 2"));
    const struct
    {
        int id;
        const char *chave;
    } casos[] = {{1, "FORN@EXEMPLO.COM"}, {2, "MINHA-CHAVE"}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.id);
        edita(k.id, [&] {
            auto *lista = editor->controle<QComboBox>(QStringLiteral("dbFormaLancamentoItau"));
            editor->FormaLancamentoChange(341, lista->findData(QStringLiteral("45")));
            EXPECT_EQ(campo("MODALIDADE_PAGAMENTO").AsString(), QStringLiteral("45"));
            EXPECT_EQ(campo("CHAVE_PIX").AsString(), QString::fromLatin1(k.chave));
            EXPECT_EQ(campo("TIPO_CHAVE").AsString(), QStringLiteral("02"));
            EXPECT_TRUE(campo("CODIGO_BANCO_FORNECEDOR").IsNull());
            EXPECT_EQ(campo("FINALIDADE_DOC").AsString(), QStringLiteral("20"));
        });
    }
}

// A new Banrisul row set to the PIX transfer: clearing "009", the favoured account dropped, the supplier's key taken,
// and the account locked by the key's type; the last code handled is kept for the next change.
TEST_F(ModalidadeBancos, NewBanrisulPixTransferTakesTheDefaults)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET CHAVE_PIX = '39053344705', TIPO_CHAVE = '03' WHERE CODIGO_FORNECEDOR = 701"));
    novo([&] {
        campo("CODIGO_BANCO_MODALIDADE").SetValue(41);
        ASSERT_TRUE(editor->DBEdit2Exit());
        campo("MODALIDADE_PAGAMENTO").SetValue(QStringLiteral("45"));
        editor->ConfiguraFormaLancamento();
        EXPECT_EQ(campo("CODIGO_COMPENSACAO").AsString(), QStringLiteral("009"));
        EXPECT_TRUE(campo("CODIGO_BANCO_FORNECEDOR").IsNull());
        EXPECT_EQ(campo("CHAVE_PIX").AsString(), QStringLiteral("39053344705"));
        EXPECT_EQ(campo("TIPO_CHAVE").AsString(), QStringLiteral("03"));
        EXPECT_EQ(editor->V_ModalidadePagamento, QStringLiteral("45"));
        EXPECT_TRUE(edit("edtBanrisulConta")->isReadOnly());
    });
}

} // namespace
