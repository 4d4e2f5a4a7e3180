#include "tests/payables/windows/ModalidadeFixture.h"

#include "platform/ui/DataControls.h"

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

} // namespace
