#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"
#include "tests/xml_import/windows/GravacaoJanelaFixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolButton>
#include <QPointer>
#include <QTest>

#include <tuple>
#include <vector>

using namespace korva;
using namespace korva::xml_import;

namespace {

// "&Importar" of the import window over the fixture NF-e: the window reads its dates and category, the save
// runs on the model, and after the commit the window closes.
using GravacaoJanelaTest = test::GravacaoJanelaFixture;

TEST_F(GravacaoJanelaTest, ARefusedDateStopsSilentlyAndTheWindowStaysOpen)
{
    janela->edt_DataEmi->setText(QStringLiteral("21/03/2026")); // after today
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK, QStringLiteral("Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não informada."));
    EXPECT_THROW(janela->B_GravaClick(), core::EAbort);
    EXPECT_EQ(d.shown().at(0).caption, QStringLiteral(".:: Informação ::."));
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(notas(), 0);
}

TEST_F(GravacaoJanelaTest, WithoutTheClosingActionTheInvoiceIsSavedReportedInconsistentAndTheWindowCloses)
{
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK, QStringLiteral("Documento 4567 - Importado com inconsistências!"));
    janela->B_GravaClick();
    EXPECT_EQ(d.pending(), 0);
    EXPECT_EQ(notas(), 1);
    // Not closed: the invoice stays open, and no confirmation was sent for it.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA")).toString(), QStringLiteral("A"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO")).toInt(), 0);
    // The run's flags are put back once it has ended.
    EXPECT_FALSE(entry_invoice::vImportadoComInconsistencia);
    EXPECT_FALSE(entry_invoice::vNotaImportadaXML);
    EXPECT_FALSE(janela->isVisible());
}

TEST_F(GravacaoJanelaTest, TheSaveGetsTheTypedEntriesAndTheHandOverRunsUnderTheImportFlagBehindTheWaitPanel)
{
    struct Visto
    {
        double nota = 0;
        bool importada = false, painel = false;
    } fechamento, abertura;
    janela->servicosGravacao.fechaNota = [&](double nota) {
        fechamento = {nota, entry_invoice::vNotaImportadaXML, janela->pnlGerandoNota->isVisible()};
    };
    janela->servicosGravacao.abreNota = [&](double nota) {
        abertura = {nota, entry_invoice::vNotaImportadaXML, janela->pnlGerandoNota->isVisible()};
    };
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK, QStringLiteral("Documento 4567 - Dados Importados com sucesso."));
    // The confirmation is already recorded: nothing is sent.
    conn().execute(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO) VALUES (1, :K, '1')"),
                   db::Params{}.set(QStringLiteral("K"), janela->Modelo.nChaveAcesso));
    janela->B_GravaClick();
    EXPECT_EQ(d.pending(), 0);
    const db::ResultSet n = conn().query(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA, DATA_ENTRADA, DATA_EMISSAO, SEQUENCIAL_CATEGORIA_ENTRADA "
                                                        "FROM KORVA_MAT.NOTA_ENTRADA"));
    ASSERT_EQ(n.rowCount(), 1);
    // The edits as typed: entry 10/03, issue 09/03, category 7.
    EXPECT_EQ(n.value(0, 1).toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(n.value(0, 2).toDate(), QDate(2026, 3, 9));
    EXPECT_EQ(n.value(0, 3).toInt(), 7);
    const double nota = n.value(0, 0).toDouble();
    // The close runs behind "Aguarde, criando nota!" as an automatic import; the opening follows the panel.
    EXPECT_EQ(fechamento.nota, nota);
    EXPECT_TRUE(fechamento.importada);
    EXPECT_TRUE(fechamento.painel);
    EXPECT_EQ(abertura.nota, nota);
    EXPECT_TRUE(abertura.importada);
    EXPECT_FALSE(abertura.painel);
    EXPECT_FALSE(entry_invoice::vNotaImportadaXML);
    EXPECT_FALSE(entry_invoice::vImportadoComInconsistencia);
    EXPECT_FALSE(janela->isVisible());
}

TEST_F(GravacaoJanelaTest, AFailureAfterTheCommitSaysTheInvoiceIsSavedAndImportarIsNoLongerOffered)
{
    // The opening of the new invoice fails, after the commit (without the closing action the import is one
    // with inconsistencies, which is said first).
    janela->servicosGravacao.abreNota = [](double) { throw core::Error(QStringLiteral("janela de detalhe indisponível")); };
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK, QStringLiteral("Documento 4567 - Importado com inconsistências!"));
    try {
        janela->B_GravaClick();
        ADD_FAILURE() << "no error";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nota 4567 gravada, mas: janela de detalhe indisponível"));
    }
    EXPECT_EQ(notas(), 1);
    EXPECT_FALSE(janela->B_Grava->isEnabled());
    EXPECT_TRUE(janela->isVisible());
}

