// A clerk pays an entry invoice's title by a boleto: from the invoice's payable title the detail window opens,
// a payment instruction is added on the Banco do Brasil page, the boleto's bar code typed and the instruction
// saved; what reaches the database is read back.
#include "tests/payables/windows/JanelasFixture.h"

#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DataControls.h"
#include "tests/support/OnModal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace korva;
using namespace korva::payables;

namespace {

// Itaú's boleto of R$ 1.920,00 due on the title's due date, 28/03/2026:
//   bank 341, currency 9, due-date factor 1399 (the factor restarted at 1000 on 22/02/2025, and 28/03/2026 is
//   399 days later), value 0000192000, free field 109 12345678 5 0057 12345 7 000.
//   The check digit (5th position): the other 43 digits weighted 2, 3, ..., 9, 2, ... from the right add up
//   to 809; 809 = 73 x 11 + 6, so the digit is 11 - 6 = 5.
const QString kCodigo = QStringLiteral("34195139900001920001091234567850057123457000");

class JornadaBoleto : public test::JanelasFixture
{
protected:
    void SetUp() override
    {
        JanelasFixture::SetUp();
        // The supplier is a company: its CNPJ and person type "J".
        exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET CGC = '11222333000181', TIPO_PESSOA = 'J' WHERE CODIGO_FORNECEDOR = 701"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (1, 'Banco do Brasil', 'CNAB 240', 1), (341, 'Itaú', 'CNAB 240', 0)"));
        // Itaú's boleto type and its field map of the bar code.
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (92, 341, 'Boleto Itaú', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) "
                            "VALUES (11, 92, 1, 'Banco', 'CODIGO_BANCO', 1, 3, 0), (12, 92, 2, 'Moeda', 'MOEDA', 4, 1, 0), "
                            "(13, 92, 3, 'Dígito', 'DIGITO_CODIGO_BARRA', 5, 1, 0), (14, 92, 4, 'Fator Vencimento', 'FATOR_VENCIMENTO', 6, 4, 0), "
                            "(15, 92, 5, 'Valor', 'VALOR_DOCUMENTO', 10, 10, 0), (16, 92, 6, 'Campo Livre', 'CAMPO_LIVRE', 20, 25, 0)"));
        // The entry invoice and its title.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, SITUACAO) "
                            "VALUES (500, 1, 701, 4711, '1', 'A')"));
        titulo(80, QStringLiteral("4711-1"), 1920, test::kHoje.addDays(10), QStringLiteral("M"));
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 500 WHERE SEQUENCIAL_TITULO_PAGAR = 80"));
    }

    QVariant armazenadoModalidade(const char *coluna)
    {
        return c->scalar(QStringLiteral("SELECT %1 FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 80").arg(QLatin1String(coluna)));
    }
};

