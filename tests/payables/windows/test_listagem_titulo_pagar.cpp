/*
 * Seeds payable titles, runs the window's search and checks the result in two forms: as a printed
 * listing and as painted cells of the grid. Both tests insert their rows before clicking the
 * search button, because they go on to work with what that search left in Q_TituloPagar. The first
 * follows the listing through its modal preview and then through a PDF whose text is read back.
 * The second paints the PagFor column's delegate onto an image and compares pixels with the
 * expected picture.
 */
#include "tests/payables/windows/JanelasFixture.h"

#include "forms/reports/U_Preview.h"
#include "payables/windows/U_Titulo_Pagar_Listagem.h"
#include "platform/reports/ReportPreview.h"
#include "tests/support/OnModal.h"
#include "tests/support/ReportTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include <QAbstractItemDelegate>

using namespace korva::payables;
using namespace korva;

namespace {

using ListagemTituloPagar = test::JanelasFixture;

TEST_F(ListagemTituloPagar, TheListedTitlesWithTheFiltersTheirTotalsAndTheUser)
{
    // Offsets count from kHoje: three days before it is the 15/03/2026 expected in the printed row
    // of title 81.
    titulo(81, QStringLiteral("L-81"), 100, test::kHoje.addDays(-3));
    titulo(82, QStringLiteral("L-82"), 250.5, test::kHoje.addDays(12));
    titulo(83, QStringLiteral("L-83"), 999, test::kHoje.addDays(-1), QStringLiteral("D"), 1, QDateTime(test::kHoje, QTime(0, 0))); // settled
    janela->Combo_Empresa->addItem(QStringLiteral("<Todas>"), 0);
    janela->CheckBox3->setChecked(true);
    janela->B_Pesquisa->click();
    ASSERT_EQ(janela->Q_TituloPagar->RecordCount(), 2);

    int previas = 0;
    // Starts as true so that the later check for false passes only if the handler really saw the
    // controls disabled.
    bool grade = true;
    // The handler must be registered before B_PrintClick, which does not return until the preview
    // is closed.
    test::onModal(
        [&](QWidget *w) {
            auto *preview = qobject_cast<forms::TF_Preview *>(w);
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(preview->ppViewer1->report(), janela->ppRelatorio->QuickRep);
            grade = !janela->Q_TituloPagar->ControlsDisabled();
            preview->close();
        },
        &previas);
    janela->B_PrintClick();
    ASSERT_EQ(previas, 1);
    // The grid stood still while the preview was up, and follows the record again afterwards.
    EXPECT_FALSE(grade);
    EXPECT_FALSE(janela->Q_TituloPagar->ControlsDisabled());

    // The skip comes after the preview checks, so a machine without the tool still runs those.
    if (!reporttest::havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) não instalado";
    const QString pdf = reporttest::artifactsDir() + QStringLiteral("/listagem_titulo_pagar.pdf");
    QString erro;
    ASSERT_TRUE(janela->ppRelatorio->ExportToPdf(pdf, &erro)) << erro.toStdString();
    EXPECT_TRUE(QFileInfo::exists(reporttest::renderFirstPage(pdf, QStringLiteral("listagem_titulo_pagar"))));
    const QStringList paginas = reporttest::pdfPages(pdf);
    ASSERT_EQ(paginas.size(), 1);
    // Collapsing runs of white space lets a whole printed row be matched as one string, whatever
    // the gaps between its columns.
    const QString pagina = paginas.first().simplified();
    // The total is 100 + 250.50 = 350.50; had the settled title been included, it would be
    // 1349.50.
    for (const char *esperado :
         {"Listagem de Títulos a Pagar", "X Abertos", "Liquidados", "X Vencidos", "PagFor", "Empresa: <Todas>", "Emp.", "Chave", "Esp.", "Número",
          "Favorecido", "Emissão", "Vencimento", "Vr. Original", "Vr. Aberto", "Vr. Atualizado", "Vr.Pago", "1 81 DUP L-81 Curtume Vale Verde Ltda 13/03/2026 15/03/2026 100,00",
          "L-82", "250,50", "Total 350,50", "KORVA - Sistemas Corporativos", "Usuário: "})
        EXPECT_TRUE(pagina.contains(QString::fromUtf8(esperado))) << esperado << "\nin: " << pagina.toStdString();
    EXPECT_FALSE(pagina.contains(QStringLiteral("L-83")));
    // The plain "Liquidados" above would also match a ticked "X Liquidados", so the missing mark
    // needs a check of its own.
    EXPECT_FALSE(pagina.contains(QStringLiteral("X Liquidados")));
}

TEST_F(ListagemTituloPagar, ThePagForColumnPicturesAPaymentWaitingForItsReturn)
{
    titulo(84, QStringLiteral("P-84"), 10, test::kHoje.addDays(5));
    titulo(85, QStringLiteral("P-85"), 10, test::kHoje.addDays(6));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO (ID_ITEM_PAGAMENTO_ELETRONICO, SEQUENCIAL_TITULO_PAGAR, RETORNO) VALUES (1, 84, NULL)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO (ID_ITEM_PAGAMENTO_ELETRONICO, SEQUENCIAL_TITULO_PAGAR, RETORNO) VALUES (2, 85, 'O')"));
    janela->Combo_Empresa->addItem(QStringLiteral("<Todas>"), 0);
    janela->B_Pesquisa->click();
    ASSERT_EQ(janela->Q_TituloPagar->RecordCount(), 2);
    QAbstractItemDelegate *delegado = janela->DBGrid1->itemDelegateForColumn(10);
    ASSERT_NE(delegado, nullptr);
    // The two pictures must differ, or the pixel comparisons below could not tell a waiting
    // payment from a returned one.
    const QImage esperando = ImagemPagFor(true), semRetorno = ImagemPagFor(false);
    EXPECT_NE(esperando, semRetorno);
    for (int linha = 0; linha < 2; ++linha) {
        const QModelIndex celula = janela->DBGrid1->model()->index(linha, 10);
        // Record numbers start at 1 and model rows at 0, so row 0 goes with record 1.
        janela->Q_TituloPagar->SetRecNo(linha + 1);
        // The expected picture is chosen by the title's number, so the test does not depend on the
        // order of the rows.
        const bool pendente = janela->Q_TituloPagar->FieldByName(QStringLiteral("NUMERO_TITULO")).AsString() == QLatin1String("P-84");
        SCOPED_TRACE(pendente);
        // The query's RETORNO is a flag, not the stored value: the item with NULL reads as 1 and
        // the one with 'O' as 0.
        EXPECT_EQ(janela->Q_TituloPagar->FieldByName(QStringLiteral("RETORNO")).AsInteger(), pendente ? 1 : 0);
        // Painted 14 pixels from the cell's left and 2 from its top.
        QImage celulaPintada(60, 18, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so it is filled before anything is painted on it.
        celulaPintada.fill(Qt::white);
        {
            // The painter lives in its own block so that painting has ended before the pixels are
            // read.
            QPainter p(&celulaPintada);
            QStyleOptionViewItem opcao;
            opcao.rect = QRect(0, 0, 60, 18);
            delegado->paint(&p, opcao, celula);
        }
        const QImage &figura = pendente ? esperando : semRetorno;
        // With the offset, the picture's pixel (6, 10) is looked for at (20, 12) of the cell.
        EXPECT_EQ(celulaPintada.pixelColor(14 + 6, 2 + 10), figura.pixelColor(6, 10));
        EXPECT_EQ(celulaPintada.pixelColor(14 + 3, 2 + 8), figura.pixelColor(3, 8));
    }
    // Releasing the mouse over the grid gives the column its width again.
    janela->DBGrid1->setColumnWidth(10, 90);
    QMouseEvent solta(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // A scroll area gets its mouse events through its viewport; sendEvent delivers at once, so the
    // width can be checked on the next line.
    QCoreApplication::sendEvent(janela->DBGrid1->viewport(), &solta);
    EXPECT_EQ(janela->DBGrid1->columnWidth(10), 40);
}

} // namespace