TEST_F(GravacaoJanelaTest, AWindowCreatedInsideTheBatchKeepsTheBatchFlag)
{
    {
        const entry_invoice::GuardaFlag lote(entry_invoice::vImportacaoMultiCTe, true);
        QPointer<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> outra = TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::create();
        EXPECT_TRUE(entry_invoice::vImportacaoMultiCTe);
        delete outra.data();
    }
    EXPECT_FALSE(entry_invoice::vImportacaoMultiCTe);
}

} // namespace

namespace {

// The entry date takes the digits as the detail window's date does ("10032026" is 10/03/2026, a date the save
// takes), and a date left half typed is refused as missing.
TEST_F(GravacaoJanelaTest, TheEntryDateIsTypedAsItsDigits)
{
    janela->activateWindow();
    janela->edt_Data->clear();
    janela->edt_Data->setFocus();
    janela->edt_Data->home(false);
    QTest::keyClicks(janela->edt_Data, QStringLiteral("10032026"));
    EXPECT_EQ(janela->edt_Data->text(), QStringLiteral("10/03/2026"));
    EXPECT_EQ(QDate::fromString(janela->edt_Data->text(), QStringLiteral("dd/MM/yyyy")), QDate(2026, 3, 10));
    janela->edt_Data->clear();
    janela->edt_Data->home(false);
    QTest::keyClicks(janela->edt_Data, QStringLiteral("1003"));
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK, QStringLiteral("Operação não realizada! Data Entrada deve ser informada"));
    EXPECT_THROW(janela->B_GravaClick(), core::EAbort);
    EXPECT_EQ(d.pending(), 0);
    EXPECT_EQ(notas(), 0);
}

// A row the save refuses takes the clerk to it: the box names the row (from 1) and the supplier's product, and the
// mapping grid stands on that row, in the column to fill, with the focus. One row per case, each emptying more
// (the rows are checked from the first); the warehouse is checked once every row is filled.
void recusaLinha(xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *janela, const std::vector<std::pair<int, const char *>> &vazios,
                 const char *mensagem, int linha, const char *campo)
{
    auto &t = janela->Modelo.RxMemoryData;
    for (const auto &[l, c] : vazios) {
        t.SetRecNo(l + 1);
        t.Edit();
        if (QByteArray(c) == "CodigoAlmoxarifado")
            t.FieldByName(QString::fromLatin1(c)).SetValue(0);
        else
            t.FieldByName(QString::fromLatin1(c)).Clear();
        t.Post();
    }
    t.SetRecNo(1);
    janela->edt_CategoriaEntrada->setFocus();
    core::DialogScript d([](const QString &x) { ADD_FAILURE() << x.toStdString(); });
    d.answer(core::IDOK, QString::fromUtf8(mensagem));
    // The save stops after the box (how the stop is reported after it is the save's own business).
    try {
        janela->B_GravaClick();
    } catch (const std::exception &) {
    }
    EXPECT_EQ(d.pending(), 0);
    ui::DBGrid *g = janela->cxGrid1DBBandedTableView1;
    EXPECT_EQ(t.RecNo(), linha + 1);
    ASSERT_TRUE(g->SelectedField());
    EXPECT_EQ(g->SelectedField()->FieldName(), QString::fromLatin1(campo));
    EXPECT_EQ(g->currentIndex().row(), linha);
    EXPECT_EQ(janela->focusWidget(), g);
}

TEST_F(GravacaoJanelaTest, ARefusedRowTakesTheClerkToTheCellToFill)
{
    const struct
    {
        const char *caso;
        std::vector<std::pair<int, const char *>> vazios;
        const char *mensagem;
        int linha;
        const char *campo;
    } casos[] = {
        {"CFOP of the second row", {{1, "CfopPara"}}, "Existe campo Para do CFOP que deve ser informado.\r\nLinha 2 da grade, produto CX-10.", 1, "CfopPara"},
        {"ICMS of the first row as well", {{0, "IcmsPara"}}, "Existe campo Para do ICMS que deve ser informado.\r\nLinha 1 da grade, produto CX-10.", 0,
         "IcmsPara"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        recusaLinha(janela, c.vazios, c.mensagem, c.linha, c.campo);
    }
    EXPECT_EQ(notas(), 0);
}

// Both rows of the product without a warehouse (the item takes its last row's): the first of them is the one to fill.
TEST_F(GravacaoJanelaTest, ARowWithoutWarehouseTakesTheClerkToItsWarehouse)
{
    recusaLinha(janela, {{0, "CodigoAlmoxarifado"}, {1, "CodigoAlmoxarifado"}},
                "Existe campo Almoxarifado que deve ser informado.\r\nLinha 1 da grade, produto CX-10.", 0, "CodigoAlmoxarifado");
    EXPECT_EQ(notas(), 0);
}

} // namespace