TEST_F(JornadaBoleto, ABoletoTypedOnANewInstructionIsStoredWithItsValueAndACompanyAsPayee)
{
    detalhe->flag = QStringLiteral("Modifica");
    abre(80);
    TF_Titulo_Pagar_Detalhe_Modalidade *editor = detalhe->editorModalidade;
    ASSERT_NE(editor, nullptr);
    // What the clerk does in the editor; a failed step leaves the rest undone and the editor is closed.
    const auto digita = [&] {
        dataset::Query &m = *editor->MainTable;
        ASSERT_EQ(m.State(), dataset::dsInsert);
        // The paying bank typed and left.
        QTest::keyClicks(editor->DBEdit2, QStringLiteral("1"));
        editor->DBEdit2->UpdateRecord();
        ASSERT_EQ(m.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).AsInteger(), 1);
        ASSERT_TRUE(editor->DBEdit2Exit());
        ASSERT_TRUE(editor->abaVisivel(editor->controle(QStringLiteral("TabBrasil"))));
        // "Pagamento de Títulos de outros Bancos" in the bank's list.
        auto *lista = editor->controle<QComboBox>(QStringLiteral("dbFormaLancamento"));
        ASSERT_NE(lista, nullptr);
        const int indice = lista->findText(QStringLiteral("Pagamento de Títulos de outros Bancos"));
        ASSERT_GE(indice, 0);
        lista->setCurrentIndex(indice);
        Q_EMIT lista->activated(indice);
        EXPECT_EQ(m.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString(), QStringLiteral("31"));
        // The boleto's bank: Itaú, whose default type brings its field map.
        auto *bancoBoleto = editor->controle<QLineEdit>(QStringLiteral("dbtCodBancoFornBB"));
        ASSERT_NE(bancoBoleto, nullptr);
        bancoBoleto->setText(QStringLiteral("341"));
        m.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).SetValue(341);
        ASSERT_TRUE(editor->BancoBoletoExit(QStringLiteral("dbtCodBancoFornBB")));
        EXPECT_EQ(m.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).AsInteger(), 92);
        // The bar code typed; leaving the edit checks its digit, Enter takes it apart.
        auto *codigo = editor->controle<QLineEdit>(QStringLiteral("edtCodBarBB"));
        ASSERT_NE(codigo, nullptr);
        codigo->setText(kCodigo);
        clearMessages();
        ASSERT_TRUE(editor->CodigoBarraExit(QStringLiteral("edtCodBarBB")));
        editor->CodigoBarraEnter(QStringLiteral("edtCodBarBB"));
        EXPECT_EQ(mostrados(), QStringList());
        editor->B_Grava->click();
        EXPECT_EQ(mostrados(), QStringList());
    };
    int detalhes = 0;
    int editores = 0;
    test::onModal(
        [&](QWidget *) {
            // "Modalidade Pagamento": Adiciona opens the editor on a new row.
            test::onModal(
                [&](QWidget *) {
                    digita();
                    if (editor->MainTable->State() != dataset::dsBrowse)
                        editor->MainTable->Cancel();
                    if (editor->isVisible())
                        editor->close();
                },
                &editores);
            detalhe->SpeedButton1->click();
            if (janela->Q_TituloPagar->State() != dataset::dsBrowse)
                janela->Q_TituloPagar->Cancel();
            if (detalhe->isVisible())
                detalhe->close();
        },
        &detalhes);
    janela->B_AlteraClick();
    EXPECT_EQ(detalhes, 1);
    EXPECT_EQ(editores, 1);

    ASSERT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 80")).toInt(), 1);
    EXPECT_EQ(armazenadoModalidade("CODIGO_BARRA_BOLETO").toString(), kCodigo);
    EXPECT_EQ(armazenadoModalidade("CODIGO_BANCO_MODALIDADE").toInt(), 1);
    EXPECT_EQ(armazenadoModalidade("MODALIDADE_PAGAMENTO").toString(), QStringLiteral("31"));
    // The value: the boleto's R$ 1.920,00, which is what the instruction pays.
    EXPECT_DOUBLE_EQ(armazenadoModalidade("VALOR_DOCUMENTO").toDouble(), 1920.00);
    EXPECT_DOUBLE_EQ(armazenadoModalidade("VALOR").toDouble(), 1920.00);
    // The due date: the boleto's factor stands for the title's due date, which stays as it was.
    EXPECT_EQ(armazenadoModalidade("FATOR_VENCIMENTO").toString(), QStringLiteral("1399"));
    EXPECT_EQ(armazenado("DATA_VENCIMENTO", 80).toDate(), test::kHoje.addDays(10));
    // The payee: the supplier, a company.
    EXPECT_EQ(armazenadoModalidade("CNPJ_CPF_FAVORECIDO").toString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(armazenadoModalidade("TIPO_PESSOA_FAVORECIDO").toString(), QStringLiteral("J"));
    EXPECT_EQ(armazenadoModalidade("RAZAO_SOCIAL_FAVORECIDO").toString(), QStringLiteral("Curtume Vale Verde Ltda"));
}

} // namespace
