// The referenced-documents dialog offscreen on the backend under test: each kind of the invoice typed into
// its tab, saved and read back; the tab of the kind is the only one shown; a refusal keeps the dialog open.
#include "items/windows/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
#include "platform/core/Messages.h"
#include "tests/items/core/DocumentosFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>

using namespace korva;
using namespace korva::items;

namespace {

using Janela = TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo;

class DocumentosJanela : public test::DocumentosFixture
{
protected:
    // Types `texto` into the edit of `coluna` on the open tab and leaves it.
    static void digita(Janela &j, const char *coluna, const QString &texto)
    {
        QLineEdit *e = j.edit(QString::fromLatin1(coluna));
        ASSERT_NE(e, nullptr) << coluna;
        e->setFocus();
        e->setText(texto);
        Q_EMIT e->editingFinished();
    }
    core::DialogScript dialogos{[](const QString &d) { ADD_FAILURE() << "dialog: " << d.toStdString(); }};
};

TEST_F(DocumentosJanela, EachKindIsTypedSavedAndReadBack)
{
    const struct
    {
        const char *tipo;
        const char *aba;
        std::function<void(Janela &)> digitar;
        const char *coluna;
        int esperado;
        QString tipoGravado;
    } casos[] = {
        {"NE", "tsNotaEntrada",
         [](Janela &j) {
             digita(j, "CODIGO_FORNECEDOR", QStringLiteral("12345678000199"));
             EXPECT_EQ(j.edit(QStringLiteral("CLIENTE_FORNECEDOR"))->text(), QStringLiteral("Transportes Rio Claro"));
             digita(j, "NUMERO_DOCUMENTO", QStringLiteral("4400"));
             EXPECT_EQ(j.edit(QStringLiteral("SERIE"))->text(), QStringLiteral("1"));
         },
         "NOTA_ENTRADA_RELACIONADA", 101, QStringLiteral("E")},
        {"NS", "tsNotaSaida", [](Janela &j) { digita(j, "NUMERO_DOCUMENTO", QStringLiteral("81002")); }, "NOTA_SAIDA_RELACIONADA", 302, QStringLiteral("S")},
        {"RG", "tsRecebimento",
         [](Janela &j) {
             digita(j, "ID_NOTA_FISCAL_PRODUTOR", QStringLiteral("27"));
             EXPECT_EQ(j.edit(QStringLiteral("DESCRICAO_NOTA"))->text(), QStringLiteral("3321 - 20/02/2026"));
         },
         "ID_RECEBIMENTO_GADO", 17, QStringLiteral("R")},
        {"NP", "tsNotaProdutor",
         [](Janela &j) {
             // A new row starts with model 4 and species "NFP".
             EXPECT_EQ(j.edit(QStringLiteral("NP_MODELO_DOCUMENTO_FISCAL"))->text(), QStringLiteral("4"));
             EXPECT_EQ(j.edit(QStringLiteral("ESPECIE"))->text(), QStringLiteral("NFP"));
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
         },
         "ID_CTE", 9, QStringLiteral("C")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tipo);
        conn().execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS"));
        Janela janela(conn(), referenciadora(caso.tipo));
        janela.show();
        QApplication::processEvents();
        EXPECT_EQ(janela.PageControl1->currentWidget()->objectName(), QString::fromLatin1(caso.aba));
        for (int i = 0; i < janela.PageControl1->count(); ++i)
            EXPECT_EQ(janela.PageControl1->isTabVisible(i), janela.PageControl1->widget(i)->objectName() == QString::fromLatin1(caso.aba));
        caso.digitar(janela);
        janela.B_GravaClick();
        EXPECT_EQ(janela.result(), QDialog::Accepted);
        const std::vector<LinhaDocumento> lidas = documentosDaNota(conn(), 100);
        ASSERT_EQ(lidas.size(), 1u);
        EXPECT_EQ(lidas[0].value(QString::fromLatin1(caso.coluna)).toInt(), caso.esperado);
        EXPECT_EQ(lidas[0].value(QStringLiteral("TIPO")).toString(), caso.tipoGravado);
    }
    EXPECT_EQ(dialogos.shown().size(), 0u);
}

TEST_F(DocumentosJanela, ARefusalIsShownAndTheDialogStaysOpen)
{
    Janela janela(conn(), referenciadora("CT"));
    janela.show();
    QApplication::processEvents();
    dialogos.answer(core::mrOk, QStringLiteral("Operação não permitida! CTe não informado!"));
    janela.B_GravaClick();
    EXPECT_EQ(dialogos.pending(), 0);
    EXPECT_TRUE(janela.isVisible());
    EXPECT_TRUE(documentosDaNota(conn(), 100).empty());
}

TEST_F(DocumentosJanela, AShippingListOfAnotherPartnerIsRefusedAndEmptied)
{
    insert(QStringLiteral("KORVA_VEN.ROMANEIO"), {{"SEQUENCIAL_ROMANEIO", 60}, {"DATA", test::at(2026, 3, 1)}});
    Janela janela(conn(), referenciadora("NS"));
    janela.show();
    QApplication::processEvents();
    dialogos.answer(core::mrOk);
    digita(janela, "SEQUENCIAL_ROMANEIO", QStringLiteral("60"));
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_TRUE(dialogos.shown()[0].text.startsWith(QStringLiteral("O Romaneio informado não foi transportado")));
    EXPECT_EQ(dialogos.shown()[0].type, core::mtError);
    EXPECT_TRUE(janela.edit(QStringLiteral("SEQUENCIAL_ROMANEIO"))->text().isEmpty());
    // Changing the tab empties the row.
    janela.linha[QStringLiteral("NUMERO_DOCUMENTO")] = QStringLiteral("81001");
    janela.PageControl1->setCurrentWidget(janela.tsNotaEntrada);
    EXPECT_TRUE(janela.linha.isEmpty());
}

} // namespace
