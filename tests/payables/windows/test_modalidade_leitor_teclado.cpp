// The bar-code reader that types (a keyboard reader): on the Banco do Brasil page of a payment instruction the
// clerk types the boleto's bank, the bank's default bar-code type comes in, the reader sends the 44 digits and
// Enter, and the field grid shows the boleto taken apart; a misread code is refused by its check digit.
#include "tests/payables/windows/ModalidadeFixture.h"

#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace korva;
using namespace korva::payables;

namespace {

using test::ModalidadeEditor;

class LeitorTeclado : public ModalidadeEditor
{
protected:
    void SetUp() override
    {
        ModalidadeEditor::SetUp();
        // Each bank's default boleto type and the bar code's field map (the layout of every bank's boleto).
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES "
                            "(95, 237, 'Boleto Bradesco', 1), (94, 237, 'Outro Bradesco', 0), (96, 1, 'Boleto BB', 1)"));
        int chave = 20;
        for (int tipo : {94, 95, 96})
            for (const auto &[ordem, descricao, campo, posicao, tamanho] :
                 {std::tuple{1, "Banco", "CODIGO_BANCO", 1, 3}, {2, "Moeda", "MOEDA", 4, 1}, {3, "Dígito", "DIGITO_CODIGO_BARRA", 5, 1},
                  {4, "Fator Vencimento", "FATOR_VENCIMENTO", 6, 4}, {5, "Valor", "VALOR_DOCUMENTO", 10, 10},
                  {6, "Campo Livre", "CAMPO_LIVRE", 20, 25}})
                exec(QStringLiteral("INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, "
                                    "POSICAO, TAMANHO, TIPO) VALUES (:K, :T, :O, :D, :C, :P, :N, 0)"),
                     {{QStringLiteral("K"), chave++}, {QStringLiteral("T"), tipo}, {QStringLiteral("O"), ordem},
                      {QStringLiteral("D"), QString::fromUtf8(descricao)}, {QStringLiteral("C"), QString::fromLatin1(campo)},
                      {QStringLiteral("P"), posicao}, {QStringLiteral("N"), tamanho}});
        // Banco do Brasil sends the plant's payments ("CNAB 240").
        exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 1, LEIAUTE_PAGFOR = 'CNAB 240' WHERE CODIGO_BANCO = 1"));
        // The instruction: Banco do Brasil pays a boleto ("Pagamento de Títulos de outros Bancos").
        linha(1, 1, "31");
    }
    // What the grid shows in the row captioned `descricao`.
    QString naGrade(const char *descricao)
    {
        for (int r = 0; r < editor->grdBoleto->rowCount(); ++r)
            if (editor->grdBoleto->item(r, 0) && editor->grdBoleto->item(r, 0)->text() == QString::fromUtf8(descricao))
                return editor->grdBoleto->item(r, 1) ? editor->grdBoleto->item(r, 1)->text() : QString();
        return QStringLiteral("(sem linha)");
    }
    void digita(QLineEdit *e, const QString &texto)
    {
        e->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(e->hasFocus()) << e->objectName().toStdString() << " " << mostrados().join(QLatin1Char('|')).toStdString();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
};

// Real boletos (public test data of boleto libraries):
//   Bradesco 2379 1 5561 0000295978 1172090017589645104030050: due factor 5561 (28/12/2012), R$ 2.959,78 (the grid
//   shows the value in reais, as money is written in Brazil: 2.959,78);
//   Banco do Brasil 0019 3 8168 0009301578 1234001001030690008975512: due factor 8168 (17/02/2020), R$ 93.015,78.
struct Boleto
{
    const char *caso, *banco, *codigo;
    int tipo;
    const char *fator, *valor, *campoLivre;
    double valorDocumento;
};
const Boleto kBoletos[] = {
    {"Bradesco", "237", "23791556100002959781172090017589645104030050", 95, "5561", "2.959,78", "1172090017589645104030050", 2959.78},
    {"Banco do Brasil", "1", "00193816800093015781234001001030690008975512", 96, "8168", "93.015,78", "1234001001030690008975512", 93015.78},
};

TEST_F(LeitorTeclado, TheReadersDigitsAndEnterFillTheFieldGrid)
{
    for (const Boleto &b : kBoletos) {
        SCOPED_TRACE(b.caso);
        edita(1, [&] {
            dataset::Query &m = *editor->MainTable;
            ASSERT_TRUE(editor->abaVisivel(editor->controle(QStringLiteral("TabBrasil"))));
            editor->activateWindow();
            QApplication::processEvents();
            // The boleto's bank typed and left: its default type is preselected and shown.
            digita(edit("dbtCodBancoFornBB"), QString::fromLatin1(b.banco));
            digita(edit("edtCodBarBB"), QString());
            EXPECT_EQ(m.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).AsInteger(), b.tipo) << "the bank's default bar-code type";
            EXPECT_EQ(edit("dbtTipoCodBarBB")->text(), QString::number(b.tipo));
            // The reader: 44 digits and Enter, the focus still in the code edit.
            clearMessages();
            QTest::keyClicks(edit("edtCodBarBB"), QString::fromLatin1(b.codigo));
            QTest::keyClick(edit("edtCodBarBB"), Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(mostrados(), QStringList());
            EXPECT_EQ(naGrade("Fator Vencimento").toStdString(), b.fator);
            EXPECT_EQ(naGrade("Valor").toStdString(), b.valor);
            EXPECT_EQ(naGrade("Campo Livre").toStdString(), b.campoLivre);
            EXPECT_EQ(m.FieldByName(QStringLiteral("FATOR_VENCIMENTO")).AsString(), QString::fromLatin1(b.fator));
            EXPECT_EQ(m.FieldByName(QStringLiteral("CAMPO_LIVRE")).AsString(), QString::fromLatin1(b.campoLivre));
            EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("VALOR_DOCUMENTO")).AsFloat(), b.valorDocumento);
            EXPECT_EQ(m.FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).AsString(), QString::fromLatin1(b.codigo));
            // The grid's values go back into the row as the save writes them, the thousands separator no part of the number.
            editor->SetaValorCampoBoleto(true);
            EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("VALOR_DOCUMENTO")).AsFloat(), b.valorDocumento);
            EXPECT_EQ(m.FieldByName(QStringLiteral("CAMPO_LIVRE")).AsString(), QString::fromLatin1(b.campoLivre));
        });
    }
}

// A misread (one digit of the value changed, so the general check digit no longer fits) is refused when Enter
// comes, with the check-digit message (once); the grid is not filled.
TEST_F(LeitorTeclado, AMisreadCodeIsRefusedOnEnter)
{
    edita(1, [&] {
        editor->activateWindow();
        QApplication::processEvents();
        dataset::Query &m = *editor->MainTable;
        digita(edit("dbtCodBancoFornBB"), QStringLiteral("237"));
        digita(edit("edtCodBarBB"), QString());
        clearMessages();
        QTest::keyClicks(edit("edtCodBarBB"), QStringLiteral("23791556100002959791172090017589645104030050"));
        QTest::keyClick(edit("edtCodBarBB"), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(mostrados(), QStringList{QStringLiteral("error:Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!")});
        EXPECT_TRUE(m.FieldByName(QStringLiteral("FATOR_VENCIMENTO")).IsNull());
        EXPECT_EQ(naGrade("Valor").trimmed().toStdString(), "");
        EXPECT_TRUE(edit("edtCodBarBB")->hasFocus()) << "the focus stays for another reading";
    });
}

} // namespace
